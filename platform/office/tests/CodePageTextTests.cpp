/*
 * Checks that TCodePageText converts bytes from several code pages into UTF-8, puts a replacement
 * character where bytes cannot be converted, and adds its result after whatever text the output
 * already holds. A code page the system cannot convert has to be refused when the converter is
 * built.
 */
#include "platform/office/xlsreader/CodePageText.h"
#include <gtest/gtest.h>

TEST(CodePageText, ConvertsTheWorkbooksCodePagesAndReplacesWhatTheyCannotConvert) {
  const struct {
    std::uint16_t Page;
    std::string Bytes, Utf8;
  } Cases[] = {
      {936, "\xD5\xC5\xC8\xFD \xB9\xA4\xD7\xCA", "张三 工资"},
      {936, "\x80", "€"},
      {54936, "\xD5\xC5\x81\x30\x81\x30", "张\xC2\x80"},
      {936, "a\xFF" "b", "a\xEF\xBF\xBD" "b"},        // no character
      {936, "ab\xD5", "ab\xEF\xBF\xBD"},              // cut off after its lead byte
      {1252, "caf\xE9 \x80", "café €"},
      {1252, "\x81x", "\xEF\xBF\xBDx"},               // a byte 1252 leaves unused
      {1251, "\xCA\xE8", "Ки"},
      {1200, std::string("\x20\x5F\x00\xD8\x41\x00", 6), "张\xEF\xBF\xBD" "A"},  // a surrogate without its pair
      {367, "A\xE9", "A\xEF\xBF\xBD"},
      {437, "\x82", "é"},
      {936, std::string(3000, 'x'), std::string(3000, 'x')},
  };
  for (const auto& Case : Cases) {
    const xls_reader::TCodePageText Text(Case.Page);
    // The output starts out with text in it, so a converter that replaced that text instead of
    // adding to it would fail every case.
    std::string Out = "kept ";
    Text.Append(Case.Bytes, Out);
    EXPECT_EQ(Out, "kept " + Case.Utf8) << Case.Page;
  }
}

TEST(CodePageText, ACodePageTheSystemCannotConvertIsRefusedNotReadAsAnother) {
  // Each of these pages must raise TUnknownCodePage as soon as the converter is built, not when
  // the first text is converted.
  for (const std::uint16_t Page : {1, 999, 65000 - 1})
    EXPECT_THROW(xls_reader::TCodePageText Text(Page), xls_reader::TUnknownCodePage) << Page;
}
