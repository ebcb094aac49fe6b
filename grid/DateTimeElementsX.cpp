/*
 * Turns an edit format of element letters into an edit mask, a display format, a pattern and a
 * table of where each element sits, and converts between edit text, parts and date-time values
 * through that table. BuildDateTimeMask fills the table that TextToParts and PartsToValue later
 * read. EditFormatToPattern gives the string that StepElementText and ElementAt search for the
 * element under the caret. Parts hold -1 for a missing element. Two-digit years expand through a
 * window around the current year.
 */
#include "grid/DateTimeElementsX.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The letters are in the order of TDateTimeElementX, so a letter's index is its element: 'Y' is 0
// and 'S' is 5. Only upper case matches, so callers pass c.toUpper().
const String kElementLetters = QStringLiteral("YMDHNS");
// Characters that mean something in an edit mask; a literal of the format that is one of them goes
// into the mask after a backslash.
const String kMaskSpecials = QStringLiteral("!#09;<>ACLacl");

Integer ElementIndex(QChar Upper) { return Integer(kElementLetters.indexOf(Upper)); }
bool IsElementLetter(QChar Upper) { return ElementIndex(Upper) >= 0; }
bool IsSeparatorLetter(QChar C) { return C == u'/' || C == u':'; }
String Quoted(QChar Letter) { return QStringLiteral("\"%1\"").arg(Letter); }

// Reads Length characters from the 1-based Pos, skipping blanks and positions outside Text. With
// Pos 4 and Length 2 in "12/ 5/2024" it reads " 5" and gives 5. Any other character, or nothing
// but blanks, gives -1.
Integer ParseElementNumber(const String& Text, Integer Pos, Integer Length) {
  String digits;
  for (Integer i = Pos - 1; i < Pos - 1 + Length; ++i) {
    if (i < 0 || i >= Text.size()) continue;
    const QChar c = Text[i];
    if (c == u' ') continue;
    if (c < u'0' || c > u'9') return -1;
    digits += c;
  }
  return digits.isEmpty() ? -1 : digits.toInt();
}

Integer CurrentYear() {
  Word y = 0, m = 0, d = 0;
  DecodeDate(Date(), y, m, d);
  return y;
}

// A year, month or day below 1 is taken from today. The year is expanded first. Year and month are
// capped before the day, so the day is capped by the month it finally lands in: day 31 of month 2
// in a leap year becomes 29.
void CompleteDate(DateTimeParts& P) {
  Word ty = 0, tm = 0, td = 0;
  DecodeDate(Date(), ty, tm, td);
  if (P[dteYearX] >= 0) P[dteYearX] = ExpandTwoDigitYear(P[dteYearX]);
  if (P[dteYearX] < 1) P[dteYearX] = ty;
  if (P[dteMonthX] < 1) P[dteMonthX] = tm;
  if (P[dteDayX] < 1) P[dteDayX] = td;
  P[dteMonthX] = std::min<Integer>(P[dteMonthX], 12);
  P[dteYearX] = std::min<Integer>(P[dteYearX], 9999);
  P[dteDayX] = std::min<Integer>(P[dteDayX], MonthLength(P[dteYearX], P[dteMonthX]));
}

// Missing (negative) time parts become 0, and each is then capped at its top.
void ClampTime(DateTimeParts& P) {
  for (int i = dteHourX; i <= dteSecondX; ++i) P[i] = std::max<Integer>(P[i], 0);
  P[dteHourX] = std::min<Integer>(P[dteHourX], 23);
  P[dteMinuteX] = std::min<Integer>(P[dteMinuteX], 59);
  P[dteSecondX] = std::min<Integer>(P[dteSecondX], 59);
}

}  // namespace

Integer MonthLength(Integer Year, Integer Month) { return DaysInAMonth(Word(Year), Word(Month)); }

// Whether the parts form a date-time: a date of year, month and day (or none of the three)
// and a time of day within its ranges.
bool TryPartsToDateTime(const DateTimeParts& P) {
  // A date with all three parts missing is a time alone and is accepted.
  const bool noDate = P[dteYearX] < 0 && P[dteMonthX] < 0 && P[dteDayX] < 0;
  if (!noDate) {
    if (P[dteYearX] < 1 || P[dteYearX] > 9999 || P[dteMonthX] < 1 || P[dteMonthX] > 12 || P[dteDayX] < 1 ||
        P[dteDayX] > MonthLength(P[dteYearX], P[dteMonthX]))
      return false;
  }
  // A negative part is missing and passes; only a value above its top fails.
  const auto within = [](Integer v, Integer hi) { return v < 0 || v <= hi; };
  return within(P[dteHourX], 23) && within(P[dteMinuteX], 59) && within(P[dteSecondX], 59);
}

// The first of M, Y or D in the upper-cased format decides, so "yyyy-mm-dd" gives doYMDX.
TDateOrderX DateOrderOf(const String& Format) {
  for (const QChar c : Format.toUpper()) {
    if (c == u'M') return doMDYX;
    if (c == u'Y') return doYMDX;
    if (c == u'D') return doDMYX;
  }
  return doDMYX;
}

String DefaultDateEditFormat(bool FourDigitYear) {
  const String year = FourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
  switch (DateOrderOf(ShortDateFormat)) {
    case doMDYX: return QStringLiteral("MM/DD/") + year;
    case doYMDX: return year + QStringLiteral("/MM/DD");
    default: return QStringLiteral("DD/MM/") + year;
  }
}

// Each run of one element letter becomes that many '9's, and Table records where the run starts in
// the edit text, counted 1-based by textPos. For "DD.MM.YYYY" the day starts at 1, the month at 4
// and the year at 7 with length 4, and the body is "99.99.9999".
String BuildDateTimeMask(const String& EditFormat, DateTimeElementTable& Table) {
  Table = DateTimeElementTable{};
  String body;
  Integer textPos = 1;
  QChar runLetter;
  Integer runLength = 0, runStart = 0;
  bool escaped = false;
  // A run is accepted only with length 2, or 4 for Y; a single "D" raises here.
  const auto closeRun = [&] {
    if (runLength == 0) return;
    const bool validLength = runLength == 2 || (runLetter == u'Y' && runLength == 4);
    if (!validLength) throw Exception(QStringLiteral("Invalid datetime format element length: ") + Quoted(runLetter));
    TDateTimeElementPosX& entry = Table[size_t(ElementIndex(runLetter))];
    if (entry.Present) throw Exception(QStringLiteral("Duplicating datetime format element: ") + Quoted(runLetter));
    entry = {runStart, runLength, true};
    body += String(runLength, u'9');
    textPos += runLength;
    runLength = 0;
  };
  for (Integer i = 0; i < EditFormat.size(); ++i) {
    const QChar c = EditFormat[i];
    const QChar upper = c.toUpper();
    // Letters match in either case. The same letter extends the run, and a different letter closes
    // the run before it. A run longer than 4 for Y or 2 otherwise raises at once, naming the
    // 1-based position.
    if (!escaped && IsElementLetter(upper)) {
      if (runLength > 0 && upper == runLetter) {
        ++runLength;
      } else {
        closeRun();
        runLetter = upper;
        runLength = 1;
        runStart = textPos;
      }
      if (runLength > (upper == u'Y' ? 4 : 2))
        throw Exception(QStringLiteral("Element in EditFormat: \"%1\" is too long. Pos: %2").arg(EditFormat).arg(i + 1));
      continue;
    }
    closeRun();
    // A backslash makes the next character literal, element letters included.
    if (!escaped && c == u'\\') {
      escaped = true;
      continue;
    }
    // A plain literal takes one place in the text. An escaped '!', ';', '<' or '>' goes into the
    // mask but does not move textPos, so later element positions do not count it. An unescaped
    // mask character gets a backslash and takes one place.
    if (!kMaskSpecials.contains(c)) {
      body += c;
      ++textPos;
    } else if (escaped) {
      body += c;  // the format asked for the mask character itself
      if (!QStringLiteral("!;<>").contains(c)) ++textPos;
    } else {
      body += u'\\';
      body += c;
      ++textPos;
    }
    escaped = false;
  }
  closeRun();
  return QStringLiteral("!") + body + QStringLiteral(";1; ");
}

// Element letters and '/' or ':' pass through upper-cased. Every run of other characters, escaped
// letters included, becomes one quoted literal with its apostrophes doubled: "DD-MM" gives
// "DD'-'MM".
String EditFormatToDisplayFormat(const String& EditFormat) {
  String result, literal;
  const auto flush = [&] {
    if (literal.isEmpty()) return;
    result += u'\'' + String(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
    literal.clear();
  };
  bool escaped = false;
  for (const QChar c : EditFormat) {
    if (!escaped && c == u'\\') {
      escaped = true;
      continue;
    }
    if (!escaped && (IsElementLetter(c.toUpper()) || IsSeparatorLetter(c))) {
      flush();
      result += c.toUpper();
    } else {
      literal += c;
    }
    escaped = false;
  }
  flush();
  return result;
}

// The escape backslash itself yields nothing, and an escaped character yields a blank, so
// "DD/MM\Y" gives "DD/MM ".
String EditFormatToPattern(const String& EditFormat) {
  String result;
  bool escaped = false;
  for (const QChar c : EditFormat) {
    if (!escaped && c == u'\\') {
      escaped = true;
      continue;
    }
    result += !escaped && (IsElementLetter(c.toUpper()) || IsSeparatorLetter(c)) ? c.toUpper() : QChar(u' ');
    escaped = false;
  }
  return result;
}

// The window starts 60 years before the current year. The year takes that start's century and
// moves up one century if it then falls before the start. With a start of 1970, 45 gives 1945 and
// then 2045, while 75 gives 1975. Years of 100 or more come back unchanged, so expanding twice
// does no harm.
Integer ExpandTwoDigitYear(Integer Year) {
  if (Year >= 100) return Year;
  const Integer windowStart = CurrentYear() - 60;
  Integer result = Year + 100 * (windowStart / 100);
  if (result < windowStart) result += 100;
  return result;
}

// Every element gets a part, -1 when it is absent from the table. One present element that does
// not parse makes the result false, but the others are still read.
bool TextToParts(const String& Text, const DateTimeElementTable& Table, DateTimeParts& Parts) {
  bool ok = true;
  for (size_t i = 0; i < Table.size(); ++i) {
    Parts[i] = Table[i].Present ? ParseElementNumber(Text, Table[i].Pos, Table[i].Length) : -1;
    if (Table[i].Present && Parts[i] < 0) ok = false;
  }
  if (Parts[dteYearX] >= 0) Parts[dteYearX] = ExpandTwoDigitYear(Parts[dteYearX]);
  return ok;
}

// Null or empty gives all -1. Milliseconds are dropped.
DateTimeParts ValueToParts(const Variant& Value) {
  DateTimeParts parts;
  parts.fill(-1);
  if (Value.IsNull() || Value.IsEmpty()) return parts;
  Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDate(Value.AsDateTime(), y, m, d);
  DecodeTime(Value.AsDateTime(), h, n, s, ms);
  return {y, m, d, h, n, s};
}

// Parts is taken by value, so completing it leaves the caller's copy alone. All parts missing
// means the text was cleared: the value becomes Null and the call succeeds.
bool PartsToValue(DateTimeParts Parts, const DateTimeElementTable& Table, bool Complete, Variant& Value) {
  if (std::all_of(Parts.begin(), Parts.end(), [](Integer p) { return p == -1; })) {
    Value = Variant::Null();
    return true;
  }
  if (Complete) {
    CompleteDate(Parts);
    ClampTime(Parts);
  } else {
    // Elements the format lacks are given 1 for date parts and 0 for time parts, only so the check
    // below passes. The merge after it never uses these values.
    for (int i = dteYearX; i <= dteSecondX; ++i)
      if (!Table[size_t(i)].Present && Parts[size_t(i)] < 0) Parts[size_t(i)] = i <= dteDayX ? 1 : 0;
  }
  if (!TryPartsToDateTime(Parts)) {
    Value = Variant::Null();
    return false;
  }
  // The merge starts from Value, or from midnight of 1900-01-01 when Value is empty. Only elements
  // in the table overwrite it: date parts above 0 and time parts of 0 or more. Milliseconds always
  // come from the base.
  Word base[7] = {1900, 1, 1, 0, 0, 0, 0};
  if (!Value.IsNull() && !Value.IsEmpty()) {
    DecodeDate(Value.AsDateTime(), base[0], base[1], base[2]);
    DecodeTime(Value.AsDateTime(), base[3], base[4], base[5], base[6]);
  }
  for (int i = dteYearX; i <= dteSecondX; ++i) {
    const Integer part = Parts[size_t(i)];
    if (Table[size_t(i)].Present && (i <= dteDayX ? part > 0 : part >= 0)) base[i] = Word(part);
  }
  Value = Variant::FromDate(EncodeDateTime(base[0], base[1], base[2], base[3], base[4], base[5], base[6]));
  return true;
}

bool StepElementText(String& Text, const String& Pattern, Integer Pos, bool Up, Integer& SelStart,
                     Integer& SelLength) {
  if (Pattern.isEmpty()) return false;
  // Pos is capped at the pattern's length, and a caret on '/' or ':' moves to the next character.
  Integer p = std::min<Integer>(Pos, Integer(Pattern.size()));
  if (IsSeparatorLetter(Pattern[p - 1])) ++p;
  if (p > Pattern.size()) return false;
  const QChar letter = Pattern[p - 1];
  if (!IsElementLetter(letter)) return false;
  // The run is found from the letter's first occurrence. A format that passed BuildDateTimeMask
  // holds each letter in one run only.
  const Integer start = Integer(Pattern.indexOf(letter));
  Integer length = 0;
  while (start + length < Pattern.size() && Pattern[start + length] == letter) ++length;
  // Blank or non-numeric text counts as 0, so stepping a month down from it wraps to 12. Month 12
  // stepped up gives 13 and wraps to 1. Day wraps within 1..31 whatever the month.
  Integer value = StrToIntDef(Text.mid(start, length).trimmed(), 0);
  Integer low = 0, high = 59;
  switch (ElementIndex(letter)) {
    case dteYearX: low = 1, high = 9999; break;
    case dteMonthX: low = 1, high = 12; break;
    case dteDayX: low = 1, high = 31; break;
    case dteHourX: high = 23; break;
    default: break;
  }
  value += Up ? 1 : -1;
  if (value > high) value = low;
  if (value < low) value = high;
  // The value is zero-padded to the run's length and cut to its right end: 5 in two places gives
  // "05", and a two-place year of 99 stepped up gives 100 and shows "00".
  const String digits = QStringLiteral("%1").arg(value, int(length), 10, QChar(u'0')).right(length);
  // Blanks pad the text, so the replace has room when the text is shorter than the element.
  Text = Text.leftJustified(start + length, u' ');
  Text.replace(start, length, digits);
  SelStart = start;
  SelLength = length;
  return true;
}

// Unlike StepElementText, Pos out of range answers false rather than being capped.
bool ElementAt(const String& Pattern, Integer Pos, Integer& Start, Integer& Length) {
  Integer p = Pos;
  if (p >= 1 && p <= Pattern.size() && IsSeparatorLetter(Pattern[p - 1])) ++p;
  if (p < 1 || p > Pattern.size() || !IsElementLetter(Pattern[p - 1])) return false;
  const QChar letter = Pattern[p - 1];
  Start = Integer(Pattern.indexOf(letter));
  Length = 0;
  while (Start + Length < Pattern.size() && Pattern[Start + Length] == letter) ++Length;
  return true;
}
