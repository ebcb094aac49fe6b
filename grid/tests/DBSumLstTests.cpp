/*
 * Tests TDBSumListProducer, which keeps a collection of TDBSum aggregates (sum, average, count)
 * over a data set's fields. Each SumValue is fixed point scaled by 10000, so 1.5 is held as 15000.
 * A test builds an in-memory table with Values, adds aggregates with AddSum, attaches the producer
 * with SetDataSet and then posts, deletes, filters, reopens or edits. Each result is checked
 * against numbers worked out by hand or by an independent walk of the rows. Other tests cover
 * handler chaining, nested BeginSumsUpdate/EndSumsUpdate, overflow, sums split across cores, text
 * cells, and ADO queries whose rows are still being fetched.
 */
#include "grid/DBSumLst.h"
#include "platform/db/ADODB.h"
#include "platform/testing/TestPaths.h"
#include <QFile>
#include "platform/testing/MemoryDataSetX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include <cmath>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <random>
#include <set>

namespace {
// Columns are Dept (integer), Pay (float), Bonus (currency) and Days (integer), and each row lists
// its values in that order.
std::unique_ptr<TTestDataSetX> Values(std::vector<std::vector<Variant>> Rows) {
  auto D = std::make_unique<TTestDataSetX>(
      std::vector<TTestDataSetX::TColumn>{{"Dept", ftInteger}, {"Pay", ftFloat}, {"Bonus", ftCurrency}, {"Days", ftInteger}},
      std::move(Rows));
  D->Open();
  return D;
}

// Once the producer is attached, setting the field name recalculates, so AddSum can throw on a
// missing field.
TDBSum* AddSum(TDBSumListProducer& P, TGroupOperation Op, const char* Field) {
  TDBSum* Sum = P.SumCollection()->Add();
  Sum->SetGroupOperation(Op);
  Sum->SetFieldName(Field);
  return Sum;
}

// RecNo is 1-based; the post goes through the producer's tracking of changed records.
void SetDays(TDataSet* D, int RecNo, const Variant& V) {
  D->SetRecNo(RecNo);
  D->Edit();
  D->FieldByName("Days")->SetValue(V);
  D->Post();
}
}  // namespace

TEST(DBSumList, AverageFollowsNullsThroughEdits) {
  // Days holds 1, null and 3, so the average is 4 over 2 non-null values, which is 2, held as
  // 20000.
  auto D = Values({{1, 0.0, Variant::Null(), 1}, {1, 0.0, Variant::Null(), Variant::Null()}, {1, 0.0, Variant::Null(), 3}});
  TDBSumListProducer P(nullptr);
  TDBSum* Avg = AddSum(P, goAvg, "Days");
  P.SetDataSet(D.get());
  EXPECT_EQ(Avg->SumValue(), 20000);
  EXPECT_EQ(Avg->NonNullValueCount(), 2);
  // Days becomes 1, 5 and 3: 9 over 3 gives 3, or 30000.
  SetDays(D.get(), 2, 5);
  EXPECT_EQ(Avg->SumValue(), 30000);
  EXPECT_EQ(Avg->NonNullValueCount(), 3);
  // Back to null, the average is (1 + 3) / 2 = 2 again.
  SetDays(D.get(), 2, Variant::Null());
  EXPECT_EQ(Avg->SumValue(), 20000);
  for (int I = 0; I < 3; ++I) {
    D->First();
    D->Delete();
  }
  // With every record deleted there are no values, and the average is 0 rather than a division by
  // zero.
  EXPECT_EQ(Avg->SumValue(), 0);
}

TEST(DBSumList, CountsRecordsAndChainsTheHandlersItFound) {
  auto D = Values({{1, 1.0, 1, 1}, {2, 2.0, 2, 2}});
  int Posts = 0;
  // This handler is set before the producer attaches, so the producer must chain it rather than
  // replace it.
  D->AfterPost = [&](TDataSet*) { ++Posts; };
  TDBSumListProducer P(nullptr);
  // goCount with an empty field name counts records: two records give 20000.
  TDBSum* Count = AddSum(P, goCount, "");
  P.SetDataSet(D.get());
  EXPECT_EQ(Count->SumValue(), 20000);
  D->Append();
  D->FieldByName("Dept")->SetAsInteger(3);
  D->Post();
  EXPECT_EQ(Count->SumValue(), 30000);
  EXPECT_EQ(Posts, 1);
  D->Delete();
  EXPECT_EQ(Count->SumValue(), 20000);
  // Deactivating clears the totals and puts the chained AfterPost back, which the later post
  // proves by raising Posts to 2.
  P.SetActive(false);
  EXPECT_EQ(Count->SumValue(), 0);
  D->Edit();
  D->Post();
  EXPECT_EQ(Posts, 2);  // the original handler is back in place
}

TEST(DBSumList, ExternalRecalcLeavesTheTotalsToItsHandler) {
  auto D = Values({{1, 1.5, 1, 1}});
  TDBSumListProducer P(nullptr);
  TDBSum* Sum = AddSum(P, goSum, "Pay");
  int After = 0;
  P.OnAfterRecalcAll = [&](TObject*) { ++After; };
  P.SetDataSet(D.get());
  EXPECT_EQ(Sum->SumValue(), 15000);
  EXPECT_EQ(After, 1);
  // With external recalculation the producer zeroes the totals and leaves them to a handler;
  // OnAfterRecalcAll is not called again.
  P.SetExternalRecalc(true);
  EXPECT_EQ(Sum->SumValue(), 0);
  EXPECT_EQ(After, 1);
}

TEST(DBSumList, OnlyAFilterThatTakesEffectRecalculates) {
  auto D = Values({{1, 1.0, 1, 1}, {2, 2.0, 2, 2}});
  TDBSumListProducer P(nullptr);
  int Recalcs = 0;
  P.OnRecalcAll = [&](TObject*) { ++Recalcs; };
  TDBSum* Sum = AddSum(P, goSum, "Pay");
  P.SetDataSet(D.get());
  const int Before = Recalcs;
  // Setting filter text while filtering is off changes no visible rows, and moving the cursor does
  // not recalculate either.
  D->SetFilter("Dept = 2");
  D->Next();
  EXPECT_EQ(Recalcs, Before);
  // The filter now takes effect and leaves only Dept 2, with Pay 2.0, giving 20000.
  D->SetFiltered(true);
  EXPECT_EQ(Recalcs, Before + 1);
  EXPECT_EQ(Sum->SumValue(), 20000);
}

TEST(DBSumList, SumsChangedInAnUpdateWalkTheRecordsOnceAtItsEnd) {
  auto D = Values({{1, 1.0, 1, 1}, {2, 2.0, 2, 2}});
  TDBSumListProducer P(nullptr);
  int Recalcs = 0;
  P.OnRecalcAll = [&](TObject*) { ++Recalcs; };
  P.SetDataSet(D.get());
  // Resets the count after the walk that SetDataSet did.
  Recalcs = 0;
  P.BeginSumsUpdate();
  // Updates nest, and only the outer EndSumsUpdate walks the records.
  P.BeginSumsUpdate();
  TDBSum* Pay = AddSum(P, goSum, "Pay");
  TDBSum* Days = AddSum(P, goAvg, "Days");
  P.EndSumsUpdate();
  EXPECT_EQ(Recalcs, 0) << "an inner end holds on";
  P.EndSumsUpdate();
  EXPECT_EQ(Recalcs, 1);
  // Pay totals 1 + 2 = 3 (30000), and the Days average is (1 + 2) / 2 = 1.5 (15000).
  EXPECT_EQ(Pay->SumValue(), 30000);
  EXPECT_EQ(Days->SumValue(), 15000);
  P.BeginSumsUpdate();
  // An update in which no sum was added or changed walks nothing.
  P.EndSumsUpdate();
  EXPECT_EQ(Recalcs, 1) << "an update that changed no sum walks nothing";
}

// A grid shown on the data set walks the rows of a new open before AfterOpen comes.
class TWalkingLink : public TDataLink {
public:
  explicit TWalkingLink(TDBSumListProducer& Producer) : FProducer(Producer) {}
  bool Walks = true;
protected:
  void ActiveChanged() override {
    // ActiveChanged comes during Open, before AfterOpen, so this walk runs first and the producer
    // must not walk the same open again.
    if (Active() && Walks) FProducer.RecalcAll();
  }
private:
  TDBSumListProducer& FProducer;
};

TEST(DBSumList, AnOpenIsWalkedOnceWhenItsRowsWereWalkedBeforeAfterOpen) {
  auto D = Values({{1, 1.0, 1, 1}, {2, 2.0, 2, 2}});
  TDBSumListProducer P(nullptr);
  TDBSum* Pay = AddSum(P, goSum, "Pay");
  P.SetDataSet(D.get());
  TDataSource Source;
  Source.SetDataSet(D.get());
  TWalkingLink Link(P);
  Link.SetDataSource(&Source);
  int Recalcs = 0;
  P.OnRecalcAll = [&](TObject*) { ++Recalcs; };
  D->Close();
  D->Open();
  EXPECT_EQ(Recalcs, 1);
  EXPECT_EQ(Pay->SumValue(), 30000);
  // No aggregate uses Days, so this post needs no walk.
  SetDays(D.get(), 1, 5);  // kept up without a walk
  D->SetRecNo(2);
  D->Edit();
  // Pay of record 2 goes from 2 to 4: the total is adjusted on post to 1 + 4 = 5, or 50000, with
  // no walk.
  D->FieldByName("Pay")->SetAsFloat(4.0);
  D->Post();
  EXPECT_EQ(Pay->SumValue(), 50000);
  EXPECT_EQ(Recalcs, 1);
  Link.Walks = false;
  D->Close();
  D->Open();  // nobody walked this open before AfterOpen
  // Without the link's walk, AfterOpen recalculates the totals itself.
  EXPECT_EQ(Recalcs, 2);
  EXPECT_EQ(Pay->SumValue(), 30000);  // the test data set reopens with its rows as made
}

TEST(DBSumList, FailedWalkRestoresPositionAndControls) {
  auto D = Values({{1, 1.0, 1, 1}, {2, 2.0, 2, 2}, {3, 3.0, 3, 3}});
  TDBSumListProducer P(nullptr);
  AddSum(P, goSum, "Pay");
  P.SetDataSet(D.get());
  D->SetRecNo(2);
  int Changes = 0;
  P.SumListChanged = [&](TObject*) { ++Changes; };
  // The walk for the missing field raises. It must still re-enable controls, restore the record
  // position, clear Recalculating and notify SumListChanged.
  EXPECT_THROW(AddSum(P, goSum, "Missing"), EDatabaseError);
  EXPECT_FALSE(D->ControlsDisabled());
  EXPECT_EQ(D->RecNo(), 2);
  EXPECT_FALSE(P.Recalculating());
  EXPECT_GT(Changes, 0);
}

TEST(DBSumList, ValuesTooLargeForFixedPointRaiseInsteadOfWrapping) {
  // 1e300 times 10000 does not fit in Int64, so the producer raises EOverflow rather than giving a
  // wrapped value.
  auto D = Values({{1, 1e300, 1, 1}});
  TDBSumListProducer P(nullptr);
  AddSum(P, goSum, "Pay");
  EXPECT_THROW(P.SetDataSet(D.get()), EOverflow);
  EXPECT_FALSE(D->ControlsDisabled());
}

// A large table is added up in parts, and a part's own running total can leave the range
// where the total in record order never does: such a total is still given, exactly, and
// one that does leave the range still raises.
TEST(DBSumList, ALargeTableNearTheLimitGivesOrRaisesAsItsRunningTotalInRecordOrder) {
  // Int64 tops out near 9.22e18, so one Big fits in fixed point but a running total of two
  // (1.2e19) does not.
  constexpr double Big = 6e14;  // 6e18 in fixed point, two of them out of range
  // Four times the records one thread adds up, so the table is large enough to be split.
  constexpr int Records = 4 * SumListRecordsPerThread;
  // Where the records may be split between cores: a quarter, a third, a half of the way ...
  std::set<int> SplitsAt;
  for (const int Parts : {2, 3, 4})
    for (int Part = 1; Part < Parts; ++Part) SplitsAt.insert(int(Int64(Records) * Part / Parts));
  struct TCase { const char* Name; std::function<std::vector<double>()> Amounts; std::optional<Int64> Total; };
  const TCase Cases[] = {
      {"down to -Big at every split and up to +Big after it, never further",
       [&] {
         std::vector<double> Amounts(size_t(Records), 0.0);
         Amounts[0] = -Big;
         for (const int At : SplitsAt) {  // the running total is -Big at each
           // In record order the running total goes from -Big to 0, +Big, 0 and back to -Big. A
           // part that starts at the split counts Big, then 2·Big, which is out of range on its
           // own.
           for (const size_t Step : {0, 1}) Amounts[size_t(At) + Step] = Big;
           for (const size_t Step : {2, 3}) Amounts[size_t(At) + Step] = -Big;
         }
         return Amounts;
       },
       Int64(-6e18)},
      {"up past the limit in record order",
       [&] { return std::vector<double>(size_t(Records), Big / Records * 2); },
       std::nullopt},
  };
  for (const TCase& Case : Cases) {
    std::vector<std::vector<Variant>> Rows;
    for (const double Amount : Case.Amounts()) Rows.push_back({0, Amount, 0, 0});
    auto D = Values(std::move(Rows));
    TDBSumListProducer P(nullptr);
    TDBSum* Pay = AddSum(P, goSum, "Pay");
    if (Case.Total) {
      ASSERT_NO_THROW(P.SetDataSet(D.get())) << Case.Name;
      EXPECT_EQ(Pay->SumValue(), *Case.Total) << Case.Name;
    } else {
      EXPECT_THROW(P.SetDataSet(D.get()), EOverflow) << Case.Name;
    }
  }
}

TEST(DBSumList, TextFieldsSumTheirNumbersAndCountOtherTextAsZero) {
  // The Note cells hold a number as text, a text that is no number, and a null.
  auto D = std::make_unique<TTestDataSetX>(std::vector<TTestDataSetX::TColumn>{{"Note", ftString}},
                                           std::vector<std::vector<Variant>>{{"12.5"}, {"abc"}, {Variant::Null()}});
  D->Open();
  TDBSumListProducer P(nullptr);
  TDBSum* Sum = AddSum(P, goSum, "Note");
  TDBSum* Avg = AddSum(P, goAvg, "Note");
  TDBSum* Count = AddSum(P, goCount, "Note");
  ASSERT_NO_THROW(P.SetDataSet(D.get()));
  // "12.5" gives 125000 and "abc" adds 0.
  EXPECT_EQ(Sum->SumValue(), 125000);
  // The average is 125000 over two non-null cells, "abc" included, giving 62500.
  EXPECT_EQ(Avg->SumValue(), 62500) << "a text is a value, so it counts in the average";
  EXPECT_EQ(Avg->NonNullValueCount(), 2);
  EXPECT_EQ(Count->SumValue(), 20000);
  D->SetRecNo(2);
  D->Edit();
  // "abc" becomes "7": 12.5 + 7 = 19.5, or 195000.
  D->FieldByName("Note")->SetAsString("7");
  ASSERT_NO_THROW(D->Post());
  EXPECT_EQ(Sum->SumValue(), 195000);
  D->Append();
  D->FieldByName("Note")->SetAsString("n/a");
  // "n/a" adds 0 to the sum but is counted, so the count becomes 3.
  ASSERT_NO_THROW(D->Post());
  EXPECT_EQ(Sum->SumValue(), 195000);
  EXPECT_EQ(Count->SumValue(), 30000);
  // Deletes the current record, the appended "n/a" one, so the sum is unchanged.
  ASSERT_NO_THROW(D->Delete());
  EXPECT_EQ(Sum->SumValue(), 195000);
}

TEST(DBSumList, StoredValuesCountAsTheirFieldValuesDo) {
  // Halves of the fourth place round one way as currency and another as reals.
  const std::vector<TTestDataSetX::TColumn> Columns{{"Real", ftFloat},    {"Money", ftCurrency}, {"Bcd", ftBCD},
                                                    {"Int", ftInteger},   {"Big", ftLargeint},   {"Flag", ftBoolean},
                                                    {"Day", ftDateTime},  {"Text", ftString}};
  std::vector<std::vector<Variant>> Rows;
  for (const double Real : {0.00005, 0.00015, -0.00025, 123.45678, 1e10 + 0.00005})
    Rows.push_back({Real, Real, Real, int(Real), Variant(Int64(Real * 1000)), Real > 0, 45000.00005, QString::number(Real)});
  // A row of nulls in every column.
  Rows.push_back(std::vector<Variant>(Columns.size(), Variant::Null()));
  TTestDataSetX D(Columns, Rows);
  D.Open();
  std::vector<Int64> Totals(Columns.size(), 0);
  for (D.First(); !D.Eof(); D.Next())
    for (Integer I = 0; I < D.FieldCount(); ++I) {
      const TField* Field = D.Fields()->Fields(I);
      // For every kind of field, converting the field must give what converting its Value gives.
      EXPECT_EQ(FieldValueToFixed(Field), ValueToFixed(Field->Value())) << qPrintable(Field->FieldName()) << " of record " << D.RecNo();
      Totals[size_t(I)] += ValueToFixed(Field->Value());
    }
  // And so do the totals of a walk.
  TDBSumListProducer P(nullptr);
  for (const auto& Column : Columns) AddSum(P, goSum, qPrintable(Column.Name));
  P.SetDataSet(&D);
  for (Integer I = 0; I < D.FieldCount(); ++I)
    EXPECT_EQ(P.SumCollection()->Items(I)->SumValue(), Totals[size_t(I)]) << qPrintable(Columns[size_t(I)].Name);
}

// Every aggregate must equal what a fresh walk of the visible records gives, whatever
// mix of inserts, edits, deletes, cancels and filter changes came before.
TEST(DBSumList, RandomOperationsMatchAFreshRecomputation) {
  std::mt19937 Rng(20240611);
  // Money is null one time in 7, and otherwise a value in cents from -1000.00 to 1000.00.
  auto Money = [&] { return Rng() % 7 == 0 ? Variant::Null() : Variant(double(int(Rng() % 200001) - 100000) / 100.0); };
  auto Whole = [&] { return Rng() % 5 == 0 ? Variant::Null() : Variant(int(Rng() % 31)); };
  auto Bonus = [&] { return Rng() % 6 == 0 ? Variant::Null() : Variant::FromCurrency(Currency::FromScaled(Int64(Rng() % 1000000))); };
  std::vector<std::vector<Variant>> Rows;
  for (int I = 0; I < 60; ++I) Rows.push_back({int(Rng() % 4), Money(), Bonus(), Whole()});
  auto D = Values(std::move(Rows));

  TDBSumListProducer P(nullptr);
  struct TSumDef { TGroupOperation Op; const char* Field; };
  // goCount on "" counts records, while goCount on "Days" counts only non-null Days.
  const std::vector<TSumDef> Sums = {{goSum, "Pay"}, {goAvg, "Pay"}, {goSum, "Bonus"}, {goAvg, "Days"},
                                   {goCount, ""}, {goCount, "Days"}, {goSum, "Days"}};
  for (const TSumDef& S : Sums) AddSum(P, S.Op, S.Field);
  P.SetDataSet(D.get());

  // Currency uses its exact scaled value; other values are rounded to the nearest after
  // multiplying by 10000.
  auto Fixed = [](const TField* F) -> Int64 {
    if (F->IsNull()) return 0;
    if (F->DataType() == ftCurrency) return F->AsCurrency().Scaled();
    return std::llround(F->AsFloat() * 10000.0);
  };
  auto Check = [&](int Step) {
    std::vector<Int64> Total(Sums.size(), 0), NonNull(Sums.size(), 0);
    // The walk below moves the cursor; the bookmark puts it back where the step left it.
    const TBookmarkStr Here = D->IsEmpty() ? TBookmarkStr() : D->Bookmark();
    for (D->First(); !D->Eof(); D->Next())
      for (size_t I = 0; I < Sums.size(); ++I) {
        const TField* F = *Sums[I].Field ? D->FieldByName(Sums[I].Field) : nullptr;
        if (Sums[I].Op == goCount) Total[I] += (!F || !F->IsNull()) ? 10000 : 0;
        else if (!F->IsNull()) {
          Total[I] += Fixed(F);
          ++NonNull[I];
        }
      }
    if (!Here.isEmpty()) D->SetBookmark(Here);
    for (size_t I = 0; I < Sums.size(); ++I) {
      Int64 Expected = Total[I];
      // The expected average is the fixed total divided by the count of non-null values and
      // rounded; the check allows it to be off by 1.
      if (Sums[I].Op == goAvg) Expected = NonNull[I] ? std::llround(double(Total[I]) / double(NonNull[I])) : 0;
      ASSERT_NEAR(double(P.SumCollection()->Items(Integer(I))->SumValue()), double(Expected), Sums[I].Op == goAvg ? 1 : 0)
          << "aggregate " << I << " after step " << Step;
    }
  };

  const char* Filters[] = {"Dept = 1", "Dept <> 2", "Days > 10", "Pay < 0"};
  for (int Step = 0; Step < 1000; ++Step) {
    // 0–24 append, 25–59 edit, 60–79 delete, 80–89 set the filter text, and 90–99 toggle
    // filtering. On an empty table the edit and delete ranges fall through to the filter branches.
    const unsigned Op = Rng() % 100;
    const Integer Count = D->RecordCount();
    if (Count > 0) D->SetRecNo(1 + Integer(Rng() % unsigned(Count)));
    if (Op < 25) {
      D->Append();
      D->FieldByName("Dept")->SetAsInteger(int(Rng() % 4));
      D->FieldByName("Pay")->SetValue(Money());
      D->FieldByName("Bonus")->SetValue(Bonus());
      D->FieldByName("Days")->SetValue(Whole());
      // One append in five is cancelled, so an unposted record must leave the totals as they were.
      if (Rng() % 5 == 0) D->Cancel();
      else D->Post();
    } else if (Op < 60 && Count > 0) {
      D->Edit();
      D->FieldByName("Pay")->SetValue(Money());
      if (Rng() % 2) D->FieldByName("Days")->SetValue(Whole());
      if (Rng() % 2) D->FieldByName("Bonus")->SetValue(Bonus());
      if (Rng() % 6 == 0) D->Cancel();
      else D->Post();
    } else if (Op < 80 && Count > 0) {
      D->Delete();
    } else if (Op < 90) {
      D->SetFilter(Filters[Rng() % 4]);
    } else {
      D->SetFiltered(!D->Filtered());
    }
    Check(Step);
    // Stops at the first failing step rather than repeating the failure for the rest of the steps.
    if (HasFatalFailure()) return;
  }
}

// Footers of every kind over every stored kind of column, with nulls and money values on
// and near a half of the fourth place, against totals worked out from the rows as given,
// with and without a filter; from the stored cells (of a small table, and of one large
// enough to be added up on several cores) and by a walk of the records, which a
// calculated field among the sums calls for.
TEST(DBSumList, TotalsEqualAnIndependentComputationForEveryKind) {
  std::mt19937 Rng(57);
  // Values on or near a half of the fourth decimal place, where rounding choices differ.
  const double Awkward[] = {0.00005, 0.00015, -0.00025, 1.00005, 2.675, 1e10 + 0.00005, 0.1 + 0.2, 123456789.12345,
                            -4.99995, 0.00004999999999};
  auto Pick = [&](int NullOneIn, auto Make) { return Rng() % unsigned(NullOneIn) == 0 ? Variant::Null() : Make(); };
  auto Amount = [&] {
    return Rng() % 4 == 0 ? Variant(Awkward[Rng() % std::size(Awkward)]) : Variant(double(int(Rng() % 200001) - 100000) / 100.0);
  };
  const std::vector<TTestDataSetX::TColumn> Columns{{"Dept", ftInteger}, {"Pay", ftFloat},   {"Bonus", ftCurrency},
                                                    {"Days", ftInteger}, {"Paid", ftBoolean}, {"Note", ftString},
                                                    {"Day", ftDateTime}};
  std::vector<std::vector<Variant>> AllRows;
  // More than three threads' share of records, and not a multiple of it, so the large table is
  // split unevenly.
  for (int I = 0; I < 3 * SumListRecordsPerThread + 7; ++I)
    AllRows.push_back({int(Rng() % 4), Pick(7, Amount), Pick(6, Amount), Pick(5, [&] { return Variant(int(Rng() % 31)); }),
                       Pick(4, [&] { return Variant(Rng() % 2 == 0); }),
                       Pick(5, [&] { return Variant(Rng() % 3 == 0 ? QStringLiteral("n/a") : QString::number(Amount().AsDouble())); }),
                       Pick(8, [&] { return Variant(45000.0 + double(Rng() % 100000) / 7.0); })});

  // What each kind of cell counts as, worked out without the data set.
  auto Fixed = [](const char* Column, const Variant& V) -> Int64 {
    const String Name = QString::fromLatin1(Column);
    if (Name == "Bonus") return Currency::FromDouble(V.AsDouble()).Scaled();
    if (Name == "Days") return V.AsInt64() * 10000;
    // Paid counts True as -1, which is -10000.
    if (Name == "Paid") return V.AsBoolean() ? -10000 : 0;  // True is the whole number -1
    double Real = 0;
    if (Name != "Note") Real = V.AsDouble();
    else if (!TryStrToFloat(V.AsString(), Real)) return 0;
    // nearbyint rounds in the current rounding mode, so halves go to even by default.
    return Int64(std::nearbyint(Real * 10000.0));
  };
  struct TFilterCase { const char* Text; std::function<bool(int)> Keeps; };
  const TFilterCase Filters[] = {
      {"", [](int) { return true; }}, {"Dept = 1", [](int Dept) { return Dept == 1; }},
      {"Dept <> 2", [](int Dept) { return Dept != 2; }}};

  struct TTableCase { size_t Records; bool WithCalculated; };
  // Two 400-record tables, one with a calculated field that forces a walk, and one table large
  // enough to be added up on several cores.
  for (const TTableCase Table : {TTableCase{400, false}, TTableCase{400, true}, TTableCase{AllRows.size(), false}}) {
    const bool WithCalculated = Table.WithCalculated;
    const std::vector<std::vector<Variant>> Rows(AllRows.begin(), AllRows.begin() + std::ptrdiff_t(Table.Records));
    // Each cell as it counts, worked out once for the three filters.
    std::vector<std::vector<Int64>> FixedRows;
    for (const auto& Row : Rows) {
      std::vector<Int64> FixedRow(Columns.size(), 0);
      // Column 0 (Dept) only drives the filters and is never summed.
      for (size_t C = 1; C < Columns.size(); ++C)
        if (!Row[C].IsNull()) FixedRow[C] = Fixed(qPrintable(Columns[C].Name), Row[C]);
      FixedRows.push_back(std::move(FixedRow));
    }
    TTestDataSetX D(Columns, Rows);
    TFloatField Twice;
    if (WithCalculated) {
      Twice.SetFieldName("Twice");
      Twice.SetFieldKind(fkCalculated);
      Twice.SetDataSet(&D);
      D.OnCalcFields = [&](TDataSet* S) {
        const TField* Pay = S->FieldByName("Pay");
        // A null Pay leaves Twice unset, so it counts as null.
        if (!Pay->IsNull()) Twice.SetAsFloat(Pay->AsFloat() * 2);
      };
    }
    D.Open();
    TDBSumListProducer P(nullptr);
    // Adds every aggregate inside one update, so attaching walks once.
    P.BeginSumsUpdate();
    std::vector<std::pair<TDBSum*, int>> Sums;  // the sum and its column (-1 for records)
    for (size_t C = 1; C < Columns.size(); ++C)
      for (const TGroupOperation Op : {goSum, goAvg, goCount}) Sums.push_back({AddSum(P, Op, qPrintable(Columns[C].Name)), int(C)});
    Sums.push_back({AddSum(P, goCount, ""), -1});
    TDBSum* TwiceSum = WithCalculated ? AddSum(P, goSum, "Twice") : nullptr;
    P.EndSumsUpdate();
    P.SetDataSet(&D);

    for (const TFilterCase& Filter : Filters) {
      D.SetFilter(Filter.Text);
      // Filtering is on only when the filter text is not empty.
      D.SetFiltered(*Filter.Text != 0);
      const std::string Case = std::string(Filter.Text) + (WithCalculated ? " (walked)" : " (stored)") + " of " +
                               std::to_string(Table.Records) + " records";
      Int64 Records = 0, TwiceTotal = 0;
      for (const auto& Row : Rows)
        if (Filter.Keeps(Row[0].AsInteger())) {
          ++Records;
          if (!Row[1].IsNull()) TwiceTotal += Int64(std::nearbyint(Row[1].AsDouble() * 2 * 10000.0));
        }
      for (const auto& [Sum, Column] : Sums) {
        Int64 Total = 0, Values = 0;
        for (size_t R = 0; R < Rows.size(); ++R) {
          if (!Filter.Keeps(Rows[R][0].AsInteger())) continue;
          // The record count (column -1) is taken from Records below, not from cells.
          if (Column < 0 || Rows[R][size_t(Column)].IsNull()) continue;
          Total += FixedRows[R][size_t(Column)];
          ++Values;
        }
        Int64 Expected = Total;
        if (Sum->GroupOperation() == goAvg)
          Expected = Values ? Int64(std::nearbyint(static_cast<long double>(Total) / static_cast<long double>(Values))) : 0;
        if (Sum->GroupOperation() == goCount) Expected = (Column < 0 ? Records : Values) * 10000;
        EXPECT_EQ(Sum->SumValue(), Expected) << Case << ": operation " << Sum->GroupOperation() << " of "
                                             << (Column < 0 ? "records" : qPrintable(Columns[size_t(Column)].Name));
      }
      if (TwiceSum) {
        EXPECT_EQ(TwiceSum->SumValue(), TwiceTotal) << Case;
      }
    }
    P.SetDataSet(nullptr);
    D.Close();
  }
}

// A recalculation that comes while a record is edited or inserted finishes that first,
// so the record counts once: in the totals, not again when its post is added to them.
TEST(DBSumList, ARecalculationDuringAnEditCountsTheRecordOnce) {
  auto D = Values({{1, 1.0, 1, 1}, {2, 2.0, 2, 2}});
  TDBSumListProducer P(nullptr);
  TDBSum* Pay = AddSum(P, goSum, "Pay");
  TDBSum* Count = AddSum(P, goCount, "");
  P.SetDataSet(D.get());
  D->SetRecNo(2);
  D->Edit();
  D->FieldByName("Pay")->SetAsFloat(5.0);
  // Recalculating during an edit posts it first: 1 + 5 = 6 (60000), and the state is back to
  // browse.
  P.RecalcAll();
  EXPECT_EQ(D->State(), dsBrowse);
  EXPECT_EQ(Pay->SumValue(), 60000);
  D->Append();
  D->FieldByName("Pay")->SetAsFloat(4.0);
  P.RecalcAll();
  // The appended 4 is posted before the walk and counted once: 6 + 4 = 10, with three records.
  EXPECT_EQ(Pay->SumValue(), 100000);
  EXPECT_EQ(Count->SumValue(), 30000);
}

// A data set still reading its rows has every record totalled apart from them, exactly as
// the cells total once read, so the totals need not wait for the rows: many records are
// read in slices on connections of their own, and writes the data set's connection has
// not committed yet count too. A total out of range, or a result whose columns cannot be
// read apart, waits for the rows instead.
TEST(DBSumList, RecordsStillToBeReadAreTotalledApartAsTheirCellsTotalOnceRead) {
  moli::testing::ScratchDir Dir;
  // Creates the empty database file the connection string names.
  QFile(Dir.File(QStringLiteral("pay.db"))).open(QIODevice::WriteOnly);
  TADOConnection Connection;
  Connection.SetConnectionString(QStringLiteral("Provider=Any;Data Source=") + Dir.File(QStringLiteral("pay.db")));
  Connection.Open();
  for (const char* Table : {"pay", "big"})
    Connection.ExecuteSql(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, dept INTEGER, amount REAL, "
                                         "bonus MONEY, paid BOOLEAN, note VARCHAR(10), day DATETIME)")
                              .arg(QLatin1String(Table)));
  // Every kind of cell, nulls and texts that are no number or no date among them.
  const QStringList Amounts{"1234.5", "NULL", "'n/a'", "'12abc'", "0.00005", "2.675", "-4.99995", "0"};
  const QStringList Bonuses{"0.00015", "NULL", "100.125", "-0.37"};
  const QStringList Notes{"'3.5'", "'n/a'", "NULL", "'-7'"};
  const QStringList Days{"'2026-03-14 08:30:00'", "'not a day'", "NULL", "45000.25"};
  QStringList Rows;
  for (int I = 0; I < 1500; ++I)
    Rows << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7)")
                .arg(I + 1)
                .arg(I % 4)
                .arg(I % 9 == 8 ? QString::number(I * 0.01) : Amounts[I % Amounts.size()],
                     Bonuses[I % Bonuses.size()], QStringList{"1", "0", "NULL"}[I % 3], Notes[(I / 2) % Notes.size()],
                     Days[(I / 3) % Days.size()]);
  Connection.ExecuteSql(QStringLiteral("INSERT INTO pay VALUES ") + Rows.join(u','));
  // Table big copies pay, with one amount of 1e300 that no fixed-point total can hold.
  Connection.ExecuteSql(QStringLiteral("INSERT INTO big SELECT * FROM pay; UPDATE big SET amount = 1e300 WHERE id = 7"));

  struct TCase { const char* Name; const char* Sql; bool Apart; bool Uncommitted; };
  for (const TCase& Case : {TCase{"every kind of cell", "SELECT * FROM pay ORDER BY dept, id", true, false},
                            TCase{"writes not yet committed", "SELECT * FROM pay ORDER BY dept, id", true, true},
                            TCase{"the first records of an order", "SELECT * FROM pay ORDER BY bonus, id LIMIT 150", true,
                                  false},
                            TCase{"a value out of range", "SELECT * FROM big ORDER BY dept, id", false, false},
                            TCase{"two columns of one name", "SELECT amount, * FROM pay", false, false}}) {
    SCOPED_TRACE(Case.Name);
    if (Case.Uncommitted) {
      Connection.BeginTrans();
      // An uncommitted change on the query's own connection, which the totals must include.
      Connection.ExecuteSql(QStringLiteral("UPDATE pay SET amount = amount + 1, bonus = 2 WHERE id % 3 = 0"));
    }
    // Rolls back on every way out of the iteration, continue and failed assertions included.
    TScopeGuard rollBack([&] {
      if (Case.Uncommitted) Connection.RollbackTrans();
    });
    TADOQuery Query;
    Query.SetConnection(&Connection);
    // Fetches only 10 rows at first, so the query is still reading when the totals are taken.
    Query.SetFirstFetchRows(10);
    Query.SQL()->SetText(QString::fromLatin1(Case.Sql));
    Query.Open();
    TDBSumListProducer P(nullptr);
    P.BeginSumsUpdate();
    for (Integer F = 0; F < Query.FieldCount(); ++F)
      for (const TGroupOperation Op : {goSum, goAvg, goCount}) AddSum(P, Op, qPrintable(Query.Fields()->Fields(F)->FieldName()));
    AddSum(P, goCount, "");
    P.EndSumsUpdate();
    P.SetDataSet(&Query);
    const auto Totals = [&P] {
      std::vector<Int64> Values;
      for (Integer I = 0; I < P.SumCollection()->Count(); ++I) Values.push_back(P.SumCollection()->Items(I)->SumValue());
      return Values;
    };
    ASSERT_FALSE(Query.AllRowsFetched());
    // Only the cases that cannot be totalled apart wait for the rows.
    EXPECT_EQ(P.AwaitingRows(), !Case.Apart);
    const std::vector<Int64> Apart = Totals();
    EXPECT_FALSE(Query.AllRowsFetched());
    if (!Case.Apart) {
      P.SetDataSet(nullptr);
      continue;
    }
    // The last aggregate is the record count; a nonzero value shows the records were totalled
    // before being read.
    EXPECT_NE(P.SumCollection()->Items(P.SumCollection()->Count() - 1)->SumValue(), 0);
    Query.FetchAll();
    EXPECT_FALSE(P.AwaitingRows());
    // Once every row is fetched, the totals must equal those taken apart.
    EXPECT_EQ(Totals(), Apart);
  }
}
