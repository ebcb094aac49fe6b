#pragma once
// One pay record as an import makes it from a sheet row and writes it: the
// mapped cells, the month, the title and the time stamp, the formula items and
// income tax the sheet left empty, and the three totals as the month's totals
// statement computes them. The sheet's numbers go to the database as the
// numbers they are and its texts as the bytes the sheet holds, many records
// to an insert.
#include "app/ExcelImport.h"
#include "platform/db/SqliteBatchInsert.h"
#include <memory>
#include <string_view>
#include <vector>

class TADOConnection;
class TADODataSet;
class TField;
class TRecordCalculation;

// A value of an imported record.
struct TImportedValue {
  enum TKind : quint8 { vkNull, vkNumber, vkText } Kind = vkNull;
  bool Given = false;  // a cell of the sheet gave it
  double Number = 0;
  std::string_view Text;  // UTF-8, alive until the record is written
};

class TImportedRecord {
public:
  // Binds the mapping and Month's items to the record columns of Connection;
  // raises when a field is no record column or the items cannot be read.
  TImportedRecord(TADOConnection& Connection, const TSheetTable& Sheet, const QList<TImportMapping>& Mapping,
                  const String& Month);
  ~TImportedRecord();
  TImportedRecord(const TImportedRecord&) = delete;
  TImportedRecord& operator=(const TImportedRecord&) = delete;

  // Whether a matched cell of sheet row Row (0 for the first row below the names)
  // holds anything: a number, a text other than blanks, or a value that could not be
  // read. A row without is no record. A matched column the sheet lacks counts as
  // holding one, so that Fill tells the row's true fault.
  bool HoldsValue(qsizetype Row) const;
  // Makes the record of sheet row Row (0 for the first row below the names);
  // raises with the reason when a cell cannot be stored. Answers whether an
  // amount was computed; formula errors go to Errors.
  bool Fill(qsizetype Row, QStringList& Errors);
  // Adds the record made last to those written into Db; they go in batches,
  // the last ones on Flush. Raises when the database refuses one.
  void Write(SqliteDatabase& Db);
  void Flush();

private:
  // A written column filled from a sheet column.
  struct TCellFill {
    int Value;
    TField* Field;
    Integer SheetColumn;  // -1: the sheet has no column of that name
    String SheetColumnName;
    bool Number;               // the field holds a number, else its text
    std::vector<char> Spelled;  // a number cell of a text field, spelled
  };

  // The written column of Field, added when new.
  int ValueOf(TField* Field);
  void FillCell(TCellFill& Fill, qsizetype Row);
  double Sum(const std::vector<int>& Values) const;

  const TSheetTable& FSheet;
  // The record's columns; its scratch row converts a text cell of a number field as typing it would.
  std::unique_ptr<TADODataSet> FFields;
  std::vector<TField*> FWritten;
  std::vector<TImportedValue> FValues;  // by written column
  std::vector<TCellFill> FFills;
  int FMonth, FTitle, FLogTime, FEarningsTotal, FDeductionsTotal, FNet;
  std::vector<int> FEarnings, FDeductions;  // the written items, in column order
  QByteArray FMonthText, FLogTimeText;
  std::unique_ptr<TRecordCalculation> FCalculation;
  std::unique_ptr<TSqliteBatchInsert> FInsert;
};
