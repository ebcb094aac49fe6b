/*
 * Sends synthetic Qt events straight to a text window, as a user's mouse would.
 * ClickEditMenuCommand asks for the window's context menu, finds the popup Qt made active, and
 * clicks the named action with a press and a release at its centre. DropText plays the enter, move
 * and drop sequence carrying the text as a copy.
 */
#include "platform/testing/TextWindowEvents.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

namespace texttest {

QWidget* PointerTarget(QWidget* Window) {
  // A scroll area takes mouse input on its viewport, not on the frame widget itself.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(Window)) return area->viewport();
  return Window;
}

void ClickEditMenuCommand(QWidget* Window, const char* Name) {
  QWidget* w = PointerTarget(Window);
  // The point (5, 5) lies inside the target, and the global position is mapped from it so that the
  // menu opens there.
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w, &request);
  // The window's handler must open the menu without blocking, so that it is already the active
  // popup when sendEvent returns.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the window shows its menu";
  // Actions are matched by object name, not by their visible text.
  QAction* command = menu->findChild<QAction*>(QString::fromUtf8(Name));
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  const QPoint at = menu->actionGeometry(command).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu, &release);
  // Lets the triggered action and the closing of the menu run before the caller checks the
  // results.
  QApplication::processEvents();
}

void DropText(QWidget* Window, QPoint P, const QString& Text) {
  // The mime data lives on the stack for all three events, which only point to it.
  QMimeData data;
  data.setText(Text);
  QWidget* target = PointerTarget(Window);
  QDragEnterEvent enter(P, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(P, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(P, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

}  // namespace texttest
