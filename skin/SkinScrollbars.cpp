/*
 * Gives scrolling controls skinned bars by owning TWScrollbar covers and keeping them placed as
 * the control changes. TSkinScrollbar makes a horizontal and a vertical cover when it attaches. It
 * places them again after size, position, re-creation and visibility messages, and repaints a
 * cover after scroll and wheel messages. It also paints a flat border and the corner square in the
 * non-client area. TSkinScrollbarH sets itself up by hand for a bare scroll area that sends no
 * control messages, and TSkinScControl keeps a single cover for a scroll-bar control. Each painter
 * frees its covers on Detach unless its life state is already lsGone.
 */
#include "skin/SkinScrollbars.h"
#include "platform/ui/PropertyAccess.h"
#include "platform/ui/StdCtrls.h"
#include "skin/SkinData.h"
#include <QScrollBar>

namespace {
// Right and Bottom are one past the last pixel, in the parent's coordinates, so rectangles of the
// two bars can be combined directly.
TRect WidgetRect(const QWidget* W) { return TRect(W->x(), W->y(), W->x() + W->width(), W->y() + W->height()); }
}  // namespace

// ---- controls with two bars

void TSkinScrollbar::AttachControl(TControl* Control, TSkinForm* Form, TSkinData* Skin, bool Recolour) {
  // A second attach does nothing, so a control never gets a second pair of covers.
  if (Attached()) return;
  TSkinControl::AttachControl(Control, Form, Skin, Recolour);
  FBordered = GetEnumPropName(Control, QStringLiteral("BorderStyle")).toLower() != QStringLiteral("bsnone") &&
              Control->ClassName() != QStringLiteral("TImageScrollBox");
  FHorz = std::make_unique<TWScrollbar>(this);
  FVert = std::make_unique<TWScrollbar>(this);
  FHorz->AttachToControl(TWScrollbar::skHorizontal);
  FVert->AttachToControl(TWScrollbar::skVertical);
  // Covers of a control that starts hidden are hidden at once; CM_VISIBLECHANGED with a non-zero
  // WParam places them again later.
  if (!Control->Visible()) {
    FHorz->HideCover();
    FVert->HideCover();
  }
}

void TSkinScrollbar::Detach() {
  TSkinControl::Detach();
  if (LifeState() == lsGone) return;
  FHorz.reset();
  FVert.reset();
}

void TSkinScrollbar::PlaceCovers() {
  if (FHorz) FHorz->UpdatePosition();
  if (FVert) FVert->UpdatePosition();
}

void TSkinScrollbar::SkinChanged() {
  TSkinControl::SkinChanged();
  PlaceCovers();
}

void TSkinScrollbar::AfterMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case CM_RECREATEWND: PlaceCovers(); break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The low 16 bits of WParam hold the scroll code, such as SB_THUMBTRACK; it is stored on the
      // cover before the repaint.
      TWScrollbar* cover = Message.Msg == WM_HSCROLL ? FHorz.get() : FVert.get();
      if (cover) {
        cover->SetLastScrollCode(Integer(Message.WParam & 0xFFFF));
        cover->Repaint();
      }
      break;
    }
    case WM_MOUSEWHEEL:
      // A wheel turn arrives without a scroll message here, so every shown cover repaints.
      for (TWScrollbar* cover : {FHorz.get(), FVert.get()})
        if (cover && cover->Shown()) cover->Repaint();
      break;
    case CM_VISIBLECHANGED:
      // A WParam of 0 means the control became hidden; anything else means it is shown and its
      // bars are looked up again.
      if (Message.WParam == 0) {
        for (TWScrollbar* cover : {FHorz.get(), FVert.get()})
          if (cover) cover->HideCover();
      } else {
        PlaceCovers();
      }
      break;
    // For this message the canvas pointer travels in WParam.
    case WM_NCPAINT: PaintNonClient(reinterpret_cast<TCanvas*>(Message.WParam)); break;
    default: TSkinControl::AfterMessage(Message); break;
  }
}

void TSkinScrollbar::DrawSkin(TCanvas*, const TRect&) {
  // A bar that appeared since the last placing (a memo that grew) is covered now. Shown
  // covers need nothing: a bar paints itself, through its cover, whenever it changes.
  for (TWScrollbar* cover : {FHorz.get(), FVert.get()})
    if (cover && !cover->Shown()) cover->UpdatePosition();
}

void TSkinScrollbar::PaintNonClient(TCanvas* Canvas) {
  auto* control = dynamic_cast<TWinControl*>(Control());
  const TSkinModel* skin = Skin();
  if (!Canvas || !control || !skin) return;
  QScrollBar* horz = FHorz ? FHorz->Bar() : nullptr;
  QScrollBar* vert = FVert ? FVert->Bar() : nullptr;
  Canvas->Brush()->SetStyle(bsSolid);
  // The corner is filled only when both covers are shown and both bars are visible. It takes the
  // vertical bar's columns and the horizontal bar's rows: a vertical bar at x 180..197 and a
  // horizontal one at y 80..97 give the square (180,80,197,97).
  if (FHorz && FVert && FHorz->Shown() && FVert->Shown() && horz && vert && horz->isVisible() && vert->isVisible()) {
    const TRect v = WidgetRect(vert), h = WidgetRect(horz);
    Canvas->Brush()->SetColor(skin->ButtonFace);
    Canvas->FillRect(TRect(v.Left, h.Top, v.Right, h.Bottom));
  }
  // The border is two one-pixel frames, the outer one in the shadow colour and the inner one, one
  // pixel in, in the face colour.
  if (!FBordered) return;
  TRect r(0, 0, control->Width(), control->Height());
  Canvas->Brush()->SetColor(skin->ButtonShadow);
  Canvas->FrameRect(r);
  InflateRect(r, -1, -1);
  Canvas->Brush()->SetColor(skin->ButtonFace);
  Canvas->FrameRect(r);
}

// ---- scrolling windows of no control

void TSkinScrollbarH::AttachWindow(QAbstractScrollArea* Window, TSkinForm* Form, TSkinData* Skin) {
  // A window is attached only once. With no control behind it, the skin data, form and life state
  // are set here instead of by TSkinControl::AttachControl.
  if (FHorz) return;
  FSkinData = Skin;
  FForm = Form;
  FLifeState = lsAttached;
  FHorz = std::make_unique<TWScrollbar>(this);
  FVert = std::make_unique<TWScrollbar>(this);
  FHorz->AttachToWindow(Window, TWScrollbar::skHorizontal);
  FVert->AttachToWindow(Window, TWScrollbar::skVertical);
}

void TSkinScrollbarH::Detach() {
  FHorz.reset();
  FVert.reset();
  FLifeState = lsDetached;
}

void TSkinScrollbarH::SkinChanged() {
  for (TWScrollbar* cover : {FHorz.get(), FVert.get()})
    if (cover) cover->UpdatePosition();
}

// ---- scroll-bar controls

void TSkinScControl::AttachControl(TControl* Control, TSkinForm* Form, TSkinData* Skin, bool Recolour) {
  if (Attached()) return;
  TSkinControl::AttachControl(Control, Form, Skin, Recolour);
  FCover = std::make_unique<TWScrollbar>(this);
  FCover->AttachToControl(TWScrollbar::skControl);
  if (!Control->Visible()) FCover->HideCover();
}

void TSkinScControl::Detach() {
  TSkinControl::Detach();
  if (LifeState() != lsGone) FCover.reset();
}

void TSkinScControl::SkinChanged() {
  TSkinControl::SkinChanged();
  if (FCover) FCover->UpdatePosition();
}

void TSkinScControl::AfterMessage(TMessage& Message) {
  // Until the cover exists, every message goes straight to the base painter.
  if (!FCover) return TSkinControl::AfterMessage(Message);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_SIZE:
    case CM_RECREATEWND: FCover->UpdatePosition(); break;
    // The control's scroll notifications change its position, so the cover repaints to move its
    // thumb.
    case CN_HSCROLL:
    case CN_VSCROLL: FCover->Repaint(); break;
    case CM_VISIBLECHANGED:
      if (Message.WParam == 0) FCover->HideCover();
      else FCover->UpdatePosition();
      break;
    default: TSkinControl::AfterMessage(Message); break;
  }
}
