/*
 * Hands a press from one widget to another: it sends Widget a made-up left-button press, grabs the
 * mouse for it, and adds one shared filter that ends the hand-over at the next button release.
 */
#include "platform/ui/HandedPress.h"
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {
// Lets go of the mouse when the handed-over drag ends, before the widget handles the release.
class TReleaseWatch : public QObject {
public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonRelease) EndHandedOverPress(static_cast<QWidget*>(Watched));
    // Returning false lets the widget still handle the release once the grab is gone.
    return false;
  }
};

TReleaseWatch& ReleaseWatch() {
  static TReleaseWatch watch;
  return watch;
}
}  // namespace

void HandOverPress(QWidget* Widget, QPointF Local) {
  QMouseEvent press(QEvent::MouseButtonPress, Local, Widget->mapToGlobal(Local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Widget, &press);
  Widget->grabMouse();
  Widget->installEventFilter(&ReleaseWatch());
}

void EndHandedOverPress(QWidget* Widget) {
  if (QWidget::mouseGrabber() == Widget) Widget->releaseMouse();
  Widget->removeEventFilter(&ReleaseWatch());
}
