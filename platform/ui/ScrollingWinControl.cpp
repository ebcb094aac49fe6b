/*
 * Scrolls a windowed control by moving its children, and draws an optional bevel in its non-client
 * area. ScrollTo stores the new position and passes the difference to ScrollBy, which shifts every
 * child. ScrollInView works out that target from a child's bounds. The bevel setters act only on a
 * change and then refresh the frame and repaint; Dispatch reserves and paints the bevel.
 */
#include "platform/ui/ScrollingWinControl.h"
#include "platform/ui/DrawingRoutines.h"
#include <algorithm>

void TScrollingWinControl::ScrollBy(Integer DX, Integer DY) {
  if (DX == 0 && DY == 0) return;
  // Alignment is held off until every child has moved.
  DisableAlign();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    child->SetBounds(child->Left() + DX, child->Top() + DY, child->Width(), child->Height());
  }
  EnableAlign();
}

void TScrollingWinControl::ScrollTo(Integer Horz, Integer Vert) {
  Horz = std::max<Integer>(Horz, 0);
  Vert = std::max<Integer>(Vert, 0);
  // The children move against the position. Going from 0 to 30 gives dx = -30, so each child moves
  // 30 pixels left or up.
  const Integer dx = FHorzPosition - Horz, dy = FVertPosition - Vert;
  FHorzPosition = Horz;
  FVertPosition = Vert;
  ScrollBy(dx, dy);
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  const TRect client = ClientRect();
  auto distance = [](Integer Start, Integer Size, Integer Extent) {
    // Start is relative to the client area. A child at -20 scrolls by -20. A child at 350 that is
    // 100 wide, in a 400-pixel client, scrolls by 50.
    if (Start < 0 || Size > Extent) return Start;
    if (Start + Size > Extent) return Start + Size - Extent;
    return Integer(0);
  };
  const Integer dx = distance(AControl->Left(), AControl->Width(), client.Width());
  const Integer dy = distance(AControl->Top(), AControl->Height(), client.Height());
  ScrollTo(FHorzPosition + dx, FVertPosition + dy);
}

// ---- bevel

void TScrollingWinControl::SetBevelEdges(TBevelEdges Value) {
  if (Value == FBevelEdges) return;
  FBevelEdges = Value;
  BevelChanged();
}

void TScrollingWinControl::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  BevelChanged();
}

void TScrollingWinControl::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  BevelChanged();
}

void TScrollingWinControl::SetBevelKind(TBevelKind Value) {
  if (Value == FBevelKind) return;
  FBevelKind = Value;
  BevelChanged();
}

void TScrollingWinControl::SetBevelWidth(TBevelWidth Value) {
  Value = std::max<TBevelWidth>(Value, 1);
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  BevelChanged();
}

void TScrollingWinControl::BevelChanged() {
  FrameChanged();
  if (HandleAllocated()) Handle()->update();
}

Integer TScrollingWinControl::BevelSize() const {
  if (FBevelKind == bkNone) return 0;
  return (FBevelInner != bvNone ? FBevelWidth : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCCALCSIZE) {
    TWinControl::Dispatch(Message);
    const Integer size = BevelSize();
    // The base class computes the client rectangle first; the bevel then takes BevelSize off each
    // chosen edge.
    TRect& r = TWMNCCalcSize{Message}.Rect();
    if (FBevelEdges.Contains(beLeft)) r.Left += size;
    if (FBevelEdges.Contains(beTop)) r.Top += size;
    if (FBevelEdges.Contains(beRight)) r.Right -= size;
    if (FBevelEdges.Contains(beBottom)) r.Bottom -= size;
    return;
  }
  TWinControl::Dispatch(Message);
  if (Message.Msg != WM_NCPAINT || BevelSize() == 0) return;
  auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!canvas) return;
  static constexpr Cardinal InnerStyles[] = {0, BDR_SUNKENINNER, BDR_RAISEDINNER, 0};
  static constexpr Cardinal OuterStyles[] = {0, BDR_SUNKENOUTER, BDR_RAISEDOUTER, 0};
  static constexpr Cardinal KindFlags[] = {0, 0, BF_SOFT, BF_FLAT};
  const Integer size = BevelSize();
  // The client rectangle is grown back out on each chosen edge, so the edge is drawn in the strip
  // that WM_NCCALCSIZE reserved.
  TRect r = ClientRectInWindow();
  Cardinal edges = 0;
  if (FBevelEdges.Contains(beLeft)) r.Left -= size, edges |= BF_LEFT;
  if (FBevelEdges.Contains(beTop)) r.Top -= size, edges |= BF_TOP;
  if (FBevelEdges.Contains(beRight)) r.Right += size, edges |= BF_RIGHT;
  if (FBevelEdges.Contains(beBottom)) r.Bottom += size, edges |= BF_BOTTOM;
  DrawEdge(canvas, r, InnerStyles[FBevelInner] | OuterStyles[FBevelOuter], edges | KindFlags[FBevelKind]);
}
