// The grid's key handler: KeyDown runs its steps in order, and the key tables for Ctrl and
// for plain keys give each key one line.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXOutputHooks.h"
#include "dbgrid/DBGridXSteppedCell.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Menus.h"

// A step consumes the key by zeroing it or by returning true, so the order matters. The open
// filter list sees keys before OnKeyDown. The right-to-left swap happens before the key tables
// read the arrows. Clearing a check-box or image cell comes last, after any table action on
// Delete.
void TCustomDBGridX::KeyDown(Word& Key, TShiftState Shift) {
  if (RouteKeyToFilterList(Key, Shift)) return;
  // Read by the row extension: when true, the rows reached take the opposite of the anchor's
  // former state; when false, they are always selected.
  FToggleExtension = Shift.Contains(ssCtrl) || !FOptionsX.Contains(dghClearSelection);
  FKeyShift = Shift;
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
  EnterFilterRowByUpKey(Key, Shift);
  MirrorHorizontalKeys(Key);
  // A handler or an earlier step may have zeroed the key. An inactive link, or a key the grid
  // refuses, also ends handling here.
  if (Key == 0 || !FDataLink->Active() || !GridAcceptsKey(Key, Shift)) return;
  if (GroupRowTakesKey(Key, Shift)) return;
  SearchAndShortcutKeys(Key, Shift);
  if (Shift.Contains(ssCtrl)) CtrlKeyDown(Key, Shift);
  else PlainKeyDown(Key, Shift);
  ClearSteppedCellOnDelete(Key, Shift);
}

// ---- the steps

// Keys typed while the title filter list is open steer the list.
bool TCustomDBGridX::RouteKeyToFilterList(Word& Key, TShiftState Shift) {
  // The list handler consumes a key by zeroing it; any other key goes on through the normal
  // handling.
  if (!FFilterListDropped) return false;
  FilterListKeyDown(Key, Shift);
  return Key == 0;
}

// Up from the first record row, or Ctrl+Up from anywhere, climbs into the filter row.
void TCustomDBGridX::EnterFilterRowByUpKey(Word& Key, TShiftState Shift) {
  if (Key != VK_UP || !FDataLink->Active() || !FSTFilter->Visible() ||
      FSTFilter->Location() != stflUnderTitleFilterX || UnderTitleRowCount() == 0 ||
      !(Shift.Contains(ssCtrl) || CurrentRowIsFirstRecordRow()))
    return;
  // With a current column, the filter editor opens on that column.
  Integer filterCol = SelectedIndex();
  if (FOptions.Contains(dgRowSelect)) {
    // Row selection has no current column: the filter column used last, while it is in view,
    // else the first filter column from the left edge.
    const auto inView = [this](Integer GridCol) {
      return GridCol >= FIndicatorColCount &&
             (GridCol < FixedCols() || (GridCol >= LeftCol() && GridCol < LeftCol() + FullyVisibleColCount()));
    };
    // For example, with FFilterCol scrolled out of view, the loop takes the leftmost visible
    // column that can filter. If no column qualifies, -1 goes to ShowFilterEditor.
    filterCol = FFilterCol >= 0 && inView(ColumnToGridCol(FFilterCol)) ? FFilterCol : -1;
    for (Integer col = FIndicatorColCount; col < ColCount() && filterCol < 0; ++col)
      if (inView(col) && CanFilterColumn(GridColToColumnIndex(col))) filterCol = GridColToColumnIndex(col);
  }
  ShowFilterEditor(filterCol);
  // Zeroing the key makes the check after MirrorHorizontalKeys stop, so Up does not also move the
  // record.
  Key = 0;
}

void TCustomDBGridX::MirrorHorizontalKeys(Word& Key) {
  // Left and right are swapped so that the steps below see the arrows in column order, not screen
  // order.
  if (!RightToLeft()) return;
  if (Key == VK_LEFT) Key = VK_RIGHT;
  else if (Key == VK_RIGHT) Key = VK_LEFT;
}

// On a group row no record is current to the eye: the group row's own keys act, and no
// other key may reach a record (a delete or a copy would land on one the clerk cannot see).
bool TCustomDBGridX::GroupRowTakesKey(Word& Key, TShiftState Shift) {
  // Returns true even if GroupRowKeyDown leaves Key unchanged, so the key tables never run on a
  // group row.
  if (!CurrentRowIsGroupRow()) return false;
  GroupRowKeyDown(Key, Shift);
  return true;
}

bool TCustomDBGridX::CurrentRowIsGroupRow() const {
  if (!FDataGrouping->IsGroupingWorking()) return false;
  // A null node means the row is not part of the grouping tree.
  const TGroupDataTreeNodeX* node = GroupNodeAtRow(Row());
  return node && node->IsGroupNode;
}

void TCustomDBGridX::SearchAndShortcutKeys(Word& Key, TShiftState Shift) {
  TDBGridXGlobals& globals = DBGridXGlobals();
  // The first matching shortcut wins. When the search and find-dialog shortcuts are equal, the
  // search branch takes the key, and pressing it again during a search opens the dialog. Key is
  // left as it is, so the same key still reaches the Ctrl or plain table below.
  const TShortCut shortCut = ::ShortCut(Key, Shift);
  const bool noModifiers = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  TColumnX* selected = SelectedColumn();
  if (shortCut == globals.FilterShortCut && FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterX &&
      selected && selected->STFilter()->Visible()) {
    DropDownColumnFilterList(selected);
  } else if (shortCut == globals.PreviousValueShortCut) {
    CopyValueFromPreviousRecord();
  } else if (shortCut == globals.IncSearchShortCut && FOptionsX.Contains(dghIncSearch)) {
    if (FIncSearching && FOptionsX.Contains(dghDialogFind) && globals.FindDialogShortCut == globals.IncSearchShortCut) {
      StopIncSearch();
      ShowFindDialog(String(), String(), FindDialogModal());
    } else {
      IncSearchStep(String(), -1, 2);
    }
  } else if (shortCut == globals.FindDialogShortCut && FOptionsX.Contains(dghDialogFind)) {
    ShowFindDialog(String(), String(), FindDialogModal());
  } else if (FIncSearching) {
    // Return, Escape and the edit key end the search without modifiers, then go on to their usual
    // table actions.
    if (noModifiers && (Key == VK_RETURN || Key == VK_ESCAPE || Key == GridEditKey)) {
      StopIncSearch();
    } else if (noModifiers && Key == VK_BACK) {
      FIncSearchText.chop(1);
      InvalidateCurrentRow();
      StartIncSearchTimer();
    } else if (shortCut == globals.NextMatchShortCut) {
      // The next-match and prior-match shortcuts step the running search, keeping its current
      // timeout.
      IncSearchStep(String(), FIncSearchTimeout, 1);
    } else if (shortCut == globals.PriorMatchShortCut) {
      IncSearchStep(String(), FIncSearchTimeout, 0);
    }
  }
}

void TCustomDBGridX::CtrlKeyDown(Word& Key, TShiftState Shift) {
  const bool multiShift = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
  // A plain Ctrl vertical key drops the selection (only under dghClearSelection); with Shift the
  // same keys extend it instead.
  if (!Shift.Contains(ssShift) &&
      (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN))
    ClearSelectionIfOption();
  switch (Key) {
    case VK_PRIOR: case VK_UP: case VK_NEXT: case VK_END: case VK_HOME: CtrlVerticalKey(Key, multiShift); break;
    case VK_DOWN:
      // When detail panels are active, Ctrl+Down opens the current row's panel instead of moving
      // the record.
      if (FRowDetailPanel->Active()) OpenDetailPanelByKey();
      else CtrlVerticalKey(Key, multiShift);
      break;
    // MoveCol with direction 1 skips hidden columns from the left, so Ctrl+Left lands on the first
    // visible column; Ctrl+Right scans back from the last one.
    case VK_LEFT: MoveCol(0, 1, false); break;
    case VK_RIGHT: MoveCol(FColumns->Count() - 1, -1, false); break;
    // Ctrl+Insert and Ctrl+C both copy, and only when copying is possible and the copy action is
    // enabled.
    case VK_INSERT: case 'C': if (CanCopy() && FEditActions.Contains(geaCopyX)) RunGridOutputHook(goaCopyX, this, false); break;
    case VK_DELETE: CtrlDeleteKey(); break;
    case 'A': if (CanSelectAll() && FEditActions.Contains(geaSelectAllX)) FSelection->SelectAllCells(); break;
    case 'V':
      // During a search, Ctrl+V feeds the clipboard text to the search instead of pasting.
      if (FIncSearching) IncSearchStep(Clipboard()->AsText(), FIncSearchTimeout, 2);
      else if (CanPaste() && FEditActions.Contains(geaPasteX)) RunGridOutputHook(goaPasteX, this, false);
      break;
    case 'X': if (CanCut() && FEditActions.Contains(geaCutX)) RunGridOutputHook(goaCutX, this, false); break;
    default: break;
  }
}

void TCustomDBGridX::PlainKeyDown(Word& Key, TShiftState Shift) {
  const bool multiShift = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
  switch (Key) {
    case VK_TAB: if (!Shift.Contains(ssAlt)) TabMove(!Shift.Contains(ssShift)); break;
    // Without dghEnterAsTab, Return does nothing here.
    case VK_RETURN: if (FOptionsX.Contains(dghEnterAsTab)) TabMove(!Shift.Contains(ssShift)); break;
    case VK_ESCAPE: EscapeKey(); break;
    case VK_PRIOR: case VK_NEXT: PageKey(Key, multiShift); break;
    case VK_END: case VK_HOME: HomeEndKey(Key, multiShift); break;
    case VK_LEFT: case VK_RIGHT: HorizontalKey(Key, multiShift); break;
    case VK_UP: UpKey(); break;
    case VK_DOWN: DownKey(); break;
    case VK_INSERT: InsertKey(Shift); break;
    // Plain Delete has no action in this table; ClearSteppedCellOnDelete handles it after the
    // switch.
    case VK_DELETE: if (Shift.Contains(ssShift) && CanCut() && FEditActions.Contains(geaCutX)) RunGridOutputHook(goaCutX, this, false); break;
    case VK_MULTIPLY: case VK_ADD: case VK_SUBTRACT: KeypadNodeKey(Key); break;
    case GridEditKey: SetEditorMode(true); break;
    default: break;
  }
}

// Delete empties a check-box or image cell the column may change.
void TCustomDBGridX::ClearSteppedCellOnDelete(Word Key, TShiftState Shift) {
  // Row selection has no single current cell, so nothing is cleared.
  if (Key != VK_DELETE || Shift.Contains(ssCtrl) || FOptions.Contains(dgRowSelect)) return;
  TColumnX* column = SelectedColumn();
  if (column && column->Field() && !column->Field()->ReadOnly() && SteppedCell(column) && column->CanEditValue(true))
    column->Field()->Clear();
}

// ---- the keys

void TCustomDBGridX::CtrlVerticalKey(Word Key, bool MultiShift) {
  switch (Key) {
    case VK_PRIOR:
    case VK_UP:
    case VK_NEXT:
    case VK_DOWN: {
      // To the record of the first or last row in view, whatever rows the grid shows.
      const bool down = Key == VK_NEXT || Key == VK_DOWN;
      // Counted in records, so Ctrl+PageDown and Ctrl+Down are the same move. With Shift and
      // multi-select, the selection grows by that distance.
      const Integer distance = RecordDistanceToDataRow(RecordRowAtViewEdge(down));
      if (MultiShift) SelectionMoveBy(true, distance, false, false);
      else FDataLink->MoveBy(distance);
      break;
    }
    case VK_END:
      // ToEnd makes SelectionMoveBy extend the rows all the way to the last record.
      if (MultiShift) SelectionMoveBy(true, 1, false, true);
      else MoveToEdgeRecord(true);
      break;
    case VK_HOME:
      if (MultiShift) SelectionMoveBy(true, -1, false, true);
      else MoveToEdgeRecord(false);
      break;
    default: break;
  }
}

void TCustomDBGridX::CtrlDeleteKey() {
  // With no selection, or with the delete action disabled, Ctrl+Delete asks and then deletes
  // records. Otherwise the selection is deleted through the output hook, and only if CanDelete
  // allows it.
  if (!FEditActions.Contains(geaDeleteX) || FSelection->SelectionKind() == gstNon) DeleteRecordsAsked();
  else if (CanDelete()) RunGridOutputHook(goaDeleteSelectionX, this, false);
}

void TCustomDBGridX::EscapeKey() {
  FDataLink->Reset();
  ClearSelection();
  RestoreEditorMode();
  // WM_CANCELMODE ends any mouse mode or drag still running after Escape.
  if (GridState() != msIdle || RecordDragging() || GroupPanelDragging() || PanelTitleDragging())
    Perform(WM_CANCELMODE, 0, 0);
}

void TCustomDBGridX::PageKey(Word Key, bool MultiShift) {
  // At least one row, so a view with no visible data rows still moves a record. With 20 visible
  // rows, PageUp moves by -20.
  const Integer rows = std::max<Integer>(VisibleDataRowCount(), 1);
  const Integer page = Key == VK_PRIOR ? -rows : rows;
  if (MultiShift) {
    // Rows only, unless rectangle selections are allowed.
    SelectionMoveBy(true, page, !FAllowedSelections.Contains(gstRectangle), false);
    return;
  }
  ClearSelectionIfOption();
  // Before PageDown moves, the mem table is asked to fetch a page of records.
  if (Key == VK_NEXT && FMemTable) FMemTable->FetchRecords(rows);
  FDataLink->MoveBy(page);
}

void TCustomDBGridX::HomeEndKey(Word Key, bool MultiShift) {
  const bool end = Key == VK_END;
  // Home and End move to the first or last record when no column choice is possible; otherwise
  // they move to the first or last visible column.
  if (FOptions.Contains(dgRowSelect) || FVisibleColumns.Count() == 1) {
    if (MultiShift) {
      SelectionMoveBy(true, end ? 1 : -1, false, true);
      return;
    }
    ClearSelectionIfOption();
    MoveToEdgeRecord(end);
  } else if (end) {
    MoveCol(FColumns->Count() - 1, -1, MultiShift);
  } else {
    MoveCol(0, 1, MultiShift);
  }
}

void TCustomDBGridX::HorizontalKey(Word Key, bool MultiShift) {
  const bool left = Key == VK_LEFT;
  const Integer current = SelectedIndex();
  if (FOptions.Contains(dgRowSelect)) {
    // Row selection has no current column, so the arrows scroll the view by the horizontal step.
    ScrollByPixels(left ? -GetHorzScrollStep() : GetHorzScrollStep(), 0);
  } else if (MultiShift) {
    MoveCol(current + (left ? -1 : 1), left ? -1 : 1, true);
  } else if (PanelCellToCell()) {
    ClearSelectionIfOption();
    // Clearing the anchor lets the next vertical panel move start from the column reached here.
    FColumns->SetVertMoveAnchor(nullptr);
    // Direction 0 takes the neighbour in the panel layout exactly, without skipping hidden
    // columns.
    MoveCol(FColumns->NextInLine(SelectedColumn(), !left, false, false)->Index(), 0, false);
  } else {
    ClearSelectionIfOption();
    // MoveCol clamps the index, so Left from column 0 stays on it. If column 0 is hidden, the scan
    // runs off the edge and nothing moves.
    MoveCol(current + (left ? -1 : 1), left ? -1 : 1, false);
  }
}

void TCustomDBGridX::UpKey() {
  if (PanelCellToCell()) PanelVerticalMove(false);
  else PriorRow(true);
}

void TCustomDBGridX::DownKey() {
  // Down leaves the grid for a detail panel that is shown, before any other move is tried.
  if (FRowDetailPanel->Active() && FRowDetailPanel->Shown()) FocusDetailPanel();
  else if (PanelCellToCell()) PanelVerticalMove(true);
  else NextRow(true);
}

void TCustomDBGridX::InsertKey(TShiftState Shift) {
  TDataSet* dataSet = DataSet();
  if (Shift.Contains(ssShift)) {
    if (CanPaste() && FEditActions.Contains(geaPasteX)) RunGridOutputHook(goaPasteX, this, false);
  } else if (dataSet->CanModify() && !FReadOnly && FOptions.Contains(dgEditing)) {
    ClearSelectionIfOption();
    if (FAllowedOperations.Contains(alopInsertX)) InsertRecordInGroup();
    else if (FAllowedOperations.Contains(alopAppendX)) AppendRecord();
  }
}

void TCustomDBGridX::KeypadNodeKey(Word Key) {
  if (TreeViewShown()) {
    const Integer index = FMemTable->CurrentRecordIndex();
    if (index < 0) return;
    const bool expanded = FMemTable->RecordNodeInfo(index).Expanded;
    // The * key toggles the node, + expands it and - collapses it. Asking for the state the node
    // already has does nothing.
    const bool expand = Key == VK_MULTIPLY ? !expanded : Key == VK_ADD;
    if (expand == expanded) return;
    TDataSet* dataSet = DataSet();
    // The top row is remembered so that the view does not jump when nodes above it open or close.
    const Integer topRow = TopRow();
    {
      TDisableControlsLock controls(dataSet);
      const Integer target = FMemTable->SetNodeExpanded(index, expand);
      LockUpdates();
      // The guards end in reverse order: updates are unlocked before the data set's controls come
      // back.
      TScopeGuard unlock([this] { UnlockUpdates(); });
      if (target >= 0 && target != FMemTable->CurrentRecordIndex()) FMemTable->SetCurrentRecordIndex(target);
      else FMemTable->RefreshTreeView();
    }
    // Restored only while that row still exists.
    if (TopRow() != topRow && topRow < RowCount()) SetTopRow(topRow);
    Invalidate();
    UpdateVertScrollBar();
    return;
  }
  if (!FRowDetailPanel->Active() || !CurrentRowHasDetailPanel()) return;
  // Same mapping for the current row's detail panel: * toggles it, + shows it and - hides it.
  const bool show = Key == VK_MULTIPLY ? !FRowDetailPanel->Shown() : Key == VK_ADD;
  FRowDetailPanel->SetShown(show);
}

bool TCustomDBGridX::CurrentRowHasDetailPanel() { return RowHasDetailPanel(DataRowOfGridRow(Row())); }

void TCustomDBGridX::OpenDetailPanelByKey() {
  if (!CurrentRowHasDetailPanel()) return;
  FRowDetailPanel->SetShown(true);
  // SetShown(true) may leave the panel hidden; focus moves only if the panel did open.
  if (FRowDetailPanel->Shown()) FocusDetailPanel();
}

// Lets WMChar send *, + and - to KeyPress instead of the cell editor.
bool TCustomDBGridX::KeypadOperatesTreeOrPanel() const { return TreeViewShown() || FRowDetailPanel->Active(); }
