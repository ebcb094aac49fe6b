#pragma once
// The calculation of one pay record: formula items, income tax, the three
// totals, part-month proration and the attendance product. It works on a
// model of the record editor's slots (caption and box text per slot), so the
// editor only binds its boxes to it.
#include "app/CalcCents.h"
#include "app/CalcExpress.h"
#include "app/CalcProgram.h"
#include "app/TaxBrackets.h"
#include <QSet>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

enum TSlotGroup { sgEarnings, sgDeductions };

// One pay item of a month, in display order.
struct TPayItem {
  String GZName;    // caption, also the name formulas refer to
  String GZField1;  // pay-record column that holds the value
  String CalcStr;   // formula; blank when none
};

// One labelled amount box of the editor. Slots without an item are hidden and empty.
struct TPaySlot {
  String Caption;
  bool Visible = false;
  // The amount came with the record (a cell of an imported sheet): a formula of
  // its item leaves it as it is.
  bool Given = false;

  // What the box shows. An amount is spelled only when asked for: a month's recalculation
  // reads the numbers, and only the editor shows the texts.
  const String& Text() const;
  // A plain amount ("1234", "-12.5", "3013.50") is kept as its digits, any other text as it is.
  void SetText(const String& Value);
  // As SetText(FloatToStr(Value)), for a number from a stored record: an amount in cents is
  // kept without being spelled.
  void SetNumber(double Value);
  // The number the box holds (blanks ignored, empty is 0); raises
  // EConvertError for a text that is not a number.
  Extended Value() const { return FRead ? FValue : ReadValue(); }
  // That number with two decimals, as formulas read it.
  const String& TwoDecimalText() const;

private:
  friend class TPayRecordCalc;
  // The number TwoDecimalText reads back as, kept where a formula reads it. A number with at
  // most two decimals is its own, but for a zero's sign: adding a zero drops that sign and
  // changes nothing else.
  const Extended& TwoDecimalValue() const {
    if (!FHasTwoDecimalValue) ReadTwoDecimalValue();
    return FTwoDecimalValue;
  }
  Extended ReadValue() const;
  // The amount in cents when the box holds one with at most two decimals, or nothing (0).
  bool HeldCents(Int64& Cents) const {
    static constexpr Int64 CentsPerUnit[] = {100, 10, 1};
    if (!FIsAmount) {
      Cents = 0;
      return FText.isEmpty();
    }
    Cents = Int64(FUnits) * CentsPerUnit[FDecimals];
    if (FNegative) Cents = -Cents;
    return true;
  }
  // HeldCents, and also the cents of a plain amount too long for the box to hold as cents,
  // read from its text.
  bool SpelledCents(Int64& Cents) const;
  void ReadTwoDecimalValue() const;
  // Shows an amount with two decimals; raises EOverflow for an amount beyond the range.
  void SetAmount(Extended Amount);
  // Shows Cents / 100 with two decimals, as SetAmount shows an amount that rounds to them.
  void SetCents(Int64 Cents) { HoldAmount(Cents < 0 ? UInt64(0) - UInt64(Cents) : UInt64(Cents), 2, Cents < 0); }
  // Holds the amount Units / 10^Decimals, shown with a minus when Negative; its number is
  // worked out when asked for: a formula item's amount from the record is mostly replaced
  // before anyone reads it.
  void HoldAmount(UInt64 Units, int Decimals, bool Negative) {
    FIsAmount = true;
    FSpelled = false;
    FUnits = Units;
    FDecimals = std::uint8_t(Decimals);
    FNegative = Negative;
    FRead = false;
    FHasTwoDecimalValue = false;
    FTwoDecimalText.clear();
  }

  // The box holds either a text, read when its number is first asked for, or an amount as
  // its digits, spelled when its text is first asked for.
  mutable String FText;
  bool FIsAmount = false;
  mutable bool FSpelled = false;  // FText spells the amount
  bool FNegative = false;
  std::uint8_t FDecimals = 0;
  UInt64 FUnits = 0;  // the amount in units of its last decimal
  // What was read: a record's calculation reads each box many times, and the conversions
  // are its main cost.
  mutable bool FRead = false;
  mutable bool FHasTwoDecimals = false;  // FValue has at most two decimals
  mutable Extended FValue = 0;
  // For a number with more decimals: its text with two.
  mutable String FTwoDecimalText;
  // The number with two decimals.
  mutable bool FHasTwoDecimalValue = false;
  mutable Extended FTwoDecimalValue = 0;
};

// The three totals of a record whose shown items add up to Earnings and Deductions, as
// the total boxes show them: each in the amount format, the net from the two shown
// totals, so that the three agree.
struct TTotalTexts {
  String Earnings, Deductions, Net;
};
TTotalTexts ShownTotals(Extended Earnings, Extended Deductions);

// The message the proration dialog shows for its two inputs, empty when they are fine.
String ProrationParamsError(Extended DaysToWork, Extended DaysWorked);

class TPayRecordCalc {
public:
  static constexpr Integer EarningsSlotCount = 30;
  static constexpr Integer DeductionSlotCount = 15;
  // The formula that stands for the automatic income tax.
  static const String TaxMarker;

  // The group's items in display order; item k owns slot k, items beyond the
  // slots have none. Slot captions follow and every slot is emptied.
  void SetItems(TSlotGroup Group, std::vector<TPayItem> Items);
  const std::vector<TPayItem>& Items(TSlotGroup Group) const;
  Integer SlotCount(TSlotGroup Group) const;
  TPaySlot& Slot(TSlotGroup Group, Integer Index) {
    return Group == sgEarnings ? FEarnings.at(size_t(Index)) : FDeductions.at(size_t(Index));
  }
  const TPaySlot& Slot(TSlotGroup Group, Integer Index) const {
    return Group == sgEarnings ? FEarnings.at(size_t(Index)) : FDeductions.at(size_t(Index));
  }

  // The visible slot whose caption is Caption, earnings before deductions; nullptr when none.
  TPaySlot* FindEditCtrlByName(const String& Caption);

  // Attendance boxes: days (or pieces), hours and the pay standard.
  String DaysText, HoursText, PayStandardText;
  // Total boxes, written by AutoCalc in the amount format.
  String YFTotalText, KKTotalText, GZTotalText;
  // Brackets of the tax item, in bracket order (ReadTaxBrackets when the record is loaded).
  std::vector<TTaxBracket> TaxBrackets;
  // Told the message of a formula error instead of showing it, when assigned.
  std::function<void(const String& Message)> OnCalcError;
  // For a calculation of many records (an import): the evaluator's own box for a formula
  // that does not parse is shown for the first record it fails in, not for every record,
  // and a ReCalcAll tells a formula's error once however many items share it.
  void ShowSyntaxBoxOnce() { FSyntaxBoxShown.emplace(); }

  // Value of one formula; a formula error is shown and gives 0. A slot text
  // that is not a number raises EConvertError.
  Extended GetCalcValue(const String& Formula);
  // Income tax of the record from its visible boxes.
  Extended GetGS() const;
  // Evaluates every formula item once, earnings first, in display order;
  // then recomputes the totals. Each failing formula is told once a run.
  void ReCalcAll();
  // Recomputes the three total boxes; a box that is not a number leaves them as they were.
  void AutoCalc();
  // Scales every visible earnings box by DaysWorked / DaysToWork, then
  // AutoCalc; days the proration dialog refuses raise EInvalidOperation.
  void Prorate(Extended DaysToWork, Extended DaysWorked);
  // First earnings box := attendance (hours in hour-rate mode, else days) x pay standard; then ReCalcAll.
  void AttendanceProduct();

private:
  // A formula parsed once for the current slot captions, with the captions it names as
  // variables; without a program it is evaluated as text with the values pasted in.
  struct TFormula {
    // Bound to the inputs' numbers with two decimals.
    std::optional<TCalcProgram> Program;
    std::vector<const TPaySlot*> Inputs;  // per variable; nullptr where no slot bears the caption
    // The same formula worked in cents, when it can be.
    std::optional<TCalcCents> Cents;
    std::vector<Int64> InputCents;
  };
  // A formula item of a group with the slot it fills.
  struct TFormulaItem {
    const TPayItem* Item;
    TPaySlot* Slot;
    TFormula* Formula;  // nullptr for the income tax
  };

  String EvaluationText(const String& Formula);
  TFormula& Parsed(const String& Formula);
  Extended CalcValue(const String& Formula, TFormula& Parsed);
  // The formula's value rounded to cents, worked in cents from inputs that hold cents;
  // false when it must be evaluated.
  bool CentsValue(TFormula& Parsed, Int64& Cents);
  // Whether setting Formula's text in the evaluator may show its box: always, but after
  // ShowSyntaxBoxOnce not where the run has told the formula's error or the box was shown.
  bool ShowsSyntaxBox(const String& Formula) const;
  void ShowCalcError(const String& Text, const String& Formula, const String& Reason);
  // Parsed formulas and formula items follow the slots' captions and visibility.
  void FollowLayout();
  void CalcGroup(TSlotGroup Group);
  // Reads the number of every box (or every visible one), earnings first; raises
  // EConvertError at the first that holds none.
  void ReadAll(bool VisibleOnly) const;
  // GetGS rounded to cents, worked on the visible boxes' cents; false when a box holds another
  // number or a text, or when only the extended tax can tell.
  bool TaxCents(Int64& Cents) const;
  // The earnings and deductions of the boxes in cents; false when a box holds another number or a text.
  bool HeldCentTotals(Int64& Earnings, Int64& Deductions) const;

  std::array<TPaySlot, EarningsSlotCount> FEarnings;
  std::array<TPaySlot, DeductionSlotCount> FDeductions;
  std::vector<TPayItem> FEarningItems, FDeductionItems;
  TCalcExpress FCalcExpress;
  std::map<String, TFormula> FFormulas;
  std::vector<std::pair<bool, String>> FLayout;
  std::array<std::vector<TFormulaItem>, 2> FFormulaItems;
  // Inside ReCalcAll after ShowSyntaxBoxOnce, the formulas whose error it has told; none
  // otherwise.
  std::optional<QSet<String>> FRunErrors;
  // After ShowSyntaxBoxOnce, the formulas whose box has been shown.
  std::optional<QSet<String>> FSyntaxBoxShown;
};
