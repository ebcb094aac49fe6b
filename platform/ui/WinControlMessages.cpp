/*
 * Sends each TWinControl message to its handler, and any other to TControl. DefaultHandler
 * supplies the frame size, the frame and background painting, hit testing, cursor and capture
 * defaults. Painting goes from WMPaint through PaintWindow, which sends WM_PAINT to
 * DefaultHandler, and then PaintControls draws each window-less graphic child on its own canvas.
 * Invalidated areas gather in FPendingPaint in window coordinates until Update paints them. Scroll
 * bar state lives in FScrollBars; a bar that appears or goes away recalculates the frame and sends
 * WM_SIZE. Timer IDs are mapped to Qt timer IDs.
 */
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Forms.h"

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSCHAR:
      // Alt and a character nobody took: the form offers it to its controls as an
      // accelerator, and a control that answers takes the character.
      if (TCustomForm* form = GetParentForm(this)) {
        TMessage m{CM_DIALOGCHAR, Message.WParam, Message.LParam, 0};
        form->WindowProc(m);
        // A nonzero Result means a control took the character, so the default handling is skipped.
        if (m.Result != 0) return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_DIALOGKEY:
    // Goes to the children in turn, stopping at the first that sets Result.
    case CM_DIALOGCHAR: Broadcast(Message); return;
    // Child keys go up the parent chain until a control handles them; at the top of the chain they
    // end.
    case CM_CHILDKEY: if (Parent()) Parent()->WindowProc(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
    case CM_BORDERCHANGED: CMBorderChanged(Message); return;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); return;
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    default: TControl::Dispatch(Message);
  }
}

namespace {

// A wrapped widget has no frame paint of its own, so it lends its paint canvas at the
// window's corner: a replaced window procedure draws the whole window there, frame
// included. Whether Canvas is such a canvas of Window.
bool LentAtWindowCorner(TCanvas* Canvas, QWidget* Window) {
  auto* lent = dynamic_cast<TWidgetPaintCanvas*>(Canvas);
  // Host widgets are excluded, so their canvases are used as they are.
  return Window && lent && lent->Widget() == Window && !dynamic_cast<THostWidget*>(Window);
}

}  // namespace

// WParam carries the canvas to paint on. The control's own painting and its window-less
// children work in client coordinates, as on a host widget: a canvas lent at the window's
// corner is moved to the client area and clipped to it while they draw.
void TWinControl::WMPaint(TMessage& Message) {
  auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  // A message with no canvas paints nothing.
  if (!canvas) return;
  // A zero saved state means no state was saved, so the guard has nothing to restore; it restores
  // the state even when painting throws.
  const Integer saved = LentAtWindowCorner(canvas, FHandle) ? canvas->SaveState() : 0;
  TScopeGuard restore([canvas, saved] {
    if (saved) canvas->RestoreState(saved);
  });
  if (saved) {
    const TRect client = ClientRectInWindow();
    const TPoint origin = canvas->ViewportOrg();
    // The viewport moves by the client inset: with an inset of (2,2), drawing at client (0,0)
    // lands at window (2,2).
    canvas->SetViewportOrg({origin.X + client.Left, origin.Y + client.Top});
    canvas->IntersectClipRect(ClientRect());
  }
  PaintWindow(canvas);
  PaintControls(canvas);
}

void TWinControl::WMKeyDown(TMessage& Message) {
  // DoKeyDown returning true means the key was taken, so the default handling does not run.
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMSize(TMessage& Message) {
  // Children are laid out to the new size before the base class handles WM_SIZE.
  Realign();
  TControl::WMSize(Message);
}

void TWinControl::CMFontChanged(TMessage&) {
  // The widget takes the new font before the children are told that their parent's font changed.
  if (FHandle) FHandle->setFont(Font()->ToQFont());
  NotifyControls(CM_PARENTFONTCHANGED);
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage&) {
  NotifyControls(CM_PARENTCOLORCHANGED);
  Invalidate();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (FHandle) FHandle->setEnabled(Enabled());
  Invalidate();
}

// A child window appears with its parent's; a top-level one shows by itself.
void TWinControl::CMShowingChanged(TMessage&) {
  // The window is made only when it can have a parent window now; otherwise it is made along with
  // its parent's.
  if (Visible() && !FHandle && (!Parent() || Parent()->HandleAllocated())) HandleNeeded();
  if (FHandle) FHandle->setVisible(Visible());
}

void TWinControl::CMSysColorChange(TMessage&) {
  NotifyControls(CM_SYSCOLORCHANGE);
  Invalidate();
}

void TWinControl::CMTextChanged(TMessage&) {
  // Only a top-level window shows its text as a title.
  if (FHandle && FHandle->isWindow()) FHandle->setWindowTitle(Text());
  Invalidate();
}

void TWinControl::CMCtl3DChanged(TMessage& Message) {
  NotifyControls(CM_PARENTCTL3DCHANGED);
  CMBorderChanged(Message);
}

// The frame is made anew with the window.
void TWinControl::CMBorderChanged(TMessage&) {
  FFrameValid = false;
  RecreateWnd();
  // With no window, RecreateWnd does nothing, so the frame is worked out at once and ClientRect
  // reflects the new border.
  if (!FHandle) ClientRectInWindow();
}

void TWinControl::CMBiDiModeChanged(TMessage&) {
  // The reading order can move the vertical bar to the other side, which changes the frame.
  InvalidateFrame();
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Focus is checked before the window goes, because Focused needs the widget.
  const bool focused = Focused();
  DestroyWnd();
  HandleNeeded();
  // Only a top-level window is shown here; CreateWnd sets a child's visibility.
  if (FHandle && FHandle->isWindow() && Visible()) FHandle->show();
  if (focused && FHandle) FHandle->setFocus(Qt::OtherFocusReason);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: DefaultNcCalcSize(Message); break;
    case WM_NCPAINT: DefaultNcPaint(Message); break;
    case WM_ERASEBKGND: DefaultEraseBackground(Message); break;
    case WM_NCHITTEST: {
      // The screen point is taken into client coordinates for the client test, and into window
      // coordinates for the bar rectangles, which are kept relative to the window. A point in the
      // corner between the bars counts as border.
      const TPoint p = ScreenToClient(TWMNCHitTest{Message}.Pos());
      const TRect inWindow = ClientRectInWindow();
      const TPoint w{p.X + inWindow.Left, p.Y + inWindow.Top};
      if (PtInRect(ClientRect(), p)) Message.Result = HTCLIENT;
      else if (PtInRect(FVertBarRect, w)) Message.Result = HTVSCROLL;
      else if (PtInRect(FHorzBarRect, w)) Message.Result = HTHSCROLL;
      else Message.Result = HTBORDER;
      break;
    }
    case WM_SETCURSOR:
      // A Result of 0 means no handler chose a cursor, so the control's own shape is restored.
      if (Message.Result == 0 && FHandle) RestoreOwnCursorShape();
      break;
    case WM_CANCELMODE:
      // Capture is released only when this control or one of its descendants holds it.
      if (TControl* capture = GetCaptureControl(); capture && (capture == this || ContainsControl(capture)))
        SetCaptureControl(nullptr);
      break;
    default: break;
  }
  // Every message also reaches TControl's default handling, including those handled above.
  TControl::DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // Only the client area is handled here. A screen cursor other than crDefault overrides
  // everything; otherwise the child under the pointer and then this control may supply one.
  if (TWMSetCursor{Message}.HitTest() == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      const TPoint p = ScreenToClient(GetCursorPos());
      if (TControl* child = ControlAtPos(p, false); child && child->Cursor() != crDefault) cursor = child->Cursor();
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault) {
      SetCursorShape(cursor);
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

// ---- painting

void TWinControl::PaintWindow(TCanvas* Canvas) {
  // Sent to DefaultHandler and not Dispatch, so WMPaint is not entered again.
  TMessage m{WM_PAINT, WPARAM(Canvas), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintControls(TCanvas* Canvas) {
  const TRect clip = Canvas->ClipRect();
  // Goes over a copy of the list; only visible graphic children that cross the clip area are
  // painted.
  for (TControl* c : std::vector<TControl*>(FControls)) {
    auto* graphic = dynamic_cast<TGraphicControl*>(c);
    if (!graphic || !graphic->Visible()) continue;
    TRect overlap;
    if (!IntersectRect(overlap, graphic->BoundsRect(), clip)) continue;
    auto* own = static_cast<TControlCanvas*>(graphic->Canvas());
    const TPoint origin = Canvas->LogicalToDevice({0, 0});
    own->BeginPaintOn(Canvas, {origin.X + graphic->Left(), origin.Y + graphic->Top()},
                      Bounds(overlap.Left - graphic->Left(), overlap.Top - graphic->Top(), overlap.Width(), overlap.Height()));
    graphic->Perform(WM_PAINT, WPARAM(static_cast<TCanvas*>(own)));
    own->EndPaint();
  }
}

void TWinControl::DefaultEraseBackground(TMessage& Message) {
  auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!canvas) return;
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(canvas->ClipRect());
  // A Result of 1 reports the background as erased.
  Message.Result = 1;
}

void TWinControl::DefaultNcPaint(TMessage& Message) {
  auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!canvas) return;
  TCreateParams params;
  CreateParams(params);
  TRect r(0, 0, Width(), Height());
  if (LayerDrawsBorder(params)) {
    // BF_ADJUST shrinks r by the edge, so a plain border drawn after it lies inside the sunken
    // edge.
    if (params.ExStyle & WS_EX_CLIENTEDGE) DrawEdge(canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (params.Style & WS_BORDER) {
      canvas->Brush()->SetColor(clWindowFrame);
      canvas->FrameRect(r);
    }
  }
  // The corner between two scroll bars.
  if (!FVertBarRect.IsEmpty() && !FHorzBarRect.IsEmpty()) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect(FVertBarRect.Left, FHorzBarRect.Top, FVertBarRect.Right, FHorzBarRect.Bottom));
  }
}

void TWinControl::InvalidateRect(const TRect* R, bool) {
  if (!FHandle) return;
  const TRect c = ClientRectInWindow();
  QRect area(c.Left, c.Top, c.Width(), c.Height());
  // R is in client coordinates and is moved into the window's coordinates, then cut to the client
  // area; a null R means the whole client area.
  if (R) area = area.intersected(QRect(c.Left + R->Left, c.Top + R->Top, R->Width(), R->Height()));
  if (area.isEmpty()) return;
  FPendingPaint += area;
  FHandle->update(area);
}

void TWinControl::Invalidate() {
  if (!FHandle) return;
  // Marks the whole widget, frame included.
  FPendingPaint += FHandle->rect();
  FHandle->update();
}

void TWinControl::Update() {
  if (!FHandle || FPendingPaint.isEmpty()) return;
  const QRegion pending = FPendingPaint;
  // The pending region is cleared before the repaint, so areas invalidated while painting are kept
  // for the next Update.
  FPendingPaint = QRegion();
  FHandle->repaint(pending);
}

QRegion TWinControl::PendingPaintRegion() const {
  const TRect c = ClientRectInWindow();
  // Gives the pending region in client coordinates.
  return FPendingPaint.translated(-c.Left, -c.Top);
}

void TWinControl::ScrollWindowEx(Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip, Cardinal Flags) {
  if (Flags & SW_SCROLLCHILDREN)
    for (TControl* c : std::vector<TControl*>(FControls)) c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  if (!FHandle) return;
  const TRect client = ClientRectInWindow();
  // The area scrolled is Scroll, or the whole client area, cut to Clip and moved into window
  // coordinates.
  TRect area = Scroll ? *Scroll : ClientRect();
  if (Clip) IntersectRect(area, area, *Clip);
  OffsetRect(area, client.Left, client.Top);
  if (area.IsEmpty()) return;
  FHandle->scroll(DX, DY, QRect(area.Left, area.Top, area.Width(), area.Height()));
}

// ---- scroll bars

Integer TWinControl::SetScrollInfo(Integer Bar, const TScrollInfo& Info, bool) {
  const bool wasVisible = FScrollBars->Bar(Bar).Visible;
  const Integer pos = FScrollBars->SetInfo(Bar, Info);
  // A bar that appears or goes away changes the client area, so the frame is worked out again and
  // WM_SIZE is sent; otherwise only the bar widget is brought up to date.
  if (FScrollBars->Bar(Bar).Visible != wasVisible) {
    InvalidateFrame();
    SendSizeMessage();
  } else {
    FScrollBars->Sync(Bar);
  }
  return pos;
}

bool TWinControl::GetScrollInfo(Integer Bar, TScrollInfo& Info) const {
  const TControlScrollBars::TBar& b = FScrollBars->Bar(Bar);
  if (Info.fMask & SIF_RANGE) {
    Info.nMin = b.Info.nMin;
    Info.nMax = b.Info.nMax;
  }
  if (Info.fMask & SIF_PAGE) Info.nPage = b.Info.nPage;
  if (Info.fMask & SIF_POS) Info.nPos = b.Info.nPos;
  // While the thumb is being dragged the track position is live; otherwise it equals the position.
  if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = b.Tracking ? b.TrackPos : b.Info.nPos;
  // Only the fields named in fMask are filled, and the result is always true.
  return true;
}

Integer TWinControl::SetScrollPos(Integer Bar, Integer Pos, bool Redraw) {
  const Integer old = GetScrollPos(Bar);
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = Pos;
  SetScrollInfo(Bar, info, Redraw);
  // Gives back the position from before the change.
  return old;
}

Integer TWinControl::GetScrollPos(Integer Bar) const { return FScrollBars->Bar(Bar).Info.nPos; }

void TWinControl::ShowScrollBar(Integer Bar, bool Show) {
  bool changed = false;
  for (Integer which : {SB_HORZ, SB_VERT}) {
    // SB_BOTH changes both bars.
    if (Bar != which && Bar != SB_BOTH) continue;
    if (FScrollBars->Bar(which).Visible == Show) continue;
    FScrollBars->Bar(which).Visible = Show;
    changed = true;
  }
  // Nothing is recalculated when neither bar changed.
  if (!changed) return;
  InvalidateFrame();
  SendSizeMessage();
}

void TWinControl::EnableScrollBar(Integer Bar, Cardinal Arrows) {
  for (Integer which : {SB_HORZ, SB_VERT}) {
    if (Bar != which && Bar != SB_BOTH) continue;
    FScrollBars->Bar(which).DisabledArrows = Arrows;
    FScrollBars->Sync(which);
  }
}

bool TWinControl::ScrollBarVisible(Integer Bar) const { return FScrollBars->Bar(Bar).Visible; }

bool TWinControl::GetScrollBarInfo(Integer Bar, TScrollBarInfo& Info) const {
  const TControlScrollBars::TBar& b = FScrollBars->Bar(Bar);
  Info = TScrollBarInfo();
  // Brings the bar rectangles up to date before they are read.
  ClientRectInWindow();
  const TRect r = Bar == SB_VERT ? FVertBarRect : FHorzBarRect;
  if (!b.Visible || r.IsEmpty()) {
    Info.rgstate[0] = STATE_SYSTEM_INVISIBLE;
    return false;
  }
  const TPoint origin = ClientOrigin();
  const TRect client = ClientRectInWindow();
  Info.rcScrollBar = r;
  // Bar rectangles are relative to the window, so the screen origin less the client inset moves
  // them to the screen.
  OffsetRect(Info.rcScrollBar, origin.X - client.Left, origin.Y - client.Top);
  const Integer length = Bar == SB_VERT ? r.Height() : r.Width();
  // Each arrow button is as long as the bar is thick, but never more than half of the bar's
  // length.
  const Integer arrow = std::min(Bar == SB_VERT ? r.Width() : r.Height(), length / 2);
  Info.dxyLineButton = arrow;
  // The thumb covers the page's share of the track (never less than 8 pixels) and moves
  // with the position over what the track leaves.
  const TScrollInfo& s = b.Info;
  const Integer track = std::max(0, length - 2 * arrow);
  const Integer span = std::max(1, s.nMax - s.nMin + 1);
  // A bar 100 long and 16 thick has arrows of 16 and a track of 68; a range of 0 to 99 with a page
  // of 10 gives a thumb of 6, raised to 8. Without a page, the thumb is the size of an arrow.
  const Integer thumb = s.nPage ? std::clamp(Integer(qint64(track) * s.nPage / span), std::min(8, track), track) : std::min(arrow, track);
  const Integer travel = std::max(1, span - std::max<Integer>(Integer(s.nPage), 1));
  const Integer pos = b.Tracking ? b.TrackPos : s.nPos;
  // Continuing the same bar, the travel is 90, so position 45 puts the thumb top at 16 + 60 * 45 /
  // 90 = 46 and its bottom at 54. The products are taken in 64 bits.
  Info.xyThumbTop = arrow + Integer(qint64(track - thumb) * std::clamp(pos - s.nMin, 0, travel) / travel);
  Info.xyThumbBottom = Info.xyThumbTop + thumb;
  const bool enabled = b.DisabledArrows != ESB_DISABLE_BOTH && s.nMax > s.nMin;
  if (!enabled) Info.rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
  // In the Win32 layout, entry 3 is the thumb's state.
  if (b.Tracking) Info.rgstate[3] = STATE_SYSTEM_PRESSED;
  return true;
}

QWidget* TWinControl::ScrollBarWidget(Integer Bar) const { return FScrollBars->Bar(Bar).Widget; }

// ---- timers

void TWinControl::SetTimer(Integer ID, Cardinal Interval) {
  // Setting an ID that is already in use replaces its timer.
  KillTimer(ID);
  FTimers[ID] = MessageTarget()->startTimer(int(Interval));
}

void TWinControl::KillTimer(Integer ID) {
  auto it = FTimers.find(ID);
  // An unknown ID is ignored.
  if (it == FTimers.end()) return;
  MessageTarget()->killTimer(it->second);
  FTimers.erase(it);
}
