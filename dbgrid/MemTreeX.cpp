// The tree: node creation, attaching, moving, deleting and the pre-order walks.
#include "dbgrid/MemTreeX.h"
#include <algorithm>
#include "platform/rtl/ScopeGuards.h"

// FRoot is built by FNodeClass, so FNodeClass must be declared before FRoot in the class for this
// initialiser order to hold.
TTreeListX::TTreeListX(TTreeNodeClassX NodeClass) : FNodeClass(std::move(NodeClass)), FRoot(FNodeClass(this)) {}

TTreeListX::~TTreeListX() { delete FRoot; }

bool TTreeListX::ExpandedChanging(TBaseTreeNodeX* Node) {
  // Without a handler every expand change is allowed.
  return OnExpandedChanging ? OnExpandedChanging(this, Node) : true;
}

void TTreeListX::ExpandedChanged(TBaseTreeNodeX* Node) {
  if (OnExpandedChanged) OnExpandedChanged(this, Node);
}

void TTreeListX::SortData(TSortOrderX Order, bool Recursive, const TTreeNodeCompareX& Compare) {
  FRoot->SortData(Order, Recursive, Compare);
}

// A null Parent attaches the node at the top level under the root. Its level is always its
// parent's plus one.
TBaseTreeNodeX* TTreeListX::AddChild(const String& Text, TBaseTreeNodeX* Parent, Integer Data) {
  if (!Parent) Parent = FRoot;
  TBaseTreeNodeX* node = FNodeClass(this);
  // The node is the caller's only once its parent holds it.
  TScopeGuard drop([node] { delete node; });
  node->FParent = Parent;
  Parent->FHasChildren = true;
  node->FData = Data;
  node->FText = Text;
  node->SetLevel(Parent->FLevel + 1);
  drop.Dismiss();
  // The parent's Add result becomes the node's index, and the node belongs to the parent from here
  // on.
  node->FIndex = Parent->Add(node);
  return node;
}

// The node has no parent, level or index until AddNode attaches it. Until then the caller owns it.
TBaseTreeNodeX* TTreeListX::CreateNode(const String& Text, Integer Data) {
  TBaseTreeNodeX* node = FNodeClass(this);
  node->FText = Text;
  node->FData = Data;
  return node;
}

void TTreeListX::AddNode(TBaseTreeNodeX* Node, TBaseTreeNodeX* Destination, bool ReIndexing, Integer Mode) {
  if (!Node || Node == FRoot) return;
  if (!Destination) Destination = FRoot;
  // Only the low seven bits select the mode.
  Mode &= 0x7F;
  if (Destination == FRoot && Mode != tamAddChildX && Mode != tamAddChildFirstX) return;
  // The sibling modes become child modes of Destination's parent, so a node added beside
  // Destination joins its parent's list.
  if (Mode == tamAddX || Mode == tamAddFirstX) {
    Destination = Destination->FParent;
    Mode = Mode == tamAddX ? tamAddChildX : tamAddChildFirstX;
  }
  // Inserting before a top-level node is refused, as is any move whose destination has no parent.
  // In those cases the node stays unattached.
  if (!Destination || (Mode == tamInsertX && !Destination->FParent)) return;
  switch (Mode) {
    case tamAddChildX:
      Node->SetLevel(Destination->FLevel + 1);
      Node->FParent = Destination;
      Destination->FHasChildren = true;
      Node->FIndex = Destination->Add(Node);
      break;
    case tamAddChildFirstX:
      Node->SetLevel(Destination->FLevel + 1);
      Node->FParent = Destination;
      Destination->FHasChildren = true;
      // Inserting at 0 shifts every sibling by one, so their FIndex values are stale unless
      // ReIndexing renumbers them.
      Destination->Insert(0, Node);
      Node->FIndex = 0;
      if (ReIndexing) ReIndex(Destination, false);
      break;
    case tamInsertX: {
      TBaseTreeNodeX* parent = Destination->FParent;
      Node->SetLevel(parent->FLevel + 1);
      Node->FParent = parent;
      parent->FHasChildren = true;
      // The node takes Destination's place and old index, and Destination and every later sibling
      // keep stale indexes until ReIndex.
      parent->Insert(Destination->FIndex, Node);
      Node->FIndex = Destination->FIndex;
      if (ReIndexing) ReIndex(parent, false);
      break;
    }
    default:
      break;
  }
}

bool TTreeListX::IsBelow(const TBaseTreeNodeX* Node, const TBaseTreeNodeX* Ancestor) const {
  // A node counts as below itself, so moving a node onto itself is refused too.
  for (const TBaseTreeNodeX* p = Node; p; p = p->FParent)
    if (p == Ancestor) return true;
  return false;
}

void TTreeListX::DetachFromParent(TBaseTreeNodeX* Node, bool ReIndexing) {
  TBaseTreeNodeX* parent = Node->FParent;
  if (!parent) return;
  Integer position = Node->FIndex;
  // FIndex may be stale after inserts without reindexing. When it does not point at Node, the node
  // is found by a linear search.
  if (parent->GetItem(position) != Node) {
    const auto found = std::find(parent->FItems.begin(), parent->FItems.end(), Node);
    position = found == parent->FItems.end() ? -1 : Integer(found - parent->FItems.begin());
  }
  parent->Delete(position);
  // The parent keeps its children flag only while some child remains.
  parent->FHasChildren = parent->Count() > 0;
  Node->FParent = nullptr;
  Node->FIndex = -1;
  if (ReIndexing) ReIndex(parent, false);
}

void TTreeListX::MoveTo(TBaseTreeNodeX* Node, TBaseTreeNodeX* Destination, bool ReIndexing, Integer Mode) {
  if (!Node || Node == FRoot) return;
  if (!Destination) Destination = FRoot;
  const Integer mode = Mode & 0x7F;
  if (Destination == FRoot && mode != tamAddChildX && mode != tamAddChildFirstX) return;
  // The loop check runs before detaching, so a refused move leaves the tree unchanged.
  if (IsBelow(Destination, Node)) throw Exception("Reference-loop found");
  DetachFromParent(Node, ReIndexing);
  AddNode(Node, Destination, ReIndexing, Mode);
}

void TTreeListX::ExtractNode(TBaseTreeNodeX* Node, bool ReIndexing) {
  if (Node && Node != FRoot) DetachFromParent(Node, ReIndexing);
}

void TTreeListX::DeleteChildren(TBaseTreeNodeX* Node) {
  if (!Node) return;
  // The children are moved out before deletion, so Node is already empty while they are destroyed.
  std::vector<TBaseTreeNodeX*> children;
  children.swap(Node->FItems);
  Node->ClearItems();
  Node->FHasChildren = false;
  for (TBaseTreeNodeX* child : children) delete child;
}

void TTreeListX::DeleteNode(TBaseTreeNodeX* Node, bool ReIndexing) {
  if (!Node || Node == FRoot) return;
  DeleteChildren(Node);
  ExtractNode(Node, ReIndexing);
  delete Node;
}

// Children are numbered 0 to Count-1 in list order before the visible list is rebuilt. Recursive
// applies the same renumbering to every subtree.
void TTreeListX::ReIndex(TBaseTreeNodeX* Node, bool Recursive) {
  if (!Node) return;
  Node->FVisibleItems.clear();
  for (Integer i = 0; i < Node->Count(); ++i) {
    TBaseTreeNodeX* child = Node->FItems[size_t(i)];
    child->FIndex = i;
    if (Recursive) ReIndex(child, true);
  }
  Node->BuildVisibleItems();
}

TBaseTreeNodeX* TTreeListX::GetFirst() const { return FRoot->GetItem(0); }

TBaseTreeNodeX* TTreeListX::GetFirstChild(TBaseTreeNodeX* Node) const { return Node ? Node->GetItem(0) : nullptr; }

TBaseTreeNodeX* TTreeListX::GetLastChild(TBaseTreeNodeX* Node) const {
  return Node ? Node->GetItem(Node->Count() - 1) : nullptr;
}

TBaseTreeNodeX* TTreeListX::GetPrevSibling(TBaseTreeNodeX* Node) const {
  return Node && Node->FParent ? Node->FParent->GetItem(Node->FIndex - 1) : nullptr;
}

TBaseTreeNodeX* TTreeListX::GetNextSibling(TBaseTreeNodeX* Node) const {
  return Node && Node->FParent ? Node->FParent->GetItem(Node->FIndex + 1) : nullptr;
}

// In pre-order, a node's first child comes next. Otherwise it is the next sibling of the node or
// of its nearest ancestor that has one. Sibling lookups use FIndex, so indexes must be current.
TBaseTreeNodeX* TTreeListX::GetNext(TBaseTreeNodeX* Node) const {
  if (!Node) return nullptr;
  if (TBaseTreeNodeX* child = Node->GetItem(0)) return child;
  for (TBaseTreeNodeX* p = Node; p; p = p->FParent)
    if (TBaseTreeNodeX* sibling = GetNextSibling(p)) return sibling;
  return nullptr;
}

TBaseTreeNodeX* TTreeListX::GetPrevious(TBaseTreeNodeX* Node) const {
  // The root maps to itself. A first top-level node has no previous node.
  if (!Node || Node == FRoot) return Node;
  // The node before one with a previous sibling is the deepest last node under that sibling.
  if (TBaseTreeNodeX* sibling = GetPrevSibling(Node)) return GetLastDescendant(sibling);
  return Node->FParent == FRoot ? nullptr : Node->FParent;
}

TBaseTreeNodeX* TTreeListX::GetLastDescendant(TBaseTreeNodeX* Node) const {
  // A null Node stands for the whole tree, giving its last node in pre-order.
  TBaseTreeNodeX* result = Node ? Node : FRoot;
  while (result->Count() > 0) result = result->FItems.back();
  return result;
}

bool TTreeListX::HasChildNodes(TBaseTreeNodeX* Node) const { return (Node ? Node : FRoot)->Count() > 0; }

// From Node, the next sibling of Node or of its nearest ancestor that is visible; Node's own
// children are not entered.
TBaseTreeNodeX* TTreeListX::NextVisibleSiblingWalk(TBaseTreeNodeX* Node) const {
  TBaseTreeNodeX* p = Node;
  while (p && p != FRoot) {
    TBaseTreeNodeX* sibling = GetNextSibling(p);
    while (sibling && !sibling->FVisible) sibling = GetNextSibling(sibling);
    if (sibling) return sibling;
    p = p->FParent;
  }
  return nullptr;
}

TBaseTreeNodeX* TTreeListX::GetFirstVisible() const {
  TBaseTreeNodeX* first = FRoot->GetItem(0);
  // When the first top-level node is hidden, the walk tries only its top-level siblings, because
  // its parent is the root.
  if (!first || first->FVisible) return first;
  return NextVisibleSiblingWalk(first);
}

bool TTreeListX::IsShown(TBaseTreeNodeX* Node, bool ExpandedOnly) const {
  if (!Node || Node == FRoot) return false;
  // Only the ancestors are checked, not Node's own visibility. With ExpandedOnly, each ancestor
  // must also be expanded.
  TBaseTreeNodeX* p = Node->FParent;
  while (p && p != FRoot && p->FVisible && (!ExpandedOnly || p->FExpanded)) p = p->FParent;
  return p == FRoot;
}

TBaseTreeNodeX* TTreeListX::GetNextVisible(TBaseTreeNodeX* Node, bool ExpandedOnly) const {
  if (!Node || Node == FRoot) return nullptr;
  if (!Node->FVisible || !IsShown(Node, ExpandedOnly)) {
    // The walk goes on after the outermost node that hides this one, never back into its
    // own subtree.
    TBaseTreeNodeX* hiding = Node;
    for (TBaseTreeNodeX* p = Node; p && p != FRoot; p = p->FParent)
      if (!p->FVisible || (p != Node && ExpandedOnly && !p->FExpanded)) hiding = p;
    return NextVisibleSiblingWalk(hiding);
  }
  const bool entered = Node->Count() > 0 && (Node->FExpanded || !ExpandedOnly);
  if (entered) {
    TBaseTreeNodeX* child = Node->FItems.front();
    if (child->FVisible) return child;
    // If no child is visible, the walk moves on to Node's own later siblings or its ancestors'
    // siblings.
    return NextVisibleSiblingWalk(child);
  }
  return NextVisibleSiblingWalk(Node);
}
