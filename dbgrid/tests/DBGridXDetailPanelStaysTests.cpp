// An open detail panel belongs to its record, not to a column or a row: choosing another column
// of the record, or re-ordering the rows under it, keeps it shown whole under the record.
#include "DBGridXEditTestSupport.h"
#include "RowModeGrid.h"
#include <functional>

namespace {

using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

void PressAndLetGo(TRowModeGrid& G, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  dbgridtest::PressKey(G.Grid, Key, QString(), Modifiers);
  dbgridtest::SendCtrl(G.Grid, false);
  QApplication::processEvents();
}

struct TGridAction {
  const char* Name;
  std::function<void(TRowModeGrid&)> Do;
};

// Ways to bring the current record's row to the window's bottom.
const std::vector<TGridAction>& LowRows() {
  static const std::vector<TGridAction> rows{
      {"the last whole row",
       [](TRowModeGrid& G) {
         const Integer downs = G.Grid->FullyVisibleRowCount() - 1;
         for (Integer i = 0; i < downs; ++i) PressAndLetGo(G, Qt::Key_Down);
       }},
      {"the last record", [](TRowModeGrid& G) { PressAndLetGo(G, Qt::Key_End, Qt::ControlModifier); }},
  };
  return rows;
}

// The name column is wide enough that reaching the department scrolls the columns sideways.
const std::vector<TGridAction>& ColumnMoves() {
  static const std::vector<TGridAction> moves{
      {"selected index", [](TRowModeGrid& G) { G.Grid->SetSelectedIndex(2); }},
      {"Tab", [](TRowModeGrid& G) { PressAndLetGo(G, Qt::Key_Tab); }},
      {"click on another cell",
       [](TRowModeGrid& G) {
         const TRect cell = G.Grid->CellRect(G.Grid->ColumnToGridCol(2), G.Grid->Row());
         G.Click(TPoint(cell.Left + 5, cell.Top + 5));
       }},
  };
  return moves;
}

// A panel down to the bottom (height 0) makes its row end just where the data rows do, with only
// the row's line past them; one of 40 pixels is scrolled wholly into view as it opens.
TEST(DetailPanelStays, ChoosingAnotherColumnKeepsThePanelOfARowLowInTheWindowShown) {
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::MemTableRows})
    for (const Integer height : {40, 0})
      for (const TGridAction& low : LowRows())
        for (const TGridAction& move : ColumnMoves()) {
          const std::string what = std::string(RowModeName(mode)) + ", height " + std::to_string(height) + ", " +
                                   low.Name + ", " + move.Name;
          TRowModeGrid g(mode);
          g.NameColumn()->SetWidth(300);
          g.Grid->RowDetailPanel()->SetActive(true);
          g.Grid->RowDetailPanel()->SetHeight(height);
          g.Grid->SetFocus();
          g.GoTo(1);
          low.Do(g);
          PressAndLetGo(g, Qt::Key_Down, Qt::ControlModifier);
          TWinControl* control = g.Grid->RowDetailPanelControl();
          ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
          EXPECT_TRUE(control->Visible()) << what << ": opened";
          const Integer id = g.CurrentId();

          move.Do(g);
          ASSERT_NE(g.Grid->SelectedIndex(), 0) << what;
          EXPECT_EQ(g.CurrentId(), id) << what;
          EXPECT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
          EXPECT_TRUE(control->Visible()) << what;
          EXPECT_EQ(g.Grid->RowHeights(g.Grid->Row()), g.Grid->CalcRecordHeight() + control->Height())
              << what << ": the row makes room for the panel";
        }
}

// A press on a group-panel box sorts the groups: the record with the open panel moves to
// another row, which is scrolled into view whole, panel included, as when the panel opened.
TEST(DetailPanelStays, SortingTheGroupsShowsTheOpenRowWhole) {
  for (TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::MemTableRows})
    for (const Integer start : {5, 33})
      for (const Integer height : {40, 120}) {
        const std::string what = std::string(RowModeName(mode)) + ", record " + std::to_string(start) + ", height " +
                                 std::to_string(height);
        TRowModeGrid g(mode);
        TCustomDBGridX* grid = g.Grid;
        if (!grid->DataGrouping()->IsGroupingWorking()) {
          grid->DataGrouping()->GroupLevels()->Add()->SetColumn(grid->Columns()->Items(2));
          grid->DataGrouping()->SetActive(true);
          grid->DataGrouping()->GroupLevels()->Items(0)->ExpandAll();
        }
        grid->DataGrouping()->SetGroupPanelVisible(true);
        grid->DataGrouping()->ActiveLevels(0)->Column()->Title()->SetTitleButton(true);
        QApplication::processEvents();
        grid->RowDetailPanel()->SetActive(true);
        grid->RowDetailPanel()->SetHeight(height);
        grid->SetFocus();
        g.GoTo(start);
        PressAndLetGo(g, Qt::Key_Down, Qt::ControlModifier);
        ASSERT_TRUE(grid->RowDetailPanel()->Shown()) << what;
        const Integer openRow = grid->Row();

        const TRect box = grid->LayoutGroupPanelBoxes().at(0);
        g.Click(TPoint(box.Left + 5, box.Top + 5));
        ASSERT_EQ(grid->DataGrouping()->ActiveLevels(0)->SortOrder(), soDescX) << what << ": the press sorted";
        ASSERT_NE(grid->Row(), openRow) << what << ": the record moved to another row";
        EXPECT_EQ(g.CurrentId(), start) << what;
        EXPECT_TRUE(grid->RowDetailPanel()->Shown()) << what;
        EXPECT_TRUE(grid->RowDetailPanelControl()->Visible()) << what;
        EXPECT_GE(grid->Row(), grid->TopRow()) << what;
        EXPECT_LT(grid->Row(), grid->TopRow() + std::max<Integer>(1, grid->FullyVisibleRowCount()))
            << what << ": the row is wholly in view";
      }
}

}  // namespace

namespace {

// Scrolling that moves the open row down the window while it stays current: the panel stays
// shown, cut at the bottom, while the record's own band shows whole.
TEST(DetailPanelStays, ThePanelStaysShownAsScrollingMovesItsRowDownTheWindow) {
  const std::vector<TGridAction> scrolls{
      {"the wheel", [](TRowModeGrid& G) { G.Wheel(TRowModeGrid::Middle(G.Grid->CellRect(0, G.Grid->TopRow())), 120); }},
      {"the top row", [](TRowModeGrid& G) { G.Grid->SetTopRow(std::max(G.Grid->HeaderRowCount(), G.Grid->TopRow() - 1)); }},
  };
  for (TRowModeCase mode : {TRowModeCase::MemTableRows, TRowModeCase::TreeView, TRowModeCase::Grouped})
    for (const TGridAction& scroll : scrolls) {
      const std::string what = std::string(RowModeName(mode)) + ", " + scroll.Name;
      TRowModeGrid g(mode);
      g.Grid->VertScrollBar()->SetSmoothStep(true);
      g.Grid->RowDetailPanel()->SetActive(true);
      QApplication::processEvents();
      g.GoTo(6);
      g.Grid->RowDetailPanel()->SetShown(true);
      QApplication::processEvents();
      for (int step = 1; step <= 6; ++step) {
        scroll.Do(g);
        QApplication::processEvents();
        ASSERT_EQ(g.CurrentId(), 6) << what;
        ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
        const TRect band = g.Grid->CellRect(g.Grid->Col(), g.Grid->Row());
        if (band.Bottom <= band.Top) break;  // the row has left the window
        EXPECT_TRUE(g.Grid->RowDetailPanelControl()->Visible()) << what << ", step " << step;
      }
    }
}

}  // namespace
