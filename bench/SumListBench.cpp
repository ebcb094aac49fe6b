// Footer sums over a pay table of 1 000 000 records and 63 columns (ID, name, department
// and 60 amounts, one amount in eleven empty), 45 of them summed.
// - First show: making, binding and showing a 1280 x 800 data-aware grid whose footers sum
//   the 45 amounts of every record, against the peer: a plain C++ loop adding up the same
//   45 amounts of every record from a vector of doubles (empty ones are NaN and skipped),
//   made from the table's formula and not from the program's data set. Rounds of the two
//   run in turn; the medians give footers_native_ratio= (ours / peer, bar 2).
// - Editing one record with the footers kept current against the same edit without them
//   (edit_sums_ratio=): the edit adjusts the 45 totals from the record's cells before and
//   after it instead of walking the records, so it costs microseconds, not a recalculation;
//   the edit alone, with nothing to write, is only a fraction of a microsecond.
#include "bench/BenchFigures.h"
#include "bench/PayGridColumns.h"
#include "bench/RatioReporter.h"
#include "dbgrid/DBGridX.h"
#include "platform/ui/Forms.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A short run sums a 50th of the rows.
const int kRows = SmokeRun() ? 20000 : 1000000;
constexpr int kColumns = 63;
constexpr int kFirstAmount = 3;
constexpr int kSums = 45;
const int kRounds = BenchRounds(7);
constexpr int kWidth = 1280, kHeight = 800;

// The table's amounts: a spread of values with two decimals, one in eleven empty.
bool AmountIsEmpty(int Row, int Column) { return (Row * 7 + Column) % 11 == 0; }
double Amount(int Row, int Column) { return double((Int64(Row) * Column * 37) % 1000000) / 100.0; }

// The pay table in memory, its rows made straight into the record store.
class TPayTable : public TDataSet {
public:
  TPayTable() { Open(); }
  ~TPayTable() override { Close(); }

protected:
  void InternalOpen() override {
    FieldDefs()->Add(ColumnName(0), ftInteger, 0);
    FieldDefs()->Add(ColumnName(1), ftString, 20);
    FieldDefs()->Add(ColumnName(2), ftString, 20);
    for (int c = kFirstAmount; c < kColumns; ++c) FieldDefs()->Add(ColumnName(c), ftFloat, 0);
    InitStore();
    Store().Reserve(kRows);
    for (int row = 0; row < kRows; ++row) {
      const TRowId id = AddStoreRow();
      Store().SetInt(id, 0, row + 1);
      Store().SetBytes(id, 1, "Name" + std::to_string(row % 997));
      Store().SetBytes(id, 2, "Dept" + std::to_string(row % 13));
      for (int c = kFirstAmount; c < kColumns; ++c)
        if (!AmountIsEmpty(row, c)) Store().SetFloat(id, c, Amount(row, c));
    }
  }
  void InternalPost(TRowId, bool) override {}
  void InternalDelete(TRowId) override {}
};

TPayTable& Table() {
  static TPayTable table;
  return table;
}

TDataSource& Source() {
  static TDataSource source;
  source.SetDataSet(&Table());
  return source;
}

// The peer's values: the 45 summed amounts of each record, record after record.
const std::vector<double>& NativeAmounts() {
  static const std::vector<double> amounts = [] {
    std::vector<double> values;
    values.reserve(size_t(kRows) * kSums);
    for (int row = 0; row < kRows; ++row)
      for (int c = kFirstAmount; c < kFirstAmount + kSums; ++c)
        values.push_back(AmountIsEmpty(row, c) ? std::nan("") : Amount(row, c));
    return values;
  }();
  return amounts;
}

struct TGridWindow {
  TGridWindow() {
    Form.SetBounds(0, 0, kWidth + 20, kHeight + 20);
    Grid = new TDBGridX(&Form);
    Grid->SetParent(&Form);
    Grid->SetBounds(0, 0, kWidth, kHeight);
    Grid->SetFooterRowCount(1);
    Grid->SumList()->SetActive(true);
    for (int c = 0; c < kColumns; ++c) {
      TColumnX* column = Grid->Columns()->Add();
      column->SetFieldName(ColumnName(c));
      column->SetWidth(70);
      if (c >= kFirstAmount && c < kFirstAmount + kSums) column->Footer()->SetValueType(fvtSum);
    }
    Grid->SetDataSource(&Source());
    Form.Show();
    QApplication::processEvents();
  }
  ~TGridWindow() { Grid->SetDataSource(nullptr); }
  TForm Form{nullptr};
  TDBGridX* Grid;
};

void BM_FirstShow(benchmark::State& State) {
  Source();
  for (auto _ : State) {
    auto window = std::make_unique<TGridWindow>();
    State.PauseTiming();
    const TColumnFooterX* footer = window->Grid->Columns()->Items(kFirstAmount)->Footer();
    const bool summed = window->Grid->SumList()->SumCollection()->Count() == kSums && !VarIsNull(footer->SumValue()) &&
                        footer->SumValue().AsCurrency().Scaled() != 0;
    window.reset();
    State.ResumeTiming();
    if (!summed) State.SkipWithError("the footers have no sums");
  }
}

void BM_NativePass(benchmark::State& State) {
  const std::vector<double>& amounts = NativeAmounts();
  for (auto _ : State) {
    double totals[kSums] = {};
    const double* value = amounts.data();
    for (int row = 0; row < kRows; ++row, value += kSums)
      for (int c = 0; c < kSums; ++c)
        if (!std::isnan(value[c])) totals[c] += value[c];
    benchmark::DoNotOptimize(totals);
  }
}

void EditOneRecord(int Step) {
  TPayTable& table = Table();
  table.SetRecNo(1 + (Step * 7919) % kRows);
  table.Edit();
  table.Fields()->Fields(kFirstAmount + Step % kSums)->SetAsFloat(double(Step % 1000) / 4.0);
  table.Post();
}

void BM_EditWithoutSums(benchmark::State& State) {
  int step = 0;
  for (auto _ : State) EditOneRecord(++step);
}

void BM_EditWithSums(benchmark::State& State) {
  TDBSumListProducer sums(nullptr);
  sums.BeginSumsUpdate();
  for (int c = kFirstAmount; c < kFirstAmount + kSums; ++c) {
    TDBSum* sum = sums.SumCollection()->Add();
    sum->SetFieldName(ColumnName(c));
  }
  sums.EndSumsUpdate();
  sums.SetDataSet(&Table());
  int step = 0;
  for (auto _ : State) EditOneRecord(++step);
  sums.SetDataSet(nullptr);
}

std::string RoundName(const char* Name, int Round) { return std::string(Name) + "/round:" + std::to_string(Round); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Table();
  NativeAmounts();
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark(RoundName("BM_FirstShow", round).c_str(), BM_FirstShow)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark(RoundName("BM_NativePass", round).c_str(), BM_NativePass)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  }
  benchmark::RegisterBenchmark("BM_EditWithoutSums", BM_EditWithoutSums)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_EditWithSums", BM_EditWithSums)->Unit(benchmark::kMicrosecond);
  TRatioReporter reporter;
  double loadBefore[3] = {};
  getloadavg(loadBefore, 3);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double loadAfter[3] = {};
  getloadavg(loadAfter, 3);

  std::vector<double> shows, passes;
  for (int round = 0; round < kRounds; ++round) {
    const auto show = reporter.Times.find(RoundName("BM_FirstShow", round) + "/iterations:1/real_time");
    const auto pass = reporter.Times.find(RoundName("BM_NativePass", round) + "/iterations:1/real_time");
    if (show != reporter.Times.end()) shows.push_back(show->second);
    if (pass != reporter.Times.end()) passes.push_back(pass->second);
  }
  if (!shows.empty() && !passes.empty())
    std::printf("records=%d sums=%d rounds=%zu footers_first_show_ms=%.1f native_pass_ms=%.1f footers_native_ratio=%.2f\n",
                kRows, kSums, shows.size(), Median(shows), Median(passes), Median(shows) / Median(passes));
  const double edit = reporter.SpeedRatio("BM_EditWithSums", "BM_EditWithoutSums");
  if (edit > 0) std::printf("edit_sums_ratio=%.2f\n", 1.0 / edit);
  std::printf("load=%.2f,%.2f,%.2f (before) %.2f,%.2f,%.2f (after)\n", loadBefore[0], loadBefore[1], loadBefore[2],
              loadAfter[0], loadAfter[1], loadAfter[2]);
  benchmark::Shutdown();
  return 0;
}
