#include "platform/office/SheetRows.h"
#include <algorithm>
#include <charconv>
#include <cmath>

std::string_view SheetNumberText(double Value, char* Buffer) {
  if (Value == 0) {
    Buffer[0] = '0';
    return {Buffer, 1};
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

String SheetNumberText(double Value) {
  char Buffer[SheetNumberChars];
  const std::string_view Text = SheetNumberText(Value, Buffer);
  return String::fromLatin1(Text.data(), qsizetype(Text.size()));
}

void TSheetRows::AddRow(int Width) {
  if (FWidth < 0) FWidth = Width;
  // The rest of the last row stays empty.
  FCells.resize((FCount + 1) * FWidth);
  ++FCount;
  FFilled = 0;
}

void TSheetRows::Reserve(qsizetype Rows, int Width) { FCells.reserve(Rows * Width); }

TSheetRows::TCell* TSheetRows::Next() {
  return FCount > 0 && FFilled < FWidth ? &FCells[(FCount - 1) * FWidth + FFilled++] : nullptr;
}

void TSheetRows::AddNumber(double Value) {
  if (TCell* Cell = Next()) {
    Cell->Kind = ckNumber;
    Cell->Number = Value;
  }
}

void TSheetRows::AddText(const String& Value) {
  const QByteArray Utf8 = Value.toUtf8();
  AddText(Utf8.constData(), Utf8.size());
}

void TSheetRows::AddText(const char* Utf8, qsizetype Length) {
  TCell* Cell = Next();
  if (!Cell || Length <= 0) return;
  Cell->Kind = ckText;
  Cell->TextAt = FText.size();
  Cell->TextLength = quint32(Length);
  FText.append(Utf8, Length);
}

TSheetRows& TSheetRows::operator<<(const QStringList& Row) {
  AddRow(int(Row.size()));
  for (const String& Value : Row) AddText(Value);
  return *this;
}

String TSheetRows::Text(qsizetype Row, int Column) const {
  switch (Kind(Row, Column)) {
    case ckNumber: return SheetNumberText(At(Row, Column).Number);
    case ckText: {
      const std::string_view Bytes = Utf8(Row, Column);
      return String::fromUtf8(Bytes.data(), qsizetype(Bytes.size()));
    }
    case ckEmpty: break;
  }
  return String();
}

QStringList TSheetRows::operator[](qsizetype Row) const {
  QStringList Texts;
  for (int Column = 0; Column < FWidth; ++Column) Texts << Text(Row, Column);
  return Texts;
}
