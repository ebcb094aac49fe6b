// Pixels of the painted grid on the offscreen platform, sampled away from edges and text.
#include "grid/tests/GridsXTestGrid.h"
#include <QScreen>
#include <gtest/gtest.h>

namespace {
// System colour constants are turned into RGB so they can be compared with grabbed pixels.
TColor Rgb(TColor C) { return ColorToRGB(C); }

// The middle of a cell, away from its 3-D edges and focus rectangle.
TPoint Middle(TTestGrid& G, Integer ACol, Integer ARow) {
  const TRect r = G.CellRect(ACol, ARow);
  // Integer midpoint; for example a cell spanning x 65 to 129 has its middle at x 97.
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// One expected colour at one point of a painted grid.
struct TPixelProbe {
  TPoint At;
  TColor Color;
  const char* What;
};

// Each failing probe is reported with its description and coordinates.
void ExpectPixels(const QImage& Image, std::initializer_list<TPixelProbe> Probes) {
  for (const TPixelProbe& p : Probes)
    EXPECT_EQ(PixelAt(Image, p.At.X, p.At.Y), p.Color) << p.What << " at " << p.At.X << "," << p.At.Y;
}
}  // namespace

TEST(GridsXPaint, BandsCellsAndLines) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  const QImage img = f.Grab();
  // Row 0 is the fixed row and row 2 a data row, both taken in column 2.
  const TPoint fixed = Middle(g, 2, 0), data = Middle(g, 2, 2);
  const TRect cell = g.CellRect(2, 2);
  const TGridDrawInfoX di = g.Info();
  // cell.Right and cell.Bottom are the pixels of the grid lines after the cell; DataEnd is where
  // the last cell ends on each axis.
  ExpectPixels(img, {{fixed, Rgb(clBtnFace), "a fixed cell"},
                     {data, Rgb(clWindow), "a data cell"},
                     {{cell.Right, data.Y}, Rgb(clSilver), "data lines take the bright line colour"},
                     {{data.X, cell.Bottom}, Rgb(clSilver), "across as well"},
                     {{di.Horz.DataEnd + 10, 40}, Rgb(clWindow), "empty space beside the cells"},
                     {{40, di.Vert.DataEnd + 10}, Rgb(clWindow), "and below them"}});
  EXPECT_FALSE(g.Painted.empty());
  // Every cell recorded as painted lies in a column below 5.
  for (const TGridCoord& c : g.Painted) EXPECT_LT(c.X, 5);
}

// A paint draws its own lines only, in its own colours and in the order it first used them
// (where lines of two colours cross, the later colour shows): a grid painted after others
// with more lines and other colours looks as one painted for the first time.
TEST(GridsXPaint, APaintDrawsItsOwnLinesInItsOwnColoursWhateverWasPaintedBefore) {
  struct TLook {
    Integer Rows;
    TColor Down, Across;
  };
  const auto apply = [](TTestGrid& G, const TLook& Look) {
    G.SetRowCount(Look.Rows);
    // Lines of kind 3 get the Down colour and all other lines get the Across colour.
    G.LineColor = [Look](Integer, Integer, Byte Kind) { return Kind == 3 ? Look.Down : Look.Across; };
    G.Invalidate();
  };
  TGridOnForm reused;
  // The row count grows, then shrinks, then grows again while the colours swap roles, so lines
  // left from an earlier paint, or an old colour order, would show as differences from the fresh
  // grid.
  for (const TLook& look : {TLook{20, clRed, clBlue}, TLook{6, clGreen, clRed}, TLook{12, clBlue, clRed}}) {
    SCOPED_TRACE(look.Rows);
    QImage fresh;
    {
      TGridOnForm first;
      apply(*first.Grid, look);
      fresh = first.Grab();
    }
    reused.Grid->SetFocus();
    apply(*reused.Grid, look);
    EXPECT_EQ(reused.Grab(), fresh);
  }
}

TEST(GridsXPaint, SelectionIsHighlightedButNotTheFocusedCell) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  g.MoveToCell(2, 2, true, false, false);
  // Cells (2,2) to (3,3) are selected; the current cell keeps the window colour unless
  // goDrawFocusSelected is set.
  g.MoveAnchor({3, 3}, false);
  const QImage img = f.Grab();
  const TPoint anchor = Middle(g, 3, 3), current = Middle(g, 2, 2);
  EXPECT_EQ(PixelAt(img, anchor.X, anchor.Y), Rgb(clHighlight));
  EXPECT_EQ(PixelAt(img, current.X, current.Y), Rgb(clWindow));
  EXPECT_TRUE(g.StateOf(2, 2).Contains(gdFocused));
  EXPECT_TRUE(g.StateOf(3, 3).Contains(gdSelected));
  EXPECT_TRUE(g.StateOf(2, 0).Contains(gdFixed));

  // With goDrawFocusSelected the focused cell is highlighted like the rest of the selection.
  g.SetGridOptions(g.GridOptions() + TGridOptionsX{goDrawFocusSelected});
  const QImage again = f.Grab();
  EXPECT_EQ(PixelAt(again, current.X, current.Y), Rgb(clHighlight));
}

TEST(GridsXPaint, ScrolledOutPixelsOfTheFirstRowStayUnderTheFixedRows) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  g.SetRowCount(30);
  g.SmoothVert = true;
  g.CalcVertScrollExtent();
  // Row 1 would start at 25 - 5 = 20 after the scroll, but its top five pixels are hidden under
  // the fixed row, so pixel y 20 still shows the fixed colour.
  g.ScrollByPixels(0, 5);
  ASSERT_EQ(g.TopRowOffset(), 5);
  EXPECT_EQ(g.CellRect(2, 1).Top, 25) << "the first row is clipped at the fixed rows";
  const QImage img = f.Grab();
  EXPECT_EQ(PixelAt(img, Middle(g, 2, 0).X, 20), Rgb(clBtnFace));
  EXPECT_EQ(PixelAt(img, Middle(g, 2, 1).X, 30), Rgb(clWindow));
}

TEST(GridsXPaint, ContraRowsAndOutOfBoundaryAreas) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  // One contra row makes row 5 a footer; the 20-pixel top indent moves row 0 down to y 20 and
  // leaves a band painted in the fixed colour.
  g.SetContraRowCount(1);
  g.SetFixedColor(clYellow);
  g.OutBoundaryData()->SetTopIndent(20);
  const TGridDrawInfoX di = g.Info();
  EXPECT_EQ(g.CellRect(2, 0).Top, 20);
  const QImage img = f.Grab();
  const TPoint footer = Middle(g, 2, 5), footerFixed = Middle(g, 0, 5);
  // The footer row starts one pixel after ContraStart, just past the separator line, and its
  // middle lies 12 pixels further down.
  EXPECT_EQ(footer.Y, di.Vert.ContraStart + 1 + 12);
  // clYellow is compared without Rgb because it is already a plain colour and not a system one.
  ExpectPixels(img, {{{200, 10}, clYellow, "the band above the cells"},
                     {footer, Rgb(clWindow), "a footer cell"},
                     {footerFixed, clYellow, "the footer's fixed cell"},
                     {{footer.X, di.Vert.ContraStart}, Rgb(clGray), "the contra separator is dark"},
                     {{footer.X, di.Vert.ContraStart - 10}, Rgb(clWindow), "space between data and footer"}});
  bool footerPainted = false;
  for (const TGridCoord& c : g.Painted) footerPainted |= c.Y == 5;
  EXPECT_TRUE(footerPainted);
  // The footer cell is never part of the selection.
  EXPECT_FALSE(g.StateOf(2, 5).Contains(gdSelected));
}

TEST(GridsXPaint, NoDefaultDrawingLeavesCellsToThePainter) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  // With default drawing off the cells are left to the painter, but lines are still drawn, and the
  // empty space still takes the grid colour.
  g.SetDefaultCellDrawing(false);
  g.SetColor(clRed);
  const QImage img = f.Grab();
  const TGridDrawInfoX di = g.Info();
  const TRect cell = g.CellRect(2, 2);
  EXPECT_EQ(PixelAt(img, cell.Right, cell.Top + 5), Rgb(clSilver)) << "lines are still drawn";
  EXPECT_EQ(PixelAt(img, di.Horz.DataEnd + 10, 40), clRed) << "and the empty space";
}

TEST(GridsXPaint, RowsWithoutVerticalLinesAreWidenedOverTheGap) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  // Without vertical lines, selecting (2,2) to (3,2) must fill the gap where the line would be.
  g.SetGridOptions(g.GridOptions() - TGridOptionsX{goVertLine});
  g.MoveToCell(2, 2, true, false, false);
  g.MoveAnchor({3, 2}, false);
  const QImage img = f.Grab();
  const TRect cell = g.CellRect(3, 2);
  EXPECT_EQ(PixelAt(img, cell.Right, cell.Top + 5), Rgb(clHighlight)) << "the fill covers the missing line";
}

TEST(GridsXPaint, RightToLeftPutsTheFixedColumnAtTheRight) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  g.SetBiDiMode(bdRightToLeft);
  const QImage img = f.Grab();
  const Integer w = g.ClientWidth();
  const TRect cell = g.CellRect(1, 1);
  // In right-to-left mode the fixed column takes the rightmost 65 pixels, and column 1 ends at its
  // left edge.
  EXPECT_EQ(cell.Right, w - 65);
  ExpectPixels(img, {{{w - 30, 40}, Rgb(clBtnFace), "the fixed column"},
                     {{w - 100, 40}, Rgb(clWindow), "the first data column beside it"},
                     {{cell.Left - 1, 40}, Rgb(clSilver), "its line lies on its left"}});
}

TEST(GridsXPaint, ExtendedVerticalLinesFadeThroughTheEmptySpace) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  // The right line of column 2 is sampled 3 pixels below the last row, first without the extension
  // option and then with it.
  const Integer lineX = g.CellRect(2, 1).Right;
  const Integer below = g.Info().Vert.DataEnd + 3;
  EXPECT_EQ(PixelAt(f.Grab(), lineX, below), Rgb(clWindow));
  g.SetGridOptions(g.GridOptions() + TGridOptionsX{goExtendVertLinesX});
  const TColor faded = PixelAt(f.Grab(), lineX, below);
  EXPECT_NE(faded, Rgb(clWindow)) << "the line goes on below the last row";
  // The red part of the faded pixel is at least that of the line colour, so the fade runs from the
  // line colour towards the background.
  EXPECT_GE(GetRValue(faded), GetRValue(Rgb(clSilver))) << "starting from the line colour towards the background";
}

TEST(GridsXPaint, FrozenColumnsPaintAsDataBehindADarkSeparator) {
  TGridOnForm f;
  TTestGrid& g = *f.Grid;
  // With two fixed columns, one of them frozen, column 1 paints as data while column 0 stays
  // fixed, and the separator lies at FixedEnd - 1.
  g.SetFixedCols(2);
  g.SetFrozenColCount(1);
  const QImage img = f.Grab();
  const TPoint frozen = Middle(g, 1, 2), fixed = Middle(g, 0, 2);
  ExpectPixels(img, {{frozen, Rgb(clWindow), "a frozen cell"},
                     {fixed, Rgb(clBtnFace), "a fixed cell"},
                     {{g.Info().Horz.FixedEnd - 1, frozen.Y}, Rgb(clGray), "the separator after the frozen column"}});
  EXPECT_FALSE(g.StateOf(1, 2).Contains(gdFixed));
  EXPECT_TRUE(g.StateOf(0, 2).Contains(gdFixed));
}

// A click on the partly shown corner cell scrolls both axes in one step; only the strips the
// window scroll uncovers are painted again, so the kept pixels must match a full repaint in
// either reading order.
TEST(GridsXPaint, ScrollingBothAxesAtOnceKeepsThePictureInEitherReadingOrder) {
  // The pixels the window keeps, as its screen has them, not a fresh rendering.
  const auto shown = [](TGridOnForm& F) {
    QApplication::processEvents();
    QWidget* top = F.Grid->Handle()->window();
    const TRect client = F.Grid->ClientRectInWindow();
    const QPoint at = F.Grid->Handle()->mapTo(top, QPoint(client.Left, client.Top));
    // Only the grid's client area is grabbed from the screen, in window coordinates.
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), client.Width(), client.Height()).toImage();
  };
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    TGridOnForm f;
    TTestGrid& g = *f.Grid;
    g.SetColCount(20);
    g.SetRowCount(30);
    g.SetBiDiMode(mode);
    g.CellPainter = [&g](Integer ACol, Integer ARow, const TRect& R) {
      // Each cell gets its own colour from its column and row, for example column 3, row 2 gives
      // RGB(36, 16, 200), so a strip moved to the wrong place would show a mismatched colour.
      g.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(ACol * 12, ARow * 8, 200)));
      g.Canvas()->FillRect(R);
    };
    g.Invalidate();
    shown(f);
    const TGridDrawInfoX di = g.Info();
    // The cell just past the last fully shown column and row is the partly shown corner cell.
    const Integer col = di.Horz.LastFullCell + 1, row = di.Vert.LastFullCell + 1;
    ASSERT_LT(di.Horz.LastFullCellEnd, di.Horz.DataEnd) << "a column is partly shown";
    ASSERT_LT(di.Vert.LastFullCellEnd, di.Vert.DataEnd) << "a row is partly shown";
    const TRect corner = g.CellRect(col, row);
    f.Click((corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2);
    ASSERT_EQ(g.Col(), col);
    ASSERT_EQ(g.Row(), row);
    // LeftCol and TopRow above 1 show that both axes scrolled in the same click.
    ASSERT_GT(g.LeftCol(), 1);
    ASSERT_GT(g.TopRow(), 1);
    const QImage scrolled = shown(f);
    // Invalidating forces a full repaint, which is then compared with the pixels the scroll kept.
    g.Invalidate();
    EXPECT_TRUE(scrolled == shown(f)) << "the kept pixels differ from a full repaint";
  }
}
