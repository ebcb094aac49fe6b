// Where archives meet the file system: names that differ only in case,
// temporaries that must never outlive a run, failed writes, file modes, and
// data that deflate would make larger.
#include "ZipTestSupport.h"
#include "platform/testing/TestPaths.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// Puts every file under Root that matches "*.*" into Archive, with names relative to Root and the
// optional Password. It returns the count from CompressFiles. The tests treat that count as the
// files added or replaced: 2 on a first backup of two files, 1 after only one of them changed.
Integer Backup(const QString& Archive, const QString& Root, const QString& Password = {}) {
  TZipWriter writer;
  writer.SetZipName(Archive);
  writer.SetRelativePaths(true);
  writer.SetRootDir(Root);
  writer.SetPassword(Password);
  writer.FilesList()->Add("*.*");
  return writer.CompressFiles();
}

// Sets the caller's reader to extract every entry into Dest, always overwriting and recreating
// folders. It returns the same reader, so a test can chain ExtractFiles or first query the reader,
// as EntryPaths is queried below.
TZipReader& Restorer(TZipReader& Reader, const QString& Archive, const QString& Dest) {
  Reader.SetDoAll(true);
  Reader.SetZipName(Archive);
  Reader.SetOverwriteMode(TUZOverwriteMode::Always);
  Reader.SetRecreateDirs(true);
  Reader.SetDestDir(Dest);
  return Reader;
}

// The two names differ only in letter case, so the archive must hold two entries rather than one
// replacing the other.
TEST(ZipFileSystem, NamesThatDifferOnlyInCaseAreDifferentFiles) {
  ScratchDir scratch;
  const QString src = scratch.File("src");
  WriteFile(src + "/readme.txt", "lower");
  WriteFile(src + "/README.txt", "upper");
  const QString archive = scratch.File("a.zip");
  ASSERT_EQ(Backup(archive, src), 2);
  // unzip -Z1 prints one name per line; SkipEmptyParts drops the empty piece after the final
  // newline, so the size is exactly the entry count.
  const TProcessResult listing = RunTool("unzip", {"-Z1", archive}, scratch.Path());
  EXPECT_EQ(listing.Output.split('\n', Qt::SkipEmptyParts).size(), 2) << listing.Output.toStdString();

  // An update replaces only the file that changed.
  WriteFile(src + "/README.txt", "upper, changed");
  // The fixed time stands well apart from the first backup's, so the recorded time of the changed
  // file differs even under the two-second resolution of MS-DOS times. The update then returns 1.
  SetModified(src + "/README.txt", QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
  EXPECT_EQ(Backup(archive, src), 1);
  TZipReader reader;
  Restorer(reader, archive, scratch.File("out")).ExtractFiles();
  // The restored tree must equal the source, which shows that the untouched readme.txt survived
  // the update alongside the replaced README.txt.
  EXPECT_EQ(TreeDiff(Tree(scratch.File("out")), Tree(src)), "");
}

TEST(ZipFileSystem, NoTemporaryFileIsVisibleWhileWritingOrExtracting) {
  ScratchDir scratch;
  const QString src = scratch.File("src");
  WriteFile(src + "/a.txt", TextBytes(100000, 1));
  WriteFile(src + "/b.txt", TextBytes(5000, 2));
  const QString folder = scratch.File("backups");
  QDir().mkpath(folder);
  const QString archive = folder + "/a.zip";
  // What a kill at this moment would leave behind: only the archive as it was.
  QStringList seen;
  // The first run creates the archive and the second replaces it with zaReplace. Both must count
  // two files.
  for (int run = 0; run < 2; ++run) {
    TZipWriter writer;
    writer.SetZipName(archive);
    writer.SetRootDir(src);
    writer.SetZipAction(zaReplace);
    writer.FilesList()->Add("*.*");
    // Each callback appends every file name then in the folder. Only a.zip, twice, may appear, so
    // at these moments no other name stood beside the archive.
    writer.OnEndZip = [&](TObject*, const String&, Int64, Int64, Int64) { seen << QDir(folder).entryList(QDir::Files); };
    EXPECT_EQ(writer.CompressFiles(), 2);
  }
  EXPECT_EQ(seen, (QStringList{"a.zip", "a.zip"}));
  // After both runs the folder holds the archive and nothing else.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"a.zip"});

  const QString dest = scratch.File("dest");
  QDir().mkpath(dest);
  seen.clear();
  TZipReader reader;
  // The listing is taken on each progress report during extraction. The check below requires that
  // no name containing "ZTP" ever appeared in the destination.
  reader.OnFilePercentDone = [&](TObject*, Integer) { seen << QDir(dest).entryList(QDir::Files); };
  Restorer(reader, archive, dest).ExtractFiles();
  EXPECT_EQ(seen.filter("ZTP"), QStringList());
  EXPECT_EQ(TreeDiff(Tree(dest), Tree(src)), "");
}

// Lowers the process's file size limit for its lifetime; writes past it fail with EFBIG.
class TFileSizeLimit {
public:
  // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
  // instead of ending the process. Only the soft limit changes; the hard limit in FOld stays as it
  // was, so the destructor can raise the soft limit back.
  explicit TFileSizeLimit(rlim_t Bytes) {
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit limited = FOld;
    limited.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // This restores the limit before the handler, so there is no moment when the low limit applies
  // while the signal could kill the process.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
private:
  // These are the limits in force before construction, both soft and hard.
  rlimit FOld{};
  // The handler that std::signal returned, put back on destruction.
  void (*FOldHandler)(int);
};

TEST(ZipFileSystem, AFailedWriteIsReportedWithTheSystemsReasonAndKeepsTheOldFile) {
  ScratchDir scratch;
  const QString src = scratch.File("src");
  // The 400000-byte file is four times the 100000-byte limit set below, so its extraction must
  // fail partway.
  WriteFile(src + "/data.bin", TextBytes(400000, 3));
  const QString archive = scratch.File("a.zip");
  ASSERT_EQ(Backup(archive, src), 1);
  const QString dest = scratch.File("dest");
  WriteFile(dest + "/data.bin", "the old file");
  TZipReader reader;
  Restorer(reader, archive, dest);
  try {
    // Declared inside the try, the limit is lifted by unwinding before the catch runs. The later
    // checks and the ScratchDir cleanup therefore work under the normal limit.
    TFileSizeLimit limit(100000);
    reader.ExtractFiles();
    ADD_FAILURE() << "no failure reported";
  } catch (const ECantWriteUCF& e) {
    // The message must carry the system's own text for EFBIG, as std::strerror gives it.
    EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << e.Message().toStdString();
  }
  // The earlier content and a folder holding only data.bin show that the partial output never
  // replaced the existing file and left no other file.
  EXPECT_EQ(ReadFile(dest + "/data.bin"), "the old file");
  EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList{"data.bin"});
  // The failed run let go of the archive: no descriptor of this process still reads it.
  const QString archivePath = QFileInfo(archive).canonicalFilePath();
  // Each entry in /proc/self/fd is a link to what that descriptor has open. QDir::System includes
  // links whose targets are not regular files, such as pipes and sockets. Comparing against the
  // canonical path catches a descriptor reached through any symlinked scratch path.
  for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    EXPECT_NE(fd.symLinkTarget(), archivePath) << fd.fileName().toStdString();
}

TEST(ZipFileSystem, AnArchiveThatCannotBeWrittenIsReportedWithTheSystemsReason) {
  // The small file is still in the write buffer when its header is rewritten;
  // the large one overflows the buffer while its data is written.
  for (const int size : {4000, 300000}) {
    ScratchDir scratch;
    WriteFile(scratch.File("src/data.bin"), RandomBytes(size, 5));
    const QString archive = scratch.File("a.zip");
    try {
      TFileSizeLimit limit(2000);
      Backup(archive, scratch.File("src"));
      ADD_FAILURE() << "no failure reported for " << size;
    } catch (const ENotEnoughRoom& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << e.Message().toStdString();
    }
    // The archive must not exist after the failure, for either size.
    EXPECT_FALSE(QFile::exists(archive)) << size;
  }
}

TEST(ZipFileSystem, AColonIsAnOrdinaryCharacterOfAName) {
  ScratchDir scratch;
  const QString src = scratch.File("src");
  for (const char* name : {"12:30.txt", "会议:记录/a:b.txt", "sub/C:x.txt"}) WriteFile(src + "/" + name, name);
  const QString archive = scratch.File("a.zip");
  ASSERT_EQ(Backup(archive, src), 3);
  TZipReader reader;
  Restorer(reader, archive, scratch.File("out"));
  // EntryPaths is read before extraction; it is sorted because the entry order is not part of the
  // check.
  QStringList paths = reader.EntryPaths();
  paths.sort();
  // QString sorts by UTF-16 code units, so digits come before letters and the CJK characters come
  // last.
  EXPECT_EQ(paths, (QStringList{"12:30.txt", "sub/C:x.txt", "会议:记录/a:b.txt"}));
  // ExtractFiles returns how many entries it wrote: all 3, colons included.
  EXPECT_EQ(reader.ExtractFiles(), 3);
  EXPECT_EQ(TreeDiff(Tree(scratch.File("out")), Tree(src)), "");
}

TEST(ZipFileSystem, ASymbolicLinkEntryBecomesAFileWithTheModeOfANewFile) {
  ScratchDir scratch;
  const QString archive = scratch.File("link.zip");
  // Each entry has create_system 3 (Unix) and a mode in the high 16 bits of external_attr.
  // 0o120777 marks a symbolic link and 0o100750 a regular file with mode 0750.
  const TProcessResult made = RunTool("python3",
                                      {"-c",
                                       "import sys, zipfile\n"
                                       "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                       "i = zipfile.ZipInfo('link'); i.create_system = 3; i.external_attr = 0o120777 << 16\n"
                                       "z.writestr(i, 'target.txt')\n"
                                       "i = zipfile.ZipInfo('tool'); i.create_system = 3; i.external_attr = 0o100750 << 16\n"
                                       "z.writestr(i, 'a program')\n"
                                       "z.close()\n",
                                       archive},
                                      scratch.Path());
  ASSERT_EQ(made.ExitCode, 0) << made.Output.toStdString();
  // With umask 027, a file created with mode 0666 gets 0666 & ~027 = 0640, the mode expected for
  // "link". The old mask is restored right after extraction.
  const mode_t oldMask = ::umask(027);
  TZipReader reader;
  Restorer(reader, archive, scratch.File("dest")).ExtractFiles();
  ::umask(oldMask);
  struct Case { const char* name; mode_t mode; };
  // "link" must come out as a plain file at 0640, while "tool" keeps its stored 0750 regardless of
  // the umask.
  for (const Case& c : std::initializer_list<Case>{{"link", 0640}, {"tool", 0750}}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(scratch.File(QString("dest/") + c.name)).constData(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }
  // The link's stored data, the target name, becomes the content of the file; no link is followed.
  EXPECT_EQ(ReadFile(scratch.File("dest/link")), "target.txt");
}

// A name written in the OEM code page makes its entry say MS-DOS host; the
// file's mode still comes back, from the archive read afresh and from the
// writer's own directory alike.
class TWriterWithDirectory : public TZipWriter {
public:
  using TZipWriter::Presented;
};

TEST(ZipFileSystem, FileModesComeBackWhateverTheNamesCodePage) {
  struct Case { QString name; mode_t mode; };
  const std::initializer_list<Case> cases = {
      {QString::fromUtf8("工资.txt"), 0600}, {"plain.txt", 0600}, {QString::fromUtf8("报表.sh"), 0750}};
  // A failed stat yields mode_t(-1), which matches no expected mode, so a missing file fails the
  // check instead of passing silently.
  const auto modeOf = [](const QString& Path) {
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
  };
  ScratchDir scratch;
  const QString src = scratch.File("src");
  for (const Case& c : cases) {
    WriteFile(src + "/" + c.name, TextBytes(300, 7));
    // The explicit chmod makes each source mode independent of the process umask.
    ASSERT_EQ(::chmod(QFile::encodeName(src + "/" + c.name).constData(), c.mode), 0);
  }
  const QString archive = scratch.File("a.zip");
  TWriterWithDirectory writer;
  writer.SetZipName(archive);
  writer.SetRootDir(src);
  writer.FilesList()->Add("*.*");
  ASSERT_EQ(writer.CompressFiles(), 3);
  for (Integer i = 0; i < writer.Count(); ++i) {
    const TZipHeaderInfo& entry = *writer.Presented()->Entry(i);
    // The high byte of VersionMadeBy is the host: 0 (MS-DOS) for the two Chinese names and 3
    // (Unix) for plain.txt.
    EXPECT_EQ(entry.VersionMadeBy >> 8, entry.FileName() == "plain.txt" ? 3 : 0) << entry.FileName().toStdString();
  }
  TZipReader fresh;
  // The writer itself serves as a reader through its TZipReader base, next to a reader that has
  // only ever opened the archive. The cast gives the braced list a single element type.
  for (TZipReader* reader : {static_cast<TZipReader*>(&writer), &fresh}) {
    const QString dest = scratch.File(reader == &fresh ? "fresh" : "written");
    Restorer(*reader, archive, dest);
    ASSERT_EQ(reader->ExtractFiles(), 3);
    for (const Case& c : cases)
      EXPECT_EQ(modeOf(dest + "/" + c.name), c.mode) << dest.toStdString() << " " << c.name.toStdString();
  }
}

TEST(ZipFileSystem, DataThatDeflateWouldEnlargeIsStored) {
  for (const QString& password : {QString(), QString("secret")}) {
    ScratchDir scratch;
    const QString src = scratch.File("src");
    // The random bytes leave deflate no room to gain, while the 300-byte text file still goes
    // through the ordinary path.
    WriteFile(src + "/a.bin", RandomBytes(150000, 4));
    WriteFile(src + "/b.txt", TextBytes(300, 5));
    const QString archive = scratch.File("a.zip");
    ASSERT_EQ(Backup(archive, src, password), 2);
    const QByteArray bytes = ReadFile(archive);
    // The name directly follows the fixed-size local header. Subtracting the header size from the
    // name's first occurrence gives the header's start.
    const qsizetype local = bytes.indexOf("a.bin") - kLocalHeaderSize;  // the local header comes first
    ASSERT_GE(local, 0);
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.constData() + local);
    // Offset 8 of a local header is the compression method.
    EXPECT_EQ(qFromLittleEndian<uint16_t>(header + 8), kMethodStored) << password.toStdString();
    const uint32_t encryptionHeader = password.isEmpty() ? 0 : 12;
    // Offset 18 is the compressed size. Traditional ZIP encryption adds its 12-byte header, so the
    // size is 150000 or 150012.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(header + 18), 150000 + encryptionHeader) << password.toStdString();

    const QStringList passwordOption = password.isEmpty() ? QStringList() : QStringList{"-P", password};
    // unzip -tq checks every entry's CRC; "-P" hands it the password when there is one.
    const TProcessResult tested = RunTool("unzip", QStringList{"-tq"} + passwordOption + QStringList{archive}, scratch.Path());
    EXPECT_EQ(tested.ExitCode, 0) << tested.Output.toStdString();
    TZipReader reader;
    reader.SetPassword(password);
    Restorer(reader, archive, scratch.File("dest")).ExtractFiles();
    EXPECT_EQ(TreeDiff(Tree(scratch.File("dest")), Tree(src)), "") << password.toStdString();
  }
}

}  // namespace
