// A second copy of the program on the same data: the lock, the clerk's choice and the
// read-only data module, against a child process that holds the data folder.
#include "app/DataFolderLock.h"
#include "app/DataBackup.h"
#include "app/DatabaseCheckMark.h"
#include "app/PayrollDatabase.h"
#include "app/PreparedDatabase.h"
#include "app/tests/MessageRecorder.h"
#include "app/uDM.h"
#include "platform/rtl/Files.h"
#include "platform/db/SqliteStatement.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/RefusedThreads.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

String U(const char* Text) { return QString::fromUtf8(Text); }

// A child process that takes the lock of Folder and holds it until Release.
class TLockingChild {
public:
  explicit TLockingChild(const String& Folder) {
    int Ready[2], Hold[2];
    if (::pipe(Ready) != 0 || ::pipe(Hold) != 0) return;
    FChild = ::fork();
    if (FChild == 0) {
      ::close(Ready[0]);
      ::close(Hold[1]);
      const TDataFolderLock Lock(Folder);
      char Byte = Lock.HeldElsewhere() ? 'n' : 'y';
      if (::write(Ready[1], &Byte, 1) != 1) ::_exit(2);
      while (::read(Hold[0], &Byte, 1) > 0) {}
      ::_exit(0);
    }
    ::close(Ready[1]);
    ::close(Hold[0]);
    FHold = Hold[1];
    char Byte = 0;
    Held = ::read(Ready[0], &Byte, 1) == 1 && Byte == 'y';
    ::close(Ready[0]);
  }
  ~TLockingChild() { Release(); }
  void Release() {
    if (FHold >= 0) ::close(FHold);
    FHold = -1;
    if (FChild > 0) ::waitpid(FChild, nullptr, 0);
    FChild = -1;
  }
  bool Held = false;

private:
  pid_t FChild = -1;
  int FHold = -1;
};

// While it lives, locks of the folders named fail as on a share without its lock service.
class TFoldersWithoutLocks {
public:
  explicit TFoldersWithoutLocks(const QStringList& Folders) {
    FFolders.clear();
    for (const String& Folder : Folders) FFolders << QFileInfo(Folder).canonicalFilePath();
    FPrevious = SetFolderLockCall(&Lock);
  }
  ~TFoldersWithoutLocks() { SetFolderLockCall(FPrevious); }
  TFoldersWithoutLocks(const TFoldersWithoutLocks&) = delete;
  TFoldersWithoutLocks& operator=(const TFoldersWithoutLocks&) = delete;

private:
  static int Lock(int Handle, int Operation) {
    char Target[4096];
    const QByteArray Link = "/proc/self/fd/" + QByteArray::number(Handle);
    const ssize_t Size = ::readlink(Link.constData(), Target, sizeof Target);
    if (Size > 0 && FFolders.contains(QFile::decodeName(QByteArray(Target, int(Size))))) {
      errno = ENOLCK;
      return -1;
    }
    return ::flock(Handle, Operation);
  }
  static inline QStringList FFolders;
  TFolderLockCall FPrevious = nullptr;
};

class SecondCopy : public ::testing::Test {
protected:
  SecondCopy() : PreviousFolder(ProgramFolder()) { SetProgramFolder(AppPath); }
  ~SecondCopy() override { SetProgramFolder(PreviousFolder); }

  const moli::testing::ScratchDir Folder;
  const String AppPath = Folder.Path() + u'/';
  const String PreviousFolder;
  TMessageRecorder Messages;
  TScriptedDialogs Dialogs;
};

TEST_F(SecondCopy, FindsTheDataHeldAndAsksToReadOnlyOrToEnd) {
  {
    const TDataFolderLock Alone(AppPath);
    EXPECT_FALSE(Alone.HeldElsewhere());
  }
  TLockingChild First(AppPath);
  ASSERT_TRUE(First.Held);
  {
    const TDataFolderLock Second(AppPath);
    EXPECT_TRUE(Second.HeldElsewhere());
  }
  Dialogs.AnswerMessageBox(IDYES);
  EXPECT_TRUE(OpenAlongsideAnotherCopy(AppPath));
  Dialogs.AnswerMessageBox(IDNO);
  EXPECT_FALSE(OpenAlongsideAnotherCopy(AppPath));
  ASSERT_EQ(Dialogs.Log().size(), 2u);
  EXPECT_TRUE(Dialogs.Log()[0].contains(U("工资数据已被另一个程序打开"))) << Dialogs.Log()[0].toStdString();

  // The first copy ends: the lock is free again.
  First.Release();
  const TDataFolderLock Later(AppPath);
  EXPECT_FALSE(Later.HeldElsewhere());
}

// Program folders whose "db" links to one data folder are copies of one program: whichever
// starts first holds the data, wherever the other starts from. A data folder of its own is free.
TEST_F(SecondCopy, FindsTheDataHeldThroughALinkedDataFolder) {
  const String Real = AppPath;
  ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("db"))));
  const moli::testing::ScratchDir Linked, Chained, Other;
  ASSERT_TRUE(QFile::link(Folder.File(QStringLiteral("db")), Linked.File(QStringLiteral("db"))));
  ASSERT_TRUE(QFile::link(Linked.File(QStringLiteral("db")), Chained.File(QStringLiteral("DB"))));
  ASSERT_TRUE(QDir().mkpath(Other.File(QStringLiteral("db"))));
  const String Copies[] = {Real, Linked.Path() + u'/', Chained.Path() + u'/'};
  for (const String& First : Copies) {
    TLockingChild Holder(First);
    ASSERT_TRUE(Holder.Held) << First.toStdString();
    for (const String& Second : Copies) {
      const TDataFolderLock Lock(Second);
      EXPECT_TRUE(Lock.HeldElsewhere()) << First.toStdString() << " then " << Second.toStdString();
    }
    const TDataFolderLock Apart(Other.Path() + u'/');
    EXPECT_FALSE(Apart.HeldElsewhere());
  }
}

TEST_F(SecondCopy, ReadsTheDataButWritesNothingAndLeavesTheFolderToTheFirst) {
  {
    TDM First;  // makes the database
    First.WaitForDatabaseCheck();
    First.ADOLocal->ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('202401')"));
  }
  const String Database = DatabaseFileName(AppPath);
  // What a restore cut short leaves for the copy holding the folder to finish.
  ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("db-previous"))));
  const QByteArray Before = [&] {
    QFile File(Database);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }();
  const bool Noted = QFile::exists(DatabaseCheckMarkFile(Database));
  {
    TDM Second(nullptr, true);
    Second.WaitForDatabaseCheck();
    EXPECT_TRUE(Second.ReadOnly());
    EXPECT_EQ(Second.GetDataBySQL(QStringLiteral("select GZMonth from TGZMonth")), QStringLiteral("202401"));
    EXPECT_THROW(Second.ADOLocal->ExecuteSql(QStringLiteral("delete from TGZMonth")), EDatabaseError);
  }
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  QFile File(Database);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.readAll(), Before);
  EXPECT_EQ(QFile::exists(DatabaseCheckMarkFile(Database)), Noted) << "the note is the first copy's";
  EXPECT_TRUE(QDir(Folder.File(QStringLiteral("db-previous"))).exists());
}

// While installed, the first copy saves a pay record through Writer as the Nth connection
// of the process opens: a save made while the second copy's check is under way.
class TSaveAtConnection {
public:
  TSaveAtConnection(SqliteDatabase& Writer, int At) {
    FWriter = &Writer;
    FAt = At;
    FOpened = 0;
    FSaved = false;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Opened));
  }
  ~TSaveAtConnection() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Opened)); }
  TSaveAtConnection(const TSaveAtConnection&) = delete;
  TSaveAtConnection& operator=(const TSaveAtConnection&) = delete;
  static bool Saved() { return FSaved; }

private:
  static int Opened(sqlite3*, char**, const sqlite3_api_routines*) {
    if (++FOpened != FAt) return SQLITE_OK;
    // Nothing is thrown through SQLite's frames: a save that fails leaves Saved false.
    try {
      FWriter->Exec("INSERT INTO TGZ (GZMonth, DepartName, EmpCode, EmpName) VALUES ('202002', 'x', 'C9999', 'saved')");
      FSaved = true;
    } catch (const Exception&) {
    }
    return SQLITE_OK;
  }
  static inline SqliteDatabase* FWriter = nullptr;
  static inline int FAt = 0;
  static inline int FOpened = 0;
  static inline bool FSaved = false;
};

// The first copy may save while a second copy checks the data it opens read-only: the
// check finds the file sound, saved or not. The check runs on one thread, so that the save
// comes at a fixed point: as its parts open their connections, after the plan of the check
// read the file and before its parts do.
TEST_F(SecondCopy, ASaveByTheFirstCopyDuringTheCheckIsNoDamage) {
  {
    TDM First;
    First.WaitForDatabaseCheck();
    First.ADOLocal->ExecuteSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                       "insert into TGZ (GZMonth, DepartName, EmpCode, EmpName) select '202002', 'd', 'C' || i, 'e' || i from n"));
  }
  SqliteDatabase Writer;
  Writer.Open(DatabaseFileName(AppPath));
  {
    const TSaveAtConnection Saving(Writer, 3);
    const TRefusedThreads OneThread(1, true);
    TPreparedDatabase Prepared = PrepareDatabase(AppPath, true);
    EXPECT_NO_THROW(Prepared.Check.get());
    ASSERT_TRUE(TSaveAtConnection::Saved());
  }
  SqliteStatement Count(Writer, "SELECT count(*) FROM TGZ");
  ASSERT_TRUE(Count.Step());
  EXPECT_EQ(Count.ColumnInt64(0), 3001);
}

// A restore puts another folder in place of the data folder: the program's lock takes it
// before it is there, so that a copy reaching the data through a linked folder still finds
// the data held, after the restore as before it.
TEST_F(SecondCopy, TheRestoredDataFolderIsLockedBeforeItIsInPlace) {
  TDM Module;  // makes the data folder
  Module.WaitForDatabaseCheck();
  TDataFolderLock Lock(AppPath);
  ASSERT_FALSE(Lock.HeldElsewhere());
  ProgramDataLock = &Lock;
  const TScopeGuard Unregistered([] { ProgramDataLock = nullptr; });
  const moli::testing::ScratchDir Linked;
  ASSERT_TRUE(QFile::link(Folder.File(QStringLiteral("db")), Linked.File(QStringLiteral("db"))));
  const String Archive = Folder.File(QStringLiteral("Bak/backup.GZBK"));
  BackupDataFolder(*Module.ADOLocal, AppPath, Archive);
  EXPECT_TRUE(TDataFolderLock(Linked.Path() + u'/').HeldElsewhere()) << "before the restore";

  RestoreDataFolder(*Module.ADOLocal, AppPath, Archive);
  EXPECT_TRUE(TDataFolderLock(Linked.Path() + u'/').HeldElsewhere()) << "after the restore";
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
}

// A folder the program's lock cannot take is never put in place of the data folder: the
// restore stops before its first rename, says why, and leaves the data as it was.
TEST_F(SecondCopy, ARestoreWhoseFolderCannotBeLockedIsRefusedBeforeItIsPutInPlace) {
  TDM Module;
  Module.WaitForDatabaseCheck();
  TDataFolderLock Lock(AppPath);
  ASSERT_FALSE(Lock.HeldElsewhere());
  ProgramDataLock = &Lock;
  const TScopeGuard Unregistered([] { ProgramDataLock = nullptr; });
  const String Archive = Folder.File(QStringLiteral("Bak/backup.GZBK"));
  BackupDataFolder(*Module.ADOLocal, AppPath, Archive);
  Module.ADOLocal->ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('202402')"));

  // Another program takes the extracted folder before the restore can.
  std::unique_ptr<TLockingChild> Holder;
  const auto TakeExtracted = [&](TRestoreStep Step) {
    if (Step != rsExtracted) return;
    const QStringList Work = QDir(AppPath).entryList({QStringLiteral("db-restore-*")}, QDir::Dirs);
    if (Work.size() == 1) Holder = std::make_unique<TLockingChild>(QDir(AppPath).filePath(Work.front()));
  };
  try {
    RestoreDataFolder(*Module.ADOLocal, AppPath, Archive, TakeExtracted);
    ADD_FAILURE() << "the restore went on without its lock";
  } catch (const EDataBackupError& E) {
    EXPECT_TRUE(E.Message().startsWith(U("无法锁定还原出的数据文件夹"))) << E.Message().toStdString();
  }
  ASSERT_TRUE(Holder && Holder->Held);
  Holder.reset();
  EXPECT_EQ(QDir(AppPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{U("Bak"), U("db")}));
  EXPECT_EQ(Module.GetDataBySQL(QStringLiteral("select count(*) from TGZMonth where GZMonth = '202402'")), U("1"));
}

// A restore cut short after the old data went aside leaves no data folder for the lock to
// take at the next start: the start takes the folder it puts in place before the data is
// opened, so that a copy reaching the data through a linked folder finds it held.
TEST_F(SecondCopy, TheDataFolderAnInterruptedRestorePutsInPlaceAtTheStartIsLocked) {
  const String Archive = Folder.File(QStringLiteral("Bak/backup.GZBK"));
  {
    TDM Module;
    Module.WaitForDatabaseCheck();
    BackupDataFolder(*Module.ADOLocal, AppPath, Archive);
    EXPECT_EXIT(RestoreDataFolder(*Module.ADOLocal, AppPath, Archive,
                                  [](TRestoreStep Step) {
                                    if (Step == rsMovedAside) ::_exit(7);
                                  }),
                ::testing::ExitedWithCode(7), "");
    Module.ADOLocal->Close();
  }
  ASSERT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("db"))));
  const moli::testing::ScratchDir Linked;
  ASSERT_TRUE(QFile::link(Folder.File(QStringLiteral("db")), Linked.File(QStringLiteral("db"))));

  TDataFolderLock Lock(AppPath);
  ASSERT_FALSE(Lock.HeldElsewhere());
  ProgramDataLock = &Lock;
  const TScopeGuard Unregistered([] { ProgramDataLock = nullptr; });
  TPreparedDatabase Prepared = PrepareDatabase(AppPath, false);
  EXPECT_EQ(Prepared.Failure, String());
  ASSERT_TRUE(QFileInfo::exists(Prepared.FileName));
  EXPECT_TRUE(TDataFolderLock(Linked.Path() + u'/').HeldElsewhere());
  Prepared.Check.get();
}

// A folder whose file system takes no locks (a share without its lock service) leaves the
// program working without a lock there, at the start as where the lock was first taken;
// any other folder it holds, as one a restore puts in place, is locked all the same.
TEST_F(SecondCopy, AFolderThatTakesNoLocksLeavesTheProgramWorkingAndTheOthersLocked) {
  ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("db"))));
  struct Case {
    const char* Without;
    bool ProgramFolder, DataFolder;
  };
  for (const Case& c : {Case{"the data folder", false, true}, Case{"the program folder", true, false},
                        Case{"both", true, true}}) {
    SCOPED_TRACE(c.Without);
    QStringList Without;
    if (c.ProgramFolder) Without << Folder.Path();
    if (c.DataFolder) Without << Folder.File(QStringLiteral("db"));
    const TFoldersWithoutLocks NoLocks(Without);
    TDataFolderLock Lock(AppPath);
    EXPECT_FALSE(Lock.HeldElsewhere());
    ProgramDataLock = &Lock;
    const TScopeGuard Unregistered([] { ProgramDataLock = nullptr; });
    TPreparedDatabase Prepared = PrepareDatabase(AppPath, false);
    EXPECT_EQ(Prepared.Failure, String());
    if (Prepared.Check.valid()) Prepared.Check.get();

    const moli::testing::ScratchDir PutInPlace, Linked;
    ASSERT_TRUE(QFile::link(PutInPlace.Path(), Linked.File(QStringLiteral("db"))));
    EXPECT_EQ(Lock.HoldAlso(PutInPlace.Path()), String());
    EXPECT_TRUE(TDataFolderLock(Linked.Path() + u'/').HeldElsewhere());
  }
  // Nor does a folder the system will not open for a lock (as one the clerk may write in
  // but not list) stop the start or a restore where the first lock carried on: here the
  // open fails because the name is no folder.
  TDataFolderLock Lock(AppPath);
  const String NoFolder = Folder.File(QStringLiteral("no folder"));
  ASSERT_TRUE(QFile(NoFolder).open(QIODevice::WriteOnly));
  EXPECT_EQ(Lock.HoldAlso(NoFolder), String());
}

}  // namespace
