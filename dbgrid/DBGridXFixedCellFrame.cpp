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
  // A flat grid draws its bottom and trailing lines in the cell's own colour.
  ACanvas->Pen()->SetColor(ACanvas->Brush()->Color());
  ACanvas->Pen()->SetWidth(1);
  ACanvas->MoveTo(Rect.Left, Rect.Bottom - 1);
  ACanvas->LineTo(Rect.Right, Rect.Bottom - 1);
  if (DrawRight) {
    const Integer x = mirrored ? Rect.Left : Rect.Right - 1;
    ACanvas->MoveTo(x, Rect.Top);
    ACanvas->LineTo(x, Rect.Bottom);
  }
  DrawEdge(ACanvas, Rect, Edge, BF_TOP | (DrawLeft ? leading : 0));
}
