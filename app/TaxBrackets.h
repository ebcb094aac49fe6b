#pragma once
// Income-tax brackets and the tax they give.
#include "platform/rtl/Types.h"
#include <vector>

struct TTaxBracket {
  Extended YNSTotal = 0;  // upper bound of the taxable amount
  Extended SLRate = 0;    // percent
  Extended SQKCS = 0;     // quick deduction
};

// The brackets of the payroll database in bracket order; none when they
// cannot be read.
std::vector<TTaxBracket> ReadTaxBrackets();

// Income tax of a taxable base: nothing up to the threshold; above it the
// first bracket whose bound reaches the excess (a bound equal to it counts);
// the last bracket for an excess beyond every bound; 0 without brackets.
Extended IncomeTax(Extended Base, Integer Limit, const std::vector<TTaxBracket>& Brackets);

// The cents the income tax of an extended base rounds to, as a box rounds it, worked on the
// exact base in cents: BaseCents is that base, BaseMagnitude (in units) the sum of its
// amounts taken positive, BaseRoundings the most rounding errors a term of the extended
// base carries. False when only the extended value can tell: a base or an excess on the
// threshold or a bound, a bound, rate or quick deduction that is not whole cents, or a
// rounding that the extended arithmetic's error could move. A tax beyond the amounts held as
// cents is the exact tax rounded half away from zero, which the box's fifteen digits could miss.
bool IncomeTaxCents(Int64 BaseCents, double BaseMagnitude, int BaseRoundings, Integer Limit,
                    const std::vector<TTaxBracket>& Brackets, Int64& Cents);
