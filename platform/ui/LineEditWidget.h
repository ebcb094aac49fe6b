#pragma once
// The window of a single-line edit. Every change it makes to its text on its own (menu,
// drop, middle click, its own editing keys) asks the edit first (WidgetEditGate.h).
#include <QLineEdit>

class TCanvas;
class TCustomEdit;

class TLineEditWidget : public QLineEdit {
public:
  explicit TLineEditWidget(QWidget* Parent) : QLineEdit(Parent) {}
  // While set, a paint shows the frame and background only: the edit shows its text itself.
  void SetPanelOnly(bool Value) { FPanelOnly = Value; }
  // The window draws its border itself, a line of the window-frame colour at its edge, in
  // place of the style's frame.
  void SetPlainBorder(bool Value);
  // Inside a paint event of the window: paints its text, caret and selection over what was
  // painted before, without frame and background.
  void PaintTextOnly();

protected:
  // The form moves the focus on Tab before the window sees the key: a Tab that reaches the
  // window was left to the edit.
  bool focusNextPrevChild(bool) override { return false; }
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  // While the text alone is painted, the style finds no panel to fill or frame, yet the text
  // goes where it always goes.
  void initStyleOption(QStyleOptionFrame* Option) const override;

private:
  bool FPanelOnly = false;
  bool FTextOnly = false;
  bool FPlainBorder = false;
};

// The second half of a paint of Edit's window whose first half was its panel
// (TCustomEdit::PaintWindowPanel) and whatever the edit drew on that, as a window that erases
// its background before it paints: the window's text, caret and selection over Canvas, the
// canvas of that paint. A multi-line window shows its text in a viewport of its own, which
// paints after the window anyway.
void PaintEditWindowText(TCustomEdit* Edit, TCanvas* Canvas);
