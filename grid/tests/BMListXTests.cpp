/*
 * Tests the bookmark list that keeps selected records in data-set order: marking, searching with
 * insertion points, ranges, resorting, deleting and signal counts. It also tests the
 * distinct-value list and the field-list helpers. TListOn binds a list to one test data set and
 * counts its selection and refresh calls. People and Staff build open in-memory data sets whose
 * names order the records differently from their ids.
 */
#include "grid/BMListX.h"
#include "grid/DatasetFieldValueListX.h"
#include "grid/FieldListsX.h"
#include "platform/testing/MemoryDataSetX.h"
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>

namespace {

class TListOn : public TBMListX {
public:
  explicit TListOn(TDataSet* D) : FD(D) {}
  TDataSet* GetDataSet() const override { return FD; }
  void SelectionChanged() override { ++Signals; }
  void RefreshView() override { ++Refreshes; }
  int Signals = 0;
  int Refreshes = 0;
private:
  TDataSet* FD;
};

std::unique_ptr<TTestDataSetX> People() {
  std::vector<std::vector<Variant>> Rows;
  const char* Names[] = {"d", "b", "e", "a", "c"};
  // The rows are ids 1 to 5 with names d, b, e, a, c and pay 0, 1.5, 3, 4.5, 6.
  for (int I = 0; I < 5; ++I) Rows.push_back({I + 1, Names[I], Variant(double(I) * 1.5)});
  auto D = std::make_unique<TTestDataSetX>(
      std::vector<TTestDataSetX::TColumn>{{"ID", ftInteger}, {"Name", ftString}, {"Pay", ftFloat}}, std::move(Rows));
  D->Open();
  return D;
}

// A record number given twice is marked twice, which tests duplicate handling.
void SelectRecNos(TDataSet* D, TBMListX& L, std::initializer_list<int> RecNos) {
  for (int R : RecNos) {
    D->SetRecNo(R);
    L.MarkCurrentRow(true);
  }
}

// Moves the data set's cursor to each listed record, so callers reposition afterwards.
std::vector<int> ListedIds(TDataSet* D, TBMListX& L) {
  std::vector<int> Ids;
  for (Integer I = 0; I < L.GetCount(); ++I) {
    D->SetBookmark(L.GetBookmark(I));
    Ids.push_back(D->FieldByName("ID")->AsInteger());
  }
  return Ids;
}

// Orders two entries by the data set's current record order, through the list's own comparison.
Integer ByDataSetOrder(TBMListX* List, void*, Integer A, Integer B) {
  return List->CompareItems(List->GetBookmark(A), List->GetBookmark(B));
}
}  // namespace

TEST(BMListX, KeepsDataSetOrderWithoutDuplicates) {
  auto D = People();
  TListOn L(D.get());
  EXPECT_THROW(L.MarkCurrentRow(true), Exception);  // the link has not reported the data set open
  L.SetDataSetOpen(true);
  // Record 2 is marked twice, yet it is listed once, and in record order rather than marking
  // order.
  SelectRecNos(D.get(), L, {4, 2, 5, 2});
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{2, 4, 5}));
  D->SetRecNo(3);
  L.MarkCurrentRow(false);  // not listed: nothing changes
  EXPECT_EQ(L.GetCount(), 3);
  EXPECT_FALSE(L.IsCurrentRowSelected());
  D->SetRecNo(4);
  EXPECT_TRUE(L.IsCurrentRowSelected());
  L.MarkCurrentRow(false);
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{2, 5}));
}

TEST(BMListX, SearchReportsInsertionPointsAndCachesTheLastAnswer) {
  auto D = People();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  Integer Index = -1;
  D->SetRecNo(1);
  const TBookmarkStr First = D->Bookmark();
  // On an empty list, the insertion point is 0.
  EXPECT_FALSE(L.SearchBookmark(First, Index));
  EXPECT_EQ(Index, 0);
  SelectRecNos(D.get(), L, {2, 3});
  D->SetRecNo(5);
  // Ids 2 and 3 are listed and id 5 follows both, so it would go at 2.
  EXPECT_FALSE(L.SearchBookmark(D->Bookmark(), Index));
  EXPECT_EQ(Index, 2);
  // The cached answer is given even once the data set is gone, so no comparison ran.
  const TBookmarkStr Last = D->Bookmark();
  D->Close();
  EXPECT_FALSE(L.SearchBookmark(Last, Index));
  EXPECT_EQ(Index, 2);
}

TEST(BMListX, SurvivesALocalResortOfTheDataSet) {
  auto D = People();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  SelectRecNos(D.get(), L, {1, 2, 3});  // ids 1, 2, 3 = names d, b, e
  D->SetSort("Name");
  // Sorted by name, the records run b (id 2), d (id 1), e (id 3); resorting the list follows that
  // order.
  L.SortItems(nullptr, ByDataSetOrder);
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{2, 1, 3}));
  D->Locate("ID", 1, {});
  EXPECT_TRUE(L.IsCurrentRowSelected());
  D->Locate("ID", 4, {});
  L.MarkCurrentRow(true);
  // Id 4's name a places it first.
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{4, 2, 1, 3}));
}

TEST(BMListX, DeleteRecordsKeepsWhatFailedAndReenablesControls) {
  auto D = People();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  SelectRecNos(D.get(), L, {1, 3, 5});
  const int SignalsBefore = L.Signals;
  // Every delete throws, so the list keeps all three records and sends no signal.
  D->FailDeletes = true;
  EXPECT_THROW(L.DeleteRecords(), EDatabaseError);
  EXPECT_FALSE(D->ControlsDisabled());
  EXPECT_EQ(L.GetCount(), 3);
  EXPECT_EQ(L.Signals, SignalsBefore);
  D->FailDeletes = false;
  L.DeleteRecords();
  EXPECT_EQ(L.GetCount(), 0);
  // Five records less the three deleted leave two.
  EXPECT_EQ(D->RecordCount(), 2);
  EXPECT_EQ(L.Signals, SignalsBefore + 1);
}

// Ten records, ids 1 to 10; the names sort them in another order.
std::unique_ptr<TTestDataSetX> Staff() {
  std::vector<std::vector<Variant>> Rows;
  const char* Names[] = {"h", "c", "j", "a", "f", "b", "i", "e", "g", "d"};
  for (int I = 0; I < 10; ++I) Rows.push_back({I + 1, Names[I]});
  auto D = std::make_unique<TTestDataSetX>(
      std::vector<TTestDataSetX::TColumn>{{"ID", ftInteger}, {"Name", ftString}}, std::move(Rows));
  D->Open();
  return D;
}

TEST(BMListX, MarkedRangesAreReadAsBookmarksInDataSetOrder) {
  auto D = Staff();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  L.MarkRange(2, 6, true);  // ids 3 to 7
  L.MarkRange(8, 20, true);  // clipped to the last record: ids 9 and 10
  D->SetRecNo(5);
  L.MarkCurrentRow(false);  // a hole inside the first run
  EXPECT_FALSE(L.IsCurrentRowSelected());
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{3, 4, 6, 7, 9, 10}));
  Integer Index = -1;
  D->SetRecNo(9);
  EXPECT_TRUE(L.SearchBookmark(D->Bookmark(), Index));
  // The list reads 3, 4, 6, 7, 9, 10, so id 9 sits at index 4.
  EXPECT_EQ(Index, 4);
  D->SetRecNo(8);
  EXPECT_FALSE(L.SearchBookmark(D->Bookmark(), Index));
  // Id 8 would go just before id 9.
  EXPECT_EQ(Index, 4) << "where it would go";
  L.RemoveAt(0);
  // Unmarking every record removes whatever RemoveAt left.
  L.MarkRange(0, 9, false);
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(BMListX, MarkedRecordsStaySelectedThroughSortFilterInsertAndDelete) {
  auto D = Staff();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  L.MarkRange(1, 4, true);  // ids 2 to 5 = names c, j, a, f
  D->SetSort("Name");
  // Names c, j, a, f sort as a, c, f, j, which gives ids 4, 2, 5, 3.
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{4, 2, 5, 3}));
  D->SetFilter("ID > 2");
  D->SetFiltered(true);
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{4, 5, 3})) << "a record that no longer shows leaves";
  D->SetFiltered(false);
  D->SetSort(String());
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{3, 4, 5}));
  D->Locate("ID", 4, {});
  // Deleting a listed record drops it from the list.
  D->Delete();
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{3, 5}));
  D->Locate("ID", 5, {});
  D->Insert();
  D->FieldByName("ID")->SetAsInteger(11);
  D->Post();
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{3, 5})) << "a new record between them is not selected";
  D->Locate("ID", 5, {});
  EXPECT_TRUE(L.IsCurrentRowSelected());
  D->Locate("ID", 11, {});
  EXPECT_FALSE(L.IsCurrentRowSelected());
  D->Close();
  D->Open();
  EXPECT_EQ(L.GetCount(), 0) << "bookmarks of an earlier open match nothing";
}

TEST(BMListX, EntriesAddedOneByOneAfterRangesKeepTheOrder) {
  auto D = Staff();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  L.MarkRange(3, 5, true);  // ids 4 to 6
  D->SetRecNo(2);
  const TBookmarkStr Second = D->Bookmark();
  // Id 2 is inserted at index 0, ahead of ids 4 to 6, which matches record order.
  L.InsertBookmark(0, Second);
  L.MarkRange(7, 8, true);
  D->SetRecNo(5);
  L.MarkCurrentRow(false);
  // Ids 4 to 6, plus 2, plus 8 and 9 from the range 7..8, less 5.
  EXPECT_EQ(ListedIds(D.get(), L), (std::vector<int>{2, 4, 6, 8, 9}));
}

TEST(BMListX, ClearingAnEmptyListSignalsNothing) {
  auto D = People();
  TListOn L(D.get());
  // The list never saw the data set open and starts empty.
  L.ClearBookmarks();
  EXPECT_EQ(L.Signals, 0);
}

TEST(DatasetFieldValueListX, ListsDistinctSortedValuesAndKeepsTheUsersRecord) {
  auto D = People();
  D->Edit();
  // Record 1's name d becomes c.
  D->FieldByName("Name")->SetAsString("c");  // a duplicate of record 5's name
  D->Post();
  TDataSource Source;
  Source.SetDataSet(D.get());
  TDatasetFieldValueListX Values;
  Values.SetFieldName("Name");
  Values.SetDataSource(&Source);
  D->SetRecNo(3);
  // The names are distinct and sorted, with d gone; reading them leaves the cursor on record 3.
  EXPECT_EQ(Values.GetValueList()->CommaText(), QStringLiteral("a,b,c,e"));
  EXPECT_EQ(D->RecNo(), 3);
  EXPECT_FALSE(Values.OutOfDate());

  // An unknown field empties the list and leaves it out of date.
  Values.SetFieldName("Missing");
  EXPECT_EQ(Values.GetValueList()->Count(), 0);
  EXPECT_TRUE(Values.OutOfDate());
}

TEST(FieldLists, ResolveInListOrderAndNameTheMissingField) {
  auto D = People();
  // Starts with one null entry, which resolution replaces.
  TFieldsArrX Fields{nullptr};
  ResolveFieldsArray(D.get(), nullptr, "Pay;ID", Fields);
  ASSERT_EQ(Fields.size(), 2u);
  EXPECT_EQ(Fields[0]->FieldName(), QStringLiteral("Pay"));
  try {
    // The failing call leaves the two fields from before.
    ResolveFieldsArray(D.get(), nullptr, "ID;Nope", Fields);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains("Field 'Nope' not found"));
  }
  EXPECT_EQ(Fields.size(), 2u);

  D->Edit();
  // Both fields are set to null in one call while editing; Cancel then discards the change.
  AssignFieldValues(D.get(), "Name;Pay", Variant::Null());
  EXPECT_TRUE(D->FieldByName("Name")->IsNull());
  EXPECT_TRUE(D->FieldByName("Pay")->IsNull());
  D->Cancel();
}

// Opening or closing the data set empties the list with one selection signal, whether or not
// anything was listed, and no view refresh of its own; clearing signals only a listed selection.
TEST(BMListX, OpeningOrClosingTheDataSetSignalsTheSelectionOnce) {
  auto D = People();
  TListOn L(D.get());
  L.SetDataSetOpen(true);
  // Opening alone signals once, with nothing listed.
  EXPECT_EQ(L.Signals, 1);
  SelectRecNos(D.get(), L, {2, 4});
  L.Signals = L.Refreshes = 0;
  L.SetDataSetOpen(false);
  EXPECT_EQ(L.GetCount(), 0);
  EXPECT_EQ(L.Signals, 1) << "a listed selection";
  EXPECT_EQ(L.Refreshes, 0);
  L.SetDataSetOpen(true);
  SelectRecNos(D.get(), L, {3});
  L.Signals = L.Refreshes = 0;
  L.ClearBookmarks();
  // The second clear finds the list empty and signals nothing.
  L.ClearBookmarks();
  EXPECT_EQ(L.Signals, 1);
  EXPECT_EQ(L.Refreshes, 1);
}
