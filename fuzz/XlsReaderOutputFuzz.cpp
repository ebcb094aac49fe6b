// The reader program's output is what a hostile workbook made of it: every
// byte string must give the sheets as data sets, or end with the workbook
// error, in time and memory bounded by its size. What is read must come back
// the same when written again in the reader's form and read once more.
#include "platform/office/SheetDataSet.h"
#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderProcess.h"
#include "platform/office/XlsReaderStream.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The sheets of Result in the reader's form; unreadable cells and formula
// results the table carries go as what the table shows.
QByteArray Rewrite(const TXlsReaderResult& Result) {
  std::string bytes;
  xls_reader::TStreamWriter writer([&bytes](const void* Bytes, std::size_t Size) {
    bytes.append(static_cast<const char*>(Bytes), Size);
  });
  writer.Begin();
  writer.Opened(std::uint32_t(Result.Sheets.size()));
  for (const TXlsReaderSheet& each : Result.Sheets) {
    const QByteArray name = each.Name.toUtf8();
    writer.Sheet(name.constData());
    if (!each.Table) {
      writer.Unreadable();
      continue;
    }
    const TSheetTable& table = *each.Table;
    const int width = int(table.Columns.size());
    writer.Readable(std::uint32_t(table.Rows.size() + 1), std::uint32_t(width));
    for (const String& column : table.Columns) writer.TextCell(column.toUtf8().constData());
    for (qsizetype row = 0; row < table.Rows.size(); ++row)
      for (int column = 0; column < width; ++column) {
        if (table.Rows.IsNumber(row, column)) writer.NumberCell(table.Rows.Number(row, column));
        else if (table.Rows.IsText(row, column)) writer.TextCell(table.Rows.Text(row, column).toUtf8().constData());
        else writer.EmptyCell();
      }
  }
  writer.End();
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray output(reinterpret_cast<const char*>(data), qsizetype(size));
  const qint64 budget = XlsReaderLimitsFor(qint64(size)).Cells;
  TXlsReaderResult result;
  try {
    result = ParseXlsReaderOutput(output, {}, budget, QStringLiteral("fuzz.xls"));
  } catch (const Exception&) {
    return 0;
  }
  for (const TXlsReaderSheet& each : result.Sheets) {
    if (!each.Table) continue;
    TSheetDataSet sheet;
    sheet.SetTable(*each.Table);
    sheet.Open();
    for (sheet.First(); !sheet.Eof(); sheet.Next())
      for (Integer i = 0; i < sheet.FieldCount(); ++i) sheet.Fields()->Fields(i)->AsString();
  }
  // A text holding a zero byte is cut where it stands when written again: such output is left out.
  for (const TXlsReaderSheet& each : result.Sheets) {
    if (each.Name.contains(QChar(0))) return 0;
    if (!each.Table) continue;
    for (const String& column : each.Table->Columns)
      if (column.contains(QChar(0))) return 0;
    for (qsizetype row = 0; row < each.Table->Rows.size(); ++row)
      for (int column = 0; column < each.Table->Rows.Width(); ++column)
        if (each.Table->Rows.Text(row, column).contains(QChar(0))) return 0;
  }
  const TXlsReaderResult again = ParseXlsReaderOutput(Rewrite(result), {}, budget * 2, QStringLiteral("fuzz.xls"));
  if (again.Sheets.size() != result.Sheets.size()) __builtin_trap();
  for (qsizetype s = 0; s < result.Sheets.size(); ++s) {
    const TXlsReaderSheet &first = result.Sheets[s], &second = again.Sheets[s];
    if (first.Name != second.Name || bool(first.Table) != bool(second.Table)) __builtin_trap();
    if (!first.Table) continue;
    if (first.Table->Rows.size() != second.Table->Rows.size()) __builtin_trap();
    for (qsizetype row = 0; row < first.Table->Rows.size(); ++row)
      if (first.Table->Rows[row] != second.Table->Rows[row]) __builtin_trap();
  }
  return 0;
}
