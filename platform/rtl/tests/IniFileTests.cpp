/*
 * Tests two INI classes against Windows INI rules. TIniFile reads and writes the file on each
 * call, and TMemIniFile holds it in memory until UpdateFile. The rules are case-insensitive names,
 * the first match wins, comments and stray lines are kept, any line ending is read and CRLF
 * written, GBK is read and UTF-8 saved, line breaks are refused, and owner-only mode is applied.
 * Sample holds the tricky cases and is read through both classes alike.
 */
#include "platform/rtl/IniFiles.h"
#include "platform/testing/TestPaths.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void WriteBytes(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

QByteArray ReadBytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Items(const TStrings& List) {
  QStringList result;
  for (Integer i = 0; i < List.Count(); ++i) result << List[i];
  return result;
}

// Holds a padded value, an empty value, a key repeated in another case, a line without '=', a
// commented key, hex and malformed numbers, and a second section spelled LAST.
const char* const Sample =
    "; vendor information\r\n"
    "[Last]\r\n"
    "  EntName =  Moli Soft  \r\n"
    "Empty=\r\n"
    "Port=25\r\n"
    "port=99\r\n"
    "just a line without equals\r\n"
    "; Hidden=1\r\n"
    "Hex=0x1F\r\n"
    "Bad=12abc\r\n"
    "Rate=0.125\r\n"
    "\r\n"
    "[comm]\r\n"
    "Host=smtp.example.com\r\n"
    "[LAST]\r\n"
    "Brand=second section loses\r\n";

TEST(IniFile, ReadsWindowsStyleRules) {
  moli::testing::ScratchDir dir;
  WriteBytes(dir.File("IIS.INI"), Sample);
  TMemIniFile mem(dir.File("IIS.INI"));
  TIniFile direct(dir.File("IIS.INI"));
  for (TCustomIniFile* ini : std::initializer_list<TCustomIniFile*>{&mem, &direct}) {
    // Names and values are trimmed of surrounding spaces; inner spaces stay.
    EXPECT_EQ(ini->ReadString("last", "ENTNAME", "x"), "Moli Soft");
    EXPECT_EQ(ini->ReadString("Last", "Empty", "default"), "");
    EXPECT_EQ(ini->ReadString("Last", "Missing", "default"), "default");
    // A line starting with ';' is a comment, so Hidden does not exist.
    EXPECT_EQ(ini->ReadString("Last", "Hidden", "no"), "no");
    // Brand sits under the second [LAST]; only the first section of that name is read.
    EXPECT_EQ(ini->ReadString("Last", "Brand", "none"), "none");
    // Port=25 is the first match, so port=99 is ignored.
    EXPECT_EQ(ini->ReadInteger("Last", "PORT", 0), 25);
    // 0x1F is read as hex: 31.
    EXPECT_EQ(ini->ReadInteger("Last", "Hex", 0), 31);
    // 12abc is not a whole number, so the default comes back, as it does for the empty value
    // below.
    EXPECT_EQ(ini->ReadInteger("Last", "Bad", -1), -1);
    EXPECT_EQ(ini->ReadInteger("Last", "Empty", 7), 7);
    // 25 reads as true, while Bad is not a number and falls back to the default false below.
    EXPECT_TRUE(ini->ReadBool("Last", "Port", false));
    EXPECT_TRUE(ini->ReadBool("Last", "Missing", true));
    EXPECT_FALSE(ini->ReadBool("Last", "Bad", false));
    EXPECT_DOUBLE_EQ(ini->ReadFloat("Last", "Rate", 0), 0.125);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("Last", "Bad", 1.5), 1.5);

    TStringList list;
    ini->ReadSections(&list);
    // The duplicate [LAST] is not listed again; the first spelling is kept.
    EXPECT_EQ(Items(list), QStringList({"Last", "comm"}));
    ini->ReadSection("LAST", &list);
    // The line without '=' and the commented key are not keys, and the repeated port is listed
    // once.
    EXPECT_EQ(Items(list), QStringList({"EntName", "Empty", "Port", "Hex", "Bad", "Rate"}));
    ini->ReadSectionValues("comm", &list);
    EXPECT_EQ(Items(list), QStringList({"Host=smtp.example.com"}));
    EXPECT_TRUE(ini->SectionExists("COMM"));
    EXPECT_FALSE(ini->SectionExists("none"));
    EXPECT_TRUE(ini->ValueExists("last", "empty"));
    EXPECT_FALSE(ini->ValueExists("last", "hidden"));
  }
}

TEST(IniFile, LinesEndInCrLfLfOrCrAlike) {
  moli::testing::ScratchDir dir;
  // In the mixed text, LF followed by CR counts as two breaks with an empty line between them, as
  // the written bytes show.
  for (const char* text : {"[A]\r\nX=1\r\n\r\nY=2\r\n", "[A]\nX=1\n\nY=2\n", "[A]\rX=1\r\rY=2", "[A]\r\nX=1\n\rY=2\r"}) {
    WriteBytes(dir.File("A.INI"), text);
    TIniFile ini(dir.File("A.INI"));
    TStringList list;
    ini.ReadSection("A", &list);
    EXPECT_EQ(Items(list), QStringList({"X", "Y"})) << text;
    ini.WriteString("A", "Z", "3");
    // A write rewrites the whole file in CRLF, keeps the blank line and adds Z at the end of the
    // section.
    EXPECT_EQ(ReadBytes(dir.File("A.INI")), QByteArray("[A]\r\nX=1\r\n\r\nY=2\r\nZ=3\r\n")) << text;
  }
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnWrite) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("comm.ini");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("comm", "Port", "25"), "25");
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.Count(), 0);
  ini.WriteString("comm", "Host", "mail");
  ini.WriteInteger("comm", "Port", 465);
  ini.WriteBool("comm", "Auth", true);
  // Sections and keys appear in write order, and true is written as 1.
  EXPECT_EQ(ReadBytes(path), "[comm]\r\nHost=mail\r\nPort=465\r\nAuth=1\r\n");
  // With the folder missing, constructing and writing together raise EFCreateError.
  EXPECT_THROW(TIniFile(dir.File("no/folder.ini")).WriteString("a", "b", "c"), EFCreateError);
}

TEST(IniFile, WritesKeepCommentsAndOtherLinesAndReplaceTheFirstMatch) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("a.ini");
  WriteBytes(path, "; keep me\n[A]\nx=1\nx=2\nnote\n\n[B]\ny=1\n");
  TIniFile ini(path);
  ini.WriteString("a", "X", "new");
  ini.WriteString("a", "z", "added");
  ini.WriteString("C", "k", "v");
  // X replaces the first x with the new spelling, x=2 and note stay, z goes after A's last line
  // but before its blank line, and C is appended at the end.
  EXPECT_EQ(ReadBytes(path), "; keep me\r\n[A]\r\nX=new\r\nx=2\r\nnote\r\nz=added\r\n\r\n[B]\r\ny=1\r\n[C]\r\nk=v\r\n");
  ini.DeleteKey("A", "x");
  EXPECT_EQ(ini.ReadString("A", "x", "gone"), "gone");
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.ReadString("C", "k", ""), "v");
}

TEST(IniFile, LineBreaksInNamesOrValuesAreRefusedAndNothingIsWritten) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("a.ini");
  WriteBytes(path, "[A]\r\nx=1\r\n");
  struct Case { const char* section; const char* ident; const char* value; };
  // Each case carries CR or LF, which would split the entry into further lines or sections.
  for (const Case& c : std::initializer_list<Case>{{"A", "x", "1\n[Evil]\ny=1"}, {"A", "x", "a\rb"},
                                                   {"A", "x\ny", "1"}, {"A]\r\n[B", "x", "1"}}) {
    TIniFile direct(path);
    EXPECT_THROW(direct.WriteString(c.section, c.ident, c.value), EIniFileException) << c.value;
    TMemIniFile memory(path);
    EXPECT_THROW(memory.WriteString(c.section, c.ident, c.value), EIniFileException) << c.value;
    // Saving after the refused write still leaves the file byte for byte as it was.
    memory.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[A]\r\nx=1\r\n") << c.value;
  }
}

TEST(IniFile, GbkFilesAreReadAndSavedAsUtf8) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("gbk.ini");
  WriteBytes(path, "[Last]\r\nEntName=\xC4\xAB\xC0\xF0\r\n");  // "墨鲤" in GBK
  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Last", "EntName", ""), QString::fromUtf8("墨鲤"));
  ini.WriteString("Last", "Brand", QString::fromUtf8("工资"));
  // Saving converts the whole file to UTF-8, including the value read from GBK.
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(path), QString::fromUtf8("[Last]\r\nEntName=墨鲤\r\nBrand=工资\r\n").toUtf8());
}

TEST(IniFile, MemoryIniWritesOnlyOnUpdateFileWhileDirectIniSeesOtherWriters) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("m.ini");
  WriteBytes(path, "[s]\nk=1\n");
  TMemIniFile mem(path);
  TIniFile direct(path);
  mem.WriteString("s", "k", "2");
  // The memory copy is not saved yet, so the direct reader still sees 1.
  EXPECT_EQ(direct.ReadString("s", "k", ""), "1");
  mem.UpdateFile();
  EXPECT_EQ(direct.ReadString("s", "k", ""), "2");
  direct.WriteString("s", "k", "3");
  // mem keeps its own copy and does not see the direct write.
  EXPECT_EQ(mem.ReadString("s", "k", ""), "2");
}

}  // namespace

namespace {

TEST(IniFile, SecretFilesAreSavedForTheOwnerOnly) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("comm.ini");
  // Both classes take fpOwnerOnly, and the final save must leave mode 0600.
  TIniFile(path, fpOwnerOnly).WriteString("comm", "pass", "secret");
  TMemIniFile mem(path, fpOwnerOnly);
  mem.WriteString("comm", "user", "me");
  mem.UpdateFile();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
