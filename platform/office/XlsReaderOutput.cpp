#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderStream.h"
#include <cstring>

namespace {

class TOutputReader {
public:
  TOutputReader(TXlsOutputSource& Source, const String& FileName) : FSource(Source), FFileName(FileName) {}

  [[noreturn]] void Fail(const String& What) const {
    throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：读取程序的输出有误（%2）").arg(FFileName, What));
  }
  void Need(qint64 Size) const {
    if (Size < 0 || Size > FSource.Left()) Fail(QStringLiteral("声明的大小超出了输出"));
  }
  void Read(void* Into, qint64 Size) { FSource.Read(static_cast<char*>(Into), Size); }
  template <class T>
  T Value() {
    T Result;
    Read(&Result, sizeof Result);
    return Result;
  }
  String Text() {
    const quint32 Length = Value<quint32>();
    Need(Length);
    QByteArray Utf8(qsizetype(Length), Qt::Uninitialized);
    Read(Utf8.data(), Length);
    return String::fromUtf8(Utf8);
  }
  void Expect(const char (&Bytes)[4], const char* What) {
    char Got[4];
    Read(Got, 4);
    if (std::memcmp(Got, Bytes, 4) != 0) Fail(QString::fromLatin1(What));
  }

private:
  TXlsOutputSource& FSource;
  const String& FFileName;
};

// Checks the cells of a table read whole and turns error values into texts,
// each marked as unreadable by its row among Rows.
void CheckCells(TOutputReader& Reader, TSheetRows::TCell* Cells, qsizetype Count, qsizetype TextBytes, int Width,
                qsizetype FirstRow, TSheetTable& Table, const char* Texts) {
  for (qsizetype i = 0; i < Count; ++i) {
    TSheetRows::TCell& Cell = Cells[i];
    switch (Cell.Kind) {
      case xls_reader::ckEmpty:
      case xls_reader::ckNumber: continue;
      case xls_reader::ckText:
      case xls_reader::ckError: break;
      default: Reader.Fail(QStringLiteral("未知的单元格类型"));
    }
    if (Cell.Value > quint64(TextBytes) || Cell.TextLength > quint64(TextBytes) - Cell.Value)
      Reader.Fail(QStringLiteral("单元格的文字超出了文字区"));
    if (Cell.Kind == xls_reader::ckError) {
      Cell.Kind = xls_reader::ckText;
      const qsizetype Row = FirstRow + i / Width;
      if (Row >= 0)
        Table.Unreadable.insert(qMakePair(int(Row), int(i % Width)),
                                QStringLiteral("公式的结果是错误值 %1")
                                    .arg(String::fromUtf8(Texts + Cell.Value, qsizetype(Cell.TextLength))));
    }
    if (Cell.TextLength == 0) Cell = TSheetRows::TCell{};
  }
}

TSheetTable ReadTable(TOutputReader& Reader, const String& SheetName, quint32 Rows, quint32 Columns) {
  TSheetTable Table;
  Table.Name = SheetName + u'$';
  const quint64 TextBytes = Reader.Value<quint64>();
  Reader.Need(qint64(qMin<quint64>(TextBytes, quint64(1) << 62)));
  // Every cell takes its place in the output, so the output bounds them too.
  Reader.Need(qint64(TextBytes) + qint64(Rows) * Columns * qint64(sizeof(TSheetRows::TCell)));
  const qsizetype Below = Rows > 0 ? qsizetype(Rows) - 1 : 0;
  Table.Rows.Allocate(Below, int(Columns), qsizetype(TextBytes));
  Reader.Read(Table.Rows.Texts(), qint64(TextBytes));
  const char* Texts = Table.Rows.Texts();
  // The first row's cells are read like the others and become the captions.
  if (Rows > 0) {
    QList<TSheetRows::TCell> Titles(Columns);
    Reader.Read(Titles.data(), qint64(Columns) * qint64(sizeof(TSheetRows::TCell)));
    CheckCells(Reader, Titles.data(), Titles.size(), qsizetype(TextBytes), int(qMax<quint32>(Columns, 1)), -1, Table,
               Texts);
    for (quint32 Column = 0; Column < Columns; ++Column) {
      const TSheetRows::TCell& Cell = Titles[Column];
      String Caption;
      if (Cell.Kind == xls_reader::ckText) Caption = String::fromUtf8(Texts + Cell.Value, qsizetype(Cell.TextLength)).trimmed();
      if (Cell.Kind == xls_reader::ckNumber) {
        double Number;
        std::memcpy(&Number, &Cell.Value, sizeof Number);
        Caption = SheetNumberText(Number);
      }
      Table.Columns << (Caption.isEmpty() ? QStringLiteral("F%1").arg(Column + 1) : Caption);
    }
  } else {
    for (quint32 Column = 0; Column < Columns; ++Column) Table.Columns << QStringLiteral("F%1").arg(Column + 1);
  }
  const qint64 Cells = qint64(Below) * Columns;
  Reader.Read(Table.Rows.Cells(), Cells * qint64(sizeof(TSheetRows::TCell)));
  CheckCells(Reader, Table.Rows.Cells(), Cells, qsizetype(TextBytes), int(qMax<quint32>(Columns, 1)), 0, Table, Texts);
  return Table;
}

class TBytesSource : public TXlsOutputSource {
public:
  TBytesSource(const QByteArray& Output, const String& FileName) : FOutput(Output), FFileName(FileName) {}
  void Read(char* Into, qint64 Size) override {
    if (Size > Left())
      throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：读取程序的输出有误（在第 %2 字节处中断）").arg(FFileName).arg(FAt));
    if (Size > 0) std::memcpy(Into, FOutput.constData() + FAt, size_t(Size));
    FAt += Size;
  }
  qint64 Left() const override { return FOutput.size() - FAt; }

private:
  const QByteArray& FOutput;
  const String& FFileName;
  qint64 FAt = 0;
};

}  // namespace

TXlsReaderResult ParseXlsReaderOutput(TXlsOutputSource& Source, qint64 MaxCells, const String& FileName) {
  TOutputReader Reader(Source, FileName);
  TXlsReaderResult Result;
  Reader.Expect(xls_reader::Magic, "开头不对");
  switch (Reader.Value<quint8>()) {
    case xls_reader::rOpened: break;
    case xls_reader::rFailed:
      Result.OpenError = Reader.Value<qint32>();
      if (Result.OpenError == 0) Reader.Fail(QStringLiteral("打开失败却没有错误代码"));
      Reader.Expect(xls_reader::Trailer, "结尾不对");
      return Result;
    default: Reader.Fail(QStringLiteral("未知的结果"));
  }
  const quint32 SheetCount = Reader.Value<quint32>();
  // Every sheet takes at least its name's length and its state.
  Reader.Need(qint64(SheetCount) * 5);
  qint64 Cells = 0;
  for (quint32 Index = 0; Index < SheetCount; ++Index) {
    TXlsReaderSheet Sheet;
    Sheet.Name = Reader.Text();
    if (Sheet.Name.isEmpty()) Sheet.Name = QStringLiteral("Sheet%1").arg(Index + 1);
    switch (Reader.Value<quint8>()) {
      case xls_reader::sReadable: {
        const quint32 Rows = Reader.Value<quint32>(), Columns = Reader.Value<quint32>();
        // A row and a column's title cost as much as a cell, so that rows
        // without columns and columns without rows are bounded too. Checked
        // before it is added up: two 32-bit counts multiplied overflow.
        const qint64 Left = MaxCells - Cells - qint64(Columns);
        if (Left < 0 || qint64(Rows) > Left / (qint64(Columns) + 1))
          throw EWorkbookError(
              QStringLiteral("无法读取工作簿“%1”：工作表 %2 的大小（%3 行 × %4 列）超出了这个文件所能容纳的范围")
                  .arg(FileName, Sheet.Name)
                  .arg(Rows)
                  .arg(Columns));
        Cells += qint64(Rows) * (qint64(Columns) + 1) + qint64(Columns);
        Sheet.Table = ReadTable(Reader, Sheet.Name, Rows, Columns);
        break;
      }
      case xls_reader::sUnreadable:
        Sheet.Error = QStringLiteral("The sheet %1$ of %2 cannot be read").arg(Sheet.Name, FileName);
        break;
      default: Reader.Fail(QStringLiteral("未知的工作表状态"));
    }
    Result.Sheets << std::move(Sheet);
  }
  Reader.Expect(xls_reader::Trailer, "结尾不对");
  return Result;
}

TXlsReaderResult ParseXlsReaderOutput(const QByteArray& Output, qint64 MaxCells, const String& FileName) {
  TBytesSource Source(Output, FileName);
  TXlsReaderResult Result = ParseXlsReaderOutput(Source, MaxCells, FileName);
  if (Source.Left() != 0)
    throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：读取程序的输出有误（结尾之后还有内容）").arg(FileName));
  return Result;
}
