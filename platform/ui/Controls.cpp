/*
 * Implements the window-less control: a message travels from WindowProc (by default WndProc)
 * through drag handling into Dispatch, which calls one handler per message; a handler that wants
 * the window system's own processing calls DefaultHandler, which runs it at most once per event.
 * Geometry, font, colour, Ctl3D, BiDi mode and hints are stored here, and the Parent… flags copy
 * the parent's values until the property is set directly. Repainting goes through the parent's
 * window, since this control has none. Posted messages and timers go through a TMessageTarget
 * created on first use and detached on destruction.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/WheelTurns.h"
#include <algorithm>
#include <cstdlib>

// WindowProc starts out calling WndProc, so replacing it puts code in front of all handling. The
// font's OnChange goes to FontChanged, so any direct change to the font ends font inheritance.
TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  WindowProc = [this](TMessage& Message) { WndProc(Message); };
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TControl::~TControl() {
  // Destroying runs first, so the application and the capture and drag state are notified while
  // the control is still whole. The global capture pointer is cleared so it is never left pointing
  // at a freed control.
  Destroying();
  if (IControlsApplication* application = ControlsApplication()) application->ControlDestroying(this);
  ForgetDrag();
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  if (FParent) FParent->RemoveControl(this);
  // The target may be delivering this control's last message right now.
  if (FMessageTarget) FMessageTarget.release()->Detach();
}

// ---- messages

void TControl::WndProc(TMessage& Message) {
  // While DragMessage claims a message, no other handling sees it.
  if (DragMessage(Message)) return;
  // With automatic dragging, a left press starts the drag at once and is not dispatched, so
  // neither MouseDown nor Click is called for it. This does not happen at design time.
  if (FDragMode == dmAutomatic && !ComponentState().Contains(csDesigning) &&
      (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)) {
    BeginDrag(true);
    return;
  }
  // While a button is down over a window-less control, the control owns the mouse.
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FControlState.Include(csLButtonDown);
  else if (Message.Msg == WM_LBUTTONUP) FControlState.Exclude(csLButtonDown);
  Dispatch(Message);
}

// Messages with no case here fall through to DefaultHandler. The CM_…CHANGED notices that concern
// appearance only repaint the control.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMButtonDown(Message, mbLeft, {}); return;
    case WM_RBUTTONDOWN: WMButtonDown(Message, mbRight, {}); return;
    case WM_MBUTTONDOWN: WMButtonDown(Message, mbMiddle, {}); return;
    case WM_LBUTTONDBLCLK: WMButtonDown(Message, mbLeft, {ssDouble}); return;
    case WM_RBUTTONDBLCLK: WMButtonDown(Message, mbRight, {ssDouble}); return;
    case WM_MBUTTONDBLCLK: WMButtonDown(Message, mbMiddle, {ssDouble}); return;
    case WM_LBUTTONUP: WMButtonUp(Message, mbLeft); return;
    case WM_RBUTTONUP: WMButtonUp(Message, mbRight); return;
    case WM_MBUTTONUP: WMButtonUp(Message, mbMiddle); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    // The whole control counts as client area for hit testing.
    case CM_HITTEST: Message.Result = HTCLIENT; return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED: Invalidate(); return;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); return;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); return;
    case CM_PARENTCTL3DCHANGED: ParentCtl3DChanged(); return;
    case CM_PARENTBIDIMODECHANGED: ParentBiDiModeChanged(); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    // Notices a plain control has nothing to do with.
    case CM_HINTSHOWPAUSE:
    case CM_HINTSHOW:
    case CM_CANCELMODE:
    case CM_VISIBLECHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_CURSORCHANGED:
    case CM_CTL3DCHANGED:
    case CM_BIDIMODECHANGED: return;
    case WM_SIZE: WMSize(Message); return;
    // The control is deleted here, so nothing may touch it after Dispatch returns.
    case CM_RELEASE: delete this; return;
    default: DefaultHandler(Message);
  }
}

void TControl::WMMouseMove(TMessage& Message) {
  // The window system's handling runs before MouseMove, which gets the client coordinates held in
  // the message.
  DefaultHandler(Message);
  const TWMMouse m{Message};
  MouseMove(KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMMouseWheel(TMessage& Message) {
  // The wheel is turned into CM_MOUSEWHEEL so that it can bubble up to parents. A result of 0
  // means no control in the chain took it, and only then does the default handling run.
  Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  if (Message.Result == 0) DefaultHandler(Message);
}

// A wheel turn the control does not use goes on to its parent.
void TControl::CMMouseWheel(TMessage& Message) {
  const TWMMouseWheel w{Message};
  const TPoint pos = w.Pos();
  if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), pos)) Message.Result = 1;
  else if (FParent) Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::CMMouseEnter(TMessage& Message) { MouseCrossed(Message, true); }

void TControl::CMMouseLeave(TMessage& Message) { MouseCrossed(Message, false); }

// The notice names the control the mouse crossed (0: this one); the parents hear of it too.
void TControl::MouseCrossed(TMessage& Message, bool Entered) {
  // LParam names the control the mouse actually crossed. Hints and OnMouseEnter/OnMouseLeave fire
  // only on that control, or on every control in the chain when LParam is 0, because the same
  // LParam is passed on to each parent.
  if (Message.LParam == LPARAM(this) || Message.LParam == 0) {
    if (IControlsApplication* application = ControlsApplication())
      Entered ? application->HintMouseEnter(this) : application->HintMouseLeave(this);
    const TNotifyEvent& event = Entered ? OnMouseEnter : OnMouseLeave;
    if (event) event(this);
  }
  if (FParent) FParent->Perform(Entered ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, Message.LParam);
  DefaultHandler(Message);
}

void TControl::CMParentShowHintChanged(TMessage&) {
  // Does nothing unless ParentShowHint is on.
  if (!FParentShowHint || !FParent) return;
  FollowParentShowHint(FParent->ShowHint());
}

void TControl::FollowParentShowHint(bool Value) {
  // Sets the field directly rather than calling SetShowHint, which would switch ParentShowHint
  // off.
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::WMSize(TMessage& Message) {
  Resize();
  DefaultHandler(Message);
}

// Runs the default for the Qt event being processed only when that event belongs to this control
// and this message, and only once per event. Perform installs an empty context whose Control is
// never this, so a message sent through Perform never triggers the default handling of an outer
// event.
void TControl::DefaultHandler(TMessage& Message) {
  TEventContext* context = CurrentEventContext();
  if (!context || context->Control != this || context->Msg != Message.Msg || context->DefaultCalled) return;
  context->DefaultCalled = true;
  if (!context->Deferred && context->CallDefault) context->CallDefault();
}

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  TEventContext none;
  TEventScope scope(&none);
  WindowProc(m);
  return m.Result;
}

void TControl::WMButtonDown(TMessage& Message, TMouseButton Button, TShiftState Extra) {
  // The top control cancels its modes before this press is handled.
  SendCancelMode(this);
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // A double click calls DblClick and carries ssDouble in Shift, but it does not set csClicked.
  // Only a single left press arms Click.
  if (Extra.Contains(ssDouble) && FControlStyle.Contains(csClickEvents) && Button == mbLeft) DblClick();
  if (FControlStyle.Contains(csClickEvents) && Button == mbLeft && !Extra.Contains(ssDouble)) FControlState.Include(csClicked);
  const TWMMouse m{Message};
  MouseDown(Button, KeysToShiftState(m.Keys()) + Extra, m.XPos(), m.YPos());
}

void TControl::WMButtonUp(TMessage& Message, TMouseButton Button) {
  DefaultHandler(Message);
  // Capture ends only when WParam shows that no button is still held. For example, releasing the
  // left button while the right one is down keeps the capture.
  if (FControlStyle.Contains(csCaptureMouse) && !(Message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) SetMouseCapture(false);
  const TWMMouse m{Message};
  // Click needs both an armed csClicked and a release inside the client area. On a 20×20 control,
  // a press at (5,5) released at (-3,10) disarms without a Click, but MouseUp still fires.
  if (Button == mbLeft && FControlState.Contains(csClicked)) {
    FControlState.Exclude(csClicked);
    if (PtInRect(ClientRect(), m.Pos())) Click();
  }
  MouseUp(Button, KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMContextMenu(TMessage& Message) {
  // A nonzero Result means the menu was already dealt with, so nothing more is done.
  if (Message.Result != 0 || ComponentState().Contains(csDesigning)) return;
  const TPoint screen = TWMContextMenu{Message}.Pos();
  // A negative X means the menu was asked for from the keyboard. OnContextPopup then receives
  // (-1,-1), and the menu opens at the control's client origin on the screen.
  const bool fromKeyboard = screen.X < 0;
  bool handled = false;
  DoContextPopup(fromKeyboard ? TPoint(-1, -1) : ScreenToClient(screen), handled);
  if (handled) {
    Message.Result = 1;
    return;
  }
  if (auto* menu = dynamic_cast<IPopupMenu*>(FPopupMenu); menu && menu->AutoPopup()) {
    SendCancelMode(nullptr);
    menu->SetPopupComponent(this);
    const TPoint at = fromKeyboard ? ClientToScreen({0, 0}) : screen;
    menu->Popup(at.X, at.Y);
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TControl::SendCancelMode(TControl* Sender) {
  // Walks up to the topmost parent, because only that control cancels modes.
  const TControl* root = this;
  while (root->Parent()) root = root->Parent();
  const_cast<TControl*>(root)->CancelModes(Sender);
}

// ---- events

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// OnMouseWheel can take the whole turn; otherwise whole turns go one by one to the Up or Down
// handler. A delta of -240 makes two DoMouseWheelDown calls, and 60 makes one DoMouseWheelUp call.
// A delta of 0 also makes one Up call, since it is not negative. Because handled sits on the right
// of ||, every turn's handler still runs after one of them has handled a turn.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // Every whole turn goes to the handler for its direction; less than a turn, as a message
  // the program makes may carry, still counts as one.
  for (Integer turns = std::max<Integer>(1, std::abs(WheelDelta) / WHEEL_DELTA); turns > 0; --turns)
    handled = (WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos)) || handled;
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Clears the menu pointer once the menu is freed; SetPopupMenu asked for this notice.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// After loading, the control takes on the parent's font and colour if it inherits them, then asks
// the parent to align it.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentFont) ParentFontChanged();
    if (FParentColor) ParentColorChanged();
  }
  RequestAlign();
}

// ---- parent and geometry

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  // The control leaves the old parent's list before InsertControl adds it to the new one.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Constraints are applied before negative sizes are clamped. With MinWidth 50, a width of 30
  // becomes 50; with no constraints, -5 becomes 0.
  FConstraints.Apply(AWidth, AHeight);
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Both the old area and the new one are invalidated, so the parent repaints where the control
  // was and where it now is. WM_SIZE is sent only when the size changed, but alignment is
  // requested on every move.
  InvalidateControl(FVisible);
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  InvalidateControl(FVisible);
  if (resized) SendSizeMessage();
  RequestAlign();
}

void TControl::SendSizeMessage() {
  const TRect r = ClientRect();
  // The client width and height go into LParam as 16-bit words, width in the low word.
  Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(Word(r.Width()), Word(r.Height())));
}

// Keeps the border difference. A control 100 wide with a client width of 96, given a client width
// of 200, becomes 204 wide.
void TControl::SetClientWidth(Integer Value) { SetWidth(FWidth - ClientWidth() + Value); }
void TControl::SetClientHeight(Integer Value) { SetHeight(FHeight - ClientHeight() + Value); }

TPoint TControl::ClientOrigin() const {
  // Adds up Left/Top along the parent chain; a control without a parent uses its own Left/Top.
  if (!FParent) return {FLeft, FTop};
  const TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  const TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // Every alignment value resets the anchors to the edges that alignment keeps fixed. Custom
  // anchors set before SetAlign are lost.
  if (Value == alLeft || Value == alRight) FAnchors = {akLeft, akTop, akBottom};
  else if (Value == alTop || Value == alBottom) FAnchors = {akLeft, akTop, akRight};
  else if (Value == alClient) FAnchors = {akLeft, akTop, akRight, akBottom};
  else FAnchors = {akLeft, akTop};
  RequestAlign();
}

void TControl::RequestAlign() {
  // Hidden or parentless controls do not trigger realignment.
  if (FParent && FVisible) FParent->Realign();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // FControls is the z-order, with the last entry on top. This relies on the control being in its
  // parent's list, which holds while FParent is set. A native window is raised too, so it matches
  // the list.
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) w->Handle()->raise();
  InvalidateControl(FVisible);
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) w->Handle()->lower();
  InvalidateControl(FVisible);
}

// ---- appearance and state

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  Perform(CM_SHOWINGCHANGED);
  // Passing true repaints the area both when showing and when hiding. The parent is realigned
  // directly because RequestAlign skips controls that are not visible.
  InvalidateControl(true);
  if (FParent) FParent->Realign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // OnChange is muted during Assign; otherwise FontChanged would switch ParentFont off while the
  // parent's font is being copied in.
  const TNotifyEvent keep = FFont->OnChange;
  FFont->OnChange = nullptr;
  FFont->Assign(FParent->Font());
  FFont->OnChange = keep;
  Perform(CM_FONTCHANGED);
}

void TControl::SetColor(TColor Value) {
  // When ParentColor is on, even an unchanged value goes through, so that inheritance is switched
  // off.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  if (Value) ParentColorChanged();
}

template <typename T>
void TControl::TakeFromParent(bool Inherit, T& Field, T ParentValue, Cardinal Notice) {
  // The notice is sent only when the inherited value actually differs.
  if (!Inherit || !FParent || Field == ParentValue) return;
  Field = ParentValue;
  Perform(Notice);
}

void TControl::ParentColorChanged() {
  if (FParent) TakeFromParent(FParentColor, FColor, FParent->Color(), CM_COLORCHANGED);
}

void TControl::SetCtl3D(bool Value) {
  // A direct set always ends inheritance, even when the value is unchanged.
  FParentCtl3D = false;
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED);
}

void TControl::SetParentCtl3D(bool Value) {
  if (Value == FParentCtl3D) return;
  FParentCtl3D = Value;
  if (Value) ParentCtl3DChanged();
}

void TControl::ParentCtl3DChanged() {
  if (FParent) TakeFromParent(FParentCtl3D, FCtl3D, FParent->Ctl3D(), CM_CTL3DCHANGED);
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool Value) {
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (Value == FParentBiDiMode) return;
  FParentBiDiMode = Value;
  if (Value) ParentBiDiModeChanged();
}

void TControl::ParentBiDiModeChanged() {
  if (FParent) TakeFromParent(FParentBiDiMode, FBiDiMode, FParent->BiDiMode(), CM_BIDIMODECHANGED);
}

void TSizeConstraints::Apply(Integer& Width, Integer& Height) const {
  // Max limits apply first and Min limits last, so Min wins a conflict. With Min 100 and Max 50, a
  // width of 80 goes to 50 and then to 100.
  if (MaxWidth > 0) Width = std::min(Width, MaxWidth);
  if (MaxHeight > 0) Height = std::min(Height, MaxHeight);
  Width = std::max(Width, MinWidth);
  Height = std::max(Height, MinHeight);
}

void TControl::SetConstraints(const TSizeConstraints& Value) {
  FConstraints = Value;
  // Reapplies the new limits to the current size through SetBounds.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetPopupMenu(TComponent* Value) {
  // Swaps the free notification so that Notification can clear FPopupMenu.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Releasing capture does nothing when another control holds it, because MouseCapture() is
  // already false then.
  if (Value == MouseCapture()) return;
  SetCaptureControl(Value ? this : nullptr);
}

// ---- painting

void TControl::InvalidateControl(bool IsVisible) {
  // Invalidates BoundsRect in the parent's client coordinates. Nothing happens until the parent
  // has a window.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const TRect r = BoundsRect();
  FParent->InvalidateRect(&r, true);
}

void TControl::Invalidate() { InvalidateControl(FVisible); }

void TControl::Update() {
  // A window-less control is painted by its parent, so updating means updating the parent.
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// ---- message target

TMessageTarget* TControl::MessageTarget() {
  // Created on first use; the destructor detaches it instead of deleting it.
  if (!FMessageTarget) FMessageTarget = std::make_unique<TMessageTarget>(this);
  return FMessageTarget.get();
}

// ---- actions reaching the control

bool TControl::ExecuteAction(TAction* Action) {
  // Returns false and leaves the action untouched when it cannot serve this control.
  if (!Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TAction* Action) {
  if (!Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}
