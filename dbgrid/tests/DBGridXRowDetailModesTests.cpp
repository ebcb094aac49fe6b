// The row detail panel's expand button in every way the grid shows rows, in either direction:
// the open editor leaves the button and the group bands where they are painted, a row refused
// a panel shows no button, and a grid without data paints no button at all; the title's filter
// button is pressed where it is painted; the button and the row panel's columns take the
// pixels painted for them, to the last.
#include "DBGridXEditTestSupport.h"
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"
#include "platform/ui/StdCtrls.h"

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::GrabClient;
using dbgridtest::PressKey;
using dbgridtest::RowModeName;
using dbgridtest::ScrollColumnsSideways;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

// A painted rectangle as the screen shows it: the grid paints in its own left-to-right
// coordinates, which a right-to-left grid mirrors over its client width.
TRect OnScreen(TRowModeGrid& G, const TRect& Painted, Integer MirrorWidth) {
  if (!G.Grid->UseRightToLeftAlignment()) return Painted;
  return TRect(MirrorWidth - Painted.Right, Painted.Top, MirrorWidth - Painted.Left, Painted.Bottom);
}

// Where the first visible column's cell of each data row was painted (after its indents and
// its expand button), as the screen shows it, with the place of the button's strip before it
// and the record's name.
struct TPaintedFirstCell {
  String Name;
  TRect Text;
  TRect Strip;
};

struct TPaintedFirstCells {
  QImage Image;
  std::map<Integer, TPaintedFirstCell> Rows;
};

TPaintedFirstCells PaintFirstCells(TRowModeGrid& G, TColumnX* Column = nullptr) {
  TPaintedFirstCells found;
  TColumnX* first = Column ? Column : G.NameColumn();
  const Integer gridCol = G.Grid->ColumnToGridCol(G.Grid->RowPanel()->Active() ? 0 : first->Index());
  Integer cellRight = 0;
  G.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
    if (Column != first) return;
    for (Integer row = G.Grid->FixedRows(); row < G.Grid->RowCount(); ++row) {
      const TRect cell = G.Grid->CellRect(gridCol, row);
      // A panel column on a lower line starts below its row's top.
      if (Rect.Top < cell.Top || Rect.Top >= cell.Bottom) continue;
      found.Rows[row] = {Column->Field()->AsString(), Rect, Rect};
      cellRight = cell.Right;
    }
  };
  G.Grid->Invalidate();
  found.Image = GrabClient(G.Grid);
  G.Grid->OnDrawColumnCell = nullptr;
  // Painting reads the cells unmirrored, the rest of the grid as the screen shows them.
  const Integer mirrorWidth = G.Grid->CellRect(gridCol, G.Grid->Row()).Left + cellRight;
  const Integer button = TCustomDBGridX::DetailButtonWidth;
  for (auto& [row, cell] : found.Rows) {
    const TRect painted = cell.Text;
    cell.Text = OnScreen(G, painted, mirrorWidth);
    cell.Strip = OnScreen(G, TRect(painted.Left - button, painted.Top, painted.Left, painted.Bottom), mirrorWidth);
  }
  return found;
}

// Whether the rectangle, as far as it is in view, holds a single colour; its last line is left
// out, where a grid line may run.
bool PaintedInOneColour(const QImage& Image, const TRect& R) {
  for (Integer y = R.Top; y < std::min<Integer>(R.Bottom - 1, Image.height()); ++y)
    for (Integer x = R.Left; x < std::min<Integer>(R.Right, Image.width()); ++x)
      if (Image.pixel(x, y) != Image.pixel(R.Left, R.Top)) return false;
  return true;
}

// A grid of the mode with the expand buttons on, the first column hidden so that the name
// column is the first visible one, wide enough for its editor beside the button.
void PrepareButtons(TRowModeGrid& G, TBiDiMode Mode) {
  G.Grid->SetOptions(G.Grid->Options() + TDBGridOptions{dgEditing});
  G.Grid->Columns()->Items(0)->SetVisible(false);
  G.NameColumn()->SetWidth(140);
  G.Grid->RowDetailPanel()->SetActive(true);
  G.Grid->SetBiDiMode(Mode);
  QApplication::processEvents();
}

// The open editor's distance from both ends of the painted first cell, measured from the side
// the columns start at, with its top and bottom.
struct TEditorPlace {
  Integer FromStart, FromEnd, Top, Bottom;
  bool operator==(const TEditorPlace&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TEditorPlace& P) {
  return Out << "{" << P.FromStart << ", " << P.FromEnd << ", " << P.Top << ", " << P.Bottom << "}";
}

TEST(RowDetailModes, TheEditorLeavesTheButtonAndTheBandsWhereEitherDirectionPaintsThem) {
  for (TRowModeCase mode : AllRowModes()) {
    std::vector<TEditorPlace> places;
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign}) {
      TRowModeGrid g(mode);
      PrepareButtons(g, bidi);
      g.Grid->SetFocus();
      g.GoTo(5);
      g.Grid->SetSelectedIndex(g.NameColumn()->Index());
      PressKey(g.Grid, Qt::Key_F2);
      QApplication::processEvents();
      TInplaceEdit* editor = g.Grid->InplaceEditor();
      ASSERT_TRUE(g.Grid->EditorMode() && editor) << RowModeName(mode) << ", " << bidi;
      const TPaintedFirstCells cells = PaintFirstCells(g);
      ASSERT_TRUE(cells.Rows.count(g.Grid->Row())) << RowModeName(mode) << ", " << bidi;
      const TPaintedFirstCell& painted = cells.Rows.at(g.Grid->Row());
      const TRect e = editor->BoundsRect();
      const bool mirrored = g.Grid->UseRightToLeftAlignment();
      places.push_back(mirrored ? TEditorPlace{painted.Text.Right - e.Right, e.Left - painted.Text.Left, e.Top, e.Bottom}
                                : TEditorPlace{e.Left - painted.Text.Left, painted.Text.Right - e.Right, e.Top, e.Bottom});
      // The editor starts right past the button (and a tree's indent before it), which it
      // leaves uncovered.
      EXPECT_EQ(places.back().FromStart, 0) << RowModeName(mode) << ", " << bidi;
      TRect overlap;
      EXPECT_FALSE(IntersectRect(overlap, e, painted.Strip)) << RowModeName(mode) << ", " << bidi;
    }
    EXPECT_EQ(places[1], places[0]) << RowModeName(mode) << ": a right-to-left grid places its mirror image";
    EXPECT_EQ(places[2], places[0]) << RowModeName(mode) << ": reading right to left alone moves nothing";
  }
}

TEST(RowDetailModes, ARowRefusedAPanelShowsNoButtonInItsStrip) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      PrepareButtons(g, bidi);
      // Records with even numbers have no panel; the painted row's record is the current one.
      g.Grid->OnCheckRowHaveDetailPanel = [&](TObject*, bool& Has) {
        Has = g.Data->FieldByName(QStringLiteral("id"))->AsInteger() % 2 == 1;
      };
      const TPaintedFirstCells cells = PaintFirstCells(g);
      Integer refused = 0, allowed = 0;
      for (const auto& [row, cell] : cells.Rows) {
        const bool even = cell.Name.section(QLatin1Char(' '), -1).toInt() % 2 == 0;
        ++(even ? refused : allowed);
        EXPECT_EQ(PaintedInOneColour(cells.Image, cell.Strip), even)
            << RowModeName(mode) << ", " << bidi << ", " << cell.Name.toStdString()
            << (even ? ": an empty strip" : ": a button");
      }
      EXPECT_GT(refused, 0) << RowModeName(mode);
      EXPECT_GT(allowed, 0) << RowModeName(mode);
      // Only the first visible column, which shows the button, asks about its row.
      Integer asked = 0, firstCells = 0;
      g.Grid->OnCheckRowHaveDetailPanel = [&](TObject*, bool&) { ++asked; };
      g.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnX* Column, TGridDrawState) {
        if (Column == g.NameColumn()) ++firstCells;
      };
      g.Grid->Invalidate();
      GrabClient(g.Grid);
      g.Grid->OnDrawColumnCell = nullptr;
      EXPECT_GT(firstCells, 0) << RowModeName(mode);
      EXPECT_EQ(asked, firstCells) << RowModeName(mode) << ", " << bidi;
    }
}

TEST(RowDetailModes, AGridWithoutDataPaintsOnlyTheColumnColourWhereTheButtonWouldBe) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      PrepareButtons(g, bidi);
      g.Data->Close();
      QApplication::processEvents();
      ASSERT_LT(g.Grid->HeaderRowCount(), g.Grid->RowCount()) << RowModeName(mode);
      const QImage image = GrabClient(g.Grid);
      const Integer gridCol = g.Grid->ColumnToGridCol(g.Grid->RowPanel()->Active() ? 0 : g.NameColumn()->Index());
      const TRect cell = g.Grid->CellRect(gridCol, g.Grid->HeaderRowCount());
      const Integer button = TCustomDBGridX::DetailButtonWidth;
      const TRect strip = g.Grid->UseRightToLeftAlignment() ? TRect(cell.Right - button, cell.Top, cell.Right, cell.Bottom)
                                                            : TRect(cell.Left, cell.Top, cell.Left + button, cell.Bottom);
      EXPECT_TRUE(PaintedInOneColour(image, strip)) << RowModeName(mode) << ", " << bidi << ": no button";
      EXPECT_EQ(QColorToColor(image.pixelColor(strip.Left, strip.Top)), ColorToRGB(g.NameColumn()->Color()))
          << RowModeName(mode) << ", " << bidi;
    }
}

// The title's filter button stands at the far end of its column from where the columns start:
// a press there, where it is painted, opens the column's filter list in either direction.
TEST(RowDetailModes, ATitlesFilterButtonIsPressedWhereEitherDirectionPaintsIt) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      g.Grid->SetBiDiMode(bidi);
      g.Grid->STFilter()->SetVisible(true);
      g.Grid->STFilter()->SetLocation(stflInTitleFilterX);
      QApplication::processEvents();
      const TPaintedFirstCells cells = PaintFirstCells(g);
      ASSERT_FALSE(cells.Rows.empty()) << RowModeName(mode);
      const TRect column = cells.Rows.begin()->second.Text;
      const TRect title = g.Grid->CellRect(0, 0);
      const Integer farEnd = g.Grid->UseRightToLeftAlignment() ? column.Left + 4 : column.Right - 4;
      g.Click(TPoint(farEnd, (title.Top + title.Bottom) / 2));
      EXPECT_TRUE(g.Grid->FilterListDropped()) << RowModeName(mode) << ", " << bidi;
      EXPECT_EQ(g.Grid->FilterDropDownColumn(), g.NameColumn()) << RowModeName(mode) << ", " << bidi;
    }
}

// Every row mode, and group rows shown in a row panel, whose group bands stand before the
// panel's columns.
struct TPanelCase {
  TRowModeCase Mode;
  bool RowPanel;
};

std::vector<TPanelCase> ModesAndAGroupedRowPanel() {
  std::vector<TPanelCase> cases;
  for (TRowModeCase mode : AllRowModes()) cases.push_back({mode, mode == TRowModeCase::RowPanel});
  cases.push_back({TRowModeCase::Grouped, true});
  return cases;
}

std::string CaseName(const TPanelCase& Case, TBiDiMode Bidi) {
  const bool groupedPanel = Case.RowPanel && Case.Mode != TRowModeCase::RowPanel;
  return std::string(RowModeName(Case.Mode)) + (groupedPanel ? " in a row panel" : "") +
         (Bidi == bdRightToLeft ? ", right to left" : ", left to right");
}

// The button's strip ends on the pixels its painting does, in either direction and with the
// columns scrolled sideways by a few pixels, the first one's start under the fixed column: a
// click on the strip's first pixel in view or on its last one opens the panel, one on the pixel
// past it not.
TEST(RowDetailModes, TheButtonTakesThePixelsOfItsStripButNoMoreEitherWayScrolledOrNot) {
  for (const TPanelCase& c : ModesAndAGroupedRowPanel())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (Integer scrolled : {0, 5}) {
        const std::string what = CaseName(c, bidi) + ", scrolled by " + std::to_string(scrolled);
        TRowModeGrid g(c.Mode);
        g.Grid->RowPanel()->SetActive(c.RowPanel);
        PrepareButtons(g, bidi);
        // A wide last column leaves the columns room to scroll.
        g.Grid->Columns()->Items(2)->SetWidth(400);
        g.GoTo(5);
        ASSERT_TRUE(ScrollColumnsSideways(g.Grid, scrolled)) << what;
        const TPaintedFirstCells cells = PaintFirstCells(g);
        ASSERT_TRUE(cells.Rows.count(g.Grid->Row())) << what;
        const TRect strip = cells.Rows.at(g.Grid->Row()).Strip;
        // The data area starts where the first column's cell shows.
        const Integer gridCol = g.Grid->ColumnToGridCol(c.RowPanel ? 0 : g.NameColumn()->Index());
        const TRect shown = g.Grid->CellRect(gridCol, g.Grid->Row());
        const bool mirrored = g.Grid->UseRightToLeftAlignment();
        const Integer last = mirrored ? strip.Left : strip.Right - 1, past = mirrored ? last - 1 : last + 1;
        const Integer first = mirrored ? std::min(strip.Right, shown.Right) - 1 : std::max(strip.Left, shown.Left);
        const Integer y = (strip.Top + strip.Bottom) / 2;
        // Opening the panel may scroll its row up: each press starts from the closed panel.
        const Integer topRow = g.Grid->TopRow();
        const auto opensAt = [&](Integer X) {
          g.Grid->RowDetailPanel()->SetShown(false);
          g.Grid->SetTopRow(topRow);
          EXPECT_TRUE(ScrollColumnsSideways(g.Grid, scrolled)) << what;
          g.Click({X, y});
          return g.Grid->RowDetailPanel()->Shown();
        };
        EXPECT_FALSE(opensAt(past)) << what << ": past the strip";
        EXPECT_TRUE(opensAt(last)) << what << ": the strip's last pixel";
        EXPECT_TRUE(opensAt(first)) << what << ": the strip's first pixel in view";
      }
}

// Rows past the buffer scroll by pixels with the wheel and the record stays: as its row scrolls
// out under the titles, the open panel stays right under the record's band as painted and the
// open editor ends where the band does, in either direction.
TEST(RowDetailModes, ThePanelAndTheEditorFollowThePaintedRecordAsTheWheelScrollsByPixels) {
  for (TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::MemTableRows, TRowModeCase::TreeView})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what =
          std::string(RowModeName(mode)) + (bidi == bdRightToLeft ? ", right to left" : ", left to right");
      TRowModeGrid g(mode);
      g.Grid->VertScrollBar()->SetSmoothStep(true);
      PrepareButtons(g, bidi);
      g.Grid->RowDetailPanel()->SetHeight(40);
      g.Grid->SetFocus();
      g.GoTo(5);
      g.Grid->SetSelectedIndex(g.NameColumn()->Index());
      g.Grid->RowDetailPanel()->SetShown(true);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const Integer row = g.Grid->Row();
      g.Grid->SetTopRow(row);
      PressKey(g.Grid, Qt::Key_F2);
      QApplication::processEvents();
      ASSERT_TRUE(g.Grid->EditorMode()) << what;
      const Integer dataTop = g.Grid->CellRect(0, row).Top;
      // Where the current record's name cell was painted.
      const auto band = [&] {
        TRect found;
        g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
          if (Column == g.NameColumn() && Column->Field()->AsString() == TRowModeGrid::NameOf(5)) found = Rect;
        };
        g.Grid->Invalidate();
        (void)GrabClient(g.Grid);
        g.Grid->OnDrawColumnCell = nullptr;
        return found;
      };
      // A grouped record's cell stops a pixel short of its band, in line with the group bands.
      const Integer shortBy = mode == TRowModeCase::Grouped ? 1 : 0;
      Integer scrolledSteps = 0;
      for (TRect r = band(); g.Grid->TopRow() == row && r.Bottom > dataTop; r = band()) {
        const std::string step = what + ", the row scrolled by " + std::to_string(g.Grid->TopRowOffset());
        EXPECT_EQ(g.Grid->RowDetailPanelControl()->BoundsRect().Top, r.Bottom + shortBy) << step << ": the panel";
        EXPECT_EQ(g.Grid->InplaceEditor()->BoundsRect().Bottom, r.Bottom + shortBy) << step << ": the editor";
        if (g.Grid->TopRowOffset() > 0) ++scrolledSteps;
        g.Wheel(TRowModeGrid::Middle(g.Grid->CellRect(0, row)), -120);
        ASSERT_EQ(g.CurrentId(), 5) << step;
        ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown() && g.Grid->EditorMode()) << step;
      }
      EXPECT_GT(scrolledSteps, 0) << what;
    }
}

// A grid whose record rows scroll sideways by pixels: the row panel with a wide column, or one
// visible column wider than the grid; the detail panel is on, 100 pixels wide.
void ScrollsSidewaysByPixels(TRowModeGrid& G, TBiDiMode Bidi) {
  G.Grid->SetOptions(G.Grid->Options() + TDBGridOptions{dgEditing});
  G.Grid->SetOptionsX(G.Grid->OptionsX() - TDBGridXOptions{dghColumnResize});
  if (G.Mode == TRowModeCase::RowPanel) {
    G.Grid->Columns()->Items(2)->SetWidth(400);
  } else {
    G.Grid->Columns()->Items(0)->SetVisible(false);
    G.Grid->Columns()->Items(2)->SetVisible(false);
    G.NameColumn()->SetWidth(1000);
  }
  G.Grid->SetBiDiMode(Bidi);
  G.Grid->RowDetailPanel()->SetActive(true);
  G.Grid->RowDetailPanel()->SetWidth(100);
  QApplication::processEvents();
}

std::string SidewaysCaseName(TRowModeCase Mode, TBiDiMode Bidi) {
  return std::string(RowModeName(Mode)) + (Bidi == bdRightToLeft ? ", right to left" : ", left to right");
}

// Scrolled sideways by pixels, the row's first column and its expand button move and the panel
// goes with them, in either direction.
TEST(RowDetailModes, ThePanelFollowsItsRowScrolledSidewaysByPixels) {
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Plain})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = SidewaysCaseName(mode, bidi);
      TRowModeGrid g(mode);
      ScrollsSidewaysByPixels(g, bidi);
      g.GoTo(6);
      g.Grid->RowDetailPanel()->SetShown(true);
      QApplication::processEvents();
      TWinControl* panel = g.Grid->RowDetailPanelControl();
      ASSERT_TRUE(panel->Visible()) << what;
      const Integer left = panel->Left();
      ASSERT_TRUE(ScrollColumnsSideways(g.Grid, 40)) << what;
      ASSERT_TRUE(panel->Visible()) << what;
      EXPECT_EQ(panel->Left(), bidi == bdRightToLeft ? left + 40 : left - 40) << what;
    }
}

// The open editor stays inside the record's cell as shown, off the indicator, and past the
// expand button where the button is painted, however far the row is scrolled sideways.
TEST(RowDetailModes, TheEditorStaysInsideTheShownCellAndPastTheButtonScrolledSideways) {
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Plain})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = SidewaysCaseName(mode, bidi);
      TRowModeGrid g(mode);
      ScrollsSidewaysByPixels(g, bidi);
      g.Grid->SetFocus();
      g.GoTo(6);
      g.Grid->SetSelectedIndex(g.NameColumn()->Index());
      PressKey(g.Grid, Qt::Key_F2);
      QApplication::processEvents();
      ASSERT_TRUE(g.Grid->EditorMode()) << what;
      for (Integer offset : {10, 40, 80}) {
        const std::string step = what + QStringLiteral(", scrolled by %1").arg(offset).toStdString();
        ASSERT_TRUE(ScrollColumnsSideways(g.Grid, offset)) << step;
        const TRect cell = g.Grid->CellRect(g.Grid->Col(), g.Grid->Row());
        const TRect editor = g.Grid->InplaceEditor()->BoundsRect();
        EXPECT_GE(editor.Left, cell.Left) << step;
        EXPECT_LE(editor.Right, cell.Right) << step;
        if (mode != TRowModeCase::Plain) continue;
        // The lone column's button is painted 18 pixels from the cell's scrolled start.
        const TRect painted = g.Grid->PaintedCellRect(g.Grid->Col(), g.Grid->Row());
        if (bidi == bdRightToLeft) EXPECT_EQ(editor.Right, std::min(cell.Right, painted.Right - 18)) << step;
        else EXPECT_EQ(editor.Left, std::max(cell.Left, painted.Left + 18)) << step;
      }
    }
}

// Rows scrolled up by pixels under the titles: the open editor of a row-panel column stays inside
// the shown cell, off the titles, in either direction.
TEST(RowDetailModes, ARowPanelEditorStaysBelowTheTitlesAsTheWheelScrollsItsRowUp) {
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    // Memory-table rows scroll by pixels under the wheel.
    TRowModeGrid g(TRowModeCase::MemTableRows);
    g.Grid->RowPanel()->SetActive(true);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
    g.Grid->SetBiDiMode(bidi);
    g.Grid->VertScrollBar()->SetSmoothStep(true);
    QApplication::processEvents();
    g.Grid->SetFocus();
    g.GoTo(5);
    const Integer row = g.Grid->Row();
    g.Grid->SetTopRow(row);
    PressKey(g.Grid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(g.Grid->EditorMode()) << bidi;
    const Integer dataTop = g.Grid->CellRect(0, row).Top;
    Integer scrolledSteps = 0;
    for (int step = 0; step < 6 && g.Grid->TopRow() == row; ++step) {
      const TRect shown = g.Grid->CellRect(g.Grid->Col(), row);
      const TRect editor = g.Grid->InplaceEditor()->BoundsRect();
      if (g.Grid->TopRowOffset() > 0 && g.Grid->InplaceEditor()->Visible()) {
        ++scrolledSteps;
        EXPECT_GE(editor.Top, dataTop) << bidi << ", scrolled by " << g.Grid->TopRowOffset();
        EXPECT_LE(editor.Bottom, shown.Bottom) << bidi << ", scrolled by " << g.Grid->TopRowOffset();
      }
      g.Wheel(TRowModeGrid::Middle(g.Grid->CellRect(0, row)), -120);
      ASSERT_EQ(g.CurrentId(), 5) << bidi;
    }
    EXPECT_GT(scrolledSteps, 0) << bidi;
  }
}

// A panel as wide as the data area keeps its width however far a lone wide column (with a hidden
// last column after it) is scrolled sideways, in either direction.
TEST(RowDetailModes, AWidthZeroPanelKeepsItsWidthAtEverySidewaysScroll) {
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::MemTableRows})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      ScrollsSidewaysByPixels(g, bidi);
      ASSERT_FALSE(g.Grid->Columns()->Items(2)->Visible());
      g.Grid->RowDetailPanel()->SetWidth(0);
      g.Grid->RowDetailPanel()->SetHeight(40);
      g.GoTo(5);
      g.Grid->RowDetailPanel()->SetShown(true);
      QApplication::processEvents();
      for (Integer offset : {0, 11, 12, 13, 40}) {
        const std::string step = SidewaysCaseName(mode, bidi) + QStringLiteral(", scrolled by %1").arg(offset).toStdString();
        ASSERT_TRUE(ScrollColumnsSideways(g.Grid, offset)) << step;
        EXPECT_GT(g.Grid->RowDetailPanelControl()->Width(), g.Grid->ClientWidth() / 2) << step;
      }
    }
}

// Columns that end before the client's edge: a panel as wide as the data area ends where the last
// column shown ends, whether the columns after it are hidden or gone, in either direction, also
// where the hidden one is fixed at the far side and the columns have no lines.
TEST(RowDetailModes, AWidthZeroPanelEndsWithTheLastColumnShown) {
  enum TLast { Hidden, Deleted, HiddenFarSideWithoutLines, ShownWithNoWidth };
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::Grouped, TRowModeCase::MemTableRows, TRowModeCase::TreeView})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (const TLast lastColumn : {Hidden, Deleted, HiddenFarSideWithoutLines, ShownWithNoWidth}) {
        const bool deleted = lastColumn == Deleted, shown = lastColumn == ShownWithNoWidth;
        const std::string what = SidewaysCaseName(mode, bidi) + (deleted                  ? ", last column deleted"
                                                                 : shown                  ? ", last column shown with no width"
                                                                 : lastColumn == Hidden ? ", last column hidden"
                                                                                        : ", last column hidden at the far side, no lines");
        TRowModeGrid g(mode);
        if (lastColumn == HiddenFarSideWithoutLines) {
          g.Grid->SetContraColCount(1);
          g.Grid->SetOptions(g.Grid->Options() - TDBGridOptions{dgColLines});
        }
        g.Grid->RowDetailPanel()->SetActive(true);
        g.Grid->RowDetailPanel()->SetWidth(0);
        g.Grid->RowDetailPanel()->SetHeight(40);
        g.Grid->SetBiDiMode(bidi);
        TColumnX* last = g.Grid->Columns()->Items(g.Grid->Columns()->Count() - 1);
        if (deleted) delete last;
        else if (shown) last->SetWidth(0);
        else last->SetVisible(false);
        QApplication::processEvents();
        g.GoTo(3);
        g.Grid->RowDetailPanel()->SetShown(true);
        QApplication::processEvents();
        TWinControl* panel = g.Grid->RowDetailPanelControl();
        ASSERT_TRUE(panel->Visible()) << what;
        TColumnX* lastShown = g.Grid->Columns()->Items(g.Grid->Columns()->Count() - (deleted || shown ? 1 : 2));
        const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(lastShown->Index()), g.Grid->Row());
        ASSERT_LT(cell.Right - cell.Left, g.Grid->ClientWidth()) << what;
        // The panel ends at the last shown column's end, less its line.
        if (g.Grid->UseRightToLeftAlignment()) {
          EXPECT_GT(panel->Left(), cell.Left) << what;
          EXPECT_LE(panel->Left(), cell.Right + 1) << what;
        } else {
          EXPECT_LT(panel->BoundsRect().Right, cell.Right + 1) << what;
          EXPECT_GE(panel->BoundsRect().Right, cell.Left - 1) << what;
        }
      }
}

// A record lower than the row panel's layout (a row height handler): the editor of a column on
// the layout's second line ends with the record's band and leaves the open panel uncovered.
TEST(RowDetailModes, ARowPanelEditorEndsWithTheRecordsBandAboveTheOpenPanel) {
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::MemTableRows})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = SidewaysCaseName(mode, bidi);
      TRowModeGrid g(mode);
      g.Grid->RowPanel()->SetActive(true);
      g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
      g.Grid->SetBiDiMode(bidi);
      g.NameColumn()->SetInRowLinePos(1);
      g.Grid->OnGetRowHeight = [](TObject*, Integer& Height) { Height = 20; };
      g.Grid->RowDetailPanel()->SetActive(true);
      g.Grid->RowDetailPanel()->SetHeight(40);
      QApplication::processEvents();
      g.Grid->SetFocus();
      g.GoTo(5);
      g.Grid->SetSelectedIndex(g.NameColumn()->Index());
      g.Grid->RowDetailPanel()->SetShown(true);
      QApplication::processEvents();
      PressKey(g.Grid, Qt::Key_F2);
      QApplication::processEvents();
      TWinControl* panel = g.Grid->RowDetailPanelControl();
      ASSERT_TRUE(panel->Visible()) << what;
      const TRect editor = g.Grid->InplaceEditor()->BoundsRect();
      TRect overlap;
      EXPECT_FALSE(g.Grid->InplaceEditor()->Visible() && IntersectRect(overlap, editor, panel->BoundsRect()))
          << what << ": editor bottom " << editor.Bottom << ", panel top " << panel->Top();
    }
}

// A panel column takes the pixels from its painted start to its grid line, in either direction
// and beside group bands too: one pixel past either end is its neighbour's.
TEST(RowDetailModes, APanelColumnTakesItsPaintedPixelsAndItsLineButNoMoreEitherWay) {
  for (const TPanelCase& c : ModesAndAGroupedRowPanel())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      if (!c.RowPanel) continue;
      const std::string what = CaseName(c, bidi);
      TRowModeGrid g(c.Mode);
      g.Grid->RowPanel()->SetActive(true);
      // Presses at a border would size its column rather than make one current.
      g.Grid->SetOptionsX(g.Grid->OptionsX() - TDBGridXOptions{dghColumnResize});
      g.Grid->SetBiDiMode(bidi);
      g.GoTo(5);
      const TPaintedFirstCells cells = PaintFirstCells(g);
      ASSERT_TRUE(cells.Rows.count(g.Grid->Row())) << what;
      const TRect r = cells.Rows.at(g.Grid->Row()).Text;
      const bool mirrored = g.Grid->UseRightToLeftAlignment();
      const Integer line = g.Grid->GridLineWidth(), step = mirrored ? -1 : 1;
      const Integer first = mirrored ? r.Right - 1 : r.Left, last = mirrored ? r.Left - line : r.Right - 1 + line;
      const Integer y = (r.Top + r.Bottom) / 2;
      const auto columnAt = [&](Integer X) {
        g.Click({X, y});
        return g.Grid->SelectedColumn()->FieldName().toStdString();
      };
      EXPECT_EQ(columnAt(first - step), "id") << what << ": before the first pixel";
      EXPECT_EQ(columnAt(first), "name") << what << ": the first pixel";
      EXPECT_EQ(columnAt(last), "name") << what << ": the line's last pixel";
      EXPECT_EQ(columnAt(last + step), "dept") << what << ": past the line";
    }
}

// A right-to-left row panel wider than the data area is read where it is painted, from the
// cell's right edge, whether or not it is scrolled: the editor covers its painted column, a
// press left of it reaches the column painted there, and the expand button opens the panel.
TEST(RowDetailModes, AWideRightToLeftRowPanelIsReadWhereItIsPaintedScrolledOrNot) {
  for (Integer scrolled : {0, 12}) {
    const std::string what = "scrolled by " + std::to_string(scrolled);
    TRowModeGrid g(TRowModeCase::RowPanel);
    PrepareButtons(g, bdRightToLeft);
    g.Grid->SetOptionsX(g.Grid->OptionsX() - TDBGridXOptions{dghColumnResize});
    g.Grid->Columns()->Items(2)->SetWidth(400);
    g.Grid->SetFocus();
    g.GoTo(5);
    g.Grid->SetSelectedIndex(g.NameColumn()->Index());
    g.Grid->ScrollByPixels(scrolled - g.Grid->LeftColOffset(), 0);
    QApplication::processEvents();
    ASSERT_EQ(g.Grid->LeftColOffset(), scrolled) << what;
    const TRect cell = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
    ASSERT_GT(g.Grid->ColWidths(g.Grid->IndicatorColCount()), cell.Width() + 100) << what << ": wider than the data area";
    const TPaintedFirstCells cells = PaintFirstCells(g);
    ASSERT_TRUE(cells.Rows.count(g.Grid->Row())) << what;
    const TPaintedFirstCell painted = cells.Rows.at(g.Grid->Row());
    const Integer y = (painted.Text.Top + painted.Text.Bottom) / 2;

    PressKey(g.Grid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(g.Grid->EditorMode() && g.Grid->InplaceEditor()) << what;
    EXPECT_EQ(g.Grid->InplaceEditor()->BoundsRect().Right, painted.Text.Right) << what << ": the editor's start";
    g.Grid->SetEditorMode(false);

    g.Click({painted.Text.Left - 20, y});
    EXPECT_EQ(g.Grid->SelectedColumn()->FieldName().toStdString(), "dept") << what << ": the column painted left of it";
    // Making a column current scrolls it into view: each press below comes back to the scroll.
    const auto scrollBack = [&] {
      g.Grid->ScrollByPixels(scrolled - g.Grid->LeftColOffset(), 0);
      QApplication::processEvents();
      ASSERT_EQ(g.Grid->LeftColOffset(), scrolled) << what;
    };
    scrollBack();
    g.Click({painted.Text.Left + 20, y});
    EXPECT_EQ(g.Grid->SelectedColumn()->FieldName().toStdString(), "name") << what << ": the first column";
    scrollBack();
    g.Click({painted.Strip.Left + 3, y});
    EXPECT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what << ": the expand button";
  }
}

// A press on a row's strip asks about that row's record, as the painting does, not about the
// current one: a refused row opens nothing from an allowed current row (the same press, once
// its row is allowed too, opens the panel: it hit the strip), and an allowed row's painted
// button opens its panel from a refused current row.
TEST(RowDetailModes, APressOnTheStripAsksAboutThePressedRowsRecord) {
  for (TRowModeCase mode : AllRowModes())
    for (Integer from : {5, 6}) {
      const std::string what = std::string(RowModeName(mode)) + ", from record " + std::to_string(from);
      TRowModeGrid g(mode);
      PrepareButtons(g, bdLeftToRight);
      bool allowAll = false;
      g.Grid->OnCheckRowHaveDetailPanel = [&](TObject*, bool& Has) {
        Has = allowAll || g.Data->FieldByName(QStringLiteral("id"))->AsInteger() % 2 == 1;
      };
      g.GoTo(from);
      const bool allowedCurrent = from % 2 == 1;
      // The nearest other row whose record is refused when the current one is allowed, and the
      // other way round.
      const TPaintedFirstCells cells = PaintFirstCells(g);
      Integer target = -1;
      for (const auto& [row, cell] : cells.Rows) {
        const Integer id = cell.Name.section(QLatin1Char(' '), -1).toInt();
        if (row != g.Grid->Row() && (id % 2 == 1) != allowedCurrent &&
            (target < 0 || std::abs(row - g.Grid->Row()) < std::abs(target - g.Grid->Row())))
          target = row;
      }
      ASSERT_GE(target, 0) << what;
      const TRect strip = cells.Rows.at(target).Strip;
      g.Click(TRowModeGrid::Middle(strip));
      EXPECT_EQ(g.Grid->RowDetailPanel()->Shown(), !allowedCurrent) << what;
      if (allowedCurrent) {
        allowAll = true;
        g.Click(TRowModeGrid::Middle(strip));
        EXPECT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what << ": the press hit the strip";
      }
    }
}

// Ctrl+Down and the keypad's + open the panel only on a current row whose record the handler,
// asked with that record current, allows (the tree's keypad keys open and close its nodes).
TEST(RowDetailModes, TheKeysOpenThePanelOnlyOnACurrentRowWhoseRecordIsAllowed) {
  for (TRowModeCase mode : AllRowModes())
    for (bool keypad : {false, true})
      for (Integer id : {5, 6}) {
        if (keypad && mode == TRowModeCase::TreeView) continue;
        const std::string what = std::string(RowModeName(mode)) + (keypad ? ", keypad +" : ", Ctrl+Down") +
                                 ", record " + std::to_string(id);
        TRowModeGrid g(mode);
        PrepareButtons(g, bdLeftToRight);
        g.Grid->OnCheckRowHaveDetailPanel = [&](TObject*, bool& Has) {
          Has = g.Data->FieldByName(QStringLiteral("id"))->AsInteger() % 2 == 1;
        };
        g.GoTo(id);
        if (keypad) PressKey(g.Grid, Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier);
        else PressKey(g.Grid, Qt::Key_Down, QString(), Qt::ControlModifier);
        EXPECT_EQ(g.Grid->RowDetailPanel()->Shown(), id % 2 == 1) << what;
        EXPECT_EQ(g.Data->FieldByName(QStringLiteral("id"))->AsInteger(), id) << what << ": the record stays";
      }
}

// An open data set without records still paints its blank row whole: the expand button stands
// in its strip past the group bands, and a press there is the button's, which opens no panel
// without a record. A closed data set or a grid without a link paints the strip plain, and a
// press there asks for no panel.
TEST(RowDetailModes, AnEmptyDataSetsBlankRowShowsTheExpandButton) {
  enum class TData { Empty, Closed, Unlinked };
  const std::map<TData, const char*> names{{TData::Empty, "empty"}, {TData::Closed, "closed"}, {TData::Unlinked, "no link"}};
  for (TRowModeCase mode : AllRowModes())
    for (const auto& [data, name] : names) {
      const std::string what = std::string(RowModeName(mode)) + ", " + name;
      TRowModeGrid g(mode);
      PrepareButtons(g, bdLeftToRight);
      g.Data->Close();
      if (data == TData::Empty) {
        if (auto* query = dynamic_cast<TADOQuery*>(g.Data)) query->SQL()->SetText("SELECT * FROM t WHERE id < 0");
        g.Data->Open();
        ASSERT_TRUE(g.Data->IsEmpty()) << what;
      }
      if (data == TData::Unlinked) g.Grid->SetDataSource(nullptr);
      Integer asked = 0;
      g.Grid->OnRowDetailPanelShow = [&](TObject*, bool& Allowed) {
        ++asked;
        EXPECT_FALSE(Allowed) << what;
      };
      QApplication::processEvents();
      ASSERT_LT(g.Grid->HeaderRowCount(), g.Grid->RowCount()) << what;
      const QImage image = GrabClient(g.Grid);
      const Integer gridCol = g.Grid->ColumnToGridCol(g.Grid->RowPanel()->Active() ? 0 : g.NameColumn()->Index());
      const TRect cell = g.Grid->CellRect(gridCol, g.Grid->HeaderRowCount());
      const Integer start = cell.Left + g.Grid->GroupIndentWidth();
      const TRect strip(start, cell.Top, start + TCustomDBGridX::DetailButtonWidth, cell.Bottom);
      const bool empty = data == TData::Empty;
      EXPECT_EQ(PaintedInOneColour(image, strip), !empty) << what << (empty ? ": the button" : ": no button");
      g.Click(TRowModeGrid::Middle(strip));
      EXPECT_EQ(asked, empty ? 1 : 0) << what;
      EXPECT_FALSE(g.Grid->RowDetailPanel()->Shown()) << what;
    }
}

// A row panel wider than the data area brings the column the keyboard moves to into view
// where it is painted, beside group bands too and in either direction: a column already in
// view stays put, one that fits ends at the data area's far edge or starts at its near edge,
// whichever it came from, and one wider than the area starts at its near edge. The id and name
// columns stand one above the other at the panel's start, both after the bands; the dept column
// beside them spans both lines.
TEST(RowDetailModes, TheKeyboardScrollsAWideRowPanelJustFarEnoughToShowThePaintedColumn) {
  for (const TPanelCase& c : ModesAndAGroupedRowPanel())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (bool wider : {false, true}) {
        if (!c.RowPanel) continue;
        const std::string what = CaseName(c, bidi) + (wider ? ", name wider" : "");
        TRowModeGrid g(c.Mode);
        TColumnX* id = g.Grid->Columns()->Items(0);
        TColumnX* dept = g.Grid->Columns()->Items(2);
        g.Grid->RowPanel()->SetActive(true);
        g.Grid->RowPanel()->SetNavKeysNavigationType(rpntCellToCellX);
        g.Grid->SetOptions(g.Grid->Options() - TDBGridOptions{dgEditing});
        g.NameColumn()->SetInRowLinePos(1);
        dept->SetInRowLineHeight(2);
        dept->SetWidth(g.Grid->Width() + 40);
        g.Grid->SetBiDiMode(bidi);
        g.Grid->SetFocus();
        g.GoTo(5);
        const bool mirrored = g.Grid->UseRightToLeftAlignment();
        const Integer line = g.Grid->GridLineWidth(), indent = g.Grid->GroupIndentWidth();
        const TRect area = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
        ASSERT_GT(g.Grid->ColWidths(g.Grid->IndicatorColCount()), area.Width()) << what;
        // The name column with the bands before it and its line just fits the area, or is half
        // a band wider than it.
        g.NameColumn()->SetWidth(area.Width() - line - indent + (wider ? std::max<Integer>(indent / 2, 1) : 0));
        QApplication::processEvents();
        ASSERT_EQ(g.Grid->SelectedColumn(), id) << what;
        ASSERT_EQ(g.Grid->LeftColOffset(), 0) << what;
        // The current column's pixels and line, counted from the edge the columns start at.
        const auto span = [&](Integer& Start, Integer& End) {
          const TPaintedFirstCells cells = PaintFirstCells(g, g.Grid->SelectedColumn());
          ASSERT_TRUE(cells.Rows.count(g.Grid->Row())) << what;
          const TRect r = cells.Rows.at(g.Grid->Row()).Text;
          Start = mirrored ? area.Right - r.Right : r.Left - area.Left;
          End = (mirrored ? area.Right - r.Left : r.Right - area.Left) + line;
        };
        struct TMove {
          int Key;
          Qt::KeyboardModifiers Modifiers;
          const char* Field;
        };
        const int forward = mirrored ? Qt::Key_Left : Qt::Key_Right, back = mirrored ? Qt::Key_Right : Qt::Key_Left;
        const std::vector<TMove> moves{
            {Qt::Key_Tab, Qt::NoModifier, "name"},      {Qt::Key_Tab, Qt::NoModifier, "dept"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "name"}, {Qt::Key_Backtab, Qt::ShiftModifier, "id"},
            {forward, Qt::NoModifier, "dept"},          {back, Qt::NoModifier, "id"},
            {Qt::Key_Down, Qt::NoModifier, "name"},     {Qt::Key_Up, Qt::NoModifier, "id"}};
        for (const TMove& move : moves) {
          const Integer before = g.Grid->LeftColOffset();
          PressKey(g.Grid, move.Key, QString(), move.Modifiers);
          QApplication::processEvents();
          const std::string step = what + ", to " + move.Field;
          ASSERT_EQ(g.Grid->SelectedColumn()->FieldName().toStdString(), move.Field) << step;
          Integer start = 0, end = 0;
          span(start, end);
          const Integer scrolled = g.Grid->LeftColOffset() - before, visible = area.Width();
          const std::string place = ": from " + std::to_string(start) + " to " + std::to_string(end) + " of " +
                                    std::to_string(visible) + ", scrolled by " + std::to_string(scrolled);
          if (start + scrolled >= 0 && end + scrolled <= visible)
            EXPECT_EQ(scrolled, 0) << step << ": in view already" << place;
          else if (end - start > visible)
            EXPECT_EQ(start, 0) << step << ": wider than the area" << place;
          else if (start + scrolled < 0)
            EXPECT_EQ(start, 0) << step << ": brought in at the near edge" << place;
          else
            EXPECT_EQ(end, visible) << step << ": brought in at the far edge" << place;
        }
      }
}

// Beside an open panel the current row's cells keep the record's own height: a check box and
// the red mark of an empty required field stand in it, and below it, beside the panel, the
// grid's colour shows, crossed only by the group bands and tree lines of the first column.
TEST(RowDetailModes, BesideAnOpenPanelTheCurrentRowsCellsKeepTheRecordsHeight) {
  using dbgridtest::AnyPixel;
  using dbgridtest::BoundsOfInk;
  using dbgridtest::Rgb;
  for (TRowModeCase mode : AllRowModes()) {
    const std::string what = RowModeName(mode);
    TRowModeGrid g(mode);
    TColumnX* check = g.Grid->Columns()->Items(2);
    check->SetCheckboxes(true);
    check->KeyList()->Add("D2");
    check->KeyList()->Add("D1");
    TColumnX* required = g.Grid->Columns()->Add();
    required->SetFieldName(QStringLiteral("parent"));
    required->SetWidth(60);
    required->SetHighlightRequired(true);
    g.Data->FieldByName(QStringLiteral("parent"))->SetRequired(true);
    PrepareButtons(g, bdLeftToRight);
    // A narrow panel leaves the cells beside it in view.
    g.Grid->RowDetailPanel()->SetWidth(10);
    // Record 5 has no parent: the required field is empty.
    g.GoTo(5);
    const TPaintedFirstCells before = PaintFirstCells(g);
    ASSERT_TRUE(before.Rows.count(g.Grid->Row())) << what;
    g.Click(TRowModeGrid::Middle(before.Rows.at(g.Grid->Row()).Strip));
    ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
    g.Data->Edit();
    // Where each column's cell of the current row was painted.
    std::map<TColumnX*, TRect> painted;
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
      const TRect row = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
      if (Rect.Top >= row.Top && Rect.Top < row.Bottom) painted[Column] = Rect;
    };
    g.Grid->Invalidate();
    const QImage image = GrabClient(g.Grid);
    g.Grid->OnDrawColumnCell = nullptr;
    const Integer row = g.Grid->Row();
    const TRect panel = g.Grid->RowDetailPanelControl()->BoundsRect();
    const Integer recordBottom = panel.Top;
    const TRect indicator = g.Grid->CellRect(0, row);
    ASSERT_GT(indicator.Bottom, recordBottom + 20) << what << ": the row holds the panel";
    ASSERT_TRUE(painted.count(check) && painted.count(required)) << what;
    const TColor color = Rgb(g.Grid->Color());
    const auto besidePanel = [&](const TRect& R) { return TRect(R.Left, recordBottom, R.Right, indicator.Bottom); };

    const TRect box = painted.at(check);
    EXPECT_EQ(box.Bottom, recordBottom) << what << ": the check box's cell";
    const TRect ink = BoundsOfInk(image, TRect(box.Left + 1, indicator.Top + 1, box.Right - 1, indicator.Bottom - 1), color);
    EXPECT_FALSE(ink.IsEmpty()) << what;
    EXPECT_LE(ink.Bottom, recordBottom) << what << ": the check box stands in the record's part";
    EXPECT_GE(ink.Top, indicator.Top) << what;

    const TRect mark = painted.at(required);
    const TRect recordLine(mark.Left, recordBottom - 1, mark.Right, recordBottom);
    EXPECT_TRUE(AnyPixel(image, recordLine, Rgb(clRed))) << what << ": the red line under the record";
    EXPECT_FALSE(AnyPixel(image, besidePanel(mark), Rgb(clRed))) << what << ": none beside the panel";

    // The cells right of the panel, and the indicator, show the grid's colour below the record.
    for (const TRect& cell : {box, mark, indicator}) {
      const TRect below = besidePanel(cell);
      EXPECT_TRUE(PaintedInOneColour(image, TRect(below.Left, below.Top, below.Right - 1, below.Bottom))) << what;
      EXPECT_EQ(dbgridtest::PixelAt(image, below.Left + 1, below.Top + 1), color) << what;
    }
    // Left of the panel the first column's bands (grouped) and tree lines run on.
    const TRect first = g.Grid->CellRect(g.Grid->ColumnToGridCol(g.Grid->RowPanel()->Active() ? 0 : 1), row);
    const TRect lead(first.Left, recordBottom, panel.Left, indicator.Bottom - 1);
    const bool runsOn = mode == TRowModeCase::Grouped || mode == TRowModeCase::TreeView;
    EXPECT_EQ(!PaintedInOneColour(image, lead), runsOn) << what << ": the lines left of the panel";
    g.Data->Cancel();
  }
}

// A row panel's columns on the current row all keep the cell's being current; only while the
// grid has the focus is the current column selected and focused, the others neither.
TEST(RowDetailModes, OnlyAFocusedGridSelectsTheCurrentPanelColumnAndEveryColumnStaysCurrent) {
  for (const TPanelCase& c : ModesAndAGroupedRowPanel())
    for (bool focused : {false, true}) {
      if (!c.RowPanel) continue;
      const std::string what = CaseName(c, bdLeftToRight) + (focused ? ", focused" : ", not focused");
      TRowModeGrid g(c.Mode);
      g.Grid->RowPanel()->SetActive(true);
      TEdit other(g.Form);
      other.SetParent(g.Form);
      other.SetBounds(0, 235, 40, 20);
      if (focused) g.Grid->SetFocus();
      else other.SetFocus();
      g.GoTo(5);
      g.Grid->SetSelectedIndex(g.NameColumn()->Index());
      QApplication::processEvents();
      ASSERT_EQ(g.Grid->Focused(), focused) << what;
      std::map<String, TGridDrawState> states;
      g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState State) {
        const TRect row = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
        if (Rect.Top >= row.Top && Rect.Top < row.Bottom) states[Column->FieldName()] = State;
      };
      g.Grid->Invalidate();
      (void)GrabClient(g.Grid);
      g.Grid->OnDrawColumnCell = nullptr;
      ASSERT_EQ(states.size(), 3u) << what;
      for (const auto& [field, state] : states) {
        const bool current = field == QStringLiteral("name");
        const std::string column = what + ", " + field.toStdString();
        EXPECT_TRUE(state.Contains(gdCurrent)) << column;
        EXPECT_EQ(state.Contains(gdSelected), focused && current) << column;
        EXPECT_EQ(state.Contains(gdFocused), focused && current) << column;
      }
    }
}

// Whether the grid painted the current row's columns in one panel cell: the last column's
// cell then starts inside the first data column's.
bool PaintedAsRowPanel(TRowModeGrid& G) {
  std::map<TColumnX*, TRect> painted;
  G.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
    const TRect row = G.Grid->CellRect(G.Grid->IndicatorColCount(), G.Grid->Row());
    if (Rect.Top >= row.Top && Rect.Top < row.Bottom) painted[Column] = Rect;
  };
  G.Grid->Invalidate();
  (void)GrabClient(G.Grid);
  G.Grid->OnDrawColumnCell = nullptr;
  TColumnX* last = G.Grid->Columns()->Items(G.Grid->Columns()->Count() - 1);
  const TRect first = G.Grid->CellRect(G.Grid->IndicatorColCount(), G.Grid->Row());
  return painted.count(last) && painted.at(last).Left < first.Right;
}

// The grid's row panel takes another's settings; none given while the grid is read from a
// stream switches it on.
TEST(RowDetailModes, TheRowPanelTakesAnothersSettingsAndNoneReadFromAStreamSwitchesItOn) {
  for (TRowModeCase mode : AllRowModes()) {
    const std::string what = RowModeName(mode);
    TRowModeGrid g(mode);
    g.GoTo(5);
    TGridRowPanelX other;
    other.SetActive(mode != TRowModeCase::RowPanel);
    g.Grid->SetRowPanel(&other);
    QApplication::processEvents();
    EXPECT_EQ(g.Grid->RowPanel()->Active(), other.Active()) << what;
    EXPECT_EQ(PaintedAsRowPanel(g), other.Active()) << what << ": assigned";
    other.SetActive(false);
    g.Grid->SetRowPanel(&other);
    QApplication::processEvents();
    ASSERT_FALSE(PaintedAsRowPanel(g)) << what;
    g.Grid->BeginLoading();
    g.Grid->SetRowPanel(nullptr);
    g.Grid->EndLoading();
    QApplication::processEvents();
    EXPECT_TRUE(g.Grid->RowPanel()->Active()) << what;
    EXPECT_TRUE(PaintedAsRowPanel(g)) << what << ": none read from a stream";
  }
}

}  // namespace
