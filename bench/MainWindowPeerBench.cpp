// The main window where a clerk waits, against a plain Qt window over the same payroll
// data (24 months of 2 000 employees), the peer MainWindowPeer (bench/window): a
// program of its own, linked only to Qt, showing the months, the records in a
// QTableView and a footer row with the count and the sums our footers show, in a lazy
// variant (the rows the view shows first, the sums asked of the database) and a full
// one (every row fetched and summed).
//
// Start-up: the program moli-payroll and the peer are started as processes in turn,
// each timed from its start until its window is shown and painted with the newest
// month's records, and their peak memory read when they end; the lazy peer also set in
// the program's font, whose pages then weigh on both sides alike. Ours starts with the
// note of its last check ("start"), and after an unclean end, when the whole file is
// checked ("start_checked").
// Switching the month, recalculating a month's totals and sorting by a title click:
// our window in this process, the peer in its own, taking turns round by round. A switch
// is timed until the window shows the new month; ours reads the month's first records
// for that and the rest when idle, so it is timed again until the footers show the
// month's totals ("switch_totals", as the lazy peer's switch ends with its sums) and
// until every record is read and the footers total them ("switch_settled").
#include "app/PayrollDatabase.h"
#include "app/DatabaseCheckMark.h"
#include "app/uDM.h"
#include "app/uMain.h"
#include "bench/BenchFigures.h"
#include "bench/ChildProcess.h"
#include "bench/PayrollFixture.h"
#include "platform/rtl/Files.h"
#include "platform/ui/SystemColors.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// A short run starts on an office of a 20th of the size.
const int kEmployees = SmokeRun() ? 100 : 2000;

std::string Bin(const char* Name) { return (QCoreApplication::applicationDirPath() + u'/' + QLatin1String(Name)).toStdString(); }

struct TStart {
  double Ms = 0;
  double PeakKb = 0;
};

// One start of Program until it writes "shown"; nothing when it failed.
std::optional<TStart> StartOnce(const std::string& Program, const std::vector<std::string>& Arguments,
                                const std::vector<std::string>& Environment) {
  TChildProcess child(Program, Arguments, Environment);
  const std::string line = child.ReadLine();
  const double ms = child.ElapsedMs();
  const int code = child.Finish();
  if (line != "shown" || code != 0) {
    std::fprintf(stderr, "%s: %s, exit code %d\n", Program.c_str(), line.empty() ? "never shown" : line.c_str(), code);
    return std::nullopt;
  }
  return TStart{ms, double(child.PeakKb())};
}

struct TStarts {
  std::vector<double> Ms, PeakKb;
  void Add(const TStart& Start) {
    Ms.push_back(Start.Ms);
    PeakKb.push_back(Start.PeakKb);
  }
};

// ---- switching, recalculating and sorting

bool OursDown = true;

void SwitchOurs(TfrmMainGZT& Ours) {
  Word key = OursDown ? VK_DOWN : VK_UP;
  Ours.DBGridEh1->KeyDown(key, TShiftState());
  Ours.Handle()->repaint();
  OursDown = !OursDown;
}

// The work a switch leaves for the idle moment (the rest of the records, the footers'
// totals), done as the event loop does it between two keys.
void SettleOurs(TfrmMainGZT& Ours) {
  for (int i = 0; i < 100 && !Ours.dsGZDetail->AllRowsFetched(); ++i) QApplication::processEvents();
  QApplication::processEvents();
}

// A switch until the footers show the month's totals, the idle work they wait for
// included: what the lazy peer's switch, which asks the database for its sums, gives.
void SwitchOursTotals(TfrmMainGZT& Ours) {
  SwitchOurs(Ours);
  if (!Ours.DBGridEh2->SumList()->AwaitingRows()) return;
  for (int i = 0; i < 100 && Ours.DBGridEh2->SumList()->AwaitingRows(); ++i) QApplication::processEvents();
  Ours.Handle()->repaint();
}

// A switch and its idle work until the window shows the whole month and its totals.
void SwitchOursSettled(TfrmMainGZT& Ours) {
  SwitchOurs(Ours);
  SettleOurs(Ours);
  Ours.Handle()->repaint();
}

// Stored totals that are out of date, so that both sides write every record; the month
// read again whole, as it is by the time a clerk asks for the recalculation.
void ClearOurTotals(TfrmMainGZT& Ours) {
  DM->ADOLocal->ExecuteSql(
      QStringLiteral("update TGZ set YFTotal=0, KKTotal=0, GZTotal=0 where GZMonth='%1'").arg(Ours.CurrentMonth()));
  Ours.dsGZMonthAfterScroll(Ours.dsGZMonth);
  SettleOurs(Ours);
}

void RecalcOurs(TfrmMainGZT& Ours) {
  Ours.ReCalcAll();
  Ours.Handle()->repaint();
}

void SortOurs(TfrmMainGZT& Ours) {
  TDBGridX* grid = Ours.DBGridEh2;
  static const Integer column = Ours.GetCol(QStringLiteral("EmpName"));
  const TRect title = grid->CellRect(grid->IndicatorColCount() + column, 0);
  const LPARAM at = PointToLParam({(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2});
  grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  grid->Perform(WM_LBUTTONUP, 0, at);
  Ours.Handle()->repaint();
}

// Milliseconds the peer took for Command, as it measured them.
double PeerStep(TChildProcess& Peer, const char* Command) {
  Peer.WriteLine(Command);
  const std::string answer = Peer.ReadLine();
  if (answer.empty() || answer == "unknown") throw std::runtime_error(std::string("the peer failed at ") + Command);
  return std::stod(answer) / 1e6;
}

// Milliseconds a step of ours and of each peer take: the medians of nine rounds of ten
// steps, the sides taking turns round by round, so that a busy moment of the shared
// machine falls on all alike. Prepare runs before each step, untimed.
struct TStep {
  std::function<void()> PrepareOurs, Ours;
  const char* PeerPrepare;
  const char* PeerCommand;
};

std::vector<double> InTurn(const TStep& Step, std::vector<TChildProcess*> Peers) {
  const int Rounds = BenchRounds(9), Steps = 10;
  std::vector<std::vector<double>> rounds(Peers.size() + 1);
  for (int r = 0; r < Rounds; ++r) {
    double ours = 0;
    for (int i = 0; i < Steps; ++i) {
      if (Step.PrepareOurs) Step.PrepareOurs();
      QElapsedTimer timer;
      timer.start();
      Step.Ours();
      ours += double(timer.nsecsElapsed()) / 1e6;
    }
    rounds[0].push_back(ours / Steps);
    for (size_t p = 0; p < Peers.size(); ++p) {
      double peer = 0;
      for (int i = 0; i < Steps; ++i) {
        if (Step.PeerPrepare) PeerStep(*Peers[p], Step.PeerPrepare);
        peer += PeerStep(*Peers[p], Step.PeerCommand);
      }
      rounds[p + 1].push_back(peer / Steps);
    }
  }
  std::vector<double> medians;
  for (const auto& side : rounds) medians.push_back(Median(side));
  return medians;
}

void Figure(const char* Name, double Ours, const char* PeerName, double Peer, const char* RatioName) {
  std::printf("%s_ms=%.1f %s_ms=%.1f %s_ratio=%.2f\n", Name, Ours, PeerName, Peer, RatioName, Peer > 0 ? Ours / Peer : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Qt(argc, argv);
  const std::string OurProgram = Bin("moli-payroll"), PeerProgram = Bin("MainWindowPeer");
  QTemporaryDir Folder;
  const QString Program = Folder.path() + u'/';
  SetProgramFolder(Program);
  // The program's folder as installed: the executable, its skin, and the notes of a
  // folder that asks nothing at start (a known backup folder, not the first run).
  const std::string OurCopy = (Program + QStringLiteral("moli-payroll")).toStdString();
  QFile::copy(QString::fromStdString(OurProgram), QString::fromStdString(OurCopy));
  QDir(Program).mkpath(QStringLiteral("RPT"));
  const bool Skinned = QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/RPT/Skin.Skn"),
                                   Folder.filePath(QStringLiteral("RPT/Skin.Skn")));
  QFile(Folder.filePath(QStringLiteral("NotFirst.txt"))).open(QIODevice::WriteOnly);
  QFile Backups(Folder.filePath(QStringLiteral("AutoBakPath.txt")));
  if (Backups.open(QIODevice::WriteOnly)) Backups.write(Program.toUtf8() + "\n");
  Backups.close();
  const QString Database = DatabaseFileName(Program);
  {
    TDM Module(nullptr);
    DM = &Module;
    FillPayrollDatabase(*Module.ADOLocal, kEmployees);
    DM = nullptr;
  }
  // The peer reads a copy of its own: its writes must not change the file our note describes.
  const std::string PeerDatabase = (Folder.path() + QStringLiteral("/peer.dat")).toStdString();
  QFile::copy(Database, QString::fromStdString(PeerDatabase));

  PrintLoad("before");
  const std::vector<std::string> OursShown{"MOLI_REPORT_SHOWN=1"};
  // One start of each first: the files in the page cache, and our note of a checked file.
  if (!StartOnce(OurCopy, {}, OursShown) || !StartOnce(PeerProgram, {PeerDatabase, "lazy"}, {})) return 1;
  TStarts Ours, Checked, Lazy, Full, Fonts;
  const int Runs = BenchRounds(11);
  for (int r = 0; r < Runs; ++r) {
    if (!DatabaseUnchangedSinceChecked(Database)) std::fprintf(stderr, "our start found no note of a check\n");
    const auto ours = StartOnce(OurCopy, {}, OursShown);
    const auto lazy = StartOnce(PeerProgram, {PeerDatabase, "lazy"}, {});
    const auto full = StartOnce(PeerProgram, {PeerDatabase, "full"}, {});
    const auto fonts = StartOnce(PeerProgram, {PeerDatabase, "lazy", "fonts"}, {});
    // An unclean end leaves no note: the next start checks the whole file.
    ForgetDatabaseChecked(Database);
    const auto checked = StartOnce(OurCopy, {}, OursShown);
    if (!ours || !lazy || !full || !checked || !fonts) return 1;
    Ours.Add(*ours);
    Fonts.Add(*fonts);
    Lazy.Add(*lazy);
    Full.Add(*full);
    Checked.Add(*checked);
  }
  Figure("start", Median(Ours.Ms), "peer_lazy_start", Median(Lazy.Ms), "start_lazy");
  Figure("start", Median(Ours.Ms), "peer_full_start", Median(Full.Ms), "start_full");
  Figure("start_checked", Median(Checked.Ms), "peer_lazy_start", Median(Lazy.Ms), "start_checked");
  std::printf("peak_kb=%.0f peer_lazy_peak_kb=%.0f peer_full_peak_kb=%.0f memory_ratio=%.2f\n", Median(Ours.PeakKb),
              Median(Lazy.PeakKb), Median(Full.PeakKb), Median(Ours.PeakKb) / std::max(1.0, Median(Lazy.PeakKb)));
  // Against the lazy peer set in our font: the font pages then count on both sides.
  std::printf("peak_kb=%.0f peer_fonts_peak_kb=%.0f memory_fonts_ratio=%.2f\n", Median(Ours.PeakKb),
              Median(Fonts.PeakKb), Median(Ours.PeakKb) / std::max(1.0, Median(Fonts.PeakKb)));
  PrintLoad("after the starts");

  {
    TDM Module(nullptr);
    DM = &Module;
    TfrmMainGZT Window(nullptr);
    Window.Show();
    QApplication::processEvents();
    // The steps below let the event loop run (a switch's idle work): the start's check of
    // the backup folder, which may ask its question a second after the window shows, is
    // left out.
    Window.Timer1->OnTimer = nullptr;
    Window.Handle()->repaint();
    TChildProcess LazyPeer(PeerProgram, {PeerDatabase, "lazy"}), FullPeer(PeerProgram, {PeerDatabase, "full"});
    if (LazyPeer.ReadLine() != "shown" || FullPeer.ReadLine() != "shown") return 1;
    try {
      // Each key comes after the idle work of the one before, as a clerk's keys do.
      const std::vector<double> Switch =
          InTurn({[&] { SettleOurs(Window); }, [&] { SwitchOurs(Window); }, nullptr, "switch"}, {&LazyPeer, &FullPeer});
      if (Window.dsGZDetail->RecordCount() != kEmployees) std::fprintf(stderr, "the month's records are missing\n");
      Figure("switch", Switch[0], "peer_lazy_switch", Switch[1], "switch_lazy");
      Figure("switch", Switch[0], "peer_full_switch", Switch[2], "switch_full");
      // Until the footers show the totals: against the peer that asks the database for them.
      const std::vector<double> Totals =
          InTurn({[&] { SettleOurs(Window); }, [&] { SwitchOursTotals(Window); }, nullptr, "switch"}, {&LazyPeer});
      if (Window.DBGridEh2->SumList()->AwaitingRows()) std::fprintf(stderr, "the footers show no totals\n");
      Figure("switch_totals", Totals[0], "peer_lazy_switch", Totals[1], "switch_totals_lazy");
      // Until every record is read and totalled: against the peer that reads them all.
      const std::vector<double> Settled =
          InTurn({nullptr, [&] { SwitchOursSettled(Window); }, nullptr, "switch"}, {&FullPeer});
      Figure("switch_settled", Settled[0], "peer_full_switch", Settled[1], "switch_settled_full");
      const std::vector<double> Recalc =
          InTurn({[&] { ClearOurTotals(Window); }, [&] { RecalcOurs(Window); }, "clear", "recalc"}, {&LazyPeer});
      Figure("recalc", Recalc[0], "peer_recalc", Recalc[1], "recalc");
      const std::vector<double> Sort = InTurn({nullptr, [&] { SortOurs(Window); }, nullptr, "sort"}, {&LazyPeer});
      if (Window.dsGZDetail->Sort().isEmpty()) std::fprintf(stderr, "the title click did not sort\n");
      Figure("sort", Sort[0], "peer_sort", Sort[1], "sort");
    } catch (const std::exception& E) {
      std::fprintf(stderr, "%s\n", E.what());
      return 1;
    }
    DM = nullptr;
  }
  PrintLoad("after");
  std::printf("bars: start_lazy_ratio <= 1.0, start_checked_ratio <= 1.2, memory_ratio <= 1.05, "
              "memory_fonts_ratio <= 1.05, "
              "switch_lazy_ratio <= 1.0, switch_totals_lazy_ratio <= 1.0, recalc_ratio <= 1.2%s\n",
              Skinned ? "" : " (started without the skin: build the program's resources first)");
  return 0;
}
