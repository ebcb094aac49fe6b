// The group data tree: one node per record below one group node per key value of each
// active level, kept in step with the memory table record by record, and its flat list of
// shown nodes, which are the grid's rows.
#include "dbgrid/DBGridXGrouping.h"
#include "dbgrid/DBGridXColumns.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/rtl/ScopeGuards.h"
#include <algorithm>

namespace {

// How a new node is placed: as a child of an empty parent, before Node, after Node, or not at all
// because Node already has the key.
enum TGroupPositionModeX { gpmAddChildX, gpmInsertBeforeX, gpmAddAfterX, gpmFoundX };

// The default, with no Node and gpmAddChildX, is the answer for a parent that has no children.
struct TGroupPositionX {
  TGroupDataTreeNodeX* Node = nullptr;
  TGroupPositionModeX Mode = gpmAddChildX;
};

// Every node of the tree is made from the node class the tree's constructor passes, so the cast is
// a plain static one.
TGroupDataTreeNodeX* GroupNode(TBaseTreeNodeX* Node) { return static_cast<TGroupDataTreeNodeX*>(Node); }

// Where Key belongs among Parent's children, which are sorted by KeyValue in Order.
TGroupPositionX FindPosition(TBaseTreeNodeX* Parent, const Variant& Key, TSortOrderX Order) {
  const Integer count = Parent->Count();
  if (count == 0) return {};
  // after is the result CompareVariantValues gives for a child that sorts after Key in Order;
  // before is the opposite result.
  const Integer after = Order == soAscX ? vcGreaterThanX : vcLessThanX;
  const Integer before = Order == soAscX ? vcLessThanX : vcGreaterThanX;
  auto relation = [&](Integer Index) { return CompareVariantValues(GroupNode(Parent->GetItem(Index))->KeyValue, Key); };
  // Keys outside the children's range are settled at either end before the search begins.
  if (relation(0) == after) return {GroupNode(Parent->GetItem(0)), gpmInsertBeforeX};
  if (relation(count - 1) == before) return {GroupNode(Parent->GetItem(count - 1)), gpmAddAfterX};
  // Binary search: high always holds a child that sorts after Key, and low a child that sorts
  // before it. For keys 10, 20, 30 and Key 25: middle 1 (20) is before, so low becomes 1; the next
  // middle is again 1, so child 2 (30) is checked and the answer is "insert before 30".
  Integer low = 0, high = count - 1, middle = high / 2;
  for (;;) {
    const Integer r = relation(middle);
    if (r == after) high = middle;
    else if (r == before) low = middle;
    else return {GroupNode(Parent->GetItem(middle)), gpmFoundX};
    const Integer next = (low + high) / 2;
    // Once low and high are adjacent, the only child left to check is the one after middle.
    if (next == middle) {
      TGroupDataTreeNodeX* candidate = GroupNode(Parent->GetItem(middle + 1));
      const bool equal = CompareVariantValues(candidate->KeyValue, Key) == vcEqualX;
      return {candidate, equal ? gpmFoundX : gpmInsertBeforeX};
    }
    middle = next;
  }
}

// Used by SortData. Record nodes compare equal, so the comparison gives them no order. Descending
// order only negates the result.
Integer CompareGroups(TBaseTreeNodeX* A, TBaseTreeNodeX* B, TSortOrderX Order) {
  const TGroupDataTreeNodeX* a = GroupNode(A);
  const TGroupDataTreeNodeX* b = GroupNode(B);
  if (!a->IsGroupNode || !b->IsGroupNode) return 0;
  const Integer relation = CompareVariantValues(a->KeyValue, b->KeyValue);
  const Integer result = relation == vcLessThanX ? -1 : relation == vcGreaterThanX ? 1 : 0;
  return Order == soDescX ? -result : result;
}

// Enters a record of the memory table for a scope (none without a memory table).
class TEnteredRecord {
public:
  // Enters the record in the constructor and leaves it in the destructor, so every return or
  // exception out of the scope leaves the record again.
  TEnteredRecord(IMemTableX* MemTable, Integer Index) : FMemTable(MemTable) {
    if (FMemTable) FMemTable->EnterRecord(Index);
  }
  ~TEnteredRecord() {
    if (FMemTable) FMemTable->LeaveRecord();
  }
  // Copying is forbidden so that LeaveRecord is never called twice for one EnterRecord.
  TEnteredRecord(const TEnteredRecord&) = delete;
  TEnteredRecord& operator=(const TEnteredRecord&) = delete;
private:
  IMemTableX* FMemTable;
};

}  // namespace

// Follows the first child at each depth until it reaches a node that is not a group.
TGroupDataTreeNodeX* TGroupDataTreeNodeX::FirstRecordNode() {
  TGroupDataTreeNodeX* node = this;
  while (node && node->IsGroupNode) node = GroupNode(node->GetItem(0));
  return node;
}

TGridGroupDataTreeX::TGridGroupDataTreeX(TGridDataGroupsX* Groups)
    : TTreeListX(NodeClassOf<TGroupDataTreeNodeX>()), FGroups(Groups) {}

TGroupDataTreeNodeX* TGridGroupDataTreeX::FlatNode(Integer Index) const {
  return Index >= 0 && Index < FlatCount() ? FFlatList[size_t(Index)] : nullptr;
}

Integer TGridGroupDataTreeX::FlatIndexOf(TBaseTreeNodeX* Node) const {
  const auto found = std::find(FFlatList.begin(), FFlatList.end(), Node);
  return found == FFlatList.end() ? -1 : Integer(found - FFlatList.begin());
}

// Finds only shown rows, so a record inside a collapsed group gives -1. Use FindRecordNode to
// search the whole tree.
Integer TGridGroupDataTreeX::FlatIndexOfRecord(Integer RecordIndex) const {
  for (Integer i = 0; i < FlatCount(); ++i)
    if (!FFlatList[size_t(i)]->IsGroupNode && FFlatList[size_t(i)]->RecordIndex == RecordIndex) return i;
  return -1;
}

// Walks every node in the tree, shown or not. The cost grows with the tree's size.
TGroupDataTreeNodeX* TGridGroupDataTreeX::FindRecordNode(Integer RecordIndex) const {
  for (TBaseTreeNodeX* n = GetFirst(); n; n = GetNext(n))
    if (!GroupNode(n)->IsGroupNode && GroupNode(n)->RecordIndex == RecordIndex) return GroupNode(n);
  return nullptr;
}

bool TGridGroupDataTreeX::ExpandedChanging(TBaseTreeNodeX* Node) {
  if (!TTreeListX::ExpandedChanging(Node)) return false;
  // Expanding is never vetoed here. Collapsing an open group asks the groups object first.
  return !Node->Expanded() || FGroups->GroupMayClose(GroupNode(Node));
}

void TGridGroupDataTreeX::ExpandedChanged(TBaseTreeNodeX* Node) {
  TTreeListX::ExpandedChanged(Node);
  // While BeginUpdate is in force, the callers must call RebuildFlatList themselves.
  if (FUpdateCount == 0) RebuildFlatList();
}

void TGridGroupDataTreeX::RebuildFlatList() {
  FFlatList.clear();
  for (TBaseTreeNodeX* n = GetFirstVisible(); n; n = GetNextVisible(n, true)) FFlatList.push_back(GroupNode(n));
  // A version bump tells holders of cached flat indexes that those indexes may be stale.
  ++FFlatListVersion;
  FGroups->FlatListChanged();
}

// KeyValues holds one key per active level and then the record index. Existing groups are followed
// for as long as their keys are found. Take levels Country and City with the key ("FR", "Lyon",
// 7): FR is found, Lyon is created in its sorted place, and the record goes under Lyon.
TGroupDataTreeNodeX* TGridGroupDataTreeX::AddRecordNode(const Variant& KeyValues) {
  TBaseTreeNodeX* parent = Root();
  bool onExistingGroups = true;
  for (Integer i = 0; i < FGroups->ActiveLevelCount(); ++i) {
    TGridDataGroupLevelX* level = FGroups->ActiveLevels(i);
    const Variant& key = KeyValues[i];
    TGroupDataTreeNodeX* group = nullptr;
    if (onExistingGroups) {
      const TGroupPositionX position = FindPosition(parent, key, level->SortOrder());
      if (position.Mode == gpmFoundX) {
        parent = position.Node;
        continue;
      }
      onExistingGroups = false;
      group = GroupNode(CreateNode(String(), 0));
      if (position.Node)
        AddNode(group, position.Node, true, position.Mode == gpmInsertBeforeX ? tamInsertX : tamAddX);
      else
        AddNode(group, parent, true, tamAddChildX);
    } else {
      group = GroupNode(AddChild(String(), parent, 0));
    }
    group->GroupLevel = level;
    group->IsGroupNode = true;
    group->KeyValue = key;
    // New groups take the default expanded state. Groups that are found keep their own.
    group->SetExpanded(FGroups->DefaultStateExpanded());
    group->HeightDirty = true;
    parent = group;
  }
  // Record nodes are ordered by record index, ascending, because their KeyValue holds that index.
  const TGroupPositionX position = FindPosition(parent, KeyValues[FGroups->ActiveLevelCount()], soAscX);
  if (!position.Node) return GroupNode(AddChild(String(), parent, 0));
  TGroupDataTreeNodeX* node = GroupNode(CreateNode(String(), 0));
  AddNode(node, position.Node, true, position.Mode == gpmAddAfterX ? tamAddX : tamInsertX);
  return node;
}

void TGridGroupDataTreeX::FillRecordNode(TGroupDataTreeNodeX* Node, Integer RecordIndex, const Variant& KeyValues) {
  Node->GroupLevel = nullptr;
  Node->IsGroupNode = false;
  Node->RecordIndex = RecordIndex;
  Node->KeyValues = KeyValues;
  // KeyValue holds the record index so that FindPosition can order sibling records.
  Node->KeyValue = RecordIndex;
  Node->HeightDirty = true;
}

// Groups that survive are reused by AddRecordNode, so their expanded state outlives a rebuild.
void TGridGroupDataTreeX::RebuildFromMemTable(IMemTableX* MemTable) {
  {
    TUpdateLock lock(this);
    // Nodes are collected first and deleted afterwards, so that deleting does not break the walk.
    std::vector<TBaseTreeNodeX*> stale;
    for (TBaseTreeNodeX* n = GetFirstVisible(); n; n = GetNextVisible(n, false))
      if (!GroupNode(n)->IsGroupNode) stale.push_back(n);
    for (TBaseTreeNodeX* n : stale) DeleteNode(n, true);
    stale.clear();
    for (TBaseTreeNodeX* n = GetFirstVisible(); n; n = GetNextVisible(n, false)) {
      // Tree level 1 means children of the root, so a node's active index is its level minus one.
      // A depth beyond the active levels expects no level at all.
      const Integer position = n->Level() - 1;
      TGridDataGroupLevelX* expected = position < FGroups->ActiveLevelCount() ? FGroups->ActiveLevels(position) : nullptr;
      // Only childless groups whose level no longer fits their depth are dropped here.
      if (n->Count() == 0 && GroupNode(n)->GroupLevel != expected) stale.push_back(n);
    }
    for (TBaseTreeNodeX* n : stale) DeleteNode(n, true);

    const Integer count = MemTable ? MemTable->MemRecordCount() : 0;
    for (Integer index = 0; index < count; ++index) {
      // GetKeyValue reads the entered record, so the record must stay entered while its keys are
      // taken.
      TEnteredRecord entered(MemTable, index);
      std::vector<Variant> keys(size_t(FGroups->ActiveLevelCount() + 1));
      for (Integer i = 0; i < FGroups->ActiveLevelCount(); ++i) FGroups->ActiveLevels(i)->GetKeyValue(keys[size_t(i)]);
      keys.back() = index;
      const Variant keyValues = Variant::Array(std::move(keys));
      FillRecordNode(AddRecordNode(keyValues), index, keyValues);
    }

    // Children are visited back to front, so a deletion does not shift the children still to come.
    // Descendants go first, so a group emptied by their removal is dropped as well.
    std::function<void(TBaseTreeNodeX*)> dropEmptyGroups = [&](TBaseTreeNodeX* Parent) {
      for (Integer i = Parent->Count() - 1; i >= 0; --i) {
        TBaseTreeNodeX* child = Parent->GetItem(i);
        dropEmptyGroups(child);
        if (GroupNode(child)->IsGroupNode && child->Count() == 0) DeleteNode(child, true);
      }
    };
    dropEmptyGroups(Root());
  }
  // Runs after the lock's scope closes.
  RebuildFlatList();
  RecalcHeights();
}

// For example, inserting at 3 turns records 3 and 4 into 4 and 5. KeyValue and the last element of
// KeyValues are kept equal to the new index.
void TGridGroupDataTreeX::ShiftRecordIndexes(Integer From, Integer Delta) {
  for (TBaseTreeNodeX* n = GetFirst(); n; n = GetNext(n)) {
    TGroupDataTreeNodeX* node = GroupNode(n);
    if (node->IsGroupNode || node->RecordIndex < From) continue;
    node->RecordIndex += Delta;
    node->KeyValue = node->RecordIndex;
    if (node->KeyValues.IsArray() && node->KeyValues.ArrayLength() > 0)
      node->KeyValues[node->KeyValues.ArrayLength() - 1] = node->RecordIndex;
  }
}

void TGridGroupDataTreeX::DeleteWithEmptyAncestors(TGroupDataTreeNodeX* Node) {
  TBaseTreeNodeX* parent = Node->Parent();
  DeleteNode(Node, true);
  // Deletion stops at the root, at the first parent that still has children, or after as many
  // levels as are active. For example, deleting the last Lyon record removes Lyon, and removes FR
  // only if FR is then empty.
  for (Integer k = 0; k < FGroups->ActiveLevelCount() && parent && parent != Root() && parent->Count() == 0; ++k) {
    TBaseTreeNodeX* grandParent = parent->Parent();
    DeleteNode(parent, true);
    parent = grandParent;
  }
}

void TGridGroupDataTreeX::RecordInserted(Integer Index) {
  TGroupDataTreeNodeX* node = nullptr;
  bool inserting = false;
  {
    TUpdateLock lock(this);
    // Shifting comes first, so existing nodes follow their moved records and Index is free for the
    // new one.
    ShiftRecordIndexes(Index, 1);
    TEnteredRecord entered(FGroups->MemTable(), Index);
    Variant keyValues = FGroups->RecordKeyValues(Index);
    inserting = FGroups->InsertingRecord(Index);
    // When the data set is inserting this record, the pending key values replace its own keys, so
    // the new record lands in the groups those values name.
    if (inserting) FGroups->ApplyPendingKeyValues(keyValues);
    node = AddRecordNode(keyValues);
    FillRecordNode(node, Index, keyValues);
  }
  // Every ancestor is opened, so the record being inserted is a shown row.
  if (inserting)
    for (TBaseTreeNodeX* p = node->Parent(); p && p != Root(); p = p->Parent()) p->SetExpanded(true);
  RebuildFlatList();
}

void TGridGroupDataTreeX::RecordChanged(Integer Index) {
  TGroupDataTreeNodeX* node = FindRecordNode(Index);
  if (!node) return;
  const Variant keyValues = FGroups->RecordKeyValues(Index);
  // With the same keys, the record stays in its place and only its shown row, if any, is reported.
  if (VariantValuesEqual(keyValues, node->KeyValues)) {
    const Integer flatIndex = FlatIndexOf(node);
    if (flatIndex >= 0) FGroups->RecordRowChanged(flatIndex);
    return;
  }
  {
    TUpdateLock lock(this);
    // Changed keys may belong to other groups, so the node is deleted and a new one is added.
    // Pointers to the old node are no longer valid.
    DeleteWithEmptyAncestors(node);
    TEnteredRecord entered(FGroups->MemTable(), Index);
    FillRecordNode(AddRecordNode(keyValues), Index, keyValues);
  }
  RebuildFlatList();
}

void TGridGroupDataTreeX::RecordDeleted(Integer Index) {
  TGroupDataTreeNodeX* node = FindRecordNode(Index);
  if (!node) return;
  {
    TUpdateLock lock(this);
    DeleteWithEmptyAncestors(node);
    // The node is gone, so shifting starts after Index. Records 4 and 5 become 3 and 4.
    ShiftRecordIndexes(Index + 1, -1);
  }
  RebuildFlatList();
}

// Walks the whole tree and acts on each node at depth TreeLevel.
void TGridGroupDataTreeX::ApplyToLevel(Integer TreeLevel, const std::function<void(TGroupDataTreeNodeX*)>& Action) {
  for (TBaseTreeNodeX* n = GetFirst(); n; n = GetNext(n))
    if (n->Level() == TreeLevel) Action(GroupNode(n));
}

void TGridGroupDataTreeX::CollapseLevel(Integer TreeLevel) {
  {
    TUpdateLock lock(this);
    // Expanding and collapsing happen under the lock, and the flat list is rebuilt once
    // afterwards.
    ApplyToLevel(TreeLevel, [](TGroupDataTreeNodeX* Node) { Node->SetExpanded(false); });
  }
  RebuildFlatList();
}

void TGridGroupDataTreeX::ExpandLevel(Integer TreeLevel) {
  {
    TUpdateLock lock(this);
    ApplyToLevel(TreeLevel, [](TGroupDataTreeNodeX* Node) { Node->SetExpanded(true); });
  }
  RebuildFlatList();
}

// Groups of active level ActiveIndex are children of the root when it is 0, and otherwise children
// of the nodes at tree level ActiveIndex.
void TGridGroupDataTreeX::SortLevel(Integer ActiveIndex, TSortOrderX Order) {
  {
    TUpdateLock lock(this);
    if (ActiveIndex == 0)
      Root()->SortData(Order, false, CompareGroups);
    else
      ApplyToLevel(ActiveIndex, [&](TGroupDataTreeNodeX* Node) { Node->SortData(Order, false, CompareGroups); });
  }
  RebuildFlatList();
}

void TGridGroupDataTreeX::PruneLevel(Integer TreeLevel) {
  if (TreeLevel <= 1) {
    Clear();
  } else {
    std::vector<TBaseTreeNodeX*> groups;
    ApplyToLevel(TreeLevel, [&](TGroupDataTreeNodeX* Node) {
      if (Node->IsGroupNode) groups.push_back(Node);
    });
    for (TBaseTreeNodeX* n : groups) DeleteNode(n, true);
  }
  RebuildFlatList();
}

// The height is cached until HeightDirty is set. A record's height is measured with that record
// entered, because it depends on the record's data.
Integer TGridGroupDataTreeX::NodeHeight(TGroupDataTreeNodeX* Node) {
  if (Node->HeightDirty) {
    if (Node->IsGroupNode) {
      Node->RowHeight = FGroups->GroupRowHeight(Node);
    } else {
      TEnteredRecord entered(FGroups->MemTable(), Node->RecordIndex);
      Node->RowHeight = FGroups->EnteredRecordHeight();
    }
    Node->HeightDirty = false;
  }
  return Node->RowHeight;
}

void TGridGroupDataTreeX::MarkHeightsStale() {
  for (TBaseTreeNodeX* n = GetFirst(); n; n = GetNext(n)) GroupNode(n)->HeightDirty = true;
}

// Unlike MarkHeightsStale, this measures every node right away, hidden ones included.
void TGridGroupDataTreeX::RecalcHeights() {
  for (TBaseTreeNodeX* n = GetFirst(); n; n = GetNext(n)) {
    GroupNode(n)->HeightDirty = true;
    NodeHeight(GroupNode(n));
  }
}
