/*
 * Connects a control to one field, or to several when MultiField lists them, and falls back to an
 * unbound mode that holds its own value when there is neither a data source nor a field name.
 * Changes of the name, the multi-field flag or the data source go through RebindFields and
 * RefreshUnbound. Binding goes through AssignFields, which refreshes the editing state, reloads
 * the control through DataChangeHandler and checks the right-to-left window style. Every reload
 * and every store clears FValueModified, so MarkModified must follow the last reload of an edit.
 */
#include "grid/FieldDataLinkX.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/db/FieldAlignment.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Controls.h"
#include <algorithm>

// The control's own alignment is read through TControl's version, bypassing overrides; with no
// field, the control alone decides.
bool FieldUsesRightToLeftAlignment(const TControl* Control, const TField* Field) {
  return Control->TControl::UseRightToLeftAlignment() && (!Field || FieldAlignmentMayMirror(*Field));
}

TFieldDataLinkX::TFieldDataLinkX() { SetVisualControl(true); }

void TFieldDataLinkX::Fire(const TNotifyEvent& Handler) {
  if (Handler) Handler(this);
}

bool TFieldDataLinkX::IsLinkField(const TField* Field) const {
  return std::find(FFieldList.begin(), FFieldList.end(), Field) != FFieldList.end();
}

// A new name rebinds and may also flip the link between bound and unbound, since an empty name
// with no data source is unbound.
void TFieldDataLinkX::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  RebindFields();
  RefreshUnbound();
}

void TFieldDataLinkX::SetMultiField(bool Value) {
  if (Value == FMultiField) return;
  FMultiField = Value;
  RebindFields();
}

void TFieldDataLinkX::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  TDataLink::SetDataSource(Value);
  RefreshUnbound();
}

bool TFieldDataLinkX::ComputeUnbound() const { return DataSource() == nullptr && FFieldName.isEmpty(); }

// Acts only when the mode flips, and drops the old unbound value on either switch. Entering
// unbound mode also reloads the control from that null value.
void TFieldDataLinkX::RefreshUnbound() {
  const bool unbound = ComputeUnbound();
  if (unbound == FUnbound) return;
  FUnbound = unbound;
  FUnboundValue = Variant::Null();
  LayoutChanged();
  if (FUnbound) RecordChanged(nullptr);
}

// An inactive link or an empty name leaves the list empty.
void TFieldDataLinkX::RebindFields() {
  TFieldsArrX fields;
  if (Active() && !FFieldName.isEmpty()) {
    // A name that does not resolve leaves the control without a field, never on the old one.
    TScopeGuard unbind([this] { AssignFields(TFieldsArrX()); });
    TDataSet* dataSet = DataSet();
    if (FMultiField) {
      if (BoundControl) CollectListedFields(&fields, dataSet, BoundControl, FFieldName);
      else dataSet->GetFieldList(fields, FFieldName);
    } else if (BoundControl) {
      TField* field = dataSet->FindField(FFieldName);
      // The error names the bound control.
      if (!field) DatabaseError(QStringLiteral("Field '%1' not found").arg(FFieldName), BoundControl);
      fields.push_back(field);
    } else {
      fields.push_back(dataSet->FieldByName(FFieldName));
    }
    unbind.Dismiss();
  }
  AssignFields(fields);
}

void TFieldDataLinkX::AssignFields(const TFieldsArrX& Fields) {
  FFieldList = Fields;
  EditingChanged();
  RecordChanged(nullptr);
  SyncRightToLeft();
}

void TFieldDataLinkX::SyncRightToLeft() {
  auto* control = dynamic_cast<TWinControl*>(BoundControl);
  // A window not made yet takes the right style when it is.
  if (!control || !control->HandleAllocated() || !control->UseRightToLeftReading()) return;
  const bool alignedRight = control->WindowExStyle() & WS_EX_RIGHT;
  // Recreating the window rebuilds its extended style for the new first field; comparing first
  // avoids a needless recreation.
  if (alignedRight != FieldUsesRightToLeftAlignment(control, FirstField())) control->Perform(CM_RECREATEWND);
}

void TFieldDataLinkX::SetInEdit(bool Value) {
  if (Value == FInEdit) return;
  FInEdit = Value;
  FValueModified = false;
  Fire(EditingChangeHandler);
}

bool TFieldDataLinkX::IsActive() const { return FUnbound || (Active() && FirstField()); }

bool TFieldDataLinkX::CanChange() const {
  if (FUnbound) return true;
  const TField* field = FirstField();
  return field && field->CanModify();
}

// Unbound, editing starts unless the link is read-only or already editing. Bound, Edit asks the
// data set, and FInEdit follows through EditingChanged, so the result can be false when editing
// did not start.
bool TFieldDataLinkX::BeginValueEdit() {
  if (FUnbound) {
    if (!FInEdit && !ReadOnly()) {
      FInEdit = true;
      FValueModified = false;
      Fire(EditingChangeHandler);
    }
  } else if (CanChange()) {
    Edit();
  }
  return FInEdit;
}

void TFieldDataLinkX::WriteText(const String& Text) {
  if (FUnbound) {
    FUnboundValue = Variant(Text);
    RecordChanged(nullptr);
    return;
  }
  TField* field = FirstField();
  if (!field) return;
  // Memo fields take the raw string; other fields parse the text themselves.
  if (field->DataType() == ftMemo) field->SetAsString(Text);
  else field->SetText(Text);
}

void TFieldDataLinkX::WriteFieldValue(const Variant& Value) {
  if (FUnbound) {
    FUnboundValue = Value;
    RecordChanged(nullptr);
    return;
  }
  // With several fields, Value is an array in list order: fields A;B given [1, 'x'] set A to 1 and
  // B to 'x'. A null Value nulls every field.
  if (FFieldList.size() > 1) {
    const bool null = VariantValuesEqual(Value, Variant::Null());
    for (size_t i = 0; i < FFieldList.size(); ++i)
      FFieldList[i]->SetValue(null ? Variant::Null() : Value[int(i)]);
    return;
  }
  if (TField* field = FirstField()) field->SetValue(Value);
}

void TFieldDataLinkX::ActiveChanged() {
  RebindFields();
  Fire(ActiveChangeHandler);
}

void TFieldDataLinkX::LayoutChanged() { RebindFields(); }

void TFieldDataLinkX::DataEvent(TDataEvent Event, intptr_t Info) {
  TDataLink::DataEvent(Event, Info);
  if (Event != deDisabledStateChange) return;
  // Nonzero Info rebinds; zero drops the fields without notifying anyone.
  if (Info) RebindFields();
  else FFieldList.clear();
}

void TFieldDataLinkX::EditingChanged() { SetInEdit(Editing() && CanChange()); }

void TFieldDataLinkX::RecordChanged(TField* Field) {
  // Changes to fields outside the list are ignored; nullptr means the whole record.
  if (Field && !IsLinkField(Field)) return;
  Fire(DataChangeHandler);
  FValueModified = false;
}

void TFieldDataLinkX::UpdateData() {
  if (FUnbound) {
    if (FValueModified) Fire(UpdateDataHandler);
    // An unbound edit ends on every store, whereas a bound one follows the data set's state.
    FInEdit = false;
  } else if (FValueModified && FirstField()) {
    Fire(UpdateDataHandler);
  }
  FValueModified = false;
}

void TFieldDataLinkX::FocusControl(TField*& Field) {
  if (!Field || !IsLinkField(Field)) return;
  auto* control = dynamic_cast<TWinControl*>(BoundControl);
  if (!control || !control->CanFocus()) return;
  // Clearing Field tells the caller this link took the focus request.
  Field = nullptr;
  control->SetFocus();
}
