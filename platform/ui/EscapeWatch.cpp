#include "platform/ui/EscapeWatch.h"
#include "platform/rtl/Clock.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <utility>
#include <vector>

class TEscapeWatch::TInputFilter : public QObject {
public:
  explicit TInputFilter(QObject* Window) : FWindow(Window) {}
  bool EscapeSeen = false;
  // The input held back, each event with its receiver, in the order it came.
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Held;

  // Posts the held input to its receivers that still exist; posted events keep their order.
  void Release() {
    for (auto& [receiver, event] : Held)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
    Held.clear();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::ShortcutOverride:
        // Claimed for the receiver: no shortcut acts in the middle of the walk, and the key
        // comes as a key press, which is held.
        Event->accept();
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape && InWindow(Watched)) EscapeSeen = true;
        [[fallthrough]];
      case QEvent::KeyRelease:
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        Held.emplace_back(Watched, Event->clone());
        return true;
      default: return QObject::eventFilter(Watched, Event);
    }
  }

private:
  QPointer<QObject> FWindow;

  // The window itself or one of its child windows, as the window's own queue holds theirs too.
  // A key from the keyboard comes to the top-level window first, which hands it on to its
  // focused control: that control is where it goes.
  bool InWindow(const QObject* Receiver) const {
    if (const auto* topLevel = qobject_cast<const QWindow*>(Receiver)) Receiver = topLevel->focusObject();
    for (; Receiver && FWindow; Receiver = Receiver->parent())
      if (Receiver == FWindow) return true;
    return false;
  }
};

TEscapeWatch::TEscapeWatch(QObject* Window, Cardinal PumpInterval)
    : FFilter(std::make_unique<TInputFilter>(Window)), FPumpInterval(PumpInterval) {
  QCoreApplication::instance()->installEventFilter(FFilter.get());
}

TEscapeWatch::~TEscapeWatch() {
  QCoreApplication::instance()->removeEventFilter(FFilter.get());
  FFilter->Release();
}

bool TEscapeWatch::EscapePressed() {
  const Int64 now = TClock::Current().TickCount();
  if (!FPumped || now - FLastPump >= Int64(FPumpInterval)) {
    FPumped = true;
    FLastPump = now;
    QCoreApplication::processEvents();
  }
  return FFilter->EscapeSeen;
}
