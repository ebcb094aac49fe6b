#pragma once
// The rows of a sheet below its first row, compactly: each cell is empty, a
// number or a text. A number keeps its value and is made text only when asked
// for it, so a sheet of many thousand amounts costs no text per amount unless
// it is shown. Copies share the cells until one is changed.
#include "platform/rtl/SysUtils.h"
#include <QList>
#include <QStringList>
#include <string_view>

// A number as a person typed it: no exponent, no trailing zeros, "." as
// decimal point whatever the machine's locale, and as many digits as it
// takes to read back the very same number. Buffer must hold SheetNumberChars.
inline constexpr int SheetNumberChars = 400;
std::string_view SheetNumberText(double Value, char* Buffer);
String SheetNumberText(double Value);

class TSheetRows {
public:
  // Rows as long as the first one added; the cells added to a row are its first ones, the rest empty.
  qsizetype size() const { return FCount; }
  bool isEmpty() const { return FCount == 0; }
  int Width() const { return FWidth; }

  // Room for Rows rows of Width cells.
  void Reserve(qsizetype Rows, int Width);
  // Starts a row of Width cells (the first row started sets Width for all).
  void AddRow(int Width);
  // The next cell of the row; cells beyond its width are dropped.
  void AddNumber(double Value);
  void AddText(const String& Value);
  void AddText(const char* Utf8, qsizetype Length);
  // A row of texts, an empty text as an empty cell.
  TSheetRows& operator<<(const QStringList& Row);

  bool IsNumber(qsizetype Row, int Column) const { return Kind(Row, Column) == ckNumber; }
  bool IsText(qsizetype Row, int Column) const { return Kind(Row, Column) == ckText; }
  bool IsEmpty(qsizetype Row, int Column) const { return Kind(Row, Column) == ckEmpty; }
  double Number(qsizetype Row, int Column) const { return At(Row, Column).Number; }
  // The cell as text: a number as SheetNumberText writes it, empty for an empty cell or one outside the row.
  String Text(qsizetype Row, int Column) const;
  // The UTF-8 bytes of a text cell.
  std::string_view Utf8(qsizetype Row, int Column) const {
    const TCell& Cell = At(Row, Column);
    return {FText.constData() + Cell.TextAt, size_t(Cell.TextLength)};
  }
  // Every cell of Row as text.
  QStringList operator[](qsizetype Row) const;

private:
  enum TKind : quint8 { ckEmpty, ckNumber, ckText };
public:
  // All zero is an empty cell, so rows are made by clearing memory.
  struct TCell {
    double Number;
    qint64 TextAt;  // in FText
    quint32 TextLength;
    TKind Kind;
  };

private:
  const TCell& At(qsizetype Row, int Column) const { return FCells[Row * FWidth + Column]; }
  TKind Kind(qsizetype Row, int Column) const {
    return Row >= 0 && Row < FCount && Column >= 0 && Column < FWidth ? At(Row, Column).Kind : ckEmpty;
  }
  TCell* Next();

  QList<TCell> FCells;
  QByteArray FText;  // the texts' UTF-8 bytes one after the other
  qsizetype FCount = 0;
  int FWidth = -1;
  int FFilled = 0;  // cells added to the last row
};

Q_DECLARE_TYPEINFO(TSheetRows::TCell, Q_PRIMITIVE_TYPE);
