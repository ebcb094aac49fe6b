#pragma once
// The window of an edit that wraps its text onto as many lines as its text area needs. It
// looks like the single-line edit's window (the same panel and frame), lays its text out
// only inside the text area the edit gives it, and takes no more characters than the
// edit's limit. Every change it makes to its text on its own (menu, drop, paste, its own
// editing keys) asks the edit first (WidgetEditGate.h).
#include <QPlainTextEdit>

class TWrappingEditWidget : public QPlainTextEdit {
public:
  explicit TWrappingEditWidget(QWidget* Parent);
  // The text area, as margins from the inner edges of the frame.
  QMargins TextMargins() const { return FTextMargins; }
  void SetTextMargins(const QMargins& Value);
  void SetFrame(bool Value);
  // 0: no limit.
  void SetMaxLength(int Value) { FMaxLength = Value; }
  void SetAlignment(Qt::Alignment Value);
  // The lines the text takes as it is wrapped now.
  int VisualLineCount() const;
  // The line, as wrapped now, that holds the character at Position of the document.
  int VisualLineOf(int Position) const;

protected:
  // The form moves the focus on Tab before the window sees the key: a Tab that reaches the
  // window is typed.
  bool focusNextPrevChild(bool) override { return false; }
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void insertFromMimeData(const QMimeData* Source) override;

private:
  int FrameWidth() const;
  void PlaceTextArea();
  void PaintPanel();
  // Inserted cut to what the limit still leaves room for, each line break counting as the two
  // characters the edit's text holds it as; the cut splits no line break and no character.
  QString Fitted(const QString& Inserted) const;
  QMargins FTextMargins;
  bool FFrame = true;
  int FMaxLength = 0;
};
