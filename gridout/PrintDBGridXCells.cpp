// Printed cells: the text routine every printed text goes through, record cells, footer
// cells and the footer texts of the sums and counts the run keeps itself.
#include "gridout/PrintDBGridXRun.h"
#include "dbgrid/FieldPictureX.h"
#include "grid/FittedNumberX.h"
#include "grid/MemTableX.h"
#include "grid/PaintHelpersX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ShrinkText.h"

// When measuring, it draws nothing and returns the text height plus the font's external leading
// and both vertical margins. When drawing, it returns 0, so only measuring callers can use the
// result.
Integer TGridPrintRun::DrawCellText(const TRect& Rect, bool Fill, Integer HorzMargin, Integer VertMargin,
                                    const String& Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                    bool EndEllipsis, Integer LeftMargin, Integer RightMargin, bool Measure) {
  // HorzMargin and VertMargin shrink the cell on every side. LeftMargin and RightMargin go to
  // DrawTextEx as inner margins.
  const TRect inner(Rect.Left + HorzMargin, Rect.Top + VertMargin, Rect.Right - HorzMargin, Rect.Bottom - VertMargin);
  const Cardinal wrap = WordWrap ? DT_WORDBREAK : 0;
  const Cardinal reading = FRightToLeftReading ? DT_RTLREADING : 0;
  if (Measure) {
    TRect r = inner;
    TDrawTextParams params;
    params.iLeftMargin = LeftMargin;
    params.iRightMargin = RightMargin;
    const Integer height =
        DrawTextEx(FCanvas, Text, r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | wrap | reading, &params);
    // A measured height of 40, a leading of 2 and a VertMargin of 3 give 40 + 2 + 6 = 48.
    return height + FCanvas->TextMetrics().tmExternalLeading + 2 * VertMargin;
  }
  if (Fill) FCanvas->FillRect(Rect);
  // A figure wider than its cell prints whole in a smaller face: on paper no figure may be
  // lost or cut to another number.
  const Integer savedHeight = FCanvas->Font()->Height();
  // Puts back the height that ShrinkFontToWidth may change, on every way out, so the next cell
  // starts from its own font.
  TScopeGuard restoreFont([&] {
    if (FCanvas->Font()->Height() != savedHeight) FCanvas->Font()->SetHeight(savedHeight);
  });
  // Only unwrapped numbers shrink, and they shrink to the width left inside both DrawTextEx
  // margins.
  if (!WordWrap && IsNumberText(Text)) ShrinkFontToWidth(FCanvas, Text, inner.Width() - LeftMargin - RightMargin);
  TAlignment alignment = Alignment;
  Integer leftMargin = LeftMargin, rightMargin = RightMargin;
  if (FRightToLeft) {
    // Right-to-left swaps left and right alignment and the two margins, so each follows its
    // mirrored side. Centred text stays centred.
    alignment = Alignment == taLeftJustify ? taRightJustify : Alignment == taRightJustify ? taLeftJustify : taCenter;
    std::swap(leftMargin, rightMargin);
  }
  const Cardinal align = alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
  const Cardinal flags = align | DT_NOPREFIX | DT_EXPANDTABS | wrap | (EndEllipsis ? DT_END_ELLIPSIS : 0) | reading;
  TDrawTextParams params;
  params.iLeftMargin = leftMargin;
  params.iRightMargin = rightMargin;
  TRect r = inner;
  // Centre and bottom layouts measure the text with the same flags and move the top down. With an
  // inner top of 100, a height of 60 and text 20 high, centre gives 100 + 30 - 10 = 120 and bottom
  // gives 160 - 20 = 140.
  if (Layout != tlTop) {
    TRect measured = inner;
    TDrawTextParams measuring = params;
    const Integer textHeight = DrawTextEx(FCanvas, Text, measured, flags | DT_CALCRECT, &measuring);
    r.Top = Layout == tlCenter ? inner.Top + inner.Height() / 2 - textHeight / 2 : inner.Bottom - textHeight;
  }
  if (HorzMargin > 0) ++r.Bottom;
  DrawTextEx(FCanvas, Text, r, flags, &params);
  return 0;
}

// Only the first visible column carries the tree indent. Any other column, or a grid with no
// visible columns, gets 0.
Integer TGridPrintRun::TreeIndentOf(TColumnX* Column) const {
  TColumnsXList* visible = FGrid->VisibleColumns();
  return visible->Count() > 0 && (*visible)[0] == Column ? FGrid->TreeNodeIndent() : 0;
}

// The current record's tree lines: for every level above it a line where that level goes on
// below, then its own box or line end.
void TGridPrintRun::PrintTreeLines(const TRect& Area) {
  IMemTableX* table = FGrid->MemTable();
  // Nothing is drawn when the tree view is hidden, when the grid has footer rows or when there is
  // no memory table.
  if (!FGrid->TreeViewShown() || FGrid->FooterRowCount() > 0 || !table) return;
  const TMemTableNodeInfoX info = table->RecordNodeInfo(table->CurrentRecordIndex());
  const Integer step = Integer(Trunc(18 * FScaleX));
  // Levels count from 1 but the vector is 0-based. A level outside it counts as having no
  // following sibling.
  const auto hasNext = [&info](Integer Level) {
    return Level >= 1 && Level <= Integer(info.LevelHasNextSibling.size()) &&
           info.LevelHasNextSibling[size_t(Level - 1)];
  };
  const auto element = [&](Integer Level) {
    // Level L takes the L-th step from the leading edge. With a step of 18, level 2 starts 18 in
    // from the left, or in right-to-left ends 18 in from the right.
    const Integer left = FRightToLeft ? Area.Right - step * Level : Area.Left + step * (Level - 1);
    return TRect(left, Area.Top, left + step, Area.Bottom);
  };
  const TColor pen = FCanvas->Pen()->Color();
  const TColor brush = FCanvas->Brush()->Color();
  for (Integer level = 1; level < info.Level; ++level)
    if (hasNext(level)) DrawTreeNodeElement(FCanvas, element(level), 11, 0, FScaleX, FScaleY, FRightToLeft);
  const bool following = hasNext(info.Level);
  // A node with children gets 0 when expanded or 4 when collapsed, plus 1 when no sibling follows.
  // A leaf gets 8 or 9. A collapsed node with a next sibling therefore gets 4.
  const Integer kind = info.HasChildren ? (info.Expanded ? 0 : 4) + (following ? 0 : 1) : following ? 8 : 9;
  if (info.Level > 0) DrawTreeNodeElement(FCanvas, element(info.Level), kind, 0, FScaleX, FScaleY, FRightToLeft);
  FCanvas->Pen()->SetColor(pen);
  FCanvas->Brush()->SetColor(brush);
}

bool TGridPrintRun::WordWrapOn(TColumnX* Column, bool Measure) const {
  // With the row panel, a column wraps only when it asks to and is more than one line high.
  // Otherwise measuring follows the owner's auto-stretch option and drawing follows
  // FMultiLineRows.
  if (PanelActive()) return Column->WordWrap() && Column->InRowLineHeight() > 1;
  return Measure ? FOwner->Options().Contains(pghRowAutoStretch) : FMultiLineRows;
}

void TGridPrintRun::FillCell(const TRect& Rect) {
  // Skipped while counting and for white cells, which the paper already shows.
  if (FCounting || FCanvas->Brush()->Color() == clWhite) return;
  const TColor pen = FCanvas->Pen()->Color();
  // The outline takes the brush colour so the cell gets no border of another colour.
  FCanvas->Pen()->SetColor(FCanvas->Brush()->Color());
  FCanvas->Rectangle(Rect);
  FCanvas->Pen()->SetColor(pen);
}

// The platform's frame control draws hairlines and a mark of screen size; on a printer the
// box and its mark are drawn at the box's own size instead.
void TGridPrintRun::PrintCheckBox(const TRect& Box, Integer State) {
  const TColor pen = FCanvas->Pen()->Color();
  const Integer penWidth = FCanvas->Pen()->Width();
  const TColor brush = FCanvas->Brush()->Color();
  // A twelfth of the box width, at least 1. A box 26 wide gets a stroke of 2.
  const Integer stroke = std::max<Integer>(1, Box.Width() / 12);
  FCanvas->Pen()->SetColor(clBlack);
  FCanvas->Pen()->SetWidth(stroke);
  FCanvas->Brush()->SetColor(State == cbGrayed ? clSilver : clWhite);
  FCanvas->Rectangle(Box);
  if (State == cbChecked || State == cbGrayed) {
    FCanvas->Pen()->SetColor(State == cbGrayed ? clGray : clBlack);
    FCanvas->Pen()->SetWidth(std::max<Integer>(1, Box.Width() / 7));
    const auto at = [&Box](Integer X, Integer Y) {
      // Points sit on a 12 by 12 grid. In a 24 by 24 box at 0,0, at(3, 6) is 6,12.
      return TPoint(Box.Left + Box.Width() * X / 12, Box.Top + Box.Height() * Y / 12);
    };
    FCanvas->Polyline({at(3, 6), at(5, 9), at(9, 3)});
  }
  FCanvas->Pen()->SetColor(pen);
  FCanvas->Pen()->SetWidth(penWidth);
  FCanvas->Brush()->SetColor(brush);
}

void TGridPrintRun::DrawCellImage(TCustomImageList* Images, const TRect& Rect, TAlignment Alignment, Integer Index) {
  // Nothing is drawn while counting, without a list, or for an index outside the list. An index of
  // -1 leaves the cell blank.
  if (FCounting || !Images || Index < 0 || Index >= Images->Count()) return;
  const Integer width = Integer(Trunc(Images->Width() * FScaleX)), height = Integer(Trunc(Images->Height() * FScaleY));
  const Integer left = Alignment == taLeftJustify    ? Rect.Left
                       : Alignment == taRightJustify ? Rect.Right - width
                                                     : (Rect.Left + Rect.Right - width) / 2;
  // The image is centred vertically. In a cell from 100 to 200, a 64-high image runs from 118 to
  // 182.
  const TRect place(left, (Rect.Top + Rect.Bottom - height) / 2, left + width, (Rect.Top + Rect.Bottom - height) / 2 + height);
  // The image on the cell's background, stretched to its printed size and kept inside the cell.
  TBitmap image(Images->Width(), Images->Height());
  // The bitmap is first filled with the cell's brush colour, so any part the image leaves
  // uncovered shows the cell's background.
  image.Canvas()->Brush()->SetColor(FCanvas->Brush()->Color());
  image.Canvas()->FillRect(TRect(0, 0, Images->Width(), Images->Height()));
  Images->Draw(image.Canvas(), 0, 0, Index);
  // Clipping to the cell keeps an image larger than the cell inside it. The saved state then
  // restores the clip.
  const Integer saved = FCanvas->SaveState();
  FCanvas->IntersectClipRect(Rect);
  FCanvas->StretchDraw(place, &image);
  FCanvas->RestoreState(saved);
}

// A value repeats when the column's own text for it does, whatever the column's cell event
// makes of it; the grid's cell event still sees the cell.
String TGridPrintRun::DuplicateCheckText(TColumnX* Column) {
  // Uses its own parameters and a copy of the column font, so the event cannot touch the printing
  // font or the cell's parameters.
  Column->FillCellParams(&FDuplicateCheck);
  FDuplicateCheckFont.Assign(Column->Font());
  FDuplicateCheck.Font = &FDuplicateCheckFont;
  if (FGrid->OnGetCellParams)
    FGrid->OnGetCellParams(FGrid, Column, FDuplicateCheck.Font, FDuplicateCheck.Background, FDuplicateCheck.State);
  return FDuplicateCheck.Text;
}

// The row of a picture is as high as the picture shows at the column's screen width; on
// paper the picture keeps its size in screen pixels and is fitted into the cell.
Integer TGridPrintRun::DrawFieldPicture(TColumnX* Column, const TRect& Rect, bool Measure) {
  TPicture picture;
  LoadFieldPicture(Column->Field(), picture);
  const Integer width = picture.Width(), height = picture.Height();
  const Integer columnWidth = Column->Width();
  // A picture wider than the column is shown at column width with its height scaled. A picture 400
  // by 200 in a column 100 wide is 50 high. A picture 0 wide keeps its height.
  const Integer shown = width > columnWidth && width > 0 ? Integer(Round(double(height) * columnWidth / width)) : height;
  const Integer result = Integer(Trunc(shown * FScaleY));
  // When measuring or counting, or when there is no picture, only the height comes back. Drawing
  // returns the height too.
  if (Measure || !picture.Graphic() || picture.Graphic()->Empty()) return result;
  const TRect place =
      FittedPictureRect(Integer(Trunc(width * FScaleY)), Integer(Trunc(height * FScaleY)), Rect);
  FCanvas->StretchDraw(place, picture.Graphic());
  return result;
}

Integer TGridPrintRun::PrintCell(Integer Position, const TRect& Rect, const TPolyBookmark& Pos, Integer RowInBand,
                                 bool Measure) {
  TColumnX* column = FColumns[Position];
  // A finished walk or a position without a footer row prints nothing and measures 0.
  if (Pos.IsDataRow) return PrintRecordCell(column, Position, Rect, RowInBand, Measure);
  if (Pos.FooterRow < 0 || Pos.Finished) return 0;
  return PrintFooterCell(column, Position, Rect, Pos.FooterRow, Measure);
}

Integer TGridPrintRun::PrintRecordCell(TColumnX* Column, Integer Position, const TRect& Rect, Integer RowInBand,
                                       bool Measure) {
  // With the row panel, a record's measured height is the panel block, whatever its cells hold.
  if (Measure && PanelActive()) return PanelBlockHeight();
  const bool colored = FOwner->Options().Contains(pghColored);
  TakeFont(Column->Font());
  TColCellParamsX* params = FOwner->FCellParams.get();
  Column->FillCellParams(params);
  // params->Font is the canvas font, so any font change the events make prints directly.
  params->Font = FCanvas->Font();
  params->Background = colored ? Column->Color() : clWhite;
  params->State = TGridDrawState();
  // The grid's handler runs first and the column's own runs last on the same parameters.
  if (FGrid->OnGetCellParams) FGrid->OnGetCellParams(FGrid, Column, params->Font, params->Background, params->State);
  Column->FireGetCellParams(false, params);
  FCanvas->Brush()->SetColor(params->Background);

  const bool drawing = !Measure && !FCounting;
  // The duplicate check also runs while counting, so the remembered texts advance as they do in
  // printing. CountPages clears them afterwards.
  if (!Measure && Column->HideDuplicates()) {
    const String text = DuplicateCheckText(Column);
    // Row 0 is each band's first row, so a page always shows the value even when it repeats.
    if (RowInBand > 0 && text == FPreviousTexts[size_t(Position)]) {
      params->Text.clear();
      params->ImageIndex = -1;
    }
    // Stored even when blanked, so a run of equal values stays blank.
    FPreviousTexts[size_t(Position)] = text;
  }
  if (drawing) FillCell(Rect);

  TRect text(Rect.Left + FHorzMargin, Rect.Top + FVertMargin, Rect.Right - FHorzMargin, Rect.Bottom - FVertMargin);
  const Integer indent = TreeIndentOf(Column);
  if (indent > 0) {
    // The tree area and a gap of one scaled unit come off the leading side. An indent of 20 at
    // scale 4 gives 80 for the lines and moves the text 84.
    const Integer area = Integer(Trunc(indent * FScaleX)), gap = Integer(Trunc(FScaleX));
    if (FRightToLeft) {
      if (drawing) PrintTreeLines(TRect(text.Right - area, text.Top, text.Right, text.Bottom));
      text.Right -= area + gap;
    } else {
      if (drawing) PrintTreeLines(TRect(text.Left, text.Top, text.Left + area, text.Bottom));
      text.Left += area + gap;
    }
  }
  Integer imageHeight = 0;
  TCustomImageList* images = Column->ImageList();
  if (images && Column->ShowImageAndText()) {
    // The image takes its width plus 4 units, scaled: 16 at scale 4 gives 80. When measuring, its
    // height plus 4 units sets the row's minimum height.
    const Integer area = Integer(Trunc(images->Width() * FScaleY + 4 * FScaleY));
    if (Measure) imageHeight = Integer(Trunc(images->Height() * FScaleY + 4 * FScaleY));
    if (drawing) DrawCellImage(images, TRect(text.Left, text.Top, text.Left + area, text.Bottom), taCenter, params->ImageIndex);
    text.Left += area + Integer(Trunc(FScaleY));
  }
  // Picture cells return the picture's height and draw only when neither measuring nor counting.
  if (Column->CellKind() == TColumnX::ckGraphic) return DrawFieldPicture(Column, Rect, Measure || FCounting);
  const bool wrap = WordWrapOn(Column, Measure);
  if (drawing && Column->CellKind() == TColumnX::ckCheckbox) {
    // The box is 13 scaled units, clipped to the text area and centred in it.
    const Integer w = std::min<Integer>(Integer(Trunc(13 * FScaleX)), text.Width());
    const Integer h = std::min<Integer>(Integer(Trunc(13 * FScaleY)), text.Height());
    TRect box(text.Left + (text.Width() - w) / 2, text.Top + (text.Height() - h) / 2, 0, 0);
    box.Right = box.Left + w;
    box.Bottom = box.Top + h;
    PrintCheckBox(box, params->CheckboxState);
    return 0;
  }
  if (drawing && Column->CellKind() == TColumnX::ckImageList) {
    // Image-list cells centre the image in the whole cell, not in the text area.
    DrawCellImage(images, Rect, taCenter, params->ImageIndex);
    return 0;
  }
  const Integer height = DrawCellText(text, false, 0, 0, params->Text, TAlignment(params->Alignment), Column->Layout(),
                                      wrap, Column->EndEllipsis(), 0, 0, Measure || FCounting);
  // A text 40 high with FVertMargin 4 gives 48, raised to the image height if that is larger.
  // While drawing, the text part is 0.
  return std::max(height + 2 * FVertMargin, imageHeight);
}

TField* TGridPrintRun::FooterField(TColumnX* Column, Integer FooterRow) const {
  const String& own = Column->FooterAt(FooterRow)->FieldName();
  // The footer's own field name wins, and an empty one falls back to the column's. A name the data
  // set lacks gives null.
  return FDataSet->FindField(own.isEmpty() ? Column->FieldName() : own);
}

String TGridPrintRun::FooterText(TColumnX* Column, Integer Position, Integer FooterRow) {
  TColumnFooterX* footer = Column->FooterAt(FooterRow);
  const TFooterValueType kind = footer->ValueType();
  // Only sums and counts come from the run's own totals. Every other kind keeps the grid's text.
  if (kind != fvtSum && kind != fvtCount)
    return FGrid->FooterValueText(FooterRow, Column->Index());
  // Totals are stored by footer row. With 5 columns, footer row 1 at position 2 is entry 7.
  const Currency value = FFooterValues[size_t(Position + FColumns.Count() * FooterRow)];
  const String& format = footer->DisplayFormat();
  if (kind == fvtCount) return format.isEmpty() ? FloatToStr(value.ToDouble()) : FormatFloat(format, value.ToDouble());
  TField* field = FooterField(Column, FooterRow);
  if (!field) return String();
  auto* numeric = dynamic_cast<TNumericField*>(field);
  auto* floating = dynamic_cast<TFloatField*>(field);
  const String fieldFormat = numeric ? numeric->DisplayFormat() : String();
  // The footer's format comes first, then the field's DisplayFormat, then a default by type.
  // Integers are rounded. Floats show as currency for currency fields, otherwise with the field's
  // precision or 15. BCD uses the Currency routines. Other types show nothing.
  switch (field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      if (!format.isEmpty()) return FormatFloat(format, value.ToDouble());
      if (!fieldFormat.isEmpty()) return FormatFloat(fieldFormat, value.ToDouble());
      return QString::number(Round(value.ToDouble()));
    case ftFloat: case ftCurrency:
      if (!format.isEmpty()) return FormatFloat(format, value.ToDouble());
      if (!fieldFormat.isEmpty()) return FormatFloat(fieldFormat, value.ToDouble());
      if (floating && floating->Currency()) return FloatToStrF(value.ToDouble(), ffCurrency, 15, CurrencyDecimals);
      return FloatToStrF(value.ToDouble(), ffGeneral, floating ? floating->Precision() : 15, 0);
    case ftBCD: case ftFMTBcd:
      if (!format.isEmpty()) return FormatFloat(format, value.ToDouble());
      if (!fieldFormat.isEmpty()) return FormatCurr(fieldFormat, value);
      if (floating && floating->Currency()) return CurrToStrF(value, ffCurrency, CurrencyDecimals);
      return CurrToStrF(value, ffGeneral, 0);
    default:
      return String();
  }
}

Integer TGridPrintRun::PrintFooterCell(TColumnX* Column, Integer Position, const TRect& Rect, Integer FooterRow,
                                       bool Measure) {
  TColumnFooterX* footer = Column->FooterAt(FooterRow);
  TAlignment alignment = footer->Alignment();
  // The text, alignment and background are prepared before the footer handler runs, and the footer
  // font is already on the canvas when it does.
  String text = FooterText(Column, Position, FooterRow);
  TColor background = FOwner->Options().Contains(pghColored) ? footer->Color() : clWhite;
  TakeFont(footer->Font());
  if (FGrid->OnGetFooterParams)
    FGrid->OnGetFooterParams(FGrid, Column->Index(), FooterRow, Column, FCanvas->Font(), background,
                             alignment, TGridDrawState(), text);
  FCanvas->Brush()->SetColor(background);
  // FillCell itself skips while counting.
  if (!Measure) FillCell(Rect);
  const TRect inner(Rect.Left + FHorzMargin, Rect.Top + FVertMargin, Rect.Right - FHorzMargin, Rect.Bottom - FVertMargin);
  const Integer height = DrawCellText(inner, false, 0, 0, text, alignment, Column->Layout(), WordWrapOn(Column, Measure),
                                      footer->EndEllipsis(), 0, 0, Measure || FCounting);
  // When drawing, this is only 2 * FVertMargin.
  return height + 2 * FVertMargin;
}
