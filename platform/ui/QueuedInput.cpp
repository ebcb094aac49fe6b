#include "platform/ui/ControlHost.h"
#include "platform/rtl/ScopeGuards.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

namespace {

bool IsInput(QEvent::Type Type) {
  switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    default:
      return false;
  }
}

// The widget an event for Receiver lands on: the receiver itself, or for the window system's
// window the widget at the event's point, with that point in the widget's coordinates.
QWidget* LandingWidget(QObject* Receiver, QWidget* TopLevel, QEvent* Event, QPoint& Local) {
  auto* pointer = dynamic_cast<QSinglePointEvent*>(Event);
  if (pointer) Local = pointer->position().toPoint();
  if (auto* widget = qobject_cast<QWidget*>(Receiver)) return widget;
  QWidget* widget = pointer ? TopLevel->childAt(Local) : nullptr;
  if (!widget) return TopLevel;
  Local = widget->mapFrom(TopLevel, Local);
  return widget;
}

// The message Event will become for Control, as far as a look at the queue needs it.
TMessage MessageOf(TWinControl* Control, QWidget* Widget, QEvent* Event, QPoint Local) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(Event);
      return {Cardinal(Event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP),
              TWidgetEvents::VirtualKey(key->key(), key->modifiers()), 0, 0};
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(Event);
      const QPoint g = wheel->globalPosition().toPoint();
      return {WM_MOUSEWHEEL, TWidgetEvents::MouseKeys(wheel->buttons(), wheel->modifiers()), PointToLParam({g.x(), g.y()}), 0};
    }
    default: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      return {TWidgetEvents::MouseMessage(Event->type(), mouse->button()),
              TWidgetEvents::MouseKeys(mouse->buttons(), mouse->modifiers()),
              PointToLParam(TWidgetEvents::ClientPoint(Control, Widget, Local)), 0};
    }
  }
}

// While it is installed, input sent to the watched receivers is queued as messages of the
// controls it falls on instead of being handled.
class TInputMover : public QObject {
public:
  TInputMover(QWidget* TopLevel, std::vector<QPointer<QObject>> Receivers) : FTopLevel(TopLevel), FReceivers(std::move(Receivers)) {}
protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (!IsInput(Event->type()) || std::find(FReceivers.begin(), FReceivers.end(), Watched) == FReceivers.end()) return false;
    QPoint local;
    QWidget* widget = LandingWidget(Watched, FTopLevel, Event, local);
    TWinControl* control = FindControl(widget);
    if (!control) return false;
    control->MessageTarget()->PostInput(MessageOf(control, widget, Event, local), Watched, std::unique_ptr<QEvent>(Event->clone()));
    return true;
  }
private:
  QWidget* FTopLevel;
  std::vector<QPointer<QObject>> FReceivers;
};

}  // namespace

void MoveQueuedInputToMessages(TWinControl* Window) {
  static bool moving = false;
  if (moving || !Window->HandleAllocated()) return;
  moving = true;
  TScopeGuard endMoving([] { moving = false; });
  QWidget* handle = Window->Handle();
  QWidget* topLevel = handle->window();
  // Qt posts a press that closed a popup to the window system's window, a program to a widget.
  std::vector<QPointer<QObject>> receivers;
  if (QWindow* window = topLevel->windowHandle()) receivers.push_back(window);
  receivers.push_back(handle);
  for (QWidget* child : handle->findChildren<QWidget*>())
    if (!child->isWindow() && child->window() == topLevel) receivers.push_back(child);
  TInputMover mover(topLevel, receivers);
  QCoreApplication::instance()->installEventFilter(&mover);
  TScopeGuard removeMover([&mover] { QCoreApplication::instance()->removeEventFilter(&mover); });
  // Qt hands out its posted events one receiver (or one kind) at a time: each receiver's input
  // keeps its order, the window's first. What is not input (updates, layout requests) is handled
  // as the event loop would have.
  for (const QPointer<QObject>& receiver : receivers)
    if (receiver) QCoreApplication::sendPostedEvents(receiver, 0);
}
