#include "app/AmountColumns.h"
#include "dbgrid/DBGridX.h"
#include <QHash>
#include <algorithm>

namespace {
// The cell's text margins (two at the left, three at the right) and its grid line, with room
// to spare for a font that measures a pixel wider when printed.
constexpr Integer CellMargins = 8;

Integer WidestDigit(TCanvas& Measure) {
  Integer Widest = 0;
  for (char Digit = '0'; Digit <= '9'; ++Digit) Widest = std::max(Widest, Measure.TextWidth(QString(QChar(Digit))));
  return Widest;
}

// Every amount column of the record list is measured in the same fonts, and measuring
// text is costly: widths are kept for the process, by font and text.
Integer TextWidthIn(TFont* Font, Integer Digits, const String& Rest) {
  static QHash<QString, Integer> Measured;
  const QString Key = Font->ToQFont().key() + u'\n' + QString::number(Digits) + u'\n' + Rest;
  if (const auto Known = Measured.constFind(Key); Known != Measured.constEnd()) return *Known;
  TCanvas Measure;
  Measure.SetFont(Font);
  const Integer Width = Digits * WidestDigit(Measure) + Measure.TextWidth(Rest);
  Measured.insert(Key, Width);
  return Width;
}

Integer WidthFor(TColumnX* Column, Integer Digits, const String& Rest) {
  const Integer Text = std::max(TextWidthIn(Column->Font(), Digits, Rest), TextWidthIn(Column->Footer()->Font(), Digits, Rest));
  return Text + CellMargins;
}
}  // namespace

Integer AmountColumnWidth(TColumnX* Column) { return WidthFor(Column, 10, QStringLiteral(".")); }

Integer MonthColumnWidth(TColumnX* Column) { return WidthFor(Column, 6, QStringLiteral("年月")); }

void WidenTo(TColumnX* Column, Integer Width) {
  if (Column->Width() < Width) Column->SetWidth(Width);
}
