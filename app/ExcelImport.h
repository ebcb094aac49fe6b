#pragma once
// Appending pay records of a month from a workbook sheet: which record
// columns can be filled, how sheet columns are matched to them, and the
// copying of the rows.
#include "platform/office/XlsWorkbook.h"
#include <functional>
#include <limits>

class TDBGridX;

// A record column that can be filled from a sheet column.
struct TImportField {
  String Caption;    // the grid column's whole title ("应发工资|基本工资")
  String FieldName;
};

// The visible record-grid columns from the department to the e-mail address,
// without the three totals, in grid order. Taken from the columns themselves,
// so a caption holding blanks keeps its own field.
QList<TImportField> ImportFields(TDBGridX* Grid);

// The index of the first sheet column named Name, letter case ignored; -1 when none.
Integer FindSheetColumn(const TSheetTable& Sheet, const String& Name);

// The sheet column a record column matches by itself: the one named by its whole
// caption ("应发工资|基本工资"), else the one named by the caption's last level
// ("基本工资"); -1 when none.
Integer MatchSheetColumn(const TSheetTable& Sheet, const String& Caption);

// A record field and the sheet column that fills it.
struct TImportMapping {
  String FieldName;
  String SheetColumn;
};

// Why Mapping would import nothing a record needs, empty when it fills the
// department or the name: a message naming the columns it does fill (by
// their captions in Fields), and saying so when the sheet's column names hold
// characters that could not be decoded, as a workbook in the wrong code page
// gives.
String ImportMappingRefusal(const QList<TImportField>& Fields, const QList<TImportMapping>& Mapping,
                            const TSheetTable& Sheet);

struct TImportRowFailure {
  Integer SheetRow = 0;  // as the sheet numbers it: 2 is the first row below the names
  String Reason;
};

// Sheet rows First to Last, numbered as the sheet numbers them.
struct TImportRowSpan {
  Integer First = 0;
  Integer Last = 0;

  Integer Rows() const { return Last - First + 1; }
};

struct TImportRun {
  Integer Imported = 0;
  // Imported records whose formula items or income tax were computed.
  Integer Computed = 0;
  QList<TImportRowFailure> Skipped;
  // Rows with no value in any matched column, such as the empty rows between records or
  // below them: no record, so left out, and skipped like the rows above.
  QList<TImportRowSpan> EmptyRows;
  // Formulas that could not be evaluated for a row; the item holds 0, as in the record editor.
  QList<TImportRowFailure> CalcErrors;
  // The user cancelled: nothing was kept.
  bool Cancelled = false;
  // The records could not be written: nothing was kept.
  String Failure;
  // The imported records have keys from this one on.
  Int64 FirstKey = std::numeric_limits<Int64>::max();

  Integer EmptyRowCount() const;
  // The rows left out: those in Skipped and the empty ones.
  Integer SkippedCount() const { return Integer(Skipped.size()) + EmptyRowCount(); }
};

// Told the rows read so far and the row count, now and then during an import;
// answering false cancels it. It is told while the import's transaction is
// open, so it must not write to the database.
using TImportProgress = std::function<bool(Integer Done, Integer Count)>;

// Appends one record of Month per sheet row, all written in one transaction.
// Each record is computed as the record editor computes it, with the month's
// items: the formula items whose cell the sheet left empty, the income tax and
// the three totals. A row with no value in any matched column is no record and
// is left out (EmptyRows); rows that hold no cell at all are passed over unread,
// so a sheet that reaches far with few values imports as fast as its values. A
// row that cannot be stored (a value its field does not take, or one the
// workbook cannot give) is skipped whole and reported; the others go on. A row
// of sums ("合计" in its first cell) is no employee's and is skipped and
// reported too. A cancel or a failure to write rolls the whole import back, so
// either every row but the reported ones is kept or none is.
TImportRun ImportSheetRows(const TSheetTable& Sheet, const QList<TImportMapping>& Mapping, const String& Month,
                           const TImportProgress& Progress = {});

// How many rows of Sheet name an employee Month already holds: the same
// employee code, or the same name and department. Raises when the month's
// records cannot be read.
Integer CountKnownEmployees(const TSheetTable& Sheet, const QList<TImportMapping>& Mapping, const String& Month);

// Stores the three totals of every record of Month whose key is below
// KeysBelow from all its items, an empty item counting as 0. Imported records
// carry theirs already, so after an import only the records that were there
// before need it. Raises when the statement fails.
void RecomputeMonthTotals(const String& Month, Int64 KeysBelow = std::numeric_limits<Int64>::max());
