/*
 * Keeps marked records in one of two forms: sorted bookmark strings in FItems, or position runs in
 * FRuns that belong to the view held in FRunsView. Runs are added only while FItems is empty, and
 * RunsToBookmarks turns them into strings before any change made entry by entry. Reading methods
 * call FollowView first, so runs and indexes always refer to the current view. Every change clears
 * the cached answer of the last search: string changes reach ListChanged through OnChange, and
 * changes to the runs go through RunsChanged.
 */
#include "grid/BMListX.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuards.h"
#include <algorithm>

// Hooking OnChange means each change to the strings, or the outermost EndUpdate after a bracket of
// changes, drops the cached search answer.
TBMListX::TBMListX() : FItems(std::make_unique<TStringList>()) {
  FItems->OnChange = [this](TObject*) { ListChanged(); };
}

TBMListX::~TBMListX() {
  // Virtual calls from here reach only this class's bodies; subclasses clean up themselves.
  FItems->OnChange = nullptr;
}

void TBMListX::RaiseListError(const String& Message) const { throw Exception(Message); }

void TBMListX::ListChanged() {
  FCachedBookmark.clear();
  // -1 marks the cache as empty; SearchBookmark reuses an answer only when FCachedIndex is 0 or
  // more.
  FCachedIndex = -1;
}

TBookmarkStr TBMListX::CurrentBookmark() const {
  if (!FDataSetOpen) RaiseListError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  return GetDataSet()->Bookmark();
}

Integer TBMListX::CompareItems(const TBookmarkStr& A, const TBookmarkStr& B) const {
  return CompareBookmarkStrs(GetDataSet(), A, B);
}

// Once a list holds strings (after AppendBookmark, for example), new marks stay strings until the
// list is emptied.
bool TBMListX::MarksAsRuns() const {
  const TDataSet* dataSet = GetDataSet();
  return FItems->Count() == 0 && dataSet && dataSet->Active();
}

void TBMListX::FollowView() const {
  const TDataSet* dataSet = GetDataSet();
  // Returns at once when there are no runs or the view has not changed, so the cost below is paid
  // only after a sort, a filter or a record change.
  if (FRuns.Empty() || FRunsView->CurrentFor(dataSet)) return;
  std::vector<Integer> positions;
  if (dataSet) {
    positions.reserve(size_t(FRuns.Count()));
    // Each marked record's position in the current view; a negative answer means the record is no
    // longer in the view, so its mark is dropped.
    for (const TPositionRunX& run : FRuns.Runs())
      for (Integer p = run.First; p <= run.Last; ++p)
        if (const Integer now = dataSet->CurrentPosition(*FRunsView, p); now >= 0) positions.push_back(now);
    std::sort(positions.begin(), positions.end());
  }
  FRuns.Clear();
  // Rebuilds the runs from the sorted positions; for example 3,4,5,9 gives runs 3..5 and 9..9.
  for (size_t i = 0; i < positions.size();) {
    size_t j = i;
    while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
    FRuns.Include(positions[i], positions[j]);
    i = j + 1;
  }
  // With no data set the positions are empty, so FRuns is empty here and dataSet is not
  // dereferenced.
  FRunsView = FRuns.Empty() ? nullptr : dataSet->View();
  // Positions have moved, so the cached index no longer holds.
  FCachedIndex = -1;
}

void TBMListX::RunsChanged() {
  if (FRuns.Empty()) FRunsView.reset();
  // Inside an update, ListChanged is not called; SearchBookmark then ignores the cache because
  // UpdateCount is not zero.
  if (FItems->UpdateCount() == 0) ListChanged();
}

void TBMListX::RunsToBookmarks() {
  FollowView();
  if (FRuns.Empty()) return;
  // The same entries in the same order: nobody needs to hear of it.
  TNotifyEvent onChange = std::move(FItems->OnChange);
  FItems->OnChange = nullptr;
  TScopeGuard reconnect([&] { FItems->OnChange = std::move(onChange); });
  const TDataSet* dataSet = GetDataSet();
  // Runs come out in ascending position order, so the strings are in view order, as SearchItems
  // requires.
  for (const TPositionRunX& run : FRuns.Runs())
    for (Integer p = run.First; p <= run.Last; ++p) FItems->Add(dataSet->BookmarkAt(*FRunsView, p));
  FRuns.Clear();
  FRunsView.reset();
}

Integer TBMListX::GetCount() const {
  FollowView();
  return FRuns.Count() + FItems->Count();
}

String TBMListX::GetBookmark(Integer Index) const {
  FollowView();
  // Indexes below FRuns.Count() are answered from the runs; any other index goes to the strings,
  // which raise on a bad index.
  if (Index >= 0 && Index < FRuns.Count()) return GetDataSet()->BookmarkAt(*FRunsView, FRuns.Nth(Index));
  return FItems->Strings(Index);
}

void TBMListX::InsertBookmark(Integer Index, const TBookmarkStr& Bookmark) {
  RunsToBookmarks();
  // Index keeps its meaning because the conversion leaves the entries in the same order.
  FItems->Insert(Index, Bookmark);
}

void TBMListX::AppendBookmark(const TBookmarkStr& Bookmark) {
  RunsToBookmarks();
  FItems->Add(Bookmark);
}

void TBMListX::RemoveAt(Integer Index) {
  FollowView();
  if (FRuns.Empty()) {
    FItems->Delete(Index);
    return;
  }
  if (Index < 0 || Index >= FRuns.Count()) FItems->Delete(Index);  // raises the list's index error
  // The Index-th marked position; removing only that position can split a run in two.
  const Integer position = FRuns.Nth(Index);
  FRuns.Exclude(position, position);
  RunsChanged();
}

// Binary search. It stops at the first equal entry it meets, or ends with Low at the insertion
// point: in [A,C], searching B gives Mid 0 (A<B, Low=1), then Mid 1 (C>B, High=0), so Index is 1.
bool TBMListX::SearchItems(const TBookmarkStr& Bookmark, Integer& Index) const {
  bool Found = false;
  Integer Low = 0, High = FItems->Count() - 1;
  while (Low <= High) {
    // The unsigned sum cannot overflow the way Low+High can.
    const Integer Mid = Integer((unsigned(Low) + unsigned(High)) >> 1);
    const Integer C = CompareItems(FItems->Strings(Mid), Bookmark);
    if (C < 0) {
      Low = Mid + 1;
    } else {
      High = Mid - 1;
      if (C == 0) {
        Found = true;
        Low = Mid;
      }
    }
  }
  Index = Low;
  return Found;
}

bool TBMListX::SearchBookmark(const TBookmarkStr& Bookmark, Integer& Index) {
  // Inside an update the list changes without ListChanged, so the last answer may be stale;
  // so it is once the runs' view changed, unless the data set closed and nothing can be
  // worked out again.
  const TDataSet* dataSet = GetDataSet();
  const bool viewKept = FRuns.Empty() || FRunsView->CurrentFor(dataSet) || !dataSet || !dataSet->Active();
  if (FCachedIndex >= 0 && Bookmark == FCachedBookmark && FItems->UpdateCount() == 0 && viewKept) {
    Index = FCachedIndex;
    return FCachedFound;
  }
  bool Found = false;
  if (MarksAsRuns()) {
    FollowView();
    // FollowView has just run, so this position and the runs belong to the same view.
    const Integer position = dataSet->ViewPosition(Bookmark);
    Found = position >= 0 && FRuns.Contains(position);
    // The entry index is the number of marked positions before the record. With runs 2..4 and 10,
    // position 10 is found at index 3.
    Index = position >= 0 ? FRuns.CountBefore(position) : 0;
  } else {
    Found = SearchItems(Bookmark, Index);
  }
  FCachedBookmark = Bookmark;
  FCachedIndex = Index;
  FCachedFound = Found;
  return Found;
}

Integer TBMListX::IndexOfBookmark(const TBookmarkStr& Bookmark) {
  Integer Index = -1;
  return SearchBookmark(Bookmark, Index) ? Index : -1;
}

void TBMListX::MarkCurrentRow(bool Select) {
  const TBookmarkStr Current = CurrentBookmark();
  if (MarksAsRuns()) {
    // A record outside the view has no position, so it falls back to the string search.
    if (const Integer position = GetDataSet()->ViewPosition(Current); position >= 0) {
      MarkRange(position, position, Select);
      return;
    }
  }
  Integer Index = 0;
  // Nothing to do when the record is already in the wanted state.
  if (SearchBookmark(Current, Index) == Select) return;
  if (Select) InsertBookmark(Index, Current);
  else RemoveAt(Index);
}

void TBMListX::MarkRange(Integer First, Integer Last, bool Select) {
  if (!FDataSetOpen) RaiseListError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  TDataSet* dataSet = GetDataSet();
  std::shared_ptr<const TDataSetView> view = dataSet->View();
  First = std::max<Integer>(First, 0);
  // Clipped to the view; for example -5..1000000 on a 100-row view becomes 0..99.
  Last = std::min<Integer>(Last, view->Count() - 1);
  if (First > Last) return;
  if (!MarksAsRuns()) {
    // The lock turns the many Inserts and Deletes into a single ListChanged at the end.
    TUpdateLock<TStringList> marks(FItems.get());
    for (Integer p = First; p <= Last; ++p) {
      const TBookmarkStr bookmark = dataSet->BookmarkAt(*view, p);
      Integer index = 0;
      if (SearchItems(bookmark, index) == Select) continue;
      if (Select) FItems->Insert(index, bookmark);
      else FItems->Delete(index);
    }
    return;
  }
  FollowView();
  // After FollowView, existing runs already belong to the current view; a first run adopts it.
  if (FRuns.Empty()) FRunsView = std::move(view);
  const Integer before = FRuns.Count();
  if (Select) FRuns.Include(First, Last);
  else FRuns.Exclude(First, Last);
  if (FRuns.Count() != before) RunsChanged();
}

bool TBMListX::IsCurrentRowSelected() {
  Integer Index = 0;
  return SearchBookmark(CurrentBookmark(), Index);
}

bool TBMListX::RemoveAll() {
  if (GetCount() == 0) return false;
  const bool hadRuns = !FRuns.Empty();
  FRuns.Clear();
  // Clear fires OnChange when there were strings; the runs need RunsChanged for the same effect.
  FItems->Clear();
  if (hadRuns) RunsChanged();
  return true;
}

void TBMListX::ClearBookmarks() {
  if (!RemoveAll()) return;
  SelectionChanged();
  RefreshView();
}

void TBMListX::SetDataSetOpen(bool Open) {
  // The owner repaints for the opened or closed data set anyway: one signal, no refresh.
  RemoveAll();
  // Cleared before the flag changes, so the list never holds marks from the other state.
  SelectionChanged();
  FDataSetOpen = Open;
}

void TBMListX::DeleteRecords() {
  // Every delete changes the view: deleting by bookmark keeps the runs from following it
  // record by record.
  RunsToBookmarks();
  TDataSet* DataSet = GetDataSet();
  {
    TDisableControlsLock controlsLock(DataSet);
    // Deleting from the last entry keeps the lower indexes valid while RemoveAt shrinks the list.
    for (Integer I = GetCount() - 1; I >= 0; --I) {
      DataSet->SetBookmark(GetBookmark(I));
      DataSet->Delete();
      RemoveAt(I);
    }
  }
  // Runs after the lock's scope ends, so the controls are enabled again when the selection signal
  // goes out.
  SelectionChanged();
}

void TBMListX::SortItems(void* Context, TBMListCompareX Compare) {
  // Compare works on string entries by index, so runs are converted first.
  RunsToBookmarks();
  if (GetCount() < 2) return;
  // The many Exchanges reach ListChanged only once, at the end.
  TUpdateLock lock(FItems.get());
  QuickSort(0, GetCount() - 1, Context, Compare);
}

// The comparison works on indexes, so the pivot is followed by index through exchanges.
void TBMListX::QuickSort(Integer L, Integer R, void* Context, TBMListCompareX Compare) {
  Integer I;
  do {
    I = L;
    Integer J = R;
    // P is the pivot's index, not its value, because Compare reads entries by index.
    Integer P = (L + R) >> 1;
    do {
      while (Compare(this, Context, I, P) < 0) ++I;
      while (Compare(this, Context, J, P) > 0) --J;
      if (I <= J) {
        if (I != J) FItems->Exchange(I, J);
        // When an exchange moves the pivot's entry, P follows it to its new index.
        if (P == I) P = J;
        else if (P == J) P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // The left part recurses and the right part loops, which limits the recursion depth.
    if (L < J) QuickSort(L, J, Context, Compare);
    L = I;
  } while (I < R);
}
