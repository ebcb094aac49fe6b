#pragma once
// The pay calculation as a careful native program would write it, apart from the
// payroll program's code: each formula is parsed once into a tree over the slots
// it names, and every record reads its amount texts into doubles, walks the trees
// in item order (a formula reads its inputs and stores its result rounded to
// cents), takes the income tax from the brackets and spells the three totals in
// the "0.00" amount format, the net from the two totals as spelled.
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

class TPayCalcTreePeer {
public:
  struct TItem {
    QString Caption;
    QString Formula;  // blank for none; TaxMarker for the income tax
  };
  struct TBracket {
    double Bound, Rate, QuickDeduction;
  };
  struct TTotals {
    QString Earnings, Deductions, Net;
  };

  TPayCalcTreePeer(const std::vector<TItem>& Earnings, const std::vector<TItem>& Deductions,
                   std::vector<TBracket> Brackets, double Threshold, const QString& TaxMarker)
      : FEarningCount(int(Earnings.size())), FBrackets(std::move(Brackets)), FThreshold(Threshold) {
    std::vector<TItem> all = Earnings;
    all.insert(all.end(), Deductions.begin(), Deductions.end());
    for (const TItem& item : all) FCaptions << item.Caption;
    for (size_t slot = 0; slot < all.size(); ++slot) {
      const QString formula = all[slot].Formula;
      if (formula.trimmed().isEmpty()) continue;
      TStep step;
      step.Slot = int(slot);
      if (formula != TaxMarker) step.Tree = TParser(formula, FCaptions).Run();
      FSteps.push_back(std::move(step));
    }
  }

  // Computes one record from the texts of its slots, earnings first; answers its totals.
  TTotals Compute(const QStringList& Texts) {
    FValues.resize(size_t(Texts.size()));
    for (qsizetype i = 0; i < Texts.size(); ++i) FValues[size_t(i)] = ReadAmount(Texts[i]);
    for (const TStep& step : FSteps) {
      double& target = FValues[size_t(step.Slot)];
      if (step.Tree) {
        target = Cents(Walk(*step.Tree));
      } else {
        // The previous tax of a deduction must not lower its own base.
        if (step.Slot >= FEarningCount) target = 0;
        target = Cents(IncomeTax());
      }
    }
    double earnings = 0, deductions = 0;
    for (int i = 0; i < int(FValues.size()); ++i) (i < FEarningCount ? earnings : deductions) += FValues[size_t(i)];
    const double shownEarnings = Cents(earnings), shownDeductions = Cents(deductions);
    return {AmountText(shownEarnings), AmountText(shownDeductions), AmountText(Cents(shownEarnings - shownDeductions))};
  }

private:
  struct TNode {
    char Op = 0;  // '+', '-', '*', '/', '^', 'n' negate, 'c' constant, 's' slot
    double Value = 0;
    int Slot = -1;  // -1: a caption no slot bears, read as 0
    std::unique_ptr<TNode> Left, Right;
  };
  struct TStep {
    int Slot = 0;
    std::unique_ptr<TNode> Tree;  // none for the income tax
  };

  // Recursive descent: sums of products of powers of signed operands.
  class TParser {
  public:
    TParser(const QString& Text, const QStringList& Captions) : FText(Text), FCaptions(Captions) {}
    std::unique_ptr<TNode> Run() {
      auto tree = Sum();
      Skip();
      if (FPos != FText.size()) throw std::runtime_error("formula has trailing text");
      return tree;
    }

  private:
    void Skip() {
      while (FPos < FText.size() && FText[FPos] == u' ') ++FPos;
    }
    bool Take(char16_t c) {
      Skip();
      if (FPos < FText.size() && FText[FPos] == c) {
        ++FPos;
        return true;
      }
      return false;
    }
    static std::unique_ptr<TNode> Node(char Op, std::unique_ptr<TNode> Left, std::unique_ptr<TNode> Right = {}) {
      auto node = std::make_unique<TNode>();
      node->Op = Op;
      node->Left = std::move(Left);
      node->Right = std::move(Right);
      return node;
    }
    std::unique_ptr<TNode> Sum() {
      auto left = Product();
      for (;;) {
        if (Take(u'+')) left = Node('+', std::move(left), Product());
        else if (Take(u'-')) left = Node('-', std::move(left), Product());
        else return left;
      }
    }
    std::unique_ptr<TNode> Product() {
      auto left = Power();
      for (;;) {
        if (Take(u'*')) left = Node('*', std::move(left), Power());
        else if (Take(u'/')) left = Node('/', std::move(left), Power());
        else return left;
      }
    }
    std::unique_ptr<TNode> Power() {
      if (Take(u'-')) return Node('n', Power());
      auto base = Operand();
      while (Take(u'^')) base = Node('^', std::move(base), Operand());
      return base;
    }
    std::unique_ptr<TNode> Operand() {
      if (Take(u'(')) {
        auto inner = Sum();
        if (!Take(u')')) throw std::runtime_error("unclosed parenthesis");
        return inner;
      }
      auto leaf = std::make_unique<TNode>();
      if (Take(u'[')) {
        const qsizetype close = FText.indexOf(u']', FPos);
        if (close < 0) throw std::runtime_error("unclosed reference");
        leaf->Op = 's';
        leaf->Slot = int(FCaptions.indexOf(FText.mid(FPos, close - FPos)));
        FPos = close + 1;
        return leaf;
      }
      const qsizetype start = FPos;
      while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.')) ++FPos;
      const QByteArray digits = FText.mid(start, FPos - start).toLatin1();
      if (digits.isEmpty() || std::from_chars(digits.begin(), digits.end(), leaf->Value).ptr != digits.end())
        throw std::runtime_error("not a number");
      leaf->Op = 'c';
      return leaf;
    }

    const QString& FText;
    const QStringList& FCaptions;
    qsizetype FPos = 0;
  };

  double Walk(const TNode& Node) const {
    switch (Node.Op) {
      case 'c': return Node.Value;
      case 's': return Node.Slot < 0 ? 0 : Cents(FValues[size_t(Node.Slot)]);
      case 'n': return -Walk(*Node.Left);
      case '+': return Walk(*Node.Left) + Walk(*Node.Right);
      case '-': return Walk(*Node.Left) - Walk(*Node.Right);
      case '*': return Walk(*Node.Left) * Walk(*Node.Right);
      case '/': return Walk(*Node.Left) / Walk(*Node.Right);
      default: return std::pow(Walk(*Node.Left), Walk(*Node.Right));
    }
  }

  double IncomeTax() const {
    double base = 0;
    for (int i = 0; i < int(FValues.size()); ++i) base += i < FEarningCount ? FValues[size_t(i)] : -FValues[size_t(i)];
    if (base <= FThreshold) return 0;
    const double taxable = base - FThreshold;
    for (const TBracket& bracket : FBrackets)
      if (bracket.Bound >= taxable) return taxable * bracket.Rate / 100 - bracket.QuickDeduction;
    return 0;
  }

  // Rounds to cents, halves away from zero, judging a half on the amount's fifteen
  // significant digits, so that 155.675 held as 155.67499999999998 still rounds up.
  static double Cents(double Amount) {
    const double units = std::fabs(Amount) * 100;
    const double whole = std::floor(units);
    const double rounded = whole + (units - whole >= 0.5 - units * 5e-15 ? 1 : 0);
    return std::copysign(rounded / 100, Amount);
  }

  // An amount as the slot's text holds it: blanks ignored, empty as 0.
  static double ReadAmount(const QString& Text) {
    char digits[64];
    int length = 0;
    for (QChar c : Text)
      if (c != u' ' && length < int(sizeof digits)) digits[length++] = char(c.unicode());
    double value = 0;
    if (length > 0 && std::from_chars(digits, digits + length, value).ec != std::errc())
      throw std::runtime_error("not an amount");
    return value;
  }

  static QString AmountText(double Amount) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, Amount == 0 ? 0.0 : Amount, std::chars_format::fixed, 2).ptr;
    return QString::fromLatin1(text, end - text);
  }

  QStringList FCaptions;
  int FEarningCount;
  std::vector<TBracket> FBrackets;
  double FThreshold;
  std::vector<TStep> FSteps;
  std::vector<double> FValues;
};
