// Cell painting: each cell the base grid paints is classified and handed to the painter of
// its area (indicator, title with its multi-level bands, data, footer).
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCellText.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXRoutines.h"
#include "dbgrid/DBGridXUnmirrored.h"
#include "grid/ButtonFacesX.h"
#include "grid/FittedNumberX.h"
#include "grid/LibraryRoutinesX.h"
#include "grid/VerticalText.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SystemColors.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

bool IsActiveControlOfForm(TWinControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  return form && form->ActiveControl() == Control;
}
}  // namespace

void TCustomDBGridX::Paint() {
  if (UpdateLocked()) return;
  // The window system composes every paint off screen and shows it in one step, so a grid
  // that needs buffering paints directly; the flag keeps what its layout once called for.
  if (!FBufferedPaint && !DBGridXGlobals().BufferedPaintOff && NeedsBufferedPaint()) FBufferedPaint = true;
  // Every cell of an open row asks for its record part: the row is measured once a pass.
  FInPaintPass = true;
  FPaintedBandRow = -1;
  TScopeGuard forget([this] {
    FInPaintPass = false;
    FPaintedBandRow = -1;
  });
  TCustomGridX::Paint();
}

bool TCustomDBGridX::NeedsBufferedPaint() {
  return (!Flat() && IsThemingActive() && FOptionsX.Contains(dghFixed3D)) ||
         (TreeViewShown() && FOptions.Contains(dgRowLines)) || FRowPanel->Active() || FUseMultiTitle;
}

bool TCustomDBGridX::GridOrEditorFocused() {
  if (IsFocusOwner()) return true;
  TInplaceEdit* editor = InplaceEditor();
  return editor && editor->Focused();
}

bool TCustomDBGridX::PaintsFocusFrames() const { return FDefaultDrawing && !Designing() && IsFocusOwner(); }

bool TCustomDBGridX::DrawsFocusRect() { return PaintsFocusFrames() && FOptions.Contains(dgRowSelect); }

bool TCustomDBGridX::IsFirstVisibleColumn(Integer DataCol) const {
  return DataCol >= 0 && DataCol < FColumns->Count() && IsFirstVisibleColumn(FColumns->Items(DataCol));
}

bool TCustomDBGridX::IsFirstVisibleColumn(const TColumnX* Column) const {
  return Column && FVisibleColumns.Count() > 0 && FVisibleColumns[0] == Column;
}

void TCustomDBGridX::PaintCell(Integer ACol, Integer ARow, TGridDrawState State, TRect R) {
  Integer dataCol = 0, dataRow = 0;
  const TCellTypeX type = GetCellType(ACol, ARow, dataCol, dataRow);
  // Beside an open detail panel the current row's cells keep the record's own height; the
  // rest, beside the panel, shows the grid's colour with the tree lines and bands running on.
  // It is painted last, over whatever the record's part drew past its edge. A cell that covers
  // the line under its row is taller than the row by that line, which is no part of a panel.
  TRect beside;
  if (const Integer height = RecordBandHeight(ARow, dataRow); height < RowHeights(ARow)) {
    beside = TRect(R.Left, R.Top + height, R.Right, R.Bottom);
    R.Bottom = beside.Top;
  }
  TScopeGuard paintBeside([&] {
    // The indicator has no data column: the bands and tree lines stay out of it.
    if (!beside.IsEmpty()) PaintBesideDetailPanel(type.ColKind == cacIndicator ? -1 : dataCol, dataRow, beside);
  });
  if (type.ColKind == cacIndicator) {
    PaintIndicatorCell(ARow, dataRow, type.RowKind, R, State);
    return;
  }
  if (FRowPanel->Active() && dataCol == 0) {
    PaintRowPanelCell(ACol, ARow, type.RowKind, dataRow, R, State);
    return;
  }
  if (dataCol < 0 || dataCol >= FColumns->Count()) {
    Canvas()->Brush()->SetColor(type.RowKind == carData ? Color() : FixedColor());
    Canvas()->FillRect(R);
    return;
  }
  switch (type.RowKind) {
    case carTitle: PaintTitleCell(ACol, ARow, dataCol, R, State); break;
    case carFilter: PaintUnderTitleCell(ACol, ARow, dataCol, R, State); break;
    case carData:
      if (TGroupDataTreeNodeX* node = GroupNodeAtRow(ARow); node && node->IsGroupNode) {
        PaintGroupRow(dataCol, R, State, node);
        break;
      }
      PaintDataCell(ACol, ARow, dataCol, dataRow, R, State);
      break;
    case carFooter: PaintFooterCell(ACol, ARow, dataCol, dataRow, R, State); break;
  }
}

// Asked of every cell past the records: only a grid that shows no record at all asks the data
// set whether it is empty.
bool TCustomDBGridX::ShowsEmptyDataSet() const {
  return FDataLink->Active() && RecordRowCount() == 0 && DataSet()->IsEmpty();
}

// Measuring reads the row's record and its height rules, so a paint pass does it once for the
// open row; outside a pass it is measured each time.
Integer TCustomDBGridX::RecordBandHeight(Integer ARow, Integer DataRow) {
  if (!FRowDetailPanel->Shown() || ARow != Row()) return RowHeights(ARow);
  if (FPaintedBandRow == ARow) return FPaintedBandHeight;
  const Integer height = DataRowHeight(DataRow);
  if (FInPaintPass) {
    FPaintedBandRow = ARow;
    FPaintedBandHeight = height;
  }
  return height;
}

Integer TCustomDBGridX::WholeRowBottom(Integer DataRow, const TRect& R) const {
  return std::max(R.Bottom, R.Top + RowHeights(GridRowOfDataRow(DataRow)));
}

void TCustomDBGridX::PaintBesideDetailPanel(Integer DataCol, Integer DataRow, const TRect& R) {
  TCanvas* canvas = Canvas();
  const bool firstVisible = FRowPanel->Active() ? DataCol == 0 : IsFirstVisibleColumn(DataCol);
  // The row's own painter ran its group bands, and outside a row panel its tree indent, down
  // the whole row already.
  TRect rest = R;
  // Grouped, the first column's last pixel row is the row's line, which its indent drew.
  if (firstVisible && FDataGrouping->IsGroupingWorking()) {
    rest.Left += GroupBandsWidthAt(DataRow);
    rest.Bottom -= 1;
  }
  if (firstVisible && !FRowPanel->Active()) rest.Left += TreeNodeIndentOf(RecordIndexOfDataRow(DataRow));
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(rest);
  if (firstVisible && FRowPanel->Active()) PaintTreeLinesOnward(DataRow, rest);
}

bool TCustomDBGridX::EnterPaintedRecord(Integer DataRow, TPaintedRecordX& Record) {
  if (!DataRowShowsRecord(DataRow)) return false;
  Record.Current = IsActiveRow(DataRow);
  EnterRowRecord(DataRow);
  Record.RecNo = RecNoOfActiveRow(DataRow);
  // The row's record stays active for the painter, which leaves it with LeavePaintedRecord.
  return true;
}

void TCustomDBGridX::LeavePaintedRecord() { RestoreActiveRow(); }

void TCustomDBGridX::PaintRowPanelCell(Integer ACol, Integer ARow, TCellAreaRowX Kind, Integer DataRow, TRect R,
                                       TGridDrawState State) {
  switch (Kind) {
    case carTitle:
    case carFilter: PaintRowPanelTitle(ACol, ARow, R, State); break;
    case carData:
      if (TGroupDataTreeNodeX* node = GroupNodeAtRow(ARow); node && node->IsGroupNode) PaintGroupRow(0, R, State, node);
      else PaintRowPanelData(ACol, ARow, DataRow, R, State);
      break;
    case carFooter: PaintRowPanelFooter(ACol, ARow, DataRow, R, State); break;
  }
}

namespace {
// What the text writer is given for a cell's text: on a right-to-left grid's mirrored canvas
// texts are written unmirrored into the cell's place on the screen, with the margins swapped,
// and a column aligned right to left swaps the two alignments.
struct TCellTextArgs {
  TRect R;
  String Text;
  TAlignment Alignment;
  Integer LeftMargin;
  Integer RightMargin;
};

TCellTextArgs UnmirroredCellText(const TUnmirroredCanvas& Unmirrored, TBiDiMode Mode, const TRect& R, String Text,
                                 TAlignment Alignment, Integer LeftMargin, Integer RightMargin) {
  if (!Unmirrored.Mirrored()) return {R, std::move(Text), Alignment, LeftMargin, RightMargin};
  if (Mode == bdRightToLeft) {
    if (Alignment == taLeftJustify) Alignment = taRightJustify;
    else if (Alignment == taRightJustify) Alignment = taLeftJustify;
  }
  return {Unmirrored.Place(R), std::move(Text), Alignment, RightMargin, LeftMargin};
}

// A cut end of a number would show another number; it shows as a mark instead.
String FittedCellText(TCanvas* Canvas, const TRect& R, Integer DX, String Text, TAlignment Alignment, bool WordWrap,
                      bool EndEllipsis, Integer LeftMargin, Integer RightMargin, bool TextField) {
  if (WordWrap || EndEllipsis || TextField) return Text;
  return FittedNumberText(Canvas, Text,
                          R.Width() - DX - (Alignment == taRightJustify ? 3 : DX) - LeftMargin - RightMargin);
}
}  // namespace

void TCustomDBGridX::WriteCellText(TColumnX* Column, const TRect& R, bool FillRect, Integer DX, Integer DY,
                                   String Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                   bool EndEllipsis, Integer LeftMargin, Integer RightMargin, bool TextField) {
  TCanvas* canvas = Canvas();
  const TBiDiMode mode = Column ? Column->BiDiMode() : BiDiMode();
  Text = FittedCellText(canvas, R, DX, std::move(Text), Alignment, WordWrap, EndEllipsis, LeftMargin, RightMargin,
                        TextField);
  const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
  const TCellTextArgs text = UnmirroredCellText(unmirrored, mode, R, std::move(Text), Alignment, LeftMargin, RightMargin);
  WriteCellTextRaw(canvas, text.R, FillRect, DX, DY, text.Text, text.Alignment, Layout, WordWrap, EndEllipsis,
                   text.LeftMargin, text.RightMargin, mode != bdLeftToRight);
}

bool TCustomDBGridX::CellTextIsCut(TCanvas* ACanvas, TColumnX* Column, const TRect& R, Integer DX, Integer DY,
                                   const String& Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                   bool EndEllipsis, bool TextField, Integer& TextWidth) {
  const TBiDiMode mode = Column ? Column->BiDiMode() : BiDiMode();
  const String fitted = FittedCellText(ACanvas, R, DX, Text, Alignment, WordWrap, EndEllipsis, 0, 0, TextField);
  const TUnmirroredCanvas unmirrored(ACanvas, GridClientWidth());
  const TCellTextArgs text = UnmirroredCellText(unmirrored, mode, R, Text, Alignment, 0, 0);
  const bool cut = ::CellTextIsCut(ACanvas, text.R, DX, DY, text.Text, text.Alignment, Layout, WordWrap, EndEllipsis,
                                 text.LeftMargin, text.RightMargin, mode != bdLeftToRight, TextWidth);
  return cut || fitted != Text;
}

void TCustomDBGridX::MarkCellTextStart(TColumnX* Column, const TRect& R, Integer DX, Integer DY, String Text,
                                       Integer Count, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                       bool EndEllipsis, bool TextField, TColor MarkColor, TColor MarkFontColor) {
  TCanvas* canvas = Canvas();
  const TBiDiMode mode = Column->BiDiMode();
  Text = FittedCellText(canvas, R, DX, std::move(Text), Alignment, WordWrap, EndEllipsis, 0, 0, TextField);
  const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
  const TCellTextArgs text = UnmirroredCellText(unmirrored, mode, R, std::move(Text), Alignment, 0, 0);
  const TColor fontColor = canvas->Font()->Color(), brushColor = canvas->Brush()->Color();
  TScopeGuard restoreColors([&] {
    canvas->Font()->SetColor(fontColor);
    canvas->Brush()->SetColor(brushColor);
  });
  canvas->Font()->SetColor(MarkFontColor);
  for (const TRect& place : CellTextStartPlaces(canvas, text.R, DX, DY, text.Text, Count, text.Alignment, Layout,
                                                WordWrap, EndEllipsis, text.LeftMargin, text.RightMargin,
                                                mode != bdLeftToRight)) {
    TRect mark;
    if (!IntersectRect(mark, place, text.R)) continue;
    // The whole text is written again over the mark, so its letters stand where the cell's do.
    const Integer saved = canvas->SaveState();
    TScopeGuard restore([&] { canvas->RestoreState(saved); });
    canvas->IntersectClipRect(mark);
    canvas->Brush()->SetColor(MarkColor);
    canvas->FillRect(mark);
    WriteCellTextRaw(canvas, text.R, false, DX, DY, text.Text, text.Alignment, Layout, WordWrap, EndEllipsis,
                     text.LeftMargin, text.RightMargin, mode != bdLeftToRight);
  }
}

void TCustomDBGridX::PaintIndicatorCell(Integer ARow, Integer DataRow, TCellAreaRowX Kind, TRect R,
                                        TGridDrawState State) {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  TColor background = FixedColor();
  const Integer markWidth = FOptions.Contains(dgIndicator) ? (FOptionsX.Contains(dghShowRecNo) ? 9 : 11) : 0;
  const bool all = FSelection->SelectionKind() == gstAll;
  TPaintedRecordX record;
  const bool recordRow = Kind == carData && EnterPaintedRecord(DataRow, record);
  bool selected = all;
  if (recordRow) {
    // Only whole records show as selected in the indicator, and only in a multi-selecting grid.
    TScopeGuard leave([this] { LeavePaintedRecord(); });
    selected = FOptions.Contains(dgMultiSelect) && FSelection->SelectionKind() == gstRecordBookmarks
                   ? PaintedCellSelected(0, ARow, -1)
                   : FOptions.Contains(dgMultiSelect) && all;
  } else if (Kind == carData) {
    selected = FOptions.Contains(dgMultiSelect) && all;
  }
  PickFixedCellColors(0, ARow, TCellTypeX{cacIndicator, Kind}, selected, background, canvas->Font());
  canvas->Brush()->SetColor(background);
  canvas->FillRect(R);
  // The group cursor's group row is the current row too: it has the mark, though no record
  // (nor its selection) of its own.
  const bool current = recordRow ? record.Current : Kind == carData && GroupNodeAtRow(ARow) && IsActiveRow(DataRow);
  TDataSet* dataSet = DataSet();
  if (FOptions.Contains(dgIndicator) && current) {
    Integer mark = 0;
    if (dataSet->State() == dsEdit) mark = 2;
    else if (dataSet->State() == dsInsert) mark = 3;
    else if (selected) mark = 1;
    else if (FIncSearching) mark = 4;
    PaintIndicatorGlyph(mark, 0, 0, TRect(R.Right - markWidth, R.Top, R.Right, R.Bottom));
    FIndicatorRow = ARow;
  }
  if (recordRow && FOptionsX.Contains(dghShowRecNo) && record.RecNo >= 1 && !(current && dataSet->State() == dsInsert))
    WriteRecordNumber(record.RecNo, TRect(R.Left, R.Top, R.Right - markWidth, R.Bottom));
  // The first footer row counts the records.
  if (Kind == carFooter && DataRow == 0 && FOptionsX.Contains(dghShowRecNo) && FDataLink->Active() &&
      DataSet()->State() != dsInsert && DataSet()->AllRowsFetched()) {
    const Integer count = DataSet()->RecordCount();
    if (count >= 1) WriteRecordNumber(count, TRect(R.Left, R.Top, R.Right - markWidth, R.Bottom));
  }
  const Integer press = Kind == carTitle && FIndicatorTitlePressed ? 1 : 0;
  if (Kind == carTitle && FIndicatorTitle->ShowDropDownSign())
    PaintIndicatorDropDownSign(press || selected,
                               TRect(R.Right - 12 + 2 * press, R.Top + 2 * press, R.Right, R.Bottom));
  if (CellHas3DLook(0, ARow, State)) {
    canvas->Brush()->SetColor(background);
    PaintCellFrame3D(canvas, R, false, true, false, press);
  }
}

// A number in the grid's font one point smaller, centred in R over what is painted there.
void TCustomDBGridX::WriteRecordNumber(Integer Number, TRect R) {
  TCanvas* canvas = Canvas();
  TFont small;
  small.Assign(canvas->Font());
  small.SetSize(Font()->Size() - 1);
  canvas->SetFont(&small);
  canvas->Brush()->SetStyle(bsClear);
  const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
  TRect place = unmirrored.Place(R);
  DrawText(canvas, QString::number(Number), place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  canvas->Brush()->SetStyle(bsSolid);
}

// A title cell: its look is settled first (pressed, caption, colours, sort marker), then its
// content is painted, then the bands of a multi-level title above it.
void TCustomDBGridX::PaintTitleCell(Integer ACol, Integer ARow, Integer DataCol, TRect R, TGridDrawState State) {
  TColumnX* column = FColumns->Items(DataCol);
  THeadTreeNode* leaf = MultiTitleActive() ? LeafOf(column) : nullptr;
  TDBGirdDrawTitleStateX title = TitleDrawState(ACol, ARow, column, leaf, State);
  // The grid leaves out the column lines of multi-level titles and lets the cell cover them;
  // the leaf keeps to its column's width, its frame lined up with the bands above, and draws
  // its own line where the grid's would be.
  const bool ownLine = leaf && FOptions.Contains(dgColLines);
  if (ownLine) R.Right -= 1;
  TRect cell = R;
  if (leaf) cell.Top = std::max(R.Top, R.Bottom - leaf->BandHeight + 1);
  PaintTitleContent(column, cell, title, State, leaf && R.Top + HotTrackOffset().Y < cell.Top);
  if (leaf) PaintTitleBands(ACol, ARow, column, leaf, R, cell.Top, title);
  if (ownLine) PaintTitleRightLine(ACol, ARow, R, cell.Top);
}

TDBGirdDrawTitleStateX TCustomDBGridX::TitleDrawState(Integer ACol, Integer ARow, TColumnX* Column,
                                                      THeadTreeNode* Leaf, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  TDBGirdDrawTitleStateX title;
  title.Raised = CellHas3DLook(ACol, ARow, State);
  title.Color = Column->Title()->Color();
  title.SortMarker = Column->Title()->SortMarker();
  title.Down = FTitlePressedShown && FPressedTitleDataCol == Column->Index();
  if (OnGetBtnParams && Column->Field()) {
    OnGetBtnParams(this, Column, canvas->Font(), title.Color, title.SortMarker, title.Down);
    canvas->SetFont(Column->Title()->Font());
    OnGetBtnParams(this, Column, canvas->Font(), title.Color, title.SortMarker, title.Down);
  } else {
    canvas->SetFont(Column->Title()->Font());
  }
  title.InSelection = PaintedCellSelected(ACol, ARow, Column->Index());
  TFont* font = canvas->Font();
  title.Highlighted =
      PickFixedCellColors(ACol, ARow, TCellTypeX{cacData, carTitle}, title.InSelection, title.Color, font);
  title.FontCharset = font->Charset();
  title.FontColor = font->Color();
  title.FontSize = font->Size();
  title.FontName = font->Name();
  title.FontStyle = font->Style();
  title.Caption = Leaf ? Leaf->Caption : Column->Title()->Caption();
  title.MultiLine = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
  title.Orientation = Column->Title()->Orientation();
  title.HasFilterButton = FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterX;
  return title;
}

// The inside of a title cell: caption (or image), sort marker with the column's place in a
// sort by several columns, the in-title filter button, and the raised frame.
void TCustomDBGridX::PaintTitleContent(TColumnX* Column, const TRect& Cell, TDBGirdDrawTitleStateX& Title,
                                       TGridDrawState State, bool PointerOnUpperBand) {
  // The caption takes the font the look settled, over the title's own.
  Canvas()->SetFont(Column->Title()->Font());
  TFont* font = Canvas()->Font();
  font->SetCharset(Title.FontCharset);
  font->SetColor(Title.FontColor);
  // A size in points may stand for more than one pixel height: an unchanged size keeps the title's.
  if (font->Size() != Title.FontSize) font->SetSize(Title.FontSize);
  font->SetName(Title.FontName);
  font->SetStyle(Title.FontStyle);
  Canvas()->Brush()->SetColor(Title.Color);
  TTitleContentLayoutX layout = LayoutTitleContent(Column, Cell, Title);
  PaintTitleCaption(Column, Cell, Title, layout);
  if (Title.SortMarker != smNoneX) PaintTitleSortMarker(Cell, Title, layout);
  if (Title.HasFilterButton) PaintTitleFilterButton(Column, Cell, Title, layout, State, PointerOnUpperBand);
  if (Title.Raised) {
    Canvas()->Brush()->SetColor(Title.Color);
    PaintCellFrame3D(Canvas(), Cell, false, true, Title.Highlighted, Title.Down);
  }
}

TCustomDBGridX::TTitleContentLayoutX TCustomDBGridX::LayoutTitleContent(TColumnX* Column, const TRect& Cell,
                                                                        const TDBGirdDrawTitleStateX& Title) {
  TTitleContentLayoutX layout;
  layout.DX = Title.Raised ? 1 : 2;
  layout.DY = Flat() ? layout.DX - 1 : layout.DX;
  // A pressed title button shows its face pushed in: its content moves right and down.
  layout.Press = Title.Down ? (MultiTitleActive() || FTitleHeight != 0 || FTitleLines != 0 ? 2 : 1) : 0;
  layout.Inner = Title.Raised ? RaisedCellInside(Cell) : Cell;
  // The caption stands inside a raised title's frame, as a raised data cell's text does.
  layout.Text = layout.Inner;
  // The in-title filter button takes the right end of the cell's inner part.
  layout.ButtonStrip = TRect(layout.Inner.Right, layout.Inner.Top, layout.Inner.Right, layout.Inner.Bottom);
  if (Title.HasFilterButton) {
    layout.ButtonStrip.Left -=
        std::min(Flat() ? FlatButtonWidth + 1 : GetSystemMetrics(SM_CXVSCROLL), layout.Inner.Width() / 2);
    layout.Text.Right = layout.ButtonStrip.Left;
  }
  layout.ImageIndex = FTitleImages ? Column->Title()->ImageIndex() : -1;
  layout.MarkerRight = Title.HasFilterButton ? layout.ButtonStrip.Left : layout.Inner.Right;
  // The sort marker, and the column's place in a sort by several columns, go right of the
  // caption. A title that would keep its text narrower than the marker gives back the
  // marker's room but for the number's, and then, still too narrow, the number's as well.
  layout.ShowMarker = Title.SortMarker != smNoneX;
  if (layout.ShowMarker) {
    TColumnTitleX* title = Column->Title();
    if (Title.ShowSortIndex) layout.NumberWidth = title->SortNumberWidth();
    const Integer imageWidth = DBGridXGlobals().SignImages->Width();
    layout.Text.Right -= 16;
    if (layout.Text.Width() < imageWidth) {
      layout.Text.Right += 14 - layout.NumberWidth;
      layout.ShowMarker = false;
    }
    if (layout.Text.Width() < imageWidth) {
      layout.Text.Right += layout.NumberWidth + 2;
      layout.NumberWidth = 0;
    }
    if (layout.NumberWidth > 0) layout.SortNumber = QString::number(title->SortIndex());
  }
  return layout;
}

void TCustomDBGridX::PaintTitleCaption(TColumnX* Column, const TRect& Cell, const TDBGirdDrawTitleStateX& Title,
                                       TTitleContentLayoutX& Layout) {
  TCanvas* canvas = Canvas();
  const Integer press = Layout.Press;
  // The strip the pushed-in caption leaves above it, down to where the caption starts now.
  if (press > 0) canvas->FillRect(TRect(Cell.Left, Cell.Top, Layout.Text.Right, Layout.Text.Top + press));
  Layout.Text.Top += press;
  TRect& text = Layout.Text;
  if (text.Right <= text.Left) return;
  const String caption = Layout.ImageIndex != -1 ? String() : Title.Caption;
  if (Title.Orientation == tohVertical) {
    canvas->FillRect(text);
    const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
    DrawTextVertically(canvas, unmirrored.Place(TRect(text.Left + press, text.Top, text.Right + press, text.Bottom)),
                       false, false, Column->Title()->EndEllipsis(), tlBottom, taCenter, caption, Layout.DY + 2,
                       Layout.DX);
  } else if (Title.MultiLine) {
    WriteTitleCaption(Column, text, Layout.DX, caption, Column->Title()->Alignment(), Column->Title()->EndEllipsis(),
                      press);
  } else {
    WriteCellText(Column, text, true, Layout.DX, Layout.DY, caption, Column->Title()->Alignment(), tlTop, false,
                  Column->Title()->EndEllipsis(), press, -press);
  }
  if (Layout.ImageIndex != -1)
    PaintTitleImage(TRect(text.Left + press, text.Top, text.Right + press, text.Bottom), Layout.DX,
                    Column->Title()->Alignment(), Layout.ImageIndex);
}

void TCustomDBGridX::PaintTitleSortMarker(const TRect& Cell, const TDBGirdDrawTitleStateX& Title,
                                          const TTitleContentLayoutX& Layout) {
  TCanvas* canvas = Canvas();
  TImageList* signs = DBGridXGlobals().SignImages.get();
  const Integer press = Layout.Press;
  TRect markRect(std::max(Cell.Left, Layout.Text.Right), Cell.Top, Layout.MarkerRight, Cell.Bottom);
  canvas->FillRect(markRect);
  const Integer markX = Layout.MarkerRight + press - signs->Width() - Layout.NumberWidth - 2;
  const Integer markY = (Cell.Top + Cell.Bottom - signs->Height()) / 2 + press;
  if (Layout.ShowMarker) signs->Draw(canvas, markX, markY, Title.SortMarker == smDownX ? 0 : 1);
  if (Layout.SortNumber.isEmpty()) return;
  const Integer saved = canvas->SaveState();
  canvas->SetFont(DBGridXGlobals().SortNumberFont.get());
  if (Title.Highlighted) canvas->Font()->SetColor(clWhite);
  canvas->Brush()->SetStyle(bsClear);
  const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
  const Integer numberX = markX + signs->Width();
  canvas->TextOut(unmirrored.Place(TRect(numberX, markY, numberX + Layout.NumberWidth, markY)).Left, markY,
                  Layout.SortNumber);
  canvas->RestoreState(saved);
}

void TCustomDBGridX::PaintTitleFilterButton(TColumnX* Column, const TRect& Cell, const TDBGirdDrawTitleStateX& Title,
                                            const TTitleContentLayoutX& Layout, TGridDrawState State,
                                            bool PointerOnUpperBand) {
  TCanvas* canvas = Canvas();
  const Integer press = Layout.Press;
  canvas->FillRect(TRect(Layout.ButtonStrip.Left, Cell.Top, Cell.Right, Cell.Bottom));
  TRect face = Layout.ButtonStrip;
  if (face.Height() > FEditButtonHeight) {
    face.Top = (face.Top + face.Bottom - FEditButtonHeight) / 2;
    face.Bottom = face.Top + FEditButtonHeight;
  }
  OffsetRect(face, press, press);
  // Opaque and pressed while its list is open, opaque under the pointer, half faded in a
  // hot title (not while the pointer is on an upper band), faint otherwise.
  const bool dropped = TitleFilterListOpen(Column);
  const bool hot = State.Contains(gdHotTrack) && NoMouseAction();
  const bool pointerOnFace = hot && FHotEditButton == 0;
  PaintFlatButtonSeparator(face, pointerOnFace, Title.Color);
  Integer look = 80;
  if (Designing()) look = 30;
  else if (dropped || pointerOnFace) look = 0;
  else if (hot && !PointerOnUpperBand) look = 30;
  PaintCellButton(face, Cell, Title.Color, look, dropped ? 1 : 0, FStyle ? FStyle->TitleFilterButtonStyle : 0,
                  pointerOnFace);
  if (!Column->STFilter()->ExpressionStr().isEmpty())
    PaintSortMarker(TRect(Layout.ButtonStrip.Left - 6 + press, Layout.Inner.Top + press,
                          Layout.ButtonStrip.Left + press, Layout.Inner.Top + 6 + press),
                    Title.Highlighted);
}

// The bands above the leaf: each ancestor spans its children; only the part above this
// cell is drawn, with the caption laid out over the full span.
void TCustomDBGridX::PaintTitleBands(Integer ACol, Integer ARow, TColumnX* Column, THeadTreeNode* Leaf,
                                     const TRect& R, Integer LeafTop, const TDBGirdDrawTitleStateX& Title) {
  TCanvas* canvas = Canvas();
  canvas->SetFont(FTitleFont.get());
  TColor color = Title.Color;
  if (Title.Highlighted) PickFixedCellColors(ACol, ARow, TCellTypeX{cacData, carTitle}, true, color, canvas->Font());
  const Integer dx = Title.Raised ? 1 : 2;
  const Integer line = FOptions.Contains(dgColLines) ? 1 : 0;
  THeadTreeNode* child = Leaf;
  Integer spanLeft = R.Left;
  Integer bottom = LeafTop - (FOptions.Contains(dgRowLines) ? 1 : 0);
  for (THeadTreeNode* band = Leaf->Parent; band && band->Parent; child = band, band = band->Parent) {
    for (THeadTreeNode* sibling = band->FirstChild; sibling != child; sibling = sibling->NextSibling)
      spanLeft -= sibling->BandWidth + line;
    const Integer top = bottom - band->BandHeight + 1;
    TRect span(spanLeft, top, spanLeft + band->BandWidth, bottom);
    // Where the band goes on past this cell, the column line right of it is the band's too.
    TRect part(std::max(span.Left, R.Left), top, std::min(span.Right, R.Right + line), bottom);
    if (part.Right > part.Left && part.Bottom > part.Top) {
      canvas->Brush()->SetColor(color);
      const Integer saved = canvas->SaveState();
      canvas->IntersectClipRect(part);
      WriteTitleCaption(nullptr, span, dx, band->Caption, taCenter, Column->Title()->EndEllipsis());
      // The band's frame is closed only on the sides where the band ends in this cell.
      if (FOptionsX.Contains(dghFixed3D))
        DrawFixedCellFrame(canvas, part, span.Right <= R.Right + line, span.Left >= R.Left, false);
      canvas->RestoreState(saved);
      canvas->Pen()->SetColor(LineColors()->AreaLineColor(ACol, ARow));
      if (FOptions.Contains(dgRowLines)) {
        canvas->MoveTo(part.Left, bottom);
        canvas->LineTo(part.Right + 1, bottom);
      }
      if (line && span.Right >= R.Left && span.Right <= R.Right)
        GridPolyline({TPoint{span.Right, top}, TPoint{span.Right, bottom + 1}});
    }
    band->BandPainted = true;
    bottom = top - (FOptions.Contains(dgRowLines) ? 1 : 0);
  }
}

// Multi-level titles draw their own vertical lines, in the colour of the grid's lines there:
// the leaf's right edge down the whole cell.
void TCustomDBGridX::PaintTitleRightLine(Integer ACol, Integer ARow, const TRect& R, Integer LeafTop) {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(LineColors()->AreaLineColor(ACol, ARow));
  GridPolyline({TPoint{R.Right, LeafTop}, TPoint{R.Right, R.Bottom}});
}

// A filter cell shows its column's condition in blue on a tinted window colour, with the
// drop-down button at its right end; other cells of the row take the title colour.
void TCustomDBGridX::PaintUnderTitleCell(Integer ACol, Integer ARow, Integer DataCol, TRect R, TGridDrawState State) {
  TColumnX* column = FColumns->Items(DataCol);
  TCanvas* canvas = Canvas();
  TSTColumnFilterX* filter = column->STFilter();
  const bool selected = PaintedCellSelected(ACol, ARow, DataCol);
  const TCellTypeX type{cacData, carFilter};
  if (!IsFilterRowCell(ACol, ARow) || !CanFilterColumn(DataCol)) {
    TColor background = column->Title()->Color();
    const bool highlighted = PickFixedCellColors(ACol, ARow, type, selected, background, canvas->Font());
    canvas->Brush()->SetColor(background);
    canvas->FillRect(R);
    if (CellHas3DLook(ACol, ARow, State)) PaintCellFrame3D(canvas, R, false, true, highlighted, false);
    return;
  }
  // A column narrower than the button shows what fits of it; its neighbour stays its own.
  const Integer saved = canvas->SaveState();
  TScopeGuard restore([&] { canvas->RestoreState(saved); });
  canvas->IntersectClipRect(R);
  canvas->Pen()->SetColor(clBlack);
  canvas->SetFont(Font());
  canvas->Font()->SetColor(clBlue);
  TColor background = BlendColors(clWindow, FixedColor(), 8);
  PickFixedCellColors(ACol, ARow, type, selected, background, canvas->Font());
  canvas->Brush()->SetColor(background);
  const Integer buttonWidth = Flat() ? FlatButtonWidth : GetSystemMetrics(SM_CXVSCROLL);
  const bool button = filter->HasDropDownButton();
  TRect textPart = R;
  if (button) textPart.Right -= buttonWidth + (Flat() ? 1 : 0);
  const Integer dx = 2, dy = Flat() ? 1 : 2;
  WriteCellText(column, textPart, true, dx, dy, FilterTextOf(DataCol), taLeftJustify, column->Layout(), false,
                false);
  if (!button) return;
  // Through the grid's lines, which a right-to-left grid's mirrored canvas would otherwise
  // set a pixel into the text part.
  if (Flat()) GridPolyline({TPoint{textPart.Right, R.Top}, TPoint{textPart.Right, R.Bottom}});
  const TRect face(R.Right - buttonWidth, R.Top, R.Right, R.Top + std::min(FEditButtonHeight, R.Height()));
  const bool editorOpen = FFilterEdit && FFilterEdit->Visible() && FFilterCol == DataCol;
  const Integer look = Designing() ? 30 : editorOpen ? 0 : State.Contains(gdHotTrack) ? 30 : 80;
  PaintCellButton(face, R, background, look, 0);
  canvas->FillRect(TRect(face.Left, face.Bottom, face.Right, R.Bottom));
}

void TCustomDBGridX::FireGetCellParams(TColumnX* Column, TFont* AFont, TColor& Background, TGridDrawState State) {
  if (OnGetCellParams) OnGetCellParams(this, Column, AFont, Background, State);
}

void TCustomDBGridX::FireGetFooterParams(Integer DataCol, Integer Row, TColumnX* Column, TFont* AFont,
                                         TColor& Background, TAlignment& Alignment, TGridDrawState State,
                                         String& Text) {
  if (OnGetFooterParams) OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

void TCustomDBGridX::FireDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGridX::FireDrawColumnCell(const TRect& Rect, Integer DataCol, TColumnX* Column, TGridDrawState State) {
  if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridX::PaintDataCell(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow, TRect R,
                                   TGridDrawState State) {
  TColumnX* column = FColumns->Items(DataCol);
  TCanvas* canvas = Canvas();
  canvas->SetFont(column->Font());
  canvas->Brush()->SetColor(column->Color());
  TPaintedRecordX record;
  // An open but empty data set still paints its blank row whole, with no record to enter.
  const bool entered = EnterPaintedRecord(DataRow, record);
  if (!entered && !ShowsEmptyDataSet()) {
    canvas->FillRect(R);
    return;
  }
  if (!entered) record.Current = IsActiveRow(DataRow);
  TScopeGuard leave([this, entered] {
    if (entered) LeavePaintedRecord();
  });
  // The first visible column leads with the row's group bands (the row panel makes room for
  // them itself), its tree lines and its expand button: only in a row that shows a record.
  const bool firstVisible = IsFirstVisibleColumn(DataCol);
  if (firstVisible && GroupBandsBeforeTree() > 0) {
    PaintGroupIndent(DataRow, R, FDataGrouping->ActiveLevelCount());
    canvas->Brush()->SetColor(column->Color());
    R.Bottom -= 1;
    R.Left += FGroupIndentWidth;
  }
  TColor background = column->Color();
  // A data set that cannot number its records is counted by the sum list's virtual records.
  const bool virtualNumbers = !DataSet()->IsSequenced() && FSumList->Active() && FSumList->VirtualRecords();
  if (column->Color() == Color() && OddRowColor() != EvenRowColor() && (DataSet()->IsSequenced() || virtualNumbers)) {
    const Integer recNo = virtualNumbers ? FSumList->GetVirtualRecNo() : record.RecNo;
    background = recNo % 2 == 1 ? OddRowColor() : EvenRowColor();
  }
  column->FillCellParams(FCellParams.get());
  FCellParams->Background = background;
  FCellParams->State = State;
  FCellParams->Col = ACol;
  FCellParams->Row = ARow;
  FCellParams->CellRect = R;
  FCellParams->DrawAsFixed = false;
  FCellParams->BackgroundSet = false;
  FCellParamsFont->Assign(column->Font());
  FireGetCellParams(column, FCellParamsFont.get(), FCellParams->Background, State);
  column->FireGetCellParams(false, FCellParams.get());
  if (firstVisible) {
    // The tree lines and the button tell the current row by the grid's own current record.
    if (entered) LeavePaintedRecord();
    TScopeGuard enterAgain([&] {
      if (entered) EnterPaintedRecord(DataRow, record);
    });
    if (TreeViewShown()) {
      PaintTreeLines(DataRow, R, State);
      R.Left += TreeNodeIndentOf(RecordIndexOfDataRow(DataRow));
    }
    if (RowHasDetailPanel(DataRow)) {
      R.Left += PaintRowDetailArea(DataRow, State, R);
    } else if (FRowDetailPanel->Active()) {
      // A row refused a panel keeps the button's place, empty.
      canvas->Brush()->SetColor(background);
      canvas->FillRect(TRect(R.Left, R.Top, std::min(R.Left + DetailButtonWidth, R.Right), R.Bottom));
      R.Left += DetailButtonWidth;
    }
  }
  bool processed = false;
  if (OnAdvDrawDataCell) OnAdvDrawDataCell(this, {ACol, ARow}, {DataCol, DataRow}, column, R, *FCellParams, processed);
  if (!processed && column->OnAdvDrawDataCell)
    column->OnAdvDrawDataCell(this, {ACol, ARow}, {DataCol, DataRow}, column, R, *FCellParams, processed);
  if (!processed) DefaultDataCellDrawing(ACol, ARow, DataCol, DataRow, R, column, record);
  // The frame goes over whatever the handlers painted, by the state they left in the cell's
  // parameters.
  if (PaintsFocusFrames() && !FOptions.Contains(dgRowSelect) && FCellParams->State.Contains(gdFocused) &&
      FUpdateLock == 0 && IsActiveControlOfForm(this) && (!FStyle || FStyle->ShowFocusRect))
    DrawFocusRect(canvas, R);
}

void TCustomDBGridX::DefaultDataCellDrawing(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow, TRect R,
                                            TColumnX* Column, const TPaintedRecordX& Record) {
  TCanvas* canvas = Canvas();
  TColCellParamsX& params = *FCellParams;
  const auto fireDrawEvents = [&] {
    if (!Column->Stored()) FireDrawDataCell(R, Column->Field(), params.State);
    FireDrawColumnCell(R, DataCol, Column, params.State);
  };
  canvas->SetFont(FCellParamsFont.get());
  // A cell drawn as fixed takes the fixed colour unless a handler gave it one; a handler's
  // colour stays in the current cell; every other cell shows whether it is selected.
  const bool fixedColour = params.DrawAsFixed && !params.BackgroundSet;
  TColor background = fixedColour ? FixedColor() : params.Background;
  const bool currentCell = Record.Current && (DataCol == SelectedIndex() || FOptions.Contains(dgRowSelect));
  if (!fixedColour && !(params.BackgroundSet && currentCell) &&
      PickDataCellColors(DataCol, DataRow, canvas->Font(), background, params.State))
    params.State.Include(gdSelected);
  canvas->Brush()->SetColor(background);
  if (params.DrawAsFixed) {
    PaintCellAsFixed(ACol, ARow, R, params.State);
    fireDrawEvents();
    return;
  }
  const TDataCellTextX layout = DataCellTextLayout(Column, {ACol, ARow}, DataRow, R, params.State, Record.Current);
  bool eraseLineAbove = false, eraseLineBelow = false;
  HideDuplicate(Column, DataRow, eraseLineAbove, eraseLineBelow);
  const bool textField = HoldsTextField(Column);
  const TColumnX::TCellKindX kind = Column->CellKind();
  const bool showsText = ShowsText(Column);
  if (FDefaultDrawing && !R.IsEmpty()) {
    if (showsText) {
      // An image beside the text stands in a strip of the column's colour at the left.
      if (layout.Images) {
        canvas->Brush()->SetColor(Column->Color());
        PaintImageCell(layout.Images, TRect(layout.Inner.Left, layout.Inner.Top, layout.Text.Left, layout.Inner.Bottom),
                       params.ImageIndex);
        canvas->Brush()->SetColor(background);
      }
      WriteCellText(Column, layout.Text, true, layout.DX, layout.DY, params.Text, TAlignment(params.Alignment),
                    Column->Layout(), layout.WordWrap, Column->EndEllipsis(), 0, 0, textField);
    } else if (kind == TColumnX::ckGraphic) {
      PaintGraphicOrMemo(Column, layout.Content);
    } else if (kind == TColumnX::ckCheckbox) {
      PaintCheckBoxCell(layout.Content, params.CheckboxState);
    } else {
      PaintImageCell(Column->ImageList(), layout.Content, params.ImageIndex);
    }
  }
  if (layout.ShowsButtons) {
    // Opaque on the focused cell (or the highlighted current row), half faded in a hot
    // cell, faint elsewhere.
    Integer look = 80;
    if (Designing()) look = 30;
    else if (!FFilterEditMode &&
             (params.State.Contains(gdFocused) || (FOptionsX.Contains(dghRowHighlight) && Record.Current)))
      look = 0;
    else if (params.State.Contains(gdHotTrack)) look = 30;
    // A row panel's cell holds a cell of each column: only the hot column's buttons light.
    const bool inHotCell = HotTrackCell().Y == ARow && CellInHotColumn(ACol, DataCol);
    PaintCellEditButtons(inHotCell, R, layout.Buttons, look, background);
  }
  if (Record.Current) PaintRequiredMark(Column, R);
  fireDrawEvents();
  if (showsText && Record.Current && FIncSearching && DataCol == SelectedIndex() && params.State.Contains(gdFocused))
    PaintIncSearchText(Column, layout.Text, layout.DX, layout.DY, layout.WordWrap, textField);
  EraseDuplicateLines(Column, {ACol, ARow}, R, eraseLineAbove, eraseLineBelow);
  if (layout.Raised) {
    canvas->Brush()->SetColor(background);
    PaintCellFrame3D(canvas, R, false, true, false, false);
  }
}

bool TCustomDBGridX::ShowsText(const TColumnX* Column) {
  const TColumnX::TCellKindX kind = Column->CellKind();
  return kind != TColumnX::ckGraphic && kind != TColumnX::ckCheckbox && kind != TColumnX::ckImageList;
}

bool TCustomDBGridX::HoldsTextField(TColumnX* Column) {
  TField* field = Column->Field();
  return field && !dynamic_cast<TNumericField*>(field);
}

TCustomDBGridX::TDataCellTextX TCustomDBGridX::DataCellTextLayout(TColumnX* Column, TGridCoord At, Integer DataRow,
                                                                  const TRect& Cell, TGridDrawState State,
                                                                  bool CurrentRow) {
  TDataCellTextX layout;
  layout.Raised = CellHas3DLook(At.X, At.Y, State);
  layout.DX = layout.Raised ? 1 : 2;
  layout.DY = Flat() ? layout.DX - 1 : layout.DX;
  layout.Inner = layout.Raised ? RaisedCellInside(Cell) : Cell;
  layout.ShowsButtons = ShowsEditButtons(Column, CurrentRow, CurrentRow && Column->Index() == SelectedIndex());
  layout.Content = layout.Inner;
  if (layout.ShowsButtons) {
    layout.Buttons = CellButtonsLayout(Column, Cell, layout.Raised);
    layout.Content.Right = layout.Buttons.Strip.Left;
  }
  layout.Text = layout.Content;
  // An image beside the text takes a strip 4 pixels wider than itself; the text follows a
  // pixel past the strip.
  if (ShowsText(Column) && Column->ShowImageAndText()) layout.Images = Column->ImageList();
  if (layout.Images) {
    layout.Text.Left = std::min(layout.Content.Right, layout.Inner.Left + layout.Images->Width() + 4);
    layout.DX = 1;
  }
  layout.WordWrap = Column->WordWrap() && Column->WrapsInRow(RecordBandHeight(At.Y, DataRow));
  return layout;
}

// The inside of a raised cell, within its frame: a flat grid's frame takes only the top and
// left pixel from it.
TRect TCustomDBGridX::RaisedCellInside(const TRect& R) const {
  return Flat() ? TRect(R.Left + 1, R.Top + 1, R.Right, R.Bottom) : TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

// A data cell drawn like a fixed cell: the brush's colour and the fixed cells' frame, nothing
// else.
void TCustomDBGridX::PaintCellAsFixed(Integer ACol, Integer ARow, const TRect& R, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  canvas->FillRect(R);
  if (CellHas3DLook(ACol, ARow, State) || FOptionsX.Contains(dghFixed3D))
    PaintCellFrame3D(canvas, R, false, true, false, false);
}

// A check box of the platform's size, centred in the cell (at its left when the cell is narrower).
void TCustomDBGridX::PaintCheckBoxCell(const TRect& R, Integer CheckState) {
  TCanvas* canvas = Canvas();
  canvas->FillRect(R);
  const Integer left = std::max(R.Left, (R.Left + R.Right - CheckBoxGlyphWidth) / 2);
  const Integer top = std::max(R.Top, (R.Top + R.Bottom - CheckBoxGlyphHeight) / 2);
  DrawCellButton(canvas, TRect(left, top, left + CheckBoxGlyphWidth, top + CheckBoxGlyphHeight),
                 canvas->Brush()->Color(), fkCheckBoxX, 0, Flat(), false, true, CheckState);
}

void TCustomDBGridX::PaintImageCell(TCustomImageList* Images, const TRect& R, Integer ImageIndex) {
  TCanvas* canvas = Canvas();
  canvas->FillRect(R);
  if (!Images || ImageIndex < 0 || ImageIndex >= Images->Count()) return;
  DrawImageInRect(Images, nullptr, canvas, taCenter, 0, ImageIndex, R);
}

// The typed beginning of an incremental search marked in the search colours where the
// current cell's text shows it.
void TCustomDBGridX::PaintIncSearchText(TColumnX* Column, const TRect& R, Integer DX, Integer DY, bool WordWrap,
                                        bool TextField) {
  if (FIncSearchText.isEmpty() || Designing() || FUpdateLock != 0 || !IsActiveControlOfForm(this) ||
      !(FOptions.Contains(dgAlwaysShowSelection) || IsFocusOwner()))
    return;
  MarkCellTextStart(Column, R, DX, DY, FCellParams->Text, Integer(FIncSearchText.size()),
                    TAlignment(FCellParams->Alignment), Column->Layout(), WordWrap, Column->EndEllipsis(), TextField,
                    DBGridXGlobals().IncSearchColor, DBGridXGlobals().IncSearchFontColor);
}

// A red dotted line along the bottom of the current record's cell while a required field
// the column marks is still empty in an edited record.
void TCustomDBGridX::PaintRequiredMark(TColumnX* Column, const TRect& R) {
  TField* field = Column->Field();
  if (!field || !Column->HighlightRequired()) return;
  bool draw = InEditModes(DataSet()->State()) && field->Required() && field->IsNull();
  if (Column->OnCheckDrawRequiredState) Column->OnCheckDrawRequiredState(this, FCellParams->Text, draw);
  if (!draw) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clRed);
  canvas->Pen()->SetStyle(psDot);
  canvas->MoveTo(R.Left + 2, R.Bottom - 1);
  canvas->LineTo(R.Right - 3, R.Bottom - 1);
  canvas->Pen()->SetStyle(psSolid);
}

void TCustomDBGridX::PaintFooterCell(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow, TRect R,
                                     TGridDrawState State) {
  TColumnX* column = FColumns->Items(DataCol);
  TColumnFooterX* footer = column->FooterAt(DataRow);
  TCanvas* canvas = Canvas();
  canvas->SetFont(footer->Font());
  TColor background = footer->Color();
  TAlignment alignment = footer->Alignment();
  // Totals still waiting for records show blank, not as the totals of the rows read so far.
  String text = FooterAwaitsRows(footer) ? String() : FooterValueText(DataRow, DataCol);
  FireGetFooterParams(DataCol, DataRow, column, canvas->Font(), background, alignment, State, text);
  PickFixedCellColors(ACol, ARow, TCellTypeX{cacData, carFooter}, PaintedCellSelected(ACol, ARow, DataCol), background,
                      canvas->Font());
  canvas->Brush()->SetColor(background);
  const bool raised = CellHas3DLook(ACol, ARow, State);
  const Integer dx = raised ? 1 : 2;
  const Integer dy = Flat() ? dx - 1 : dx;
  if (FDefaultDrawing)
    WriteCellText(column, raised ? RaisedCellInside(R) : R, true, dx, dy, text, alignment, column->Layout(),
                  footer->WordWrap() && FTallRows, footer->EndEllipsis());
  if (raised) {
    canvas->Brush()->SetColor(background);
    PaintCellFrame3D(canvas, R, false, true, false, false);
  }
  if (OnDrawFooterCell) OnDrawFooterCell(this, DataCol, DataRow, column, R, State);
}
