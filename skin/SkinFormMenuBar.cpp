// A skinned form's menu bar opens its drop-downs as a skinned bar does: the item's click runs
// through the item's menu command, the drop-down is tracked from the bar, Alt or F10 alone
// opens the first one and Alt with a character the one it marks.
#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"
#include "skin/SkinForm.h"
#include "skin/SkinMenu.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The item of the form's Menu that Action of the bar stands for, when the menu still holds it.
const TMenuItem* BarItem(const TMainMenu* Menu, const QAction* Action) {
  const TMenuItem* item = TMenu::ItemOfAction(Action);
  return item && Menu && MenuHolds(Menu->Items(), item) ? item : nullptr;
}

}  // namespace

bool TSkinForm::OpenMenuBarItem(TMenuItem* Item, LPARAM BarIndex) {
  QMenuBar* bar = FFrameSkinned && FMenuBarPainter ? FMenuBarPainter->Bar() : nullptr;
  if (!bar || !Item || BarIndex < 0 || BarIndex >= bar->actions().size()) return false;
  QAction* action = bar->actions()[BarIndex];
  if (TMenu::ItemOfAction(action) != Item || !action->menu()) return false;
  // Items shown or hidden since it last opened leave no separator first, last or doubled,
  // whether or not the bar follows menu changes; the form fills the drop-down from the tidied
  // items before it shows.
  TidyDropDown(Item);
  // Posted: the click runs from the queue once the drop-down is open; a change it makes to the
  // menu shows in the open drop-down (the form fills it again), before its first item is selected.
  PostMessage(FControl, WM_COMMAND, MakeWParam(Item->Command(), 0));
  FMenuBarPainter->StartTracking(action->menu());
  return true;
}

void TSkinForm::OpenBarAction(QMenuBar* Bar, QAction* Action) {
  if (Action->menu()) {
    // Opened as a click on it opens it, which runs the item's click and tracks the drop-down.
    Bar->setActiveAction(Action);
  } else if (const TMenuItem* item = BarItem(FControl->Menu(), Action)) {
    PostMessage(FControl, WM_COMMAND, MakeWParam(item->Command(), 0));
  }
}

bool TSkinForm::OpenFirstMenuBarItem() {
  QMenuBar* bar = FFrameSkinned && FMenuBarPainter ? FMenuBarPainter->Bar() : nullptr;
  if (!bar || bar->actions().isEmpty()) return false;
  OpenBarAction(bar, bar->actions().first());
  return true;
}

bool TSkinForm::OpenMenuBarAccelerator(Word Char) {
  QMenuBar* bar = FFrameSkinned && FMenuBarPainter ? FMenuBarPainter->Bar() : nullptr;
  if (!bar) return false;
  for (QAction* action : bar->actions())
    if (action->isEnabled() && action->isVisible() && IsAccel(Char, TSkinMenuBar::Caption(action))) {
      OpenBarAction(bar, action);
      return true;
    }
  return false;
}
