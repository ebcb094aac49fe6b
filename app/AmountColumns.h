#pragma once
// Widths that show the program's amounts and months whole in a grid column's own font, so a
// font wider than the one the fixed widths were chosen for never cuts their leading digits.
#include "platform/rtl/Types.h"

class TColumnX;
class TDBGridX;

// Holds "99999999.99" in the column's font and in its footer's.
Integer AmountColumnWidth(TColumnX* Column);
// Holds a month such as "2026年12月".
Integer MonthColumnWidth(TColumnX* Column);
// Holds every running number up to Count (5 digits for 10 000 rows).
Integer CountColumnWidth(TColumnX* Column, Integer Count);
// Holds Text, such as a footer's total, in the column's font and in its footer's.
Integer TextColumnWidth(TColumnX* Column, const String& Text);
// Widens the column to the width when it is narrower.
void WidenTo(TColumnX* Column, Integer Width);
// Widens each sum column of the grid to its first footer's total, which has more digits
// than any one amount.
void WidenSumColumnsToTotals(TDBGridX* Grid);
