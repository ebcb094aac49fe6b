/*
 * Tests the conversions between QString and UTF-8, GBK, UTF-16LE and numbered code pages. It
 * checks round trips, exact bytes, the messages of EEncodingError, lenient GBK decoding, UTF-8
 * validation, the UTF-8-or-GBK choice for old text, and DisplayWidth. The GBK test walks the whole
 * basic plane against the system's iconv converter for code page 936, so StringToGbk must agree
 * with it character by character.
 */
#include "platform/rtl/Encodings.h"
#include <gtest/gtest.h>
#include <iconv.h>

namespace {

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

TEST(Encoding, RoundTripsThroughEveryEncoding) {
  // The empty string is included so that each converter handles zero length.
  for (const char* text : {"", "Name=张三 ABC", "工资条打印", "€ ￥ ×"}) {
    const QString s = U(text);
    EXPECT_EQ(Utf8ToString(StringToUtf8(s)), s) << text;
    EXPECT_EQ(GbkToString(StringToGbk(s)), s) << text;
    EXPECT_EQ(Utf16LEToString(StringToUtf16LE(s)), s) << text;
  }
  EXPECT_EQ(StringToGbk(U("工资A")), QByteArray("\xB9\xA4\xD7\xCA" "A"));
  EXPECT_EQ(CodePageToString("\x91o\x86", 437), U("æoå"));
  EXPECT_EQ(CodePageToString("\xB9\xA4", 936), U("工"));
  EXPECT_EQ(StringToCodePage(U("æoå"), 437), QByteArray("\x91o\x86"));
  EXPECT_EQ(StringToCodePage(U("工资A"), 936), QByteArray("\xB9\xA4\xD7\xCA" "A"));
  // UTF-16LE puts the low byte first, so 'A' is followed by a zero byte.
  EXPECT_EQ(StringToUtf16LE(U("A工")), QByteArray("A\0\xE5\x5D", 4));
  // Outside the basic plane, so it takes a surrogate pair in QString and four bytes in UTF-8; it
  // has no GBK code, so only the Unicode forms are checked.
  const QString emoji = U("😀");
  EXPECT_EQ(Utf8ToString(StringToUtf8(emoji)), emoji);
  EXPECT_EQ(Utf16LEToString(StringToUtf16LE(emoji)), emoji);
}

// Each character of the basic plane is encoded as the system's converter encodes it alone.
TEST(Encoding, GbkCodesOfEveryCharacterAreTheConvertersCodes) {
  const iconv_t converter = iconv_open("CP936", "UTF-16LE");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (char32_t code = 0; code < 0x10000; ++code) {
    // Lone surrogates are not characters on their own and are skipped.
    if (code >= 0xD800 && code < 0xE000) continue;
    const char16_t unit = char16_t(code);
    char bytes[8];
    char* in = const_cast<char*>(reinterpret_cast<const char*>(&unit));
    char* out = bytes;
    size_t inLeft = 2, outLeft = sizeof bytes;
    // Resets the converter's shift state so that nothing carries over from the previous character.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // size_t(-1) is iconv's failure result, here a character the converter has no code for.
    const bool known = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1);
    const QString text = QString(QChar(unit));
    if (known) {
      ASSERT_EQ(StringToGbk(text), QByteArray(bytes, out - bytes)) << unsigned(code);
    } else {
      ASSERT_THROW(StringToGbk(text), EEncodingError) << unsigned(code);
      // A character with no GBK code counts as one column and the appended x as another, so the
      // width is 2 and DisplayWidth does not throw.
      ASSERT_EQ(DisplayWidth(text + u'x'), 2) << unsigned(code);
    }
  }
  iconv_close(converter);
}

TEST(Encoding, InvalidInputRaisesAClearError) {
  struct Case { const char* name; std::function<void()> convert; const char* message; };
  // Positions in messages count from 1: in "ab\xFF\xFF" the first bad byte is byte 3, and a lead
  // byte cut off at the end is reported at its own place.
  for (const Case& c : std::initializer_list<Case>{
         {"utf8", [] { Utf8ToString("ok\xFF"); }, "The text is not valid UTF-8"},
         {"gbk bytes", [] { GbkToString("ab\xFF\xFF"); }, "The text is not valid GBK (byte 3)"},
         {"gbk cut", [] { GbkToString("a\x81"); }, "The text is not valid GBK (byte 2)"},
         {"gbk char", [] { StringToGbk(U("ab😀")); }, "The character \"😀\" at position 3 has no GBK code"},
         {"code page cut", [] { CodePageToString("a\x81", 949); }, "The text is not valid in code page 949 (byte 2)"},
         {"code page unknown", [] { CodePageToString("a", 9999); }, "The conversion from CP9999 to UTF-16LE is not available"},
         {"code page char", [] { StringToCodePage(U("a工"), 437); }, "The character at position 2 has no code in code page 437"},
         {"utf16", [] { Utf16LEToString(QByteArray("abc")); }, "UTF-16 text has an odd number of bytes"}}) {
    try {
      c.convert();
      // Reached only when no exception was thrown; an exception of another type would escape the
      // loop.
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const EEncodingError& e) {
      EXPECT_EQ(e.Message(), U(c.message)) << c.name;
    }
  }
}

TEST(Encoding, LenientGbkMarksEachBrokenByteAndKeepsTheRest) {
  struct Case { QByteArray bytes; const char* text; };
  // Each byte that cannot start or finish a GBK character becomes one U+FFFD, and decoding resumes
  // at the next byte: in "\xD6 a" the space is not swallowed as a trail byte.
  for (const Case& c : std::initializer_list<Case>{{"\xD6\xD0\xCE\xC4 abc \xFF", "中文 abc \uFFFD"},
                                                   {"\xFF\xFFok", "\uFFFD\uFFFDok"},
                                                   {"\xD6 a", "\uFFFD a"},
                                                   {"a\x81", "a\uFFFD"},
                                                   {"\xB9\xA4", "工"}})
    EXPECT_EQ(GbkToStringLenient(c.bytes), U(c.text)) << c.bytes.toHex().constData();
}

TEST(Encoding, ValidUtf8RejectsMalformedSequences) {
  struct Case { QByteArray bytes; bool valid; };
  // A truncated sequence, an overlong form, an encoded surrogate and GBK bytes must all be
  // rejected.
  for (const Case& c : std::initializer_list<Case>{
         {"", true}, {"plain", true}, {"\xE5\xB7\xA5", true}, {"\xF0\x9F\x98\x80", true},
         {"\xE5\xB7", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xB9\xA4\xD7\xCA", false}})
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
}

TEST(Encoding, LegacyTextIsUtf8WithoutBomElseGbk) {
  // A UTF-8 byte order mark selects UTF-8 and is dropped from the text.
  EXPECT_EQ(DecodeLegacyText("\xEF\xBB\xBF\xE5\xB7\xA5"), U("工"));
  // Without a mark, bytes that are not valid UTF-8 are read as GBK.
  EXPECT_EQ(DecodeLegacyText("\xB9\xA4\xD7\xCA"), U("工资"));
  EXPECT_EQ(DecodeLegacyText("ascii"), "ascii");
}

TEST(Encoding, DisplayWidthCountsGbkBytes) {
  struct Case { const char* text; Integer width; };
  // Width counts GBK bytes: a wide character counts 2 and ASCII counts 1, so "A工1" is 1 + 2 + 1 =
  // 4.
  for (const Case& c : std::initializer_list<Case>{
         {"", 0}, {"abc", 3}, {"工资条", 6}, {"A工1", 4}, {"ＡＢ", 4}, {"😀x", 2}})
    EXPECT_EQ(DisplayWidth(U(c.text)), c.width) << c.text;
}

}  // namespace
