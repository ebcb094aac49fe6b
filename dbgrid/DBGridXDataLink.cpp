// The grid's data link (field mapping and the data set's notifications) and its list of
// selected records.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"

namespace {
const char* const STooManyColumns = "Grid requested to display more than 256 columns";
}

// ---- data link

bool TGridDataLinkX::AddMapping(const String& FieldName) {
  // The limit is checked before anything changes, so a raise leaves the map and count untouched.
  if (FMappedFieldCount >= MaxMapping) RaiseGridError(QString::fromLatin1(STooManyColumns));
  TDataSet* dataSet = DataSet();
  TField* field = nullptr;
  // With a sparse map, an unknown name gives a null field and its slot is stored as -1; otherwise
  // FieldByName is used.
  if (dataSet) field = FSparseMap ? dataSet->FindField(FieldName) : dataSet->FieldByName(FieldName);
  if (FMappedFieldCount >= Integer(FFieldIndexMap.size())) {
    // Capacity starts at 8 and doubles, capped at MaxMapping. For example, size 8 with count 8
    // grows to 16, and the new slots are filled with -1. If the cap does not exceed the count, the
    // capacity becomes count+1.
    Integer capacity = FFieldIndexMap.empty() ? 8 : Integer(std::min<Int64>(Int64(FFieldIndexMap.size()) * 2, MaxMapping));
    if (capacity <= FMappedFieldCount) capacity = FMappedFieldCount + 1;
    FFieldIndexMap.resize(size_t(capacity), -1);
  }
  // The slot holds the field's position in the data set's Fields list, not a pointer; GetFields
  // resolves it on each call.
  FFieldIndexMap[size_t(FMappedFieldCount)] = field ? dataSet->Fields()->IndexOf(field) : -1;
  if (field) field->FreeNotification(FGrid);
  ++FMappedFieldCount;
  // The result is always true; failure is only ever reported by the raise above.
  return true;
}

void TGridDataLinkX::ClearMapping() {
  FFieldIndexMap.clear();
  FMappedFieldCount = 0;
}

TField* TGridDataLinkX::GetFields(Integer I) const {
  // Null is returned for an out-of-range I, an unmapped slot, no data set, or a stored index past
  // the current FieldCount.
  if (I < 0 || I >= FMappedFieldCount) return nullptr;
  const Integer index = FFieldIndexMap[size_t(I)];
  TDataSet* dataSet = DataSet();
  if (index < 0 || !dataSet || index >= dataSet->FieldCount()) return nullptr;
  return dataSet->Fields()->Fields(index);
}

bool TGridDataLinkX::GetDefaultFields() const {
  TDataSet* dataSet = DataSet();
  // Having no data set counts as default fields. With a sparse map, any unmapped slot makes the
  // result false.
  if (!dataSet) return true;
  bool result = dataSet->DefaultFields();
  if (result && FSparseMap)
    for (Integer i = 0; i < FMappedFieldCount; ++i)
      if (FFieldIndexMap[size_t(i)] < 0) return false;
  return result;
}

void TGridDataLinkX::Reset() {
  // With pending editor text, the change is routed through RecordChanged(nullptr), which also
  // clears FEditorModified; otherwise the data set's pending changes are cancelled.
  if (FEditorModified) RecordChanged(nullptr);
  else if (DataSet()) DataSet()->Cancel();
}

void TGridDataLinkX::NoteBookmark() {
  // FLastBookmark is refreshed after each active change, data set change and scroll.
  if (Active() && DataSet()) FLastBookmark = DataSet()->Bookmark();
}

void TGridDataLinkX::ActiveChanged() {
  FGrid->HandleLinkActiveChange(Active());
  FEditorModified = false;
  NoteBookmark();
}

void TGridDataLinkX::DataEvent(TDataEvent Event, intptr_t Info) {
  TDataLink::DataEvent(Event, Info);
  if (Event == deDisabledStateChange) FGrid->Columns()->ClearFieldCaches();
}

void TGridDataLinkX::DataSetChanged() {
  FGrid->HandleDataSetChange();
  FEditorModified = false;
  NoteBookmark();
}

void TGridDataLinkX::DataSetScrolled(Integer Distance) {
  FGrid->ScrollByRecords(Distance);
  NoteBookmark();
}

void TGridDataLinkX::LayoutChanged() {
  const bool saved = FGrid->FLinkLayoutChanging;
  // The previous value is restored rather than false, so a nested LayoutChanged keeps the outer
  // call's state. The inner scope restores it before the base LayoutChanged runs.
  FGrid->FLinkLayoutChanging = true;
  {
    TScopeGuard restore([&] { FGrid->FLinkLayoutChanging = saved; });
    FGrid->RequestLayout();
  }
  TDataLink::LayoutChanged();
}

void TGridDataLinkX::FocusControl(TField*& Field) {
  if (!Field) return;
  FGrid->SelectColumnOfField(Field);
  // Setting Field to null tells the caller, through the reference, that the grid took the focus;
  // editor mode then opens on that field.
  if (FGrid->SelectedField() == Field && FGrid->TakeFocus()) {
    Field = nullptr;
    FGrid->SetEditorMode(true);
  }
}

void TCustomDBGridX::SelectColumnOfField(TField* Field) {
  for (Integer i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->Field() == Field) SetSelectedIndex(i);
}

void TGridDataLinkX::EditingChanged() { FGrid->InvalidateIndicator(); }

void TGridDataLinkX::RecordChanged(TField* Field) {
  FGrid->HandleRecordChange(Field);
  FEditorModified = false;
}

void TGridDataLinkX::UpdateData() {
  // FUpdatingData makes a nested UpdateData return at once, and the guard clears the flag even
  // when the commit throws.
  if (FUpdatingData) return;
  FUpdatingData = true;
  TScopeGuard done([&] { FUpdatingData = false; });
  if (FEditorModified) {
    FGrid->CommitEditorText();
    FGrid->UpdateData();
    FEditorModified = false;
  }
}

// ---- selected records

TDataSet* TBookmarkListX::GetDataSet() const { return FGrid->DataSet(); }

void TBookmarkListX::RefreshView() { FGrid->Invalidate(); }

void TBookmarkListX::MarkCurrentRow(bool Select) {
  TDataSet* dataSet = GetDataSet();
  // Selecting is ignored when there is no data set or it is empty, but deselecting still proceeds.
  if (Select && (!dataSet || dataSet->IsEmpty())) return;
  TBMListX::MarkCurrentRow(Select);
  FGrid->InvalidateCurrentRow();
  TDBGridXSelection* selection = FGrid->Selection();
  // Once any bookmark is marked, a selection of another kind is cleared and the kind switches to
  // record bookmarks.
  if (selection->SelectionKind() != gstRecordBookmarks && GetCount() > 0) {
    selection->Clear();
    selection->SetSelectionKind(gstRecordBookmarks);
  }
}

void TBookmarkListX::ListChanged() {
  TBMListX::ListChanged();
  FGrid->Selection()->DropEmptyKind();
  FGrid->Selection()->SelectionChanged();
}

void TBookmarkListX::SelectionChanged() { FGrid->Selection()->DropEmptyKind(); }

void TBookmarkListX::ClearBookmarks() {
  TBMListX::ClearBookmarks();
  FGrid->Selection()->SelectionChanged();
}

void TBookmarkListX::SelectionToGridRect(TGridRectX& Rect) {
  // Rect stays all -1 when the link is inactive or nothing is marked.
  Rect = {-1, -1, -1, -1};
  if (!FGrid->GridDataLink()->Active() || GetCount() == 0) return;
  const TShownRecords shown = ShownRecordsOf(FGrid);
  for (size_t i = 0; i < shown.Bookmarks.size(); ++i) {
    if (IndexOfBookmark(shown.Bookmarks[i]) < 0) continue;
    // The rectangle spans every column, from the first shown marked row to the last. For example,
    // with rows 3, 4 and 5 shown and only 3 and 5 marked, Top is 3 and Bottom is 5, so row 4 falls
    // inside as well.
    if (Rect.Top < 0) Rect = {0, shown.Rows[i], FGrid->ColCount() - 1, shown.Rows[i]};
    Rect.Bottom = shown.Rows[i];
  }
}
