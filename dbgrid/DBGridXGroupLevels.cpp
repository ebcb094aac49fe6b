// The data-aware grid's grouping levels and settings: levels name their column, take the key
// value through the column and the level's events and write the text of their group rows;
// the settings ask the grid for what the group tree needs.
#include "dbgrid/DBGridX.h"
#include "grid/GridsX.h"
#include "platform/ui/Dialogs.h"

// ---- level

void TDBGridXDataGroupLevelX::Assign(TPersistent* Source) {
  TGridDataGroupLevelX::Assign(Source);
  // Events and a pending column name are copied only from a level of this same kind; any other
  // source gives only the base part.
  if (auto* source = dynamic_cast<TDBGridXDataGroupLevelX*>(Source)) {
    OnGetKeyValue = source->OnGetKeyValue;
    OnGetKeyValueAsText = source->OnGetKeyValueAsText;
    OnGetGroupRowText = source->OnGetGroupRowText;
    // The pending name travels too, so a copy made before its grid has loaded still finds its
    // column once ResolveColumnName runs.
    FPendingColumnName = source->FPendingColumnName;
  }
}

TCustomDBGridX* TDBGridXDataGroupLevelX::Grid() const {
  auto* groups = dynamic_cast<TDBGridXDataGroupsX*>(Groups());
  return groups ? groups->DBGrid() : nullptr;
}

String TDBGridXDataGroupLevelX::ColumnName() const { return Column() ? Column()->ComponentName() : String(); }

void TDBGridXDataGroupLevelX::SetColumnName(const String& Value) {
  TCustomDBGridX* grid = Grid();
  // Without a grid, or while it loads, the columns may not be there yet: the name is kept for
  // ResolveColumnName to apply later.
  if (!grid || grid->ComponentState().Contains(csLoading)) {
    FPendingColumnName = Value;
    return;
  }
  // Columns are matched by component name, and the first match wins. A name that matches none sets
  // a null column, which leaves the level without one.
  FPendingColumnName.clear();
  TColumnX* found = nullptr;
  for (Integer i = 0; i < grid->Columns()->Count() && !found; ++i)
    if (grid->Columns()->Items(i)->ComponentName() == Value) found = grid->Columns()->Items(i);
  SetColumn(found);
}

void TDBGridXDataGroupLevelX::ResolveColumnName() {
  // The name is emptied before it is applied; if the grid still cannot take it, SetColumnName
  // stores it again. An empty pending name leaves the current column alone.
  const String name = std::exchange(FPendingColumnName, String());
  if (!name.isEmpty()) SetColumnName(name);
}

void TDBGridXDataGroupLevelX::KeyValueAsText(TGroupDataTreeNodeX* Node, String& Text) {
  // The key's plain string comes first. The column's event and then the level's event may each
  // rewrite it, and the level's event sees what the column's event left.
  Text = VarToStr(Node->KeyValue);
  if (Column() && Column()->OnGroupGetKeyValueAsText)
    Column()->OnGroupGetKeyValueAsText(Grid(), Node, Text, Node->KeyValue);
  if (OnGetKeyValueAsText) OnGetKeyValueAsText(Grid(), Node, Text, Node->KeyValue);
}

void TDBGridXDataGroupLevelX::GroupRowText(TGroupDataTreeNodeX* Node, String& Text) {
  Text.clear();
  // For a column titled City, key Paris and a node count of 12, the text is "City: Paris (12)"
  // before any event changes it.
  if (Column()) Text = Column()->Title()->Caption() + QStringLiteral(": ");
  String keyText;
  KeyValueAsText(Node, keyText);
  Text += keyText + QStringLiteral(" (") + QString::number(Node->Count()) + QStringLiteral(")");
  TCustomDBGridX* grid = Grid();
  // The grid's event runs first. The level's own event runs only while the level has a column.
  if (grid && grid->OnDataGroupGetRowText) grid->OnDataGroupGetRowText(grid, Node, Text);
  if (OnGetGroupRowText && Column()) OnGetGroupRowText(grid, Node, Text);
}

void TDBGridXDataGroupLevelX::GetKeyValue(Variant& Value) {
  // The base value comes first. The column's event and then the level's event may replace it, and
  // the level's event runs only with a column set.
  TGridDataGroupLevelX::GetKeyValue(Value);
  if (Column() && Column()->OnGroupGetKeyValue) Column()->OnGroupGetKeyValue(Grid(), Column(), Value);
  if (OnGetKeyValue && Column()) OnGetKeyValue(Grid(), this, Value);
}

void TDBGridXDataGroupLevelX::LevelChanged() {
  // The grid is reached through the column, so a level with no column changes nothing on screen.
  TCustomDBGridX* grid = Column() ? Column()->Grid() : nullptr;
  if (!grid) return;
  grid->Invalidate();
  grid->RebuildGroupTree();
}

// ---- settings

TDBGridXDataGroupsX::TDBGridXDataGroupsX(TCustomDBGridX* Grid) : TGridDataGroupsX(Grid), FDBGrid(Grid) {
  Initialize();
}

std::unique_ptr<TGridDataGroupLevelsX> TDBGridXDataGroupsX::CreateGroupLevels() {
  // New levels are made of this class, so every level gets the column name and the events handled
  // here.
  return std::make_unique<TGridDataGroupLevelsX>(this, ItemClassOf<TDBGridXDataGroupLevelX>());
}

// Returns the first level holding Column, or null. GroupByColumn uses it to refuse a second level
// on the same column.
TDBGridXDataGroupLevelX* TDBGridXDataGroupsX::LevelOfColumn(const TColumnX* Column) const {
  for (Integer i = 0; i < GroupLevels()->Count(); ++i)
    if (Levels(i)->Column() == Column) return Levels(i);
  return nullptr;
}

void TDBGridXDataGroupsX::ResolveColumnNames() {
  for (Integer i = 0; i < GroupLevels()->Count(); ++i) Levels(i)->ResolveColumnName();
}

void TDBGridXDataGroupsX::ColumnRemoved(TColumnX* Column) {
  bool found = false;
  // Every level holding the column drops it. The tree is pruned and the active levels rebuilt only
  // when at least one did.
  for (Integer i = 0; i < GroupLevels()->Count(); ++i)
    if (Levels(i)->Column() == Column) {
      Levels(i)->DropColumn();
      found = true;
    }
  if (!found) return;
  Tree()->PruneLevel(1);
  RebuildActiveLevels();
  // The grid hears of the change only while grouping is on and the grid is not being destroyed.
  if (Active() && !FDBGrid->ComponentState().Contains(csDestroying)) GroupLevelsChanged();
}

void TDBGridXDataGroupsX::ActiveChanged() {
  // Whoever designs the grid learns at once that the data set cannot be grouped.
  const TComponentState& state = FDBGrid->ComponentState();
  if (Active() && state.Contains(csDesigning) && !state.Contains(csLoading) && FDBGrid->GridDataLink()->Active() &&
      !dynamic_cast<IMemTableX*>(FDBGrid->DataSet()))
    TDialogs::ShowMessage(QStringLiteral("DataSet doesn't support IMemTableX interface. Groupoing won't work."));
  // The link's state reaches the grid before the tree is rebuilt, and the panel and the event
  // follow the rebuilt tree.
  FDBGrid->HandleLinkActiveChange(FDBGrid->GridDataLink()->Active());
  FDBGrid->RebuildGroupTree();
  FDBGrid->UpdateGroupPanel();
  if (FDBGrid->OnActiveGroupingStructChanged) FDBGrid->OnActiveGroupingStructChanged(FDBGrid);
}

void TDBGridXDataGroupsX::GroupLevelsChanged() {
  // A data reset with no record rebuilds the group tree and finds the current record's node again.
  FDBGrid->MemTableRecordChanged(-1, mtcDataResetX, -1);
  FDBGrid->RequestLayout();
  FDBGrid->UpdateGroupPanel();
  if (FDBGrid->OnActiveGroupingStructChanged) FDBGrid->OnActiveGroupingStructChanged(FDBGrid);
}

void TDBGridXDataGroupsX::GroupPanelChanged() {
  FDBGrid->UpdateGroupPanel();
  FDBGrid->Invalidate();
  FDBGrid->RebuildGroupTree();
}

// The grouping levels sort the records: a change of them is a change of the sort marking.
void TDBGridXDataGroupsX::RebuildActiveLevels() {
  TGridDataGroupsX::RebuildActiveLevels();
  // Box positions follow the active levels, so the hot box and hot button indexes no longer point
  // at the same boxes.
  FHotBoxIndex = -1;
  FHotButtonIndex = -1;
  if (FDBGrid->GridDataLink()->Active()) FDBGrid->FireSortMarkingChanged();
}

void TDBGridXDataGroupsX::MoveGroupLevel(Integer FromIndex, Integer ToIndex) {
  // Both indexes are positions in the level collection, not among the active levels.
  GroupLevels()->Items(FromIndex)->SetIndex(ToIndex);
  if (FDBGrid->GridDataLink()->Active()) FDBGrid->FireSortMarkingChanged();
}

bool TDBGridXDataGroupsX::IsGroupingWorking() const {
  // The grid's grouping paths all check this first: grouping on, a memory table, an open link and
  // at least one active level.
  return Active() && FDBGrid->MemTable() && FDBGrid->GridDataLink()->Active() && ActiveLevelCount() > 0;
}

IMemTableX* TDBGridXDataGroupsX::MemTable() const { return FDBGrid->MemTable(); }

Integer TDBGridXDataGroupsX::GroupRowHeight(TGroupDataTreeNodeX* Node) { return FDBGrid->GroupRowHeight(Node); }

Integer TDBGridXDataGroupsX::EnteredRecordHeight() { return FDBGrid->CalcRecordHeight(); }

void TDBGridXDataGroupsX::FlatListChanged() { FDBGrid->GroupRowsChanged(); }

void TDBGridXDataGroupsX::RecordRowChanged(Integer FlatIndex) { FDBGrid->SetDataRowHeight(FlatIndex); }

bool TDBGridXDataGroupsX::GroupMayClose(TGroupDataTreeNodeX* Group) { return FDBGrid->GroupMayClose(Group); }

bool TDBGridXDataGroupsX::InsertingRecord(Integer RecordIndex) const {
  TDataSet* dataSet = FDBGrid->DataSet();
  IMemTableX* memTable = FDBGrid->MemTable();
  // True only for the record now being inserted, matched through the memory table's current record
  // index.
  return dataSet && memTable && dataSet->State() == dsInsert && memTable->CurrentRecordIndex() == RecordIndex;
}
