// An open row detail panel shows only over the data rows: where its record scrolls up under the
// titles, those keep their own pixels, and a panel reaching down ends above the footers, in the ways
// the grid shows rows and in either direction.
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::AnyPixel;
using dbgridtest::GrabClient;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

// A colour the grid paints nowhere, so that any pixel of it is the panel's.
constexpr TColor PanelColor = clFuchsia;

std::string CaseName(TRowModeCase Mode, TBiDiMode Bidi) {
  return std::string(RowModeName(Mode)) + (Bidi == bdRightToLeft ? ", right to left" : ", left to right");
}

// Opens the panel under record 5 of a grid of the mode read in the given direction.
void OpenPanel(TRowModeGrid& G, TBiDiMode Bidi, Integer Height) {
  G.Grid->RowDetailPanel()->SetActive(true);
  G.Grid->RowDetailPanel()->SetColor(PanelColor);
  G.Grid->RowDetailPanel()->SetHeight(Height);
  G.Grid->SetBiDiMode(Bidi);
  G.GoTo(5);
  G.Grid->RowDetailPanel()->SetShown(true);
  QApplication::processEvents();
}

// Where the data rows end: the titles above them, the footers below.
struct TDataRows {
  Integer Top, Bottom;
};

TDataRows DataRowsOf(TCustomDBGridX* Grid) {
  TGridDrawInfoX di;
  Grid->FillDrawInfo(di);
  return {di.Vert.FixedEnd, di.Vert.ContraStart};
}

// Scrolled by pixels, the record's row goes on up under the titles with the panel below its
// band; the titles stay painted over the part of the panel that reaches under them, and the
// panel shows whole again once scrolled back.
TEST(DetailPanelClip, ThePanelOfARecordScrolledUnderTheTitlesLeavesTheTitlesTheirPixels) {
  for (TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::MemTableRows, TRowModeCase::TreeView})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = CaseName(mode, bidi);
      TRowModeGrid g(mode);
      g.Grid->VertScrollBar()->SetSmoothStep(true);
      OpenPanel(g, bidi, 40);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const Integer row = g.Grid->Row();
      g.Grid->SetTopRow(row);
      QApplication::processEvents();
      TWinControl* panel = g.Grid->RowDetailPanelControl();
      const TDataRows data = DataRowsOf(g.Grid);
      for (Integer turn = 0; turn < 20 && panel->Visible() && panel->BoundsRect().Top >= data.Top; ++turn)
        g.Wheel(TRowModeGrid::Middle(g.Grid->CellRect(0, row)), -120);
      ASSERT_TRUE(panel->Visible()) << what;
      ASSERT_LT(panel->BoundsRect().Top, data.Top) << what << ": the panel reaches under the titles";
      const QImage image = GrabClient(g.Grid);
      EXPECT_FALSE(AnyPixel(image, TRect(0, 0, image.width(), data.Top), Rgb(PanelColor))) << what << ": the titles";
      EXPECT_TRUE(AnyPixel(image, TRect(0, data.Top, image.width(), data.Bottom), Rgb(PanelColor)))
          << what << ": the panel below them";
      // Scrolled back down below the titles, the panel shows whole again, from its top.
      for (Integer turn = 0; turn < 20 && panel->BoundsRect().Top < data.Top; ++turn)
        g.Wheel(TRowModeGrid::Middle(g.Grid->CellRect(0, row)), 120);
      const TRect whole = panel->BoundsRect();
      ASSERT_GE(whole.Top, data.Top) << what;
      const QImage back = GrabClient(g.Grid);
      EXPECT_TRUE(AnyPixel(back, TRect(whole.Left, whole.Top, whole.Right, whole.Top + 3), Rgb(PanelColor)))
          << what << ": the panel's top, back in view";
    }
}

// A panel "to the bottom" ends where the data rows do, over the footers' top: reaching under
// them it would make its row taller than the rows' area, and a row that never fits in it is never
// shown with its panel (it opened on any row but the top one and showed nothing).
TEST(DetailPanelClip, APanelToTheBottomEndsAboveTheFootersOnAnyRow) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = CaseName(mode, bidi);
      TRowModeGrid g(mode);
      g.Grid->SetFooterRowCount(1);
      OpenPanel(g, bidi, 0);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      // The record's row second from the top, so that its panel has room to show.
      g.Grid->SetTopRow(g.Grid->Row() - 1);
      QApplication::processEvents();
      TWinControl* panel = g.Grid->RowDetailPanelControl();
      ASSERT_TRUE(panel->Visible()) << what;
      const TDataRows data = DataRowsOf(g.Grid);
      EXPECT_EQ(panel->BoundsRect().Bottom, data.Bottom) << what;
      const QImage image = GrabClient(g.Grid);
      EXPECT_FALSE(AnyPixel(image, TRect(0, data.Bottom, image.width(), image.height()), Rgb(PanelColor)))
          << what << ": the footers";
      EXPECT_TRUE(AnyPixel(image, TRect(0, data.Top, image.width(), data.Bottom), Rgb(PanelColor)))
          << what << ": the panel over the data rows";
    }
}

}  // namespace
