#include "platform/ui/LineEditWidget.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/WidgetEditGate.h"
#include "platform/ui/WrappedWidget.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {
// The text a typed Tab or Return enters in an edit that asks for the key (WM_GETDLGCODE); empty
// for any other key, when the edit leaves the key to the dialog, for a Return in a password
// window, which keeps one line, and in a masked edit, whose mask places every character.
QString TypedLineKey(QLineEdit* Widget, const QKeyEvent* Event) {
  const bool tab = Event->text() == QStringLiteral("\t"), enter = Event->text() == QStringLiteral("\r");
  if ((!tab && !enter) || (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return QString();
  if (enter && Widget->echoMode() != QLineEdit::Normal) return QString();
  TWinControl* control = WrappingControl<TWinControl>(Widget);
  if (!control) return QString();
  if (MaskedEditDropsTabOrBreak(Widget, Event)) return QString();
  const LRESULT code = control->Perform(WM_GETDLGCODE, tab ? VK_TAB : VK_RETURN, 0);
  if (tab) return code & DLGC_WANTTAB ? QStringLiteral("\t") : QString();
  return code & DLGC_WANTALLKEYS ? QStringLiteral("\r\n") : QString();
}
}  // namespace

void TLineEditWidget::keyPressEvent(QKeyEvent* Event) {
  if (WidgetEditKeyHandled(this, Event)) return;
  // The line window drops Tab and Return; an edit that takes them as typing gets them as text.
  // A line break goes in whole or not at all, within the length limit.
  if (const QString typed = TypedLineKey(this, Event); !typed.isEmpty() && !isReadOnly()) {
    const bool fits = text().length() - selectedText().length() + typed.length() <= maxLength();
    if (fits && !EditRefusesWidgetChange(this)) insert(typed);
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

void TLineEditWidget::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* menu = createStandardContextMenu();
  GateEditMenu(menu, this,
               {{QStringLiteral("edit-undo"), [this] { SendEditMessage(this, EM_UNDO); }},
                {QStringLiteral("edit-redo"), [this] { redo(); }},
                {QStringLiteral("edit-cut"), [this] { SendEditMessage(this, WM_CUT); }},
                {QStringLiteral("edit-paste"), [this] { SendEditMessage(this, WM_PASTE); }},
                {QStringLiteral("edit-delete"), [this] { if (hasSelectedText()) SendEditMessage(this, WM_CLEAR); }}});
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(Event->globalPos());
}

// A drop of text is a paste of that text where it was dropped, checked as any paste; it is
// taken as a copy, so its source never loses text the edit may have refused.
void TLineEditWidget::dropEvent(QDropEvent* Event) {
  const QString text = Event->mimeData()->text();
  if (text.isEmpty() || isReadOnly() || EditRefusesWidgetChange(this)) {
    Event->ignore();
    return;
  }
  deselect();
  setCursorPosition(cursorPositionAt(Event->position().toPoint()));
  Event->setDropAction(Qt::CopyAction);
  Event->accept();
  PasteDroppedText(this, text);
}

void TLineEditWidget::mouseReleaseEvent(QMouseEvent* Event) {
  // A middle click pastes the selection where the window system keeps one.
  // It is checked as any paste: the window does not paste it itself.
  const bool pastesSelection = Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection();
  if (!pastesSelection) {
    QLineEdit::mouseReleaseEvent(Event);
    return;
  }
  const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
  if (isReadOnly() || selection.isEmpty() || EditRefusesWidgetChange(this)) return;
  deselect();
  PasteDroppedText(this, selection);
}

void TLineEditWidget::SetPlainBorder(bool Value) {
  if (Value == FPlainBorder) return;
  FPlainBorder = Value;
  update();
}

void TLineEditWidget::paintEvent(QPaintEvent* Event) {
  if (FPanelOnly) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  } else {
    QLineEdit::paintEvent(Event);
  }
  if (!FPlainBorder) return;
  QPainter painter(this);
  painter.setPen(ColorToQColor(clWindowFrame));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TLineEditWidget::PaintTextOnly() {
  FTextOnly = true;
  QPaintEvent event(rect());
  QLineEdit::paintEvent(&event);
  FTextOnly = false;
}

void TLineEditWidget::initStyleOption(QStyleOptionFrame* Option) const {
  QLineEdit::initStyleOption(Option);
  if (!FTextOnly) return;
  // The text's room is the panel less its frame: the panel shrinks by the frame and loses
  // frame and fill.
  const int frame = Option->lineWidth;
  Option->rect.adjust(frame, frame, -frame, -frame);
  Option->lineWidth = 0;
  Option->palette.setBrush(QPalette::Base, Qt::NoBrush);
}

void PaintEditWindowText(TCustomEdit* Edit, TCanvas* Canvas) {
  auto* widget = Edit->HandleAllocated() ? dynamic_cast<TLineEditWidget*>(Edit->Handle()) : nullptr;
  auto* paint = dynamic_cast<TWidgetPaintCanvas*>(Canvas);
  if (!widget || !paint || paint->Widget() != widget) return;
  paint->Release();
  widget->PaintTextOnly();
}
