// An open detail panel belongs to its record, not to a column: choosing another column of the
// record keeps it shown under the record, wherever the record's row stands in the window.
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

}  // namespace
