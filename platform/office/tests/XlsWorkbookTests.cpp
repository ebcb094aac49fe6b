#include "platform/office/XlsWorkbook.h"
#include "platform/office/XlsReaderProcess.h"
#include "platform/office/xlsreader/BiffWorkbook.h"
#include "platform/testing/TestPaths.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
QString U(const char* Text) { return QString::fromUtf8(Text); }
QString FixtureNamed(const char* Name) {
  return moli::testing::SourceDir() + QStringLiteral("/platform/office/tests/fixtures/") + QLatin1String(Name);
}
QString Fixture() { return FixtureNamed("people.xls"); }

// A stand-in for the reader program: a shell script with the given body.
QString FakeReader(const moli::testing::ScratchDir& Dir, const char* Body) {
  const QString Path = Dir.File(QStringLiteral("reader.sh"));
  QFile Script(Path);
  EXPECT_TRUE(Script.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Script.write(QByteArray("#!/bin/sh\n") + Body + '\n');
  Script.close();
  Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return Path;
}

// The whole output of Program on the fixture, read as the import reads it.
qint64 RunToEnd(const QString& Program, const TXlsReaderLimits& Limits) {
  TXlsReaderRun Run(Program, Fixture(), Limits);
  char Block[4096];
  qint64 Total = 0;
  while (const qint64 Got = Run.ReadSome(Block, sizeof Block)) Total += Got;
  Run.Finish();
  return Total;
}

// The most memory this process has held so far, in kilobytes.
long PeakResidentKilobytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}
}  // namespace

TEST(XlsWorkbook, ReadsSheetsOfAnotherWriterAsTablesOfText) {
  TXlsWorkbook Book(Fixture());
  EXPECT_EQ(Book.TableNames(), QStringList({U("工资$"), QStringLiteral("Sheet2$")}));
  const TSheetTable Table = Book.ReadTable(U("工资$"));
  EXPECT_EQ(Table.Name, U("工资$"));
  // The first row names the columns; a column without a name gets "F" and its number.
  EXPECT_EQ(Table.Columns, QStringList({U("部门"), U("姓名"), U("应发工资|基本工资"), QStringLiteral("Days"),
                                        QStringLiteral("F5"), U("备注")}));
  ASSERT_EQ(Table.Rows.size(), 3);
  EXPECT_EQ(Table.Rows[0], QStringList({U("财务部"), U("张三"), QStringLiteral("3500"), QStringLiteral("22"),
                                        QStringLiteral("x"), U("全勤")}));
  EXPECT_EQ(Table.Rows[1], QStringList({U("生产部"), U("李四"), QStringLiteral("1234.5"), QStringLiteral("21.5"),
                                        QString(), QString()}));
  EXPECT_EQ(Table.Rows[2], QStringList({U("生产部"), U("王五"), QStringLiteral("-0.25"), QStringLiteral("0"),
                                        QStringLiteral("y"), U("Ünïcode ✓")}));
  // A sheet may be named with or without the "$"; large numbers keep every digit.
  const TSheetTable Second = Book.ReadTable(QStringLiteral("Sheet2"));
  ASSERT_EQ(Second.Rows.size(), 1);
  EXPECT_EQ(Second.Rows[0], QStringList{QStringLiteral("10000000")});
}

TEST(XlsWorkbook, WorkbooksOfTheKindBefore1997ReadInTheirCodePageAndDamagedOnesAreRefused) {
  // people.xls as the older kind writes it, its texts in GBK and whole numbers as RK records.
  const QString Older = FixtureNamed("people-biff5.xls");
  TXlsWorkbook Book(Older);
  EXPECT_EQ(Book.TableNames(), QStringList({U("工资$"), QStringLiteral("Sheet2$")}));
  const TSheetTable Table = Book.ReadTable(U("工资$")), Later = TXlsWorkbook(Fixture()).ReadTable(U("工资$"));
  EXPECT_EQ(Table.Columns, Later.Columns);
  ASSERT_EQ(Table.Rows.size(), 3);
  EXPECT_EQ(Table.Rows[0], Later.Rows[0]);
  EXPECT_EQ(Table.Rows[1], Later.Rows[1]);
  EXPECT_EQ(Table.Rows[2], QStringList({U("生产部"), U("王五"), QStringLiteral("-0.25"), QStringLiteral("0"),
                                        QStringLiteral("y"), U("备注：全勤")}));
  EXPECT_EQ(Book.ReadTable(QStringLiteral("Sheet2")).Rows[0], QStringList{QStringLiteral("10000000")});

  QFile File(Older);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QByteArray Bytes = File.readAll();
  moli::testing::ScratchDir Dir;
  const auto Changed = [&](const QByteArray& From, const QByteArray& To) {
    QByteArray Copy = Bytes;
    const qsizetype At = Copy.indexOf(From);
    EXPECT_GE(At, 0);
    Copy.replace(At, From.size(), To);
    const QString Path = Dir.File(QStringLiteral("changed.xls"));
    QFile Out(Path);
    EXPECT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Out.write(Copy);
    return Path;
  };
  // A text said to run past its record: that sheet is damaged, the other still reads.
  TXlsWorkbook Damaged(Changed(QByteArray("\x04\x00\xC8\xAB\xC7\xDA", 6), QByteArray("\xFF\xFF\xC8\xAB\xC7\xDA", 6)));
  EXPECT_THROW(Damaged.ReadTable(U("工资$")), EWorkbookError);
  EXPECT_EQ(Damaged.ReadTable(QStringLiteral("Sheet2")).Rows.size(), 1);
  // A workbook stream of the kinds before 1993 (BIFF4) is refused.
  EXPECT_THROW(TXlsWorkbook(Changed(QByteArray("\x09\x08\x08\x00\x00\x05\x05\x00", 8),
                                    QByteArray("\x09\x08\x08\x00\x00\x04\x05\x00", 8))),
               EWorkbookError);
  // A code page the system cannot convert is reported, never read as another one.
  try {
    TXlsWorkbook Book(Changed(QByteArray("\x42\x00\x02\x00\xA8\x03", 6), QByteArray("\x42\x00\x02\x00\xE7\x03", 6)));
    ADD_FAILURE() << "a workbook in an unknown code page was read";
  } catch (const EWorkbookError& E) {
    EXPECT_TRUE(E.Message().contains(U("代码页"))) << E.Message().toStdString();
  }
}

TEST(XlsWorkbook, FormulaCellsGiveTheirLastResultsAndNumbersKeepEveryDigit) {
  TXlsWorkbook Book(moli::testing::SourceDir() + QStringLiteral("/platform/office/tests/fixtures/formulas.xls"));
  const TSheetTable Table = Book.ReadTable(U("工资$"));
  ASSERT_EQ(Table.Rows.size(), 2);
  EXPECT_EQ(Table.Rows[0], QStringList({U("张三"), QStringLiteral("5000"), QStringLiteral("300.5"),
                                        QStringLiteral("5300.5"), QStringLiteral("OK"), QStringLiteral("0.000000123")}));
  EXPECT_EQ(Table.Rows[1], QStringList({U("李四"), QStringLiteral("4000"), QStringLiteral("0"), QStringLiteral("#DIV/0!"),
                                        QStringLiteral("TRUE"), QStringLiteral("123456789.12345679")}));
  // An error result is no value: the cell is marked, never taken as empty.
  ASSERT_EQ(Table.Unreadable.size(), 1);
  EXPECT_TRUE(Table.Unreadable.value(qMakePair(1, 3)).contains(QStringLiteral("#DIV/0!")));
}

TEST(XlsWorkbook, FilesThatAreNoWorkbookAndUnknownSheetsRaiseSayingWhy) {
  moli::testing::ScratchDir Dir;
  const QString NotXls = Dir.File(QStringLiteral("notes.xls"));
  QFile File(NotXls);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("just some text, not a workbook");
  File.close();
  // A pipe that never delivers a byte is refused at once: the reader program opens it, not the caller.
  const QString Pipe = Dir.File(QStringLiteral("pipe.xls"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  const struct {
    QString File;
    const char* Reason;
  } Cases[] = {
      {NotXls, "不是 .xls 工作簿"},
      {Dir.File(QStringLiteral("missing.xls")), "文件不存在"},
      {Pipe, "不是普通文件"},
      {Dir.Path(), "不是普通文件"},
  };
  for (const auto& Case : Cases) {
    try {
      TXlsWorkbook Book(Case.File);
      ADD_FAILURE() << Case.File.toStdString() << " was taken for a workbook";
    } catch (const EWorkbookError& E) {
      EXPECT_TRUE(E.Message().contains(U(Case.Reason))) << E.Message().toStdString();
    }
  }
  TXlsWorkbook Book(Fixture());
  EXPECT_THROW(Book.ReadTable(QStringLiteral("Sheet9$")), EWorkbookError);
}

TEST(XlsWorkbook, HostileWorkbooksAreDamagedWorkbooksAndNeverCrashTheProgram) {
  // Each sheet of a 5 KB file declares 65535 × 256 cells, far more than such a file can hold:
  // what a sheet declares costs nothing, its table holds the cells there are.
  const long PeakBefore = PeakResidentKilobytes();
  const TXlsWorkbook Huge(FixtureNamed("huge-dimensions.xls"));
  EXPECT_EQ(Huge.ReadTable(U("工资")).Rows[0], TXlsWorkbook(Fixture()).ReadTable(U("工资")).Rows[0]);
  EXPECT_LT(PeakResidentKilobytes() - PeakBefore, 128 * 1024);
  // A root entry whose name is declared 65535 bytes long is read past: the name is never needed.
  EXPECT_EQ(TXlsWorkbook(FixtureNamed("dir-name-overread.xls")).ReadTable(U("工资")).Rows.size(), 3);
  // A reader that crashes on the file is a damaged workbook, never an empty one.
  moli::testing::ScratchDir Dir;
  try {
    TXlsWorkbook Book(Fixture(), FakeReader(Dir, "kill -SEGV $$"));
    ADD_FAILURE() << "a crashed reader was taken for a workbook";
  } catch (const EWorkbookError& E) {
    EXPECT_TRUE(E.Message().startsWith(U("无法读取工作簿“") + Fixture())) << E.Message().toStdString();
  }
}

TEST(XlsReaderProcess, ReadersThatCrashFailOrExceedALimitAreStopped) {
  moli::testing::ScratchDir Dir;
  const struct {
    const char* Body;
    qint64 WallMilliseconds;
    const char* Reason;
  } Cases[] = {
      {"kill -SEGV $$", 60000, "文件已损坏"},
      {"exit 3", 60000, "退出代码 3"},
      {"while :; do :; done", 60000, "文件已损坏"},  // the limit of one second of CPU time ends it
      {"exec sleep 60", 500, "读取超时"},
      {"exec cat /dev/zero", 60000, "超出了这个文件所能容纳的范围"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Body);
    TXlsReaderLimits Limits = XlsReaderLimitsFor(0);
    Limits.CpuSeconds = 1;
    Limits.WallMilliseconds = Case.WallMilliseconds;
    Limits.Output = 4096;
    try {
      RunToEnd(FakeReader(Dir, Case.Body), Limits);
      ADD_FAILURE() << "the reader's end was taken for success";
    } catch (const EWorkbookError& E) {
      EXPECT_TRUE(E.Message().contains(U(Case.Reason))) << E.Message().toStdString();
    }
  }
  // The real reader under an address space too small for it is stopped the same way.
  TXlsReaderLimits NoMemory = XlsReaderLimitsFor(0);
  NoMemory.AddressSpace = 1024 * 1024;
  EXPECT_THROW(RunToEnd(XlsReaderProgram(), NoMemory), EWorkbookError);
  EXPECT_GT(RunToEnd(XlsReaderProgram(), XlsReaderLimitsFor(5632)), 0);
}

TEST(XlsWorkbook, AZeroLengthTextIsAnEmptyCell) {
  TXlsWorkbook Book(FixtureNamed("empty-string.xls"));
  const TSheetTable Table = Book.ReadTable(QStringLiteral("Sheet1"));
  EXPECT_EQ(Table.Columns, QStringList{QStringLiteral("Name")});
  ASSERT_EQ(Table.Rows.size(), 1);
  EXPECT_TRUE(Table.Rows.IsEmpty(0, 0));
}

TEST(XlsWorkbook, NumbersInADateOrTimeFormatReadAsTheDateOrTime) {
  // Row 1 holds the formats, row 2 the serial 45351.5 (2024-02-29 noon) in each, row 3 the serial 61.75.
  TXlsWorkbook Book(FixtureNamed("dates.xls"));
  const TSheetTable Table = Book.ReadTable(QStringLiteral("S"));
  ASSERT_EQ(Table.Rows.size(), 2);
  const struct {
    const char* Format;
    const char* Noon;
    const char* Evening;
  } Cases[] = {
      {"14", "2024-02-29", "1900-03-01"},
      {"22", "2024-02-29 12:00:00", "1900-03-01 18:00:00"},
      {"20", "12:00:00", "18:00:00"},
      {"0", "45351.5", "61.75"},
      {"yyyy\"年\"m\"月\"d\"日\"", "2024-02-29", "1900-03-01"},
      {"h:mm AM/PM", "12:00:00", "18:00:00"},
      {"mm:ss", "12:00:00", "18:00:00"},
      {"[Red]0.00", "45351.5", "61.75"},
      {"\"day\" 0", "45351.5", "61.75"},
      {"0.00E+00", "45351.5", "61.75"},
  };
  ASSERT_EQ(Table.Columns.size(), qsizetype(std::size(Cases)));
  for (int Column = 0; Column < Table.Columns.size(); ++Column) {
    SCOPED_TRACE(Cases[Column].Format);
    EXPECT_EQ(Table.Columns[Column], U(Cases[Column].Format));
    EXPECT_EQ(Table.Rows.Text(0, Column), U(Cases[Column].Noon));
    EXPECT_EQ(Table.Rows.Text(1, Column), U(Cases[Column].Evening));
  }
}

TEST(XlsWorkbook, SerialsBecomeDatesOfEitherDateSystem) {
  const struct {
    double Serial;
    bool Date1904;
    int Parts;
    const char* Text;
  } Cases[] = {
      {1, false, 1, "1900-01-01"},
      {59, false, 1, "1900-02-28"},
      {60, false, 1, "1900-02-29"},  // the 1900 system's day that never was
      {61, false, 1, "1900-03-01"},
      {73110, false, 1, "2100-03-01"},  // 2100 is no leap year
      {2958465, false, 1, "9999-12-31"},
      {2958466, false, 1, ""},
      {-1, false, 1, ""},
      {0.999999, false, 3, "1900-01-01 00:00:00"},  // rounding to the second carries into the day
      {77.18078125, false, 3, "1900-03-17 04:20:19"},  // 04:20:19.49999…, though the product rounds onto the half
      {0.25, false, 2, "06:00:00"},
      // Day 0 of the 1900 system is no calendar date: only the time of day, whatever the format shows.
      {0, false, 1, "00:00:00"},
      {0.75, false, 3, "18:00:00"},
      {0.75, true, 3, "1904-01-01 18:00:00"},
      // Durations count all their hours, minutes or seconds.
      {1.5625, false, xls_reader::ShowsTime | xls_reader::ShowsElapsedHours, "37:30:00"},
      {400.25, false, xls_reader::ShowsTime | xls_reader::ShowsElapsedHours, "9606:00:00"},
      {0.5, false, xls_reader::ShowsTime | xls_reader::ShowsElapsedMinutes, "720:00"},
      {0.5, false, xls_reader::ShowsTime | xls_reader::ShowsElapsedSeconds, "43200"},
      {-0.5, false, xls_reader::ShowsTime | xls_reader::ShowsElapsedHours, ""},
      {0, true, 1, "1904-01-01"},
      {43889.5, true, 3, "2024-02-29 12:00:00"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(xls_reader::SerialDateText(Case.Serial, Case.Date1904, Case.Parts), Case.Text) << Case.Serial;
}

TEST(XlsWorkbook, FormatsTellDatesTimesAndDurations) {
  using namespace xls_reader;
  const struct {
    const char* Format;
    int Shows;
  } Cases[] = {
      {"[h]:mm", ShowsTime | ShowsElapsedHours},
      {"[hh]:mm:ss", ShowsTime | ShowsElapsedHours},
      {"[mm]:ss", ShowsTime | ShowsElapsedMinutes},
      {"[s]", ShowsTime | ShowsElapsedSeconds},
      {"[Red][h]:mm", ShowsTime | ShowsElapsedHours},
      {"h:mm", ShowsTime},
      {"yyyy-mm-dd", ShowsDate},
      {"[$-804]yyyy\"年\"m\"月\"d\"日\"", ShowsDate},
      {"0.00", 0},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FormatShowsDateTime(Case.Format), Case.Shows) << Case.Format;
}
