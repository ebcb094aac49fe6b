// The totals of a recalculation read straight from the stored cells of the records the
// data set shows. No cursor moves, no event fires and no value is made per record, so
// footers over a million records cost about what a plain loop over their numbers does.
#include "grid/DBSumLst.h"
#include "grid/DBSumLstFixed.h"

using namespace SumListFixed;

namespace {

// One sum, average or count of a field, accumulated over the rows.
struct TCellTotal {
  TDBSum* Sum;
  int Column;
  Int64 Total = 0;
  Integer Values = 0;  // cells with a value
};

// A text counts with the number it reads as, any other text as 0, like a field value.
Int64 TextToFixed(std::string_view Bytes) {
  double Real = 0;
  return TryStrToFloat(String::fromUtf8(Bytes.data(), qsizetype(Bytes.size())), Real) ? RealToFixed(Real) : 0;
}

}  // namespace

void TDBSumListProducer::TotalStoredCells(const std::vector<TField*>& Fields) {
  TStoredView View;
  if (!FDataSet->ReadStoredView(View)) return;
  const RecordStore& Store = *View.Store;
  // The totals by how their cells are read, so that the loop over a million rows runs
  // through each group without asking again.
  std::vector<TCellTotal> Reals, Money, Wholes, Flags, Texts, Presences;
  std::vector<TDBSum*> RecordCounts;
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    TDBSum* Sum = FSumCollection->Items(I);
    const TField* Field = Fields[size_t(I)];
    if (!Field) {
      if (Sum->GroupOperation() == goCount) RecordCounts.push_back(Sum);
      continue;
    }
    const TCellTotal Total{Sum, Field->StoreColumn()};
    if (Sum->GroupOperation() == goCount) {
      Presences.push_back(Total);
      continue;
    }
    switch (Store.Kind(Total.Column)) {
      case TStoreKind::Float: (IsCurrencyType(Field->DataType()) ? Money : Reals).push_back(Total); break;
      case TStoreKind::Integer: (Field->DataType() == ftBoolean ? Flags : Wholes).push_back(Total); break;
      case TStoreKind::Bytes: Texts.push_back(Total); break;
    }
  }

  // A null number cell holds 0 and adds nothing: asking first would cost a mispredicted
  // branch for every empty amount.
  const auto accumulate = [](std::vector<TCellTotal>& Totals, const RecordStore::TRowCells& Cells, auto ToFixed) {
    for (TCellTotal& Total : Totals) {
      Total.Total = CheckedAdd(Total.Total, ToFixed(Cells, Total.Column));
      Total.Values += Cells.IsNull(Total.Column) ? 0 : 1;
    }
  };
  for (const TRowId Row : View.Rows) {
    const RecordStore::TRowCells Cells = Store.Cells(Row);
    accumulate(Reals, Cells, [](const auto& C, int Column) { return RealToFixed(C.GetFloat(Column)); });
    accumulate(Money, Cells, [](const auto& C, int Column) { return CurrencyToFixed(C.GetFloat(Column)); });
    accumulate(Wholes, Cells, [](const auto& C, int Column) { return CheckedScale(C.GetInt(Column)); });
    // True counts as the whole number it converts to, -1.
    accumulate(Flags, Cells, [](const auto& C, int Column) { return C.GetInt(Column) != 0 ? -FixedOne : 0; });
    for (TCellTotal& Text : Texts)
      if (!Cells.IsNull(Text.Column)) {
        Text.Total = CheckedAdd(Text.Total, TextToFixed(Store.GetBytes(Row, Text.Column)));
        ++Text.Values;
      }
    for (TCellTotal& Presence : Presences) Presence.Values += Cells.IsNull(Presence.Column) ? 0 : 1;
  }

  for (const std::vector<TCellTotal>* Group : {&Reals, &Money, &Wholes, &Flags, &Texts})
    for (const TCellTotal& Total : *Group) {
      if (Total.Sum->GroupOperation() == goAvg) {
        Total.Sum->AvgTotal = Total.Total;
        Total.Sum->NonNullCount = Total.Values;
      } else {
        Total.Sum->AggregateValue = Total.Total;
      }
    }
  for (const TCellTotal& Presence : Presences) Presence.Sum->AggregateValue = CheckedScale(Presence.Values);
  for (TDBSum* Count : RecordCounts) Count->AggregateValue = CheckedScale(Int64(View.Rows.size()));
}
