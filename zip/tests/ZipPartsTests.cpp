// The building blocks under the archive components: masks, MS-DOS dates,
// buffered streams, the folder walker and the header records.
#include "ZipTestSupport.h"
#include "platform/testing/TestPaths.h"
#include "zip/DirSearch.h"
#include "zip/ZipBufferStream.h"
#include "zip/ZipFileUtils.h"
#include "zip/ZipMasks.h"
#include "zip/ZipReader.h"
#include "zip/ZipRecords.h"
#include <QtEndian>
#include <gtest/gtest.h>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

TEST(ZipMasks, FollowTheMaskSyntax) {
  struct Case { const char* mask; const char* name; bool matches; };
  for (const Case& c : std::initializer_list<Case>{
           {"*.txt", "a.txt", true},          {"*.txt", "A.TXT", true},           {"*.txt", "a.txt.bak", false},
           {"report<0-9>.doc", "report7.doc", true}, {"report<0-9>.doc", "reportx.doc", false},
           {"<!a-c>*", "apple", false},       {"<^a-c>*", "pear", true},          {"<z-a>", "m", false},
           {"*", "", true},                   {"*", "anything", true},            {"a?c", "ac", false},
           {"a?c", "abc", true},              {"*?", "a", false},                 {"*?", "ab", true},
           {"[x].txt", "[x].txt", true},      {"[x].txt", "x.txt", false},        {"a<bc", "ab", false},
           {"a*", "a", true},                 {"old\\*", "old\\x.dat", true},     {"*\\x.dat", "old\\x.dat", true}})
    EXPECT_EQ(MatchesMask(c.mask, c.name), c.matches) << c.mask << " " << c.name;
  EXPECT_TRUE(IsWildcardName("a|b"));
  EXPECT_FALSE(IsWildcardName("plain.txt"));
}

TEST(ZipFileUtils, ClampsDatesAndRoundsPercentages) {
  const uint32_t date0 = 0x00000000;  // date word 0: month 0, day 0
  EXPECT_EQ(ClampDosDateTime(date0) >> 16, (0u << 9) | (1u << 5) | 1u);
  const uint32_t badTime = (25u << 11) | (61u << 5) | 31u;  // 25:61:62
  EXPECT_EQ(ClampDosDateTime((0x21u << 16) | badTime) & 0xFFFF, (23u << 11) | (59u << 5) | 29u);
  const uint32_t fine = (uint32_t((44 << 9) | (6 << 5) | 15) << 16) | (12u << 11) | (30u << 5) | 10u;
  EXPECT_EQ(ClampDosDateTime(fine), fine);
  TDateTime d = 0;
  ASSERT_TRUE(DosDateTimeToDateTime(fine, d));
  EXPECT_EQ(DateTimeToDosDateTime(d), fine);

  struct Case { Int64 total, done; Integer percent; };
  for (const Case& c : std::initializer_list<Case>{{0, 5, 0}, {3, 1, 33}, {10, 20, 100}, {8, 1, 12}, {200, 1, 0}, {200, 3, 2}})
    EXPECT_EQ(Percent64(c.total, c.done), c.percent) << c.total << " " << c.done;
}

TEST(ZipBufferStream, SeeksPutsBackAndSwitchesBetweenReadingAndWriting) {
  TMemoryStream memory;
  memory.WriteBuffer(QByteArray("0123456789abcdefghij"));
  memory.SetPosition(0);
  TS_BufferStream stream(&memory, 8);
  char c[4] = {};
  ASSERT_EQ(stream.Read(c, 3), 3);
  stream.PutBack('X');
  ASSERT_EQ(stream.Read(c, 2), 2);
  EXPECT_EQ(QByteArray(c, 2), "X3");
  EXPECT_EQ(stream.Seek(-10, soEnd), 10);
  EXPECT_EQ(stream.Seek(10, soEnd), 10);
  EXPECT_THROW(stream.Seek(0, TSeekOrigin(7)), Exception);

  // Writing after reading lands at the logical position; reading again sees it.
  stream.Seek(4, soBeginning);
  ASSERT_EQ(stream.Read(c, 1), 1);
  ASSERT_EQ(stream.Write("WW", 2), 2);
  const Int64 before = memory.Size();
  stream.Seek(0, soCurrent);  // the current position keeps the pending bytes
  EXPECT_EQ(memory.Bytes().mid(5, 2), "56");
  stream.Seek(0, soBeginning);
  char all[20];
  ASSERT_EQ(stream.Read(all, 20), 20);
  EXPECT_EQ(QByteArray(all, 20), "01234WW789abcdefghij");
  EXPECT_EQ(memory.Size(), before);

  TS_BufferStream fresh(&memory, 8);
  EXPECT_THROW(fresh.PutBack('x'), EStreamError);
}

TEST(DirSearch, WalksDepthFirstAndMatchesExtensionlessNames) {
  ScratchDir scratch;
  WriteFile(scratch.File("a.txt"), "a");
  WriteFile(scratch.File("README"), "r");
  WriteFile(scratch.File("sub/b.txt"), "b");
  WriteFile(scratch.File("other/skip/c.txt"), "c");
  auto walk = [&](const QString& folder, bool recurse, const QString& pattern) {
    TDirSearch search(folder, recurse, pattern);
    QStringList found;
    Int64 size;
    for (QString f; !(f = search.NextFile(size)).isEmpty();) found << QDir(scratch.Path()).relativeFilePath(f) + (f.endsWith('/') ? "/" : "");
    return found;
  };
  EXPECT_EQ(walk(scratch.Path(), true, "*.txt"), (QStringList{"a.txt", "other/", "other/skip/", "other/skip/c.txt", "sub/", "sub/b.txt"}));
  EXPECT_EQ(walk(scratch.Path(), false, "*.txt"), QStringList{"a.txt"});
  EXPECT_EQ(walk(scratch.Path(), false, "*."), QStringList{"README"});
  EXPECT_EQ(walk(scratch.Path() + "/s*", false, "*"), QStringList{"sub/b.txt"});
}

TEST(ZipRecords, ReadAndWriteHeadersWithPathsAndNames) {
  TZipHeaderInfo info;
  info.SetDirectory("dir\\sub");
  info.SetFileName(QString::fromUtf8("工资.txt"));
  EXPECT_EQ(info.Directory(), "dir\\sub\\");
  EXPECT_EQ(info.FileNameLength, QByteArray("dir/sub/").size() + QByteArray("\xB9\xA4\xD7\xCA.txt").size());
  info.Crc32 = 0x12345678;
  TMemoryStream stream;
  info.WriteLocal(&stream);
  info.WriteCentral(&stream);
  stream.SetPosition(0);
  TZipHeaderInfo local, central;
  ASSERT_TRUE(local.ReadLocal(&stream));
  ASSERT_TRUE(central.ReadCentral(&stream));
  for (const TZipHeaderInfo* read : {&local, &central}) {
    EXPECT_EQ(read->Directory(), "dir\\sub\\");
    EXPECT_EQ(read->FileName(), QString::fromUtf8("工资.txt"));
    EXPECT_EQ(read->Crc32, 0x12345678u);
  }
  EXPECT_TRUE(stream.Bytes().contains("dir/sub/\xB9\xA4\xD7\xCA.txt"));
  TZipHeaderInfo wrong;
  stream.SetPosition(1);
  EXPECT_FALSE(wrong.ReadCentral(&stream));
  EXPECT_EQ(stream.Position(), 1);

  // Names without the UTF-8 flag from MS-DOS hosts are code page 936.
  TMemoryStream gbk;
  info.SetDirectory("");
  info.SetFileName("a");
  info.VersionMadeBy = 20;
  info.WriteCentral(&gbk);
  QByteArray bytes = gbk.Bytes();
  bytes.append("\xB9\xA4\xD7\xCA");  // "a" followed by the GBK bytes of "工资"
  bytes[28] = 5;
  TMemoryStream patched;
  patched.WriteBuffer(bytes);
  patched.SetPosition(0);
  ASSERT_TRUE(central.ReadCentral(&patched));
  EXPECT_EQ(central.FileName(), QString::fromUtf8("a工资"));
}

// With OEMConvert a name goes out in the OEM code page, without the UTF-8 flag even where the
// record had it, its central header saying MS-DOS host, and comes back through the local
// header's and the central header's OEM rule; a name the code page lacks, and every name
// without OEMConvert, goes out as UTF-8 with the flag.
TEST(ZipRecords, NamesAreWrittenInTheOemCodePageWhereItHoldsThem) {
  const QString chinese = QString::fromUtf8("工资\\表.txt"), emoji = QString::fromUtf8("工资😀.txt"), latin = QString::fromUtf8("æoå.txt");
  struct Case { QString name; bool convert; int codePage; QByteArray bytes; bool utf8; };
  for (const Case& c : std::initializer_list<Case>{
           {chinese, true, 936, "\xB9\xA4\xD7\xCA/\xB1\xED.txt", false},
           {latin, true, 437, "\x91o\x86.txt", false},
           {chinese, true, 437, chinese.toUtf8().replace('\\', '/'), true},
           {emoji, true, 936, emoji.toUtf8(), true},
           {chinese, false, 936, chinese.toUtf8().replace('\\', '/'), true},
           {"plain.txt", true, 936, "plain.txt", false}}) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    TZipHeaderInfo info;
    info.OEMConvert = c.convert;
    info.OEMCodePage = uint16_t(c.codePage);
    info.VersionMadeBy = 3 << 8 | 20;
    info.Flags = kFlagUtf8Name;  // as read from a flagged name: the written form decides
    const qsizetype slash = c.name.lastIndexOf('\\');
    info.SetDirectory(c.name.left(slash + 1));
    info.SetFileName(c.name.mid(slash + 1));
    EXPECT_EQ(info.FileNameLength, c.bytes.size());
    TMemoryStream stream;
    info.WriteLocal(&stream);
    const qsizetype central = stream.Bytes().size();
    info.WriteCentral(&stream);
    const QByteArray bytes = stream.Bytes();
    EXPECT_EQ(bytes.mid(kLocalHeaderSize, c.bytes.size()), c.bytes);
    EXPECT_EQ(bytes.mid(central + kCentralHeaderSize, c.bytes.size()), c.bytes);
    for (const qsizetype flags : {qsizetype(6), central + 8})
      EXPECT_EQ(bool(qFromLittleEndian<uint16_t>(bytes.constData() + flags) & kFlagUtf8Name), c.utf8);
    const bool oem = !c.utf8 && c.bytes != c.name.toLatin1();
    EXPECT_EQ(uint8_t(bytes[central + 5]), oem ? 0 : 3) << "host";

    stream.SetPosition(0);
    TZipHeaderInfo local, read;
    local.OEMCodePage = read.OEMCodePage = uint16_t(c.codePage);
    ASSERT_TRUE(local.ReadLocal(&stream));
    ASSERT_TRUE(read.ReadCentral(&stream));
    EXPECT_EQ(local.StoredName(), c.name);
    EXPECT_EQ(read.StoredName(), c.name);
  }
}

// An archive of one empty stored entry named by the bytes Name, written by Host with Flags.
QByteArray OneEntryArchive(const QByteArray& Name, uint8_t Host, uint16_t Flags) {
  QByteArray bytes;
  const auto u16 = [&bytes](uint16_t v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
  const auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)); u16(uint16_t(v >> 16)); };
  u32(0x04034b50); u16(20); u16(Flags); u16(0); u32(0x00210000); u32(0); u32(0); u32(0);
  u16(uint16_t(Name.size())); u16(0); bytes.append(Name);
  const uint32_t central = uint32_t(bytes.size());
  u32(0x02014b50); u16(uint16_t(Host << 8 | 20)); u16(20); u16(Flags); u16(0); u32(0x00210000); u32(0); u32(0); u32(0);
  u16(uint16_t(Name.size())); u16(0); u16(0); u16(0); u16(0); u32(0x20); u32(0); bytes.append(Name);
  const uint32_t centralSize = uint32_t(bytes.size()) - central;
  u32(0x06054b50); u16(0); u16(0); u16(1); u16(1); u32(centralSize); u32(central); u16(0);
  return bytes;
}

// Names without the UTF-8 flag from an MS-DOS host are read in the reader's OEM code page
// (936 unless it says another); flagged names, names from other hosts and, with
// OEMConvert off, every name are read as UTF-8 when valid, else as code page 936.
TEST(ZipRecords, NamesAreReadInTheOemCodePageOnlyFromMsDosHostsWithoutTheUtf8Flag) {
  const QByteArray cp437("filename_with_\x91o\x86.txt");
  const QByteArray gbk("\xB9\xA4\xD7\xCA.txt");
  const QByteArray utf8 = QString::fromUtf8("工资.txt").toUtf8();
  struct Case { QByteArray name; uint8_t host; uint16_t flags; bool convert; int codePage; const char* read; };
  for (const Case& c : std::initializer_list<Case>{
           {cp437, 0, 0, true, 437, "filename_with_æoå.txt"},
           {gbk, 0, 0, true, 936, "工资.txt"},
           {gbk, 0, 0, false, 437, "工资.txt"},
           {utf8, 0, kFlagUtf8Name, true, 437, "工资.txt"},
           {utf8, 0, 0, false, 437, "工资.txt"},
           {utf8, 3, 0, true, 437, "工资.txt"},
           {gbk, 3, 0, true, 437, "工资.txt"},
           // Bytes that start no character: the rest still reads, each such byte as '%' and hex.
           {"\xFF\xB9\xA4\x81 .txt", 0, 0, true, 936, "%FF工%81 .txt"},
           {"a\xFF\xFF\xB9\xA4.txt", 3, 0, true, 437, "a%FF%FF工.txt"}}) {
    ScratchDir scratch;
    const QString archive = scratch.Path() + "/names.zip";
    WriteFile(archive, OneEntryArchive(c.name, c.host, c.flags));
    TZipReader reader;
    reader.SetOEMConvert(c.convert);
    reader.SetOEMCodePage(c.codePage);
    reader.SetZipName(archive);
    EXPECT_EQ(reader.EntryPaths(), QStringList{QString::fromUtf8(c.read)})
        << c.read << " host " << int(c.host) << " code page " << c.codePage << " convert " << c.convert;
  }
}

// A copy of an end record takes its numbers and comment, not whether the comment was
// changed through a component.
TEST(ZipRecords, AnEndRecordCopyKeepsItsOwnModifiedMark) {
  TEndCentral changed;
  changed.TotalEntries = 4;
  changed.SetComment("new comment");
  ASSERT_TRUE(changed.CommentModified);
  TEndCentral copy;
  copy.Assign(&changed);
  EXPECT_EQ(copy.TotalEntries, 4);
  EXPECT_EQ(copy.Comment(), "new comment");
  EXPECT_FALSE(copy.CommentModified);
  TEndCentral unchanged;
  changed.Assign(&unchanged);
  EXPECT_TRUE(changed.CommentModified);
}

// A code page the system cannot convert is refused where it is set.
TEST(ZipRecords, AnUnavailableOemCodePageIsRefused) {
  TZipReader reader;
  for (const Integer codePage : {9999, 0, 65536 + 437, -1}) {
    EXPECT_THROW(reader.SetOEMCodePage(codePage), EEncodingError) << codePage;
    EXPECT_EQ(reader.OEMCodePage(), 936) << codePage;
  }
  reader.SetOEMCodePage(437);
  EXPECT_EQ(reader.OEMCodePage(), 437);
}

TEST(ZipRecords, FindTheEndRecordNearestTheEnd) {
  TEndCentral end;
  TMemoryStream empty;
  EXPECT_TRUE(end.Find(&empty));
  for (int size = 1; size <= 21; size += 10) {
    TMemoryStream tiny;
    tiny.WriteBuffer(QByteArray(size, 'P'));
    EXPECT_FALSE(end.Find(&tiny)) << size;
  }
  TEndCentral written;
  written.TotalEntries = 3;
  static const char comment[] = "a comment with PK\x05\x06 inside";
  written.SetComment(QByteArray(comment, sizeof(comment) - 1));
  TMemoryStream stream;
  stream.WriteBuffer(QByteArray(100, 'x'));
  written.Write(&stream);
  ASSERT_TRUE(end.Find(&stream));
  EXPECT_EQ(end.TotalEntries, 3);
  EXPECT_EQ(end.CommentOffset, 100 + kEndCentralSize);
}

}  // namespace
