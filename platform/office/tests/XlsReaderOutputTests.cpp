#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderStream.h"
#include <bit>
#include <gtest/gtest.h>

namespace {

template <class T>
QByteArray Bytes(T Value) {
  return QByteArray(reinterpret_cast<const char*>(&Value), sizeof Value);
}

QByteArray Text(const QByteArray& Utf8) { return Bytes(quint32(Utf8.size())) + Utf8; }

QByteArray Cell(xls_reader::TCellKind Kind, quint64 Value = 0, quint32 TextLength = 0) {
  return Bytes(xls_reader::TStreamCell{Kind, {}, TextLength, Value});
}
QByteArray Number(double Value) { return Cell(xls_reader::ckNumber, std::bit_cast<quint64>(Value)); }

// A workbook of Count sheets.
QByteArray Workbook(const QByteArray& Sheets, quint32 Count = 1) {
  return QByteArray("MXR2") + '\0' + Bytes(Count) + Sheets + "END!";
}

// A readable sheet of Rows × Columns cells whose texts are Texts.
QByteArray Sheet(const QByteArray& Name, quint32 Rows, quint32 Columns, const QByteArray& Texts, const QByteArray& Cells) {
  return Text(Name) + '\0' + Bytes(Rows) + Bytes(Columns) + Bytes(quint64(Texts.size())) + Texts + Cells;
}

TXlsReaderResult Parse(const QByteArray& Output, qint64 MaxCells = 1000) {
  return ParseXlsReaderOutput(Output, MaxCells, QStringLiteral("book.xls"));
}

// Titles "Name", 5 and none; then -7, "张三" and the error #N/A.
const QByteArray Texts = QByteArray("Name") + "张三" + "#N/A";
const QByteArray Cells = Cell(xls_reader::ckText, 0, 4) + Number(5) + Cell(xls_reader::ckEmpty) + Number(-7) +
                         Cell(xls_reader::ckText, 4, 6) + Cell(xls_reader::ckError, 10, 4);
const QByteArray Good = Workbook(Sheet("S", 2, 3, Texts, Cells) + Text("") + '\x01', 2);

}  // namespace

TEST(XlsReaderOutput, ReadsSheetsCellsAndErrorValues) {
  const TXlsReaderResult Result = Parse(Good);
  ASSERT_EQ(Result.Sheets.size(), 2);
  ASSERT_TRUE(Result.Sheets[0].Table);
  const TSheetTable& Table = *Result.Sheets[0].Table;
  EXPECT_EQ(Table.Name, QStringLiteral("S$"));
  EXPECT_EQ(Table.Columns, QStringList({QStringLiteral("Name"), QStringLiteral("5"), QStringLiteral("F3")}));
  ASSERT_EQ(Table.Rows.size(), 1);
  EXPECT_EQ(Table.Rows[0], QStringList({QStringLiteral("-7"), QString::fromUtf8("张三"), QStringLiteral("#N/A")}));
  EXPECT_EQ(Table.Rows.Number(0, 0), -7.0);
  // An error value is no value: the cell shows its name and is marked by its row below the titles.
  EXPECT_TRUE(Table.Rows.IsText(0, 2));
  EXPECT_EQ(Table.Unreadable.keys(), (QList<QPair<int, int>>{qMakePair(0, 2)}));
  // A sheet without a name is called after its place; one the reader cannot read says so.
  EXPECT_EQ(Result.Sheets[1].Name, QStringLiteral("Sheet2"));
  EXPECT_FALSE(Result.Sheets[1].Table);
  EXPECT_FALSE(Result.Sheets[1].Error.isEmpty());
  EXPECT_EQ(Parse(QByteArray("MXR2\x01") + Bytes(qint32(4)) + "END!").OpenError, 4);
}

TEST(XlsReaderOutput, OutputNotInTheFormOrBeyondTheBudgetRaises) {
  ASSERT_NO_THROW(Parse(Good));
  const QByteArray OneCell = Cell(xls_reader::ckEmpty);
  const struct {
    const char* Name;
    QByteArray Output;
  } Cases[] = {
      {"empty", QByteArray()},
      {"another magic", QByteArray("MXR1") + Good.mid(4)},
      {"bytes after the end", Good + 'x'},
      {"unknown result", QByteArray("MXR2\x07") + "END!"},
      {"failure without a code", QByteArray("MXR2\x01") + Bytes(qint32(0)) + "END!"},
      {"unknown cell kind", Workbook(Sheet("S", 1, 1, "", Cell(xls_reader::TCellKind(9))))},
      {"unknown sheet state", Workbook(Text("S") + '\x05')},
      {"text past the texts", Workbook(Sheet("S", 1, 1, "ab", Cell(xls_reader::ckText, 1, 2)))},
      {"text far past the texts", Workbook(Sheet("S", 1, 1, "ab", Cell(xls_reader::ckText, ~quint64(0), 2)))},
      {"name longer than the output", Workbook(Bytes(quint32(0xFFFFFFFF)))},
      {"texts longer than the output", Workbook(Text("S") + '\0' + Bytes(quint32(1)) + Bytes(quint32(1)) +
                                                Bytes(~quint64(0)) + OneCell)},
      {"more sheets than the output holds", Workbook(QByteArray(), 0xFFFFFFFF)},
      {"more cells than the output holds", Workbook(Sheet("S", 10, 10, "", OneCell))},
      {"more cells than the budget", Workbook(Sheet("S", 40, 25, "", OneCell.repeated(1000)))},
      {"rows without columns beyond the budget", Workbook(Sheet("S", 0xFFFFFFFF, 0, "", QByteArray()))},
      {"columns without rows beyond the budget", Workbook(Sheet("S", 0, 0xFFFFFFFF, "", QByteArray()))},
      {"rows × columns beyond 64 bits", Workbook(Sheet("S", 0xFFFFFFFF, 0xFFFFFFFF, "", QByteArray()))},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_THROW(Parse(Case.Output), EWorkbookError);
  }
  // Cut anywhere, the output is refused with the workbook's error, never read in part.
  for (qsizetype Length = 0; Length < Good.size(); ++Length)
    EXPECT_THROW(Parse(Good.left(Length)), EWorkbookError) << Length;
}
