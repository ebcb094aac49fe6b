#pragma once
// A text window changes its text on its own, not only through typed characters: the
// commands of its context menu, a drop, a middle click pasting the selection, its own
// undo, redo, cut, paste and word-deleting keys. Each of these asks the edit behind the
// window first (TCustomEdit::BeginWidgetEdit), so that an edit that must prepare a change
// (a data-aware one starts editing its record) sees every change before it happens, and can
// refuse it.
#include <QString>
#include <functional>
#include <map>

class QKeyEvent;
class QMenu;
class QWidget;

// Whether the edit wrapping Widget refuses the change the window is about to make. A
// read-only window refuses changes by itself: its edit is not asked. An exception of the
// edit is reported to the application and refuses the change.
bool EditRefusesWidgetChange(QWidget* Widget);

// Whether Event is one of the editing keys the window carries out itself.
bool IsWidgetEditingKey(const QKeyEvent* Event);

// The window's own commands by the object names of the standard menu's actions
// ("edit-undo", "edit-paste", ...).
using TWidgetEditCommands = std::map<QString, std::function<void()>>;

// Makes the commands of Menu, Widget's standard context menu, ask the edit first.
void GateEditMenu(QMenu* Menu, QWidget* Widget, const TWidgetEditCommands& Commands);
