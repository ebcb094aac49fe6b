// Moving the view of the grid: by cells and by pixels, the scroll bars in cell and pixel
// mode, the current cell, and changes of the line counts.
#include "grid/GridsX.h"
#include "platform/rtl/ScopeGuards.h"
#include <algorithm>
#include <cstdlib>

namespace {
// Fixed range of a scroll bar in cell mode: CellModePos scales the first visible line into
// 0..CellModeRange, and ModifyScrollBar scales a thumb position back into a line.
constexpr Integer CellModeRange = 127;
}

// ---- current cell

void TCustomGridX::DoMoveToCell(Integer ACol, Integer ARow, bool MoveAnchor, bool ShowHorz, bool ShowVert) {
  // An invalid cell raises before any state changes, so a failed move leaves current cell, anchor
  // and view untouched.
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
    RaiseGridError(QString::fromUtf8(SGridIndexOutOfRange));
  // MayMoveToCell can refuse the move; the grid then stays exactly as it was.
  if (!MayMoveToCell(ACol, ARow)) return;
  // The old selection and current cell are captured first so that both the old and the new areas
  // can be repainted at the end.
  const TGridRectX oldSelection = SelectedRange();
  const TGridCoord oldCurrent = FCurrent;
  FCurrent = {ACol, ARow};
  if (!FGridOptions.Contains(goAlwaysShowEditor)) LeaveEditorMode();
  const bool rowSelect = FGridOptions.Contains(goRowSelect);
  // The anchor follows the current cell unless range selection is on and the caller asked to keep
  // it. With row select it is set to the last column, so the selection spans the whole row.
  if (MoveAnchor || !FGridOptions.Contains(goRangeSelect)) {
    FAnchor = FCurrent;
    if (rowSelect) FAnchor.X = FColCount - 1;
  }
  // With row select the current column is pinned to the view's first column, and the horizontal
  // scroll below is suppressed.
  if (rowSelect) FCurrent.X = FTopLeft.X;
  if (ShowHorz || ShowVert) ScrollCellIntoView(FCurrent, ShowHorz && !rowSelect, ShowVert);
  InvalidateSelectionChange(oldSelection);
  InvalidateCellArea(oldCurrent.X, oldCurrent.Y);
  InvalidateCellArea(FCurrent.X, FCurrent.Y);
}

void TCustomGridX::ScrollCellIntoView(const TGridCoord& Cell, bool ShowHorz, bool ShowVert) {
  if (!HandleAllocated()) return;
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // Nothing moves when the cell lies fully inside the visible lines and is not the first line cut
  // by a pixel offset on either axis.
  if (Cell.X <= di.Horz.LastFullCell && Cell.Y <= di.Vert.LastFullCell && Cell.X >= FTopLeft.X &&
      Cell.Y >= FTopLeft.Y && !(FTopLeft.X == Cell.X && FLeftColOffset > 0) &&
      !(FTopLeft.Y == Cell.Y && FTopRowOffset > 0))
    return;
  const TGridCoord oldTopLeft = FTopLeft;
  const Integer oldLeftOffset = HorzOffset(), oldTopOffset = FTopRowOffset;
  // The largest first lines that still show the cell fully are computed before Update and before
  // the lambda changes FTopLeft.
  const TMaxFirst maxH = CalcMaxFirstLine(di.Horz, Cell.X);
  const TMaxFirst maxV = CalcMaxFirstLine(di.Vert, Cell.Y);
  Update();
  // On one axis: a first line cut by an offset only loses the offset; a scrolling cell before the
  // view becomes the first line; a cell past the last full cell puts max.Line first. Fixed cells
  // and cells already fully visible leave the axis as it is.
  auto show = [](Integer cell, Integer fixedCount, const TGridAxisDrawInfoX& axis, const TMaxFirst& max, bool smooth,
                 Integer& first, Integer& offset) {
    if (cell == first && offset > 0) {
      offset = 0;
    } else if (cell >= fixedCount && cell < first) {
      first = cell;
      offset = 0;
    } else if (cell > axis.LastFullCell) {
      first = max.Line;
      offset = 0;
      // Smooth scrolling hides part of the line before, so the cell ends exactly at the limit.
      if (smooth && first > fixedCount && max.HiddenLine >= fixedCount && max.HiddenPixels != 0) {
        first = max.HiddenLine;
        offset = max.HiddenPixels;
      }
    }
  };
  // First and offset are changed in place, and TopLeftMoved then scrolls the pixels from the saved
  // old values.
  if (ShowHorz) show(Cell.X, FFixedCols, di.Horz, maxH, IsSmoothHorzScroll(), FTopLeft.X, FLeftColOffset);
  if (ShowVert) show(Cell.Y, FFixedRows, di.Vert, maxV, IsSmoothVertScroll(), FTopLeft.Y, FTopRowOffset);
  TopLeftMoved(oldTopLeft, oldLeftOffset, oldTopOffset);
}

// ---- moving the view

void TCustomGridX::MoveTopLeft(Integer ALeft, Integer ATop) {
  // Only the lines are compared: a call for the same first lines keeps any pixel offsets.
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  Update();
  const TGridCoord oldTopLeft = FTopLeft;
  const Integer oldLeftOffset = HorzOffset(), oldTopOffset = FTopRowOffset;
  FTopLeft = {ALeft, ATop};
  // An offset is reset only on an axis whose first line changes.
  if (ALeft != oldTopLeft.X) FLeftColOffset = 0;
  if (ATop != oldTopLeft.Y) FTopRowOffset = 0;
  TopLeftMoved(oldTopLeft, oldLeftOffset, oldTopOffset);
}

// How far the content moved on one axis; TooFar when it moved beyond the visible band,
// which is then repainted instead of scrolled.
Integer TCustomGridX::ScrollShift(const TGridAxisDrawInfoX& A, Integer OldFirst, Integer OldOffset, Integer NewFirst,
                                  Integer NewOffset, bool& TooFar) const {
  // The band is the data area between the fixed lines and the data end, and is the most that can
  // be scrolled instead of repainted.
  const Integer band = A.DataEnd - A.FixedEnd;
  const bool forward = NewFirst > OldFirst;
  const Integer from = forward ? OldFirst : NewFirst, to = forward ? NewFirst : OldFirst;
  Integer sum = 0;
  // The extents of the lines between the two first lines are summed. The loop stops early once the
  // sum passes the band plus the larger offset, since the move is then too far in any case.
  for (Integer line = from; line < to; ++line) {
    sum += A.ExtentOf(line) + A.LineWidth;
    if (sum > band + std::max(OldOffset, NewOffset)) {
      TooFar = true;
      return 0;
    }
  }
  const Integer shift = forward ? -(NewOffset + sum - OldOffset) : OldOffset + sum - NewOffset;
  if (std::abs(shift) > band) TooFar = true;
  return shift;
}

// The bars are brought to the new first lines before the shift is measured on draw info taken
// after the move.
void TCustomGridX::TopLeftMoved(const TGridCoord& OldTopLeft, Integer OldLeftOffset, Integer OldTopOffset) {
  UpdateScrollPos();
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // One TooFar flag serves both axes, so a long move on either axis repaints the whole grid.
  bool tooFar = false;
  const Integer dx = ScrollShift(di.Horz, OldTopLeft.X, OldLeftOffset, FTopLeft.X, HorzOffset(), tooFar);
  const Integer dy = ScrollShift(di.Vert, OldTopLeft.Y, OldTopOffset, FTopLeft.Y, FTopRowOffset, tooFar);
  if (tooFar) Invalidate();
  else if (dx != 0 || dy != 0) BaseScrollDataArea(dx, dy);
  // The editor and hot tracking follow, whether the area was scrolled or repainted.
  ScrollPositionChanged();
}

void TCustomGridX::ScrollDataArea(Integer DX, Integer DY) { BaseScrollDataArea(DX, DY); }

void TCustomGridX::BaseScrollDataArea(Integer DX, Integer DY) {
  if (!HandleAllocated()) return;
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const TGridAxisDrawInfoX& H = di.Horz;
  const TGridAxisDrawInfoX& V = di.Vert;
  // SW_INVALIDATE marks the uncovered strips for painting; SW_ERASE is added only when the grid
  // does not draw its cells by default.
  const Cardinal flags = SW_INVALIDATE | (FDefaultCellDrawing ? 0 : SW_ERASE);
  // Bands are measured as painted; a right-to-left grid paints on a mirrored canvas while the
  // window scrolls in plain client coordinates, so there each band and its sideways move flip.
  const bool mirrored = RightToLeft();
  const Integer width = GridClientWidth();
  auto scroll = [&](TRect r, Integer dx, Integer dy) {
    if (mirrored) {
      const Integer left = r.Left;
      r.Left = width - r.Right;
      r.Right = width - left;
      dx = -dx;
    }
    ScrollWindowEx(dx, dy, &r, &r, flags);
  };
  // Both directions need five pieces. The fixed-row band moves only sideways and the fixed-column
  // band only up and down. The data area moves both ways, the band below DataLimit up to
  // CellAreaEnd moves sideways, and the band right of DataLimit moves up and down.
  if (DX != 0 && DY != 0) {
    scroll(TRect(H.FixedEnd, V.StartIndent, H.DataLimit, V.FixedEnd), DX, 0);
    scroll(TRect(H.StartIndent, V.FixedEnd, H.FixedEnd, V.DataLimit), 0, DY);
    scroll(TRect(H.FixedEnd, V.FixedEnd, H.DataLimit, V.DataLimit), DX, DY);
    scroll(TRect(H.FixedEnd, V.DataLimit, H.DataLimit, V.CellAreaEnd), DX, 0);
    scroll(TRect(H.DataLimit, V.FixedEnd, H.CellAreaEnd, V.DataLimit), 0, DY);
  } else if (DY != 0) {
    // A vertical move also takes the fixed columns along, from StartIndent to CellAreaEnd, below
    // the fixed rows.
    scroll(TRect(H.StartIndent, V.FixedEnd, H.CellAreaEnd, V.DataLimit), 0, DY);
  } else if (DX != 0) {
    // A sideways move takes the fixed rows along, from StartIndent down to CellAreaEnd, right of
    // the fixed columns.
    scroll(TRect(H.FixedEnd, V.StartIndent, H.DataLimit, V.CellAreaEnd), DX, 0);
  }
  // With row select the selected range is repainted after every scroll, since its current column
  // follows the view.
  if (FGridOptions.Contains(goRowSelect)) InvalidateGridRect(SelectedRange());
}

void TCustomGridX::ScrollPositionChanged() {
  // The in-place editor is moved to the current cell's new rectangle.
  if (FEditorMode && FInplaceEditor) {
    TRect r;
    GetEditorRect(FCurrent.X, FCurrent.Y, r);
    FInplaceEditor->MoveToRect(r);
  }
  // The cell under the mouse changed with the view, so hot tracking is recomputed from the
  // cursor's client position.
  const TPoint p = ScreenToClient(GetCursorPos());
  UpdateHotTrack(p.X, p.Y);
}

// ---- pixel scrolling

Integer TCustomGridX::ClampPixelDelta(const TGridAxisDrawInfoX& A, Integer Delta) const {
  // Forward: end is where the data would stop after the move. If it stops before DataLimit, Delta
  // shrinks so the last line ends at the limit. For example, FixedEnd 20, no offset, Delta 30 and
  // 100 pixels of lines give an end of 90. With DataLimit 100, Delta becomes 30 - 10 = 20, and
  // never less than 0.
  if (Delta >= 0) {
    Integer end = A.FixedEnd - A.FirstCellOffset - Delta;
    for (Integer line = A.FirstDataCell; line < A.DataCount && end < A.DataLimit; ++line)
      end += A.ExtentOf(line) + A.LineWidth;
    if (end < A.DataLimit) Delta = std::max(0, Delta - (A.DataLimit - end));
    return Delta;
  }
  // Backward: needed is the pixels that the lines before the first data cell must supply beyond
  // its hidden part. With offset 5 and Delta -30, 25 are needed. If only one line of 20 plus 1
  // lies before, covered is 21, and Delta becomes -26, which brings line and offset back to the
  // first scrolling line.
  const Integer needed = -A.FirstCellOffset - Delta;
  Integer covered = 0;
  for (Integer line = A.FirstDataCell - 1; line >= A.FixedCount && covered < needed; --line)
    covered += A.ExtentOf(line) + A.LineWidth;
  if (covered < needed) Delta += needed - covered;
  return Delta;
}

void TCustomGridX::ApplyPixelDelta(const TGridAxisDrawInfoX& A, Integer Delta, Integer& First, Integer& Offset) const {
  // The move is added to the offset, then whole lines are taken off or put back. For example,
  // offset 5, Delta 30 and lines of 20 plus 1 give rest 35. The first line is passed, leaving
  // offset 14 on the next line.
  Integer rest = Offset + Delta;
  if (Delta > 0) {
    // The comparison is strict, so a rest equal to a full line stays on that line as its offset.
    // The walk never goes past the last line.
    while (First < A.DataCount - 1 && A.ExtentOf(First) + A.LineWidth < rest) {
      rest -= A.ExtentOf(First) + A.LineWidth;
      ++First;
    }
  } else {
    // Backward the walk stops at the first scrolling line; any remaining negative rest is cut to
    // offset 0.
    while (rest < 0 && First > A.FixedCount) {
      --First;
      rest += A.ExtentOf(First) + A.LineWidth;
    }
  }
  Offset = std::max(0, rest);
}

// A single column without smooth scrolling scrolls its own pixels through FColOffset instead of
// moving between columns.
bool TCustomGridX::ScrollsSingleColumn() { return FColCount == 1 && !IsSmoothHorzScroll(); }

// The column's overflow beyond the client width, 0 when it fits.
Integer TCustomGridX::MaxColOffset(Integer ClientWidth) { return std::max(0, ColWidths(0) - ClientWidth); }

// Right to left the column starts at the bar's right end, as columns scrolled by pixels do,
// so that the mirrored scroll codes move the view the way the thumb moves.
Integer TCustomGridX::SingleColumnBarPos(Integer MaxOffset) { return RightToLeft() ? MaxOffset - FColOffset : FColOffset; }

void TCustomGridX::ScrollByPixels(Integer DX, Integer DY) {
  const bool singleColumn = ScrollsSingleColumn();
  // Deltas on axes that do not scroll by pixels are dropped before anything is measured.
  if (!IsSmoothHorzScroll() && !singleColumn) DX = 0;
  if (!IsSmoothVertScroll()) DY = 0;
  if (DX == 0 && DY == 0) return;
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // A lone column is clamped to 0..MaxColOffset. For example, FColOffset 10 and DX -25 give
  // clamp(-15) = 0, so DX becomes -10.
  DX = singleColumn ? std::clamp(FColOffset + DX, 0, MaxColOffset(GridClientWidth())) - FColOffset
                    : ClampPixelDelta(di.Horz, DX);
  DY = ClampPixelDelta(di.Vert, DY);
  // A move clamped to nothing on both axes changes no state and fires no notification.
  if (DX == 0 && DY == 0) return;
  const TGridCoord oldTopLeft = FTopLeft;
  const Integer oldLeftOffset = HorzOffset(), oldTopOffset = FTopRowOffset;
  // The lone column changes only FColOffset; FTopLeft stays as it is.
  if (DX != 0 && singleColumn) FColOffset += DX;
  else if (DX != 0) ApplyPixelDelta(di.Horz, DX, FTopLeft.X, FLeftColOffset);
  if (DY != 0) ApplyPixelDelta(di.Vert, DY, FTopLeft.Y, FTopRowOffset);
  TopLeftMoved(oldTopLeft, oldLeftOffset, oldTopOffset);
}

// ---- extents of the scrolling lines and the scroll bars

namespace {
// Pixels of the scrolling lines before First, always counting the grid line width.
Integer PixelsBefore(const TIntegerArray& Extents, Integer Default, Integer LineWidth, Integer FixedCount, Integer First,
                     const std::function<Integer(Integer)>& ExtentOf) {
  // Fixed lines and the first scrolling line have nothing before them.
  if (First <= FixedCount) return 0;
  // Without per-line extents every line has the default size. For example, 2 fixed lines, First 5,
  // default 24 and line width 1 give 3 × 25 = 75.
  if (Extents.empty()) return (First - FixedCount) * (Default + LineWidth);
  Integer sum = 0;
  for (Integer line = FixedCount; line < First; ++line) sum += ExtentOf(line) + LineWidth;
  return sum;
}

// The cell-mode position of First between the fixed count and the largest first line;
// 0 when there is nothing to scroll.
Integer CellModePos(Integer First, Integer FixedCount, Integer MaxFirst) {
  if (MaxFirst <= FixedCount) return 0;
  return std::clamp(MulDiv(First - FixedCount, CellModeRange, MaxFirst - FixedCount), 0, CellModeRange);
}
}  // namespace

// The total extent is the pixels of all scrolling lines, measured before DataCount. The page is
// the visible data band, never negative.
void TCustomGridX::CalcScrollExtent(bool Rows) {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const TGridAxisDrawInfoX& A = Rows ? di.Vert : di.Horz;
  (Rows ? FVertTotalExtent : FHorzTotalExtent) =
      PixelsBefore(Rows ? FRowHeights : FColWidths, Rows ? FDefaultRowHeight : FDefaultColWidth, FGridLineWidth,
                   A.FixedCount, A.DataCount, A.ExtentOf);
  (Rows ? FVertPageExtent : FHorzPageExtent) = std::max(0, A.DataLimit - A.FixedEnd);
  // The positions are refreshed since they are derived from the new extents.
  UpdateScrollPos();
}

// Positions are kept in pixels even when no bar is shown; a bar is written only when the window
// exists and FScrollBars includes it.
void TCustomGridX::UpdateScrollPos() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const bool bars = HandleAllocated() && FScrollBars != ssNone;
  const bool horzBar = bars && (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
  const bool vertBar = bars && (FScrollBars == ssVertical || FScrollBars == ssBoth);
  if (IsSmoothHorzScroll()) {
    // Smooth: the position is the pixels before the first column plus its offset.
    FHorzScrollPos = PixelsBefore(FColWidths, FDefaultColWidth, FGridLineWidth, FFixedCols, FTopLeft.X,
                                  di.Horz.ExtentOf) + FLeftColOffset;
    // Right to left the bar counts from the far end. For example, total 1000, page 300 and
    // position 100 become 600.
    if (RightToLeft()) FHorzScrollPos = FHorzTotalExtent - FHorzScrollPos - FHorzPageExtent;
    if (horzBar) SetBarInfo(SB_HORZ, 0, FHorzTotalExtent - 1, FHorzPageExtent, FHorzScrollPos);
  } else if (ScrollsSingleColumn()) {
    FHorzScrollPos = SingleColumnBarPos(MaxColOffset(GridClientWidth()));
    // The bar is written only when its position differs.
    if (horzBar && GetScrollPos(SB_HORZ) != FHorzScrollPos) SetScrollPos(SB_HORZ, FHorzScrollPos, true);
  } else {
    // Cell mode still keeps the pixel position, but the bar shows a 0..CellModeRange share of the
    // first column between the fixed columns and the largest first column.
    FHorzScrollPos = PixelsBefore(FColWidths, FDefaultColWidth, FGridLineWidth, FFixedCols, FTopLeft.X, di.Horz.ExtentOf);
    if (horzBar) {
      Integer pos = CellModePos(FTopLeft.X, FFixedCols, CalcMaxFirstLine(di.Horz, FColCount - 1).Line);
      if (RightToLeft()) pos = CellModeRange - pos;
      if (GetScrollPos(SB_HORZ) != pos) SetScrollPos(SB_HORZ, pos, true);
    }
  }
  if (IsSmoothVertScroll()) {
    // Rows never mirror; otherwise the same as the columns.
    FVertScrollPos = PixelsBefore(FRowHeights, FDefaultRowHeight, FGridLineWidth, FFixedRows, FTopLeft.Y,
                                  di.Vert.ExtentOf) + FTopRowOffset;
    if (vertBar) SetBarInfo(SB_VERT, 0, FVertTotalExtent - 1, FVertPageExtent, FVertScrollPos);
  } else {
    FVertScrollPos = PixelsBefore(FRowHeights, FDefaultRowHeight, FGridLineWidth, FFixedRows, FTopLeft.Y, di.Vert.ExtentOf);
    if (vertBar) {
      const Integer pos = CellModePos(FTopLeft.Y, FFixedRows, CalcMaxFirstLine(di.Vert, FRowCount - 1).Line);
      if (GetScrollPos(SB_VERT) != pos) SetScrollPos(SB_VERT, pos, true);
    }
  }
}

void TCustomGridX::ReadBarInfo(Integer Bar, TScrollInfo& Info) const { GetScrollInfo(Bar, Info); }

void TCustomGridX::WriteBarInfo(Integer Bar, const TScrollInfo& Info) { SetScrollInfo(Bar, Info, true); }

void TCustomGridX::SetBarInfo(Integer Bar, Integer Min, Integer Max, Integer Page, Integer Pos) {
  TScrollInfo current;
  current.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  ReadBarInfo(Bar, current);
  // A bar whose range, page and position already match is left alone, so no needless update
  // reaches the window.
  if (current.nMin == Min && current.nMax == Max && Integer(current.nPage) == Page && current.nPos == Pos) return;
  TScrollInfo info;
  // SIF_DISABLENOSCROLL disables a bar rather than removing it when its new range needs no
  // scrolling.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = Min;
  info.nMax = Max;
  // The page is clamped at 0 because nPage is unsigned.
  info.nPage = Cardinal(std::max(0, Page));
  info.nPos = Pos;
  WriteBarInfo(Bar, info);
}

// The axis is measured for the given client extent, not the current one, so a bar that is about to
// appear or disappear can be allowed for in advance.
void TCustomGridX::RefreshBar(bool Horz, Integer ClientExtent, bool ClampView) {
  TGridAxisDrawInfoX A;
  CalcAxisDrawInfo(A, !Horz, ClientExtent);
  const Integer bar = Horz ? SB_HORZ : SB_VERT;
  if (Horz ? IsSmoothHorzScroll() : IsSmoothVertScroll()) {
    const Integer page = std::max(0, A.DataLimit - A.FixedEnd);
    const Integer total = Horz ? FHorzTotalExtent : FVertTotalExtent;
    const Integer maxPos = std::max(0, total - page);
    // A right-to-left bar counts from the far end: the view's own offset is what must fit.
    const bool mirrored = Horz && RightToLeft();
    // Mirrored, the position is turned into an offset from the start using the page the bar had
    // before.
    Integer pos = Horz ? FHorzScrollPos : FVertScrollPos;
    if (mirrored) pos = total - pos - FHorzPageExtent;
    // A view past the new end is scrolled back by pixels; ScrollByPixels notifies through
    // TopLeftMoved itself.
    if (ClampView && pos > maxPos) {
      if (Horz) ScrollByPixels(maxPos - pos, 0);
      else ScrollByPixels(0, maxPos - pos);
      pos = maxPos;
    }
    (Horz ? FHorzPageExtent : FVertPageExtent) = page;
    // The mirrored position is measured again with the new page. For example, total 1000, old page
    // 300 and position 100 give offset 600. A new page of 500 gives a maximum of 500, so the view
    // scrolls back 100 and the position becomes 1000 - 500 - 500 = 0.
    if (mirrored) FHorzScrollPos = total - pos - page;
    SetBarInfo(bar, 0, total - 1, page, Horz ? FHorzScrollPos : FVertScrollPos);
    return;
  }
  if (Horz && ScrollsSingleColumn()) {
    // The column's own pixels scroll; a narrower column or wider client brings it back.
    const Integer maxOffset = MaxColOffset(ClientExtent);
    if (ClampView && FColOffset > maxOffset) ScrollByPixels(maxOffset - FColOffset, 0);
    // The lone column's bar has no page: its range is the overflow in pixels.
    SetBarInfo(bar, 0, maxOffset, 0, SingleColumnBarPos(maxOffset));
    return;
  }
  const Integer maxFirst = CalcMaxFirstLine(A, A.DataCount - 1).Line;
  // A cell-mode bar spans 0..CellModeRange only when there is something to scroll, otherwise 0..0.
  // Its position is kept as it stands.
  SetBarInfo(bar, 0, maxFirst > A.FixedCount ? CellModeRange : 0, 0, GetScrollPos(bar));
  Integer& first = Horz ? FTopLeft.X : FTopLeft.Y;
  // The first line is pulled back directly, without a scroll or a notification; RefreshScrollBars
  // compares the first lines afterwards and reports the move.
  if (ClampView && first > maxFirst) {
    Update();
    first = maxFirst;
    (Horz ? FLeftColOffset : FTopRowOffset) = 0;
  }
}

bool TCustomGridX::BarShown(Integer Bar) const {
  TScrollInfo info;
  info.fMask = SIF_RANGE;
  GetScrollInfo(Bar, info);
  // A bar counts as shown when its range is more than a single value.
  return info.nMin != info.nMax;
}

void TCustomGridX::RefreshScrollBars() {
  // Not waiting for the grid to be showing: a grid filled before its form is first shown
  // hears of its size when its window is made, and of nothing later.
  // The pixels of a lone column mean nothing once the grid scrolls otherwise (smooth
  // scrolling switched on, more columns): a later return to it starts at its left edge.
  if (!ScrollsSingleColumn()) FColOffset = 0;
  // FRefreshingBars stops the nested call that a bar's own size change can bring back here.
  if (FScrollBars == ssNone || !HandleAllocated() || UpdateLocked() || FRefreshingBars) return;
  const bool horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // Changing a bar can change the client size and bring a WM_SIZE back here: the sizes
  // that follow from the bars are measured here instead, one bar after the other.
  const TGridCoord oldTopLeft = FTopLeft;
  {
    FRefreshingBars = true;
    // The guard clears the flag on every exit, including an exception from a refresh.
    TScopeGuard refreshed([this] { FRefreshingBars = false; });
    // The horizontal range decides whether its bar shows, and that bar takes height from
    // the vertical range; so it is first measured as if no bar were shown.
    const Integer width = ClientWidth() + (BarShown(SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    if (horz) RefreshBar(true, width, false);
    // The height is read after the horizontal bar has been set, since that bar can take height.
    const Integer height = ClientHeight();
    if (vert) RefreshBar(false, height, true);
    // The vertical bar takes width from the horizontal range. The view is pulled back only
    // for the width the bars end with: a bar counted away for a moment moves nothing.
    if (horz) RefreshBar(true, ClientWidth(), true);
    // A horizontal bar that only the narrower width needs takes height in turn.
    if (vert && ClientHeight() != height) RefreshBar(false, ClientHeight(), true);
  }
  // The positions are measured again from the first lines the clamps left.
  UpdateScrollPos();
  // With smooth horizontal scrolling the horizontal clamp already went through ScrollByPixels and
  // its own TopLeftMoved, so only a row change is left to report.
  const bool moved = IsSmoothHorzScroll() ? FTopLeft.Y != oldTopLeft.Y : !(FTopLeft == oldTopLeft);
  if (moved) TopLeftMoved(oldTopLeft, HorzOffset(), FTopRowOffset);
}

void TCustomGridX::ModifyScrollBar(Integer Bar, Integer ScrollCode, Integer Pos, bool UseRightToLeft) {
  // Using a bar moves the focus to the grid when it can take it, except while designing.
  if (Visible() && CanFocus() && TabStop() && !Designing()) SetFocus();
  const bool horz = Bar == SB_HORZ;
  // Mirroring applies only to the horizontal bar, right to left, and only when the caller asks for
  // it.
  const bool mirrored = horz && RightToLeft() && UseRightToLeft;
  const Integer direction = mirrored ? -1 : 1;
  // A thumb drag moves the view only with goThumbTracking; a release always does.
  const bool thumb = ScrollCode == SB_THUMBPOSITION || (ScrollCode == SB_THUMBTRACK && FGridOptions.Contains(goThumbTracking));
  if (horz ? IsSmoothHorzScroll() || ScrollsSingleColumn() : IsSmoothVertScroll()) {
    const Integer step = horz ? GetHorzScrollStep() : GetVertScrollStep();
    const Integer page = horz ? FHorzPageExtent : FVertPageExtent;
    const Integer current = horz ? FHorzScrollPos : FVertScrollPos;
    const Integer total =
        horz ? (ScrollsSingleColumn() ? MaxColOffset(GridClientWidth()) : FHorzTotalExtent) : FVertTotalExtent;
    // SB_TOP and SB_BOTTOM ask for the whole extent, and ScrollByPixels clamps that to the ends.
    // Mirrored thumb moves run against the position. For example, a lone column with maximum 40
    // and FColOffset 10 shows 30; a drag to 20 gives delta 10 and offset 20.
    Integer delta = 0;
    if (ScrollCode == SB_LINEUP) delta = -step * direction;
    else if (ScrollCode == SB_LINEDOWN) delta = step * direction;
    else if (ScrollCode == SB_PAGEUP) delta = -page * direction;
    else if (ScrollCode == SB_PAGEDOWN) delta = page * direction;
    else if (thumb) delta = mirrored ? current - Pos : Pos - current;
    else if (ScrollCode == SB_TOP) delta = -total * direction;
    else if (ScrollCode == SB_BOTTOM) delta = total * direction;
    if (delta != 0) ScrollByPixels(horz ? delta : 0, horz ? 0 : delta);
    return;
  }
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const TGridAxisDrawInfoX& A = horz ? di.Horz : di.Vert;
  const Integer maxFirst = CalcMaxFirstLine(A, A.DataCount - 1).Line;
  const Integer first = horz ? FTopLeft.X : FTopLeft.Y;
  Integer line = first;
  for (;;) {
    const Integer before = line;
    if (ScrollCode == SB_LINEUP) line -= direction;
    else if (ScrollCode == SB_LINEDOWN) line += direction;
    else if (ScrollCode == SB_PAGEUP) line -= direction * std::max(1, first - CalcMaxFirstLine(A, first).Line);
    else if (ScrollCode == SB_PAGEDOWN) line += direction * std::max(1, A.LastFullCell - first);
    else if (thumb) {
      const Integer share = MulDiv(Pos, maxFirst - A.FixedCount, CellModeRange);
      line = mirrored ? maxFirst - share : A.FixedCount + share;
    } else if (ScrollCode == SB_TOP) line = mirrored ? maxFirst : A.FixedCount;
    else if (ScrollCode == SB_BOTTOM) line = mirrored ? A.FixedCount : maxFirst;
    // Hidden lines are stepped over so that every step shows something new.
    if (line == before || line <= A.FixedCount || line >= maxFirst || A.ExtentOf(line) > 0) break;
  }
  // The result is kept between the fixed count and the largest first line, even when that line is
  // below the fixed count.
  line = std::clamp(line, A.FixedCount, std::max(A.FixedCount, maxFirst));
  // MoveTopLeft clears the offset on the axis that moves.
  if (horz) MoveTopLeft(line, FTopLeft.Y);
  else MoveTopLeft(FTopLeft.X, line);
}

// ---- line counts

void TCustomGridX::ChangeSize(Integer NewColCount, Integer NewRowCount) {
  // The old draw info, counts, fixed counts and totals are kept, both to decide what to repaint
  // and to restore them.
  TGridDrawInfoX oldInfo;
  FillDrawInfo(oldInfo);
  const Integer oldCols = FColCount, oldRows = FRowCount;
  const Integer oldFixedCols = FFixedCols, oldFixedRows = FFixedRows;
  const Integer oldHorzTotal = FHorzTotalExtent, oldVertTotal = FVertTotalExtent;
  // apply brings the per-line arrays to the new counts and keeps the current cell and anchor
  // inside the grid. It then repaints, refreshes the bars and reports the change; it runs once
  // more from the guard if it throws.
  auto apply = [&] {
    if (!FColWidths.empty()) UpdateExtents(FColWidths, FullColCount(), FDefaultColWidth);
    if (!FTabStops.empty()) UpdateExtents(FTabStops, FullColCount(), 1);
    if (!FRowHeights.empty()) UpdateExtents(FRowHeights, FullRowCount(), FDefaultRowHeight);
    const TGridCoord clamped{std::min(FCurrent.X, FColCount - 1), std::min(FCurrent.Y, FRowCount - 1)};
    if (!(clamped == FCurrent)) DoMoveToCell(clamped.X, clamped.Y, true, true, true);
    if (!(FAnchor == clamped)) MoveAnchor(clamped, false);
    if (HandleAllocated()) {
      // When the view itself moved, or a full repaint is asked for, the whole grid is repainted.
      // Otherwise only the areas from the smaller last full column and row onwards are.
      if (FFullRepaintOnResize || FTopLeft.X != oldInfo.Horz.FirstDataCell || FTopLeft.Y != oldInfo.Vert.FirstDataCell) {
        Invalidate();
      } else {
        TGridDrawInfoX info;
        FillDrawInfo(info);
        const Integer col = std::min(oldInfo.Horz.LastFullCell, info.Horz.LastFullCell);
        const Integer row = std::min(oldInfo.Vert.LastFullCell, info.Vert.LastFullCell);
        // Bands are measured as painted; right to left the new columns show on the left.
        const TRect cols = MirroredToScreen(TRect(info.Horz.LinePos(col), 0, GridClientWidth(), GridClientHeight()));
        const TRect rows(0, info.Vert.LinePos(row), GridClientWidth(), GridClientHeight());
        InvalidateRect(&cols, false);
        InvalidateRect(&rows, false);
      }
    }
    RefreshScrollBars();
    CountsChanged(oldCols, oldRows);
  };
  // The counts change before apply runs, and the fixed counts are kept below them.
  FColCount = NewColCount;
  FRowCount = NewRowCount;
  if (FColCount != oldCols) FColOffset = 0;
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  // A size the grid cannot take is undone: the old counts and extents come back.
  TScopeGuard undo([&] {
    FColCount = oldCols;
    FRowCount = oldRows;
    FFixedCols = oldFixedCols;
    FFixedRows = oldFixedRows;
    FHorzTotalExtent = oldHorzTotal;
    FVertTotalExtent = oldVertTotal;
    apply();
    Invalidate();
  });
  apply();
  undo.Dismiss();
}

Integer TCustomGridX::ChangeLineCount(Integer& Count, TIntegerArray* Extents, Integer Default, Integer& CurrentIndex,
                                      Integer Index, Integer Delta) {
  const Integer oldCount = Count;
  // Deleting past the end raises. For example, count 10, Index 8 and Delta -3 leave 7, which is
  // less than 8.
  if (oldCount + Delta < Index) RaiseGridError(QString::fromUtf8(STooManyDeleted));
  // Without per-line extents the distance assumes default-sized lines, line width not included.
  Integer distance = Delta * Default;
  if (Extents && !Extents->empty()) {
    if (Delta < 0) {
      distance = 0;
      // When deleting, the distance is the negative sum of the deleted lines' own extents, the
      // entry for line L being read at L + 1. For example, deleting heights 20 and 30 gives -50.
      for (Integer line = Index; line < Index - Delta && line + 1 < Integer(Extents->size()); ++line)
        distance -= (*Extents)[size_t(line) + 1];
    }
    ModifyExtents(*Extents, Index, Delta, Default);
  }
  Count = oldCount + Delta;
  // A current index inside the deleted lines moves to Index, and one after them shifts by Delta.
  // For example, deleting 3 lines at 5 turns 6 into 5 and 10 into 7; inserting 2 at 5 turns 5 into
  // 7.
  if (CurrentIndex >= Index) {
    if (Delta < 0 && CurrentIndex < Index - Delta) CurrentIndex = Index;
    else CurrentIndex += Delta;
  }
  // The current index is kept on the last line when the count shrinks below it.
  if (CurrentIndex > Count - 1) CurrentIndex = Count - 1;
  return distance;
}

void TCustomGridX::InsertDeleteLines(Integer Index, Integer Count, bool IsRows) {
  if (Count == 0) return;
  const TGridCoord oldCurrent = FCurrent;
  const Integer oldCols = FColCount, oldRows = FRowCount;
  // The range to move starts at the changed line and ends at the last line.
  TGridRectX range{FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1};
  Integer distance;
  if (IsRows) {
    distance = ChangeLineCount(FRowCount, &FRowHeights, FDefaultRowHeight, FCurrent.Y, Index, Count);
    range.Top = Index;
    // When the first visible row lies past the changed rows, the range ends just before it.
    if (FTopLeft.Y >= Index + std::abs(Count)) range.Bottom = FTopLeft.Y - 1;
  } else {
    // The tab stops follow the column change on copies of the count and current column, so
    // FColCount and FCurrent.X change only once.
    Integer tabCount = FColCount, tabCurrent = FCurrent.X;
    ChangeLineCount(tabCount, &FTabStops, 1, tabCurrent, Index, Count);
    distance = ChangeLineCount(FColCount, &FColWidths, FDefaultColWidth, FCurrent.X, Index, Count);
    range.Left = Index;
    if (FTopLeft.X >= Index + std::abs(Count)) range.Right = FTopLeft.X - 1;
  }
  TRect r;
  GridRectToScreen(range, r, true);
  // The lines after the change are scrolled on screen by the returned pixel distance, and Update
  // paints the uncovered strip at once.
  if (!r.IsEmpty() && HandleAllocated()) {
    // The range is mirrored on screen right to left, so its sideways move is too.
    const Integer dx = IsRows ? 0 : RightToLeft() ? -distance : distance;
    ScrollWindowEx(dx, IsRows ? distance : 0, &r, &r, SW_INVALIDATE);
    Update();
  }
  // When FContraColCount or FContraRowCount is above zero, the whole grid is repainted.
  if (FContraColCount > 0 || FContraRowCount > 0) Invalidate();
  CountsChanged(oldCols, oldRows);
  // A current cell shifted by the line change is moved to again, so the anchor, selection and view
  // follow it.
  if (!(FCurrent == oldCurrent)) DoMoveToCell(FCurrent.X, FCurrent.Y, true, true, true);
  // The bars are refreshed last, after all counts and the current cell have settled.
  RefreshScrollBars();
}
