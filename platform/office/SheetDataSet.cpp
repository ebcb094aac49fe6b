/*
 * Loads a TSheetTable into a data set with one 255-character string field per column. Only sheet
 * rows that hold a kept cell become store rows; numbers are written as SheetNumberText gives them
 * and texts as their UTF-8 bytes. SetTable closes the data set, so a new table shows only after
 * the next open.
 */
#include "platform/office/SheetDataSet.h"
#include "platform/db/RecordStore.h"

TSheetDataSet::TSheetDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TSheetDataSet::~TSheetDataSet() { Close(); }

void TSheetDataSet::SetTable(const TSheetTable& Table) {
  Close();
  FTable = Table;
}

void TSheetDataSet::InternalOpen() {
  FieldDefs()->Clear();
  for (const String& Column : FTable.Columns) FieldDefs()->Add(Column, ftString, 255);
  InitStore();
  RecordStore& Rows = Store();
  const TSheetRows& Cells = FTable.Rows;
  // Columns beyond either the titles or the rows' width are skipped, so a value never lands in a
  // column without a field.
  const int Width = int(qMin<qsizetype>(Cells.Width(), FTable.Columns.size()));
  Rows.Reserve(size_t(Cells.RowsWithCells()));
  char Number[SheetNumberChars];
  for (qsizetype Row = Cells.NextRowWithCells(0); Row < Cells.size(); Row = Cells.NextRowWithCells(Row + 1)) {
    const TRowId Id = AddStoreRow();
    for (int Column = 0; Column < Width; ++Column) {
      if (Cells.IsEmpty(Row, Column)) continue;
      if (Cells.IsNumber(Row, Column)) {
        Rows.SetBytes(Id, Column, SheetNumberText(Cells.Number(Row, Column), Number));
      } else {
        Rows.SetBytes(Id, Column, Cells.Utf8(Row, Column));
      }
    }
  }
}
