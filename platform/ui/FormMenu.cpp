#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

bool InMenu(const TMenuItem* Parent, const TMenuItem* Item) {
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i) == Item || InMenu(Parent->Items(i), Item)) return true;
  return false;
}

// The item an action of the bar stands for, when the menu still holds it: items may have
// gone since the bar was made.
TMenuItem* LiveItem(const TMainMenu* Menu, const QAction* Action) {
  TMenuItem* item = TMenu::ItemOfAction(Action);
  return item && Menu && InMenu(Menu->Items(), item) ? item : nullptr;
}

// The bar's drop-down of Item (nullptr: an item no longer in the menu), at BarIndex on the
// bar, is opening: Form hears of it first.
void DropDownOpening(TCustomForm* Form, TMenuItem* Item, qsizetype BarIndex) {
  if (!Item) return;
  try {
    Form->Perform(WM_INITMENUPOPUP, WPARAM(Item), LPARAM(BarIndex));
  } catch (...) {
    // Called from Qt's menu as it opens: no exception may cross Qt's event loop.
    if (Application) Application->HandleException(Form);
  }
}

}  // namespace

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (Value == FMenu) return;
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(this);
  if (HandleAllocated() && !Parent() && !ComponentState().Contains(csDestroying)) BuildMenuBar();
}

Integer TCustomForm::MenuBarHeight() const { return FMenuBar ? FMenuBar->sizeHint().height() : 0; }

void TCustomForm::BuildMenuBar() {
  if (QWidget* old = FMenuBar.data()) {
    // The bar may be made again while one of its drop-downs is opening (its item's click
    // changed the menu): the old one goes once that has returned.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    FMenuBar = nullptr;
  }
  if (FMenu) {
    auto* bar = new QMenuBar(Handle());
    bar->setNativeMenuBar(false);
    // The menus of the bar are the sub-menus of one built menu, which lives as long as the bar.
    QMenu* source = FMenu->BuildMenu(FMenu->Items(), nullptr).release();
    source->setParent(bar, source->windowFlags());
    bar->addActions(source->actions());
    for (QMenu* menu : source->findChildren<QMenu*>()) {
      const qsizetype barIndex = bar->actions().indexOf(menu->menuAction());
      // A drop-down of the bar tells the form first, which runs its item's click; then a menu
      // shows its items' state as it is when it opens.
      QObject::connect(menu, &QMenu::aboutToShow, bar, [this, menu, barIndex] {
        if (barIndex >= 0) DropDownOpening(this, LiveItem(FMenu, menu->menuAction()), barIndex);
        for (QAction* action : menu->actions()) {
          TMenuItem* item = LiveItem(FMenu, action);
          if (!item) continue;
          if (item->Action()) item->Action()->Update();
          action->setEnabled(item->Enabled());
          if (action->isCheckable()) action->setChecked(item->Checked());
        }
      });
    }
    for (QAction* action : source->findChildren<QAction*>()) {
      // The click runs once the menu has closed, as after any menu choice.
      QObject::connect(action, &QAction::triggered, bar, [this, action] {
        TMenuItem* item = LiveItem(FMenu, action);
        if (!item || !item->Enabled()) return;
        try {
          item->Click();
        } catch (...) {
          // Called from Qt's menu action: no exception may cross Qt's event loop.
          if (Application) Application->HandleException(this);
        }
      }, Qt::QueuedConnection);
    }
    bar->show();
    FMenuBar = bar;
  }
  FrameChanged();
}

bool TCustomForm::IsShortCut(Word Key, TShiftState Shift) {
  TMenuItem* item = FMenu ? FMenu->FindShortCut(::ShortCut(Key, Shift)) : nullptr;
  if (!item) return false;
  if (item->Action()) item->Action()->Update();
  if (!item->Enabled()) return false;
  item->Click();
  return true;
}
