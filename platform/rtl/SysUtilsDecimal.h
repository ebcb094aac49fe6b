#pragma once
// A number as decimal digits. Formatting rounds on this form rather than on the binary double,
// so 0.125 and 1.005 round the way a person reading the digits expects.
#include "platform/rtl/Types.h"
#include <QByteArray>
#include <cmath>

struct TDecimalDigits {
  bool Negative = false;
  QByteArray Digits;  // significant digits, no leading or trailing zeros; empty means zero
  int Exponent = 0;   // value = 0.Digits x 10^Exponent, i.e. the count of digits before the point

  bool IsZero() const { return Digits.isEmpty(); }
  // The digit at a position counted from the point: 1 = first integer digit.. read as 0 outside Digits.
  char DigitAt(int index) const { return index >= 0 && index < Digits.size() ? Digits[index] : '0'; }
};

// A finite number rounded to `significant` significant decimal digits; extended values
// beyond a double's range keep their magnitude.
TDecimalDigits DecimalFromDouble(Extended value, int significant = 15);

// The digits of a non-zero value as a double spells it shortest, when they are also its
// digits rounded to `significant` places: the value is a normal double and the spelling has
// at most `significant` (at most fifteen) digits. Every decimal of fifteen digits or fewer
// comes back from a double unchanged, so those digits are the rounded ones.
struct TShortestDigits {
  char Digits[20];  // no trailing zeros
  int Count = 0;
  int Exponent = 0;  // as TDecimalDigits::Exponent
  bool Negative = false;
};
bool ShortestDigitsWithin(Extended value, int significant, TShortestDigits& number);
// The same for a double, without the extended arithmetic.
bool ShortestDigitsOfDouble(double value, int significant, TShortestDigits& number);

// FloatToStrF(value, ffGeneral, precision, 0) as ASCII in Out, which has room for
// GeneralFloatCharsRoom bytes, for a finite value whose shortest digits give the text;
// returns the length, or 0 when only FloatToStrF can tell.
constexpr int GeneralFloatCharsRoom = 48;
int GeneralFloatChars(double value, int precision, char* Out);
// An exact value held as an integer scaled by 10^decimals (currency amounts).
TDecimalDigits DecimalFromScaled(Int64 scaled, int decimals);
// Rounds to `decimals` places after the point, halves away from zero; a result of zero loses its sign.
void RoundDecimal(TDecimalDigits& number, int decimals);

// The part of ScaledFromDouble for a value within its range that lies near a half of its
// last place: the value is taken to its fifteen significant digits and those are rounded.
bool ScaledFromDoubleNearHalf(Extended value, int decimals, Int64& scaled);

// A value rounded to `decimals` places (0 to 4) as the fixed formats round it (on its
// fifteen significant digits, then halves away from zero), as an integer scaled by
// 10^decimals; false when the value is too large for this shortcut, or when what follows
// its fifteenth digit lies so near a half that only the exact digits decide. Inline: pay
// amounts are rounded by the thousand, and an extended argument is passed through memory.
inline bool ScaledFromDouble(Extended value, int decimals, Int64& scaled) {
  static constexpr Extended Powers[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L};
  if (decimals < 0 || decimals > 4 || !std::isfinite(value)) return false;
  const Extended magnitude = std::fabs(value);
  // Values this small round to zero whatever their fifteen digits are.
  if (magnitude < 1e-6L) {
    scaled = 0;
    return true;
  }
  if (magnitude * Powers[decimals] >= 1e12L) return false;
  // Rounding to fifteen significant digits first moves the value by at most half a unit of
  // its fifteenth digit, under 5e-15 of it: a value farther than twice that from a half at
  // `decimals` places rounds there as its own digits do. Most amounts lie so. Worked in
  // doubles, whose error here is below 3e-16 of the value: x87 rounding to a whole number
  // switches the rounding mode, which stalls the pipeline.
  static constexpr double DoublePowers[] = {1e0, 1e1, 1e2, 1e3, 1e4};
  const double units = double(magnitude) * DoublePowers[decimals];
  const Int64 unitsWhole = Int64(units);
  const double unitsFraction = units - double(unitsWhole);
  if (std::fabs(unitsFraction - 0.5) > units * 1e-14) [[likely]] {
    const Int64 rounded = unitsWhole + (unitsFraction > 0.5 ? 1 : 0);
    scaled = value < 0 ? -rounded : rounded;
    return true;
  }
  // Within 10^-17 of the half itself, far nearer than its fifteenth digit's half unit, the
  // value's fifteen digits are the half's, which rounds away from zero. Amounts made by
  // rates mostly lie so.
  const Extended twiceUnits = magnitude * (2 * Powers[decimals]);
  const Extended halfPoint = Extended(2 * unitsWhole + 1);
  if (std::fabs(twiceUnits - halfPoint) <= halfPoint * 1e-17L) {
    scaled = value < 0 ? -(unitsWhole + 1) : unitsWhole + 1;
    return true;
  }
  return ScaledFromDoubleNearHalf(value, decimals, scaled);
}
// A scaled integer as fixed text with `decimals` places: "-1234.50", grouped "1,234.50".
String ScaledToFixedText(Int64 scaled, int decimals, bool grouped);
// The same text written into target, in the room it has when no other string shares it.
void AssignScaledFixedText(String& target, Int64 scaled, int decimals, bool grouped);

// Plain digits with the point where it belongs and no exponent: "1234.5", "0.001", "-3".
// `minDecimals` pads with zeros; `grouped` inserts ThousandSeparator. Reads DecimalSeparator.
String DecimalToFixedText(const TDecimalDigits& number, int minDecimals, bool grouped);
