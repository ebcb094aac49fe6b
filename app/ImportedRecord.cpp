#include "app/ImportedRecord.h"
#include "app/MonthPayItems.h"
#include "app/PayRecordCalc.h"
#include "app/TaxBrackets.h"
#include "platform/db/ADODB.h"
#include "platform/db/SqlText.h"
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

constexpr int EarningColumns = 30;
constexpr int DeductionColumns = 15;

// The hours of a time or duration as the workbook reader writes it ("37:30:00",
// "08:15:00"): a timesheet's hours go into a number field as the hours they are.
std::optional<double> TimeTextHours(std::string_view Utf8) {
  static const QRegularExpression Time(QStringLiteral("^(\\d+):([0-5]\\d):([0-5]\\d)$"));
  if (Utf8.size() < 8 || Utf8.size() > 16) return std::nullopt;
  const QRegularExpressionMatch Match = Time.match(QString::fromLatin1(Utf8.data(), qsizetype(Utf8.size())));
  if (!Match.hasMatch()) return std::nullopt;
  return Match.captured(1).toDouble() + Match.captured(2).toDouble() / 60 + Match.captured(3).toDouble() / 3600;
}

// Whether Utf8 holds only blanks, the full-width one among them.
bool BlankText(std::string_view Utf8) {
  const bool Ascii = std::all_of(Utf8.begin(), Utf8.end(), [](char C) { return (C & 0x80) == 0; });
  if (Ascii) return std::all_of(Utf8.begin(), Utf8.end(), [](char C) { return C == ' ' || (C >= '\t' && C <= '\r'); });
  return String::fromUtf8(Utf8.data(), qsizetype(Utf8.size())).trimmed().isEmpty();
}

}  // namespace

// The record editor's calculation over each imported record: the month's items
// are read and their formulas parsed once, then every record fills the slots
// from its values and takes back what was computed.
class TRecordCalculation {
public:
  // Binds the month's items to the written columns ValueOf gives; raises when they cannot be read.
  template <class TValueOf>
  TRecordCalculation(const String& Month, TDataSet& Fields, TValueOf ValueOf) {
    for (TSlotGroup Group : {sgEarnings, sgDeductions}) FCalc.SetItems(Group, ReadMonthPayItems(Month, Group));
    FCalc.TaxBrackets = ReadTaxBrackets();
    FCalc.OnCalcError = [this](const String& Message) { FErrors << Message; };
    FCalc.ShowSyntaxBoxOnce();
    QSet<const TPaySlot*> Computed;
    for (TSlotGroup Group : {sgEarnings, sgDeductions})
      for (const TPayItem& Item : FCalc.Items(Group))
        if (!Item.CalcStr.trimmed().isEmpty())
          if (const TPaySlot* S = FCalc.FindEditCtrlByName(Item.GZName)) Computed.insert(S);
    FHasFormulas = !Computed.isEmpty();
    if (!FHasFormulas) return;
    for (TSlotGroup Group : {sgEarnings, sgDeductions})
      for (Integer k = 0; k < FCalc.SlotCount(Group); ++k) {
        TPaySlot& S = FCalc.Slot(Group, k);
        if (S.Visible)
          FSlots.push_back({&S, ValueOf(Fields.FieldByName(FCalc.Items(Group)[size_t(k)].GZField1)), Computed.contains(&S)});
      }
  }

  // Computes the record of Values; answers whether an amount was computed.
  // Formula errors go to Errors.
  bool Apply(std::vector<TImportedValue>& Values, QStringList& Errors) {
    if (!FHasFormulas) return false;
    for (const TBoundSlot& B : FSlots) {
      const TImportedValue& V = Values[size_t(B.Value)];
      if (V.Kind == TImportedValue::vkNumber)
        B.Slot->SetNumber(V.Number);
      else
        B.Slot->SetText(String());
      B.Slot->Given = V.Given;
    }
    FErrors.clear();
    FCalc.ReCalcAll();
    Errors = FErrors;
    bool Computed = false;
    for (const TBoundSlot& B : FSlots)
      if (B.Computed && !B.Slot->Given) {
        TImportedValue& V = Values[size_t(B.Value)];
        V.Kind = TImportedValue::vkNumber;
        V.Number = double(B.Slot->Value());
        Computed = true;
      }
    return Computed;
  }

private:
  struct TBoundSlot {
    TPaySlot* Slot;
    int Value;
    bool Computed;  // a formula item or the income tax writes it
  };
  TPayRecordCalc FCalc;
  std::vector<TBoundSlot> FSlots;
  bool FHasFormulas = false;
  QStringList FErrors;
};

TImportedRecord::TImportedRecord(TADOConnection& Connection, const TSheetTable& Sheet,
                                 const QList<TImportMapping>& Mapping, const String& Month)
    : FSheet(Sheet), FFields(std::make_unique<TADODataSet>(nullptr)) {
  FFields->SetConnection(&Connection);
  FFields->SetLockType(ltBatchOptimistic);
  FFields->SetCommandText(QStringLiteral("Select * from TGZ where ID=-1"));
  FFields->Open();
  for (const TImportMapping& Map : Mapping)
    if (!Map.SheetColumn.isEmpty()) {
      TField* Field = FFields->FieldByName(Map.FieldName);
      FFills.push_back(TCellFill{ValueOf(Field), Field, FindSheetColumn(Sheet, Map.SheetColumn), Map.SheetColumn,
                                 Field->DataType() == ftFloat, std::vector<char>(SheetNumberChars)});
    }
  FMonth = ValueOf(FFields->FieldByName(QStringLiteral("GZMonth")));
  FTitle = ValueOf(FFields->FieldByName(QStringLiteral("ZWName")));
  FLogTime = ValueOf(FFields->FieldByName(QStringLiteral("LogTime")));
  FCalculation = std::make_unique<TRecordCalculation>(Month, *FFields, [this](TField* Field) { return ValueOf(Field); });
  const auto WrittenItems = [this](const char* Prefix, int Count) {
    std::vector<int> Items;
    for (int n = 1; n <= Count; ++n) {
      TField* Field = FFields->FieldByName(QStringLiteral("%1%2").arg(QLatin1String(Prefix)).arg(n));
      for (size_t i = 0; i < FWritten.size(); ++i)
        if (FWritten[i] == Field) Items.push_back(int(i));
    }
    return Items;
  };
  FEarnings = WrittenItems("GZ", EarningColumns);
  FDeductions = WrittenItems("KK", DeductionColumns);
  FEarningsTotal = ValueOf(FFields->FieldByName(QStringLiteral("YFTotal")));
  FDeductionsTotal = ValueOf(FFields->FieldByName(QStringLiteral("KKTotal")));
  FNet = ValueOf(FFields->FieldByName(QStringLiteral("GZTotal")));
  FMonthText = Month.toUtf8();
  FLogTimeText = SqlDateTimeText(Now(), TSqlDateTimePart::DateTime);
  // A text cell of a number field is read by the field itself, on a row never written.
  FFields->Append();
}

TImportedRecord::~TImportedRecord() = default;

int TImportedRecord::ValueOf(TField* Field) {
  for (size_t i = 0; i < FWritten.size(); ++i)
    if (FWritten[i] == Field) return int(i);
  FWritten.push_back(Field);
  FValues.emplace_back();
  return int(FWritten.size() - 1);
}

void TImportedRecord::FillCell(TCellFill& Fill, qsizetype Row) {
  if (Fill.SheetColumn < 0) throw EDatabaseError(QStringLiteral("工作表没有列“%1”").arg(Fill.SheetColumnName));
  const int Column = int(Fill.SheetColumn);
  if (!FSheet.Unreadable.isEmpty()) {
    const auto Unreadable = FSheet.Unreadable.constFind(qMakePair(int(Row), Column));
    if (Unreadable != FSheet.Unreadable.constEnd())
      throw EDatabaseError(QStringLiteral("“%1”列的值不能读取：%2").arg(Fill.SheetColumnName, *Unreadable));
  }
  TImportedValue& V = FValues[size_t(Fill.Value)];
  const TSheetRows& Rows = FSheet.Rows;
  if (Rows.IsNumber(Row, Column)) {
    // An amount goes in as the number the sheet holds, never through its text.
    V.Given = true;
    if (Fill.Number) {
      V.Kind = TImportedValue::vkNumber;
      V.Number = Rows.Number(Row, Column);
    } else {
      V.Kind = TImportedValue::vkText;
      V.Text = SheetNumberText(Rows.Number(Row, Column), Fill.Spelled.data());
    }
    return;
  }
  if (!Fill.Number) {
    // A text field keeps the text as it is, an empty cell as an empty text;
    // never a text whose bytes could not be decoded, which would be stored garbled.
    V.Kind = TImportedValue::vkText;
    V.Text = Rows.IsText(Row, Column) ? Rows.Utf8(Row, Column) : std::string_view();
    if (V.Text.find("\xEF\xBF\xBD") != std::string_view::npos)
      throw EDatabaseError(QStringLiteral("“%1”列的值“%2”中有无法识别的字符（工作簿的文字编码可能有误），没有导入")
                               .arg(Fill.SheetColumnName, Rows.Text(Row, Column)));
    return;
  }
  if (Rows.IsText(Row, Column))
    if (const std::optional<double> Hours = TimeTextHours(Rows.Utf8(Row, Column))) {
      V.Given = true;
      V.Kind = TImportedValue::vkNumber;
      V.Number = *Hours;
      return;
    }
  const String Text = Rows.Text(Row, Column);
  V.Given = !Text.trimmed().isEmpty();
  try {
    Fill.Field->SetAsString(Text);
  } catch (const Exception& E) {
    throw EDatabaseError(QStringLiteral("“%1”列的值“%2”不能存入%3：%4")
                             .arg(Fill.SheetColumnName, Text, Fill.Field->FieldName(), E.Message()));
  }
  if (!Fill.Field->IsNull()) {
    V.Kind = TImportedValue::vkNumber;
    V.Number = Fill.Field->AsFloat();
  }
}

bool TImportedRecord::HoldsValue(qsizetype Row) const {
  const TSheetRows& Rows = FSheet.Rows;
  for (const TCellFill& Fill : FFills) {
    // Without the column there is no telling; filling the row names the missing column.
    if (Fill.SheetColumn < 0) return true;
    const int Column = int(Fill.SheetColumn);
    if (Rows.IsNumber(Row, Column) || FSheet.Unreadable.contains(qMakePair(int(Row), Column))) return true;
    if (Rows.IsText(Row, Column) && !BlankText(Rows.Utf8(Row, Column))) return true;
  }
  return false;
}

bool TImportedRecord::Fill(qsizetype Row, QStringList& Errors) {
  for (TImportedValue& V : FValues) V = TImportedValue();
  for (TCellFill& Fill : FFills) FillCell(Fill, Row);
  const auto SetText = [this](int Value, std::string_view Text) {
    FValues[size_t(Value)].Kind = TImportedValue::vkText;
    FValues[size_t(Value)].Text = Text;
  };
  SetText(FMonth, std::string_view(FMonthText.constData(), size_t(FMonthText.size())));
  if (FValues[size_t(FTitle)].Kind == TImportedValue::vkNull || FValues[size_t(FTitle)].Text.empty()) SetText(FTitle, " ");
  SetText(FLogTime, std::string_view(FLogTimeText.constData(), size_t(FLogTimeText.size())));
  const bool Computed = FCalculation->Apply(FValues, Errors);
  // The month's totals statement adds every item, an empty one as 0, in column order in doubles.
  const double Earnings = Sum(FEarnings), Deductions = Sum(FDeductions);
  const auto SetNumber = [this](int Value, double Number) {
    FValues[size_t(Value)].Kind = TImportedValue::vkNumber;
    FValues[size_t(Value)].Number = Number;
  };
  SetNumber(FEarningsTotal, Earnings);
  SetNumber(FDeductionsTotal, Deductions);
  SetNumber(FNet, Earnings - Deductions);
  return Computed;
}

double TImportedRecord::Sum(const std::vector<int>& Values) const {
  double Total = 0;
  for (const int Value : Values)
    if (FValues[size_t(Value)].Kind == TImportedValue::vkNumber) Total += FValues[size_t(Value)].Number;
  return Total;
}

void TImportedRecord::Write(SqliteDatabase& Db) {
  if (!FInsert) {
    QList<QByteArray> Columns;
    for (const TField* Field : FWritten) Columns << Field->FieldName().toUtf8();
    FInsert = std::make_unique<TSqliteBatchInsert>(Db, "TGZ", Columns);
  }
  for (size_t i = 0; i < FValues.size(); ++i) {
    const TImportedValue& V = FValues[i];
    switch (V.Kind) {
      case TImportedValue::vkNull: break;
      case TImportedValue::vkNumber: FInsert->SetDouble(int(i), V.Number); break;
      case TImportedValue::vkText: FInsert->SetText(int(i), V.Text); break;
    }
  }
  FInsert->AddRow();
}

void TImportedRecord::Flush() {
  if (FInsert) FInsert->Flush();
}
