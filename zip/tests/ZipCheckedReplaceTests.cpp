// A new archive takes its name only once it is complete, checked and on
// disk: a whole new archive never merges with the old one, a refused check
// keeps the old one, and the system calls come in the order that makes the
// name durable.
#include "ZipTestSupport.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/TestPaths.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// Points the writer at Archive, takes every file under Root with entry names relative to it, and
// compresses. The count CompressFiles returns is discarded, so callers judge the result by the
// archive itself or by an exception.
void Write(TZipWriter& Writer, const QString& Archive, const QString& Root) {
  Writer.SetZipName(Archive);
  Writer.SetRelativePaths(true);
  Writer.SetRootDir(Root);
  Writer.FilesList()->Add("*.*");
  Writer.CompressFiles();
}

// Sorted so that comparisons do not depend on the order in which the writer stored the entries.
QStringList Entries(const QString& Archive) {
  TZipReader Reader;
  Reader.SetZipName(Archive);
  QStringList Paths = Reader.EntryPaths();
  Paths.sort();
  return Paths;
}

// The first archive holds gone.txt and kept.txt. A new archive written over the same name from a
// folder with kept.txt and added.txt must drop gone.txt, and Info-ZIP must test it clean.
TEST(ZipCheckedReplace, ANewArchiveHoldsOnlyTheFilesGivenWhateverTheOldOneHeld) {
  ScratchDir Scratch;
  WriteFile(Scratch.File("old/gone.txt"), "gone");
  WriteFile(Scratch.File("old/kept.txt"), "old");
  const QString Archive = Scratch.File("a.zip");
  TZipWriter First;
  Write(First, Archive, Scratch.File("old"));
  WriteFile(Scratch.File("new/kept.txt"), "new");
  WriteFile(Scratch.File("new/added.txt"), "added");

  TZipWriter Second;
  Second.SetNewArchive(true);
  Write(Second, Archive, Scratch.File("new"));
  EXPECT_EQ(Entries(Archive), (QStringList{"added.txt", "kept.txt"}));
  // unzip -tq exits with 0 only when every entry tests good.
  EXPECT_EQ(RunTool("unzip", {"-tq", Archive}, Scratch.Path()).ExitCode, 0);

  // An archive of that name that cannot even be read is replaced all the same.
  QFile Damaged(Archive);
  // Overwrites the archive with an end-record signature followed by junk, so the old file is no
  // readable archive.
  ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Damaged.write("PK\x05\x06 cut short");
  Damaged.close();
  TZipWriter Third;
  Third.SetNewArchive(true);
  Write(Third, Archive, Scratch.File("new"));
  EXPECT_EQ(Entries(Archive), (QStringList{"added.txt", "kept.txt"}));
}

// The check reads back every entry of the written file and then throws. The throw must reach the
// caller, the old file's bytes must be untouched, and the folder must hold nothing but a.zip, so
// no temporary file is left behind.
TEST(ZipCheckedReplace, TheCheckReadsTheWholeNewArchiveAndARefusalKeepsTheOldOne) {
  ScratchDir Scratch;
  WriteFile(Scratch.File("src/a.txt"), TextBytes(50000, 1));
  WriteFile(Scratch.File("src/b.bin"), RandomBytes(20000, 2));
  const QString Folder = Scratch.File("out");
  QDir().mkpath(Folder);
  const QString Archive = Folder + "/a.zip";
  WriteFile(Archive, "the old archive");

  QByteArray Seen;
  TZipWriter Writer;
  Writer.SetNewArchive(true);
  // Written is the path of the file just made, not yet the archive's name. ASSERT_EQ inside this
  // lambda returns only from the lambda, so a wrong count skips the throw and EXPECT_THROW fails
  // as well.
  Writer.OnCheckArchive = [&](TObject*, const String& Written) {
    TZipReader Reader;
    Reader.SetZipName(Written);
    Reader.ReadZip();
    ASSERT_EQ(Reader.Count(), 2);
    for (Integer Index = 0; Index < Reader.Count(); ++Index) {
      TMemoryStream Bytes;
      Reader.ExtractToStream(Index, Bytes);
      if (Reader.Filename(Index) == "a.txt") Seen = QByteArray(static_cast<const char*>(Bytes.Memory()), int(Bytes.Size()));
    }
    throw EBadZipFile("refused by the check");
  };
  EXPECT_THROW(Write(Writer, Archive, Scratch.File("src")), EBadZipFile);
  EXPECT_EQ(Seen, TextBytes(50000, 1));
  EXPECT_EQ(ReadFile(Archive), "the old archive");
  // Hidden is included so that a dot-named temporary file would also show.
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.zip"});
}

// One byte flipped in the middle of a single 50000-byte text entry lands in its compressed data,
// so reading it into a stream must throw rather than yield wrong bytes.
TEST(ZipCheckedReplace, ADamagedEntryReadIntoAStreamIsReported) {
  ScratchDir Scratch;
  WriteFile(Scratch.File("src/a.txt"), TextBytes(50000, 3));
  const QString Archive = Scratch.File("a.zip");
  TZipWriter Writer;
  Write(Writer, Archive, Scratch.File("src"));
  QByteArray Bytes = ReadFile(Archive);
  Bytes[Bytes.size() / 2] = char(Bytes[Bytes.size() / 2] ^ 0x55);
  WriteFile(Archive, Bytes);
  TZipReader Reader;
  Reader.SetZipName(Archive);
  TMemoryStream Out;
  EXPECT_THROW(Reader.ExtractToStream(0, Out), EBadZipEntry);
}

// Two passes with the same path: in the first no file is there and the name is given by link; in
// the second the first pass's archive is there and is renamed over.
TEST(ZipCheckedReplace, TheArchiveIsOnDiskBeforeItIsNamedAndItsNameBeforeTheRunEnds) {
  ScratchDir Scratch;
  WriteFile(Scratch.File("src/a.txt"), TextBytes(5000, 4));
  const QString Folder = Scratch.File("out");
  QDir().mkpath(Folder);
  for (const bool Replacing : {false, true}) {
    const QString Archive = Folder + "/a.zip";
    QStringList Log;
    {
      // Constructed with no failure point, it is used here only for the log of calls, which is
      // copied out before it goes.
      TFailingFileOperations Record;
      TZipWriter Writer;
      Writer.SetNewArchive(true);
      Write(Writer, Archive, Scratch.File("src"));
      Log = Record.Log();
    }
    // Returns the index of the first log line at or after From that starts with Prefix, or -1 if
    // there is none.
    const auto Find = [&](const QString& Prefix, qsizetype From = 0) {
      for (qsizetype Index = From; Index < Log.size(); ++Index)
        if (Log[Index].startsWith(Prefix)) return Index;
      return qsizetype(-1);
    };
    // The data, then the name (a link to a new name, or a rename over the old one), then the folder.
    const qsizetype Synced = Find("fsync " + Folder + "/");
    const qsizetype Named = Replacing ? Find("rename ") : Find("link ");
    // Searching from Named finds only a folder fsync made after the name was given; if there is
    // none it is -1, and the ASSERT_GT below fails.
    const qsizetype FolderSynced = Find("fsync " + Folder, Named);
    ASSERT_GE(Synced, 0) << Log.join('\n').toStdString();
    EXPECT_GT(Named, Synced) << Log.join('\n').toStdString();
    ASSERT_GT(FolderSynced, Named) << Log.join('\n').toStdString();
    // The prefix also matches files inside the folder, so the line must equal the folder's own
    // fsync exactly.
    EXPECT_EQ(Log[FolderSynced], "fsync " + Folder);
    EXPECT_EQ(Entries(Archive), QStringList{"a.txt"}) << Replacing;
  }
}

// A run cut short may leave its temporary file in the archive's folder: the writer names it
// as soon as it exists, so that only such files are ever removed later.
TEST(ZipCheckedReplace, ATemporaryNameInTheArchivesFolderIsToldOnceItExists) {
  // OnTempFileNamed must fire once, with the file already present in the archive's own folder and
  // named with the ZTP prefix; after the run only a.zip remains there.
  ScratchDir Scratch;
  WriteFile(Scratch.File("src/a.txt"), "new");
  const QString Folder = Scratch.File("out");
  const QString Archive = Folder + "/a.zip";
  WriteFile(Archive, "the old archive");
  QStringList Told;
  TZipWriter Writer;
  Writer.SetNewArchive(true);
  Writer.OnTempFileNamed = [&Told](TObject*, const String& Name) {
    // Records the folder and whether the file exists at the moment of the callback.
    Told << QString("%1 %2").arg(QFileInfo(Name).absolutePath(), QFileInfo(Name).isFile() ? "there" : "missing");
    EXPECT_TRUE(QFileInfo(Name).fileName().startsWith("ZTP")) << Name.toStdString();
  };
  Write(Writer, Archive, Scratch.File("src"));
  EXPECT_EQ(Told, QStringList{QFileInfo(Folder).absoluteFilePath() + " there"});
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.zip"});
  EXPECT_EQ(Entries(Archive), QStringList{"a.txt"});
}

// Fails the FailAt-th file call, with EIO on odd counts and ENOSPC on even ones, and repeats until
// a run makes no failure happen. Each run must leave either the old bytes with an error giving the
// system's reason, or a whole new archive.
TEST(ZipCheckedReplace, AFailedCallAtAnyPointLeavesTheOldArchiveOrAWholeNewOne) {
  ScratchDir Scratch;
  WriteFile(Scratch.File("src/a.txt"), TextBytes(200000, 5));
  WriteFile(Scratch.File("src/b.bin"), RandomBytes(100000, 6));
  const QString Folder = Scratch.File("out");
  QDir().mkpath(Folder);
  const QString Archive = Folder + "/a.zip";
  const QByteArray Old = "the old archive";
  for (int FailAt = 1;; ++FailAt) {
    // The old bytes are written again before each attempt, since the previous pass may have
    // replaced them.
    WriteFile(Archive, Old);
    const int Errno = FailAt % 2 ? EIO : ENOSPC;
    bool Failed = false;
    String Reason;
    String Call;
    {
      TFailingFileOperations Fail(FailAt, Errno);
      try {
        TZipWriter Writer;
        Writer.SetNewArchive(true);
        Write(Writer, Archive, Scratch.File("src"));
      } catch (const Exception& E) {
        Reason = E.Message();
      }
      // Read inside the scope, while Fail still exists.
      Failed = Fail.Failed();
      Call = Fail.FailedCall();
    }
    // FailAt is now beyond the number of calls a whole run makes, so every point has been tried.
    if (!Failed) break;
    // An error with the old bytes still in place means the failure came before the name was given,
    // and the message must carry strerror of the injected errno.
    if (!Reason.isEmpty() && ReadFile(Archive) == Old) {
      EXPECT_TRUE(Reason.contains(QString::fromLocal8Bit(std::strerror(Errno)))) << FailAt << ": " << Reason.toStdString();
    } else {
      // Only the last step, the folder's trip to disk, fails after the name is given.
      EXPECT_TRUE(Reason.isEmpty() || Reason.contains("folder")) << FailAt << ": " << Reason.toStdString();
      // Otherwise the new archive holds the name and must be complete; Call tells which operation
      // was made to fail.
      EXPECT_EQ(RunTool("unzip", {"-tq", Archive}, Folder).ExitCode, 0) << FailAt << ": " << Call.toStdString();
    }
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.zip"}) << FailAt;
    // Ends the loop should failures keep happening past a thousand calls.
    ASSERT_LT(FailAt, 1000);
  }
}

}  // namespace
