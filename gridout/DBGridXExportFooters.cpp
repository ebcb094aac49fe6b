// Footer totals the exporter sums itself over exactly the records it writes, in fixed point
// scaled by 10 000 so that money adds without binary drift (0.1 + 0.2 + 0.3 is 0.6).
#include "gridout/DBGridXImpExp.h"
#include <cmath>

namespace {
constexpr long double Scale = 10000;
}

// rint rounds as nearbyint does, without the call that keeps the inexact flag. A value
// whose scaled form lies outside 64 bits (or is not a number) moves the total to floating.
void TDBGridXExport::TFooterTotal::Add(double Value) {
  if (FFits) {
    const long double scaled = std::rint(static_cast<long double>(Value) * Scale);
    Int64 sum = 0;
    if (scaled >= -0x1p63L && scaled < 0x1p63L && !__builtin_add_overflow(FScaled, Int64(scaled), &sum)) {
      FScaled = sum;
      return;
    }
    FFits = false;
    FBeyond = static_cast<long double>(FScaled) / Scale;
  }
  FBeyond += Value;
}

double TDBGridXExport::TFooterTotal::Value() const {
  return double(FFits ? static_cast<long double>(FScaled) / Scale : FBeyond);
}

TField* TDBGridXExport::FooterField(Integer FooterRow, Integer ColumnPos) const {
  TColumnX* column = FExportColumns->Items(ColumnPos);
  const TColumnFooterX* footer = column->FooterAt(FooterRow);
  TDataSet* dataSet = FGrid->DataSet();
  if (!dataSet) return nullptr;
  return dataSet->FindField(footer->FieldName().isEmpty() ? column->FieldName() : footer->FieldName());
}

// A field the store holds as the number the field reads is summed from the store.
TDBGridXExport::TSummedFooter::TRead TDBGridXExport::FooterReadOf(const TField* Field, bool Count) {
  using TRead = TSummedFooter::TRead;
  if (Count) return TRead::Count;
  if (Field->StoreColumn() < 0 || !Field->DataSet()->Active()) return TRead::Field;
  const TStoreKind stored = Field->DataSet()->StoredKind(Field);
  switch (Field->DataType()) {
    case ftFloat: return stored == TStoreKind::Float ? TRead::StoredFloat : TRead::Field;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return stored == TStoreKind::Integer ? TRead::StoredInteger : TRead::Field;
    default: return TRead::Field;
  }
}

// The fields are looked up once per export: the data set's fields do not change during a walk.
void TDBGridXExport::ResolveSummedFooters() {
  FSummedFooters.clear();
  const Integer count = FExportColumns ? FExportColumns->Count() : 0;
  for (Integer r = 0; r < FGrid->FooterRowCount(); ++r)
    for (Integer i = 0; i < count; ++i) {
      const TFooterValueType type = FExportColumns->Items(i)->FooterAt(r)->ValueType();
      if (type != fvtSum && type != fvtCount) continue;
      if (TField* field = FooterField(r, i))
        FSummedFooters.push_back({size_t(i + r * count), field, FooterReadOf(field, type == fvtCount)});
    }
}

// A null reads as 0, which adds nothing.
void TDBGridXExport::SumFooterValues() {
  using TRead = TSummedFooter::TRead;
  TStoredRow row;
  const bool stored = FGrid->DataSet() && FGrid->DataSet()->ReadStoredRow(row);
  for (const TSummedFooter& footer : FSummedFooters) {
    TFooterTotal& total = FFooterTotals[footer.Index];
    if (footer.Read == TRead::Count) {
      total.Add(1);
      continue;
    }
    const int column = footer.Field->StoreColumn();
    if (footer.Read != TRead::Field && (!stored || row.Store->IsNull(row.Row, column))) continue;
    double value = 0;
    switch (footer.Read) {
      case TRead::StoredFloat: value = row.Store->GetFloat(row.Row, column); break;
      case TRead::StoredInteger: value = double(row.Store->GetInt(row.Row, column)); break;
      default: value = footer.Field->AsFloat(); break;
    }
    total.Add(value);
  }
}

double TDBGridXExport::FooterTotalValue(Integer FooterRow, Integer ColumnPos) const {
  const size_t index = size_t(ColumnPos + FooterRow * FExportColumns->Count());
  return index < FFooterTotals.size() ? FFooterTotals[index].Value() : 0.0;
}

String TDBGridXExport::FooterTotalText(Integer FooterRow, Integer ColumnPos) {
  const TColumnFooterX* footer = FExportColumns->Items(ColumnPos)->FooterAt(FooterRow);
  const double value = FooterTotalValue(FooterRow, ColumnPos);
  if (footer->ValueType() == fvtCount) return FloatToStr(value);
  if (footer->ValueType() != fvtSum) return String();
  TField* field = FooterField(FooterRow, ColumnPos);
  if (!field) return String();
  const auto* numeric = dynamic_cast<const TNumericField*>(field);
  const String format = numeric ? numeric->DisplayFormat() : String();
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      if (!format.isEmpty()) return FormatFloat(format, value);
      // Whole digits either way; only a total within 64 bits goes through the integer.
      if (!(std::fabs(value) < 0x1p63)) return QString::number(value, 'f', 0);
      return QString::number(Int64(std::nearbyint(value)));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
      if (!format.isEmpty()) return FormatFloat(format, value);
      const auto* floating = dynamic_cast<const TFloatField*>(field);
      const bool currency = floating && floating->Currency();
      const Integer precision = floating ? floating->Precision() : 15;
      return currency ? FloatToStrF(value, ffCurrency, precision, CurrencyDecimals)
                      : FloatToStrF(value, ffGeneral, precision, 0);
    }
    default: return String();
  }
}
