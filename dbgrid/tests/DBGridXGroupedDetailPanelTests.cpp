// The row detail panel of a record inside groups, in a grid of group rows and in one that
// shows a memory table's own rows until it is grouped: the bands of every level run on beside
// the open panel and the open row is scrolled into view by its record's height. A group row has
// no panel: every move of the cursor onto one closes the panel first. Switching the panel off
// closes it as the user's closing does, in every way of showing rows.
#include "DBGridXEditTestSupport.h"
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"

namespace {

using dbgridtest::GrabClient;
using dbgridtest::PixelAt;
using dbgridtest::PressKey;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

const TColor LevelColors[] = {clYellow, clAqua};

// Groups the records by department and then by note (one group a department), each level in
// a colour of its own; Configure sees the levels before the grouping starts.
void GroupInTwoLevels(TRowModeGrid& G, const std::function<void(TGridDataGroupLevelX*)>& Configure = nullptr) {
  TColumnX* note = G.Grid->Columns()->Add();
  note->SetFieldName(QStringLiteral("note"));
  note->SetWidth(60);
  TGridDataGroupLevelsX* levels = G.Grid->DataGrouping()->GroupLevels();
  G.Grid->DataGrouping()->SetActive(false);
  if (levels->Count() == 0) levels->Add()->SetColumn(G.Grid->Columns()->Items(2));
  levels->Add()->SetColumn(note);
  for (Integer i = 0; i < levels->Count(); ++i) {
    levels->Items(i)->SetColor(LevelColors[i]);
    if (Configure) Configure(levels->Items(i));
  }
  G.Grid->DataGrouping()->SetActive(true);
  for (Integer i = 0; i < levels->Count(); ++i) levels->Items(i)->ExpandAll();
  QApplication::processEvents();
}

// A narrow panel, so that the cells beside it stay in view, opened with Ctrl+Down as a user
// opens it.
void OpenPanel(TRowModeGrid& G) {
  G.Grid->RowDetailPanel()->SetActive(true);
  G.Grid->RowDetailPanel()->SetWidth(10);
  G.Grid->SetFocus();
  PressKey(G.Grid, Qt::Key_Down, QString(), Qt::ControlModifier);
  QApplication::processEvents();
}

// Page Down until the last row is current, as a user goes there in any way of showing rows.
void GoToLastRow(TRowModeGrid& G) {
  G.Grid->SetFocus();
  for (Integer page = 0; page < 40 && G.Grid->Row() < G.Grid->RowCount() - 1; ++page)
    PressKey(G.Grid, Qt::Key_PageDown);
  QApplication::processEvents();
}

const TRowModeCase GroupedModes[] = {TRowModeCase::Grouped, TRowModeCase::MemTableRows};

std::string CaseName(TRowModeCase Mode, TBiDiMode Bidi) {
  return std::string(RowModeName(Mode)) + (Bidi == bdLeftToRight ? ", left to right" : ", right to left");
}

// A record belongs to the groups of every level: beside its open panel each level's band runs
// on in its colour, as it does beside the record's own part.
TEST(GroupedDetailPanel, EveryLevelsBandRunsOnBesideTheOpenPanel) {
  for (TRowModeCase mode : GroupedModes)
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = CaseName(mode, bidi);
      TRowModeGrid g(mode);
      GroupInTwoLevels(g);
      g.Grid->SetBiDiMode(bidi);
      g.GoTo(5);
      OpenPanel(g);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const TRect cell = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
      const Integer recordBottom = g.Grid->RowDetailPanelControl()->BoundsRect().Top;
      ASSERT_GT(cell.Bottom, recordBottom + 20) << what << ": the row holds the panel";
      const QImage image = GrabClient(g.Grid);
      for (Integer level = 0; level < 2; ++level) {
        const Integer offset = g.Grid->GroupIndentWidth() / 2 * level + 5;
        const Integer x = g.Grid->UseRightToLeftAlignment() ? cell.Right - 1 - offset : cell.Left + offset;
        const std::string band = what + ", level " + std::to_string(level + 1);
        EXPECT_EQ(PixelAt(image, x, cell.Top + 3), Rgb(LevelColors[level])) << band << ": beside the record";
        EXPECT_EQ(PixelAt(image, x, (recordBottom + cell.Bottom) / 2), Rgb(LevelColors[level]))
            << band << ": beside the panel";
      }
    }
}

// The panel opened on the last record scrolls the grid just far enough to show the whole open
// row: the record's part measured as a record, whether records or group rows are the taller.
TEST(GroupedDetailPanel, OpeningScrollsJustFarEnoughToShowTheWholeOpenRecordRow) {
  struct Case {
    const char* What;
    Integer RecordHeight;
    Integer GroupRowHeight;
  };
  const Case cases[] = {{"records taller than group rows", 40, 0}, {"group rows taller than records", 0, 45}};
  for (TRowModeCase mode : GroupedModes)
    for (const Case& c : cases) {
      const std::string what = std::string(RowModeName(mode)) + ", " + c.What;
      TRowModeGrid g(mode);
      if (c.RecordHeight > 0) g.Grid->OnGetRowHeight = [&](TObject*, Integer& Height) { Height = c.RecordHeight; };
      GroupInTwoLevels(g, [&](TGridDataGroupLevelX* Level) { Level->SetRowHeight(c.GroupRowHeight); });
      GoToLastRow(g);
      QApplication::processEvents();
      const Integer row = g.Grid->Row();
      ASSERT_EQ(row, g.Grid->RowCount() - 1) << what << ": on the last row";
      const Integer recordHeight = g.Grid->RowHeights(row);
      Integer groupRow = row;
      while (groupRow > 0 && !g.Grid->GroupNodeAtRow(groupRow)->IsGroupNode) --groupRow;
      ASSERT_NE(recordHeight, g.Grid->RowHeights(groupRow)) << what << ": a group row's height differs from a record's";
      g.Grid->RowDetailPanel()->SetHeight(70);
      OpenPanel(g);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const TRect cell = g.Grid->CellRect(g.Grid->IndicatorColCount(), row);
      const TRect panel = g.Grid->RowDetailPanelControl()->BoundsRect();
      EXPECT_EQ(panel.Top, cell.Top + recordHeight) << what;
      EXPECT_EQ(panel.Height(), 70) << what << ": the whole panel";
      EXPECT_EQ(cell.Bottom, cell.Top + recordHeight + 70) << what;
      EXPECT_LE(cell.Bottom, g.Grid->ClientHeight()) << what << ": the whole row shows";
      EXPECT_GT(cell.Bottom + g.Grid->RowHeights(g.Grid->TopRow() - 1) + g.Grid->GridLineWidth(), g.Grid->ClientHeight())
          << what << ": one row less scrolled would cut it";
    }
}

// Switching the panel off while it is open closes it as a press on its button does: the hide
// handler is asked, the grid scrolls back so that no empty space stays under the last row,
// and the panel's control goes. A handler that refuses keeps the panel open, out of sight
// while the panel is off.
// Switched off, an open panel closes without asking the hide handler, which could otherwise
// keep a panel nobody sees holding the grid on its record; the grid scrolls back.
TEST(GroupedDetailPanel, SwitchingThePanelOffClosesItWhateverAHandlerWouldAnswer) {
  for (TRowModeCase mode : dbgridtest::AllRowModes()) {
    const std::string what = RowModeName(mode);
    TRowModeGrid g(mode);
    GoToLastRow(g);
    ASSERT_EQ(g.Grid->Row(), g.Grid->RowCount() - 1) << what << ": on the last row";
    const Integer lastPageTop = g.Grid->TopRow();
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    TRowDetailPanelControlX* control = g.Grid->RowDetailPanelControl();
    Integer asked = 0;
    g.Grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) {
      ++asked;
      CanHide = false;
    };
    OpenPanel(g);
    ASSERT_TRUE(panel->Shown()) << what;
    if (g.Grid->RowsPastBuffer()) {
      ASSERT_GT(g.Grid->TopRow(), lastPageTop) << what << ": opening scrolled";
    }

    panel->SetActive(false);
    EXPECT_EQ(asked, 0) << what;
    EXPECT_FALSE(panel->Shown()) << what;
    EXPECT_FALSE(control->Visible()) << what;
    EXPECT_EQ(g.Grid->TopRow(), lastPageTop) << what << ": scrolled back";
    EXPECT_EQ(g.Grid->Row(), g.Grid->RowCount() - 1) << what << ": the record stays";
    panel->SetActive(true);
    EXPECT_FALSE(control->Visible()) << what << ": switched on again, still closed";
    PressKey(g.Grid, Qt::Key_Up);
    EXPECT_EQ(g.Grid->Row(), g.Grid->RowCount() - 2) << what << ": the grid moves again";
  }
}

// Leaving the record the panel is open on for a group row, by a click on the group row or by a
// key, closes the panel first: the hide handler is asked, the panel's control goes, and a
// handler that refuses keeps the current row where it was. The record row chosen is its
// group's first, so that the click changes the row and not the record.
TEST(GroupedDetailPanel, MovingOntoAGroupRowClosesThePanelFirst) {
  for (TRowModeCase mode : GroupedModes) {
    const std::string what = RowModeName(mode);
    TRowModeGrid g(mode);
    GroupInTwoLevels(g);
    TCustomDBGridX* grid = g.Grid;
    // Grouping anew leaves the current row on the current record's group row, further down:
    // the view goes back up to the first groups by key.
    for (Integer row = grid->Row(); row > grid->FixedRows(); --row) PressKey(grid, Qt::Key_Up);
    Integer record = -1;
    for (Integer row = g.FirstVisibleRow() + 1; row < g.LastVisibleRow() && record < 0; ++row)
      if (!grid->GroupNodeAtRow(row)->IsGroupNode && grid->GroupNodeAtRow(row - 1)->IsGroupNode) record = row;
    ASSERT_GE(record, 0) << what << ": a group's first record in view";
    const Integer groupRow = record - 1;
    const Integer lastColumn = grid->IndicatorColCount() + grid->Columns()->Count() - 1;
    const auto clickRow = [&](Integer Row) { g.Click(TRowModeGrid::Middle(grid->CellRect(lastColumn, Row))); };
    clickRow(record);
    OpenPanel(g);
    TRowDetailPanelX* panel = grid->RowDetailPanel();
    TRowDetailPanelControlX* control = grid->RowDetailPanelControl();
    ASSERT_EQ(grid->Row(), record) << what;
    ASSERT_TRUE(panel->Shown()) << what;
    Integer asked = 0;
    bool allow = false;
    grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) {
      ++asked;
      CanHide = allow;
    };

    clickRow(groupRow);
    EXPECT_EQ(asked, 1) << what << ", click refused";
    EXPECT_TRUE(panel->Shown()) << what << ", click refused";
    EXPECT_EQ(grid->Row(), record) << what << ", click refused: the row stays";
    allow = true;
    clickRow(groupRow);
    EXPECT_EQ(asked, 2) << what << ", click";
    EXPECT_FALSE(panel->Shown()) << what << ", click";
    EXPECT_FALSE(control->Visible()) << what << ", click";
    EXPECT_EQ(grid->Row(), groupRow) << what << ", click: on the group row";

    // Down onto the record, the panel opened there, and up onto the group row by key.
    PressKey(grid, Qt::Key_Down);
    ASSERT_EQ(grid->Row(), record) << what;
    OpenPanel(g);
    ASSERT_TRUE(panel->Shown()) << what;
    allow = false;
    PressKey(grid, Qt::Key_Up);
    EXPECT_EQ(asked, 3) << what << ", key refused";
    EXPECT_TRUE(panel->Shown()) << what << ", key refused";
    EXPECT_EQ(grid->Row(), record) << what << ", key refused: the row stays";
    allow = true;
    PressKey(grid, Qt::Key_Up);
    EXPECT_EQ(asked, 4) << what << ", key";
    EXPECT_FALSE(panel->Shown()) << what << ", key";
    EXPECT_FALSE(control->Visible()) << what << ", key";
    EXPECT_EQ(grid->Row(), groupRow) << what << ", key: on the group row";
    grid->OnRowDetailPanelHide = nullptr;
  }
}

// Code that finds a record inside another, closed group puts the cursor on that group's row: the
// panel open on the current record closes first, and a hide handler that refuses keeps the
// cursor on the current record. The group closes through the grouping model, which leaves the
// current row on the current record in the group above.
TEST(GroupedDetailPanel, LocatingARecordInsideAClosedGroupClosesThePanelFirst) {
  for (TRowModeCase mode : GroupedModes)
    for (const bool allow : {false, true}) {
      const std::string what = std::string(RowModeName(mode)) + (allow ? ", closing allowed" : ", closing refused");
      TRowModeGrid g(mode);
      GroupInTwoLevels(g);
      g.GoTo(3);
      OpenPanel(g);
      TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
      ASSERT_TRUE(panel->Shown()) << what;
      TGroupDataTreeNodeX* current = g.Grid->CurrentGroupNode();
      ASSERT_TRUE(current && !current->IsGroupNode) << what;
      // Record 1 is the first of the department after the current record's.
      TGroupDataTreeNodeX* located = g.Grid->DataGrouping()->Tree()->FindRecordNode(0);
      auto* group = static_cast<TGroupDataTreeNodeX*>(located->Parent());
      group->SetExpanded(false);
      const Integer row = g.Grid->Row();
      ASSERT_EQ(g.Grid->CurrentGroupNode(), current) << what << ": the cursor stays as another group closes";
      ASSERT_TRUE(panel->Shown()) << what;
      Integer asked = 0;
      g.Grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) {
        ++asked;
        CanHide = allow;
      };
      g.Grid->LocateGroupNodeForRecord(located->RecordIndex, false);
      EXPECT_EQ(asked, 1) << what;
      EXPECT_EQ(panel->Shown(), !allow) << what;
      EXPECT_EQ(g.Grid->RowDetailPanelControl()->Visible(), !allow) << what;
      EXPECT_EQ(g.Grid->CurrentGroupNode(), allow ? group : current) << what;
      if (allow) EXPECT_EQ(g.Grid->GroupNodeAtRow(g.Grid->Row()), group) << what << ": on the group's row";
      else EXPECT_EQ(g.Grid->Row(), row) << what << ": the row stays";
      g.Grid->OnRowDetailPanelHide = nullptr;
    }
}

// A group row shows no record and so has no detail panel: opening it there, by code as by key,
// is refused as on a row the check handler refuses, without asking the show handler; a press
// on the group panel's box then sorts the groups again with the cursor still on its group row
// and no panel under it.
TEST(GroupedDetailPanel, AGroupRowOpensNoPanel) {
  struct Way {
    const char* What;
    std::function<void(TRowModeGrid&)> Open;
  };
  const Way ways[] = {
      {"by code", [](TRowModeGrid& G) { G.Grid->RowDetailPanel()->SetShown(true); }},
      {"by Ctrl+Down", [](TRowModeGrid& G) { PressKey(G.Grid, Qt::Key_Down, QString(), Qt::ControlModifier); }}};
  for (TRowModeCase mode : GroupedModes)
    for (const Way& way : ways) {
      const std::string what = std::string(RowModeName(mode)) + ", " + way.What;
      TRowModeGrid g(mode);
      GroupInTwoLevels(g);
      TCustomDBGridX* grid = g.Grid;
      grid->DataGrouping()->SetGroupPanelVisible(true);
      grid->DataGrouping()->ActiveLevels(0)->Column()->Title()->SetTitleButton(true);
      grid->RowDetailPanel()->SetActive(true);
      grid->RowDetailPanel()->SetWidth(10);
      Integer shows = 0;
      grid->OnRowDetailPanelShow = [&](TObject*, bool&) { ++shows; };
      QApplication::processEvents();
      const Integer lastColumn = grid->IndicatorColCount() + grid->Columns()->Count() - 1;
      Integer groupRow = g.FirstVisibleRow();
      while (groupRow < g.LastVisibleRow() && !grid->GroupNodeAtRow(groupRow)->IsGroupNode) ++groupRow;
      g.Click(TRowModeGrid::Middle(grid->CellRect(lastColumn, groupRow)));
      TGroupDataTreeNodeX* group = grid->GroupNodeAtRow(grid->Row());
      ASSERT_TRUE(group && group->IsGroupNode) << what << ": on a group row";
      grid->SetFocus();

      way.Open(g);
      EXPECT_FALSE(grid->RowDetailPanel()->Shown()) << what;
      EXPECT_FALSE(grid->RowDetailPanelControl()->Visible()) << what;
      EXPECT_EQ(shows, 0) << what << ": the show handler is not asked";

      const TRect box = grid->LayoutGroupPanelBoxes().at(0);
      g.Click(TPoint(box.Left + 5, box.Top + 5));
      ASSERT_EQ(grid->DataGrouping()->ActiveLevels(0)->SortOrder(), soDescX) << what << ": the press sorted";
      EXPECT_EQ(grid->GroupNodeAtRow(grid->Row()), group) << what << ": the cursor stays on its group row";
      EXPECT_FALSE(grid->RowDetailPanel()->Shown()) << what << ", sorted";
      EXPECT_FALSE(grid->RowDetailPanelControl()->Visible()) << what << ", sorted";
    }
}

// A press on the box of the group that holds the record the panel is open on closes the panel
// first: a hide handler that refuses keeps the group open and the current row on the record; a
// handler that lets it close leaves the current row on the group's row, the record current.
TEST(GroupedDetailPanel, ClosingTheCurrentRecordsGroupClosesThePanelFirst) {
  for (TRowModeCase mode : GroupedModes)
    for (const bool allow : {false, true}) {
      const std::string what = std::string(RowModeName(mode)) + (allow ? ", closing allowed" : ", closing refused");
      TRowModeGrid g(mode);
      GroupInTwoLevels(g);
      TCustomDBGridX* grid = g.Grid;
      // Record 3 is the first of its department, right under its group of notes.
      g.GoTo(3);
      OpenPanel(g);
      TRowDetailPanelX* panel = grid->RowDetailPanel();
      ASSERT_TRUE(panel->Shown()) << what;
      const Integer record = grid->Row();
      ASSERT_EQ(g.RowShowing(3), record) << what;
      TGroupDataTreeNodeX* group = grid->GroupNodeAtRow(record - 1);
      ASSERT_TRUE(group && group->IsGroupNode && grid->GroupNodeAtRow(record)->Parent() == group) << what;
      Integer asked = 0;
      grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) {
        ++asked;
        CanHide = allow;
      };
      const TRect groupCell = grid->CellRect(grid->IndicatorColCount(), record - 1);
      g.Click(TPoint(groupCell.Left + 18 * (group->Level() - 1) + 9, (groupCell.Top + groupCell.Bottom) / 2));
      EXPECT_EQ(asked, 1) << what;
      EXPECT_EQ(panel->Shown(), !allow) << what;
      EXPECT_EQ(group->Expanded(), !allow) << what;
      EXPECT_EQ(g.CurrentId(), 3) << what << ": the record stays current";
      if (allow) EXPECT_EQ(grid->GroupNodeAtRow(grid->Row()), group) << what << ": on the group's row";
      else EXPECT_EQ(g.RowShowing(3), grid->Row()) << what << ": the current row shows the record";
      grid->OnRowDetailPanelHide = nullptr;
    }
}

}  // namespace
