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

namespace {

template <class T>
void Put(QByteArray& Out, T Value) {
  Out.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

void PutText(QByteArray& Out, const QByteArray& Utf8) {
  Put(Out, quint32(Utf8.size()));
  Out += Utf8;
}

// The sheets of Result in the reader's form; the titles and the cells as texts and numbers.
// Rows and columns beyond the places a cell can name are not written again.
QByteArray Rewrite(const TXlsReaderResult& Result) {
  QByteArray out("MXR2");
  Put(out, quint8(xls_reader::rOpened));
  Put(out, quint32(Result.Sheets.size()));
  for (const TXlsReaderSheet& each : Result.Sheets) {
    PutText(out, each.Name.toUtf8());
    if (!each.Table) {
      Put(out, quint8(xls_reader::sUnreadable));
      continue;
    }
    const TSheetTable& table = *each.Table;
    const int width = int(table.Columns.size());
    QByteArray texts, cells;
    const auto text = [&](qsizetype row, int column, const QByteArray& utf8) {
      if (utf8.isEmpty()) return;
      Put(cells, xls_reader::TStreamCell{xls_reader::ckText, quint8(column), quint16(row), quint32(utf8.size()),
                                         quint64(texts.size())});
      texts += utf8;
    };
    for (int column = 0; column < width; ++column) text(0, column, table.Columns[column].toUtf8());
    for (qsizetype row = 0; row < table.Rows.size(); ++row)
      for (int column = 0; column < width; ++column) {
        if (table.Rows.IsNumber(row, column)) {
          const double number = table.Rows.Number(row, column);
          xls_reader::TStreamCell cell{xls_reader::ckNumber, quint8(column), quint16(row + 1), 0, 0};
          std::memcpy(&cell.Value, &number, sizeof number);
          Put(cells, cell);
        } else {
          text(row + 1, column, table.Rows.Text(row, column).toUtf8());
        }
      }
    Put(out, quint8(xls_reader::sReadable));
    Put(out, quint32(table.Rows.size() + 1));
    Put(out, quint32(width));
    out += cells;
    Put(out, xls_reader::TStreamCell{xls_reader::ckEnd, 0, 0, 0, 0});
    Put(out, quint64(texts.size()));
    out += texts;
    Put(out, quint8(0));
  }
  return out + "END!";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray output(reinterpret_cast<const char*>(data), qsizetype(size));
  const qint64 budget = XlsReaderLimitsFor(qint64(size)).Cells;
  TXlsReaderResult result;
  try {
    result = ParseXlsReaderOutput(output, budget, QStringLiteral("fuzz.xls"));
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
  for (const TXlsReaderSheet& each : result.Sheets)
    if (each.Table && (each.Table->Rows.size() >= 65536 || each.Table->Columns.size() > 256)) return 0;
  const TXlsReaderResult again = ParseXlsReaderOutput(Rewrite(result), budget * 2, QStringLiteral("fuzz.xls"));
  if (again.Sheets.size() != result.Sheets.size()) __builtin_trap();
  for (qsizetype s = 0; s < result.Sheets.size(); ++s) {
    const TXlsReaderSheet &first = result.Sheets[s], &second = again.Sheets[s];
    if (first.Name != second.Name || bool(first.Table) != bool(second.Table)) __builtin_trap();
    if (!first.Table) continue;
    if (first.Table->Columns != second.Table->Columns || first.Table->Rows.size() != second.Table->Rows.size())
      __builtin_trap();
    for (qsizetype row = 0; row < first.Table->Rows.size(); ++row)
      if (first.Table->Rows[row] != second.Table->Rows[row]) __builtin_trap();
  }
  return 0;
}
