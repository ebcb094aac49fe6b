/*
 * Keeps actions, action lists, menu items and links in step through raw pointers held on both
 * sides. An action knows its list, its client items and its links; a list knows its actions; a
 * link knows its action. Each setter updates both sides, and each destructor detaches the other
 * side. A property setter passes the new value to the links' virtual setters first, then stores
 * it, then calls Changed to notify clients and link OnChange handlers. Execute and Update ask the
 * list's handler first, then the action's own handler, then the chain of focused controls.
 */
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/rtl/ScopeGuards.h"

// ---- TAction

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

TAction::~TAction() {
  Destroying();
  // A link's SetAction(nullptr) erases that link from FLinks, so taking links from the back ends
  // once the vector is empty.
  SetActionList(nullptr);
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
  while (!FLinks.empty()) FLinks.back()->SetAction(nullptr);
}

void TAction::SetActionList(TActionList* Value) {
  // Setting the same list again does nothing, so the action is never added to a list twice.
  if (Value == FActionList) return;
  if (FActionList) {
    auto& list = FActionList->FActions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FActionList = Value;
  if (Value) Value->FActions.push_back(this);
}

void TAction::AddClient(TMenuItem* Item) {
  // A duplicate item is ignored, so each item is notified once per change.
  if (std::find(FClients.begin(), FClients.end(), Item) == FClients.end()) FClients.push_back(Item);
}

void TAction::RemoveClient(TMenuItem* Item) { FClients.erase(std::remove(FClients.begin(), FClients.end(), Item), FClients.end()); }

void TAction::Changed() {
  for (TMenuItem* item : FClients) item->ActionChanged();
  // Iterates over a copy of FLinks, so an OnChange handler may link or unlink links without
  // breaking the loop.
  for (TActionLink* link : std::vector<TActionLink*>(FLinks))
    if (link->OnChange) link->OnChange(this);
}

// Caption, Checked and ImageIndex have no link setter; links learn of these changes only through
// OnChange.
void TAction::SetCaption(const String& Value) {
  FCaption = Value;
  Changed();
}

void TAction::SetChecked(bool Value) {
  FChecked = Value;
  Changed();
}

void TAction::SetEnabled(bool Value) {
  // The links' setters run before FEnabled is stored, so during them Enabled() still returns the
  // old value.
  for (TActionLink* link : FLinks) link->SetEnabled(Value);
  FEnabled = Value;
  Changed();
}

void TAction::SetVisible(bool Value) {
  for (TActionLink* link : FLinks) link->SetVisible(Value);
  FVisible = Value;
  Changed();
}

void TAction::SetHint(const String& Value) {
  for (TActionLink* link : FLinks) link->SetHint(Value);
  FHint = Value;
  Changed();
}

void TAction::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  Changed();
}

void TAction::SetShortCut(TShortCut Value) {
  for (TActionLink* link : FLinks) link->SetShortCut(Value);
  FShortCut = Value;
  Changed();
}

bool TAction::Execute() {
  // Update runs first, so a handler that disables the action makes Execute return false without
  // running anything.
  Update();
  if (!FEnabled) return false;
  bool handled = false;
  // The list's handler can claim the action by setting handled, and then the action's own
  // OnExecute is skipped.
  if (FActionList && FActionList->OnExecute) FActionList->OnExecute(this, handled);
  if (handled) return true;
  if (!OnExecute) return OfferToFocusedControls(true);
  OnExecute(this);
  return true;
}

bool TAction::Update() {
  bool handled = false;
  if (FActionList && FActionList->OnUpdate) FActionList->OnUpdate(this, handled);
  if (handled) return true;
  if (!OnUpdate) return OfferToFocusedControls(false);
  OnUpdate(this);
  return true;
}

bool TAction::OfferToFocusedControls(bool Execute) {
  // Walks from the Screen's active control up through its parents and stops at the first control
  // that claims the action; with no Screen or no active control, the result is false.
  for (TControl* control = Screen ? Screen->ActiveControl() : nullptr; control; control = control->Parent())
    if (Execute ? control->ExecuteAction(this) : control->UpdateAction(this)) return true;
  return false;
}

// ---- TActionLink

TActionLink::~TActionLink() { SetAction(nullptr); }

void TActionLink::SetAction(TAction* Value) {
  if (Value == FAction) return;
  // Leaves the old action's link list before joining the new one, so a link is listed by at most
  // one action.
  if (FAction) FAction->FLinks.erase(std::remove(FAction->FLinks.begin(), FAction->FLinks.end(), this), FAction->FLinks.end());
  FAction = Value;
  if (Value) Value->FLinks.push_back(this);
}

bool TActionLink::Execute(TComponent* Target) {
  if (!FAction) return false;
  TAction* action = FAction;
  action->FActionComponent = Target;
  // The guard clears ActionComponent even if Execute throws, so it is set only while this run
  // lasts.
  TScopeGuard clear([action] { action->FActionComponent = nullptr; });
  return action->Execute();
}

bool TActionLink::Update() { return FAction && FAction->Update(); }

// ---- TActionList

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  Destroying();
  // Only clears each action's back pointer; the actions are not deleted here and live on without a
  // list.
  for (TAction* action : FActions) action->FActionList = nullptr;
}

void TActionList::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Registers for the image list's removal notice, so that Notification can clear FImages when the
  // image list goes.
  if (Value) Value->FreeNotification(this);
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TActionList::UpdateActions() {
  // Iterates over a copy, since an OnUpdate handler may move actions into or out of this list.
  for (TAction* action : std::vector<TAction*>(FActions)) action->Update();
}
