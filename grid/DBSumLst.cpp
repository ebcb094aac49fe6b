/*
 * Keeps footer sums, averages and counts of a data set in a fixed-point form, scaled by 10 000,
 * and converts field values into that form, reading stored cells directly when the record has them
 * and the field's value otherwise. Each TDBSum holds one aggregate's running state, and any change
 * to the collection asks the producer for a recalculation. The producer takes over the data set's
 * events, saving the handlers it finds and calling them from its own, and the events must be
 * hooked first because RecalcAll does nothing until they are. RecalcAll zeroes the sums and then
 * totals every record once. After that, edit and insert record each sum's value before the change,
 * a post adds the difference and a delete subtracts the record. In virtual mode a sorted bookmark
 * list, kept alongside, gives record numbers to data sets that do not number their own records.
 */
#include "grid/DBSumLst.h"
#include "grid/DBSumLstFixed.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include <algorithm>

using namespace SumListFixed;

namespace {
// Total / Count to the nearest integer, halves to the even neighbour.
Int64 DivideRounded(Int64 Total, Integer Count) {
  // An average with no values shows 0 rather than dividing by zero.
  if (Count == 0) return 0;
  Int64 Q = Total / Count;
  const Int64 R = Total % Count;
  const Int64 TwiceR = 2 * (R < 0 ? -R : R);
  const bool Negative = (Total < 0) != (Count < 0);
  // For example, 25/10 gives Q=2 and R=5, so TwiceR equals Count and the even 2 stays. 35/10 gives
  // Q=3, which is odd, so it becomes 4. -35/10 truncates to -3 and, being negative, becomes -4.
  if (TwiceR > Count || (TwiceR == Count && (Q % 2) != 0)) Q += Negative ? -1 : 1;
  return Q;
}

// A count without a field counts records; with one, records whose field has a value.
bool CountsRecord(const TField* Field) { return !Field || !Field->IsNull(); }

// The current record's cells, located once for all the sums that an edit, a post or a
// delete adjusts; a field without a cell answers through its value.
class TCurrentCells {
public:
  // The record's cells are read once here; FStored tells whether the record has stored cells at
  // all.
  explicit TCurrentCells(const TDataSet* DataSet) : FStored(DataSet->ReadStoredRow(FRow)) {}
  bool IsNull(const TField* Field) const {
    // A field without a store column, such as a calculated one, answers through its own IsNull.
    return FStored && Field->StoreColumn() >= 0 ? FRow.Store->IsNull(FRow.Row, Field->StoreColumn()) : Field->IsNull();
  }
  // A null row makes StoredValueToFixed fall back to the field's value.
  Int64 Fixed(const TField* Field) const { return StoredValueToFixed(FStored ? &FRow : nullptr, Field); }
  bool CountsRecord(const TField* Field) const { return !Field || !IsNull(Field); }

private:
  // Meaningful only when FStored is true.
  TStoredRow FRow;
  bool FStored;
};
}  // namespace

Int64 FieldValueToFixed(const TField* Field) {
  TStoredRow Row;
  // When the field's record has no stored cell, the conversion goes through the field's value.
  return StoredValueToFixed(Field->ReadStoredCell(Row) ? &Row : nullptr, Field);
}

Int64 StoredValueToFixed(const TStoredRow* Row, const TField* Field) {
  // Numbers are read from the data set's store, without making a value: the footers
  // read every sum's field of every record, and again on every edit.
  const int Column = Field->StoreColumn();
  if (Row && Column >= 0) {
    // A null cell counts 0, as a null value does in ValueToFixed.
    if (Row->Store->IsNull(Row->Row, Column)) return 0;
    switch (Row->Store->Kind(Column)) {
      case TStoreKind::Float:
        // Currency floats are rounded as currency digits are; other floats are rounded by their
        // scaled product.
        return StoredRealToFixed(Row->Store->GetFloat(Row->Row, Column), IsCurrencyType(Field->DataType()));
      case TStoreKind::Integer:
        // A boolean kept as an integer falls through to its value, as byte cells do.
        if (Field->DataType() != ftBoolean) return CheckedScale(Row->Store->GetInt(Row->Row, Column));
        break;
      case TStoreKind::Bytes: break;
    }
  }
  return ValueToFixed(Field->Value());
}

Int64 ValueToFixed(const Variant& V) {
  switch (V.VarType()) {
    case varEmpty:
    case varNull: return 0;
    // A currency value is already held times 10 000, so it is taken as it is.
    case varCurrency: return V.AsCurrency().Scaled();
    case varSmallint:
    case varInteger:
    case varInt64:
    // Whole numbers are scaled, so 7 becomes 70000; anything beyond about 9.2e14 raises EOverflow.
    case varBoolean: return CheckedScale(V.AsInt64());
    case varString: {
      // A text that reads as a number counts with that number; any other text counts 0,
      // so one stray value cannot break every recalculation of the footers.
      double Real = 0;
      return TryStrToFloat(V.AsString(), Real) ? RealToFixed(Real) : 0;
    }
    default:
      // Any other type goes through a double; NaN or an out-of-range value raises.
      return RealToFixed(V.AsDouble());
  }
}

// ---- TDBSum

void TDBSum::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TDBSum*>(Source)) {
    // The setters call Changed only on a real difference; the running values are copied after
    // them.
    SetGroupOperation(Other->FGroupOperation);
    SetFieldName(Other->FFieldName);
    PreEditValue = Other->PreEditValue;
    AggregateValue = Other->AggregateValue;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TDBSum::SetFieldName(const String& Value) {
  // Setting the same name calls nothing, so no recalculation is asked for.
  if (Value == FFieldName) return;
  FFieldName = Value;
  Changed(false);
}

void TDBSum::SetGroupOperation(TGroupOperation Value) {
  if (Value == FGroupOperation) return;
  FGroupOperation = Value;
  Changed(false);
}

// ---- TDBSumCollection

TDBSumCollection::TDBSumCollection(TDBSumListProducer* Producer)
    : TCollection(ItemClassOf<TDBSum>()), FProducer(Producer) {}

TPersistent* TDBSumCollection::GetOwner() const { return FProducer; }

// Any item change reaches RequestRecalc, which BeginSumsUpdate can hold back.
void TDBSumCollection::Update(TCollectionItem*) { FProducer->RequestRecalc(); }

// A linear scan, comparing field names without regard to case.
TDBSum* TDBSumCollection::FindSum(TGroupOperation Operation, const String& FieldName) const {
  for (Integer I = 0; I < Count(); ++I) {
    TDBSum* Sum = Items(I);
    if (Sum->GroupOperation() == Operation && AnsiSameText(Sum->FieldName(), FieldName)) return Sum;
  }
  return nullptr;
}

// The bookmark list compares bookmarks through whatever data set the producer currently has.
TDataSet* TSLBookmarkListX::GetDataSet() const { return FProducer->DataSet(); }

// ---- TDBSumListProducer

TDBSumListProducer::TDBSumListProducer(TComponent* AOwner)
    : FOwner(AOwner),
      FSumCollection(std::make_unique<TDBSumCollection>(this)),
      FVirtualRecList(std::make_unique<TSLBookmarkListX>(this)) {}

TDBSumListProducer::~TDBSumListProducer() {
  DeactivateSumList(false);
  // The collection's own teardown must not ask for a recalculation.
  FActive = false;
}

bool TDBSumListProducer::Blocked() const {
  // Without an owner the producer is never blocked.
  if (!FOwner) return false;
  const TComponentState& State = FOwner->ComponentState();
  return State.Contains(csLoading) || (State.Contains(csDesigning) && !FDesignTimeWork);
}

// Virtual numbering applies only where the data set does not number its own records and
// VirtualRecords is on.
bool TDBSumListProducer::VirtualMode() const { return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords; }

void TDBSumListProducer::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TDBSumListProducer*>(Source)) {
    // Activity is set before the data set, so SetDataSet then carries an active state over to the
    // new data set.
    SetActive(Other->FActive);
    SetDataSet(Other->FDataSet);
    SetExternalRecalc(Other->FExternalRecalc);
    FSumCollection->Assign(Other->FSumCollection.get());
    SumListChanged = Other->SumListChanged;
    SetVirtualRecords(Other->FVirtualRecords);
    OnAfterRecalcAll = Other->OnAfterRecalcAll;
    OnRecalcAll = Other->OnRecalcAll;
    return;
  }
  TPersistent::Assign(Source);
}

void TDBSumListProducer::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) {
    // The same data set being destroyed gets its handlers back and is dropped, without any
    // recalculation.
    if (Value && Value->ComponentState().Contains(csDestroying)) {
      RestoreDataSetEvents();
      FDataSet = nullptr;
    }
    return;
  }
  // While loading or designing only the pointer changes; OwnerLoaded activates later.
  if (Blocked()) {
    ForgetSumFields();
    FDataSet = Value;
    return;
  }
  const bool WasActive = FActive;
  // The old data set gets its handlers back before the pointer moves; the new one is hooked and
  // walked afterwards.
  DeactivateSumList(true);
  ForgetSumFields();
  FDataSet = Value;
  if (WasActive) ActivateSumList(true);
}

void TDBSumListProducer::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value) ActivateSumList(true);
  else DeactivateSumList(true);
}

void TDBSumListProducer::ActivateSumList(bool Recalc) {
  // FActive is set even when blocked, so OwnerLoaded can finish the activation later.
  FActive = true;
  if (Blocked()) return;
  HookDataSetEvents();
  if (Recalc) RecalcAll();
}

void TDBSumListProducer::DeactivateSumList(bool ClearSums) {
  FActive = false;
  if (Blocked()) return;
  RestoreDataSetEvents();
  if (ClearSums) ResetSumValues();
}

void TDBSumListProducer::OwnerLoaded() {
  if (FDataSet && FActive) ActivateSumList(true);
}

void TDBSumListProducer::SetExternalRecalc(bool Value) {
  if (Value == FExternalRecalc) return;
  FExternalRecalc = Value;
  // With ExternalRecalc on, RecalcAll zeroes the sums and leaves their values to OnRecalcAll.
  RecalcAll();
}

void TDBSumListProducer::SetVirtualRecords(bool Value) {
  if (Value == FVirtualRecords) return;
  FVirtualRecords = Value;
  // Turning virtual records off does not recalculate; VirtualMode then ignores the bookmark list.
  if (Value) RecalcAll();
}

void TDBSumListProducer::RequestRecalc() {
  // The field cache is dropped even when the recalculation itself is held back.
  ForgetSumFields();
  if (FSumsUpdateCount > 0) {
    FRecalcRequested = true;
    return;
  }
  if (FOwner && (FOwner->ComponentState().Contains(csLoading) || FOwner->ComponentState().Contains(csDestroying)))
    return;
  RecalcAll();
}

void TDBSumListProducer::EndSumsUpdate() {
  // An End without a Begin is ignored. After Begin, Begin and a change, the first End only counts
  // down and the second recalculates once.
  if (FSumsUpdateCount == 0 || --FSumsUpdateCount > 0 || !FRecalcRequested) return;
  FRecalcRequested = false;
  RequestRecalc();
}

void TDBSumListProducer::NotifySumListChanged() {
  if (SumListChanged) SumListChanged(this);
}

void TDBSumListProducer::HookDataSetEvents() {
  // FHandlersTaken stops a second hook from saving this producer's own lambdas, which would then
  // call themselves.
  if (!FDataSet || FHandlersTaken) return;
  TDataSet* D = FDataSet;
  FSaved = {D->AfterCancel, D->AfterEdit, D->AfterInsert, D->AfterOpen, D->AfterPost, D->AfterScroll,
            D->BeforeDelete, D->AfterClose, D->AfterFetchAll};
  D->AfterCancel = [this](TDataSet* S) { HandleAfterCancel(S); };
  D->AfterEdit = [this](TDataSet* S) { HandleAfterEdit(S); };
  D->AfterInsert = [this](TDataSet* S) { HandleAfterInsert(S); };
  D->AfterOpen = [this](TDataSet* S) { HandleAfterOpen(S); };
  D->AfterPost = [this](TDataSet* S) { HandleAfterPost(S); };
  D->AfterScroll = [this](TDataSet* S) { HandleAfterScroll(S); };
  D->BeforeDelete = [this](TDataSet* S) { HandleBeforeDelete(S); };
  D->AfterClose = [this](TDataSet* S) { HandleAfterClose(S); };
  D->AfterFetchAll = [this](TDataSet* S) { HandleAfterFetchAll(S); };
  FEventsHooked = FHandlersTaken = true;
}

void TDBSumListProducer::RestoreDataSetEvents() {
  if (!FDataSet || !FEventsHooked) return;
  FEventsHooked = false;
  // Bookmarks are cleared even when only the mark was set through SetEventsHooked.
  FVirtualRecList->ClearBookmarks();
  if (!FHandlersTaken) return;
  FHandlersTaken = false;
  TDataSet* D = FDataSet;
  // The saved handlers are moved back and FSaved is emptied, so they are never called twice.
  D->AfterCancel = std::move(FSaved.AfterCancel);
  D->AfterEdit = std::move(FSaved.AfterEdit);
  D->AfterInsert = std::move(FSaved.AfterInsert);
  D->AfterOpen = std::move(FSaved.AfterOpen);
  D->AfterPost = std::move(FSaved.AfterPost);
  D->AfterScroll = std::move(FSaved.AfterScroll);
  D->BeforeDelete = std::move(FSaved.BeforeDelete);
  D->AfterClose = std::move(FSaved.AfterClose);
  D->AfterFetchAll = std::move(FSaved.AfterFetchAll);
  FSaved = {};
}

void TDBSumListProducer::ResetSumValues() {
  // Forgetting the generation makes the next AfterOpen walk the records again.
  FWalkedGeneration.reset();
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    TDBSum* Sum = FSumCollection->Items(I);
    Sum->AggregateValue = Sum->PreEditValue = Sum->AvgTotal = 0;
    Sum->NonNullCount = 0;
  }
  NotifySumListChanged();
}

const std::vector<TField*>& TDBSumListProducer::SumFields() {
  // A size mismatch means sums were added or removed since the cache was built.
  if (FSumFieldsValid && FSumFields.size() == size_t(FSumCollection->Count())) return FSumFields;
  std::vector<TField*> Fields(size_t(FSumCollection->Count()), nullptr);
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    const TDBSum* Sum = FSumCollection->Items(I);
    // A sum with an empty name keeps nullptr; a name that does not exist makes FieldByName raise.
    if (!Sum->FieldName().isEmpty()) Fields[size_t(I)] = FDataSet->FieldByName(Sum->FieldName());
  }
  FSumFields = std::move(Fields);
  FSumFieldsValid = true;
  return FSumFields;
}

void TDBSumListProducer::FinishRecalc() {
  // Remembers the filter so AfterScroll can tell when it has changed.
  FLastFiltered = FDataSet->Filtered();
  FLastFilter = FDataSet->Filter();
  FRecalculating = false;
  NotifySumListChanged();
}

bool TDBSumListProducer::SumsReadRecords() const {
  if (VirtualMode()) return true;
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    const TDBSum* Sum = FSumCollection->Items(I);
    // A sum or average without a field needs no records.
    if (Sum->GroupOperation() == goCount || !Sum->FieldName().isEmpty()) return true;
  }
  return false;
}

void TDBSumListProducer::RecalcAll() {
  ForgetSumFields();  // the sums or the data set's fields may have changed
  // Nothing is recalculated until the events are hooked, so edits afterwards keep the totals
  // current.
  if (Blocked() || !FActive || !FDataSet || !FDataSet->Active() || !FEventsHooked) return;
  // An edit in progress is posted (or given up) first, as leaving its record would: its
  // values then count once, in the totals below, and not again through its post.
  if (!FExternalRecalc && SumsReadRecords()) FDataSet->CheckBrowseMode();
  ResetSumValues();
  const bool Pending = !FExternalRecalc && SumsReadRecords() && !FDataSet->AllRowsFetched();
  // Totals of the rows read so far would pass for the whole: every record is totalled
  // apart from the rows where it can be, else the footers wait for the rest.
  FTotalledApart = Pending && TotalCellsApart();
  FAwaitingRows = Pending && !FTotalledApart;
  // The sums stay zero and listeners are told; AfterFetchAll recalculates later.
  if (FAwaitingRows) {
    NotifySumListChanged();
    return;
  }
  FLastFoundIndex = -1;
  // FinishRecalc runs on every exit from here on, including the external return and exceptions.
  TScopeGuard finish([this] { FinishRecalc(); });
  if (OnRecalcAll) OnRecalcAll(this);
  if (FExternalRecalc) return;
  if (SumsReadRecords()) {
    const std::vector<TField*> Fields = SumFields();
    FVirtualRecList->ClearBookmarks();
    FRecalculating = true;
    // Fields held in the store are totalled from their cells; a calculated field needs its
    // record made current, and so do the bookmarks of virtual record numbers.
    const bool Stored = !VirtualMode() && std::all_of(Fields.begin(), Fields.end(), [](const TField* Field) {
      return !Field || Field->StoreColumn() >= 0;
    });
    // Totals made apart stand as they are. Stored cells are tried next, and the walk decides when
    // any field is not stored or TotalStoredCells refuses.
    if (!FTotalledApart && (!Stored || !TotalStoredCells(Fields))) WalkRecords(Fields);
    for (Integer I = 0; I < FSumCollection->Count(); ++I) {
      TDBSum* Sum = FSumCollection->Items(I);
      // For example, AvgTotal 100000 over 3 values gives 33333, which is 3.3333.
      if (Sum->GroupOperation() == goAvg) Sum->AggregateValue = DivideRounded(Sum->AvgTotal, Sum->NonNullCount);
    }
  }
  // Recorded as well when ExternalRecalc returned early, so AfterOpen of this same open skips a
  // walk.
  FWalkedGeneration = FDataSet->Generation();
  if (OnAfterRecalcAll) OnAfterRecalcAll(this);
}

void TDBSumListProducer::WalkRecords(const std::vector<TField*>& Fields) {
  // An empty data set has no bookmark, so the restore goes to First.
  const TBookmarkStr Saved = FDataSet->IsEmpty() ? TBookmarkStr() : FDataSet->Bookmark();
  const bool Virtual = VirtualMode();
  // Controls stay disabled while the cursor moves and are enabled again on exit.
  TDisableControlsLock controlsLock(FDataSet);
  // Whatever happens during the walk, the user's record comes back.
  TScopeGuard restore([&] {
    if (!Saved.isEmpty() && FDataSet->BookmarkValid(Saved)) FDataSet->SetBookmark(Saved);
    else FDataSet->First();
  });
  for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next()) {
    TStoredRow StoredRow;
    const TStoredRow* Row = FDataSet->ReadStoredRow(StoredRow) ? &StoredRow : nullptr;
    for (Integer I = 0; I < FSumCollection->Count(); ++I) {
      TDBSum* Sum = FSumCollection->Items(I);
      const TField* Field = Fields[size_t(I)];
      switch (Sum->GroupOperation()) {
        // Each value is read once: a null adds nothing to a sum.
        case goSum:
          if (Field) Sum->AggregateValue = CheckedAdd(Sum->AggregateValue, StoredValueToFixed(Row, Field));
          break;
        case goAvg:
          // Averages test the field itself for null; a sum adds 0 for a null.
          if (Field && !Field->IsNull()) {
            ++Sum->NonNullCount;
            Sum->AvgTotal = CheckedAdd(Sum->AvgTotal, StoredValueToFixed(Row, Field));
          }
          break;
        case goCount:
          // Each counted record adds FixedOne, so three records give 30000.
          if (CountsRecord(Field)) Sum->AggregateValue = CheckedAdd(Sum->AggregateValue, FixedOne);
          break;
      }
    }
    // Bookmarks are appended in walk order, so the entry at index i is record i+1.
    if (Virtual) FVirtualRecList->AppendBookmark(FDataSet->Bookmark());
  }
}

void TDBSumListProducer::HandleAfterEdit(TDataSet* DataSet) {
  if (FActive) {
    // Values from before the edit let the post add only the difference: 5 edited to 8 stores
    // 50000, and the post adds 80000 minus 50000.
    const TCurrentCells Cells(FDataSet);
    ForEachSum([&](TDBSum* Sum, const TField* Field) {
      if (Sum->GroupOperation() == goCount) {
        // A count keeps 1 or 0, depending on whether the record counted before the edit.
        Sum->PreEditValue = Cells.CountsRecord(Field) ? FixedOne : 0;
      } else if (Field) {
        Sum->PreEditValue = Cells.Fixed(Field);
        // Only an average counts its values, and so needs to know whether there was one.
        if (Sum->GroupOperation() == goAvg) Sum->PreEditVariant = Field->Value();
      }
    });
  }
  // The saved handler runs after the values are captured.
  CallSaved(FSaved.AfterEdit, DataSet);
}

void TDBSumListProducer::HandleAfterInsert(TDataSet* DataSet) {
  if (FActive) {
    ForEachSum([](TDBSum* Sum, const TField* Field) {
      if (Sum->GroupOperation() == goCount) {
        // A count without a field stores 0 here, so the post adds one record.
        Sum->PreEditValue = Field && !Field->IsNull() ? FixedOne : 0;
      } else {
        Sum->PreEditValue = 0;
        // A null PreEditVariant makes the post count a new value for an average.
        Sum->PreEditVariant = Variant::Null();
      }
    });
    if (VirtualMode()) {
      const TBookmarkStr Bookmark = DataSet->Bookmark();
      // A record without a bookmark yet is added to the list after its post.
      if (!Bookmark.isEmpty()) FVirtualRecList->AppendBookmark(Bookmark);
      else FPendingInsert = true;
    }
  }
  CallSaved(FSaved.AfterInsert, DataSet);
}

void TDBSumListProducer::HandleAfterPost(TDataSet* DataSet) {
  if (FActive) {
    const TCurrentCells Cells(FDataSet);
    ForEachSum([&](TDBSum* Sum, const TField* Field) {
      switch (Sum->GroupOperation()) {
        case goSum:
          if (!Field) break;
          // For example, with total 100000, old 50000 and new 80000 the result is 130000; a value
          // emptied by the edit only subtracts the old one.
          Sum->AggregateValue = Cells.IsNull(Field) ? CheckedSub(Sum->AggregateValue, Sum->PreEditValue)
                                                    : CheckedAdd(Sum->AggregateValue,
                                                                 CheckedSub(Cells.Fixed(Field), Sum->PreEditValue));
          break;
        case goAvg:
          if (!Field) break;
          if (Cells.IsNull(Field)) {
            // The non-null count changes only when the field changes between having a value and
            // being null.
            if (!VarIsNull(Sum->PreEditVariant)) --Sum->NonNullCount;
            Sum->AvgTotal = CheckedSub(Sum->AvgTotal, Sum->PreEditValue);
          } else {
            if (VarIsNull(Sum->PreEditVariant)) ++Sum->NonNullCount;
            Sum->AvgTotal = CheckedAdd(Sum->AvgTotal, CheckedSub(Cells.Fixed(Field), Sum->PreEditValue));
          }
          Sum->AggregateValue = DivideRounded(Sum->AvgTotal, Sum->NonNullCount);
          break;
        case goCount:
          // FixedOne minus PreEditValue adds 0 for a record that still counts and 10000 for a new
          // one; a record that no longer counts subtracts what it counted.
          Sum->AggregateValue = Cells.CountsRecord(Field)
                                    ? CheckedAdd(Sum->AggregateValue, FixedOne - Sum->PreEditValue)
                                    : CheckedSub(Sum->AggregateValue, Sum->PreEditValue);
          break;
      }
    });
    // The posted record now has a bookmark, so it can take its sorted place.
    if (VirtualMode() && FPendingInsert) InsertPendingBookmark();
    NotifySumListChanged();
  }
  CallSaved(FSaved.AfterPost, DataSet);
}

void TDBSumListProducer::InsertPendingBookmark() {
  const TBookmarkStr Bookmark = FDataSet->Bookmark();
  TSLBookmarkListX* List = FVirtualRecList.get();
  const Integer Count = List->GetCount();
  // The scan starts from the last found position and moves forward past smaller entries or back
  // past greater ones. With [A,C,E] starting at C, D goes to index 2 and B to index 1.
  Integer Pos = (FLastFoundIndex < 0 || FLastFoundIndex >= Count) ? 0 : FLastFoundIndex;
  if (Count > 0) {
    const Integer C = List->CompareItems(List->GetBookmark(Pos), Bookmark);
    if (C < 0) {
      while (Pos < Count && List->CompareItems(List->GetBookmark(Pos), Bookmark) < 0) ++Pos;
    } else if (C > 0) {
      while (Pos >= 0 && List->CompareItems(List->GetBookmark(Pos), Bookmark) > 0) --Pos;
      // The backward scan stops on the first smaller entry, or at -1, so the insertion point is
      // one past it.
      ++Pos;
    }
  }
  List->InsertBookmark(Pos, Bookmark);
  FPendingInsert = false;
}

void TDBSumListProducer::HandleBeforeDelete(TDataSet* DataSet) {
  // The saved handler runs first, so if it raises to stop the delete the sums are left unchanged.
  CallSaved(FSaved.BeforeDelete, DataSet);
  if (!FActive) return;
  const TCurrentCells Cells(FDataSet);
  ForEachSum([&](TDBSum* Sum, const TField* Field) {
    switch (Sum->GroupOperation()) {
      case goSum:
        if (Field) Sum->AggregateValue = CheckedSub(Sum->AggregateValue, Cells.Fixed(Field));
        break;
      case goAvg:
        if (!Field) break;
        Sum->AvgTotal = CheckedSub(Sum->AvgTotal, Cells.Fixed(Field));
        if (!Cells.IsNull(Field)) --Sum->NonNullCount;
        Sum->AggregateValue = DivideRounded(Sum->AvgTotal, Sum->NonNullCount);
        break;
      case goCount:
        if (Cells.CountsRecord(Field)) Sum->AggregateValue = CheckedSub(Sum->AggregateValue, FixedOne);
        break;
    }
  });
  if (VirtualMode()) {
    // Removes the deleted record's bookmark, keeping the numbers of the later records one lower.
    const Integer Index = FindVirtualRecNo(DataSet->Bookmark());
    if (Index >= 0) FVirtualRecList->RemoveAt(Index);
  }
  NotifySumListChanged();
}

void TDBSumListProducer::HandleAfterOpen(TDataSet* DataSet) {
  // A grid showing the new rows may have walked them already, before AfterOpen came.
  if (FWalkedGeneration != DataSet->Generation()) RecalcAll();
  CallSaved(FSaved.AfterOpen, DataSet);
}

void TDBSumListProducer::HandleAfterScroll(TDataSet* DataSet) {
  CallSaved(FSaved.AfterScroll, DataSet);
  // The walk's own scrolling triggers no recalculation.
  if (FRecalculating) return;
  // A filter switched on or off, or new filter text while filtering, recalculates; new text while
  // unfiltered does not.
  if (DataSet->Filtered() != FLastFiltered || (DataSet->Filtered() && DataSet->Filter() != FLastFilter)) RecalcAll();
}

void TDBSumListProducer::HandleAfterFetchAll(TDataSet* DataSet) {
  // Only sums that waited for the rows or were totalled apart need the fetched rows.
  if (FAwaitingRows || FTotalledApart) RecalcAll();
  CallSaved(FSaved.AfterFetchAll, DataSet);
}

void TDBSumListProducer::HandleAfterClose(TDataSet* DataSet) {
  // A closed set has nothing to wait for, so the sums are zeroed and the list and field cache are
  // dropped.
  FAwaitingRows = false;
  FTotalledApart = false;
  ForgetSumFields();
  ResetSumValues();
  FRecalculating = false;
  FVirtualRecList->ClearBookmarks();
  CallSaved(FSaved.AfterClose, DataSet);
}

void TDBSumListProducer::HandleAfterCancel(TDataSet* DataSet) {
  CallSaved(FSaved.AfterCancel, DataSet);
  // A cancelled insert leaves no bookmark to place.
  FPendingInsert = false;
}

Integer TDBSumListProducer::GetVirtualRecNo() {
  // Record numbers start at 1; a bookmark not in the list gives 0.
  if (VirtualMode() && FActive) return 1 + FindVirtualRecNo(FDataSet->Bookmark());
  return FDataSet->RecNo();
}

void TDBSumListProducer::SetVirtualRecNo(Integer RecNo) {
  // The list index is RecNo - 1.
  if (VirtualMode() && FActive) FDataSet->SetBookmark(FVirtualRecList->GetBookmark(RecNo - 1));
  else FDataSet->SetRecNo(RecNo);
}

Integer TDBSumListProducer::GetVirtualRecordCount() {
  if (!FDataSet) return 0;
  if (VirtualMode() && FActive) return FVirtualRecList->GetCount();
  return FDataSet->RecordCount();
}

bool TDBSumListProducer::IsRecNoAvailable() {
  if (FDataSet && FDataSet->IsSequenced()) return true;
  if (!FDataSet || !FVirtualRecords || !FActive) return false;
  // An empty open data set, at both Bof and Eof, counts as numbered even with an empty list.
  return FVirtualRecList->GetCount() > 0 || (FDataSet->Bof() && FDataSet->Eof());
}

Integer TDBSumListProducer::FindVirtualRecNo(const TBookmarkStr& Bookmark) {
  TSLBookmarkListX* List = FVirtualRecList.get();
  const Integer Count = List->GetCount();
  if (Count == 0) return -1;
  // With [A,C,E] starting at 0, a search for E passes A and C and returns 2. A search for D stops
  // at E, since a step from C would pass it, and returns -1 with the hint set to 2.
  Integer Pos = (FLastFoundIndex < 0 || FLastFoundIndex >= Count) ? 0 : FLastFoundIndex;
  Integer Result = -1;
  while (Pos >= 0 && Pos < Count) {
    const Integer C = List->CompareItems(List->GetBookmark(Pos), Bookmark);
    if (C == 0) {
      Result = Pos;
      break;
    }
    const Integer Step = C > 0 ? -1 : 1;
    // Stepping back past a smaller entry (or forward past a greater one) means it is absent.
    const Integer Next = Pos + Step;
    if (Next >= 0 && Next < Count) {
      const Integer NextC = List->CompareItems(List->GetBookmark(Next), Bookmark);
      if ((Step < 0 && NextC < 0) || (Step > 0 && NextC > 0)) {
        Pos = Next;
        break;
      }
    }
    Pos = Next;
  }
  // Clamping keeps the hint a valid start for the next search.
  FLastFoundIndex = std::clamp(Pos, 0, Count - 1);
  return Result;
}
