#include "app/ExcelImport.h"
#include "app/MonthPayItems.h"
#include "app/PayRecordCalc.h"
#include "app/TaxBrackets.h"
#include "app/uDM.h"
#include "dbgrid/DBGridX.h"
#include "platform/db/SqliteBulkLoad.h"
#include <QSet>

namespace {

// Record-grid positions of the importable columns: "DepartName" to "EMail".
constexpr Integer FirstImportColumn = 3;
constexpr Integer LastImportColumn = 61;

constexpr int EarningColumns = 30;
constexpr int DeductionColumns = 15;

String ItemSum(const char* Prefix, int Count) {
  QStringList Terms;
  for (int n = 1; n <= Count; ++n) Terms << QStringLiteral("IFNULL(%1%2,0)").arg(QLatin1String(Prefix)).arg(n);
  return Terms.join(u'+');
}

// The three totals of a record as the month's totals statement computes them:
// every item, an empty one as 0, added in column order in doubles. A record
// stored with them needs no second write when the month's totals are brought
// up to date.
class TRecordTotals {
public:
  explicit TRecordTotals(TDataSet& Target) {
    for (int n = 1; n <= EarningColumns; ++n) FEarnings.push_back(Target.FieldByName(QStringLiteral("GZ%1").arg(n)));
    for (int n = 1; n <= DeductionColumns; ++n) FDeductions.push_back(Target.FieldByName(QStringLiteral("KK%1").arg(n)));
    FEarningsTotal = Target.FieldByName(QStringLiteral("YFTotal"));
    FDeductionsTotal = Target.FieldByName(QStringLiteral("KKTotal"));
    FNet = Target.FieldByName(QStringLiteral("GZTotal"));
  }
  void Apply() const {
    const double Earnings = Sum(FEarnings), Deductions = Sum(FDeductions);
    FEarningsTotal->SetAsFloat(Earnings);
    FDeductionsTotal->SetAsFloat(Deductions);
    FNet->SetAsFloat(Earnings - Deductions);
  }

private:
  static double Sum(const std::vector<TField*>& Fields) {
    double Total = 0;
    for (const TField* Field : Fields)
      if (!Field->IsNull()) Total += Field->AsFloat();
    return Total;
  }
  std::vector<TField*> FEarnings, FDeductions;
  TField* FEarningsTotal;
  TField* FDeductionsTotal;
  TField* FNet;
};

// The record editor's calculation over each appended record: the month's items
// are read and their formulas parsed once, then every record fills the slots
// from its fields and takes back what was computed.
class TRecordCalculation {
public:
  // Binds the month's items to the fields of Target; raises when they cannot be read.
  TRecordCalculation(const String& Month, TDataSet& Target) {
    for (TSlotGroup Group : {sgEarnings, sgDeductions}) FCalc.SetItems(Group, ReadMonthPayItems(Month, Group));
    FCalc.TaxBrackets = ReadTaxBrackets();
    FCalc.OnCalcError = [this](const String& Message) { FErrors << Message; };
    QSet<const TPaySlot*> Computed;
    for (TSlotGroup Group : {sgEarnings, sgDeductions})
      for (const TPayItem& Item : FCalc.Items(Group))
        if (!Item.CalcStr.trimmed().isEmpty())
          if (const TPaySlot* S = FCalc.FindEditCtrlByName(Item.GZName)) Computed.insert(S);
    for (TSlotGroup Group : {sgEarnings, sgDeductions})
      for (Integer k = 0; k < FCalc.SlotCount(Group); ++k) {
        TPaySlot& S = FCalc.Slot(Group, k);
        if (S.Visible)
          FSlots.push_back({&S, Target.FieldByName(FCalc.Items(Group)[size_t(k)].GZField1), Computed.contains(&S)});
      }
    FHasFormulas = !Computed.isEmpty();
  }

  // Computes the record being edited in Target; Given tells whether the sheet gave
  // a field its value. Answers whether an amount was computed; formula errors
  // go to Errors.
  template <class TGiven>
  bool Apply(const TGiven& Given, QStringList& Errors) {
    if (!FHasFormulas) return false;
    for (const TBoundSlot& B : FSlots) {
      if (B.Field->IsNull())
        B.Slot->SetText(String());
      else
        B.Slot->SetNumber(B.Field->AsFloat());
      B.Slot->Given = Given(B.Field);
    }
    FErrors.clear();
    FCalc.ReCalcAll();
    Errors = FErrors;
    bool Computed = false;
    for (const TBoundSlot& B : FSlots)
      if (B.Computed && !B.Slot->Given) {
        B.Field->SetAsFloat(double(B.Slot->Value()));
        Computed = true;
      }
    return Computed;
  }

private:
  struct TBoundSlot {
    TPaySlot* Slot;
    TField* Field;
    bool Computed;  // a formula item or the income tax writes it
  };
  TPayRecordCalc FCalc;
  std::vector<TBoundSlot> FSlots;
  bool FHasFormulas = false;
  QStringList FErrors;
};

}  // namespace

QList<TImportField> ImportFields(TDBGridX* Grid) {
  QList<TImportField> Fields;
  for (Integer i = FirstImportColumn; i <= LastImportColumn && i < Grid->Columns()->Count(); ++i) {
    TColumnX* Column = Grid->Columns()->Items(i);
    if (!Column->Visible()) continue;
    const String Field = Column->FieldName();
    if (Field.compare(QStringLiteral("YFTotal"), Qt::CaseInsensitive) == 0 ||
        Field.compare(QStringLiteral("KKTotal"), Qt::CaseInsensitive) == 0 ||
        Field.compare(QStringLiteral("GZTotal"), Qt::CaseInsensitive) == 0)
      continue;
    Fields << TImportField{Column->Title()->Caption(), Field};
  }
  return Fields;
}

Integer FindSheetColumn(const TSheetTable& Sheet, const String& Name) {
  for (qsizetype i = 0; i < Sheet.Columns.size(); ++i)
    if (Sheet.Columns[i].compare(Name, Qt::CaseInsensitive) == 0) return Integer(i);
  return -1;
}

Integer MatchSheetColumn(const TSheetTable& Sheet, const String& Caption) {
  const Integer Whole = FindSheetColumn(Sheet, Caption);
  if (Whole >= 0 || !Caption.contains(u'|')) return Whole;
  return FindSheetColumn(Sheet, Caption.section(u'|', -1));
}

TImportRun ImportSheetRows(const TSheetTable& Sheet, const QList<TImportMapping>& Mapping, const String& Month,
                           const TImportProgress& Progress) {
  TImportRun Run;
  const Integer Count = Integer(Sheet.Rows.size());
  // The rows gather in memory and go to the database together at the end, so
  // a sheet of tens of thousands of rows is one write, not one per row.
  TADODataSet Target(nullptr);
  Target.SetConnection(DM->ADOLocal);
  Target.SetLockType(ltBatchOptimistic);
  Target.SetCommandText(QStringLiteral("Select * from TGZ where ID=-1"));
  struct TColumnFill {
    TField* Field;
    Integer Column;
    String SheetColumn;
    bool Number;  // the field holds a double as it is
  };
  QList<TColumnFill> Fills;
  TField* MonthField = nullptr;
  TField* Title = nullptr;
  TField* LogTime = nullptr;
  std::unique_ptr<TRecordCalculation> Calculation;
  std::unique_ptr<TRecordTotals> Totals;
  try {
    Target.Open();
    for (const TImportMapping& Map : Mapping)
      if (!Map.SheetColumn.isEmpty()) {
        TField* Field = Target.FieldByName(Map.FieldName);
        Fills << TColumnFill{Field, FindSheetColumn(Sheet, Map.SheetColumn), Map.SheetColumn,
                             Field->DataType() == ftFloat};
      }
    MonthField = Target.FieldByName(QStringLiteral("GZMonth"));
    Title = Target.FieldByName(QStringLiteral("ZWName"));
    LogTime = Target.FieldByName(QStringLiteral("LogTime"));
    Calculation = std::make_unique<TRecordCalculation>(Month, Target);
    Totals = std::make_unique<TRecordTotals>(Target);
  } catch (const Exception& E) {
    Run.Failure = E.Message();
    return Run;
  }
  const TDateTime Stamp = Now();
  constexpr Integer ProgressStep = 512;
  const TDisableControlsLock Quiet(&Target);
  // The fields this row's cells gave a value.
  QSet<const TField*> Given;
  QStringList CalcErrors;
  for (Integer Row = 0; Row < Count; ++Row) {
    try {
      Target.Append();
      Given.clear();
      for (const TColumnFill& Fill : Fills) {
        if (Fill.Column < 0) throw EDatabaseError(QStringLiteral("工作表没有列“%1”").arg(Fill.SheetColumn));
        const auto Unreadable = Sheet.Unreadable.constFind(qMakePair(int(Row), int(Fill.Column)));
        if (Unreadable != Sheet.Unreadable.constEnd())
          throw EDatabaseError(QStringLiteral("“%1”列的值不能读取：%2").arg(Fill.SheetColumn, *Unreadable));
        // An amount goes in as the number the sheet holds, never through its text.
        if (Fill.Number && Sheet.Rows.IsNumber(Row, Fill.Column)) {
          Fill.Field->SetAsFloat(Sheet.Rows.Number(Row, Fill.Column));
          Given.insert(Fill.Field);
          continue;
        }
        const String Text = Sheet.Rows.Text(Row, Fill.Column);
        if (!Text.trimmed().isEmpty()) Given.insert(Fill.Field);
        try {
          Fill.Field->SetAsString(Text);
        } catch (const Exception& E) {
          throw EDatabaseError(QStringLiteral("“%1”列的值“%2”不能存入%3：%4")
                                   .arg(Fill.SheetColumn, Text, Fill.Field->FieldName(), E.Message()));
        }
      }
      MonthField->SetAsString(Month);
      if (Title->AsString().isEmpty()) Title->SetAsString(QStringLiteral(" "));
      LogTime->SetAsDateTime(Stamp);
      const bool Computed =
          Calculation->Apply([&Given](const TField* Field) { return Given.contains(Field); }, CalcErrors);
      Totals->Apply();
      Target.Post();
      ++Run.Imported;
      if (Computed) ++Run.Computed;
      for (const String& Error : CalcErrors) Run.CalcErrors << TImportRowFailure{Row + 2, Error};
    } catch (const Exception& E) {
      if (Target.State() != dsBrowse) Target.Cancel();
      Run.Skipped << TImportRowFailure{Row + 2, E.Message()};
    }
    if (Progress && ((Row + 1) % ProgressStep == 0 || Row + 1 == Count) && !Progress(Row + 1, Count)) {
      Target.CancelBatch();
      Run.Imported = Run.Computed = 0;
      Run.Cancelled = true;
      return Run;
    }
  }
  try {
    // One transaction: every row or none.
    TSqliteBulkLoad Load(DM->ADOLocal->DatabaseForWriting(), "TGZ", Run.Imported);
    Target.UpdateBatch();
    Load.Commit();
  } catch (const Exception& E) {
    Run.Imported = Run.Computed = 0;
    Run.Failure = E.Message();
  }
  return Run;
}

Integer CountKnownEmployees(const TSheetTable& Sheet, const QList<TImportMapping>& Mapping, const String& Month) {
  const auto Column = [&](const char* Field) {
    for (const TImportMapping& Map : Mapping)
      if (Map.FieldName.compare(QLatin1String(Field), Qt::CaseInsensitive) == 0 && !Map.SheetColumn.isEmpty())
        return FindSheetColumn(Sheet, Map.SheetColumn);
    return Integer(-1);
  };
  const Integer CodeColumn = Column("EmpCode"), NameColumn = Column("EmpName"), DepartColumn = Column("DepartName");
  if (CodeColumn < 0 && NameColumn < 0) return 0;
  QSet<String> Codes;
  QSet<QPair<String, String>> NamesInDepartments;
  TADODataSet Held;
  Held.SetConnection(DM->ADOLocal);
  Held.SetCommandText(QStringLiteral("Select EmpCode, EmpName, DepartName from TGZ where GZMonth=") + QuotedStr(Month));
  Held.Open();
  TField* Code = Held.FieldByName(QStringLiteral("EmpCode"));
  TField* Name = Held.FieldByName(QStringLiteral("EmpName"));
  TField* Depart = Held.FieldByName(QStringLiteral("DepartName"));
  for (Held.First(); !Held.Eof(); Held.Next()) {
    const String HeldCode = Code->AsString().trimmed();
    if (!HeldCode.isEmpty()) Codes.insert(HeldCode);
    NamesInDepartments.insert({Name->AsString().trimmed(), Depart->AsString().trimmed()});
  }
  const auto Cell = [&Sheet](qsizetype Row, Integer Column) { return Sheet.Rows.Text(Row, Column).trimmed(); };
  Integer Known = 0;
  for (qsizetype Row = 0; Row < Sheet.Rows.size(); ++Row) {
    const String RowCode = Cell(Row, CodeColumn), RowName = Cell(Row, NameColumn);
    if ((!RowCode.isEmpty() && Codes.contains(RowCode)) ||
        (!RowName.isEmpty() && NamesInDepartments.contains({RowName, Cell(Row, DepartColumn)})))
      ++Known;
  }
  return Known;
}

void RecomputeMonthTotals(const String& Month) {
  const String Earnings = ItemSum("GZ", EarningColumns);
  const String Deductions = ItemSum("KK", DeductionColumns);
  const String Net = Earnings + QStringLiteral("-(") + Deductions + u')';
  // Only records whose totals differ are written: after an import that is
  // seldom more than the records that were there before.
  DM->ADOLocal->ExecuteSql(QStringLiteral("Update TGZ Set YFTotal=") + Earnings + QStringLiteral(", KKTotal=") +
                           Deductions + QStringLiteral(", GZTotal=") + Net + QStringLiteral("  where GZMonth=") +
                           QuotedStr(Month) + QStringLiteral(" and (YFTotal is not ") + Earnings +
                           QStringLiteral(" or KKTotal is not ") + Deductions + QStringLiteral(" or GZTotal is not ") +
                           Net + u')');
}
