// The group cursor on a group row makes that row the current one, though the data set rests
// on the group's first record: the record mark and the buttons of the current row stand on
// the row the cursor is on, and a drag from the group row onto that record moves there. In a
// grid of group rows and in one that shows a memory table's rows until it is grouped.
#include "DBGridXEditTestSupport.h"
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"
#include <functional>

namespace {

using dbgridtest::BackgroundOf;
using dbgridtest::BoundsOfInk;
using dbgridtest::GrabClient;
using dbgridtest::PressKey;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

const TRowModeCase GroupedModes[] = {TRowModeCase::Grouped, TRowModeCase::MemTableRows};

bool IsGroupRow(TRowModeGrid& G, Integer ARow) {
  const TGroupDataTreeNodeX* node = G.Grid->GroupNodeAtRow(ARow);
  return node && node->IsGroupNode;
}

// The second group's row; the record of the row above it (the last of the first group) is
// made current.
Integer StandAboveSecondGroup(TRowModeGrid& G) {
  Integer row = G.Grid->HeaderRowCount() + 1;
  while (row < G.Grid->RowCount() && !IsGroupRow(G, row)) ++row;
  const Integer record = G.Grid->RecordIndexOfDataRow(G.Grid->DataRowOfGridRow(row - 1));
  G.GoTo(record + 1);
  return row;
}

// An empty column whose ellipsis button shows on the current row only.
void ButtonsOnTheCurrentRowOnly(TRowModeGrid& G) {
  TColumnX* note = G.Grid->Columns()->Add();
  note->SetFieldName(QStringLiteral("note"));
  note->SetWidth(60);
  note->SetAlwaysShowEditButton(true);
  static_cast<TEditButtonX*>(note->EditButtons()->Add())->SetStyle(ebsEllipsisX);
  G.Grid->SetEditButtonsShowOptions(TEditButtonsShowOptionsX{sebShowOnlyForCurRowX});
}

// The rows in view that show the record mark, and those whose note cell shows its button.
struct TCurrentMarks {
  std::vector<Integer> Arrows;
  std::vector<Integer> Buttons;
};

TCurrentMarks PaintedCurrentMarks(TRowModeGrid& G) {
  TCurrentMarks marks;
  const QImage image = GrabClient(G.Grid);
  const Integer noteCol = G.Grid->ColumnToGridCol(G.Grid->Columns()->Count() - 1);
  const Integer width = G.Grid->EditButtonWidth();
  for (Integer row = G.FirstVisibleRow(); row <= G.LastVisibleRow(); ++row) {
    const TRect indicator = G.Grid->CellRect(0, row);
    if (indicator.Bottom > image.height()) break;
    const TRect inside(indicator.Left + 2, indicator.Top + 2, indicator.Right - 2, indicator.Bottom - 2);
    if (!BoundsOfInk(image, inside, BackgroundOf(image, indicator)).IsEmpty())
      marks.Arrows.push_back(row);
    if (IsGroupRow(G, row)) continue;
    const TRect cell = G.Grid->CellRect(noteCol, row);
    // The buttons stand at the column's far side.
    const Integer left = G.Grid->UseRightToLeftAlignment() ? cell.Left : cell.Right - width;
    const TRect strip(left, cell.Top + 1, left + width, cell.Bottom - 1);
    if (!BoundsOfInk(image, strip, Rgb(clWindow)).IsEmpty()) marks.Buttons.push_back(row);
  }
  return marks;
}

// A grid of each grouped mode in each reading order, grouped by department after Prepare (when
// given) and focused: Test runs on each, with the grid's name for the messages.
void ForEachGroupedGrid(const std::function<void(TRowModeGrid&)>& Prepare,
                        const std::function<void(TRowModeGrid&, const std::string&)>& Test) {
  for (TRowModeCase mode : GroupedModes)
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      g.Grid->SetBiDiMode(bidi);
      if (Prepare) Prepare(g);
      g.GroupByDepartment();
      g.Grid->SetFocus();
      Test(g, std::string(RowModeName(mode)) + (bidi == bdLeftToRight ? ", left to right" : ", right to left"));
    }
}

// A key (the keypad's plus or minus, or an arrow) and the row the cursor stands on after it.
struct TCursorStep {
  int Key;
  Integer Row;
  const char* What;
};

// Presses the step's key, checks that the cursor went to its row and that the record mark
// stands there alone; answers what was painted.
TCurrentMarks PressAndExpectTheMarkOnTheCursor(TRowModeGrid& G, const TCursorStep& Step, const std::string& What) {
  const bool keypad = Step.Key == Qt::Key_Minus || Step.Key == Qt::Key_Plus;
  PressKey(G.Grid, Step.Key, QString(), keypad ? Qt::KeypadModifier : Qt::NoModifier);
  EXPECT_EQ(G.Grid->Row(), Step.Row) << What << ", " << Step.What;
  const TCurrentMarks marks = PaintedCurrentMarks(G);
  EXPECT_EQ(marks.Arrows, std::vector<Integer>{Step.Row}) << What << ", " << Step.What;
  return marks;
}

// Down onto the next group's row, on onto its first record and back up: the record mark and
// the current row's buttons go with the cursor; on the group row no record row shows them.
TEST(GroupCursor, TheRowTheCursorIsOnShowsTheCurrentRowsMarks) {
  ForEachGroupedGrid(ButtonsOnTheCurrentRowOnly, [](TRowModeGrid& g, const std::string& what) {
    const Integer groupRow = StandAboveSecondGroup(g);
    for (const TCursorStep& step : {TCursorStep{Qt::Key_Down, groupRow, "down onto the group row"},
                                    TCursorStep{Qt::Key_Down, groupRow + 1, "down onto the record"},
                                    TCursorStep{Qt::Key_Up, groupRow, "up onto the group row"}}) {
      const std::vector<Integer> buttons = IsGroupRow(g, step.Row) ? std::vector<Integer>{} : std::vector{step.Row};
      EXPECT_EQ(PressAndExpectTheMarkOnTheCursor(g, step, what).Buttons, buttons) << what << ", " << step.What;
    }
  });
}

// Closing and opening the group the cursor is on moves the rows under it; the mark stays on
// the cursor's row after each step, and moves on with it onto the next group and from record
// to record.
TEST(GroupCursor, TheMarkFollowsTheCursorAcrossClosingAndOpeningAGroup) {
  ForEachGroupedGrid(nullptr, [](TRowModeGrid& g, const std::string& what) {
    const Integer firstGroupRow = g.Grid->HeaderRowCount();
    ASSERT_TRUE(IsGroupRow(g, firstGroupRow)) << what;
    g.GoTo(g.Grid->RecordIndexOfDataRow(g.Grid->DataRowOfGridRow(firstGroupRow + 1)) + 1);
    for (const TCursorStep& step : {TCursorStep{Qt::Key_Up, firstGroupRow, "up onto the first group's row"},
                                    TCursorStep{Qt::Key_Minus, firstGroupRow, "the group closed"},
                                    TCursorStep{Qt::Key_Down, firstGroupRow + 1, "down onto the next group's row"},
                                    TCursorStep{Qt::Key_Down, firstGroupRow + 2, "down onto its first record"},
                                    TCursorStep{Qt::Key_Down, firstGroupRow + 3, "down onto its second record"},
                                    TCursorStep{Qt::Key_Up, firstGroupRow + 2, "back up onto its first record"},
                                    TCursorStep{Qt::Key_Up, firstGroupRow + 1, "back up onto its group row"},
                                    TCursorStep{Qt::Key_Up, firstGroupRow, "back up onto the closed group's row"},
                                    TCursorStep{Qt::Key_Plus, firstGroupRow, "the group opened again"},
                                    TCursorStep{Qt::Key_Down, firstGroupRow + 1, "down onto its first record"}})
      PressAndExpectTheMarkOnTheCursor(g, step, what);
  });
}

// The group's first record is not the current row while the cursor stands on the group row:
// dragging over the indicators from the group row onto it makes it current and selects it.
TEST(GroupCursor, DraggingFromAGroupRowOntoItsFirstRecordMovesThere) {
  for (TRowModeCase mode : GroupedModes) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    g.GroupByDepartment();
    const Integer groupRow = StandAboveSecondGroup(g);
    g.Grid->SetFocus();
    // Onto the group's first record and back, so that both rows are in view.
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) PressKey(g.Grid, key);
    ASSERT_EQ(g.Grid->Row(), groupRow) << RowModeName(mode);
    g.Send(WM_LBUTTONDOWN, g.IndicatorOf(groupRow), MK_LBUTTON);
    g.Send(WM_MOUSEMOVE, g.IndicatorOf(groupRow + 1), MK_LBUTTON);
    g.Send(WM_LBUTTONUP, g.IndicatorOf(groupRow + 1));
    EXPECT_EQ(g.Grid->Row(), groupRow + 1) << RowModeName(mode);
    EXPECT_EQ(g.CurrentId(), g.Grid->RecordIndexOfDataRow(g.Grid->DataRowOfGridRow(groupRow + 1)) + 1)
        << RowModeName(mode);
    EXPECT_TRUE(g.Grid->RecordBookmarks()->IsCurrentRowSelected()) << RowModeName(mode);
  }
}

// A point in grid row ARow, Offset pixels into the row from where its first column starts in
// the reading order.
TPoint IntoRow(TRowModeGrid& G, Integer ARow, Integer Offset) {
  const TRect cell = G.Grid->CellRect(G.Grid->ColumnToGridCol(0), ARow);
  const Integer x = G.Grid->UseRightToLeftAlignment() ? cell.Right - 1 - Offset : cell.Left + Offset;
  return {x, (cell.Top + cell.Bottom) / 2};
}

// A press on a group row's expand box opens or closes the group and nothing else: the current
// row stays on the current record. A press on the row's caption moves the current row there,
// and the record to the group's first one.
TEST(GroupCursor, TheExpandBoxOnlyOpensAndClosesItsGroupAndTheCaptionTakesTheCursor) {
  ForEachGroupedGrid(nullptr, [](TRowModeGrid& g, const std::string& what) {
    const Integer groupRow = StandAboveSecondGroup(g);
    const Integer id = g.CurrentId();
    g.Grid->SetTopRow(groupRow - 3);
    QApplication::processEvents();
    TGroupDataTreeNodeX* group = g.Grid->GroupNodeAtRow(groupRow);
    ASSERT_TRUE(group && group->IsGroupNode) << what;
    for (const bool expanded : {false, true}) {
      g.Click(IntoRow(g, groupRow, 9));
      EXPECT_EQ(group->Expanded(), expanded) << what;
      EXPECT_EQ(g.CurrentId(), id) << what << ": the record stays";
      EXPECT_EQ(g.Grid->Row(), g.RowShowing(id)) << what << ": the current row shows it";
    }
    g.Click(IntoRow(g, groupRow, 40));
    EXPECT_EQ(g.Grid->Row(), groupRow) << what;
    EXPECT_EQ(g.CurrentId(), group->FirstRecordNode()->RecordIndex + 1) << what;
  });
}

// Over two levels of groups (departments, then notes), presses on a second-level group row,
// one after the other: its own box, 18 pixels in, opens and closes that group alone; the band
// of the level above does nothing; with Ctrl the box opens or closes the whole second level.
// The record stays current throughout, and the first level stays open.
TEST(GroupCursor, ASecondLevelRowsBoxWorksItsGroupOrWithCtrlItsLevel) {
  ForEachGroupedGrid(nullptr, [](TRowModeGrid& g, const std::string& what) {
    TColumnX* note = g.Grid->Columns()->Add();
    note->SetFieldName(QStringLiteral("note"));
    note->SetWidth(60);
    g.Grid->DataGrouping()->GroupLevels()->Add()->SetColumn(note);
    for (Integer i = 0; i < 2; ++i) g.Grid->DataGrouping()->GroupLevels()->Items(i)->ExpandAll();
    g.Grid->SetTopRow(g.Grid->FixedRows());
    QApplication::processEvents();
    const Integer subRow = g.Grid->HeaderRowCount() + 1;
    TGridGroupDataTreeX* tree = g.Grid->DataGrouping()->Tree();
    const Integer id = g.Grid->RecordIndexOfDataRow(g.Grid->DataRowOfGridRow(subRow + 2)) + 1;
    g.GoTo(id);
    const auto groupOf = [&](Integer Id) {
      return static_cast<TGroupDataTreeNodeX*>(tree->FindRecordNode(Id - 1)->Parent());
    };
    // A record of another department, and so of another second-level group.
    const Integer otherId = id + 1;
    ASSERT_EQ(g.Grid->GroupNodeAtRow(subRow), groupOf(id)) << what;
    ASSERT_EQ(groupOf(id)->Level(), 2) << what;
    ASSERT_NE(groupOf(otherId), groupOf(id)) << what;
    struct TPress {
      const char* What;
      Integer Offset;
      Qt::KeyboardModifiers Modifiers;
      bool OwnOpen, OtherOpen;
    };
    for (const TPress& press : {TPress{"its box", 18 + 9, Qt::NoModifier, false, true},
                                TPress{"its box again", 18 + 9, Qt::NoModifier, true, true},
                                TPress{"the upper level's band", 9, Qt::NoModifier, true, true},
                                TPress{"its box with Ctrl", 18 + 9, Qt::ControlModifier, false, false},
                                TPress{"the upper level's band with Ctrl", 9, Qt::ControlModifier, false, false},
                                TPress{"its box with Ctrl again", 18 + 9, Qt::ControlModifier, true, true}}) {
      const Integer row = g.Grid->Row();
      g.Click(IntoRow(g, subRow, press.Offset), Qt::LeftButton, press.Modifiers);
      EXPECT_EQ(groupOf(id)->Expanded(), press.OwnOpen) << what << ", " << press.What;
      EXPECT_EQ(groupOf(otherId)->Expanded(), press.OtherOpen) << what << ", " << press.What;
      EXPECT_TRUE(static_cast<TGroupDataTreeNodeX*>(groupOf(id)->Parent())->Expanded()) << what << ", " << press.What;
      EXPECT_TRUE(static_cast<TGroupDataTreeNodeX*>(groupOf(otherId)->Parent())->Expanded())
          << what << ", " << press.What;
      EXPECT_EQ(g.CurrentId(), id) << what << ", " << press.What;
      EXPECT_EQ(g.Grid->GroupNodeAtRow(subRow), groupOf(id)) << what << ", " << press.What;
      if (press.Offset < 18) {
        EXPECT_EQ(g.Grid->Row(), row) << what << ", " << press.What << ": nothing moves";
      }
    }
  });
}

// Groups opened and closed through the grouping model keep the current row on the current
// record, or on the row of the closed group that hides it, and bring it back to the record's
// own row when they open again. The record is its group's second, so that neither the
// group's row nor its first record stands in for it.
TEST(GroupCursor, TheCurrentRowFollowsTheRecordAsTheModelOpensAndClosesGroups) {
  ForEachGroupedGrid(nullptr, [](TRowModeGrid& g, const std::string& what) {
    const Integer groupRow = StandAboveSecondGroup(g);
    ASSERT_FALSE(IsGroupRow(g, groupRow + 2)) << what;
    const Integer id = g.Grid->RecordIndexOfDataRow(g.Grid->DataRowOfGridRow(groupRow + 2)) + 1;
    g.GoTo(id);
    TGridGroupDataTreeX* tree = g.Grid->DataGrouping()->Tree();
    TGridDataGroupLevelX* level = g.Grid->DataGrouping()->GroupLevels()->Items(0);
    tree->FlatNode(0)->SetExpanded(false);
    QApplication::processEvents();
    EXPECT_EQ(g.CurrentId(), id) << what << ": another group closed";
    EXPECT_EQ(g.Grid->Row(), g.RowShowing(id)) << what << ": another group closed";

    const auto ownGroup = [&] { return static_cast<TGroupDataTreeNodeX*>(tree->FindRecordNode(id - 1)->Parent()); };
    struct TWay {
      const char* What;
      std::function<void()> Close, Open;
    };
    for (const TWay& way : {TWay{"its group's node", [&] { ownGroup()->SetExpanded(false); },
                                 [&] { ownGroup()->SetExpanded(true); }},
                            TWay{"the whole level", [&] { level->CollapseAll(); }, [&] { level->ExpandAll(); }}}) {
      way.Close();
      QApplication::processEvents();
      EXPECT_EQ(g.CurrentId(), id) << what << ", " << way.What << " closed: the record stays current";
      EXPECT_EQ(g.Grid->GroupNodeAtRow(g.Grid->Row()), ownGroup())
          << what << ", " << way.What << " closed: on the closed group's row";
      way.Open();
      QApplication::processEvents();
      EXPECT_EQ(g.CurrentId(), id) << what << ", " << way.What << " opened: the record stays current";
      // Rows opened above it may push its row out of view: the view stays.
      EXPECT_EQ(g.Grid->GroupNodeAtRow(g.Grid->Row()), tree->FindRecordNode(id - 1))
          << what << ", " << way.What << " opened: back on the record's row";
    }
  });
}

// No column line cuts a group row: its band runs on across the column edges, which only the
// grid's last column closes; a record row keeps every column line.
TEST(GroupCursor, NoColumnLineCutsAGroupRow) {
  ForEachGroupedGrid(nullptr, [](TRowModeGrid& g, const std::string& what) {
    g.Grid->SetTopRow(g.Grid->FixedRows());
    const QImage image = GrabClient(g.Grid);
    const bool mirrored = g.Grid->UseRightToLeftAlignment();
    const Integer groupRow = g.Grid->HeaderRowCount(), recordRow = groupRow + 1;
    ASSERT_TRUE(IsGroupRow(g, groupRow) && !IsGroupRow(g, recordRow)) << what;
    const Integer lastCol = g.Grid->LastVisibleCol();
    for (Integer col = g.Grid->ColumnToGridCol(0); col <= lastCol; ++col) {
      // The line after the column, and a pixel of the band just inside the column.
      const auto lineAndInside = [&](Integer ARow) {
        const TRect cell = g.Grid->CellRect(col, ARow);
        const Integer line = mirrored ? cell.Left - 1 : cell.Right, inside = mirrored ? cell.Left + 1 : cell.Right - 2;
        return std::pair{dbgridtest::PixelAt(image, line, cell.Top + 1), dbgridtest::PixelAt(image, inside, cell.Top + 1)};
      };
      const auto [groupLine, groupBand] = lineAndInside(groupRow);
      const auto [recordLine, recordCell] = lineAndInside(recordRow);
      EXPECT_NE(recordLine, recordCell) << what << ", column " << col << ": a record row has the line";
      if (col == lastCol) EXPECT_EQ(groupLine, recordLine) << what << ": the last column closes the group row";
      else EXPECT_EQ(groupLine, groupBand) << what << ", column " << col << ": the band runs on";
    }
  });
}

}  // namespace
