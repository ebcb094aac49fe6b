#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderStream.h"
#include <QtEndian>
#include <bit>
#include <cmath>
#include <string>
#include <gtest/gtest.h>

namespace {

QByteArray U32(quint32 Value) {
  QByteArray Bytes(4, '\0');
  qToLittleEndian(Value, Bytes.data());
  return Bytes;
}

QByteArray Text(const QByteArray& Utf8) { return U32(quint32(Utf8.size())) + Utf8; }

// A workbook of Count sheets.
QByteArray Workbook(const QByteArray& Sheets, quint32 Count = 1) {
  return QByteArray("MXR1") + '\0' + U32(Count) + Sheets + "END!";
}

// A readable sheet of Rows × Columns cells.
QByteArray Sheet(const QByteArray& Name, quint32 Rows, quint32 Columns, const QByteArray& Cells) {
  return Text(Name) + '\0' + U32(Rows) + U32(Columns) + Cells;
}

TXlsReaderResult Parse(const QByteArray& Output, qint64 MaxCells = 1000) {
  return ParseXlsReaderOutput(Output, {}, MaxCells, QStringLiteral("book.xls"));
}

}  // namespace

TEST(XlsReaderOutput, ReadsSheetsCellsAndFormulaResults) {
  double Number = 0.1;
  QByteArray NumberBits(8, '\0');
  qToLittleEndian(std::bit_cast<quint64>(Number), NumberBits.data());
  const QByteArray Empty(1, '\0');
  const QByteArray Cells = QByteArray("\x03") + Text("Name") + Empty + Empty +  // a title, a formula, nothing
                           '\x01' + U32(quint32(-7)) + '\x02' + NumberBits + Empty;
  const QByteArray Output = Workbook(Sheet("S", 2, 3, Cells) + Text("") + '\x01', 2);
  TSheetFormulaResults Formulas;
  Formulas.insert(qMakePair(0, 1), TFormulaResult{TFormulaResult::frText, 0, QStringLiteral("Total")});
  Formulas.insert(qMakePair(1, 2), TFormulaResult{TFormulaResult::frError, 0, QStringLiteral("#N/A")});
  // A formula result only fills a cell the reader leaves empty.
  Formulas.insert(qMakePair(1, 0), TFormulaResult{TFormulaResult::frText, 0, QStringLiteral("ignored")});
  const TXlsReaderResult Result =
      ParseXlsReaderOutput(Output, {{QStringLiteral("S"), Formulas}}, 100, QStringLiteral("book.xls"));
  ASSERT_EQ(Result.Sheets.size(), 2);
  ASSERT_TRUE(Result.Sheets[0].Table);
  const TSheetTable& Table = *Result.Sheets[0].Table;
  EXPECT_EQ(Table.Columns, QStringList({QStringLiteral("Name"), QStringLiteral("Total"), QStringLiteral("F3")}));
  ASSERT_EQ(Table.Rows.size(), 1);
  EXPECT_EQ(Table.Rows[0], QStringList({QStringLiteral("-7"), QStringLiteral("0.1"), QStringLiteral("#N/A")}));
  // An error result is marked by its row below the titles.
  EXPECT_EQ(Table.Unreadable.keys(), (QList<QPair<int, int>>{qMakePair(0, 2)}));
  // A sheet without a name is called after its place; one the library cannot read says so.
  EXPECT_EQ(Result.Sheets[1].Name, QStringLiteral("Sheet2"));
  EXPECT_FALSE(Result.Sheets[1].Table);
  EXPECT_FALSE(Result.Sheets[1].Error.isEmpty());
  EXPECT_EQ(Parse(QByteArray("MXR1\x01") + U32(quint32(-20)) + "END!").OpenError, -20);
}

TEST(XlsReaderOutput, OutputNotInTheFormOrBeyondTheBudgetRaises) {
  const QByteArray Good = Workbook(Sheet("S", 1, 1, QByteArray(1, '\0')));
  ASSERT_NO_THROW(Parse(Good));
  const struct {
    const char* Name;
    QByteArray Output;
  } Cases[] = {
      {"empty", QByteArray()},
      {"another magic", QByteArray("MXR2") + Good.mid(4)},
      {"cut short", Good.chopped(1)},
      {"bytes after the end", Good + 'x'},
      {"unknown result", QByteArray("MXR1\x07") + "END!"},
      {"failure without a code", QByteArray("MXR1\x01") + U32(0) + "END!"},
      {"unknown cell tag", Workbook(Sheet("S", 1, 1, "\x09"))},
      {"unknown sheet state", Workbook(Text("S") + '\x05')},
      {"text longer than the output", Workbook(Sheet("S", 1, 1, QByteArray("\x03") + U32(0xFFFFFFFF)))},
      {"more sheets than the output holds", Workbook(QByteArray(), 0xFFFFFFFF)},
      {"more cells than the output holds", Workbook(Sheet("S", 10, 10, QByteArray(1, '\0')))},
      {"more cells than the budget", Workbook(Sheet("S", 40, 25, QByteArray(1000, '\0')))},
      {"rows without columns beyond the budget", Workbook(Sheet("S", 0xFFFFFFFF, 0, QByteArray()))},
      {"columns without rows beyond the budget", Workbook(Sheet("S", 0, 0xFFFFFFFF, QByteArray()))},
      {"rows × columns beyond 64 bits", Workbook(Sheet("S", 0xFFFFFFFF, 0xFFFFFFFF, QByteArray()))},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_THROW(Parse(Case.Output), EWorkbookError);
  }
}

TEST(XlsReaderOutput, EveryCellKindComesBackAsTheReaderWroteIt) {
  std::string Output;
  xls_reader::TStreamWriter Writer([&Output](const void* Bytes, std::size_t Size) {
    Output.append(static_cast<const char*>(Bytes), Size);
  });
  const double Numbers[] = {0.1, -7, 5000, 1234.25, 1.23e-7, 4294967296.5, 1e300, -0.0, -1e-300, -HUGE_VAL, NAN};
  Writer.Begin();
  Writer.Opened(1);
  Writer.Sheet("工资");
  Writer.Readable(3, 11);
  for (const char* Title : {"姓名", "日期", "空", "", "a", "b", "c", "d", "e", "f", "g"}) Writer.TextCell(Title);
  Writer.TextCell("张三丰");
  Writer.TextCell("2024-02-29");  // dates and times come as the library shows them
  Writer.EmptyCell();
  Writer.TextCell("");
  Writer.IntegerCell(-2147483647 - 1);
  Writer.TextCell("e@例子.中国");
  Writer.NumberCell(3);
  Writer.TextCell("12:30:00");
  for (int Cell = 8; Cell < 11; ++Cell) Writer.EmptyCell();
  for (const double Number : Numbers) Writer.NumberCell(Number);
  Writer.End();

  const TXlsReaderResult Result = Parse(QByteArray(Output.data(), qsizetype(Output.size())), 100);
  ASSERT_EQ(Result.Sheets.size(), 1);
  EXPECT_EQ(Result.Sheets[0].Name, QString::fromUtf8("工资"));
  ASSERT_TRUE(Result.Sheets[0].Table);
  const TSheetTable& Table = *Result.Sheets[0].Table;
  EXPECT_EQ(Table.Columns, QString::fromUtf8("姓名 日期 空 F4 a b c d e f g").split(u' '));
  ASSERT_EQ(Table.Rows.size(), 2);
  EXPECT_EQ(Table.Rows[0], QString::fromUtf8("张三丰|2024-02-29|||-2147483648|e@例子.中国|3|12:30:00|||").split(u'|'));
  EXPECT_TRUE(Table.Rows.IsEmpty(0, 2));
  EXPECT_TRUE(Table.Rows.IsEmpty(0, 3));
  EXPECT_FALSE(Table.Rows.IsNumber(0, 1));
  EXPECT_EQ(Table.Rows.Number(0, 4), -2147483648.0);
  // Numbers come back bit for bit, and read as a person would type them.
  for (int Column = 0; Column < 11; ++Column) {
    ASSERT_TRUE(Table.Rows.IsNumber(1, Column)) << Column;
    EXPECT_EQ(std::bit_cast<quint64>(Table.Rows.Number(1, Column)), std::bit_cast<quint64>(Numbers[Column])) << Column;
  }
  EXPECT_EQ(Table.Rows[1], QStringList({QStringLiteral("0.1"), QStringLiteral("-7"), QStringLiteral("5000"),
                                        QStringLiteral("1234.25"), QStringLiteral("0.000000123"),
                                        QStringLiteral("4294967296.5"), QStringLiteral("1") + QString(300, u'0'),
                                        QStringLiteral("0"), QStringLiteral("-0.") + QString(299, u'0') + u'1',
                                        QStringLiteral("-inf"), QStringLiteral("nan")}));

  // Cut anywhere, the stream is refused with the workbook's error, never read in part.
  for (std::size_t Length = 0; Length < Output.size(); ++Length)
    EXPECT_THROW(Parse(QByteArray(Output.data(), qsizetype(Length)), 100), EWorkbookError) << Length;
}
