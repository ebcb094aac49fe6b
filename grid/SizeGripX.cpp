/*
 * A small control parked in one corner of its parent that resizes the parent while it is dragged
 * with the left button. FCorner, 0 to 3 clockwise from top-left, decides where MoveToCorner places
 * it, which triangle GripRegion cuts out as its window region, which cursor it shows and which way
 * Paint draws its ridges. MouseDown records the pointer and the parent's sizes. MouseMove derives
 * new sizes from those, clamps them to the screen's work area, reports a changed client size and
 * puts the grip back in its corner. FMovingItself marks the grip's own SetBounds so that Dispatch
 * and MouseMove do not react to it.
 */
#include "grid/SizeGripX.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SystemColors.h"

TSizeGripX::TSizeGripX(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle Style = ControlStyle();
  Style.Include(csReplicatable);
  Style.Include(csCaptureMouse);
  SetControlStyle(Style);
  // Starts as wide as a vertical scroll bar and as high as its arrow button, both read from the
  // system metrics.
  SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL));
  SetColor(clBtnFace);
  SetCursor(crSizeNWSE);
}

void TSizeGripX::SetCorner(Integer Value) {
  if (Value == FCorner) return;
  FCorner = Value;
  // With a window, recreating it runs CreateHandle, which redoes the region, position and cursor
  // through UpdateRegion; without a window only the position can follow.
  if (HandleAllocated()) RecreateWnd();
  else MoveToCorner();
}

void TSizeGripX::SetTriangular(bool Value) {
  if (Value == FTriangular) return;
  FTriangular = Value;
  UpdateRegion();
}

void TSizeGripX::CreateHandle() {
  TCustomControl::CreateHandle();
  UpdateRegion();
}

// The triangle holds the chosen corner and its two neighbours. For example, corner 2 on a 16 by 16
// grip gives (0,16), (16,16), (16,0). When the grip is not triangular the region is empty.
TRegion TSizeGripX::GripRegion() const {
  if (!FTriangular) return TRegion();
  const Integer W = Width(), H = Height();
  std::vector<TPoint> Points;
  switch (FCorner) {
    case 0: Points = {{W - 1, 0}, {0, 0}, {0, H - 1}}; break;
    case 1: Points = {{W, H - 1}, {W, 0}, {1, 0}}; break;
    case 3: Points = {{W, H}, {0, H}, {0, 0}}; break;
    // Corner 2 and any value outside 0..3 both fall here as bottom-right, as they do in
    // MoveToCorner and Paint.
    default: Points = {{0, H}, {W, H}, {W, 0}}; break;
  }
  return TRegion::Polygon(Points, fmWinding);
}

void TSizeGripX::UpdateRegion() {
  if (!HandleAllocated()) return;
  const TRegion Region = GripRegion();
  // Passing nullptr drops the region, so the whole square takes the mouse.
  SetWindowRgn(FTriangular ? &Region : nullptr);
  MoveToCorner();
  // Corners 0 and 2 lie on the NW-SE diagonal; corners 1 and 3 lie on the NE-SW one.
  SetCursor(FCorner == 0 || FCorner == 2 ? crSizeNWSE : crSizeNESW);
}

void TSizeGripX::MoveToCorner() {
  TWinControl* Popup = Parent();
  if (!Popup) return;
  // Set around SetBounds so that the WM_MOVE it causes does not call MoveToCorner again, and so
  // that MouseMove skips moves that arrive in between.
  FMovingItself = true;
  const Integer CW = Popup->ClientWidth(), CH = Popup->ClientHeight();
  switch (FCorner) {
    case 0: SetBounds(0, 0, Width(), Height()); break;
    case 1: SetBounds(CW - Width(), 0, Width(), Height()); break;
    case 3: SetBounds(0, CH - Height(), Width(), Height()); break;
    default: SetBounds(CW - Width(), CH - Height(), Width(), Height()); break;
  }
  FMovingItself = false;
}

void TSizeGripX::FlipToSide(Integer Side) {
  static const Integer Flip[4][4] = {
      {0, 0, 3, 3},  // left: right-hand corners move left
      {1, 1, 2, 2},  // right
      {0, 1, 1, 0},  // top
      {3, 2, 2, 3},  // bottom
  };
  if (Side < 0 || Side > 3) return;
  // The table is indexed by FCorner, so FCorner must be 0..3. For example, side 0 with corner 2
  // gives 3 (bottom-left), while corner 0 stays 0.
  SetCorner(Flip[Side][FCorner]);
}

void TSizeGripX::ShowGrip(bool Show) {
  if (HandleAllocated()) Handle()->setVisible(Show);
}

void TSizeGripX::Dispatch(TMessage& Message) {
  // The drag lives only while the grip holds the mouse.
  if (Message.Msg == WM_CAPTURECHANGED || Message.Msg == WM_CANCELMODE) FDragging = false;
  // A move that MoveToCorner did not make, such as one from the parent's layout, is handled
  // normally and then undone by putting the grip back into its corner.
  if (Message.Msg == WM_MOVE && !FMovingItself) {
    TCustomControl::Dispatch(Message);
    MoveToCorner();
    return;
  }
  TCustomControl::Dispatch(Message);
}

// Fills the square, then draws lines parallel to the diagonal in groups of highlight, shadow,
// shadow, face. For W = 16, groups start at 1, 5, 9 and 13, giving lines at D = 1 to 15. Each line
// ends one pixel past the edge, so LineTo's last-pixel exclusion does not shorten it.
void TSizeGripX::Paint() {
  TCanvas* C = Canvas();
  const Integer W = Width(), H = Height();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(TRect(0, 0, W, H));
  const TColor Colors[4] = {clBtnHighlight, clBtnShadow, clBtnShadow, clBtnFace};
  // Lines parallel to the hypotenuse, a group starting every four pixels from the corner.
  for (Integer Start = 1; Start < W; Start += 4)
    for (Integer I = 0; I < 4 && Start + I < W; ++I) {
      const Integer D = Start + I;
      C->Pen()->SetColor(Colors[I]);
      switch (FCorner) {
        case 0: C->MoveTo(D, 0); C->LineTo(-1, D + 1); break;
        case 1: C->MoveTo(W - 1 - D, 0); C->LineTo(W, D + 1); break;
        case 3: C->MoveTo(D, H - 1); C->LineTo(-1, H - 2 - D); break;
        default: C->MoveTo(W - 1 - D, H - 1); C->LineTo(W, H - 2 - D); break;
      }
    }
}

void TSizeGripX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TWinControl* Popup = Parent();
  if (Button != mbLeft || !Popup) return;
  FDragging = true;
  // Screen coordinates keep the reference fixed while the parent, and the grip with it, moves
  // during the drag.
  FDownPos = FLastPos = ClientToScreen(TPoint(X, Y));
  // Each move computes the size from these values and the total pointer offset since the press,
  // not by adding up steps.
  FDownClientWidth = Popup->ClientWidth();
  FDownClientHeight = Popup->ClientHeight();
  FDownWidth = Popup->Width();
  FDownHeight = Popup->Height();
}

// Only the press that began on the grip sizes the popup, until its button is let go.
void TSizeGripX::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) FDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TSizeGripX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TWinControl* Popup = Parent();
  if (!FDragging || !Shift.Contains(ssLeft) || FMovingItself || !Popup) return;
  const TPoint P = ClientToScreen(TPoint(X, Y));
  if (P == FLastPos) return;
  const TRect Work = Screen->WorkAreaRect();
  const Integer OldCW = Popup->ClientWidth(), OldCH = Popup->ClientHeight();
  // Right-hand corners grow the client width. For example, a width of 200 at the press and a
  // pointer 30 pixels further right gives 230, less however far the outer right edge, frame
  // included, would pass the work area.
  if (FCorner == 1 || FCorner == 2) {
    Integer CW = FDownClientWidth + (P.X - FDownPos.X);
    const Integer Excess = Popup->Left() + CW + (Popup->Width() - OldCW) - Work.Right;
    if (Excess > 0) CW -= Excess;
    Popup->SetClientWidth(CW);
  } else {
    // Left-hand corners keep the right edge fixed and move the left edge, stopping at the work
    // area's left.
    Integer W = FDownWidth + (FDownPos.X - P.X);
    const Integer Right = Popup->Left() + Popup->Width();
    if (Right - W < Work.Left) W = Right - Work.Left;
    Popup->SetBounds(Right - W, Popup->Top(), W, Popup->Height());
  }
  if (FCorner == 0 || FCorner == 1) {
    // Top corners keep the bottom edge fixed and move the top edge, stopping at the work area's
    // top.
    Integer H = FDownHeight + (FDownPos.Y - P.Y);
    const Integer Bottom = Popup->Top() + Popup->Height();
    if (Bottom - H < Work.Top) H = Bottom - Work.Top;
    Popup->SetBounds(Popup->Left(), Bottom - H, Popup->Width(), H);
  } else {
    Integer CH = FDownClientHeight + (P.Y - FDownPos.Y);
    const Integer Excess = Popup->Top() + CH + (Popup->Height() - OldCH) - Work.Bottom;
    if (Excess > 0) CH -= Excess;
    Popup->SetClientHeight(CH);
  }
  FLastPos = P;
  // Listeners hear only of a real change in client size, not of a move that was clamped to
  // nothing.
  if (Popup->ClientWidth() != OldCW || Popup->ClientHeight() != OldCH) NotifyParentResized();
  // The parent's new size or position has left the grip off its corner.
  MoveToCorner();
}

void TSizeGripX::NotifyParentResized() {
  if (OnParentResized) OnParentResized(this);
}
