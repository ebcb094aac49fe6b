#include "app/TaxBrackets.h"
#include "app/CalcCents.h"
#include "app/uDM.h"
#include <cmath>

std::vector<TTaxBracket> ReadTaxBrackets() {
  std::vector<TTaxBracket> Brackets;
  try {
    TADODataSet Rows;
    Rows.SetConnection(DM->ADOLocal);
    Rows.SetCommandText(QStringLiteral("select * from TGSModel Order by ClassIdx"));
    Rows.Open();
    for (Rows.First(); !Rows.Eof(); Rows.Next())
      Brackets.push_back({Rows.FieldByName(QStringLiteral("YNSTotal"))->AsFloat(),
                          Rows.FieldByName(QStringLiteral("SLRate"))->AsFloat(),
                          Rows.FieldByName(QStringLiteral("SQKCS"))->AsFloat()});
  } catch (const Exception&) {
    return {};
  }
  return Brackets;
}

Extended IncomeTax(Extended Base, Integer Limit, const std::vector<TTaxBracket>& Brackets) {
  if (Base <= Limit || Brackets.empty()) return 0;
  const Extended Taxable = Base - Limit;
  // The table's last bound only closes the list: what lies beyond it is taxed at the top rate.
  const TTaxBracket* Applied = &Brackets.back();
  for (const TTaxBracket& Bracket : Brackets)
    if (Bracket.YNSTotal >= Taxable) {
      Applied = &Bracket;
      break;
    }
  return Taxable * Applied->SLRate / 100 - Applied->SQKCS;
}

namespace {

// A bound in cents: the whole number of cents nearest to it, when the bound lies within a
// quarter of a cent of that and below 10^12.
bool BoundCents(Extended Bound, Int64& Cents) {
  // In doubles, whose error here is below a fiftieth of a cent.
  const double Scaled = double(Bound) * 100;
  if (!(std::fabs(Scaled) <= 1e14)) return false;
  Cents = Int64(Scaled < 0 ? Scaled - 0.5 : Scaled + 0.5);
  return std::fabs(Scaled - double(Cents)) <= 0.25;
}

// A rate or a quick deduction in hundredths, when it is the extended number nearest to a
// whole count of them: it errs by one rounding at most.
bool Hundredths(Extended Value, Int64& Count) {
  const double Scaled = double(Value) * 100;
  if (!(std::fabs(Scaled) < 1e15)) return false;
  Count = Int64(Scaled < 0 ? Scaled - 0.5 : Scaled + 0.5);
  return Extended(Count) / 100 == Value;
}

}  // namespace

bool IncomeTaxCents(Int64 BaseCents, double BaseMagnitude, int BaseRoundings, Integer Limit,
                    const std::vector<TTaxBracket>& Brackets, Int64& Cents) {
  const Int64 Excess = BaseCents - Int64(Limit) * 100;
  const double ExcessMagnitude = BaseMagnitude + std::fabs(double(Limit));
  // The extended excess errs by less than a quarter of a cent, a bound lies within a quarter
  // and a fiftieth of its cents: when those cents are not the exact excess, the extended
  // excess falls on the side of the bound that the exact one falls on.
  if (Excess == 0 || !(ExtendedErrorCents(BaseRoundings + 1, ExcessMagnitude) < 0.25)) return false;
  Cents = 0;
  if (Excess < 0 || Brackets.empty()) return true;
  const TTaxBracket* Applied = &Brackets.back();
  for (const TTaxBracket& Bracket : Brackets) {
    Int64 Bound = 0;
    if (!BoundCents(Bracket.YNSTotal, Bound) || Bound == Excess) return false;
    if (Bound > Excess) {
      Applied = &Bracket;
      break;
    }
  }
  Int64 Rate = 0, Quick = 0;
  if (!Hundredths(Applied->SLRate, Rate) || !Hundredths(Applied->SQKCS, Quick)) return false;
  // Excess / 100 x Rate / 100 / 100 - Quick / 100, in millionths.
  Int64 Product = 0, Deduction = 0, Tax = 0;
  if (__builtin_mul_overflow(Excess, Rate, &Product) || __builtin_mul_overflow(Quick, Int64(10000), &Deduction) ||
      __builtin_sub_overflow(Product, Deduction, &Tax))
    return false;
  // A tax beyond the amounts held as cents would be shown by its first fifteen digits, which
  // can move its last cent (449 999 984 840.0045 shown as .01): it is the exact tax rounded
  // half away from zero.
  constexpr Int64 MillionthsPerCent = 10000;
  if (Tax / MillionthsPerCent >= MostHeldCents || Tax / MillionthsPerCent <= -MostHeldCents) {
    Int64 Rounded = 0;
    if (__builtin_add_overflow(Tax, Tax < 0 ? -MillionthsPerCent / 2 : MillionthsPerCent / 2, &Rounded)) return false;
    Cents = Rounded / MillionthsPerCent;
    return true;
  }
  // The excess's roundings and its own; the rate's and the product's; the division's; the
  // quick deduction's and the difference's.
  const double Magnitude = ExcessMagnitude * std::fabs(double(Applied->SLRate)) / 100 + std::fabs(double(Applied->SQKCS));
  return CentsWithin(Tax, 6, ExtendedErrorCents(BaseRoundings + 5, Magnitude), Cents);
}
