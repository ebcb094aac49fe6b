// The column filter: parsing a typed condition into a copy of the expression, the texts the
// filter cell and the custom filter dialog show, key values of lookup columns, and the checked
// values of the drop-down list.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXFilterEdit.h"

namespace {

// Turns a value into its items: a list gives its items in order, and any other value, Null
// included, gives a one-item list, so callers treat single values and lists alike.
std::vector<Variant> ValueItems(const Variant& Value) {
  if (!Value.IsArray()) return {Value};
  std::vector<Variant> items;
  for (int i = 0; i < Value.ArrayLength(); ++i) items.push_back(Value[i]);
  return items;
}

// Applies Recode to a value or to every item of a list.
template <class TRecode>
Variant RecodeItems(const Variant& Value, TRecode Recode) {
  if (!Value.IsArray()) return Recode(Value);
  std::vector<Variant> items;
  for (const Variant& item : ValueItems(Value)) items.push_back(Recode(item));
  return Variant::Array(std::move(items));
}

// Null and Empty both give an empty text; any other value goes through VarToStr.
String PlainText(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) return String();
  return VarToStr(Value);
}

// A text the parser reads back as the same single value.
String Quoted(const String& Text) { return QuotedStr(Text); }

// The text of one value in the filter cell: numbers and dates as they are shown, everything
// else quoted.
String ValueDisplayText(const Variant& Value) {
  // Integers and texts take the default branch and are quoted, so only floating-point numbers and
  // dates appear bare.
  switch (Value.VarType()) {
    case varDouble:
    case varSingle: return FloatToStr(Value.AsDouble());
    case varDate: return DateToStr(Value.AsDateTime());
    default: return Quoted(PlainText(Value));
  }
}

// The Null operators ignore Value; the list operators show each item through ValueDisplayText, so
// items 1.5 and 'a' give "<symbol> (1.5,'a')".
String ConditionDisplayText(TSTOperatorX Operator, const Variant& Value) {
  const String symbol = QString::fromLatin1(STOperatorSymbols[Operator]);
  switch (Operator) {
    case stoIsNullX: return QStringLiteral("=Null");
    case stoIsNotNullX: return QStringLiteral("<>Null");
    case stoInListX:
    case stoNotInListX: {
      QStringList items;
      for (const Variant& item : ValueItems(Value)) items << ValueDisplayText(item);
      return symbol + QStringLiteral(" (") + items.join(u',') + u')';
    }
    default: return symbol + u' ' + ValueDisplayText(Value);
  }
}

}  // namespace

// The handler re-reads the list and drops the column's cached value list whenever the list source
// opens or closes.
TSTColumnFilterX::TSTColumnFilterX(TColumnX* Column)
    : FColumn(Column), FListLink(std::make_unique<TFieldDataLinkX>()) {
  FListLink->ActiveChangeHandler = [this](TObject*) { ListSourceActiveChanged(); };
}

// The link lets go of its source last, without telling a column that is going too.
TSTColumnFilterX::~TSTColumnFilterX() { FListLink->ActiveChangeHandler = nullptr; }

void TSTColumnFilterX::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  FColumn->ColumnChanged(false);
}

// The cached value list was built from the old source, so it is dropped and rebuilt on the next
// FilterValueList call.
void TSTColumnFilterX::SetListSource(TDataSource* Value) {
  if (Value == ListSource()) return;
  FListLink->SetDataSource(Value);
  FColumn->ClearFilterValueList();
}

// A list with its own key and display fields is read through once, so that every value is
// at hand when shown values are turned into keys.
void TSTColumnFilterX::ListSourceActiveChanged() {
  TDataSet* list = FListLink->DataSet();
  // The walk runs only when the link is active and both the list and key fields are set, and it
  // ends back on the first record.
  if (FListLink->Active() && list && !FListField.isEmpty() && !FKeyField.isEmpty()) {
    TDisableControlsLock controls(list);
    list->First();
    while (!list->Eof()) list->Next();
    list->First();
  }
  FColumn->ClearFilterValueList();
}

// An explicit data field wins; otherwise a lookup column filters the grid's data by the lookup's
// key fields, and any other column by its own field name.
String TSTColumnFilterX::FilterFieldName() const {
  if (!FDataField.isEmpty()) return FDataField;
  TCustomDBGridX* grid = FColumn->Grid();
  TField* field = FColumn->Field();
  if (grid && grid->GridDataLink()->Active() && field && field->Lookup()) return field->KeyFields();
  return FColumn->FieldName();
}

namespace {
// Gives the field only while the grid's link is active and the field is a lookup, so the
// Effective* and ListDataSet fallbacks yield empty results on a closed grid.
TField* ActiveLookupField(TColumnX* Column) {
  TCustomDBGridX* grid = Column->Grid();
  TField* field = Column->Field();
  return grid && grid->GridDataLink()->Active() && field && field->Lookup() ? field : nullptr;
}
}  // namespace

String TSTColumnFilterX::EffectiveKeyField() const {
  if (!FKeyField.isEmpty()) return FKeyField;
  TField* lookup = ActiveLookupField(FColumn);
  return lookup ? lookup->LookupKeyFields() : String();
}

String TSTColumnFilterX::EffectiveListField() const {
  if (!FListField.isEmpty()) return FListField;
  TField* lookup = ActiveLookupField(FColumn);
  return lookup ? lookup->LookupResultField() : String();
}

TDataSet* TSTColumnFilterX::ListDataSet() const {
  if (ListSource()) return ListSource()->DataSet();
  TField* lookup = ActiveLookupField(FColumn);
  return lookup ? lookup->LookupDataSet() : nullptr;
}

// DisplayToKey and KeyToDisplay use ListDataSet() directly, so they are called only after this
// returns true, as SetExpressionText, ValuesAsEditText and MarkCheckedItems do.
bool TSTColumnFilterX::IsLookupFilter() const {
  return !EffectiveKeyField().isEmpty() && ListDataSet() && !EffectiveListField().isEmpty();
}

// A shown value without a match in the list becomes Null, so it matches no record.
Variant TSTColumnFilterX::DisplayToKey(const Variant& Value) const {
  if (Value.IsNull()) return Value;
  return ListDataSet()->Lookup(EffectiveListField(), Value, EffectiveKeyField());
}

Variant TSTColumnFilterX::KeyToDisplay(const Variant& Value) const {
  if (Value.IsNull()) return Value;
  return ListDataSet()->Lookup(EffectiveKeyField(), Value, EffectiveListField());
}

// Without a key field the first operand is the filter value; with one, the stored key value is.
Variant TSTColumnFilterX::FirstFilterValue() const {
  return EffectiveKeyField().isEmpty() ? FExpression.FirstOperand : FKeyValue;
}

// Lists of picks and keys make the value a text, since the user types pick texts; otherwise the
// kind comes from the field type through at(), which throws for an unmapped type. The assumed
// operator comes from the grid's center, or from the global one when there is no grid.
void TSTColumnFilterX::ParseIntoExpression(const String& Text, TSTFilterExpressionX& Expression) const {
  TField* field = FColumn->Field();
  const bool keyedPicks = FColumn->KeyList()->Count() > 0 && FColumn->PickList()->Count() > 0;
  Expression.ValueKind = keyedPicks ? stvkTextX : field ? STValueKindOfFieldType.at(field->DataType()) : stvkOtherX;
  TCustomDBGridX* grid = FColumn->Grid();
  TDBGridXCenter* center = grid ? grid->Center() : &GlobalGridCenter();
  const TSTAssumedOperatorX assumed = center ? center->ValueKindFlag(grid, FColumn, Expression) : staNoneX;
  ParseFilterText(Text, Expression, assumed);
  RecodePickValues(Expression);
}

// The user types pick-list texts; the data holds the key-list values at the same places.
void TSTColumnFilterX::RecodePickValues(TSTFilterExpressionX& Expression) const {
  TStrings* pickList = FColumn->PickList();
  TStrings* keyList = FColumn->KeyList();
  // Both lists are needed for recoding; with either one empty the typed values stand.
  if (keyList->Count() == 0 || pickList->Count() == 0) return;
  auto recode = [&](const Variant& item) -> Variant {
    if (item.IsNull()) return item;
    const Integer index = pickList->IndexOf(VarToStr(item));
    // With picks "Yes","No" and keys "1","0", "No" becomes "0"; a text missing from the pick list,
    // or placed past the end of the key list, is kept as typed.
    return index >= 0 && index < keyList->Count() ? Variant(keyList->Strings(index)) : item;
  };
  // Only operators from stoEqualX to stoNotInListX carry values to recode, so this test depends on
  // the order of the operator enumeration.
  if (Expression.FirstOperator >= stoEqualX && Expression.FirstOperator <= stoNotInListX)
    Expression.FirstOperand = RecodeItems(Expression.FirstOperand, recode);
  if (Expression.SecondOperator >= stoEqualX && Expression.SecondOperator <= stoNotInListX)
    Expression.SecondOperand = RecodeItems(Expression.SecondOperand, recode);
}

void TSTColumnFilterX::SetExpressionText(const String& Text) {
  // Parsed into a copy: a text the parser refuses leaves the filter exactly as it was, so the
  // grid never filters by something other than the text it shows.
  TSTFilterExpressionX expression = FExpression;
  ParseIntoExpression(Text, expression);
  // For a lookup filter each parsed shown value, or each item of a list, is replaced by its key
  // after parsing.
  if (IsLookupFilter()) {
    auto toKey = [this](const Variant& item) { return DisplayToKey(item); };
    if (expression.FirstOperator != stoNoneX) expression.FirstOperand = RecodeItems(expression.FirstOperand, toKey);
    if (expression.SecondOperator != stoNoneX) expression.SecondOperand = RecodeItems(expression.SecondOperand, toKey);
  }
  // Neither field changes if parsing or recoding throws, so the expression and its text always
  // agree.
  FExpression = expression;
  FExpressionStr = Text;
}

void TSTColumnFilterX::SetFilterText(const String& Text) {
  SetExpressionText(Text);
  TCustomDBGridX* grid = FColumn->Grid();
  // Without a grid only the condition is stored; with one, the cell repaints and a visible editor
  // reloads.
  if (!grid) return;
  grid->Invalidate();
  if (grid->FilterEditor() && grid->FilterEditor()->Visible()) grid->UpdateFilterEditor(true);
}

void TSTColumnFilterX::Clear() {
  // The key value is reset before the empty text is parsed, so FirstFilterValue gives Null
  // afterwards.
  FKeyValue = Variant::Null();
  SetFilterText(String());
}

String TSTColumnFilterX::ExpressionDisplayText() const {
  // No text is shown for a value of the other kind or when there is no condition.
  if (FExpression.ValueKind == stvkOtherX || FExpression.FirstOperator == stoNoneX) return String();
  // With a list source the cell shows only the values, without operators: a single value bare, and
  // the items of a list quoted and comma-joined.
  if (ListSource()) {
    if (!FExpression.FirstOperand.IsArray()) return PlainText(FExpression.FirstOperand);
    QStringList items;
    for (const Variant& item : ValueItems(FExpression.FirstOperand)) items << Quoted(PlainText(item));
    return items.join(u',');
  }
  String text = ConditionDisplayText(FExpression.FirstOperator, FExpression.FirstOperand);
  // The second condition is shown only when a junction joins it to the first.
  if (FExpression.Junction != stoNoneX)
    text += u' ' + QString::fromLatin1(STOperatorSymbols[FExpression.Junction]) + u' ' +
            ConditionDisplayText(FExpression.SecondOperator, FExpression.SecondOperand);
  return text;
}

String TSTColumnFilterX::ValuesAsEditText(TSTOperatorX Operator, const Variant& Value) const {
  const bool lookup = IsLookupFilter();
  TStrings* keyList = FColumn->KeyList();
  TStrings* pickList = FColumn->PickList();
  // The condition holds key-list values; the user reads and types their pick-list texts.
  auto pickText = [&](const String& key) {
    // A key is looked up only when picks exist, and the index must also fall inside the pick list;
    // otherwise the key itself is shown.
    const Integer index = pickList->Count() > 0 ? keyList->IndexOf(key) : -1;
    return index >= 0 && index < pickList->Count() ? pickList->Strings(index) : key;
  };
  auto itemText = [&](const Variant& item) {
    // A lookup key is first turned into its shown value, and that value is then mapped to its pick
    // text.
    const String text = pickText(PlainText(lookup ? KeyToDisplay(item) : item));
    const String upper = text.toUpper();
    // A text is quoted so it reads back as one value: "Black and" upper-cases to "BLACK AND",
    // which ends with " AND", and comes out quoted, and so do a comma inside a list item and
    // leading or trailing spaces.
    const bool quote = ((Operator == stoInListX || Operator == stoNotInListX) && text.contains(u',')) ||
                       text.startsWith(u' ') || text.startsWith(u'\'') || text.endsWith(u' ') ||
                       upper.endsWith(QStringLiteral(" OR")) || upper.endsWith(QStringLiteral(" AND")) ||
                       upper == QStringLiteral("OR") || upper == QStringLiteral("AND");
    return quote ? Quoted(text) : text;
  };
  QStringList items;
  for (const Variant& item : ValueItems(Value)) items << itemText(item);
  return items.join(u',');
}

std::shared_ptr<IMemTableDataFieldValueListX> TSTColumnFilterX::CreateListValueList() {
  TCustomDBGridX* grid = FColumn->Grid();
  TDataSource* source = ListSource();
  // Null means there is no list to offer: the grid is closed, the source or its data set is
  // missing or closed, or the field is not found.
  if (!grid || !grid->GridDataLink()->Active() || !source || !source->DataSet() || !source->DataSet()->Active())
    return nullptr;
  const String fieldName = FListField.isEmpty() ? FColumn->FieldName() : FListField;
  if (!source->DataSet()->FindField(fieldName)) return nullptr;
  auto values = std::make_shared<TDatasetFieldValueListX>();
  values->SetFieldName(fieldName);
  values->SetDataSource(source);
  return values;
}

IMemTableDataFieldValueListX* TColumnX::FilterValueList() {
  // The list is built once and cached until ClearFilterValueList; a list source is preferred over
  // the grid's mem table, and a null result is tried again on the next call.
  if (!FFilterValueList) {
    TCustomDBGridX* grid = Grid();
    if (FSTFilter->ListSource()) FFilterValueList = FSTFilter->CreateListValueList();
    else if (grid && grid->MemTable()) FFilterValueList = grid->MemTable()->GetFieldValueList(FieldName());
  }
  return FFilterValueList.get();
}

void TSTColumnFilterX::MarkCheckedItems(TStrings* Items) {
  std::vector<Variant> values;
  // The values to check come from an in-list condition, from a single equality, or from two
  // equalities joined by or.
  if (FExpression.FirstOperator == stoInListX) {
    values = ValueItems(FExpression.FirstOperand);
  } else if (FExpression.FirstOperator == stoEqualX) {
    values.push_back(FExpression.FirstOperand);
    if (FExpression.Junction == stoOrX && FExpression.SecondOperator == stoEqualX)
      values.push_back(FExpression.SecondOperand);
  }
  const bool lookup = IsLookupFilter();
  // resize only adds false entries at the end, so checks already set for existing items are kept,
  // and entries past a shorter list are dropped.
  FCheckStates.resize(size_t(Items->Count()), false);
  for (const Variant& value : values) {
    // Items are matched by shown text, so lookup keys are turned into their shown values first.
    const String text = PlainText(lookup ? KeyToDisplay(value) : value);
    for (Integer i = 0; i < Items->Count(); ++i)
      if (IsFilterValueItem(Items->Objects(i)) && Items->Strings(i) == text) FCheckStates[size_t(i)] = true;
  }
}

void TSTColumnFilterX::FilterTextFromCheckedItems(TStrings* Items) {
  QStringList values;
  // The loop stops at the end of either the items or the check states.
  for (Integer i = 0; i < Items->Count() && size_t(i) < FCheckStates.size(); ++i)
    if (FCheckStates[size_t(i)] && IsFilterValueItem(Items->Objects(i))) values << QuotedStr(Items->Strings(i));
  String text;
  // One checked value gives "='x'", several give "in ('a','b')", and none gives an empty text,
  // which clears the condition.
  if (values.size() == 1) text = u'=' + values.first();
  else if (values.size() > 1) text = QStringLiteral("in (") + values.join(u',') + u')';
  SetExpressionText(text);
  TCustomDBGridX* grid = FColumn->Grid();
  if (!grid) return;
  // A visible editor is reloaded with the new text so that it matches the checked items.
  if (grid->FilterEditor() && grid->FilterEditor()->Visible()) grid->FilterEditor()->LoadValueAndText(Variant::Null(), text);
  grid->Invalidate();
  if (grid->STFilter()->InstantApply()) grid->ApplyFilter();
}
