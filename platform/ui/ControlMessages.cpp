#include "platform/ui/ControlHost.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PendingMessages.h"
#include <QCoreApplication>
#include <QTimerEvent>
#include <set>

namespace {

const QEvent::Type PostedMessageEvent = QEvent::Type(QEvent::registerEventType());

// Wakes the target for one posted message, named by its sequence number.
class TPostedMessageEvent : public QEvent {
public:
  explicit TPostedMessageEvent(quint64 Seq) : QEvent(PostedMessageEvent), Sequence(Seq) {}
  quint64 Sequence;
};

QPointer<QWidget>& CursorWidget() {
  static QPointer<QWidget> widget;
  return widget;
}

TControl*& CaptureControl() {
  static TControl* control = nullptr;
  return control;
}

bool IsKeyDownMessage(Cardinal Msg) { return Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN; }

// The targets a key-down message was posted to, so that a look for a waiting key need not
// visit every control.
std::set<TMessageTarget*>& KeyDownTargets() {
  static std::set<TMessageTarget*> targets;
  return targets;
}

// Qt 6.4 offers no way to learn that a key press waits without delivering it: the
// application has no query for pending events, its posted-event queue is private, the
// window-system event queue is reachable only through private platform headers, and keys
// typed ahead wait in the platform plugin's own queue until the event loop turns them into
// events (and delivers them). So without a probe only the keys posted as messages are seen.
TKeyDownProbe& WindowSystemKeyProbe() {
  static TKeyDownProbe probe;
  return probe;
}

const char* const ControlProperty = "moliControl";
const char* const OwnCursorProperty = "moliOwnCursor";

}  // namespace

// ---- delivery

void DeliverMessage(TControl* Control, TMessage& Message) {
  try {
    Control->WindowProc(Message);
  } catch (...) {
    // Every message from the window system arrives here: no exception may cross Qt's event loop.
    if (Application) Application->HandleException(Control);
  }
}

void PostMessage(TControl* Control, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  if (Control) Control->MessageTarget()->Post({Msg, WParam, LParam, 0});
}

LRESULT SendMessage(TControl* Control, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  return Control ? Control->Perform(Msg, WParam, LParam) : 0;
}

bool HasPendingMessage(TControl* Control, Cardinal Msg) { return Control && Control->MessageTarget()->HasPending(Msg); }

void KillPendingMessages(TControl* Control, Cardinal Msg) {
  if (Control) Control->MessageTarget()->KillPending(Msg);
}

bool PeekPendingMessage(TControl* Control, Cardinal MsgFirst, Cardinal MsgLast, TMessage& Message, bool Remove) {
  return Control && Control->MessageTarget()->PeekPending(MsgFirst, MsgLast, Message, Remove);
}

namespace {

// Takes off Window's queue the left press or double click waiting there, when it is the next
// press or release queued and Accept takes its point (Window's client coordinates).
bool TakePendingLeftPress(TWinControl* Window, const std::function<bool(TPoint)>& Accept) {
  MoveQueuedInputToMessages(Window);
  TMessage next;
  if (!PeekPendingMessage(Window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, next, false)) return false;
  if (next.Msg != WM_LBUTTONDOWN && next.Msg != WM_LBUTTONDBLCLK) return false;
  if (!Accept(LParamToPoint(next.LParam))) return false;
  return PeekPendingMessage(Window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, next, true);
}

// Takes the left press waiting next on the window Control gets its mouse messages through (its
// own, or its parent's when it has none) when it falls on Control: without a window of its own
// Control must be the child at the point, and with InsideOnly the point must lie in its client area.
bool TakePendingPressOn(TControl* Control, bool InsideOnly) {
  if (!Control) return false;
  if (auto* window = dynamic_cast<TWinControl*>(Control))
    return TakePendingLeftPress(window, [Control, InsideOnly](TPoint P) {
      return !InsideOnly || PtInRect(Control->ClientRect(), P);
    });
  TWinControl* parent = Control->Parent();
  return parent && TakePendingLeftPress(parent, [Control, parent, InsideOnly](TPoint P) {
           return parent->ControlAtPos(P, true) == Control &&
                  (!InsideOnly ||
                   PtInRect(Control->ClientRect(), TPoint(P.X - Control->Left(), P.Y - Control->Top())));
         });
}

}  // namespace

bool TakePendingClickOnControl(TControl* Control) { return TakePendingPressOn(Control, false); }

bool TakePendingClickInside(TControl* Control) { return TakePendingPressOn(Control, true); }

bool KeyDownPending() {
  auto& targets = KeyDownTargets();
  for (auto it = targets.begin(); it != targets.end();) {
    if ((*it)->HasPending(WM_KEYDOWN) || (*it)->HasPending(WM_SYSKEYDOWN)) return true;
    it = targets.erase(it);
  }
  const TKeyDownProbe& probe = WindowSystemKeyProbe();
  return probe && probe();
}

void SetWindowSystemKeyProbe(TKeyDownProbe Probe) { WindowSystemKeyProbe() = std::move(Probe); }

void TMessageTarget::Detach() {
  KeyDownTargets().erase(this);
  FControl = nullptr;
  FPending.clear();
  deleteLater();
}

void TMessageTarget::Post(const TMessage& Message) { Enqueue({Message, nullptr, nullptr}); }

void TMessageTarget::PostInput(const TMessage& Message, QObject* Receiver, std::unique_ptr<QEvent> Input) {
  Enqueue({Message, Receiver, std::move(Input)});
}

void TMessageTarget::Enqueue(TPending Pending) {
  const quint64 seq = FNext++;
  if (IsKeyDownMessage(Pending.Message.Msg)) KeyDownTargets().insert(this);
  FPending.emplace(seq, std::move(Pending));
  QCoreApplication::postEvent(this, new TPostedMessageEvent(seq));
}

bool TMessageTarget::HasPending(Cardinal Msg) const {
  for (const auto& [seq, pending] : FPending)
    if (pending.Message.Msg == Msg) return true;
  return false;
}

bool TMessageTarget::PeekPending(Cardinal MsgFirst, Cardinal MsgLast, TMessage& Message, bool Remove) {
  for (auto it = FPending.begin(); it != FPending.end(); ++it) {
    if (it->second.Message.Msg < MsgFirst || it->second.Message.Msg > MsgLast) continue;
    Message = it->second.Message;
    if (Remove) FPending.erase(it);
    return true;
  }
  return false;
}

void TMessageTarget::KillPending(Cardinal Msg) {
  std::erase_if(FPending, [Msg](const auto& entry) { return entry.second.Message.Msg == Msg; });
}

void TMessageTarget::customEvent(QEvent* Event) {
  if (Event->type() != PostedMessageEvent || !FControl) return;
  auto it = FPending.find(static_cast<TPostedMessageEvent*>(Event)->Sequence);
  if (it == FPending.end()) return;
  TPending pending = std::move(it->second);
  FPending.erase(it);
  if (!pending.Input) {
    DeliverMessage(FControl, pending.Message);
    return;
  }
  // Input goes its ordinary way, through the window's event handling.
  if (pending.Receiver) QCoreApplication::sendEvent(pending.Receiver, pending.Input.get());
}

void TMessageTarget::timerEvent(QTimerEvent* Event) {
  auto* control = dynamic_cast<TWinControl*>(FControl);
  if (!control) return;
  for (const auto& [id, qtId] : control->FTimers) {
    if (qtId != Event->timerId()) continue;
    TMessage m{WM_TIMER, WPARAM(id), 0, 0};
    DeliverMessage(control, m);
    return;
  }
}

// ---- capture and cursor

TControl* GetCaptureControl() { return CaptureControl(); }

void SetCaptureControl(TControl* Control) {
  TControl* old = CaptureControl();
  if (old == Control) return;
  CaptureControl() = Control;
  auto windowOf = [](TControl* c) -> QWidget* {
    for (TControl* p = c; p; p = p->Parent())
      if (auto* w = dynamic_cast<TWinControl*>(p)) return w->HandleAllocated() ? w->Handle() : nullptr;
    return nullptr;
  };
  if (QWidget* w = windowOf(old); w && QWidget::mouseGrabber() == w) w->releaseMouse();
  // While a button is held the window system keeps the mouse on the pressed window anyway.
  const bool buttonDown = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
  if (QWidget* w = windowOf(Control); w && w->isVisible() && !buttonDown) w->grabMouse();
  if (old && !old->ComponentState().Contains(csDestroying)) old->Perform(WM_CAPTURECHANGED, 0, LPARAM(Control));
}

void ReleaseCapture() { SetCaptureControl(nullptr); }

void SetCursorWidget(QWidget* Widget) { CursorWidget() = Widget; }

TCursor& LastCursorShape() {
  static TCursor shape = crDefault;
  return shape;
}

void SetCursorShape(TCursor Cursor) {
  LastCursorShape() = Cursor;
  QWidget* w = CursorWidget();
  if (!w) return;
  // The shape a wrapped widget chose for itself (an edit's I-beam) is kept to go back to.
  if (!w->property(OwnCursorProperty).isValid())
    w->setProperty(OwnCursorProperty, w->testAttribute(Qt::WA_SetCursor) ? QVariant::fromValue(w->cursor()) : QVariant(false));
  w->setCursor(Screen ? Screen->Cursors(Cursor) : QCursor(Qt::ArrowCursor));
}

void RestoreOwnCursorShape() {
  LastCursorShape() = crDefault;
  QWidget* w = CursorWidget();
  if (!w) return;
  const QVariant own = w->property(OwnCursorProperty);
  // A widget the layer never gave a shape has its own already.
  if (!own.isValid()) return;
  if (own.typeId() == QMetaType::QCursor) w->setCursor(own.value<QCursor>());
  else w->unsetCursor();
  w->setProperty(OwnCursorProperty, QVariant());
}

TCursor CursorShape() { return LastCursorShape(); }

// ---- widget registry

void RegisterWidget(QWidget* Widget, TWinControl* Control) {
  Widget->setProperty(ControlProperty, QVariant::fromValue(quintptr(Control)));
}

TWinControl* FindControl(const QWidget* Widget) {
  for (const QWidget* w = Widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(ControlProperty);
    if (v.isValid()) return reinterpret_cast<TWinControl*>(v.value<quintptr>());
  }
  return nullptr;
}
