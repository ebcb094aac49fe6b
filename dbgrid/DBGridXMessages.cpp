// Window messages the data-aware grid answers in its own way: the vertical scroll bar and the
// mouse wheel move the current record, the horizontal bar tracks its thumb as the settings
// ask, Escape is wanted while there are unsaved changes, typed characters are wanted for the
// incremental search, composed input goes into the editor, and a size change that arrives
// while the layout is locked waits for the lock to end.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXInplaceEdit.h"
#include "grid/ButtonFacesX.h"
#include "grid/PopupListboxX.h"
#include "platform/rtl/ScopeGuards.h"

void TCustomDBGridX::PerformAsThumbPosition(const TMessage& Message) {
  Perform(Message.Msg, (WPARAM(Message.WParam) & ~WPARAM(0xFFFF)) | WPARAM(SB_THUMBPOSITION), Message.LParam);
}

void TCustomDBGridX::WMScroll(TMessage& Message) {
  // Rows scrolled by pixels: the base grid's bar, whose thumb follows the drag.
  if (Message.Msg == WM_VSCROLL && RowsPastBuffer() && BaseGridOwnsVertBar()) {
    if (TWMScroll{Message}.ScrollCode() == SB_THUMBTRACK) return PerformAsThumbPosition(Message);
    TCustomGridX::WMScroll(Message);
    return;
  }
  if (Message.Msg == WM_VSCROLL && RowsPastBuffer()) return HandleVScroll(Message);
  if (Message.Msg == WM_HSCROLL) {
    const TWMScroll scroll{Message};
    if (FHorzScrollBar->Tracking() && scroll.ScrollCode() == SB_THUMBTRACK) return PerformAsThumbPosition(Message);
    TCustomGridX::WMScroll(Message);
    UpdateExtHorzScrollBar();
    return;
  }
  if (!FDataLink->Active()) {
    TCustomGridX::WMScroll(Message);
    return;
  }
  const TWMScroll scroll{Message};
  const Integer page = std::max<Integer>(RowCount() - HeaderRowCount(), 1);
  const Integer position = scroll.Pos();
  switch (scroll.ScrollCode()) {
    case SB_LINEUP: MoveRecordsBy(-FDataLink->ActiveRecord() - 1); break;
    case SB_LINEDOWN: MoveRecordsBy(FDataLink->RecordCount() - FDataLink->ActiveRecord()); break;
    case SB_PAGEUP: MoveRecordsBy(-page); break;
    case SB_PAGEDOWN: MoveRecordsBy(page); break;
    case SB_THUMBPOSITION:
      if (FThumbTrackMoved) {
        FThumbTrackMoved = false;
        break;
      }
      if (!FVertBarGivesRecNos) {
        // Five places: the first record, a page up, nothing, a page down, the last record.
        switch (position) {
          case 0: MoveToEdgeRecord(false); break;
          case 1: MoveRecordsBy(-page); break;
          case 3: MoveRecordsBy(page); break;
          case 4: MoveToEdgeRecord(true); break;
          default: break;
        }
      } else if (position <= 1) {
        MoveToEdgeRecord(false);
      } else if (position >= FSumList->GetVirtualRecordCount()) {
        MoveToEdgeRecord(true);
      } else if (CloseDetailPanelForMove()) {
        FSumList->SetVirtualRecNo(position);
      }
      break;
    case SB_THUMBTRACK:
      // Without record numbers the thumb stands on one of five places, not on a record: a
      // move by the place less the record number would jump anywhere, and the release that
      // follows would then be skipped instead of going to the first or last record.
      if (FVertScrollBar->Tracking() && FVertBarGivesRecNos) {
        MoveRecordsBy(position - FSumList->GetVirtualRecNo());
        FThumbTrackMoved = true;
      }
      break;
    case SB_TOP: MoveToEdgeRecord(false); break;
    case SB_BOTTOM: MoveToEdgeRecord(true); break;
    default: break;
  }
}

bool TCustomDBGridX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!FDataLink->Active()) return TCustomGridX::DoMouseWheelDown(Shift, MousePos);
  // Rows scrolled by pixels ask the handler first; over a buffer the wheel moves the record.
  if (!RowsPastBuffer()) {
    FDataLink->MoveBy(1);
    return true;
  }
  if (!TCustomControl::DoMouseWheelDown(Shift, MousePos)) MemTableRowsWheel(1, Shift);
  return true;
}

bool TCustomDBGridX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!FDataLink->Active()) return TCustomGridX::DoMouseWheelUp(Shift, MousePos);
  // Rows scrolled by pixels ask the handler first; over a buffer the wheel moves the record.
  if (!RowsPastBuffer()) {
    FDataLink->MoveBy(-1);
    return true;
  }
  if (!TCustomControl::DoMouseWheelUp(Shift, MousePos)) MemTableRowsWheel(-1, Shift);
  return true;
}

// Rows of a memory table: Shift moves to the next (or prior) record, Shift with Ctrl moves
// the record by a page of rows shown, as the keys do; Ctrl alone scrolls a page of rows, the
// plain wheel scrolls the rows by pixels; the record stays.
void TCustomDBGridX::MemTableRowsWheel(Integer Direction, TShiftState Shift) {
  const Integer page = std::max<Integer>(VisibleDataRowCount(), 1);
  if (Shift.Contains(ssShift) && Shift.Contains(ssCtrl)) FDataLink->MoveBy(Direction * page);
  else if (Shift.Contains(ssShift)) MoveToNextRecordRow(Direction);
  else if (Shift.Contains(ssCtrl)) ScrollToRow(TopRow() + Direction * page, false);
  else if (IsSmoothVertScroll()) ScrollByPixels(0, Direction * GetVertScrollStep());
  else ScrollToRow(TopRow() + Direction, false);
}

// A group row holds no record: the move goes past it to the next row shown that holds one.
void TCustomDBGridX::MoveToNextRecordRow(Integer Direction) {
  const Integer row = NextRecordDataRow(Direction);
  if (row >= 0) FDataLink->MoveBy(RecordDistanceToDataRow(row));
}

// Escape cancels an edit in the grid before a dialog's Cancel button can take it.
void TCustomDBGridX::CMWantSpecialKey(TMessage& Message) {
  TCustomGridX::CMWantSpecialKey(Message);
  if (Word(Message.WParam) == VK_ESCAPE && FDataLink->Active() && DataSet()->Modified()) Message.Result = 1;
}

void TCustomDBGridX::WMGetDlgCode(TMessage& Message) {
  TCustomGridX::WMGetDlgCode(Message);
  if (FOptionsX.Contains(dghPreferIncSearch)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomDBGridX::WMImeStartComposition(TMessage& Message) {
  TCustomGridX::Dispatch(Message);
  EnterEditorMode();
}

// Button faces are cached in the system colours of their time.
void TCustomDBGridX::CMSysColorChange(TMessage& Message) {
  TCustomGridX::CMSysColorChange(Message);
  ResetButtonBitmapCache();
}

// A wheel turned over the grid while one of its lists is open scrolls that list.
void TCustomDBGridX::CMMouseWheel(TMessage& Message) {
  TDBGridInplaceEdit* editor = DBInplaceEditor();
  TWinControl* target = nullptr;
  if (editor && editor->ListVisible() && editor->ActiveList()) target = editor->ActiveList();
  else if (FFilterEdit && FFilterEdit->Visible() && FFilterEditMode) target = FFilterEdit;
  else if (FFilterListDropped && FFilterList) target = FFilterList;
  // A control that does not use the wheel hands it to its parent, which may be this grid.
  if (!target || FWheelRouting) {
    TCustomGridX::CMMouseWheel(Message);
    return;
  }
  FWheelRouting = true;
  TScopeGuard routed([this] { FWheelRouting = false; });
  target->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  Message.Result = 1;
}

void TCustomDBGridX::FollowClientSize() {
  UpdateRowCount();
  if (RowsPastBuffer()) ClampTopRow();
  UpdateVertScrollBar();
  UpdateFilterEditor(false);
}

void TCustomDBGridX::HandleSizeChange() {
  FSizeChangedWhileLocked = false;
  if (FAutoFitColWidths || (IndicatorShown() && IndicatorWidthOf() != FIndicatorWidth)) {
    RequestLayout();
    RefreshEditors();
  } else {
    FollowClientSize();
  }
}

void TCustomDBGridX::RefreshEditors() {
  TDBGridInplaceEdit* editor = DBInplaceEditor();
  if (editor && editor->ListVisible()) editor->KeepingListOpen([this] { ReloadEditor(); });
  else ReloadEditor();
  if (FFilterEdit && FFilterEditMode) UpdateFilterEditor(true);
}
