// The workbook reader against independent ones (xlrd, and the spreadsheet
// program gnumeric for what xlrd does not read) over random workbooks of
// both kinds (BIFF8 of another writer, BIFF5 of a small writer of our own)
// and small ones of other writers: every cell must show the same value. A fixed set of seeds
// runs always; MOLI_XLS_PEER_BOOKS asks for more, from the seed
// MOLI_XLS_PEER_SEED on. A failure names the seed and the generator that
// writes its workbook again.
#include "platform/testing/WorkbookTestSupport.h"
#include "platform/office/XlsWorkbook.h"
#include "platform/testing/TestPaths.h"
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QString TestsDir() { return moli::testing::SourceDir() + QStringLiteral("/platform/office/tests/"); }

// Runs Program with Arguments and gives its output; the test fails when it does not end well.
QByteArray RunToOutput(const QString& Program, const QStringList& Arguments) {
  QProcess Process;
  Process.start(Program, Arguments);
  EXPECT_TRUE(Process.waitForFinished(600000)) << Program.toStdString();
  EXPECT_EQ(Process.exitCode(), 0) << Program.toStdString() << ": " << Process.readAllStandardError().toStdString();
  return Process.readAllStandardOutput();
}

// A cell's value as the import shows it: a number, a text or an error value's name.
struct TShown {
  char Kind = 0;  // 'n', 't', 'e' or 0 for an empty cell
  double Number = 0;
  QString Text;
  bool operator==(const TShown& Other) const {
    return Kind == Other.Kind && (Kind == 'n' ? Number == Other.Number : Text == Other.Text);
  }
};

std::string Describe(const TShown& Cell) {
  switch (Cell.Kind) {
    case 'n': return "number " + SheetNumberText(Cell.Number).toStdString();
    case 't': return "text \"" + Cell.Text.left(80).toStdString() + "\"";
    case 'e': return "error " + Cell.Text.toStdString();
    default: return "empty";
  }
}

TShown PeerCell(const QJsonArray& Cell) {
  TShown Shown;
  Shown.Kind = Cell[2].toString().at(0).toLatin1();
  if (Shown.Kind == 'n') {
    const QByteArray Bytes = QByteArray::fromHex(Cell[3].toString().toLatin1());
    std::memcpy(&Shown.Number, Bytes.constData(), sizeof Shown.Number);  // little-endian, as this machine
  } else {
    Shown.Text = Cell[3].toString();
  }
  return Shown;
}

// Our cell: the first row as the column's name, the others from the rows below.
TShown OurCell(const TSheetTable& Table, int Row, int Column) {
  TShown Shown;
  if (Row == 0) {
    Shown.Kind = 't';
    Shown.Text = Column < Table.Columns.size() ? Table.Columns[Column] : QStringLiteral("F%1").arg(Column + 1);
    return Shown;
  }
  const TSheetRows& Rows = Table.Rows;
  if (Rows.IsNumber(Row - 1, Column)) {
    Shown.Kind = 'n';
    Shown.Number = Rows.Number(Row - 1, Column);
  } else if (Rows.IsText(Row - 1, Column)) {
    Shown.Kind = Table.Unreadable.contains(qMakePair(Row - 1, Column)) ? 'e' : 't';
    const std::string_view Utf8 = Rows.Utf8(Row - 1, Column);
    Shown.Text = QString::fromUtf8(Utf8.data(), qsizetype(Utf8.size()));
  }
  return Shown;
}

// What the first row shows as a column's name: its value as text, trimmed, or "F" and its number.
TShown AsColumnName(const TShown& Cell, int Column) {
  TShown Name;
  Name.Kind = 't';
  Name.Text = Cell.Kind == 'n' ? SheetNumberText(Cell.Number) : Cell.Text.trimmed();
  if (Name.Text.isEmpty()) Name.Text = QStringLiteral("F%1").arg(Column + 1);
  return Name;
}

// Compares one workbook as we read it with what the peer read; reports each disagreeing cell.
void CompareBook(const QString& File, const QJsonObject& Peer, const char* Generator, int Seed) {
  SCOPED_TRACE("seed " + std::to_string(Seed) + " (perl " + Generator + " FOLDER " + std::to_string(Seed) + " 1)");
  TXlsWorkbook Book(File);
  const QJsonArray Sheets = Peer[QStringLiteral("sheets")].toArray();
  QStringList Names;
  for (const auto& Sheet : Sheets) Names << Sheet.toObject()[QStringLiteral("name")].toString() + u'$';
  ASSERT_EQ(Book.TableNames(), Names);
  for (const auto& SheetValue : Sheets) {
    const QJsonObject Sheet = SheetValue.toObject();
    const QString Name = Sheet[QStringLiteral("name")].toString();
    SCOPED_TRACE("sheet " + Name.toStdString());
    const TSheetTable Table = Book.ReadTable(Name);
    QHash<QPair<int, int>, TShown> Expected;
    int Rows = int(Table.Rows.size()) + 1, Columns = int(Table.Columns.size());
    for (const auto& Cell : Sheet[QStringLiteral("cells")].toArray()) {
      const QJsonArray Place = Cell.toArray();
      const int Row = Place[0].toInt(), Column = Place[1].toInt();
      Expected.insert(qMakePair(Row, Column), PeerCell(Place));
      Rows = qMax(Rows, Row + 1);
      Columns = qMax(Columns, Column + 1);
    }
    int Errors = 0, Disagreements = 0;
    for (int Row = 0; Row < Rows; ++Row)
      for (int Column = 0; Column < Columns; ++Column) {
        TShown Want = Expected.value(qMakePair(Row, Column));
        if (Row == 0) Want = AsColumnName(Want, Column);
        Errors += Row > 0 && Want.Kind == 'e';
        const TShown Got = OurCell(Table, Row, Column);
        if (Got == Want || ++Disagreements > 10) continue;
        ADD_FAILURE() << "row " << Row << ", column " << Column << ": ours " << Describe(Got) << ", the peer's "
                      << Describe(Want);
      }
    EXPECT_EQ(Table.Unreadable.size(), Errors);
  }
}

int EnvironmentNumber(const char* Name, int Otherwise) {
  bool Ok = false;
  const int Value = qEnvironmentVariableIntValue(Name, &Ok);
  return Ok ? Value : Otherwise;
}

// Writes the workbooks of the seeds asked for with Generator and compares each as we and the peer read it.
void CompareRandomBooks(const char* Generator) {
  const int First = EnvironmentNumber("MOLI_XLS_PEER_SEED", 1), Count = EnvironmentNumber("MOLI_XLS_PEER_BOOKS", 8);
  moli::testing::ScratchDir Dir;
  RunToOutput(QStringLiteral("perl"), {TestsDir() + QLatin1String(Generator), Dir.Path(), QString::number(First),
                               QString::number(Count)});
  QStringList Files;
  for (int Seed = First; Seed < First + Count; ++Seed) Files << Dir.File(QStringLiteral("%1.xls").arg(Seed));
  const QList<QByteArray> Lines =
      RunToOutput(QStringLiteral("/usr/bin/python3"), QStringList{TestsDir() + QStringLiteral("read_xls_with_xlrd.py")} + Files)
          .split('\n');
  ASSERT_GE(Lines.size(), Count);
  for (int i = 0; i < Count; ++i) {
    try {
      CompareBook(Files[i], QJsonDocument::fromJson(Lines[i]).object(), Generator, First + i);
    } catch (const EWorkbookError& E) {
      ADD_FAILURE() << "seed " << First + i << ": " << E.Message().toStdString();
    }
  }
}

}  // namespace

TEST(XlsPeer, DatesTimesAndDurationsReadAsTheSpreadsheetShowsThem) {
  // Row 2 of each column: Value in the cell format Format, a formula's result too, and the text expected.
  const struct {
    const char* Format;
    const char* Value;
    const char* Shown;
  } Cases[] = {
      {"14", "45351.5", "2024-02-29"},
      {"22", "45351.5", "2024-02-29 12:00:00"},
      // Durations: all their hours, or all their minutes, never a time of day.
      {"'[h]:mm'", "1.5625", "37:30:00"},
      {"'[h]:mm:ss'", "1.75", "42:00:00"},
      {"'[mm]:ss'", "0.5", "720:00"},
      {"46", "1.75", "42:00:00"},
      // The built-in formats East Asian versions define, which the workbook names by index only.
      {"27", "45351.5", "2024-02-29"},
      {"31", "45351.5", "2024-02-29"},
      {"32", "45351.75", "18:00:00"},
      {"36", "45351.5", "2024-02-29"},
      {"50", "45351.5", "2024-02-29"},
      {"55", "45351.25", "06:00:00"},
      {"58", "45351.5", "2024-02-29"},
      // Serial 0 and a time alone are times of day, not 1899-12-31.
      {"14", "0", "00:00:00"},
      {"22", "0.75", "18:00:00"},
      {"'yyyy-mm-dd hh:mm'", "0.5", "12:00:00"},
  };
  QString Code;
  for (int Column = 0; Column < int(std::size(Cases)); ++Column) {
    const auto& Case = Cases[Column];
    Code += QStringLiteral("$sheet->write_string(0, %1, 'c');"
                           "$sheet->write_number(1, %1, %3, $book->add_format(num_format => %2));"
                           "$sheet->write_formula(2, %1, '=1+1', $book->add_format(num_format => %2), %3);")
                .arg(Column)
                .arg(QLatin1String(Case.Format), QLatin1String(Case.Value));
  }
  moli::testing::ScratchDir Dir;
  const QString File = Dir.File(QStringLiteral("dates.xls"));
  WriteWorkbookWithPerl(File, Code);
  const TSheetTable Table = TXlsWorkbook(File).ReadTable(QStringLiteral("S"));
  ASSERT_EQ(Table.Rows.size(), 2);
  for (int Column = 0; Column < int(std::size(Cases)); ++Column) {
    SCOPED_TRACE(std::string(Cases[Column].Format) + " " + Cases[Column].Value);
    EXPECT_EQ(Table.Rows.Text(0, Column), QString::fromUtf8(Cases[Column].Shown));
    EXPECT_EQ(Table.Rows.Text(1, Column), QString::fromUtf8(Cases[Column].Shown));
  }
}

TEST(XlsPeer, ASheetLargeForItsFileReadsAndKeepsOnlyTheCellsItHolds) {
  // One value in the last row and one in the last column: a few kilobytes spanning the largest
  // sheet, twice, so that a table's memory that followed its extent would not hold both.
  moli::testing::ScratchDir Dir;
  const QString File = Dir.File(QStringLiteral("sparse.xls"));
  WriteWorkbookWithPerl(File, QStringLiteral("$sheet->write_string(0, 0, 'Name');"
                                     "$sheet->write_string(0, 255, 'IV');"
                                     "$sheet->write_number(65535, 0, 7);"
                                     "my $other = $book->add_worksheet('T');"
                                     "$other->write_number(65535, 255, 8);"
                                     "$other->write_string(1, 3, 'x');"));
  ASSERT_LT(QFileInfo(File).size(), 16 * 1024);
  const TXlsWorkbook Book(File);
  const TSheetTable Table = Book.ReadTable(QStringLiteral("S"));
  ASSERT_EQ(Table.Columns.size(), 256);
  EXPECT_EQ(Table.Columns[255], QStringLiteral("IV"));
  ASSERT_EQ(Table.Rows.size(), 65535);
  EXPECT_EQ(Table.Rows.CellCount(), 1);
  EXPECT_EQ(Table.Rows.Text(65534, 0), QStringLiteral("7"));
  const TSheetTable Other = Book.ReadTable(QStringLiteral("T"));
  ASSERT_EQ(Other.Rows.size(), 65535);
  EXPECT_EQ(Other.Rows.CellCount(), 2);
  EXPECT_EQ(Other.Rows.Number(65534, 255), 8.0);
  EXPECT_EQ(Other.Rows.Text(0, 3), QStringLiteral("x"));
  // Everywhere else the sheets read as empty, as the import asks for them by row and column.
  const std::pair<int, int> EmptyInS[] = {{0, 0}, {0, 255}, {1, 0}, {32767, 128}, {65533, 0}, {65534, 1}, {65534, 255}},
                            EmptyInT[] = {{0, 2}, {0, 4}, {1, 3}, {65534, 254}, {65533, 255}, {65534, 0}};
  for (const auto& [Row, Column] : EmptyInS)
    EXPECT_TRUE(Table.Rows.IsEmpty(Row, Column) && Table.Rows.Text(Row, Column).isEmpty()) << Row << " " << Column;
  for (const auto& [Row, Column] : EmptyInT)
    EXPECT_TRUE(Other.Rows.IsEmpty(Row, Column) && Other.Rows.Text(Row, Column).isEmpty()) << Row << " " << Column;
}

TEST(XlsPeer, LongTextsOfTheKindBefore1997GoOnInContinueRecords) {
  // The spreadsheet program saves the older kind in code page 936 under a Chinese locale,
  // made here so that the test needs none installed. A text of 6 000 GBK bytes spans records.
  moli::testing::ScratchDir Dir;
  const QString Locale = Dir.File(QStringLiteral("zh_CN.UTF-8"));
  RunToOutput(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("zh_CN"), QStringLiteral("-f"),
                                            QStringLiteral("UTF-8"), Locale});
  const QString Long = QString::fromUtf8("张三工资备注").repeated(500) + QStringLiteral("END");
  QFile Csv(Dir.File(QStringLiteral("in.csv")));
  ASSERT_TRUE(Csv.open(QIODevice::WriteOnly));
  Csv.write(QString::fromUtf8("名称,备注\n张三,%1\n李四,短\n").arg(Long).toUtf8());
  Csv.close();
  const QString File = Dir.File(QStringLiteral("long.xls"));
  QProcess Convert;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("LOCPATH"), Dir.Path());
  Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
  Convert.setProcessEnvironment(Environment);
  Convert.start(QStringLiteral("ssconvert"), {QStringLiteral("-T"), QStringLiteral("Gnumeric_Excel:excel_biff7"),
                                              Csv.fileName(), File});
  ASSERT_TRUE(Convert.waitForFinished(120000));
  ASSERT_EQ(Convert.exitCode(), 0) << Convert.readAllStandardError().toStdString();
  const TXlsWorkbook Book(File);
  ASSERT_EQ(Book.TableNames().size(), 1);
  const TSheetTable Table = Book.ReadTable(Book.TableNames()[0]);
  EXPECT_EQ(Table.Columns, QStringList({QString::fromUtf8("名称"), QString::fromUtf8("备注")}));
  ASSERT_EQ(Table.Rows.size(), 2);
  EXPECT_EQ(Table.Rows.Text(0, 1), Long);
  EXPECT_EQ(Table.Rows.Text(1, 0), QString::fromUtf8("李四"));
}

TEST(XlsPeer, AFormulaWhoseTextResultTheWorkbookLacksIsMarkedNotReadAsEmpty) {
  // A formula with a text result (type 0) but no STRING record after it, then a number.
  moli::testing::ScratchDir Dir;
  const QString File = Dir.File(QStringLiteral("noresult.xls"));
  WriteWorkbookWithPerl(File, QStringLiteral("$sheet->write_string(0, $_, 'c') for 0 .. 1;"
                                     "$sheet->_append(pack('vv', 0x0006, 25), pack('vvv', 1, 0, 0x0F)"
                                     " . pack('CCCCCCv', 0, 0, 0, 0, 0, 0, 0xFFFF) . pack('vV', 0, 0) . pack('vCv', 3, 0x1E, 1));"
                                     "$sheet->_check_dimensions(1, 0);"
                                     "$sheet->write_number(1, 1, 5);"));
  const TSheetTable Table = TXlsWorkbook(File).ReadTable(QStringLiteral("S"));
  ASSERT_EQ(Table.Rows.size(), 1);
  EXPECT_TRUE(Table.Rows.IsEmpty(0, 0));
  EXPECT_TRUE(Table.Unreadable.contains(qMakePair(0, 0)));
  EXPECT_EQ(Table.Rows.Text(0, 1), QStringLiteral("5"));
}

TEST(XlsPeer, RandomWorkbooksReadAsAnIndependentReaderReadsThem) { CompareRandomBooks("make_random_xls.pl"); }

// Code-page texts (GBK and 1252) in LABEL, RSTRING and STRING records, which the later kind keeps
// in Unicode; long formula texts going on in CONTINUE records.
TEST(XlsPeer, RandomWorkbooksOfTheKindBefore1997ReadAsAnIndependentReaderReadsThem) {
  CompareRandomBooks("make_random_biff5.pl");
}
