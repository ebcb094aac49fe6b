/*
 * Keeps the program's one skin manager and the list of forms it has skinned. Skin components
 * register with it and post commands, which a single-shot timer runs later against the posted
 * target. Forms come in through the form-showing hook and the application-wide event filter. The
 * same filter gives popup menus their painter on Show, and has menus measured by the form that
 * draws their items on Polish. The manager owns each TSkinForm in FForms until the form is gone,
 * unskinned or its component unregisters.
 */
#include "skin/SkinManage.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/Menus.h"
#include "skin/SkinData.h"
#include "skin/SkinForm.h"
#include "skin/SkinMenu.h"
#include "skin/SkinMessages.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

namespace {
// Empty until Create; Shutdown resets it, which runs the destructor.
std::unique_ptr<TSkinManage>& TheManager() {
  static std::unique_ptr<TSkinManage> manager;
  return manager;
}

// Whether an entry of Menu stands for an item without a measuring of its own yet. A form keeps
// the measuring it gave its items until it takes it back, so a menu built again from items
// measured before has nothing left to measure.
bool HasUnmeasuredItem(const QMenu* Menu) {
  for (const QAction* action : Menu->actions())
    if (const TMenuItem* item = TMenu::ItemOfAction(action); item && !item->OnMeasureItem) return true;
  return false;
}
}  // namespace

TSkinManage* TSkinManage::Instance() { return TheManager().get(); }

TSkinManage* TSkinManage::Create() {
  if (!TheManager()) TheManager().reset(new TSkinManage());
  return TheManager().get();
}

void TSkinManage::Shutdown() { TheManager().reset(); }

// Exceptions from a tick go to the application's handler instead of out through the Qt event loop.
TSkinManage::TSkinManage() : FTimer(new QTimer(this)) {
  FTimer->setSingleShot(true);
  FTimer->setInterval(250);
  connect(FTimer, &QTimer::timeout, this, [this] {
    try {
      TimerTick();
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  });
}

TSkinManage::~TSkinManage() {
  // Set first so that DropDeadForms does nothing while the forms are being freed, and so that
  // SkinWindow refuses any form from here on.
  FStarted = ssDestroying;
  FEnabled = false;
  SetFormShowingHook({});
  if (qApp) qApp->removeEventFilter(this);
  // The forms keep their looks (the program is ending); only the hooks go.
  FForms.clear();
}

void TSkinManage::RegisterComponent(TSkinData* Component) {
  // A component registered twice stays listed once; only the first sfMainform component becomes
  // the main one.
  if (std::find(FComponents.begin(), FComponents.end(), Component) == FComponents.end()) FComponents.push_back(Component);
  if (!FMainComponent && Component->SkinFormtype() == sfMainform) FMainComponent = Component;
}

void TSkinManage::UnregisterComponent(TSkinData* Component) {
  // Forms drawn from a component that goes lose their skin with it.
  for (size_t i = FForms.size(); i-- > 0;)
    if (FForms[i]->SkinData() == Component) UnskinAndFree(i);
  std::erase(FComponents, Component);
  if (FMainComponent == Component) FMainComponent = nullptr;
  if (FTarget == Component) FTarget = nullptr;
}

void TSkinManage::InstallHook() {
  SetFormShowingHook([this](TCustomForm* Form) { SkinWindow(Form); });
  // Removing first means repeated calls leave the filter installed once.
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
}

void TSkinManage::SkinPopupMenu(QMenu* Menu) {
  // A menu shown again keeps the painter it got the first time.
  if (TSkinPopMenu::Of(Menu)) return;
  TSkinData* component = PopupComponent();
  if (!FEnabled || !component || component->SkinNotBuilt()) component = nullptr;
  bool fromBar = false;
  // Any QMenuBar among the menu's ancestors makes it a bar drop-down, whatever FPopupKind says.
  for (QObject* o = Menu->parent(); o && !fromBar; o = o->parent()) fromBar = qobject_cast<QMenuBar*>(o) != nullptr;
  const TSkinControlTypes types = component ? component->SkinControls() : TSkinControlTypes{};
  switch (fromBar ? Integer(pkMenuBar) : FPopupKind) {
    case pkMenuBar:
      if (!types.Contains(xcMainMenu) && !types.Contains(xcMenuItem)) component = nullptr;
      break;
    case pkSystemMenu:
      if (!types.Contains(xcSystemMenu)) component = nullptr;
      break;
    default:
      if (!types.Contains(xcPopupMenu)) component = nullptr;
      break;
  }
  // A painter is made even without a frame component when a form draws the items; IsSkinned is
  // then false for it.
  if (component || ItemDrawer(Menu).first) new TSkinPopMenu(Menu, component);
}

std::pair<TSkinForm*, const TMenu*> TSkinManage::ItemDrawer(const QMenu* Menu) const {
  for (const QAction* action : Menu->actions()) {
    const TMenuItem* item = TMenu::ItemOfAction(action);
    if (!item) continue;
    for (const auto& form : FForms)
      if (const TMenu* menu = form->MenuOfDrawnItem(item)) return {form.get(), menu};
    // Only the first entry that stands for an item decides; if no form draws that item, the result
    // is empty.
    break;
  }
  return {};
}

bool TSkinManage::eventFilter(QObject* Watched, QEvent* Event) {
  // A menu is polished before it lays out its items (a popup menu each time it is shown): one
  // whose items a form draws has them measured by that form too, also when the form got the
  // menu after it was skinned. The form's menus are walked only for items not measured yet.
  if (Event->type() == QEvent::Polish)
    if (auto* menu = qobject_cast<QMenu*>(Watched); menu && HasUnmeasuredItem(menu))
      if (TSkinForm* drawer = ItemDrawer(menu).first) drawer->MeasureMenus(true);
  if (Event->type() == QEvent::Show)
    if (auto* menu = qobject_cast<QMenu*>(Watched)) SkinPopupMenu(menu);
  if (Event->type() == QEvent::WindowActivate) {
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (widget && widget->isWindow()) {
      // The first window activation moves the manager to ssStarted; Post only starts the timer
      // after that.
      MarkStarted();
      if (auto* form = dynamic_cast<TCustomForm*>(FindControl(widget))) SkinWindow(form);
    }
  }
  return false;
}

void TSkinManage::Post(Integer Command, Integer Interval) {
  FPendingCommand = Command;
  if (FTimer->interval() != Interval) FTimer->setInterval(Interval);
  // Before start, a post only switches FEnabled and stores the command; no tick is scheduled, so
  // it waits for a later post.
  if (FStarted != ssStarted) {
    if (Command == cmSkinForms) FEnabled = true;
    else if (Command == cmUnskinAll) FEnabled = false;
    return;
  }
  // A running timer is not restarted, so the delay counts from the first post of a burst.
  if (!FTimer->isActive()) FTimer->start();
}

bool TSkinManage::TimerActive() const { return FTimer->isActive(); }

void TSkinManage::TimerTick() {
  FTimer->stop();
  // Without a target the pending command is dropped for this tick; the target is told of the
  // change after the command has run.
  TSkinData* target = FTarget;
  if (!target) return;
  RunCommand(FPendingCommand, target);
  target->SkinChanged();
  FTarget = nullptr;
}

void TSkinManage::RunCommand(Integer Command, TSkinData* Target) {
  const Integer formCount = Screen ? Screen->FormCount() : 0;
  // A component of this kind acts on its owner form alone.
  if (Target->SkinFormtype() == sfOnlyThisForm) {
    auto ownForm = [&]() -> TSkinForm* {
      for (size_t i = FForms.size(); i-- > 0;)
        if (FForms[i]->SkinData() == Target) return FForms[i].get();
      return nullptr;
    };
    switch (Command) {
      case cmSkinForms:
        FEnabled = true;
        FCommand1Pass = true;
        DropDeadForms();
        // The form skinned before a new skin was built takes its frame and colours too.
        if (Target->ReApplyPending()) ReApplyForms(Target);
        for (Integer i = formCount; i-- > 0;)
          if (Screen->Forms(i) == Target->Owner()) {
            SkinForm(Screen->Forms(i));
            break;
          }
        FCommand1Pass = false;
        break;
      case cmUnskinAll:
        FEnabled = false;
        DropDeadForms();
        // Only the last listed form skinned from Target is unskinned.
        for (size_t i = FForms.size(); i-- > 0;)
          if (FForms[i]->SkinData() == Target) {
            UnskinAndFree(i);
            break;
          }
        break;
      case cmReApply:
        DropDeadForms();
        if (TSkinForm* form = ownForm()) {
          form->RebuildFrame();
          form->ReApply();
        }
        Target->SetReApplyPending(false);
        break;
      case cmDropDead: DropDeadForms(); break;
      default: break;
    }
    return;
  }
  switch (Command) {
    case cmSkinForms:
      FEnabled = true;
      FCommand1Pass = true;
      DropDeadForms();
      // Forms skinned before a new skin was built take its frame and colours too.
      if (Target->ReApplyPending()) ReApplyForms(Target);
      // SkinForm still refuses forms that are hidden or have a parent.
      for (Integer i = formCount; i-- > 0;) SkinForm(Screen->Forms(i));
      FCommand1Pass = false;
      break;
    case cmUnskinAll:
      FEnabled = false;
      DropDeadForms();
      while (!FForms.empty()) UnskinAndFree(0);
      break;
    case cmReApply:
      DropDeadForms();
      ReApplyForms(Target);
      break;
    case cmDropDead: DropDeadForms(); break;
    default: break;
  }
}

void TSkinManage::ReApplyForms(TSkinData* Target) {
  // Every frame is rebuilt before any form re-applies.
  for (auto& form : FForms)
    if (form->SkinData() == Target) form->RebuildFrame();
  for (auto& form : FForms)
    if (form->SkinData() == Target) form->ReApply();
  Target->SetReApplyPending(false);
}

void TSkinManage::UnskinAndFree(size_t Index) {
  // Taken out of FForms before Detach runs; the form is freed when this function returns.
  std::unique_ptr<TSkinForm> form = std::move(FForms[Index]);
  FForms.erase(FForms.begin() + std::ptrdiff_t(Index));
  form->Detach();
}

void TSkinManage::DropDeadForms() {
  if (FStarted == ssDestroying) return;
  std::erase_if(FForms, [](const std::unique_ptr<TSkinForm>& form) { return form->LifeState() == TSkinForm::lsGone; });
}

bool TSkinManage::SkinForm(TCustomForm* Form) {
  // SkinForm takes only visible, showing top-level forms.
  if (!Form->Visible() || !Form->Showing() || Form->Parent()) return false;
  return SkinWindow(Form);
}

TSkinForm* TSkinManage::SkinnedFormOf(const TCustomForm* Form) const {
  for (const auto& form : FForms)
    if (form->Control() == Form && form->LifeState() != TSkinForm::lsGone) return form.get();
  return nullptr;
}

bool TSkinManage::SkinWindow(TCustomForm* Form) {
  if (!FEnabled || !Form) return false;
  // A reply of 1 means the form says it is already skinned.
  if (Form->Perform(SKIN_ISSKINNED) == 1) return false;
  DropDeadForms();
  if (SkinnedFormOf(Form)) return false;
  // A form with a parent is taken only during a skin-forms pass.
  if (Form->Parent() && !FCommand1Pass) return false;
  const String windowClass = Form->ClassName();
  // A form with zero width or height is refused.
  if (Form->Width() * Form->Height() == 0) return false;
  // 99 is fixed, whatever a component's DisableTag says.
  if (Form->Tag() == 99) return false;
  if (windowClass == QStringLiteral("TApplication") || !MaySkin(windowClass)) return false;
  TSkinData* component = ChooseComponent(Form);
  if (!component || component->SkinNotBuilt()) return false;
  auto skinned = std::make_unique<TSkinForm>();
  TSkinForm* form = skinned.get();
  // The form is listed before AttachToForm, so a nested SkinWindow for the same form finds it and
  // refuses.
  FForms.push_back(std::move(skinned));
  form->AttachToForm(component, Form);
  PostMessage(Form, SKIN_FINISHATTACH, 0, 1000);
  return true;
}

bool TSkinManage::MaySkin(const String& WindowClass) const {
  if (!FMainComponent) return true;
  bool result = true;
  // A class name containing "preview" is refused unless the main component has xoPreview. The main
  // component's MaySkin then gets that verdict as its default and decides.
  if (!FMainComponent->Options().Contains(xoPreview) && WindowClass.toLower().contains(QStringLiteral("preview")))
    result = false;
  return FMainComponent->MaySkin(WindowClass, result);
}

TSkinData* TSkinManage::ChooseComponent(const TCustomForm* Form) const {
  TSkinData* found = nullptr;
  for (TSkinData* c : FComponents)
    if (c->SkinFormtype() == sfOnlyThisForm && c->Owner() == Form) found = c;
  if (found) return found;
  const String lower = Form->ClassName().toLower();
  // Message forms and dialog windows take the last sfDialog component, else the popup component.
  if (lower == QStringLiteral("tmessageform") || lower == QStringLiteral("#32770")) {
    for (TSkinData* c : FComponents)
      if (c->SkinFormtype() == sfDialog) found = c;
    if (found) return found;
  }
  return PopupComponent();
}

TSkinData* TSkinManage::PopupComponent() const {
  TSkinData* found = nullptr;
  for (TSkinData* c : FComponents)
    if (c->SkinFormtype() == sfMainform) found = c;
  if (found) return found;
  return FComponents.empty() ? nullptr : FComponents.front();
}

bool TSkinManage::Registered(const TSkinData* Component) const {
  return std::find(FComponents.begin(), FComponents.end(), Component) != FComponents.end();
}


void TSkinManage::MakeCaptionButtons(const TSkinData* Component) {
  for (auto& form : FForms)
    if (form->SkinData() == Component && form->LifeState() != TSkinForm::lsGone) {
      form->MakeCaptionButtons();
      form->InvalidateFrame();
    }
}
