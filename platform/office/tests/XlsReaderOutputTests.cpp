/*
 * These tests build reader-program output by hand and check what ParseXlsReaderOutput makes of it.
 * The output starts with "MXR2" and a result byte: 0, or 1 followed by a 32-bit failure code. Then
 * come the sheet count, the sheets and "END!". A sheet is a length-prefixed name and a status
 * byte, then its rows, columns, TStreamCell records ended by ckEnd, the 64-bit size of its text
 * bytes, those bytes, and a closing status byte. Row 0 becomes the column titles, and the rows
 * below become table rows, one index lower.
 */
#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderStream.h"
#include <bit>
#include <gtest/gtest.h>

namespace {

template <class T>
QByteArray Bytes(T Value) {
  // These are the value's raw bytes in this machine's order, as the reader writes its structs.
  return QByteArray(reinterpret_cast<const char*>(&Value), sizeof Value);
}

// The text is a 32-bit byte count followed by the UTF-8 bytes, with no terminator.
QByteArray Text(const QByteArray& Utf8) { return Bytes(quint32(Utf8.size())) + Utf8; }

QByteArray Cell(quint16 Row, quint8 Column, xls_reader::TCellKind Kind, quint64 Value = 0, quint32 TextLength = 0) {
  // The fields go in struct order, which differs from the argument order. For a text cell, Value
  // is the offset into the sheet's texts and TextLength its byte count.
  return Bytes(xls_reader::TStreamCell{Kind, Column, Row, TextLength, Value});
}
QByteArray Number(quint16 Row, quint8 Column, double Value) {
  // bit_cast carries the double's exact bits into the 64-bit Value.
  return Cell(Row, Column, xls_reader::ckNumber, std::bit_cast<quint64>(Value));
}

// A workbook of Count sheets.
QByteArray Workbook(const QByteArray& Sheets, quint32 Count = 1) {
  // The '\0' is the success result byte.
  return QByteArray("MXR2") + '\0' + Bytes(Count) + Sheets + "END!";
}

// A readable sheet of Rows × Columns cells whose texts are Texts.
QByteArray Sheet(const QByteArray& Name, quint32 Rows, quint32 Columns, const QByteArray& Texts, const QByteArray& Cells,
                 char Status = 0) {
  // The ckEnd cell closes the cell list; Status is the byte after the texts.
  return Text(Name) + '\0' + Bytes(Rows) + Bytes(Columns) + Cells + Cell(0, 0, xls_reader::ckEnd) +
         Bytes(quint64(Texts.size())) + Texts + Status;
}

TXlsReaderResult Parse(const QByteArray& Output, qint64 MaxCells = 1000) {
  // The budget of 1000 cells is above every well-formed case here.
  return ParseXlsReaderOutput(Output, MaxCells, QStringLiteral("book.xls"));
}

// Titles "Name", 5 and none; then -7, "张三" and the error #N/A, in any order.
const QByteArray Texts = QByteArray("Name") + "张三" + "#N/A";
// The offsets index into Texts: "Name" is at 0 with 4 bytes, "张三" at 4 with 6 UTF-8 bytes, and
// "#N/A" at 10 with 4. The cells are out of order to show order does not matter.
const QByteArray Cells = Cell(1, 2, xls_reader::ckError, 10, 4) + Cell(0, 0, xls_reader::ckText, 0, 4) + Number(0, 1, 5) +
                         Number(1, 0, -7) + Cell(1, 1, xls_reader::ckText, 4, 6);
// A third sheet turns out unreadable after its size.
const QByteArray Good =
    Workbook(Sheet("S", 2, 3, Texts, Cells) + Text("") + '\x01' + Sheet("T", 1, 1, "", Number(0, 0, 1), 1), 3);

}  // namespace

TEST(XlsReaderOutput, ReadsSheetsCellsAndErrorValues) {
  // The second sheet has an empty name and status 1, so it is refused before its size. The third
  // sheet "T" is refused by its closing status 1.
  const TXlsReaderResult Result = Parse(Good);
  ASSERT_EQ(Result.Sheets.size(), 3);
  ASSERT_TRUE(Result.Sheets[0].Table);
  const TSheetTable& Table = *Result.Sheets[0].Table;
  // Table names get "$" appended.
  EXPECT_EQ(Table.Name, QStringLiteral("S$"));
  // Title cells become names: text as is, the number 5 as "5", and the untitled third column as
  // "F3", its index 2 plus 1.
  EXPECT_EQ(Table.Columns, QStringList({QStringLiteral("Name"), QStringLiteral("5"), QStringLiteral("F3")}));
  // The sheet's two rows lose one to the titles.
  ASSERT_EQ(Table.Rows.size(), 1);
  EXPECT_EQ(Table.Rows[0], QStringList({QStringLiteral("-7"), QString::fromUtf8("张三"), QStringLiteral("#N/A")}));
  EXPECT_EQ(Table.Rows.Number(0, 0), -7.0);
  // An error value is no value: the cell shows its name and is marked by its row below the titles.
  EXPECT_TRUE(Table.Rows.IsText(0, 2));
  // Unreadable is keyed by the table row, here sheet row 1 minus 1, and the column.
  EXPECT_EQ(Table.Unreadable.keys(), (QList<QPair<int, int>>{qMakePair(0, 2)}));
  // A sheet without a name is called after its place; one the reader cannot read says so.
  EXPECT_EQ(Result.Sheets[1].Name, QStringLiteral("Sheet2"));
  EXPECT_FALSE(Result.Sheets[1].Table);
  EXPECT_FALSE(Result.Sheets[1].Error.isEmpty());
  EXPECT_FALSE(Result.Sheets[2].Table);
  EXPECT_FALSE(Result.Sheets[2].Error.isEmpty());
  // Result byte 1 is a failed open, and its 32-bit code comes back as OpenError.
  EXPECT_EQ(Parse(QByteArray("MXR2\x01") + Bytes(qint32(4)) + "END!").OpenError, 4);
}

TEST(XlsReaderOutput, OutputNotInTheFormOrBeyondTheBudgetRaises) {
  // Good must parse, so each case below fails for its own change alone.
  ASSERT_NO_THROW(Parse(Good));
  // OneCell is a filler for the cell-count cases.
  const QByteArray OneCell = Cell(0, 0, xls_reader::ckEmpty);
  const struct {
    const char* Name;
    QByteArray Output;
  } Cases[] = {
      {"empty", QByteArray()},
      {"another magic", QByteArray("MXR1") + Good.mid(4)},
      {"bytes after the end", Good + 'x'},
      {"unknown result", QByteArray("MXR2\x07") + "END!"},
      {"failure without a code", QByteArray("MXR2\x01") + Bytes(qint32(0)) + "END!"},
      {"unknown cell kind", Workbook(Sheet("S", 1, 1, "", Cell(0, 0, xls_reader::TCellKind(9))))},
      {"cell below the table", Workbook(Sheet("S", 2, 2, "", Number(2, 0, 1)))},
      {"cell beside the table", Workbook(Sheet("S", 2, 2, "", Number(1, 2, 1)))},
      {"unknown sheet state", Workbook(Text("S") + '\x05')},
      {"unknown state after the cells", Workbook(Sheet("S", 1, 1, "", OneCell, 2))},
      {"text past the texts", Workbook(Sheet("S", 2, 1, "ab", Cell(1, 0, xls_reader::ckText, 1, 2)))},
      {"title past the texts", Workbook(Sheet("S", 1, 1, "ab", Cell(0, 0, xls_reader::ckText, 1, 2)))},
      {"text far past the texts", Workbook(Sheet("S", 2, 1, "ab", Cell(1, 0, xls_reader::ckText, ~quint64(0), 2)))},
      {"name longer than the output", Workbook(Bytes(quint32(0xFFFFFFFF)))},
      {"texts longer than the output", Workbook(Text("S") + '\0' + Bytes(quint32(1)) + Bytes(quint32(1)) +
                                                Cell(0, 0, xls_reader::ckEnd) + Bytes(~quint64(0)))},
      {"more sheets than the output holds", Workbook(QByteArray(), 0xFFFFFFFF)},
      {"more rows than a sheet has", Workbook(Sheet("S", 65537, 1, "", OneCell))},
      {"more columns than a sheet has", Workbook(Sheet("S", 1, 257, "", OneCell))},
      {"more cells than the budget", Workbook(Sheet("S", 40, 25, "", OneCell.repeated(1001)))},
      {"more cells than the budget over two sheets",
       Workbook(Sheet("S", 40, 25, "", OneCell.repeated(600)) + Sheet("T", 40, 25, "", OneCell.repeated(401)), 2)},
      {"titles wider than a sheet and the output",
       Workbook(Sheet("S", 1, 256, "", OneCell) + Sheet("T", 2, 1, "", OneCell), 2)},
      {"rows without columns beyond the budget", Workbook(Sheet("S", 0xFFFFFFFF, 0, "", QByteArray()))},
      {"columns without rows beyond the budget", Workbook(Sheet("S", 0, 0xFFFFFFFF, "", QByteArray()))},
      {"rows × columns beyond 64 bits", Workbook(Sheet("S", 0xFFFFFFFF, 0xFFFFFFFF, "", QByteArray()))},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Every malformed or oversized case must raise EWorkbookError rather than return a partial
    // result or crash.
    EXPECT_THROW(Parse(Case.Output), EWorkbookError);
  }
  // Cut anywhere, the output is refused with the workbook's error, never read in part.
  for (qsizetype Length = 0; Length < Good.size(); ++Length)
    EXPECT_THROW(Parse(Good.left(Length)), EWorkbookError) << Length;
}

TEST(XlsReaderOutput, TheBudgetCountsTheCellsASheetHoldsNotItsSize) {
  // The largest sheet holding two cells reads; a sheet with more cells than the budget is refused by name.
  const TXlsReaderResult Sparse = Parse(Workbook(Sheet("S", 65536, 256, "", Number(0, 255, 1) + Number(65535, 0, 2))), 10);
  ASSERT_TRUE(Sparse.Sheets[0].Table);
  // The sheet's 65536 rows lose one to the titles.
  EXPECT_EQ(Sparse.Sheets[0].Table->Rows.size(), 65535);
  EXPECT_EQ(Sparse.Sheets[0].Table->Rows.CellCount(), 1);
  // Sheet row 65535 is table row 65534.
  EXPECT_EQ(Sparse.Sheets[0].Table->Rows.Number(65534, 0), 2.0);
  try {
    // Eleven cells at one place still count eleven against the budget of 10.
    Parse(Workbook(Sheet(QByteArray("工资"), 20, 1, "", Number(1, 0, 1).repeated(11))), 10);
    ADD_FAILURE() << "more cells than the budget were read";
  } catch (const EWorkbookError& E) {
    // The message names the sheet.
    EXPECT_TRUE(E.Message().contains(QString::fromUtf8("工作表 工资"))) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains(QString::fromUtf8("单元格超过了"))) << E.Message().toStdString();
  }
}

TEST(XlsReaderOutput, AFormulaWithoutItsTextResultIsMarkedNotTakenAsEmpty) {
  // ckNoResult marks a formula whose text result is not stored.
  const TXlsReaderResult Result = Parse(Workbook(Sheet("S", 2, 2, "", Number(1, 0, 1) + Cell(1, 1, xls_reader::ckNoResult))));
  ASSERT_TRUE(Result.Sheets[0].Table);
  const TSheetTable& Table = *Result.Sheets[0].Table;
  // The cell reads as empty but is listed in Unreadable, so it is not taken for a true blank.
  EXPECT_TRUE(Table.Rows.IsEmpty(0, 1));
  EXPECT_TRUE(Table.Unreadable.value(qMakePair(0, 1)).contains(QString::fromUtf8("文字结果没有保存"))) << Table.Unreadable.size();
}
