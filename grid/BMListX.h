#pragma once
// An ordered list of data-set bookmarks. Entries added through MarkCurrentRow or MarkRange
// stay in the data set's own order without duplicates; the grid keeps its selected rows in
// one and the footer sums their record order.
//
// While the data set can tell positions, marked records are held as runs of positions in
// its current view, so marking a stretch of a million records costs what marking one does,
// and bookmarks are made only when an entry is read. When the view changes (sort, filter,
// an inserted or deleted record) the runs follow the same records into the new view. Lists
// built entry by entry (InsertBookmark, AppendBookmark, SortItems) hold bookmark strings.
#include "grid/PositionRangesX.h"
#include "platform/db/DB.h"
#include <memory>

class TBMListX : public TObject {
public:
  TBMListX();
  ~TBMListX() override;
  TBMListX(const TBMListX&) = delete;
  TBMListX& operator=(const TBMListX&) = delete;

  virtual TDataSet* GetDataSet() const { return nullptr; }
  // The list was emptied: subclasses repaint.
  virtual void RefreshView() {}
  [[noreturn]] virtual void RaiseListError(const String& Message) const;
  // Selects or deselects the data set's current record.
  virtual void MarkCurrentRow(bool Select);
  virtual void ListChanged();
  // After clearing, deleting the listed records, opening or closing.
  virtual void SelectionChanged() {}
  virtual void ClearBookmarks();
  // Compare gets the list, the caller's Context and two entry indexes.
  using TBMListCompareX = Integer (*)(TBMListX* List, void* Context, Integer Index1, Integer Index2);
  virtual void SortItems(void* Context, TBMListCompareX Compare);

  // Selects or deselects the records at 0-based positions First to Last of the data set's
  // current view (clipped to it).
  void MarkRange(Integer First, Integer Last, bool Select);

  Integer GetCount() const;
  String GetBookmark(Integer Index) const;
  Integer IndexOfBookmark(const TBookmarkStr& Bookmark);
  // Found flag; Index is where the bookmark is or would be inserted.
  bool SearchBookmark(const TBookmarkStr& Bookmark, Integer& Index);
  bool IsCurrentRowSelected();
  TBookmarkStr CurrentBookmark() const;
  Integer CompareItems(const TBookmarkStr& A, const TBookmarkStr& B) const;
  // These bypass the ordering: the caller keeps the data-set order.
  void InsertBookmark(Integer Index, const TBookmarkStr& Bookmark);
  void RemoveAt(Integer Index);
  void AppendBookmark(const TBookmarkStr& Bookmark);
  // Changes inside an update bracket reach ListChanged once, at the outermost EndUpdate.
  void BeginUpdate() { FItems->BeginUpdate(); }
  void EndUpdate() { FItems->EndUpdate(); }
  // Deletes every listed record from the data set, last first.
  void DeleteRecords();
  void SetDataSetOpen(bool Open);
  bool DataSetOpen() const { return FDataSetOpen; }

private:
  // Whether marks go into runs: nothing is held as strings and the data set is open.
  bool MarksAsRuns() const;
  // Moves the runs onto the data set's current view when it changed since they were made.
  void FollowView() const;
  // Turns the runs into bookmark strings, for lists that are then changed entry by entry.
  void RunsToBookmarks();
  void RunsChanged();
  // Empties the list (entries and runs) without signalling the selection; false when it was empty.
  bool RemoveAll();
  void QuickSort(Integer L, Integer R, void* Context, TBMListCompareX Compare);
  // The strings' binary search.
  bool SearchItems(const TBookmarkStr& Bookmark, Integer& Index) const;
  // The last search's answer, forgotten when the list or the runs' view changes.
  mutable TBookmarkStr FCachedBookmark;
  mutable bool FCachedFound = false;
  mutable Integer FCachedIndex = -1;
  bool FDataSetOpen = false;
  std::unique_ptr<TStringList> FItems;
  // Marked positions and the view they are positions of; following a changed view is
  // part of reading them, hence mutable.
  mutable TPositionRangesX FRuns;
  mutable std::shared_ptr<const TDataSetView> FRunsView;
};
