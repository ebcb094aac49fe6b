// A second copy of the program on the same data: the lock, the clerk's choice and the
// read-only data module, against a child process that holds the data folder.
#include "app/DataFolderLock.h"
#include "app/DataBackup.h"
#include "app/DatabaseCheckMark.h"
#include "app/PayrollDatabase.h"
#include "app/tests/MessageRecorder.h"
#include "app/uDM.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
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

}  // namespace
