/*
 * Runs a plain-text area that wraps at word boundaries inside the edit's text margins, paints the
 * same panel as the single-line edit, and cuts every typed, composed or dropped insertion to the
 * edit's length limit. The constructor turns off the scroll bars and the area's frame, and
 * PlaceTextArea sets the viewport margins from FTextMargins plus the style's frame width.
 * SetTextMargins and SetFrame run PlaceTextArea again when their value changes. VisualLineCount
 * and VisualLineOf walk the document's blocks and add up the lines each block's layout holds.
 */
#include "platform/ui/WrappingEditWidget.h"
#include "platform/ui/EditLineBreaks.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WidgetEditGate.h"
#include <QContextMenuEvent>
#include <QDropEvent>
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
  // With no scroll bars, the viewport is only the text area, so the wrap width follows the margins
  // alone.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  document()->setDocumentMargin(1);
  SetAlignment(Qt::AlignLeft);
  // FTextMargins starts at zero, so at first only the style's frame width insets the text.
  PlaceTextArea();
}

int TWrappingEditWidget::FrameWidth() const {
  // With no frame, the text area starts at the widget's edge.
  if (!FFrame) return 0;
  QStyleOptionFrame option;
  option.initFrom(this);
  return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
}

void TWrappingEditWidget::PlaceTextArea() {
  const int frame = FrameWidth();
  // Margins of 2 on each side with a frame of 2 put the text 4 pixels in from each edge.
  setViewportMargins(FTextMargins + QMargins(frame, frame, frame, frame));
}

void TWrappingEditWidget::SetTextMargins(const QMargins& Value) {
  // An equal value skips relayout.
  if (Value == FTextMargins) return;
  FTextMargins = Value;
  PlaceTextArea();
}

void TWrappingEditWidget::SetFrame(bool Value) {
  if (Value == FFrame) return;
  FFrame = Value;
  PlaceTextArea();
  // The panel is painted again with the new frame width.
  update();
}

void TWrappingEditWidget::SetAlignment(Qt::Alignment Value) {
  // Words break where they may; a word longer than a line breaks anywhere.
  QTextOption option = document()->defaultTextOption();
  // The other options of the document's text option are kept; only alignment and wrapping are set.
  option.setAlignment(Value);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document()->setDefaultTextOption(option);
}

int TWrappingEditWidget::VisualLineCount() const {
  int lines = 0;
  // A block with no layout, or with no lines yet, counts as one line.
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
    lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
  return lines;
}

int TWrappingEditWidget::VisualLineOf(int Position) const {
  int lines = 0;
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const int count = layout ? std::max(1, layout->lineCount()) : 1;
    // This stops at the block that holds Position, or at the last block for a Position past the
    // end.
    if (Position < block.position() + block.length() || !block.next().isValid()) {
      const QTextLine line = layout ? layout->lineForTextPosition(Position - block.position()) : QTextLine();
      // Blocks of 3 and 2 lines with Position on the second line of the second block give 3 + 1 =
      // 4. With no line for the position, the block's last line is taken.
      return lines + (line.isValid() ? line.lineNumber() : count - 1);
    }
    lines += count;
  }
  // With no blocks, the result is 0.
  return std::max(0, lines - 1);
}

bool TWrappingEditWidget::event(QEvent* Event) {
  if (Event->type() == QEvent::Paint) {
    // The widget's own paint event draws only the panel, and the base class never sees it.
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
  // The line width is 0 when the frame is off.
  panel.lineWidth = FrameWidth();
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  // The style can then draw the read-only look.
  if (isReadOnly()) panel.state |= QStyle::State_ReadOnly;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
}

QString TWrappingEditWidget::Fitted(const QString& Inserted) const {
  // A limit of 0 or less means no limit.
  if (FMaxLength <= 0) return Inserted;
  // The insertion replaces the selection, so the selection's length does not count. With a limit
  // of 10 and a text of 8 with 3 selected, 5 are kept, so up to 5 characters fit.
  const qsizetype kept = EditTextLength(toPlainText()) - EditTextLength(textCursor().selectedText());
  return FittedEditText(Inserted, FMaxLength - kept);
}

void TWrappingEditWidget::keyPressEvent(QKeyEvent* Event) {
  // When the mask check takes the key, nothing else sees it.
  if (MaskedEditDropsTabOrBreak(this, Event)) return;
  // A typed character, tab or line break (two characters of the text) goes in whole or not at all.
  const QString text = Event->text() == QStringLiteral("\r") ? QStringLiteral("\r\n") : Event->text();
  const bool typing = !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t' || text[0] == u'\r');
  // Text that Fitted would shorten is dropped whole. With a limit of 10 and 9 kept, Enter needs 2
  // and is refused.
  if (typing && Fitted(text) != text) return;
  // The edit's own editing keys pass through the gate before the base class may act on them.
  if (WidgetEditKeyHandled(this, Event)) return;
  QPlainTextEdit::keyPressEvent(Event);
}

void TWrappingEditWidget::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* menu = createStandardContextMenu(Event->pos());
  // The actions under these names are routed to the edit's messages, so the edit can check or
  // refuse them. Redo calls the area directly.
  GateEditMenu(menu, this,
               {{QStringLiteral("edit-undo"), [this] { SendEditMessage(this, EM_UNDO); }},
                {QStringLiteral("edit-redo"), [this] { redo(); }},
                {QStringLiteral("edit-cut"), [this] { SendEditMessage(this, WM_CUT); }},
                {QStringLiteral("edit-paste"), [this] { SendEditMessage(this, WM_PASTE); }},
                {QStringLiteral("edit-delete"), [this] { SendEditMessage(this, WM_CLEAR); }}});
  // popup returns at once, so the menu deletes itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(Event->globalPos());
}

void TWrappingEditWidget::inputMethodEvent(QInputMethodEvent* Event) {
  const QString commit = Fitted(Event->commitString());
  // When fitting leaves the commit intact, the event passes through unchanged.
  if (commit == Event->commitString()) {
    QPlainTextEdit::inputMethodEvent(Event);
    return;
  }
  // Otherwise a copy keeps the preedit, the attributes and the replacement span, and carries the
  // shortened commit.
  QInputMethodEvent fitted(Event->preeditString(), Event->attributes());
  fitted.setCommitString(commit, Event->replacementStart(), Event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&fitted);
}

// A drop of text is a paste of that text where it was dropped, checked as any paste; it is
// taken as a copy, so its source never loses text the edit may have refused.
void TWrappingEditWidget::dropEvent(QDropEvent* Event) {
  const QString text = Event->mimeData()->text();
  // A refused or empty drop is ignored, so its source keeps its text.
  if (text.isEmpty() || isReadOnly() || EditRefusesWidgetChange(this)) {
    Event->ignore();
    return;
  }
  // The caret moves to the drop point, so the paste lands there.
  setTextCursor(cursorForPosition(Event->position().toPoint()));
  Event->setDropAction(Qt::CopyAction);
  Event->accept();
  PasteDroppedText(this, text);
}

// What reaches here unrouted: the selection a middle click pastes where the click placed the
// caret. It is checked as any paste.
void TWrappingEditWidget::insertFromMimeData(const QMimeData* Source) {
  // The base insertion is never called, so this path inserts nothing without the check.
  if (Source && Source->hasText() && !EditRefusesWidgetChange(this)) PasteDroppedText(this, Source->text());
}
