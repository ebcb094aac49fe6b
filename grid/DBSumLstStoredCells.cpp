// The totals of a recalculation read straight from the stored cells of the records the
// data set shows. No cursor moves, no event fires and no value is made per record, and a
// large table is split into slices added up on several cores, so footers over a million
// records cost about what a plain loop over their numbers does.
//
// Totals are whole numbers of ten-thousandths, so the slices' totals add up to exactly
// what one pass in record order gives. Only the range checks could tell the two apart: a
// slice's running total may leave the range where the record-order one does not. So the
// slices do not raise; any cell or total out of range hands the recalculation to the
// walk in record order, which gives the total or raises exactly as it always did.
#include "grid/DBSumLst.h"
#include "grid/DBSumLstFixed.h"
#include "platform/rtl/WorkerThreads.h"
#include <algorithm>
#include <future>
#include <optional>
#include <cmath>
#include <span>
#include <thread>

using namespace SumListFixed;

namespace {

// How a column's cells count.
enum class TCellRead { Real, Money, Whole, Flag, Text, Presence };

// The sums of one kind of cell, read one after another for each record.
struct TCellGroup {
  TCellRead Read;
  bool Counted;  // averages and texts count the cells with a value
  std::vector<int> Columns;
  std::vector<TDBSum*> Sums;
  size_t First = 0;  // where its totals start among all totals
};

// What one slice of the records adds up to, a total and a count of values per sum.
struct TSliceTotals {
  explicit TSliceTotals(size_t Count) : Totals(Count, 0), Values(Count, 0) {}
  std::vector<Int64> Totals;
  std::vector<Integer> Values;
  bool OutOfRange = false;
};

// Records added up for each group in turn: few enough that the group after the first
// finds them in the cache.
constexpr size_t RecordsPerBlock = 256;

// The cell in fixed point; OutOfRange is set (and 0 given) where the range checks of
// the walk would decide.
template <TCellRead Read>
Int64 CellToFixed(const RecordStore& Store, TRowId Row, const RecordStore::TRowCells& Cells, int Column,
                  bool& OutOfRange) {
  if constexpr (Read == TCellRead::Real) {
    const double Scaled = Cells.GetFloat(Column) * double(FixedOne);
    const bool Fits = std::fabs(Scaled) < 0x1p63;  // false for NaN too
    OutOfRange |= !Fits;
    return Fits ? RoundToInt64(Scaled) : 0;
  } else if constexpr (Read == TCellRead::Money) {
    Int64 Fixed = 0;
    const double Value = Cells.GetFloat(Column);
    if (TryCurrencyToFixedByProduct(Value, Fixed)) return Fixed;
    // Near a half of the fourth place the digits decide; they cannot fail below 2^52.
    if (std::fabs(Value * double(FixedOne)) < 0x1p52) return Currency::FromDouble(Value).Scaled();
    OutOfRange = true;
    return 0;
  } else if constexpr (Read == TCellRead::Whole) {
    Int64 Fixed = 0;
    OutOfRange |= __builtin_mul_overflow(Cells.GetInt(Column), FixedOne, &Fixed);
    return Fixed;
  } else if constexpr (Read == TCellRead::Flag) {
    // True counts as the whole number it converts to, -1.
    return Cells.GetInt(Column) != 0 ? -FixedOne : 0;
  } else {
    // A text counts with the number it reads as, any other text as 0, like a field value.
    const std::string_view Bytes = Store.GetBytes(Row, Column);
    double Real = 0;
    if (!TryStrToFloat(String::fromUtf8(Bytes.data(), qsizetype(Bytes.size())), Real)) return 0;
    const double Scaled = Real * double(FixedOne);
    const bool Fits = std::fabs(Scaled) < 0x1p63;
    OutOfRange |= !Fits;
    return Fits ? RoundToInt64(Scaled) : 0;
  }
}

// Adds the group's cells of Rows. A null number cell holds 0 and adds nothing, so sums
// add every cell without asking; only counts look at the null bits.
template <TCellRead Read, bool Counted>
void AddBlock(const RecordStore& Store, std::span<const TRowId> Rows, const TCellGroup& Group, Int64* Totals,
              Integer* Values, bool& OutOfRange) {
  constexpr bool SkipsNulls = Read == TCellRead::Text || Read == TCellRead::Presence;
  const int* const Columns = Group.Columns.data();
  const size_t Count = Group.Columns.size();
  bool outOfRange = false;
  for (const TRowId Row : Rows) {
    const RecordStore::TRowCells Cells = Store.Cells(Row);
    for (size_t K = 0; K < Count; ++K) {
      const int Column = Columns[K];
      if constexpr (SkipsNulls) {
        if (Cells.IsNull(Column)) continue;
        ++Values[K];
        if constexpr (Read == TCellRead::Presence) continue;
      } else if constexpr (Counted) {
        Values[K] += Cells.IsNull(Column) ? 0 : 1;
      }
      if constexpr (Read != TCellRead::Presence) {
        const Int64 Fixed = CellToFixed<Read>(Store, Row, Cells, Column, outOfRange);
        outOfRange |= __builtin_add_overflow(Totals[K], Fixed, &Totals[K]);
      }
    }
  }
  OutOfRange |= outOfRange;
}

using TAddBlock = void (*)(const RecordStore&, std::span<const TRowId>, const TCellGroup&, Int64*, Integer*, bool&);

template <TCellRead Read>
TAddBlock AddBlockFor(bool Counted) {
  return Counted ? &AddBlock<Read, true> : &AddBlock<Read, false>;
}

TAddBlock AddBlockFor(const TCellGroup& Group) {
  switch (Group.Read) {
    case TCellRead::Real: return AddBlockFor<TCellRead::Real>(Group.Counted);
    case TCellRead::Money: return AddBlockFor<TCellRead::Money>(Group.Counted);
    case TCellRead::Whole: return AddBlockFor<TCellRead::Whole>(Group.Counted);
    case TCellRead::Flag: return AddBlockFor<TCellRead::Flag>(Group.Counted);
    case TCellRead::Text: return AddBlockFor<TCellRead::Text>(true);
    case TCellRead::Presence: break;
  }
  return AddBlockFor<TCellRead::Presence>(true);
}

void AddSlice(const RecordStore& Store, std::span<const TRowId> Rows, const std::vector<TCellGroup>& Groups,
              TSliceTotals& Slice) {
  std::vector<TAddBlock> Adders;
  for (const TCellGroup& Group : Groups) Adders.push_back(AddBlockFor(Group));
  for (size_t Start = 0; Start < Rows.size(); Start += RecordsPerBlock) {
    const std::span<const TRowId> Block = Rows.subspan(Start, std::min(RecordsPerBlock, Rows.size() - Start));
    for (size_t G = 0; G < Groups.size(); ++G)
      Adders[G](Store, Block, Groups[G], Slice.Totals.data() + Groups[G].First, Slice.Values.data() + Groups[G].First,
                Slice.OutOfRange);
  }
}

// One slice per core, each of at least SumListRecordsPerThread records.
size_t SliceCount(size_t Records) {
  // Asked once: the count is read from the system's files on every call.
  static const size_t Cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(Records / size_t(SumListRecordsPerThread), 1, Cores);
}

TCellRead ReadOf(const RecordStore& Store, const TField* Field) {
  switch (Store.Kind(Field->StoreColumn())) {
    case TStoreKind::Float: return IsCurrencyType(Field->DataType()) ? TCellRead::Money : TCellRead::Real;
    case TStoreKind::Integer: return Field->DataType() == ftBoolean ? TCellRead::Flag : TCellRead::Whole;
    case TStoreKind::Bytes: break;
  }
  return TCellRead::Text;
}

}  // namespace

namespace {

// The sums by how their cells are read, so that the loop over the records runs through
// each group without asking again; counts of records apart.
struct TSumGroups {
  std::vector<TCellGroup> Groups;
  std::vector<TDBSum*> RecordCounts;
  size_t Count = 0;  // totals of all groups
};

TSumGroups GroupSums(const TDBSumCollection& Sums, const std::vector<TField*>& Fields, const RecordStore& Store) {
  TSumGroups Result;
  for (Integer I = 0; I < Sums.Count(); ++I) {
    TDBSum* Sum = Sums.Items(I);
    const TField* Field = Fields[size_t(I)];
    if (!Field) {
      if (Sum->GroupOperation() == goCount) Result.RecordCounts.push_back(Sum);
      continue;
    }
    const TCellRead Read = Sum->GroupOperation() == goCount ? TCellRead::Presence : ReadOf(Store, Field);
    const bool Counted = Sum->GroupOperation() != goSum || Read == TCellRead::Text;
    auto Group = std::find_if(Result.Groups.begin(), Result.Groups.end(),
                              [&](const TCellGroup& G) { return G.Read == Read && G.Counted == Counted; });
    if (Group == Result.Groups.end()) Group = Result.Groups.insert(Result.Groups.end(), TCellGroup{Read, Counted, {}, {}});
    Group->Columns.push_back(Field->StoreColumn());
    Group->Sums.push_back(Sum);
  }
  for (TCellGroup& Group : Result.Groups) {
    Group.First = Result.Count;
    Result.Count += Group.Columns.size();
  }
  return Result;
}

// The totals into the sums; false, with no sum changed, when any is out of range.
bool SetTotals(const TSumGroups& Sums, const TSliceTotals& All, size_t RecordCount) {
  if (All.OutOfRange) return false;
  for (const TCellGroup& Group : Sums.Groups)
    for (size_t K = 0; K < Group.Sums.size(); ++K)
      TDBSumListProducer::SetTotal(*Group.Sums[K], All.Totals[Group.First + K], All.Values[Group.First + K]);
  for (TDBSum* Records : Sums.RecordCounts) TDBSumListProducer::SetTotal(*Records, Int64(RecordCount), 0);
  return true;
}

}  // namespace

void TDBSumListProducer::SetTotal(TDBSum& Sum, Int64 Total, Integer Values) {
  switch (Sum.GroupOperation()) {
    case goSum: Sum.AggregateValue = Total; break;
    case goAvg:
      Sum.AvgTotal = Total;
      Sum.NonNullCount = Values;
      break;
    case goCount: Sum.AggregateValue = CheckedScale(Sum.FieldName().isEmpty() ? Total : Values); break;
  }
}

bool TDBSumListProducer::TotalStoredCells(const std::vector<TField*>& Fields) {
  TStoredView View;
  if (!FDataSet->ReadStoredView(View)) return false;
  const RecordStore& Store = *View.Store;
  const TSumGroups Sums = GroupSums(*FSumCollection, Fields, Store);
  const std::vector<TCellGroup>& Groups = Sums.Groups;

  // The slices are added up at once, the first on this thread, and joined before the
  // totals are used; a slice that cannot get a thread of its own runs here at its join.
  const size_t Slices = SliceCount(View.Rows.size());
  std::vector<TSliceTotals> Totals(Slices, TSliceTotals(Sums.Count));
  {
    const auto slice = [&](size_t Index) {
      const size_t Begin = View.Rows.size() * Index / Slices, End = View.Rows.size() * (Index + 1) / Slices;
      AddSlice(Store, View.Rows.subspan(Begin, End - Begin), Groups, Totals[Index]);
    };
    std::vector<std::future<void>> Workers;
    for (size_t I = 1; I < Slices; ++I) Workers.push_back(StartOrDefer([&slice, I] { slice(I); }));
    slice(0);
    for (std::future<void>& Worker : Workers) Worker.get();
  }

  TSliceTotals All(Sums.Count);
  for (const TSliceTotals& Slice : Totals) {
    All.OutOfRange |= Slice.OutOfRange;
    for (size_t K = 0; K < Sums.Count; ++K) {
      All.OutOfRange |= __builtin_add_overflow(All.Totals[K], Slice.Totals[K], &All.Totals[K]);
      All.Values[K] += Slice.Values[K];
    }
  }
  return SetTotals(Sums, All, View.Rows.size());
}

bool TDBSumListProducer::TotalCellsApart() {
  if (VirtualMode()) return false;
  // The fields found without raising: a missing one raises once the rows are read, as
  // it always did.
  std::vector<TField*> Fields;
  std::vector<int> Columns;
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    const TDBSum* Sum = FSumCollection->Items(I);
    TField* Field = Sum->FieldName().isEmpty() ? nullptr : FDataSet->FindField(Sum->FieldName());
    if (!Sum->FieldName().isEmpty() && (!Field || Field->StoreColumn() < 0)) return false;
    Fields.push_back(Field);
    if (Field && std::find(Columns.begin(), Columns.end(), Field->StoreColumn()) == Columns.end())
      Columns.push_back(Field->StoreColumn());
  }
  std::optional<TSumGroups> Sums;
  std::optional<TSliceTotals> All;
  size_t Records = 0;
  const bool Read = FDataSet->ReadColumnsApart(Columns, [&](const TStoredView& Block) {
    if (!Sums) {
      Sums = GroupSums(*FSumCollection, Fields, *Block.Store);
      All.emplace(Sums->Count);
    }
    AddSlice(*Block.Store, Block.Rows, Sums->Groups, *All);
    Records += Block.Rows.size();
  });
  if (!Read) return false;
  if (!Sums) {
    // No record at all: every total is zero.
    return true;
  }
  return SetTotals(*Sums, *All, Records);
}
