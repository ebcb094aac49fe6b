// The workbook reader against an independent one (xlrd) over random
// workbooks of both kinds (BIFF8 of another writer, BIFF5 of a small writer
// of our own): every cell must show the same value. A fixed set of seeds
// runs always; MOLI_XLS_PEER_BOOKS asks for more, from the seed
// MOLI_XLS_PEER_SEED on. A failure names the seed and the generator that
// writes its workbook again.
#include "platform/office/XlsWorkbook.h"
#include "platform/testing/TestPaths.h"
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

TEST(XlsPeer, FormulaResultsAndElapsedTimesInDateFormatsReadAsDatesAndTimes) {
  // Once read as plain numbers, and as a date and time ("[h]:mm" taken for hours and months).
  moli::testing::ScratchDir Dir;
  const QString File = Dir.File(QStringLiteral("dates.xls"));
  RunToOutput(QStringLiteral("perl"),
              {QStringLiteral("-MSpreadsheet::WriteExcel"), QStringLiteral("-e"),
               QStringLiteral("my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die;"
                              "my $sheet = $book->add_worksheet('S');"
                              "$sheet->write_string(0, $_, 'c') for 0 .. 3;"
                              "$sheet->write_formula(1, 0, '=1+1', $book->add_format(num_format => 14), 45351.5);"
                              "$sheet->write_formula(1, 1, '=1+1', $book->add_format(num_format => 22), 45351.5);"
                              "$sheet->write_number(1, 2, 1.75, $book->add_format(num_format => '[h]:mm'));"
                              "$sheet->write_number(1, 3, 0.5, $book->add_format(num_format => '[mm]:ss'));"
                              "$book->close() or die;"),
               File});
  const TSheetTable Table = TXlsWorkbook(File).ReadTable(QStringLiteral("S"));
  EXPECT_EQ(Table.Rows[0], QStringList({QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29 12:00:00"),
                                        QStringLiteral("18:00:00"), QStringLiteral("12:00:00")}));
}

TEST(XlsPeer, RandomWorkbooksReadAsAnIndependentReaderReadsThem) { CompareRandomBooks("make_random_xls.pl"); }

// Code-page texts (GBK and 1252) in LABEL, RSTRING and STRING records, which the later kind keeps in Unicode.
TEST(XlsPeer, RandomWorkbooksOfTheKindBefore1997ReadAsAnIndependentReaderReadsThem) {
  CompareRandomBooks("make_random_biff5.pl");
}
