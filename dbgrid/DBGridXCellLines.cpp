// Which grid lines a cell gets, and duplicate hiding: in a column that hides duplicates, a
// cell equal to the one above shows nothing and the line between the two is painted over in
// the column's colour, so equal values read as one block.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "platform/rtl/ScopeGuards.h"

String TCustomDBGridX::ShownTextOfRecord(TColumnX* Column, Integer DataRow) {
  TColCellParamsX* params = DBGridXGlobals().SharedCellParams.get();
  const auto shownText = [&] {
    Column->FillCellParams(params);
    Column->FireGetCellParams(false, params);
    return params->Text;
  };
  // The record is read where it stands, also while a painter has entered another one.
  SetActiveRow(DataRow);
  TScopeGuard restore([this] { RestoreActiveRow(); });
  return shownText();
}

// The row panel paints its cells itself, without hiding anything.
bool TCustomDBGridX::HidesDuplicatesOf(TColumnX* Column) const {
  return Column->HideDuplicates() && FDataLink->Active() && !FRowPanel->Active();
}

void TCustomDBGridX::HideDuplicate(TColumnX* Column, Integer DataRow, bool& EraseLineAbove, bool& EraseLineBelow) {
  EraseLineAbove = EraseLineBelow = false;
  if (!HidesDuplicatesOf(Column) || DataRow >= RecordRowCount()) return;
  // Only a record is compared: a group row between two records ends the block.
  const auto sameAs = [&](Integer Other) {
    return DataRowShowsRecord(Other) && ShownTextOfRecord(Column, Other) == FCellParams->Text;
  };
  EraseLineBelow = DataRow + 1 < RecordRowCount() && sameAs(DataRow + 1);
  // The first row shown always shows its value.
  if (DataRow <= FirstShownDataRow() || !sameAs(DataRow - 1)) return;
  FCellParams->Text.clear();
  FCellParams->ImageIndex = -1;
  EraseLineAbove = true;
}

void TCustomDBGridX::EraseDuplicateLines(TColumnX* Column, TGridCoord Cell, bool Above, bool Below) {
  if (!FOptions.Contains(dgRowLines) || (!Above && !Below)) return;
  const TRect cell = CellRect(Cell.X, Cell.Y);
  const Integer width = GridLineWidth();
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Column->Color());
  if (Above) canvas->FillRect(TRect(cell.Left, cell.Top - width, cell.Right, cell.Top));
  if (Below) canvas->FillRect(TRect(cell.Left, cell.Bottom, cell.Right, cell.Bottom + width));
}

void TCustomDBGridX::GetCellLineParams(Integer ACol, Integer ARow, Byte LineKind, bool& Draw, TColor& Color,
                                       bool& Cross) {
  TCustomGridX::GetCellLineParams(ACol, ARow, LineKind, Draw, Color, Cross);
  // Multi-level titles draw their own column lines, which stop under the bands.
  if ((LineKind == 1 || LineKind == 3) && ARow < TitlesShown() && ACol >= FIndicatorColCount && FUseMultiTitle)
    Draw = false;
}
