/*
 * Shows hint popups and decides when they appear. Mouse-enter sets the application hint text and
 * starts a single-shot pause timer. When the timer fires, ActivateHint asks the control through
 * CM_HINTSHOW and OnShowHint for the final text and placement, sizes the window with CalcHintRect,
 * keeps it on the monitor's work area and starts a hide timer. FHintControl, FHintWindow and the
 * two lazily made timers are the shared state. CancelHint also forgets the pending control, while
 * HideHint only hides the window.
 */
#include "platform/ui/Hints.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Forms.h"
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <typeinfo>

// The short hint is the text before the first bar: "Save|Saves the file" gives "Save". Text
// without a bar is returned whole.
String GetShortHint(const String& Hint) {
  const qsizetype bar = Hint.indexOf(u'|');
  return bar < 0 ? Hint : Hint.left(bar);
}

// ---- THintWindow

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
  SetBorderStyle(bsSingle);
  SetCtl3D(false);
  if (Screen) Font()->Assign(Screen->HintFont());
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

// DT_CALCRECT makes DrawText measure instead of draw, wrapping at MaxWidth and growing the bottom
// of r to the text height. The rect starts at 0,0, and the caller offsets it.
TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& Hint, void*) {
  TRect r(0, 0, MaxWidth, 0);
  Canvas()->Font()->Assign(Font());
  DrawText(Canvas(), Hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // Text margins plus the one-pixel border on each side.
  r.Right += 6 + 2;
  r.Bottom += 2 + 2;
  return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& Hint) {
  SetCaption(Hint);
  TRect r = Rect;
  if (Screen) {
    // Kept on the monitor the hint starts on.
    const TRect area = Screen->MonitorWorkAreaAt(r.TopLeft());
    // Right and bottom are pulled in first, then left and top. A hint larger than the work area
    // therefore ends with its top-left corner on the area.
    if (r.Right > area.Right) OffsetRect(r, area.Right - r.Right, 0);
    if (r.Bottom > area.Bottom) OffsetRect(r, 0, area.Bottom - r.Bottom);
    if (r.Left < area.Left) OffsetRect(r, area.Left - r.Left, 0);
    if (r.Top < area.Top) OffsetRect(r, 0, area.Top - r.Top);
  }
  SetBoundsRect(r);
  Show();
  Invalidate();
}

// Only hides the window, so the same window object is used again for the next hint.
void THintWindow::ReleaseHandle() {
  Hide();
  if (HandleAllocated()) Handle()->hide();
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  TRect r = ClientRect();
  r.Left += 2;
  r.Top += 1;
  c->Brush()->SetStyle(bsClear);
  DrawText(c, Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// ---- the application's hint manager

namespace {

// The control whose hint shows for Control: the nearest of it and its parents that shows
// hints. Its hint text may be empty: the control may still supply one when asked with
// CM_HINTSHOW (a grid's tool-tips); an empty text shows nothing.
TControl* HintSourceOf(TControl* Control) {
  TControl* c = Control;
  while (c && !c->ShowHint()) c = c->Parent();
  return c;
}

}  // namespace

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::HintMouseEnter(TControl* Control) {
  SetHint(Control ? Control->Hint() : String());
  // With hints off or no source of hints, moving onto a different control cancels any pending or
  // shown hint. Staying on the same control leaves it.
  if (!FShowHint || !HintSourceOf(Control)) {
    if (Control != FHintControl) CancelHint();
    return;
  }
  if (Control == FHintControl) return;
  const bool wasShowing = FHintWindow && FHintWindow->Visible();
  FHintControl = Control;
  // Moving on while a hint is visible uses the short pause and passes 1, so the control can adjust
  // the pause through CM_HINTSHOWPAUSE.
  Integer pause = wasShowing ? FHintShortPause : FHintPause;
  Control->Perform(CM_HINTSHOWPAUSE, wasShowing ? 1 : 0, LPARAM(&pause));
  StartHintTimer(pause);
}

void TApplication::HintMouseLeave(TControl* Control) {
  if (Control == FHintControl) CancelHint();
}

void TApplication::StartHintTimer(Integer Pause) {
  if (!QCoreApplication::instance()) return;
  if (!FHintTimer) {
    FHintTimer = new QTimer();
    FHintTimer->setSingleShot(true);
    QObject::connect(FHintTimer, &QTimer::timeout, [this] { HintTimerExpired(); });
  }
  // A negative pause is clamped to zero, and start restarts a timer that is already running.
  FHintTimer->start(std::max(0, Pause));
}

void TApplication::HintTimerExpired() {
  try {
    ActivateHint(GetCursorPos());
  } catch (...) {
    // Called from Qt's timer: no exception may cross Qt's event loop.
    HandleException(this);
  }
}

void TApplication::ActivateHint(TPoint CursorPos) {
  TControl* control = FHintControl;
  // Without a control from mouse-enter, the one under the cursor is used: the windowed control at
  // that point, or its child there.
  if (!control) {
    TWinControl* window = FindControl(QApplication::widgetAt(CursorPos.X, CursorPos.Y));
    control = window;
    if (window)
      if (TControl* child = window->ControlAtPos(window->ScreenToClient(CursorPos), false)) control = child;
  }
  if (!control) return;
  TControl* source = HintSourceOf(control);
  if (!FShowHint || !source) return;
  FHintControl = control;

  THintInfo info;
  info.HintControl = control;
  // By default the hint starts 20 pixels below the cursor; CM_HINTSHOW or OnShowHint may move it.
  info.HintPos = {CursorPos.X, CursorPos.Y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = FHintColor;
  info.CursorRect = control->ClientRect();
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(source->Hint());
  // A nonzero result from CM_HINTSHOW vetoes the hint. OnShowHint may also veto it, rewrite the
  // text or change any field of info.
  bool canShow = control->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.isEmpty()) {
    HideHint();
    return;
  }
  // A hint that names no window class gets a plain one: a window a control made for its own
  // tips keeps the font (and colour) of the last tip it showed.
  if (info.HintWindowClass || (FHintWindow && typeid(*FHintWindow) != typeid(THintWindow))) {
    HideHint();
    delete FHintWindow;
    FHintWindow = info.HintWindowClass ? info.HintWindowClass() : new THintWindow(nullptr);
  } else if (!FHintWindow) {
    FHintWindow = new THintWindow(nullptr);
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  // The hide timer runs only for a positive timeout. It hides the window but keeps FHintControl,
  // so the hint does not return until the mouse enters another control.
  if (info.HideTimeout > 0 && QCoreApplication::instance()) {
    if (!FHideTimer) {
      FHideTimer = new QTimer();
      FHideTimer->setSingleShot(true);
      QObject::connect(FHideTimer, &QTimer::timeout, [this] { HideHint(); });
    }
    FHideTimer->start(info.HideTimeout);
  }
}

void TApplication::CancelHint() {
  if (FHintTimer) FHintTimer->stop();
  HideHint();
  FHintControl = nullptr;
}

void TApplication::HideHint() {
  if (FHideTimer) FHideTimer->stop();
  if (FHintWindow) FHintWindow->ReleaseHandle();
}
