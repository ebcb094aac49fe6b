#pragma once
// Pointer events a user sends to a text window: its own context menu's commands and drops.
#include <QPoint>
#include <QString>

class QWidget;

namespace texttest {

// Where a text window takes pointer events: a wrapping window's viewport, else the window.
QWidget* PointerTarget(QWidget* Window);
// Clicks the command named Name ("edit-paste", ...) of the text window's own context menu.
void ClickEditMenuCommand(QWidget* Window, const char* Name);
// Drags Text onto the text window and drops it at P, as a copy: a drop arrives only after the
// drag entered and moved over the window.
void DropText(QWidget* Window, QPoint P, const QString& Text);

}  // namespace texttest
