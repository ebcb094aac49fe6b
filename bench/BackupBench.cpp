// Backing up the data folder of a payroll office with 24 months of 2 400
// employees each (a database of about 22 MB). The peer is Info-ZIP's
// "zip -6 -r" of the same folder in its own process; the two run in turn,
// round after round, and the medians are compared:
//   backup_ratio      our backup's time / zip's time (bar 0.5)
//   backup_size_ratio the deflate data in our archive / zlib -6 of the same
//                     files (bar 1.01), measured by Python's zipfile and zlib
// With MOLI_BENCH_OUT set, the data folder is left there as "dbdir/" and our
// archive as "backup.GZBK", for checking with unzip and a database reader.
#include "app/DataBackup.h"
#include "app/uDM.h"
#include "bench/BenchFigures.h"
#include "bench/PayrollFixture.h"
#include "bench/RatioReporter.h"
#include "platform/rtl/Files.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kEmployees = 2400;
String ProgramPath;

// The program's own backup folder: a backup never goes where the data folder is.
String ArchivePath() { return ProgramPath + QStringLiteral("Bak/backup.GZBK"); }
String PeerArchivePath() { return ProgramPath + QStringLiteral("peer.zip"); }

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

}  // namespace

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  QTemporaryDir Folder;
  ProgramPath = Folder.path() + u'/';
  SetProgramFolder(ProgramPath);
  TDM Module;
  DM = &Module;
  FillPayrollDatabase(*Module.ADOLocal, kEmployees);
  std::printf("database %.1f MB\n", double(QFileInfo(DataFolder(ProgramPath) + QStringLiteral("/VIRE.dat")).size()) / 1e6);

  // Ours and the peer in turn, so that both meet the same moods of a shared machine.
  for (int Round = 1; Round <= kRounds; ++Round) {
    const std::string Suffix = "/round:" + std::to_string(Round);
    benchmark::RegisterBenchmark(("BM_BackupDataFolder" + Suffix).c_str(), BM_BackupDataFolder)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark(("BM_InfoZipPeer" + Suffix).c_str(), BM_InfoZipPeer)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  PrintLoad("before");
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintLoad("after");
  const double Ours = Median(TimesOf(Reporter, "BM_BackupDataFolder/"));
  const double Peer = Median(TimesOf(Reporter, "BM_InfoZipPeer/"));
  const auto [OurSize, ZlibSize] = ArchiveAndZlibSizes(ArchivePath());
  std::printf("backup_ms=%.1f zip_ms=%.1f (medians of %d rounds in turn, %d threads)\n", Ours, Peer, kRounds,
              QThread::idealThreadCount());
  std::printf("backup_ratio=%.3f (ours / zip -6 -r, bar 0.5)\n", Peer > 0 ? Ours / Peer : 0.0);
  std::printf("backup_size_ratio=%.4f (deflate data %.0f / zlib -6 %.0f bytes, bar 1.01)\n",
              ZlibSize > 0 ? OurSize / ZlibSize : 0.0, OurSize, ZlibSize);

  const QString Out = qEnvironmentVariable("MOLI_BENCH_OUT");
  if (!Out.isEmpty()) {
    Module.ADOLocal->Close();
    QDir(Out + QStringLiteral("/dbdir")).removeRecursively();
    CopyFolder(DataFolder(ProgramPath), Out + QStringLiteral("/dbdir"));
    QFile::remove(Out + QStringLiteral("/backup.GZBK"));
    QFile::copy(ArchivePath(), Out + QStringLiteral("/backup.GZBK"));
    std::printf("left %s/dbdir and %s/backup.GZBK\n", qPrintable(Out), qPrintable(Out));
  }
  benchmark::Shutdown();
  DM = nullptr;
  return 0;
}
