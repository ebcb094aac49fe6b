#pragma once
// The fixed-point arithmetic of the footer aggregates: values times 10 000 in 64 bits,
// every step checked, since a wrapped total would show a plausible wrong number.
// Conversions run for every summed cell of every record, so they avoid library calls.
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SumListFixed {

constexpr Int64 FixedOne = 10000;

[[noreturn]] inline void FixedOverflow() { throw EOverflow(QStringLiteral("Footer value out of range")); }

inline Int64 CheckedAdd(Int64 A, Int64 B) {
  Int64 R = 0;
  if (__builtin_add_overflow(A, B, &R)) FixedOverflow();
  return R;
}

inline Int64 CheckedSub(Int64 A, Int64 B) {
  Int64 R = 0;
  if (__builtin_sub_overflow(A, B, &R)) FixedOverflow();
  return R;
}

inline Int64 CheckedScale(Int64 Whole) {
  Int64 R = 0;
  if (__builtin_mul_overflow(Whole, FixedOne, &R)) FixedOverflow();
  return R;
}

// Scaled (within the 64-bit range) to the nearest whole number, halves to even, as
// nearbyint rounds in the default mode; one instruction where there is one.
inline Int64 RoundToInt64(double Scaled) {
#if defined(__SSE2__)
  return _mm_cvtsd_si64(_mm_set_sd(Scaled));
#else
  return Int64(std::nearbyint(Scaled));
#endif
}

inline Int64 RealToFixed(double Value) {
  const double Scaled = Value * double(FixedOne);
  // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit.
  if (!(Scaled >= -0x1p63 && Scaled < 0x1p63)) FixedOverflow();
  return RoundToInt64(Scaled);
}

// A money value in fixed point as Currency::FromDouble reads it: its 15 significant
// digits rounded half away from zero to four places. That digit conversion is slow, and
// it can only differ from rounding the double's own product where the product lies
// within a few units of its 15th digit of a half; elsewhere the product decides.
// The product decides (Fixed is set, true) or the digits must (false, also for values
// too large or not finite).
inline bool TryCurrencyToFixedByProduct(double Value, Int64& Fixed) {
  const double Scaled = Value * double(FixedOne);
  const double Magnitude = std::fabs(Scaled);
  if (!(Magnitude < 0x1p52)) return false;
  Fixed = RoundToInt64(Scaled);
  // The 15 digits lie within 5e-15 of the value (relative), the product within 2^-53.
  return std::fabs(Scaled - double(Fixed)) < 0.5 - Magnitude * 1e-14;
}

inline Int64 CurrencyToFixed(double Value) {
  Int64 Fixed = 0;
  return TryCurrencyToFixedByProduct(Value, Fixed) ? Fixed : Currency::FromDouble(Value).Scaled();
}

inline Int64 StoredRealToFixed(double Value, bool InCurrency) {
  return InCurrency ? CurrencyToFixed(Value) : RealToFixed(Value);
}

}  // namespace SumListFixed
