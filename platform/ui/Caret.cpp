/*
 * Hides a control's caret by a nesting count stored as a dynamic property on its widget. A hidden
 * caret is drawn through a proxy style whose text cursor is zero pixels wide. Only a change
 * between zero and nonzero swaps the widget's style, so nested hides change nothing visible. A
 * control without a handle is ignored by HideCaret and ShowCaret and reads as showing its caret.
 */
#include "platform/ui/Caret.h"
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace {

constexpr const char* HideCountProperty = "moliCaretHideCount";

// The application's look with a caret no pixel wide: the edit widgets take the caret's width
// from their style at every paint.
class TCaretlessStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    return Metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

QStyle* CaretlessStyle() {
  // QPointer turns null if the style is destroyed, and the style is then made anew. Parenting it
  // to qApp ties its life to the application's.
  static QPointer<TCaretlessStyle> style;
  if (!style) {
    style = new TCaretlessStyle;
    style->setParent(qApp);
  }
  return style;
}

int HideCount(const QWidget* Widget) { return Widget->property(HideCountProperty).toInt(); }

void SetHideCount(QWidget* Widget, int Count) {
  const bool wasShown = HideCount(Widget) == 0;
  Widget->setProperty(HideCountProperty, Count);
  // From 1 to 2 the style is kept; from 1 to 0, setStyle(nullptr) restores the application's style
  // and the widget is repainted.
  if (wasShown == (Count == 0)) return;
  Widget->setStyle(Count == 0 ? nullptr : CaretlessStyle());
  Widget->update();
}

}  // namespace

void HideCaret(TWinControl* Control) {
  if (!Control->HandleAllocated()) return;
  QWidget* widget = Control->Handle();
  SetHideCount(widget, HideCount(widget) + 1);
}

void ShowCaret(TWinControl* Control) {
  if (!Control->HandleAllocated()) return;
  QWidget* widget = Control->Handle();
  // Extra ShowCaret calls stop at zero and do not count against later hides.
  if (const int count = HideCount(widget); count > 0) SetHideCount(widget, count - 1);
}

bool CaretShown(const TWinControl* Control) {
  return !Control->HandleAllocated() || HideCount(const_cast<TWinControl*>(Control)->Handle()) == 0;
}
