// Which cell texts read as numbers, and so show as "###" rather than cut when too wide.
#include "grid/FittedNumberX.h"
#include <gtest/gtest.h>

// The expectations accept one sign before the currency sign, one after it, or both. They also
// accept grouping commas that follow a digit, a single point, one trailing per-cent sign, and
// surrounding ASCII white space. "--1" passes while "---1" and "+-+1" fail. Full-width digits, an
// ideographic space, exponents, inner spaces and text with no digit are rejected.
TEST(IsNumberText, SignCurrencySeparatorsDecimalsAndPerCent) {
  struct Case { const char* text; bool number; };
  // Each text goes through QString::fromUtf8 so that the currency sign, the CJK texts and the
  // full-width digits arrive as real characters, not as their UTF-8 bytes.
  for (const Case& c : std::initializer_list<Case>{
         {"0", true}, {"1234567.89", true}, {"1,234,567.89", true}, {" -12.5 ", true}, {"+3", true},
         {"￥1,200.00", true}, {"-￥12", true}, {"￥-12", true}, {"$+5", true}, {"-$-5", true},
         {"12.", true}, {".5", true}, {"-.5", true}, {"50%", true}, {"1,", true}, {"\t7\n", true},
         {"", false}, {" ", false}, {".", false}, {"-", false}, {"￥", false}, {",1", false}, {"1.2.3", false},
         {"1.2,3", false}, {"--1", true}, {"---1", false}, {"+-+1", false}, {"￥￥1", false}, {"1%%", false}, {"%1", false},
         {"1 2", false}, {"12a", false}, {"1e5", false}, {"###", false}, {"合计", false}, {"2000条", false},
         {"１２３", false}, {"\u3000" "5", false}})
    EXPECT_EQ(IsNumberText(QString::fromUtf8(c.text)), c.number) << c.text;
}
