#include "app/DatabaseCheckMark.h"
#include "app/PayrollDatabase.h"
#include "app/PreparedDatabase.h"
#include "app/tests/MessageRecorder.h"
#include "app/uDM.h"
#include "app/uMain.h"
#include "platform/db/SqliteStatement.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/testing/FailingAllocations.h"
#include "platform/testing/FailingSqliteRead.h"
#include "platform/testing/RefusedThreads.h"
#include "platform/testing/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The clock a second after now, so that a file written just before counts as settled.
struct TSettledClock : TManualClock {
  TSettledClock() : TManualClock(TSystemClock().Now() + 1.0 / 86400) { TClock::SetCurrent(this); }
  ~TSettledClock() override { TClock::SetCurrent(nullptr); }
};

// Starts of the program in a folder of its own.
class ProgramStarts : public ::testing::Test {
protected:
  ProgramStarts() : PreviousFolder(ProgramFolder()) { SetProgramFolder(Folder.Path() + u'/'); }
  ~ProgramStarts() override { SetProgramFolder(PreviousFolder); }

  TMessageRecorder Messages;
  const moli::testing::ScratchDir Folder;
  const String PreviousFolder;
  const String Database = DatabaseFileName(Folder.Path() + u'/');
};

void WriteFile(const String& Name, const QByteArray& Content) {
  QFile File(Name);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  File.write(Content);
}

// A month of records, closed as an unclean end leaves it: the next start checks the file.
void FillAMonthAndEndUncleanly(const String& Database) {
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    Module.ADOLocal->ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('202002')"));
    Module.ADOLocal->ExecuteSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                       "insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, GZTotal) "
                       "select '202002', '销售部', 'C' || i, 'e' || i, 3000 from n"));
  }
  ForgetDatabaseChecked(Database);
}

// What the start said of a check that could not be made, Said: never damage, never the
// way out of a restore; and the file is left to be checked again.
void ExpectNoDamageClaimed(const String& Said, const String& Database) {
  EXPECT_FALSE(Said.contains(QString::fromUtf8("损坏"))) << Said.toStdString();
  EXPECT_FALSE(Said.contains(QString::fromUtf8("数据库还原"))) << Said.toStdString();
  EXPECT_FALSE(QFile::exists(DatabaseCheckMarkFile(Database)));
}

// The next start opens the file whole, saying nothing.
void ExpectTheNextStartOpensItWhole(TMessageRecorder& Messages) {
  Messages.Clear();
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    EXPECT_TRUE(Module.ADOLocal->Connected());
    EXPECT_EQ(Module.GetDataBySQL(QStringLiteral("select count(*) from TGZ")), QStringLiteral("3000"));
  }
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
}

}  // namespace

TEST(DatabaseCheckMark, HoldsOnlyForTheFileAsItWasNoted) {
  const moli::testing::ScratchDir Folder;
  const String Database = Folder.File(QStringLiteral("VIRE.dat"));
  const String Other = Folder.File(QStringLiteral("other.dat"));
  struct Case {
    const char* Change;
    std::function<void()> Make;
  };
  const std::vector<Case> Cases{
      {"nothing", [] {}},
      {"a byte appended",
       [&] {
         QFile File(Database);
         ASSERT_TRUE(File.open(QIODevice::Append));
         File.write("x");
       }},
      {"another file put in its place",
       [&] {
         WriteFile(Other, QByteArray(4096, 'd'));
         ASSERT_TRUE(QFile::remove(Database));
         ASSERT_TRUE(QFile::rename(Other, Database));
       }},
      {"a journal left beside it", [&] { WriteFile(Database + QStringLiteral("-journal"), "j"); }},
      {"the note garbled", [&] { WriteFile(DatabaseCheckMarkFile(Database), "checked 1 2 3"); }},
      {"the note taken away", [&] { ForgetDatabaseChecked(Database); }},
      {"the file gone", [&] { ASSERT_TRUE(QFile::remove(Database)); }},
  };
  for (const Case& c : Cases) {
    QFile::remove(Database + QStringLiteral("-journal"));
    WriteFile(Database, QByteArray(4096, 'd'));
    {
      const TSettledClock Clock;
      NoteDatabaseChecked(Database);
    }
    ASSERT_TRUE(DatabaseUnchangedSinceChecked(Database));
    c.Make();
    EXPECT_EQ(DatabaseUnchangedSinceChecked(Database), std::string(c.Change) == "nothing") << c.Change;
  }
}

TEST(DatabaseCheckMark, AFileChangedJustNowIsNotNoted) {
  // Its time stamps could not tell a change made within the same tick of their clock.
  const moli::testing::ScratchDir Folder;
  const String Database = Folder.File(QStringLiteral("VIRE.dat"));
  WriteFile(Database, "data");
  TManualClock Clock(TSystemClock().Now());
  TClock::SetCurrent(&Clock);
  NoteDatabaseChecked(Database);
  TClock::SetCurrent(nullptr);
  EXPECT_FALSE(QFile::exists(DatabaseCheckMarkFile(Database)));
  EXPECT_FALSE(DatabaseUnchangedSinceChecked(Database));
}

TEST_F(ProgramStarts, AClosedSoundDatabaseIsNotedAndADamagedOneStillReported) {
  for (int Start = 1; Start <= 2; ++Start) {
    // The first start makes and checks the file; the second finds it as the first left it.
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    EXPECT_EQ(Module.GetDataBySQL(QStringLiteral("select count(*) from TPara")), QStringLiteral("1"));
  }
  EXPECT_TRUE(DatabaseUnchangedSinceChecked(Database));
  EXPECT_TRUE(Messages.Messages().isEmpty());

  // Cut short behind the program's back: checked again, and reported.
  QFile File(Database);
  ASSERT_TRUE(File.resize(File.size() / 2));
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    EXPECT_FALSE(Module.ADOLocal->Connected());
  }
  // Too short to open, as it happens: said so, and left alone.
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages().front().contains(QString::fromUtf8("原因：文件内容已损坏。"))) << Messages.Messages().front().toStdString();
  EXPECT_FALSE(QFile::exists(DatabaseCheckMarkFile(Database))) << "a changed file loses its note";
}

TEST_F(ProgramStarts, DamageThatLeavesTheFilesSizeAndTimesAloneIsFoundAtTheNextStart) {
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
  }
  ASSERT_TRUE(DatabaseUnchangedSinceChecked(Database));
  QFile Mark(DatabaseCheckMarkFile(Database));
  ASSERT_TRUE(Mark.open(QIODevice::ReadOnly));
  QList<QByteArray> Note = Mark.readAll().trimmed().split(' ');
  Mark.close();
  // A page spoiled on the disk: the bytes change, the size does not.
  {
    QFile File(Database);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    ASSERT_TRUE(File.seek(4096));
    File.write(QByteArray(4096, '\xFF'));
  }
  // Nor do the times, which a write from here would change: the note is made to describe
  // the file's device, inode, size and times as they are now, the rest of it as it was.
  struct stat Info {};
  ASSERT_EQ(::stat(QFile::encodeName(Database).constData(), &Info), 0);
  const auto Nanoseconds = [](const timespec& Time) { return QByteArray::number(qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec); };
  ASSERT_GE(Note.size(), 6);
  Note[1] = QByteArray::number(quint64(Info.st_dev));
  Note[2] = QByteArray::number(quint64(Info.st_ino));
  Note[3] = QByteArray::number(qint64(Info.st_size));
  Note[4] = Nanoseconds(Info.st_mtim);
  Note[5] = Nanoseconds(Info.st_ctim);
  WriteFile(DatabaseCheckMarkFile(Database), Note.join(' ') + '\n');
  ASSERT_TRUE(DatabaseUnchangedSinceChecked(Database));
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    EXPECT_FALSE(Module.ADOLocal->Connected());
  }
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages().front().startsWith(QStringLiteral("工资数据库文件已损坏"))) << Messages.Messages().front().toStdString();
}

TEST_F(ProgramStarts, ASessionThatMetDamageLeavesTheFileToBeChecked) {
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    Module.ADOLocal->ExecuteSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                       "insert into TGZ (GZMonth, EmpName, QM) select '202401', 'e' || i, hex(randomblob(40)) from n"));
  }
  ASSERT_TRUE(DatabaseUnchangedSinceChecked(Database));
  {
    TDM Module;
    Module.WaitForDatabaseCheck();
    // Spoiled behind the program's back while it runs, where it has not read yet.
    QFile File(Database);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    File.seek(File.size() / 2);
    File.write(QByteArray(8192, '\xA5'));
    File.close();
    EXPECT_EQ(Module.GetDataBySQL(QStringLiteral("select count(QM), max(QM) from TGZ")), QString());
  }
  EXPECT_FALSE(QFile::exists(DatabaseCheckMarkFile(Database)));
}

// After an unclean end the whole file is checked while the main window is made, and the
// window waits for the outcome before it shows anything: a sound file shows its records
// and is noted when the program ends; a damaged one is reported before the window shows,
// which then holds nothing read from it.
TEST_F(ProgramStarts, TheMainWindowWaitsForTheCheckOfAFileLeftWithoutANote) {
  const auto Start = [](const std::function<void(TDM&, TfrmMainGZT&)>& Look) {
    const TSettledClock Clock;
    TDM Module;
    DM = &Module;
    const TScopeGuard NoModule([] { DM = nullptr; });
    TfrmMainGZT Window(nullptr);
    Look(Module, Window);
  };
  {
    const TSettledClock Clock;
    TDM Module;
    Module.ADOLocal->ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('202401')"));
    Module.ADOLocal->ExecuteSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                       "insert into TGZ (GZMonth, EmpName, QM) select '202401', 'e' || i, hex(randomblob(40)) from n"));
  }
  ForgetDatabaseChecked(Database);
  Start([&](TDM& Module, TfrmMainGZT& Window) {
    EXPECT_TRUE(Messages.Messages().isEmpty());
    EXPECT_TRUE(Module.ADOLocal->Connected());
    EXPECT_EQ(Window.dsGZDetail->RecordCount(), 3000);
  });
  EXPECT_TRUE(DatabaseUnchangedSinceChecked(Database)) << "the check is noted for the next start";

  ForgetDatabaseChecked(Database);
  {
    QFile File(Database);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    File.seek(File.size() / 2);
    File.write(QByteArray(8192, '\xA5'));
  }
  Start([&](TDM& Module, TfrmMainGZT& Window) {
    ASSERT_EQ(Messages.Messages().size(), 1) << Messages.Messages().join(u'\n').toStdString();
    EXPECT_TRUE(Messages.Messages().front().startsWith(QStringLiteral("工资数据库文件已损坏"))) << Messages.Messages().front().toStdString();
    EXPECT_FALSE(Module.ADOLocal->Connected());
    EXPECT_FALSE(Window.dsGZDetail->Active() && !Window.dsGZDetail->IsEmpty());
    EXPECT_FALSE(Window.dsGZMonth->Active() && !Window.dsGZMonth->IsEmpty());
  });
  EXPECT_FALSE(QFile::exists(DatabaseCheckMarkFile(Database)));
}

// The program makes its database ready and begins the check before its application object
// exists, when nothing can be shown: whatever is found is told by the data module that
// opens the prepared database, in the words of one that prepared it itself.
TEST_F(ProgramStarts, WhatTheCheckBegunFirstFindsIsToldByTheDataModule) {
  const String DataFolder = Folder.File(QStringLiteral("db"));
  const String Aside = Folder.File(QStringLiteral("db-previous"));
  std::optional<SqliteDatabase> OtherProgram;
  struct Case {
    const char* State;
    std::function<void()> Make;
    const char* Said;  // the start of the one message; empty for none
    bool Connected;
  };
  const std::vector<Case> Cases{
      {"sound", [] {}, "", true},
      {"missing, made anew", [&] { ASSERT_TRUE(QFile::remove(Database)); }, "", true},
      {"damaged",
       [&] {
         QFile File(Database);
         ASSERT_TRUE(File.open(QIODevice::ReadWrite));
         File.seek(File.size() / 2);
         File.write(QByteArray(8192, '\xA5'));
       },
       "工资数据库文件已损坏", false},
      {"old data left aside by a restore", [&] { ASSERT_TRUE(QDir().mkpath(Aside)); }, "发现一次未完成的数据还原", true},
      {"a file where the data folder belongs",
       [&] {
         ASSERT_TRUE(QDir(DataFolder).removeRecursively());
         WriteFile(DataFolder, "x");
       },
       "无法打开工资数据库", false},
      {"locked by another program",
       [&] {
         OtherProgram.emplace();
         OtherProgram->Open(Database);
         OtherProgram->Exec("BEGIN EXCLUSIVE");
       },
       "无法打开工资数据库", false},
  };
  for (const Case& c : Cases) {
    QFile::remove(DataFolder);
    ASSERT_TRUE(QDir(DataFolder).removeRecursively() && QDir(Aside).removeRecursively());
    {
      TDM Module;
      Module.ADOLocal->ExecuteSql(
          QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                         "insert into TGZ (GZMonth, EmpName, QM) select '202401', 'e' || i, hex(randomblob(40)) from n"));
    }
    ForgetDatabaseChecked(Database);
    c.Make();
    Messages.Clear();
    TPreparedDatabase Prepared = PrepareDatabase(Folder.Path() + u'/', false);
    EXPECT_TRUE(Messages.Messages().isEmpty()) << c.State << ": " << Messages.Messages().join(u'\n').toStdString();
    {
      TDM Module(nullptr, std::move(Prepared));
      Module.WaitForDatabaseCheck();
      EXPECT_EQ(Module.ADOLocal->Connected(), c.Connected) << c.State;
    }
    OtherProgram.reset();
    const String Said = QString::fromUtf8(c.Said);
    ASSERT_EQ(Messages.Messages().size(), Said.isEmpty() ? 0 : 1) << c.State << ": " << Messages.Messages().join(u'\n').toStdString();
    if (!Said.isEmpty()) {
      EXPECT_TRUE(Messages.Messages().front().startsWith(Said)) << c.State << ": " << Messages.Messages().front().toStdString();
    }
  }
}

// A read the disk refuses while the start checks the file is no damage: the clerk is told
// that the file could not be read, with the system's reason, and to check the disk and
// start again; not to restore a backup over data that may be sound. The next start,
// with the disk reading again, finds the file as it is and opens it.
TEST_F(ProgramStarts, AReadErrorDuringTheStartsCheckIsToldAsSuchNotAsDamage) {
  FillAMonthAndEndUncleanly(Database);
  {
    const TFailingSqliteRead Failing("VIRE.dat", QFileInfo(Database).size() / 2);
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    EXPECT_FALSE(Module.ADOLocal->Connected());
    ASSERT_TRUE(TFailingSqliteRead::Failed());
  }
  ASSERT_EQ(Messages.Messages().size(), 1) << Messages.Messages().join(u'\n').toStdString();
  const String Said = Messages.Messages().front();
  EXPECT_TRUE(Said.startsWith(QString::fromUtf8("无法检查工资数据库文件：读取文件时出错。"))) << Said.toStdString();
  EXPECT_TRUE(Said.contains(QString::fromUtf8("原因：") + String::fromLocal8Bit(std::strerror(EIO)))) << Said.toStdString();
  EXPECT_TRUE(Said.contains(QString::fromUtf8("请检查磁盘"))) << Said.toStdString();
  ExpectNoDamageClaimed(Said, Database);
  ExpectTheNextStartOpensItWhole(Messages);
}

// Memory that runs out while the start checks the file, where C++ or SQLite allocates, is
// no damage and ends nothing: the clerk is told that the file could not be checked for
// lack of memory, and to close other programs and start again; not to restore a backup.
// The check runs on the thread that waits for it, so that only the check runs short.
TEST_F(ProgramStarts, MemoryRunningOutDuringTheStartsCheckIsToldAsSuchNotAsDamage) {
  FillAMonthAndEndUncleanly(Database);
  struct Case {
    const char* What;
    bool ReadOnly;
    long FailAt;  // the C++ allocation that fails; 0: SQLite's memory runs out
    bool Waited;
  };
  for (const Case& c : {Case{"first copy", false, 1, true}, Case{"first copy", false, 13, true},
                        Case{"read-only copy", true, 1, true}, Case{"read-only copy", true, 13, true},
                        Case{"first copy, SQLite", false, 0, true}, Case{"read-only copy, SQLite", true, 0, true},
                        Case{"first copy ending before it waited", false, 13, false}}) {
    SCOPED_TRACE(testing::Message() << c.What << ", allocation " << c.FailAt);
    Messages.Clear();
    {
      const TRefusedThreads OnCallersThread(1, true);
      const TFailingAllocations Failing;
      TDM Module(nullptr, c.ReadOnly);
      const sqlite3_int64 Unlimited = sqlite3_hard_heap_limit64(c.FailAt > 0 ? -1 : sqlite3_memory_used());
      const TScopeGuard Restore([Unlimited] { sqlite3_hard_heap_limit64(Unlimited); });
      if (c.FailAt > 0) TFailingAllocations::Arm(c.FailAt);
      if (c.Waited) {
        Module.WaitForDatabaseCheck();
        EXPECT_FALSE(Module.ADOLocal->Connected());
      }
    }
    if (c.FailAt > 0) {
      EXPECT_TRUE(TFailingAllocations::Failed());
    }
    EXPECT_FALSE(QFile::exists(DatabaseCheckMarkFile(Database)));
    ASSERT_EQ(Messages.Messages().size(), c.Waited ? 1 : 0) << Messages.Messages().join(u'\n').toStdString();
    if (!c.Waited) continue;
    const String Said = Messages.Messages().front();
    EXPECT_TRUE(Said.startsWith(QString::fromUtf8("无法检查工资数据库文件：内存不足。"))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(QString::fromUtf8("请关闭其他程序，然后重新启动本程序"))) << Said.toStdString();
    EXPECT_FALSE(Said.contains(QString::fromUtf8("损坏"))) << Said.toStdString();
    EXPECT_FALSE(Said.contains(QString::fromUtf8("数据库还原"))) << Said.toStdString();
  }
}

// While it lives, SQLite's opens of the payroll database fail as they do when the process
// has as many files open as it may: the file itself is not looked at.
class TRefusedDatabaseOpens {
public:
  TRefusedDatabaseOpens() : FVfs(sqlite3_vfs_find(nullptr)) {
    FReal = FVfs->xGetSystemCall(FVfs, "open");
    FRefused = 0;
    FVfs->xSetSystemCall(FVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&Open));
  }
  ~TRefusedDatabaseOpens() { FVfs->xSetSystemCall(FVfs, "open", nullptr); }
  TRefusedDatabaseOpens(const TRefusedDatabaseOpens&) = delete;
  TRefusedDatabaseOpens& operator=(const TRefusedDatabaseOpens&) = delete;
  static int Refused() { return FRefused; }

private:
  static int Open(const char* Path, int Flags, int Mode) {
    if (QByteArray(Path).endsWith("/VIRE.dat")) {
      ++FRefused;
      errno = EMFILE;
      return -1;
    }
    return reinterpret_cast<int (*)(const char*, int, int)>(FReal)(Path, Flags, Mode);
  }
  sqlite3_vfs* FVfs;
  static inline sqlite3_syscall_ptr FReal = nullptr;
  static inline std::atomic<int> FRefused{0};
};

// A check that could not be made at all (the file could not even be opened for it) says
// nothing of the file: the clerk is told so and to start again, not to restore a backup
// over data that is sound, and the next start opens the file whole.
TEST_F(ProgramStarts, ACheckThatCouldNotOpenTheFileIsToldAsSuchNotAsDamage) {
  FillAMonthAndEndUncleanly(Database);
  for (const bool ReadOnly : {false, true}) {
    SCOPED_TRACE(ReadOnly ? "read-only copy" : "first copy");
    Messages.Clear();
    {
      const TRefusedThreads OnCallersThread(1, true);
      const TSettledClock Clock;
      TDM Module(nullptr, ReadOnly);
      const TRefusedDatabaseOpens Refused;
      Module.WaitForDatabaseCheck();
      EXPECT_GT(TRefusedDatabaseOpens::Refused(), 0);
      EXPECT_FALSE(Module.ADOLocal->Connected());
    }
    ASSERT_EQ(Messages.Messages().size(), 1) << Messages.Messages().join(u'\n').toStdString();
    const String Said = Messages.Messages().front();
    // In the clerk's words, not the engine's.
    EXPECT_TRUE(Said.startsWith(QString::fromUtf8("无法检查工资数据库文件：无法打开该文件"))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(QString::fromUtf8("请重新启动本程序"))) << Said.toStdString();
    ExpectNoDamageClaimed(Said, Database);
  }
  ExpectTheNextStartOpensItWhole(Messages);
}

// SQLite's waits for a lock pass at once while it lives: a busy timeout runs out without
// its time passing.
class TInstantSqliteWaits {
public:
  TInstantSqliteWaits() : FVfs(sqlite3_vfs_find(nullptr)), FSleep(FVfs->xSleep) {
    FVfs->xSleep = [](sqlite3_vfs*, int Microseconds) { return Microseconds; };
  }
  ~TInstantSqliteWaits() { FVfs->xSleep = FSleep; }
  TInstantSqliteWaits(const TInstantSqliteWaits&) = delete;
  TInstantSqliteWaits& operator=(const TInstantSqliteWaits&) = delete;

private:
  sqlite3_vfs* FVfs;
  int (*FSleep)(sqlite3_vfs*, int);
};

// The program holding the data may keep the file locked longer than a second copy waits
// for it, as while it saves a large import: the second copy tells its check as one of a
// file in use, to be started again later, never as damage.
TEST_F(ProgramStarts, ASecondCopyThatFindsTheFileLockedThroughItsCheckSaysItIsInUse) {
  FillAMonthAndEndUncleanly(Database);
  {
    const TRefusedThreads OnCallersThread(1, true);
    TDM Second(nullptr, true);
    SqliteDatabase First;
    First.Open(Database);
    First.Exec("BEGIN EXCLUSIVE");
    const TInstantSqliteWaits Instant;
    Second.WaitForDatabaseCheck();
    EXPECT_FALSE(Second.ADOLocal->Connected());
  }
  ASSERT_EQ(Messages.Messages().size(), 1) << Messages.Messages().join(u'\n').toStdString();
  const String Said = Messages.Messages().front();
  EXPECT_TRUE(Said.startsWith(QString::fromUtf8("无法检查工资数据库文件：该文件正被其他程序使用。"))) << Said.toStdString();
  EXPECT_TRUE(Said.contains(QString::fromUtf8("请稍后重新启动本程序"))) << Said.toStdString();
  EXPECT_FALSE(Said.contains(QString::fromUtf8("损坏"))) << Said.toStdString();
  EXPECT_FALSE(Said.contains(QString::fromUtf8("数据库还原"))) << Said.toStdString();
}

// An unclean end in the middle of a save: the records' pages are changed in the file and
// the journal holds them as they were, for the next start to roll back.
void LeaveAHotJournal(const String& Database) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    SqliteDatabase Db;
    Db.Open(Database);
    Db.Exec("PRAGMA cache_size=2");
    Db.Exec("BEGIN");
    Db.Exec("UPDATE TGZ SET GZTotal = GZTotal + 1");
    ::_exit(0);
  }
  ASSERT_GT(Child, 0);
  ::waitpid(Child, nullptr, 0);
  ASSERT_GT(QFileInfo(Database + QStringLiteral("-journal")).size(), 0);
}

// The file opens without its check (unchanged since it was noted) or is rolled back after
// an unclean end: a read or a write the system refuses then is told as such, with the
// system's reason and what to check, never as damage; the next start opens the file whole.
TEST_F(ProgramStarts, AFileTheSystemWouldNotReadOrWriteAtTheStartIsToldAsSuch) {
  struct Case {
    const char* What;
    std::function<void()> Leave;
    std::function<std::function<bool()>()> Fail;  // installs the fault; tells whether it struck
    int Errno;
    const char* Said;
  };
  const std::vector<Case> Cases{
      {"a read as the file opens",
       [&] {
         FillAMonthAndEndUncleanly(Database);
         const TSettledClock Clock;
         TDM Module;
         Module.WaitForDatabaseCheck();
       },
       [&] {
         auto Failing = std::make_shared<TFailingSqliteRead>("VIRE.dat", 0);
         return std::function<bool()>([Failing] { return TFailingSqliteRead::Failed(); });
       },
       EIO, "工资数据库文件：读取文件时出错。"},
      {"a full disk as the journal is rolled back",
       [&] {
         FillAMonthAndEndUncleanly(Database);
         LeaveAHotJournal(Database);
       },
       [&] {
         auto Failing = std::make_shared<TFailingSqliteWrite>("VIRE.dat", 0, ENOSPC);
         return std::function<bool()>([Failing] { return TFailingSqliteWrite::Failed(); });
       },
       ENOSPC, "工资数据库文件：写入文件时出错。"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    QFile::remove(Database);
    c.Leave();
    Messages.Clear();
    {
      const std::function<bool()> Struck = c.Fail();
      const TSettledClock Clock;
      TDM Module;
      Module.WaitForDatabaseCheck();
      EXPECT_TRUE(Struck());
    }
    ASSERT_EQ(Messages.Messages().size(), 1) << Messages.Messages().join(u'\n').toStdString();
    const String Said = Messages.Messages().front();
    EXPECT_TRUE(Said.startsWith(QString::fromUtf8("无法"))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(QString::fromUtf8(c.Said))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(QString::fromUtf8("原因：") + String::fromLocal8Bit(std::strerror(c.Errno)))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(QString::fromUtf8("然后重新启动本程序"))) << Said.toStdString();
    EXPECT_FALSE(Said.contains(QString::fromUtf8("损坏"))) << Said.toStdString();

    Messages.Clear();
    {
      const TSettledClock Clock;
      TDM Module;
      Module.WaitForDatabaseCheck();
      EXPECT_EQ(Module.GetDataBySQL(QStringLiteral("select count(*) from TGZ where GZTotal = 3000")), QStringLiteral("3000"));
    }
    EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  }
}

// One byte of a record changed on disk, its month no longer the one its index entries
// hold: a start that checks the file (after an unclean end) finds what the backup's check
// finds, and the program does not show the month's lists from the damaged file.
TEST_F(ProgramStarts, ARecordThatDisagreesWithItsIndexesIsFoundByTheStartsCheck) {
  FillAMonthAndEndUncleanly(Database);
  {
    QFile File(Database);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    QByteArray Bytes = File.readAll();
    // The record's own text: its code lies between department and name only in the table.
    const QByteArray Record = QByteArray("202002") + QString::fromUtf8("销售部").toUtf8() + "C1137";
    const qsizetype At = Bytes.indexOf(Record);
    ASSERT_GE(At, 0);
    ASSERT_EQ(Bytes.indexOf(Record, At + 1), -1);
    ASSERT_TRUE(File.seek(At + 5));
    ASSERT_EQ(File.write("3", 1), 1);
  }
  {
    const TSettledClock Clock;
    TDM Module;
    Module.WaitForDatabaseCheck();
    EXPECT_FALSE(Module.ADOLocal->Connected());
  }
  ASSERT_EQ(Messages.Messages().size(), 1);
  const String Said = Messages.Messages().front();
  EXPECT_TRUE(Said.startsWith(QString::fromUtf8("工资数据库文件已损坏"))) << Said.toStdString();
  EXPECT_TRUE(Said.contains(QString::fromUtf8("原因：文件内容已损坏，数据库自检未通过。"))) << Said.toStdString();
}
