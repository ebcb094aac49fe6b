/*
 * Works out grid column widths that fit the program's numbers in whichever is wider of a column's
 * font and its footer's font. Every public width funnels into WidthFor, which measures on a fresh
 * canvas per font. It allows each digit position the font's widest digit, adds the width of the
 * non-digit text, then adds fixed margins. WidenTo only ever grows a column, and
 * WidenSumColumnsToTotals applies it to each sum-footer column using that footer's first total.
 */
#include "app/AmountColumns.h"
#include "dbgrid/DBGridX.h"
#include <algorithm>

namespace {
// The cell's text margins (two at the left, three at the right) and its grid line, with room
// to spare for a font that measures a pixel wider when printed.
constexpr Integer CellMargins = 8;

Integer WidestDigit(TCanvas& Measure) {
  Integer Widest = 0;
  // Proportional fonts give digits different widths, so the widest one bounds any digit string of
  // that length.
  for (char Digit = '0'; Digit <= '9'; ++Digit) Widest = std::max(Widest, Measure.TextWidth(QString(QChar(Digit))));
  return Widest;
}

Integer TextWidthIn(TFont* Font, Integer Digits, const String& Rest) {
  TCanvas Measure;
  Measure.SetFont(Font);
  return (Digits > 0 ? Digits * WidestDigit(Measure) : 0) + Measure.TextWidth(Rest);
}

Integer WidthFor(TColumnX* Column, Integer Digits, const String& Rest) {
  const Integer Text = std::max(TextWidthIn(Column->Font(), Digits, Rest), TextWidthIn(Column->Footer()->Font(), Digits, Rest));
  return Text + CellMargins;
}
}  // namespace

// Ten digits plus the point.
Integer AmountColumnWidth(TColumnX* Column) { return WidthFor(Column, 10, QStringLiteral(".")); }

Integer MonthColumnWidth(TColumnX* Column) { return WidthFor(Column, 6, QStringLiteral("年月")); }

Integer CountColumnWidth(TColumnX* Column, Integer Count) {
  // A count below 1 is taken as 1, so a grid with no rows still gets one digit: Count 10000 gives
  // "10000", five digits.
  return WidthFor(Column, Integer(QString::number(std::max<Integer>(1, Count)).size()), String());
}

Integer TextColumnWidth(TColumnX* Column, const String& Text) { return WidthFor(Column, 0, Text); }

void WidenTo(TColumnX* Column, Integer Width) {
  // Never narrows a column.
  if (Column->Width() < Width) Column->SetWidth(Width);
}

void WidenSumColumnsToTotals(TDBGridX* Grid) {
  for (Integer i = 0; i < Grid->Columns()->Count(); ++i) {
    TColumnX* Column = Grid->Columns()->Items(i);
    if (Column->Footer()->ValueType() == fvtSum) WidenTo(Column, TextColumnWidth(Column, Grid->FooterValueText(0, i)));
  }
}
