// Starts the built program as a user would, in a program folder of its own.
#include "platform/db/ADODB.h"
#include "platform/testing/TestPaths.h"
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

TEST(ProgramStart, AFirstStartCreatesTheDatabaseAndShowsTheMainWindow) {
  // MOLI_PROGRAM names the built program; a copy in a scratch folder gives it a program folder
  // with nothing in it.
  const QString Program = qEnvironmentVariable("MOLI_PROGRAM");
  ASSERT_FALSE(Program.isEmpty());
  moli::testing::ScratchDir Folder;
  const QString Copy = Folder.File(QStringLiteral("moli-payroll"));
  ASSERT_TRUE(QFile::copy(Program, Copy));

  QProcess Run;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform needs no display. The run is expected to end by itself within 60 s with
  // exit code 0 and to leave the screenshot.
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("MOLI_SCREENSHOT"), Folder.File(QStringLiteral("shot.png")));
  Run.setProcessEnvironment(Environment);
  Run.start(Copy, {});
  ASSERT_TRUE(Run.waitForFinished(60000)) << Run.readAllStandardError().toStdString();
  EXPECT_EQ(Run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Run.exitCode(), 0) << Run.readAllStandardError().toStdString();

  const QImage Shot(Folder.File(QStringLiteral("shot.png")));
  // A size above 600 by 400 shows that a window was actually rendered.
  EXPECT_GT(Shot.width(), 600);
  EXPECT_GT(Shot.height(), 400);

  TADOConnection Connection;
  // The database file sits in the db folder beside the copy.
  Connection.SetConnectionString(QStringLiteral("Data Source=") + Folder.File(QStringLiteral("db/VIRE.dat")));
  TADOQuery Query;
  Query.SetConnection(&Connection);
  // One string "tables/rows/items": 5 of the named tables, 1 TPara row and 45 BASE items.
  Query.SQL()->SetText(QStringLiteral("select (select count(*) from sqlite_master where type='table' and "
                                      "name in ('TGZMonth','TGZ','TGZSet','TPara','TGSModel')) || '/' || "
                                      "(select count(*) from TPara) || '/' || "
                                      "(select count(*) from TGZSet where GZMonth='BASE')"));
  Query.Open();
  EXPECT_EQ(Query.Fields()->Fields(0)->AsString(), QStringLiteral("5/1/45"));
}

TEST(ProgramStart, AWriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  const QString Program = qEnvironmentVariable("MOLI_PROGRAM");
  ASSERT_FALSE(Program.isEmpty());
  moli::testing::ScratchDir Folder;
  const QString Copy = Folder.File(QStringLiteral("moli-payroll"));
  ASSERT_TRUE(QFile::copy(Program, Copy));
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Each start uses the same environment and changes only the screenshot path.
  const auto Start = [&](const QString& Shot, bool Limited) {
    QProcess Run;
    Environment.insert(QStringLiteral("MOLI_SCREENSHOT"), Folder.File(Shot));
    Run.setProcessEnvironment(Environment);
    // The database is there from the first start; the second may write no
    // byte, so the screenshot is a write beyond the limit.
    if (Limited)
      Run.setChildProcessModifier([] {
        rlimit Limit{};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &Limit);
      });
    Run.start(Copy, {});
    EXPECT_TRUE(Run.waitForFinished(60000)) << Run.readAllStandardError().toStdString();
    return std::pair{Run.exitStatus(), Run.exitCode()};
  };
  // The first start has no limit, so the database exists before the limited one.
  ASSERT_EQ(Start(QStringLiteral("first.png"), false), std::pair(QProcess::NormalExit, 0));
  // The write fails rather than the signal ending the program.
  EXPECT_EQ(Start(QStringLiteral("second.png"), true).first, QProcess::NormalExit);
  // An empty result shows that the limited start wrote no screenshot.
  EXPECT_TRUE(QImage(Folder.File(QStringLiteral("second.png"))).isNull());
}

// Libraries only some commands need are loaded when such a command first runs, not at
// start; the list of what the running program has mapped tells.
TEST(ProgramStart, LeavesTheMailWorkbookAndPrintLibrariesUnloaded) {
  const QString Program = qEnvironmentVariable("MOLI_PROGRAM");
  ASSERT_FALSE(Program.isEmpty());
  moli::testing::ScratchDir Folder;
  const QString Copy = Folder.File(QStringLiteral("moli-payroll"));
  ASSERT_TRUE(QFile::copy(Program, Copy));
  // A program folder that asks nothing at its start.
  for (const QString& Name : {QStringLiteral("NotFirst.txt"), QStringLiteral("AutoBakPath.txt")}) {
    QFile Note(Folder.File(Name));
    ASSERT_TRUE(Note.open(QIODevice::WriteOnly));
    Note.write(Name == QStringLiteral("AutoBakPath.txt") ? QDir::tempPath().toUtf8() + "\n" : "1\n");
  }

  QProcess Run;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // With MOLI_REPORT_SHOWN set, the test waits for the program to print "shown" on standard
  // output.
  Environment.insert(QStringLiteral("MOLI_REPORT_SHOWN"), QStringLiteral("1"));
  Run.setProcessEnvironment(Environment);
  Run.start(Copy, {});
  ASSERT_TRUE(Run.waitForStarted(60000));
  while (!Run.canReadLine() && Run.state() == QProcess::Running) Run.waitForReadyRead(60000);
  ASSERT_EQ(Run.readLine(), QByteArray("shown\n")) << Run.readAllStandardError().toStdString();

  // On Linux this file lists every file the running program has mapped, including the shared
  // libraries it has loaded.
  QFile Maps(QStringLiteral("/proc/%1/maps").arg(Run.processId()));
  ASSERT_TRUE(Maps.open(QIODevice::ReadOnly));
  const QByteArray Mapped = Maps.readAll();
  // Widgets are surely loaded, so finding them confirms that the file lists libraries.
  EXPECT_TRUE(Mapped.contains("libQt6Widgets")) << "the list of mapped files is not what it seems";
  for (const char* Library : {"libcurl", "libxlsxwriter", "libQt6Network", "libQt6PrintSupport", "libmoli-printer"})
    EXPECT_FALSE(Mapped.contains(Library)) << Library << " is loaded at start";

  // Once its input is closed, the program is expected to exit normally with code 0.
  Run.closeWriteChannel();
  ASSERT_TRUE(Run.waitForFinished(60000));
  EXPECT_EQ(Run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Run.exitCode(), 0);
}

}  // namespace
