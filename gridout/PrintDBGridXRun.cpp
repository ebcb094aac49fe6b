/*
 * Prints a data grid once. Execute checks the grid and its active data set, snapshots the columns,
 * lays out the page with its header, footer and title areas, can run the whole body once on a
 * recording canvas to count pages, and then prints. The body walks positions over the records (all
 * of them, a selected rectangle or the listed bookmarks) and then over the footer rows.
 * MeasureBand fits rows into the page and adds up the footer totals, and PrintBand prints each
 * band once per page group. FCanvas, FCounting, the totals and the remembered texts are shared
 * with the cell routines and are reset after counting.
 */
#include "gridout/PrintDBGridXRun.h"
#include "grid/LibraryRoutinesX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Forms.h"

TGridPrintRun::TGridPrintRun(TPrintDBGridX* Owner, TVirtualPrinter* Printer)
    : FOwner(Owner), FPrinter(Printer) {}

TGridPrintRun::~TGridPrintRun() = default;

// While counting, the page number is the run's own count.
Integer TGridPrintRun::PageNumber() const { return FCounting ? FPageCount : FPrinter->GetPageNumber(); }

void TGridPrintRun::Execute() {
  FGrid = FOwner->DBGridX();
  // Without an active data set, the run returns before any event fires or any page starts.
  if (!FGrid || !FGrid->DataSource() || !FGrid->DataSource()->DataSet() || !FGrid->DataSource()->DataSet()->Active())
    return;
  FDataSet = FGrid->DataSource()->DataSet();
  FRightToLeft = FGrid->UseRightToLeftAlignment();
  FRightToLeftReading = FGrid->UseRightToLeftReading();
  // The snapshot PumpEvents compares against.
  for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGridColumns.push_back(FGrid->Columns()->Items(i));
  if (PanelActive()) FGrid->LayoutRowPanel();
  FOwner->ComputeMacroValues(FPageCount);
  BuildColumnList();
  FFooterValues.assign(size_t(FGrid->FooterRowCount() * FColumns.Count()), Currency());

  TVirtualPrinterDocument document(FPrinter);
  FCanvas = FPrinter->GetCanvas();
  FFirstPage = true;
  const TBookmarkStr savedBookmark = FDataSet->Bookmark();
  if (FOwner->OnBeforePrint) FOwner->OnBeforePrint(FOwner);

  bool controlsDisabled = false;
  // Runs on every way out, including the EAbort from PumpEvents or StartBandPage. It fires the
  // after-print event, restores the texts and the saved record if that record still exists, and
  // re-enables controls only if they were disabled.
  TScopeGuard closing([&] {
    if (FOwner->OnAfterPrint) FOwner->OnAfterPrint(FOwner);
    RestoreSubstitutedTexts();
    if (FDataSet->Active() && FDataSet->BookmarkValid(savedBookmark)) FDataSet->SetBookmark(savedBookmark);
    if (controlsDisabled) FDataSet->EnableControls();
    FCanvas = nullptr;
    FMeasuringCanvas.reset();
    FMeasuringPage.reset();
    document.End();
  });

  FPreviousTexts.assign(size_t(FColumns.Count()), String());
  ApplySubstitutions();
  // The flag is set right after disabling, so the guard pairs it with EnableControls.
  FDataSet->DisableControls();
  controlsDisabled = true;
  FDataSet->First();
  FPrinter->SetTitle(QStringLiteral("Tabular information"));
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->Brush()->SetColor(clWhite);
  TakeFont(FGrid->Font());

  ComputeMetrics();
  ComputeColumnWidths();
  FitByColumnWidths();
  FitByScaling();
  ComputePageGroups();
  PrepareCanvas();

  const TRect whole = FPrintRect;
  // The header and footer are cut from the whole print area. An area from 100 to 3000 with a 200
  // header and a 150 footer leaves 300 to 2850, which FContentRect keeps.
  const Integer headerHeight = PrintPageColontitle(whole, true, true);
  FHeaderRect = TRect(whole.Left, whole.Top, whole.Right, whole.Top + headerHeight);
  FPrintRect.Top += headerHeight;
  const Integer footerHeight = PrintPageColontitle(whole, false, true);
  FFooterRect = TRect(whole.Left, whole.Bottom - footerHeight, whole.Right, whole.Bottom);
  FPrintRect.Bottom -= footerHeight;
  FContentRect = FPrintRect;

  ComputeHeights();
  FPrintRect.Top += FTitleHeight + FTitleTextHeight;

  // Counting runs the whole body an extra time, so it happens only when the page-count macro is
  // used.
  if (FOwner->UsesPageCountMacro()) CountPages();
  DrawHeaderAndFooter();
  Body();
}

void TGridPrintRun::CountPages() {
  const TCursor savedCursor = Screen->Cursor();
  TScopeGuard cursor([&] { Screen->SetCursor(savedCursor); });
  Screen->SetCursor(crHourGlass);
  FCounting = true;
  FMeasuringPage = std::make_unique<TPageRecording>(FPrinter->GetPageWidth(), FPrinter->GetPageHeight(),
                                                    Integer(FResX), Integer(FResY));
  FMeasuringCanvas = std::make_unique<TRecordingCanvas>(FMeasuringPage.get());
  FCanvas = FMeasuringCanvas.get();
  PrepareCanvas();
  // Counting has added every record to the totals, and this zero copy puts them back.
  const std::vector<Currency> zero(FFooterValues.size(), Currency());
  Body();
  FCanvas = FPrinter->GetCanvas();
  FMeasuringCanvas.reset();
  FMeasuringPage.reset();
  // The macros take the counted total, and the walk state is reset so printing starts as counting
  // did.
  FOwner->ComputeMacroValues(FPageCount);
  FCounting = false;
  FFirstPage = true;
  FUsedHeight = 0;
  FDataSet->First();
  FFooterValues = zero;
  FPreviousTexts.assign(size_t(FColumns.Count()), String());
}

void TGridPrintRun::Body() {
  FUsedHeight = 0;
  if (FOwner->FBeforeGridText) PrintRichText(FOwner->FBeforeGridText.get());
  // A before-grid text that fills the print area pushes the grid to a new page.
  if (FPrintRect.Bottom - FPrintRect.Top <= FUsedHeight) {
    StartNewPage();
    FUsedHeight = 0;
  }
  TPolyBookmark pos = StartWalk();
  for (;;) {
    // Only the first band can share a page with the before-grid text. Every later band starts at
    // FUsedHeight 0 on a new page from StartBandPage.
    const TBand band = MeasureBand(pos, FPrintRect.Top + FUsedHeight, FPrintRect.Bottom);
    const Integer top = FPrintRect.Top + FUsedHeight;
    const Integer height = PanelActive() ? PrintPanelBand(band, top) : PrintBand(band, top);
    // After the last band, the line width is counted too, so the after-grid text starts below the
    // last line.
    FUsedHeight = height + FLineWidth;
    if (band.End.Finished) break;
    FUsedHeight = 0;
    pos = band.End;
  }
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->Brush()->SetColor(clWhite);
  if (FOwner->FAfterGridText) PrintRichText(FOwner->FAfterGridText.get());
}

void TGridPrintRun::StartNewPage() {
  // While counting, a new page only counts and re-prepares the recording canvas.
  if (FCounting) {
    ++FPageCount;
    PrepareCanvas();
    return;
  }
  FPrinter->NewPage();
  FCanvas = FPrinter->GetCanvas();
  PrepareCanvas();
  DrawHeaderAndFooter();
}

void TGridPrintRun::PumpEvents() {
  const TBookmarkStr walking = FDataSet->Bookmark();
  Application->ProcessMessages();
  // A grid freed, a column added or removed or the data set closed by an event meanwhile
  // ends the run instead of being read.
  bool changed = FOwner->DBGridX() != FGrid || !FDataSet->Active() ||
                 FGrid->Columns()->Count() != Integer(FGridColumns.size());
  // Each column is compared with the snapshot by identity and position.
  for (size_t i = 0; !changed && i < FGridColumns.size(); ++i)
    changed = FGrid->Columns()->Items(Integer(i)) != FGridColumns[i];
  if (changed) throw EAbort(QStringLiteral("Grid printing was interrupted"));
  // The walk owns the data set's position: whatever moved it meanwhile (a key pressed in the
  // grid) is undone, so no row is printed twice or skipped and the sums stay the rows' own.
  if (FDataSet->CompareBookmarks(FDataSet->Bookmark(), walking) != 0 && !MoveTo(walking))
    throw EAbort(QStringLiteral("Grid printing was interrupted"));
}

// ---- the walk

TDBGridXSelectionType TGridPrintRun::SelectionKind() const {
  const TDBGridXSelectionType kind = FGrid->Selection()->SelectionKind();
  // A bookmark selection with no bookmarks counts as none, so every record prints.
  if (kind == gstRecordBookmarks && FGrid->RecordBookmarks()->GetCount() == 0) return gstNon;
  return kind;
}

bool TGridPrintRun::MoveTo(const TBookmarkStr& Bookmark) {
  // False when the bookmark is invalid or the data set did not land on it.
  if (!FDataSet->BookmarkValid(Bookmark)) return false;
  FDataSet->SetBookmark(Bookmark);
  return FDataSet->CompareBookmarks(FDataSet->Bookmark(), Bookmark) == 0;
}

void TGridPrintRun::GoToFooterRows(TPolyBookmark& Pos) const {
  Pos.IsDataRow = false;
  Pos.Bookmark.clear();
  if (FGrid->FooterRowCount() > 0) {
    Pos.FooterRow = 0;
  } else {
    Pos.FooterRow = -1;
    Pos.Finished = true;
  }
}

TPolyBookmark TGridPrintRun::StartWalk() {
  TPolyBookmark pos;
  FDataSet->First();
  // An empty data set prints only the footer rows.
  if (FDataSet->Eof()) {
    GoToFooterRows(pos);
    return pos;
  }
  const TDBGridXSelectionType kind = SelectionKind();
  if (kind == gstRectangle && !MoveTo(FGrid->Selection()->Rect()->FirstRowBookmark())) {
    // The rectangle's top record is gone: there is no row to start from.
    GoToFooterRows(pos);
    return pos;
  }
  if (kind == gstRecordBookmarks) {
    TBMListX* rows = FGrid->RecordBookmarks();
    Integer index = 0;
    // A listed first record is the start. Otherwise the listed bookmarks are tried in order.
    if (!rows->SearchBookmark(FDataSet->Bookmark(), index)) {
      // The first listed record that still exists; none: only the footer rows print.
      bool moved = false;
      for (Integer i = 0; i < rows->GetCount() && !moved; ++i) moved = MoveTo(rows->GetBookmark(i));
      if (!moved) {
        GoToFooterRows(pos);
        return pos;
      }
    }
  }
  pos.IsDataRow = true;
  pos.Bookmark = FDataSet->Bookmark();
  return pos;
}

void TGridPrintRun::StepWalk(TPolyBookmark& Pos) {
  // Past the last footer row, the walk is finished with FooterRow reset to 0.
  if (Pos.Finished) return;
  if (!Pos.IsDataRow) {
    if (++Pos.FooterRow >= FGrid->FooterRowCount()) {
      Pos.Finished = true;
      Pos.FooterRow = 0;
    }
    return;
  }
  if (SelectionKind() == gstRecordBookmarks) {
    // The next listed record that the data set can still reach; a deleted record's
    // bookmark no longer moves the data set, so it is passed over and the walk always ends.
    TBMListX* rows = FGrid->RecordBookmarks();
    Integer index = 0;
    // The search resumes after the current record's place in the list, and only bookmarks after
    // Pos.Bookmark count, so the walk moves forward.
    const Integer from = rows->SearchBookmark(FDataSet->Bookmark(), index) ? index + 1 : 0;
    for (Integer i = from; i < rows->GetCount(); ++i)
      if (rows->CompareItems(rows->GetBookmark(i), Pos.Bookmark) > 0 && MoveTo(rows->GetBookmark(i))) {
        Pos.Bookmark = FDataSet->Bookmark();
        return;
      }
    GoToFooterRows(Pos);
    return;
  }
  FDataSet->Next();
  // The walk ends at the end of the data or past the rectangle's bottom row.
  if (FDataSet->Eof() ||
      (SelectionKind() == gstRectangle &&
       CompareBookmarkStrs(FDataSet, FDataSet->Bookmark(), FGrid->Selection()->Rect()->GetBottomRow()) > 0)) {
    GoToFooterRows(Pos);
    return;
  }
  Pos.Bookmark = FDataSet->Bookmark();
}

// ---- page bands

TGridPrintRun::TBand TGridPrintRun::MeasureBand(const TPolyBookmark& From, Integer Top, Integer Limit) {
  // The first row always stays and is cut to the limit. With Top 1000, Limit 1100 and rows 60
  // high, the second row ends at 1120 and closes the band. A first row 150 high is kept at 100.
  TBand band;
  band.Start = From;
  TPolyBookmark pos = From;
  if (pos.IsDataRow) MoveTo(pos.Bookmark);
  Integer y = Top;
  for (;;) {
    Integer height = FDataRowHeight;
    for (Integer c = 0; c < FColumns.Count(); ++c) {
      const TRect cell(0, 0, FClipped[size_t(c)], 1);
      height = std::max(height, PrintCell(c, cell, pos, Integer(band.Heights.size()), true));
    }
    // With the row panel a footer row takes a whole block too, its cells where the panel puts them.
    if (PanelActive() && !pos.Finished) height = std::max(height, PanelBlockHeight());
    y += height;
    if ((y > Limit || pos.Finished) && !band.Heights.empty()) break;
    // Only kept rows are added. A row that closes the band is measured again as the next band's
    // first, so each record counts once.
    if (pos.IsDataRow) AddFooterValues();
    band.Heights.push_back(height - std::max(0, y - Limit));
    StepWalk(pos);
  }
  band.End = pos;
  return band;
}

// A band's page (a new one but for the first): its lines afresh, the data set on the band's
// first record and the titles of page group Group on top.
TPolyBookmark TGridPrintRun::StartBandPage(const TBand& Band, Integer Group, Integer Top) {
  // The first band uses the page the document already opened. Every page group goes back to the
  // band's first record because each group prints the same rows.
  if (!FCounting && FPrinter->GetAborted()) throw EAbort(QStringLiteral("Printing aborted"));
  if (FFirstPage) FFirstPage = false;
  else StartNewPage();
  FLines.clear();
  TPolyBookmark pos = Band.Start;
  if (pos.IsDataRow) MoveTo(pos.Bookmark);
  PrintTitles(Group, Top);
  return pos;
}

Integer TGridPrintRun::PrintBand(const TBand& Band, Integer Top) {
  Integer bottom = Top;
  for (Integer group = 0; group < Integer(FPageGroups.size()); ++group) {
    TPolyBookmark pos = StartBandPage(Band, group, Top);
    const Integer first = GroupFirst(group), last = FPageGroups[size_t(group)];
    Integer y = Top;
    for (Integer row = 0; row < Integer(Band.Heights.size()); ++row) {
      const Integer rowBottom = y + Band.Heights[size_t(row)];
      Integer x = FPrintRect.Left;
      for (Integer c = first; c <= last; ++c) {
        const TRect cell(x, y, x + FClipped[size_t(c)], rowBottom);
        PrintCell(c, Mirrored(cell), pos, row, false);
        // The first column adds its left edge too. Every cell adds its bottom and right edges,
        // which DrawLines draws at the end of the page.
        if (c == first) AddLine({cell.TopLeft(), TPoint(cell.Left, cell.Bottom), cell.BottomRight(),
                                 TPoint(cell.Right, cell.Top)});
        else AddLine({TPoint(cell.Left, cell.Bottom), cell.BottomRight(), TPoint(cell.Right, cell.Top)});
        x = cell.Right;
        // Events are pumped after each cell while printing, never while counting.
        if (!FCounting) PumpEvents();
      }
      StepWalk(pos);
      y = rowBottom;
    }
    if (!FCounting) DrawLines();
    bottom = y;
  }
  // The last group's bottom, measured from the content area's top.
  return bottom - FContentRect.Top;
}

void TGridPrintRun::AddFooterValues() {
  // Each count grows by 1 for the current record if its field exists. Each sum grows by the
  // field's value, skipping nulls.
  const Integer columns = FColumns.Count();
  for (Integer r = 0; r < FGrid->FooterRowCount(); ++r)
    for (Integer c = 0; c < columns; ++c) {
      TColumnX* column = FColumns[c];
      const TFooterValueType kind = column->FooterAt(r)->ValueType();
      if (kind != fvtSum && kind != fvtCount) continue;
      TField* field = FooterField(column, r);
      if (!field) continue;
      Currency& value = FFooterValues[size_t(c + columns * r)];
      if (kind == fvtCount) value += Currency::FromInt64(1);
      else if (!field->IsNull()) value += Currency::FromDouble(field->AsFloat());
    }
}
