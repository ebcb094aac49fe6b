/*
 * Checks several library routines one at a time. It covers how the memory stream's capacity grows,
 * how variant values are compared for equality and order, which field types count as numeric, and
 * how character sets test membership. It also checks a text constant and how the platform shim
 * reads a line from a control by message. TLineSource plays the control's side: it answers one
 * user message by filling the caller's buffer, whose first character holds the buffer's size, and
 * returning the count copied.
 */
#include "grid/GridTextsX.h"
#include "grid/LibraryRoutinesX.h"
#include "grid/MemoryStreamX.h"
#include "grid/PlatformShimsX.h"
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>
#include <algorithm>

TEST(MemoryStreamX, GrowsInBlocksOfTwiceTheHalfStep) {
  TMemoryStreamX S;
  const char Byte = 'x';
  // 8192 one-byte writes fill the first block exactly, and the 8193rd write moves the capacity on
  // to the next block, 16384.
  for (int I = 0; I < 8192; ++I) S.Write(&Byte, 1);
  EXPECT_EQ(S.Capacity(), 8192);
  S.Write(&Byte, 1);
  EXPECT_EQ(S.Capacity(), 16384);

  TMemoryStreamX Big;
  Big.SetHalfStep(65536);
  // With a half step of 65536, a single byte already reserves one whole block of 2 × 65536 =
  // 131072.
  Big.Write(&Byte, 1);
  EXPECT_EQ(Big.Capacity(), 131072);
  EXPECT_THROW(Big.SetHalfStep(3000), EStreamError);
}

TEST(VariantValuesEqual, NeverRaisesAndNeverCallsTheIncomparableEqual) {
  struct Case { Variant A, B; bool Equal; const char* Why; };
  const Variant Arr12 = Variant::Array({1, 2});
  // Each case holds both values, the expected verdict and the reason printed on failure. Arrays
  // without items count as unequal. The currency built from the scaled 25000 equals 2.5, so its
  // scale is 10000.
  for (const Case& C : std::initializer_list<Case>{
         {Arr12, Variant(1), false, "array against scalar"},
         {Variant::Null(), Variant::Null(), true, "null equals null"},
         {Variant(), Variant::Null(), false, "empty against null"},
         {Arr12, Variant::Array({1, 2}), true, "same arrays"},
         {Arr12, Variant::Array({1, 2, 3}), false, "arrays of other length"},
         {Variant::Array({}), Variant::Array({}), false, "arrays without items"},
         {Variant("abc"), Variant(5), false, "text that is no number against a number"},
         {Variant("5"), Variant(5), true, "text that reads as the number"},
         {Variant(2.5), Variant::FromCurrency(Currency::FromScaled(25000)), true, "across kinds"}})
    EXPECT_EQ(VariantValuesEqual(C.A, C.B), C.Equal) << C.Why;
}

TEST(CompareVariantValues, NullSortsFirstAndIncomparableIsThree) {
  // Null sorts before any value and equals another null.
  EXPECT_EQ(CompareVariantValues(Variant::Null(), Variant(5)), vcLessThanX);
  EXPECT_EQ(CompareVariantValues(Variant(5), Variant::Null()), vcGreaterThanX);
  EXPECT_EQ(CompareVariantValues(Variant::Null(), Variant::Null()), vcEqualX);
  // Text that doesn't read as a number, set against a number, gives vcNotComparableX rather than
  // an order.
  EXPECT_EQ(CompareVariantValues(Variant("x"), Variant(1)), vcNotComparableX);
  // Arrays compare item by item: the first items tie at 1, and 3 > 2 decides.
  EXPECT_EQ(CompareVariantValues(Variant::Array({1, 3}), Variant::Array({1, 2})), vcGreaterThanX);
  EXPECT_EQ(CompareVariantValues(Variant::Array({1}), Variant(1)), vcNotComparableX);
}

TEST(LibraryRoutines, FieldTypesAndCharacterSets) {
  EXPECT_TRUE(IsNumericFieldType(ftCurrency));
  EXPECT_TRUE(IsNumericFieldType(ftFMTBcd));
  EXPECT_FALSE(IsNumericFieldType(ftLargeint));
  EXPECT_FALSE(IsNumericFieldType(ftAutoInc));
  const TCharSetX Digits = MakeCharSetX({{'0', '9'}});
  EXPECT_TRUE(TestCharSetMember(u'7', Digits));
  EXPECT_FALSE(TestCharSetMember(u'a', Digits));
  // 0x4E00 + '0' is 0x4E30, whose low byte matches '0'. Membership tests the whole character, so
  // it is not a digit.
  EXPECT_FALSE(TestCharSetMember(QChar(0x4E00 + '0'), Digits));
}

TEST(LibraryTexts, GreaterThanReadsAsTheComparison) {
  EXPECT_EQ(GridTextsX::SOpGreaterX, QStringLiteral("大于"));
}

namespace {
class TLineSource : public TControl {
public:
  using TControl::TControl;
  String Line;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg != WM_USER + 7) return TControl::Dispatch(Message);
    // As an edit control copies a line: no more characters than the first word announces.
    auto* Buffer = reinterpret_cast<char16_t*>(Message.LParam);
    // The caller writes its buffer size, 2048, into the first character before sending, and the
    // copy then overwrites it.
    ASSERT_EQ(Buffer[0], 2048);
    const int Count = std::min<int>(Line.size(), Buffer[0]);
    for (int I = 0; I < Count; ++I) Buffer[I] = Line.at(I).unicode();
    // The result is the count of characters copied, which the shim passes back.
    Message.Result = Count;
  }
};
}  // namespace

TEST(PlatformShims, GetLineTextReadsTheReportedCharacters) {
  TLineSource Source(nullptr);
  String Text = QStringLiteral("stale");
  // An empty line yields 0 and clears the text that held "stale".
  EXPECT_EQ(PlatformGetLineText(&Source, WM_USER + 7, 0, 10, Text), 0);
  EXPECT_TRUE(Text.isEmpty());
  Source.Line = QStringLiteral("工资 line");
  // Two ideographs, a space and four letters make 7 UTF-16 units.
  EXPECT_EQ(PlatformGetLineText(&Source, WM_USER + 7, 0, 1, Text), 7);
  EXPECT_EQ(Text, QStringLiteral("工资 line"));
  // A line longer than the buffer is cut at the buffer's 2048 characters.
  Source.Line = String(3000, QLatin1Char('x'));
  EXPECT_EQ(PlatformGetLineText(&Source, WM_USER + 7, 0, 1, Text), 2048);
  EXPECT_EQ(Text, String(2048, QLatin1Char('x')));
}
