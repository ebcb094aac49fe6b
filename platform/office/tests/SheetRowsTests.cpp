/*
 * These tests check the row store for sheet tables. SheetNumberText and SheetNumberLength must
 * render a double as the shortest plain decimal that reads back to the same value, and the tests
 * check this against std::to_chars. TSheetRows copies must keep their own cells after the original
 * is written to. Cells handed to Place in batches, then Arrange, must read back at their own
 * places and nowhere else, checked against a plain QHash.
 */
#include "platform/office/SheetRows.h"
#include <QHash>
#include <QRandomGenerator>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Whether Text is Value in as few digits as read back as it, without exponent or trailing zeros.
::testing::AssertionResult ShortestPlainText(double Value) {
  // The text must read back to exactly Value, so a rendering that loses a bit fails at Back !=
  // Value.
  const QByteArray Text = SheetNumberText(Value).toLatin1();
  double Back = 0;
  std::from_chars(Text.constData(), Text.constData() + Text.size(), Back);
  char Shortest[64];
  // With a format but no precision, to_chars writes the shortest digits that round-trip, which
  // gives the reference digit string.
  const char* End = std::to_chars(Shortest, Shortest + sizeof Shortest, Value, std::chars_format::scientific).ptr;
  // Keeps only the mantissa's digits, stopping at 'e', without leading or trailing zeros, so the
  // plain and scientific forms compare. For example, "1234.25" and "1.23425e+03" both give
  // "123425", and "0.05" and "5e-02" both give "5". A lone "0" survives for zero.
  const auto Digits = [](const char* From, const char* To) {
    QByteArray Kept;
    for (; From < To && *From != 'e'; ++From)
      if (*From >= '0' && *From <= '9') Kept += *From;
    while (Kept.size() > 1 && Kept.startsWith('0')) Kept.remove(0, 1);
    while (Kept.size() > 1 && Kept.endsWith('0')) Kept.chop(1);
    return Kept;
  };
  // Failure if the text does not round-trip, uses an exponent, ends a fraction in zero, has more
  // or other digits than the shortest form, or disagrees with SheetNumberLength.
  if (Back != Value || Text.contains('e') || (Text.contains('.') && Text.endsWith('0')) ||
      Digits(Text.constData(), Text.constData() + Text.size()) != Digits(Shortest, End) ||
      SheetNumberLength(Value) != Text.size())
    return ::testing::AssertionFailure() << Value << " reads " << Text.constData();
  return ::testing::AssertionSuccess();
}

}  // namespace

// These fixed values cover negative zero, tiny and huge magnitudes, and halves and cents near the
// edge of the digits a double holds.
TEST(SheetRows, NumbersReadInTheirShortestPlainDigits) {
  for (const double Value : {-0.0, 0.1, 0.05, -7.0, 1234.25, 1234.5, 100.0, -0.01, 99999999999.99, 1e13, 4.5e13,
                             1.23e-7, 123456789.12345679, 1e300, -1e-300})
    EXPECT_TRUE(ShortestPlainText(Value));
  // A fixed seed, so every run checks the same 100000 values.
  QRandomGenerator Random(57);
  for (int i = 0; i < 100000; ++i) {
    // Random.bounded(16) picks a power from 10^0 to 10^15, so Cents is a whole number below half
    // of 10^15. For example, 0.3 × 10^4 gives 3000. Odd passes divide it into cent amounts; even
    // passes scale it by a random fraction into an arbitrary double.
    const double Cents = std::round((Random.generateDouble() - 0.5) * std::pow(10.0, Random.bounded(16)));
    ASSERT_TRUE(ShortestPlainText(i % 2 ? Cents / 100 : Cents * Random.generateDouble()));
  }
  // Infinities and NaN have no digits to compare; only the length must match the text.
  for (const double Value : {HUGE_VAL, -HUGE_VAL, double(NAN)})
    EXPECT_EQ(SheetNumberLength(Value), SheetNumberText(Value).size());
}

TEST(SheetRows, CopiesShareTheCellsUntilOneChanges) {
  TSheetRows Rows;
  // The null QString in the second cell is checked as an empty cell below.
  Rows << QStringList{QStringLiteral("a"), QString()};
  const TSheetRows Copy = Rows;
  // Rows is written only after the copy is taken, so the copy must still show one row.
  Rows.AddRow(2);
  Rows.AddNumber(2.5);
  Rows.AddText(QStringLiteral("b"));
  EXPECT_EQ(Copy.size(), 1);
  EXPECT_EQ(Copy[0], QStringList({QStringLiteral("a"), QString()}));
  EXPECT_EQ(Rows[1], QStringList({QStringLiteral("2.5"), QStringLiteral("b")}));
  // The null text cell reads as empty, and so does a row far past the end, without failing.
  EXPECT_TRUE(Rows.IsEmpty(0, 1));
  EXPECT_TRUE(Rows.IsEmpty(5, 0));
}

TEST(SheetRows, PlacedCellsReadAtTheirPlacesAndOnlyThoseAreKept) {
  // Sheets filled from full to sparse, their cells placed in order or shuffled and some places
  // given twice (the later holds), read back at every place against a plain map of the places.
  QRandomGenerator Random(68);
  constexpr int Rows = 60, Width = 20;
  for (const int Percent : {100, 90, 40, 3}) {
    for (const bool Shuffled : {false, true}) {
      SCOPED_TRACE(::testing::Message() << Percent << "% filled, " << (Shuffled ? "shuffled" : "in order"));
      QList<TSheetRows::TCell> Given;
      for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Width; ++Column)
          if (int(Random.bounded(100)) < Percent) {
            // Row * 100 + Column is distinct for every place because Column stays below 100, so a
            // cell read at the wrong place shows a wrong number.
            const double Value = Row * 100 + Column;
            // Value holds the double's bits, so they are copied in with memcpy rather than
            // assigned.
            TSheetRows::TCell Cell{xls_reader::ckNumber, std::uint8_t(Column), std::uint16_t(Row), 0, 0};
            std::memcpy(&Cell.Value, &Value, sizeof Value);
            Given << Cell;
          }
      if (Shuffled) {
        // This Fisher–Yates shuffle swaps each item with one at or before it.
        for (qsizetype i = Given.size() - 1; i > 0; --i) Given.swapItemsAt(i, Random.bounded(i + 1));
        // Up to ten places are given again with the values -1 to -10. Every first value is at
        // least 0, so the table must keep the later one.
        for (int i = 0; i < 10 && !Given.isEmpty(); ++i) {
          TSheetRows::TCell Again = Given[Random.bounded(Given.size())];
          const double Value = -1 - i;
          std::memcpy(&Again.Value, &Value, sizeof Value);
          Given << Again;
        }
      }
      // Inserting in the order given lets QHash replace a repeated place the way the table must,
      // so Expected holds only the last value of each place.
      QHash<QPair<int, int>, double> Expected;
      TSheetRows Table;
      // Allocate sizes the table before any Place call.
      Table.Allocate(Rows, Width);
      for (const TSheetRows::TCell& Cell : Given) {
        double Value;
        std::memcpy(&Value, &Cell.Value, sizeof Value);
        Expected.insert(qMakePair(int(Cell.Row), int(Cell.Column)), Value);
      }
      // Handed over in batches of several sizes, as they come.
      for (qsizetype At = 0, Size = 1; At < Given.size(); At += Size, Size = Size % 7 + 1)
        Table.Place(Given.constData() + At, qMin(Size, Given.size() - At));
      // Arrange runs once, after every batch is placed and before any read.
      Table.Arrange();
      // A place given twice counts once.
      EXPECT_EQ(Table.CellCount(), Expected.size());
      // Running from -1 to one past each edge also checks places outside the sheet, which must
      // read as empty and not as numbers.
      for (int Row = -1; Row <= Rows; ++Row)
        for (int Column = -1; Column <= Width; ++Column) {
          const auto Place = qMakePair(Row, Column);
          ASSERT_EQ(Table.IsNumber(Row, Column), Expected.contains(Place)) << Row << " " << Column;
          ASSERT_EQ(Table.IsEmpty(Row, Column), !Expected.contains(Place)) << Row << " " << Column;
          if (Expected.contains(Place)) {
            ASSERT_EQ(Table.Number(Row, Column), Expected[Place]) << Row << " " << Column;
          }
        }
    }
  }
}
