/*
 * Keeps a tree of controls in which each windowed control owns its children and lays them out, and
 * holds a Qt widget as its window. Children sit in FControls, and the windowed ones also sit in
 * FTabList, which sets their tab order and the order their windows are made in. Bounds pass
 * through constraints and WM_WINDOWPOSCHANGING and are then pushed to the widget. The client area
 * inside the window is worked out through WM_NCCALCSIZE and cached until FFrameValid is cleared,
 * and anchored and aligned children follow changes in its size. Focus moves run through the parent
 * form, and keys go to the form's preview before the control's own handlers.
 */
#include "platform/ui/ControlHost.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/WindowPos.h"
#include <algorithm>

// The scroll bar state is made with the control and lives as long as it does; the frame
// calculation and the scroll bar methods read it even while there is no window.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FScrollBars(std::make_unique<TControlScrollBars>(this)) {}

TWinControl::~TWinControl() {
  // Realign returns at once while csDestroying is in the component state, so none of the removals
  // below leads to a layout pass once that flag is set.
  Destroying();
  // The form is told while Parent() still links this control to it; after RemoveControl below,
  // GetParentForm could no longer find it.
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->ControlRemoving(this);
  // Leave the parent while still a windowed control: later it would take this for a plain
  // control and keep it in its tab order, to be reached there after it is gone.
  if (Parent()) Parent()->RemoveControl(this);
  // Timers are stopped through MessageTarget while this object is still whole.
  for (const auto& [id, qtId] : FTimers) MessageTarget()->killTimer(qtId);
  FTimers.clear();
  // Children go with their parent, whoever owns them.
  while (!FControls.empty()) {
    // Children are taken from the back, and RemoveControl erases each one from FControls, so the
    // loop ends; by the time the child's destructor runs its parent is already null, so it does
    // not try to leave again.
    TControl* child = FControls.back();
    RemoveControl(child);
    delete child;
  }
  // Windowed children lost their windows in RemoveControl, so only this control's own window is
  // left here.
  DestroyHandleTree();
}

// ---- children

void TWinControl::InsertControl(TControl* AControl) {
  // The parent is set before the notifications below, so the child can read the inherited font,
  // colour and other settings from it.
  AControl->FParent = this;
  FControls.push_back(AControl);
  auto* win = dynamic_cast<TWinControl*>(AControl);
  // Only windowed children take part in tab order, and a new one goes last.
  if (win) FTabList.push_back(win);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTCTL3DCHANGED);
  AControl->Perform(CM_PARENTBIDIMODECHANGED);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  // If this control has no window yet, the child's window is made later by CreateWnd's loop over
  // FTabList.
  if (win && HandleAllocated()) win->HandleNeeded();
  // A hidden child takes no space in AlignControls, so only a visible one needs a new layout.
  if (AControl->Visible()) {
    AControl->Invalidate();
    Realign();
  }
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  // A control that is not a child is ignored.
  if (it == FControls.end()) return;
  // Mouse tracking is cleared so that no CM_MOUSELEAVE is sent later to a control that has gone.
  if (FMouseControl == AControl) FMouseControl = nullptr;
  if (TCustomForm* form = GetParentForm(this))
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) form->ControlRemoving(win);
  // The area the child covered is repainted while it still has its parent and bounds.
  AControl->InvalidateControl(AControl->Visible());
  FControls.erase(it);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
    // The windowed child loses its window tree but lives on with no parent, so it can be inserted
    // again.
    win->DestroyHandleTree();
  }
  AControl->FParent = nullptr;
  Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // Walks up the parent chain, so the result is true for this control itself and for any
  // descendant at any depth, and false for null.
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const {
  // Goes from the last child to the first, so the child painted last wins where children overlap.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
    if (PtInRect(c->BoundsRect(), P)) {
      // The point is given relative to the child: P (50,20) on a child at Left 40, Top 10 becomes
      // (10,10). A child that leaves Result at 0 lets the point through to the children below it.
      TMessage hit{CM_HITTEST, 0, PointToLParam({P.X - c->Left(), P.Y - c->Top()}), 0};
      c->WindowProc(hit);
      if (hit.Result != 0) return c;
    }
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // Every child gets the same message; the first one that sets Result stops the broadcast, and
  // that Result goes back to the caller.
  for (size_t i = 0; i < FControls.size(); ++i) {
    FControls[i]->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(Cardinal Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::SetMouseControl(TControl* Control) {
  // Setting the same control again sends nothing.
  if (Control == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = Control;
  // The old control gets CM_MOUSELEAVE before the new one gets CM_MOUSEENTER, and each message
  // carries its own control in LParam.
  if (old) old->Perform(CM_MOUSELEAVE, 0, LPARAM(old));
  if (Control) Control->Perform(CM_MOUSEENTER, 0, LPARAM(Control));
}

// ---- alignment

void TWinControl::EnableAlign() {
  // The level is never taken below zero, and the layout runs only when the last outstanding
  // disable is lifted.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  // SetBounds calls made during the layout can lead back to Realign, and the raised level makes
  // those calls return at once.
  ++FAlignLevel;
  TRect r = ClientRect();
  // AdjustClientRect can shrink the area before the children take their shares.
  AdjustClientRect(r);
  AlignControls(nullptr, r);
  --FAlignLevel;
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  // Each kind takes its space from what the earlier kinds left. In a 200x100 client with a top
  // child 20 high and a left child 30 wide, the top child gets (0,0)-(200,20), the left child
  // (0,20) and 30x80, and a client child the remaining (30,20) and 170x80. Controls of any other
  // kind are not moved.
  const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign align : order) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // Controls of one kind stack from the edge in the order of their current positions.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        // Bottom and right controls are ordered by their far edge, largest first, so the one
        // nearest the edge is placed first against it.
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        // Client controls keep their order in FControls, and each one gets the whole remaining
        // rectangle.
        default: return false;
      }
    });
    for (TControl* c : list) {
      switch (align) {
        case alTop:
          // Top and bottom controls keep their height and take the full remaining width; left and
          // right ones keep their width and take the full remaining height. Rect shrinks as each
          // is placed, so the caller is left with the unused area.
          c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), c->Height());
          Rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), Rect.Width(), c->Height());
          Rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(Rect.Left, Rect.Top, c->Width(), Rect.Height());
          Rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), Rect.Height());
          Rect.Right -= c->Width();
          break;
        default:
          c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
          break;
      }
    }
  }
}

// Gets the change in client size; aligned children are left to AlignControls.
void TWinControl::AnchorChildren(Integer DeltaWidth, Integer DeltaHeight) {
  if (DeltaWidth == 0 && DeltaHeight == 0) return;
  if (ComponentState().Contains(csLoading)) return;
  for (TControl* c : FControls) {
    if (c->Align() != alNone) continue;
    const TAnchors a = c->Anchors();
    Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    // Left and right anchors stretch the width, a right anchor alone moves the control, and no
    // horizontal anchor at all moves it by half the change. With DeltaWidth 10 the control moves
    // 10 or 5; with -5 it moves -2, because the division truncates toward zero.
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft)) w += DeltaWidth;
      else l += DeltaWidth;
    } else if (!a.Contains(akLeft)) {
      l += DeltaWidth / 2;
    }
    // The vertical rule is the same, with top and bottom anchors.
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h += DeltaHeight;
      else t += DeltaHeight;
    } else if (!a.Contains(akTop)) {
      t += DeltaHeight / 2;
    }
    c->SetBounds(l, t, w, h);
  }
}

// ---- geometry

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Constraints are applied first, then negative sizes are cut to zero.
  FConstraints.Apply(AWidth, AHeight);
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // A window is asked before it moves or changes size, and may take other bounds.
  if (HandleAllocated()) {
    // The flags tell the handler which parts are not changing; it may rewrite any of the four
    // values, which are cut to zero again and checked once more for no change.
    TWindowPos pos{ALeft, ATop, AWidth, AHeight, 0};
    if (AWidth == FWidth && AHeight == FHeight) pos.Flags |= SWP_NOSIZE;
    if (ALeft == FLeft && ATop == FTop) pos.Flags |= SWP_NOMOVE;
    Perform(WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
    ALeft = pos.X;
    ATop = pos.Y;
    AWidth = std::max(0, pos.CX);
    AHeight = std::max(0, pos.CY);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  }
  // The old client rectangle is needed for the anchoring delta in ClientSizeChanged.
  const TRect oldClient = ClientRect();
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  const bool moved = ALeft != FLeft || ATop != FTop;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Only a change of size can change the frame's layout, so a plain move keeps the cached client
  // rectangle.
  if (resized) FFrameValid = false;
  // The widget is placed before WM_MOVE and WM_SIZE go out, so handlers of those messages see the
  // widget where the fields say it is.
  PlaceWidget();
  if (moved) SendMoveMessage();
  if (resized) ClientSizeChanged(oldClient);
  RequestAlign();
}

void TWinControl::SendMoveMessage() {
  if (!HandleAllocated()) return;
  const TRect client = ClientRectInWindow();
  // WM_MOVE gives the client area's corner, not the window's: Left 10 with a client inset of 2
  // reports 12.
  Perform(WM_MOVE, 0, PointToLParam(TPoint(FLeft + client.Left, FTop + client.Top)));
}

void TWinControl::ClientSizeChanged(const TRect& OldClient) {
  const TRect client = ClientRect();
  // Children follow the change in client size, so a frame change alone also moves them, as
  // FrameChanged relies on.
  AnchorChildren(client.Width() - OldClient.Width(), client.Height() - OldClient.Height());
  SendSizeMessage();
}

void TWinControl::FrameChanged() {
  const TRect oldClient = ClientRect();
  InvalidateFrame();
  ClientSizeChanged(oldClient);
}

// The widget was resized from outside; the fields are brought into line without going through
// SetBounds, so no WM_WINDOWPOSCHANGING is sent and the widget's geometry is not set back.
void TWinControl::HostResized() {
  if (!FHandle) return;
  const QSize s = FHandle->size();
  if (s.width() == FWidth && s.height() == FHeight) return;
  const TRect oldClient = ClientRect();
  FWidth = s.width();
  FHeight = s.height();
  InvalidateFrame();
  ClientSizeChanged(oldClient);
}

// Only the position changed, so the frame stays valid.
void TWinControl::HostMoved(TPoint Pos) {
  if (Pos.X == FLeft && Pos.Y == FTop) return;
  FLeft = Pos.X;
  FTop = Pos.Y;
  SendMoveMessage();
}

TRect TWinControl::ClientRectInWindow() const {
  if (!FFrameValid) {
    auto* self = const_cast<TWinControl*>(this);
    TRect r(0, 0, FWidth, FHeight);
    // The flag is set before the message is sent, so a call made while WM_NCCALCSIZE is handled
    // returns the old rectangle instead of recursing. The handler shrinks r from the full window,
    // and a rectangle turned inside out becomes empty.
    FFrameValid = true;
    self->Perform(WM_NCCALCSIZE, 0, LPARAM(&r));
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    FClientInWindow = r;
    // The scroll bar widgets go into the bar rectangles that the WM_NCCALCSIZE handler has just
    // set.
    if (FHandle) FScrollBars->Place(FHandle, FVertBarRect, FHorzBarRect);
  }
  return FClientInWindow;
}

TRect TWinControl::ClientRect() const {
  const TRect r = ClientRectInWindow();
  // The client rectangle always starts at (0,0); only its size comes from the frame calculation.
  return TRect(0, 0, r.Width(), r.Height());
}

TPoint TWinControl::ClientOrigin() const {
  const TRect inWindow = ClientRectInWindow();
  if (FHandle) {
    const QPoint p = FHandle->mapToGlobal(QPoint(inWindow.Left, inWindow.Top));
    return {p.x(), p.y()};
  }
  // Without a widget, a top-level control's Left and Top count as screen coordinates, and a child
  // adds its offset to its parent's client origin.
  if (!Parent()) return {Left() + inWindow.Left, Top() + inWindow.Top};
  const TPoint o = Parent()->ClientOrigin();
  return {o.X + Left() + inWindow.Left, o.Y + Top() + inWindow.Top};
}

void TWinControl::InvalidateFrame() {
  const TRect before = FClientInWindow;
  FFrameValid = false;
  const TRect after = ClientRectInWindow();
  if (FHandle) FHandle->update();
  // Child widgets are placed at their parent's client inset, so they are moved only when that
  // corner shifts, such as when a scroll bar appears on the left; a change of width alone leaves
  // them where they are.
  if (before.TopLeft() != after.TopLeft()) PlaceChildWidgets();
}

void TWinControl::DefaultNcCalcSize(TMessage& Message) {
  TRect& r = TWMNCCalcSize{Message}.Rect();
  TCreateParams params;
  CreateParams(params);
  // Framed top-level windows get their frame from the window system.
  TRect frame(0, 0, 0, 0);
  AdjustWindowRectEx(frame, params.Style, params.ExStyle);
  // AdjustWindowRectEx grows an empty rectangle by the frame, so subtracting it shrinks r: a frame
  // of (-2,-2,2,2) turns (0,0,100,50) into (2,2,98,48).
  r = TRect(r.Left - frame.Left, r.Top - frame.Top, r.Right - frame.Right, r.Bottom - frame.Bottom);
  const bool leftBar = (params.ExStyle & WS_EX_LEFTSCROLLBAR) || UseRightToLeftScrollBar();
  // Both bar rectangles are cleared first, so a hidden bar leaves no rectangle behind.
  FVertBarRect = FHorzBarRect = TRect();
  if (FScrollBars->Bar(SB_VERT).Visible) {
    const Integer w = GetSystemMetrics(SM_CXVSCROLL);
    if (leftBar) {
      FVertBarRect = TRect(r.Left, r.Top, r.Left + w, r.Bottom);
      r.Left += w;
    } else {
      FVertBarRect = TRect(r.Right - w, r.Top, r.Right, r.Bottom);
      r.Right -= w;
    }
  }
  if (FScrollBars->Bar(SB_HORZ).Visible) {
    const Integer h = GetSystemMetrics(SM_CYHSCROLL);
    // The horizontal bar runs only under the width left beside the vertical bar.
    FHorzBarRect = TRect(r.Left, r.Bottom - h, r.Right, r.Bottom);
    r.Bottom -= h;
    // The vertical bar is shortened to leave the corner square that DefaultNcPaint fills.
    if (!FVertBarRect.IsEmpty()) FVertBarRect.Bottom -= h;
  }
}

// ---- the window

QWidget* TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  // A control that is a child needs its parent's window first, and making that window can make
  // this one too through CreateWnd's loop over FTabList; the second check catches that case.
  if (FHandle) return;
  if (Parent()) {
    Parent()->HandleNeeded();
    if (FHandle) return;
  }
  CreateWnd();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = Text();
  Params.Style = WS_CLIPSIBLINGS;
  // A control with no parent becomes a popup window.
  if (Parent()) Params.Style |= WS_CHILD;
  else Params.Style |= WS_POPUP;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (Visible()) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (UseRightToLeftAlignment()) Params.ExStyle |= WS_EX_RIGHT;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  Params.WndParent = Parent();
  Params.WindowClassStyle = CS_DBLCLKS;
}

QWidget* TWinControl::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  Qt::WindowFlags flags = Qt::Widget;
  // Only a control that is not a child gets window flags; a child stays a plain widget.
  if (!(Params.Style & WS_CHILD)) {
    if (Params.Style & WS_POPUP) flags = Qt::Tool | Qt::FramelessWindowHint;
    else if (Params.ExStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
    else if (Params.ExStyle & WS_EX_DLGMODALFRAME) flags = Qt::Dialog;
    else flags = Qt::Window;
    // A popup is already frameless from the branch above.
    if (!(Params.Style & WS_CAPTION) && !(Params.Style & WS_POPUP)) flags |= Qt::FramelessWindowHint;
    // A caption without a system menu carries the title alone, no buttons.
    else if ((Params.Style & WS_CAPTION) && !(Params.Style & WS_SYSMENU))
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (Params.ExStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
    if (Params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  }
  auto* host = new THostWidget(this, ParentWidget, flags);
  if (Params.ExStyle & WS_EX_NOACTIVATE) host->setAttribute(Qt::WA_ShowWithoutActivating);
  return host;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  QWidget* parentWidget = nullptr;
  if (Parent()) parentWidget = Parent()->Handle();
  else if (params.WndParent && params.WndParent->HandleAllocated()) parentWidget = params.WndParent->Handle()->window();
  QWidget* widget = CreateWidget(params, parentWidget);
  FHandle = widget;
  FWindowExStyle = params.ExStyle;
  RegisterWidget(widget, this);
  // A widget that is not a host widget gets an event filter that routes its events to this
  // control.
  if (!dynamic_cast<THostWidget*>(widget)) {
    auto* filter = new TWidgetFilter(this, widget);
    filter->Install(widget);
    FFilter = filter;
  }
  widget->setFont(Font()->ToQFont());
  widget->setEnabled(Enabled());
  if (!(params.Style & WS_CHILD)) widget->setWindowTitle(params.Caption);
  if (params.Style & WS_VSCROLL) FScrollBars->Bar(SB_VERT).Visible = true;
  if (params.Style & WS_HSCROLL) FScrollBars->Bar(SB_HORZ).Visible = true;
  // The frame is worked out afresh in PlaceWidget, now that the scroll bar state from the style is
  // set.
  FFrameValid = false;
  PlaceWidget();
  CreateHandle();
  // The loop goes over a copy of the tab list and skips children whose windows already exist.
  for (TWinControl* child : std::vector<TWinControl*>(FTabList))
    if (!child->HandleAllocated()) child->CreateWnd();
  // A child's widget is shown or hidden only once its children exist; a top-level window is not
  // shown here.
  if (params.Style & WS_CHILD) widget->setVisible(Visible());
  SendSizeMessage();
}

// Runs after the widget has been placed and before any child window is made.
void TWinControl::CreateHandle() {}

void TWinControl::DestroyWnd() { DestroyHandleTree(); }

void TWinControl::DestroyHandleTree() {
  if (!FHandle) return;
  // Windows go depth first, children before parent.
  for (TWinControl* child : FTabList) child->DestroyHandleTree();
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  FScrollBars->Destroy();
  QWidget* widget = FHandle;
  // FHandle is cleared before the widget is let go, so HandleAllocated is already false during the
  // steps that follow.
  FHandle = nullptr;
  if (auto* host = dynamic_cast<THostWidget*>(widget)) host->Detach();
  if (auto* filter = static_cast<TWidgetFilter*>(FFilter.data())) filter->Detach();
  RegisterWidget(widget, nullptr);
  // The widget may be handling an event right now: it goes when the event loop comes back.
  widget->hide();
  widget->deleteLater();
  // The next frame calculation runs without a widget, until a new window places the bars again.
  FFrameValid = false;
}

void TWinControl::RecreateWnd() {
  // Without a window nothing is sent; the new parameters take effect whenever the window is next
  // made.
  if (HandleAllocated()) Perform(CM_RECREATEWND);
}

void TWinControl::PlaceWidget() {
  if (!FHandle) return;
  if (FHandle->isWindow()) {
    // A window the user may not resize is fixed at its size; the program still resizes it.
    if (FHandle->minimumSize() == FHandle->maximumSize()) FHandle->setFixedSize(Width(), Height());
    FHandle->setGeometry(Left(), Top(), Width(), Height());
  } else if (Parent()) {
    const TRect pc = Parent()->ClientRectInWindow();
    // The parent's widget includes its frame, so a child is offset by the parent's client inset:
    // an inset of (2,2) and Left 10 gives x 12.
    FHandle->setGeometry(pc.Left + Left(), pc.Top + Top(), Width(), Height());
  }
  // The cached client rectangle and the scroll bar placement are brought up to date for the new
  // size.
  ClientRectInWindow();
}

void TWinControl::PlaceChildWidgets() {
  for (TWinControl* child : FTabList) child->PlaceWidget();
}

void TWinControl::SetWindowRgn(const TRegion* Region) {
  HandleNeeded();
  // A null region removes the mask, so the whole widget shows again.
  if (Region) FHandle->setMask(Region->ToQRegion());
  else FHandle->clearMask();
}

void TWinControl::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  Perform(CM_BORDERCHANGED);
}

bool TWinControl::Showing() const {
  // Qt's visibility is false when any ancestor widget is hidden.
  if (FHandle) return FHandle->isVisible();
  return TControl::Showing();
}

// ---- focus

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  // Every control from this one up to the form itself must be visible and enabled; controls above
  // the form are not checked, and with no form the whole chain is.
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (c == form) break;
  }
  return true;
}

bool TWinControl::Focused() const { return FHandle && FHandle->hasFocus(); }

void TWinControl::SetFocus() {
  // Inside a form, the form moves the focus; a form or a control with no form activates its own
  // window.
  if (TCustomForm* form = GetParentForm(this); form && form != this) {
    form->FocusControl(this);
  } else if (HandleNeeded(), FHandle) {
    FHandle->activateWindow();
    FHandle->setFocus(Qt::OtherFocusReason);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  Perform(CM_TABSTOPCHANGED);
}

Integer TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->FTabList;
  // The index in the parent's tab list, or -1 for a control that has no parent.
  return Integer(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  list.erase(std::find(list.begin(), list.end(), this));
  // The index is clamped after removal, so with three other controls a value of 10 puts this
  // control last, at 3.
  Value = std::clamp(Value, 0, Integer(list.size()));
  list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Each control comes before all of its descendants, depth first, so nested controls are reached
  // in tab order.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const auto found = std::find(list.begin(), list.end(), CurControl);
  // When CurControl is not in the list, the start is set so that the first step lands on the first
  // entry going forward, or on the last going back.
  Integer start = found == list.end() ? (GoForward ? Integer(list.size()) - 1 : 0) : Integer(found - list.begin());
  Integer i = start;
  // The search wraps and visits every entry once, the start itself last: from index 3 of 4 going
  // forward it tries 0, 1, 2 and then 3.
  do {
    if (GoForward) i = (i + 1) % Integer(list.size());
    else i = (i == 0 ? Integer(list.size()) : i) - 1;
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tab stops are not checked, only direct children are considered.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::WMSetFocus(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && !ComponentState().Contains(csDestroying)) {
    TWinControl* previous = form->ActiveControl();
    try {
      // When the form refuses the change, the default handling is skipped.
      if (!form->SetFocusedControl(this)) return;
    } catch (...) {
      // The control losing the focus refused it: the focus stays there.
      if (previous && previous->HandleAllocated()) previous->Handle()->setFocus(Qt::OtherFocusReason);
      throw;
    }
  }
  DefaultHandler(Message);
}

// ---- keys

bool TWinControl::DoKey(TMessage& Message, bool Down) {
  TWMKey key{Message};
  Word k = key.CharCode();
  const TShiftState shift = KeyDataToShiftState(key.KeyData());
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview set, the form sees the key first, and a form that takes it ends the handling.
  if (form && form != this && form->KeyPreview() && (Down ? form->PreviewKeyDown(k, shift) : form->PreviewKeyUp(k, shift)))
    return true;
  if (k != 0) {
    if (Down) KeyDown(k, shift);
    else KeyUp(k, shift);
  }
  // Handlers may change or clear the key, and it is written back to the message; a result of true
  // means the key was taken, so the default handling is skipped.
  key.SetCharCode(k);
  return k == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  QChar c(char16_t(Message.WParam));
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->PreviewKeyPress(c)) return true;
  if (c != QChar(0)) KeyPress(c);
  Message.WParam = c.unicode();
  return c == QChar(0);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference: a handler that sets it to 0 marks the key as taken, which DoKey
  // reports.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar& Key) {
  // A handler that sets Key to the null character takes the character, which DoKeyPress reports.
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
