// Painting of the grid: the regions formed by fixed, frozen, scrolling and contra-fixed
// lines, their grid lines batched by colour, the cells with their draw states, the empty
// space, the overlays of mouse actions in progress, and the invalidation helpers.
#include "grid/GridsX.h"
#include "platform/ui/DrawingRoutines.h"
#include <algorithm>

// ---- lines cache

TGridLinesCacheX::TGridLinesX& TGridLinesCacheX::LinesForColor(TColor Color) {
  // Searches only the first FUsed entries; entries past FUsed are left over from earlier paints
  // and are kept only for reuse. Their Segments are always empty, because Clear emptied them when
  // they were last in use.
  for (size_t i = 0; i < FUsed; ++i)
    if (FItems[i].Color == Color) return FItems[i];
  // All kept entries are in use, so a new one is appended; otherwise the first unused slot is
  // taken over together with the Spare buffers it already holds.
  if (FUsed == FItems.size()) FItems.push_back({Color, {}, {}});
  TGridLinesX& item = FItems[FUsed++];
  // A reused slot still carries the colour it had in an earlier paint.
  item.Color = Color;
  return item;
}

// Appends one two-point segment to the batch for Color, creating that batch if it is missing.
void TGridLinesCacheX::AddSegment(TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  TGridLinesX& lines = LinesForColor(Color);
  // With no spare vector left, a new one is allocated. Otherwise a vector kept by Clear is moved
  // back into Segments and overwritten, so its buffer is reused instead of allocating again.
  if (lines.Spare.empty()) {
    lines.Segments.push_back({TPoint{X1, Y1}, TPoint{X2, Y2}});
    return;
  }
  lines.Segments.push_back(std::move(lines.Spare.back()));
  lines.Spare.pop_back();
  lines.Segments.back().assign({TPoint{X1, Y1}, TPoint{X2, Y2}});
}

// Moves every segment vector into Spare rather than freeing it, and resets FUsed so the colour
// slots can be handed out again by LinesForColor.
void TGridLinesCacheX::Clear() {
  for (size_t i = 0; i < FUsed; ++i) {
    TGridLinesX& item = FItems[i];
    for (std::vector<TPoint>& segment : item.Segments) item.Spare.push_back(std::move(segment));
    item.Segments.clear();
  }
  FUsed = 0;
}

// Issues one PolyPolyline per colour in use, setting only the pen colour. Pen width, style and
// mode must already be set by the caller, as PaintRegionLines does.
void TGridLinesCacheX::DrawAll(TCustomGridX* Grid, TCanvas* Canvas) {
  for (size_t i = 0; i < FUsed; ++i) {
    Canvas->Pen()->SetColor(FItems[i].Color);
    Grid->GridPolyPolyline(FItems[i].Segments);
  }
}

// ---- polylines

void TCustomGridX::GridPolyline(const std::vector<TPoint>& Points) {
  // When mirrored, this goes through GridPolyPolyline so that vertical pieces get the same
  // one-pixel shift.
  if (!FPaintingMirrored) Canvas()->Polyline(Points);
  else GridPolyPolyline({Points});
}

void TCustomGridX::GridPolyPolyline(const std::vector<std::vector<TPoint>>& Lines) {
  if (!FPaintingMirrored) {
    Canvas()->PolyPolyline(Lines);
    return;
  }
  // The mirrored canvas turns a run of pixels [a, b) into exactly its mirror image, but the
  // pixel column of a vertical line at x lands one right of its mirror image: vertical
  // segments move one pixel, the others keep their ends (moved, a row line would miss the
  // screen's last pixel of its cells).
  std::vector<std::vector<TPoint>> segments;
  // Each polyline is split into two-point segments so each piece can be shifted on its own. For
  // example, (10,0)-(10,20) has equal X and becomes (11,0)-(11,20), while (0,5)-(30,5) keeps its
  // ends.
  for (const auto& line : Lines)
    for (size_t i = 1; i < line.size(); ++i) {
      const Integer shift = line[i - 1].X == line[i].X ? 1 : 0;
      segments.push_back({TPoint{line[i - 1].X + shift, line[i - 1].Y}, TPoint{line[i].X + shift, line[i].Y}});
    }
  // Because the lines are split, a bent polyline is drawn as separate segments, not as one joined
  // line.
  Canvas()->PolyPolyline(segments);
}

// ---- invalidation

void TCustomGridX::InvalidateGridRect(const TGridRectX& GridRect) {
  // Without a window handle there is nothing to invalidate.
  if (!HandleAllocated()) return;
  TRect r;
  // Only a non-empty screen rectangle is passed on to InvalidateRect.
  GridRectToScreen(GridRect, r, true);
  if (!r.IsEmpty()) InvalidateRect(&r, false);
}

void TCustomGridX::InvalidateCellArea(Integer ACol, Integer ARow) { InvalidateGridRect({ACol, ARow, ACol, ARow}); }

void TCustomGridX::InvalidateColumnArea(Integer ACol) {
  if (!HandleAllocated()) return;
  // Covers rows from 0 up to one past the last fully visible row, so a partly shown bottom row is
  // also repainted.
  InvalidateGridRect({ACol, 0, ACol, FTopLeft.Y + FullyVisibleRowCount() + 1});
  // Contra rows come after FRowCount, up to FullRowCount() - 1, so they need a second rectangle.
  if (FContraRowCount > 0) InvalidateGridRect({ACol, FRowCount, ACol, FullRowCount() - 1});
}

void TCustomGridX::InvalidateRowArea(Integer ARow) {
  if (!HandleAllocated()) return;
  // Same shape as InvalidateColumnArea: columns 0 through one past the last fully visible column,
  // then the contra columns if any.
  InvalidateGridRect({0, ARow, FTopLeft.X + FullyVisibleColCount() + 1, ARow});
  if (FContraColCount > 0) InvalidateGridRect({FColCount, ARow, FullColCount() - 1, ARow});
}

void TCustomGridX::InvalidateSelectionChange(const TGridRectX& OldSelection) {
  if (!HandleAllocated()) return;
  TRect oldRect, newRect;
  GridRectToScreen(OldSelection, oldRect, true);
  GridRectToScreen(SelectedRange(), newRect, true);
  // Only the part that differs between the old and the new selection rectangle is repainted.
  InvalidateChangedArea(oldRect, newRect);
}

void TCustomGridX::InvalidateChangedArea(const TRect& OldRect, const TRect& NewRect) {
  if (!HandleAllocated()) return;
  auto invalidate = [this](const TRect& r) {
    if (!r.IsEmpty()) InvalidateRect(&r, false);
  };
  TRect overlap;
  // Disjoint rectangles are each invalidated whole.
  if (!IntersectRect(overlap, OldRect, NewRect)) {
    invalidate(OldRect);
    invalidate(NewRect);
    return;
  }
  // Otherwise the union minus the overlap is cut into four strips: a full-height left strip, a top
  // middle strip, a full-height right strip and a bottom middle strip. For example, old
  // (0,0,100,50) and new (0,0,100,80) give the overlap (0,0,100,50) and the union (0,0,100,80).
  // Three strips come out empty and only the bottom strip (0,50,100,80) is repainted.
  TRect all;
  UnionRect(all, OldRect, NewRect);
  invalidate(TRect(all.Left, all.Top, overlap.Left, all.Bottom));
  invalidate(TRect(overlap.Left, all.Top, overlap.Right, overlap.Top));
  invalidate(TRect(overlap.Right, all.Top, all.Right, all.Bottom));
  invalidate(TRect(overlap.Left, overlap.Bottom, overlap.Right, all.Bottom));
}

// ---- out-of-boundary areas

void TCustomGridX::PaintOutBoundaryAreas() {
  TRect r;
  // Each side is asked of FOutBoundaryData and painted only when GetBoundaryRect returns true. The
  // same r is reused for every side.
  if (FOutBoundaryData->GetBoundaryRect(r, TGridOutBoundaryDataX::AreaTop)) PaintTopOutBoundary(r);
  if (FOutBoundaryData->GetBoundaryRect(r, TGridOutBoundaryDataX::AreaLeft)) PaintLeftOutBoundary(r);
  if (FOutBoundaryData->GetBoundaryRect(r, TGridOutBoundaryDataX::AreaBottom)) PaintBottomOutBoundary(r);
  if (FOutBoundaryData->GetBoundaryRect(r, TGridOutBoundaryDataX::AreaRight)) PaintRightOutBoundary(r);
}

// The brush colour set here stays on the canvas after the call.
void TCustomGridX::FillArea(const TRect& R, TColor Color) {
  if (R.IsEmpty()) return;
  Canvas()->Brush()->SetColor(Color);
  Canvas()->FillRect(R);
}

// All four sides fill with FFixedColor.
void TCustomGridX::PaintTopOutBoundary(const TRect& R) { FillArea(R, FFixedColor); }
void TCustomGridX::PaintLeftOutBoundary(const TRect& R) { FillArea(R, FFixedColor); }
void TCustomGridX::PaintBottomOutBoundary(const TRect& R) { FillArea(R, FFixedColor); }
void TCustomGridX::PaintRightOutBoundary(const TRect& R) { FillArea(R, FFixedColor); }

// ---- cells

bool TCustomGridX::CellInRange(Integer ACol, Integer ARow, const TGridRectX& R) const {
  // All bounds are inclusive on both axes.
  return ACol >= R.Left && ACol <= R.Right && ARow >= R.Top && ARow <= R.Bottom;
}

TGridDrawState TCustomGridX::CellState(Integer ACol, Integer ARow, bool DataBand) const {
  TGridDrawState state;
  // Fixed cells light up too (a title's filter button under the pointer).
  if (FHotTrackCell == TGridCoord{ACol, ARow}) state.Include(gdHotTrack);
  // Outside the data band a cell gets at most gdHotTrack.
  if (!DataBand) return state;
  // With goRowSelect, every column of the current row from the first frozen column onward counts
  // as current. For example, with FFixedCols 3 and FFrozenColCount 1, columns 2 and up qualify.
  if (ARow == FCurrent.Y &&
      (ACol == FCurrent.X || (FGridOptions.Contains(goRowSelect) && ACol >= FFixedCols - FFrozenColCount))) {
    state.Include(gdCurrent);
    // gdFocused only ever comes with gdCurrent, and only while FPaintFocused, which Paint sets
    // from IsFocusOwner.
    if (FPaintFocused) state.Include(gdFocused);
  }
  if (CellInRange(ACol, ARow, SelectedRange())) state.Include(gdSelected);
  return state;
}

void TCustomGridX::PaintOneCell(Integer ACol, Integer ARow, TGridDrawState State, TRect R, TColor Fill, const TRect& Clip,
                                bool Contra) {
  TRect visible;
  // A cell wholly outside Clip is skipped, including its PaintCell call.
  if (!IntersectRect(visible, R, Clip)) return;
  TCanvas* c = Canvas();
  if (FDefaultCellDrawing || (Contra && Designing())) {
    // The font is assigned again for each cell so that the highlight text colour set for one cell
    // does not carry over to the next.
    c->Font()->Assign(Font());
    // A selected cell is highlighted unless it is also focused. A focused cell is still
    // highlighted when goDrawFocusSelected or goRowSelect is on.
    const bool highlight = State.Contains(gdSelected) &&
                           (!State.Contains(gdFocused) || FGridOptions.Contains(goDrawFocusSelected) ||
                            FGridOptions.Contains(goRowSelect));
    if (highlight) {
      c->Brush()->SetColor(clHighlight);
      c->Font()->SetColor(clHighlightText);
    } else {
      c->Brush()->SetColor(Fill);
    }
    c->FillRect(R);
  }
  // PaintCell runs whether or not the background was filled above.
  PaintCell(ACol, ARow, State, R);
  // Edges and focus rectangle are drawn only with default cell drawing.
  if (!FDefaultCellDrawing) return;
  const bool vert = FGridOptions.Contains(goFixedVertLine), horz = FGridOptions.Contains(goFixedHorzLine);
  // The raised edge needs Ctl3D and at least one kind of fixed line. When only one kind is on, the
  // edge rectangle is widened over the space of the missing line. For example, with
  // goFixedHorzLine only, Right grows by FGridLineWidth.
  if (State.Contains(gdFixed) && Ctl3D() && (vert || horz)) {
    TRect edge = R;
    if (!vert) edge.Right += FGridLineWidth;
    else if (!horz) edge.Bottom += FGridLineWidth;
    DrawFixedCellEdge(edge, true, true, false);
  }
  // The focus rectangle is left out for contra cells, at design time, for an always-shown editor,
  // and under goRowSelect. Under goRowSelect, Paint draws one focus rectangle over the whole
  // selection instead.
  if (!Contra && State.Contains(gdFocused) && !Designing() &&
      !(FGridOptions.Contains(goEditing) && FGridOptions.Contains(goAlwaysShowEditor)) &&
      !FGridOptions.Contains(goRowSelect))
    DrawFocusRect(c, R);
}

// Walks the cells from the region's first cell, advancing by size plus line width. Each row loop
// stops at the region's rectangle edge or at its limit. A zero-size column or row is skipped but
// still advances by the line width.
void TCustomGridX::PaintRegionCells(const TGridDrawInfoX& DI, const TGridRegionX& Region, const TRect& Clip) {
  const TGridAxisDrawInfoX& H = DI.Horz;
  const TGridAxisDrawInfoX& V = DI.Vert;
  const bool fixed = Region.Fixed();
  Integer y = Region.Rect.Top;
  for (Integer row = Region.FirstRow; y < Region.Rect.Bottom && row < Region.RowLimit; ++row) {
    const Integer h = RowHeights(row);
    Integer x = Region.Rect.Left;
    for (Integer col = Region.FirstCol; x < Region.Rect.Right && col < Region.ColLimit; ++col) {
      const Integer w = ColWidths(col);
      if (w > 0 && h > 0) {
        TGridDrawState state = CellState(col, row, Region.DataState());
        if (fixed) state.Include(gdFixed);
        TRect r(x, y, x + w, y + h);
        bool draw = false, cross = true;
        TColor color = clNone;
        // When the query with 3 reports no line (the query PaintRegionLines uses for the line at
        // the cell's right), the cell widens over that line's space so the cell's own fill covers
        // it. The colour and cross outputs are ignored here.
        GetCellLineParams(col, row, 3, draw, color, cross);
        if (!draw) r.Right += H.LineWidth;
        // Reset so the second query does not start from the first query's result.
        draw = false;
        GetCellLineParams(col, row, 2, draw, color, cross);
        if (!draw) r.Bottom += V.LineWidth;
        // Fixed regions fill with FFixedColor, the others with the control colour.
        PaintOneCell(col, row, state, r, fixed ? FFixedColor : Color(), Clip, Region.Contra());
      }
      x += w + H.LineWidth;
    }
    y += h + V.LineWidth;
  }
}

// ---- lines

void TCustomGridX::PaintRegionLines(const TGridDrawInfoX& DI, const TGridRegionX& Region) {
  const TGridAxisDrawInfoX& H = DI.Horz;
  const TGridAxisDrawInfoX& V = DI.Vert;
  // A line whose option is off still gets a segment when GetCellLineParams asks for it, by default
  // in the region's fill colour.
  const bool dataLines = Region.DataLines();
  const bool vertOn = FGridOptions.Contains(dataLines ? goVertLine : goFixedVertLine);
  const bool horzOn = FGridOptions.Contains(dataLines ? goHorzLine : goFixedHorzLine);
  const TColor fill = Region.Fixed() ? FFixedColor : Color();
  const TColor lineColor = FLineColors->AreaLineColor(Region.FirstCol, Region.FirstRow);
  // With LinesOneLess, the walk stops one pixel earlier on both axes.
  const Integer oneLess = Region.LinesOneLess() ? 1 : 0;
  const Integer right = Region.Rect.Right - oneLess;
  const Integer bottom = Region.Rect.Bottom - oneLess;
  // Lines are centred in their gap. For example, with LineWidth 3, a cell at x 0 and width 50 gets
  // its line at x 51, so a 3-pixel pen covers 50 to 52.
  const Integer halfH = H.LineWidth / 2, halfV = V.LineWidth / 2;
  // The cache is shared by all regions and DrawAll draws every entry in use, so it must be emptied
  // first.
  FLinesCache.Clear();
  Integer x = Region.Rect.Left;
  // The column and row counts bound the walk here, not the region's limits.
  for (Integer col = Region.FirstCol; x < right - 1 && col < FColCount; ++col) {
    const Integer w = ColWidths(col);
    Integer y = Region.Rect.Top;
    for (Integer row = Region.FirstRow; y < bottom - 1 && row < FRowCount; ++row) {
      const Integer h = RowHeights(row);
      bool draw = false, cross = true;
      TColor color = vertOn ? lineColor : fill;
      GetCellLineParams(col, row, 3, draw, color, cross);
      if (draw && H.LineWidth > 0)
        FLinesCache.AddSegment(color, x + w + halfH, y, x + w + halfH, y + h + (cross ? V.LineWidth : 0));
      draw = false;
      cross = true;
      color = horzOn ? lineColor : fill;
      GetCellLineParams(col, row, 2, draw, color, cross);
      if (draw && V.LineWidth > 0)
        FLinesCache.AddSegment(color, x, y + h + halfV, x + w + (cross ? H.LineWidth : 0), y + h + halfV);
      y += h + V.LineWidth;
    }
    x += w + H.LineWidth;
  }
  // Pen state is set once for the whole batch, since DrawAll changes only the colour.
  Canvas()->Pen()->SetWidth(FGridLineWidth);
  Canvas()->Pen()->SetStyle(psSolid);
  Canvas()->Pen()->SetMode(pmCopy);
  FLinesCache.DrawAll(this, Canvas());
}

// Separators are always one pixel wide and pass through GridPolyline, so they take the mirrored
// shift.
void TCustomGridX::DrawSeparator(TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Canvas()->Pen()->SetColor(Color);
  Canvas()->Pen()->SetWidth(1);
  GridPolyline({TPoint{X1, Y1}, TPoint{X2, Y2}});
}

// Lines across a band without per-cell control, for the contra bands.
void TCustomGridX::DrawAxisLines(const TGridDrawInfoX& DI, const TRect& Band, Integer FirstCol, Integer FirstRow,
                                 bool HorzOn, bool VertOn, TColor LineColor, TColor FillColor) {
  // Draws one set of lines across the band. Vertical lines step through the horizontal axis info,
  // horizontal lines through the vertical one.
  auto axis = [&](bool vertical) {
    const TGridAxisDrawInfoX& A = vertical ? DI.Horz : DI.Vert;
    if (A.LineWidth <= 0) return;
    const bool on = vertical ? VertOn : HorzOn;
    Canvas()->Pen()->SetWidth(FGridLineWidth);
    Canvas()->Pen()->SetColor(on ? LineColor : FillColor);
    const Integer start = vertical ? Band.Left : Band.Top, end = vertical ? Band.Right : Band.Bottom;
    std::vector<std::vector<TPoint>> segments;
    Integer pos = start;
    // Each line sits at its cell's far edge: pos is advanced by extent plus line width, and the
    // line is centred in its gap. For example, start 100, extent 20 and LineWidth 1 give pos 121
    // and a line at 120.
    for (Integer line = vertical ? FirstCol : FirstRow; line <= A.FullCount - 1; ++line) {
      const Integer step = A.ExtentOf(line) + A.LineWidth;
      // Cells with a step of zero or less add no line.
      if (step <= 0) continue;
      pos += step;
      const Integer at = pos - A.LineWidth + A.LineWidth / 2;
      // The walk stops once a line would lie more than one line width past the band's end.
      if (at > end + A.LineWidth) break;
      if (vertical) segments.push_back({TPoint{at, Band.Top}, TPoint{at, Band.Bottom}});
      else segments.push_back({TPoint{Band.Left, at}, TPoint{Band.Right, at}});
    }
    GridPolyPolyline(segments);
  };
  // With HorzOn, horizontal lines are drawn first and vertical ones last. Without it the order
  // swaps, so the fill-coloured horizontal lines are drawn over the vertical ones.
  axis(!HorzOn);
  axis(HorzOn);
}

// Fading vertical lines through the empty space below the last row.
void TCustomGridX::DrawExtendedVertLines(const TGridDrawInfoX& DI, Integer FromX, Integer ToX) {
  if (!FGridOptions.Contains(goVertLine)) return;
  const TGridAxisDrawInfoX& H = DI.Horz;
  const TGridAxisDrawInfoX& V = DI.Vert;
  // There is no empty space between the data and the contra rows to draw into.
  if (V.DataEnd >= V.ContraStart) return;
  auto strip = [&](Integer x, TColor color) {
    // Each strip is one pixel wide and fades vertically from the given colour to the control
    // colour.
    GradientFillRect(Canvas(), TRect(x, V.DataEnd, x + 1, V.ContraStart), color, Color(), gdVertical);
  };
  // In the fixed columns, non-frozen columns and the last fixed column get the dark colour, and
  // the other frozen columns get the bright one. For example, FFixedCols 3 with one frozen column
  // gives dark, dark, dark; with two frozen columns it gives dark, bright, dark.
  if (H.FixedEnd >= FromX) {
    Integer x = H.StartIndent;
    const Integer frozenFirst = FFixedCols - FFrozenColCount;
    for (Integer col = 0; col < FFixedCols; ++col) {
      x += ColWidths(col);
      const bool frozen = col >= frozenFirst;
      strip(x, !frozen || col == FFixedCols - 1 ? FLineColors->DarkLineColor() : FLineColors->BrightLineColor());
      x += H.LineWidth;
    }
  }
  // Data columns run from the top-left column to the last fully shown one.
  if (H.FixedEnd < ToX) {
    Integer x = H.DataStart;
    for (Integer col = FTopLeft.X; col <= H.LastFullCell && col < FColCount; ++col) {
      x += ColWidths(col);
      strip(x, FLineColors->BrightLineColor());
      x += H.LineWidth;
    }
  }
  // In the contra columns, a dark strip marks the contra boundary, then bright strips follow each
  // contra column except the last.
  if (ToX >= H.ContraStart && FContraColCount > 0) {
    strip(H.ContraStart, FLineColors->DarkLineColor());
    Integer x = H.ContraStart + H.LineWidth;
    for (Integer col = FColCount; col < FullColCount() - 1; ++col) {
      x += ColWidths(col);
      strip(x, FLineColors->BrightLineColor());
      x += H.LineWidth;
    }
  }
}

void TCustomGridX::DrawFixedCellEdge(TRect R, bool LeftTop, bool RightBottom, bool Pushed) {
  TCanvas* c = Canvas();
  const Cardinal edge = Pushed ? BDR_SUNKENINNER : BDR_RAISEDINNER;
  // When not flat, both sides are drawn in one DrawEdge call. Otherwise two calls are made: the
  // top (plus the left with LeftTop) and the bottom (plus the right with RightBottom).
  if (!FFlat) {
    if (LeftTop && RightBottom) {
      DrawEdge(c, R, edge, BF_RECT);
      return;
    }
    DrawEdge(c, R, edge, LeftTop ? BF_TOPLEFT : BF_TOP);
    DrawEdge(c, R, edge, RightBottom ? BF_BOTTOMRIGHT : BF_BOTTOM);
    return;
  }
  // When flat, the bottom (and with RightBottom, the right) border pixels are drawn in the current
  // brush colour. Only the top/left edge is drawn raised or sunken.
  c->Pen()->SetColor(c->Brush()->Color());
  c->Pen()->SetWidth(1);
  if (RightBottom)
    c->Polyline({TPoint{R.Left, R.Bottom - 1}, TPoint{R.Right - 1, R.Bottom - 1}, TPoint{R.Right - 1, R.Top - 1}});
  else
    c->Polyline({TPoint{R.Left, R.Bottom - 1}, TPoint{R.Right, R.Bottom - 1}});
  DrawEdge(c, R, edge, LeftTop ? BF_TOPLEFT : BF_TOP);
}

void TCustomGridX::PaintRegion(const TGridDrawInfoX& DI, const TGridRegionX& Region, const TRect& Clip) {
  // A non-empty ClipTo narrows the clip for this region alone, and the previous clip state is
  // restored afterwards.
  if (Region.Rect.IsEmpty()) return;
  TCanvas* c = Canvas();
  const bool narrowed = !Region.ClipTo.IsEmpty();
  Integer saved = 0;
  if (narrowed) {
    saved = c->SaveState();
    c->IntersectClipRect(Region.ClipTo);
  }
  // Contra regions get their lines across whole bands (PaintContraLines).
  if (!Region.Contra() && (DI.Horz.LineWidth > 0 || DI.Vert.LineWidth > 0)) PaintRegionLines(DI, Region);
  PaintRegionCells(DI, Region, Clip);
  if (narrowed) c->RestoreState(saved);
}

// The dark lines that end the frozen rows and columns, each drawn once the regions it
// borders are painted.
void TCustomGridX::PaintFrozenSeparators(const TGridDrawInfoX& DI, const TGridRegionX& After) {
  const TGridAxisDrawInfoX& H = DI.Horz;
  const TGridAxisDrawInfoX& V = DI.Vert;
  const TGridLineColorsX& lc = *FLineColors;
  // Paint calls this after each region. The horizontal separator is drawn at V.FixedEnd - 1 once a
  // frozen-row region is painted, across the column part of that region.
  if (After.RowPart == apFrozenX && FFrozenRowCount > 0) {
    const TColor color = lc.FrozenRowBoundaryColor(FFixedRows - 1);
    if (After.ColPart == apFrozenX) DrawSeparator(color, H.FrozenStart, V.FixedEnd - 1, H.FixedEnd, V.FixedEnd - 1);
    if (After.ColPart == apDataX) DrawSeparator(color, H.FixedEnd, V.FixedEnd - 1, H.DataEnd, V.FixedEnd - 1);
  }
  // The vertical separator at H.FixedEnd - 1 is drawn once, after the region of frozen columns and
  // data rows. It covers both the frozen-row span and the data-row span.
  if (After.ColPart == apFrozenX && After.RowPart == apDataX && FFrozenColCount > 0) {
    const TColor color = lc.FrozenColBoundaryColor(FFixedCols - 1);
    DrawSeparator(color, H.FixedEnd - 1, V.FrozenStart, H.FixedEnd - 1, V.FixedEnd);
    DrawSeparator(color, H.FixedEnd - 1, V.DataStart, H.FixedEnd - 1, V.DataEnd);
  }
}

// ---- contra regions

// Lines and separators across the contra bands, without per-cell control.
void TCustomGridX::PaintContraLines(const TGridDrawInfoX& DI) {
  const TGridAxisDrawInfoX& H = DI.Horz;
  const TGridAxisDrawInfoX& V = DI.Vert;
  const TGridLineColorsX& lc = *FLineColors;
  const bool fixedHorz = FGridOptions.Contains(goFixedHorzLine), fixedVert = FGridOptions.Contains(goFixedVertLine);
  const bool dataHorz = FGridOptions.Contains(goHorzLine), dataVert = FGridOptions.Contains(goVertLine);
  const Integer frozenCol = FFixedCols - FFrozenColCount, frozenRow = FFixedRows - FFrozenRowCount;
  TCanvas* c = Canvas();
  // Runs paint under an extra clip rectangle, then restores the previous clip.
  auto clipped = [&](const TRect& clip, const std::function<void()>& paint) {
    const Integer saved = c->SaveState();
    c->IntersectClipRect(clip);
    paint();
    c->RestoreState(saved);
  };
  // When the first data cell is partly scrolled out, the data-column lines are clipped to start at
  // H.FixedEnd.
  const bool hOffset = H.FirstCellOffset != 0;
  if (FContraRowCount > 0) {
    // Band lines start one pixel below ContraStart, leaving that pixel row to the separator.
    const Integer top = V.ContraStart + 1;
    DrawAxisLines(DI, TRect(0, top, H.FrozenStart, V.CellAreaEnd), 0, FRowCount, fixedHorz, fixedVert,
                  lc.AreaLineColor(0, FRowCount), FFixedColor);
    if (FFrozenColCount > 0) {
      DrawAxisLines(DI, TRect(H.FrozenStart, top, H.FixedEnd - 1, V.CellAreaEnd), frozenCol, FRowCount, fixedHorz,
                    fixedVert, lc.AreaLineColor(frozenCol, FRowCount), Color());
      DrawSeparator(lc.FrozenColBoundaryColor(FFixedCols - 1), H.FixedEnd - 1, top, H.FixedEnd - 1, V.CellAreaEnd);
    }
    DrawSeparator(lc.ContraRowBoundaryColor(FRowCount), 0, V.ContraStart, H.FixedEnd, V.ContraStart);
    auto dataCols = [&] {
      DrawAxisLines(DI, TRect(H.DataStart, top, H.DataEnd, V.CellAreaEnd), FTopLeft.X, FRowCount, dataHorz, dataVert,
                    lc.AreaLineColor(FTopLeft.X, FRowCount), Color());
      DrawSeparator(lc.ContraRowBoundaryColor(FRowCount), H.DataStart, V.ContraStart, H.DataEnd, V.ContraStart);
    };
    if (hOffset) clipped(TRect(H.FixedEnd, V.ContraStart, H.DataEnd, V.CellAreaEnd), dataCols);
    else dataCols();
  }
  // Contra columns are handled like contra rows, band by band. The corner band, where contra
  // columns and contra rows meet, is drawn only when both exist.
  if (FContraColCount > 0) {
    const Integer left = H.ContraStart + 1;
    DrawAxisLines(DI, TRect(left, 0, H.CellAreaEnd, V.FrozenStart), FColCount, 0, fixedHorz, fixedVert,
                  lc.AreaLineColor(FColCount, 0), FFixedColor);
    if (FFrozenRowCount > 0) {
      DrawAxisLines(DI, TRect(left, V.FrozenStart, H.CellAreaEnd, V.FixedEnd - 1), FColCount, frozenRow, fixedHorz,
                    fixedVert, lc.AreaLineColor(FColCount, frozenRow), Color());
      DrawSeparator(lc.ContraColBoundaryColor(FColCount), left, V.FixedEnd - 1, H.CellAreaEnd, V.FixedEnd - 1);
    }
    DrawSeparator(lc.ContraColBoundaryColor(FColCount), H.ContraStart, 0, H.ContraStart, V.FixedEnd);
    DrawAxisLines(DI, TRect(left, V.FixedEnd, H.CellAreaEnd, V.DataEnd), FColCount, FTopLeft.Y, dataHorz, dataVert,
                  lc.AreaLineColor(FColCount, FTopLeft.Y), Color());
    DrawSeparator(lc.ContraColBoundaryColor(FColCount), H.ContraStart, V.FixedEnd, H.ContraStart, V.DataEnd);
    if (FContraRowCount > 0) {
      DrawAxisLines(DI, TRect(left, V.ContraStart + 1, H.CellAreaEnd, V.CellAreaEnd), FColCount, FRowCount, dataHorz,
                    dataVert, lc.AreaLineColor(FColCount, FRowCount), Color());
      DrawSeparator(lc.ContraColBoundaryColor(FColCount), H.ContraStart, V.ContraStart, H.ContraStart, V.CellAreaEnd);
      DrawSeparator(lc.ContraRowBoundaryColor(FRowCount), H.ContraStart, V.ContraStart, H.CellAreaEnd, V.ContraStart);
    }
  }
}

void TCustomGridX::PaintContraAreas(const TGridDrawInfoX& DI, const std::vector<TGridRegionX>& Regions,
                                   const TRect& Clip) {
  const TGridAxisDrawInfoX& H = DI.Horz;
  const TGridAxisDrawInfoX& V = DI.Vert;
  // Lines come first, since contra regions get no lines from PaintRegion. Then the contra cells
  // are painted, then the empty space beside the data in each contra band is filled.
  PaintContraLines(DI);
  for (const TGridRegionX& region : Regions)
    if (region.Contra()) PaintRegion(DI, region, Clip);
  if (FContraColCount > 0 && V.DataEnd < V.DataLimit)
    FillArea(TRect(H.ContraStart, V.DataEnd, H.CellAreaEnd, V.DataLimit), Color());
  if (FContraRowCount > 0 && H.DataEnd < H.DataLimit)
    FillArea(TRect(H.DataEnd, V.ContraStart, H.ContraStart, V.CellAreaEnd), Color());
  if (FGridOptions.Contains(goExtendVertLinesX)) DrawExtendedVertLines(DI, H.ContraStart, H.CellAreaEnd);
}

// ---- overlays of mouse actions

void TCustomGridX::DrawOverlays(const TGridDrawInfoX& DI) {
  TCanvas* c = Canvas();
  // The sizing line is dotted, one pixel wide and drawn in XOR mode with white.
  if (FSizingLineShown) {
    Integer start = 0, end = 0;
    GetSizingLineExtent(DI, start, end);
    c->Pen()->SetStyle(psDot);
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(clWhite);
    // Sizing positions are kept in window coordinates; a mirrored canvas takes them back.
    const Integer w = GridClientWidth();
    // A row-sizing line is horizontal, so only its x ends are flipped. A column-sizing line flips
    // its x: width 500 and FSizingPos 120 give x 380.
    if (FGridState == msRowSizing) {
      if (FPaintingMirrored && RightToLeft()) {
        start = w - start;
        end = w - end;
      }
      c->Polyline({TPoint{start, FSizingPos}, TPoint{end, FSizingPos}});
    } else {
      const Integer x = FPaintingMirrored ? w - FSizingPos : FSizingPos;
      c->Polyline({TPoint{x, start}, TPoint{x, end}});
    }
    // Solid pen and copy mode are restored so that later painting is neither dotted nor XORed.
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
  }
  // The move mark is inverted only while rows are being moved.
  if (FMoveMarkShown && FGridState == msRowMoving) c->InvertRect(MoveMarkRect(DI));
  PaintMouseFeedback(DI);
}

// ---- the whole grid

void TCustomGridX::Paint() {
  // Nothing is painted while updates are locked.
  if (UpdateLocked()) return;
  TCanvas* c = Canvas();
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const TGridAxisDrawInfoX& H = di.Horz;
  const TGridAxisDrawInfoX& V = di.Vert;
  FPaintingMirrored = RightToLeft();
  FPaintFocused = IsFocusOwner();
  // While FPaintingMirrored is set, polylines go through the shifted path in GridPolyPolyline.
  if (FPaintingMirrored) c->SetMirrored(true, GridClientWidth());
  // Geometry outside painting is in window coordinates again, also when a cell painter fails.
  struct TMirrorReset {
    TCustomGridX* Grid;
    TCanvas* Canvas;
    // Runs on every exit from Paint, including an exception, turning the canvas mirror off and
    // clearing the flag.
    ~TMirrorReset() {
      if (Grid->FPaintingMirrored) Canvas->SetMirrored(false, 0);
      Grid->FPaintingMirrored = false;
    }
  } mirrorReset{this, c};
  const bool contra = FContraColCount > 0 || FContraRowCount > 0;
  const Integer saved = c->SaveState();
  // With contra bands, normal painting is clipped to the area before ContraStart so that it does
  // not spill into the bands. The clip used for cells is taken after this narrowing.
  if (contra) c->IntersectClipRect(TRect(0, 0, H.ContraStart, V.ContraStart));
  const TRect clip = c->ClipRect();
  PaintOutBoundaryAreas();

  const std::vector<TGridRegionX> regions = GridRegions(di);
  // Contra regions are skipped here and painted after the clip is restored. Separators follow each
  // region so that they sit on top of the regions already painted.
  for (const TGridRegionX& region : regions) {
    if (region.Contra()) continue;
    PaintRegion(di, region, clip);
    PaintFrozenSeparators(di, region);
  }

  // Under goRowSelect, one focus rectangle is drawn around the whole selection, replacing the
  // per-cell one skipped in PaintOneCell.
  if (FGridOptions.Contains(goRowSelect) && DrawsFocusRect()) {
    TRect r;
    GridRectToScreen(SelectedRange(), r, false);
    if (!r.IsEmpty()) DrawFocusRect(c, r);
  }
  // Empty space right of the data and below the last row is filled with the control colour. The
  // area below is split at H.FixedEnd + 1.
  if (H.DataEnd < H.DataLimit) FillArea(TRect(H.DataEnd, V.StartIndent, H.DataLimit, V.DataEnd), Color());
  if (V.DataEnd < V.DataLimit) {
    FillArea(TRect(H.StartIndent, V.DataEnd, H.FixedEnd + 1, V.DataLimit), Color());
    FillArea(TRect(H.FixedEnd + 1, V.DataEnd, H.DataLimit, V.DataLimit), Color());
  }
  // Extended lines are drawn in two ranges: over the fixed columns and over the data columns.
  if (FGridOptions.Contains(goExtendVertLinesX)) {
    DrawExtendedVertLines(di, 0, H.FixedEnd);
    DrawExtendedVertLines(di, H.FixedEnd + 1, H.DataEnd);
  }
  c->RestoreState(saved);
  // The contra bands are painted under the restored clip. The overlays come last so they lie on
  // top of everything.
  if (contra) PaintContraAreas(di, regions, c->ClipRect());
  DrawOverlays(di);
}
