// What a column shows and writes for the data set's current record: cell kinds, display and
// edit texts through key and pick lists, check-box states, stepping, and the one road by
// which values go back into the field.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXRoutines.h"
#include "grid/LibraryRoutinesX.h"
#include <limits>
#include <utility>

namespace {
// These are the field types whose check box is stored as a number (1 checked, 0 unchecked). ftWord
// is left out, so a word field's check-box state is read by text against the key list.
bool IsCheckboxNumericType(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return true;
    default: return false;
  }
}

// Adds ftWord so that StepValue can step word fields by number, even though their check box works
// by text.
bool IsSteppableType(TFieldType Type) { return IsCheckboxNumericType(Type) || Type == ftWord; }

// The values an integer field of Type can hold.
std::pair<Int64, Int64> IntegralFieldRange(TFieldType Type) {
  switch (Type) {
    case ftSmallint: return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case ftWord: return {0, std::numeric_limits<quint16>::max()};
    // Any type other than ftSmallint and ftWord gets the full Integer range.
    default: return {std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()};
  }
}

bool IsMemoType(TFieldType Type) { return Type == ftMemo || Type == ftOraClob; }

// Returns the first ';'-separated entry, trimmed: for "Y; Yes" it gives "Y", and without a ';' it
// gives the whole string trimmed.
String FirstValueOf(const String& Items) {
  const qsizetype end = Items.indexOf(u';');
  return (end < 0 ? Items : Items.left(end)).trimmed();
}

// Key values of a lookup field's KeyFields in its own data set.
Variant KeyValuesOf(TField* Field) { return Field->DataSet()->FieldValues(Field->KeyFields()); }
}  // namespace

// With no Format, the field's own DisplayText is used. Otherwise numeric fields go through
// FormatFloat and date-time or timestamp fields through FormatDateTime; a null field or any other
// type yields an empty string.
String FormatFieldValue(TField* Field, const String& Format) {
  if (Format.isEmpty()) return Field->DisplayText();
  if (Field->IsNull()) return String();
  if (dynamic_cast<TNumericField*>(Field)) return FormatFloat(Format, Field->AsFloat());
  if (dynamic_cast<TDateTimeField*>(Field) || Field->DataType() == ftTimeStamp)
    return FormatDateTime(Format, Field->AsDateTime());
  return String();
}

// Tells whether Text equals one of the ';'-separated entries of Items, compared case-insensitively
// after trimming. An empty Text matches an empty Items or an empty entry, as in "a;;b" or "a;".
bool MatchesValueList(const String& Items, const String& Text) {
  if (Items.isEmpty() && Text.isEmpty()) return true;
  for (const String& value : Items.split(u';'))
    if (AnsiSameText(value.trimmed(), Text)) {
      if (!value.trimmed().isEmpty() || Text.isEmpty()) return true;
    }
  return Items.endsWith(u';') && Text.isEmpty();
}

// Counts as present only when the lookup data set exists and is open and the field is not null; no
// key is actually looked up.
bool LookupValueExists(TField* Field) {
  return Field->LookupDataSet() && Field->LookupDataSet()->Active() && !Field->IsNull();
}

// The order of the tests decides the kind: check boxes win, then graphic blobs (only when the grid
// draws graphics), lookups, a pick list without keys, an image list not showing text, then key
// plus pick lists. For example, a column with both lists and an image-only image list is
// ckImageList.
TColumnX::TCellKindX TColumnX::CellKind() const {
  if (Checkboxes()) return ckCheckbox;
  TField* field = Field();
  if (field && field->IsBlob() && field->DataType() == ftGraphic && Grid() && Grid()->DrawGraphicData())
    return ckGraphic;
  if (field && field->Lookup()) return ckLookup;
  const bool picks = PickList()->Count() > 0;
  const bool keys = KeyList()->Count() > 0;
  if (picks && !keys) return ckPickList;
  if (FImageList && !FShowImageAndText) return ckImageList;
  if (keys && picks) return ckKeyList;
  return ckText;
}

String TColumnX::DisplayText() const {
  TField* field = Field();
  if (!field) return String();
  const TCellKindX kind = CellKind();
  if (kind == ckImageList) return String();
  // The field text is found in the key list, and the pick-list item at the same index is shown. A
  // miss shows the pick-list item at FNotInKeyListIndex, or empty text if that index is out of
  // range.
  if (KeyList()->Count() > 0) {
    const Integer i = KeyList()->IndexOf(field->Text());
    if (i >= 0 && i < PickList()->Count()) return PickList()->Strings(i);
    if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < PickList()->Count())
      return PickList()->Strings(FNotInKeyListIndex);
    return String();
  }
  if (IsMemoType(field->DataType()) && Grid() && Grid()->DrawMemoText()) return field->AsString();
  // The special drop-down row's text replaces the value when the key values equal the row's value.
  // It also does so when the row is shown for missing keys and the lookup data set is closed or
  // absent, or the field is null.
  if (kind == ckLookup && FDropDownSpecRow->Visible() && !field->KeyFields().isEmpty()) {
    const Variant keys = KeyValuesOf(field);
    if (VariantValuesEqual(keys, FDropDownSpecRow->Value()) ||
        (FDropDownSpecRow->ShowIfNotInKeyList() && !LookupValueExists(field)))
      return FDropDownSpecRow->ReadCellText(0);
  }
  return FormatFieldValue(field, FDisplayFormat);
}

// Key-list and lookup columns edit the same text they display; other columns edit the field's
// Text, or the whole memo string when memo text is drawn.
String TColumnX::EditText() const {
  TField* field = Field();
  if (!field || CellKind() == ckImageList) return String();
  if (KeyList()->Count() > 0 || CellKind() == ckLookup) return DisplayText();
  TCustomDBGridX* grid = Grid();
  if (grid && grid->DrawMemoText() && IsMemoType(field->DataType())) return field->AsString();
  return field->Text();
}

// Key is cleared first and gets the lookup key values, or the special row's value, only for lookup
// fields with key fields. The text finally passes through OnGetCellParams in edit mode, so a
// handler can replace it.
String TColumnX::LoadEditorText(Variant& Key) {
  String text;
  Key = Variant::Null();
  TCustomDBGridX* grid = Grid();
  TField* field = Field();
  if (!grid || !grid->GridDataLink()->Active() || !field) return text;
  if (KeyList()->Count() > 0) {
    const Integer i = KeyList()->IndexOf(field->Text());
    if (i >= 0 && i < PickList()->Count()) text = PickList()->Strings(i);
  } else if (grid->DrawMemoText() && IsMemoType(field->DataType())) {
    text = field->AsString();
    // CRLF pairs become LF first and every LF then becomes CRLF, so "a\r\nb\nc" ends as
    // "a\r\nb\r\nc" without a doubled CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  } else {
    text = field->Text();
  }
  if (field->Lookup() && !field->KeyFields().isEmpty()) {
    const Variant keys = KeyValuesOf(field);
    if (FDropDownSpecRow->Visible() && (VariantValuesEqual(keys, FDropDownSpecRow->Value()) ||
                                        (FDropDownSpecRow->ShowIfNotInKeyList() && !LocateLookupRecord()))) {
      Key = FDropDownSpecRow->Value();
      text = FDropDownSpecRow->ReadCellText(0);
    } else {
      Key = keys;
    }
  }
  TColCellParamsX params;
  params.Text = text;
  params.Font = grid->Canvas()->Font();
  FireGetCellParams(true, &params);
  return params.Text;
}

TDataSet* TColumnX::LookupDataSet() const {
  TField* field = Field();
  return field ? field->LookupDataSet() : nullptr;
}

// The drop-down box's list source, when it has a data set, takes precedence over the field's
// lookup data set.
TDataSet* TColumnX::ListDataSet() const {
  TDataSource* source = FDropDownBox->ListSource();
  if (source && source->DataSet()) return source->DataSet();
  return LookupDataSet();
}

// Requires the list data set to be open, then locates the field's key values case-insensitively in
// the lookup data set, which moves that data set's cursor.
bool TColumnX::LocateLookupRecord() const {
  TField* field = Field();
  TDataSet* list = ListDataSet();
  if (!field || !list || !list->Active()) return false;
  TDataSet* lookup = LookupDataSet();
  if (!lookup) return false;
  return lookup->Locate(field->LookupKeyFields(), KeyValuesOf(field), TLocateOptions{loCaseInsensitive});
}

// Returns 1 for checked, 0 for unchecked and 2 for grey. Boolean and numeric fields without a key
// list are read directly, with null giving 2 and only exactly 1 being checked (2.5 gives 0). Other
// fields match their text against key-list entry 0 for checked and entry 1 for unchecked.
Integer TColumnX::CheckboxState() const {
  TField* field = Field();
  if (!field) return 0;
  const bool keys = KeyList()->Count() > 0;
  if (field->DataType() == ftBoolean && !keys) return field->IsNull() ? 2 : field->AsBoolean() ? 1 : 0;
  if (IsCheckboxNumericType(field->DataType()) && !keys) return field->IsNull() ? 2 : field->AsFloat() == 1 ? 1 : 0;
  const String text = field->Text();
  if (KeyList()->Count() > 0 && MatchesValueList(KeyList()->Strings(0), text)) return 1;
  if (KeyList()->Count() > 1 && MatchesValueList(KeyList()->Strings(1), text)) return 0;
  return 2;
}

// Writes the state by the same rules CheckboxState uses to read it. State 2 writes null, and
// booleans and numbers get a value. Other fields get the first entry of the matching key-list item
// as text, so a key list "Y;Yes", "N" with State 0 writes "N".
void TColumnX::SetCheckboxState(Integer State) {
  TField* field = Field();
  if (!field) return;
  if (State == 2) {
    ApplyValue(String(), Variant::Null(), false);
  } else if (field->DataType() == ftBoolean) {
    ApplyValue(String(), Variant(State == 1), false);
  } else if (IsCheckboxNumericType(field->DataType())) {
    ApplyValue(String(), Variant(State == 1 ? 1 : 0), false);
  } else {
    const Integer item = State == 1 ? 0 : 1;
    const String text = item < KeyList()->Count() ? FirstValueOf(KeyList()->Strings(item)) : String();
    ApplyValue(text, Variant(text), true);
  }
}

// The index comes from the key list, else the pick list, else the field read as an integer with -1
// as default. A result of -1 becomes FNotInKeyListIndex.
Integer TColumnX::ImageIndexOfValue() const {
  TField* field = Field();
  if (!field) return -1;
  Integer index = -1;
  if (KeyList()->Count() > 0) {
    index = KeyList()->IndexOf(field->Text());
  } else if (PickList()->Count() > 0) {
    index = PickList()->IndexOf(field->Text());
  } else if (!field->IsNull()) {
    index = FieldAsIntegerOrDefault(field, -1);
  }
  return index == -1 ? FNotInKeyListIndex : index;
}

// Combines the read-only flags of grid, data link and column with the field's right to modify. A
// lookup checks all its key fields and tests the first one. Blobs pass only with OnSetText or as
// drawn memo text. Operations must allow update (or the data set must be inserting) and, for an
// empty data set, insert or append.
bool TColumnX::CanEditValue(bool BeginEdit) {
  TCustomDBGridX* grid = Grid();
  bool allowed = !grid || (!grid->ReadOnly() && grid->GridDataLink()->Active() && !grid->GridDataLink()->ReadOnly());
  allowed = allowed && !ReadOnly();
  TField* field = Field();
  if (!field) return false;
  TField* tested = field;
  if (field->Lookup()) {
    if (field->KeyFields().isEmpty()) return false;
    std::vector<TField*> keys;
    field->DataSet()->GetFieldList(keys, field->KeyFields());
    allowed = allowed && AllFieldsCanModify(keys);
    tested = keys.empty() ? nullptr : keys.front();
    if (!tested) return false;
  }
  allowed = allowed && tested->CanModify();
  if (tested->IsBlob())
    allowed = allowed && (tested->OnSetText || (grid && grid->DrawMemoText() && IsMemoType(tested->DataType())));
  if (grid) {
    TDataSet* dataSet = grid->DataSet();
    const TDBGridXAllowedOperations ops = grid->AllowedOperations();
    allowed = allowed && grid->GridDataLink()->Active() &&
              (ops.Contains(alopUpdateX) || (dataSet && dataSet->State() == dsInsert)) &&
              ((dataSet && !dataSet->IsEmpty()) || ops.Contains(alopInsertX) || ops.Contains(alopAppendX));
  }
  if (allowed && grid) {
    TColCellParamsX* params = grid->CellParams();
    params->ReadOnly = ReadOnly();
    FireGetCellParams(true, params);
    // This runs only while allowed is true, so the handler can refuse but cannot overturn an
    // earlier refusal.
    allowed = !params->ReadOnly;
  }
  // With BeginEdit, the data link is put into edit mode, and the result is whether it actually got
  // there.
  if (BeginEdit && allowed && grid) {
    grid->GridDataLink()->Edit();
    allowed = grid->GridDataLink()->Editing();
    if (allowed) grid->GridDataLink()->MarkModified();
  }
  return allowed;
}

// OnUpdateData runs first and takes over the write when it sets handled. Otherwise a value goes to
// the lookup key fields or the field value, and text goes through SetAsString for drawn memos or
// SetText for other fields. Text joins the recent list only while the in-place editor is shown.
void TColumnX::ApplyValue(String Text, Variant Value, bool UseText) {
  TCustomDBGridX* grid = Grid();
  if (!grid) return;
  bool handled = false;
  if (OnUpdateData) OnUpdateData(this, Text, Value, UseText, handled);
  if (handled) return;
  TField* field = Field();
  if (!field) return;
  if (!UseText) {
    if (field->Lookup() && !field->KeyFields().isEmpty()) field->DataSet()->SetFieldValues(field->KeyFields(), Value);
    else field->SetValue(Value);
  } else if (grid->DrawMemoText() && IsMemoType(field->DataType())) {
    field->SetAsString(Text);
  } else {
    field->SetText(Text);
  }
  TInplaceEdit* editor = grid->InplaceEditor();
  if (FMRUList->Active() && FMRUList->AutoAdd() && editor && editor->IsWindowShown()) FMRUList->AddRecent(Text);
}

void TColumnX::StepValue(Extended Step) {
  TCustomDBGridX* grid = Grid();
  TField* field = Field();
  if (!grid || !field) return;
  // Permission as for editing, where a blob passes only with its own text handler.
  bool allowed = !grid->ReadOnly() && grid->GridDataLink()->Active() && !grid->GridDataLink()->ReadOnly() &&
                 !ReadOnly() && TCustomDBGridX::FieldCanModifyX(field) && (!field->IsBlob() || field->OnSetText);
  if (!allowed) return;
  TColCellParamsX* params = grid->CellParams();
  params->ReadOnly = !CanEditValue(false);
  FireGetCellParams(true, params);
  if (params->ReadOnly) return;
  grid->GridDataLink()->Edit();
  if (!grid->GridDataLink()->Editing()) return;
  grid->GridDataLink()->MarkModified();
  TInplaceEdit* editor = grid->InplaceEditor();
  const String oldText = editor && editor->IsWindowShown() ? editor->Text() : field->Text();
  // Only a Step of exactly 1 moves list-based kinds forward; any other value, such as 2 or -1,
  // moves backward.
  const bool forward = Step == 1;
  // The neighbour of Index in a list of Count items, wrapping at both ends; -1 when empty.
  const auto neighbour = [forward](Integer Index, Integer Count) -> Integer {
    if (Count == 0) return -1;
    // With Count 3, forward from 2 gives 0. An index of -1 (not found) goes to 0 forward and to 2
    // backward.
    if (forward) return Index < 0 || Index >= Count - 1 ? 0 : Index + 1;
    return Index <= 0 ? Count - 1 : Index - 1;
  };
  switch (CellKind()) {
    case ckCheckbox:
      SetCheckboxState(CheckboxState() == 1 ? 0 : 1);
      return;
    case ckKeyList:
    case ckImageList: {
      // An image-list column without keys has nothing to step through.
      const Integer next = neighbour(KeyList()->IndexOf(field->Text()), KeyList()->Count());
      // The key is written as a value; oldText reaches only OnUpdateData and the recent list.
      if (next >= 0) ApplyValue(oldText, Variant(KeyList()->Strings(next)), false);
      return;
    }
    case ckPickList: {
      const Integer count = PickList()->Count();
      const Integer current = PickList()->IndexOf(field->Text());
      const Integer next = neighbour(current, count);
      // A step that wraps, or that starts from text not in the list, sets the field text directly,
      // bypassing OnUpdateData and the recent list.
      const bool wraps = forward ? (current < 0 || current >= count - 1) : current <= 0;
      if (wraps) field->SetText(PickList()->Strings(next));
      else ApplyValue(PickList()->Strings(next), Variant(PickList()->Strings(next)), true);
      return;
    }
    case ckLookup: {
      TDataSet* list = ListDataSet();
      if (!list || field->KeyFields().isEmpty()) return;
      // A null or unlocated key starts at the first list record. Otherwise the cursor moves one
      // record, going to First past the end and to Last before the start; a MoveBy result of 0
      // means it could not move.
      if (field->IsNull() || !list->Locate(field->LookupKeyFields(), KeyValuesOf(field), {})) {
        list->First();
      } else if (forward) {
        if (list->Eof() || list->MoveBy(1) == 0 || list->Eof()) list->First();
      } else if (list->Bof() || list->MoveBy(-1) == 0 || list->Bof()) {
        list->Last();
      }
      // The located record's key values become the field's keys, and the lookup result field's
      // text is then also set on the field.
      ApplyValue(oldText, list->FieldValues(field->LookupKeyFields()), false);
      if (TField* result = list->FindField(field->LookupResultField())) field->SetText(result->Text());
      return;
    }
    default:
      break;
  }
  if (!IsSteppableType(field->DataType())) return;
  try {
    const bool integral = field->DataType() == ftSmallint || field->DataType() == ftInteger ||
                          field->DataType() == ftWord;
    // A null field starts from -Step, so the first step writes 0; for example, Step 1 on null
    // writes 0.
    const Extended base = field->IsNull() ? -Step : Extended(field->AsFloat());
    const Extended stepped = base + Step;
    if (integral) {
      // A step past the end of the field's integer type is refused, as the field refuses a
      // value outside its range; converting it would wrap round to the other end.
      const auto [lowest, highest] = IntegralFieldRange(field->DataType());
      // The bounds are widened by one, so Integer() truncates a fractional result just inside
      // them. For ftSmallint, 32767 + 1 = 32768 is not below 32768 and is refused.
      if (!(stepped > Extended(lowest) - 1 && stepped < Extended(highest) + 1)) return;
      ApplyValue(oldText, Variant(Integer(stepped)), false);
    } else {
      ApplyValue(oldText, Variant(double(stepped)), false);
    }
  } catch (const EDatabaseError&) {
    // A value outside the field's range is not stepped to.
  }
}

// With no field, characters are accepted only when an OnUpdateData handler exists to take the
// text. With a key list, any character is accepted.
bool TColumnX::AcceptsChar(QChar Ch) const {
  TField* field = Field();
  if (!field) return bool(OnUpdateData);
  if (KeyList()->Count() > 0) return true;
  return field->IsValidChar(Ch);
}

String TColumnX::StripInvalidChars(const String& Text) const {
  String result;
  for (const QChar ch : Text)
    if (AcceptsChar(ch)) result += ch;
  return result;
}

// The column's own mask wins. Otherwise the field's mask applies unless there is a key list, and
// no mask applies while the grid or its data link is inactive.
String TColumnX::EffectiveEditMask() const {
  TCustomDBGridX* grid = Grid();
  if (!grid || !grid->GridDataLink()->Active()) return String();
  if (!FEditMask.isEmpty()) return FEditMask;
  TField* field = Field();
  if (!field || KeyList()->Count() > 0) return String();
  return field->EditMask();
}

void TColumnX::FillCellParams(TColCellParamsX* Params) const {
  // Col and Row are -1 and State is empty, because the values come from the column and its current
  // record, not from a cell position.
  Params->Col = -1;
  Params->Row = -1;
  Params->State = {};
  TCustomDBGridX* grid = Grid();
  Params->Font = grid ? grid->CellParamsFont() : nullptr;
  Params->Background = Color();
  Params->Alignment = Byte(Alignment());
  Params->ImageIndex = ImageIndexOfValue();
  Params->Text = DisplayText();
  Params->CheckboxState = Byte(CheckboxState());
  Params->ReadOnly = ReadOnly();
  Params->TextEditing = TextEditing();
  Params->DrawAsFixed = false;
}

// Fills the single shared parameter block and lets OnGetCellParams adjust it in view mode, except
// while the grid is loading. Any other user of that shared block has its values overwritten.
bool TColumnX::TextEditingNow() {
  TColCellParamsX* shared = DBGridXGlobals().SharedCellParams.get();
  FillCellParams(shared);
  TCustomDBGridX* grid = Grid();
  if (!grid || !grid->ComponentState().Contains(csLoading)) FireGetCellParams(false, shared);
  return shared->TextEditing;
}

void TColumnX::FireGetCellParams(bool EditMode, TColCellParamsX* Params) {
  if (OnGetCellParams) OnGetCellParams(this, EditMode, Params);
}
