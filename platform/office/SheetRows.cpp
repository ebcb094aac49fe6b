#include "platform/office/SheetRows.h"
#include "platform/rtl/LargeBuffer.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Amounts with at most two decimals are most numbers of a sheet: their text
// follows from the whole number of hundredths, without the search for the
// shortest digits. Below 2^53 / 100 no shorter digits read back as the same
// number, so the hundredths' digits are the shortest.
bool WholeHundredths(double Value, long long& Whole) {
  if (!(std::fabs(Value) < 1e13) || Value == 0) return false;
  Whole = std::llround(Value * 100);
  return double(Whole) / 100 == Value;
}

}  // namespace

std::string_view SheetNumberText(double Value, char* Buffer) {
  if (Value == 0) {
    Buffer[0] = '0';
    return {Buffer, 1};
  }
  long long Whole;
  if (WholeHundredths(Value, Whole)) {
    char Digits[24];
    unsigned long long Magnitude = Whole < 0 ? 0ULL - static_cast<unsigned long long>(Whole) : static_cast<unsigned long long>(Whole);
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
  const char* const End = std::to_chars(Scientific, Scientific + sizeof Scientific, Value, std::chars_format::scientific).ptr;
  const char* const Mark = std::find(static_cast<const char*>(Scientific), End, 'e');
  int Exponent = 0;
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
    Out = std::fill_n(Out, -Exponent - 1, '0');
    Out = std::copy(Digits, Digits + Count, Out);
  } else {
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
  if (!WholeHundredths(Value, Whole)) {
    char Buffer[SheetNumberChars];
    return int(SheetNumberText(Value, Buffer).size());
  }
  unsigned long long Magnitude = Whole < 0 ? 0ULL - static_cast<unsigned long long>(Whole) : static_cast<unsigned long long>(Whole);
  int Length = Whole < 0 ? 1 : 0;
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
    if (Size > FCapacity) Reserve(qMax(Size, 2 * FCapacity));
    FSize = Size;
  }
  void Reserve(qsizetype Capacity) {
    if (Capacity <= FCapacity) return;
    const bool Large = Capacity >= LargeBytes;
    char* Data = Large ? AllocateLarge(size_t(Capacity)) : static_cast<char*>(std::malloc(size_t(Capacity)));
    if (!Data) throw std::bad_alloc();
    if (FSize > 0) std::memcpy(Data, FData, size_t(FSize));
    Release();
    FData = Data;
    FCapacity = Capacity;
    FLarge = Large;
  }

private:
  static constexpr qsizetype LargeBytes = qsizetype(1) << 20;
  void Release() {
    if (FLarge) FreeLarge(FData);
    else std::free(FData);
  }
  char* FData = nullptr;
  qsizetype FSize = 0, FCapacity = 0;
  bool FLarge = false;
};

}  // namespace

struct TSheetRows::TStorage {
  TGrowingBytes Cells, Text;
};

TSheetRows::TSheetRows() : FStorage(std::make_shared<TStorage>()) {}

const TSheetRows::TCell& TSheetRows::At(qsizetype Row, int Column) const {
  return reinterpret_cast<const TCell*>(FStorage->Cells.Data())[Row * FWidth + Column];
}

TSheetRows::TStorage& TSheetRows::Own(qsizetype Cells, qsizetype Text) {
  const qsizetype CellBytes = Cells * qsizetype(sizeof(TCell));
  if (FStorage.use_count() > 1) {
    auto Copy = std::make_shared<TStorage>();
    Copy->Cells.Reserve(qMax(CellBytes, FStorage->Cells.Size()));
    Copy->Cells.Resize(FStorage->Cells.Size());
    if (Copy->Cells.Size() > 0) std::memcpy(Copy->Cells.Data(), FStorage->Cells.Data(), size_t(Copy->Cells.Size()));
    Copy->Text.Reserve(qMax(Text, FStorage->Text.Size()));
    Copy->Text.Resize(FStorage->Text.Size());
    if (Copy->Text.Size() > 0) std::memcpy(Copy->Text.Data(), FStorage->Text.Data(), size_t(Copy->Text.Size()));
    FStorage = std::move(Copy);
  }
  FStorage->Cells.Reserve(CellBytes);
  FStorage->Text.Reserve(Text);
  return *FStorage;
}

void TSheetRows::Reserve(qsizetype Rows, int Width) { Own(Rows * Width, 0); }

void TSheetRows::AddRow(int Width) {
  if (FWidth < 0) FWidth = Width;
  // The rest of the last row stays empty.
  TStorage& Storage = Own(0, 0);
  const qsizetype RowBytes = qsizetype(FWidth) * qsizetype(sizeof(TCell));
  Storage.Cells.Resize((FCount + 1) * RowBytes);
  std::memset(Storage.Cells.Data() + FCount * RowBytes, 0, size_t(RowBytes));
  ++FCount;
  FFilled = 0;
}

TSheetRows::TCell* TSheetRows::Next() {
  if (FCount == 0 || FFilled >= FWidth) return nullptr;
  return reinterpret_cast<TCell*>(Own(0, 0).Cells.Data()) + ((FCount - 1) * FWidth + FFilled++);
}

void TSheetRows::AddNumber(double Value) {
  if (TCell* Cell = Next()) {
    Cell->Kind = xls_reader::ckNumber;
    std::memcpy(&Cell->Value, &Value, sizeof Value);
  }
}

void TSheetRows::AddText(const String& Value) {
  const QByteArray Utf8 = Value.toUtf8();
  AddText(Utf8.constData(), Utf8.size());
}

void TSheetRows::AddText(const char* Utf8, qsizetype Length) {
  TCell* Cell = Next();
  if (!Cell || Length <= 0) return;
  TGrowingBytes& Text = FStorage->Text;
  const qsizetype At = Text.Size();
  Text.Resize(At + Length);
  std::memcpy(Text.Data() + At, Utf8, size_t(Length));
  Cell->Kind = xls_reader::ckText;
  Cell->Value = quint64(At);
  Cell->TextLength = quint32(Length);
}

TSheetRows& TSheetRows::operator<<(const QStringList& Row) {
  AddRow(int(Row.size()));
  for (const String& Value : Row) AddText(Value);
  return *this;
}

void TSheetRows::Allocate(qsizetype Rows, int Width) {
  FStorage = std::make_shared<TStorage>();
  const qsizetype Bytes = Rows * Width * qsizetype(sizeof(TCell));
  FStorage->Cells.Resize(Bytes);
  if (Bytes > 0) std::memset(FStorage->Cells.Data(), 0, size_t(Bytes));
  FCount = Rows;
  FWidth = Width;
  FFilled = Width;
}

TSheetRows::TCell* TSheetRows::Cells() { return reinterpret_cast<TCell*>(Own(0, 0).Cells.Data()); }

char* TSheetRows::ResizeTexts(qsizetype Bytes) {
  TGrowingBytes& Text = Own(0, Bytes).Text;
  Text.Resize(Bytes);
  return Text.Data();
}

const char* TSheetRows::Texts() const { return FStorage->Text.Data(); }

double TSheetRows::Number(qsizetype Row, int Column) const {
  double Value;
  std::memcpy(&Value, &At(Row, Column).Value, sizeof Value);
  return Value;
}

std::string_view TSheetRows::Utf8(qsizetype Row, int Column) const {
  const TCell& Cell = At(Row, Column);
  return {FStorage->Text.Data() + Cell.Value, size_t(Cell.TextLength)};
}

String TSheetRows::Text(qsizetype Row, int Column) const {
  switch (Kind(Row, Column)) {
    case xls_reader::ckNumber: return SheetNumberText(Number(Row, Column));
    case xls_reader::ckText: {
      const std::string_view Bytes = Utf8(Row, Column);
      return String::fromUtf8(Bytes.data(), qsizetype(Bytes.size()));
    }
    default: break;
  }
  return String();
}

QStringList TSheetRows::operator[](qsizetype Row) const {
  QStringList Texts;
  for (int Column = 0; Column < FWidth; ++Column) Texts << Text(Row, Column);
  return Texts;
}
