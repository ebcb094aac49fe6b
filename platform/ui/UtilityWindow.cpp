#include "platform/ui/UtilityWindow.h"
#include "platform/ui/Forms.h"
#include <QCoreApplication>
#include <QEvent>

// Qt tells only the application object of a palette change, so the window listens there.
class TUtilityWindow::TListener : public QObject {
public:
  explicit TListener(TWndMethod Method) : FMethod(std::move(Method)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == QCoreApplication::instance() && Event->type() == QEvent::ApplicationPaletteChange) {
      TMessage message{WM_SYSCOLORCHANGE, 0, 0, 0};
      try {
        FMethod(message);
      } catch (...) {
        // Called from Qt's event delivery: no exception may cross Qt's event loop.
        if (Application) Application->HandleException(nullptr);
      }
    }
    return false;
  }

private:
  TWndMethod FMethod;
};

TUtilityWindow::TUtilityWindow(TWndMethod Method) : FListener(std::make_unique<TListener>(std::move(Method))) {}

TUtilityWindow::~TUtilityWindow() = default;
