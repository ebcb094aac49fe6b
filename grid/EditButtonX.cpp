/*
 * Holds the settings of an edit's extra buttons and paints and drives the controls that show them.
 * TEditButtonX is a collection item or a stand-alone button of one edit. Each property change
 * notifies through OnChanged or the collection, and an optional action link keeps enabled, hint,
 * shortcut and visible in step with an action. MakeButtonControl creates the TEditButtonControlX,
 * which tracks the mouse press, splits spin styles into top and bottom halves, repeats OnDown on a
 * timer while held, and paints either a shared face or caption plus glyph. PopupEditButtonMenu
 * opens a button's dropdown menu below its control.
 */
#include "grid/EditButtonX.h"
#include "grid/GridFoundationX.h"
#include "grid/ButtonFacesX.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PendingMessages.h"
#include <algorithm>

namespace {
// The shortcut the dropdown button classes start with.
constexpr TShortCut AltDown = 0x8000 | VK_DOWN;
// The timer waits FirstRepeat before the first repeat and NextRepeat between later ones.
// RepeatTick tells the two apart by comparing the interval with FirstRepeat, so the two must
// differ.
constexpr Cardinal FirstRepeat = 400, NextRepeat = 100;
}  // namespace

// The shared face for each style. The glyph style has none (-1), because Paint draws it through
// PaintGlyphStyle.
Integer EditButtonFaceKind(TEditButtonStyleX Style) {
  switch (Style) {
    case ebsDropDownX: return fkDropDownX;
    case ebsEllipsisX: return fkEllipsisX;
    case ebsUpDownX: return fkSpinX;
    case ebsPlusX: return fkPlusX;
    case ebsMinusX: return fkMinusX;
    case ebsAltDropDownX: return fkAltDropDownX;
    case ebsAltUpDownX: return fkAltSpinX;
    case ebsGlyphX: break;
  }
  return -1;
}

// These styles have a top and a bottom half that are pressed, repeated and painted apart.
bool IsTwoHalfStyle(TEditButtonStyleX Style) { return Style == ebsUpDownX || Style == ebsAltUpDownX; }

// ---- TEditButtonX

TEditButtonX::TEditButtonX(TCollection* Collection) : TCollectionItem(nullptr), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->SetTransparent(true);
  if (Collection) {
    Collection->BeginUpdate();
    SetCollection(Collection);
    Collection->EndUpdate();
  }
}

// A button made for one edit joins no collection. FEdit parents its control and is the target of
// its action.
TEditButtonX::TEditButtonX(TWinControl* Edit) : TEditButtonX(static_cast<TCollection*>(nullptr)) { FEdit = Edit; }

TEditButtonX::~TEditButtonX() = default;

// Action is set first, so the setters after it put Other's own values over whatever the action
// applied. Menu, shortcut and events are copied without notifying.
void TEditButtonX::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TEditButtonX*>(Source);
  if (!Other) return TCollectionItem::Assign(Source);
  SetAction(Other->Action());
  FDropdownMenu = Other->FDropdownMenu;
  SetEnabled(Other->FEnabled);
  SetGlyph(Other->FGlyph.get());
  SetHint(Other->FHint);
  SetNumGlyphs(Other->FNumGlyphs);
  FShortCut = Other->FShortCut;
  SetStyle(Other->FStyle);
  SetVisible(Other->FVisible);
  SetWidth(Other->FWidth);
  OnClick = Other->OnClick;
  OnDown = Other->OnDown;
}

// OnChanged takes precedence over the collection. A button with neither notifies no one.
void TEditButtonX::NotifyButtonChanged() {
  if (OnChanged) OnChanged(this);
  else if (Collection()) Changed(false);
}

void TEditButtonX::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  NotifyButtonChanged();
}

// Unlike the other setters there is no equality check: every assignment notifies.
void TEditButtonX::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  NotifyButtonChanged();
}

void TEditButtonX::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  NotifyButtonChanged();
}

// Capped at 1..4: the glyph strip holds up to four images (up, disabled, pressed, held down), as
// PaintGlyphStyle reads them.
void TEditButtonX::SetNumGlyphs(Integer Value) {
  Value = std::clamp<Integer>(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  NotifyButtonChanged();
}

void TEditButtonX::SetStyle(TEditButtonStyleX Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  NotifyButtonChanged();
}

void TEditButtonX::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  NotifyButtonChanged();
}

void TEditButtonX::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  NotifyButtonChanged();
}

TEditButtonControlX* TEditButtonX::MakeButtonControl() {
  auto* Control = new TEditButtonControlX(FEdit);
  TControlStyle Style = Control->ControlStyle();
  Style.Include(csReplicatable);
  Control->SetControlStyle(Style);
  Control->SetParent(FEdit);
  Control->SetBounds(0, 0, 10, 17);
  Control->SetVisible(true);
  return Control;
}

// A null action drops the link. Otherwise the link is created once and reused. While the action is
// still loading, only properties at their defaults are taken from it.
void TEditButtonX::SetAction(TAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = ActionLinkClass();
  FActionLink->SetAction(Value);
  FActionLink->OnChange = [this](TAction* Sender) { ActionChanged(Sender); };
  ApplyActionChange(Value, Value->ComponentState().Contains(csLoading));
}

void TEditButtonX::ActionChanged(TAction* Sender) {
  if (Sender == Action()) ApplyActionChange(Sender, false);
}

// With CheckDefaults, a property follows the action only while the button's enabled and visible
// are true, its hint empty and its shortcut 0. The shortcut is set directly and notifies no one.
void TEditButtonX::ApplyActionChange(TAction* Sender, bool CheckDefaults) {
  if (!CheckDefaults || FEnabled) SetEnabled(Sender->Enabled());
  if (!CheckDefaults || FHint.isEmpty()) SetHint(Sender->Hint());
  if (!CheckDefaults || FShortCut == 0) FShortCut = Sender->ShortCut();
  if (!CheckDefaults || FVisible) SetVisible(Sender->Visible());
}

void TEditButtonX::UpdateAction() {
  if (FActionLink) FActionLink->Update();
}

// OnClick replaces the action entirely and decides Handled itself. With neither an OnClick nor an
// action, Handled is left as it came.
void TEditButtonX::PerformClick(TObject* Sender, bool& Handled) {
  if (OnClick) {
    OnClick(Sender, Handled);
    return;
  }
  if (!FActionLink || !FActionLink->Action()) return;
  // The action runs for the edit that shows the button, else the collection's owner.
  TComponent* target = dynamic_cast<TComponent*>(FEdit);
  if (!target && Collection()) target = dynamic_cast<TComponent*>(Collection()->Owner());
  FActionLink->Execute(target);
  Handled = true;
}

TDropDownEditButtonX::TDropDownEditButtonX(TCollection* Collection) : TEditButtonX(Collection) { FShortCut = AltDown; }
TDropDownEditButtonX::TDropDownEditButtonX(TWinControl* Edit) : TEditButtonX(Edit) { FShortCut = AltDown; }
TVisibleEditButtonX::TVisibleEditButtonX(TCollection* Collection) : TDropDownEditButtonX(Collection) { FVisible = true; }
TVisibleEditButtonX::TVisibleEditButtonX(TWinControl* Edit) : TDropDownEditButtonX(Edit) { FVisible = true; }

TEditButtonsX::TEditButtonsX(TPersistent* Owner, TCollectionItemClass ItemClass)
    : TCollection(std::move(ItemClass)), FOwner(Owner) {}

void TEditButtonsX::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (OnChanged) OnChanged(Item);
}

// ---- TEditButtonActionLinkX

bool TEditButtonActionLinkX::IsEnabledLinked() const {
  // Each property follows the action only while the button's value still equals the action's, so a
  // button set apart from its action stops following it.
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == Action()->Enabled();
}
bool TEditButtonActionLinkX::IsHintLinked() const {
  return TActionLink::IsHintLinked() && FClient->Hint() == Action()->Hint();
}
bool TEditButtonActionLinkX::IsShortCutLinked() const {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == Action()->ShortCut();
}
bool TEditButtonActionLinkX::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == Action()->Visible();
}
void TEditButtonActionLinkX::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TEditButtonActionLinkX::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TEditButtonActionLinkX::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TEditButtonActionLinkX::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ---- TEditButtonControlX

TEditButtonControlX::TEditButtonControlX(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // csCaptureMouse keeps moves and the release coming to the button after the pointer leaves it.
  InitializeGridFoundation();
  TControlStyle Style = ControlStyle();
  Style.Include(csCaptureMouse);
  // The button decides itself whether a release clicks (not after the look was let up).
  Style.Exclude(csClickEvents);
  SetControlStyle(Style);
  SetBounds(0, 0, 23, 22);
}

TEditButtonControlX::~TEditButtonControlX() = default;

void TEditButtonControlX::SetStyle(TEditButtonStyleX Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TEditButtonControlX::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  Invalidate();
}

void TEditButtonControlX::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TEditButtonControlX::SetNumGlyphs(Integer Value) {
  Value = std::clamp<Integer>(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

// Only a button with a group index stays down. With FAllowAllUp false, a down button refuses to
// come up. FState follows FDown, so a latched button paints pressed.
void TEditButtonControlX::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown || (FDown && !Value && !FAllowAllUp)) return;
  FDown = Value;
  FState = Value ? bsExclusiveX : bsUpX;
  Invalidate();
}

// The order matters. The group index is set before SetDown(true), which forces false at group 0.
// FAllowAllUp is set true before SetDown(false), which a down button would otherwise refuse. The
// pressed part 1 makes the latched button paint pressed.
void TEditButtonControlX::SetHoldDown(bool On) {
  if (On == FHoldDown) return;
  FHoldDown = On;
  if (On) {
    FGroupIndex = 1;
    SetDown(true);
    FAllowAllUp = false;
    FPressedPart = 1;
  } else {
    FAllowAllUp = true;
    SetDown(false);
    FGroupIndex = 0;
    FPressedPart = 0;
  }
  Invalidate();
}

// OnDown may clear AutoRepeat to stop the repeat. Handled is not read.
void TEditButtonControlX::DoButtonDown(bool TopButton, bool& AutoRepeat) {
  bool Handled = false;
  if (OnDown) OnDown(this, TopButton, AutoRepeat, Handled);
}

// Part 0 is nothing pressed, 1 the top or whole button, 2 the bottom half. With a height of 20,
// rows 0..9 are the top, 11..19 the bottom, and row 10 belongs to neither.
void TEditButtonControlX::UpdatePressedPart(Integer, Integer Y) {
  Integer Part = 1;
  if (FState != bsDownX && FState != bsExclusiveX) {
    Part = 0;
  } else if (IsTwoHalfStyle(FStyle)) {
    const Integer H = Height();
    Part = Y < H / 2 ? 1 : Y > H - H / 2 ? 2 : 0;
  }
  if (Part == FPressedPart) return;
  FPressedPart = Part;
  Invalidate();
}

// Spin styles repeat unless OnDown clears AutoRepeat. A press on the spin's middle row sets part 0
// and fires nothing. A latched button keeps its held-down state.
void TEditButtonControlX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  bool AutoRepeat = IsTwoHalfStyle(FStyle);
  if (Button == mbLeft && Enabled()) {
    if (!FDown) {
      FState = bsDownX;
      Invalidate();
    }
    FDragging = true;
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdatePressedPart(X, Y);
  if (FPressedPart == 0) return;
  DoButtonDown(FPressedPart == 1, AutoRepeat);
  if (AutoRepeat) StartRepeat(FirstRepeat);
}

// The look of an unlatched button goes up outside the control, or after leaving the pressed half,
// and down again on coming back. The pressed part itself stays as set at the press.
void TEditButtonControlX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging || FDown) return;
  const Integer H = Height();
  // Leaving the pressed half of a spin pair lets the button up; the release then does not click.
  const bool LeftHalf = IsTwoHalfStyle(FStyle) &&
                        ((FPressedPart == 2 && Y < H / 2) || (FPressedPart == 1 && Y > H - H / 2));
  const TButtonStateX NewState = LeftHalf || !MouseInside(X, Y) ? bsUpX : bsDownX;
  if (NewState == FState) return;
  FState = NewState;
  Invalidate();
}

// Dragging ends before anything else. Grouped buttons toggle their latch before the base release.
// Click comes last, after the repeat stops, so its handler sees the final state.
void TEditButtonControlX::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const bool WasDragging = FDragging;
  FDragging = false;
  // A spin pair whose look was let up by leaving the pressed half does not click.
  const bool DoClick = WasDragging && Button == mbLeft && MouseInside(X, Y) &&
                       !(IsTwoHalfStyle(FStyle) && FState == bsUpX);
  if (WasDragging && Button == mbLeft && !FDown) FState = bsUpX;
  if (DoClick && FGroupIndex != 0) SetDown(!FDown);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  UpdatePressedPart(X, Y);
  StopRepeat();
  Invalidate();
  if (DoClick) Click();
}

void TEditButtonControlX::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CANCELMODE:
      // The press is over without a release: no click follows and the repeat stops.
      if (GetCaptureControl() == this) SetCaptureControl(nullptr);
      FDragging = false;
      StopRepeat();
      if (!FDown && FState != bsUpX) {
        FState = bsUpX;
        Invalidate();
      }
      break;
    case CM_MOUSEENTER: FMouseInControl = true; Invalidate(); break;
    case CM_MOUSELEAVE: FMouseInControl = false; Invalidate(); break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

// A call with the interval already running is ignored, so it does not push the due time back. The
// timer is created once, on the first call.
void TEditButtonControlX::StartRepeat(Cardinal Interval) {
  if (FRepeatTimer && FRepeatTimer->Enabled() && FRepeatInterval == Interval) return;
  if (!FRepeatTimer) {
    FRepeatTimer = new TTimer(this);
    FRepeatTimer->OnTimer = [this](TObject*) { CheckRepeat(); };
  }
  FRepeatTimer->SetEnabled(false);
  FRepeatInterval = Interval;
  FRepeatDue = TClock::Current().TickCount() + Interval;
  FRepeatTimer->SetInterval(Interval);
  FRepeatTimer->SetEnabled(true);
}

void TEditButtonControlX::StopRepeat() {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  FRepeatInterval = 0;
}

// The timer can fire before the clock reaches the due time. Such ticks, and ticks after
// StopRepeat, do nothing.
void TEditButtonControlX::CheckRepeat() {
  if (FRepeatInterval == 0 || TClock::Current().TickCount() < FRepeatDue) return;
  RepeatTick();
}

// Repeats only while the look is pressed. The first tick switches to the shorter interval; later
// ticks move the due time on.
void TEditButtonControlX::RepeatTick() {
  if (FState != bsDownX && FState != bsExclusiveX) return;
  if (FRepeatInterval == FirstRepeat) StartRepeat(NextRepeat);
  else FRepeatDue = TClock::Current().TickCount() + FRepeatInterval;
  bool AutoRepeat = IsTwoHalfStyle(FStyle);
  DoButtonDown(FPressedPart == 1, AutoRepeat);
  if (!AutoRepeat) StopRepeat();
}

// The shared face shows a pressed part only while the button is pressed.
void TEditButtonControlX::Paint() {
  if (FStyle == ebsGlyphX) return PaintGlyphStyle();
  const bool Pressed = FState == bsDownX || FState == bsExclusiveX;
  PaintEditButtonFace(Canvas(), TRect(0, 0, Width(), Height()), Parent() ? Parent()->Color() : clBtnFace,
                      EditButtonFaceKind(FStyle), Pressed ? FPressedPart : 0, FFlat, FActive, Enabled(), 0);
}

void TEditButtonControlX::PaintGlyphStyle() {
  TCanvas* C = Canvas();
  const TRect Bounds(0, 0, Width(), Height());
  const bool Pressed = FState == bsDownX || FState == bsExclusiveX;
  // The flat face clips to the inner rectangle. The state is restored before the frame is drawn,
  // so the frame lies outside that clip.
  const Integer Saved = C->SaveState();
  TRect Face = Bounds;
  if (FFlat) {
    InflateRect(Face, -1, -1);
    C->IntersectClipRect(Face);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Face);
  } else {
    DrawEdge(C, Face, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  }
  // A pressed face moves its content by one pixel.
  if (Pressed) OffsetRect(Face, 1, 1);
  // Caption first, glyph to its right, the pair centred.
  C->SetFont(Font());
  C->Brush()->SetStyle(bsClear);
  const TSize Text = C->TextExtent(Caption());
  // The image for the state: up, disabled, pressed, held down, as far as the glyph has them.
  const Integer ImageW = FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs;
  Integer Image = !Enabled() ? 1 : FState == bsExclusiveX ? 3 : Pressed ? 2 : 0;
  if (Image >= FNumGlyphs) Image = 0;
  // The 4-pixel gap between caption and glyph is added only when there is a caption.
  const Integer GlyphW = ImageW == 0 ? 0 : ImageW + (Caption().isEmpty() ? 0 : 4);
  const Integer X = Face.Left + (Face.Width() - Text.cx - GlyphW) / 2;
  const Integer Y = Face.Top + (Face.Height() - Text.cy) / 2;
  // Disabled text is drawn once in highlight one pixel down-right, then in shadow on top.
  if (!Enabled()) {
    C->Font()->SetColor(clBtnHighlight);
    C->TextOut(X + 1, Y + 1, Caption());
    C->Font()->SetColor(clBtnShadow);
  }
  C->TextOut(X, Y, Caption());
  if (ImageW > 0) {
    const Integer GX = X + Text.cx + (Caption().isEmpty() ? 0 : 4);
    const Integer GY = Face.Top + (Face.Height() - FGlyph->Height()) / 2;
    if (FNumGlyphs == 1) {
      C->Draw(GX, GY, FGlyph.get());
    } else {
      // With several images, the chosen one is copied into its own bitmap, keeping the strip's
      // transparency, and drawn from there.
      TBitmap Part;
      Part.SetSize(ImageW, FGlyph->Height());
      Part.Canvas()->CopyRect(::Bounds(0, 0, ImageW, FGlyph->Height()), FGlyph->Canvas(),
                              ::Bounds(Image * ImageW, 0, ImageW, FGlyph->Height()));
      Part.SetTransparentColor(FGlyph->TransparentColor());
      Part.SetTransparent(FGlyph->Transparent());
      C->Draw(GX, GY, &Part);
    }
  }
  C->RestoreState(Saved);
  // A flat button gets a raised or sunken edge while active; otherwise it gets a frame in the
  // parent's colour.
  if (!FFlat) return;
  TRect Frame = Bounds;
  if (FActive) {
    DrawEdge(C, Frame, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else {
    C->Brush()->SetColor(Parent() ? Parent()->Color() : clBtnFace);
    C->FrameRect(Frame);
  }
}

// Answers false with no popup menu or no control. The menu drops below the control, at its right
// edge for a right-aligned menu.
bool PopupEditButtonMenu(TEditButtonX* Button, TControl* Control) {
  auto* menu = dynamic_cast<TPopupMenu*>(Button->DropdownMenu());
  if (!menu || !Control) return false;
  const Integer x = menu->Alignment() == paRight ? Control->Width() : 0;
  const TPoint at = Control->ClientToScreen(TPoint(x, Control->Height()));
  menu->SetPopupComponent(Control);
  menu->Popup(at.X, at.Y);
  TakePendingClickOnControl(Control);
  // The menu took the release of the press that opened it: the button must not stay down.
  Control->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(-1, -1)));
  return true;
}
