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

// The form whose bar's drop-down is opening, while that drop-down's item's click runs: Qt goes
// on to show that very drop-down, so the bar is not made again before it has closed.
TCustomForm*& OpeningForm() {
  static TCustomForm* form = nullptr;
  return form;
}

// A bar whose menu changed while one of its drop-downs was open is made again once none is.
const char* const StaleBarProperty = "moliStaleBar";
// What the bar shows of its items, and a drop-down of its item's sub-items, as they stood when
// it was filled.
const char* const ShownProperty = "moliShownItems";

// Item's sub-items as a menu shows them, with theirs at every depth when Deep.
String ShownState(const TMenuItem* Item, bool Deep) {
  String state;
  for (Integer i = 0; i < Item->Count(); ++i) {
    const TMenuItem* sub = Item->Items(i);
    state += QStringLiteral("%1|%2|%3%4%5%6%7|%8[")
                 .arg(quintptr(sub))
                 .arg(sub->Caption())
                 .arg(int(sub->Visible()))
                 .arg(int(sub->Enabled()))
                 .arg(int(sub->Checked()))
                 .arg(int(sub->Default()))
                 .arg(int(sub->Count() > 0))
                 .arg(sub->ShortCut());
    if (Deep) state += ShownState(sub, true);
    state += u']';
  }
  return state;
}

// The drop-down of Bar that is open, or nullptr.
QMenu* OpenDropDown(const QMenuBar* Bar) {
  for (const QAction* action : Bar->actions())
    if (action->menu() && action->menu()->isVisible()) return action->menu();
  return nullptr;
}

void RefreshDropDown(TCustomForm* Form, QMenuBar* Bar, QMenu* DropDown);

// Connects the drop-downs and items made under Built, on Form's Bar, to Form's menu.
void Connect(TCustomForm* Form, QMenuBar* Bar, QMenu* Built) {
  for (QMenu* menu : Built->findChildren<QMenu*>()) {
    const qsizetype barIndex = Bar->actions().indexOf(menu->menuAction());
    // A drop-down of the bar tells the form first, which runs its item's click; then a menu
    // shows its items' state as it is when it opens.
    QObject::connect(menu, &QMenu::aboutToShow, Bar, [Form, Bar, menu, barIndex] {
      if (barIndex >= 0) {
        TCustomForm* opening = std::exchange(OpeningForm(), Form);
        TScopeGuard done([opening] { OpeningForm() = opening; });
        DropDownOpening(Form, LiveItem(Form->Menu(), menu->menuAction()), barIndex);
      }
      // An update that changes an item tells the form, which may fill this menu again: the
      // items are updated first, and the menu's actions as they stand then take their state.
      std::vector<TMenuItem*> items;
      for (const QAction* action : menu->actions())
        if (TMenuItem* item = LiveItem(Form->Menu(), action)) items.push_back(item);
      for (TMenuItem* item : items)
        if (Form->Menu() && InMenu(Form->Menu()->Items(), item) && item->Action()) item->Action()->Update();
      for (QAction* action : menu->actions()) {
        TMenuItem* item = LiveItem(Form->Menu(), action);
        if (!item) continue;
        action->setEnabled(item->Enabled());
        if (action->isCheckable()) action->setChecked(item->Checked());
      }
      if (barIndex >= 0) RefreshDropDown(Form, Bar, menu);
    });
    if (barIndex >= 0)
      QObject::connect(menu, &QMenu::aboutToHide, Bar, [Form, Bar] {
        // Made again from the queue, once the drop-down that opens next, if any, has closed too.
        if (Bar->property(StaleBarProperty).toBool())
          PostMessage(Form, CM_MENUCHANGED, 0, LPARAM(static_cast<TMenu*>(Form->Menu())));
      });
  }
  for (QAction* action : Built->findChildren<QAction*>()) {
    // The click runs once the menu has closed, as after any menu choice; a bar made again
    // meanwhile does not lose it, and a form that has gone takes its window's queue with it.
    QObject::connect(action, &QAction::triggered, Bar, [Form, action] {
      TMenuItem* item = LiveItem(Form->Menu(), action);
      if (!item) return;
      QMetaObject::invokeMethod(Form->Handle(), [Form, item] {
        if (!Form->Menu() || !InMenu(Form->Menu()->Items(), item) || !item->Enabled()) return;
        try {
          item->Click();
        } catch (...) {
          // Called from the queue: no exception may cross Qt's event loop.
          if (Application) Application->HandleException(Form);
        }
      }, Qt::QueuedConnection);
    });
  }
}

// Fills DropDown, on Form's Bar, again with the sub-items Item has now. The item the user is
// on stays current when it is still shown.
void Refill(TCustomForm* Form, QMenuBar* Bar, QMenu* DropDown, TMenuItem* Item) {
  const TMenuItem* current = DropDown->activeAction() ? TMenu::ItemOfAction(DropDown->activeAction()) : nullptr;
  for (QMenu* sub : DropDown->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) sub->deleteLater();
  DropDown->clear();
  std::unique_ptr<QMenu> built = Form->Menu()->BuildMenu(Item, nullptr);
  Connect(Form, Bar, built.get());
  for (QAction* action : built->actions()) {
    if (action->parent() == built.get()) action->setParent(DropDown);
    else if (QMenu* sub = action->menu()) sub->setParent(DropDown, sub->windowFlags());
    DropDown->addAction(action);
  }
  for (QMenu* sub : DropDown->findChildren<QMenu*>()) sub->setLayoutDirection(DropDown->layoutDirection());
  DropDown->setProperty(ShownProperty, ShownState(Item, true));
  if (!current) return;
  for (QAction* action : DropDown->actions())
    if (TMenu::ItemOfAction(action) == current) DropDown->setActiveAction(action);
}

// DropDown of Form's Bar shows its item's sub-items as they are now.
void RefreshDropDown(TCustomForm* Form, QMenuBar* Bar, QMenu* DropDown) {
  TMenuItem* item = LiveItem(Form->Menu(), DropDown->menuAction());
  if (item && DropDown->property(ShownProperty).toString() != ShownState(item, true)) Refill(Form, Bar, DropDown, item);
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
  // The bar's items show their actions' state as it is now; an update that changes one tells
  // the form, which has then made the bar already, and this pass finds it as it should be.
  if (FMenu)
    for (Integer i = 0; i < FMenu->Items()->Count(); ++i)
      if (TAction* action = FMenu->Items()->Items(i)->Action()) action->Update();
  // A change below the bar's own items fills the drop-downs it touches again in place; one that
  // is open stays open with the item the user is on. The bar is made again when its own items
  // changed, once no drop-down of it is opening or open.
  if (auto* bar = qobject_cast<QMenuBar*>(FMenuBar.data()); bar && FMenu) {
    const bool barChanged = bar->property(ShownProperty).toString() != ShownState(FMenu->Items(), false);
    const bool dropDownShown = OpeningForm() == this || OpenDropDown(bar);
    if (!barChanged || dropDownShown) {
      if (barChanged) bar->setProperty(StaleBarProperty, true);
      for (QAction* action : bar->actions())
        if (action->menu()) RefreshDropDown(this, bar, action->menu());
      SetMenuBarDirection();
      return;
    }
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
    bar->setProperty(ShownProperty, ShownState(FMenu->Items(), false));
    for (QAction* action : bar->actions())
      if (action->menu()) action->menu()->setProperty(ShownProperty, ShownState(TMenu::ItemOfAction(action), true));
    FMenuBar = bar;
    SetMenuBarDirection();
    bar->show();
  }
  FrameChanged();
}

void TCustomForm::SetMenuBarDirection() {
  auto* bar = qobject_cast<QMenuBar*>(FMenuBar.data());
  if (!bar || !FMenu) return;
  const Qt::LayoutDirection direction = FMenu->IsRightToLeft() || UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight;
  bar->setLayoutDirection(direction);
  // Drop-downs are windows of their own, which a direction set on the bar does not reach.
  for (QMenu* menu : bar->findChildren<QMenu*>()) menu->setLayoutDirection(direction);
}

void TCustomForm::CMBiDiModeChanged(TMessage& Message) {
  TCustomControl::CMBiDiModeChanged(Message);
  SetMenuBarDirection();
}

bool TCustomForm::IsShortCut(Word Key, TShiftState Shift) {
  TMenuItem* item = FMenu ? FMenu->FindShortCut(::ShortCut(Key, Shift)) : nullptr;
  if (!item) return false;
  if (item->Action()) item->Action()->Update();
  if (!item->Enabled()) return false;
  item->Click();
  return true;
}
