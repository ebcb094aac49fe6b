#include "platform/rtl/ScopeGuards.h"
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

// The bar's drop-down whose item's click is running as it opens. Qt shows that very drop-down
// once the click returns: a change the click makes to the menu fills it again in place, and the
// rest of the bar is made again once it has closed.
struct TOpeningDropDown {
  TCustomForm* Form = nullptr;
  QMenu* Menu = nullptr;
  TMenuItem* Item = nullptr;
  bool Changed = false;
};

TOpeningDropDown& Opening() {
  static TOpeningDropDown opening;
  return opening;
}

// Connects the drop-downs and items made under Built, on Form's Bar, to Form's menu.
void Connect(TCustomForm* Form, QMenuBar* Bar, QMenu* Built) {
  for (QMenu* menu : Built->findChildren<QMenu*>()) {
    const qsizetype barIndex = Bar->actions().indexOf(menu->menuAction());
    // A drop-down of the bar tells the form first, which runs its item's click; then a menu
    // shows its items' state as it is when it opens.
    QObject::connect(menu, &QMenu::aboutToShow, Bar, [Form, menu, barIndex] {
      if (barIndex >= 0) {
        TMenuItem* item = LiveItem(Form->Menu(), menu->menuAction());
        Opening() = {Form, menu, item, false};
        TScopeGuard done([] { Opening() = {}; });
        DropDownOpening(Form, item, barIndex);
        if (Opening().Changed)
          QObject::connect(menu, &QMenu::aboutToHide, Form->Handle(), [Form, source = Form->Menu()] {
            PostMessage(Form, CM_MENUCHANGED, 0, LPARAM(static_cast<TMenu*>(source)));
          }, Qt::SingleShotConnection);
      }
      for (QAction* action : menu->actions()) {
        TMenuItem* item = LiveItem(Form->Menu(), action);
        if (!item) continue;
        if (item->Action()) item->Action()->Update();
        action->setEnabled(item->Enabled());
        if (action->isCheckable()) action->setChecked(item->Checked());
      }
    });
  }
  for (QAction* action : Built->findChildren<QAction*>()) {
    // The click runs once the menu has closed, as after any menu choice.
    QObject::connect(action, &QAction::triggered, Bar, [Form, action] {
      TMenuItem* item = LiveItem(Form->Menu(), action);
      if (!item || !item->Enabled()) return;
      try {
        item->Click();
      } catch (...) {
        // Called from Qt's menu action: no exception may cross Qt's event loop.
        if (Application) Application->HandleException(Form);
      }
    }, Qt::QueuedConnection);
  }
}

// Fills DropDown, open on Form's Bar, again with the sub-items Item has now.
void Refill(TCustomForm* Form, QMenuBar* Bar, QMenu* DropDown, TMenuItem* Item) {
  for (QMenu* sub : DropDown->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) sub->deleteLater();
  DropDown->clear();
  std::unique_ptr<QMenu> built = Form->Menu()->BuildMenu(Item, nullptr);
  Connect(Form, Bar, built.get());
  for (QAction* action : built->actions()) {
    if (action->parent() == built.get()) action->setParent(DropDown);
    else if (QMenu* sub = action->menu()) sub->setParent(DropDown, sub->windowFlags());
    DropDown->addAction(action);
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
  // Changed by a click while its drop-down opens, the menu shows in that drop-down at once.
  if (TOpeningDropDown& opening = Opening(); opening.Form == this && FMenuBar && FMenu && opening.Item) {
    opening.Changed = true;
    Refill(this, qobject_cast<QMenuBar*>(FMenuBar.data()), opening.Menu, opening.Item);
    return;
  }
  delete FMenuBar.data();
  if (FMenu) {
    auto* bar = new QMenuBar(Handle());
    bar->setNativeMenuBar(false);
    // The menus of the bar are the sub-menus of one built menu, which lives as long as the bar.
    QMenu* source = FMenu->BuildMenu(FMenu->Items(), nullptr).release();
    source->setParent(bar, source->windowFlags());
    bar->addActions(source->actions());
    Connect(this, bar, source);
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
