/*
 * Gives persistent objects run-time class names and a two-sided assignment, and gives components
 * an owner tree. Each component is listed by its owner, which deletes it on destruction, and names
 * must be unique within an owner, ignoring case. Components can subscribe to each other's removal.
 * Insertion and removal pass through InsertComponent and RemoveComponent, so the owner's
 * Notification hears opInsert or opRemove and forwards it down its subtree. Loading, designing and
 * destroying states are set over the whole subtree.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/ClassInfo.h"
#include <QMetaObject>
#include <algorithm>
#include <functional>
#include <typeinfo>

String TPersistent::ClassName() const { return ClassNameOf(typeid(*this)); }

// Assign asks Source to copy itself into this object. The base AssignTo and AssignError only
// raise, so an assignment succeeds only where a subclass overrides one side, for example "Cannot
// assign a nil to a TFoo" for a null source.
void TPersistent::Assign(TPersistent* Source) {
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const String sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// Marks the subtree as destroying and tells subscribers first. Owned components are then deleted
// from last to first, each removed beforehand so its own destructor finds no owner and does not
// call back into this dying one. Finally this component leaves its own owner, which notifies that
// owner's tree.
TComponent::~TComponent() {
  Destroying();
  SendFreeNotifications();
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    Remove(child);
    delete child;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

// Each subscription is dropped on both sides before the call, so the other component cannot notify
// back or be visited twice.
void TComponent::SendFreeNotifications() {
  // Tell everyone who asked, dropping our subscriptions to them.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FComponents[size_t(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  return Integer(std::find(list.begin(), list.end(), this) - list.begin());
}

// An empty name never matches, so unnamed components never clash.
TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (TComponent* c : FComponents)
    if (c->FName.compare(AName, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::SetName(const String& Value) {
  if (FName == Value) return;
  // A name held by a sibling, ignoring case, raises. Finding this component itself, as in renaming
  // "a" to "A", is allowed.
  if (FOwner && !Value.isEmpty()) {
    TComponent* other = FOwner->FindComponent(Value);
    if (other && other != this)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(Value));
  }
  FName = Value;
}

// The clash check comes before unlinking from the old owner, so a failed move leaves the component
// where it was.
void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

// Subscriptions are mutual: the recursive call adds the reverse entry, and the find check ends the
// recursion on its second round. Null and self are ignored.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  if (AComponent) AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

// Drops a removed component's subscription and passes the event to every owned component, so
// removals are heard throughout the subtree.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) RemoveNotification(AComponent);
  for (TComponent* c : FComponents) c->Notification(AComponent, Operation);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::BeginLoading() {
  FComponentState.Include(csLoading);
  FComponentState.Include(csReading);
  for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  // Reading ends for this component and those it owns before any of them hears Loaded.
  const std::function<void(TComponent*)> endReading = [&](TComponent* Component) {
    Component->FComponentState.Exclude(csReading);
    for (TComponent* c : Component->FComponents) endReading(c);
  };
  // Children hear Loaded before their parent, and only those still marked csLoading; Loaded clears
  // that flag.
  const std::function<void(TComponent*)> notifyLoaded = [&](TComponent* Component) {
    for (TComponent* c : Component->FComponents) notifyLoaded(c);
    if (Component->FComponentState.Contains(csLoading)) Component->Loaded();
  };
  endReading(this);
  notifyLoaded(this);
}

void TComponent::SetDesigning(bool Value) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::Destroying() {
  // The guard keeps a subtree that is already marked from being walked again.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}
