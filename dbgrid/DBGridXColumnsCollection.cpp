// The column collection: the channel through which a column's changes reach the grid.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"

// TCollection's item factory is bound to MakeColumn, so every item the collection creates is built
// by FColumnClass and gets its parts made; FGrid may be null here, and the methods below check it
// before each use.
TDBGridColumnsX::TDBGridColumnsX(TCustomDBGridX* Grid, TColumnXClass ColumnClass)
    : TCollection([this](TCollection*) -> TCollectionItem* { return MakeColumn(); }),
      FColumnClass(std::move(ColumnClass)), FGrid(Grid) {}

TColumnX* TDBGridColumnsX::MakeColumn() {
  // The scope guard pairs this LockLayout with UnlockLayout even if FColumnClass or MakeParts
  // throws; with no grid, neither call is made.
  if (FGrid) FGrid->LockLayout();
  TScopeGuard endLayout([this] { if (FGrid) FGrid->UnlockLayout(); });
  // The unique_ptr frees the column if MakeParts throws; release() hands ownership to the
  // collection only once the column is fully made.
  std::unique_ptr<TColumnX> column(FColumnClass(this));
  column->MakeParts();
  return column.release();
}

TPersistent* TDBGridColumnsX::GetOwner() const { return FGrid; }

TColumnX* TDBGridColumnsX::Add() {
  auto* column = static_cast<TColumnX*>(TCollection::Add());
  // Columns added through Add are marked stored, while AddDefault marks its columns not stored;
  // both go through the same MakeColumn factory.
  column->SetStored(true);
  return column;
}

TColumnX* TDBGridColumnsX::AddDefault() {
  auto* column = static_cast<TColumnX*>(TCollection::Add());
  column->SetStored(false);
  return column;
}

void TDBGridColumnsX::Assign(TPersistent* Source) {
  if (!FGrid) {
    TCollection::Assign(Source);
    return;
  }
  // The grid's layout stays locked for the whole copy, and the guard unlocks it on an exception
  // too; without a grid, the plain copy runs unlocked.
  FGrid->LockLayout();
  TScopeGuard endLayout([&] { FGrid->UnlockLayout(); });
  TCollection::Assign(Source);
}

void TDBGridColumnsX::ClearFieldCaches() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->ClearFieldCache();
}

TColumnX* TDBGridColumnsX::FindColumnByName(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ComponentName() == Name) return Items(i);
  return nullptr;
}

void TDBGridColumnsX::BeginUpdate() {
  // FBeginUpdateCalls only ever grows here, since EndUpdate does not decrement it, so it counts
  // calls rather than nesting depth.
  ++FBeginUpdateCalls;
  TCollection::BeginUpdate();
}

void TDBGridColumnsX::EndUpdate() { TCollection::EndUpdate(); }

void TDBGridColumnsX::Update(TCollectionItem* Item) {
  // Nothing is done while the grid is loading or being destroyed, or when no grid is attached.
  if (!FGrid || FGrid->ComponentState().Contains(csLoading) || FGrid->FDestroying) return;
  auto* column = static_cast<TColumnX*>(Item);
  if (column && !column->Title()) return;  // still being made
  // A null Item means the collection as a whole changed, so the sort-mark list is rebuilt and a
  // full layout requested.
  if (!column) {
    FGrid->RebuildSortMarkedList();
    FGrid->RequestLayout();
  } else {
    if (FGrid->InvalidateColumn(column)) {
      const Integer gridCol = FGrid->ColumnToGridCol(column->Index());
      const bool designing = FGrid->ComponentState().Contains(csDesigning);
      // With fixed widths (no autofit, or design time), a differing column width is pushed into
      // the grid column unless the row panel is active. A hidden column is sent as -1 when
      // dgColLines is set and 0 otherwise, before WidthToGrid converts the value.
      if (!FGrid->AutoFitColWidths() || designing) {
        const Integer shown = column->GridWidth();
        if (shown != FGrid->ColWidths(gridCol) && !FGrid->RowPanel()->Active()) {
          const Integer width = column->Visible() ? column->Width()
                                                  : (FGrid->Options().Contains(dgColLines) ? -1 : 0);
          FGrid->SetColWidths(gridCol, FGrid->WidthToGrid(column, width));
        } else if (FGrid->UseMultiTitle()) {
          FGrid->RequestLayout();
        }
      } else {
        // Under autofit, the share is rescaled by Width/base. For example, share 100, Width 120
        // and base 100 give 120. The next column then gives up the difference, floored at 0: a
        // share of 50 becomes 50+100-120 = 30. A screen width of -1 skips both steps.
        const Integer screen = FGrid->ColWidths(gridCol);
        if (screen != -1) {
          const Integer base = FGrid->WidthFromGrid(column, screen);
          const Integer oldShare = column->AutoFitShare();
          // A zero base leaves the share as it is.
          if (base != 0) column->SetAutoFitShare(MulDiv(oldShare, column->Width(), base));
          // The neighbour is only adjusted when this is not the last grid column and a following
          // column exists.
          if (gridCol < FGrid->ColCount() - 1 && column->Index() + 1 < Count()) {
            TColumnX* next = Items(column->Index() + 1);
            next->SetAutoFitShare(std::max<Integer>(0, next->AutoFitShare() + oldShare - column->AutoFitShare()));
          }
        }
        FGrid->RequestLayout();
      }
    }
  }
  // After every update, a selection past the end or on a hidden column moves to the first visible
  // column, but only if some column is visible.
  const Integer selected = FGrid->SelectedIndex();
  TColumnX* current = selected >= 0 && selected < Count() ? Items(selected) : nullptr;
  if ((selected >= Count() || (FGrid->VisibleColumns()->Count() > 0 && current && !current->Visible())) &&
      FGrid->VisibleColumns()->Count() > 0)
    FGrid->SetSelectedIndex(FGrid->VisibleColumns()->Items(0)->Index());
  // Editors are refreshed only when no layout lock is held.
  if (FGrid->LayoutLock() == 0) FGrid->RefreshEditors();
}

Integer TColumnsXList::IndexOf(const TColumnX* Column) const {
  // This is a linear search by pointer identity that returns -1 when the column is absent.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Column) return Integer(i);
  return -1;
}

void TColumnsXList::Remove(const TColumnX* Column) {
  const Integer index = IndexOf(Column);
  // Only the first occurrence is erased, and a column not in the list is ignored.
  if (index >= 0) FItems.erase(FItems.begin() + index);
}
