// Heights of printed rows and titles, the printed titles (one row, or bands of a
// multi-level title tree), the title text above them, the page header and footer, and
// the rich texts before and after the grid.
#include "gridout/PrintDBGridXRun.h"
#include "grid/VerticalText.h"
#include "platform/ui/ImgList.h"

namespace {

// The list's text without the line break after its last line.
String JoinedText(const TStrings* Text) {
  String s = Text->Text();
  // Only the break that closes the last line is cut. Breaks between lines stay, and a list that
  // ends in an empty line still ends with one break.
  if (s.endsWith(QStringLiteral("\r\n"))) s.chop(2);
  return s;
}

}  // namespace

// ---- heights

void TGridPrintRun::ComputeHeights() {
  TakeFont(FGrid->Font());
  const TTextMetric tm = FCanvas->TextMetrics();
  // With neither row height nor row lines set, a row is one line plus top and bottom margins.
  // Otherwise it is RowLines lines plus the scaled RowHeight. For example, 2 lines of tmHeight 40
  // and leading 4, with RowHeight 10 at FScaleY 5, give 2 * 44 + 50 = 138.
  if (FGrid->RowHeight() == 0 && FGrid->RowLines() == 0)
    FDataRowHeight = FCanvas->TextHeight(QStringLiteral("Wg")) + 2 * FVertMargin;
  else
    FDataRowHeight =
        FGrid->RowLines() * (tm.tmHeight + tm.tmExternalLeading) + Integer(Round(FGrid->RowHeight() * FScaleY));
  // Rows count as multi-line when they are taller than one line with its margins, or when rows are
  // set to stretch.
  FMultiLineRows = FDataRowHeight > tm.tmHeight + tm.tmExternalLeading + 2 * FVertMargin ||
                   FOwner->Options().Contains(pghRowAutoStretch);
  FTitleHeight = FGrid->MultiTitleActive() ? MultiTitleHeight() : SingleTitleHeight();
  FTitleTextHeight = TitleTextHeight();
}

Integer TGridPrintRun::SingleTitleHeight() {
  if (PanelActive()) return PanelBlockHeight();
  Integer height = 0;
  TFont* tallest = FGrid->TitleFont();
  if (FColumns.Count() == 0) {
    TakeFont(FGrid->TitleFont());
    height = FCanvas->TextHeight(QStringLiteral("Wg")) + 2 * FVertMargin;
  }
  // The tallest column title font sets the natural height and is kept for the line-based height
  // below.
  for (TColumnX* column : FColumns.List()) {
    TakeFont(column->Title()->Font());
    const Integer h = FCanvas->TextHeight(QStringLiteral("Wg")) + 2 * FVertMargin;
    if (h > height) {
      height = h;
      tallest = column->Title()->Font();
    }
  }
  if (FGrid->TitleHeight() == 0 && FGrid->TitleLines() == 0) return height;
  TakeFont(tallest, false);
  const TTextMetric tm = FCanvas->TextMetrics();
  // The height is the lines of the tallest font, plus one external leading, one margin and the
  // scaled TitleHeight. For example, 2 lines of 40 with leading 4, margin 8 and TitleHeight 0 give
  // 92. Row lines add one band margin.
  Integer result = FGrid->TitleLines() * tm.tmHeight + tm.tmExternalLeading + FVertMargin +
                   Integer(Round(FGrid->TitleHeight() * FScaleY));
  if (FGrid->Options().Contains(dgRowLines)) result += FBandMargin;
  return result;
}

Integer TGridPrintRun::MultiTitleHeight() {
  THeadTreeNode* root = FGrid->TitleTreeRoot();
  if (!root) return SingleTitleHeight();
  // Each leaf takes its column's clipped width. A leaf whose column is not printed gets 0, which
  // the measuring and drawing below treat as absent.
  for (const TLeafColX& leaf : FGrid->LeafColumns()) {
    const Integer at = FColumns.IndexOf(leaf.Column);
    leaf.Leaf->PrintWidth = at >= 0 ? FClipped[size_t(at)] : 0;
  }
  // Inner bands are as wide as their children together.
  const std::function<Integer(THeadTreeNode*)> sumWidths = [&](THeadTreeNode* Node) {
    // Widths are summed in post-order: a leaf keeps its width and an inner node stores its
    // children's sum. For example, leaves of 100 and 150 make their band 250.
    if (!Node->FirstChild) return Node->PrintWidth;
    Integer sum = 0;
    for (THeadTreeNode* child : Node->Children()) sum += sumWidths(child);
    return Node->PrintWidth = sum;
  };
  sumWidths(root);
  return MeasureTitleRing(root);
}

// Each child's height is its caption's height, plus, for an inner child, its subtree's height from
// recursion; the ring is the largest of these. For example, a leaf needing 30 beside an inner band
// needing 20 over a subtree of 40 gives a ring of 60. The leaf is then 60 high and the inner band
// 20, so all leaves end at the ring's bottom.
Integer TGridPrintRun::MeasureTitleRing(THeadTreeNode* Node) {
  const std::vector<THeadTreeNode*> children = Node->Children();
  std::vector<Integer> subtrees(children.size(), 0);
  Integer ring = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    THeadTreeNode* child = children[i];
    // A band of no printed column takes no room: measured in its zero width, its caption
    // would stand one character to a line and stretch the whole title.
    if (child->PrintWidth <= 0) continue;
    TFont* font = child->LeafColumn ? child->LeafColumn->Title()->Font() : FGrid->TitleFont();
    if (i == 0 || child->LeafColumn) TakeFont(font, i == 0);
    if (child->FirstChild) subtrees[i] = MeasureTitleRing(child);
    const String caption = child->Caption.isEmpty() ? QStringLiteral(" ") : child->Caption;
    // The caption wraps to the band's width less a scaled 4 units, never narrower than 1. With its
    // last argument true, as in the file's other measuring calls, DrawCellText gives the text's
    // height.
    const Integer width = Integer(Round(child->PrintWidth)) - Integer(Round(4 * FScaleX));
    const TRect r(0, 0, std::max<Integer>(width, 1), 1);
    const Integer band =
        child->LeafColumn && child->LeafColumn->Title()->Orientation() == tohVertical
            ? DrawTextVertically(FCanvas, r, false, true, false, tlBottom, taCenter, caption, 0, 0) +
                  Integer(Round(4 * FScaleY))
            : DrawCellText(r, false, 0, 0, caption, taCenter, tlTop, true, false, 0, 0, true) +
                  Integer(Round(FGrid->VTitleMargin() * FScaleY));
    ring = std::max(ring, subtrees[i] + band);
  }
  // An inner child keeps only the room above its subtree, which replaces the height its own
  // recursion gave it. Node takes the whole ring, so the root's height becomes the title height.
  for (size_t i = 0; i < children.size(); ++i)
    children[i]->PrintHeight = children[i]->FirstChild ? ring - subtrees[i] : ring;
  Node->PrintHeight = ring;
  return ring;
}

Integer TGridPrintRun::TitleTextHeight() {
  if (FOwner->Title()->Count() == 0) return 0;
  TakeFont(FGrid->TitleFont());
  Integer width = 0;
  // The text is measured over all clipped columns, not one page's, and with the same margin rule
  // as PrintTitleText, which centres the text over the whole grid width.
  for (Integer w : FClipped) width += w;
  const Integer vertMargin = FGrid->UseMultiTitle() ? Integer(Round(FGrid->VTitleMargin() * FScaleY / 2)) : FVertMargin;
  return DrawCellText(TRect(0, 0, width, 1), false, FHorzMargin, vertMargin, JoinedText(FOwner->Title()), taCenter,
                      tlTop, true, false, 0, 0, true);
}

// ---- titles on a page

void TGridPrintRun::PrintTitles(Integer Group, Integer Bottom) {
  // A page group runs from GroupFirst(Group) to its stored last column. The titles fill the
  // FTitleHeight band that ends at Bottom.
  const Integer first = GroupFirst(Group), last = FPageGroups[size_t(Group)];
  Integer width = 0;
  for (Integer c = first; c <= last; ++c) width += FClipped[size_t(c)];
  const TRect area(FPrintRect.Left, Bottom - FTitleHeight, FPrintRect.Left + width, Bottom);
  if (PanelActive()) {
    PrintPanelTitles(area);
  } else if (first <= last) {
    if (FGrid->MultiTitleActive() && FGrid->TitleTreeRoot()) PrintMultiTitles(first, last, area);
    else PrintSingleTitles(first, last, area);
  }
  PrintTitleText(first, last, area.Top - FTitleTextHeight);
}

void TGridPrintRun::DrawTitleCaption(TColumnX* Column, const String& Caption, const TRect& Rect, TTextLayout Layout,
                                     bool WordWrap, Integer VertMargin, Integer LeftMargin, Integer RightMargin) {
  const bool colored = FOwner->Options().Contains(pghColored);
  TakeFont(Column ? Column->Title()->Font() : FGrid->TitleFont());
  FCanvas->Brush()->SetColor(colored ? FGrid->FixedColor() : clWhite);
  // Single titles keep each column's alignment. Multi-title captions are centred, and their
  // horizontal spacing comes only from the margins the callers pass.
  const TAlignment alignment = Column && !FGrid->MultiTitleActive() ? Column->Title()->Alignment() : taCenter;
  const bool ellipsis = Column && Column->Title()->EndEllipsis();
  const Integer horz = FGrid->MultiTitleActive() ? 0 : FHorzMargin;
  // The background is filled only for coloured printing outside counting. While counting, the call
  // only measures.
  DrawCellText(Rect, colored && !FCounting, horz, VertMargin, Caption, alignment, Layout, WordWrap, ellipsis, LeftMargin,
               RightMargin, FCounting);
}

void TGridPrintRun::DrawVerticalTitle(TColumnX* Column, const String& Caption, const TRect& Rect,
                                      TAlignment Alignment, Integer VertMargin, Integer HorzMargin) {
  TakeFont(Column->Title()->Font());
  if (!FCounting)
    DrawTextVertically(FCanvas, Rect, false, false, false, tlBottom, Alignment, Caption, VertMargin, HorzMargin);
}

namespace {

String TitleCaption(TCustomDBGridX* Grid, TColumnX* Column, const String& Caption) {
  return Grid->TitleImages() && Column->Title()->ImageIndex() != -1 ? String() : Caption;
}

}  // namespace

void TGridPrintRun::PrintSingleTitles(Integer First, Integer Last, const TRect& Area) {
  // Titles with a set height or line count wrap and are centred vertically; natural one-line
  // titles are top-aligned.
  const bool wrap = FGrid->TitleHeight() != 0 || FGrid->TitleLines() != 0;
  Integer x = Area.Left;
  for (Integer c = First; c <= Last; ++c) {
    TColumnX* column = FColumns[c];
    const TRect cell(x, Area.Top, x + FClipped[size_t(c)], Area.Bottom);
    const String caption = TitleCaption(FGrid, column, column->Title()->Caption());
    if (column->Title()->Orientation() == tohVertical)
      DrawVerticalTitle(column, caption, Mirrored(cell), column->Title()->Alignment(), 2 * FVertMargin, FHorzMargin);
    else
      DrawTitleCaption(column, caption, Mirrored(cell), wrap ? tlCenter : tlTop, wrap, FVertMargin, 0, 0);
    DrawCellImage(FGrid->TitleImages(), Mirrored(cell), column->Title()->Alignment(), column->Title()->ImageIndex());
    // Each cell draws only its bottom and right edges. The line after the loop draws the row's
    // left and top, so shared edges are drawn once.
    AddLine({TPoint(cell.Left, cell.Bottom), cell.BottomRight(), TPoint(cell.Right, cell.Top)});
    x = cell.Right;
  }
  AddLine({TPoint(Area.Left, Area.Bottom), Area.TopLeft(), TPoint(x, Area.Top)});
}

void TGridPrintRun::PrintMultiTitles(Integer First, Integer Last, const TRect& Area) {
  THeadTreeNode* root = FGrid->TitleTreeRoot();
  const PTLeafCol& leaves = FGrid->LeafColumns();
  // Leaves are indexed by the columns' Index(), which picks this group's leaves in tree order.
  const Integer from = FColumns[First]->Index(), to = FColumns[Last]->Index();
  Integer rightEnd = Area.Left;
  for (Integer i = from; i <= to; ++i) rightEnd += leaves[size_t(i)].Leaf->PrintWidth;
  Integer topmost = Area.Bottom;
  Integer x = Area.Left;
  for (Integer i = from; i <= to; ++i) {
    THeadTreeNode* leaf = leaves[size_t(i)].Leaf;
    // Each leaf stands on the area's bottom at its own measured height. Its top edge is the bottom
    // line of the band above it.
    const TRect band(x, Area.Bottom - leaf->PrintHeight, x + leaf->PrintWidth, Area.Bottom);
    AddLine({band.TopLeft(), TPoint(band.Left, band.Bottom), band.BottomRight()});
    topmost = std::min(topmost, band.Top);
    if (leaf->PrintWidth > 0) {
      TColumnX* column = leaves[size_t(i)].Column;
      const String caption = TitleCaption(FGrid, column, leaf->Caption);
      if (column->Title()->Orientation() == tohVertical)
        DrawVerticalTitle(column, caption, Mirrored(band), taCenter, FBandMargin + FVertMargin, 0);
      else
        DrawTitleCaption(column, caption, Mirrored(band), tlCenter, true, FBandMargin, FHorzMargin, FHorzMargin);
      DrawCellImage(FGrid->TitleImages(), Mirrored(band), taCenter, column->Title()->ImageIndex());
    }
    // The bands above: drawn at the group's first leaf and at every first child, each
    // centred over its whole width, also the parts that lie on other pages.
    THeadTreeNode* child = leaf;
    TRect childBand = band;
    // The climb continues only through first children, or from the group's first leaf. Each band
    // is therefore drawn once per page: by its first leaf, or by the page's first leaf when the
    // band began on an earlier page.
    bool drawUp = i == from || (child->Parent && child->Parent->FirstChild == child);
    for (THeadTreeNode* node = child->Parent; drawUp && node && node != root; node = node->Parent) {
      // before is the width of the node's children ahead of child, and hidden is the part of the
      // node lying left of the area. For example, 120 of siblings before a child at the area's
      // left give hidden 120, so the band starts at the area's left and is 120 narrower.
      Integer before = 0;
      for (THeadTreeNode* sibling : node->Children()) {
        if (sibling == child) break;
        before += sibling->PrintWidth;
      }
      const Integer hidden = before - (childBand.Left - Area.Left);
      TRect parent;
      parent.Bottom = childBand.Top;
      parent.Top = parent.Bottom - node->PrintHeight;
      parent.Left = hidden > 0 ? Area.Left : childBand.Left;
      parent.Right = parent.Left + node->PrintWidth - std::max(hidden, 0);
      // The band is also cut at rightEnd. Margins reduced by the hidden and cut widths, possibly
      // below zero, let the caption's layout run over the band's full width.
      const Integer cut = std::max(0, parent.Right - rightEnd);
      parent.Right -= cut;
      AddLine({parent.TopLeft(), TPoint(parent.Left, parent.Bottom), parent.BottomRight()});
      topmost = std::min(topmost, parent.Top);
      DrawTitleCaption(nullptr, node->Caption, Mirrored(parent), tlCenter, true, FBandMargin,
                       FHorzMargin - std::max(hidden, 0), FHorzMargin - cut);
      drawUp = i == from || (node->Parent && node->Parent->FirstChild == node);
      child = node;
      // The next level measures from the node's full extent, hidden part included, so hidden grows
      // as the climb goes up.
      childBand = TRect(parent.Left - std::max(hidden, 0), parent.Top, parent.Left - std::max(hidden, 0) + node->PrintWidth,
                        parent.Bottom);
    }
    x = band.Right;
  }
  AddLine({TPoint(Area.Left, topmost), TPoint(rightEnd, topmost), TPoint(rightEnd, Area.Bottom)});
}

void TGridPrintRun::PrintTitleText(Integer First, Integer Last, Integer Top) {
  if (FOwner->Title()->Count() == 0) return;
  Integer before = 0, width = 0, after = 0;
  // With a row panel, the text spans the panel's scaled width. Otherwise the clipped widths are
  // split into those before, within and after the group.
  if (PanelActive())
    width = Integer(Round(FGrid->RowPanelWidth() * FScaleX));
  else
    for (Integer c = 0; c < FColumns.Count(); ++c)
      (c < First ? before : c > Last ? after : width) += FClipped[size_t(c)];
  const TRect box(FPrintRect.Left, Top, FPrintRect.Left + width, Top + FTitleTextHeight);
  const bool colored = FOwner->Options().Contains(pghColored);
  TakeFont(FGrid->TitleFont());
  if (colored) FCanvas->Brush()->SetColor(FGrid->FixedColor());
  const Integer vertMargin = FGrid->UseMultiTitle() ? Integer(Round(FGrid->VTitleMargin() * FScaleY / 2)) : FVertMargin;
  // The box covers only this page's columns, but margins of FHorzMargin - before and FHorzMargin -
  // after widen the layout to the whole grid, the width TitleTextHeight measured. For example, 300
  // before and 100 after with margin 5 give margins of -295 and -95.
  DrawCellText(Mirrored(box), colored && !FCounting, 0, vertMargin, JoinedText(FOwner->Title()), taCenter, tlTop,
               true, false, FHorzMargin - before, FHorzMargin - after, FCounting);
  AddLine({TPoint(box.Left, box.Bottom), box.TopLeft(), TPoint(box.Right, box.Top), box.BottomRight()});
}

// ---- page header and footer

Integer TGridPrintRun::PrintPageColontitle(const TRect& Rect, bool Header, bool Measure) {
  TPageColontitle* part = Header ? FOwner->PageHeader() : FOwner->PageFooter();
  // Counting runs only measure, as Measure does; text and rules are drawn only otherwise.
  const bool measuring = Measure || FCounting;
  TakeFont(part->Font());
  Integer textHeight = 0;
  const std::pair<TStrings*, TAlignment> texts[] = {
      {part->LeftText(), taLeftJustify}, {part->CenterText(), taCenter}, {part->RightText(), taRightJustify}};
  // Left, centre and right texts share Rect, at its top in a header and at its bottom in a footer.
  // Empty texts are skipped, and the tallest one, with macros expanded, sets the height.
  for (const auto& [text, alignment] : texts) {
    const String s = JoinedText(text);
    if (s.isEmpty()) continue;
    textHeight = std::max(textHeight, DrawCellText(Rect, false, 0, 0, FOwner->ExpandPageMacros(s), alignment,
                                                   Header ? tlTop : tlBottom, false, false, 0, 0, measuring));
  }
  // Spacing follows the vertical resolution. At 600 units per inch, gap is 30 and second is 20, so
  // text with a double rule takes its height + 30 + 30 + 20.
  const Integer gap = Integer(Trunc(FResY / 20)), second = Integer(Trunc(FResY / 30));
  if (textHeight != 0) textHeight += gap;
  const Integer rules = part->LineType() == pcltNon ? 0 : part->LineType() == pcltSingleLine ? gap : gap + second;
  if (!measuring && part->LineType() != pcltNon) {
    // A header's rule lies gap above the rect's bottom, with its second rule further up. A
    // footer's rule lies gap below the top, with the second further down.
    const Integer y = Header ? Rect.Bottom - gap : Rect.Top + gap;
    FCanvas->Polyline({TPoint(Rect.Left, y), TPoint(Rect.Right, y)});
    if (part->LineType() == pcltDoubleLine) {
      const Integer y2 = Header ? y - second : y + second;
      FCanvas->Polyline({TPoint(Rect.Left, y2), TPoint(Rect.Right, y2)});
    }
  }
  return textHeight + rules;
}

void TGridPrintRun::DrawHeaderAndFooter() {
  if (FCounting) return;
  PrintPageColontitle(FHeaderRect, true, false);
  PrintPageColontitle(FFooterRect, false, false);
}

// ---- rich text

void TGridPrintRun::PrintRichText(TRichEditStrings* Text) {
  if (Text->Count() == 0) return;
  TRichEdit* edit = Text->RichEdit();
  const Integer length = edit->TextLength();
  Integer first = 0;
  // Each pass lays out text from character first, below FUsedHeight. What does not fit continues
  // on a new page, starting from the character FormatRange reports as next.
  for (;;) {
    TFormatRange range;
    range.Canvas = FCanvas;
    range.PixelsPerInchX = Integer(FResX);
    range.PixelsPerInchY = Integer(FResY);
    range.Rect = FContentRect;
    range.Rect.Top += FUsedHeight;
    range.First = first;
    range.Render = !FCounting;
    if (FUsedHeight > 0) {
      // The first line is placed even where it does not fit, cut at the page's bottom: below
      // the grid's last row it starts the next page instead.
      TFormatRange probe = range;
      probe.Render = false;
      if (edit->FormatRange(probe).Bottom > range.Rect.Bottom) {
        StartNewPage();
        FUsedHeight = 0;
        range.Rect.Top = FContentRect.Top;
      }
    }
    const TFormatRangeResult placed = edit->FormatRange(range);
    FUsedHeight = placed.Bottom - FContentRect.Top;
    // Stopping when next does not advance keeps a range that places nothing from opening new pages
    // without end. Reaching the length ends the loop normally.
    if (placed.Next <= first || placed.Next >= length) break;
    StartNewPage();
    FUsedHeight = 0;
    first = placed.Next;
  }
}

void TGridPrintRun::ApplySubstitutions() {
  TStrings* names = FOwner->SubstitutionNames();
  TStrings* values = FOwner->SubstitutionValues();
  // Without both lists, nothing is saved and FSubstituted stays false, so RestoreSubstitutedTexts
  // changes nothing.
  if (!names || !values) return;
  TRichEditStrings* texts[] = {FOwner->FBeforeGridText.get(), FOwner->FAfterGridText.get()};
  // One entry is pushed per text, empty for a missing or empty text, so indices 0 and 1 match the
  // texts array that RestoreSubstitutedTexts builds.
  FSavedTexts.clear();
  for (TRichEditStrings* text : texts) {
    TMemoryStream saved;
    if (text && text->Count() > 0) text->SaveToStream(&saved);
    FSavedTexts.push_back(saved.Bytes());
  }
  FSubstituted = true;
  for (Integer i = 0; i < names->Count(); ++i) {
    const String name = names->Strings(i);
    // A name without a value is replaced by an empty string; an empty name is skipped.
    const String value = i < values->Count() ? values->Strings(i) : String();
    if (name.isEmpty()) continue;
    for (TRichEditStrings* text : texts) {
      if (!text || text->Count() == 0) continue;
      TRichEdit* edit = text->RichEdit();
      // The search goes on after each inserted value, so a value holding its own name ends.
      for (Integer at = edit->FindText(name, 0, -1, false, false); at >= 0;
           at = edit->FindText(name, at + Integer(value.size()), -1, false, false))
        edit->ReplaceRange(at, Integer(name.size()), value);
    }
  }
}

void TGridPrintRun::RestoreSubstitutedTexts() {
  if (!FSubstituted) return;
  FSubstituted = false;
  TRichEditStrings* texts[] = {FOwner->FBeforeGridText.get(), FOwner->FAfterGridText.get()};
  for (size_t i = 0; i < 2; ++i) {
    // Texts that were empty when saved are not reloaded.
    if (!texts[i] || FSavedTexts[i].isEmpty()) continue;
    TMemoryStream stream;
    stream.WriteBuffer(FSavedTexts[i].constData(), Integer(FSavedTexts[i].size()));
    stream.SetPosition(0);
    texts[i]->LoadFromStream(&stream);
  }
}
