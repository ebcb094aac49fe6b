// Which grid lines a cell gets, and duplicate hiding: in a column that hides duplicates, a
// cell equal to the one above shows nothing and the line between the two is painted over in
// the column's colour, so equal values read as one block.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXGrouping.h"
#include "platform/rtl/ScopeGuards.h"
#include <algorithm>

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

bool TCustomDBGridX::HidesDuplicatesOf(TColumnX* Column) const {
  return Column->HideDuplicates() && FDataLink->Active();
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

// A row panel stacks a record's columns on lines: the same column of the record above stands
// right over this one only where the column runs down the panel's whole height. Elsewhere
// another column's cell lies between them, and the line there is not theirs to erase.
bool TCustomDBGridX::RecordsMeetInColumn(TColumnX* Column) const {
  if (!FRowPanel->Active()) return true;
  const size_t index = size_t(Column->Index());
  if (index >= FRowPanelRects.size()) return false;
  const TRowPanelRectX& r = FRowPanelRects[index];
  return r.Top == 0 && r.Top + r.Height >= FRowPanelHeight;
}

// The group bands, the tree indent and the expand strip keep their lines, and the line under
// an open detail panel closes the panel, not the record. A line between two rows goes only
// where both rows' texts stand: a record at another tree depth keeps its indent's line.
void TCustomDBGridX::EraseDuplicateLines(TColumnX* Column, TGridCoord Cell, const TRect& Content, bool Above,
                                         bool Below) {
  if (!FOptions.Contains(dgRowLines) || (!Above && !Below) || !RecordsMeetInColumn(Column)) return;
  const Integer width = GridLineWidth();
  const Integer dataRow = DataRowOfGridRow(Cell.Y);
  const bool indented = IsFirstVisibleColumn(Column->Index());
  const auto sharedLeft = [&](Integer OtherDataRow) {
    if (!indented) return Content.Left;
    return std::max(Content.Left, Content.Left - FirstColumnIndent(dataRow) + FirstColumnIndent(OtherDataRow));
  };
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Column->Color());
  if (Above && DetailPanelHeightAt(Cell.Y - 1) == 0)
    canvas->FillRect(TRect(sharedLeft(dataRow - 1), Content.Top - width, Content.Right, Content.Top));
  if (Below && DetailPanelHeightAt(Cell.Y) == 0) {
    const Integer bottom = WholeRowBottom(dataRow, Content);
    canvas->FillRect(TRect(sharedLeft(dataRow + 1), bottom, Content.Right, bottom + width));
  }
}

void TCustomDBGridX::GetCellLineParams(Integer ACol, Integer ARow, Byte LineKind, bool& Draw, TColor& Color,
                                       bool& Cross) {
  TCustomGridX::GetCellLineParams(ACol, ARow, LineKind, Draw, Color, Cross);
  // Multi-level titles draw their own column lines, which stop under the bands.
  if ((LineKind == 1 || LineKind == 3) && ARow < TitlesShown() && ACol >= FIndicatorColCount && FUseMultiTitle)
    Draw = false;
  // A group row runs across the columns: no column line cuts its caption, only the grid's
  // last visible column closes it, and it draws the line under itself. A record's first
  // visible column holds the group bands, which run on down into the records below: the
  // indent draws the line under the record itself, where the bands close. The indicator is a
  // fixed column with lines of its own: a group row starts at the first data column.
  if (LineKind < 1 || LineKind > 3 || ACol < FIndicatorColCount || !GroupRowsShown() || !FDataLink->Active()) return;
  const TGroupDataTreeNodeX* node = ARow >= HeaderRowCount() && ARow < RowCount() ? GroupNodeAtRow(ARow) : nullptr;
  if (!node) return;
  if (node->IsGroupNode) Draw = Draw && LineKind == 3 && ACol == FLastVisibleCol;
  else if (LineKind == 2 && FVisibleColumns.Count() > 0 && ACol == ColumnToGridCol(FVisibleColumns[0]->Index()))
    Draw = false;
}
