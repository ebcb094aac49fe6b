// Every way a user takes the grid to another record closes an open detail panel first: a hide
// handler that refuses keeps both the record and the open panel, one that allows lets the
// record move and the panel close, in every way the grid shows rows.
#include "DBGridXEditTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXCenter.h"
#include <functional>

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::PressKey;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

struct TMoveCase {
  const char* Name;
  TDBGridOptions Options;
  TDBGridXOptions OptionsX;
  // The vertical bar moves records only over a buffer; elsewhere it scrolls the rows.
  bool ByBar;
  std::function<void(TRowModeGrid&)> Move;
};

// A key pressed with its modifiers, which are then let go as a user lets go of them: the next
// test finds no modifier held.
void PressAndLetGo(TRowModeGrid& G, int Key, Qt::KeyboardModifiers Modifiers) {
  PressKey(G.Grid, Key, QString(), Modifiers);
  dbgridtest::SendCtrl(G.Grid, false);
}

std::function<void(TRowModeGrid&)> Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  return [=](TRowModeGrid& G) { PressAndLetGo(G, Key, Modifiers); };
}

// Ctrl+Down opens the panel under the current record.
void OpenPanel(TRowModeGrid& G) { PressAndLetGo(G, Qt::Key_Down, Qt::ControlModifier); }

std::function<void(TRowModeGrid&)> Bar(Word Code, Word Position = 0) {
  return [=](TRowModeGrid& G) { G.Grid->Perform(WM_VSCROLL, TWMScroll::Pack(Code, Position)); };
}

const std::vector<TMoveCase>& MoveCases() {
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  static const std::vector<TMoveCase> cases{
      {"Ctrl+Home", {}, {}, false, Key(Qt::Key_Home, Qt::ControlModifier)},
      {"Ctrl+End", {}, {}, false, Key(Qt::Key_End, Qt::ControlModifier)},
      {"Home, rows selected", {dgRowSelect}, {}, false, Key(Qt::Key_Home)},
      {"End, rows selected", {dgRowSelect}, {}, false, Key(Qt::Key_End)},
      {"Ctrl+Shift+End, cells selected", {dgMultiSelect}, {}, false, Key(Qt::Key_End, ctrlShift)},
      {"Ctrl+Shift+Home, rows selected", {dgMultiSelect, dgRowSelect}, {}, false, Key(Qt::Key_Home, ctrlShift)},
      {"bar to the top", {}, {}, true, Bar(SB_TOP)},
      {"bar to the bottom", {}, {}, true, Bar(SB_BOTTOM)},
      {"thumb to the start", {}, {}, true, Bar(SB_THUMBPOSITION, 1)},
      {"thumb to a record", {}, {}, true, Bar(SB_THUMBPOSITION, 30)},
      {"thumb to the end", {}, {}, true, Bar(SB_THUMBPOSITION, TRowModeGrid::RecordCount)},
      {"Shift+wheel",
       {},
       {},
       false,
       [](TRowModeGrid& G) {
         const TPoint over = G.Grid->ClientToScreen(TPoint(50, 50));
         G.Grid->Perform(WM_MOUSEWHEEL, MakeWParam(MK_SHIFT, Word(SmallInt(-120))), PointToLParam(over));
       }},
      {"incremental search",
       {},
       {dghPreferIncSearch},
       false,
       [](TRowModeGrid& G) {
         dbgridtest::TypeText(G.Grid, TRowModeGrid::NameOf(33));
         G.Grid->StopIncSearch();
       }},
  };
  return cases;
}

TEST(DetailPanelMoves, EveryRecordMoveClosesThePanelFirstAndARefusalKeepsTheRecord) {
  constexpr Integer Start = 20;
  for (TRowModeCase mode : AllRowModes())
    for (const TMoveCase& move : MoveCases()) {
      const std::string what = std::string(RowModeName(mode)) + ", " + move.Name;
      TRowModeGrid g(mode);
      if (move.ByBar && g.Grid->RowsPastBuffer()) continue;
      g.Grid->SetOptions(g.Grid->Options() + move.Options);
      g.Grid->SetOptionsX(g.Grid->OptionsX() + move.OptionsX);
      g.Grid->SetSelectedIndex(g.NameColumn()->Index());
      g.Grid->RowDetailPanel()->SetActive(true);
      g.Grid->SetFocus();
      g.GoTo(Start);
      OpenPanel(g);
      TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
      ASSERT_TRUE(panel->Shown()) << what;
      Integer asked = 0;
      bool allow = false;
      g.Grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) {
        ++asked;
        CanHide = allow;
      };

      move.Move(g);
      QApplication::processEvents();
      EXPECT_GT(asked, 0) << what << ", refused: the handler is asked";
      EXPECT_TRUE(panel->Shown()) << what << ", refused";
      EXPECT_TRUE(g.Grid->RowDetailPanelControl()->Visible()) << what << ", refused";
      EXPECT_EQ(g.CurrentId(), Start) << what << ", refused: the record stays";
      EXPECT_EQ(g.Grid->RecordBookmarks()->GetCount(), 0) << what << ", refused: no row passed over is marked";

      allow = true;
      move.Move(g);
      QApplication::processEvents();
      EXPECT_FALSE(panel->Shown()) << what;
      EXPECT_FALSE(g.Grid->RowDetailPanelControl()->Visible()) << what;
      EXPECT_NE(g.CurrentId(), Start) << what << ": the record moves";
      g.Grid->OnRowDetailPanelHide = nullptr;
    }
}

// A centre that takes every drop and moves nothing itself, counting the drops.
class TDropCountingCenter : public TDBGridXCenter {
public:
  bool MoveRecords(TCustomDBGridX*, TBMListX*, Integer, bool CheckOnly) override {
    if (!CheckOnly) ++Drops;
    return true;
  }
  Integer Drops = 0;
};

// Over a buffer a drop puts the current record back on its row by moving the data set: a panel
// that may not close keeps the record it is open under. (A memory table keeps its current
// record through a move of its own.)
TEST(DetailPanelMoves, ARecordDroppedBesideARefusingPanelLeavesItsRecordCurrent) {
  // Near the start the current record stands above the window's middle one.
  constexpr Integer Start = 2;
  for (TRowModeCase mode : AllRowModes()) {
    const std::string what = RowModeName(mode);
    TRowModeGrid g(mode);
    if (g.Grid->RowsPastBuffer()) continue;
    TDropCountingCenter center;
    g.Grid->SetCenter(&center);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
    g.Grid->RowDetailPanel()->SetActive(true);
    g.Grid->SetFocus();
    g.GoTo(Start);
    OpenPanel(g);
    ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
    g.Grid->OnRowDetailPanelHide = [](TObject*, bool& CanHide) { CanHide = false; };
    std::vector<Integer> others;
    for (Integer row = g.Grid->TopRow(); row <= g.LastVisibleRow() && others.size() < 2; ++row)
      if (row != g.Grid->Row()) others.push_back(row);
    ASSERT_EQ(others.size(), 2u) << what;

    g.Send(WM_LBUTTONDOWN, g.IndicatorOf(others[0]), MK_LBUTTON);
    g.Send(WM_MOUSEMOVE, g.IndicatorOf(others[1]), MK_LBUTTON);
    g.Send(WM_LBUTTONUP, g.IndicatorOf(others[1]));
    QApplication::processEvents();
    ASSERT_EQ(center.Drops, 1) << what;
    EXPECT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
    EXPECT_EQ(g.CurrentId(), Start) << what;
    g.Grid->OnRowDetailPanelHide = nullptr;
    g.Grid->SetCenter(nullptr);
  }
}

// A press on a tree button toggles its node and takes the grid to the node's record: another
// row's button closes the open panel first, and a refusal leaves the node and the record as they
// were; the current row's own button moves nothing and so asks nothing.
TEST(DetailPanelMoves, AnotherRowsTreeButtonClosesThePanelFirst) {
  constexpr Integer Start = 5;
  struct TTreeCase {
    const char* Name;
    Integer PressedId;
    bool Allow;
    bool Asked, Toggled, StaysOpen;
    Integer CurrentAfter;
  };
  const TTreeCase cases[] = {
      {"another row, refused", 7, false, true, false, true, Start},
      {"another row, allowed", 7, true, true, true, false, 7},
      {"own row, refusing handler", Start, false, false, true, true, Start},
  };
  for (const TTreeCase& c : cases) {
    TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
    g.Grid->RowDetailPanel()->SetActive(true);
    // A low panel leaves the rows below its record in view.
    g.Grid->RowDetailPanel()->SetHeight(40);
    g.Grid->SetFocus();
    g.GoTo(Start);
    OpenPanel(g);
    ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << c.Name;
    Integer asked = 0;
    g.Grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) {
      ++asked;
      CanHide = c.Allow;
    };
    const Integer row = g.RowShowing(c.PressedId);
    ASSERT_GE(row, 0) << c.Name;
    const Integer recordIndex = c.PressedId - 1;
    const bool expanded = g.MemQuery.RecordNodeInfo(recordIndex).Expanded;
    // Odd records stand at the first level: their button fills the indent's first band.
    const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(0), row);
    g.Click(TPoint(cell.Left + 9, cell.Top + 5));

    EXPECT_EQ(asked > 0, c.Asked) << c.Name;
    EXPECT_EQ(g.MemQuery.RecordNodeInfo(recordIndex).Expanded != expanded, c.Toggled) << c.Name;
    EXPECT_EQ(g.CurrentId(), c.CurrentAfter) << c.Name;
    EXPECT_EQ(g.Grid->RowDetailPanel()->Shown(), c.StaysOpen) << c.Name;
    EXPECT_EQ(g.Grid->RowDetailPanelControl()->Visible(), c.StaysOpen) << c.Name;
    g.Grid->OnRowDetailPanelHide = nullptr;
  }
}

}  // namespace
