/*
 * Tests the file helpers. It covers the program folder and its override, ResolvePath's
 * case-insensitive lookup of each path part, and AtomicWriteFile's replace-through-a-temporary
 * with its mode handling and failure cleanup. It also covers parsing temporary names back to their
 * targets and SyncPathToDisk's error reporting. Each test works in its own ScratchDir, and ModeOf
 * reads only the permission bits.
 */
#include "platform/rtl/Files.h"
#include "platform/testing/TestPaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>

namespace {

void Touch(const QString& Path, const QByteArray& Bytes = "x") {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
  f.write(Bytes);
}

QByteArray ReadBytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t ModeOf(const QString& Path) {
  struct stat st {};
  ::stat(QFile::encodeName(Path).constData(), &st);
  // Masks off the file type and special bits, leaving the nine permission bits.
  return st.st_mode & 0777;
}

TEST(FileHelpers, ProgramFolderEndsWithASlashAndCanBeReplaced) {
  EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
  SetProgramFolder("/tmp/moli");
  EXPECT_EQ(ProgramFolder(), "/tmp/moli/");
  // An empty folder restores the default taken from the application path.
  SetProgramFolder(QString());
  EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST(FileHelpers, ResolvePathMatchesNamesWithoutCase) {
  moli::testing::ScratchDir dir;
  ASSERT_TRUE(QDir(dir.Path()).mkpath("DB/tmp"));
  ASSERT_TRUE(QDir(dir.Path()).mkpath("RPT"));
  Touch(dir.File("DB/vire.dat"));
  Touch(dir.File("ZW.Txt"));
  const QString base = dir.Path() + "/";
  struct Case { const char* relative; const char* expected; };
  // Backslashes count as separators, a part with no match keeps the spelling given, and a trailing
  // slash is dropped.
  for (const Case& c : std::initializer_list<Case>{
         {"db/VIRE.dat", "DB/vire.dat"}, {"db\\VIRE.dat", "DB/vire.dat"}, {"ZW.txt", "ZW.Txt"},
         {"rpt\\GZBill.RAV", "RPT/GZBill.RAV"}, {"Db/TMP/new.xls", "DB/tmp/new.xls"},
         {"missing/File.txt", "missing/File.txt"}, {"DB/", "DB"}})
    EXPECT_EQ(ResolvePath(dir.Path(), c.relative), base + c.expected) << c.relative;
}

TEST(FileHelpers, ResolvePathPrefersTheExactSpelling) {
  moli::testing::ScratchDir dir;
  Touch(dir.File("a.txt"));
  Touch(dir.File("A.txt"));
  // With both spellings on disk, the exact one wins.
  EXPECT_EQ(ResolvePath(dir.Path(), "A.txt"), dir.File("A.txt"));
  EXPECT_EQ(ResolvePath(dir.Path(), "a.TXT"), dir.File("A.txt"));
}

TEST(FileHelpers, AtomicWriteReplacesTheFileAndKeepsOrRestrictsItsMode) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("data.txt");
  AtomicWriteFile(path, "first");
  EXPECT_EQ(ReadBytes(path), "first");
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  AtomicWriteFile(path, "second");
  EXPECT_EQ(ReadBytes(path), "second");
  // The replacement keeps the old file's mode: ReadOwner, WriteOwner and ReadGroup give 0640.
  EXPECT_EQ(ModeOf(path), 0640u);

  AtomicWriteFile(dir.File("secret.ini"), "pass=1", fpOwnerOnly);
  EXPECT_EQ(ModeOf(dir.File("secret.ini")), 0600u);
  // Only data.txt and secret.ini may remain; listing Hidden files also catches dot-named
  // temporaries.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
}

TEST(FileHelpers, FailedAtomicWriteLeavesTheOldFile) {
  moli::testing::ScratchDir dir;
  EXPECT_THROW(AtomicWriteFile(dir.File("no/such/folder.txt"), "x"), EFCreateError);
  // Renaming onto a folder fails after the data was written: the folder stays and no temporary is left.
  ASSERT_TRUE(QDir(dir.Path()).mkpath("target/inside"));
  EXPECT_THROW(AtomicWriteFile(dir.File("target"), "x"), EWriteError);
  EXPECT_TRUE(QFileInfo(dir.File("target/inside")).isDir());
  // Zero regular files: the folder target is not counted, and no temporary remains.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(FileHelpers, AnAtomicWritesTemporaryNamesTheFileItWasWriting) {
  const struct {
    const char* Name;
    const char* Target;
  } cases[] = {
      {".pay.xls.1z141z3.tmp", "pay.xls"},      // the largest 32-bit number in base 36
      {"..tmpAb12Cd.xls.0.tmp", ".tmpAb12Cd.xls"},
      {".pay.xls.12345678.tmp", ""},            // more digits than a 32-bit number has
      {".pay.xls.1Z.tmp", ""},                  // upper case is not base 36 as written
      {".pay.xls..tmp", ""},
      {".pay.tmp", ""},
      {"pay.xls.1z.tmp", ""},
      {".pay.xls.1z.tm", ""},
  };
  // A name parses only as a dot, the target, a dot, a lowercase base-36 counter that fits in 32
  // bits, then .tmp; anything else gives an empty target.
  for (const auto& c : cases) EXPECT_EQ(AtomicWriteTargetOf(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Target)) << c.Name;
}

TEST(FileHelpers, SyncingAPathThatIsGoneSaysWhy) {
  moli::testing::ScratchDir dir;
  Touch(dir.File("kept"));
  EXPECT_TRUE(SyncPathToDisk(dir.File("kept")));
  EXPECT_TRUE(SyncPathToDisk(dir.Path()));
  // Cleared first so that the check sees the errno set by this failing call.
  errno = 0;
  EXPECT_FALSE(SyncPathToDisk(dir.File("gone")));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
