// Hints over the grid: a title's own hint, and tool-tips that show the whole text of a title,
// data or footer cell that does not fit, over the cell and in the cell's font, so that they
// read as the cell grown to its text.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXRoutines.h"
#include "dbgrid/DBGridXToolTipsWindow.h"
#include "dbgrid/DBGridXUnmirrored.h"
#include "grid/ButtonFacesX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/SystemColors.h"
#include <algorithm>

namespace {
THintWindowFactory ToolTipsWindowClass(bool RightAnchored) {
  return [RightAnchored] { return new dbgridx::TToolTipsWindow(nullptr, RightAnchored); };
}
}  // namespace

TFont* TCustomDBGridX::HintFont() {
  if (!FHintFont) FHintFont = std::make_unique<TFont>();
  return FHintFont.get();
}

bool TCustomDBGridX::CellTextDoesNotFit(TFont* AFont, const TRect& Rect, const String& Text, bool WordWrap,
                                        Integer Margin, Integer& TextWidth, Integer& TextHeight) {
  TCanvas measure;
  measure.SetFont(AFont);
  return TextExceedsRect(0, &measure, Margin, Margin, Text, Rect, WordWrap, TextWidth, TextHeight);
}

Integer TCustomDBGridX::TitleReservedWidth(TColumnX* Column) const {
  return Column->Title()->SortMarkerWidth() + Column->Title()->FilterButtonWidth();
}

void TCustomDBGridX::CMHintShowPause(TMessage& Message) {
  const TGridCoord cell = CellAtPoint(FMovePoint.X, FMovePoint.Y);
  if (cell.X < FIndicatorColCount || cell.X >= ColCount() || cell.Y < 0 || cell.Y >= FullRowCount()) return;
  Integer& pause = *reinterpret_cast<Integer*>(Message.LParam);
  const Integer appPause = Application ? Application->HintPause() : pause;
  pause = appPause;
  Integer dataCol = -1, dataRow = -1;
  const TCellTypeX type = GetCellType(cell.X, cell.Y, dataCol, dataRow);
  TRect r;
  if (!DataCellUnder(cell, type.RowKind, FMovePoint, dataCol, r)) return;
  TColumnX* column = FColumns->Items(dataCol);
  const TPoint inCell{FMovePoint.X - r.Left, FMovePoint.Y - r.Top};
  const TPoint screen = ClientToScreen(FMovePoint);
  bool processed = false;
  if (OnHintShowPause) OnHintShowPause(this, screen, cell, inCell, column, pause, processed);
  if (!processed && column->OnHintShowPause) column->OnHintShowPause(this, screen, cell, inCell, column, pause, processed);
  if (processed) return;
  bool atOnce = false;
  if (type.RowKind == carFooter) atOnce = column->FooterAt(dataRow)->ToolTips();
  else if (type.RowKind == carData) atOnce = FDataLink->Active() && column->ToolTips();
  else if (type.RowKind == carTitle) atOnce = column->Title()->ToolTips() && column->Title()->Hint().isEmpty();
  pause = atOnce ? 0 : appPause;
}

void TCustomDBGridX::CMHintShow(TMessage& Message) {
  TCustomGridX::Dispatch(Message);
  if (Message.Result != 0) return;
  THintInfo& info = *reinterpret_cast<THintInfo*>(Message.LParam);
  const TGridCoord cell = CellAtPoint(info.CursorPos.X, info.CursorPos.Y);
  if (cell.X < FIndicatorColCount || cell.X >= ColCount() || cell.Y < 0 || cell.Y >= FullRowCount()) return;
  Integer dataCol = -1, dataRow = -1;
  const TCellTypeX type = GetCellType(cell.X, cell.Y, dataCol, dataRow);
  TRect r;
  if (!DataCellUnder(cell, type.RowKind, info.CursorPos, dataCol, r)) return;
  TColumnX* column = FColumns->Items(dataCol);
  TColumnTitleX* title = column->Title();
  if (type.RowKind == carTitle && !title->Hint().isEmpty()) {
    info.HintStr = GetShortHint(title->Hint());
    info.CursorRect = r;
    return;
  }
  if (MouseCapture() || GetKeyState(VK_CONTROL) < 0) {
    info.HintStr.clear();
    return;
  }
  // The tip is worked out on the cell as the grid lays it out, which a right-to-left grid shows mirrored.
  r = ClientMirrored(r);
  if (type.RowKind == carTitle && title->ToolTips()) {
    String text = title->Caption();
    if (THeadTreeNode* leaf = MultiTitleActive() ? LeafOf(column) : nullptr) {
      text = leaf->Caption;
      const Integer bandTop = r.Bottom - leaf->BandHeight + 1;
      if (info.CursorPos.Y < bandTop) {
        info.HintStr.clear();
        return;
      }
      r.Top = bandTop;
    }
    const Integer reserved = TitleReservedWidth(column);
    if (reserved > 2) r.Right -= reserved;
    bool wrap = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
    if (title->Orientation() == tohVertical) {
      wrap = false;
      r = TRect(r.Top, r.Left, r.Bottom, r.Right);
    }
    PrepareTitleOrFooterHint(info, r, column, text, title->Font(), title->Alignment(), wrap);
  } else if (type.RowKind == carData && FDataLink->Active()) {
    PrepareDataHint(info, cell, dataCol, r);
  } else if (type.RowKind == carFooter && column->FooterAt(dataRow)->ToolTips()) {
    TColumnFooterX* footer = column->FooterAt(dataRow);
    TFont font;
    font.Assign(footer->Font());
    TColor color = footer->Color();
    TAlignment alignment = footer->Alignment();
    String text = FooterValueText(dataRow, dataCol);
    FireGetFooterParams(dataCol, dataRow, column, &font, color, alignment, {}, text);
    info.HintColor = color;
    PrepareTitleOrFooterHint(info, r, column, text, &font, alignment, footer->WordWrap() && FTallRows);
  }
}

// Shows Text over the cell R when it does not fit, or when it is right-aligned and the column
// is cut off at the right of the visible area.
void TCustomDBGridX::PrepareTitleOrFooterHint(THintInfo& Info, const TRect& Cell, TColumnX* Column,
                                              const String& Text, TFont* AFont, TAlignment Alignment, bool WordWrap) {
  const Integer margin = Flat() ? 2 : 4;
  Integer textWidth = 0, textHeight = 0;
  const Integer columnRight = Cell.Left + Column->Width();
  const bool cutOff = Alignment == taRightJustify && columnRight - std::min(Cell.Right, GridClientWidth()) > 2;
  if (!CellTextDoesNotFit(AFont, Cell, Text, WordWrap, margin, textWidth, textHeight) && !cutOff) {
    Info.HintStr.clear();
    return;
  }
  Integer x = Cell.Left - 1;
  if (Alignment == taRightJustify) x = columnRight - textWidth - 6;
  else if (Alignment == taCenter) x = Cell.Left + (Cell.Width() - textWidth) / 2 - 3;
  const Integer y = Cell.Top - (Flat() ? 2 : 1);
  Info.HintStr = Text;
  Info.CursorRect = ClientMirrored(Cell);
  if (WordWrap) Info.HintMaxWidth = Cell.Width() - 4;
  HintFont()->Assign(AFont);
  Info.HintPos = ClientToScreen(PlacedHintPos(TPoint{x, y}));
  Info.HintData = HintFont();
  Info.HintWindowClass = ToolTipsWindowClass(RightToLeft());
}

TRect TCustomDBGridX::ClientMirrored(const TRect& R) const {
  return RightToLeft() ? MirroredAcross(GridClientWidth(), R) : R;
}

// Where a tip placed at Pos on the grid's layout shows: a right-to-left grid mirrors the
// layout, and with it the tip's window, whose right edge then stands at the point given.
TPoint TCustomDBGridX::PlacedHintPos(TPoint Pos) const {
  return RightToLeft() ? TPoint{GridClientWidth() - Pos.X, Pos.Y} : Pos;
}

bool TCustomDBGridX::PrepareDataHint(THintInfo& Info, TGridCoord Cell, Integer DataCol, TRect R) {
  TColumnX* column = FColumns->Items(DataCol);
  const Integer dataRow = DataRowOfGridRow(Cell.Y);
  // A group row shows no tool-tip; a row's record is whatever the grid's row mode shows there.
  if (!DataRowShowsRecord(dataRow)) {
    Info.HintStr.clear();
    return false;
  }
  // The row's own data ends where an open detail panel starts.
  R.Bottom = std::min(R.Bottom, R.Top + RecordBandHeight(Cell.Y, dataRow));
  TDBGridXDataHintParams params;
  params.HintPos = ScreenToClient(Info.HintPos);
  params.HintMaxWidth = Info.HintMaxWidth;
  params.HintColor = Info.HintColor;
  params.CursorRect = Info.CursorRect;
  params.ReshowTimeout = Info.ReshowTimeout;
  params.HideTimeout = Info.HideTimeout;
  HintFont()->Assign(Screen ? Screen->HintFont() : Font());
  params.HintFont = HintFont();
  // R stands where the cell is painted, which a right-to-left grid mirrors, the cell's content
  // with it: the cursor is taken as it falls on that content.
  const Integer cursorX = R.Left + FromCellStart(ClientMirrored(R), Info.CursorPos.X);
  const TPoint inCell{cursorX - R.Left, Info.CursorPos.Y - R.Top};
  const TPoint screen = ClientToScreen(Info.CursorPos);
  const bool current = IsActiveRow(dataRow);
  bool placed = false;
  SetActiveRow(dataRow);
  {
    TScopeGuard restore([this] { RestoreActiveRow(); });
    bool processed = false;
    if (OnDataHintShow) OnDataHintShow(this, screen, Cell, inCell, column, params, processed);
    if (!processed && column->OnDataHintShow) column->OnDataHintShow(this, screen, Cell, inCell, column, params, processed);
    if (!processed && column->ToolTips()) {
      const TColumnX::TCellKindX kind = column->CellKind();
      const bool listCell = kind == TColumnX::ckImageList || kind == TColumnX::ckCheckbox;
      TColCellParamsX cellParams;
      column->FillCellParams(&cellParams);
      TFont font;
      font.Assign(column->Font());
      cellParams.Font = &font;
      FireGetCellParams(column, &font, cellParams.Background, {});
      column->FireGetCellParams(false, &cellParams);
      String text = cellParams.Text;
      if (listCell) {
        const Integer index = kind == TColumnX::ckImageList ? column->KeyList()->IndexOf(column->EditText())
                                                            : Integer(cellParams.CheckboxState);
        text = index >= 0 && index < column->PickList()->Count() ? column->PickList()->Strings(index) : String();
      }
      // The text is cut or not as the painter writes it, on the whole cell: a cell running past
      // the data area's end keeps its far end, buttons and all, out of view.
      TRect painted = FRowPanel->Active() ? R : ClientMirrored(PaintedCellRect(Cell.X, Cell.Y));
      painted.Bottom = std::min(painted.Bottom, painted.Top + RecordBandHeight(Cell.Y, dataRow));
      const TRect cell = IsFirstVisibleColumn(column) ? FirstColumnContent(dataRow, painted) : painted;
      const TDataCellTextX layout = DataCellTextLayout(column, Cell, dataRow, cell, {}, current);
      const bool overButton = layout.ShowsButtons && InCellButtonsStrip(column, Cell, cell, cursorX);
      // The tip stands over the text's area as far as the view shows it, past an image beside
      // the text by the image's width and 5.
      const Integer shownRight = std::min(R.Right, GridClientWidth());
      TRect tipArea = layout.Content;
      tipArea.Right = std::min(tipArea.Right, shownRight);
      if (layout.Images) tipArea.Left = std::min(layout.Content.Right, tipArea.Left + layout.Images->Width() + 5);
      // The view cuts the text where it cuts the cell.
      TRect shownText = layout.Text;
      shownText.Right = std::max(shownText.Left, std::min(shownText.Right, shownRight));
      const TAlignment alignment = listCell ? taLeftJustify : TAlignment(cellParams.Alignment);
      TCanvas measure;
      measure.SetFont(&font);
      measure.SetMirrored(RightToLeft(), GridClientWidth());
      Integer textWidth = 0;
      const bool cut = CellTextIsCut(&measure, column, shownText, layout.DX, layout.DY, text, alignment,
                                     column->Layout(), layout.WordWrap, column->EndEllipsis(), HoldsTextField(column),
                                     textWidth);
      const Integer columnRight = R.Left + column->Width();
      const bool cutOff = alignment == taRightJustify && columnRight - shownRight > 2;
      if (!overButton && !text.isEmpty() && (listCell || cut || cutOff)) {
        Integer x = tipArea.Left - 1;
        if (alignment == taRightJustify) x = std::min(columnRight, tipArea.Right) - textWidth - 6;
        else if (alignment == taCenter) x = tipArea.Left + (tipArea.Width() - textWidth) / 2 - 3;
        params.HintStr = text;
        params.CursorRect = ClientMirrored(R);
        params.HintColor = cellParams.Background;
        if (layout.WordWrap) params.HintMaxWidth = tipArea.Width() - 4;
        HintFont()->Assign(&font);
        params.HintPos = PlacedHintPos(TPoint{x, R.Top - (Flat() ? 2 : 1)});
        placed = true;
      }
    }
  }
  Info.HintPos = ClientToScreen(params.HintPos);
  Info.HintMaxWidth = params.HintMaxWidth;
  Info.HintColor = params.HintColor;
  Info.CursorRect = params.CursorRect;
  Info.ReshowTimeout = params.ReshowTimeout;
  Info.HideTimeout = params.HideTimeout;
  Info.HintStr = params.HintStr;
  Info.HintData = params.HintFont;
  // A position an event set names the tip's left edge, in either reading order.
  Info.HintWindowClass = ToolTipsWindowClass(placed && RightToLeft());
  return !params.HintStr.isEmpty();
}
