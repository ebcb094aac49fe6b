// Backing up the data folder of a payroll office with 24 months of 2 400
// employees each, in two kinds: the benchmarks' usual database, whose values
// repeat far more than a payroll's (about 22 MB), and one with realistic
// names and amounts. The peers are Info-ZIP's "zip -6 -r" of the same folder
// and pigz -6 on every core over the same files, each in its own process; all
// run in turn, round after round, and the medians are compared, per database:
//   backup_ratio      our backup's time / zip's time (bar 0.5)
//   backup_pigz_ratio our backup's time / pigz's time (bar 1.0)
//   backup_size_ratio the deflate data in our archive / zlib -6 of the same
//                     files (bar 1.01), measured by Python's zipfile and zlib
// Our time includes all a backup does that the peers do not: the snapshot,
// the database's integrity check, decoding every deflated piece again as it is
// made, reading the archive back and forcing it to disk. With MOLI_BENCH_OUT set, each data folder is left there as
// "<kind>/dbdir/" and our archive as "<kind>/backup.GZBK", for checking with
// unzip, 7-Zip and a database reader.
#include "app/DataBackup.h"
#include "app/uDM.h"
#include "bench/BenchFigures.h"
#include "bench/PayrollFixture.h"
#include "bench/RealisticPayroll.h"
#include "bench/RatioReporter.h"
#include "platform/rtl/Files.h"
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const int kRounds = BenchRounds(7);
// A short run backs up an office of a 24th of the size.
const int kEmployees = SmokeRun() ? 100 : 2400;
String ProgramPath;

// The program's own backup folder: a backup never goes where the data folder is.
String ArchivePath() { return ProgramPath + QStringLiteral("Bak/backup.GZBK"); }
String PeerArchivePath() { return ProgramPath + QStringLiteral("peer.zip"); }
String PigzOutputPath() { return ProgramPath + QStringLiteral("peer.gz"); }

void BM_BackupDataFolder(benchmark::State& State) {
  for (auto _ : State) {
    QFile::remove(ArchivePath());
    BackupDataFolder(*DM->ADOLocal, ProgramPath, ArchivePath());
  }
}

void BM_InfoZipPeer(benchmark::State& State) {
  for (auto _ : State) {
    QFile::remove(PeerArchivePath());
    QProcess Zip;
    Zip.setWorkingDirectory(DataFolder(ProgramPath));
    Zip.start(QStringLiteral("zip"), {QStringLiteral("-6"), QStringLiteral("-r"), QStringLiteral("-q"),
                                      PeerArchivePath(), QStringLiteral(".")});
    if (!Zip.waitForFinished(-1) || Zip.exitCode() != 0) State.SkipWithError("zip failed");
  }
}

// Every file of the data folder, deflated on every core into one stream.
void BM_PigzPeer(benchmark::State& State) {
  QStringList Files;
  QDirIterator It(DataFolder(ProgramPath), QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) Files << It.next();
  for (auto _ : State) {
    QProcess Pigz;
    Pigz.setStandardOutputFile(PigzOutputPath());
    Pigz.start(QStringLiteral("pigz"),
               QStringList{QStringLiteral("-6"), QStringLiteral("-p"), QString::number(QThread::idealThreadCount()),
                           QStringLiteral("-c")} +
                   Files);
    if (!Pigz.waitForFinished(-1) || Pigz.exitCode() != 0) State.SkipWithError("pigz failed");
  }
}

// The real times of the benchmarks whose names start with Prefix.
std::vector<double> TimesOf(const TRatioReporter& Reporter, const std::string& Prefix) {
  std::vector<double> Times;
  for (const auto& [Name, Time] : Reporter.Times)
    if (Name.rfind(Prefix, 0) == 0) Times.push_back(Time);
  return Times;
}

// The compressed sizes of the entries of Archive, and of the same entries
// deflated raw by zlib at level 6, as Python reads and compresses them.
std::pair<double, double> ArchiveAndZlibSizes(const String& Archive) {
  QProcess Python;
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile, zlib\n"
                               "ours = peer = 0\n"
                               "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                               "    for i in z.infolist():\n"
                               "        ours += i.compress_size\n"
                               "        c = zlib.compressobj(6, zlib.DEFLATED, -15)\n"
                               "        peer += len(c.compress(z.read(i)) + c.flush())\n"
                               "print(ours, peer)\n"),
                Archive});
  if (!Python.waitForFinished(-1) || Python.exitCode() != 0) return {0, 0};
  const QStringList Sizes = QString::fromLatin1(Python.readAllStandardOutput()).split(u' ');
  return Sizes.size() == 2 ? std::pair{Sizes[0].toDouble(), Sizes[1].toDouble()} : std::pair{0.0, 0.0};
}

void CopyFolder(const String& Source, const String& Target) {
  QDir().mkpath(Target);
  for (const QFileInfo& Entry : QDir(Source).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const String To = Target + u'/' + Entry.fileName();
    if (Entry.isDir())
      CopyFolder(Entry.filePath(), To);
    else
      QFile::copy(Entry.filePath(), To);
  }
}

// Fills a fresh program folder with one kind of database, runs ours and the peers in turn
// on it and prints the figures, each line marked with the kind.
void MeasureOn(const char* Kind, const std::function<void(TADOConnection&)>& Fill, int& argc, char** argv) {
  QTemporaryDir Folder;
  ProgramPath = Folder.path() + u'/';
  SetProgramFolder(ProgramPath);
  TDM Module;
  DM = &Module;
  Fill(*Module.ADOLocal);
  std::printf("[%s] database %.1f MB\n", Kind,
              double(QFileInfo(DataFolder(ProgramPath) + QStringLiteral("/VIRE.dat")).size()) / 1e6);

  // Ours and the peers in turn, so that all meet the same moods of a shared machine.
  benchmark::ClearRegisteredBenchmarks();
  for (int Round = 1; Round <= kRounds; ++Round) {
    const std::string Suffix = std::string("/") + Kind + "/round:" + std::to_string(Round);
    for (const auto& [Name, Run] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"BM_BackupDataFolder", BM_BackupDataFolder}, {"BM_InfoZipPeer", BM_InfoZipPeer}, {"BM_PigzPeer", BM_PigzPeer}})
      benchmark::RegisterBenchmark((Name + Suffix).c_str(), Run)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  PrintLoad("before");
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintLoad("after");
  const double Ours = Median(TimesOf(Reporter, "BM_BackupDataFolder/"));
  const double Zip = Median(TimesOf(Reporter, "BM_InfoZipPeer/"));
  const double Pigz = Median(TimesOf(Reporter, "BM_PigzPeer/"));
  const auto [OurSize, ZlibSize] = ArchiveAndZlibSizes(ArchivePath());
  std::printf("[%s] backup_ms=%.1f zip_ms=%.1f pigz_ms=%.1f (medians of %d rounds in turn, %d threads)\n", Kind, Ours, Zip,
              Pigz, kRounds, QThread::idealThreadCount());
  std::printf("[%s] backup_ratio=%.3f (ours / zip -6 -r, bar 0.5)\n", Kind, Zip > 0 ? Ours / Zip : 0.0);
  std::printf("[%s] backup_pigz_ratio=%.3f (ours / pigz -6 on every core, bar 1.0)\n", Kind, Pigz > 0 ? Ours / Pigz : 0.0);
  std::printf("[%s] backup_size_ratio=%.4f (deflate data %.0f / zlib -6 %.0f bytes, bar 1.01)\n", Kind,
              ZlibSize > 0 ? OurSize / ZlibSize : 0.0, OurSize, ZlibSize);

  const QString Out = qEnvironmentVariable("MOLI_BENCH_OUT");
  if (!Out.isEmpty()) {
    const String Target = Out + u'/' + QLatin1String(Kind);
    Module.ADOLocal->Close();
    QDir(Target + QStringLiteral("/dbdir")).removeRecursively();
    CopyFolder(DataFolder(ProgramPath), Target + QStringLiteral("/dbdir"));
    QFile::remove(Target + QStringLiteral("/backup.GZBK"));
    QFile::copy(ArchivePath(), Target + QStringLiteral("/backup.GZBK"));
    std::printf("left %s/dbdir and %s/backup.GZBK\n", qPrintable(Target), qPrintable(Target));
  }
  DM = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  MeasureOn("repetitive", [](TADOConnection& Connection) { FillPayrollDatabase(Connection, kEmployees); }, argc, argv);
  MeasureOn("realistic", [](TADOConnection& Connection) { FillRealisticPayrollDatabase(Connection, kEmployees); }, argc, argv);
  benchmark::Shutdown();
  return 0;
}
