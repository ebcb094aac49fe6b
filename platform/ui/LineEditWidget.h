#pragma once
// The window of a single-line edit. Every change it makes to its text on its own (menu,
// drop, middle click, its own editing keys) asks the edit first (WidgetEditGate.h).
#include <QLineEdit>

class TLineEditWidget : public QLineEdit {
public:
  explicit TLineEditWidget(QWidget* Parent) : QLineEdit(Parent) {}
  // While set, a paint shows the frame and background only: the edit shows its text itself.
  void SetPanelOnly(bool Value) { FPanelOnly = Value; }

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  bool FPanelOnly = false;
};
