/*
 * Tests TComponent ownership, free notifications, sibling name rules and the loading and
 * destroying states. Probe logs every opRemove notification it receives and can report its own
 * destruction through a flag pointer. StateProbe adds the state it saw when Loaded ran and when it
 * was destroyed. Each test builds a small owner tree, acts on one member and checks what the
 * others were told.
 */
#include "platform/rtl/Classes.h"
#include <gtest/gtest.h>

namespace {

// Records the notifications it receives, and whether it was destroyed.
class Probe : public TComponent {
public:
  using TComponent::TComponent;
  // The flag must outlive the probe; it is set only when a test asked for it.
  ~Probe() override { if (DestroyedFlag) *DestroyedFlag = true; }
  std::vector<TComponent*> Removed;
  bool* DestroyedFlag = nullptr;
protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The base handling runs before the log entry, and only removals are recorded.
    if (Operation == opRemove) Removed.push_back(AComponent);
  }
};

TEST(Component, OwnerDeletesWhatItOwns) {
  bool childGone = false, grandChildGone = false;
  auto* owner = new Probe(nullptr);
  auto* child = new Probe(owner);
  auto* grandChild = new Probe(child);
  child->DestroyedFlag = &childGone;
  grandChild->DestroyedFlag = &grandChildGone;
  // Only the direct child is counted; the grandchild belongs to the child.
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(child->Owner(), owner);
  // Deletion reaches two levels down: the owner frees the child, and the child frees the
  // grandchild.
  delete owner;
  EXPECT_TRUE(childGone);
  EXPECT_TRUE(grandChildGone);
}

TEST(Component, FreeNotificationReachesSubscriberOutsideTheOwner) {
  Probe watcher;
  auto* watched = new Probe(nullptr);
  watched->FreeNotification(&watcher);
  delete watched;
  ASSERT_EQ(watcher.Removed.size(), 1u);
  // The pointer is compared only as a value, since the object is already freed.
  EXPECT_EQ(watcher.Removed[0], watched);
}

TEST(Component, DeletingTheSubscriberFirstLeavesNoDanglingNotice) {
  Probe watched;
  auto* watcher = new Probe(nullptr);
  watched.FreeNotification(watcher);
  // Kept for comparison after the delete, when watcher no longer points at a live object.
  const TComponent* gone = watcher;
  delete watcher;  // must unsubscribe, or deleting `watched` would touch freed memory
  ASSERT_EQ(watched.Removed.size(), 1u) << "the watched component is told, so it forgets the subscriber";
  EXPECT_EQ(watched.Removed[0], gone);
}

TEST(Component, NamesAreUniqueWithoutCaseAmongSiblings) {
  Probe owner;
  auto* a = new Probe(&owner);
  auto* b = new Probe(&owner);
  a->SetName("Grid1");
  // GRID1 differs from Grid1 only in case, so it counts as a clash with the sibling.
  EXPECT_THROW(b->SetName("GRID1"), EComponentError);
  EXPECT_EQ(owner.FindComponent("grid1"), a);
}

TEST(Persistent, AssignWithoutSupportRaisesCannotAssign) {
  TPersistent a, b;
  try {
    a.Assign(&b);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    // Only the start of the message is checked.
    EXPECT_TRUE(e.Message().startsWith("Cannot assign a TPersistent to a TPersistent")) << e.Message().toStdString();
  }
}

}  // namespace

namespace {

// Remembers how often Loaded ran and the state it saw on deletion.
class StateProbe : public Probe {
public:
  using Probe::Probe;
  ~StateProbe() override { if (SawDestroying) *SawDestroying = ComponentState().Contains(csDestroying); }
  int LoadedCount = 0;
  bool LoadingWhenLoaded = false;
  bool ReadingWhenLoaded = false;  // this component or its owner still reading
  bool* SawDestroying = nullptr;
protected:
  void Loaded() override {
    LoadingWhenLoaded = ComponentState().Contains(csLoading);
    // An owned component may rely on its owner's reading state, so both are checked.
    ReadingWhenLoaded = ComponentState().Contains(csReading) || (Owner() && Owner()->ComponentState().Contains(csReading));
    Probe::Loaded();
    ++LoadedCount;
  }
};

TEST(Component, DeletingAnOwnedComponentTakesItOffItsOwnerAndTellsItsSiblings) {
  auto* owner = new Probe(nullptr);
  auto* sibling = new Probe(owner);
  auto* child = new Probe(owner);
  child->SetName("Child");
  delete child;
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->FindComponent("Child"), nullptr);
  // The owner hears of its own child's removal, and so does the sibling.
  EXPECT_EQ(owner->Removed, std::vector<TComponent*>{child});
  EXPECT_EQ(sibling->Removed, std::vector<TComponent*>{child});
  delete owner;  // must not delete the child a second time
}

TEST(Component, LoadingAndDestroyingStatesReachOwnedComponents) {
  StateProbe owner(nullptr);
  auto* child = new StateProbe(&owner);
  owner.BeginLoading();
  for (StateProbe* p : {&owner, child}) {
    EXPECT_TRUE(p->ComponentState().Contains(csLoading));
    EXPECT_TRUE(p->ComponentState().Contains(csReading));
  }
  owner.EndLoading();
  owner.EndLoading();  // loading has ended already: nothing more to finish
  // Reading ends for all before any hears Loaded, which still sees the loading.
  for (StateProbe* p : {&owner, child}) {
    EXPECT_EQ(p->LoadedCount, 1);
    EXPECT_TRUE(p->LoadingWhenLoaded);
    EXPECT_FALSE(p->ReadingWhenLoaded);
    EXPECT_FALSE(p->ComponentState().Contains(csLoading));
    EXPECT_FALSE(p->ComponentState().Contains(csReading));
  }

  bool childSawDestroying = false;
  auto* doomed = new StateProbe(nullptr);
  (new StateProbe(doomed))->SawDestroying = &childSawDestroying;
  delete doomed;
  EXPECT_TRUE(childSawDestroying);
}

}  // namespace
