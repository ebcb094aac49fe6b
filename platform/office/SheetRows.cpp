/*
 * Keeps a sheet's cells sparsely as a byte array of fixed-size cells, ordered by row and then
 * column, plus one TRowStart per row that holds cells; texts sit in a separate byte area that
 * cells reference by offset and length. A table is filled either row by row (AddRow, AddNumber,
 * AddText) or in bulk (Allocate, Reserve, Place, Arrange, ResizeTexts). Reads go through FView,
 * whose raw pointers Refresh must point at the storage again after anything that may move it.
 * Copies of a table share one storage, and the writing methods first call Own, which copies it
 * when it is shared. Numbers are kept as raw doubles and turned into text by SheetNumberText when
 * read.
 */
#include "platform/office/SheetRows.h"
#include "platform/rtl/LargeBuffer.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Amounts with at most two decimals are most numbers of a sheet: their text
// follows from the whole number of hundredths, without the search for the
// shortest digits. Below 2^53 / 100 no shorter digits read back as the same
// number, so the hundredths' digits are the shortest.
bool WholeHundredths(double Value, long long& Whole) {
  // NaN fails the comparison, so non-finite values are refused here along with zero; below 1e13
  // the product Value * 100 stays well inside the exact range of a double.
  if (!(std::fabs(Value) < 1e13) || Value == 0) return false;
  Whole = std::llround(Value * 100);
  // The value counts as whole hundredths only when dividing back gives the same double: 12.34
  // gives 1234, which reads back as 12.34, while 0.125 rounds to 13 and 0.13 differs, so it falls
  // to the general path.
  return double(Whole) / 100 == Value;
}

}  // namespace

std::string_view SheetNumberText(double Value, char* Buffer) {
  // -0.0 compares equal to 0, so it is written "0" too.
  if (Value == 0) {
    Buffer[0] = '0';
    return {Buffer, 1};
  }
  long long Whole;
  if (WholeHundredths(Value, Whole)) {
    char Digits[24];
    unsigned long long Magnitude = Whole < 0 ? 0ULL - static_cast<unsigned long long>(Whole) : static_cast<unsigned long long>(Whole);
    // For -12.5, Whole is -1250, so the digits are "12" and Cents is 50, giving "-12.5" since a
    // trailing zero in the cents is dropped; 0.05 gives "0", then ".0" and "5".
    const int Cents = int(Magnitude % 100);
    char* const DigitsEnd = std::to_chars(Digits, Digits + sizeof Digits, Magnitude / 100).ptr;
    char* Out = Buffer;
    if (Whole < 0) *Out++ = '-';
    Out = std::copy(Digits, DigitsEnd, Out);
    if (Cents != 0) {
      *Out++ = '.';
      *Out++ = char('0' + Cents / 10);
      if (Cents % 10 != 0) *Out++ = char('0' + Cents % 10);
    }
    return {Buffer, size_t(Out - Buffer)};
  }
  if (!std::isfinite(Value)) {
    const std::string_view Name = std::isnan(Value) ? "nan" : Value < 0 ? "-inf" : "inf";
    return {Buffer, size_t(std::copy(Name.begin(), Name.end(), Buffer) - Buffer)};
  }
  // The shortest digits that read back as Value ("d.ddde±x"), then set out
  // in fixed notation with zeros where the digits end.
  char Scientific[40];
  // to_chars without a precision writes the shortest digits that read back as Value, so 1.5e-7
  // comes out as "1.5e-07".
  const char* const End = std::to_chars(Scientific, Scientific + sizeof Scientific, Value, std::chars_format::scientific).ptr;
  const char* const Mark = std::find(static_cast<const char*>(Scientific), End, 'e');
  int Exponent = 0;
  // from_chars does not accept a leading '+', so it is stepped over; a '-' is parsed as the sign.
  std::from_chars(Mark + 1 + (Mark[1] == '+'), End, Exponent);
  char* Out = Buffer;
  const char* Digit = Scientific;
  if (*Digit == '-') *Out++ = *Digit++;
  char Digits[sizeof Scientific];
  int Count = 0;
  for (; Digit < Mark; ++Digit)
    if (*Digit != '.') Digits[Count++] = *Digit;
  if (Exponent < 0) {
    *Out++ = '0';
    *Out++ = '.';
    // For 1.5e-7 the exponent is -7, so "0." is followed by six zeros and the digits "15", giving
    // "0.00000015".
    Out = std::fill_n(Out, -Exponent - 1, '0');
    Out = std::copy(Digits, Digits + Count, Out);
  } else {
    // The first Exponent + 1 digits form the whole part, padded with zeros where the digits run
    // out; 3.14159 (exponent 0) writes "3" here and ".14159" below.
    for (int i = 0; i <= Exponent; ++i) *Out++ = i < Count ? Digits[i] : '0';
    if (Count > Exponent + 1) {
      *Out++ = '.';
      Out = std::copy(Digits + Exponent + 1, Digits + Count, Out);
    }
  }
  return {Buffer, size_t(Out - Buffer)};
}

int SheetNumberLength(double Value) {
  long long Whole;
  // Values outside whole hundredths are measured by writing them; the others are counted digit by
  // digit in the same way that SheetNumberText writes them.
  if (!WholeHundredths(Value, Whole)) {
    char Buffer[SheetNumberChars];
    return int(SheetNumberText(Value, Buffer).size());
  }
  unsigned long long Magnitude = Whole < 0 ? 0ULL - static_cast<unsigned long long>(Whole) : static_cast<unsigned long long>(Whole);
  int Length = Whole < 0 ? 1 : 0;
  // For -12.05, Whole is -1205: 1 for the sign, 3 for ".05", then 2 digits for 12, which makes 6,
  // the length of "-12.05".
  if (Magnitude % 100 != 0) Length += Magnitude % 10 != 0 ? 3 : 2;
  Magnitude /= 100;
  do {
    ++Length;
    Magnitude /= 10;
  } while (Magnitude != 0);
  return Length;
}

String SheetNumberText(double Value) {
  char Buffer[SheetNumberChars];
  const std::string_view Text = SheetNumberText(Value, Buffer);
  // The text is all ASCII, so Latin-1 decodes it unchanged.
  return String::fromLatin1(Text.data(), qsizetype(Text.size()));
}

namespace {

// Bytes that grow; large ones lie in memory that fills quickly (LargeBuffer.h).
class TGrowingBytes {
public:
  TGrowingBytes() = default;
  ~TGrowingBytes() { Release(); }
  TGrowingBytes(const TGrowingBytes&) = delete;
  TGrowingBytes& operator=(const TGrowingBytes&) = delete;

  char* Data() const { return FData; }
  qsizetype Size() const { return FSize; }
  // Size bytes, the first ones kept; new ones are undefined.
  void Resize(qsizetype Size) {
    // Growth at least doubles the room, so appending a cell at a time costs amortized constant
    // time: from 48 bytes, a resize to 72 reserves 96.
    if (Size > FCapacity) Reserve(qMax(Size, 2 * FCapacity));
    FSize = Size;
  }
  void Reserve(qsizetype Capacity) {
    if (Capacity <= FCapacity) return;
    Move(Capacity);
  }
  // Gives back the room beyond the bytes held when it is most of the room.
  void Trim() {
    // With 100 bytes of room and 40 held, the bytes move into 40; with 70 held they stay.
    if (FCapacity > 2 * FSize) Move(FSize);
  }
  void CopyFrom(const TGrowingBytes& Other) {
    Resize(Other.FSize);
    if (FSize > 0) std::memcpy(FData, Other.FData, size_t(FSize));
  }

private:
  // Room of 1 MiB or more comes from AllocateLarge; FLarge records which allocator was used so
  // that Release frees the memory with the matching call.
  static constexpr qsizetype LargeBytes = qsizetype(1) << 20;
  // The bytes held moved to memory of Capacity bytes.
  void Move(qsizetype Capacity) {
    const bool Large = Capacity >= LargeBytes;
    char* Data = Capacity == 0 ? nullptr
                 : Large       ? AllocateLarge(size_t(Capacity))
                               : static_cast<char*>(std::malloc(size_t(Capacity)));
    // The failure is raised before Release, so on a bad allocation the object still holds its old
    // bytes.
    if (Capacity > 0 && !Data) throw std::bad_alloc();
    // Move is only called with Capacity of at least FSize, and Resize updates FSize only after it,
    // so the copy fits.
    if (FSize > 0) std::memcpy(Data, FData, size_t(FSize));
    Release();
    FData = Data;
    FCapacity = Capacity;
    FLarge = Large;
  }
  void Release() {
    if (FLarge) FreeLarge(FData);
    else std::free(FData);
  }
  char* FData = nullptr;
  qsizetype FSize = 0, FCapacity = 0;
  bool FLarge = false;
};

// Columns are below 256 and fit in the low 8 bits, so the key orders cells by row and then by
// column: row 3, column 5 gives 0x305.
quint32 PlaceOf(const TSheetRows::TCell& Cell) { return quint32(Cell.Row) << 8 | Cell.Column; }

}  // namespace

struct TSheetRows::TStorage {
  TGrowingBytes Cells, Text;
  // Ascending by Row, one entry for each row that holds cells, with First being the index of its
  // first cell.
  std::vector<TRowStart> Rows;  // by index
};

TSheetRows::TSheetRows() : FStorage(std::make_shared<TStorage>()) {}

void TSheetRows::Refresh() {
  // The views are raw pointers into the storage, and a resize or a copy in Own may move it, so
  // every change ends with this call.
  FView.Cells = reinterpret_cast<const TCell*>(FStorage->Cells.Data());
  FView.CellCount = FStorage->Cells.Size() / qsizetype(sizeof(TCell));
  FView.Rows = FStorage->Rows.data();
  FView.RowCount = qsizetype(FStorage->Rows.size());
}

qsizetype TSheetRows::SearchRow(qsizetype Row, qsizetype Before) const {
  // The rows are kept in order, so the row lies before the index it would have were they all kept.
  const TRowStart* const End = FView.Rows + Before;
  const TRowStart* const Found =
      std::lower_bound(FView.Rows, End, quint32(Row), [](const TRowStart& Start, quint32 Wanted) { return Start.Row < Wanted; });
  return Found != End && Found->Row == quint32(Row) ? Found - FView.Rows : -1;
}

qsizetype TSheetRows::NextRowWithCells(qsizetype Row) const {
  // A negative Row is searched from 0, and a row start at or past FCount counts as none.
  if (Row >= FCount) return FCount;
  const TRowStart* const End = FView.Rows + FView.RowCount;
  const TRowStart* const Found = std::lower_bound(FView.Rows, End, quint32(qMax<qsizetype>(Row, 0)),
                                                  [](const TRowStart& Start, quint32 Wanted) { return Start.Row < Wanted; });
  return Found != End && qsizetype(Found->Row) < FCount ? qsizetype(Found->Row) : FCount;
}

// A row's cells are ordered by column, so a binary search over its range finds Column or shows
// that it is absent.
const TSheetRows::TCell* TSheetRows::SearchColumn(qsizetype First, qsizetype End, int Column) const {
  const TCell* const Last = FView.Cells + End;
  const TCell* const Found = std::lower_bound(FView.Cells + First, Last, Column,
                                              [](const TCell& Cell, int Wanted) { return Cell.Column < Wanted; });
  return Found != Last && Found->Column == Column ? Found : nullptr;
}

TSheetRows::TStorage& TSheetRows::Own() {
  // Copies share the storage through the shared_ptr; the first write after a copy gives this table
  // its own bytes and row starts, leaving the other copies unchanged.
  if (FStorage.use_count() > 1) {
    auto Copy = std::make_shared<TStorage>();
    Copy->Cells.CopyFrom(FStorage->Cells);
    Copy->Text.CopyFrom(FStorage->Text);
    Copy->Rows = FStorage->Rows;
    FStorage = std::move(Copy);
    Refresh();
  }
  return *FStorage;
}

void TSheetRows::Append(qsizetype Row, const TCell& Cell) {
  TStorage& Storage = Own();
  // Read after Own, because CellCount goes through FView, which Own has refreshed.
  const qsizetype Count = CellCount();
  // Rows only grow (AddRow increments FCount), so starting a new entry whenever the row changes
  // keeps the row starts in ascending order.
  if (Storage.Rows.empty() || Storage.Rows.back().Row != quint32(Row))
    Storage.Rows.push_back(TRowStart{quint32(Row), quint32(Count)});
  Storage.Cells.Resize((Count + 1) * qsizetype(sizeof(TCell)));
  std::memcpy(Storage.Cells.Data() + Count * qsizetype(sizeof(TCell)), &Cell, sizeof Cell);
  Refresh();
}

void TSheetRows::AddRow(int Width) {
  // Only the first row sets the width; later rows of another length keep it, and their extra cells
  // are dropped.
  if (FWidth < 0) FWidth = qMin(Width, MaxWidth);
  // The rest of the last row stays empty.
  ++FCount;
  FFilled = 0;
}

void TSheetRows::AddNumber(double Value) {
  if (FCount == 0 || FFilled >= FWidth) return;
  // The cell's own Row field stays 0; Find locates the cell through the row start that Append
  // records, and the double's bits are copied into Value.
  TCell Cell{xls_reader::ckNumber, std::uint8_t(FFilled++), 0, 0, 0};
  std::memcpy(&Cell.Value, &Value, sizeof Value);
  Append(FCount - 1, Cell);
}

void TSheetRows::AddText(const String& Value) {
  const QByteArray Utf8 = Value.toUtf8();
  AddText(Utf8.constData(), Utf8.size());
}

void TSheetRows::AddText(const char* Utf8, qsizetype Length) {
  if (FCount == 0 || FFilled >= FWidth) return;
  const int Column = FFilled++;
  // An empty text still takes up its column, since FFilled has advanced, but keeps no cell, so it
  // reads as empty.
  if (Length <= 0) return;
  TGrowingBytes& Text = Own().Text;
  const qsizetype At = Text.Size();
  Text.Resize(At + Length);
  std::memcpy(Text.Data() + At, Utf8, size_t(Length));
  // Value holds the text's offset in the text bytes, and TextLength its byte count.
  Append(FCount - 1, TCell{xls_reader::ckText, std::uint8_t(Column), 0, quint32(Length), quint64(At)});
}

TSheetRows& TSheetRows::operator<<(const QStringList& Row) {
  AddRow(int(Row.size()));
  for (const String& Value : Row) AddText(Value);
  return *this;
}

void TSheetRows::Allocate(qsizetype Rows, int Width) {
  // A fresh storage, so the cells of any shared copy are left alone; FFilled at full width makes
  // AddNumber and AddText drop their cells until the next AddRow.
  FStorage = std::make_shared<TStorage>();
  FCount = Rows;
  FWidth = qMin(Width, MaxWidth);
  FFilled = FWidth;
  FArranged = true;
  Refresh();
}

void TSheetRows::Reserve(qsizetype Cells) {
  Own().Cells.Reserve(Cells * qsizetype(sizeof(TCell)));
  // Reserving may move the bytes, so the view is refreshed.
  Refresh();
}

void TSheetRows::Place(const TCell* Cells, qsizetype Count) {
  if (Count <= 0) return;
  TStorage& Storage = Own();
  const qsizetype Kept = CellCount();
  // Cells that come in order have their rows noted as they come; others wait for Arrange.
  quint32 Last = Kept > 0 ? PlaceOf(reinterpret_cast<const TCell*>(Storage.Cells.Data())[Kept - 1]) : 0;
  // While places keep increasing, row starts are recorded as the cells come in; the first place
  // that is out of order or repeated clears FArranged, and from then on Arrange rebuilds the row
  // starts. The very first cell (Kept + i == 0) is accepted even at place 0.
  for (qsizetype i = 0; i < Count && FArranged; ++i) {
    const TCell& Cell = Cells[i];
    const quint32 Place = PlaceOf(Cell);
    if (Kept + i > 0 && Place <= Last) {
      FArranged = false;
      break;
    }
    if (Storage.Rows.empty() || Storage.Rows.back().Row != Cell.Row)
      Storage.Rows.push_back(TRowStart{Cell.Row, quint32(Kept + i)});
    Last = Place;
  }
  Storage.Cells.Resize((Kept + Count) * qsizetype(sizeof(TCell)));
  std::memcpy(Storage.Cells.Data() + Kept * qsizetype(sizeof(TCell)), Cells, size_t(Count) * sizeof(TCell));
  Refresh();
}

void TSheetRows::Arrange() {
  TStorage& Storage = Own();
  // Cells that came in order already have their row starts, so only the unused room is given back.
  if (FArranged) {
    Storage.Cells.Trim();
    Refresh();
    return;
  }
  TCell* const Begin = Cells();
  TCell* const End = Begin + CellCount();
  // The stable sort keeps cells that share a place in the order they arrived, so keeping the last
  // of each run lets the later one hold: A then B at row 1, column 2 keeps B.
  std::stable_sort(Begin, End, [](const TCell& A, const TCell& B) { return PlaceOf(A) < PlaceOf(B); });
  // Of the cells placed at one place, the last holds.
  TCell* Kept = Begin;
  for (TCell* Cell = Begin; Cell != End; ++Cell)
    if (Cell + 1 == End || PlaceOf(Cell[1]) != PlaceOf(*Cell)) *Kept++ = *Cell;
  // The row starts are rebuilt from the deduplicated cells, because those noted by Place covered
  // only the cells that came in order.
  Storage.Rows.clear();
  for (const TCell* Cell = Begin; Cell != Kept; ++Cell)
    if (Storage.Rows.empty() || Storage.Rows.back().Row != Cell->Row)
      Storage.Rows.push_back(TRowStart{Cell->Row, quint32(Cell - Begin)});
  Storage.Cells.Resize(qsizetype(Kept - Begin) * qsizetype(sizeof(TCell)));
  Storage.Cells.Trim();
  FArranged = true;
  Refresh();
}

// Goes through Own, so writing through the pointer does not change a copy that shares the storage.
TSheetRows::TCell* TSheetRows::Cells() { return reinterpret_cast<TCell*>(Own().Cells.Data()); }

char* TSheetRows::ResizeTexts(qsizetype Bytes) {
  // The returned pointer stays valid only until the texts are resized again.
  TGrowingBytes& Text = Own().Text;
  Text.Resize(Bytes);
  return Text.Data();
}

const char* TSheetRows::Texts() const { return FStorage->Text.Data(); }

std::string_view TSheetRows::Utf8(qsizetype Row, int Column) const {
  const TCell* Cell = Find(Row, Column);
  // Missing cells and cells that are not text give an empty view.
  if (!Cell || Cell->Kind != xls_reader::ckText) return {};
  return {FStorage->Text.Data() + Cell->Value, size_t(Cell->TextLength)};
}

String TSheetRows::Text(qsizetype Row, int Column) const {
  const TCell* Cell = Find(Row, Column);
  if (!Cell) return String();
  // A number is formatted every time it is read; any other kind of cell gives an empty text.
  switch (Cell->Kind) {
    case xls_reader::ckNumber: {
      double Value;
      std::memcpy(&Value, &Cell->Value, sizeof Value);
      return SheetNumberText(Value);
    }
    case xls_reader::ckText: return String::fromUtf8(FStorage->Text.Data() + Cell->Value, qsizetype(Cell->TextLength));
    default: break;
  }
  return String();
}

QStringList TSheetRows::operator[](qsizetype Row) const {
  QStringList Texts;
  // FWidth is -1 before the first row, so the list is then empty.
  for (int Column = 0; Column < FWidth; ++Column) Texts << Text(Row, Column);
  return Texts;
}
