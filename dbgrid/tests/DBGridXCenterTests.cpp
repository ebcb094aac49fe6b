// The behaviour centre a grid holds and the data-set handlers it asks: a grid with a centre
// of its own goes to that one, and a handler registered for its data set's class sorts,
// finds, filters, locates and lists the filter values.
#include "DBGridXTestSupport.h"
#include "MemTableQuery.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXGlobals.h"
#include "grid/PopupListboxX.h"
#include "platform/rtl/ScopeGuards.h"
#include <QKeyEvent>
#include <QMouseEvent>

using dbgridtest::TGridForm;

namespace {

// P is in client coordinates and is shifted by the client area's place in the widget. Buttons is
// the state after the event: LeftButton on a press, NoButton on a release.
void Press(TWinControl* Control, QEvent::Type Type, TPoint P, Qt::MouseButtons Buttons) {
  QWidget* w = Control->Handle();
  const TRect c = Control->ClientRectInWindow();
  const QPointF local(P.X + c.Left, P.Y + c.Top);
  QMouseEvent e(Type, local, w->mapToGlobal(local), Qt::LeftButton, Buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Click(TWinControl* Control, TPoint P) {
  Press(Control, QEvent::MouseButtonPress, P, Qt::LeftButton);
  Press(Control, QEvent::MouseButtonRelease, P, Qt::NoButton);
}

// Registered for TADOQuery data sets. Each override only notes its job in Jobs, so the test can
// check which jobs arrived and in what order. MoveRecords notes nothing on a check-only call and
// allows every move.
struct TJobHandler : TDataSetHandlerForX<TADOQuery> {
  bool LocateText(TCustomDBGridX*, const String&, const String& Text, TGridSearchOptionsX, TGridSearchDirectionX,
                  TGridSearchMatchX, TGridSearchTreeRangeX) override {
    Jobs << "locate " + Text;
    return true;
  }
  void ApplySorting(TCustomDBGridX*, TDataSet*, bool IsReopen) override {
    // The bool goes through arg as a number, so a reopen notes "sort 1".
    Jobs << QStringLiteral("sort %1").arg(IsReopen);
  }
  void ApplyFilter(TCustomDBGridX*, TDataSet*, bool) override { Jobs << "filter"; }
  void ShowFind(TCustomDBGridX*, const String&, const String&, bool) override { Jobs << "find"; }
  void FillFilterValues(TCustomDBGridX*, TColumnX* Column, TStrings* Items) override {
    Jobs << "values " + Column->FieldName();
    Items->Add(QStringLiteral("from the handler"));
  }
  bool MoveRecords(TCustomDBGridX*, TBMListX* Bookmarks, Integer ToRecNo, bool CheckOnly) override {
    if (!CheckOnly) Jobs << QStringLiteral("move %1 before %2").arg(Bookmarks->GetCount()).arg(ToRecNo);
    return true;
  }
  QStringList Jobs;
};

// A centre that notes the record moves it is asked for and leaves them to the handlers.
struct TMoveNotingCenter : TDBGridXCenter {
  // Notes only real moves, then hands the call to the base centre, which passes it on to the
  // registered handlers.
  bool MoveRecords(TCustomDBGridX* Grid, TBMListX* Bookmarks, Integer ToRecNo, bool CheckOnly) override {
    if (!CheckOnly) Moves << ToRecNo;
    return TDBGridXCenter::MoveRecords(Grid, Bookmarks, ToRecNo, CheckOnly);
  }
  QList<Integer> Moves;
};

}  // namespace

// Every job goes to the grid's own centre; the global one, whose handlers would take them all
// over, is never asked.
TEST(DBGridXCenter, AGridWithItsOwnCentreAndARegisteredHandlerRunsEveryJobThroughThem) {
  // Sets up the grid unit before the global centre and the handler registry are used.
  InitializeGridUnit();
  TGridForm f;
  f.Bind();
  TDBGridXCenter own;
  f.Grid->SetCenter(&own);
  QStringList globalJobs;
  TDBGridXCenter& global = GlobalGridCenter();
  // Any job that reached the global centre would land in globalJobs; the test expects it to stay
  // empty.
  global.ApplySortingHandler = [&](TCustomDBGridX*) { globalJobs << "sort"; };
  global.ApplyFilterHandler = [&](TCustomDBGridX*) { globalJobs << "filter"; };
  global.LocateTextHandler = [&](TCustomDBGridX*, const String&, const String&, TGridSearchOptionsX,
                                 TGridSearchDirectionX, TGridSearchMatchX, TGridSearchTreeRangeX) {
    globalJobs << "locate";
    return false;
  };
  auto handler = std::make_unique<TJobHandler>();
  TJobHandler* jobs = handler.get();
  // The registry takes ownership, and jobs stays usable until Clear destroys the handler.
  DataSetHandlers().Register(std::move(handler));
  // Resets the registry and the global handlers even when an ASSERT leaves the test early, so
  // later tests do not inherit them.
  TScopeGuard cleanUp([&] {
    DataSetHandlers().Clear();
    global.ApplySortingHandler = nullptr;
    global.ApplyFilterHandler = nullptr;
    global.LocateTextHandler = nullptr;
  });

  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking, dghDialogFind});
  TColumnX* name = f.Grid->Columns()->Items(1);
  name->Title()->SetTitleButton(true);
  f.Grid->SetFocus();
  QApplication::processEvents();
  const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), 0);
  // Five pixels into the title, away from the filter button. With the title button and
  // dghAutoSortMarking set, the first click gives a downward marker.
  Click(f.Grid, TPoint(title.Left + 5, title.Top + title.Height() / 2));
  ASSERT_EQ(name->Title()->SortMarker(), smDownX);

  // "\x06" is the character Ctrl+F produces. With dghDialogFind set, this should reach the
  // handler's ShowFind.
  QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
  QApplication::sendEvent(f.Grid->Handle(), &ctrlF);

  f.Grid->STFilter()->SetVisible(true);
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  // Four pixels from the right edge falls on the in-title filter button, which drops the filter
  // list.
  Click(f.Grid, TPoint(title.Right - 4, title.Top + title.Height() / 2));
  ASSERT_TRUE(f.Grid->FilterListDropped());
  EXPECT_GE(f.Grid->FilterList()->Items()->IndexOf(QStringLiteral("from the handler")), 0);
  f.Grid->CloseFilterList(false);

  name->STFilter()->SetExpressionText(QStringLiteral("Li"));
  f.Grid->ApplyFilter();
  EXPECT_TRUE(f.Grid->LocateText(QStringLiteral("name"), QStringLiteral("Wang"), {}, gsdAllX, gsmWholeX, gtrAllNodesX));

  // This is the order in which the jobs were started: sort, find, filter values, filter, then
  // locate.
  EXPECT_EQ(jobs->Jobs, (QStringList{"sort 1", "find", "values name", "filter", "locate Wang"}));
  EXPECT_TRUE(globalJobs.isEmpty()) << globalJobs.join(u',').toStdString();
}

// Records dragged by the indicator are moved by the handler through the grid's own centre.
TEST(DBGridXCenter, ARecordDragMovesThroughTheGridsOwnCentreAndTheRegisteredHandler) {
  InitializeGridUnit();
  TGridForm f;
  f.Bind();
  TMoveNotingCenter own;
  f.Grid->SetCenter(&own);
  auto handler = std::make_unique<TJobHandler>();
  TJobHandler* jobs = handler.get();
  DataSetHandlers().Register(std::move(handler));
  TScopeGuard cleanUp([] { DataSetHandlers().Clear(); });
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
  f.Grid->SetFocus();
  QApplication::processEvents();

  // Column 0 is the indicator column, and DataRow counts from the first row after the header rows.
  const auto indicator = [&](Integer DataRow) {
    const TRect r = f.Grid->CellRect(0, f.Grid->HeaderRowCount() + DataRow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  // Presses on the first data row's indicator, moves there with the left button held, and releases
  // over the third data row.
  Press(f.Grid, QEvent::MouseButtonPress, indicator(0), Qt::LeftButton);
  QWidget* w = f.Grid->Handle();
  const TRect c = f.Grid->ClientRectInWindow();
  const TPoint to = indicator(2);
  const QPointF local(to.X + c.Left, to.Y + c.Top);
  QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  Press(f.Grid, QEvent::MouseButtonRelease, to, Qt::NoButton);

  // One real move to record number 3, with one bookmark, went through the own centre and then the
  // handler.
  EXPECT_EQ(own.Moves, QList<Integer>{3});
  EXPECT_EQ(jobs->Jobs, QStringList{QStringLiteral("move 1 before 3")});
}

namespace {
// A memory table that keeps a value list per field: the distinct texts of the field.
struct TValueListTable : dbgridtest::TMemTableQuery {
  struct TValues : IMemTableDataFieldValueListX {
    TStrings* GetValueList() override { return &List; }
    void SetFilter(const String&) override {}
    TStringList List;
  };
  // Each call is counted in Requests. Every record is walked under a disable-controls lock and the
  // bookmark is restored, so the grid's current record comes back to where it was.
  std::shared_ptr<IMemTableDataFieldValueListX> GetFieldValueList(const String& FieldName) override {
    ++Requests;
    auto values = std::make_shared<TValues>();
    TDisableControlsLock controls(this);
    const TBookmarkStr current = Bookmark();
    for (First(); !Eof(); Next()) values->List.Add(FieldByName(FieldName)->AsString());
    SetBookmark(current);
    values->List.Sort();
    return values;
  }
  Integer Requests = 0;
};
}  // namespace

// Over a memory table the filter lists offer the table's values for the column; the column
// keeps the list until the data set's fields go, when the link closes.
TEST(DBGridXCenter, FilterListsOverAMemoryTableOfferItsValuesKeptUntilTheLinkCloses) {
  InitializeGridUnit();
  TGridForm f;
  TValueListTable table;
  table.SetConnection(&f.Connection);
  table.SQL()->SetText("SELECT * FROM pay ORDER BY id");
  table.Open();
  TDataSource source;
  source.SetDataSet(&table);
  f.Grid->SetDataSource(&source);
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  f.Grid->SetFocus();
  QApplication::processEvents();
  // The table derives from the memory-table query, which makes the grid treat it as a memory
  // table.
  ASSERT_TRUE(f.Grid->HasMemTable());
  const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), 0);
  const TPoint button(title.Right - 4, title.Top + title.Height() / 2);
  Click(f.Grid, button);
  ASSERT_TRUE(f.Grid->FilterListDropped());
  TStrings* items = f.Grid->FilterList()->Items();
  for (const char* name : {"Li", "Wang", "Zhang"}) EXPECT_GE(items->IndexOf(QString::fromLatin1(name)), 0) << name;
  f.Grid->CloseFilterList(false);
  // Dropping the list a second time reuses the list the column kept, so the table is asked only
  // once.
  Click(f.Grid, button);
  f.Grid->CloseFilterList(false);
  EXPECT_EQ(table.Requests, 1) << "the column keeps the list";
  // Closing and reopening drops the data set's fields, which closes the link. The column then
  // forgets its list, and the next drop asks again.
  table.Close();
  table.Open();
  QApplication::processEvents();
  Click(f.Grid, button);
  f.Grid->CloseFilterList(false);
  EXPECT_EQ(table.Requests, 2) << "a closed link drops the kept list";
  // Locals are destroyed in reverse order, so source and table go before the form. Detaching first
  // leaves the grid without a data source when they are destroyed.
  f.Grid->SetDataSource(nullptr);
}
