/*
 * Turns a record grid's columns into importable fields, matches sheet columns to them by caption,
 * and refuses a mapping that fills neither department nor name. ImportSheetRows then copies the
 * sheet's rows into TGZ in one bulk-load transaction, building each record through
 * TImportedRecord. CountKnownEmployees compares the sheet with the month's stored records by code,
 * or by name and department. RecomputeMonthTotals restores the three stored totals by one SQL
 * update. The import's FirstKey can serve as its KeysBelow, so records written by the import are
 * left as they are.
 */
#include "app/ExcelImport.h"
#include "app/ImportedRecord.h"
#include "app/uDM.h"
#include "dbgrid/DBGridX.h"
#include "platform/db/SqliteBulkLoad.h"
#include <QSet>

namespace {

// Record-grid positions of the importable columns: "DepartName" to "EMail".
constexpr Integer FirstImportColumn = 3;
constexpr Integer LastImportColumn = 61;

// These counts are the GZ and KK columns that TImportedRecord adds up as well, so totals written
// by an import and totals recomputed here cover the same items.
constexpr int EarningColumns = 30;
constexpr int DeductionColumns = 15;

// For example, ItemSum("KK", 2) gives "IFNULL(KK1,0)+IFNULL(KK2,0)". IFNULL counts an empty item
// as 0, so one null item cannot turn the whole sum null.
String ItemSum(const char* Prefix, int Count) {
  QStringList Terms;
  for (int n = 1; n <= Count; ++n) Terms << QStringLiteral("IFNULL(%1%2,0)").arg(QLatin1String(Prefix)).arg(n);
  return Terms.join(u'+');
}

// The sums under a sheet's records (the program's own export ends with such a
// row, "合计" in its first cell) describe no employee: stored, they would be a
// record that doubles the month's totals.
bool IsTotalsRow(const TSheetRows& Rows, qsizetype Row) {
  // Only a text cell in the first column counts; trimming lets " 合计 " match too.
  return Rows.IsText(Row, 0) && Rows.Text(Row, 0).trimmed() == QStringLiteral("合计");
}

}  // namespace

QList<TImportField> ImportFields(TDBGridX* Grid) {
  QList<TImportField> Fields;
  // The bound on the grid's column count keeps a grid with fewer columns from being indexed past
  // its end.
  for (Integer i = FirstImportColumn; i <= LastImportColumn && i < Grid->Columns()->Count(); ++i) {
    TColumnX* Column = Grid->Columns()->Items(i);
    if (!Column->Visible()) continue;
    const String Field = Column->FieldName();
    // The three totals are computed for each record rather than read from the sheet, so they are
    // never offered as fields.
    if (Field.compare(QStringLiteral("YFTotal"), Qt::CaseInsensitive) == 0 ||
        Field.compare(QStringLiteral("KKTotal"), Qt::CaseInsensitive) == 0 ||
        Field.compare(QStringLiteral("GZTotal"), Qt::CaseInsensitive) == 0)
      continue;
    Fields << TImportField{Column->Title()->Caption(), Field};
  }
  return Fields;
}

Integer TImportRun::EmptyRowCount() const {
  Integer Rows = 0;
  for (const TImportRowSpan& Span : EmptyRows) Rows += Span.Rows();
  return Rows;
}

// Linear search: when two sheet columns share a name, the first one wins.
Integer FindSheetColumn(const TSheetTable& Sheet, const String& Name) {
  for (qsizetype i = 0; i < Sheet.Columns.size(); ++i)
    if (Sheet.Columns[i].compare(Name, Qt::CaseInsensitive) == 0) return Integer(i);
  return -1;
}

Integer MatchSheetColumn(const TSheetTable& Sheet, const String& Caption) {
  const Integer Whole = FindSheetColumn(Sheet, Caption);
  // A caption such as "应发工资|基本工资" with no sheet column of that whole name falls back to "基本工资",
  // the text after its last "|". A caption without "|" has no second try.
  if (Whole >= 0 || !Caption.contains(u'|')) return Whole;
  return FindSheetColumn(Sheet, Caption.section(u'|', -1));
}

String ImportMappingRefusal(const QList<TImportField>& Fields, const QList<TImportMapping>& Mapping,
                            const TSheetTable& Sheet) {
  // Falls back to the field name itself when Fields has no such field.
  const auto Caption = [&Fields](const String& FieldName) {
    for (const TImportField& Field : Fields)
      if (Field.FieldName.compare(FieldName, Qt::CaseInsensitive) == 0) return Field.Caption;
    return FieldName;
  };
  QStringList Matched;
  bool Needed = false;
  for (const TImportMapping& Map : Mapping) {
    // A mapping entry with an empty sheet column fills nothing, so it neither counts as matched
    // nor satisfies the department-or-name rule.
    if (Map.SheetColumn.isEmpty()) continue;
    Matched << QStringLiteral("%1（工作表列“%2”）").arg(Caption(Map.FieldName), Map.SheetColumn);
    Needed = Needed || Map.FieldName.compare(QStringLiteral("DepartName"), Qt::CaseInsensitive) == 0 ||
             Map.FieldName.compare(QStringLiteral("EmpName"), Qt::CaseInsensitive) == 0;
  }
  if (Needed) return String();
  String Message = QStringLiteral("没有导入任何数据：工作表中没有与“%1”或“%2”对应的列，导入的记录将既没有部门也没有姓名。")
                       .arg(Caption(QStringLiteral("DepartName")), Caption(QStringLiteral("EmpName")));
  Message += QStringLiteral("\n已对应的列：") + (Matched.isEmpty() ? QStringLiteral("无") : Matched.join(QStringLiteral("、")));
  // Only one hint is added, however many column names hold U+FFFD.
  for (const String& Column : Sheet.Columns)
    if (Column.contains(QChar::ReplacementCharacter)) {
      Message += QStringLiteral("\n工作表的列名中有无法识别的字符，工作簿的文字编码可能有误。");
      break;
    }
  Message += QStringLiteral("\n请通过“对应设定”指定部门或姓名所在的列。");
  return Message;
}

TImportRun ImportSheetRows(const TSheetTable& Sheet, const QList<TImportMapping>& Mapping, const String& Month,
                           const TImportProgress& Progress) {
  TImportRun Run;
  const Integer Count = Integer(Sheet.Rows.size());
  std::unique_ptr<TImportedRecord> Record;
  try {
    // Reading the field list and the month's items can fail before anything is written; the run
    // then carries only Failure.
    Record = std::make_unique<TImportedRecord>(*DM->ADOLocal, Sheet, Mapping, Month);
  } catch (const Exception& E) {
    Run.Failure = E.Message();
    return Run;
  }
  constexpr Integer ProgressStep = 512;
  QStringList CalcErrors;
  try {
    // One transaction: every row or none. Each record goes to the database as
    // soon as it is made (a few dozen to a statement), so the rows are read
    // once and never held twice.
    SqliteDatabase& Db = DM->ADOLocal->DatabaseForWriting();
    // At most one record comes of each row that holds a cell; the rows without are passed over.
    TSqliteBulkLoad Load(Db, "TGZ", Int64(Sheet.Rows.RowsWithCells()));
    // Every new record's key is above the keys the table holds.
    SqliteStatement LastKey(Db, "SELECT max(ID) FROM TGZ");
    // FirstKey is read before any row is written, so it lies above every key the table held.
    const Int64 FirstKey = (LastKey.Step() ? LastKey.ColumnInt64(0) : 0) + 1;
    // Progress is told at every ProgressStep rows passed, and at the end.
    Integer Told = 0;
    const auto Passed = [&](Integer Done) {
      // Rows can jump far past empty stretches, so progress is told when Done crosses a multiple
      // of ProgressStep rather than lands on one. For example, Told 500 and Done 520 give 0 and 1,
      // so progress is told.
      const bool Tell = Done / ProgressStep != Told / ProgressStep || Done == Count;
      Told = Done;
      return !Progress || !Tell || Progress(Done, Count);
    };
    for (Integer Row = 0; Row < Count;) {
      const Integer Filled = Integer(Sheet.Rows.NextRowWithCells(Row));
      // When Row holds no cell, Filled is the next row that does, and rows Row to Filled−1 are
      // empty. For example, Row 4 and Filled 9 record sheet rows 6 to 10, that is Row+2 to Next+1.
      const Integer Next = Filled > Row ? Filled : Row + 1;
      bool Made = false, Computed = false;
      if (Filled > Row || !Record->HoldsValue(Row)) {
        // A span ending at sheet row Row+1, the previous row, is extended instead of a new span
        // being started.
        if (!Run.EmptyRows.isEmpty() && Run.EmptyRows.last().Last == Row + 1)
          Run.EmptyRows.last().Last = Next + 1;
        else
          Run.EmptyRows << TImportRowSpan{Row + 2, Next + 1};
      } else if (IsTotalsRow(Sheet.Rows, Row)) {
        Run.Skipped << TImportRowFailure{Row + 2, QStringLiteral("这是合计行，不是工资记录")};
      } else {
        try {
          Computed = Record->Fill(Row, CalcErrors);
          Made = true;
        } catch (const Exception& E) {
          Run.Skipped << TImportRowFailure{Row + 2, E.Message()};
        }
      }
      // CalcErrors is attached to the row only when its record was made and written.
      if (Made) {
        Record->Write(Db);
        ++Run.Imported;
        if (Computed) ++Run.Computed;
        for (const String& Error : CalcErrors) Run.CalcErrors << TImportRowFailure{Row + 2, Error};
      }
      Row = Next;
      // Returning before Load.Commit() keeps none of the written rows, so the counts are zeroed to
      // match.
      if (!Passed(Row)) {
        Run.Imported = Run.Computed = 0;
        Run.Cancelled = true;
        return Run;
      }
    }
    // Rows still buffered in the batch statement must reach the database before the commit, or
    // they would be lost.
    Record->Flush();
    Load.Commit();
    // With no record imported, FirstKey stays at its maximum, so passing it as KeysBelow covers
    // every record of the month.
    if (Run.Imported > 0) Run.FirstKey = FirstKey;
  } catch (const Exception& E) {
    Run.Imported = Run.Computed = 0;
    Run.Failure = E.Message();
  }
  return Run;
}

Integer CountKnownEmployees(const TSheetTable& Sheet, const QList<TImportMapping>& Mapping, const String& Month) {
  // Gives -1 for a field that is unmapped or whose sheet column is missing.
  const auto Column = [&](const char* Field) {
    for (const TImportMapping& Map : Mapping)
      if (Map.FieldName.compare(QLatin1String(Field), Qt::CaseInsensitive) == 0 && !Map.SheetColumn.isEmpty())
        return FindSheetColumn(Sheet, Map.SheetColumn);
    return Integer(-1);
  };
  const Integer CodeColumn = Column("EmpCode"), NameColumn = Column("EmpName"), DepartColumn = Column("DepartName");
  // Without a code or a name column no row can be recognised, so the query is skipped.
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
  if (Codes.isEmpty() && NamesInDepartments.isEmpty()) return 0;
  const auto Cell = [&Sheet](qsizetype Row, Integer Column) { return Sheet.Rows.Text(Row, Column).trimmed(); };
  Integer Known = 0;
  // Only rows holding a cell are visited; the totals row is passed over.
  for (qsizetype Row = Sheet.Rows.NextRowWithCells(0); Row < Sheet.Rows.size(); Row = Sheet.Rows.NextRowWithCells(Row + 1)) {
    if (IsTotalsRow(Sheet.Rows, Row)) continue;
    const String RowCode = Cell(Row, CodeColumn), RowName = Cell(Row, NameColumn);
    // An empty code or name never matches, even where a stored record has an empty one.
    if ((!RowCode.isEmpty() && Codes.contains(RowCode)) ||
        (!RowName.isEmpty() && NamesInDepartments.contains({RowName, Cell(Row, DepartColumn)})))
      ++Known;
  }
  return Known;
}

void RecomputeMonthTotals(const String& Month, Int64 KeysBelow) {
  const String Earnings = ItemSum("GZ", EarningColumns);
  const String Deductions = ItemSum("KK", DeductionColumns);
  // Net pay is the earnings sum minus the bracketed deductions sum, so every deduction term is
  // subtracted.
  const String Net = Earnings + QStringLiteral("-(") + Deductions + u')';
  // Only records whose totals differ are written.
  DM->ADOLocal->ExecuteSql(QStringLiteral("Update TGZ Set YFTotal=") + Earnings + QStringLiteral(", KKTotal=") +
                           Deductions + QStringLiteral(", GZTotal=") + Net + QStringLiteral("  where GZMonth=") +
                           QuotedStr(Month) + QStringLiteral(" and ID<") + QString::number(KeysBelow) +
                           QStringLiteral(" and (YFTotal is not ") + Earnings +
                           QStringLiteral(" or KKTotal is not ") + Deductions + QStringLiteral(" or GZTotal is not ") +
                           Net + u')');
}
