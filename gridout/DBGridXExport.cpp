// The export walk over the grid's selection, shared by every format.
#include "gridout/DBGridXImpExp.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Graphics.h"

// One cell-parameter object is owned here and reused for every cell of every row.
TDBGridXExport::TDBGridXExport() : FCellParams(std::make_unique<TColCellParamsX>()) {}

TDBGridXExport::~TDBGridXExport() = default;

TDBGridXSelectionType TDBGridXExport::KindFor(bool WholeGrid) const {
  return WholeGrid ? gstAll : FGrid->Selection()->SelectionKind();
}

namespace {
// Output is handed to the stream in blocks of this size, not a write per cell.
constexpr size_t OutputBlockSize = 1 << 16;

// The visible columns among collection indexes First..Last, in collection order.
void VisibleColumnsBetween(TCustomDBGridX* Grid, Integer First, Integer Last, TColumnsXList& List) {
  // First is raised to 0 and the loop stops at the collection's end, so out-of-range rectangle
  // edges only shorten the list.
  TDBGridColumnsX* columns = Grid->Columns();
  for (Integer i = std::max<Integer>(First, 0); i <= Last && i < columns->Count(); ++i)
    if (columns->Items(i)->Visible()) List.Add(columns->Items(i));
}

bool AtBookmark(TDataSet* DataSet, const TBookmarkStr& Bookmark) {
  return CompareBookmarkStrs(DataSet, DataSet->Bookmark(), Bookmark) == 0;
}

}  // namespace

// FExportColumns must be set before ResolveSummedFooters reads it. The totals start at zero, one
// per footer row and column, indexed column + row × column count. BeginOutput runs before the
// title row.
void TDBGridXExport::OpenOutput(TColumnsXList* Columns) {
  FExportColumns = Columns;
  FFooterTotals.assign(size_t(FGrid->FooterRowCount()) * size_t(Columns->Count()), TFooterTotal());
  ResolveSummedFooters();
  BeginOutput();
  if (FGrid->Options().Contains(dgTitles)) PutTitleRow(Columns);
}

void TDBGridXExport::PutFooterRows(TColumnsXList* Columns) {
  for (Integer r = 0; r < FGrid->FooterRowCount(); ++r) PutFooterRow(Columns, r);
}

void TDBGridXExport::WalkRecords(TDBGridXSelectionType Kind) {
  TDataSet* dataSet = FGrid->DataSet();
  switch (Kind) {
    // Each bookmark is visited in list order and summed before its row is written.
    case gstRecordBookmarks: {
      TColumnsXList* columns = FGrid->VisibleColumns();
      OpenOutput(columns);
      TBookmarkListX* bookmarks = FGrid->RecordBookmarks();
      for (Integer i = 0; i < bookmarks->GetCount(); ++i) {
        dataSet->SetBookmark(bookmarks->GetBookmark(i));
        SumFooterValues();
        PutDataRow(columns);
      }
      PutFooterRows(columns);
      break;
    }
    case gstRectangle: {
      const TDBGridXSelectionRect* rect = FGrid->Selection()->Rect();
      TColumnsXList columns;
      VisibleColumnsBetween(FGrid, rect->FirstColumn(), rect->LastColumn(), columns);
      OpenOutput(&columns);
      const TBookmarkStr bottom = rect->GetBottomRow();
      dataSet->SetBookmark(rect->FirstRowBookmark());
      // At least the first row is written; the walk stops at the bottom bookmark or at Eof,
      // whichever comes first.
      while (true) {
        PutDataRow(&columns);
        SumFooterValues();
        if (AtBookmark(dataSet, bottom)) break;
        dataSet->Next();
        if (dataSet->Eof()) break;
      }
      PutFooterRows(&columns);
      // The list is local, so the pointer is cleared before the list goes out of scope.
      FExportColumns = nullptr;
      break;
    }
    case gstColumns:
    case gstAll: {
      TColumnsXList* columns = Kind == gstColumns ? FGrid->Selection()->Columns() : FGrid->VisibleColumns();
      OpenOutput(columns);
      dataSet->First();
      while (!dataSet->Eof()) {
        PutDataRow(columns);
        SumFooterValues();
        dataSet->Next();
      }
      PutFooterRows(columns);
      break;
    }
    // Only the current cell: no title, footers or totals. The list is empty when the selected
    // index is out of range.
    case gstNon: {
      TColumnsXList columns;
      const Integer index = FGrid->SelectedIndex();
      if (index >= 0 && index < FGrid->Columns()->Count()) columns.Add(FGrid->Columns()->Items(index));
      FExportColumns = &columns;
      BeginOutput();
      PutDataRow(&columns);
      FExportColumns = nullptr;
      break;
    }
  }
}

void TDBGridXExport::SaveToStream(TStream* AStream, bool WholeGrid) {
  FStream = AStream;
  // Clearing the looks makes the first PutDataRow take them again for this export's columns.
  FColumnLooks.clear();
  FOutput.Clear();
  FHoldOutput = false;
  const TDBGridXSelectionType kind = KindFor(WholeGrid);
  TDataSet* dataSet = FGrid->DataSet();
  dataSet->DisableControls();
  {
    // The position is restored and controls re-enabled even when the walk raises. EndOutput and
    // the final flush run only afterwards.
    TScopeGuard restore([&] {
      FGrid->RestorePosition();
      dataSet->EnableControls();
    });
    FGrid->SavePosition();
    WalkRecords(kind);
  }
  EndOutput();
  FlushOutput();
}

void TDBGridXExport::SaveToFile(const String& FileName, bool WholeGrid) {
  // Made whole in memory and then written through to the disk: a full disk or quota that the
  // system reports only when the file is closed still fails the export.
  TMemoryStream output;
  SaveToStream(&output, WholeGrid);
  output.SaveToFile(FileName);
}

// A single cell counts 1. Bookmarks, columns and the whole grid add their counts to the title and
// footer rows without moving the data set. A rectangle is walked as WalkRecords does; for example,
// titles, 2 footer rows and 3 rectangle rows give 6.
Integer TDBGridXExport::ExportRowCount(bool WholeGrid) {
  const TDBGridXSelectionType kind = KindFor(WholeGrid);
  if (kind == gstNon) return 1;
  Integer rows = FGrid->Options().Contains(dgTitles) ? 1 : 0;
  rows += FGrid->FooterRowCount();
  TDataSet* dataSet = FGrid->DataSet();
  switch (kind) {
    case gstRecordBookmarks: return rows + FGrid->RecordBookmarks()->GetCount();
    case gstColumns:
    case gstAll: return rows + dataSet->RecordCount();
    default: break;
  }
  const TDBGridXSelectionRect* rect = FGrid->Selection()->Rect();
  dataSet->DisableControls();
  TScopeGuard restore([&] {
    FGrid->RestorePosition();
    dataSet->EnableControls();
  });
  FGrid->SavePosition();
  const TBookmarkStr bottom = rect->GetBottomRow();
  dataSet->SetBookmark(rect->FirstRowBookmark());
  while (true) {
    ++rows;
    if (AtBookmark(dataSet, bottom)) break;
    dataSet->Next();
    if (dataSet->Eof()) break;
  }
  return rows;
}

// Without cell events a column's font, colour, alignment and field stay as they are for the
// whole export (a column without a field shows nothing), and nothing reads a cell's image
// index or check-box state: no format writes them.
void TDBGridXExport::PutDataRow(TColumnsXList* Columns) {
  // Flushing before a row keeps block writes between rows; held output waits for the end of the
  // export.
  if (!FHoldOutput && FOutput.Size() >= OutputBlockSize) FlushOutput();
  // Looks are taken again whenever the column count differs, as on the first row after
  // SaveToStream.
  if (FColumnLooks.size() != size_t(Columns->Count())) TakeColumnLooks(Columns);
  TStoredRow row;
  // The stored row is read once and shared by every direct cell of the row.
  const bool stored = FGrid->DataSet() && FGrid->DataSet()->ReadStoredRow(row);
  TColCellParamsX* params = FCellParams.get();
  for (Integer i = 0; i < Columns->Count(); ++i) {
    TColumnX* column = Columns->Items(i);
    // Either event sends the cell through PutCellThroughEvents, bypassing the cached looks and
    // direct cells.
    if (FGrid->OnGetCellParams || column->OnGetCellParams) {
      PutCellThroughEvents(column);
      continue;
    }
    const TColumnLook& look = FColumnLooks[size_t(i)];
    // When PutDirectCell returns false, the cell falls back to the parameter path below.
    if (stored && look.Cell.Direct() && PutDirectCell(look.Cell, row)) continue;
    params->State = TGridDrawState();
    params->Font = look.Font.get();
    params->Background = look.Background;
    params->Alignment = look.Alignment;
    params->Text = look.HasField ? column->DisplayText() : String();
    PutDataCell(column, params);
  }
}

void TDBGridXExport::TakeColumnLooks(TColumnsXList* Columns) {
  FColumnLooks.clear();
  for (Integer i = 0; i < Columns->Count(); ++i) {
    TColumnX* column = Columns->Items(i);
    // Each look gets its own TFont, assigned from the column's font.
    TColumnLook look{std::make_unique<TFont>(), column->Color(), Byte(column->Alignment()), column->Field() != nullptr,
                     TExportCellText(column)};
    look.Font->Assign(column->Font());
    FColumnLooks.push_back(std::move(look));
  }
}

void TDBGridXExport::FlushOutput() {
  // A single WriteBuffer of the whole buffer, then emptied; nothing is written when it is empty.
  if (FOutput.Empty()) return;
  FStream->WriteBuffer(FOutput.Data(), Integer(FOutput.Size()));
  FOutput.Clear();
}

void TDBGridXExport::PutCellThroughEvents(TColumnX* Column) {
  TColCellParamsX* params = FCellParams.get();
  FEventFont.Assign(Column->Font());
  params->State = TGridDrawState();
  // The events receive FEventFont, so any font change they make reaches PutDataCell.
  params->Font = &FEventFont;
  params->Background = Column->Color();
  TColor background = Column->Color();
  params->Alignment = Byte(Column->Alignment());
  params->ImageIndex = Column->ImageIndexOfValue();
  params->Text = Column->DisplayText();
  params->CheckboxState = Byte(Column->CheckboxState());
  if (FGrid->OnGetCellParams) FGrid->OnGetCellParams(FGrid, Column, params->Font, background, params->State);
  if (Column->OnGetCellParams) Column->OnGetCellParams(Column, false, params);
  // The grid-level event decides the background; the column-level one cannot.
  params->Background = background;
  PutDataCell(Column, params);
}

// One font is reused, assigned again for each column.
void TDBGridXExport::PutFooterRow(TColumnsXList* Columns, Integer FooterRow) {
  TFont rowFont;
  for (Integer i = 0; i < Columns->Count(); ++i) {
    TColumnX* column = Columns->Items(i);
    TColumnFooterX* footer = column->FooterAt(FooterRow);
    rowFont.Assign(footer->Font());
    TColor background = footer->Color();
    TAlignment alignment = footer->Alignment();
    // Sum and count footers use the exporter's own totals over the written records; other footers
    // use the grid's text, looked up by the column's collection index.
    String text = footer->ValueType() == fvtSum || footer->ValueType() == fvtCount
                      ? FooterTotalText(FooterRow, i)
                      : FGrid->FooterValueText(FooterRow, column->Index());
    // The event may change the font, background, alignment and text before the cell is written.
    if (FGrid->OnGetFooterParams)
      FGrid->OnGetFooterParams(FGrid, column->Index(), FooterRow, column, &rowFont, background, alignment,
                               TGridDrawState(), text);
    PutFooterCell(i, FooterRow, column, &rowFont, background, alignment, text);
  }
}

// Does nothing here; formats that write footers override it.
void TDBGridXExport::PutFooterCell(Integer, Integer, TColumnX*, TFont*, TColor, TAlignment, const String&) {}
