// Drawing geometry of the grid: the positions of both axes, cells under points and the
// screen rectangles of cell ranges. Everything is computed on demand from the counts,
// extents and the first shown lines; nothing is cached between calls.
#include "grid/GridsX.h"
#include <algorithm>

namespace {
// Walks lines From.. from Start; the first line whose running end lies beyond Pos.
Integer WalkTo(const TGridAxisDrawInfoX& A, Integer Start, Integer From, Integer To, Integer Pos) {
  Integer p = Start;
  // Each step adds one line's extent and its trailing grid line. The result is the first line
  // whose cell or grid line covers Pos. Example: Start 0, extents 64, LineWidth 1, Pos 70. After
  // From, p is 65, which is not beyond 70; after From+1, p is 130, so From+1 is returned.
  for (Integer line = From; line <= To; ++line) {
    p += A.ExtentOf(line) + A.LineWidth;
    if (p > Pos) return line;
  }
  // Pos lies beyond the end of line To, so no line of this walk is under it.
  return -1;
}
}  // namespace

// Sums the half-open range From..To-1, each line counting its extent plus one grid line. An empty
// or inverted range gives 0.
Integer TGridAxisDrawInfoX::SpanOf(Integer From, Integer To) const {
  Integer sum = 0;
  for (Integer line = From; line < To; ++line) sum += ExtentOf(line) + LineWidth;
  return sum;
}

// The tests run in screen order: non-frozen fixed lines, then frozen lines up to FixedEnd, then
// contra lines. Pos equal to ContraStart, the separator line before the contra lines, still counts
// as data.
TGridAxisPartX TGridAxisDrawInfoX::PartAt(Integer Pos) const {
  if (Pos < FrozenStart) return apFixedX;
  if (Pos < FixedEnd) return apFrozenX;
  if (Pos > ContraStart) return apContraX;
  return apDataX;
}

// Positions before the start indent hit no line. Other positions are walked from the part's screen
// start and first line, so a miss past the part's line limit gives -1.
Integer TGridAxisDrawInfoX::LineAt(Integer Pos) const {
  if (Pos < StartIndent) return -1;
  const TGridAxisSpanX& part = Part(PartAt(Pos));
  return WalkTo(*this, part.Start, part.FirstLine, part.LineLimit - 1, Pos);
}

Integer TGridAxisDrawInfoX::LinePos(Integer Line) const {
  Integer pos, from;
  if (Line < FixedCount) {
    pos = StartIndent;
    from = 0;
  } else if (Line < DataCount) {
    // Scrolled-out lines have no position.
    if (Line < FirstDataCell) return 0;
    pos = DataStart;
    from = FirstDataCell;
  } else {
    pos = ContraStart + LineWidth;
    from = DataCount;
  }
  for (Integer line = from; line < Line; ++line) {
    pos += ExtentOf(line) + LineWidth;
    // Checked at each step, so a line whose start lies past CellAreaEnd gives 0; a start exactly
    // at CellAreaEnd is still returned.
    if (pos > CellAreaEnd) return 0;
  }
  return pos;
}

// The order matters. LineWidth and ExtentOf must be set before the first SpanOf call, ContraStart
// before DataLimit, and DataLimit before the walk that finds DataEnd.
void TCustomGridX::CalcAxisDrawInfo(TGridAxisDrawInfoX& A, bool IsRows, Integer ClientExtent) {
  const TGridOptionsX o = FGridOptions;
  // Grid lines take up width only when the fixed or the normal line option of this direction is
  // set; rows use the horizontal line options.
  const bool lines = IsRows ? (o.Contains(goFixedHorzLine) || o.Contains(goHorzLine))
                            : (o.Contains(goFixedVertLine) || o.Contains(goVertLine));
  A.LineWidth = lines ? FGridLineWidth : 0;
  // The lambdas read the grid's current extents on every call rather than copies.
  if (IsRows) A.ExtentOf = [this](Integer i) { return RowHeights(i); };
  else A.ExtentOf = [this](Integer i) { return ColWidths(i); };
  A.FixedCount = IsRows ? FFixedRows : FFixedCols;
  A.FirstDataCell = IsRows ? FTopLeft.Y : FTopLeft.X;
  A.DataCount = IsRows ? FRowCount : FColCount;
  A.ContraCount = IsRows ? FContraRowCount : FContraColCount;
  A.FullCount = A.DataCount + A.ContraCount;
  A.FrozenCount = IsRows ? FFrozenRowCount : FFrozenColCount;
  A.FirstCellOffset = IsRows ? FTopRowOffset : HorzOffset();
  A.ClientExtent = ClientExtent;
  // Contra lines are pinned to the far edge, with one separator line before them when any exist.
  // Example: ClientExtent 400, two contra lines of 50 and LineWidth 1 give a span of 102 and a
  // ContraStart of 297, and the contra part starts at 298. With no contra lines, ContraStart
  // equals ClientExtent.
  A.ContraStart = ClientExtent - A.SpanOf(A.DataCount, A.FullCount) - (A.ContraCount > 0 ? A.LineWidth : 0);
  const TGridOutBoundaryDataX& ob = *FOutBoundaryData;
  A.StartIndent = IsRows ? ob.TopIndent() : ob.LeftIndent;
  A.EndIndent = IsRows ? ob.BottomIndent : ob.RightIndent;
  A.FixedEnd = A.StartIndent + A.SpanOf(0, A.FixedCount);
  // The frozen lines are the last FrozenCount fixed lines, so their span is backed off from
  // FixedEnd. The max clamps a FrozenCount above FixedCount so that the whole fixed band is
  // frozen. Example: three fixed lines of 20, one frozen, LineWidth 1: FixedEnd is indent+63 and
  // FrozenStart is indent+42.
  A.FrozenStart = A.FixedEnd - A.SpanOf(std::max(0, A.FixedCount - A.FrozenCount), A.FixedCount);
  A.CellAreaEnd = ClientExtent - A.EndIndent;
  A.DataLimit = A.ContraStart;
  // The first shown scrolling line starts FirstCellOffset before FixedEnd, so it can be partly
  // hidden under the fixed band.
  A.DataStart = A.FixedEnd - A.FirstCellOffset;
  A.DataEnd = A.DataStart;
  A.LastFullCell = A.FirstDataCell;
  A.LastFullCellEnd = A.FixedEnd;
  // Lines are counted while the line and its grid line end at or before DataLimit. The first line
  // that does not fit clamps DataEnd to DataLimit. If no line fits, LastFullCell stays
  // FirstDataCell and LastFullCellEnd stays FixedEnd.
  for (Integer line = A.FirstDataCell; line < A.DataCount; ++line) {
    const Integer p = A.DataEnd + A.ExtentOf(line) + A.LineWidth;
    if (p > A.DataLimit) {
      A.DataEnd = A.DataLimit;
      break;
    }
    A.DataEnd = p;
    A.LastFullCell = line;
    A.LastFullCellEnd = p;
  }
  // With contra lines, grid lines run to the end of the cell area; without them, they stop after
  // the shown data.
  A.LinesEnd = A.ContraCount > 0 ? A.CellAreaEnd : A.DataEnd;
  const Integer firstFrozen = std::max(0, A.FixedCount - A.FrozenCount);
  // Each part holds its screen start, screen end, first line and line limit, and LineAt walks from
  // these. The fixed, frozen and data parts share DataCount as their limit.
  A.Parts[apFixedX] = {A.StartIndent, A.FrozenStart, 0, A.DataCount};
  A.Parts[apFrozenX] = {A.FrozenStart, A.FixedEnd, firstFrozen, A.DataCount};
  A.Parts[apDataX] = {A.DataStart, A.DataEnd, A.FirstDataCell, A.DataCount};
  A.Parts[apContraX] = {A.ContraStart + A.LineWidth, A.CellAreaEnd, A.DataCount, A.FullCount};
}

// Both axes are rebuilt from the current state on each call.
void TCustomGridX::FillDrawInfo(TGridDrawInfoX& DrawInfo) {
  CalcAxisDrawInfo(DrawInfo.Horz, false, GridClientWidth());
  CalcAxisDrawInfo(DrawInfo.Vert, true, GridClientHeight());
}

// In right-to-left mode, X is mirrored first so that it is measured like the unmirrored layout.
// The row is looked up only when a column was hit, and any miss gives {-1, -1}.
TGridCoord TCustomGridX::CellAtPoint(Integer X, Integer Y) {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  if (RightToLeft()) X = GridClientWidth() - X;
  const Integer col = di.Horz.LineAt(X);
  const Integer row = col < 0 ? -1 : di.Vert.LineAt(Y);
  if (col < 0 || row < 0) return {-1, -1};
  return {col, row};
}

namespace {
// One axis of a range's screen rectangle; false when nothing of it is visible.
bool AxisToScreen(const TGridAxisDrawInfoX& A, Integer Min, Integer Max, Integer& ScreenMin, Integer& ScreenMax,
                  bool IncludeLine) {
  // A range starting in the scrolled-out lines is moved to the first shown one. If the range also
  // ends before that line, none of it is visible.
  if (Min >= A.FullCount) return false;
  if (Min >= A.FixedCount && Min < A.FirstDataCell) {
    if (Max < A.FirstDataCell) return false;
    Min = A.FirstDataCell;
  }
  // An end inside the scrolling lines is cut to the last full line plus the partly shown next
  // line, if LinePos places it. Example: LastFullCell 9, DataCount 20, Max 15 becomes 10, kept
  // only if LinePos(10) is not 0. An end in the contra lines is only capped at FullCount-1.
  if (Max > A.LastFullCell) {
    if (Max < A.DataCount) {
      Max = A.LastFullCell;
      if (A.LastFullCell < A.DataCount - 1) {
        ++Max;
        if (A.LinePos(Max) == 0) --Max;
      }
    } else {
      Max = std::min(Max, A.FullCount - 1);
    }
  }
  ScreenMin = A.LinePos(Min);
  const Integer maxPos = A.LinePos(Max);
  // When the end line has no position, the rectangle covers only the first line.
  ScreenMax = maxPos == 0 ? ScreenMin + A.ExtentOf(Min) : maxPos + A.ExtentOf(Max);
  // The far edge is clamped so that a partly shown scrolling line does not reach into the
  // separator and contra lines.
  if (Max >= A.DataCount) ScreenMax = std::min(ScreenMax, A.CellAreaEnd);
  else if (Max >= A.FixedCount) ScreenMax = std::min(ScreenMax, A.DataLimit);
  // A scrolling line half hidden under the fixed band starts where that band ends.
  if (Min >= A.FixedCount && Min < A.DataCount && ScreenMin < A.FixedEnd) ScreenMin = A.FixedEnd;
  if (IncludeLine) ScreenMax += A.LineWidth;
  return true;
}

// True for a scrolling range that starts more than one line past the last full line. Example: with
// LastFullCell 9, Min 11 and Max 15 are beyond the view, while Min 10 may still be partly shown.
bool BeginsBeyondView(const TGridAxisDrawInfoX& A, Integer Min, Integer Max) {
  return Min > A.LastFullCell + 1 && Max < A.DataCount;
}

// A range's rectangle as far as it shows, left to right; false when nothing of it does.
bool RangeToScreen(const TGridDrawInfoX& DI, const TGridRectX& GridRect, TRect& R, bool IncludeLine) {
  // The vertical axis is computed only when the horizontal one shows, so R may be partly written
  // when false is returned.
  if (GridRect.Right < GridRect.Left || GridRect.Bottom < GridRect.Top) return false;
  if (BeginsBeyondView(DI.Horz, GridRect.Left, GridRect.Right) || BeginsBeyondView(DI.Vert, GridRect.Top, GridRect.Bottom))
    return false;
  return AxisToScreen(DI.Horz, GridRect.Left, GridRect.Right, R.Left, R.Right, IncludeLine) &&
         AxisToScreen(DI.Vert, GridRect.Top, GridRect.Bottom, R.Top, R.Bottom, IncludeLine);
}
}  // namespace

// Outside painting, which mirrors its canvas, a right-to-left grid's rectangles are mirrored
// over the client width.
TRect TCustomGridX::MirroredToScreen(const TRect& R) {
  // While painting mirrored, the canvas does the flip, so R is returned unchanged. Otherwise X is
  // flipped. Example: width 500, Left 10, Right 60 gives 440..490.
  if (!RightToLeft() || FPaintingMirrored) return R;
  const Integer w = GridClientWidth();
  return TRect(w - R.Right, R.Top, w - R.Left, R.Bottom);
}

void TCustomGridX::GridRectToScreen(const TGridRectX& GridRect, TRect& ScreenRect, bool IncludeLine) {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  TRect r;
  // Ranges that show nothing give an empty rectangle.
  ScreenRect = RangeToScreen(di, GridRect, r, IncludeLine) ? MirroredToScreen(r) : TRect();
}

// Visibility comes from RangeToScreen. The returned rectangle is the cell's full extent from its
// line positions, not clipped to the fixed band or the data limit.
TRect TCustomGridX::PaintedCellRect(Integer ACol, Integer ARow) {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  TRect shown;
  if (!RangeToScreen(di, {ACol, ARow, ACol, ARow}, shown, false)) return TRect();
  const Integer left = di.Horz.LinePos(ACol);
  Integer top = di.Vert.LinePos(ARow);
  // Contra columns paint their data rows from the fixed rows' end, unmoved by the rows' offset.
  if (ACol >= di.Horz.DataCount && ARow >= di.Vert.FixedCount && ARow < di.Vert.DataCount)
    top += di.Vert.FirstCellOffset;
  return MirroredToScreen(TRect(left, top, left + ColWidths(ACol), top + RowHeights(ARow)));
}

void TCustomGridX::CellRangeBounds(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom, TRect& R) {
  // Bounds without the trailing grid line.
  GridRectToScreen({ALeft, ATop, ARight, ABottom}, R, false);
}

// The smallest first line from which the lines up to Cell fit the data band. The budget
// starts one line width beyond the limit because the last line's own grid line may sit
// on the limit.
TCustomGridX::TMaxFirst TCustomGridX::CalcMaxFirstLine(const TGridAxisDrawInfoX& A, Integer Cell) const {
  // Walks back from Cell, never below FixedCount, spending the budget on each line of positive
  // extent and its grid line; zero-extent lines are skipped. Example: DataLimit 300, FixedEnd 50,
  // LineWidth 1, extents 99. The budget goes 301, 201, 101, 1, so Line is Cell-1, HiddenLine is
  // Cell-2 and HiddenPixels is 49.
  const Integer start = std::max(Cell, A.FixedCount);
  TMaxFirst result{start, -1, 0};
  Integer pos = A.DataLimit + A.LineWidth;
  for (Integer line = start; line >= A.FixedCount; --line) {
    const Integer extent = A.ExtentOf(line);
    if (extent <= 0) continue;
    pos -= extent + A.LineWidth;
    if (pos < A.FixedEnd) {
      // When Cell has no extent and the first line tried already fails, that line becomes the
      // result.
      if (result.Line == start && A.ExtentOf(start) <= 0) result.Line = line;
      if (line != start) {
        result.HiddenLine = line;
        result.HiddenPixels = A.FixedEnd - pos;
      }
      break;
    }
    result.Line = line;
  }
  // If every line fits, HiddenLine stays -1 and Line is the lowest positive-extent line reached.
  return result;
}

TGridCoord TCustomGridX::CalcMaxTopLeft(const TGridCoord& Cell, const TGridDrawInfoX& DrawInfo) const {
  // Only the first-line part of each axis result is used.
  return {CalcMaxFirstLine(DrawInfo.Horz, Cell.X).Line, CalcMaxFirstLine(DrawInfo.Vert, Cell.Y).Line};
}
