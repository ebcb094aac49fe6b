// A skinned form's menu items are measured for the skinned drawing: it places a glyph column
// after the item's left margin, so every item is made that much wider than its own measure.
#include "platform/ui/Menus.h"
#include "skin/SkinData.h"
#include "skin/SkinForm.h"
#include "skin/SkinMenu.h"
#include <algorithm>

namespace {

// The measuring a skinned form gives items that have none; known by its type when the form
// takes it back.
struct TSkinMeasureHandler {
  TSkinForm* Form;
  void operator()(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) const {
    Form->MenuItemMeasureEvent(Sender, ACanvas, Width, Height);
  }
};

void ForEachItem(TMenuItem* Parent, const std::function<void(TMenuItem*)>& Apply) {
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    Apply(item);
    ForEachItem(item, Apply);
  }
}

}  // namespace

Integer TSkinForm::MenuItemLeftWidth() const {
  if (!FSkinData || FSkinData->SkinNotBuilt()) return 0;
  const TSkinModel& m = FSkinData->Model();
  return m.MenuItem ? m.MenuItem->LeftWidth : 0;
}

void TSkinForm::MeasureMenuItem(TMenuItem* Item, TCanvas* Canvas, Integer& Width, Integer& Height) {
  // The item's own measure, without a handler that would add the skin's share a second time.
  TMenuMeasureItemEvent handler = std::move(Item->OnMeasureItem);
  Item->OnMeasureItem = nullptr;
  try {
    Item->MeasureItem(Canvas, Width, Height);
  } catch (...) {
    Item->OnMeasureItem = std::move(handler);
    throw;
  }
  Item->OnMeasureItem = std::move(handler);
  Width += MenuItemLeftWidth() + (ImagesForItem(Item) ? 10 : 35);
}

void TSkinForm::MenuItemMeasureEvent(TObject* Sender, TCanvas*, Integer& Width, Integer&) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  Width += MenuItemLeftWidth() + (item && ImagesForItem(item) ? 12 : 35);
}

void TSkinForm::SetMeasuring(TMenuItem* Item, bool On) {
  if (On && !Item->OnMeasureItem) Item->OnMeasureItem = TSkinMeasureHandler{this};
  else if (const auto* own = Item->OnMeasureItem.target<TSkinMeasureHandler>(); !On && own && own->Form == this)
    Item->OnMeasureItem = nullptr;
}

bool TSkinForm::KeepsOwnPopupMenus() const {
  return !FControl || !FSkinData || FControl->ClassName() == QStringLiteral("TwwRichEditForm");
}

bool TSkinForm::DrawsPopupMenu(const TPopupMenu* Popup) const {
  return FSkinData->SkinControls().Contains(xcPopupMenu) && Popup->Tag() != FSkinData->DisableTag();
}

bool TSkinForm::SkinsSystemMenu() const { return FSkinData && FSkinData->SkinControls().Contains(xcSystemMenu); }

const TMenu* TSkinForm::MenuOfDrawnItem(const TMenuItem* Item) const {
  if (!FControl || !FSkinData || FLifeState == lsGone) return nullptr;
  if (FSystemMenuPopup && MenuHolds(FSystemMenuPopup->Items(), Item)) return SkinsSystemMenu() ? FSystemMenuPopup.get() : nullptr;
  // The bar's own items are drawn by the bar; those of its drop-downs by the form.
  auto holdsBelowBar = [Item](const TMenu* Menu) {
    for (Integer k = 0; k < Menu->Items()->Count(); ++k)
      if (MenuHolds(Menu->Items()->Items(k), Item)) return true;
    return false;
  };
  const TMainMenu* bar = FControl->Menu();
  if (FFrameSkinned && bar && holdsBelowBar(bar)) return bar;
  const bool popups = !KeepsOwnPopupMenus();
  if (popups)
    for (const TPopupMenu* popup : FDrawnPopups)
      if (DrawsPopupMenu(popup) && MenuHolds(popup->Items(), Item)) return popup;
  // The form's own popup menus are drawn also when they came after the walk.
  const bool mainMenus = FSkinData->SkinControls().Contains(xcMenuItem);
  for (Integer i = 0; i < FControl->ComponentCount(); ++i) {
    const TComponent* component = FControl->Components(i);
    if (const auto* popup = dynamic_cast<const TPopupMenu*>(component)) {
      if (popups && DrawsPopupMenu(popup) && MenuHolds(popup->Items(), Item)) return popup;
    } else if (const auto* mainMenu = dynamic_cast<const TMainMenu*>(component); mainMenu && mainMenus && holdsBelowBar(mainMenu)) {
      return mainMenu;
    }
  }
  return nullptr;
}

void TSkinForm::DrawPopupMenusOf(TWinControl* Container) {
  if (KeepsOwnPopupMenus()) return;
  for (Integer i = 0; i < Container->ComponentCount(); ++i) {
    auto* popup = dynamic_cast<TPopupMenu*>(Container->Components(i));
    if (!popup || !DrawsPopupMenu(popup)) continue;
    if (std::find(FDrawnPopups.begin(), FDrawnPopups.end(), popup) == FDrawnPopups.end()) {
      FDrawnPopups.push_back(popup);
      popup->FreeNotification(this);
    }
    ForEachItem(popup->Items(), [&](TMenuItem* item) { SetMeasuring(item, true); });
  }
}

void TSkinForm::MeasureMenus(bool On) {
  if (!On) {
    StopMeasuring();
    return;
  }
  if (!FControl || !FSkinData) return;
  if (!KeepsOwnPopupMenus()) {
    // The form's own popup menus made since the walk are drawn by the form: they are measured too.
    DrawPopupMenusOf(FControl);
    for (TPopupMenu* popup : FDrawnPopups)
      if (DrawsPopupMenu(popup)) ForEachItem(popup->Items(), [&](TMenuItem* item) { SetMeasuring(item, true); });
  }
  if (!FSkinData->SkinControls().Contains(xcMenuItem)) return;
  for (Integer i = 0; i < FControl->ComponentCount(); ++i)
    if (auto* mainMenu = dynamic_cast<TMainMenu*>(FControl->Components(i)))
      // The bar's own items are drawn by the bar; those of its drop-downs are measured.
      for (Integer k = 0; k < mainMenu->Items()->Count(); ++k)
        ForEachItem(mainMenu->Items()->Items(k), [&](TMenuItem* item) { SetMeasuring(item, true); });
}

void TSkinForm::StopMeasuring() {
  // Every menu the form may have given its handler is walked, whatever the skin's switches and
  // the menus' tags say now: they may have changed since, and a handler left behind would
  // call this form after it is gone.
  auto takeBack = [this](TMenuItem* Item) { SetMeasuring(Item, false); };
  for (TPopupMenu* popup : FDrawnPopups) {
    ForEachItem(popup->Items(), takeBack);
    popup->RemoveFreeNotification(this);
  }
  FDrawnPopups.clear();
  if (!FControl) return;
  for (Integer i = 0; i < FControl->ComponentCount(); ++i)
    if (auto* menu = dynamic_cast<TMenu*>(FControl->Components(i))) ForEachItem(menu->Items(), takeBack);
}

bool TSkinForm::MeasureItemMessage(TMessage& Message) {
  auto* record = reinterpret_cast<TMeasureItemStruct*>(Message.LParam);
  auto* item = record && record->CtlType == ODT_MENU ? static_cast<TMenuItem*>(record->itemData) : nullptr;
  TMainMenu* menu = FControl ? FControl->Menu() : nullptr;
  if (!FFrameSkinned || !item || !menu || item->GetParentMenu() != menu) return false;
  MeasureMenuItem(item, record->Canvas, record->itemWidth, record->itemHeight);
  Message.Result = 1;
  return true;
}
