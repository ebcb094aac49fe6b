// The 3D frame of a raised cell, whole or open at the sides where a caption runs on into the
// next cell.
#include "dbgrid/DBGridX.h"
#include "platform/ui/DrawingRoutines.h"

void TCustomDBGridX::DrawFixedCellFrame(TCanvas* ACanvas, TRect Rect, bool DrawRight, bool DrawLeft, bool Pressed) {
  DrawCellEdges(ACanvas, Rect, Pressed ? BDR_SUNKENINNER : BDR_RAISEDINNER, DrawRight, DrawLeft);
}

// A selected or pressed cell shows sunk in.
void TCustomDBGridX::PaintCellFrame3D(TCanvas* ACanvas, const TRect& Rect, bool Outer, bool Inner, bool Highlighted,
                                      bool Pressed) {
  const bool sunken = Highlighted || Pressed;
  const Cardinal edge = (Outer ? (sunken ? BDR_SUNKENOUTER : BDR_RAISEDOUTER) : 0) |
                        (Inner ? (sunken ? BDR_SUNKENINNER : BDR_RAISEDINNER) : 0);
  DrawCellEdges(ACanvas, Rect, edge, true, true);
}

void TCustomDBGridX::DrawCellEdges(TCanvas* ACanvas, TRect Rect, Cardinal Edge, bool DrawRight, bool DrawLeft) {
  // The leading side is the right one under right-to-left reading; a mirrored canvas already
  // puts it there.
  const bool mirrored = UseRightToLeftAlignment() && !ACanvas->Mirrored();
  const Cardinal leading = mirrored ? BF_RIGHT : BF_LEFT;
  const Cardinal trailing = mirrored ? BF_LEFT : BF_RIGHT;
  if (!Flat()) {
    if (DrawRight && DrawLeft) {
      DrawEdge(ACanvas, Rect, Edge, BF_RECT);
      return;
    }
    TRect upper = Rect, lower = Rect;
    DrawEdge(ACanvas, upper, Edge, BF_TOP | (DrawLeft ? leading : 0));
    DrawEdge(ACanvas, lower, Edge, BF_BOTTOM | (DrawRight ? trailing : 0));
    return;
  }
  // A flat grid draws its bottom and trailing lines in the cell's own colour. On the grid's own
  // canvas they go through its line routine, which puts a vertical line of a mirrored canvas on
  // the pixel column of its mirror image.
  ACanvas->Pen()->SetColor(ACanvas->Brush()->Color());
  ACanvas->Pen()->SetWidth(1);
  std::vector<std::vector<TPoint>> lines{{TPoint{Rect.Left, Rect.Bottom - 1}, TPoint{Rect.Right, Rect.Bottom - 1}}};
  if (DrawRight) {
    const Integer x = mirrored ? Rect.Left : Rect.Right - 1;
    lines.push_back({TPoint{x, Rect.Top}, TPoint{x, Rect.Bottom}});
  }
  if (ACanvas == Canvas()) GridPolyPolyline(lines);
  else ACanvas->PolyPolyline(lines);
  DrawEdge(ACanvas, Rect, Edge, BF_TOP | (DrawLeft ? leading : 0));
}
