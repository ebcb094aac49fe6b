#include "app/DataBackup.h"
#include "app/DataFolderLock.h"
#include "app/DatabaseSnapshot.h"
#include "app/ExportFile.h"
#include "app/PayrollDatabase.h"
#include "platform/db/ADODB.h"
#include "platform/db/SqliteFileError.h"
#include "platform/db/SqliteStatement.h"
#include "platform/rtl/FileOperations.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/WorkerThreads.h"
#include "zip/ZipCrc32.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFileUtils.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <new>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's companions of a database file, and the note of its check; they are never
// archived.
bool IsDatabaseCompanion(const String& FileName, const String& Database) {
  for (const char* Suffix : {"-journal", "-wal", "-shm", ".new", "-checked"})
    if (FileName == Database + QLatin1String(Suffix)) return true;
  return false;
}

// A folder named after Stem beside the data folder (so renames stay on one
// file system), removed with its content when the object goes.
std::unique_ptr<QTemporaryDir> WorkFolderBeside(const String& Folder, const char* Stem) {
  auto Work = std::make_unique<QTemporaryDir>(QFileInfo(Folder).absolutePath() + u'/' + QLatin1String(Stem) +
                                              QStringLiteral("-XXXXXX"));
  if (!Work->isValid())
    throw EDataBackupError(
        QStringLiteral("无法在“%1”旁建立工作文件夹：%2").arg(Folder, Work->errorString()));
  return Work;
}

// The names of the entries in Folder that Wanted accepts. QDir's wildcard filters would
// compile regular expressions, which on the start's path would cost a library's pages.
QStringList EntriesNamed(const String& Folder, QDir::Filters Kinds, const std::function<bool(const String&)>& Wanted) {
  QStringList names;
  QDirIterator It(Folder, Kinds | QDir::NoDotAndDotDot);
  while (It.hasNext()) {
    It.next();
    if (Wanted(It.fileName())) names << It.fileName();
  }
  return names;
}

String SystemReason() { return String::fromLocal8Bit(std::strerror(errno)); }

// The list, in the program folder, of the temporary archives a running backup has made in
// its target folder; it goes when the backup ends, so one found at the start names what a
// backup cut short left behind.
String TempArchiveJournal(const String& AppPath) { return ResolvePath(AppPath, QStringLiteral("BackupTempFiles.txt")); }

// The archive writer's temporary names: "ZTP" and six characters.
bool IsTempArchiveName(const String& Name) {
  return Name.size() == 9 && Name.startsWith(QLatin1String("ZTP"));
}

// Adds Name to the journal and forces it to disk, so that a kill right after still finds
// it noted; a journal that cannot be written only means the file is not removed later.
void NoteTempArchive(const String& Journal, const String& Name) {
  QFile File(Journal);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  File.write(QFileInfo(Name).absoluteFilePath().toUtf8() + '\n');
  if (File.flush()) ::fsync(File.handle());
}

// Makes Target the same file as Source without copying where the file
// system allows (a hard link), else copies it; a file reached through a
// symbolic link is taken as the file it points to.
void LinkOrCopy(const String& Source, const String& Target) {
  ForceDirectories(QFileInfo(Target).absolutePath());
  if (FileOperations().Link(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0) return;
  std::unique_ptr<TFileStream> Input;
  try {
    Input = std::make_unique<TFileStream>(Source, fmOpenRead);
  } catch (const Exception& E) {
    throw EDataBackupError(QStringLiteral("无法读取“%1”：%2").arg(Source, E.Message()));
  }
  TFileStream Output(Target, fmCreate);
  QByteArray Block(65536, Qt::Uninitialized);
  for (Integer Got; (Got = Input->Read(Block.data(), Integer(Block.size()))) > 0;)
    if (Output.Write(Block.constData(), Got) != Got)
      throw EDataBackupError(QStringLiteral("无法为备份复制“%1”：%2").arg(Source, SystemReason()));
}

// The database of Connection as it stands committed in its file (TDatabaseSnapshot): what
// the program's connection has not committed is not in it.
std::unique_ptr<TDatabaseSnapshot> SnapshotOf(TADOConnection& Connection) {
  sqlite3* Handle = Connection.Database().Handle();
  const char* File = Handle ? sqlite3_db_filename(Handle, "main") : nullptr;
  if (!File || !*File) throw EDataBackupError(QStringLiteral("无法读取数据库的快照：数据库没有打开"));
  try {
    return std::make_unique<TDatabaseSnapshot>(String::fromUtf8(File), false);
  } catch (const EPayrollDatabaseDamaged& E) {
    throw EDataBackupError(QStringLiteral("数据库“%1”已损坏，没有备份：%2").arg(String::fromUtf8(File), E.Message()));
  } catch (const EDatabaseError& E) {
    throw EDataBackupError(QStringLiteral("无法读取数据库的快照：%1").arg(E.Message()));
  }
}

// The database's place among the staged files: the archive takes its content from the
// snapshot in memory, so the file stays empty.
void StageDatabasePlace(const String& Target) {
  ForceDirectories(QFileInfo(Target).absolutePath());
  TFileStream Output(Target, fmCreate);
}

// Reads a snapshot where it lies in memory.
class TSnapshotStream : public TStream {
public:
  explicit TSnapshotStream(const QByteArray& Bytes) : FBytes(Bytes) {}
  Integer Read(void* Buffer, Integer Count) override {
    const Integer Got = Integer(std::clamp<Int64>(FBytes.size() - FPosition, 0, Count));
    std::memcpy(Buffer, FBytes.constData() + FPosition, size_t(Got));
    FPosition += Got;
    return Got;
  }
  Integer Write(const void*, Integer) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    FPosition = Origin == soBeginning ? Offset : Origin == soCurrent ? FPosition + Offset : FBytes.size() + Offset;
    return FPosition;
  }
private:
  const QByteArray& FBytes;
  Int64 FPosition = 0;
};

// Every file under Folder, as paths relative to it.
QStringList FilesUnder(const String& Folder) {
  QStringList Files;
  QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  const QDir Base(Folder);
  while (It.hasNext()) Files << Base.relativeFilePath(It.next());
  return Files;
}

// What a backup takes of the data folder: the files, as paths relative to it, and what it
// leaves out, each named with why.
struct TDataFiles {
  QStringList Files;
  QStringList LeftOut;
};

// Walks Folder (Relative within the data folder, whose resolved path is RealData),
// folders reached through symbolic links included, except a link that leads nowhere, one
// to a folder that holds the data folder or is being walked already (the walk would take
// the program folder, or never end), and names with a backslash: the archive's own folder
// separator, which on restore would lead out of the folder the name was in. Files that are
// not plain files (pipes, sockets, devices) could stop the backup for good.
void CollectDataFiles(const String& Folder, const String& Relative, const String& RealData, QStringList& Walking,
                      TDataFiles& Found) {
  QDirIterator It(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (It.hasNext()) {
    It.next();
    const QFileInfo Info = It.fileInfo();
    const String Path = Relative.isEmpty() ? Info.fileName() : Relative + u'/' + Info.fileName();
    const auto LeaveOut = [&](const char* Why) {
      Found.LeftOut << QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(Info.filePath()), QString::fromUtf8(Why));
    };
    if (Info.fileName().contains(u'\\')) {
      LeaveOut("名称中含有“\\”，还原时会被当作文件夹的分隔符");
      continue;
    }
    const String Real = Info.canonicalFilePath();
    if (Info.isSymLink() && Real.isEmpty()) {
      LeaveOut("链接指向的位置不存在");
    } else if (Info.isDir()) {
      if (Info.isSymLink() && (Within(RealData, Real) || Walking.contains(Real))) {
        LeaveOut("链接指向的文件夹包含链接所在的文件夹");
        continue;
      }
      Walking << Real;
      CollectDataFiles(Info.filePath(), Path, RealData, Walking, Found);
      Walking.removeLast();
    } else if (Info.isFile()) {
      Found.Files << Path;
    } else {
      LeaveOut("不是普通文件");
    }
  }
}

TDataFiles DataFilesOf(const String& Data) {
  TDataFiles Found;
  const String RealData = QFileInfo(Data).canonicalFilePath();
  QStringList Walking{RealData};
  CollectDataFiles(Data, String(), RealData, Walking, Found);
  return Found;
}

// Takes what is written to it and forgets it.
class TDiscardStream : public TStream {
public:
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void*, Integer Count) override {
    FPosition += Count;
    return Count;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Origin == soBeginning) FPosition = Offset;
    else FPosition += Offset;
    return FPosition;
  }
private:
  Int64 FPosition = 0;
};

// Takes what is written to it and compares it with Expected.
class TCompareStream : public TStream {
public:
  explicit TCompareStream(const QByteArray& Expected) : FExpected(Expected) {}
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void* Buffer, Integer Count) override {
    const bool Within = FPosition >= 0 && FPosition + Count <= FExpected.size();
    FSame = FSame && Within && std::memcmp(FExpected.constData() + FPosition, Buffer, size_t(Count)) == 0;
    FPosition += Count;
    FEnd = std::max(FEnd, FPosition);
    return Count;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Origin == soBeginning) FPosition = Offset;
    else if (Origin == soCurrent) FPosition += Offset;
    else FPosition = FEnd + Offset;
    return FPosition;
  }
  // Whether everything written was Expected, and all of it.
  bool Same() const { return FSame && FEnd == FExpected.size(); }
private:
  const QByteArray& FExpected;
  bool FSame = true;
  Int64 FPosition = 0;
  Int64 FEnd = 0;
};

// Reads the archive just written completely before it takes its name:
// every staged file must be in it under a name a restore accepts, every
// entry must decode to its size and CRC, and the database in it must be
// the snapshot taken; and the snapshot must have passed its integrity check,
// which SnapshotChecked runs. An entry the writer proved as it deflated it
// (Writer's ProvedEntry) is known to decode without decoding it again where
// the archive holds it as proved; the database so only where the proof is of
// the snapshot's size and CRC (SnapshotCrc).
void CheckNewArchive(const String& Written, const String& ArchiveName, const QStringList& Files, const String& Data,
                     const String& Database, const QByteArray& Snapshot, const TZipWriter& Writer,
                     std::future<uint32_t>& SnapshotCrc, std::future<void>& SnapshotChecked) {
  TZipReader Reader;
  Reader.SetZipName(Written);
  Reader.SetDoProcessMessages(false);
  QStringList Paths;
  try {
    Paths = Reader.EntryPaths();
  } catch (const EUnsafeZipEntry& E) {
    throw EDataBackupError(QStringLiteral("备份文件“%1”将无法还原：%2").arg(ArchiveName, E.Message()));
  }
  const QSet<String> Stored(Paths.begin(), Paths.end());
  for (const String& File : Files)
    if (!Stored.contains(File))
      throw EDataBackupError(QStringLiteral("备份文件“%2”中缺少“%1”").arg(Data + u'/' + File, ArchiveName));
  std::optional<uint32_t> CrcOfSnapshot;
  const auto SnapshotIs = [&](const TProvedEntry& Proof) {
    if (!CrcOfSnapshot) CrcOfSnapshot = SnapshotCrc.get();
    return Proof.Size == uint64_t(Snapshot.size()) && Proof.Crc == *CrcOfSnapshot;
  };
  try {
    for (Integer Index = 0; Index < Integer(Paths.size()); ++Index) {
      const bool IsDatabase = Paths[Index] == Database;
      const std::optional<TProvedEntry> Proof = Writer.ProvedEntry(Paths[Index]);
      // Where the proof does not hold, one decode from the start tells what is wrong.
      if (Proof && (!IsDatabase || SnapshotIs(*Proof)) && Reader.EntryIsAsProved(Index, *Proof))
        continue;
      if (!IsDatabase) {
        TDiscardStream Ignored;
        Reader.ExtractToStream(Index, Ignored);
        continue;
      }
      TCompareStream Stored(Snapshot);
      Reader.ExtractToStream(Index, Stored);
      if (!Stored.Same()) throw EBadZipEntry(QStringLiteral("其中的数据库与读取的快照不同"));
    }
  } catch (const Exception& E) {
    throw EDataBackupError(QStringLiteral("为“%1”写入的备份文件不能完整读回：%2").arg(ArchiveName, E.Message()));
  }
  // Only what the check found is damage; a check that could not be made fails the backup
  // with its own reason.
  const String Checked = Data + u'/' + Database;
  try {
    SnapshotChecked.get();
  } catch (const EPayrollDatabaseDamaged& E) {
    throw EDataBackupError(QStringLiteral("数据库“%1”已损坏，没有备份：%2").arg(Checked, E.Message()));
  } catch (const Exception& E) {
    throw EDataBackupError(QStringLiteral("无法检查数据库“%1”，没有备份：%2").arg(Checked, E.Message()));
  } catch (const std::bad_alloc&) {
    throw EDataBackupError(QStringLiteral("无法检查数据库“%1”，没有备份：%2")
                               .arg(Checked, String::fromUtf8(sqlite3_errstr(SQLITE_NOMEM))));
  } catch (const std::exception& E) {
    throw EDataBackupError(QStringLiteral("无法检查数据库“%1”，没有备份：%2").arg(Checked, String::fromUtf8(E.what())));
  }
}

// The path Path would have once its folders exist: symbolic links and '..'
// resolved as far as the path exists.
String CanonicalOf(const String& Path) {
  QFileInfo Info(QDir::cleanPath(QFileInfo(Path).absoluteFilePath()));
  QStringList Missing;
  while (!Info.exists() && !Info.isRoot() && Info.filePath() != Info.path()) {
    Missing.prepend(Info.fileName());
    Info = QFileInfo(Info.path());
  }
  String Result = Info.exists() ? Info.canonicalFilePath() : Info.absoluteFilePath();
  for (const String& Name : Missing) Result = JoinPath(Result, Name);
  return Result;
}

// Removes Folder with everything in it through the program's file
// operations, so that every failure is seen; raises naming the entry that
// could not be removed. Whether the folder is there is asked of the removal
// itself: a look beforehand that fails would pass it over as gone.
void RemoveTree(const String& Folder) {
  QDirIterator It(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (It.hasNext()) {
    const String Entry = It.next();
    struct stat Info {};
    if (::lstat(QFile::encodeName(Entry).constData(), &Info) != 0)
      throw EDataBackupError(QStringLiteral("无法删除“%1”：%2").arg(Entry, SystemReason()));
    if (S_ISDIR(Info.st_mode)) RemoveTree(Entry);
    else if (FileOperations().Unlink(QFile::encodeName(Entry).constData()) != 0)
      throw EDataBackupError(QStringLiteral("无法删除“%1”：%2").arg(Entry, SystemReason()));
  }
  if (FileOperations().RemoveFolder(QFile::encodeName(Folder).constData()) != 0 && errno != ENOENT)
    throw EDataBackupError(QStringLiteral("无法删除“%1”：%2").arg(Folder, SystemReason()));
}

// Forces every file and folder under Folder, and Folder itself, to disk.
void SyncTree(const String& Folder) {
  QDirIterator It(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  QStringList Entries;
  while (It.hasNext()) Entries << It.next();
  Entries << Folder;
  for (const String& Entry : Entries)
    if (!SyncPathToDisk(Entry, false))
      throw EDataBackupError(QStringLiteral("无法将“%1”写入磁盘：%2").arg(Entry, SystemReason()));
}

void SyncFolderOrRaise(const String& Folder) {
  try {
    SyncFolder(Folder);
  } catch (const Exception& E) {
    throw EDataBackupError(E.Message());
  }
}

// The fixed names of a swap of the data folder, beside it: a complete,
// checked restore waiting to be put in place, and the old data moved aside.
String RestoredFolder(const String& Data) { return QFileInfo(Data).absolutePath() + QStringLiteral("/db-restored"); }
String PreviousFolder(const String& Data) { return QFileInfo(Data).absolutePath() + QStringLiteral("/db-previous"); }

// The file a restore puts into the restored folder before it becomes the
// data folder and removes only once the old data is gone: it proves that the
// data moved aside was replaced by a complete restore. Without it, a data
// folder beside the old data may be one made empty in its place, and the
// old data is the only copy.
const char* const RestoredMarker = ".restore-complete";
String RestoredMarkerOf(const String& Folder) { return Folder + u'/' + QLatin1String(RestoredMarker); }

void WriteRestoredMarker(const String& Folder) {
  QFile Marker(RestoredMarkerOf(Folder));
  if (!Marker.open(QIODevice::WriteOnly) || !Marker.flush())
    throw EDataBackupError(QStringLiteral("无法写入“%1”：%2").arg(Marker.fileName(), Marker.errorString()));
}

void Announce(const TRestoreStepEvent& OnStep, TRestoreStep Step) {
  if (OnStep) OnStep(Step);
}

// Removes the old data of a restore known to be complete, then its marker,
// each removal on disk before the next step. Where that stops part way the
// marker stays, and the next start goes on from there.
void FinishRestore(const String& Data, const String& Previous, const TRestoreStepEvent& OnStep = nullptr) {
  const String Parent = QFileInfo(Data).absolutePath();
  try {
    RemoveTree(Previous);
    SyncFolderOrRaise(Parent);
    Announce(OnStep, rsOldDataRemoved);
    if (FileOperations().Unlink(QFile::encodeName(RestoredMarkerOf(Data)).constData()) != 0 && errno != ENOENT) return;
    SyncFolderOrRaise(Data);
  } catch (const EDataBackupError&) {
    return;
  }
  Announce(OnStep, rsFinished);
}

void RenameFolder(const String& From, const String& To) {
  if (FileOperations().Rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) != 0)
    throw EDataBackupError(QStringLiteral("无法将“%1”改名为“%2”：%3").arg(From, To, SystemReason()));
}

// A work folder starts private to its owner; the folder that becomes the
// data folder takes the old one's mode, or a new folder's when there was none.
void KeepFolderMode(const String& Old, const String& Restored) {
  struct stat Info {};
  mode_t Mode;
  if (::stat(QFile::encodeName(Old).constData(), &Info) == 0) {
    Mode = Info.st_mode & 07777;
  } else {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    Mode = 0777 & ~Mask;
  }
  if (::chmod(QFile::encodeName(Restored).constData(), Mode) != 0)
    throw EDataBackupError(QStringLiteral("无法设置“%1”的权限：%2")
                               .arg(Restored, String::fromLocal8Bit(std::strerror(errno))));
}

// A backup holds the files of the data folder at its top, the database among them: an
// archive without it there is no backup of this program's, and the clerk is told what it
// holds instead (an archive of the data folder itself has everything under "db/").
void RefuseForeignArchive(const QStringList& Paths, const String& ArchiveName, const String& Database) {
  QStringList Top;
  for (const String& Path : Paths) {
    if (Path.compare(Database, Qt::CaseInsensitive) == 0) return;
    const qsizetype Slash = Path.indexOf(u'/');
    const String Name = Slash < 0 ? Path : Path.left(Slash + 1);
    if (!Top.contains(Name)) Top << Name;
  }
  constexpr qsizetype Shown = 8;
  String Holds = Top.isEmpty() ? QStringLiteral("什么也没有") : Top.mid(0, Shown).join(QStringLiteral("、"));
  if (Top.size() > Shown) Holds += QStringLiteral(" 等 %1 项").arg(Top.size());
  throw EDataBackupError(QStringLiteral("“%1”不是本系统的数据备份：备份文件的最上层是数据文件夹中的文件，数据库“%2”也在其中；"
                                        "这个文件的最上层是：%3")
                             .arg(ArchiveName, Database, Holds));
}

// A backup whose copy was cut short (a copy interrupted, a stick pulled out).
[[noreturn]] void RaiseCutShort(const String& ArchiveName) {
  throw EDataBackupError(
      QStringLiteral("备份文件“%1”不完整或已损坏：文件末尾的目录缺失，可能是复制或保存时被中断").arg(ArchiveName));
}

// The entries of the backup archive Reader is set to, as extraction will place them. A
// backup cut short has lost the directory at its end, or every byte: it is told so, not
// taken for an archive that holds nothing.
QStringList BackupEntries(TZipReader& Reader, const String& ArchiveName) {
  Reader.OnInCompleteZip = [&ArchiveName](TObject*, TIncompleteZipMode&) {
    // What was cut short starts as an archive does, as far as it goes.
    QFile Archive(ArchiveName);
    if (!Archive.open(QIODevice::ReadOnly))
      throw EDataBackupError(QStringLiteral("无法读取备份文件“%1”：%2").arg(ArchiveName, Archive.errorString()));
    const QByteArray Start = Archive.read(4);
    if (!QByteArray("PK\x03\x04", 4).startsWith(Start))
      throw EDataBackupError(QStringLiteral("“%1”不是本系统的数据备份：它不是压缩文件").arg(ArchiveName));
    RaiseCutShort(ArchiveName);
  };
  try {
    Reader.ReadZip();
    // An empty file reads as an archive of nothing; no backup is written empty.
    if (Reader.Count() == 0 && QFileInfo(ArchiveName).size() == 0) RaiseCutShort(ArchiveName);
    return Reader.EntryPaths();
  } catch (const EDataBackupError&) {
    throw;
  } catch (const Exception& E) {
    throw EDataBackupError(QStringLiteral("无法读取备份文件“%1”：%2").arg(ArchiveName, E.Message()));
  }
}

// Why reading entries of ArchiveName failed with E, in words for the clerk: a method the
// reader lacks, the archive's damage, a file that could not be read, or what else kept the
// entries from coming out (a full disk).
EDataBackupError ExtractionFailure(const Exception& E, const String& ArchiveName) {
  if (dynamic_cast<const EUnsupportedZipMethod*>(&E))
    return EDataBackupError(
        QStringLiteral("备份文件“%1”使用了本系统不支持的压缩方法，不能还原（%2）").arg(ArchiveName, E.Message()));
  if (dynamic_cast<const EReadError*>(&E))
    return EDataBackupError(QStringLiteral("无法读取备份文件“%1”：%2").arg(ArchiveName, E.Message()));
  const bool Damaged = dynamic_cast<const EBadZipEntry*>(&E) || dynamic_cast<const EBadZipFile*>(&E) ||
                       dynamic_cast<const EFatalUnzipError*>(&E);
  return EDataBackupError(
      (Damaged ? QStringLiteral("备份文件“%1”不完整或已损坏：%2") : QStringLiteral("无法解压备份文件“%1”：%2"))
          .arg(ArchiveName, E.Message()));
}

// Why the entry at Index did not pass its check: decoded once more, it says whether its
// method is one the reader lacks or its data is damaged.
String WhyBadEntry(TZipReader& Reader, Integer Index, const String& ArchiveName) {
  try {
    TDiscardStream Ignored;
    Reader.ExtractToStream(Index, Ignored);
  } catch (const Exception& E) {
    return ExtractionFailure(E, ArchiveName).Message();
  }
  return QStringLiteral("备份文件“%1”不完整或已损坏：%2").arg(ArchiveName, Reader.Filename(Index));
}

// Extracts every entry of Reader's archive, or raises why not. Entries left out are told by
// the extraction's events; the first of them gives the reason.
void ExtractBackup(TZipReader& Reader, const String& ArchiveName) {
  const Integer Entries = Reader.Count();
  std::function<String()> FirstWhy;
  Reader.OnBadCRC = [&](TObject*, uint32_t, uint32_t, Integer FileIndex) {
    if (!FirstWhy) FirstWhy = [&, FileIndex] { return WhyBadEntry(Reader, FileIndex, ArchiveName); };
  };
  Reader.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String& FName, Integer, bool&) {
    if (Reason != srCreateError || FirstWhy) return;
    FirstWhy = [Said = QStringLiteral("无法建立文件“%1”：%2").arg(QDir::toNativeSeparators(FName), Reader.SkipCause())] {
      return Said;
    };
  };
  Integer Done = 0;
  try {
    Done = Reader.ExtractFiles();
  } catch (const Exception& E) {
    throw ExtractionFailure(E, ArchiveName);
  }
  if (Done == Entries) return;
  const String Count = QStringLiteral("备份文件的 %2 项中只解压出 %1 项").arg(Done).arg(Entries);
  throw EDataBackupError(FirstWhy ? FirstWhy() + u'\n' + Count : Count);
}

// The database extracted from ArchiveName into File must pass the whole check; what was
// found wrong is damage of the backup, a file that could not be read is not.
void CheckRestoredDatabase(const String& File, const String& ArchiveName) {
  try {
    CheckPayrollDatabaseFile(File);
  } catch (const EPayrollDatabaseDamaged& E) {
    throw EDataBackupError(QStringLiteral("备份文件“%1”中的数据库已损坏：%2").arg(ArchiveName, E.Message()));
  } catch (const Exception& E) {
    // Memory, a file that could not be read or opened: the check could not be made.
    throw EDataBackupError(QStringLiteral("无法检查备份文件“%1”中的数据库：%2").arg(ArchiveName, E.Message()));
  } catch (const std::bad_alloc&) {
    // A check that could not be made says nothing of the backup.
    throw EDataBackupError(QStringLiteral("无法检查备份文件“%1”中的数据库：内存不足").arg(ArchiveName));
  }
}

}  // namespace

bool Within(const String& Inner, const String& Outer) {
  return Inner == Outer || Inner.startsWith(Outer.endsWith(u'/') ? Outer : Outer + u'/');
}

String DataFolder(const String& AppPath) {
  String Folder = ResolvePath(AppPath, QStringLiteral("db"));
  while (Folder.endsWith(u'/')) Folder.chop(1);
  return Folder;
}

String BackupFolderRefusal(const String& AppPath, const String& Folder) {
  const String Data = CanonicalOf(DataFolder(AppPath));
  const String Target = CanonicalOf(Folder);
  if (Within(Target, Data))
    return QStringLiteral("备份位置不能在数据文件夹之内：%1\n每个备份都会包含以前的备份，还原时还会删除以后的备份。请选择数据文件夹以外的位置。")
        .arg(QDir::toNativeSeparators(Folder));
  if (Within(Data, Target))
    return QStringLiteral("备份位置不能包含数据文件夹：%1\n请选择一个专门存放备份的文件夹。").arg(QDir::toNativeSeparators(Folder));
  return String();
}

String FreeArchiveName(const String& Folder, const String& Stem) {
  const QDir Dir(Folder);
  String Name = Dir.filePath(Stem + QStringLiteral(".GZBK"));
  for (Integer Number = 2; QFileInfo::exists(Name) || QFileInfo(Name).isSymLink(); ++Number)
    Name = Dir.filePath(QStringLiteral("%1-%2.GZBK").arg(Stem).arg(Number));
  return Name;
}

void RemoveCutArchives(const String& AppPath) {
  const String Journal = TempArchiveJournal(AppPath);
  QFile File(Journal);
  if (!File.open(QIODevice::ReadOnly)) return;
  // A backup notes a name or two; anything longer is not the list it wrote.
  constexpr qint64 Longest = 64 * 1024;
  const QStringList Names = String::fromUtf8(File.read(Longest)).split(u'\n', Qt::SkipEmptyParts);
  File.close();
  for (const String& Name : Names) {
    const QFileInfo Info(Name);
    if (Info.isAbsolute() && IsTempArchiveName(Info.fileName()) && Info.isFile() && !Info.isSymLink())
      QFile::remove(Name);
  }
  QFile::remove(Journal);
}

QStringList BackupDataFolder(TADOConnection& Connection, const String& AppPath, const String& ArchiveName) {
  const String Data = DataFolder(AppPath);
  const String Database = QDir(Data).relativeFilePath(DatabaseFileOfFolder(Data));
  if (!QFileInfo(Data).isDir()) throw EDataBackupError(QStringLiteral("数据文件夹“%1”不存在").arg(Data));
  const String ArchiveFolder = QFileInfo(ArchiveName).absolutePath();
  const String Refusal = BackupFolderRefusal(AppPath, ArchiveFolder);
  if (!Refusal.isEmpty()) throw EBackupFolderRefused(Refusal);
  const auto Staging = WorkFolderBeside(Data, "db-backup");
  const TDataFiles Found = DataFilesOf(Data);
  for (const String& File : Found.Files)
    if (File != Database && !IsDatabaseCompanion(File, Database) && File != QLatin1String(RestoredMarker) &&
        !IsExportWorkFile(File))
      LinkOrCopy(Data + u'/' + File, Staging->filePath(File));
  const std::unique_ptr<TDatabaseSnapshot> Taken = SnapshotOf(Connection);
  const QByteArray& Snapshot = Taken->Bytes();
  // The check of the snapshot shares the cores with the deflate from the start, so that
  // neither waits for the other at the end; however the backup ends, the future's end
  // waits for it before the snapshot goes.
  std::future<void> SnapshotChecked = StartOrDefer([&Snapshot] { CheckPayrollDatabaseImage(Snapshot); });
  std::future<uint32_t> SnapshotCrc = StartOrDefer([&Snapshot] {
    return ZipCrc32(reinterpret_cast<const uint8_t*>(Snapshot.constData()), size_t(Snapshot.size()));
  });
  const String StagedDatabase = Staging->filePath(Database);
  StageDatabasePlace(StagedDatabase);
  const QStringList Staged = FilesUnder(Staging->path());

  if (!ForceDirectories(ArchiveFolder))
    throw EDataBackupError(QStringLiteral("无法建立文件夹“%1”：%2").arg(ArchiveFolder, SystemReason()));
  TZipWriter Writer;
  Writer.SetZipName(ArchiveName);
  Writer.SetRelativePaths(true);
  // Always the files as they are now, never merged with what an archive of
  // that name held: a file deleted since must not come back on restore.
  Writer.SetNewArchive(true);
  Writer.SetRootDir(Staging->path());
  // The writer would leave such a file out and go on; a restore of that
  // archive would then delete it.
  Writer.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String& FName, Integer, bool&) {
    const String Original = Data + u'/' + QDir(Staging->path()).relativeFilePath(FName);
    if (Reason != srFileOpenError)
      throw EDataBackupError(QStringLiteral("“%1”无法存入备份文件").arg(Original));
    QFile Probe(FName);
    Probe.open(QIODevice::ReadOnly);
    throw EDataBackupError(QStringLiteral("无法读取“%1”：%2").arg(Original, Probe.errorString()));
  };
  // The database is deflated from the snapshot where it lies, never written out first.
  Writer.OnOpenSource = [&](TObject*, const String& FName) -> std::unique_ptr<TStream> {
    if (QFileInfo(FName).absoluteFilePath() != QFileInfo(StagedDatabase).absoluteFilePath()) return nullptr;
    return std::make_unique<TSnapshotStream>(Snapshot);
  };
  // Large files are deflated on every core; a machine of one core keeps the one-thread way.
  Writer.SetDeflateThreads(QThread::idealThreadCount());
  Writer.OnCheckArchive = [&](TObject*, const String& Written) {
    CheckNewArchive(Written, ArchiveName, Staged, Data, Database, Snapshot, Writer, SnapshotCrc, SnapshotChecked);
  };
  const String Journal = TempArchiveJournal(AppPath);
  Writer.OnTempFileNamed = [&Journal](TObject*, const String& Name) { NoteTempArchive(Journal, Name); };
  Writer.FilesList()->Clear();
  Writer.FilesList()->Add(QStringLiteral("*.*"));
  // Once the writer is done its temporary archive is renamed or removed.
  const TScopeGuard ForgetTempArchives([&Journal] { QFile::remove(Journal); });
  try {
    Writer.CompressFiles();
  } catch (const EDataBackupError&) {
    throw;
  } catch (const Exception& E) {
    throw EDataBackupError(QStringLiteral("无法写入备份文件“%1”：%2").arg(ArchiveName, E.Message()));
  }
  return Found.LeftOut;
}

void RestoreDataFolder(TADOConnection& Connection, const String& AppPath, const String& ArchiveName,
                       const TRestoreStepEvent& OnStep) {
  const String Data = DataFolder(AppPath);
  const String Parent = QFileInfo(Data).absolutePath();
  const String Restored = RestoredFolder(Data);
  const String Previous = PreviousFolder(Data);
  // Either may hold the only copy of the data; start-up settles them, or
  // keeps old data it cannot prove replaced for the user to look at.
  for (const String& Left : {Restored, Previous})
    if (QFileInfo::exists(Left))
      throw EDataBackupError(QStringLiteral("“%1”是一次没有完成的还原留下的：请重新启动本程序；"
                                            "重新启动后它仍在时，请把它移到别处")
                                 .arg(Left));

  const auto Extracted = WorkFolderBeside(Data, "db-restore");
  TZipReader Reader;
  Reader.ResetArchive();
  Reader.SetZipName(ArchiveName);
  Reader.SetOverwriteMode(TUZOverwriteMode::Always);
  Reader.SetRecreateDirs(true);
  Reader.SetDoAll(true);
  Reader.SetDestDir(Extracted->path());
  RefuseForeignArchive(BackupEntries(Reader, ArchiveName), ArchiveName,
                       QFileInfo(DatabaseFileOfFolder(Extracted->path())).fileName());
  ExtractBackup(Reader, ArchiveName);
  CheckRestoredDatabase(DatabaseFileOfFolder(Extracted->path()), ArchiveName);
  KeepFolderMode(Data, Extracted->path());
  WriteRestoredMarker(Extracted->path());
  // What the swap puts in place is on disk before the swap.
  SyncTree(Extracted->path());
  Announce(OnStep, rsExtracted);

  // The data stays locked once the folder is in place: a copy of the program reaching it
  // through a linked folder finds it held.
  if (ProgramDataLock) {
    const String Refused = ProgramDataLock->HoldAlso(Extracted->path());
    if (!Refused.isEmpty())
      throw EDataBackupError(QStringLiteral("无法锁定还原出的数据文件夹“%1”：%2").arg(Extracted->path(), Refused));
  }
  // From here on a rename is the only step between two states that start-up
  // knows how to finish or undo.
  RenameFolder(Extracted->path(), Restored);
  Extracted->setAutoRemove(false);
  Announce(OnStep, rsStaged);
  Connection.Close();
  if (QFileInfo::exists(Data)) {
    try {
      RenameFolder(Data, Previous);
    } catch (const Exception&) {
      QDir(Restored).removeRecursively();
      throw;
    }
  }
  Announce(OnStep, rsMovedAside);
  try {
    RenameFolder(Restored, Data);
  } catch (const Exception&) {
    if (QFileInfo::exists(Previous)) RenameFolder(Previous, Data);
    throw;
  }
  Announce(OnStep, rsSwapped);
  // The restore counts as done once its renames are on disk; what follows
  // only removes the old data, and the next start finishes that.
  try {
    SyncFolder(Parent);
  } catch (const Exception& E) {
    throw EDataRestoreUnsure(E.Message());
  }
  FinishRestore(Data, Previous, OnStep);
}

String RecoverDataFolder(const String& AppPath) {
  const String Data = DataFolder(AppPath);
  const String Restored = RestoredFolder(Data);
  const String Previous = PreviousFolder(Data);
  if (!QFileInfo::exists(Data)) {
    // A restore was cut after the old data went aside: a complete restored
    // folder takes its place, else the old data comes back.
    if (QFileInfo(Restored).isDir()) RenameFolder(Restored, Data);
    else if (QFileInfo(Previous).isDir()) RenameFolder(Previous, Data);
  }
  if (!QFileInfo(Data).isDir()) return String();
  // Old data moved aside goes only when the data folder is proved to be the
  // restore that replaced it.
  String Kept;
  if (QFileInfo::exists(RestoredMarkerOf(Data))) FinishRestore(Data, Previous);
  else if (QFileInfo::exists(Previous)) Kept = Previous;
  // With the data folder in place the rest are copies: a restore that never
  // got swapped in (its archive is still there), the work folders of cut
  // backups and restores, the work files of cut exports in the data folder,
  // and archives a cut backup left unnamed.
  QStringList Redundant{Restored};
  const QDir Parent(QFileInfo(Data).absolutePath());
  const auto WorkFolder = [](const String& Name) {
    return Name.startsWith(QLatin1String("db-restore-"), Qt::CaseInsensitive) ||
           Name.startsWith(QLatin1String("db-backup-"), Qt::CaseInsensitive);
  };
  for (const String& Name : EntriesNamed(Parent.path(), QDir::Dirs | QDir::Hidden, WorkFolder))
    Redundant << Parent.filePath(Name);
  for (const String& Folder : Redundant) QDir(Folder).removeRecursively();
  const QDir DataDir(Data);
  for (const String& Name : EntriesNamed(Data, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, IsExportWorkFile))
    QFile::remove(DataDir.filePath(Name));
  RemoveCutArchives(AppPath);
  return Kept;
}
