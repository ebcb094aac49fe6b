// The grid's selection of records, cells, columns or everything.
#include "dbgrid/DBGridXSelection.h"
#include "dbgrid/DBGridX.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/rtl/ScopeGuards.h"

// Gathers the bookmark and grid row of each record on screen, top to bottom. FirstRow is set
// before the link check, so an inactive link still gives the first data row's grid row, with no
// bookmarks.
TShownRecords ShownRecordsOf(TCustomDBGridX* Grid) {
  TShownRecords shown;
  shown.FirstRow = Grid->GridRowOfDataRow(0);
  if (!Grid->GridDataLink()->Active()) return shown;
  Integer first = 0, last = -1;
  Grid->ShownDataRows(first, last);
  shown.FirstRow = Grid->GridRowOfDataRow(first);
  for (Integer row = first; row <= last; ++row) {
    // SetActiveRow is paired with one RestoreActiveRow per row: the guard is declared before the
    // continue, so a row holding no record is restored too.
    const bool holdsRecord = Grid->SetActiveRow(row);
    TScopeGuard restore([Grid] { Grid->RestoreActiveRow(); });
    if (!holdsRecord) continue;
    shown.Bookmarks.push_back(Grid->DataSet()->Bookmark());
    shown.Rows.push_back(Grid->GridRowOfDataRow(row));
  }
  // The span covers every shown data row, record or not: first 0 and last 4 give FirstRow +
  // ShownRowSpan(5) - 1.
  shown.LastRow = shown.FirstRow + Grid->ShownRowSpan(last - first + 1) - 1;
  return shown;
}

// ---- columns

void TDBGridXSelectionCols::AddInOrder(TColumnX* Column) {
  // Keeps the list in the columns' Index order: with listed indices 1, 4, 7, column 5 is inserted
  // at position 2, before 7; an equal Index goes after.
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Index() > Column->Index()) {
      Insert(i, Column);
      return;
    }
  Add(Column);
}

// Each listed column is repainted before the list empties, so its selected look goes. The anchor
// is reset, but FShiftColumn and FShiftChangedColumns are left as they are.
void TDBGridXSelectionCols::Clear() {
  for (TColumnX* column : List()) FGrid->InvalidateColumn(column);
  TColumnsXList::Clear();
  FAnchorColumn = nullptr;
  FGrid->Selection()->SelectionChanged();
}

void TDBGridXSelectionCols::ColumnChanged(TColumnX* Column) {
  FGrid->InvalidateColumn(Column);
  FGrid->Selection()->SelectionChanged();
}

void TDBGridXSelectionCols::AddColumn(TColumnX* Column) {
  AddInOrder(Column);
  ColumnChanged(Column);
}

void TDBGridXSelectionCols::RemoveColumn(TColumnX* Column) {
  Remove(Column);
  ColumnChanged(Column);
}

// A selection of another kind is cleared first. Without Add the column list starts empty. Anchor
// and shift end both move to the column, and the range record is emptied so a later extend starts
// afresh.
void TDBGridXSelectionCols::SelectColumn(TColumnX* Column, bool Add) {
  TDBGridXSelection* selection = FGrid->Selection();
  if (selection->SelectionKind() != gstColumns) selection->Clear();
  if (!Add) Clear();
  if (IndexOf(Column) < 0) AddColumn(Column);
  FAnchorColumn = Column;
  FShiftColumn = Column;
  selection->SetSelectionKind(gstColumns);
  FShiftChangedColumns.Clear();
}

void TDBGridXSelectionCols::ToggleColumn(TColumnX* Column) {
  TDBGridXSelection* selection = FGrid->Selection();
  if (selection->SelectionKind() != gstColumns) selection->Clear();
  if (IndexOf(Column) >= 0) RemoveColumn(Column);
  else AddColumn(Column);
  FAnchorColumn = Column;
  FShiftColumn = Column;
  // Removing the last listed column drops the kind to gstNon.
  selection->SetSelectionKind(Count() > 0 ? gstColumns : gstNon);
  FShiftChangedColumns.Clear();
}

// Extends from the anchor to Column, walking only the columns between the previous shift end and
// the new one. FShiftChangedColumns remembers which columns this range added or removed, so that
// moving back restores them.
void TDBGridXSelectionCols::ExtendToColumn(TColumnX* Column) {
  TDBGridXSelection* selection = FGrid->Selection();
  if (selection->SelectionKind() != gstColumns) selection->Clear();
  // With no anchor, the column joins the existing list and becomes the anchor.
  if (!FAnchorColumn) {
    SelectColumn(Column, true);
    FAnchorColumn = Column;
  } else {
    // a is the anchor, s the previous shift end and c the new end, all as column Index values.
    const Integer a = FAnchorColumn->Index();
    const Integer s = FShiftColumn ? FShiftColumn->Index() : a;
    const Integer c = Column->Index();
    // The walk: from start to end in steps of dir; an undo walk turns into an extending
    // one at flip (the anchor), so a range that crosses the anchor goes on past it.
    Integer start = s, end = c, dir = c < s ? -1 : 1, flip = -1;
    bool undo = false;
    // The end moves back toward the anchor from its right. Anchor 2, shift 5, click 3: undo runs 5
    // then 4 and keeps 3. Click 0: flip is 2, so 5, 4 and 3 are undone, and then 2, 1 and 0 are
    // extended.
    if (a < s && c < s) {
      undo = true;
      if (c < a) flip = a;
      else end = c + 1;
    } else if (s < a && c > s) {
      undo = true;
      if (c > a) flip = a;
      else end = c - 1;
    } else if (s == a) {
      start = a;
      dir = c < a ? -1 : 1;
    }
    TDBGridColumnsX* columns = FGrid->Columns();
    for (Integer i = start;; i += dir) {
      if (i == flip) undo = false;
      TColumnX* column = columns->Items(i);
      const bool anchorListed = IndexOf(columns->Items(a)) >= 0;
      const bool listed = IndexOf(column) >= 0;
      const bool changedByRange = FShiftChangedColumns.IndexOf(column) >= 0;
      // The anchor's state decides what extending means. If the anchor is listed, visible columns
      // are added. If it is not, listed columns other than the anchor are removed.
      if (!undo && anchorListed) {
        if (!listed && column->Visible()) {
          AddColumn(column);
          if (!changedByRange) FShiftChangedColumns.Add(column);
        }
      } else if (!undo) {
        if (listed && i != a) {
          RemoveColumn(column);
          if (!changedByRange) FShiftChangedColumns.Add(column);
        }
      } else if (anchorListed) {
        if (listed && i != a) {
          if (changedByRange) {
            Remove(column);
            FShiftChangedColumns.Remove(column);
          }
          ColumnChanged(column);
        }
      } else if (!listed && column->Visible()) {
        if (changedByRange) {
          AddInOrder(column);
          FShiftChangedColumns.Remove(column);
        }
        ColumnChanged(column);
      }
      if (i == end) break;
    }
  }
  // The next extend measures from here.
  FShiftColumn = Column;
  selection->SetSelectionKind(Count() > 0 ? gstColumns : gstNon);
}

// Drops columns no longer in the grid's collection and re-sorts the rest by Index, so the list
// again follows the columns' order. The stable sort keeps equal indices as they were.
void TDBGridXSelectionCols::Reconcile() {
  TDBGridColumnsX* columns = FGrid->Columns();
  std::vector<TColumnX*> kept;
  for (TColumnX* column : List()) {
    bool present = false;
    for (Integer i = 0; i < columns->Count() && !present; ++i) present = columns->Items(i) == column;
    if (present) kept.push_back(column);
  }
  std::stable_sort(kept.begin(), kept.end(), [](TColumnX* l, TColumnX* r) { return l->Index() < r->Index(); });
  TColumnsXList::Clear();
  for (TColumnX* column : kept) Add(column);
}

TGridRectX TDBGridXSelectionCols::SelectionGridRect() const {
  // No column gives Left and Right of -1.
  if (Count() == 0) return {-1, 0, -1, FGrid->RowCount()};
  Integer low = Items(0)->Index(), high = low;
  for (TColumnX* column : List()) {
    low = std::min(low, column->Index());
    high = std::max(high, column->Index());
  }
  // Spans from the lowest to the highest listed column, gaps included: columns 1 and 4 give grid
  // columns of 1 through 4, over all rows.
  return {FGrid->ColumnToGridCol(low), 0, FGrid->ColumnToGridCol(high), FGrid->RowCount()};
}

// ---- rectangle

bool TDBGridXSelectionRect::DataSetReady() const {
  return FGrid->DataSource() && FGrid->DataSet() && FGrid->GridDataLink()->Active();
}

void TDBGridXSelectionRect::CheckReady(const char* Operation) const {
  if (!DataSetReady())
    RaiseGridError(QStringLiteral("Error in %1").arg(QString::fromLatin1(Operation)));
}

// Negative when A comes before B in the data set.
Integer TDBGridXSelectionRect::CompareRows(const TBookmarkStr& A, const TBookmarkStr& B) const {
  return CompareBookmarkStrs(FGrid->DataSet(), A, B);
}

void TDBGridXSelectionRect::Clear() {
  FAnchorCell = TDBCell();
  FEndCell = TDBCell();
  // The whole grid is repainted, since the old rectangle may span any rows.
  FGrid->Invalidate();
  FGrid->Selection()->SelectionChanged();
}

TBookmarkStr TDBGridXSelectionRect::FirstRowBookmark() const {
  CheckReady("TDBGridXSelectionRect.FirstRowBookmark");
  // Of anchor and end, the earlier record; on a tie, the anchor's. GetBottomRow gives the later
  // one.
  return CompareRows(FAnchorCell.Bookmark, FEndCell.Bookmark) <= 0 ? FAnchorCell.Bookmark : FEndCell.Bookmark;
}

TBookmarkStr TDBGridXSelectionRect::GetBottomRow() const {
  CheckReady("TDBGridXSelectionRect.GetBottomRow");
  return CompareRows(FAnchorCell.Bookmark, FEndCell.Bookmark) < 0 ? FEndCell.Bookmark : FAnchorCell.Bookmark;
}

Integer TDBGridXSelectionRect::FirstColumn() const {
  CheckReady("TDBGridXSelectionRect.FirstColumn");
  return std::min(FAnchorCell.Col, FEndCell.Col);
}

Integer TDBGridXSelectionRect::LastColumn() const {
  CheckReady("TDBGridXSelectionRect.LastColumn");
  return std::max(FAnchorCell.Col, FEndCell.Col);
}

bool TDBGridXSelectionRect::CellSelected(Integer ColumnIndex, const TBookmarkStr& Bookmark) const {
  if (!DataSetReady()) RaiseGridError(QStringLiteral("Error in function TDBGridXSelectionRect.CellSelected"));
  // First the record must lie within the range by bookmark order, and then the column within the
  // column range.
  if (CompareRows(FirstRowBookmark(), Bookmark) > 0 || CompareRows(GetBottomRow(), Bookmark) < 0) return false;
  return ColumnIndex >= FirstColumn() && ColumnIndex <= LastColumn();
}

void TDBGridXSelectionRect::SelectCell(Integer ColumnIndex, const TBookmarkStr& Bookmark, bool Extend) {
  TDBGridXSelection* selection = FGrid->Selection();
  // Another kind of selection is cleared first. Clear leaves FAnchorCell alone, so a lone cell
  // from an earlier call can still anchor an extend.
  if (selection->SelectionKind() != gstRectangle) selection->Clear();
  const TDBCell oldAnchor = FAnchorCell, oldEnd = FEndCell;
  const TDBCell cell{ColumnIndex, Bookmark};
  // Extend keeps the anchor unless there is none. Otherwise the clicked cell starts a new range.
  if (FAnchorCell.IsNoCell() || !Extend) FAnchorCell = cell;
  FEndCell = cell;
  // Only a range of two or more cells is a rectangle. Anchor and end on the same column and record
  // drop a rectangle kind back to gstNon, though the anchor stays for later extends.
  if (FAnchorCell.Col != FEndCell.Col || CompareRows(FAnchorCell.Bookmark, FEndCell.Bookmark) != 0)
    selection->SetSelectionKind(gstRectangle);
  else if (selection->SelectionKind() == gstRectangle)
    selection->SetSelectionKind(gstNon);
  if (FGrid->HandleAllocated()) RepaintChange(oldAnchor, oldEnd);
  selection->SelectionChanged();
}

// Invalidates only what changed between the old and the new rectangle. Between a single cell
// and a one-record row of cells the old area is widened to the whole row, so the row's look
// (which depends on whether several cells are selected) is redrawn.
void TDBGridXSelectionRect::RepaintChange(const TDBCell& OldAnchor, const TDBCell& OldEnd) {
  TDBCell oldAnchor = OldAnchor, oldEnd = OldEnd;
  const bool oldSingle = oldAnchor == oldEnd;
  const bool oldOneRow = oldAnchor.Bookmark == oldEnd.Bookmark && oldAnchor.Col != oldEnd.Col;
  const bool newSingle = FAnchorCell == FEndCell;
  const bool newOneRow = FAnchorCell.Bookmark == FEndCell.Bookmark && FAnchorCell.Col != FEndCell.Col;
  // Old single cell at column 3, new range over columns 3 to 5 of that record: the old area widens
  // to every data column, from 0 to ColCount - IndicatorColCount - 1.
  if (!oldAnchor.IsNoCell() && ((oldSingle && newOneRow) || (oldOneRow && newSingle))) {
    oldAnchor.Col = 0;
    oldEnd.Col = FGrid->ColCount() - FGrid->IndicatorColCount() - 1;
  }
  // With no old anchor the old area is empty, and only the new one is painted.
  const TRect oldRect = oldAnchor.IsNoCell() ? TRect() : RangePixelRect(oldAnchor.Col, oldAnchor.Bookmark, oldEnd.Col, oldEnd.Bookmark);
  const TRect newRect = RangePixelRect(FAnchorCell.Col, FAnchorCell.Bookmark, FEndCell.Col, FEndCell.Bookmark);
  if (!FGrid->RowPanel()->Active()) {
    FGrid->InvalidateChangedArea(oldRect, newRect);
    return;
  }
  // The row panel holds every column in one grid cell: a row whose cells changed may lie in
  // both rectangles, so both are repainted whole.
  FGrid->InvalidateChangedArea(oldRect, TRect());
  FGrid->InvalidateChangedArea(TRect(), newRect);
}

TRect TDBGridXSelectionRect::RangePixelRect(Integer Col1, const TBookmarkStr& Bookmark1, Integer Col2,
                                            const TBookmarkStr& Bookmark2) const {
  TBookmarkStr first = Bookmark1, last = Bookmark2;
  if (CompareRows(first, last) > 0) std::swap(first, last);
  // Group rows gather a group's records, so the rows showing the range need not follow the
  // data set's order: the area spans from the highest of them to the lowest, and on to the
  // view's edge where the range runs on past the first or last record shown.
  const TShownRecords shown = ShownRecordsOf(FGrid);
  const size_t count = shown.Bookmarks.size();
  // Top starts past the last row and bottom at -1. If no shown record falls in the range, top
  // stays above bottom and the rect is empty.
  Integer top = shown.LastRow + 1;
  Integer bottom = -1;
  for (size_t i = 0; i < count; ++i) {
    const TBookmarkStr& bookmark = shown.Bookmarks[i];
    const Integer fromFirst = CompareRows(bookmark, first), toLast = CompareRows(bookmark, last);
    if (fromFirst < 0 || toLast > 0) continue;
    // Range B to F, with C, D and E shown at rows 3 to 5 and the view at rows 2 to 6: C is first
    // and after B, so top is 2. E is last and before F, so bottom is 6.
    top = std::min(top, i == 0 && fromFirst > 0 ? shown.FirstRow : shown.Rows[i]);
    bottom = std::max(bottom, i + 1 == count && toLast < 0 ? shown.LastRow : shown.Rows[i]);
  }
  if (top > bottom) return TRect();
  return FGrid->BoxRect(FGrid->ColumnToGridCol(std::min(Col1, Col2)), top, FGrid->ColumnToGridCol(std::max(Col1, Col2)),
                        bottom);
}

TGridRectX TDBGridXSelectionRect::SelectionGridRect() const {
  TGridRectX r{-1, -1, -1, -1};
  // These calls raise through CheckReady when the data set is not ready.
  const TBookmarkStr first = FirstRowBookmark(), last = GetBottomRow();
  r.Left = FGrid->ColumnToGridCol(FirstColumn());
  r.Right = FGrid->ColumnToGridCol(LastColumn());
  // The rows of the range's records on screen, highest to lowest: with group rows they need
  // not follow the data set's order.
  const TShownRecords shown = ShownRecordsOf(FGrid);
  for (size_t i = 0; i < shown.Bookmarks.size(); ++i) {
    if (CompareRows(shown.Bookmarks[i], first) < 0 || CompareRows(shown.Bookmarks[i], last) > 0) continue;
    // Top stays -1 while no shown record lies in the range.
    r.Top = r.Top < 0 ? shown.Rows[i] : std::min(r.Top, shown.Rows[i]);
    r.Bottom = std::max(r.Bottom, shown.Rows[i]);
  }
  return r;
}

// ---- the selection

TDBGridXSelection::TDBGridXSelection(TCustomDBGridX* Grid)
    : FGrid(Grid), FColumns(std::make_unique<TDBGridXSelectionCols>(Grid)),
      FRect(std::make_unique<TDBGridXSelectionRect>(Grid)) {}

TDBGridXSelection::~TDBGridXSelection() = default;

TBookmarkListX* TDBGridXSelection::RecordBookmarks() const { return FGrid->RecordBookmarks(); }

// Only a real change reloads the editor.
void TDBGridXSelection::SetSelectionKind(TDBGridXSelectionType Value) {
  if (Value == FSelectionKind) return;
  FSelectionKind = Value;
  FGrid->ReloadEditor();
}

bool TDBGridXSelection::CellInSelection(Integer ColumnIndex, const TBookmarkStr& Bookmark) const {
  switch (FSelectionKind) {
    case gstRecordBookmarks: return RecordBookmarks()->IndexOfBookmark(Bookmark) >= 0;
    // A negative column index is never selected, for both rectangles and columns.
    case gstRectangle: return ColumnIndex >= 0 && FRect->CellSelected(ColumnIndex, Bookmark);
    case gstColumns:
      return ColumnIndex >= 0 && ColumnIndex < FGrid->Columns()->Count() &&
             FColumns->IndexOf(FGrid->Columns()->Items(ColumnIndex)) >= 0;
    case gstAll: return true;
    case gstNon: return false;
  }
  return false;
}

void TDBGridXSelection::Clear() {
  {
    // The guard sets the kind to gstNon even if a sub-clear raises. The inner block ends it before
    // the editor is shown again, so the editor sees no selection. The rectangle and column clears
    // notify while the old kind is still set; gstAll only repaints.
    TScopeGuard endKind([this] { FSelectionKind = gstNon; });
    switch (FSelectionKind) {
      case gstRecordBookmarks:
        RecordBookmarks()->ClearBookmarks();
        SelectionChanged();
        break;
      case gstRectangle: FRect->Clear(); break;
      case gstColumns: FColumns->Clear(); break;
      case gstAll: FGrid->Invalidate(); break;
      case gstNon: break;
    }
  }
  // An editor that is always shown returns once the selection is gone, unless the grid is being
  // destroyed.
  if (!FGrid->ComponentState().Contains(csDestroying) && FGrid->Options().Contains(dgAlwaysShowEditor) &&
      FGrid->EditorAlwaysShown())
    FGrid->SetEditorMode(true);
}

void TDBGridXSelection::LinkActiveChanged(bool Active) {
  // The bookmark list learns whether the data set is open before the selection is cleared.
  RecordBookmarks()->SetDataSetOpen(Active);
  Clear();
}

void TDBGridXSelection::SelectAllCells() {
  if (FSelectionKind == gstAll) return;
  if (FSelectionKind != gstNon) Clear();
  // Sets the kind directly, so there is no editor reload and no SelectionChanged call.
  FSelectionKind = gstAll;
  FGrid->Invalidate();
}

// A record or column selection that has emptied becomes gstNon, and the grid is repainted.
void TDBGridXSelection::DropEmptyKind() {
  if ((FSelectionKind == gstRecordBookmarks && RecordBookmarks()->GetCount() == 0) ||
      (FSelectionKind == gstColumns && FColumns->Count() == 0)) {
    FSelectionKind = gstNon;
    FGrid->Invalidate();
  }
}

TGridRectX TDBGridXSelection::SelectionGridRect() const {
  TGridRectX r{-1, -1, -1, -1};
  switch (FSelectionKind) {
    case gstRecordBookmarks: RecordBookmarks()->SelectionToGridRect(r); break;
    case gstRectangle: r = FRect->SelectionGridRect(); break;
    case gstColumns: r = FColumns->SelectionGridRect(); break;
    case gstAll:
    // gstAll and gstNon leave every side at -1.
    case gstNon: break;
  }
  return r;
}

void TDBGridXSelection::SelectionChanged() {
  // No handler call during destruction.
  if (FGrid->ComponentState().Contains(csDestroying)) return;
  if (FGrid->OnSelectionChanged) FGrid->OnSelectionChanged(FGrid);
}
