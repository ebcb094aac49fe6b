/*
 * Implements the field layer: TField and its typed subclasses read and write the current record's
 * values through their TDataSet, converting between variants, text and native types. A read goes
 * through Value to GetFieldValue and is then shaped by ReadAs or GetText; a write goes through
 * SetValue, which runs the subclass's Coerce (conversion and range check) before SetFieldValue.
 * Typed SetAsStringValue overrides parse text before SetValue. Property setters notify an active
 * data set. TFields and TFieldDefs look items up by case-insensitive name, and CreateFieldOfType
 * picks the class for a field type.
 */
#include "platform/db/DB.h"
#include "platform/rtl/SysUtils.h"
#include <algorithm>
#include <cmath>

// dsEdit, dsInsert and dsSetKey count as edit modes.
bool InEditModes(TDataSetState State) { return State == dsEdit || State == dsInsert || State == dsSetKey; }

// Pos is 1-based and moves past the separator. For "Name; City": Pos 1 gives "Name" and Pos
// becomes 6; Pos 6 gives "City" (trimmed) and Pos becomes 11. A Pos past the end gives an empty
// name.
String ExtractFieldName(const String& Fields, Integer& Pos) {
  Integer i = Pos;
  while (i <= Fields.size() && Fields[i - 1] != QLatin1Char(';')) ++i;
  const String name = Fields.mid(Pos - 1, i - Pos).trimmed();
  if (i <= Fields.size() && Fields[i - 1] == QLatin1Char(';')) ++i;
  Pos = i;
  return name;
}

// Always throws. The message is prefixed with the component's name when there is a component and
// its name is not empty.
void DatabaseError(const String& Message, TComponent* Component) {
  if (Component && !Component->Name().isEmpty())
    throw EDatabaseError(QStringLiteral("%1: %2").arg(Component->Name(), Message));
  throw EDatabaseError(Message);
}

// ---------------------------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TField(AOwner, ftUnknown, 0) {}

TField::TField(TComponent* AOwner, TFieldType Type, Integer Size) : TComponent(AOwner), FDataType(Type), FSize(Size) {}

// Detaching from the data set keeps the data set's field list from holding a pointer to a
// destroyed field.
TField::~TField() {
  if (FDataSet) FDataSet->RemoveField(this);
}

// A move is refused while either the old or the new data set is open. Removing the field before
// adding it keeps it in at most one list.
void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if ((FDataSet && FDataSet->Active()) || (Value && Value->Active()))
    DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), this);
  if (FDataSet) FDataSet->RemoveField(this);
  if (Value) Value->AddField(this);
}

Integer TField::Index() const { return FDataSet ? FDataSet->Fields()->IndexOf(this) : -1; }

// The target is clamped to the list. Moving to 99 in a list of 3 lands at 2, and a negative value
// lands at 0. Moving A to 2 in [A,B,C] erases it to give [B,C], then inserts it to give [B,C,A].
// This is valid because after the erase the clamped target is at most the new size.
void TField::SetIndex(Integer Value) {
  if (!FDataSet) return;
  std::vector<TField*>& list = FDataSet->Fields()->FList;
  const Integer current = Index();
  const Integer target = std::clamp<Integer>(Value, 0, Integer(list.size()) - 1);
  if (current < 0 || target == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + target, this);
  PropertyChanged(true);
}

// Only an active data set is told. Visibility, label, width and order send deLayoutChange; the
// other properties send deDataSetChange.
void TField::PropertyChanged(bool LayoutAffected) {
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  PropertyChanged(false);
}

void TField::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  PropertyChanged(true);
}

void TField::SetDisplayLabel(const String& Value) {
  if (Value == FDisplayLabel) return;
  FDisplayLabel = Value;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(Integer Value) {
  if (Value == FDisplayWidth) return;
  FDisplayWidth = Value;
  PropertyChanged(true);
}

// A field's own data set is refused as its lookup source; null is accepted.
void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FDataSet && Value) DatabaseError(QStringLiteral("Circular datalinks are not allowed"), this);
  FLookupDataSet = Value;
}

bool TField::CanModify() const {
  return !FReadOnly && FFieldKind == fkData && FDataSet && FDataSet->Active() && FDataSet->CanModify();
}

// The base class accepts every character; numeric subclasses narrow it.
bool TField::IsValidChar(QChar) const { return true; }

Variant TField::Value() const {
  if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName), const_cast<TField*>(this));
  return FDataSet->GetFieldValue(this);
}

void TField::SetValue(const Variant& V) {
  if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName), this);
  // A clear variant is stored as Null without going through Coerce. Any other value goes through
  // the subclass's Coerce, which can throw a conversion or range error before the data set is
  // touched.
  FDataSet->SetFieldValue(this, VarIsClear(V) ? Variant::Null() : Coerce(V));
}

// True only when the field has a store column and an attached data set fills Row for the current
// record. Fields with no store column fall back to Value.
bool TField::ReadStoredCell(TStoredRow& Row) const {
  return FStoreColumn >= 0 && FDataSet && FDataSet->ReadStoredRow(Row);
}

bool TField::IsNull() const {
  // A stored field answers from its cell, without making the value: totals and
  // counts ask this of every record.
  TStoredRow Row;
  if (ReadStoredCell(Row)) return Row.Store->IsNull(Row.Row, FStoreColumn);
  return VarIsClear(Value());
}

// For example: "'abc' is not a valid integer value for field 'Qty'".
void TField::ConvertError(const String& Text, const char* Kind) const {
  throw EConvertError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                          .arg(Text, QString::fromLatin1(Kind), DisplayName()));
}

namespace {

// Reads a non-null value with one of Variant's conversions, turning its failures into
// the conversion error the field layer reports.
template <typename Read>
auto ReadAs(const TField* Field, const Variant& V, Read read, decltype(read(V)) Zero) {
  // A null value gives the caller's Zero, so a null field reads as 0, 0.0, zero currency, date 0
  // or false.
  if (VarIsClear(V)) return Zero;
  try {
    return read(V);
  } catch (const EVariantError&) {
    throw EConvertError(QStringLiteral("Field '%1' cannot be read as that type: '%2'")
                            .arg(Field->DisplayName(), VarToStr(V)));
  }
}

}  // namespace

Integer TField::AsInteger() const {
  return ReadAs(this, Value(), [](const Variant& v) { return v.AsInteger(); }, Integer(0));
}

double TField::AsFloat() const {
  // A stored real reads as it is kept, except in currency fields, whose values round
  // to four places on the way through the value.
  TStoredRow Row;
  // The fast path is only for Float store columns of non-currency fields. A null cell gives 0.0,
  // the same as the ReadAs default.
  if (ReadStoredCell(Row) && Row.Store->Kind(FStoreColumn) == TStoreKind::Float && !IsCurrencyType(FDataType))
    return Row.Store->IsNull(Row.Row, FStoreColumn) ? 0.0 : Row.Store->GetFloat(Row.Row, FStoreColumn);
  return ReadAs(this, Value(), [](const Variant& v) { return v.AsDouble(); }, 0.0);
}

Currency TField::AsCurrency() const {
  return ReadAs(this, Value(), [](const Variant& v) { return v.AsCurrency(); }, Currency());
}

TDateTime TField::AsDateTime() const {
  return ReadAs(this, Value(), [](const Variant& v) { return v.AsDateTime(); }, TDateTime(0));
}

bool TField::AsBoolean() const {
  return ReadAs(this, Value(), [](const Variant& v) { return v.AsBoolean(); }, false);
}

String TField::GetAsString() const { return VarToStr(Value()); }

void TField::SetAsStringValue(const String& V) { SetValue(Variant(V)); }

void TField::GetText(String& Text, bool) const { Text = GetAsString(); }

// An OnGetText handler replaces GetText entirely. The flag is false for the editing text and true
// for the display text.
String TField::Text() const {
  String text;
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, false);
  else GetText(text, false);
  return text;
}

String TField::DisplayText() const {
  String text;
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, true);
  else GetText(text, true);
  return text;
}

// An OnSetText handler replaces the default parsing entirely.
void TField::SetText(const String& Value) {
  if (OnSetText) OnSetText(this, Value);
  else SetAsString(Value);
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  TField* field = this;
  // The address points to a local variable, so it is valid only during the DataEvent call.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

// ---------------------------------------------------------------------------------------

Variant TStringField::Coerce(const Variant& V) const { return Variant(V.AsString()); }

TNumericField::TNumericField(TComponent* AOwner, TFieldType Type) : TField(AOwner, Type, 0) {
  SetAlignment(taRightJustify);
}

void TNumericField::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value) {
  if (Value == FEditFormat) return;
  FEditFormat = Value;
  PropertyChanged(false);
}

// Display text always uses DisplayFormat. Editing uses EditFormat, or DisplayFormat when
// EditFormat is empty.
const String& TNumericField::TextFormat(bool DisplayText) const {
  return DisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
}

// Only the characters are checked, not where they stand, so "1-e" passes here and fails later when
// parsed.
bool TNumericField::IsValidChar(QChar Ch) const {
  return Ch.isDigit() || Ch == QLatin1Char('+') || Ch == QLatin1Char('-') || Ch == DecimalSeparator ||
         Ch == QLatin1Char('e') || Ch == QLatin1Char('E');
}

bool TIntegerField::IsValidChar(QChar Ch) const {
  return Ch.isDigit() || Ch == QLatin1Char('+') || Ch == QLatin1Char('-');
}

// Blank text clears the field. Other text is trimmed and must parse as a 64-bit integer; the range
// check comes later, in Coerce, through SetValue.
void TIntegerField::SetAsStringValue(const String& V) {
  if (V.trimmed().isEmpty()) return Clear();
  Int64 value = 0;
  if (!TryStrToInt64(V.trimmed(), value)) ConvertError(V, "integer");
  SetValue(Variant(value));
}

void TIntegerField::GetText(String& Text, bool DisplayText) const {
  const Variant v = Value();
  if (VarIsClear(v)) {
    Text.clear();
    return;
  }
  // With a format, the integer goes through FormatFloat; without one, plain IntToStr is used.
  const String& format = TextFormat(DisplayText);
  Text = format.isEmpty() ? IntToStr(v.AsInt64()) : FormatFloat(format, Extended(v.AsInt64()));
}

// The range check runs only when FMinValue or FMaxValue is non-zero; both zero means no limit.
// With Min 1 and Max 100, 150 raises a DatabaseError and 100 passes.
Variant TIntegerField::Coerce(const Variant& V) const {
  Int64 value = 0;
  try {
    value = V.AsInt64();
  } catch (const EVariantError&) {
    ConvertError(VarToStr(V), "integer");
  }
  if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                      .arg(value).arg(DisplayName()).arg(FMinValue).arg(FMaxValue));
  // The store keeps 64 bits; the variant stays a 32-bit integer where the value fits one.
  if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max()) return Variant(value);
  return Variant(Integer(value));
}

// Large integers get the conversion only, with no range check.
Variant TLargeintField::Coerce(const Variant& V) const {
  try {
    return Variant(V.AsInt64());
  } catch (const EVariantError&) {
    ConvertError(VarToStr(V), "integer");
  }
}

namespace {

// An explicit format comes first. Otherwise currency uses ffCurrency for display and ffFixed for
// editing, with CurrencyDecimals digits; any other value uses ffGeneral with Precision digits.
String FloatText(double Value, const String& Format, bool Currency, Integer Precision, bool DisplayText) {
  if (!Format.isEmpty()) return FormatFloat(Format, Extended(Value));
  if (Currency) return FloatToStrF(Extended(Value), DisplayText ? ffCurrency : ffFixed, Precision, CurrencyDecimals);
  return FloatToStrF(Extended(Value), ffGeneral, Precision, 0);
}

}  // namespace

// Blank text clears the field; other text must parse as a float. The range check happens in
// Coerce.
void TFloatField::SetAsStringValue(const String& V) {
  if (V.trimmed().isEmpty()) return Clear();
  Extended value = 0;
  if (!TryStrToFloat(V.trimmed(), value)) ConvertError(V, "floating point");
  SetValue(Variant(double(value)));
}

void TFloatField::GetText(String& Text, bool DisplayText) const {
  const Variant v = Value();
  Text = VarIsClear(v) ? String() : FloatText(v.AsDouble(), TextFormat(DisplayText), FCurrency, FPrecision, DisplayText);
}

Variant TFloatField::Coerce(const Variant& V) const {
  double value = 0;
  try {
    value = V.AsDouble();
  } catch (const EVariantError&) {
    ConvertError(VarToStr(V), "floating point");
  }
  // This uses the same rule as integers: both limits zero means unlimited.
  if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                      .arg(FloatToStr(value), DisplayName(), FloatToStr(FMinValue), FloatToStr(FMaxValue)));
  return Variant(value);
}

// Currency and BCD fields reuse the float conversion and range check, then store the value as a
// Currency variant.
Variant TCurrencyField::Coerce(const Variant& V) const {
  return Variant::FromCurrency(Currency::FromDouble(TFloatField::Coerce(V).AsDouble()));
}

Variant TBCDField::Coerce(const Variant& V) const {
  return Variant::FromCurrency(Currency::FromDouble(TFloatField::Coerce(V).AsDouble()));
}

// DisplayValues is split at the first ';'. "Yes;No" gives "Yes" for true and "No" for false. "Yes"
// with no ';' gives an empty string for false.
String TBooleanField::GetAsString() const {
  const Variant v = Value();
  if (VarIsClear(v)) return String();
  const qsizetype semi = FDisplayValues.indexOf(QLatin1Char(';'));
  const String trueText = semi < 0 ? FDisplayValues : FDisplayValues.left(semi);
  const String falseText = semi < 0 ? String() : FDisplayValues.mid(semi + 1);
  return v.AsBoolean() ? trueText : falseText;
}

void TBooleanField::SetAsStringValue(const String& V) {
  const String text = V.trimmed();
  if (text.isEmpty()) return Clear();
  const qsizetype semi = FDisplayValues.indexOf(QLatin1Char(';'));
  const String trueText = semi < 0 ? FDisplayValues : FDisplayValues.left(semi);
  const String falseText = semi < 0 ? String() : FDisplayValues.mid(semi + 1);
  // Input matches when it is a case-insensitive prefix of a word. With "Yes;No", "y" or "YE" sets
  // true and "n" sets false, and true is tried first. An empty word never matches, so with no ';'
  // false cannot be entered as text.
  auto starts = [&](const String& word) { return !word.isEmpty() && word.startsWith(text, Qt::CaseInsensitive); };
  if (starts(trueText)) SetValue(Variant(true));
  else if (starts(falseText)) SetValue(Variant(false));
  else ConvertError(V, "boolean");
}

Variant TBooleanField::Coerce(const Variant& V) const {
  try {
    return Variant(V.AsBoolean());
  } catch (const EVariantError&) {
    ConvertError(VarToStr(V), "boolean");
  }
}

void TDateTimeField::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  PropertyChanged(false);
}

// Uses the editing form, so DisplayFormat is ignored.
String TDateTimeField::GetAsString() const {
  String text;
  GetText(text, false);
  return text;
}

// The parser follows the field's type: date only, time only, or otherwise date and time.
void TDateTimeField::SetAsStringValue(const String& V) {
  const String text = V.trimmed();
  if (text.isEmpty()) return Clear();
  TDateTime value = 0;
  bool ok = false;
  switch (DataType()) {
    case ftDate: ok = TryStrToDate(text, value); break;
    case ftTime: ok = TryStrToTime(text, value); break;
    default: ok = TryStrToDateTime(text, value); break;
  }
  if (!ok) ConvertError(V, "date and time");
  SetValue(Variant::FromDate(value));
}

void TDateTimeField::GetText(String& Text, bool DisplayText) const {
  const Variant v = Value();
  if (VarIsClear(v)) {
    Text.clear();
    return;
  }
  const TDateTime value = v.AsDateTime();
  // DisplayFormat applies only to display text. Editing, and display with no format, use the
  // default conversion for the type.
  if (DisplayText && !FDisplayFormat.isEmpty()) {
    Text = FormatDateTime(FDisplayFormat, value);
    return;
  }
  switch (DataType()) {
    case ftDate: Text = DateToStr(value); break;
    case ftTime: Text = TimeToStr(value); break;
    default: Text = DateTimeToStr(value); break;
  }
}

// A string variant is parsed as date and time whatever the field's type, and a failure raises a
// conversion error. Other variants convert through AsDateTime, and variant errors are turned into
// conversion errors.
Variant TDateTimeField::Coerce(const Variant& V) const {
  try {
    if (V.VarType() == varString) {
      TDateTime value = 0;
      if (!TryStrToDateTime(V.AsString(), value)) ConvertError(V.AsString(), "date and time");
      return Variant::FromDate(value);
    }
    return Variant::FromDate(V.AsDateTime());
  } catch (const EVariantError&) {
    ConvertError(VarToStr(V), "date and time");
  }
}

void TBlobField::GetText(String& Text, bool DisplayText) const {
  if (!DisplayText) {
    Text = GetAsString();
    return;
  }
  // Grids show a marker, not the (possibly long, multi-line) contents.
  const bool memo = DataType() == ftMemo || DataType() == ftFmtMemo;
  const String word = memo ? QStringLiteral("Memo") : QStringLiteral("Blob");
  // A null field shows "(Memo)" or "(Blob)", and a non-null one shows "(MEMO)" or "(BLOB)". IsNull
  // is asked, so the contents are not turned into text.
  Text = QStringLiteral("(%1)").arg(IsNull() ? word : word.toUpper());
}

// With no data set this returns empty bytes, while SetAsBytes raises an error.
QByteArray TBlobField::AsBytes() const { return DataSet() ? DataSet()->GetFieldBytes(this) : QByteArray(); }

void TBlobField::SetAsBytes(const QByteArray& Value) {
  if (!DataSet()) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FieldName()), this);
  DataSet()->SetFieldBytes(this, Value);
}

Variant TBlobField::Coerce(const Variant& V) const { return Variant(V.AsString()); }

// Several types share a class: fixed char and GUID use string fields, BCD and FMTBcd use
// TBCDField, timestamps use TDateTimeField, and all binary kinds use TBlobField. Unlisted types
// get a plain TField.
std::unique_ptr<TField> CreateFieldOfType(TFieldType Type, TComponent* Owner) {
  switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftGuid: return std::make_unique<TStringField>(Owner);
    case ftWideString: return std::make_unique<TWideStringField>(Owner);
    case ftSmallint: return std::make_unique<TSmallintField>(Owner);
    case ftInteger: return std::make_unique<TIntegerField>(Owner);
    case ftWord: return std::make_unique<TWordField>(Owner);
    case ftAutoInc: return std::make_unique<TAutoIncField>(Owner);
    case ftLargeint: return std::make_unique<TLargeintField>(Owner);
    case ftBoolean: return std::make_unique<TBooleanField>(Owner);
    case ftFloat: return std::make_unique<TFloatField>(Owner);
    case ftCurrency: return std::make_unique<TCurrencyField>(Owner);
    case ftBCD:
    case ftFMTBcd: return std::make_unique<TBCDField>(Owner);
    case ftDate: return std::make_unique<TDateField>(Owner);
    case ftTime: return std::make_unique<TTimeField>(Owner);
    case ftDateTime:
    case ftTimeStamp: return std::make_unique<TDateTimeField>(Owner);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return std::make_unique<TMemoField>(Owner);
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftOraBlob: return std::make_unique<TBlobField>(Owner);
    default: return std::make_unique<TField>(Owner);
  }
}

// ---------------------------------------------------------------------------------------

TField* TFields::Fields(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FList[size_t(Index)];
}

// A linear, case-insensitive search; when names repeat, the first match wins. Returns nullptr when
// nothing matches, where FieldByName raises instead.
TField* TFields::FindField(const String& Name) const {
  for (TField* f : FList)
    if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& Name) const {
  TField* f = FindField(Name);
  if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), FDataSet);
  return f;
}

// Matches by pointer identity, not by name.
Integer TFields::IndexOf(const TField* Field) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == Field) return Integer(i);
  return -1;
}

TFieldDef* TFieldDefs::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].get();
}

// Case-insensitive; when names repeat, the first match wins, and -1 means not found.
Integer TFieldDefs::IndexOf(const String& Name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Name().compare(Name, Qt::CaseInsensitive) == 0) return Integer(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
  const Integer i = IndexOf(Name);
  // No component is passed, so the message has no name prefix.
  if (i < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
  return FItems[size_t(i)].get();
}

// FieldNo is 1-based because Count is taken after the push: the first definition gets 1. Duplicate
// names are not checked.
void TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, bool Required) {
  FItems.push_back(std::make_unique<TFieldDef>(Name, DataType, Size, Required));
  FItems.back()->FFieldNo = Count();
}
