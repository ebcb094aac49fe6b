// The view: which rows show, in which order (local Filter and Sort).
#include "platform/db/DB.h"
#include "platform/db/DBFilter.h"
#include <QStringList>
#include <algorithm>

// Rebuilds the view from scratch: every stored row slot that is not hidden, and that passes the
// filter when one is on and not empty, is appended in slot order, and then the sort keys reorder
// it. Calculated values and position lookups are dropped because row positions change.
void TDataSet::BuildView() {
  ViewChanging();
  FView.clear();
  FView.reserve(FStore.RowSlots());
  FCalcCache.clear();
  FPositionsValid = false;
  const bool filtering = FFiltered && FFilterExpr && !FFilterExpr->IsEmpty();
  for (TRowId row = 0; row < FStore.RowSlots(); ++row)
    if (!FHidden[row] && (!filtering || RowPassesFilter(row))) FView.push_back(row);
  ApplySortToView();
}

// The sort is stable, so rows equal on every key keep their slot order from BuildView, and with no
// keys the view stays in slot order. Keys {(2,false),(0,true)} order by store column 2 ascending,
// and ties by column 0 descending.
void TDataSet::ApplySortToView() {
  if (FSortKeys.empty()) return;
  ViewChanging();
  std::stable_sort(FView.begin(), FView.end(), [this](TRowId a, TRowId b) {
    for (const auto& [col, descending] : FSortKeys) {
      const int order = FStore.Compare(a, b, col, true);
      if (order != 0) return descending ? order > 0 : order < 0;
    }
    // Rows equal on all keys compare as not less, as a strict weak ordering for std::stable_sort
    // requires.
    return false;
  });
  FPositionsValid = false;
}

// The current row is read before the rebuild so the cursor can follow it to its new position. When
// there was no row, or PositionOf gives a negative result, the cursor keeps its old position
// number instead.
void TDataSet::RefreshView() {
  TRowId row = 0;
  const bool hadRow = ReadRow(row);
  BuildView();
  const Integer p = hadRow ? PositionOf(row) : -1;
  Resync(p >= 0 ? p : CursorPosition(), false);
}

// Trace for "Name desc, [Order Date]": "NAME DESC" ends in " DESC", so 5 characters are chopped,
// giving "Name" descending; the brackets are stripped from "[Order Date]", giving "Order Date"
// ascending. Empty items are skipped, and a field with no store column is passed to Error.
std::vector<std::pair<int, bool>> TDataSet::ParseSortText(const String& Text) const {
  std::vector<std::pair<int, bool>> keys;
  for (const String& part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    String item = part.trimmed();
    bool descending = false;
    const String upper = item.toUpper();
    if (upper.endsWith(QLatin1String(" DESC"))) {
      descending = true;
      item.chop(5);
    } else if (upper.endsWith(QLatin1String(" ASC"))) {
      item.chop(4);
    }
    item = item.trimmed();
    if (item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']'))) item = item.mid(1, item.size() - 2);
    if (item.isEmpty()) continue;
    const TField* field = FieldByName(item);
    if (field->FStoreColumn < 0) Error(QStringLiteral("Cannot sort on field '%1'").arg(field->FieldName()));
    keys.emplace_back(field->FStoreColumn, descending);
  }
  return keys;
}

// While inactive, only the text is stored. While active, all rows are fetched first so the sort
// covers every record, and the keys are parsed before FSort or FSortKeys change.
void TDataSet::SetSort(const String& Value) {
  if (!Active()) {
    FSort = Value;
    return;
  }
  CheckBrowseMode();
  FetchAll();
  std::vector<std::pair<int, bool>> keys = ParseSortText(Value);
  FSort = Value;
  FSortKeys = std::move(keys);
  TRowId row = 0;
  const bool hadRow = ReadRow(row);
  // No keys needs a full rebuild to get back to slot order, because ApplySortToView returns at
  // once then; otherwise the rows in the view are the same and only their order changes.
  if (FSortKeys.empty()) BuildView();
  else ApplySortToView();
  FCalcCache.clear();
  Resync(hadRow ? PositionOf(row) : 0, false);
}

// The expression asks for operands by the field index that Bind returned in PrepareFilter; this
// maps that index into FFields->FList and reads the value for this row.
bool TDataSet::RowPassesFilter(TRowId Row) const {
  return FFilterExpr->Matches([&](int Field) { return ValueAt(Row, FFields->FList[size_t(Field)]); });
}

TFilterOperandKind FilterOperandKindOf(TFieldType DataType) {
  switch (DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return TFilterOperandKind::Number;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TFilterOperandKind::DateTime;
    case ftBoolean: return TFilterOperandKind::Boolean;
    default: return TFilterOperandKind::Text;
  }
}

// Bind resolves each field name to its index in the field list and reports its operand kind, so
// comparisons use number, date, boolean or text rules. FFilterExpr is replaced only after binding
// succeeds.
void TDataSet::PrepareFilter() {
  auto expr = std::make_unique<TFilterExpression>(FFilter);
  expr->Bind([this](const String& Name, TFilterOperandKind& Kind) {
    const TField* field = FieldByName(Name);
    Kind = FilterOperandKindOf(field->DataType());
    return FFields->IndexOf(field);
  });
  FFilterExpr = std::move(expr);
}

// FFilter is set before PrepareFilter because PrepareFilter compiles FFilter. The view is then
// rebuilt and the cursor moves to the first row.
void TDataSet::SetFilter(const String& Value) {
  if (Value == FFilter) return;
  if (!Active() || !FFiltered) {
    FFilter = Value;
    return;
  }
  CheckBrowseMode();
  FetchAll();
  const String old = FFilter;
  FFilter = Value;
  try {
    PrepareFilter();
  } catch (...) {
    // A filter text that does not parse leaves the previous filter in force.
    FFilter = old;
    throw;
  }
  BuildView();
  First();
}

// Turning filtering on compiles the expression first, so a text that fails to parse leaves
// FFiltered unchanged; turning it off drops the expression.
void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  if (!Active()) {
    FFiltered = Value;
    return;
  }
  CheckBrowseMode();
  FetchAll();
  if (Value) PrepareFilter();
  else FFilterExpr.reset();
  FFiltered = Value;
  BuildView();
  First();
}
