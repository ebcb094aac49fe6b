// Drawing geometry, hit tests and scrolling of the base grid. Until the window exists the
// control size (320 x 120 by default: 64 x 24 cells with one-pixel lines) is the client.
#include "grid/tests/GridsXTestGrid.h"
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// With 64-pixel cells and one-pixel lines, the first data column starts at 64 + 1 = 65. Columns 1
// to 3 end with their lines at 129, 194 and 259, so the last whole one ends at 260. Column 4
// starts at 260 and is cut at 320. Rows work the same way vertically: row 3's line is at 99, row 4
// is cut at 120, and with no contra rows ContraStart is the client height.
TEST(GridsXGeometry, AxesOfAFreshGrid) {
  TTestGrid g(nullptr);
  const TGridDrawInfoX di = g.Info();
  EXPECT_EQ(di.Horz.FixedEnd, 65);
  EXPECT_EQ(di.Horz.DataEnd, 320) << "the column cut by the edge ends at the limit";
  EXPECT_EQ(di.Horz.LastFullCell, 3);
  EXPECT_EQ(di.Horz.LastFullCellEnd, 260);
  EXPECT_EQ(di.Vert.FixedEnd, 25);
  EXPECT_EQ(di.Vert.LastFullCell, 3);
  EXPECT_EQ(di.Vert.ContraStart, 120);
  EXPECT_EQ(g.FullyVisibleColCount(), 3);
}

TEST(GridsXGeometry, CellsUnderPoints) {
  TTestGrid g(nullptr);
  // The setup is the same as a left-to-right grid but with one contra column taking the right
  // band.
  g.SetContraColCount(1);  // contra column 5 at the right edge: ContraStart = 320 - 65 - 1
  struct Case {
    Integer X, Y;
    TGridCoord Cell;
  };
  // The point pairs sit on each side of a boundary: a cell's last pixel against the next one's
  // first, the data band against the contra band, and inside against outside the client.
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, {0, 0}},
           {64, 24, {0, 0}},     // the grid line belongs to the cell before it
           {65, 25, {1, 1}},
           {129, 49, {1, 1}},
           {254, 30, {3, 1}},    // exactly at ContraStart: still the data lines
           {255, 30, {5, 1}},    // the contra column
           {200, 130, {-1, -1}}, // below the last row
           {-1, 10, {-1, -1}}})
    EXPECT_EQ(g.CellAtPoint(c.X, c.Y), c.Cell) << c.X << "," << c.Y;
}

TEST(GridsXGeometry, ScreenRectanglesOfCellsAndRanges) {
  TTestGrid g(nullptr);
  // A rectangle's right and bottom are exclusive, so cell (1,1) covers pixels 65 to 128 and the
  // line at 129 is outside it.
  EXPECT_EQ(g.CellRect(1, 1), TRect(65, 25, 129, 49));
  EXPECT_EQ(g.CellRect(4, 1), TRect(260, 25, 320, 49)) << "a cut cell is clipped to the data band";
  TRect withLines;
  // With lines included, the range's right edge moves past column 2's line: 194 + 1 = 195. Its
  // bottom moves past row 2's line: 74 + 1 = 75.
  g.GridRectToScreen({1, 1, 2, 2}, withLines, true);
  EXPECT_EQ(withLines, TRect(65, 25, 195, 75));
  // Column 1 leaves the view and column 2 takes its place at 65, which the point (70, 30) then
  // confirms. The fixed column 0 stays where it was.
  g.SetLeftCol(2);
  EXPECT_TRUE(g.CellRect(1, 1).IsEmpty()) << "a scrolled-out cell has no rectangle";
  EXPECT_EQ(g.CellRect(0, 1), TRect(0, 25, 64, 49));
  EXPECT_EQ(g.CellAtPoint(70, 30), (TGridCoord{2, 1}));
}

TEST(GridsXGeometry, ARangeBeginningBeyondTheLastColumnHasNoRectangle) {
  TTestGrid g(nullptr);
  g.SetContraColCount(1);  // column 5, the last one
  g.OutBoundaryData()->RightIndent = 10;
  for (const TGridRectX range : std::initializer_list<TGridRectX>{{6, 1, 6, 1}, {8, 1, 9, 1}}) {
    // The rectangle starts out non-empty so that the expectation proves GridRectToScreen clears it
    // rather than leaving it untouched.
    TRect r(1, 1, 2, 2);
    g.GridRectToScreen(range, r, false);
    EXPECT_EQ(r, TRect()) << range.Left;
  }
}

TEST(GridsXGeometry, HiddenLinesTakeNoSpaceAndAreSteppedOver) {
  TTestGrid g(nullptr);
  g.SetColCount(10);
  // A width of -1 hides column 2 completely. A width of 0 on column 3 keeps only its line.
  g.SetColWidths(2, -1);
  g.SetColWidths(3, 0);
  // Column 1's line is at 129, column 2 takes nothing, and column 3's single line falls at 130, so
  // column 4 starts at 131.
  EXPECT_EQ(g.CellAtPoint(130, 30).X, 3) << "a width of 0 still holds its grid line";
  EXPECT_EQ(g.CellAtPoint(131, 30).X, 4);
  EXPECT_EQ(g.CellRect(4, 1).Left, 131);
  // One line step from LeftCol 1 skips both column 2, which shows nothing, and column 3, which
  // shows only its line.
  g.ModifyScrollBar(SB_HORZ, SB_LINEDOWN, 0, true);
  EXPECT_EQ(g.LeftCol(), 4) << "a line step passes the columns that show nothing";
}

TEST(GridsXGeometry, FrozenColumnsAreFixedOnScreenButSelectable) {
  TTestGrid g(nullptr);
  // Two fixed columns end at 130. Freezing one of them makes column 1 start its frozen band at 65,
  // in the fixed area, while it stays a column the cursor can enter.
  g.SetFixedCols(2);
  g.SetFrozenColCount(1);
  const TGridDrawInfoX di = g.Info();
  EXPECT_EQ(di.Horz.FrozenStart, 65);
  EXPECT_EQ(di.Horz.FixedEnd, 130);
  g.MoveToCell(1, 2, true, false, false);
  // Even with the grid scrolled to column 3, a point in the frozen band still hits column 1. Row 2
  // covers y 50 to 73.
  g.SetLeftCol(3);
  EXPECT_EQ(g.CellAtPoint(70, 60), (TGridCoord{1, 2}));
  TTestGrid* grid = &g;
  Word home = VK_HOME;
  // Home goes to the first scrolling column. Left can then reach the frozen column 1 but never the
  // truly fixed column 0.
  grid->KeyDown(home, {});
  EXPECT_EQ(g.Col(), 2);
  Word left = VK_LEFT;
  grid->KeyDown(left, {});
  EXPECT_EQ(g.Col(), 1) << "the frozen column can hold the current cell";
  grid->KeyDown(left, {});
  EXPECT_EQ(g.Col(), 1);
}

TEST(GridsXGeometry, RightToLeftMirrorsTheHorizontalAxis) {
  TTestGrid g(nullptr);
  g.SetBiDiMode(bdRightToLeft);
  // Mirrored, column 0 covers x 256 to 319 at the right edge and column 1 lies to its left.
  EXPECT_EQ(g.CellAtPoint(310, 10), (TGridCoord{0, 0}));
  EXPECT_EQ(g.CellAtPoint(250, 30), (TGridCoord{1, 1}));
  EXPECT_EQ(g.CellRect(0, 0), TRect(256, 0, 320, 24));
}

TEST(GridsXGeometry, PixelScrollingStopsAtBothEnds) {
  TTestGrid g(nullptr);
  g.SetColCount(10);
  g.SmoothHorz = true;
  // The pixel extent has to be recalculated after the column count changes, before scrolling by
  // pixels.
  g.CalcHorzScrollExtent();
  // Nine data columns of 65 pixels each give 585 pixels. The band is 320 - 65 = 255 wide, so the
  // scroll range is 330. That is five whole columns (325) plus 5 pixels, which lands on LeftCol 6
  // with offset 5.
  g.ScrollByPixels(10000, 0);
  EXPECT_EQ(g.LeftCol(), 6);
  EXPECT_EQ(g.LeftColOffset(), 5);
  const TGridDrawInfoX di = g.Info();
  EXPECT_EQ(di.Horz.LastFullCell, 9);
  EXPECT_EQ(di.Horz.LastFullCellEnd, di.Horz.DataLimit) << "the last column ends at the edge";
  EXPECT_EQ(g.HorzScrollPos(), 330);
  // The opposite overshoot clamps at zero and returns the view to the first data column.
  g.ScrollByPixels(-10000, 0);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.LeftColOffset(), 0);
  EXPECT_EQ(g.HorzScrollPos(), 0);
}

TEST(GridsXGeometry, PixelScrollingPassesOnlyColumnsShorterThanTheDistance) {
  struct Case {
    Integer dx, leftCol, offset, columnAtFixedEnd;
  };
  // Columns take 64 pixels and their line 1.
  for (const Case& c : std::initializer_list<Case>{{64, 1, 64, 1}, {65, 1, 65, 2}, {66, 2, 1, 2}, {131, 3, 1, 3}}) {
    SCOPED_TRACE(c.dx);
    TGridOnForm f(300, 200);
    TTestGrid& g = *f.Grid;
    g.SmoothHorz = true;
    g.SetColCount(10);
    // Processing events lets the form show and gives the grid its window and scroll bar before the
    // WM_HSCROLL is sent.
    QApplication::processEvents();
    g.Perform(WM_HSCROLL, TWMScroll::Pack(SB_THUMBPOSITION, c.dx));
    EXPECT_EQ(g.LeftCol(), c.leftCol);
    EXPECT_EQ(g.LeftColOffset(), c.offset);
    EXPECT_EQ(g.HorzScrollPos(), c.dx);
    const Integer fixedEnd = g.Info().Horz.FixedEnd;
    // A hit test at FixedEnd tells which column is the first one actually visible, which can
    // differ from LeftCol when the offset covers its whole extent.
    EXPECT_EQ(g.CellAtPoint(fixedEnd, 30).X, c.columnAtFixedEnd) << "the column showing first";
  }
}

TEST(GridsXGeometry, PixelScrollingIsOffForCellModeAxes) {
  TTestGrid g(nullptr);
  g.SetColCount(10);
  // SmoothHorz and SmoothVert are left off, so the pixel request has no effect on TopLeft or the
  // offset.
  g.ScrollByPixels(30, 30);
  EXPECT_EQ(g.TopLeft(), (TGridCoord{1, 1}));
  EXPECT_EQ(g.LeftColOffset(), 0);
}

TEST(GridsXGeometry, CellModeThumbCoversFixedColsToTheLargestFirstColumn) {
  TTestGrid g(nullptr);
  g.SetColCount(20);
  // The thumb position at the top of the range maps to the largest LeftCol that still leaves the
  // last columns filling the band. Here 17 means columns 17, 18 and 19 are shown.
  g.ModifyScrollBar(SB_HORZ, SB_THUMBPOSITION, 127, true);
  EXPECT_EQ(g.LeftCol(), 17) << "columns 17..19 are the most that fit";
  g.ModifyScrollBar(SB_HORZ, SB_LINEDOWN, 0, true);
  EXPECT_EQ(g.LeftCol(), 17);
  g.ModifyScrollBar(SB_HORZ, SB_THUMBPOSITION, 0, true);
  EXPECT_EQ(g.LeftCol(), 1);
  // Three columns fit fully, so a page moves two of them: 1 + 2 = 3.
  g.ModifyScrollBar(SB_HORZ, SB_PAGEDOWN, 0, true);
  EXPECT_EQ(g.LeftCol(), 3) << "a page is the fully shown columns but the first";
  g.ModifyScrollBar(SB_HORZ, SB_BOTTOM, 0, true);
  EXPECT_EQ(g.LeftCol(), 17);
}

TEST(GridsXGeometry, BringingCellsIntoViewWithAWindow) {
  TGridOnForm f(300, 200);
  TTestGrid& g = *f.Grid;
  g.SetColCount(10);
  g.SmoothHorz = true;
  // The target cell is scrolled into view by pixels. It ends at the data limit, which leaves a
  // partial offset on the first column shown.
  g.MoveToCell(8, 1, true, true, true);
  const TGridDrawInfoX di = g.Info();
  const TRect r = g.CellRect(8, 1);
  EXPECT_EQ(r.Width(), 64) << "the cell is wholly shown";
  EXPECT_EQ(r.Right, di.Horz.DataLimit) << "and ends at the right edge, its line just beyond";
  EXPECT_GT(g.LeftColOffset(), 0);

  g.SetColWidths(3, 1000);
  // A column 1000 pixels wide can never fit, so the view puts its start at the fixed end rather
  // than trying to show its end.
  g.MoveToCell(3, 1, true, true, true);
  EXPECT_EQ(g.LeftCol(), 3);
  EXPECT_EQ(g.LeftColOffset(), 0) << "a column wider than the band starts at the fixed end";
  EXPECT_EQ(g.CellRect(3, 1).Left, g.Info().Horz.FixedEnd);
}

TEST(GridsXGeometry, ScrollBarsFollowTheView) {
  TGridOnForm f(300, 200);
  TTestGrid& g = *f.Grid;
  g.SetRowCount(100);
  // The vertical position is expected to reach the top of the range at the last row, and SB_TOP
  // brings it back to zero.
  g.MoveToCell(1, 99, true, true, true);
  EXPECT_EQ(g.GetScrollPos(SB_VERT), 127);
  g.Perform(WM_VSCROLL, TWMScroll::Pack(SB_TOP, 0));
  EXPECT_EQ(g.TopRow(), 1);
  EXPECT_EQ(g.GetScrollPos(SB_VERT), 0);
  g.SetColCount(2);  // everything fits: nothing to scroll horizontally
  TScrollInfo info;
  g.GetScrollInfo(SB_HORZ, info);
  EXPECT_EQ(info.nMax, 0);
  EXPECT_EQ(info.nPos, 0);
}

TEST(GridsXGeometry, AGridFilledBeforeItsFormIsShownScrollsByItsBarsOnceShown) {
  TForm form(nullptr);
  auto* grid = new TTestGrid(&form);
  form.SetBounds(0, 0, 340, 240);
  grid->SetParent(&form);
  grid->SetBounds(10, 10, 300, 200);
  grid->SetColCount(20);
  grid->SetRowCount(100);
  form.Show();
  QApplication::processEvents();
  // The ranges are checked only after the form is shown. Columns and rows set earlier, before the
  // bars existed, must still be reflected in them.
  for (const Integer bar : {SB_HORZ, SB_VERT}) {
    TScrollInfo info;
    grid->GetScrollInfo(bar, info);
    EXPECT_EQ(info.nMax, 127) << bar;
  }
  grid->MoveToCell(1, 99, true, true, true);
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 127);
}

TEST(GridsXGeometry, ALoneColumnWiderThanTheClientScrollsSidewaysByPixels) {
  TGridOnForm f(300, 200);
  TTestGrid& g = *f.Grid;
  g.SetColCount(1);
  g.SetColWidths(0, 1000);
  QApplication::processEvents();
  // With one column wider than the client, the horizontal range is in pixels: from 0 up to the
  // part of the column that sticks out.
  const Integer maxOffset = 1000 - g.GridClientWidth();
  TScrollInfo info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  g.GetScrollInfo(SB_HORZ, info);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, maxOffset) << "the range is the column's pixels beyond the client";
  auto* bar = qobject_cast<QScrollBar*>(g.ScrollBarWidget(SB_HORZ));
  ASSERT_NE(bar, nullptr);

  // Every code of the bar moves the column by pixels; the bar shows ColOffset.
  struct Step { int action; Integer offset; };
  // Each expected offset is accumulated from the previous one and clamped. A page add at the
  // maximum stays there, and a single subtract at zero stays at zero.
  const Integer step = g.GetHorzScrollStep(), page = g.HorzPageExtent();
  for (const Step& s : {Step{QAbstractSlider::SliderSingleStepAdd, step}, Step{QAbstractSlider::SliderPageStepAdd, step + page},
                        Step{QAbstractSlider::SliderSingleStepSub, page}, Step{QAbstractSlider::SliderToMaximum, maxOffset},
                        Step{QAbstractSlider::SliderPageStepAdd, maxOffset}, Step{QAbstractSlider::SliderToMinimum, 0},
                        Step{QAbstractSlider::SliderSingleStepSub, 0}}) {
    // triggerAction moves the bar itself, as an arrow, trough or menu click would, rather than
    // sending WM_HSCROLL.
    bar->triggerAction(QAbstractSlider::SliderAction(s.action));
    SCOPED_TRACE(s.action);
    EXPECT_EQ(g.ColOffset(), s.offset);
    EXPECT_EQ(g.GetScrollPos(SB_HORZ), s.offset);
    // DataStart is negative by the offset, so the column is drawn partly left of the client.
    EXPECT_EQ(g.Info().Horz.DataStart, -s.offset) << "the column starts that far left of the client";
    EXPECT_EQ(g.LeftCol(), 0);
  }
  g.Perform(WM_HSCROLL, TWMScroll::Pack(SB_THUMBPOSITION, 123));
  EXPECT_EQ(g.ColOffset(), 123);

  // A narrower column brings the view back within its new range; one that fits has none.
  g.Perform(WM_HSCROLL, TWMScroll::Pack(SB_BOTTOM, 0));
  // Narrowing the column clamps the offset to the new maximum, 500 minus the client width. At 100
  // pixels it fits, and the range and offset both fall to zero.
  g.SetColWidths(0, 500);
  EXPECT_EQ(g.ColOffset(), 500 - g.GridClientWidth());
  g.GetScrollInfo(SB_HORZ, info);
  EXPECT_EQ(info.nMax, 500 - g.GridClientWidth());
  g.SetColWidths(0, 100);
  EXPECT_EQ(g.ColOffset(), 0);
  g.GetScrollInfo(SB_HORZ, info);
  EXPECT_EQ(info.nMax, 0);
  // A second column returns the bar to whole columns.
  g.SetColWidths(0, 1000);
  g.Perform(WM_HSCROLL, TWMScroll::Pack(SB_BOTTOM, 0));
  // With two columns the axis goes back to whole-column scrolling, so any pixel offset left from
  // the lone column must be cleared.
  g.SetColCount(2);
  EXPECT_EQ(g.ColOffset(), 0);
  EXPECT_EQ(g.Info().Horz.DataStart, 0);
}

TEST(GridsXGeometry, ALoneColumnStartsAtItsLeftEdgeAfterTheGridScrolledOtherwise) {
  struct Case {
    const char* name;
    std::function<void(TTestGrid&)> away, back;
  };
  // Each case switches to a state where pixel scrolling of the lone column does not apply, then
  // switches back. The offset from before must not come back when the column widens again.
  for (const Case& c : std::initializer_list<Case>{
         {"row selection", [](TTestGrid& G) { G.SetGridOptions(G.GridOptions() + TGridOptionsX{goRowSelect}); },
          [](TTestGrid& G) { G.SetGridOptions(G.GridOptions() - TGridOptionsX{goRowSelect}); }},
         {"a column inserted beside contra columns", [](TTestGrid& G) { G.SetColCount(2); },
          [](TTestGrid& G) { G.SetColCount(1); }},
       }) {
    SCOPED_TRACE(c.name);
    TGridOnForm f(300, 200);
    TTestGrid& g = *f.Grid;
    g.SetContraColCount(1);
    g.SetColCount(1);
    g.SetColWidths(0, 1000);
    QApplication::processEvents();
    auto* bar = qobject_cast<QScrollBar*>(g.ScrollBarWidget(SB_HORZ));
    ASSERT_NE(bar, nullptr);
    // A page step puts a nonzero pixel offset in place, which the away-and-back changes then have
    // to discard.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_GT(g.ColOffset(), 0);
    c.away(g);
    c.back(g);
    g.SetColWidths(0, 1000);
    EXPECT_EQ(g.ColOffset(), 0);
    EXPECT_EQ(g.GetScrollPos(SB_HORZ), 0);
    EXPECT_EQ(g.Info().Horz.DataStart, 0);
  }
}

namespace {
// Where a part of a shown scroll bar lies, as its style places it.
QPoint CentreOf(QScrollBar* Bar, QStyle::SubControl Part) {
  // The option is filled in from the bar's own state so that the style computes the same part
  // rectangles the bar uses for its hit tests.
  QStyleOptionSlider option;
  option.initFrom(Bar);
  option.subControls = QStyle::SC_All;
  option.orientation = Bar->orientation();
  if (Bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = Bar->minimum();
  option.maximum = Bar->maximum();
  option.sliderPosition = Bar->sliderPosition();
  option.sliderValue = Bar->value();
  option.singleStep = Bar->singleStep();
  option.pageStep = Bar->pageStep();
  option.upsideDown = Bar->invertedAppearance();
  // The centre of the part rectangle, in the bar's coordinates, is a point that lands on that
  // part.
  return Bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, Part, Bar).center();
}

void SendMouse(QWidget* Target, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
  // A move event carries no changed button, only the buttons held. Presses and releases name the
  // left button.
  const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(Type, At, Target->mapToGlobal(At), button, Buttons, Qt::NoModifier);
  // sendEvent delivers the event synchronously, so the bar has acted on it before the caller
  // continues.
  QApplication::sendEvent(Target, &event);
}

void ClickOn(QScrollBar* Bar, QStyle::SubControl Part) {
  const QPoint at = CentreOf(Bar, Part);
  SendMouse(Bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
  SendMouse(Bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Drags the thumb to X of the bar and drops it there; answers the position it was dropped at.
Integer DragThumbTo(QScrollBar* Bar, Integer X) {
  const QPoint from = CentreOf(Bar, QStyle::SC_ScrollBarSlider);
  const QPoint to(X, from.y());
  SendMouse(Bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendMouse(Bar, QEvent::MouseMove, to, Qt::LeftButton);
  // The slider position is read while the button is still down, so it is where the drag took the
  // thumb. A drag past either end gives the clamped end value.
  const Integer dropped = Bar->sliderPosition();
  SendMouse(Bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
  return dropped;
}
}  // namespace

TEST(GridsXGeometry, ALoneColumnFollowsItsThumbArrowsAndTroughInBothReadingOrders) {
  // Stripes every 100 pixels of the column, from its start in the reading order, show
  // which part of it is painted.
  constexpr Integer stripeEvery = 100, stripeWidth = 6;
  struct Step {
    const char* name;
    // Each step performs its action on the bar and returns the position it expects, computed from
    // the current position, the arrow step or the page.
    std::function<Integer(QScrollBar*, Integer pos, Integer step, Integer page)> act;  // answers the bar position wanted
    bool inside = true;  // the position ends strictly between the ends
  };
  const std::initializer_list<Step> steps{
      {"thumb dragged to the middle", [](QScrollBar* B, Integer, Integer, Integer) { return DragThumbTo(B, B->width() / 2); }},
      {"right arrow", [](QScrollBar* B, Integer P, Integer S, Integer) { ClickOn(B, QStyle::SC_ScrollBarAddLine); return P + S; }},
      {"left arrow", [](QScrollBar* B, Integer P, Integer S, Integer) { ClickOn(B, QStyle::SC_ScrollBarSubLine); return P - S; }},
      {"trough right of the thumb",
       [](QScrollBar* B, Integer P, Integer, Integer G) { ClickOn(B, QStyle::SC_ScrollBarAddPage); return P + G; }},
      {"trough left of the thumb",
       [](QScrollBar* B, Integer P, Integer, Integer G) { ClickOn(B, QStyle::SC_ScrollBarSubPage); return P - G; }},
      {"thumb dragged to the right end", [](QScrollBar* B, Integer, Integer, Integer) { return DragThumbTo(B, B->width() + 50); },
       false},
      {"thumb dragged to the left end", [](QScrollBar* B, Integer, Integer, Integer) { return DragThumbTo(B, -50); }, false},
      {"\"Right edge\" from the bar's menu",
       [](QScrollBar* B, Integer, Integer, Integer) { B->triggerAction(QAbstractSlider::SliderToMaximum); return B->maximum(); },
       false},
      {"\"Left edge\" from the bar's menu",
       [](QScrollBar* B, Integer, Integer, Integer) { B->triggerAction(QAbstractSlider::SliderToMinimum); return B->minimum(); },
       false},
  };
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = mode == bdRightToLeft;
    TGridOnForm f(300, 200);
    TTestGrid& g = *f.Grid;
    g.SetBiDiMode(mode);
    g.SetColCount(1);
    g.SetColWidths(0, 1000);
    // The painter draws 6-pixel red stripes at 50, 150, 250 and so on from each cell rectangle's
    // left. The test then finds which part of the column is on screen by looking for them.
    g.CellPainter = [&g](Integer, Integer, const TRect& R) {
      g.Canvas()->Brush()->SetColor(clRed);
      for (Integer x = R.Left + stripeEvery / 2; x < R.Right; x += stripeEvery)
        g.Canvas()->FillRect(TRect(x, R.Top, x + stripeWidth, R.Bottom));
    };
    QApplication::processEvents();
    auto* bar = qobject_cast<QScrollBar*>(g.ScrollBarWidget(SB_HORZ));
    ASSERT_NE(bar, nullptr);
    const Integer w = g.GridClientWidth(), maxOffset = 1000 - w;
    const Integer step = g.GetHorzScrollStep(), page = g.HorzPageExtent();
    // A page must be larger than an arrow step, or the trough cases could not be told apart from
    // the arrow cases.
    ASSERT_GT(page, step);
    // The column starts at the reading order's side: the thumb sits there.
    Integer pos = rtl ? maxOffset : 0;
    EXPECT_EQ(g.GetScrollPos(SB_HORZ), pos);
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.name) + (rtl ? ", right to left" : ", left to right"));
      // The expected position is clamped to the bar's range, the same way the bar clamps a step
      // past either end.
      pos = std::clamp(s.act(bar, pos, step, page), Integer(0), maxOffset);
      EXPECT_TRUE(!s.inside || (pos > 0 && pos < maxOffset)) << pos;
      const Integer offset = rtl ? maxOffset - pos : pos;
      EXPECT_EQ(g.ColOffset(), offset) << "the view moves the way the thumb moves";
      EXPECT_EQ(g.GetScrollPos(SB_HORZ), pos);
      EXPECT_EQ(bar->value(), pos) << "the thumb stays where it went";
      EXPECT_EQ(g.Info().Horz.DataStart, -offset);
      // The first whole stripe in view lies where the offset puts it, on the mirrored side
      // right to left; the column's ground lies beside it.
      const Integer stripe = (offset + stripeEvery / 2 + stripeEvery - 1) / stripeEvery * stripeEvery - stripeEvery / 2;
      const Integer fromStart = stripe - offset + stripeWidth / 2;
      // Right to left, the column's start is at the client's right edge, so the distance is
      // counted back from w - 1.
      const Integer x = rtl ? w - 1 - fromStart : fromStart;
      const QImage img = f.Grab();
      EXPECT_EQ(PixelAt(img, x, 30), clRed) << "a stripe at " << x;
      // The next stripe is 100 pixels away and this one is 6 wide, so 20 pixels further into the
      // column must show its ground.
      EXPECT_NE(PixelAt(img, rtl ? x - 20 : x + 20, 30), clRed) << "no stripe beside it";
    }
  }
}

namespace {
// A shown grid of Cols columns in reading order Mode, scrolled sideways by pixels (Smooth) or
// by whole columns, with its horizontal scroll bar.
struct THorzBarGrid : TGridOnForm {
  THorzBarGrid(TBiDiMode Mode, bool Smooth, Integer Cols) : TGridOnForm(300, 200) {
    Grid->SetBiDiMode(Mode);
    Grid->SmoothHorz = Smooth;
    Grid->SetColCount(Cols);
    // The events are processed before reading the bar widget, because it exists only once the form
    // is shown.
    QApplication::processEvents();
    Bar = qobject_cast<QScrollBar*>(Grid->ScrollBarWidget(SB_HORZ));
  }
  QScrollBar* Bar = nullptr;
};
}  // namespace

TEST(GridsXGeometry, TheBarsEdgeCommandsPutTheThumbAtThatEndInBothReadingOrders) {
  struct Edge {
    const char* name;
    QAbstractSlider::SliderAction action;
  };
  // Each command in turn moves the thumb from the other end, whichever end it starts at.
  const std::initializer_list<Edge> edges{{"\"Left edge\"", QAbstractSlider::SliderToMinimum},
                                          {"\"Right edge\"", QAbstractSlider::SliderToMaximum},
                                          {"\"Left edge\"", QAbstractSlider::SliderToMinimum}};
  for (const bool smooth : {true, false}) {
    for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
      const bool rtl = mode == bdRightToLeft;
      THorzBarGrid f(mode, smooth, 20);
      TTestGrid& g = *f.Grid;
      QScrollBar* bar = f.Bar;
      ASSERT_NE(bar, nullptr);
      for (const Edge& e : edges) {
        SCOPED_TRACE(std::string(e.name) + (smooth ? ", columns by pixels" : ", whole columns") +
                     (rtl ? ", right to left" : ", left to right"));
        bar->triggerAction(e.action);
        const bool toMaximum = e.action == QAbstractSlider::SliderToMaximum;
        EXPECT_EQ(bar->value(), toMaximum ? bar->maximum() : bar->minimum()) << "the thumb is at the end asked for";
        EXPECT_EQ(g.GetScrollPos(SB_HORZ), bar->value());
        // The thumb at the reading order's start shows the first columns, at its end the last.
        if (toMaximum == rtl) {
          EXPECT_EQ(g.LeftCol(), 1);
          EXPECT_EQ(g.LeftColOffset(), 0);
        } else {
          EXPECT_EQ(g.Info().Horz.LastFullCell, 19);
          EXPECT_GT(g.LeftCol(), 1);
        }
      }
    }
  }
}

TEST(GridsXGeometry, AViewScrolledToItsEndByPixelsStaysFilledWhenTheGridWidensInBothReadingOrders) {
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = mode == bdRightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    THorzBarGrid f(mode, true, 8);
    TTestGrid& g = *f.Grid;
    QScrollBar* bar = f.Bar;
    ASSERT_NE(bar, nullptr);
    // The thumb at the far end of the reading order shows the last column up to the data limit.
    const auto farEnd = rtl ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum;
    bar->triggerAction(farEnd);
    ASSERT_EQ(g.Info().Horz.LastFullCell, 7);
    // Widening by 150 pixels puts room after the last column. The grid must pull the view back so
    // the band ends exactly at the last column, with the thumb still at its end.
    g.SetWidth(g.Width() + 150);
    QApplication::processEvents();
    const TGridDrawInfoX di = g.Info();
    EXPECT_EQ(di.Horz.LastFullCell, 7);
    EXPECT_EQ(di.Horz.LastFullCellEnd, di.Horz.DataLimit) << "no empty band after the last column";
    EXPECT_EQ(bar->value(), rtl ? bar->minimum() : bar->maximum()) << "the thumb stays at the far end";
    EXPECT_EQ(g.GetScrollPos(SB_HORZ), bar->value());
  }
}

TEST(GridsXGeometry, ABarAppearingNarrowsTheRangeOfTheOtherSoItsThumbStillReachesTheEnd) {
  // A row grows until the vertical bar shows; the columns fit the whole client but not the
  // client beside that bar, or are wider than both.
  const auto almostFitting = [](TTestGrid& G) {
    G.SetColCount(3);
    G.SetColWidths(0, 50);
    G.SetColWidths(1, 100);
    // The three columns plus their three lines leave 8 pixels of the client unused. The test
    // expects the vertical bar to take more than that once it shows, which brings in the
    // horizontal bar.
    G.SetColWidths(2, G.GridClientWidth() - 50 - 100 - 3 - 8);  // three grid lines, 8 pixels to spare
  };
  struct Case {
    const char* name;
    std::function<void(TTestGrid&)> setUp;
    Integer bar;
  };
  for (const Case& c : std::initializer_list<Case>{
         {"whole columns", almostFitting, SB_HORZ},
         {"columns by pixels", [](TTestGrid& G) { G.SmoothHorz = true; G.SetColCount(6); }, SB_HORZ},
         {"a lone column", [](TTestGrid& G) { G.SetColCount(1); G.SetColWidths(0, 1000); }, SB_HORZ},
         {"rows by pixels, the horizontal bar following the vertical one",
          [&](TTestGrid& G) { almostFitting(G); G.SmoothVert = true; }, SB_VERT},
       }) {
    SCOPED_TRACE(c.name);
    TGridOnForm f(300, 200);
    TTestGrid& g = *f.Grid;
    // A grid starts with both bars; with nothing to scroll they stay away once hidden.
    g.SetColCount(2);
    // Hiding both bars first means the vertical bar showing later can only be caused by the tall
    // row.
    g.ShowScrollBar(SB_BOTH, false);
    ASSERT_FALSE(g.ScrollBarVisible(SB_VERT));
    c.setUp(g);
    // A row 400 pixels high cannot fit in the 200-pixel grid, so the vertical bar appears and
    // narrows the horizontal client.
    g.SetRowHeights(2, 400);
    EXPECT_TRUE(g.ScrollBarVisible(SB_VERT));
    EXPECT_TRUE(g.ScrollBarVisible(SB_HORZ)) << "the columns do not fit beside the vertical bar";
    const bool horz = c.bar == SB_HORZ;
    // Where the last scrolling line ends, in client pixels.
    const auto lastLineEnd = [&g, horz] {
      const TGridDrawInfoX di = g.Info();
      const TGridAxisDrawInfoX& a = horz ? di.Horz : di.Vert;
      Integer end = a.DataStart;
      // The loop sums each line's extent and line width from the first data cell. The trailing
      // line is then taken off, so the result is where the last line's pixels end.
      for (Integer line = a.FirstDataCell; line < a.DataCount; ++line) end += a.ExtentOf(line) + a.LineWidth;
      return end - a.LineWidth;
    };
    auto* bar = qobject_cast<QScrollBar*>(g.ScrollBarWidget(c.bar));
    if (!bar) {
      ADD_FAILURE() << "no bar to drag";
      continue;
    }
    // Setting the slider down, moving it to the maximum and releasing it mimics a drag to the end
    // of the track, not a click.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    const Integer clientExtent = horz ? g.GridClientWidth() : g.GridClientHeight();
    EXPECT_LE(lastLineEnd(), clientExtent) << "the thumb at the end of its track shows the last line whole";

    // Settling the bars again, as on any change of the window's size, leaves that view as it is.
    const Integer end = lastLineEnd();
    // WM_SIZE runs the same bar settling as a real resize, which must not shift a view already at
    // its end.
    g.Perform(WM_SIZE, 0, 0);
    EXPECT_EQ(lastLineEnd(), end);
  }
}

TEST(GridsXGeometry, ColumnsAddedToAShownGridAreRepaintedInBothReadingOrders) {
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    TGridOnForm f(400, 300);
    TTestGrid& g = *f.Grid;
    g.SetBiDiMode(mode);
    g.SetColCount(4);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    QApplication::processEvents();
    // Update flushes the paint from showing the grid, so the later check sees only the regions
    // that adding the columns invalidated.
    g.Update();
    ASSERT_TRUE(g.PendingPaintRegion().isEmpty());
    g.SetColCount(6);
    // Column 4 is one of the two new columns, and its rectangle in either reading order must be in
    // the pending paint region.
    const TRect cell = g.CellRect(4, 0);
    ASSERT_FALSE(cell.IsEmpty());
    EXPECT_TRUE(g.PendingPaintRegion().contains(QRect(cell.Left, cell.Top, cell.Width(), cell.Height())));
  }
}
