// The lookup list grid: sizing in rows, the special row, keys, the incremental search on the
// injectable clock, column moves, auto-scroll, the wheel and the vertical bar, and the
// drop-down's close requests; over a list whose window is its buffer and over a memory table
// whose every record is a row.
#include "DBGridXPaintTestSupport.h"
#include "LookupGridForm.h"
#include "grid/SizeGripX.h"
#include "platform/rtl/ScopeGuards.h"
#include <QScrollBar>

using dbgridtest::ListModes;
using dbgridtest::PressKey;
using dbgridtest::RowModeName;
using dbgridtest::TLookupForm;
using dbgridtest::TMemTableQuery;
using dbgridtest::TPinnedClock;
using dbgridtest::TRowModeCase;
using dbgridtest::ShownDropDown;
using dbgridtest::DataCellMiddle;
using dbgridtest::SendMouse;

TEST(DBLookupGrid, RowCountStaysWithinOneToAHundredRows) {
  TLookupForm f;
  for (const auto& [asked, rows] : std::initializer_list<std::pair<Integer, Integer>>{{0, 1}, {250, 100}, {5, 5}}) {
    f.Lookup->SetRowCount(asked);
    EXPECT_EQ(f.Lookup->RowCount(), rows) << asked;
  }
  f.Lookup->SetBounds(10, 10, 240, 2);
  EXPECT_EQ(f.Lookup->RowCount(), 1);
}

TEST(DBLookupGrid, TheSpecialRowStandsForItsValueAndForKeysNotInTheList) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    TSpecRowX* row = f.Lookup->SpecRow();
    row->SetVisible(true);
    struct Case {
      const char* key;
      bool showIfNotInKeyList;
      bool selected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"none", true, true}, {"X9", true, true}, {"D2", true, false}, {"X9", false, false}}) {
      row->SetShowIfNotInKeyList(c.showIfNotInKeyList);
      f.Lookup->SetKeyValue(Variant::Null());
      f.Lookup->SetKeyValue(Variant(QString::fromUtf8(c.key)));
      EXPECT_EQ(row->Selected, c.selected) << RowModeName(mode) << ", " << c.key;
    }
    f.Lookup->SetKeyValue(Variant(QStringLiteral("none")));
    EXPECT_EQ(f.Lookup->DisplayText(), QStringLiteral("(none)")) << RowModeName(mode);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D2")));
    EXPECT_EQ(f.Lookup->DisplayText(), QStringLiteral("Li")) << RowModeName(mode);
  }
}

TEST(DBLookupGrid, UpOnTheFirstRecordChoosesTheSpecialRowAndDownLeavesIt) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    f.Lookup->SpecRow()->SetVisible(true);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D2")));
    struct Step {
      int key;
      Integer chosen;  // the record number of the key chosen, 0 for the special row
    };
    for (const Step& step : std::initializer_list<Step>{{Qt::Key_Up, 1},
                                                        {Qt::Key_Up, 0},
                                                        {Qt::Key_Down, 1},
                                                        {Qt::Key_End, 30}}) {
      f.Press(step.key);
      EXPECT_EQ(f.Key(), step.chosen > 0 ? QStringLiteral("D%1").arg(step.chosen) : QStringLiteral("none"))
          << RowModeName(mode) << ", key " << step.key;
      EXPECT_EQ(f.Lookup->SpecRow()->Selected, step.chosen == 0) << RowModeName(mode) << ", key " << step.key;
    }
  }
}

// The key's record shows in the current row, in view: where every record is a row, in the
// middle of the rows in view. There the wheel scrolls the rows and leaves the list on the
// key's record; over a window of buffered records it brings the record beyond the window in.
// Neither changes the key.
TEST(DBLookupGrid, TheKeysRecordIsTheCurrentRowInViewAndTheWheelScrollsOrMovesTheList) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode, 40);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D30")));
    QApplication::processEvents();
    const Integer row = f.RowShowing(QStringLiteral("D30"));
    EXPECT_EQ(row, f.Lookup->Row()) << RowModeName(mode);
    EXPECT_TRUE(f.InView(row)) << RowModeName(mode) << ", row " << row;
    if (mode == TRowModeCase::MemTableRows) {
      EXPECT_EQ(row - f.Lookup->TopRow(), (f.Lookup->VisibleDataRowCount() - 1) / 2) << "in the middle";
    }

    f.Press(Qt::Key_Down);
    EXPECT_EQ(f.Key(), QStringLiteral("D31")) << RowModeName(mode);
    EXPECT_EQ(f.RowShowing(QStringLiteral("D31")), f.Lookup->Row()) << RowModeName(mode);
    EXPECT_TRUE(f.InView(f.Lookup->Row())) << RowModeName(mode);

    const Integer top = f.Lookup->CellRect(0, f.Lookup->Row()).Top;
    dbgridtest::TurnWheel(f.Lookup, TPoint(20, top + 2), -120);
    EXPECT_EQ(f.Key(), QStringLiteral("D31")) << RowModeName(mode);
    const String listCode = f.ListData()->FieldByName(QStringLiteral("code"))->AsString();
    if (mode == TRowModeCase::MemTableRows) {
      EXPECT_EQ(listCode, QStringLiteral("D31")) << "the list stays on the key's record";
      EXPECT_LT(f.Lookup->CellRect(0, f.Lookup->Row()).Top, top) << "the rows scrolled up";
    } else {
      EXPECT_EQ(listCode.mid(1).toInt(), f.FirstShownNumber() + f.Lookup->WindowRecordCount() - 1)
          << "the list moved onto the record below the window";
      EXPECT_NE(listCode, QStringLiteral("D31"));
    }
    // The window is the whole list where every record is a row, else the buffered records.
    if (mode == TRowModeCase::MemTableRows) {
      EXPECT_EQ(f.Lookup->WindowRecordIndex(), f.ListData()->RecNo() - 1);
      EXPECT_EQ(f.Lookup->WindowRecordCount(), f.ListData()->RecordCount());
    } else {
      EXPECT_EQ(f.Lookup->WindowRecordIndex(), listCode.mid(1).toInt() - f.FirstShownNumber());
      EXPECT_EQ(f.Lookup->WindowRecordCount(), f.Lookup->VisibleDataRowCount());
    }
  }
}

// A key steps from the key's record over a window of buffered records, where the wheel or the
// bar may have taken the list elsewhere; where every record is a row the list stands on the
// key's record unless something else moved it, and the key steps from where the list stands.
TEST(DBLookupGrid, AKeyStepsFromTheKeysRecordOverAWindowAndFromTheListAmongAllRecords) {
  struct Away {
    const char* how;
    std::function<void(TLookupForm&)> move;
    const char* plain;
    const char* memTable;
  };
  const std::initializer_list<Away> aways{
      {"the wheel", [](TLookupForm& f) { dbgridtest::TurnWheel(f.Lookup, DataCellMiddle(f.Lookup, 0), -120); },
       "D32", "D32"},
      {"a line of the bar",
       [](TLookupForm& f) {
         qobject_cast<QScrollBar*>(f.Lookup->ScrollBarWidget(SB_VERT))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
       },
       "D32", "D32"},
      // Where the key's record left the window the list goes back onto it, and the step is spent.
      {"a page of the bar",
       [](TLookupForm& f) {
         qobject_cast<QScrollBar*>(f.Lookup->ScrollBarWidget(SB_VERT))->triggerAction(QAbstractSlider::SliderPageStepAdd);
       },
       "D31", "D32"},
      {"the list moved by code", [](TLookupForm& f) { f.ListData()->MoveBy(3); }, "D32", "D35"}};
  for (TRowModeCase mode : ListModes) {
    for (const Away& away : aways) {
      TLookupForm f(mode, 60);
      f.Lookup->SetRowCount(5);
      f.Lookup->SetKeyValue(Variant(QStringLiteral("D31")));
      QApplication::processEvents();
      away.move(f);
      QApplication::processEvents();
      const String listCode = f.ListData()->FieldByName(QStringLiteral("code"))->AsString();
      if (mode == TRowModeCase::Plain) {
        EXPECT_NE(listCode, QStringLiteral("D31")) << away.how << " took the list away";
      }
      f.Press(Qt::Key_Down);
      EXPECT_EQ(f.Key(), QString::fromUtf8(mode == TRowModeCase::Plain ? away.plain : away.memTable))
          << RowModeName(mode) << ", after " << away.how << " (the list stood on " << listCode.toStdString() << ")";
    }
  }
}

// Page Down and Page Up step the key by the rows whose cells show whole, also once the rows
// stand scrolled by pixels, the top one under the edge and, with row lines, the bottom one
// without its line.
TEST(DBLookupGrid, PageKeysStepByTheRowsWhollyInView) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode, 40);
    for (const bool rowLines : {false, true}) {
      f.Lookup->SetLookupOptions(rowLines ? TDBLookupGridXOptions{dlgColLinesX, dlgRowLinesX}
                                          : TDBLookupGridXOptions{dlgColLinesX});
      f.Lookup->SetRowCount(5);
      f.Lookup->SetKeyValue(Variant::Null());
      f.Lookup->SetKeyValue(Variant(QStringLiteral("D20")));
      QApplication::processEvents();
      const std::string what = std::string(RowModeName(mode)) + (rowLines ? ", row lines" : "");
      for (const auto& [key, code] : std::initializer_list<std::pair<int, const char*>>{
               {Qt::Key_PageDown, "D25"}, {Qt::Key_PageDown, "D30"}, {Qt::Key_PageUp, "D25"}, {Qt::Key_PageUp, "D20"}}) {
        f.Press(key);
        EXPECT_EQ(f.Key(), QString::fromUtf8(code)) << what;
        const Integer row = f.Lookup->Row();
        EXPECT_EQ(f.Lookup->CellRect(0, row).Height(), f.Lookup->RowHeights(row)) << what << ", " << code;
      }
    }
  }
}

namespace {
// A list that cannot number its records.
class TUnnumberedQuery : public TADOQuery {
public:
  bool IsSequenced() const override { return false; }
};
}  // namespace

// Over a window of buffered records the vertical bar shows where the window stands among the
// list's records (its start, middle or end when the list cannot number them) and moves the
// window, never the key. A thumb dropped where its tracking took the window stays there.
TEST(DBLookupGrid, TheVerticalBarShowsWhereTheWindowStandsAndMovesIt) {
  TLookupForm f;
  f.Lookup->SetRowCount(5);
  f.Lookup->SetKeyValue(Variant(QStringLiteral("D12")));
  QApplication::processEvents();
  auto* bar = qobject_cast<QScrollBar*>(f.Lookup->ScrollBarWidget(SB_VERT));
  ASSERT_NE(bar, nullptr);
  const auto drag = [&](Integer Position) {
    bar->setSliderDown(true);
    bar->setSliderPosition(Position);
    bar->setSliderDown(false);
  };
  const auto action = [&](QAbstractSlider::SliderAction Action) {
    return [bar, Action] { bar->triggerAction(Action); };
  };
  const auto expectBar = [&](Integer Max, Cardinal Page, Integer Pos, const std::string& What) {
    const TScrollInfo info = f.Lookup->VertScrollBar()->ReadScrollInfo();
    EXPECT_EQ(info.nMin, 0) << What;
    EXPECT_EQ(info.nMax, Max) << What;
    EXPECT_EQ(info.nPage, Page) << What;
    EXPECT_EQ(info.nPos, Pos) << What;
    EXPECT_TRUE(f.Lookup->ScrollBarVisible(SB_VERT)) << What;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    Integer firstShown;
  };
  const Integer first = f.FirstShownNumber(), rows = f.Lookup->WindowRecordCount();
  ASSERT_EQ(rows, 5);
  ASSERT_GT(first, 1);
  expectBar(29, 5, first - 1, "the key's window");
  for (const Step& step : std::vector<Step>{{"line down", action(QAbstractSlider::SliderSingleStepAdd), first + 1},
                                            {"line up", action(QAbstractSlider::SliderSingleStepSub), first},
                                            {"page down", action(QAbstractSlider::SliderPageStepAdd), first + rows - 1},
                                            {"page up", action(QAbstractSlider::SliderPageStepSub), first},
                                            {"thumb dragged to 20", [&] { drag(20); }, 21},
                                            {"thumb dropped on 3", [&] { drag(3); }, 4},
                                            {"bottom", action(QAbstractSlider::SliderToMaximum), 26},
                                            {"top", action(QAbstractSlider::SliderToMinimum), 1}}) {
    step.act();
    QApplication::processEvents();
    EXPECT_EQ(f.FirstShownNumber(), step.firstShown) << step.what;
    expectBar(29, 5, step.firstShown - 1, step.what);
    EXPECT_EQ(f.Key(), QStringLiteral("D12")) << step.what;
  }

  TUnnumberedQuery unnumbered;
  unnumbered.SetConnection(&f.Connection);
  unnumbered.SQL()->SetText("SELECT * FROM dept ORDER BY rowid");
  unnumbered.Open();
  f.ListSource.SetDataSet(&unnumbered);
  QApplication::processEvents();
  expectBar(4, 0, 2, "unnumbered, on the key's record");
  struct Drop {
    Integer at;
    const char* code;
    Integer pos;
  };
  for (const Drop& drop : std::initializer_list<Drop>{{4, "D30", 4}, {1, "D22", 2}, {0, "D1", 0}, {3, "D9", 2}}) {
    drag(drop.at);
    QApplication::processEvents();
    EXPECT_EQ(unnumbered.FieldByName(QStringLiteral("code"))->AsString(), QString::fromUtf8(drop.code)) << drop.at;
    expectBar(4, 0, drop.pos, "unnumbered, thumb dropped on " + std::to_string(drop.at));
  }
  unnumbered.Close();
  QApplication::processEvents();
  expectBar(2, 0, 0, "a closed list");
  f.ListSource.SetDataSet(&f.List);
}

TEST(DBLookupGrid, TheSearchRestartsAfterTwoSecondsAndStopsAtThirtyTwoCharacters) {
  TPinnedClock clock;
  TLookupForm f;
  f.Lookup->SetKeyValue(Variant(QStringLiteral("D1")));
  clock.Clock.Advance(5000);
  f.Type(QStringLiteral("W"));
  EXPECT_EQ(f.Lookup->KeyValue().AsString(), QStringLiteral("D3"));
  clock.Clock.Advance(2000);
  f.Type(QStringLiteral("a"));
  EXPECT_EQ(f.Lookup->SearchText(), QStringLiteral("Wa"));
  clock.Clock.Advance(2001);
  f.Type(QStringLiteral("dept 1"));
  EXPECT_EQ(f.Lookup->SearchText(), QStringLiteral("dept 1"));
  EXPECT_EQ(f.Lookup->KeyValue().AsString(), QStringLiteral("D10"));
  f.Type(QStringLiteral("q"));
  EXPECT_EQ(f.Lookup->SearchText(), QStringLiteral("dept 1")) << "a key that matches nothing is dropped";
  EXPECT_EQ(f.Lookup->KeyValue().AsString(), QStringLiteral("D10"));

  f.Connection.ExecuteSql("CREATE TABLE longname (code VARCHAR(10), title VARCHAR(60))");
  f.Connection.ExecuteSql(QStringLiteral("INSERT INTO longname VALUES ('L1', 'Lab'), ('L2', '%1')").arg(String(40, u'x')));
  TADOQuery longNames;
  longNames.SetConnection(&f.Connection);
  longNames.SQL()->SetText("SELECT * FROM longname ORDER BY rowid");
  longNames.Open();
  TDataSource longSource;
  longSource.SetDataSet(&longNames);
  f.Lookup->SetListSource(&longSource);
  f.Lookup->SetListField(QStringLiteral("title"));
  clock.Clock.Advance(3000);
  f.Type(String(40, u'x'));
  EXPECT_EQ(f.Lookup->SearchText(), String(32, u'x'));
  EXPECT_EQ(f.Lookup->KeyValue().AsString(), QStringLiteral("L2"));

  TADOQuery numbers;
  numbers.SetConnection(&f.Connection);
  numbers.SQL()->SetText("SELECT rowid AS n, title FROM dept");
  numbers.Open();
  TDataSource numberSource;
  numberSource.SetDataSet(&numbers);
  f.Lookup->SetListSource(nullptr);
  f.Lookup->SetKeyField(QStringLiteral("n"));
  f.Lookup->SetListField(QStringLiteral("n"));
  f.Lookup->SetListSource(&numberSource);
  f.Lookup->SetKeyValue(Variant(3));
  const String searched = f.Lookup->SearchText();
  clock.Clock.Advance(3000);
  f.Type(QStringLiteral("1"));
  EXPECT_EQ(f.Lookup->SearchText(), searched);
  EXPECT_EQ(f.Lookup->KeyValue().AsInteger(), 3);
  f.Lookup->SetListSource(nullptr);
}

TEST(DBLookupGrid, AMovedColumnKeepsTheListFieldIndexOnItsField) {
  TLookupForm f;
  f.Lookup->SetListField(QStringLiteral("code;title"));
  f.Lookup->SetListFieldIndex(1);
  ASSERT_EQ(f.Lookup->ListFieldObject()->FieldName(), QStringLiteral("title"));
  ASSERT_EQ(f.Lookup->Columns()->Count(), 2);
  f.Lookup->SpecRow()->SetCellsText(QStringLiteral("-;(none)"));
  f.Lookup->Columns()->Items(1)->SetIndex(0);
  EXPECT_EQ(f.Lookup->ListField(), QStringLiteral("title;code"));
  EXPECT_EQ(f.Lookup->ListFieldIndex(), 0);
  EXPECT_EQ(f.Lookup->ListFieldObject()->FieldName(), QStringLiteral("title"));
  EXPECT_EQ(f.Lookup->SpecRow()->CellsText(), QStringLiteral("(none);-"));
}

TEST(DBLookupGrid, AutoScrollNeverRunsFasterThanTenMilliseconds) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D1")));
    const TRect cell = f.Lookup->CellRect(f.Lookup->IndicatorColCount(), f.Lookup->HeaderRowCount());
    f.Lookup->MouseDown(mbLeft, TShiftState{ssLeft}, cell.Left + 2, cell.Top + 2);
    const Integer bottom = f.Lookup->ClientHeight();
    f.Lookup->MouseMove(TShiftState{ssLeft}, 5, bottom + 1);
    EXPECT_EQ(f.Lookup->AutoScrollInterval(), 170u) << RowModeName(mode);
    f.Lookup->MouseMove(TShiftState{ssLeft}, 5, bottom + 60);
    EXPECT_EQ(f.Lookup->AutoScrollInterval(), 10u) << RowModeName(mode);
    f.Lookup->MouseUp(mbLeft, TShiftState{}, 5, 5);
    EXPECT_EQ(f.Lookup->AutoScrollInterval(), 0u) << RowModeName(mode);
  }
}

// A key goes into the data side only where every key data field may be changed and the grid
// is not read-only: otherwise the field keeps its value, and the keys move the list without
// choosing.
TEST(DBLookupGrid, TheKeysWriteTheDataSideOnlyWhereItsKeyFieldsMayChange) {
  struct Case {
    const char* what;
    std::function<void(TLookupForm&)> setUp;
    bool written;
  };
  for (const Case& c : std::vector<Case>{{"a changeable key field", [](TLookupForm&) {}, true},
                                         {"a read-only key field",
                                          [](TLookupForm& f) { f.Field("dept")->SetReadOnly(true); }, false},
                                         {"a read-only lookup grid", [](TLookupForm& f) { f.Lookup->SetReadOnly(true); },
                                          false}}) {
    TLookupForm f;
    QStringList errors;
    const TExceptionEvent previous = Application->OnException;
    Application->OnException = [&](TObject*, const Exception& E) { errors << E.Message(); };
    TScopeGuard restore([&] { Application->OnException = previous; });
    f.Lookup->SetDataSource(&f.Source);
    f.Lookup->SetDataField(QStringLiteral("dept"));
    c.setUp(f);
    ASSERT_EQ(f.Key(), QStringLiteral("D1")) << c.what;
    f.Press(Qt::Key_Down);
    EXPECT_TRUE(errors.isEmpty()) << c.what << ": " << errors.join(u'|').toStdString();
    EXPECT_EQ(f.Key(), c.written ? QStringLiteral("D2") : QStringLiteral("D1")) << c.what;
    EXPECT_EQ(f.Field("dept")->AsString(), f.Key()) << c.what;
    EXPECT_EQ(f.Query.State(), c.written ? dsEdit : dsBrowse) << c.what;
    f.Query.Cancel();
  }
}

// The drop-down's choice follows the mouse moved over it without a button, unless it is
// read-only.
TEST(DBLookupGrid, TheDropDownsChoiceFollowsTheMouseUnlessItIsReadOnly) {
  for (const bool readOnly : {false, true}) {
    TLookupForm f;
    std::unique_ptr<TPopupDataGridX> popup = ShownDropDown(&f.ListSource, "code", "title");
    popup->SetKeyValue(Variant(QStringLiteral("D1")));
    popup->SetReadOnly(readOnly);
    const TRect client = popup->ClientRectInWindow();
    const TPoint p(5, popup->TitleAreaHeight() + 2 * popup->ListRowHeight() + 2);
    const QPointF at(client.Left + p.X, client.Top + p.Y);
    QMouseEvent move(QEvent::MouseMove, at, popup->Handle()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(popup->Handle(), &move);
    EXPECT_EQ(popup->KeyValue().AsString(), readOnly ? QStringLiteral("D1") : QStringLiteral("D3"))
        << "read-only " << readOnly;
  }
}

// A press on a node's button in the drop-down's tree opens the node and neither chooses its
// record nor closes the drop-down; a press beside the button chooses and closes.
TEST(DBLookupGrid, ATreeButtonInTheDropDownOpensItsNodeWithoutChoosingOrClosing) {
  TLookupForm f;
  f.Connection.ExecuteSql("CREATE TABLE node (id INTEGER PRIMARY KEY, name VARCHAR(20), parent INTEGER)");
  f.Connection.ExecuteSql("INSERT INTO node VALUES (1, 'A', NULL), (2, 'A1', 1), (3, 'B', NULL)");
  TMemTableQuery tree;
  tree.SetConnection(&f.Connection);
  tree.SQL()->SetText("SELECT * FROM node ORDER BY id");
  tree.ParentFieldName = QStringLiteral("parent");
  tree.TreeView = true;
  tree.Open();
  TDataSource treeSource;
  treeSource.SetDataSet(&tree);
  std::unique_ptr<TPopupDataGridX> popup = ShownDropDown(&treeSource, "id", "name");
  std::vector<bool> closeRequests;
  popup->CloseUpRequest = [&](TObject*, bool Accept) { closeRequests.push_back(Accept); };
  popup->SetKeyValue(Variant(3));
  ASSERT_TRUE(popup->TreeViewShown());
  const TPoint a = DataCellMiddle(popup.get(), 0);
  const Integer cellLeft = popup->CellRect(popup->ColumnToGridCol(0), popup->HeaderRowCount()).Left;
  ASSERT_FALSE(tree.RecordNodeInfo(0).Expanded);

  dbgridtest::ClickClient(popup.get(), TPoint(cellLeft + TreeLevelIndent / 2, a.Y));
  EXPECT_TRUE(tree.RecordNodeInfo(0).Expanded);
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3);
  EXPECT_TRUE(closeRequests.empty());

  dbgridtest::ClickClient(popup.get(), TPoint(cellLeft + TreeLevelIndent + 20, a.Y));
  EXPECT_EQ(popup->KeyValue().AsInteger(), 1);
  EXPECT_EQ(closeRequests, std::vector<bool>{true});
}

// The list may not show the records the key is written into: a list over the data side's own
// data set is refused, whichever side is bound first.
TEST(DBLookupGrid, AListOverTheRecordsTheKeyGoesIntoIsRefusedAsCircular) {
  for (const bool dataSideFirst : {true, false}) {
    TLookupForm f;
    TDataSource payList;
    payList.SetDataSet(&f.Query);
    const auto bindDataSide = [&] {
      f.Lookup->SetDataSource(&f.Source);
      f.Lookup->SetDataField(QStringLiteral("dept"));
    };
    const auto bindList = [&] {
      f.Lookup->SetListSource(nullptr);
      f.Lookup->SetKeyField(QStringLiteral("id"));
      f.Lookup->SetListField(QStringLiteral("name"));
      f.Lookup->SetListSource(&payList);
    };
    String message;
    try {
      if (dataSideFirst) bindDataSide();
      else bindList();
      if (dataSideFirst) bindList();
      else bindDataSide();
    } catch (const EDatabaseError& E) {
      message = E.Message();
    }
    EXPECT_EQ(message, QStringLiteral("Circular datalinks are not allowed")) << "data side first " << dataSideFirst;
    f.Lookup->SetListSource(nullptr);
  }
}

// The key's row shows in the highlight colours over the colours a cell handler chose; the
// other rows keep the handler's.
TEST(DBLookupGrid, TheKeysRowIsHighlightedOverTheCellHandlersColours) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    f.Lookup->OnGetCellParams = [](TObject*, TColumnX*, TFont* AFont, TColor& Background, TGridDrawState) {
      Background = clYellow;
      AFont->SetColor(clRed);
    };
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D1")));
    f.Press(Qt::Key_Down);
    ASSERT_EQ(f.Key(), QStringLiteral("D2")) << RowModeName(mode);
    const Integer keyRow = f.RowShowing(QStringLiteral("D2")), otherRow = f.RowShowing(QStringLiteral("D3"));
    const QImage image = dbgridtest::GrabClient(f.Lookup);
    const auto backgroundOf = [&](Integer Row) {
      return dbgridtest::BackgroundOf(image, f.Lookup->CellRect(f.Lookup->ColumnToGridCol(0), Row));
    };
    EXPECT_EQ(backgroundOf(keyRow), dbgridtest::Rgb(clHighlight)) << RowModeName(mode);
    EXPECT_EQ(backgroundOf(otherRow), dbgridtest::Rgb(clYellow)) << RowModeName(mode);
  }
}

// The display text is the list field's text as its display format shows it.
TEST(DBLookupGrid, TheDisplayTextIsTheListFieldsFormattedText) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    TMemTableQuery memAmounts;
    TADOQuery plainAmounts;
    TADOQuery& amounts = mode == TRowModeCase::MemTableRows ? memAmounts : plainAmounts;
    amounts.SetConnection(&f.Connection);
    amounts.SQL()->SetText("SELECT code, rowid * 1000.5 AS amount FROM dept ORDER BY rowid");
    amounts.Open();
    auto* amount = dynamic_cast<TNumericField*>(amounts.FieldByName(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
    TDataSource amountSource;
    amountSource.SetDataSet(&amounts);
    f.Lookup->SetListSource(nullptr);
    f.Lookup->SetListField(QStringLiteral("amount"));
    f.Lookup->SetListSource(&amountSource);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D2")));
    EXPECT_EQ(f.Lookup->DisplayText(), QStringLiteral("2,001.00")) << RowModeName(mode);
    f.Press(Qt::Key_Down);
    EXPECT_EQ(f.Key(), QStringLiteral("D3")) << RowModeName(mode);
    EXPECT_EQ(f.Lookup->DisplayText(), QStringLiteral("3,001.50")) << RowModeName(mode);
    f.Lookup->SetListSource(nullptr);
  }
}

// Over an open list a moved column takes its special-row cell along, however few cells the
// row has, and rewrites the list fields, also while no key field is set; over a closed list
// the cells and the list fields stay as they are.
TEST(DBLookupGrid, AMovedColumnTakesItsCellAndFieldAlongOnlyOverAnOpenList) {
  struct Case {
    const char* what;
    std::function<void(TLookupForm&)> setUp;
    const char* cells;
    const char* listField;
  };
  for (const Case& c : std::vector<Case>{
           {"an open list", [](TLookupForm&) {}, ";(none)", "code;title"},
           {"an open list without a key field", [](TLookupForm& f) { f.Lookup->SetKeyField(String()); }, ";(none)",
            "code;title"},
           {"a closed list", [](TLookupForm& f) { f.ListData()->Close(); }, "(none)", "title;code"}}) {
    TLookupForm f;
    f.Lookup->Columns()->Clear();
    for (const char* name : {"title", "code"}) f.Lookup->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    f.Lookup->SpecRow()->SetCellsText(QStringLiteral("(none)"));
    c.setUp(f);
    f.Lookup->Columns()->Items(1)->SetIndex(0);
    EXPECT_EQ(f.Lookup->Columns()->Items(0)->FieldName(), QStringLiteral("code")) << c.what;
    EXPECT_EQ(f.Lookup->SpecRow()->CellsText(), QString::fromUtf8(c.cells)) << c.what;
    EXPECT_EQ(f.Lookup->ListField(), QString::fromUtf8(c.listField)) << c.what;
  }
}

// Fitted columns fill the client width: once when fitting is switched on and again, in the
// same window, as the grid's size changes. A column the user sizes leaves its neighbours as
// they are and sizes the grid to the columns.
TEST(DBLookupGrid, FittedColumnsFillTheGridAndAColumnTheUserSizesSizesTheGrid) {
  TLookupForm f;
  f.Lookup->SetLookupOptions(TDBLookupGridXOptions{dlgColLinesX, dlgColumnResizeX});
  f.Lookup->SetShowTitles(true);
  f.Lookup->SetAutoFitColWidths(true);
  QApplication::processEvents();
  const QPointer<QWidget> window = f.Lookup->Handle();
  const Integer first = f.Lookup->ColumnToGridCol(0), second = first + 1;
  const auto expectFitted = [&](const char* What) {
    Integer columns = 0;
    for (Integer col = 0; col < f.Lookup->ColCount(); ++col) columns += f.Lookup->ColWidths(col) + f.Lookup->GridLineWidth();
    EXPECT_EQ(columns, f.Lookup->ClientWidth()) << What;
    EXPECT_EQ(f.Lookup->ColumnsWidth(), f.Lookup->ClientWidth()) << What;
    EXPECT_TRUE(window && f.Lookup->Handle() == window.data()) << What << ": the window stays";
  };
  expectFitted("fitting switched on");
  f.Lookup->SetWidth(f.Lookup->Width() + 60);
  QApplication::processEvents();
  expectFitted("a wider grid");

  const Integer firstWidth = f.Lookup->ColWidths(first), secondWidth = f.Lookup->ColWidths(second);
  const TRect title = f.Lookup->CellRect(first, 0);
  const TPoint edge(title.Right, (title.Top + title.Bottom) / 2);
  dbgridtest::SendMouse(f.Lookup, QEvent::MouseButtonPress, edge, Qt::LeftButton);
  dbgridtest::SendMouse(f.Lookup, QEvent::MouseMove, TPoint(edge.X + 20, edge.Y), Qt::LeftButton);
  dbgridtest::SendMouse(f.Lookup, QEvent::MouseButtonRelease, TPoint(edge.X + 20, edge.Y));
  QApplication::processEvents();
  EXPECT_EQ(f.Lookup->ColWidths(first), firstWidth + 20);
  EXPECT_EQ(f.Lookup->ColWidths(second), secondWidth);
  expectFitted("a column sized by the user");
}

// A grid whose room for rows changes reads its window of the list again: sized for more rows,
// or left fewer by titles in a larger font, the window and the bar's page hold the rows the
// grid now shows, and the key's record stays the current row.
TEST(DBLookupGrid, AGridWhoseRoomForRowsChangesReadsItsWindowAgain) {
  struct Case {
    const char* What;
    Integer RowsBefore;
    std::function<void(TDBLookupGridX*)> Change;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"sized for more rows", 5, [](TDBLookupGridX* Grid) { Grid->SetRowCount(10); }},
           {"titles in a larger font", 10,
            [](TDBLookupGridX* Grid) { Grid->TitleFont()->SetSize(Grid->TitleFont()->Size() * 4); }}})
    for (TRowModeCase mode : ListModes) {
      TLookupForm f(mode, 40);
      f.Lookup->SetShowTitles(true);
      f.Lookup->SetRowCount(c.RowsBefore);
      f.Lookup->SetKeyValue(Variant(QStringLiteral("D12")));
      QApplication::processEvents();
      const Integer rowsBefore = f.Lookup->TCustomGridX::RowCount();
      c.Change(f.Lookup);
      QApplication::processEvents();
      const Integer dataRows = f.Lookup->TCustomGridX::RowCount() - f.Lookup->HeaderRowCount();
      if (mode == TRowModeCase::Plain) {
        ASSERT_NE(f.Lookup->TCustomGridX::RowCount(), rowsBefore) << c.What;
        EXPECT_EQ(f.Lookup->WindowRecordCount(), dataRows) << c.What;
        EXPECT_EQ(f.Lookup->VertScrollBar()->ReadScrollInfo().nPage, unsigned(dataRows)) << c.What;
      }
      EXPECT_EQ(f.RowShowing(QStringLiteral("D12")), f.Lookup->Row()) << c.What << ", " << RowModeName(mode);
    }
}

// Titles of two lines make the title row taller, and the grid grows with it to keep its rows.
TEST(DBLookupGrid, TitlesOfSeveralLinesKeepTheGridsRows) {
  TLookupForm f;
  f.Lookup->SetShowTitles(true);
  f.Lookup->SetRowCount(4);
  for (Integer i = 0; i < f.Lookup->Columns()->Count(); ++i)
    f.Lookup->Columns()->Items(i)->Title()->SetCaption(QStringLiteral("Dept|Part %1").arg(i));
  QApplication::processEvents();
  const Integer height = f.Lookup->Height(), titleHeight = f.Lookup->TitleAreaHeight();
  f.Lookup->SetUseMultiTitle(true);
  QApplication::processEvents();
  ASSERT_GT(f.Lookup->TitleAreaHeight(), titleHeight);
  EXPECT_EQ(f.Lookup->RowCount(), 4);
  EXPECT_EQ(f.Lookup->Height() - height, f.Lookup->TitleAreaHeight() - titleHeight);
}

// The drop-down's choice follows a mouse that holds no button; a move with the right button
// held chooses nothing.
TEST(DBLookupGrid, TheDropDownsChoiceFollowsOnlyAMouseWithNoButtonHeld) {
  for (const auto& [buttons, key] : std::initializer_list<std::pair<Qt::MouseButtons, const char*>>{
           {Qt::RightButton, "D1"}, {Qt::MiddleButton, "D1"}, {Qt::NoButton, "D3"}}) {
    TLookupForm f;
    std::unique_ptr<TPopupDataGridX> popup = ShownDropDown(&f.ListSource, "code", "title");
    popup->SetKeyValue(Variant(QStringLiteral("D1")));
    const TPoint third(5, popup->TitleAreaHeight() + 2 * popup->ListRowHeight() + 2);
    dbgridtest::SendMouse(popup.get(), QEvent::MouseMove, third, buttons);
    EXPECT_EQ(popup->KeyValue().AsString(), QString::fromUtf8(key)) << int(buttons);
  }
}

// A data field asked to take the focus gives it to the grid that edits it: over a lookup field
// that field, not the key field the grid writes.
TEST(DBLookupGrid, TheDataFieldAskedForTheFocusFocusesTheGrid) {
  TLookupForm f;
  f.Grid->SetDataSource(nullptr);
  f.Lookup->SetListSource(nullptr);
  f.Lookup->SetKeyField(QString());
  f.Lookup->SetDataSource(&f.Source);
  struct Case {
    const char* dataField;
    const char* other;
  };
  for (const Case& c : std::initializer_list<Case>{{"title", "dept"}, {"dept", "title"}}) {
    f.Lookup->SetDataField(QString::fromUtf8(c.dataField));
    f.Grid->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(f.Lookup->Focused()) << c.dataField;
    f.Query.FieldByName(QString::fromUtf8(c.other))->FocusControl();
    QApplication::processEvents();
    EXPECT_FALSE(f.Lookup->Focused()) << c.dataField << ": " << c.other << " asked";
    f.Query.FieldByName(QString::fromUtf8(c.dataField))->FocusControl();
    QApplication::processEvents();
    EXPECT_TRUE(f.Lookup->Focused()) << c.dataField;
  }
  f.Lookup->SetDataSource(nullptr);
}

// A press on the list that does not bring the grid the focus chooses nothing.
TEST(DBLookupGrid, APressThatDoesNotBringTheFocusChoosesNothing) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D1")));
    f.Grid->SetFocus();
    QApplication::processEvents();
    f.Lookup->OnEnter = [&](TObject*) { f.Grid->SetFocus(); };
    dbgridtest::ClickClient(f.Lookup, DataCellMiddle(f.Lookup, 2));
    QApplication::processEvents();
    EXPECT_FALSE(f.Lookup->Focused()) << RowModeName(mode);
    EXPECT_EQ(f.Key(), QStringLiteral("D1")) << RowModeName(mode);
    f.Lookup->OnEnter = nullptr;
    dbgridtest::ClickClient(f.Lookup, DataCellMiddle(f.Lookup, 2));
    QApplication::processEvents();
    EXPECT_TRUE(f.Lookup->Focused()) << RowModeName(mode);
    EXPECT_EQ(f.Key(), QStringLiteral("D3")) << RowModeName(mode);
  }
}

// The drop-down's choice does not follow the moves of a drag of its size grip, neither those
// the grip takes over the rows nor one reaching the rows with the button still held; once the
// grip is let go the choice follows a mouse that holds no button again.
TEST(DBLookupGrid, DraggingTheDropDownsSizeGripChoosesNothing) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    std::unique_ptr<TPopupDataGridX> popup = ShownDropDown(&f.ListSource, "code", "title");
    popup->SetKeyValue(Variant(QStringLiteral("D1")));
    QApplication::processEvents();
    const auto rowPoint = [&popup](Integer Row) {
      return TPoint(5, popup->TitleAreaHeight() + Row * popup->ListRowHeight() + 2);
    };
    TSizeGripX* grip = popup->SizeGrip();
    const auto overGrip = [&](TPoint P) { return grip->ScreenToClient(popup->ClientToScreen(P)); };
    const Integer height = popup->Height();
    SendMouse(grip, QEvent::MouseButtonPress, TPoint(2, 2), Qt::LeftButton);
    SendMouse(grip, QEvent::MouseMove, overGrip(rowPoint(2)), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_LT(popup->Height(), height) << RowModeName(mode) << ": the grip sizes the list";
    EXPECT_EQ(popup->KeyValue().AsString(), QStringLiteral("D1")) << RowModeName(mode) << ", over the grip";
    SendMouse(popup.get(), QEvent::MouseMove, rowPoint(1), Qt::LeftButton);
    EXPECT_EQ(popup->KeyValue().AsString(), QStringLiteral("D1")) << RowModeName(mode) << ", over the rows";
    SendMouse(grip, QEvent::MouseButtonRelease, overGrip(rowPoint(1)));
    SendMouse(popup.get(), QEvent::MouseMove, rowPoint(1));
    EXPECT_EQ(popup->KeyValue().AsString(), QStringLiteral("D2")) << RowModeName(mode) << ", after the drag";
  }
}

// Left and Right step the key while the horizontal bar is hidden, also when it is switched off
// without fitting the columns; where the bar shows they are the grid's, and the key stays.
TEST(DBLookupGrid, LeftAndRightStepTheKeyOnlyWhileTheHorizontalBarIsHidden) {
  struct Case {
    const char* what;
    std::function<void(TDBLookupGridX*)> setUp;
    bool barShown;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"the bar switched off", [](TDBLookupGridX* G) { G->HorzScrollBar()->SetVisible(false); }, false},
           {"a column wider than the grid", [](TDBLookupGridX* G) { G->Columns()->Items(0)->SetWidth(400); }, true}}) {
    for (TRowModeCase mode : ListModes) {
      TLookupForm f(mode);
      ASSERT_FALSE(f.Lookup->AutoFitColWidths());
      c.setUp(f.Lookup);
      f.Lookup->SetKeyValue(Variant(QStringLiteral("D2")));
      QApplication::processEvents();
      ASSERT_EQ(f.Lookup->HorzScrollBar()->IsBarShown(), c.barShown) << c.what;
      f.Press(Qt::Key_Right);
      EXPECT_EQ(f.Key(), c.barShown ? QStringLiteral("D2") : QStringLiteral("D3")) << c.what << ", " << RowModeName(mode);
      f.Press(Qt::Key_Left);
      EXPECT_EQ(f.Key(), QStringLiteral("D2")) << c.what << ", " << RowModeName(mode);
    }
  }
}
