// What the in-place editor starts with for a cell and how its text goes back into the data
// set: through a pick list with the not-in-list event, through a key list into a key, through
// a lookup field's key fields, or as the field's text.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXInplaceEdit.h"

namespace {
bool IsMemoType(TFieldType Type) { return Type == ftMemo || Type == ftOraClob; }
}  // namespace

TInplaceEdit* TCustomDBGridX::MakeInplaceEditor() { return new TDBGridInplaceEdit(this); }

TDBGridInplaceEdit* TCustomDBGridX::DBInplaceEditor() const { return dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor()); }

// Reloads the editor only when the change touches the selected cell. That means Field is null,
// Field is the selected field, or Field is one of the key fields a lookup field is built on,
// matched case-insensitively in its semicolon-separated list. If the column would load the same
// text the editor already shows, nothing is reloaded.
void TCustomDBGridX::ReloadEditorAfterChange(TField* Field) {
  TDBGridInplaceEdit* editor = DBInplaceEditor();
  TColumnX* column = SelectedColumn();
  TField* selected = SelectedField();
  if (!editor || !editor->IsWindowShown() || !column || !selected || !FDataLink->Active()) return;
  const bool keyOfLookup = Field && selected->Lookup() &&
                           selected->KeyFields().split(u';').contains(Field->FieldName(), Qt::CaseInsensitive);
  if (Field && Field != selected && !keyOfLookup) return;
  Variant key;
  if (column->LoadEditorText(key) == editor->Text()) return;
  editor->ReloadKeepingList();
}

// With a row panel active, the edited column is FRowPanelColumn whatever ACol is. A key-list
// column shows the pick-list entry at the position of the field's text in the key list. With keys
// "1","2" and picks "One","Two", field text "2" shows "Two". A key without a matching pick gives
// an empty text.
String TCustomDBGridX::GetCellEditText(Integer ACol, Integer) {
  if (!FDataLink->Active()) return String();
  const Integer index = FRowPanel->Active() ? FRowPanelColumn : GridColToColumnIndex(ACol);
  if (index < 0 || index >= FColumns->Count()) return String();
  TColumnX* column = FColumns->Items(index);
  TField* field = column->Field();
  if (!field) return String();
  if (column->KeyList()->Count() > 0) {
    const Integer i = column->KeyList()->IndexOf(field->Text());
    return i >= 0 && i < column->PickList()->Count() ? column->PickList()->Strings(i) : String();
  }
  if (FDrawMemoText && IsMemoType(field->DataType())) {
    String text = field->AsString();
    // CRLF is first cut to LF and then every LF becomes CRLF, so mixed breaks end up uniform
    // without doubling: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  }
  return field->Text();
}

// The column's own mask wins. A key-list column gets no field mask, because it edits pick texts
// rather than stored values.
String TCustomDBGridX::GetCellEditMask(Integer ACol, Integer) {
  if (!FDataLink->Active()) return String();
  const Integer index = FRowPanel->Active() ? FRowPanelColumn : GridColToColumnIndex(ACol);
  if (index < 0 || index >= FColumns->Count()) return String();
  TColumnX* column = FColumns->Items(index);
  if (!column->EditMask().isEmpty()) return column->EditMask();
  if (column->Field() && column->KeyList()->Count() == 0) return column->Field()->EditMask();
  return String();
}

// A key-list column edits the shown texts of its keys, which the field's size does not bound.
Integer TCustomDBGridX::GetCellEditMaxLength() {
  TColumnX* column = SelectedColumn();
  TField* field = SelectedField();
  if ((column && column->KeyList()->Count() > 0) || !field) return 0;
  // Zero stands for no limit, which every non-string field also gets.
  if (field->DataType() != ftString && field->DataType() != ftWideString) return 0;
  return field->Size();
}

// The text is only kept here; UpdateData later writes it into the data set.
void TCustomDBGridX::StoreCellEditText(Integer, Integer, const String& Value) { FEditText = Value; }

// Editing needs update permission or an insert under way. When the data set is empty, it also
// needs insert or append permission.
bool TCustomDBGridX::GridAllowsEdit() const {
  if (!FDataLink->Active()) return false;
  TDataSet* dataSet = DataSet();
  return (FAllowedOperations.Contains(alopUpdateX) || dataSet->State() == dsInsert) &&
         (!dataSet->IsEmpty() || FAllowedOperations.Contains(alopInsertX) || FAllowedOperations.Contains(alopAppendX));
}

void TCustomDBGridX::FireEditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

// Field names are compared case-insensitively; the first match wins, and nullptr means none.
TColumnX* TCustomDBGridX::FindColumnByFieldName(const String& Name) const {
  for (Integer i = 0; i < FColumns->Count(); ++i)
    if (SameText(FColumns->Items(i)->FieldName(), Name)) return FColumns->Items(i);
  return nullptr;
}

// Writes FEditText back according to the column's kind. A column with no field takes the text as
// both its text and its value.
void TCustomDBGridX::UpdateData() {
  TColumnX* column = SelectedColumn();
  if (!column) return;
  TField* field = column->Field();
  const String text = FEditText;
  if (!field) {
    column->ApplyValue(text, Variant(text), true);
    return;
  }
  switch (column->CellKind()) {
    case TColumnX::ckPickList:
      // Before the text is applied unchanged, a text absent from the pick list is offered to the
      // not-in-list handler.
      if (column->OnNotInList && column->PickList()->IndexOf(text) < 0) {
        bool accept = false;
        column->OnNotInList(column, text, accept);
      }
      column->ApplyValue(text, Variant(text), true);
      return;
    case TColumnX::ckKeyList: {
      // The key stored is the one at the pick text's position: with picks "One","Two" and keys
      // "1","2", the text "Two" stores "1". An empty text stores Null.
      const Integer i = column->PickList()->IndexOf(text);
      if (i >= 0 && i < column->KeyList()->Count()) {
        FEditKeyValue = Variant(column->KeyList()->Strings(i));
      } else if (text.isEmpty()) {
        FEditKeyValue = Variant::Null();
      } else if (column->OnNotInList) {
        // A text no key stands for gives no key, unless the handler makes it known.
        bool accept = false;
        column->OnNotInList(column, text, accept);
        // After the handler runs, the text gets a key only if it now stands in the pick list at a
        // position the key list covers.
        const Integer again = accept ? column->PickList()->IndexOf(text) : -1;
        FEditKeyValue = again >= 0 && again < column->KeyList()->Count() ? Variant(column->KeyList()->Strings(again))
                                                                          : Variant::Null();
      }
      // Without a handler such a text keeps the key the editor holds: the record's own, or the
      // one last chosen from its list.
      column->ApplyValue(text, FEditKeyValue, false);
      return;
    }
    default: break;
  }
  // A lookup field finds its key by locating the text, case-insensitively, in the list data set's
  // result field.
  if (field->Lookup() && !field->KeyFields().isEmpty()) {
    TDataSet* list = column->ListDataSet();
    const TLocateOptions exact{loCaseInsensitive};
    const auto located = [&] {
      return list && list->Active() && list->Locate(field->LookupResultField(), Variant(text), exact);
    };
    // The handler is asked only when no key is held yet, the text is not empty and the locate
    // fails. If it accepts and the text can then be located, the key is read from the located
    // record's lookup key fields.
    if (FEditKeyValue.IsNull() && !text.isEmpty() && column->OnNotInList && !located()) {
      bool accept = false;
      column->OnNotInList(column, text, accept);
      if (accept && located()) FEditKeyValue = list->FieldValues(field->LookupKeyFields());
    }
    if (FieldCanModifyX(field)) {
      // Edit puts the data set into edit state before the key value is applied.
      field->DataSet()->Edit();
      column->ApplyValue(text, FEditKeyValue, false);
    }
    if (FDrawMemoText && IsMemoType(field->DataType())) field->SetAsString(text);
    else field->SetText(text);
    return;
  }
  // Any other field gets the text as both text and value.
  column->ApplyValue(text, Variant(text), true);
}
