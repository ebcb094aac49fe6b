// Recomputing a month of pay records: every record of a full pay structure
// (30 earnings and 15 deductions, half of them formulas, plus income tax) is
// loaded into the editor's slots as texts and recalculated, down to the three
// total texts. The peer does the same work natively (bench/PayCalcTreePeer.h):
// formulas parsed once into trees and walked per record over doubles, the
// same cents rounding, the totals spelled as the program spells them. Both
// sides must give the same totals for every record. The two run in turn,
// round by round; the medians give paycalc_ms, peer_paycalc_ms and
// paycalc_ratio (ours / peer), printed with the machine's load.
#include "app/PayRecordCalc.h"
#include "app/uDM.h"
#include "bench/BenchFigures.h"
#include "bench/PayCalcTreePeer.h"
#include "bench/RatioReporter.h"
#include "platform/rtl/Files.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int RecordCount = 10000;
const int Rounds = BenchRounds(9);
constexpr int Threshold = 5000;

std::vector<TTaxBracket> Brackets() {
  return {{3000, 3, 0},      {12000, 10, 210},  {25000, 20, 1410}, {35000, 25, 2660},
          {55000, 30, 4410}, {80000, 35, 7160}, {1e12, 45, 15160}};
}

String Name(const char* Prefix, int k) { return QString::fromLatin1(Prefix) + QString::number(k); }

// Earnings: E0 is the base pay; every odd item is a formula over the base and its neighbour.
// Deductions: social security and housing fund on the base, income tax, and a few small rates.
std::vector<TPayItem> EarningItems() {
  std::vector<TPayItem> Items;
  for (int k = 0; k < TPayRecordCalc::EarningsSlotCount; ++k) {
    const String Formula = k % 2 == 1 ? QStringLiteral("([E0]+[%1])*0.05+10").arg(Name("E", k - 1)) : QStringLiteral(" ");
    Items.push_back({Name("E", k), Name("GZ", k + 1), Formula});
  }
  return Items;
}

std::vector<TPayItem> DeductionItems() {
  std::vector<TPayItem> Items;
  for (int k = 0; k < TPayRecordCalc::DeductionSlotCount; ++k) {
    String Formula = QStringLiteral(" ");
    if (k == 0) Formula = QStringLiteral("[E0]*0.08");
    else if (k == 1) Formula = QStringLiteral("[E0]*0.12");
    else if (k == 2) Formula = TPayRecordCalc::TaxMarker;
    else if (k % 3 == 0) Formula = QStringLiteral("[%1]*0.01").arg(Name("E", k));
    Items.push_back({Name("D", k), Name("KK", k + 1), Formula});
  }
  return Items;
}

TPayCalcTreePeer MakePeer() {
  const auto PeerItems = [](const std::vector<TPayItem>& Items) {
    std::vector<TPayCalcTreePeer::TItem> Result;
    for (const TPayItem& Item : Items) Result.push_back({Item.GZName, Item.CalcStr});
    return Result;
  };
  std::vector<TPayCalcTreePeer::TBracket> Taxes;
  for (const TTaxBracket& Bracket : Brackets())
    Taxes.push_back({double(Bracket.YNSTotal), double(Bracket.SLRate), double(Bracket.SQKCS)});
  return TPayCalcTreePeer(PeerItems(EarningItems()), PeerItems(DeductionItems()), Taxes, Threshold,
                          TPayRecordCalc::TaxMarker);
}

void BuildStructure(TPayRecordCalc& Calc) {
  Calc.SetItems(sgEarnings, EarningItems());
  Calc.SetItems(sgDeductions, DeductionItems());
  Calc.TaxBrackets = Brackets();
}

double BasePay(int Record) { return 3000 + (Record % 997) * 13.5; }

// The box texts of a record as the editor loads them; made before timing starts.
std::vector<QStringList> RecordTexts() {
  std::vector<QStringList> Records;
  for (int r = 0; r < RecordCount; ++r) {
    QStringList Texts;
    for (int k = 0; k < TPayRecordCalc::EarningsSlotCount; ++k)
      Texts << FormatFloat(QStringLiteral("0.00"), k == 0 ? BasePay(r) : 100 + k);
    for (int k = 0; k < TPayRecordCalc::DeductionSlotCount; ++k) Texts << QStringLiteral("5");
    Records.push_back(Texts);
  }
  return Records;
}

void LoadRecord(TPayRecordCalc& Calc, const QStringList& Texts) {
  for (int k = 0; k < TPayRecordCalc::EarningsSlotCount; ++k) Calc.Slot(sgEarnings, k).SetText(Texts[k]);
  for (int k = 0; k < TPayRecordCalc::DeductionSlotCount; ++k)
    Calc.Slot(sgDeductions, k).SetText(Texts[TPayRecordCalc::EarningsSlotCount + k]);
}

const std::vector<QStringList>& Records() {
  static const std::vector<QStringList> records = RecordTexts();
  return records;
}

void BM_Ours(benchmark::State& State) {
  TPayRecordCalc Calc;
  BuildStructure(Calc);
  for (auto _ : State) {
    for (const QStringList& Texts : Records()) {
      LoadRecord(Calc, Texts);
      Calc.ReCalcAll();
      benchmark::DoNotOptimize(Calc.GZTotalText);
    }
  }
}

void BM_Peer(benchmark::State& State) {
  TPayCalcTreePeer Peer = MakePeer();
  for (auto _ : State)
    for (const QStringList& Texts : Records()) {
      TPayCalcTreePeer::TTotals Totals = Peer.Compute(Texts);
      benchmark::DoNotOptimize(Totals);
    }
}

// Records on which the two sides disagree about a total.
int Disagreements() {
  TPayRecordCalc Calc;
  BuildStructure(Calc);
  TPayCalcTreePeer Peer = MakePeer();
  int Count = 0;
  for (const QStringList& Texts : Records()) {
    LoadRecord(Calc, Texts);
    Calc.ReCalcAll();
    const TPayCalcTreePeer::TTotals Totals = Peer.Compute(Texts);
    if (Totals.Earnings != Calc.YFTotalText || Totals.Deductions != Calc.KKTotalText || Totals.Net != Calc.GZTotalText) {
      if (Count == 0)
        std::fprintf(stderr, "first disagreement: ours %s %s %s, peer %s %s %s\n", qPrintable(Calc.YFTotalText),
                     qPrintable(Calc.KKTotalText), qPrintable(Calc.GZTotalText), qPrintable(Totals.Earnings),
                     qPrintable(Totals.Deductions), qPrintable(Totals.Net));
      ++Count;
    }
  }
  return Count;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  // The settings belong to a data module, which wants a program folder with its database.
  QTemporaryDir Folder;
  SetProgramFolder(Folder.path() + u'/');
  TDM Module;
  DM = &Module;
  Settings().GGSLimit = Threshold;
  Settings().GShowFloat = 1;
  const int Disagreeing = Disagreements();

  // Both sides in turn, round by round, so that a busy moment of the shared machine falls on both.
  for (int r = 0; r < Rounds; ++r) {
    benchmark::RegisterBenchmark(("ours/" + std::to_string(r)).c_str(), BM_Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("peer/" + std::to_string(r)).c_str(), BM_Peer)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  std::vector<double> Ours, Peer;
  for (const auto& [Name, Milliseconds] : Reporter.Times) (Name.starts_with("ours/") ? Ours : Peer).push_back(Milliseconds);
  const double OursMs = Median(Ours), PeerMs = Median(Peer);
  double Load[3] = {0, 0, 0};
  getloadavg(Load, 3);
  std::printf("records=%d rounds=%d disagreements=%d load=%.2f,%.2f,%.2f\n", RecordCount, Rounds, Disagreeing, Load[0],
              Load[1], Load[2]);
  std::printf("paycalc_ms=%.1f peer_paycalc_ms=%.1f paycalc_ratio=%.2f (bars: ratio <= 1.0, <= 25 ms)\n", OursMs, PeerMs,
              PeerMs > 0 ? OursMs / PeerMs : 0.0);
  benchmark::Shutdown();
  DM = nullptr;
  return Disagreeing == 0 ? 0 : 1;
}
