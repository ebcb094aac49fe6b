#include "platform/ui/WrappingEditWidget.h"
#include "platform/ui/EditLineBreaks.h"
#include "platform/ui/Mask.h"
#include "platform/ui/WidgetEditGate.h"
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

TWrappingEditWidget::TWrappingEditWidget(QWidget* Parent) : QPlainTextEdit(Parent) {
  // The panel is painted as the single-line edit paints it; the area's own frame would differ.
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  document()->setDocumentMargin(1);
  SetAlignment(Qt::AlignLeft);
  PlaceTextArea();
}

int TWrappingEditWidget::FrameWidth() const {
  if (!FFrame) return 0;
  QStyleOptionFrame option;
  option.initFrom(this);
  return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
}

void TWrappingEditWidget::PlaceTextArea() {
  const int frame = FrameWidth();
  setViewportMargins(FTextMargins + QMargins(frame, frame, frame, frame));
}

void TWrappingEditWidget::SetTextMargins(const QMargins& Value) {
  if (Value == FTextMargins) return;
  FTextMargins = Value;
  PlaceTextArea();
}

void TWrappingEditWidget::SetFrame(bool Value) {
  if (Value == FFrame) return;
  FFrame = Value;
  PlaceTextArea();
  update();
}

void TWrappingEditWidget::SetAlignment(Qt::Alignment Value) {
  // Words break where they may; a word longer than a line breaks anywhere.
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(Value);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document()->setDefaultTextOption(option);
}

int TWrappingEditWidget::VisualLineCount() const {
  int lines = 0;
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
    lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
  return lines;
}

bool TWrappingEditWidget::event(QEvent* Event) {
  if (Event->type() == QEvent::Paint) {
    PaintPanel();
    return true;
  }
  return QPlainTextEdit::event(Event);
}

void TWrappingEditWidget::PaintPanel() {
  QPainter painter(this);
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect();
  panel.lineWidth = FrameWidth();
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  if (isReadOnly()) panel.state |= QStyle::State_ReadOnly;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
}

namespace {
// A piece of text that goes in whole or not at all: a character, a surrogate pair, a line
// break (a CR LF pair is one). Width: its characters in the window's text; Length: in the
// edit's text, which holds every line break as CR LF.
struct TTextUnit {
  int Width;
  int Length;
};

TTextUnit UnitAt(const QString& Text, int Pos) {
  const QChar ch = Text[Pos];
  const bool hasNext = Pos + 1 < Text.size();
  const bool pair = hasNext && ((ch == u'\r' && Text[Pos + 1] == u'\n') || (ch.isHighSurrogate() && Text[Pos + 1].isLowSurrogate()));
  const int width = pair ? 2 : 1;
  return {width, IsEditorLineBreak(ch) ? 2 : width};
}

int EditTextLength(const QString& Text) {
  int length = 0;
  for (int pos = 0; pos < Text.size();) {
    const TTextUnit unit = UnitAt(Text, pos);
    length += unit.Length;
    pos += unit.Width;
  }
  return length;
}
}  // namespace

QString TWrappingEditWidget::Fitted(const QString& Inserted) const {
  if (FMaxLength <= 0) return Inserted;
  int room = FMaxLength - (EditTextLength(toPlainText()) - EditTextLength(textCursor().selectedText()));
  int end = 0;
  while (end < Inserted.size()) {
    const TTextUnit unit = UnitAt(Inserted, end);
    if (unit.Length > room) break;
    room -= unit.Length;
    end += unit.Width;
  }
  return Inserted.left(end);
}

void TWrappingEditWidget::keyPressEvent(QKeyEvent* Event) {
  if (MaskedEditDropsTabOrBreak(this, Event)) return;
  // A typed character, tab or line break (two characters of the text) goes in whole or not at all.
  const QString text = Event->text() == QStringLiteral("\r") ? QStringLiteral("\r\n") : Event->text();
  const bool typing = !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t' || text[0] == u'\r');
  if (typing && Fitted(text) != text) return;
  if (IsWidgetEditingKey(Event) && EditRefusesWidgetChange(this)) return;
  QPlainTextEdit::keyPressEvent(Event);
}

void TWrappingEditWidget::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* menu = createStandardContextMenu(Event->pos());
  // Paste goes through insertFromMimeData, which asks for itself.
  GateEditMenu(menu, this,
               {{QStringLiteral("edit-undo"), [this] { undo(); }},
                {QStringLiteral("edit-redo"), [this] { redo(); }},
                {QStringLiteral("edit-cut"), [this] { cut(); }},
                {QStringLiteral("edit-delete"), [this] { textCursor().removeSelectedText(); }}});
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(Event->globalPos());
}

void TWrappingEditWidget::inputMethodEvent(QInputMethodEvent* Event) {
  const QString commit = Fitted(Event->commitString());
  if (commit == Event->commitString()) {
    QPlainTextEdit::inputMethodEvent(Event);
    return;
  }
  QInputMethodEvent fitted(Event->preeditString(), Event->attributes());
  fitted.setCommitString(commit, Event->replacementStart(), Event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&fitted);
}

void TWrappingEditWidget::insertFromMimeData(const QMimeData* Source) {
  if (Source && Source->hasText() && !EditRefusesWidgetChange(this)) insertPlainText(Fitted(Source->text()));
}
