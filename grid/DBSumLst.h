#pragma once
// Footer aggregates (sums, averages, counts) over a data set, computed once by a walk and
// then kept current from the data set's edit, insert, post, delete, cancel, scroll, open
// and close events, which the producer takes over while chaining the handlers it found.
// Values are fixed point: a 64-bit integer holding the value times 10 000.
#include "grid/BMListX.h"
#include <memory>
#include <optional>

enum TGroupOperation { goSum, goAvg, goCount };

// Footer totals of a large table are added up on several cores, in slices of at least
// this many records: below it, starting a thread costs more than it saves.
constexpr Integer SumListRecordsPerThread = 50000;

class TDBSumListProducer;

class TDBSum : public TCollectionItem {
public:
  explicit TDBSum(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  String ClassName() const override { return QStringLiteral("TDBSum"); }

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TGroupOperation GroupOperation() const { return FGroupOperation; }
  void SetGroupOperation(TGroupOperation Value);
  // The result the footer shows, scaled by 10 000.
  Int64 SumValue() const { return AggregateValue; }
  Integer NonNullValueCount() const { return NonNullCount; }

private:
  friend class TDBSumListProducer;
  String FFieldName;
  TGroupOperation FGroupOperation = goSum;
  Int64 PreEditValue = 0;
  Integer NonNullCount = 0;
  Int64 AvgTotal = 0;
  Variant PreEditVariant;
  Int64 AggregateValue = 0;
};

class TDBSumCollection : public TCollection {
public:
  explicit TDBSumCollection(TDBSumListProducer* Producer);
  TDBSum* Items(Integer Index) const { return static_cast<TDBSum*>(TCollection::Items(Index)); }
  TDBSum* Add() { return static_cast<TDBSum*>(TCollection::Add()); }
  // The first sum with Operation whose field name matches without case, or nullptr.
  TDBSum* FindSum(TGroupOperation Operation, const String& FieldName) const;
  TPersistent* GetOwner() const override;
protected:
  void Update(TCollectionItem* Item) override;
private:
  TDBSumListProducer* FProducer;
};

// The producer's records in data-set order, for numbering records of data sets that do
// not number them themselves.
class TSLBookmarkListX : public TBMListX {
public:
  explicit TSLBookmarkListX(TDBSumListProducer* Producer) : FProducer(Producer) {}
  TDataSet* GetDataSet() const override;
private:
  TDBSumListProducer* FProducer;
};

class TDBSumListProducer : public TPersistent {
public:
  explicit TDBSumListProducer(TComponent* AOwner);
  ~TDBSumListProducer() override;
  TDBSumListProducer(const TDBSumListProducer&) = delete;
  TDBSumListProducer& operator=(const TDBSumListProducer&) = delete;
  String ClassName() const override { return QStringLiteral("TDBSumListProducer"); }
  TPersistent* GetOwner() const override { return FOwner; }

  void Assign(TPersistent* Source) override;
  virtual Integer GetVirtualRecNo();
  virtual Integer FindVirtualRecNo(const TBookmarkStr& Bookmark);
  virtual void SetVirtualRecNo(Integer RecNo);
  virtual void HandleAfterCancel(TDataSet* DataSet);
  virtual void HandleAfterClose(TDataSet* DataSet);
  virtual void HandleAfterEdit(TDataSet* DataSet);
  virtual void HandleAfterInsert(TDataSet* DataSet);
  virtual void HandleAfterOpen(TDataSet* DataSet);
  virtual void HandleAfterPost(TDataSet* DataSet);
  virtual void HandleAfterScroll(TDataSet* DataSet);
  virtual void HandleBeforeDelete(TDataSet* DataSet);
  virtual void RestoreDataSetEvents();
  virtual bool IsRecNoAvailable();
  virtual Integer GetVirtualRecordCount();
  virtual void ResetSumValues();
  virtual void RecalcAll();
  virtual void HookDataSetEvents();

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool ExternalRecalc() const { return FExternalRecalc; }
  void SetExternalRecalc(bool Value);
  bool VirtualRecords() const { return FVirtualRecords; }
  void SetVirtualRecords(bool Value);
  bool Recalculating() const { return FRecalculating; }
  // The sums need records the data set has not read yet and could not total apart from
  // them: they stay zero, to be shown as unknown, until it has read them all, and are
  // then recalculated.
  bool AwaitingRows() const { return FAwaitingRows; }
  bool EventsHooked() const { return FEventsHooked; }
  // The data set's handlers are this producer's (the mark alone may stand without them).
  bool HandlersTaken() const { return FHandlersTaken; }
  bool DesignTimeWork() const { return FDesignTimeWork; }
  void SetDesignTimeWork(bool Value) { FDesignTimeWork = Value; }
  TDBSumCollection* SumCollection() const { return FSumCollection.get(); }
  TSLBookmarkListX* VirtualRecList() const { return FVirtualRecList.get(); }

  // Called by the owner once its loading is over.
  void OwnerLoaded();
  void ActivateSumList(bool Recalc);
  void DeactivateSumList(bool ClearSums);
  void RequestRecalc();
  // Holds back the recalculations that changes of the sums ask for until the outermost
  // EndSumsUpdate, which recalculates once if any was asked for: setting up the sums of
  // many footers then walks the records once, not once per sum.
  void BeginSumsUpdate() { ++FSumsUpdateCount; }
  void EndSumsUpdate();
  void NotifySumListChanged();

  // Sets Sum to what its cells added up to: Total of them, Values of which had a value
  // (for a count of records, Total is their number).
  static void SetTotal(TDBSum& Sum, Int64 Total, Integer Values);

  TNotifyEvent OnAfterRecalcAll;
  TNotifyEvent OnRecalcAll;
  TNotifyEvent SumListChanged;

protected:
  bool Blocked() const;
  bool VirtualMode() const;
  // Marks the events taken (or given back) without touching the data set's handlers: an
  // owner being designed leaves the data set's events alone but still has its sums worked out.
  void SetEventsHooked(bool Value) { FEventsHooked = Value; }

private:
  struct TSavedHandlers {
    TDataSetNotifyEvent AfterCancel, AfterEdit, AfterInsert, AfterOpen, AfterPost, AfterScroll, BeforeDelete,
        AfterClose, AfterFetchAll;
  };
  void CallSaved(const TDataSetNotifyEvent& Handler, TDataSet* DataSet) { if (Handler) Handler(DataSet); }
  // The fields the sums name (a missing one raises), looked up once per recalculation so
  // that an edit costs no name searches; dropped whenever the fields may have gone.
  const std::vector<TField*>& SumFields();
  void ForgetSumFields() { FSumFieldsValid = false; }
  // Calls Step for every sum with its field (nullptr for a count without one).
  template <typename TStep>
  void ForEachSum(TStep&& Step) {
    const std::vector<TField*>& Fields = SumFields();
    for (Integer I = 0; I < FSumCollection->Count(); ++I) Step(FSumCollection->Items(I), Fields[size_t(I)]);
  }
  void InsertPendingBookmark();
  void HandleAfterFetchAll(TDataSet* DataSet);
  void FinishRecalc();
  // Whether the sums need the records: a count, a summed field or virtual record numbers.
  bool SumsReadRecords() const;
  // The totals from the cells of the records shown, every field held in the store; the
  // cursor stays where it is. False, with no sum changed, where a value or total is out
  // of range: the walk then decides.
  bool TotalStoredCells(const std::vector<TField*>& Fields);
  // While the data set's rows are pending: the totals of every record, its cells read
  // apart from the rows (see TDataSet::ReadColumnsApart) and added up as
  // TotalStoredCells adds up stored cells. False, with no sum changed, where they cannot
  // be read so or a value or total is out of range: the rows then decide once read.
  bool TotalCellsApart();
  // The totals from a walk of the records with the cursor, which comes back afterwards.
  void WalkRecords(const std::vector<TField*>& Fields);

  bool FVirtualRecords = false;
  bool FRecalculating = false;
  bool FAwaitingRows = false;
  // The sums were totalled apart from rows still pending: once those are read, the sums
  // are recalculated from them, so that the footers always agree with the records.
  bool FTotalledApart = false;
  // The generation of the open whose rows the sums were walked from and kept up with since,
  // if they are; an AfterOpen of that same open need not walk them again.
  std::optional<Word> FWalkedGeneration;
  bool FActive = true;
  bool FPendingInsert = false;
  TDataSet* FDataSet = nullptr;
  bool FDesignTimeWork = false;
  bool FEventsHooked = false;
  bool FHandlersTaken = false;
  bool FExternalRecalc = false;
  String FLastFilter;
  bool FLastFiltered = false;
  Integer FLastFoundIndex = -1;
  TComponent* FOwner;
  std::unique_ptr<TDBSumCollection> FSumCollection;
  std::unique_ptr<TSLBookmarkListX> FVirtualRecList;
  TSavedHandlers FSaved;
  std::vector<TField*> FSumFields;
  bool FSumFieldsValid = false;
  Integer FSumsUpdateCount = 0;
  bool FRecalcRequested = false;
};

// A field value in the fixed-point form of the sums; raises EOverflow when it does not fit.
// A text that is no number counts 0, and so does a null.
Int64 FieldValueToFixed(const TField* Field);
// The same from Row, the current record's cells as the field's data set stores them (read
// once for the many fields of a record); without a Row, through the field's value.
Int64 StoredValueToFixed(const TStoredRow* Row, const TField* Field);
Int64 ValueToFixed(const Variant& Value);
