#pragma once
// A text window changes its text on its own, not only through typed characters: the
// commands of its context menu, a drop, a middle click pasting the selection, its own
// undo, redo, cut, paste and word-deleting keys. Each of these asks the edit behind the
// window first (TCustomEdit::BeginWidgetEdit), so that an edit that must prepare a change
// (a data-aware one starts editing its record) sees every change before it happens, and can
// refuse it.
#include "platform/rtl/Types.h"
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

// Whether the key Event of Widget, a text window, is dealt with before the window sees it: a
// word or line deletion that a masked edit drops, a paste, cut or undo handed to the edit as
// its message (SendEditMessage), or another editing key of the window's own that the edit
// refuses. False leaves the key to the window.
bool WidgetEditKeyHandled(QWidget* Widget, const QKeyEvent* Event);

// Hands the window's own paste, cut, delete of the selection or undo (Msg: WM_PASTE, WM_CUT,
// WM_CLEAR, EM_UNDO) to the edit wrapping Widget as that message, once the edit was asked
// (EditRefusesWidgetChange), so that the edit's handling of the message applies (a mask, a
// check of what was pasted); the edit's default handling carries the change out. A
// read-only window changes nothing. An exception of the edit is reported to the application.
void SendEditMessage(QWidget* Widget, Cardinal Msg);

// Text dropped onto Widget, or the selection a middle click pastes, at its caret: pasted as a
// paste of Text is (SendEditMessage).
void PasteDroppedText(QWidget* Widget, const String& Text);

// The window's own commands by the object names of the standard menu's actions
// ("edit-undo", "edit-paste", ...).
using TWidgetEditCommands = std::map<QString, std::function<void()>>;

// Makes the commands of Menu, Widget's standard context menu, ask the edit first.
void GateEditMenu(QMenu* Menu, QWidget* Widget, const TWidgetEditCommands& Commands);
