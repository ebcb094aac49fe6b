#include "platform/office/SheetRows.h"
#include <charconv>

std::string_view SheetNumberText(double Value, char* Buffer) {
  if (Value == 0) {
    Buffer[0] = '0';
    return {Buffer, 1};
  }
  // Fixed notation, shortest digits that read back as Value.
  const std::to_chars_result End = std::to_chars(Buffer, Buffer + SheetNumberChars, Value, std::chars_format::fixed);
  return {Buffer, size_t(End.ptr - Buffer)};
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

void TSheetRows::Reserve(qsizetype Rows, int Width) {
  FCells.reserve(Rows * Width);
  FTexts.reserve(Rows);
}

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
  TCell* Cell = Next();
  if (!Cell || Value.isEmpty()) return;
  Cell->Kind = ckText;
  Cell->Text = quint32(FTexts.size());
  FTexts << Value;
}

TSheetRows& TSheetRows::operator<<(const QStringList& Row) {
  AddRow(int(Row.size()));
  for (const String& Value : Row) AddText(Value);
  return *this;
}

String TSheetRows::Text(qsizetype Row, int Column) const {
  switch (Kind(Row, Column)) {
    case ckNumber: return SheetNumberText(At(Row, Column).Number);
    case ckText: return FTexts[At(Row, Column).Text];
    case ckEmpty: break;
  }
  return String();
}

QStringList TSheetRows::operator[](qsizetype Row) const {
  QStringList Texts;
  for (int Column = 0; Column < FWidth; ++Column) Texts << Text(Row, Column);
  return Texts;
}
