// Damaged, truncated, foreign and hostile archives: archives that cannot be
// read raise, damaged entries are told of and left out, and no file outside
// the extraction folder (or already there) is harmed.
#include "ZipTestSupport.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/TestPaths.h"
#include "zip/ZipCrc32.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// Sets a reader up to extract every entry into Dest, recreating stored folders and overwriting
// existing files, and returns the same reader so a call such as ExtractFiles can follow directly.
TZipReader* Restorer(TZipReader& Reader, const QString& Archive, const QString& Dest) {
  Reader.SetDoAll(true);
  Reader.SetZipName(Archive);
  Reader.SetOverwriteMode(TUZOverwriteMode::Always);
  Reader.SetRecreateDirs(true);
  Reader.SetDestDir(Dest);
  return &Reader;
}

// A damaged entry raises nothing: OnBadCRC gets both values, the old file stays and nothing
// of the entry is left behind, and the run goes on with the next entry, which alone counts.
TEST(ZipDamage, AFlippedByteIsToldAsABadCRCAndTheRunGoesOn) {
  // Runs the same damage checks on two contents: a large, compressible text and a small block of
  // random bytes.
  for (const QByteArray& content : {TextBytes(200000, 1), RandomBytes(3000, 2)}) {
    ScratchDir scratch;
    const QString archive = OneFileArchive(scratch.Path(), content);
    WriteFile(scratch.File("src/next.txt"), "the next entry");
    TZipWriter writer;
    writer.SetZipName(archive);
    writer.SetRootDir(scratch.File("src"));
    writer.FilesList()->Add("next.txt");
    ASSERT_EQ(writer.CompressFiles(), 1);
    QByteArray bytes = ReadFile(archive);
    // The offset skips the local header and the 8-byte name "data.bin", then goes 100 bytes into
    // the first entry's data. XOR with 0x5A changes the byte whatever its value, so the data no
    // longer matches its CRC.
    bytes[kLocalHeaderSize + 8 + 100] = char(bytes[kLocalHeaderSize + 8 + 100] ^ 0x5A);
    WriteFile(archive, bytes);

    const QString dest = scratch.File("dest");
    WriteFile(dest + "/data.bin", "the old file");
    // Each OnBadCRC call is recorded here, so the values and the entry index can be checked after
    // the run.
    struct TBadCRC {
      uint32_t Calculated, Stored;
      Integer Index;
    };
    QList<TBadCRC> badCrcs;
    QList<Integer> completed;
    TZipReader reader;
    reader.OnBadCRC = [&](TObject*, uint32_t CalcCRC, uint32_t StoredCRC, Integer FileIndex) {
      badCrcs << TBadCRC{CalcCRC, StoredCRC, FileIndex};
    };
    reader.OnUnZipComplete = [&](TObject*, Integer FileCount) { completed << FileCount; };
    // Only next.txt counts toward the result; the damaged entry is reported but not counted.
    EXPECT_EQ(Restorer(reader, archive, dest)->ExtractFiles(), 1);
    ASSERT_EQ(badCrcs.size(), 1);
    EXPECT_EQ(reader.Filename(badCrcs[0].Index), "data.bin");
    // The stored value must be the CRC of the untouched content, so the event reports the header's
    // CRC next to the one computed from the damaged bytes.
    EXPECT_EQ(badCrcs[0].Stored, ZipCrc32(reinterpret_cast<const uint8_t*>(content.constData()), size_t(content.size())));
    EXPECT_NE(badCrcs[0].Calculated, badCrcs[0].Stored);
    EXPECT_EQ(completed, QList<Integer>{1});
    // The damaged entry must not replace or truncate the file already in dest.
    EXPECT_EQ(Tree(dest), (QMap<QString, QByteArray>{{"data.bin", "the old file"}, {"next.txt", "the next entry"}}));
    // The run leaves the reader's file list empty, even though DoAll was used.
    EXPECT_EQ(reader.FilesList()->Count(), 0);
  }
}

// An archive the disk fails to read is not damaged: the read error leaves the run with the
// system's reason, no entry is called bad and the old file stays.
TEST(ZipDamage, AnArchiveTheDiskCannotReadRaisesItsReadError) {
  ScratchDir scratch;
  const QString archive = OneFileArchive(scratch.Path(), RandomBytes(100000, 4));
  const QString dest = scratch.File("dest");
  WriteFile(dest + "/data.bin", "the old file");
  TZipReader reader;
  int badCrcs = 0;
  reader.OnBadCRC = [&](TObject*, uint32_t, uint32_t, Integer) { ++badCrcs; };
  // The directory is read before the failing disk is installed, so only the later reads of entry
  // data hit the injected EIO.
  Restorer(reader, archive, dest)->ReadZip();
  TFailingFileOperations disk(0, EIO);
  disk.FailReadsFrom(archive, 50000);
  try {
    reader.ExtractFiles();
    ADD_FAILURE() << "a read error passed";
  } catch (const EReadError& e) {
    // The raised message must carry the system's own text for EIO, so the cause of the failure is
    // not lost.
    EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(EIO)))) << e.Message().toStdString();
  }
  EXPECT_EQ(badCrcs, 0);
  EXPECT_EQ(ReadFile(dest + "/data.bin"), "the old file");
  // Besides the old file keeping its bytes, no partial or extra file may appear next to it.
  EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList{"data.bin"});
}

// Each broken input must throw, write nothing, leave the file list empty and still fire
// OnUnZipComplete exactly once, with 0.
TEST(ZipDamage, TruncatedAndForeignArchivesRaise) {
  ScratchDir scratch;
  const QByteArray whole = ReadFile(OneFileArchive(scratch.Path(), TextBytes(50000, 3)));
  const QString dest = scratch.File("dest");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // left(200) stops inside the 50000-byte entry's data. Dropping the last 30 bytes removes the
  // 22-byte end record and part of the central directory. The last two inputs hold no archive at
  // all.
  for (const Case& c : std::initializer_list<Case>{{"cut in the data", whole.left(200)},
                                                   {"cut in the directory", whole.left(whole.size() - 30)},
                                                   {"not a zip", QByteArray("just some text, no archive here")},
                                                   {"too short", QByteArray("PK")}}) {
    const QString archive = scratch.File("broken.zip");
    WriteFile(archive, c.bytes);
    TZipReader reader;
    reader.FilesList()->Add("data.bin");
    QList<Integer> completed;
    reader.OnUnZipComplete = [&](TObject*, Integer FileCount) { completed << FileCount; };
    EXPECT_ANY_THROW(Restorer(reader, archive, dest)->ExtractFiles()) << c.what;
    EXPECT_FALSE(QFile::exists(dest + "/data.bin")) << c.what;
    EXPECT_EQ(reader.FilesList()->Count(), 0) << c.what;
    EXPECT_EQ(completed, QList<Integer>{0}) << c.what;
  }
  // A directory offset that points past the end: the entries are found
  // again from their local headers.
  QByteArray lying = whole;
  // The central directory offset sits at bytes 16 to 19 of the end record. Setting byte 19, its
  // most significant byte, to 0x70 makes the offset at least 0x70000000, far past the end of this
  // small file.
  const qsizetype end = lying.lastIndexOf(QByteArray("PK\x05\x06", 4));
  lying[end + 19] = char(0x70);
  const QString archive = scratch.File("lying.zip");
  WriteFile(archive, lying);
  TZipReader reader;
  // Despite the false offset, the one entry must still be extracted whole, which shows the reader
  // fell back to scanning local headers.
  EXPECT_EQ(Restorer(reader, archive, dest)->ExtractFiles(), 1);
  EXPECT_EQ(ReadFile(dest + "/data.bin"), TextBytes(50000, 3));
}

// Builds an archive whose second entry carries Name byte for byte. The name is assigned after the
// ZipInfo is made so that it bypasses the clean-up Python's constructor applies to names. Any old
// archive is removed first so each call starts fresh.
QString ArchiveWithName(const ScratchDir& Scratch, const char* Name) {
  const QString archive = Scratch.File("named.zip");
  QFile::remove(archive);
  CraftArchive(Scratch.Path(), archive,
               QString("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                       "z.writestr('fine.txt', 'ok')\n"
                       "i = zipfile.ZipInfo('x'); i.filename = r'%1'\n"
                       "z.writestr(i, 'named')\n"
                       "z.close()\n").arg(Name));
  return archive;
}

// Because fine.txt is the first entry, the empty dest checked below shows that every name is
// checked before any entry is written.
TEST(ZipDamage, NamesThatClimbOutOfTheTargetFolderAreRefusedBeforeAnythingIsWritten) {
  ScratchDir scratch;
  const QString dest = scratch.File("inside/dest");
  for (const char* name : {"../x", "a/../../x", "C:..\\x", "a/.."}) {
    // The inside folder is rebuilt for each name, so an earlier case cannot leave anything behind
    // for the next one.
    QDir(scratch.File("inside")).removeRecursively();
    QDir().mkpath(dest);
    TZipReader reader;
    EXPECT_THROW(Restorer(reader, ArchiveWithName(scratch, name), dest)->ExtractFiles(), EUnsafeZipEntry) << name;
    // EntryPaths must raise too, so the refusal belongs to path resolution and not only to
    // extraction.
    EXPECT_THROW(reader.EntryPaths(), EUnsafeZipEntry) << name;
    EXPECT_EQ(QDir(dest).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList()) << name;
    // Nothing may appear beside dest either, which catches a write that climbed one level up.
    EXPECT_EQ(QDir(scratch.File("inside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"dest"}) << name;
  }
}

// A name that starts at a root, or on a drive, is taken from there below
// the target folder; without RecreateDirs every file goes to the target
// folder itself, and no stored folder can lead anywhere.
TEST(ZipDamage, NamesFromARootOrADriveLandBelowTheTargetFolder) {
  // Each case gives a stored name, the RecreateDirs setting, the root folder to strip, and the
  // path below dest where the entry must land.
  struct Case {
    const char* name;
    bool recreate;
    const char* root;
    const char* lands;
  };
  // For example, "C:\\data\\x\\a.txt" with root "C:\\data\\" loses the root and lands at x/a.txt.
  // "C:x" has no separator and stays a plain file name. Without RecreateDirs only the last name
  // part is kept, so every case of that kind gives "x".
  for (const Case& c : std::initializer_list<Case>{{"/etc/x", true, "", "etc/x"},
                                                   {"C:\\x", true, "", "x"},
                                                   {"C:sub\\x", true, "", "sub/x"},
                                                   {"C:x", true, "", "C:x"},
                                                   {"C:\\data\\x\\a.txt", true, "C:\\data\\", "x/a.txt"},
                                                   {"../x", false, "", "x"},
                                                   {"/etc/x", false, "", "x"},
                                                   {"C:..\\x", false, "", "x"}}) {
    ScratchDir scratch;
    const QString dest = scratch.File("inside/dest");
    QDir().mkpath(dest);
    TZipReader reader;
    // Restorer turns RecreateDirs on, so each case switches it to its own setting afterwards.
    Restorer(reader, ArchiveWithName(scratch, c.name), dest)->SetRecreateDirs(c.recreate);
    reader.SetRootDir(c.root);
    EXPECT_EQ(reader.ExtractFiles(), 2) << c.name;
    EXPECT_EQ(Tree(dest), (QMap<QString, QByteArray>{{"fine.txt", "ok"}, {c.lands, "named"}})) << c.name;
    EXPECT_EQ(QDir(scratch.File("inside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"dest"}) << c.name;
  }
}

// dest/link points at a folder outside dest. An entry named link/x.txt would write through the
// link unless the reader checks the folders it walks into.
TEST(ZipDamage, FoldersReachedThroughSymbolicLinksAreRefused) {
  ScratchDir scratch;
  const QString dest = scratch.File("dest");
  const QString outside = scratch.File("outside");
  QDir().mkpath(dest);
  QDir().mkpath(outside);
  ASSERT_TRUE(QFile::link(outside, dest + "/link"));
  const QString archive = scratch.File("link.zip");
  const QString script = QString("import zipfile\nzipfile.ZipFile(r'%1', 'w').writestr('link/x.txt', 'escaped')\n").arg(archive);
  ASSERT_EQ(RunTool("python3", {"-c", script}, scratch.Path()).ExitCode, 0);
  TZipReader reader;
  EXPECT_THROW(Restorer(reader, archive, dest)->ExtractFiles(), EUnsafeZipEntry);
  EXPECT_FALSE(QFile::exists(outside + "/x.txt"));
}

// OnStartZipInfo asks to stop, so the update is canceled partway. The archive must keep its exact
// bytes, and no temporary file matching ZTP* may remain in the scratch folder.
TEST(ZipDamage, AFailedUpdateLeavesTheOldArchiveWhole) {
  ScratchDir scratch;
  const QString archive = OneFileArchive(scratch.Path(), TextBytes(20000, 4));
  const QByteArray before = ReadFile(archive);
  WriteFile(scratch.File("src/second.txt"), TextBytes(1000, 5));
  TZipWriter writer;
  writer.SetZipName(archive);
  writer.SetRootDir(scratch.File("src"));
  writer.FilesList()->Add("second.txt");
  writer.OnStartZipInfo = [](TObject*, Integer, Int64, TEndCentral&, bool& StopNow) { StopNow = true; };
  EXPECT_THROW(writer.CompressFiles(), EUserCanceled);
  EXPECT_EQ(ReadFile(archive), before);
  EXPECT_EQ(QDir(scratch.Path()).entryList({"ZTP*"}, QDir::Files), QStringList());
  EXPECT_EQ(writer.FilesList()->Count(), 0);

  // An archive that is not one stays as it is too.
  WriteFile(archive, "not an archive");
  writer.FilesList()->Add("second.txt");
  // In this mode an existing file that is not an archive makes CompressFiles raise ENotAZipFile
  // rather than replace the file.
  writer.SetIncompleteZipMode(izAssumeNotAZip);
  EXPECT_THROW(writer.CompressFiles(), ENotAZipFile);
  EXPECT_EQ(ReadFile(archive), "not an archive");
}

}  // namespace

namespace {

// The size 0xFFFFFFFF + 1 is 4 GiB, one byte more than a 32-bit size field can hold. Writing it
// must raise EZipTooLarge and leave no archive behind.
TEST(ZipLimits, WhatTheFormatCannotHoldIsRefusedInsteadOfWrapped) {
  ScratchDir scratch;
  const QString archive = scratch.File("big.zip");
  {
    // A sparse file one byte past 4 GiB costs no disk space.
    QFile huge(scratch.File("src/huge.bin"));
    QDir().mkpath(scratch.File("src"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(Int64(0xFFFFFFFF) + 1));
  }
  TZipWriter writer;
  writer.SetZipName(archive);
  writer.SetRootDir(scratch.File("src"));
  writer.FilesList()->Add("huge.bin");
  EXPECT_THROW(writer.CompressFiles(), EZipTooLarge);
  EXPECT_FALSE(QFile::exists(archive));

  // Folder lines need no folder on disk: a cheap way to ask for 65 536 entries.
  writer.SetStorePaths(true);
  // i runs from 0 to 0xFFFF, which gives 65536 folder lines, one more than a 16-bit entry count
  // holds.
  for (int i = 0; i <= 0xFFFF; ++i) writer.FilesList()->Add(QString("d%1/").arg(i));
  EXPECT_THROW(writer.CompressFiles(), EZipTooLarge);
  EXPECT_FALSE(QFile::exists(archive));
  EXPECT_EQ(QDir(scratch.Path()).entryList({"ZTP*"}, QDir::Files), QStringList());
}

}  // namespace

namespace {

TEST(ZipHostile, ANulInANameIsRefusedBeforeAnythingIsWritten) {
  ScratchDir scratch;
  const QString dest = scratch.File("dest");
  WriteFile(dest + "/victim.txt", "keep me");
  QFile::setPermissions(dest + "/victim.txt", QFile::ReadOwner);
  const QString archive = scratch.File("nul.zip");
  CraftArchive(scratch.Path(), archive,
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
               "i = zipfile.ZipInfo('x'); i.filename = 'victim.txt' + chr(0) + '.png'\n"
               "z.writestr(i, 'replaced')\n"
               "z.close()\n");
  // The name must be refused in both overwrite modes, so the result does not depend on whether
  // replacing files is allowed.
  for (TUZOverwriteMode mode : {TUZOverwriteMode::Never, TUZOverwriteMode::Always}) {
    TZipReader reader;
    Restorer(reader, archive, dest)->SetOverwriteMode(mode);
    // A name cut at the NUL would read victim.txt, so the refusal must come before the existing
    // file can be touched.
    EXPECT_THROW(reader.ExtractFiles(), EUnsafeZipEntry);
    EXPECT_EQ(ReadFile(dest + "/victim.txt"), "keep me");
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList{"victim.txt"});
  }
}

// Python functions that make the headers of a stored entry: `declared` is the
// uncompressed size it says, its data's own size unless given.
const QString kStoredHeaders =
    "import sys, struct, zlib\n"
    "def local(name, data, declared=None):\n"
    "    declared = len(data) if declared is None else declared\n"
    "    return struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x21, zlib.crc32(data[:declared]), len(data),\n"
    "                       declared, len(name), 0) + name + data\n"
    "def central(name, data, offset, declared=None):\n"
    "    declared = len(data) if declared is None else declared\n"
    "    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0x21, zlib.crc32(data[:declared]),\n"
    "                       len(data), declared, len(name), 0, 0, 0, 0, 0, offset) + name\n";

// The central directory places b.txt at offset 35. That is a.txt's 30-byte local header plus its
// 5-byte name, which is exactly where inner begins inside a.txt's data.
TEST(ZipHostile, EntriesThatShareDataAreRefused) {
  ScratchDir scratch;
  const QString archive = scratch.File("overlap.zip");
  // a.txt holds b.txt's local header and data: one set of bytes, two entries.
  CraftArchive(scratch.Path(), archive,
               kStoredHeaders +
               "inner = local(b'b.txt', b'hello')\n"
               "blob = local(b'a.txt', inner)\n"
               "cd = central(b'a.txt', inner, 0) + central(b'b.txt', b'hello', 35)\n"
               "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 2, 2, len(cd), len(blob), 0)\n"
               "open(sys.argv[1], 'wb').write(blob + cd + end)\n");
  const QString dest = scratch.File("dest");
  TZipReader reader;
  EXPECT_THROW(Restorer(reader, archive, dest)->ExtractFiles(), EBadZipFile);
  // The dest folder must not even be created, so the overlap is found before any entry is written.
  EXPECT_EQ(Tree(dest).keys(), QStringList());
}

// A stored entry holding more bytes than it declares is damaged: reported as
// a bad CRC, nothing left behind, the old file kept.
TEST(ZipHostile, StoredDataLongerThanDeclaredIsADamagedEntry) {
  // The entry declares 100 bytes but holds 40000. Its CRC covers only the first 100, so the extra
  // bytes are the only sign of damage.
  ScratchDir scratch;
  const QString archive = scratch.File("long.zip");
  CraftArchive(scratch.Path(), archive,
               kStoredHeaders +
               "blob = local(b'data.bin', b'x' * 40000, 100)\n"
               "cd = central(b'data.bin', b'x' * 40000, 0, 100)\n"
               "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(cd), len(blob), 0)\n"
               "open(sys.argv[1], 'wb').write(blob + cd + end)\n");
  const QString dest = scratch.File("dest");
  WriteFile(dest + "/data.bin", "the old file");
  TZipReader reader;
  int badCrcs = 0;
  reader.OnBadCRC = [&](TObject*, uint32_t, uint32_t, Integer) { ++badCrcs; };
  EXPECT_EQ(Restorer(reader, archive, dest)->ExtractFiles(), 0);
  EXPECT_EQ(badCrcs, 1);
  EXPECT_EQ(ReadFile(dest + "/data.bin"), "the old file");
  EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList{"data.bin"});
  TMemoryStream stream;
  // Extracting to a stream raises EBadZipEntry instead of reporting the damage through OnBadCRC.
  EXPECT_THROW(reader.ExtractToStream(0, stream), EBadZipEntry);
}

// 70000 entries exceed the 16-bit count, so Python's zipfile adds a 64-bit end record, and the
// reader must report every entry.
TEST(ZipHostile, MoreEntriesThanTheOldCountHoldsAreNeverDropped) {
  ScratchDir scratch;
  const QString archive = scratch.File("many.zip");
  CraftArchive(scratch.Path(), archive,
               "import sys, zipfile\n"
               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
               "    for i in range(70000): z.writestr('f%d' % i, '')\n");
  TZipReader reader;
  reader.SetZipName(archive);
  reader.ReadZip();
  EXPECT_EQ(reader.Count(), 70000);

  // The same archive from a writer that lets the 16-bit count wrap and adds no 64-bit record.
  QByteArray bytes = ReadFile(archive);
  const qsizetype zip64 = bytes.lastIndexOf(QByteArray("PK\x06\x06", 4));
  const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
  ASSERT_GT(zip64, 0);
  // The splice removes everything from the 64-bit end record up to the classic end record, which
  // now starts at offset zip64.
  QByteArray wrapped = bytes.left(zip64) + bytes.mid(end);
  // The two 16-bit entry counts sit at offsets 8 and 10 of the end record.
  const qsizetype count = zip64 + 8;
  for (qsizetype at : {count, count + 2}) {
    // 70000 & 0xFFFF is 4464 (0x1170), the count a wrapping writer stores. The reader must raise
    // EZipTooLarge rather than read only 4464 entries.
    wrapped[at] = char(70000 & 0xFF);
    wrapped[at + 1] = char((70000 >> 8) & 0xFF);
  }
  WriteFile(archive, wrapped);
  TZipReader wrappedReader;
  wrappedReader.SetZipName(archive);
  EXPECT_THROW(wrappedReader.ReadZip(), EZipTooLarge);
}

}  // namespace
