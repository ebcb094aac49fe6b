#include "app/DataBackup.h"
#include "app/ExportFile.h"
#include "app/PayrollDatabase.h"
#include "app/PreparedDatabase.h"
#include "app/ProcessSignals.h"
#include "app/tests/MessageRecorder.h"
#include "app/tests/TestDataModule.h"
#include "app/tests/WithoutFileAccessOverride.h"
#include "platform/db/SqliteStatement.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/FailingAllocations.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/RefusedThreads.h"
#include "platform/ui/Dialogs.h"
#include "zip/ParallelDeflate.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteFile(const String& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  File.write(Bytes);
}

QByteArray ReadFile(const String& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The entry names, after Info-ZIP's own test of the archive passed.
QStringList EntryNames(const String& Archive) {
  QProcess Test;
  Test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), Archive});
  Test.waitForFinished();
  EXPECT_EQ(Test.exitCode(), 0) << Test.readAllStandardOutput().toStdString();
  // Listed by a peer told the code page the names are written in (936); Info-ZIP here cannot be told it.
  QProcess List;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
  List.setProcessEnvironment(Environment);
  List.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1], metadata_encoding='cp936').namelist()))"),
              Archive});
  List.waitForFinished();
  EXPECT_EQ(List.exitCode(), 0) << List.readAllStandardError().toStdString();
  QStringList Names = QString::fromUtf8(List.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  Names.sort();
  return Names;
}

// The months of the database in Archive, as Info-ZIP extracts it.
String MonthsIn(const String& Archive) {
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Archive, QStringLiteral("VIRE.dat")});
  Unzip.waitForFinished();
  QTemporaryDir Scratch;
  const String Copy = Scratch.filePath(QStringLiteral("VIRE.dat"));
  QFile File(Copy);
  if (!File.open(QIODevice::WriteOnly)) return QStringLiteral("(cannot write a copy)");
  File.write(Unzip.readAllStandardOutput());
  File.close();
  SqliteDatabase Database;
  Database.Open(Copy);
  SqliteStatement Query(Database, "select group_concat(GZMonth, ',') from (select GZMonth from TGZMonth order by ID)");
  return Query.Step() ? String::fromUtf8(Query.ColumnText(0)) : String();
}

mode_t ModeOf(const String& Path) {
  struct stat Info {};
  return ::stat(QFile::encodeName(Path).constData(), &Info) == 0 ? Info.st_mode & 07777 : 0;
}

// Mounts a fresh file system of Bytes on Folder, seen by this process only;
// false where the machine does not allow it.
bool MountSmallDisk(const String& Folder, int Bytes) {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", QFile::encodeName(Folder).constData(), "tmpfs", 0,
                 QStringLiteral("size=%1").arg(Bytes).toLatin1().constData()) == 0;
}

bool SmallDisksCanBeMounted(const String& Folder) {
  const pid_t Child = ::fork();
  if (Child == 0) ::_exit(MountSmallDisk(Folder, 65536) ? 0 : 1);
  int Status = 0;
  return Child > 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

// While it lives, databases opened anew read through the system's own files except that
// reading the main database at or past FailFrom fails as a disk would. Its name keeps the
// system's prefix, so that it reads the snapshot on every core as the system's does.
class TFailingReads {
public:
  explicit TFailingReads(sqlite3_int64 FailFrom) {
    Real = sqlite3_vfs_find(nullptr);
    From = FailFrom;
    Wrapper = *Real;
    Wrapper.zName = "unix-failing-reads";
    Wrapper.xOpen = [](sqlite3_vfs*, sqlite3_filename Name, sqlite3_file* File, int Flags, int* OutFlags) {
      const int Opened = Real->xOpen(Real, Name, File, Flags, OutFlags);
      if (Opened != SQLITE_OK || !(Flags & SQLITE_OPEN_MAIN_DB) || !File->pMethods) return Opened;
      RealMethods = File->pMethods;
      Methods = *RealMethods;
      Methods.xRead = [](sqlite3_file* File, void* Buffer, int Amount, sqlite3_int64 Offset) {
        if (Offset + Amount > From) return SQLITE_IOERR_READ;
        return RealMethods->xRead(File, Buffer, Amount, Offset);
      };
      File->pMethods = &Methods;
      return Opened;
    };
    sqlite3_vfs_register(&Wrapper, 1);
  }
  ~TFailingReads() {
    sqlite3_vfs_unregister(&Wrapper);
    sqlite3_vfs_register(Real, 1);
  }
  TFailingReads(const TFailingReads&) = delete;
  TFailingReads& operator=(const TFailingReads&) = delete;

private:
  static inline sqlite3_vfs* Real = nullptr;
  static inline sqlite3_vfs Wrapper{};
  static inline const sqlite3_io_methods* RealMethods = nullptr;
  static inline sqlite3_io_methods Methods{};
  static inline sqlite3_int64 From = 0;
};

class DataBackupTest : public ::testing::Test {
protected:
  String AppPath() const { return Settings().GAppPath; }
  String Months() { return DM->GetDataBySQL(QStringLiteral("select group_concat(GZMonth, ',') from TGZMonth")); }
  void AddMonth(const char* Month) {
    DM->ADOLocal->ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('%1')").arg(QLatin1String(Month)));
  }
  // Records with random bytes, so that the database is larger than Bytes and
  // does not compress below it.
  void AddRecordsOfAtLeast(int Bytes) {
    DM->ADOLocal->ExecuteSql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                            "insert into TGZ (GZMonth, EmpName, QM) select '202401', 'e' || i, "
                                            "randomblob(200) from n")
                                 .arg(Bytes / 200 + 1));
  }
  QStringList FoldersBesideTheData() const {
    return QDir(AppPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  }
  // What a backup of the data leaves when it fails in a child process: the
  // child prints the reason and ends with 0 when the reason holds Expected
  // and no work folder is left.
  void BackupInChildFails(const String& ArchiveName, int Expected) {
    try {
      // The child's own connection: one opened before the fork is not the child's to use.
      DM->ADOLocal->Close();
      DM->ADOLocal->Open();
      BackupDataFolder(*DM->ADOLocal, AppPath(), ArchiveName);
    } catch (const Exception& E) {
      std::fprintf(stderr, "%s\n", E.Message().toLocal8Bit().constData());
      const bool Named = E.Message().contains(String::fromLocal8Bit(std::strerror(Expected)));
      ::_exit(Named && !E.Message().contains(QStringLiteral("Seek error")) &&
                      FoldersBesideTheData().filter(QStringLiteral("db-backup")).isEmpty()
                  ? 0
                  : 4);
    }
    ::_exit(5);
  }
  TMessageRecorder Messages;
  TTestDataModule Module;
  String Archive = Module.Folder().File(QStringLiteral("Bak/20240131.GZBK"));
};

TEST_F(DataBackupTest, BackupThenRestoreBringsTheDataFolderBack) {
  AddMonth("202401");
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/a/合同.txt"), "contract");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(EntryNames(Archive), (QStringList{QStringLiteral("ContractFile/a/合同.txt"), QStringLiteral("VIRE.dat")}));

  AddMonth("202402");
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/a/合同.txt"), "changed");
  WriteFile(AppPath() + QStringLiteral("db/new.txt"), "new");
  RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);

  EXPECT_FALSE(DM->ADOLocal->Connected());
  EXPECT_EQ(Months(), QStringLiteral("202401"));
  EXPECT_EQ(ReadFile(AppPath() + QStringLiteral("db/ContractFile/a/合同.txt")), QByteArray("contract"));
  EXPECT_FALSE(QFile::exists(AppPath() + QStringLiteral("db/new.txt")));
  // Nothing of the work folders is left beside the data folder.
  EXPECT_EQ(QDir(AppPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{QStringLiteral("Bak"),
                                                                                        QStringLiteral("db")}));
}

// A database of many pieces is deflated on every core of the machine; the
// archive passes the peers' tests and gives every record back.
TEST_F(DataBackupTest, ALargeDatabaseBackedUpOnEveryCoreRestoresWhole) {
  AddMonth("202401");
  DM->ADOLocal->ExecuteSql(QStringLiteral(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
      "insert into TGZ (GZMonth, EmpName, DepartName, QM) select '202401', printf('职员%06d', i), "
      "printf('部门%d', i % 12), hex(randomblob(12)) from n"));
  const String Records = QStringLiteral("select count(*) || ':' || sum(length(EmpName)) || ':' || group_concat(QM, '') from TGZ");
  const String Before = DM->GetDataBySQL(Records);
  ASSERT_GT(QFileInfo(AppPath() + QStringLiteral("db/VIRE.dat")).size(), Int64(8 * TParallelDeflater::kPieceSize));
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(EntryNames(Archive), QStringList{QStringLiteral("VIRE.dat")});
  QProcess SevenZip;
  SevenZip.start(QStringLiteral("7zz"), {QStringLiteral("t"), Archive});
  SevenZip.waitForFinished(120000);
  EXPECT_EQ(SevenZip.exitCode(), 0) << SevenZip.readAllStandardOutput().toStdString();

  DM->ADOLocal->ExecuteSql(QStringLiteral("delete from TGZ where rowid % 3 = 0"));
  RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(DM->GetDataBySQL(Records), Before);
}

// A snapshot whose file cannot be read whole, here from its second MiB on, fails the
// backup saying so, whichever part failed first, and the earlier archive stays.
TEST_F(DataBackupTest, ASnapshotThatCannotBeReadWholeFailsTheBackupAndLeavesTheEarlierArchive) {
  AddMonth("202401");
  AddRecordsOfAtLeast(4 << 20);
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  const QByteArray Earlier = ReadFile(Archive);
  String Reason;
  {
    const TFailingReads Failing(1 << 20);
    try {
      BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
    } catch (const EDataBackupError& E) {
      Reason = E.Message();
    }
  }
  EXPECT_TRUE(Reason.startsWith(QStringLiteral("无法读取数据库的快照"))) << Reason.toStdString();
  EXPECT_TRUE(Reason.contains(String::fromUtf8(sqlite3_errstr(SQLITE_IOERR_READ)))) << Reason.toStdString();
  EXPECT_EQ(ReadFile(Archive), Earlier);
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

// The whole database is checked before it is archived: an index that has lost
// rows of its table fails the backup with the finding, and no archive is left.
TEST_F(DataBackupTest, ADatabaseWhoseIndexDisagreesWithItsTableIsNotBackedUp) {
  AddMonth("202401");
  AddRecordsOfAtLeast(2000000);
  DM->WaitForDatabaseCheck();
  // The index's entries hold the names while its declaration now says departments.
  DM->ADOLocal->ExecuteSql(QStringLiteral("PRAGMA writable_schema=ON"));
  DM->ADOLocal->ExecuteSql(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX TGZ_EmpName ON TGZ (DepartName)' "
                                          "WHERE name = 'TGZ_EmpName'"));
  DM->ADOLocal->Close();
  DM->ADOLocal->Open();
  try {
    BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
    ADD_FAILURE() << "a damaged database was backed up";
  } catch (const EDataBackupError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("missing from index TGZ_EmpName"))) << E.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(Archive));
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

// A database that lost one of the payroll tables is told damaged, not a check that could
// not be made: the tables' check raises its own kind, and the backup says so and leaves no
// archive.
TEST_F(DataBackupTest, ADatabaseWithoutAPayrollTableIsNotBackedUpAndCalledDamaged) {
  AddMonth("202401");
  DM->WaitForDatabaseCheck();
  DM->ADOLocal->ExecuteSql(QStringLiteral("DROP TABLE TGSModel"));
  EXPECT_THROW(CheckPayrollTables(DM->ADOLocal->Database()), EPayrollTablesMissing);
  try {
    BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
    ADD_FAILURE() << "a database without its tables was backed up";
  } catch (const EDataBackupError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("已损坏，没有备份：The payroll tables are missing: TGSModel")))
        << E.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(Archive));
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

// A backup that runs short of memory, wherever that happens, fails with that reason: a
// check of the database that could not be made never calls the database damaged, and
// the earlier archive stays as it was.
TEST_F(DataBackupTest, ABackupShortOfMemoryFailsWithThatReasonAndNeverCallsTheDatabaseDamaged) {
  AddMonth("202401");
  AddRecordsOfAtLeast(600000);
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  const QByteArray Earlier = ReadFile(Archive);
  DM->WaitForDatabaseCheck();
  const String Next = Module.Folder().File(QStringLiteral("Bak/20240131-2.GZBK"));
  int Unchecked = 0;
  for (const sqlite3_int64 Spare : {0, 32 << 10, 64 << 10, 128 << 10, 256 << 10, 512 << 10, 1 << 20, 2 << 20, 8 << 20}) {
    SCOPED_TRACE(testing::Message() << Spare << " bytes spare");
    String Reason;
    {
      const sqlite3_int64 Unlimited = sqlite3_hard_heap_limit64(sqlite3_memory_used() + Spare);
      const TScopeGuard Restore([Unlimited] { sqlite3_hard_heap_limit64(Unlimited); });
      try {
        BackupDataFolder(*DM->ADOLocal, AppPath(), Next);
      } catch (const EDataBackupError& E) {
        Reason = E.Message();
      }
    }
    EXPECT_FALSE(Reason.contains(QStringLiteral("损坏"))) << Reason.toStdString();
    // SQLite says "out of memory", or that it cannot open the temporary database it needs.
    if (Reason.contains(QStringLiteral("无法检查数据库"))) {
      ++Unchecked;
      EXPECT_TRUE(Reason.contains(QStringLiteral("out of memory")) || Reason.contains(QStringLiteral("temporary database")))
          << Reason.toStdString();
    }
    EXPECT_EQ(ReadFile(Archive), Earlier);
    if (Reason.isEmpty()) {
      EXPECT_EQ(MonthsIn(Next), QStringLiteral("202401"));
      QFile::remove(Next);
    }
    EXPECT_FALSE(QFileInfo::exists(Next));
  }
  EXPECT_GT(Unchecked, 0);
}

// A database kept with a write-ahead log goes into the archive with what the
// log holds, not as its file alone.
TEST_F(DataBackupTest, ADatabaseWithAWriteAheadLogIsBackedUpWithItsLatestChanges) {
  AddMonth("202401");
  DM->WaitForDatabaseCheck();
  DM->ADOLocal->ExecuteSql(QStringLiteral("PRAGMA journal_mode=WAL"));
  AddMonth("202402");
  ASSERT_GT(QFileInfo(AppPath() + QStringLiteral("db/VIRE.dat-wal")).size(), 0);
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(EntryNames(Archive), QStringList{QStringLiteral("VIRE.dat")});
  EXPECT_EQ(MonthsIn(Archive), QStringLiteral("202401,202402"));
}

TEST_F(DataBackupTest, ABackupOverAnEarlierArchiveOfThatNameWritesAWholeNewOne) {
  AddMonth("202401");
  WriteFile(AppPath() + QStringLiteral("db/ModelFiles/gone.xls"), "deleted later");
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/x"), "a file, a folder later");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);

  AddMonth("202402");
  QFile::remove(AppPath() + QStringLiteral("db/ModelFiles/gone.xls"));
  QFile::remove(AppPath() + QStringLiteral("db/ContractFile/x"));
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/x/y.txt"), "in the folder");
  // An archive of that name damaged since blocks nothing either.
  WriteFile(Archive, ReadFile(Archive).left(100));
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(EntryNames(Archive), (QStringList{QStringLiteral("ContractFile/x/y.txt"), QStringLiteral("VIRE.dat")}));

  AddMonth("202403");
  RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(Months(), QStringLiteral("202401,202402"));
  EXPECT_FALSE(QFileInfo::exists(AppPath() + QStringLiteral("db/ModelFiles/gone.xls")));
  EXPECT_EQ(ReadFile(AppPath() + QStringLiteral("db/ContractFile/x/y.txt")), QByteArray("in the folder"));
}

TEST_F(DataBackupTest, TodaysArchiveNeverTakesTheNameOfAnEarlierOne) {
  const String Folder = Module.Folder().File(QStringLiteral("Bak"));
  QDir().mkpath(Folder);
  struct Case { QStringList present; const char* expected; };
  for (const Case& c : std::initializer_list<Case>{{{}, "20240131.GZBK"},
                                                   {{"20240131.GZBK"}, "20240131-2.GZBK"},
                                                   {{"20240131.GZBK", "20240131-2.GZBK"}, "20240131-3.GZBK"},
                                                   {{"20240131-2.GZBK"}, "20240131.GZBK"}}) {
    for (const String& Name : QDir(Folder).entryList(QDir::Files)) QFile::remove(Folder + u'/' + Name);
    for (const String& Name : c.present) WriteFile(Folder + u'/' + Name, "earlier");
    EXPECT_EQ(FreeArchiveName(Folder, QStringLiteral("20240131")), Folder + u'/' + QLatin1String(c.expected))
        << c.present.join(u',').toStdString();
  }
}

TEST_F(DataBackupTest, EveryFailedCallOfABackupIsReportedWithItsCauseAndLeavesTheEarlierArchive) {
  AddMonth("202401");
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/合同.txt"), "contract");
  WriteFile(AppPath() + QStringLiteral("db/ModelFiles/m.xls"), QByteArray(300000, 'm'));
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  const QByteArray Earlier = ReadFile(Archive);
  AddMonth("202402");
  AddRecordsOfAtLeast(150000);
  const String Next = Module.Folder().File(QStringLiteral("Bak/20240131-2.GZBK"));

  int Reported = 0;
  for (int FailAt = 1;; ++FailAt) {
    const int Errno = FailAt % 2 ? EIO : ENOSPC;
    String Reason;
    bool Failed = false;
    String Call;
    {
      TFailingFileOperations Fail(FailAt, Errno);
      try {
        BackupDataFolder(*DM->ADOLocal, AppPath(), Next);
      } catch (const Exception& E) {
        Reason = E.Message();
      }
      Failed = Fail.Failed();
      Call = Fail.FailedCall();
    }
    if (!Failed) break;
    // Only a failed close (the data was handed over before it) or a link the backup
    // copies in its place may go without a word.
    if (Reason.isEmpty()) {
      EXPECT_TRUE(Call.startsWith(QStringLiteral("close ")) || Call.contains(QStringLiteral("/db-backup-")))
          << FailAt << ": " << Call.toStdString();
    }
    ASSERT_LT(FailAt, 2000);
    EXPECT_EQ(ReadFile(Archive), Earlier) << FailAt;
    EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")})) << FailAt;
    const QStringList Left = QDir(QFileInfo(Archive).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    if (!Reason.isEmpty()) {
      ++Reported;
      EXPECT_TRUE(Reason.contains(String::fromLocal8Bit(std::strerror(Errno)))) << FailAt << ": " << Reason.toStdString();
      // Only a folder that could not be forced to disk leaves the new archive, whole, under its name.
      if (!Reason.contains(QStringLiteral("folder"))) {
        EXPECT_EQ(Left, QStringList{QStringLiteral("20240131.GZBK")}) << FailAt << ": " << Reason.toStdString();
        continue;
      }
    }
    EXPECT_EQ(Left, (QStringList{QStringLiteral("20240131-2.GZBK"), QStringLiteral("20240131.GZBK")})) << FailAt;
    EXPECT_EQ(EntryNames(Next), (QStringList{QStringLiteral("ContractFile/合同.txt"), QStringLiteral("ModelFiles/m.xls"),
                                             QStringLiteral("VIRE.dat")}))
        << FailAt;
    EXPECT_EQ(MonthsIn(Next), QStringLiteral("202401,202402")) << FailAt;
    QFile::remove(Next);
  }
  EXPECT_GT(Reported, 10);
}

TEST_F(DataBackupTest, ABackupCutAtAnyCallLeavesOnlyWholeArchivesAfterTheNextStart) {
  AddMonth("202401");
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/合同.txt"), "contract");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  AddMonth("202402");
  for (int CutAt = 1;; ++CutAt) {
    ASSERT_LT(CutAt, 2000);
    DM->WaitForDatabaseCheck();
    const pid_t Child = ::fork();
    if (Child == 0) {
      // The child's own connection: one opened before the fork is not the child's to use.
      DM->ADOLocal->Close();
      DM->ADOLocal->Open();
      const TFailingFileOperations Cut(CutAt, EIO, TFailingFileOperations::feExit);
      try {
        // Over the earlier archive, as a clerk who chose its name would.
        BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
      } catch (const Exception&) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    const int Code = WEXITSTATUS(Status);
    ASSERT_TRUE(Code == 0 || Code == TFailingFileOperations::CutExitCode) << CutAt << ": " << Code;

    DM->ADOLocal->Close();
    DM->DataModuleCreate();
    DM->WaitForDatabaseCheck();
    EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")})) << CutAt;
    EXPECT_EQ(QDir(QFileInfo(Archive).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("20240131.GZBK")})
        << CutAt;
    const String Months = MonthsIn(Archive);
    EXPECT_TRUE(Months == QStringLiteral("202401") || Months == QStringLiteral("202401,202402")) << CutAt;
    if (Code == 0) break;
  }
}

// The start removes only what a cut backup noted as its own: a clerk's file whose name looks
// like a temporary archive stays, in the proposed backup folder and anywhere else.
TEST_F(DataBackupTest, AFileThatOnlyLooksLikeATemporaryArchiveIsNeverRemoved) {
  const String Theirs[] = {AppPath() + QStringLiteral("Bak/ZTPabc123"), Module.Folder().File(QStringLiteral("auto/ZTP000001"))};
  for (const String& File : Theirs) WriteFile(File, "the clerk's");
  const String Noted = AppPath() + QStringLiteral("Bak/ZTPnoted1");
  WriteFile(Noted, "cut short");
  WriteFile(AppPath() + QStringLiteral("BackupTempFiles.txt"), Noted.toUtf8() + "\n");
  DM->ADOLocal->Close();
  DM->DataModuleCreate();
  DM->WaitForDatabaseCheck();
  for (const String& File : Theirs) EXPECT_TRUE(QFileInfo::exists(File)) << File.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Noted));
  EXPECT_FALSE(QFileInfo::exists(AppPath() + QStringLiteral("BackupTempFiles.txt")));
}

TEST_F(DataBackupTest, ABackupLocationInsideTheDataFolderOrHoldingItIsRefused) {
  QDir().mkpath(AppPath() + QStringLiteral("db/Bak"));
  ASSERT_EQ(::symlink(QFile::encodeName(AppPath() + QStringLiteral("db/Bak")).constData(),
                      QFile::encodeName(Module.Folder().File(QStringLiteral("link-to-data"))).constData()),
            0);
  for (const String& Folder : {AppPath() + QStringLiteral("db/Bak"), AppPath() + QStringLiteral("db/new/folder"),
                               AppPath() + QStringLiteral("db"), AppPath(), Module.Folder().File(QStringLiteral("link-to-data")),
                               AppPath() + QStringLiteral("Bak/../db/x")}) {
    EXPECT_FALSE(BackupFolderRefusal(AppPath(), Folder).isEmpty()) << Folder.toStdString();
    EXPECT_THROW(BackupDataFolder(*DM->ADOLocal, AppPath(), Folder + QStringLiteral("/20240131.GZBK")),
                 EBackupFolderRefused)
        << Folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/20240131.GZBK"))) << Folder.toStdString();
  }
  for (const String& Folder : {AppPath() + QStringLiteral("Bak"), Module.Folder().File(QStringLiteral("elsewhere")),
                               AppPath() + QStringLiteral("dbx")})
    EXPECT_EQ(BackupFolderRefusal(AppPath(), Folder), String()) << Folder.toStdString();
}

TEST_F(DataBackupTest, AFolderOfTheDataReachedThroughASymbolicLinkIsBackedUp) {
  const String Outside = Module.Folder().File(QStringLiteral("shared/contracts"));
  WriteFile(Outside + QStringLiteral("/a/合同.txt"), "contract");
  ASSERT_EQ(::symlink(QFile::encodeName(Outside).constData(),
                      QFile::encodeName(AppPath() + QStringLiteral("db/ContractFile")).constData()),
            0);
  EXPECT_EQ(BackupDataFolder(*DM->ADOLocal, AppPath(), Archive), QStringList());
  EXPECT_EQ(EntryNames(Archive), (QStringList{QStringLiteral("ContractFile/a/合同.txt"), QStringLiteral("VIRE.dat")}));
}

// Links that lead nowhere, or back to a folder that holds them (the program folder, the
// data folder, a folder of the data), and what is not a plain file are left out by name;
// the rest is backed up.
TEST_F(DataBackupTest, LinksThatLeadNowhereOrBackToTheirFolderAndPipesAreLeftOutByName) {
  const String Data = AppPath() + QStringLiteral("db");
  WriteFile(Data + QStringLiteral("/ContractFile/a/合同.txt"), "contract");
  struct Link {
    const char* Name;
    String Target;
  };
  for (const Link& L : {Link{"ModelFiles", QStringLiteral("/nonexistent/models")}, Link{"program", AppPath()},
                        Link{"data", Data}, Link{"ContractFile/a/up", Data + QStringLiteral("/ContractFile")}})
    ASSERT_EQ(::symlink(QFile::encodeName(L.Target).constData(), QFile::encodeName(Data + u'/' + QString::fromUtf8(L.Name)).constData()), 0)
        << L.Name;
  ASSERT_EQ(::mkfifo(QFile::encodeName(Data + QStringLiteral("/pipe")).constData(), 0600), 0);

  const QStringList LeftOut = BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(EntryNames(Archive), (QStringList{QStringLiteral("ContractFile/a/合同.txt"), QStringLiteral("VIRE.dat")}));
  EXPECT_EQ(LeftOut.size(), 5) << LeftOut.join(u'\n').toStdString();
  for (const char* Name : {"ModelFiles", "program", "data", "ContractFile/a/up", "pipe"})
    EXPECT_EQ(LeftOut.filter(Data + u'/' + QString::fromUtf8(Name) + QStringLiteral("（")).size(), 1) << Name;
}

// Names holding backslashes (legal here, the archive's folder separator there) are left
// out by name, the rest is backed up, and nothing is made outside the data folder.
TEST_F(DataBackupTest, NamesWithBackslashesAreLeftOutByNameAndNothingIsMadeOutside) {
  const String Unique = QStringLiteral("outside-%1").arg(::getpid());
  const String Data = AppPath() + QStringLiteral("db");
  const String Folder = Data + QStringLiteral("/ContractFile/..\\..\\..\\") + Unique;
  const String File = Data + QStringLiteral("/..\\..\\..\\evil-") + Unique + QStringLiteral(".txt");
  WriteFile(Folder + QStringLiteral("/inside.txt"), "inside");
  WriteFile(File, "evil");
  WriteFile(Data + QStringLiteral("/ContractFile/合同.txt"), "contract");
  QStringList Ancestors;
  for (QDir Up(Data); Up.cdUp();) Ancestors << Up.path();

  const QStringList LeftOut = BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  EXPECT_EQ(LeftOut.size(), 2) << LeftOut.join(u'\n').toStdString();
  EXPECT_EQ(LeftOut.filter(Folder).size(), 1);
  EXPECT_EQ(LeftOut.filter(File).size(), 1);
  EXPECT_EQ(EntryNames(Archive), (QStringList{QStringLiteral("ContractFile/合同.txt"), QStringLiteral("VIRE.dat")}));
  for (const String& Up : Ancestors)
    for (const String& Name : {Unique, QStringLiteral("evil-") + Unique + QStringLiteral(".txt")})
      EXPECT_FALSE(QFileInfo::exists(Up + u'/' + Name)) << Up.toStdString();
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

// Exports killed while their workbooks were being written leave hidden work files in the
// data folder: a backup leaves them out and the next start removes them, and only them.
TEST_F(DataBackupTest, WorkFilesOfExportsCutShortAreNeitherBackedUpNorKept) {
  const String Data = AppPath() + QStringLiteral("db");
  // Names like the work files' that this program does not make, and a finished export.
  const QStringList Others{QStringLiteral(".tmpABCDEF.txt"), QStringLiteral(".tmpABCDE.xls"),
                           QStringLiteral(".tmpABCDEFG.xlsx"), QStringLiteral(".tmpAB-DEF.xls"),
                           QStringLiteral("tmpABCDEF.xls"), QStringLiteral("tmp240115120000.xls"),
                           QStringLiteral("ContractFile/.tmpABCDEF.xls")};
  for (const String& Name : Others) WriteFile(Data + u'/' + Name, "not the program's work file");
  DM->WaitForDatabaseCheck();
  const QStringList Before = QDir(Data).entryList(QDir::Files | QDir::Hidden);
  const pid_t Child = ::fork();
  if (Child == 0) {
    // Killed halfway through writing (by the signal of the file size limit): no destructor
    // removes the work files, nor the grid writer's temporary beside its work file.
    std::signal(SIGXFSZ, SIG_DFL);
    const auto* Workbook = new TExportFile(Data, QStringLiteral(".xlsx"));
    QFile Work(Workbook->WorkName());
    if (!Work.open(QIODevice::WriteOnly) || Work.write("PK half a workbook") < 0) ::_exit(2);
    const auto* Worksheet = new TExportFile(Data, QStringLiteral(".xls"));
    const rlimit Limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    AtomicWriteFile(Worksheet->WorkName(), QByteArray(4096, 'x'));
    ::_exit(0);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGXFSZ) << Status;
  QStringList Cut = QDir(Data).entryList(QDir::Files | QDir::Hidden);
  Cut.removeIf([&](const String& Name) { return Before.contains(Name); });
  ASSERT_EQ(Cut.size(), 3) << Cut.join(u' ').toStdString();

  EXPECT_EQ(BackupDataFolder(*DM->ADOLocal, AppPath(), Archive), QStringList());
  QStringList Expected = Others;
  Expected << QStringLiteral("VIRE.dat");
  Expected.sort();
  EXPECT_EQ(EntryNames(Archive), Expected);

  DM->ADOLocal->Close();
  DM->DataModuleCreate();
  DM->WaitForDatabaseCheck();
  for (const String& Name : Cut) EXPECT_FALSE(QFileInfo::exists(Data + u'/' + Name)) << Name.toStdString();
  for (const String& Name : Others) EXPECT_TRUE(QFileInfo::exists(Data + u'/' + Name)) << Name.toStdString();
}

TEST_F(DataBackupTest, ARestoreIsOnDiskBeforeItReturns) {
  AddMonth("202401");
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/a/合同.txt"), "contract");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  QStringList Log;
  {
    const TFailingFileOperations Record;
    RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
    Log = Record.Log();
  }
  const String Parent = QFileInfo(AppPath()).canonicalFilePath();
  qsizetype Swapped = -1;
  for (qsizetype Index = 0; Index < Log.size(); ++Index)
    if (Log[Index].startsWith(QStringLiteral("rename ")) && Log[Index].endsWith(QStringLiteral("/db"))) Swapped = Index;
  ASSERT_GE(Swapped, 0) << Log.join(u'\n').toStdString();
  // Every restored file and folder went to disk before the swap, the swap itself before the return.
  for (const String& Name : {QStringLiteral("VIRE.dat"), QStringLiteral("ContractFile/a/合同.txt"),
                             QStringLiteral("ContractFile/a"), QStringLiteral("ContractFile")}) {
    const QStringList Synced = Log.mid(0, Swapped).filter(QRegularExpression(
        QStringLiteral("^fsync .*/db-restore-[^/]*/") + QRegularExpression::escape(Name) + u'$'));
    EXPECT_EQ(Synced.size(), 1) << Name.toStdString() << "\n" << Log.join(u'\n').toStdString();
  }
  EXPECT_TRUE(Log.mid(Swapped).contains(QStringLiteral("fsync ") + Parent)) << Log.join(u'\n').toStdString();
}

TEST_F(DataBackupTest, AFailedCallWhileTheOldDataIsRemovedIsFinishedAtTheNextStart) {
  AddMonth("202401");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  WriteFile(AppPath() + QStringLiteral("db/ContractFile/a/old.txt"), "old");
  for (int FailAt = 1;; ++FailAt) {
    ASSERT_LT(FailAt, 2000);
    if (Months() == QStringLiteral("202401")) AddMonth("202402");
    bool Failed = false;
    bool Restored = true;
    {
      TFailingFileOperations Fail(FailAt, FailAt % 2 ? EIO : ENOSPC);
      try {
        RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
      } catch (const EDataRestoreUnsure&) {
        // In place, but not confirmed on disk: said so, and the data is the restored one.
      } catch (const Exception&) {
        Restored = false;
      }
      Failed = Fail.Failed();
    }
    DM->ADOLocal->Close();
    DM->DataModuleCreate();
    DM->WaitForDatabaseCheck();
    // Whatever failed, the next start leaves whole data, asks nothing, and a restore can follow.
    EXPECT_EQ(Messages.Messages(), QStringList()) << FailAt;
    EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")})) << FailAt;
    EXPECT_EQ(Months(), Restored ? QStringLiteral("202401") : QStringLiteral("202401,202402")) << FailAt;
    if (!Failed) break;
    WriteFile(AppPath() + QStringLiteral("db/ContractFile/a/old.txt"), "old");
  }
}

// Arms TFailingAllocations to fail the ArmedAllocation'th allocation from the moment the
// check of a restore first opens the database it extracted.
std::atomic<long> ArmedAllocation{0};
int ArmAtTheRestoresCheck(sqlite3* Db, char**, const sqlite3_api_routines*) {
  const char* File = sqlite3_db_filename(Db, "main");
  if (File && std::strstr(File, "/db-restore-") && ArmedAllocation > 0) TFailingAllocations::Arm(ArmedAllocation.exchange(0));
  return SQLITE_OK;
}

// Memory that runs out while a restore checks the database it extracted is no damaged
// backup, and nothing the clerk would see as a crash: the restore fails saying so, and
// the data stays as it was; with memory enough, the restore is made.
TEST_F(DataBackupTest, ARestoreWhoseCheckRunsOutOfMemoryFailsSayingSo) {
  AddMonth("202401");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  AddMonth("202402");
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ArmAtTheRestoresCheck));
  const TScopeGuard Disarmed([] { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&ArmAtTheRestoresCheck)); });
  // Allocations the check makes early on, however many cores it runs on: it makes hundreds.
  for (const long FailAt : {1L, 2L, 3L, 5L, 8L, 13L, 21L, 34L}) {
    SCOPED_TRACE(FailAt);
    ArmedAllocation = FailAt;
    String Reason;
    {
      const TFailingAllocations Failing;
      try {
        RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
      } catch (const EDataBackupError& E) {
        Reason = E.Message();
      }
      EXPECT_TRUE(TFailingAllocations::Failed());
    }
    EXPECT_TRUE(Reason.contains(QString::fromUtf8("内存不足"))) << Reason.toStdString();
    EXPECT_FALSE(Reason.contains(QString::fromUtf8("损坏"))) << Reason.toStdString();
    EXPECT_TRUE(DM->ADOLocal->Connected());
    EXPECT_EQ(Months(), QStringLiteral("202401,202402"));
  }
  ArmedAllocation = 0;
  RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
  DM->DataModuleCreate();
  DM->WaitForDatabaseCheck();
  EXPECT_EQ(Months(), QStringLiteral("202401"));
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

// A backup cut short anywhere, to nothing at all, is told as incomplete, never as an archive
// of something else; what is no archive is told as foreign. The data stays as it was.
TEST_F(DataBackupTest, ADamagedOrForeignArchiveLeavesTheDataAsItWasAndSaysWhy) {
  AddMonth("202401");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  const QByteArray Whole = ReadFile(Archive);
  AddMonth("202402");

  const String Broken = Module.Folder().File(QStringLiteral("broken.GZBK"));
  const String Cut = QStringLiteral("不完整或已损坏"), Foreign = QStringLiteral("不是本系统的数据备份");
  struct Case {
    QByteArray Content;
    String Said;
  };
  for (const Case& C : {Case{Whole.left(Whole.size() / 2), Cut}, Case{Whole.left(Whole.size() - 30), Cut},
                        Case{Whole.left(Whole.size() - 1), Cut}, Case{Whole.left(3), Cut}, Case{Whole.left(1), Cut},
                        Case{QByteArray(), Cut}, Case{QByteArray("not an archive at all"), Foreign}}) {
    WriteFile(Broken, C.Content);
    try {
      RestoreDataFolder(*DM->ADOLocal, AppPath(), Broken);
      ADD_FAILURE() << C.Content.size() << ": restored";
    } catch (const EDataBackupError& E) {
      EXPECT_TRUE(E.Message().contains(C.Said)) << C.Content.size() << ": " << E.Message().toStdString();
    }
    EXPECT_TRUE(DM->ADOLocal->Connected());
    EXPECT_EQ(Months(), QStringLiteral("202401,202402"));
  }
  EXPECT_EQ(QDir(AppPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

// A backup the disk fails to read, in its data or in its directory, is told as a file that
// could not be read, with the system's reason, never as damaged.
TEST_F(DataBackupTest, ABackupTheDiskCannotReadIsToldSoWithTheSystemsReason) {
  AddMonth("202401");
  AddRecordsOfAtLeast(300000);
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  AddMonth("202402");
  const qint64 Size = QFileInfo(Archive).size();
  ASSERT_GT(Size, 200000);
  for (const qint64 From : {qint64(100000), Size - 40}) {
    try {
      TFailingFileOperations Disk(0, EIO);
      Disk.FailReadsFrom(Archive, From);
      RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
      ADD_FAILURE() << From << ": restored";
    } catch (const EDataBackupError& E) {
      EXPECT_TRUE(E.Message().startsWith(QStringLiteral("无法读取备份文件"))) << From << ": " << E.Message().toStdString();
      EXPECT_TRUE(E.Message().contains(String::fromLocal8Bit(std::strerror(EIO)))) << From << ": " << E.Message().toStdString();
    }
    EXPECT_EQ(Months(), QStringLiteral("202401,202402"));
  }
}

TEST_F(DataBackupTest, AnArchiveWithoutAPayrollDatabaseIsRefused) {
  const String Other = Module.Folder().File(QStringLiteral("other"));
  WriteFile(Other + QStringLiteral("/VIRE.dat"), "plain text, no database");
  QDir().mkpath(QFileInfo(Archive).absolutePath());
  TZipWriter Writer;
  Writer.SetZipName(Archive);
  Writer.SetRelativePaths(true);
  Writer.SetRootDir(Other);
  Writer.FilesList()->Add(QStringLiteral("*.*"));
  ASSERT_EQ(Writer.CompressFiles(), 1);
  AddMonth("202401");
  // What the check read and found no database is the backup's damage, not a check that
  // could not be made.
  try {
    RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
    ADD_FAILURE() << "restored";
  } catch (const EDataBackupError& E) {
    EXPECT_TRUE(E.Message().contains(QString::fromUtf8("中的数据库已损坏"))) << E.Message().toStdString();
  }
  EXPECT_EQ(Months(), QStringLiteral("202401"));
}

TEST_F(DataBackupTest, ARestoreCutAtAnyStepLeavesOldOrRestoredDataWholeAfterTheNextStart) {
  const String Contract = AppPath() + QStringLiteral("db/ContractFile/合同.txt");
  AddMonth("202401");
  WriteFile(Contract, "restored");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  // Cut in the middle of removing the old data, the old folder is left in part.
  const String OldDatabase = AppPath() + QStringLiteral("db-previous/VIRE.dat");
  struct Case { TRestoreStep step; bool oldDataPartlyRemoved; const char* months; const char* contract; };
  for (const Case& c : std::initializer_list<Case>{{rsExtracted, false, "202401,202402", "old"},
                                                   {rsStaged, false, "202401,202402", "old"},
                                                   {rsMovedAside, false, "202401", "restored"},
                                                   {rsSwapped, false, "202401", "restored"},
                                                   {rsSwapped, true, "202401", "restored"},
                                                   {rsOldDataRemoved, false, "202401", "restored"},
                                                   {rsFinished, false, "202401", "restored"}}) {
    if (Months() == QStringLiteral("202401")) AddMonth("202402");
    WriteFile(Contract, "old");
    WriteFile(AppPath() + QStringLiteral("db-backup-Q1w2E3/VIRE.dat"), "what a cut backup left");
    EXPECT_EXIT(RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive,
                                  [&](TRestoreStep Step) {
                                    if (Step != c.step) return;
                                    if (c.oldDataPartlyRemoved && !QFile::remove(OldDatabase)) ::_exit(8);
                                    ::_exit(7);
                                  }),
                ::testing::ExitedWithCode(7), "")
        << c.step;

    // The next start, as the main window makes it: the check of the file ends before the window
    // shows, and so before the next case forks (a child forked while the check holds SQLite's
    // locks would wait on them for ever).
    DM->ADOLocal->Close();
    DM->DataModuleCreate();
    DM->WaitForDatabaseCheck();
    EXPECT_EQ(Messages.Messages(), QStringList()) << c.step;
    EXPECT_EQ(Months(), QString::fromLatin1(c.months)) << c.step;
    EXPECT_EQ(ReadFile(Contract), QByteArray(c.contract)) << c.step;
    EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")})) << c.step;
    // Nothing of the restore's own bookkeeping stays in the data folder.
    EXPECT_EQ(QDir(AppPath() + QStringLiteral("db")).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              QStringList()) << c.step;
  }
}

TEST_F(DataBackupTest, OldDataBesideADataFolderNotProvedRestoredIsKeptAndReported) {
  AddMonth("202401");
  DM->ADOLocal->Close();
  const QByteArray Records = ReadFile(AppPath() + QStringLiteral("db/VIRE.dat"));
  // What an earlier build left when cut between its renames and started again:
  // the records aside, an empty database in their place.
  ASSERT_TRUE(QDir().rename(AppPath() + QStringLiteral("db"), AppPath() + QStringLiteral("db-previous")));
  CreatePayrollDatabase(DatabaseFileName(AppPath()));

  DM->DataModuleCreate();
  DM->WaitForDatabaseCheck();
  EXPECT_EQ(ReadFile(AppPath() + QStringLiteral("db-previous/VIRE.dat")), Records);
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].contains(QDir::toNativeSeparators(AppPath() + QStringLiteral("db-previous"))))
      << Messages.Messages()[0].toStdString();
  EXPECT_EQ(Months(), QString());
}

TEST_F(DataBackupTest, StartUpNeverMakesAnEmptyDatabaseInPlaceOfDataMovedAside) {
  AddMonth("202401");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  AddMonth("202402");
  DM->ADOLocal->Close();
  // Only the old data is left, aside: a restore must not touch it, and the next start puts it back.
  ASSERT_TRUE(QDir().rename(AppPath() + QStringLiteral("db"), AppPath() + QStringLiteral("db-previous")));
  EXPECT_THROW(RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive), EDataBackupError);
  EXPECT_TRUE(QFile::exists(AppPath() + QStringLiteral("db-previous/VIRE.dat")));
  DM->DataModuleCreate();
  DM->WaitForDatabaseCheck();
  EXPECT_EQ(Months(), QStringLiteral("202401,202402"));
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

TEST_F(DataBackupTest, TheRestoredDataFolderKeepsTheOldFoldersMode) {
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  for (const mode_t Mode : {mode_t(0750), mode_t(0775)}) {
    ASSERT_EQ(::chmod(QFile::encodeName(AppPath() + QStringLiteral("db")).constData(), Mode), 0);
    RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
    EXPECT_EQ(ModeOf(AppPath() + QStringLiteral("db")), Mode);
  }
}

TEST_F(DataBackupTest, AFileThatCannotBeReadFailsTheBackupByName) {
  const String Secret = AppPath() + QStringLiteral("db/ContractFile/合同.txt");
  WriteFile(Secret, "contract");
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  const QByteArray Made = ReadFile(Archive);
  WriteFile(Secret, "changed");
  ASSERT_TRUE(QFile::setPermissions(Secret, QFile::Permissions()));
  try {
    const TWithoutFileAccessOverride NoOverride;
    BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
    ADD_FAILURE() << "the backup reported success";
  } catch (const EDataBackupError& E) {
    EXPECT_TRUE(E.Message().contains(Secret)) << E.Message().toStdString();
  }
  EXPECT_EQ(ReadFile(Archive), Made);  // the archive of the day stays as it was
  EXPECT_EQ(FoldersBesideTheData(), (QStringList{QStringLiteral("Bak"), QStringLiteral("db")}));
}

TEST_F(DataBackupTest, NamesWithAColonAreRestoredAndATopFolderNamedLikeADriveFailsTheBackup) {
  const std::initializer_list<const char*> Names = {"12:30.txt", "a:b.txt", "ContractFile/会议:记录/a:b.txt", "ModelFiles/C:x.xls"};
  for (const char* Name : Names) WriteFile(AppPath() + QStringLiteral("db/") + QString::fromUtf8(Name), Name);
  BackupDataFolder(*DM->ADOLocal, AppPath(), Archive);
  for (const char* Name : Names) QFile::remove(AppPath() + QStringLiteral("db/") + QString::fromUtf8(Name));
  RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
  for (const char* Name : Names)
    EXPECT_EQ(ReadFile(AppPath() + QStringLiteral("db/") + QString::fromUtf8(Name)), QByteArray(Name)) << Name;

  // A folder so named at the top reads as a drive on restore, and its files
  // would land a folder higher: the backup says so.
  DM->ADOLocal->Open();
  WriteFile(AppPath() + QStringLiteral("db/a:/b.txt"), "top");
  const String Other = Module.Folder().File(QStringLiteral("Bak/other.GZBK"));
  try {
    BackupDataFolder(*DM->ADOLocal, AppPath(), Other);
    ADD_FAILURE() << "the backup reported success";
  } catch (const EDataBackupError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("a:/b.txt"))) << E.Message().toStdString();
  }
}

TEST_F(DataBackupTest, AFullDiskIsReportedWithTheSystemsReason) {
  const String Disk = Module.Folder().File(QStringLiteral("usb"));
  QDir().mkpath(Disk);
  if (!SmallDisksCanBeMounted(Disk)) GTEST_SKIP() << "this machine mounts no file system for a test";
  AddRecordsOfAtLeast(400000);
  EXPECT_EXIT(
      {
        if (!MountSmallDisk(Disk, 131072)) ::_exit(3);
        BackupInChildFails(Disk + QStringLiteral("/20240131.GZBK"), ENOSPC);
      },
      ::testing::ExitedWithCode(0), std::strerror(ENOSPC));
}

TEST_F(DataBackupTest, AFileSizeLimitFailsTheBackupWithTheSystemsReasonInsteadOfEndingTheProgram) {
  AddRecordsOfAtLeast(200000);
  EXPECT_EXIT(
      {
        IgnoreFileSizeSignal();
        rlimit Limit {};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = 65536;
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        BackupInChildFails(Archive, EFBIG);
      },
      ::testing::ExitedWithCode(0), std::strerror(EFBIG));
}

}  // namespace

// Threads the system refuses, at any point of a backup, a restore or the database's
// preparation at start (one refused, or every one from there on), leave the work to the
// threads that started or to the caller: each ends whole, never waiting on work that
// never started.
TEST_F(DataBackupTest, ThreadsRefusedAtAnyPointLeaveBackupRestoreAndStartWhole) {
  AddMonth("202401");
  AddRecordsOfAtLeast(int(3 * TParallelDeflater::kPieceSize));
  for (int I = 0; I < 6; ++I)
    WriteFile(AppPath() + QStringLiteral("db/ContractFile/%1.txt").arg(I), QByteArray(4000, char('a' + I)));
  const String Records = QStringLiteral("select count(*) || ':' || sum(length(QM)) from TGZ");
  const String Before = DM->GetDataBySQL(Records);
  const auto PointsOf = [](const std::function<void()>& Run) {
    const TRefusedThreads Counting;
    Run();
    return Counting.Calls();
  };
  const auto Backup = [&] { BackupDataFolder(*DM->ADOLocal, AppPath(), Archive); };
  const auto Restore = [&] {
    RestoreDataFolder(*DM->ADOLocal, AppPath(), Archive);
    DM->ADOLocal->Open();
  };
  const auto Prepare = [&] {
    TPreparedDatabase Prepared = PrepareDatabase(AppPath(), false);
    ASSERT_EQ(Prepared.Failure, String());
    Prepared.Check.get();
    DM->ADOLocal->ReadAhead({Records});
    TADOQuery Query;
    Query.SetConnection(DM->ADOLocal);
    Query.SQL()->SetText(Records);
    Query.Open();
    EXPECT_EQ(Query.Fields()->Fields(0)->AsString(), Before);
  };
  for (const auto& [Name, Run] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"backup", Backup}, {"restore", Restore}, {"start", Prepare}}) {
    // A restore starts no thread of its own today; it is held to the same rule should it.
    const int Points = PointsOf(Run);
    if (std::string(Name) != "restore") {
      ASSERT_GT(Points, 0) << Name;
    }
    for (const bool Onwards : {false, true})
      for (int At = 1; At <= Points; ++At) {
        SCOPED_TRACE(testing::Message() << Name << " refused at thread " << At << (Onwards ? " onwards" : " only"));
        {
          const TRefusedThreads Refused(At, Onwards);
          Run();
        }
        EXPECT_EQ(DM->GetDataBySQL(Records), Before);
        EXPECT_EQ(MonthsIn(Archive), QStringLiteral("202401"));
      }
  }
}

// Archives a restore cannot take say why: a compression method the reader lacks (which
// the extraction also tells in a box of its own), or entries that are not laid out as a
// backup's (the data folder archived with its name).
TEST_F(DataBackupTest, AnArchiveOfAnotherMethodOrLayoutIsRefusedSayingWhy) {
  AddMonth("202401");
  const String Database = AppPath() + QStringLiteral("db/VIRE.dat");
  struct Case {
    const char* Compression;
    const char* Name;
    const char* Said;
    bool UnknownMethod;
  };
  for (const Case& C : {Case{"ZIP_LZMA", "VIRE.dat", "LZMA", true}, Case{"ZIP_BZIP2", "VIRE.dat", "BZip2", true},
                        Case{"ZIP_DEFLATED", "db/VIRE.dat", "db/", false}}) {
    TScriptedDialogs Dialogs;
    if (C.UnknownMethod) Dialogs.AnswerMessageBox(IDOK);
    const String Foreign = Module.Folder().File(QStringLiteral("foreign.zip"));
    QFile::remove(Foreign);
    QProcess Python;
    Python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.%1) as z: z.write(sys.argv[2], sys.argv[3])")
                      .arg(QLatin1String(C.Compression)),
                  Foreign, Database, QString::fromUtf8(C.Name)});
    ASSERT_TRUE(Python.waitForFinished(60000));
    ASSERT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
    try {
      RestoreDataFolder(*DM->ADOLocal, AppPath(), Foreign);
      ADD_FAILURE() << C.Compression << " " << C.Name << ": restored";
    } catch (const EDataBackupError& E) {
      EXPECT_TRUE(E.Message().contains(QString::fromUtf8(C.Said))) << E.Message().toStdString();
      EXPECT_FALSE(E.Message().contains(QStringLiteral("Damaged"))) << E.Message().toStdString();
    }
    EXPECT_EQ(Dialogs.Log(), C.UnknownMethod ? std::vector<String>{QStringLiteral("MessageBox Zip Error: Unknown Compression Method")}
                                             : std::vector<String>{});
    EXPECT_EQ(Months(), QStringLiteral("202401"));
  }
}
