// Mouse over the data-aware grid: row selection by clicks and drags, title buttons and sort
// markers, column moves, traced sizing, auto-scrolling, tool-tips and optimal widths.
#include "dbgrid/tests/DBGridXTestSupport.h"
#include "dbgrid/tests/RowModeGrid.h"
#include "dbgrid/DBGridXInplaceEdit.h"
#include "dbgrid/DBGridXToolTipsWindow.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Panels.h"
#include <QKeyEvent>
#include <set>

using namespace dbgridtest;

namespace {
struct TMouse {
  TCustomDBGridX* Grid;
  LRESULT Send(Cardinal Msg, TPoint P, Word Keys = 0) { return Grid->Perform(Msg, Keys, PointToLParam(P)); }
  void Click(TPoint P, Word Keys = 0) {
    Send(WM_LBUTTONDOWN, P, Keys | MK_LBUTTON);
    Send(WM_LBUTTONUP, P, Keys);
  }
  TPoint Middle(Integer ACol, Integer ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // A data row's middle in the indicator-free first data column.
  TPoint Row(Integer DataRow) { return Middle(Grid->IndicatorColCount(), Grid->HeaderRowCount() + DataRow); }
  TPoint Title(Integer DataCol) { return Middle(Grid->IndicatorColCount() + DataCol, 0); }
};

// The window timer of the auto-scroll, driven by a manual clock: a tick is due whenever the
// running interval has passed since the last one.
class TAutoScrollClock {
public:
  explicit TAutoScrollClock(TCustomDBGridX* Grid) : FGrid(Grid) { TClock::SetCurrent(&FClock); }
  ~TAutoScrollClock() { TClock::SetCurrent(nullptr); }
  // Advances Milliseconds and returns the ticks delivered meanwhile.
  Integer Run(Integer Milliseconds) {
    Integer ticks = 0;
    for (Integer i = 0; i < Milliseconds; ++i) {
      FClock.Advance(1);
      if (!FGrid->AutoScrollRunning()) {
        FLastTick = FClock.TickCount();
        continue;
      }
      if (FClock.TickCount() - FLastTick >= FGrid->AutoScrollTimerInterval()) {
        FLastTick = FClock.TickCount();
        FGrid->Perform(WM_TIMER, WPARAM(TCustomDBGridX::AutoScrollTimerId), 0);
        ++ticks;
      }
    }
    return ticks;
  }
private:
  TCustomDBGridX* FGrid;
  TManualClock FClock;
  Int64 FLastTick = 0;
};

void RowSelectGrid(TGridForm& F) {
  F.Grid->SetOptions(F.Grid->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect});
  F.Bind();
}

Integer SelectedRows(TGridForm& F) { return F.Grid->RecordBookmarks()->GetCount(); }

// The pointer moved over client point P through the grid's window: the first move makes the cell
// hot, the second finds the button in it.
void HoverOver(TCustomDBGridX* Grid, TPoint P) {
  QWidget* w = Grid->Handle();
  const TRect client = Grid->ClientRectInWindow();
  const QPointF at(client.Left + P.X, client.Top + P.Y);
  for (Integer i = 0; i < 2; ++i) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

// A grid whose first column, "name" 120 pixels wide before "base", always shows two cell
// buttons: its pick list's drop-down button and an ellipsis button of its own (returned).
TEditButtonX* NameColumnWithTwoButtons(TGridForm& F, TBiDiMode BiDiMode, bool Flat) {
  TColumnX* name = F.AddColumn("name", 120);
  F.Grid->Columns()->Add()->SetFieldName("base");
  name->PickList()->Add("Li");
  name->SetAlwaysShowEditButton(true);
  auto* ellipsis = static_cast<TEditButtonX*>(name->EditButtons()->Add());
  ellipsis->SetStyle(ebsEllipsisX);
  F.Grid->SetBiDiMode(BiDiMode);
  F.Grid->SetFlat(Flat);
  return ellipsis;
}

}  // namespace

TEST(DBGridXMouse, ClickShiftClickAndCtrlClickSelectRows) {
  TGridForm f;
  f.AddRows(5);
  RowSelectGrid(f);
  TMouse m{f.Grid};
  m.Click(m.Row(1));
  EXPECT_EQ(SelectedRows(f), 1);
  EXPECT_EQ(f.Query.RecNo(), 2);
  m.Click(m.Row(4), MK_SHIFT);
  EXPECT_EQ(SelectedRows(f), 4) << "the range from the current row";
  EXPECT_EQ(f.Query.RecNo(), 5);
  m.Click(m.Row(2), MK_CONTROL);
  EXPECT_EQ(SelectedRows(f), 3) << "Ctrl toggles one row";
  EXPECT_FALSE(f.Grid->RecordBookmarks()->IsCurrentRowSelected());
  m.Click(m.Row(3));
  EXPECT_EQ(SelectedRows(f), 1) << "a plain click leaves exactly the clicked row";
  EXPECT_TRUE(f.Grid->RecordBookmarks()->IsCurrentRowSelected());
  EXPECT_FALSE(f.Grid->MouseTracking());
}

TEST(DBGridXMouse, ACtrlClickOpensAHoleInRowsSelectedToTheEndThatFollowsTheRecords) {
  TGridForm f;
  f.AddRows(40);
  RowSelectGrid(f);
  TMouse m{f.Grid};
  f.Query.First();
  Word end = VK_END;
  f.Grid->KeyDown(end, TShiftState{ssCtrl, ssShift});
  ASSERT_EQ(SelectedRows(f), 43);
  EXPECT_EQ(f.Query.RecNo(), 43);
  f.Query.First();
  m.Click(m.Row(2), MK_CONTROL);
  EXPECT_EQ(SelectedRows(f), 42);
  const auto selectedIds = [&] {
    std::set<Integer> ids;
    TBookmarkListX* rows = f.Grid->RecordBookmarks();
    for (Integer i = 0; i < rows->GetCount(); ++i) {
      f.Query.SetBookmark(rows->GetBookmark(i));
      ids.insert(f.Field("id")->AsInteger());
    }
    return ids;
  };
  std::set<Integer> expected;
  for (Integer id = 1; id <= 43; ++id)
    if (id != 3) expected.insert(id);
  EXPECT_EQ(selectedIds(), expected);
  f.Query.SetSort("name DESC");
  EXPECT_EQ(selectedIds(), expected) << "a new order keeps the same records";
  f.Query.Locate("id", 3, {});
  EXPECT_FALSE(f.Grid->RecordBookmarks()->IsCurrentRowSelected());
  f.Query.Locate("id", 7, {});
  f.Query.Delete();
  expected.erase(7);
  EXPECT_EQ(selectedIds(), expected) << "a deleted record leaves the selection";
}

TEST(DBGridXMouse, DraggingOverRowsSelectsThemAndGoingBackGivesOneUp) {
  TGridForm f;
  f.AddRows(5);
  RowSelectGrid(f);
  TMouse m{f.Grid};
  m.Send(WM_LBUTTONDOWN, m.Row(0), MK_LBUTTON);
  EXPECT_EQ(f.Grid->GridMouseState(), TCustomDBGridX::gmsRowSelecting);
  m.Send(WM_MOUSEMOVE, m.Row(1), MK_LBUTTON);
  m.Send(WM_MOUSEMOVE, m.Row(3), MK_LBUTTON);
  EXPECT_EQ(SelectedRows(f), 4);
  m.Send(WM_MOUSEMOVE, m.Row(2), MK_LBUTTON);
  m.Send(WM_LBUTTONUP, m.Row(2));
  EXPECT_EQ(SelectedRows(f), 3);
  EXPECT_EQ(f.Query.RecNo(), 3);
  EXPECT_EQ(f.Grid->GridMouseState(), TCustomDBGridX::gmsNone);
  EXPECT_FALSE(f.Grid->AutoScrollRunning());
}

TEST(DBGridXMouse, TitleClicksCycleSortMarkersAndCtrlSortsOnceAtRelease) {
  TGridForm f;
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
  f.Bind();
  TDBGridColumnsX* columns = f.Grid->Columns();
  for (Integer i = 0; i < columns->Count(); ++i) columns->Items(i)->Title()->SetTitleButton(true);
  Integer sortings = 0, buttonClicks = 0, titleClicks = 0;
  f.Grid->OnSortMarkingChanged = [&](TObject*) { ++sortings; };
  f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TColumnX*) { ++buttonClicks; };
  f.Grid->OnTitleClick = [&](TColumnX*) { ++titleClicks; };
  TMouse m{f.Grid};
  TColumnTitleX* first = columns->Items(1)->Title();
  TColumnTitleX* second = columns->Items(2)->Title();

  for (TSortMarkerX expected : {smDownX, smUpX, smDownX}) {
    m.Click(m.Title(1));
    EXPECT_EQ(first->SortMarker(), expected);
  }
  EXPECT_EQ(sortings, 3);
  EXPECT_EQ(buttonClicks, 3);
  EXPECT_EQ(titleClicks, 3);
  m.Click(m.Title(2));
  EXPECT_EQ(first->SortMarker(), smNoneX) << "a plain click clears the other markers";
  EXPECT_EQ(second->SortMarker(), smDownX);

  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
  sortings = 0;
  for (TSortMarkerX expected : {smDownX, smUpX, smNoneX}) {
    m.Click(m.Title(1), MK_CONTROL);
    EXPECT_EQ(first->SortMarker(), expected);
    EXPECT_EQ(second->SortMarker(), smDownX) << "Ctrl keeps the other markers";
  }
  EXPECT_EQ(sortings, 0) << "nothing is sorted while Ctrl is held";
  EXPECT_TRUE(f.Grid->CtrlSortPending());
  f.Grid->Perform(WM_KEYUP, VK_CONTROL, 0);
  EXPECT_EQ(sortings, 1);
  f.Grid->Perform(WM_KEYUP, VK_CONTROL, 0);
  EXPECT_EQ(sortings, 1);
}

namespace {
// Sorts by counting: the grid's default sorting, replaced.
class TCountingSortGrid : public TDBGridX {
public:
  using TDBGridX::TDBGridX;
  void DefaultApplySorting() override { ++Sortings; }
  Integer Sortings = 0;
};
}  // namespace

TEST(DBGridXMouse, ATitleClickSortsThroughTheGridsDefaultSortingWithoutAnEvent) {
  TGridForm f;
  delete f.Grid;
  auto* grid = new TCountingSortGrid(f.Form);
  f.Grid = grid;
  grid->SetBounds(10, 10, 400, 200);
  grid->SetParent(f.Form);
  grid->SetOptionsX(grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
  f.Bind();
  grid->Columns()->Items(1)->Title()->SetTitleButton(true);
  TMouse m{grid};
  m.Click(m.Title(1));
  ASSERT_EQ(grid->Columns()->Items(1)->Title()->SortMarker(), smDownX);
  EXPECT_EQ(grid->Sortings, 1);
  Integer events = 0;
  grid->OnSortMarkingChanged = [&](TObject*) { ++events; };
  m.Click(m.Title(1));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(grid->Sortings, 1) << "an assigned event takes the sorting over";
}

TEST(DBGridXMouse, TitleButtonReleasedElsewhereDoesNothing) {
  TGridForm f;
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking} - TDBGridXOptions{dghColumnMove});
  f.Bind();
  f.Grid->Columns()->Items(1)->Title()->SetTitleButton(true);
  Integer buttonClicks = 0;
  f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TColumnX*) { ++buttonClicks; };
  TMouse m{f.Grid};
  m.Send(WM_LBUTTONDOWN, m.Title(1), MK_LBUTTON);
  EXPECT_TRUE(f.Grid->TitlePressedShown());
  m.Send(WM_MOUSEMOVE, m.Row(1), MK_LBUTTON);
  EXPECT_FALSE(f.Grid->TitlePressedShown());
  m.Send(WM_LBUTTONUP, m.Row(1));
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_EQ(f.Grid->Columns()->Items(1)->Title()->SortMarker(), smNoneX);
}

TEST(DBGridXMouse, DraggingATitleMovesTheColumnWithoutATitleClick) {
  for (bool titleButton : {true, false}) {
    TGridForm f(500);
    f.Bind();
    TDBGridColumnsX* columns = f.Grid->Columns();
    columns->Items(0)->Title()->SetTitleButton(titleButton);
    Integer titleClicks = 0;
    f.Grid->OnTitleClick = [&](TColumnX*) { ++titleClicks; };
    TMouse m{f.Grid};
    const String moved = columns->Items(0)->FieldName();
    const TPoint start = m.Title(0);
    m.Send(WM_LBUTTONDOWN, start, MK_LBUTTON);
    m.Send(WM_MOUSEMOVE, {start.X + 2, start.Y}, MK_LBUTTON);
    if (titleButton) {
      EXPECT_NE(f.Grid->GridState(), msColMoving) << "3 pixels are no move yet";
      EXPECT_TRUE(f.Grid->TitlePressedShown());
    }
    const TPoint target = m.Title(2);
    m.Send(WM_MOUSEMOVE, target, MK_LBUTTON);
    EXPECT_EQ(f.Grid->GridState(), msColMoving) << titleButton;
    f.Grid->Perform(WM_TIMER, WPARAM(GridMoveTimerId), 0);
    m.Send(WM_LBUTTONUP, target);
    EXPECT_EQ(columns->Items(2)->FieldName(), moved) << titleButton;
    EXPECT_EQ(titleClicks, 0) << titleButton;
    m.Click(m.Title(1));
    EXPECT_EQ(titleClicks, 1) << "a click without a move is a title click";
  }
}

// A title moved over another shows the insertion mark on the line the column will drop at:
// past the target moving on, before it moving back; right to left the line past a column is
// at its left.
TEST(DBGridXMouse, AMovedTitlesMarkStandsOnTheLineItDropsAtInEitherReadingOrder) {
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
    for (const bool onward : {true, false}) {
      const bool rtl = bidi == bdRightToLeft;
      const std::string where = std::string(rtl ? "rtl" : "ltr") + (onward ? ", onward" : ", back");
      TGridForm f(500);
      f.Bind();
      f.Grid->SetBiDiMode(bidi);
      QApplication::processEvents();
      TMouse m{f.Grid};
      const Integer from = onward ? 0 : 2, to = onward ? 2 : 0;
      const TPoint start = m.Title(from), target = m.Title(to);
      m.Send(WM_LBUTTONDOWN, start, MK_LBUTTON);
      m.Send(WM_MOUSEMOVE, target, MK_LBUTTON);
      ASSERT_EQ(f.Grid->GridState(), msColMoving) << where;
      f.Grid->Perform(WM_TIMER, WPARAM(GridMoveTimerId), 0);
      const TRect cell = f.Grid->CellRect(f.Grid->IndicatorColCount() + to, 0);
      const Integer line = onward != rtl ? cell.Right : cell.Left - 1;
      TGridMoveLineX* mark = GetGridMoveLine();
      ASSERT_TRUE(mark->IsShown()) << where;
      EXPECT_EQ(mark->Left() + 3, f.Grid->ClientToScreen(TPoint(line, 0)).X) << where;
      m.Send(WM_LBUTTONUP, target);
      EXPECT_FALSE(mark->IsShown()) << where;
    }
}

namespace {
// The row-sizing border under the first data row, in the indicator.
TPoint FirstRowBorder(TCustomDBGridX* Grid) {
  const TRect indicator = Grid->CellRect(0, Grid->HeaderRowCount());
  return {(indicator.Left + indicator.Right) / 2, indicator.Bottom};
}
}  // namespace

// A sizing that ends without a changed height adopts nothing and leaves nothing behind for a
// height the program sets later; one that changes it gives every row that height.
TEST(DBGridXMouse, ARowSizedWithTheMouseGivesTheHeightThatNewRecordsKeep) {
  TGridForm f;
  f.Bind();
  f.Grid->SetRowSizingAllowed(true);
  TMouse m{f.Grid};
  const Integer first = f.Grid->HeaderRowCount();
  const Integer height = f.Grid->RowHeights(first);
  m.Send(WM_LBUTTONDOWN, FirstRowBorder(f.Grid), MK_LBUTTON);
  ASSERT_EQ(f.Grid->GridState(), msRowSizing);
  m.Send(WM_LBUTTONUP, FirstRowBorder(f.Grid));
  f.Grid->SetRowHeights(first, height + 20);
  QApplication::processEvents();
  EXPECT_EQ(f.Grid->StdRowHeight(), height) << "the program's height is no sizing with the mouse";
  EXPECT_EQ(f.Grid->RowHeights(first), height + 20);
  f.Grid->SetRowHeights(first, height);

  const TPoint border = FirstRowBorder(f.Grid);
  m.Send(WM_LBUTTONDOWN, border, MK_LBUTTON);
  ASSERT_EQ(f.Grid->GridState(), msRowSizing);
  m.Send(WM_MOUSEMOVE, {border.X, border.Y + 12}, MK_LBUTTON);
  m.Send(WM_LBUTTONUP, {border.X, border.Y + 12});
  QApplication::processEvents();
  EXPECT_GE(f.Grid->StdRowHeight(), height + 10) << "the sized row becomes the standard height";
  EXPECT_EQ(f.Grid->RowLines(), 0);

  f.AddRows(3);
  QApplication::processEvents();
  ASSERT_GT(f.Grid->RowCount(), first + 3);
  for (Integer row = first; row < f.Grid->RowCount(); ++row)
    EXPECT_EQ(f.Grid->RowHeights(row), f.Grid->StdRowHeight()) << "row " << row;
}

// The band at the foot of a title selects its column under any button.
TEST(DBGridXMouse, EveryButtonPressedInATitlesBandSelectsTheColumn) {
  struct Case { const char* name; Cardinal down, up; Word keys; };
  for (const Case& c : {Case{"left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                        Case{"right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
                        Case{"middle", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}}) {
    TGridForm f;
    f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
    f.Bind();
    TMouse m{f.Grid};
    const TRect r = f.Grid->CellRect(f.Grid->IndicatorColCount() + 1, 0);
    const TPoint band{(r.Left + r.Right) / 2, r.Bottom - 2};
    m.Send(c.down, band, c.keys);
    m.Send(c.up, band);
    QApplication::processEvents();
    ASSERT_EQ(f.Grid->Selection()->SelectionKind(), gstColumns) << c.name;
    ASSERT_EQ(f.Grid->Selection()->Columns()->Count(), 1) << c.name;
    EXPECT_EQ(f.Grid->Selection()->Columns()->Items(0), f.Grid->Columns()->Items(1)) << c.name;
  }
}

// A grid read without column moving has no column sizing option either, so that turning that
// option on gives the mouse both again.
TEST(DBGridXMouse, ColumnsMoveAgainOnceAGridReadWithoutMovingIsGivenColumnResizing) {
  TGridForm f;
  f.Bind();
  f.Grid->BeginLoading();
  f.Grid->SetOptionsX(f.Grid->OptionsX() - TDBGridXOptions{dghColumnMove});
  f.Grid->Loaded();
  QApplication::processEvents();
  EXPECT_FALSE(f.Grid->Options().Contains(dgColumnResize));
  TMouse m{f.Grid};
  const auto dragMoves = [&] {
    const TPoint start = m.Title(0), target = m.Title(2);
    m.Send(WM_LBUTTONDOWN, start, MK_LBUTTON);
    m.Send(WM_MOUSEMOVE, target, MK_LBUTTON);
    const bool moving = f.Grid->GridState() == msColMoving;
    m.Send(WM_LBUTTONUP, target);
    QApplication::processEvents();
    return moving;
  };
  EXPECT_FALSE(dragMoves());
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgColumnResize});
  EXPECT_TRUE(f.Grid->OptionsX().Contains(dghColumnMove));
  EXPECT_TRUE(dragMoves()) << "a title dragged moves its column";
}

TEST(DBGridXMouse, TracedSizingChangesTheWidthAsThePointerMoves) {
  TGridForm f;
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghTraceColSizing});
  f.Bind();
  TMouse m{f.Grid};
  const Integer col = f.Grid->IndicatorColCount();
  const Integer width = f.Grid->ColWidths(col);
  const TRect title = f.Grid->CellRect(col, 0);
  const TPoint border{title.Right, (title.Top + title.Bottom) / 2};
  m.Send(WM_LBUTTONDOWN, border, MK_LBUTTON);
  EXPECT_EQ(f.Grid->GridState(), msColSizing);
  m.Send(WM_MOUSEMOVE, {border.X + 15, border.Y}, MK_LBUTTON);
  EXPECT_EQ(f.Grid->ColWidths(col), width + 15);
  EXPECT_FALSE(f.Grid->SizingLineShown());
  m.Send(WM_MOUSEMOVE, {border.X - 5, border.Y}, MK_LBUTTON);
  EXPECT_EQ(f.Grid->ColWidths(col), width - 5);
  m.Send(WM_LBUTTONUP, {border.X - 5, border.Y});
  EXPECT_EQ(f.Grid->GridState(), msIdle);
  EXPECT_EQ(f.Grid->Columns()->Items(0)->Width(), width - 5);
}

TEST(DBGridXMouse, AutoScrollSpeedFollowsTheDistanceBelowTheData) {
  struct Case {
    Integer Below;
    Integer Interval;
    Integer RecordsPerTick;
  };
  for (const Case& c : {Case{20, 10, 3}, Case{5, 125, 0}, Case{200, 10, 8}}) {
    TGridForm f;
    f.AddRows(60);
    RowSelectGrid(f);
    TMouse m{f.Grid};
    TAutoScrollClock clock(f.Grid);
    m.Send(WM_LBUTTONDOWN, m.Row(0), MK_LBUTTON);
    const TRect box = f.Grid->DataBoxRect();
    m.Send(WM_MOUSEMOVE, {m.Row(0).X, box.Bottom - 1 + c.Below}, MK_LBUTTON);
    EXPECT_EQ(f.Grid->AutoScrollTimerInterval(), c.Interval) << c.Below;
    const Integer before = f.Query.RecNo();
    EXPECT_EQ(clock.Run(c.Interval - 1), 0) << c.Below;
    EXPECT_EQ(clock.Run(1), 1) << c.Below;
    EXPECT_EQ(f.Query.RecNo() - before, c.RecordsPerTick) << c.Below;
    EXPECT_EQ(clock.Run(3 * c.Interval), 3) << c.Below;
    EXPECT_EQ(f.Query.RecNo() - before, 4 * c.RecordsPerTick) << c.Below;
    EXPECT_EQ(SelectedRows(f), f.Query.RecNo()) << "the rows passed are selected";
    m.Send(WM_LBUTTONUP, {m.Row(0).X, box.Bottom - 1 + c.Below});
    EXPECT_FALSE(f.Grid->AutoScrollRunning());
    EXPECT_EQ(clock.Run(100), 0);
  }
}

TEST(DBGridXMouse, ToolTipsShowCutTextsAndTitleHintsAndStayAwayUnderCtrl) {
  TGridForm f;
  f.Bind();
  SendCtrl(f.Grid, false);  // a key test before may have left Ctrl down
  TColumnX* name = f.Grid->Columns()->Items(1);
  TColumnX* base = f.Grid->Columns()->Items(2);
  name->SetToolTips(true);
  name->SetWidth(12);
  base->SetToolTips(true);
  base->SetWidth(120);
  base->Title()->SetHint(QStringLiteral("Total|Sum of the month"));
  base->Title()->SetToolTips(true);
  TMouse m{f.Grid};
  auto hintAt = [&](TPoint P) {
    m.Send(WM_MOUSEMOVE, P);
    Integer pause = 500;
    f.Grid->Perform(CM_HINTSHOWPAUSE, 0, LPARAM(&pause));
    THintInfo info;
    info.HintControl = f.Grid;
    info.CursorPos = P;
    info.HintStr = QStringLiteral("grid");
    f.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    return std::make_pair(pause, info);
  };
  const auto [cutPause, cut] = hintAt(m.Middle(f.Grid->IndicatorColCount() + 1, 1));
  EXPECT_EQ(cutPause, 0) << "tool-tip columns show at once";
  EXPECT_EQ(cut.HintStr, QStringLiteral("Zhang"));
  ASSERT_TRUE(cut.HintWindowClass);
  const TRect cell = f.Grid->CellRect(f.Grid->IndicatorColCount() + 1, 1);
  EXPECT_EQ(cut.HintPos, f.Grid->ClientToScreen({cell.Left - 1, cell.Top - 1})) << "over the cell";

  const auto [fitPause, fits] = hintAt(m.Middle(f.Grid->IndicatorColCount() + 2, 1));
  EXPECT_EQ(fits.HintStr, String()) << "a text that fits has no tool-tip";

  const auto [titlePause, title] = hintAt(m.Title(2));
  EXPECT_EQ(titlePause, Application->HintPause()) << "a title with a hint waits as usual";
  EXPECT_EQ(title.HintStr, QStringLiteral("Total"));

  f.Grid->SetShowHint(true);
  const TPoint cutCell = m.Middle(f.Grid->IndicatorColCount() + 1, 1);
  m.Send(WM_MOUSEMOVE, cutCell);
  Application->HintMouseEnter(f.Grid);
  Application->ActivateHint(f.Grid->ClientToScreen(cutCell));
  ASSERT_NE(Application->HintWindow(), nullptr) << "a grid without a hint of its own shows tool-tips";
  EXPECT_EQ(Application->HintWindow()->Caption(), QStringLiteral("Zhang"));
  EXPECT_NE(dynamic_cast<dbgridx::TToolTipsWindow*>(Application->HintWindow()), nullptr);
  Application->CancelHint();

  SendCtrl(f.Grid, true);
  const auto [ctrlPause, ctrl] = hintAt(m.Middle(f.Grid->IndicatorColCount() + 1, 1));
  SendCtrl(f.Grid, false);
  EXPECT_EQ(ctrl.HintStr, String()) << "Ctrl suppresses tool-tips";
}

// A text shows its tool-tip once the painter cuts it: written 2 pixels in, or 1 pixel inside a
// raised cell's frame, which a flat grid draws at the top and left only.
TEST(DBGridXMouse, ATextShowsItsToolTipOnlyWhenThePainterCutsIt) {
  struct Case { bool flat; bool raised; Integer lead; Integer spare; bool shown; };
  for (const Case& c : std::initializer_list<Case>{{false, false, 2, 0, false}, {false, false, 2, -1, true},
                                                   {true, false, 2, 0, false}, {true, false, 2, -1, true},
                                                   {false, true, 3, 0, false}, {false, true, 3, -1, true},
                                                   {true, true, 2, 0, false}, {true, true, 2, -1, true}}) {
    TGridForm f;
    f.Bind();
    SendCtrl(f.Grid, false);  // a key test before may have left Ctrl down
    f.Grid->SetFlat(c.flat);
    if (c.raised) f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghData3D});
    TColumnX* name = f.Grid->Columns()->Items(1);
    name->SetToolTips(true);
    TBitmap probe(1, 1);
    probe.Canvas()->Font()->Assign(name->Font());
    name->SetWidth(probe.Canvas()->TextWidth(QStringLiteral("Zhang")) + c.lead + c.spare);
    TMouse m{f.Grid};
    const TPoint over = m.Middle(f.Grid->IndicatorColCount() + 1, f.Grid->HeaderRowCount());
    m.Send(WM_MOUSEMOVE, over);
    THintInfo info;
    info.HintControl = f.Grid;
    info.CursorPos = over;
    f.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintStr, c.shown ? QStringLiteral("Zhang") : String())
        << "flat " << c.flat << ", raised " << c.raised << ", spare " << c.spare;
  }
}

// A title's tool-tip leaves out the room of its sort marker: 16 pixels and, in a sort by
// several columns, its number; a title too narrow for the marker keeps no room for it.
TEST(DBGridXMouse, ATitleToolTipLeavesOutTheRoomOfItsSortMarkerAndNumber) {
  struct Case {
    const char* caption;
    bool multi;
    Integer spare;  // pixels beyond caption, margins and a bare marker; -1: the narrow width 19
    bool shown;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"Zhang", false, 0, false},
           {"Zhang", true, 0, true},
           {"Zhang", true, 8, false},
           {"a", false, -1, false},
       }) {
    TGridForm f;
    f.Bind();
    SendCtrl(f.Grid, false);  // a key test before may have left Ctrl down
    if (c.multi) f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
    f.Grid->Columns()->Items(1)->Title()->SetCaption(QString::fromUtf8(c.caption));
    TBitmap probe(1, 1);
    probe.Canvas()->Font()->Assign(f.Grid->Columns()->Items(1)->Title()->Font());
    TRect measured(0, 0, 1, 0);
    DrawText(probe.Canvas(), QString::fromUtf8(c.caption), measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    f.Grid->Columns()->Items(1)->SetWidth(c.spare < 0 ? 19 : measured.Width() + 4 + 2 + 16 + c.spare);
    TColumnX* name = f.Grid->Columns()->Items(1);
    name->Title()->SetToolTips(true);
    f.Grid->Columns()->Items(2)->Title()->SetSortMarker(smDownX);
    name->Title()->SetSortMarker(smUpX);
    TMouse m{f.Grid};
    const TPoint over = m.Title(name->Index());
    m.Send(WM_MOUSEMOVE, over);
    THintInfo info;
    info.HintControl = f.Grid;
    info.CursorPos = over;
    f.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintStr, c.shown ? name->Title()->Caption() : String())
        << c.caption << " multi " << c.multi << " spare " << c.spare;
  }
}

TEST(DBGridXMouse, DoubleClickOnATitleEdgeFitsTheSelectedColumnsWithIt) {
  TGridForm f(600);
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghDblClickOptimizeColWidth});
  f.Bind();
  TDBGridColumnsX* columns = f.Grid->Columns();
  for (Integer i = 0; i < 5; ++i) columns->Items(i)->SetWidth(90);
  f.Query.Edit();
  f.Field("name")->SetAsString(QStringLiteral("A rather long employee name"));
  f.Query.Post();
  TMouse m{f.Grid};
  const TPoint band = [&] {
    const TRect r = f.Grid->CellRect(f.Grid->IndicatorColCount() + 1, 0);
    return TPoint{(r.Left + r.Right) / 2, r.Bottom - 2};
  }();
  m.Click(band);
  m.Click({m.Title(3).X, band.Y}, MK_SHIFT);
  ASSERT_EQ(f.Grid->Selection()->SelectionKind(), gstColumns);
  ASSERT_EQ(f.Grid->Selection()->Columns()->Count(), 3);

  auto fitted = [&](TColumnX* Column) {
    TCanvas measure;
    measure.SetFont(Column->Font());
    Integer widest = 0;
    for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
      widest = std::max(widest, measure.TextWidth(Column->DisplayText()));
    measure.SetFont(Column->Title()->Font());
    return std::max(widest + 4, measure.TextWidth(Column->Title()->Caption()) + 4);
  };
  const TRect edge = f.Grid->CellRect(f.Grid->IndicatorColCount() + 4, 0);
  m.Send(WM_LBUTTONDBLCLK, {edge.Right, (edge.Top + edge.Bottom) / 2}, MK_LBUTTON);
  m.Send(WM_LBUTTONUP, {edge.Right, (edge.Top + edge.Bottom) / 2});
  std::vector<Integer> expected;
  for (Integer i = 0; i < 5; ++i) expected.push_back(fitted(columns->Items(i)));
  EXPECT_EQ(columns->Items(0)->Width(), 90) << "not selected, not pressed";
  for (Integer i = 1; i < 5; ++i) EXPECT_EQ(columns->Items(i)->Width(), expected[size_t(i)]) << i;
  EXPECT_GT(columns->Items(1)->Width(), 90) << "the long name sets the width";
}

TEST(DBGridXMouse, IndicatorTitleSelectsEveryRecordAndClearsAgain) {
  TGridForm f;
  RowSelectGrid(f);
  TMouse m{f.Grid};
  m.Click(m.Middle(0, 0));
  EXPECT_EQ(f.Grid->Selection()->SelectionKind(), gstAll);
  m.Click(m.Middle(0, 0));
  EXPECT_EQ(f.Grid->Selection()->SelectionKind(), gstNon);
}

TEST(DBGridXMouse, AutomaticDragOfTheSelectedRowsDropsOnATarget) {
  TGridForm f;
  f.AddRows(5);
  f.Grid->SetDragMode(dmAutomatic);
  RowSelectGrid(f);
  auto* target = new TPanel(f.Form);
  target->SetName(QStringLiteral("target"));
  target->SetParent(f.Form);
  target->SetBounds(320, 160, 80, 40);  // over the grid's lower right corner, above it
  QApplication::processEvents();
  QStringList events;
  Integer droppedRows = -1;
  target->OnDragOver = [&](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
    Accept = Source == f.Grid;
  };
  target->OnDragDrop = [&](TObject*, TObject* Source, Integer, Integer) {
    events << QStringLiteral("drop");
    droppedRows = static_cast<TCustomDBGridX*>(Source)->RecordBookmarks()->GetCount();
  };
  f.Grid->OnStartDrag = [&](TObject*) { events << QStringLiteral("start"); };
  f.Grid->OnEndDrag = [&](TObject*, TObject* Target, Integer, Integer) {
    events << (Target == target ? QStringLiteral("end on target") : QStringLiteral("end elsewhere"));
  };
  TMouse m{f.Grid};
  m.Click(m.Row(1));
  m.Click(m.Row(3), MK_SHIFT);
  ASSERT_EQ(SelectedRows(f), 3) << "clicks still select in automatic drag mode";
  EXPECT_TRUE(events.isEmpty());

  m.Send(WM_LBUTTONDOWN, m.Row(2), MK_LBUTTON);
  EXPECT_TRUE(f.Grid->SelectionDragPending());
  EXPECT_EQ(SelectedRows(f), 3) << "a press on the selection keeps it";
  m.Send(WM_MOUSEMOVE, {m.Row(2).X, m.Row(2).Y + 4}, MK_LBUTTON);
  EXPECT_TRUE(f.Grid->Dragging());
  const TPoint overTarget = f.Grid->ScreenToClient(target->ClientToScreen({10, 10}));
  m.Send(WM_MOUSEMOVE, overTarget, MK_LBUTTON);
  m.Send(WM_LBUTTONUP, overTarget);
  EXPECT_EQ(events, (QStringList{"start", "drop", "end on target"}));
  EXPECT_EQ(droppedRows, 3);
  EXPECT_FALSE(f.Grid->Dragging());

  m.Send(WM_LBUTTONDOWN, m.Row(2), MK_LBUTTON);
  m.Send(WM_LBUTTONUP, m.Row(2));
  EXPECT_EQ(SelectedRows(f), 0) << "a press on the selection released in place clears it";
}

TEST(DBGridXMouse, WheelAndVerticalBarMoveTheCurrentRecord) {
  TGridForm f;
  f.AddRows(40);
  f.Bind();
  f.Grid->DoMouseWheelDown({}, {});
  f.Grid->DoMouseWheelDown({}, {});
  EXPECT_EQ(f.Query.RecNo(), 3);
  f.Grid->DoMouseWheelUp({}, {});
  EXPECT_EQ(f.Query.RecNo(), 2);
  auto scroll = [&](Integer Code, Integer Pos = 0) {
    f.Grid->Perform(WM_VSCROLL, TWMScroll::Pack(Code, Pos), 0);
    return f.Query.RecNo();
  };
  EXPECT_EQ(scroll(SB_THUMBPOSITION, 20), 20);
  EXPECT_EQ(scroll(SB_BOTTOM), f.Query.RecordCount());
  EXPECT_EQ(scroll(SB_THUMBPOSITION, 0), 1);
  EXPECT_EQ(scroll(SB_THUMBTRACK, 10), 10);
  EXPECT_EQ(scroll(SB_THUMBPOSITION, 10), 10) << "the position after tracking is taken once";
  EXPECT_EQ(scroll(SB_THUMBPOSITION, 30), 30);
}

// A cell's buttons are pressed where they are painted: at the cell's right end, or its left
// end in a right-to-left grid, plain and in a row panel. The press opens the editor and the same
// press reaches the editor's button; a press on another cell's text only moves there. In a
// hot-tracked plain grid the painted button under the pointer lights up, on the first data row
// too when no title row stands above it.
TEST(DBGridXMouse, APressOnACellsButtonsOpensTheEditorAndPressesTheEditorsButton) {
  struct Case { const char* what; TBiDiMode bidi; bool rowPanel, titles; };
  for (const Case& c : {Case{"left to right", bdLeftToRight, false, true},
                        Case{"right to left", bdRightToLeft, false, true},
                        Case{"left to right, no titles", bdLeftToRight, false, false},
                        Case{"right to left, no titles", bdRightToLeft, false, false},
                        Case{"right to left, row panel", bdRightToLeft, true, true}}) {
    TGridForm f;
    TColumnX* name = f.AddColumn("name", 120);
    f.Grid->Columns()->Add()->SetFieldName("base");
    name->SetAlwaysShowEditButton(true);
    auto* button = static_cast<TEditButtonX*>(name->EditButtons()->Add());
    Integer downs = 0;
    button->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
      ++downs;
      Handled = true;
    };
    f.Grid->SetBiDiMode(c.bidi);
    f.Grid->RowPanel()->SetActive(c.rowPanel);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
    if (!c.titles) f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgTitles});
    f.Bind();
    TMouse m{f.Grid};
    const bool mirrored = c.bidi == bdRightToLeft;
    const auto cell = [&](Integer DataRow) {
      const Integer gridCol = f.Grid->ColumnToGridCol(0), row = f.Grid->HeaderRowCount() + DataRow;
      return c.rowPanel ? f.Grid->PanelColumnRect(gridCol, row, 0) : f.Grid->CellRect(gridCol, row);
    };
    if (!c.rowPanel) {
      const auto moveTo = [&f](TPoint P) { f.Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam(P)); };
      moveTo({mirrored ? cell(0).Right - 5 : cell(0).Left + 5, cell(0).Top + 3});
      EXPECT_EQ(f.Grid->HotEditButton(), -1) << c.what << ": over the text";
      moveTo({mirrored ? cell(0).Left + 3 : cell(0).Right - 3, cell(0).Top + 3});
      EXPECT_EQ(f.Grid->HotEditButton(), 1) << c.what << ": over the painted button";
    }
    m.Click({mirrored ? cell(1).Right - 5 : cell(1).Left + 5, cell(1).Top + 3});
    EXPECT_FALSE(f.Grid->EditorMode()) << c.what << ": another cell's text only moves there";
    m.Click({mirrored ? cell(2).Left + 3 : cell(2).Right - 3, cell(2).Top + 3});
    EXPECT_EQ(f.Query.RecNo(), 3) << c.what;
    EXPECT_TRUE(f.Grid->EditorMode()) << c.what;
    EXPECT_EQ(downs, 1) << c.what << ": the same press reaches the editor's button";
  }
}

// A raised cell paints its buttons inside its frame, its default button a pixel further out
// and the next button over that button's last column: the pointer lights, and a press opens the
// editor on, exactly the pixels painted for each button, plain and in a row panel, in either
// reading order and in a flat grid.
TEST(DBGridXMouse, ARaisedCellsButtonsAreHitWhereTheyArePainted) {
  struct Case { const char* what; TBiDiMode bidi; bool rowPanel, flat; };
  for (const Case& c : {Case{"left to right", bdLeftToRight, false, false},
                        Case{"right to left", bdRightToLeft, false, false},
                        Case{"left to right, flat", bdLeftToRight, false, true},
                        Case{"left to right, row panel", bdLeftToRight, true, false},
                        Case{"right to left, row panel", bdRightToLeft, true, false}}) {
    TGridForm f;
    NameColumnWithTwoButtons(f, c.bidi, c.flat);
    f.Grid->RowPanel()->SetActive(c.rowPanel);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghHotTrack, dghData3D});
    // A row panel's column edge sizes the column where no button is painted over it (the frame
    // pixel): without sizing every press here moves to its record.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgColumnResize});
    f.Bind();
    const Integer w = f.Grid->EditButtonWidth() + (c.flat ? 1 : 0), h = f.Grid->EditButtonHeight();
    const auto cell = [&](Integer DataRow) {
      const Integer gridCol = f.Grid->ColumnToGridCol(0), row = f.Grid->HeaderRowCount() + DataRow;
      return c.rowPanel ? f.Grid->PanelColumnRect(gridCol, row, 0) : f.Grid->CellRect(gridCol, row);
    };
    ASSERT_GT(cell(0).Height(), h + 2) << c.what;
    // Back pixels from the cell's far end (1: its last) and down from its top; the button lit
    // there (-1: none) and whether a press there opens the editor.
    struct Probe { Integer back, down, button; bool opens; };
    const std::vector<Probe> probes =
        c.flat ? std::vector<Probe>{{2 * w, 3, -1, false}, {2 * w - 1, 3, 0, true}, {w + 1, 3, 0, true},
                                    {w, 3, 1, true}, {1, 3, 1, true}}
               : std::vector<Probe>{{2 * w + 1, 3, -1, false}, {2 * w, 3, 0, true}, {w + 2, 3, 0, true},
                                    {w + 1, 3, 1, true}, {2, 3, 1, true}, {1, 3, -1, false},
                                    {w + 2, h - 1, 0, true}, {w + 2, h, -1, true}, {2, h, 1, true}};
    const bool mirrored = c.bidi == bdRightToLeft;
    const auto at = [&](const TRect& Cell, const Probe& P) {
      return TPoint(mirrored ? Cell.Left + P.back - 1 : Cell.Right - P.back, Cell.Top + P.down);
    };
    for (const Probe& p : probes) {
      const std::string where = std::string(c.what) + ", " + std::to_string(p.back) + " back, " +
                                std::to_string(p.down) + " down";
      if (!c.rowPanel) {
        // The first move makes the cell hot, the second finds the button in it.
        for (Integer i = 0; i < 2; ++i) f.Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam(at(cell(0), p)));
        EXPECT_EQ(f.Grid->HotEditButton(), p.button) << where;
      }
      if (p.down != 3) continue;
      f.Query.First();
      TMouse{f.Grid}.Click(at(cell(1), p));
      EXPECT_EQ(f.Query.RecNo(), 2) << where;
      EXPECT_EQ(f.Grid->EditorMode(), p.opens) << where;
    }
  }
}

// The editor's buttons stand where the cell paints them, inside a raised cell's frame too. On
// each pixel where the button the pointer lights changes, across the buttons and down each of
// them, a press presses that button (or none): on the editor standing over the cell, and when
// the grid opens the editor and passes the press on, in either reading order and in a flat grid.
TEST(DBGridXMouse, TheEditorsButtonsArePressedWhereTheCellPaintsThem) {
  struct Case { const char* what; TBiDiMode bidi; bool raised, flat; };
  for (const Case& c : {Case{"left to right", bdLeftToRight, false, false},
                        Case{"right to left", bdRightToLeft, false, false},
                        Case{"left to right, flat", bdLeftToRight, false, true},
                        Case{"left to right, raised", bdLeftToRight, true, false},
                        Case{"right to left, raised", bdRightToLeft, true, false},
                        Case{"left to right, raised, flat", bdLeftToRight, true, true},
                        Case{"right to left, raised, flat", bdRightToLeft, true, true}}) {
    TGridForm f;
    TEditButtonX* ellipsis = NameColumnWithTwoButtons(f, c.bidi, c.flat);
    Integer pressed = -1;
    f.Grid->Columns()->Items(0)->OnEditButtonDown = [&](TObject*, bool, bool&, bool& Handled) {
      pressed = 0;
      Handled = true;
    };
    ellipsis->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
      pressed = 1;
      Handled = true;
    };
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
    if (c.raised) f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghData3D});
    f.Bind();
    const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), f.Grid->HeaderRowCount() + 1);
    const auto lit = [&](TPoint P) {
      // The first move makes the cell hot, the second finds the button in it.
      for (Integer i = 0; i < 2; ++i) f.Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam(P));
      return f.Grid->HotEditButton();
    };
    // The points on both sides of each change of the lit button along a line of the cell.
    std::vector<std::pair<TPoint, Integer>> probes;
    const auto scan = [&](TPoint From, TPoint Step, Integer Count) {
      std::vector<Integer> lights;
      for (Integer i = 0; i < Count; ++i) {
        lights.push_back(lit(TPoint(From.X + Step.X * i, From.Y + Step.Y * i)));
        if (i > 0 && lights[i] != lights[i - 1])
          for (const Integer at : {i - 1, i})
            probes.push_back({TPoint(From.X + Step.X * at, From.Y + Step.Y * at), lights[at]});
      }
      return lights;
    };
    const std::vector<Integer> across = scan(TPoint(cell.Left, cell.Top + 3), TPoint(1, 0), cell.Width());
    const size_t acrossProbes = probes.size();
    std::set<Integer> buttons;
    // Down the middle of each lit stretch, from the cell's top to its bottom.
    for (Integer start = 0, end = 0; start < Integer(across.size()); start = end) {
      while (end < Integer(across.size()) && across[end] == across[start]) ++end;
      if (across[start] < 0) continue;
      buttons.insert(across[start]);
      scan(TPoint(cell.Left + (start + end - 1) / 2, cell.Top), TPoint(0, 1), cell.Height());
    }
    ASSERT_EQ(buttons, (std::set<Integer>{0, 1})) << c.what << ": both buttons are lit somewhere";
    ASSERT_GT(probes.size(), acrossProbes) << c.what << ": the buttons end above the cell's bottom";

    f.Query.First();
    f.Query.Next();
    f.Grid->SetEditorMode(true);
    TDBGridInplaceEdit* editor = f.Grid->DBInplaceEditor();
    ASSERT_TRUE(editor && editor->Visible()) << c.what;
    for (const auto& [p, button] : probes) {
      pressed = -1;
      ClickClient(editor, TPoint(p.X - editor->Left(), p.Y - editor->Top()));
      EXPECT_EQ(pressed, button) << c.what << ", on the editor at " << p.X - cell.Left << ", " << p.Y - cell.Top;
    }
    for (const auto& [p, button] : probes) {
      f.Grid->SetEditorMode(false);
      f.Query.First();
      pressed = -1;
      f.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
      f.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(p));
      EXPECT_EQ(pressed, button) << c.what << ", passed on at " << p.X - cell.Left << ", " << p.Y - cell.Top;
    }
  }
}

// In a row panel whose columns size at their edges, a cell button painted in the pixels that
// size its column is pressed there, and the column keeps its width; where no button is
// painted (a raised cell's frame, the line after the column, the next column's start) the
// edge sizes the column.
TEST(DBGridXMouse, ARowPanelCellsButtonIsPressedOverItsColumnsSizingEdge) {
  struct Case { const char* what; TBiDiMode bidi; bool raised; };
  for (const Case& c : {Case{"left to right", bdLeftToRight, false}, Case{"right to left", bdRightToLeft, false},
                        Case{"left to right, raised", bdLeftToRight, true},
                        Case{"right to left, raised", bdRightToLeft, true}}) {
    TGridForm f;
    TColumnX* name = f.AddColumn("name", 120);
    f.Grid->Columns()->Add()->SetFieldName("base");
    name->SetAlwaysShowEditButton(true);
    auto* button = static_cast<TEditButtonX*>(name->EditButtons()->Add());
    Integer downs = 0;
    button->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
      ++downs;
      Handled = true;
    };
    f.Grid->SetBiDiMode(c.bidi);
    f.Grid->RowPanel()->SetActive(true);
    if (c.raised) f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghData3D});
    f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgColumnResize});
    f.Bind();
    TMouse m{f.Grid};
    const bool mirrored = c.bidi == bdRightToLeft;
    // Pixels back from the column's far end (1: its last, 0: the line after it, -2: into the
    // next column) and whether a button is painted there.
    struct Probe { Integer back; bool button; };
    for (const Probe& p : {Probe{3, true}, Probe{2, true}, Probe{1, !c.raised}, Probe{0, false}, Probe{-2, false}}) {
      const std::string where = std::string(c.what) + ", " + std::to_string(p.back) + " back";
      f.Grid->SetEditorMode(false);
      f.Query.First();
      name->SetWidth(120);
      const TRect r = f.Grid->PanelColumnRect(f.Grid->ColumnToGridCol(0), f.Grid->HeaderRowCount() + 1, 0);
      const TPoint at(mirrored ? r.Left + p.back - 1 : r.Right - p.back, r.Top + 3);
      const TPoint to(at.X + (mirrored ? -10 : 10), at.Y);
      downs = 0;
      m.Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
      m.Send(WM_MOUSEMOVE, to, MK_LBUTTON);
      m.Send(WM_LBUTTONUP, to);
      EXPECT_EQ(downs, p.button ? 1 : 0) << where;
      EXPECT_EQ(name->Width(), p.button ? 120 : 130) << where;
    }
  }
}

// Rows past the buffer scroll by pixels, the top one in part under the titles: its cell's button
// lights up under the pointer on the button's last painted line, not on the line below it, in
// either direction.
TEST(DBGridXMouse, AButtonOfARowScrolledInPartUnderTheTitlesLightsUpWhereItIsPainted) {
  for (const TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::MemTableRows, TRowModeCase::TreeView})
    for (const TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what =
          std::string(RowModeName(mode)) + (bidi == bdRightToLeft ? ", right to left" : ", left to right");
      TRowModeGrid g(mode);
      g.Grid->VertScrollBar()->SetSmoothStep(true);
      TColumnX* dept = g.Grid->Columns()->Items(2);
      dept->SetAlwaysShowEditButton(true);
      dept->EditButtons()->Add();
      g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
      g.Grid->SetBiDiMode(bidi);
      g.GoTo(5);
      g.Grid->SetSelectedIndex(dept->Index());
      const Integer row = g.Grid->Row();
      g.Grid->SetTopRow(row);
      g.Wheel(TRowModeGrid::Middle(g.Grid->CellRect(0, row)), -120);
      ASSERT_EQ(g.Grid->TopRow(), row) << what;
      ASSERT_GT(g.Grid->TopRowOffset(), 0) << what;
      ASSERT_LT(g.Grid->TopRowOffset(), g.Grid->EditButtonHeight()) << what << ": part of the button shows";
      // Where the current record's cell was painted.
      TRect painted;
      g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
        if (Column == dept && g.CurrentId() == 5) painted = Rect;
      };
      g.Grid->Invalidate();
      (void)GrabClient(g.Grid);
      g.Grid->OnDrawColumnCell = nullptr;
      ASSERT_FALSE(painted.IsEmpty()) << what;
      // The grid paints in its own left-to-right coordinates, which a right-to-left grid mirrors.
      const Integer x = g.Grid->UseRightToLeftAlignment() ? g.Grid->ClientWidth() - painted.Right + 3 : painted.Right - 3;
      const auto hotAt = [&](Integer Y) {
        HoverOver(g.Grid, TPoint(x, Y));
        return g.Grid->HotEditButton();
      };
      const Integer buttonEnd = painted.Top + g.Grid->EditButtonHeight();
      EXPECT_EQ(hotAt(buttonEnd - 1), 1) << what << ": the button's last line";
      EXPECT_EQ(hotAt(buttonEnd), -1) << what << ": below the button";
    }
}

namespace {
// Where a client point of the grid lies in the grid's own layout, and back: a right-to-left grid
// paints mirrored pixel for pixel.
Integer MirroredX(TCustomDBGridX* Grid, Integer X) {
  return Grid->UseRightToLeftAlignment() ? Grid->ClientWidth() - 1 - X : X;
}

// The grid row of the first record row in view, top down, that is not the current row.
Integer OtherRecordRow(TRowModeGrid& G) {
  for (const auto& [row, painted] : G.Painted())
    if (row != G.Grid->Row() && !painted.Name.isEmpty() && row < G.Grid->TopRow() + G.Grid->VisibleDataRowCount())
      return row;
  return -1;
}
}  // namespace

// A cell's buttons are pressed only where they are painted under the pointer. A press at the
// view's far end on a column running past it is a press on the column's text: its buttons lie
// beyond the view, whether the column is wider than the view or the press scrolls it in (after
// which the buttons stand under the pointer, for the next press to take). In every row mode,
// read either way.
TEST(DBGridXMouse, APressAtTheViewsEndOnAColumnRunningPastItIsNoButtonPress) {
  struct Case { const char* what; Integer deptWidth; bool current, scrollsIn; };
  for (const TRowModeCase mode : AllRowModes())
    for (const TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (const Case& c : {Case{"wider than the view", 600, true, false},
                            Case{"scrolled in by the press", 300, false, true}}) {
        const std::string what = std::string(RowModeName(mode)) +
                                 (bidi == bdRightToLeft ? ", right to left, " : ", left to right, ") + c.what;
        TRowModeGrid g(mode);
        TColumnX* dept = g.Grid->Columns()->Items(2);
        dept->SetAlwaysShowEditButton(true);
        Integer downs = 0;
        static_cast<TEditButtonX*>(dept->EditButtons()->Add())->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
          ++downs;
          Handled = true;
        };
        g.Grid->SetBiDiMode(bidi);
        g.GoTo(5);
        const Integer row = OtherRecordRow(g);
        ASSERT_GE(row, 0) << what;
        dept->SetWidth(c.deptWidth);
        if (c.current) g.Grid->SetSelectedIndex(dept->Index());
        QApplication::processEvents();
        // Level with the buttons, which stand at the top of the cell.
        const Integer y = g.Grid->CellRect(0, row).Top + 3;
        const TPoint end(MirroredX(g.Grid, g.Grid->ClientWidth() - 3), y);
        Integer dataCol = -1, dataRow = -1;
        const TGridCoord pressed = g.Grid->CellAtPoint(end.X, end.Y);
        g.Grid->GetCellType(pressed.X, pressed.Y, dataCol, dataRow);
        ASSERT_TRUE(g.Grid->RowPanel()->Active() || dataCol == dept->Index()) << what;
        g.Click(end);
        EXPECT_EQ(g.Grid->SelectedIndex(), dept->Index()) << what;
        EXPECT_EQ(downs, 0) << what;
        EXPECT_FALSE(g.Grid->EditorMode()) << what << ": a press on another record's text";
        if (!c.scrollsIn) continue;
        g.Click(end);
        EXPECT_EQ(downs, 1) << what << ": the buttons now stand under the pointer";
      }
}

// In a row panel the button under the pointer lights as in plain rows, and only in the column
// under the pointer: the panel's other columns keep their buttons unlit. Read either way.
TEST(DBGridXMouse, ARowPanelCellsButtonLightsUnderThePointerInItsColumnAlone) {
  for (const TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const std::string what = bidi == bdRightToLeft ? "right to left" : "left to right";
    TRowModeGrid g(TRowModeCase::RowPanel);
    TColumnX* name = g.NameColumn();
    TColumnX* dept = g.Grid->Columns()->Items(2);
    for (TColumnX* column : {name, dept}) {
      column->SetAlwaysShowEditButton(true);
      column->EditButtons()->Add();
    }
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
    // A flat grid's button shows when it lights.
    g.Grid->SetFlat(true);
    g.Grid->SetBiDiMode(bidi);
    g.GoTo(5);
    const Integer row = OtherRecordRow(g);
    ASSERT_GE(row, 0) << what;
    const bool mirrored = bidi == bdRightToLeft;
    const auto columnRect = [&](TColumnX* Column) {
      return g.Grid->PanelColumnRect(g.Grid->ColumnToGridCol(0), row, Column->Index());
    };
    // The button's face at the column's far end, and a point on the column's text.
    const auto face = [&](TColumnX* Column) {
      const TRect r = columnRect(Column);
      const Integer w = g.Grid->EditButtonWidth(), h = g.Grid->EditButtonHeight();
      return mirrored ? TRect(r.Left, r.Top, r.Left + w, r.Top + h) : TRect(r.Right - w, r.Top, r.Right, r.Top + h);
    };
    const auto onText = [&](TColumnX* Column) {
      const TRect r = columnRect(Column);
      return TPoint(mirrored ? r.Right - 5 : r.Left + 5, r.Top + 3);
    };
    const auto sameInside = [](const QImage& A, const QImage& B, const TRect& R) {
      for (Integer y = R.Top; y < R.Bottom; ++y)
        for (Integer x = R.Left; x < R.Right; ++x)
          if (A.pixel(x, y) != B.pixel(x, y)) return false;
      return true;
    };
    HoverOver(g.Grid, onText(dept));
    EXPECT_EQ(g.Grid->HotEditButton(), -1) << what << ": over the text";
    const QImage unlit = GrabClient(g.Grid);
    const TRect deptFace = face(dept);
    HoverOver(g.Grid, TPoint((deptFace.Left + deptFace.Right) / 2, deptFace.Top + 3));
    EXPECT_EQ(g.Grid->HotPanelColumn(), dept->Index()) << what;
    EXPECT_EQ(g.Grid->HotEditButton(), 1) << what << ": over the painted button";
    const QImage lit = GrabClient(g.Grid);
    EXPECT_FALSE(sameInside(unlit, lit, deptFace)) << what << ": the button lights";
    EXPECT_TRUE(sameInside(unlit, lit, face(name))) << what << ": the other column's button stays unlit";
  }
}
