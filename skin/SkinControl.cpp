/*
 * Base painter that sits in front of one control's message handler and draws the skin over what
 * the control has painted. AttachControl binds the control, form and skin data, saves the
 * control's WindowProc and installs PainterWndProc in its place. Each message then runs through
 * BeforeMessage, the saved handler (via PassToControl) and AfterMessage, where a paint reaches
 * DrawSkin through PaintFrame. SKIN_PAINTERSWITCH turns the painter on or off, and while it is off
 * messages go straight to the control. A free notification clears the control pointer and marks
 * the painter gone when the control is destroyed. The free functions at the end draw skin images,
 * masked frames and captions for the subclasses.
 */
#include "skin/SkinControl.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/PropertyAccess.h"
#include "skin/SkinData.h"
#include "skin/SkinForm.h"
#include "skin/SkinMessages.h"
#include "skin/SkinParentBackground.h"

TSkinControl::TSkinControl() : TComponent(nullptr) {}

// The saved WindowProc is put back only while the control still exists; if the control was
// destroyed first, Notification has already cleared both pointers and nothing is touched.
TSkinControl::~TSkinControl() {
  if (FControl) {
    if (FPreviousWindowProc) FControl->WindowProc = FPreviousWindowProc;
    FControl->RemoveFreeNotification(this);
  }
}

// Null while no skin data is bound; RecolourControl, SkinChanged and FillFace dereference the
// result unchecked, so they must run only after BindControl was given a skin.
const TSkinModel* TSkinControl::Skin() const { return FSkinData ? &FSkinData->Model() : nullptr; }

void TSkinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) {
    // The control is going: nothing of it may be touched any more.
    FControl = nullptr;
    FPreviousWindowProc = nullptr;
    FActive = false;
    FLifeState = lsGone;
  }
}

// Registering for free notification here, before any hook is installed, lets Notification clear
// FControl as soon as the control is destroyed.
void TSkinControl::BindControl(TControl* Control, TSkinForm* Form, TSkinData* Skin, bool Recolour) {
  FRecolour = Recolour;
  FSkinData = Skin;
  FForm = Form;
  FControl = Control;
  FControl->FreeNotification(this);
}

// Only painters attached with Recolour change the control's colour. The current colour is saved
// before the skin's button face replaces it, so Detach can restore it.
void TSkinControl::RecolourControl() {
  if (!FRecolour || !FControl) return;
  ApplyParentBackground(true);
  FSavedColour = FControl->Color();
  FControl->SetColor(Skin()->ButtonFace);
}

// FAttached makes a second attach do nothing. The previous WindowProc is read before the lambda
// replaces it, so PassToControl can forward to it. The lambda captures this, so the painter must
// outlive the hook; the destructor removes it. Invalidate makes the control paint once with the
// skin.
void TSkinControl::AttachControl(TControl* Control, TSkinForm* Form, TSkinData* Skin, bool Recolour) {
  if (FAttached) return;
  BindControl(Control, Form, Skin, Recolour);
  FPreviousWindowProc = Control->WindowProc;
  Control->WindowProc = [this](TMessage& M) { PainterWndProc(M); };
  RecolourControl();
  Control->Invalidate();
  FAttached = true;
  FLifeState = lsAttached;
}

// Undoes only the colour and ParentBackground changes, and only for painters attached with
// Recolour.
void TSkinControl::Detach() {
  if (!FRecolour || !FControl) return;
  ApplyParentBackground(false);
  FControl->SetColor(FSavedColour);
}

// SKIN_PAINTERSWITCH is consumed here and never reaches the control: a WParam above 0 activates
// the painter and repaints, and 0 deactivates it. When BeforeMessage returns false, the painter
// has answered the message itself, so neither the control nor AfterMessage sees it.
void TSkinControl::PainterWndProc(TMessage& Message) {
  if (Message.Msg == SKIN_PAINTERSWITCH) {
    FActive = Message.WParam > 0;
    if (FActive) RefreshControl();
    return;
  }
  if (!FActive) {
    PassToControl(Message);
    return;
  }
  if (BeforeMessage(Message)) {
    PassToControl(Message);
    AfterMessage(Message);
  }
}

// With no saved handler (the control is gone) the message is dropped. Exceptions raised by the
// control's handler are caught here and never leave the painter.
void TSkinControl::PassToControl(TMessage& Message) {
  if (!FPreviousWindowProc) return;
  try {
    FPreviousWindowProc(Message);
  } catch (...) {
    // The painter stands in front of the control; what the control raises stops here.
  }
}

// Answering SKIN_ISSKINNED with 1 lets TSkinForm's dispatch skip a control that already has a
// painter.
bool TSkinControl::BeforeMessage(TMessage& Message) {
  if (Message.Msg == SKIN_ISSKINNED) {
    Message.Result = 1;
    return false;
  }
  return true;
}

// Runs after the control has handled the message, so a repaint shows the new focus or enabled
// state. For WM_PAINT, WParam is read as a TCanvas pointer and the skin is drawn over the
// control's own painting.
void TSkinControl::AfterMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case CM_ENABLEDCHANGED: RefreshControl(); break;
    // A new text shows with the next paint: drawn at once, it would draw every child window
    // again too (a group box's new caption redrew the whole record grid inside it).
    case WM_SETTEXT:
    case CM_TEXTCHANGED:
      if (FControl) FControl->Invalidate();
      break;
    case WM_PAINT: PaintFrame(reinterpret_cast<TCanvas*>(Message.WParam)); break;
    default: break;
  }
}

// The rectangle covers the whole control in its own coordinates, with the origin at 0,0. A null
// canvas or an unbound painter draws nothing.
void TSkinControl::PaintFrame(TCanvas* Canvas) {
  if (!Canvas || !FControl) return;
  try {
    DrawSkin(Canvas, TRect(0, 0, FControl->Width(), FControl->Height()));
  } catch (...) {
    // A painter that cannot draw leaves the control as it painted itself.
  }
}

// The base painter draws nothing; subclasses override this.
void TSkinControl::DrawSkin(TCanvas*, const TRect&) {}

// FSavedColour is left untouched, so Detach still restores the colour the control had before any
// skin.
void TSkinControl::SkinChanged() {
  if (FRecolour && FControl) FControl->SetColor(Skin()->ButtonFace);
  RefreshControl();
}

void TSkinControl::RefreshControl() {
  if (FControl) FControl->Repaint();
}

// Does nothing without a skin or when the skin options contain xoParentBackGround. The property is
// read as text and compared case-insensitively with "true". FParentBackgroundWasOn records that
// this painter switched it off, and the restoring branch turns it back on only in that case.
void TSkinControl::ApplyParentBackground(bool On) {
  if (!FControl || Skin() == nullptr || FSkinData->Options().Contains(xoParentBackGround)) return;
  if (On) {
    if (GetEnumPropName(FControl, QStringLiteral("ParentBackground")).toLower() == QStringLiteral("true")) {
      FParentBackgroundWasOn = true;
      SetPropByText(FControl, QStringLiteral("ParentBackground"), QStringLiteral("False"));
    }
  } else if (FParentBackgroundWasOn) {
    SetPropByText(FControl, QStringLiteral("ParentBackground"), QStringLiteral("True"));
  }
}

void TSkinControl::FillFace(TCanvas* Canvas, const TRect& R) const {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Skin()->ButtonFace);
  Canvas->FillRect(R);
}

// Falls back to Default when no control is bound or the control has no parent.
TColor TSkinControl::ParentColourOf(TColor Default) const {
  return FControl && FControl->Parent() ? FControl->Parent()->Color() : Default;
}

void TSkinControl::FillParentColor(TCanvas* Canvas, const TRect& R) const {
  Canvas->Brush()->SetStyle(bsSolid);
  // clBtnFace is the fallback when no skin is bound.
  Canvas->Brush()->SetColor(ParentColourOf(Skin() ? Skin()->ButtonFace : clBtnFace));
  Canvas->FillRect(R);
}

void TSkinControl::PaintViaDraw(TMessage& Message) {
  PaintFrame(reinterpret_cast<TCanvas*>(Message.WParam));
}

// WParam is read as a canvas. With a parent, the parent's background is painted into it; otherwise
// the parent colour fills the client rectangle, or the canvas clip rectangle when no control is
// bound. Result 1 marks the erase as done.
void TSkinControl::EraseWithParent(TMessage& Message) {
  auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  if (canvas && FControl && FControl->Parent()) PaintParentBackground(FControl, canvas, false);
  else if (canvas) FillParentColor(canvas, FControl ? FControl->ClientRect() : canvas->ClipRect());
  Message.Result = 1;
}

namespace {
// A control's mouse-down and click handling are its own; a painter that took the press from
// the control runs them as the control would have.
struct TControlHandlers : TControl {
  static constexpr auto MouseDownHandler = &TControlHandlers::MouseDown;
  static constexpr auto ClickHandler = &TControlHandlers::Click;
};
}  // namespace

// The position comes from the message's signed 16-bit fields, which cannot hold points in a
// control wider or taller than 32768 pixels; for such a control the cursor position, converted to
// client coordinates, is used instead. The press is always reported as the left button.
void TSkinControl::ForwardMouseDown(TMessage& Message) {
  if (!FControl) return;
  const TWMMouse mouse{Message};
  TPoint at{mouse.XPos(), mouse.YPos()};
  if (FControl->Width() > 32768 || FControl->Height() > 32768) at = FControl->ScreenToClient(GetCursorPos());
  (FControl->*TControlHandlers::MouseDownHandler)(mbLeft, KeysToShiftState(mouse.Keys()), at.X, at.Y);
}

void TSkinControl::ClickControl() {
  if (FControl) (FControl->*TControlHandlers::ClickHandler)();
}

// Static: a null painter, or one whose control is gone, is ignored.
void TSkinControl::SendMouseLeave(TSkinControl* Painter) {
  if (Painter && Painter->FControl) Painter->FControl->Perform(CM_MOUSELEAVE);
}

// DT_CALCRECT keeps m's top-left at R's and gives it the text's size. Centred text is moved to the
// middle and raised one pixel; right-aligned text is placed against R.Right. The result is
// inflated by 2 and 1 and clipped to R. Example: R 0,0,100,20 with text 40×14 centred gives
// 30,2,70,16, inflated to 28,1,72,17.
void TSkinControl::DrawCaptionFocus(TCanvas* Canvas, Cardinal Flags, const TRect& R) {
  if (!FControl) return;
  TRect m = R;
  DrawText(Canvas, FControl->Caption(), m, Flags | DT_CALCRECT | DT_NOCLIP);
  if (Flags & DT_CENTER) {
    m = Bounds(R.Left + (R.Width() - m.Width()) / 2, R.Top + (R.Height() - m.Height()) / 2 - 1, m.Width(), m.Height());
  } else if (Flags & DT_RIGHT) {
    m = Bounds(R.Right - m.Width(), m.Top, m.Width(), m.Height());
  }
  InflateRect(m, 2, 1);
  TRect clipped;
  if (IntersectRect(clipped, m, R)) DrawFocusRect(Canvas, clipped);
}

// An inverted rectangle or an empty image draws nothing; Trans and Tile count as on only when they
// equal 1.
void DrawSkinElement(TCanvas* Canvas, const TRect& R, const TDataSkinObject& Element, Integer Frame, Integer FrameCount) {
  if (R.Right < R.Left || R.Bottom < R.Top || Element.Image.Empty()) return;
  DrawSkinImage(Canvas, R, Element.Image, Element.Margins(), Frame, FrameCount, Element.Trans == 1, Element.Tile == 1, false);
}

// Image is a horizontal strip of equal frames, and Frame is 1-based and clamped. Example: a
// 120-pixel strip with FrameCount 4 gives fw 30; Frame 3 takes x 60 to 90, and Frame 9 is clamped
// to 4. A FrameCount of 0 counts as 1. The frame is scaled to R's size, then drawn with magenta
// transparent.
void DrawFrameMasked(TCanvas* Canvas, const TRect& R, const TBitmap& Image, Integer Frame, Integer FrameCount) {
  const Integer frames = std::max(FrameCount, 1);
  const Integer fw = Image.Width() / frames, fh = Image.Height();
  if (fw <= 0 || fh <= 0 || R.IsEmpty()) return;
  TBitmap frame(R.Width(), R.Height());
  frame.Canvas()->DrawImage(TRect(0, 0, R.Width(), R.Height()), Image.Image(),
                            Bounds((std::clamp(Frame, 1, frames) - 1) * fw, 0, fw, fh));
  DrawMaskedBitmap(Canvas, R, frame, TColor(0xFF00FF));
}

// The text is centred horizontally only with DT_CENTER; it is always centred vertically and raised
// one pixel (R height 20, text 13 gives a top of R.Top + 2). The brush style, font style and, for
// disabled text, the font colour stay changed on the canvas.
void DrawCaptionText(TCanvas* Canvas, const TRect& R, const String& Text, bool Enabled, Cardinal Alignment) {
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetStyle({});
  TRect m = R;
  DrawText(Canvas, Text, m, Alignment | DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP);
  const Integer w = m.Width(), h = m.Height();
  TRect t = R;
  if (Alignment & DT_CENTER) {
    t.Left = R.Left + (R.Width() - w) / 2;
    t.Right = t.Left + w;
  }
  t.Top = R.Top + (R.Height() - h) / 2 - 1;
  t.Bottom = t.Top + h;
  if (!Enabled) Canvas->Font()->SetColor(clBtnShadow);
  DrawText(Canvas, Text, t, Alignment | DT_EXPANDTABS);
}

// The glyph shows only with a list, an index other than -1, and a glyph narrower than R. Alignment
// 1 centres, 2 right-aligns with a 2-pixel margin, and any other value starts at 2; x below 2
// becomes 1. Example: R width 100, glyph 16, text 40, centred gives x 22, the glyph at 22 and text
// from 38 to 78. Empty text draws only the glyph.
void DrawGlyphCaption(TCanvas* Canvas, const TRect& R, TCustomImageList* Images, Integer ImageIndex, const String& Text,
                      Integer Alignment, bool Enabled) {
  const bool glyph = Images && ImageIndex != -1 && Images->Width() < R.Width();
  const Integer gw = glyph ? Images->Width() : 0;
  constexpr Cardinal flags = DT_END_ELLIPSIS | DT_EXPANDTABS | DT_SINGLELINE;
  TRect m(0, 0, std::max(0, R.Width() - (glyph ? gw + 2 : 0)), R.Height());
  if (!Text.isEmpty()) DrawText(Canvas, Text, m, flags | DT_CALCRECT | DT_NOCLIP);
  else m = TRect();
  const Integer tw = std::min(m.Width(), std::max(0, R.Width() - gw)), th = m.Height();
  Integer x = Alignment == 1 ? (R.Width() - gw - tw) / 2 : Alignment == 2 ? R.Width() - gw - tw - 2 : 2;
  if (x < 2) x = 1;
  if (glyph) Images->Draw(Canvas, R.Left + x, R.Top + (R.Height() - gw) / 2, ImageIndex, Enabled);
  if (Text.isEmpty()) return;
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetStyle({});
  if (!Enabled) Canvas->Font()->SetColor(clBtnShadow);
  TRect t(R.Left + x + gw, R.Top + (R.Height() - th) / 2, std::min(R.Right, R.Left + x + gw + tw), R.Top + (R.Height() - th) / 2 + th);
  DrawText(Canvas, Text, t, flags);
}

// Centres both ways whatever Alignment says; Alignment only joins the flags passed to DrawText.
void DrawCentredText(TCanvas* Canvas, const TRect& R, const String& Text, bool Enabled, Cardinal Alignment) {
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetStyle({});
  constexpr Cardinal flags = DT_EXPANDTABS | DT_SINGLELINE;
  TRect m = R;
  DrawText(Canvas, Text, m, Alignment | flags | DT_CALCRECT | DT_NOCLIP);
  const Integer w = m.Width(), h = m.Height();
  TRect t(R.Left + (R.Width() - w) / 2, R.Top + (R.Height() - h) / 2, 0, 0);
  t.Right = t.Left + w;
  t.Bottom = t.Top + h;
  if (!Enabled) Canvas->Font()->SetColor(clBtnShadow);
  DrawText(Canvas, Text, t, Alignment | flags);
}
