// String helpers: trimming, case, comparison, quoting and replacement.
#include "platform/rtl/SysUtils.h"
#include <QCollator>
#include <QLocale>

namespace {

// Every code up to the space counts, so tabs, line breaks and NUL are trimmed, while a full-width
// space or any other code above ' ' is kept.
bool IsBlank(QChar c) { return c <= u' '; }

// Only a..z and A..Z move by 32; accented and full-width letters pass through unchanged, which
// keeps UpperCase, LowerCase, CompareText and SameText to ASCII.
QChar AsciiUpper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }
QChar AsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

// A function-local static, so it is built once, on first use, and C++ makes that first
// construction happen only once even across threads.
const QLocale& PrcLocale() {
  static const QLocale locale(QLocale::Chinese, QLocale::China);
  return locale;
}

// Collators are not safe to share between threads; each thread keeps its own pair.
QCollator& Collator(Qt::CaseSensitivity sensitivity) {
  // Each thread builds both collators on its first call; the argument only picks which one is
  // returned.
  thread_local QCollator sensitive = [] { QCollator c(PrcLocale()); c.setCaseSensitivity(Qt::CaseSensitive); return c; }();
  thread_local QCollator insensitive = [] { QCollator c(PrcLocale()); c.setCaseSensitivity(Qt::CaseInsensitive); return c; }();
  return sensitivity == Qt::CaseSensitive ? sensitive : insensitive;
}

// Reduces compare results to -1, 0 or 1, whatever size of number the underlying compare returns.
int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// True for empty text; only codes 32..126 pass, so a tab or any non-ASCII character sends
// AnsiSameText to the collator.
bool PrintableAscii(const String& text) {
  for (QChar c : text)
    if (c < u' ' || c > u'~') return false;
  return true;
}

}  // namespace

String Trim(const String& text) { return TrimLeft(TrimRight(text)); }

String TrimLeft(const String& text) {
  int start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.mid(start);
}

String TrimRight(const String& text) {
  int end = int(text.size());
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.left(end);
}

String UpperCase(const String& text) {
  String result = text;
  for (QChar& c : result) c = AsciiUpper(c);
  return result;
}

String LowerCase(const String& text) {
  String result = text;
  for (QChar& c : result) c = AsciiLower(c);
  return result;
}

String AnsiUpperCase(const String& text) { return PrcLocale().toUpper(text); }
String AnsiLowerCase(const String& text) { return PrcLocale().toLower(text); }

int CompareStr(const String& a, const String& b) { return Sign(a.compare(b, Qt::CaseSensitive)); }

// Folding to upper case decides where punctuation falls: "a_" against "ab" becomes "A_" against
// "AB", and '_' (0x5F) is above 'B' (0x42), so the result is 1.
int CompareText(const String& a, const String& b) { return Sign(UpperCase(a).compare(UpperCase(b), Qt::CaseSensitive)); }

int AnsiCompareStr(const String& a, const String& b) {
  const int order = Collator(Qt::CaseSensitive).compare(a, b);
  // Texts the collation finds equal but that differ still get a stable order.
  return order != 0 ? Sign(order) : CompareStr(a, b);
}

// Unlike AnsiCompareStr there is no tie-break, so texts that differ only in case give 0.
int AnsiCompareText(const String& a, const String& b) { return Sign(Collator(Qt::CaseInsensitive).compare(a, b)); }

// Compared in place: lists look names up by it (fields, sums), often many times a screen.
bool SameText(const String& a, const String& b) {
  // Folding maps one code unit to one code unit, so texts of different sizes can never match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
// Each printable ASCII character weighs apart in the collation, but for case: such texts
// (field and column names) are compared without loading the collation's data.
bool AnsiSameText(const String& a, const String& b) {
  if (PrintableAscii(a) && PrintableAscii(b)) return SameText(a, b);
  return AnsiCompareText(a, b) == 0;
}

String QuotedStr(const String& text) { return AnsiQuotedStr(text, u'\''); }

String AnsiQuotedStr(const String& text, QChar quote) {
  String doubled = text;
  // With quote '"', the text a"b becomes "a""b".
  doubled.replace(quote, String(2, quote));
  return quote + doubled + quote;
}

String AnsiDequotedStr(const String& text, QChar quote) {
  // Reading stops at the first undoubled quote and drops what follows: 'ab'cd gives ab.
  if (text.isEmpty() || text[0] != quote) return text;
  String result;
  int i = 1;
  for (; i < text.size(); ++i) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        result += quote;
        ++i;
      } else {
        return result;
      }
    } else {
      result += text[i];
    }
  }
  return result;  // no closing quote: what followed the opening one
}

String StringReplace(const String& text, const String& oldPattern, const String& newPattern, TReplaceFlags flags) {
  // An empty pattern returns the text unchanged.
  if (oldPattern.isEmpty()) return text;
  const Qt::CaseSensitivity cs = flags.Contains(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (flags.Contains(rfReplaceAll)) return String(text).replace(oldPattern, newPattern, cs);
  // Without rfReplaceAll only the first match is replaced, found under the same case rule.
  const qsizetype at = text.indexOf(oldPattern, 0, cs);
  if (at < 0) return text;
  return String(text).replace(at, oldPattern.size(), newPattern);
}

bool IsDelimiter(const String& delimiters, const String& text, int index) {
  // An index outside the text gives false rather than reading past it.
  return index >= 0 && index < text.size() && delimiters.contains(text[index]);
}

int LastDelimiter(const String& delimiters, const String& text) {
  for (int i = int(text.size()) - 1; i >= 0; --i)
    if (delimiters.contains(text[i])) return i;
  return -1;
}

// A zero or negative count gives an empty string.
String StringOfChar(QChar c, int count) { return count > 0 ? String(count, c) : String(); }

String AdjustLineBreaks(const String& text) {
  String result;
  // Only the original size is reserved; each lone CR or LF adds one more character.
  result.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      // A CR LF pair is taken as one break, so "a\r\nb" stays as it is, while "\n\r" becomes two
      // breaks.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      result += QStringLiteral("\r\n");
    } else if (text[i] == u'\n') {
      result += QStringLiteral("\r\n");
    } else {
      result += text[i];
    }
  }
  return result;
}

// A count of zero or below gives "", and a count past the end gives the whole text.
String LeftStr(const String& text, int count) { return count > 0 ? text.left(count) : String(); }
String RightStr(const String& text, int count) { return count > 0 ? text.right(count) : String(); }
