// How the reader and writer components choose, name, skip and report entries.
#include "ZipTestSupport.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/TestPaths.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// A scratch tree of three files, one in a subfolder, with the archive beside src rather than
// inside it. Scratch must stay declared first, since Src and Archive are initialized from it. Zip
// adds the lines, runs Setup after them and before compression, and returns the writer's count.
struct TFixture {
  ScratchDir Scratch;
  QString Src = Scratch.File("src");
  QString Archive = Scratch.File("a.zip");
  TFixture() {
    WriteFile(Src + "/a.txt", TextBytes(3000, 1));
    WriteFile(Src + "/sub/b.txt", TextBytes(2000, 2));
    WriteFile(Src + "/pic.jpg", RandomBytes(4000, 3));
  }
  Integer Zip(const QStringList& Lines, const std::function<void(TZipWriter&)>& Setup = {}) {
    TZipWriter writer;
    writer.SetZipName(Archive);
    writer.SetRelativePaths(true);
    writer.SetRootDir(Src);
    for (const QString& line : Lines) writer.FilesList()->Add(line);
    if (Setup) Setup(writer);
    return writer.CompressFiles();
  }
  // unzip -Z1 prints one entry path per line; empty pieces from the final newline are dropped.
  QStringList Listing() const { return RunTool("unzip", {"-Z1", Archive}, Scratch.Path()).Output.split('\n', Qt::SkipEmptyParts); }
};

TEST(ZipReaderProperties, KeepTheirFormsAndReportBadIndexes) {
  TZipReader reader;
  reader.SetDestDir("/data/");
  // DestDir drops a trailing slash while RootDir gains one, and an empty RootDir stays empty.
  EXPECT_EQ(reader.DestDir(), "/data");
  reader.SetRootDir("/data");
  EXPECT_EQ(reader.RootDir(), "/data/");
  reader.SetRootDir("");
  EXPECT_EQ(reader.RootDir(), "");
  EXPECT_EQ(reader.ThisVersion(), 223);

  TFixture f;
  ASSERT_EQ(f.Zip({"*.*"}), 3);
  reader.SetZipName(f.Archive);
  reader.ReadZip();
  ASSERT_EQ(reader.Count(), 3);
  try {
    // An index equal to Count is one past the end, so it throws EListError with the index in its
    // message.
    reader.Filename(reader.Count());
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "Index 3 is out of range");
  }
  // File names are case-sensitive here, so the upper-cased path names no file and the reader holds
  // no entries.
  reader.SetZipName(f.Archive.toUpper());  // the name in other letters is another file
  EXPECT_EQ(reader.Count(), 0);
  reader.SetZipName(f.Archive);
  reader.ReadZip();
  // ByName orders by the stored path, so sub/b.txt sorts after pic.jpg, while Filename gives only
  // the name part.
  reader.Sort(ByName);
  EXPECT_EQ(reader.Filename(0), "a.txt");
  EXPECT_EQ(reader.Filename(2), "b.txt");
  // ResetArchive clears both the entries and the archive name.
  reader.ResetArchive();
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_EQ(reader.ZipName(), "");
}

TEST(ZipExtraction, ChoosesEntriesAndFoldersByTheSettings) {
  TFixture f;
  ASSERT_EQ(f.Zip({"*.*"}), 3);
  struct Case {
    const char* what;
    bool doAll, recreate;
    QStringList masks;
    Integer count;
    QStringList files;
    QString rootDir = {};
  };
  // Without DoAll and with no masks nothing is chosen. RecreateDirs off drops the stored folders.
  // A RootDir of sub, matched in either letter case, is taken off sub/b.txt, leaving b.txt at the
  // top.
  for (const Case& c : std::initializer_list<Case>{
           {"everything", true, true, {}, 3, {"a.txt", "pic.jpg", "sub/b.txt"}},
           {"nothing asked", false, true, {}, 0, {}},
           {"flattened", true, false, {}, 3, {"a.txt", "b.txt", "pic.jpg"}},
           {"by mask", false, true, {"*.txt"}, 2, {"a.txt", "sub/b.txt"}},
           {"by folder mask", false, true, {"sub/*"}, 1, {"sub/b.txt"}},
           {"root folder taken off", true, true, {}, 3, {"a.txt", "b.txt", "pic.jpg"}, "sub"},
           {"root in other letters taken off too", true, true, {}, 3, {"a.txt", "b.txt", "pic.jpg"}, "SUB"}}) {
    // One destination per case, spaces replaced, so no case sees another's files.
    const QString dest = f.Scratch.File(QString("out-%1").arg(c.what).replace(' ', '_'));
    TZipReader reader;
    Integer announced = -1;
    // Holds the number the reader announces before extracting, which must equal the count it
    // returns.
    reader.OnStartUnZipInfo = [&](TObject*, Integer NumFiles, Int64, bool&) { announced = NumFiles; };
    reader.SetZipName(f.Archive);
    reader.SetDoAll(c.doAll);
    reader.SetRecreateDirs(c.recreate);
    reader.SetOverwriteMode(TUZOverwriteMode::Always);
    reader.SetDestDir(dest);
    reader.SetRootDir(c.rootDir);
    for (const QString& m : c.masks) reader.FilesList()->Add(m);
    EXPECT_EQ(reader.ExtractFiles(), c.count) << c.what;
    EXPECT_EQ(announced, c.count) << c.what;
    EXPECT_EQ(Tree(dest).keys(), c.files) << c.what;
    // The masks are used up by the run, leaving FilesList empty in each case.
    EXPECT_EQ(reader.FilesList()->Count(), 0) << c.what;
  }
}

// Folder entries: chosen only with RecreateDirs, but DoAll takes every entry
// and counts a folder entry as extracted.
TEST(ZipExtraction, FolderEntriesCountUnderDoAll) {
  ScratchDir scratch;
  const QString archive = scratch.File("folders.zip");
  CraftArchive(scratch.Path(), archive,
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
               "z.writestr('sub/', '')\n"
               "z.writestr('sub/b.txt', 'b')\n"
               "z.writestr('a.txt', 'a')\n"
               "z.close()\n");
  struct Case {
    bool doAll, recreate;
    Integer announced, count;
    QStringList files;
  };
  // With RecreateDirs off, the folder entry is neither announced nor made and b.txt lands at the
  // top, yet DoAll still counts it: 2 announced, 3 returned. Without DoAll, the mask counts the
  // folder entry only when folders are recreated.
  for (const Case& c : std::initializer_list<Case>{{true, false, 2, 3, {"a.txt", "b.txt"}},
                                                   {true, true, 3, 3, {"a.txt", "sub/b.txt"}},
                                                   {false, false, 2, 2, {"a.txt", "b.txt"}},
                                                   {false, true, 3, 3, {"a.txt", "sub/b.txt"}}}) {
    SCOPED_TRACE(testing::Message() << c.doAll << c.recreate);
    const QString dest = scratch.File(QString("out%1%2").arg(c.doAll).arg(c.recreate));
    TZipReader reader;
    Integer announced = -1;
    reader.OnStartUnZipInfo = [&](TObject*, Integer NumFiles, Int64, bool&) { announced = NumFiles; };
    reader.SetZipName(archive);
    reader.SetDoAll(c.doAll);
    reader.SetRecreateDirs(c.recreate);
    reader.SetDestDir(dest);
    // Without DoAll, this mask is what chooses entries.
    if (!c.doAll) reader.FilesList()->Add("*");
    EXPECT_EQ(reader.ExtractFiles(), c.count);
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(Tree(dest).keys(), c.files);
  }
}

// A folder entry whose folder cannot be made (a file of its name came first) is skipped
// saying why and not counted, so a caller comparing the count with the entries sees it.
TEST(ZipExtraction, AFolderThatCannotBeMadeIsSkippedAndNotCounted) {
  ScratchDir scratch;
  const QString archive = scratch.File("clash.zip");
  CraftArchive(scratch.Path(), archive,
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
               "z.writestr('x', 'file')\n"
               "z.writestr('x/', '')\n"
               "z.writestr('a.txt', 'a')\n"
               "z.close()\n");
  const QString dest = scratch.File("dest");
  TZipReader reader;
  QStringList skips;
  reader.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String& FName, Integer, bool&) {
    // Each skip becomes its reason number, bare name and SkipCause, which is read while the skip
    // is being reported.
    skips << QStringLiteral("%1 %2: %3").arg(int(Reason)).arg(QFileInfo(FName).fileName(), reader.SkipCause());
  };
  reader.SetZipName(archive);
  reader.SetDoAll(true);
  reader.SetRecreateDirs(true);
  reader.SetDestDir(dest);
  // Only x and a.txt count; x/ cannot be made because the file x came first, so it is skipped with
  // srCreateError.
  EXPECT_EQ(reader.ExtractFiles(), 2);
  ASSERT_EQ(skips.size(), 1);
  EXPECT_TRUE(skips[0].startsWith(QStringLiteral("%1 ").arg(int(srCreateError)))) << skips[0].toStdString();
  EXPECT_TRUE(skips[0].contains(QStringLiteral("Cannot create folder"))) << skips[0].toStdString();
  EXPECT_EQ(Tree(dest).keys(), (QStringList{"a.txt", "x"}));
}

// No destination folder means the current one, with the stored folders below
// it; never the root of the file system.
TEST(ZipExtraction, AnEmptyDestDirIsTheCurrentFolder) {
  TFixture f;
  ASSERT_EQ(f.Zip({"*.*"}), 3);
  const QString here = f.Scratch.File("here");
  QDir().mkpath(here);
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(here));
  // Puts the working folder back even when an assertion ends the test early.
  const TScopeGuard back([&] { QDir::setCurrent(before); });
  TZipReader reader;
  reader.SetZipName(f.Archive);
  reader.SetDoAll(true);
  reader.SetRecreateDirs(true);
  // An empty DestDir resolves against the working folder set above, so the stored sub folder
  // appears under here.
  reader.SetDestDir("");
  EXPECT_EQ(reader.ExtractFiles(), 3);
  EXPECT_EQ(Tree(here).keys(), (QStringList{"a.txt", "pic.jpg", "sub/b.txt"}));
}

TEST(ZipExtraction, ExistingFilesFollowTheOverwriteMode) {
  TFixture f;
  ASSERT_EQ(f.Zip({"a.txt"}), 1);  // the entry is dated 2024-01-02 10:00
  struct Case {
    TUZOverwriteMode mode;
    QDateTime existingDate;
    bool promptAnswer;
    bool replaced;
  };
  // The entry's time lies between older and newer. ifNewer replaces an existing file older than
  // the entry, ifOlder one newer than it, and under Prompt the handler's answer decides.
  const QDateTime older(QDate(2023, 1, 1), QTime(0, 0)), newer(QDate(2025, 1, 1), QTime(0, 0));
  for (const Case& c : std::initializer_list<Case>{{TUZOverwriteMode::Never, older, false, false},
                                                   {TUZOverwriteMode::Always, newer, false, true},
                                                   {TUZOverwriteMode::ifNewer, older, false, true},
                                                   {TUZOverwriteMode::ifNewer, newer, false, false},
                                                   {TUZOverwriteMode::ifOlder, newer, false, true},
                                                   {TUZOverwriteMode::Prompt, older, true, true},
                                                   {TUZOverwriteMode::Prompt, older, false, false}}) {
    const QString dest = f.Scratch.File("dest");
    // Written again for each case, so every case starts from the same existing file.
    WriteFile(dest + "/a.txt", "existing");
    SetModified(dest + "/a.txt", c.existingDate);
    TZipReader reader;
    QList<TSkipReason> skips;
    reader.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String&, Integer, bool&) { skips << Reason; };
    reader.OnPromptForOverwrite = [&](TObject*, bool& OverWriteIt, Integer, String&) { OverWriteIt = c.promptAnswer; };
    reader.SetZipName(f.Archive);
    reader.SetDoAll(true);
    reader.SetOverwriteMode(c.mode);
    reader.SetDestDir(dest);
    EXPECT_EQ(reader.ExtractFiles(), c.replaced ? 1 : 0) << int(c.mode);
    EXPECT_EQ(ReadFile(dest + "/a.txt") != "existing", c.replaced) << int(c.mode);
    // A file kept in place is reported once, as srNoOverwrite; a replaced one raises no skip.
    EXPECT_EQ(skips, c.replaced ? QList<TSkipReason>{} : QList<TSkipReason>{srNoOverwrite}) << int(c.mode);
  }
}

// Folders holding a file being written that has no name yet: an open file
// made unnamed, or a temporary name beside the final ones.
QStringList PendingFolders(const QStringList& Folders, const QStringList& FinalNames) {
  // A file being written is found in two ways: an open descriptor of this process whose link
  // target ends in " (deleted)", giving the folder it was unlinked from, or a file in one of
  // Folders whose name is not in FinalNames. Matching is by canonical path, and the result keeps
  // the order of Folders.
  QStringList found;
  for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[4096];
    // readlink writes no terminator; one byte is kept spare, and a result of zero or less, as from
    // a failed call, gives an empty path.
    const ssize_t n = ::readlink(QFile::encodeName("/proc/self/fd/" + fd).constData(), target, sizeof target - 1);
    const QString path = n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
    // chopped(10) removes exactly the ten characters of " (deleted)".
    if (path.endsWith(" (deleted)")) found << QFileInfo(path.chopped(10)).absolutePath();
  }
  for (const QString& folder : Folders)
    for (const QString& name : QDir(folder).entryList(QDir::Files))
      if (!FinalNames.contains(name)) found << QFileInfo(folder).canonicalFilePath();
  QStringList inFolders;
  for (const QString& folder : Folders)
    if (found.contains(QFileInfo(folder).canonicalFilePath())) inFolders << folder;
  return inFolders;
}

// An answer to the overwrite question may name the file elsewhere: it is
// decoded in that folder, and the existing file stays as it was.
TEST(ZipExtraction, ARenamedTargetIsDecodedInItsNewFolder) {
  TFixture f;
  ASSERT_EQ(f.Zip({"a.txt"}), 1);
  const QString dest = f.Scratch.File("dest"), elsewhere = f.Scratch.File("elsewhere");
  WriteFile(dest + "/a.txt", "existing");
  QDir().mkpath(elsewhere);
  TZipReader reader;
  // The answer both allows the overwrite and gives a path in another folder.
  reader.OnPromptForOverwrite = [&](TObject*, bool& OverWriteIt, Integer, String& FName) {
    OverWriteIt = true;
    FName = elsewhere + "/renamed.txt";
  };
  QStringList decodedIn;
  // Sampled while decoding is under way, so only a file still being written is seen; repeats
  // across calls are removed afterward.
  reader.OnFilePercentDone = [&](TObject*, Integer) {
    decodedIn << PendingFolders({dest, elsewhere}, {"a.txt", "renamed.txt"});
  };
  reader.SetZipName(f.Archive);
  reader.SetDoAll(true);
  reader.SetOverwriteMode(TUZOverwriteMode::Prompt);
  reader.SetDestDir(dest);
  EXPECT_EQ(reader.ExtractFiles(), 1);
  decodedIn.removeDuplicates();
  // Decoding took place only in elsewhere, never beside the existing file in dest.
  EXPECT_EQ(decodedIn, QStringList{elsewhere});
  EXPECT_EQ(ReadFile(elsewhere + "/renamed.txt"), TextBytes(3000, 1));
  EXPECT_EQ(ReadFile(dest + "/a.txt"), "existing");
}

// Run by the super-user, who may write any file, this also holds that read-only means the
// owner may not write, not that the running user may not.
TEST(ZipExtraction, ReadOnlyFilesAreReplacedOnlyWhenAllowed) {
  TFixture f;
  ASSERT_EQ(f.Zip({"a.txt"}), 1);
  const QString dest = f.Scratch.File("dest");
  for (bool allowed : {false, true}) {
    // Removal depends on the folder's permission, so the read-only file from the previous pass can
    // still be removed.
    QFile::remove(dest + "/a.txt");
    WriteFile(dest + "/a.txt", "existing");
    // Leaves only ReadOwner, so the owner has no write permission.
    QFile::setPermissions(dest + "/a.txt", QFile::ReadOwner);
    TZipReader reader;
    QList<TSkipReason> skips;
    String cause;
    reader.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String&, Integer, bool&) {
      skips << Reason;
      cause = reader.SkipCause();
    };
    reader.SetZipName(f.Archive);
    reader.SetDoAll(true);
    reader.SetOverwriteMode(TUZOverwriteMode::Always);
    reader.SetReplaceReadOnly(allowed);
    reader.SetDestDir(dest);
    // Refused, the file counts as not extracted, and the skip is srCreateError with a cause naming
    // the path.
    EXPECT_EQ(reader.ExtractFiles(), allowed ? 1 : 0);
    EXPECT_EQ(skips.isEmpty(), allowed);
    EXPECT_EQ(skips, allowed ? QList<TSkipReason>{} : QList<TSkipReason>{srCreateError});
    EXPECT_EQ(cause, allowed ? String() : QStringLiteral("The file is read-only: ") + dest + "/a.txt");
    EXPECT_EQ(ReadFile(dest + "/a.txt") == "existing", !allowed);
  }
}

// A file the system refuses to make is skipped with the system's reason, and the run goes
// on with the next entry.
TEST(ZipExtraction, AFileTheSystemCannotMakeIsSkippedSayingWhyAndTheRunGoesOn) {
  TFixture f;
  ASSERT_EQ(f.Zip({"a.txt", "pic.jpg"}), 2);
  const auto extract = [&f](const QString& Dest, QStringList& Skips) {
    TZipReader reader;
    reader.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String& FName, Integer, bool&) {
      Skips << QStringLiteral("%1 %2: %3").arg(int(Reason)).arg(QFileInfo(FName).fileName(), reader.SkipCause());
    };
    reader.SetZipName(f.Archive);
    reader.SetDoAll(true);
    reader.SetDestDir(Dest);
    return reader.ExtractFiles();
  };
  QStringList skips;
  qsizetype firstLink = -1;
  {
    // A clean first run only records calls, to find the log position of the first link call.
    const TFailingFileOperations record;
    ASSERT_EQ(extract(f.Scratch.File("whole"), skips), 2);
    firstLink = record.Log().indexOf(QRegularExpression("link .*"));
  }
  ASSERT_GE(firstLink, 0);
  const QString dest = f.Scratch.File("dest");
  {
    // Failures count calls from one, so firstLink + 1 is that same link call, provided this run
    // makes the same calls in the same order.
    const TFailingFileOperations disk(int(firstLink) + 1, ENOSPC);
    // a.txt is skipped while pic.jpg is still extracted.
    EXPECT_EQ(extract(dest, skips), 1);
  }
  // skips gathers from both runs; the clean one added nothing, so its one element comes from the
  // failing run.
  ASSERT_EQ(skips.size(), 1);
  EXPECT_TRUE(skips[0].startsWith(QStringLiteral("%1 a.txt: ").arg(int(srCreateError)))) << skips[0].toStdString();
  EXPECT_TRUE(skips[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << skips[0].toStdString();
  EXPECT_EQ(Tree(dest).keys(), QStringList{"pic.jpg"});
}

// Without the entries' attributes, an extracted file gets the mode a file
// written in place would: a new one that of a new file, a replaced one its own.
TEST(ZipExtraction, WithoutRetainedAttributesFilesGetTheModeOfAFileWrittenInPlace) {
  TFixture f;
  ASSERT_EQ(f.Zip({"a.txt"}), 1);
  const QString dest = f.Scratch.File("dest");
  // With umask 022 a new file is made rw-r--r--, which is newFile.
  const mode_t saved = ::umask(022);
  const TScopeGuard restoreMask([saved] { ::umask(saved); });
  const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
  const QFile::Permissions newFile = rw | QFile::ReadGroup | QFile::ReadOther;
  const QFile::Permissions groupWritable = newFile | QFile::WriteGroup;
  struct Case {
    bool existing;
    QFile::Permissions expected;
  };
  // A new file gets the umask's mode; a replaced one keeps its own group-writable mode.
  for (const Case& c : {Case{false, newFile}, Case{true, groupWritable}}) {
    QFile::remove(dest + "/a.txt");
    if (c.existing) {
      WriteFile(dest + "/a.txt", "existing");
      QFile::setPermissions(dest + "/a.txt", groupWritable);
    }
    TZipReader reader;
    reader.SetZipName(f.Archive);
    reader.SetDoAll(true);
    reader.SetOverwriteMode(TUZOverwriteMode::Always);
    reader.SetRetainAttributes(false);
    reader.SetDestDir(dest);
    ASSERT_EQ(reader.ExtractFiles(), 1) << c.existing;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Masking to the owner, group and other bits drops Qt's separate user bits, which follow the
    // running user rather than the file's owner.
    EXPECT_EQ(QFile::permissions(dest + "/a.txt") & (owner | others), c.expected) << c.existing;
  }
}

TEST(ZipWriting, NamesEntriesRelativeToTheRootAndSkipsWhatItShould) {
  TFixture f;
  WriteFile(f.Src + "/inner.zip", "");
  QStringList skippedTwice;
  int noSuchFile = 0;
  // a.txt is given twice and matched again by *.*, missing.txt does not exist, and inner.zip is
  // excluded, which leaves 3 entries.
  const Integer added = f.Zip({"a.txt", "a.txt", "missing.txt", "*.*"}, [&](TZipWriter& w) {
    w.ExcludeList()->Add("*.zip");
    w.NoCompressList()->Add("*.jpg");
    w.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String& FName, Integer, bool&) {
      if (Reason == srNoOverwrite) skippedTwice << QFileInfo(FName).fileName();
    };
    w.OnNoSuchFile = [&](TObject*, const String&) { ++noSuchFile; };
  });
  EXPECT_EQ(added, 3);
  EXPECT_EQ(f.Listing(), (QStringList{"a.txt", "pic.jpg", "sub/b.txt"}));
  // a.txt is reported twice as srNoOverwrite: once for the repeated line and once when *.* reaches
  // it.
  EXPECT_EQ(skippedTwice, (QStringList{"a.txt", "a.txt"}));
  // Only missing.txt is reported as absent; the excluded inner.zip is not.
  EXPECT_EQ(noSuchFile, 1);
  const TProcessResult verbose = RunTool("unzip", {"-Zv", f.Archive}, f.Scratch.Path());
  // pic.jpg, on the no-compress list, is stored.
  EXPECT_TRUE(verbose.Output.contains("compression method:                             none (stored)")) << verbose.Output.toStdString();
  EXPECT_EQ(RunTool("unzip", {"-tq", f.Archive}, f.Scratch.Path()).ExitCode, 0);

  // The archive never takes itself in, even inside the root.
  TFixture inside;
  // The archive now lies inside the root that *.* scans.
  inside.Archive = inside.Src + "/self.zip";
  EXPECT_EQ(inside.Zip({"*.*"}), 3);
  EXPECT_FALSE(inside.Listing().contains("self.zip"));
}

// The writer's OEMConvert and OEMCodePage decide how it writes names, also of the entries
// it keeps in an update; a name no code page holds keeps every character. A reader set alike
// reads them back, and Info-ZIP tests the archive.
TEST(ZipWriting, TheWritersCodePageSettingsDecideHowItWritesNames) {
  const QString chinese = QString::fromUtf8("工资.txt"), latin = QString::fromUtf8("æ.txt"), emoji = QString::fromUtf8("工资😀.txt");
  struct Case { bool convert; int codePage; QByteArray chineseBytes; QByteArray latinBytes; };
  // With conversion on, each code page writes the name it can hold in its own bytes and leaves the
  // other in UTF-8; with conversion off both stay UTF-8, and the emoji name stays UTF-8 in every
  // case.
  for (const Case& c : std::initializer_list<Case>{{true, 936, "\xB9\xA4\xD7\xCA.txt", latin.toUtf8()},
                                                   {true, 437, chinese.toUtf8(), "\x91.txt"},
                                                   {false, 936, chinese.toUtf8(), latin.toUtf8()}}) {
    SCOPED_TRACE(testing::Message() << c.convert << " " << c.codePage);
    TFixture f;
    WriteFile(f.Src + "/" + chinese, TextBytes(500, 4));
    WriteFile(f.Src + "/" + latin, TextBytes(500, 5));
    WriteFile(f.Src + "/" + emoji, TextBytes(500, 6));
    // settings(W) binds a TZipWriter to TZipReader&, so the writer offers these setters through
    // that base, and one lambda sets up both.
    const auto settings = [&](TZipReader& Component) {
      Component.SetOEMConvert(c.convert);
      Component.SetOEMCodePage(c.codePage);
    };
    // The second pass adds only a.txt to the archive from the first, so the three other names are
    // entries kept in an update.
    for (const QStringList& lines : {QStringList{"*.*"}, QStringList{"a.txt"}}) {
      f.Zip(lines, [&](TZipWriter& W) { settings(W); });
      const QByteArray bytes = ReadFile(f.Archive);
      // Each name occurs twice: once in its local header and once in the central directory.
      EXPECT_EQ(bytes.count(c.chineseBytes), 2);
      EXPECT_EQ(bytes.count(c.latinBytes), 2);
      EXPECT_EQ(bytes.count(emoji.toUtf8()), 2);
      EXPECT_EQ(RunTool("unzip", {"-tq", f.Archive}, f.Scratch.Path()).ExitCode, 0);
      TZipReader reader;
      settings(reader);
      reader.SetZipName(f.Archive);
      EXPECT_TRUE(reader.EntryPaths().contains(chinese));
      EXPECT_TRUE(reader.EntryPaths().contains(latin));
      EXPECT_TRUE(reader.EntryPaths().contains(emoji));
    }
  }
}

TEST(ZipWriting, FreshenOnlyRefreshesWhatTheArchiveHolds) {
  TFixture f;
  ASSERT_EQ(f.Zip({"a.txt"}), 1);
  SetModified(f.Src + "/a.txt", QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
  // Freshen with *.* touches only what the archive holds: a.txt, whose source now carries a later
  // time, is refreshed and no other file is added.
  EXPECT_EQ(f.Zip({"*.*"}, [](TZipWriter& w) { w.SetZipAction(zaFreshen); }), 1);
  EXPECT_EQ(f.Listing(), QStringList{"a.txt"});
  EXPECT_EQ(f.Zip({"a.txt"}, [](TZipWriter& w) { w.SetZipAction(zaReplace); }), 1);
}

TEST(ZipWriting, BlankNameDoesNothingAndLevelsSetTheirFlags) {
  TZipWriter writer;
  writer.SetZipName("  ");
  writer.FilesList()->Add("*.*");
  // A name of only spaces is blank: nothing is written and the files list is left as it was.
  EXPECT_EQ(writer.CompressFiles(), 0);
  EXPECT_EQ(writer.FilesList()->Count(), 1);

  TFixture f;
  for (int level : {0, 1, 6, 9}) {
    QFile::remove(f.Archive);
    ASSERT_EQ(f.Zip({"a.txt", "pic.jpg"}, [&](TZipWriter& w) { w.SetPackLevel(level); }), 2);
    TZipReader reader;
    reader.SetZipName(f.Archive);
    reader.SetDoAll(true);
    reader.SetDestDir(f.Scratch.File(QString("level%1").arg(level)));
    EXPECT_EQ(reader.ExtractFiles(), 2);
    EXPECT_EQ(RunTool("unzip", {"-tq", f.Archive}, f.Scratch.Path()).ExitCode, 0) << level;
    const QString verbose = RunTool("unzip", {"-Zv", f.Archive}, f.Scratch.Path()).Output;
    // Level 0 is stored, and 1, 9 and 6 show as unzip's fast, maximum and normal deflate options.
    const char* expected = level == 0 ? "none (stored)" : level == 1 ? "(deflation):               fast" : level == 9 ? "maximum" : "normal";
    EXPECT_TRUE(verbose.contains(expected)) << level;
    // The compressor tells text from binary; stored files are left undecided as binary.
    EXPECT_EQ(verbose.count(QRegularExpression("apparent file type: +text")), level == 0 ? 0 : 1) << level;
  }
}

// The deflate sets its level's flags as it starts (bit 2 for the fast levels, bit 1 for the
// maximum ones); a file it gives back to be stored keeps them, in both headers.
TEST(ZipWriting, AFileTheDeflateGivesBackToBeStoredKeepsItsLevelsFlags) {
  TFixture f;
  // Each pair gives a level and the flag bits it must leave under mask 6.
  for (const auto& [level, flags] : std::initializer_list<std::pair<int, int>>{{1, 4}, {6, 0}, {9, 2}}) {
    QFile::remove(f.Archive);
    ASSERT_EQ(f.Zip({"pic.jpg"}, [level = level](TZipWriter& w) { w.SetPackLevel(level); }), 1);
    const QByteArray archive = ReadFile(f.Archive);
    // Reads a little-endian 16-bit value at At.
    const auto word = [&archive](qsizetype At) { return int(uint8_t(archive[At])) | int(uint8_t(archive[At + 1])) << 8; };
    const qsizetype local = archive.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_EQ(local, 0);
    ASSERT_GT(central, 0);
    // Random bytes deflate no smaller: the file is stored.
    EXPECT_EQ(word(local + 8), 0) << level;
    EXPECT_EQ(word(central + 10), 0) << level;
    EXPECT_EQ(word(local + 6) & 6, flags) << level;
    EXPECT_EQ(word(central + 8) & 6, flags) << level;
  }
}

// A large file that deflates larger is written again stored, shorter than the first
// try; the archive ends where its end record does, wherever that try ended.
TEST(ZipWriting, AnArchiveEndsAtItsEndRecordAfterAFileIsWrittenAgainStored) {
  TFixture f;
  WriteFile(f.Src + "/noise.bin", RandomBytes(1 << 20, 4));
  for (const QStringList& lines : {QStringList{"noise.bin"}, QStringList{"a.txt", "noise.bin"}}) {
    QFile::remove(f.Archive);
    // One entry is expected for each line.
    ASSERT_EQ(f.Zip(lines), lines.size());
    const QByteArray archive = ReadFile(f.Archive);
    // With no comment the end record is 22 bytes, so its last signature must start 22 bytes before
    // the end, leaving nothing of the longer deflated try after it.
    EXPECT_EQ(archive.lastIndexOf(QByteArray("PK\x05\x06", 4)), archive.size() - 22) << lines.join(' ').toStdString();
    EXPECT_EQ(RunTool("unzip", {"-tq", f.Archive}, f.Scratch.Path()).ExitCode, 0);
  }
}

TEST(ZipReading, RebuildsTheDirectoryFromLocalHeadersWhenAskedTo) {
  TFixture f;
  ASSERT_EQ(f.Zip({"*.*"}), 3);
  const QByteArray whole = ReadFile(f.Archive);
  const QString headersOnly = f.Scratch.File("headers.zip");
  // Keeps everything before the first central header, so there is neither central directory nor
  // end record.
  WriteFile(headersOnly, whole.left(whole.indexOf(QByteArray("PK\x01\x02", 4))));
  TZipReader reader;
  reader.SetZipName(headersOnly);
  reader.SetDoAll(true);
  reader.SetRecreateDirs(true);
  reader.SetDestDir(f.Scratch.File("out"));
  // By default such a file throws EIncompleteZip; with izAssumeBad the entries are found from the
  // local headers and all three are extracted.
  EXPECT_THROW(reader.ExtractFiles(), EIncompleteZip);
  reader.SetIncompleteZipMode(izAssumeBad);
  EXPECT_EQ(reader.ExtractFiles(), 3);
  // TreeDiff gives an empty string when the two trees match.
  EXPECT_EQ(TreeDiff(Tree(f.Scratch.File("out")), Tree(f.Src)), "");

  TZipReader empty;
  WriteFile(f.Scratch.File("empty.zip"), "");
  empty.SetZipName(f.Scratch.File("empty.zip"));
  // An empty file reads as an archive with no entries rather than throwing.
  empty.ReadZip();
  EXPECT_EQ(empty.Count(), 0);
}

}  // namespace
