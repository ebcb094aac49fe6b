#include "platform/ui/WidgetEditGate.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WrappedWidget.h"
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <iterator>

namespace {

// Whether Event is one of the editing keys the window carries out itself.
bool IsWidgetEditingKey(const QKeyEvent* Event) {
  for (const QKeySequence::StandardKey key :
       {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
    if (Event->matches(key)) return true;
  return false;
}

// The message an edit control gets for the change Event, a key the window carries out
// itself, stands for: WM_PASTE, WM_CUT or EM_UNDO; 0 for any other key.
Cardinal EditMessageOfKey(const QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Paste)) return WM_PASTE;
  if (Event->matches(QKeySequence::Cut)) return WM_CUT;
  if (Event->matches(QKeySequence::Undo)) return EM_UNDO;
  return 0;
}

}  // namespace

bool EditRefusesWidgetChange(QWidget* Widget) {
  if (Widget->property("readOnly").toBool()) return false;
  TCustomEdit* edit = WrappingControl<TCustomEdit>(Widget);
  if (!edit) return true;
  QPointer<QWidget> guard(Widget);
  bool allowed = false;
  try {
    allowed = edit->BeginWidgetEdit();
  } catch (...) {
    if (Application) Application->HandleException(edit);
    return true;
  }
  // The edit may have rebuilt or let go of its window while it prepared the change.
  return !allowed || !guard || WrappingControl<TCustomEdit>(Widget) != edit;
}

void SendEditMessage(QWidget* Widget, Cardinal Msg) {
  if (Widget->property("readOnly").toBool()) return;
  TCustomEdit* edit = WrappingControl<TCustomEdit>(Widget);
  if (!edit) return;
  try {
    edit->PerformWidgetEdit(Msg);
  } catch (...) {
    if (Application) Application->HandleException(edit);
  }
}

bool WidgetEditKeyHandled(QWidget* Widget, const QKeyEvent* Event) {
  if (MaskedEditDropsSpanDeletion(Widget, Event)) return true;
  if (const Cardinal message = EditMessageOfKey(Event)) {
    if (!EditRefusesWidgetChange(Widget)) SendEditMessage(Widget, message);
    return true;
  }
  return IsWidgetEditingKey(Event) && EditRefusesWidgetChange(Widget);
}

void PasteDroppedText(QWidget* Widget, const String& Text) {
  TClipboardTextOverride dropped(Text);
  SendEditMessage(Widget, WM_PASTE);
}

namespace {

// The standard menu of an editable text window lists undo, redo, cut, copy, paste, delete
// and select all, in this order between its separators; the actions carry no names of
// their own.
void NameStandardEditActions(QMenu* Menu) {
  static const char* const names[] = {"edit-undo", "edit-redo", "edit-cut", "edit-copy",
                                      "edit-paste", "edit-delete", "select-all"};
  QList<QAction*> commands;
  for (QAction* action : Menu->actions())
    if (!action->isSeparator()) commands << action;
  if (commands.size() != int(std::size(names))) return;
  for (int i = 0; i < commands.size(); ++i)
    if (commands[i]->objectName().isEmpty()) commands[i]->setObjectName(QString::fromLatin1(names[i]));
}

}  // namespace

void GateEditMenu(QMenu* Menu, QWidget* Widget, const TWidgetEditCommands& Commands) {
  NameStandardEditActions(Menu);
  for (QAction* action : Menu->actions()) {
    const auto command = Commands.find(action->objectName());
    if (command == Commands.end()) continue;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QPointer<QWidget> guard(Widget);
    QObject::connect(action, &QAction::triggered, Widget, [guard, run = command->second] {
      if (guard && !EditRefusesWidgetChange(guard)) run();
    });
  }
}
