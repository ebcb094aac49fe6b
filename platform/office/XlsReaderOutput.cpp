#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderStream.h"
#include <algorithm>
#include <cstring>

namespace {

// The most rows and columns an .xls sheet has.
constexpr quint32 MaxSheetRows = 65536, MaxSheetColumns = 256;

class TOutputReader {
public:
  // What tables set aside whatever cells they hold (their titles) may take as much memory as the
  // output may hold, and always enough for one sheet of the largest width.
  TOutputReader(TXlsOutputSource& Source, const String& FileName)
      : FSource(Source), FFileName(FileName), FMemory(qMax(Source.Left(), qint64(MaxSheetColumns) * qint64(sizeof(TSheetRows::TCell)))) {}

  [[noreturn]] void Fail(const String& What) const {
    throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：读取程序的输出有误（%2）").arg(FFileName, What));
  }
  // What may still come: the buffered bytes and what the source may still give.
  qint64 Left() const { return FEnd - FAt + FSource.Left(); }
  void Need(qint64 Size) const {
    if (Size < 0 || Size > Left()) Fail(QStringLiteral("声明的大小超出了输出"));
  }
  // Sets aside Bytes for a table, when all tables together stay within their memory.
  bool Spend(qint64 Bytes) {
    if (Bytes < 0 || Bytes > FMemory) return false;
    FMemory -= Bytes;
    return true;
  }
  void Read(void* Into, qint64 Size) {
    char* Out = static_cast<char*>(Into);
    const qint64 Buffered = qMin<qint64>(Size, FEnd - FAt);
    if (Buffered > 0) std::memcpy(Out, FBuffer + FAt, size_t(Buffered));
    FAt += Buffered;
    Out += Buffered;
    Size -= Buffered;
    // Large reads go straight where they belong, small ones through the buffer.
    while (Size >= qint64(sizeof FBuffer)) {
      const qint64 Got = FSource.ReadSome(Out, Size);
      if (Got == 0) EndedEarly();
      Out += Got;
      Size -= Got;
    }
    while (Size > 0) {
      Fill();
      const qint64 Step = qMin<qint64>(Size, FEnd - FAt);
      std::memcpy(Out, FBuffer + FAt, size_t(Step));
      FAt += Step;
      Out += Step;
      Size -= Step;
    }
  }
  TSheetRows::TCell Cell() {
    if (FEnd - FAt < qint64(sizeof(TSheetRows::TCell))) {
      std::memmove(FBuffer, FBuffer + FAt, size_t(FEnd - FAt));
      FEnd -= FAt;
      FAt = 0;
      while (FEnd < qint64(sizeof(TSheetRows::TCell))) {
        const qint64 Got = FSource.ReadSome(FBuffer + FEnd, qint64(sizeof FBuffer) - FEnd);
        if (Got == 0) EndedEarly();
        FEnd += Got;
      }
    }
    TSheetRows::TCell Cell;
    std::memcpy(&Cell, FBuffer + FAt, sizeof Cell);
    FAt += qint64(sizeof Cell);
    return Cell;
  }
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
  // Whether anything follows what was read.
  bool AtEnd() {
    if (FAt < FEnd) return false;
    FAt = FEnd = 0;
    FEnd = FSource.ReadSome(FBuffer, sizeof FBuffer);
    return FEnd == 0;
  }

private:
  void Fill() {
    if (FAt < FEnd) return;
    FAt = 0;
    FEnd = FSource.ReadSome(FBuffer, sizeof FBuffer);
    if (FEnd == 0) EndedEarly();
  }
  [[noreturn]] void EndedEarly() {
    FSource.EndedEarly();
    Fail(QStringLiteral("提前结束"));
  }

  TXlsOutputSource& FSource;
  const String& FFileName;
  qint64 FMemory;
  char FBuffer[64 * 1024];
  qint64 FAt = 0, FEnd = 0;
};

// A sheet the reader found unreadable after its size.
struct TUnreadableSheet {};

// Checks the cells of a table read whole and turns error values into texts;
// those of Table's rows, unless it is null, are marked as unreadable by their places.
void CheckCells(TOutputReader& Reader, TSheetRows::TCell* Cells, qsizetype Count, qsizetype TextBytes, TSheetTable* Table,
                const char* Texts) {
  for (qsizetype i = 0; i < Count; ++i) {
    TSheetRows::TCell& Cell = Cells[i];
    switch (Cell.Kind) {
      case xls_reader::ckEmpty:
      case xls_reader::ckNumber: continue;
      case xls_reader::ckNoResult: {
        if (Table)
          Table->Unreadable.insert(qMakePair(int(Cell.Row), int(Cell.Column)), QStringLiteral("公式的文字结果没有保存在工作簿中"));
        Cell = TSheetRows::TCell{xls_reader::ckEmpty, Cell.Column, Cell.Row, 0, 0};
        continue;
      }
      case xls_reader::ckText:
      case xls_reader::ckError: break;
      default: Reader.Fail(QStringLiteral("未知的单元格类型"));
    }
    if (Cell.Value > quint64(TextBytes) || Cell.TextLength > quint64(TextBytes) - Cell.Value)
      Reader.Fail(QStringLiteral("单元格的文字超出了文字区"));
    if (Cell.Kind == xls_reader::ckError) {
      Cell.Kind = xls_reader::ckText;
      if (Table)
        Table->Unreadable.insert(qMakePair(int(Cell.Row), int(Cell.Column)),
                                 QStringLiteral("公式的结果是错误值 %1")
                                     .arg(String::fromUtf8(Texts + Cell.Value, qsizetype(Cell.TextLength))));
    }
    if (Cell.TextLength == 0) Cell = TSheetRows::TCell{xls_reader::ckEmpty, Cell.Column, Cell.Row, 0, 0};
  }
}

// Raised when a sheet holds more cells than the budget leaves.
struct TTooManyCells {};

TSheetTable ReadTable(TOutputReader& Reader, const String& SheetName, quint32 Rows, quint32 Columns, qint64& CellsLeft) {
  TSheetTable Table;
  Table.Name = SheetName + u'$';
  // The cells come with their places; those that do not come stay empty and take no room.
  QList<TSheetRows::TCell> Titles(Rows > 0 ? Columns : 0);
  Table.Rows.Allocate(Rows > 0 ? qsizetype(Rows) - 1 : 0, int(Columns));
  // Room for as many cells as the sheet and the output can hold, which Arrange gives back as
  // far as they did not come: the pages of the room that no cell fills are never touched.
  Table.Rows.Reserve(std::min({qint64(Rows) * Columns, Reader.Left() / qint64(sizeof(TSheetRows::TCell)), qMax<qint64>(CellsLeft, 0)}));
  // The cells are handed to the table a batch at a time.
  TSheetRows::TCell Batch[1024];
  int Batched = 0;
  for (;;) {
    TSheetRows::TCell Cell = Reader.Cell();
    if (Cell.Kind == xls_reader::ckEnd) break;
    if (--CellsLeft < 0) throw TTooManyCells();
    if (Cell.Row >= Rows || Cell.Column >= Columns) Reader.Fail(QStringLiteral("单元格在表格之外"));
    if (Cell.Row == 0) {
      Titles[Cell.Column] = Cell;
      continue;
    }
    --Cell.Row;  // its row below the titles
    Batch[Batched++] = Cell;
    if (Batched == int(std::size(Batch))) {
      Table.Rows.Place(Batch, Batched);
      Batched = 0;
    }
  }
  Table.Rows.Place(Batch, Batched);
  Table.Rows.Arrange();
  const quint64 TextBytes = Reader.Value<quint64>();
  Reader.Need(qint64(qMin<quint64>(TextBytes, quint64(1) << 62)));
  Reader.Read(Table.Rows.ResizeTexts(qsizetype(TextBytes)), qint64(TextBytes));
  const quint8 Status = Reader.Value<quint8>();
  if (Status > 1) Reader.Fail(QStringLiteral("未知的工作表状态"));
  if (Status == 1) throw TUnreadableSheet();
  const char* Texts = Table.Rows.Texts();
  CheckCells(Reader, Titles.data(), Titles.size(), qsizetype(TextBytes), nullptr, Texts);
  for (quint32 Column = 0; Column < quint32(Titles.size()); ++Column) {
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
  if (Rows == 0)
    for (quint32 Column = 0; Column < Columns; ++Column) Table.Columns << QStringLiteral("F%1").arg(Column + 1);
  CheckCells(Reader, Table.Rows.Cells(), Table.Rows.CellCount(), qsizetype(TextBytes), &Table, Texts);
  return Table;
}

class TBytesSource : public TXlsOutputSource {
public:
  explicit TBytesSource(const QByteArray& Output) : FOutput(Output) {}
  qint64 ReadSome(char* Into, qint64 Max) override {
    const qint64 Size = qMin(Max, Left());
    if (Size > 0) std::memcpy(Into, FOutput.constData() + FAt, size_t(Size));
    FAt += Size;
    return Size;
  }
  qint64 Left() const override { return FOutput.size() - FAt; }

private:
  const QByteArray& FOutput;
  qint64 FAt = 0;
};

}  // namespace

TXlsReaderResult ParseXlsReaderOutput(TXlsOutputSource& Source, qint64 MaxCells, const String& FileName) {
  TOutputReader Reader(Source, FileName);
  TXlsReaderResult Result;
  const auto Unreadable = [&FileName](const String& Sheet) {
    return QStringLiteral("工作簿“%1”的工作表 %2 已损坏，无法读取").arg(FileName, Sheet);
  };
  Reader.Expect(xls_reader::Magic, "开头不对");
  switch (Reader.Value<quint8>()) {
    case xls_reader::rOpened: break;
    case xls_reader::rFailed:
      Result.OpenError = Reader.Value<qint32>();
      if (Result.OpenError == 0) Reader.Fail(QStringLiteral("打开失败却没有错误代码"));
      Reader.Expect(xls_reader::Trailer, "结尾不对");
      if (!Reader.AtEnd()) Reader.Fail(QStringLiteral("结尾之后还有内容"));
      return Result;
    default: Reader.Fail(QStringLiteral("未知的结果"));
  }
  const quint32 SheetCount = Reader.Value<quint32>();
  // Every sheet takes at least its name's length and its state.
  Reader.Need(qint64(SheetCount) * 5);
  // The budget counts the cells the workbook holds, which its file's size
  // bounds; the tables keep only those cells, and set aside their titles by
  // the sheets' widths, which a sheet of the largest width may take whatever
  // its file.
  qint64 CellsLeft = MaxCells;
  for (quint32 Index = 0; Index < SheetCount; ++Index) {
    TXlsReaderSheet Sheet;
    Sheet.Name = Reader.Text();
    if (Sheet.Name.isEmpty()) Sheet.Name = QStringLiteral("Sheet%1").arg(Index + 1);
    switch (Reader.Value<quint8>()) {
      case xls_reader::sReadable: {
        const quint32 Rows = Reader.Value<quint32>(), Columns = Reader.Value<quint32>();
        if (Rows > MaxSheetRows || Columns > MaxSheetColumns) Reader.Fail(QStringLiteral("工作表大于 .xls 工作表的最大范围"));
        const auto Refused = [&](const String& Why) {
          return EWorkbookError(QStringLiteral("无法读取工作簿“%1”：工作表 %2（%3 行 × %4 列）%5")
                                    .arg(FileName, Sheet.Name)
                                    .arg(Rows)
                                    .arg(Columns)
                                    .arg(Why));
        };
        if (!Reader.Spend(qint64(Columns) * qint64(sizeof(TSheetRows::TCell))))
          throw Refused(QStringLiteral("连同前面的工作表，所占的内存超出了导入所能容纳的范围"));
        try {
          Sheet.Table = ReadTable(Reader, Sheet.Name, Rows, Columns, CellsLeft);
        } catch (const TUnreadableSheet&) {
          Sheet.Error = Unreadable(Sheet.Name);
        } catch (const TTooManyCells&) {
          throw Refused(QStringLiteral("中的单元格超过了这个文件所能容纳的数目（%1 个），文件可能已损坏").arg(MaxCells));
        }
        break;
      }
      case xls_reader::sUnreadable: Sheet.Error = Unreadable(Sheet.Name); break;
      default: Reader.Fail(QStringLiteral("未知的工作表状态"));
    }
    Result.Sheets << std::move(Sheet);
  }
  Reader.Expect(xls_reader::Trailer, "结尾不对");
  if (!Reader.AtEnd()) Reader.Fail(QStringLiteral("结尾之后还有内容"));
  return Result;
}

TXlsReaderResult ParseXlsReaderOutput(const QByteArray& Output, qint64 MaxCells, const String& FileName) {
  TBytesSource Source(Output);
  return ParseXlsReaderOutput(Source, MaxCells, FileName);
}
