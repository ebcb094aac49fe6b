#include "dbgrid/DBGridXCellText.h"
#include "dbgrid/DBGridXGlobals.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/PlacedTextLines.h"
#include <algorithm>

namespace {

// The brush made clear while a text is written over a cell, restored afterwards.
class TClearBrushWhile {
public:
  TClearBrushWhile(TCanvas* Canvas, bool Clear)
      : FBrush(Canvas->Brush()), FStyle(FBrush->Style()), FColor(FBrush->Color()), FClear(Clear) {
    if (FClear) FBrush->SetStyle(bsClear);
  }
  ~TClearBrushWhile() {
    if (!FClear) return;
    FBrush->SetStyle(FStyle);
    FBrush->SetColor(FColor);
  }
  TClearBrushWhile(const TClearBrushWhile&) = delete;
  TClearBrushWhile& operator=(const TClearBrushWhile&) = delete;

private:
  TBrush* FBrush;
  TBrushStyle FStyle;
  TColor FColor;
  bool FClear;
};

Cardinal TextPathFlags(TAlignment Alignment, bool WordWrap, bool EndEllipsis, bool RightToLeft) {
  Cardinal flags = DT_EXPANDTABS | DT_NOPREFIX;
  if (Alignment == taRightJustify) flags |= DT_RIGHT;
  else if (Alignment == taCenter) flags |= DT_CENTER;
  if (WordWrap) flags |= DT_WORDBREAK;
  if (EndEllipsis) flags |= DT_END_ELLIPSIS;
  if (RightToLeft) flags |= DT_RTLREADING;
  return flags;
}

// Where the formatted-text route puts a text: the rectangle it is laid out in, and the one
// inside the margins it is cut to when it starts above it.
struct TTextPathPlace {
  TRect Place;
  TRect Shrunk;
};

TTextPathPlace PlaceTextPath(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                             TTextLayout Layout, Cardinal Flags, TDrawTextParams& Params) {
  const TRect shrunk(ARect.Left + DX, ARect.Top + DY, ARect.Right - DX, ARect.Bottom - DY);
  TRect place = shrunk;
  // Lines below the top are placed as a block: measured first, then centred or put at the bottom.
  if (Layout != tlTop) {
    TRect measured = shrunk;
    DrawTextEx(Canvas, Text, measured, Flags | DT_CALCRECT, &Params);
    if (Layout == tlCenter) place.Top = (shrunk.Top + shrunk.Bottom) / 2 - measured.Height() / 2;
    else place.Top = shrunk.Bottom - measured.Height();
  }
  if (DX > 0) ++place.Bottom;
  return {place, shrunk};
}

void DrawTextPath(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                  TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                  Integer RightMargin, bool RightToLeft) {
  const Cardinal flags = TextPathFlags(Alignment, WordWrap, EndEllipsis, RightToLeft);
  TDrawTextParams params;
  params.iLeftMargin = LeftMargin;
  params.iRightMargin = RightMargin;
  TTextPathPlace at = PlaceTextPath(Canvas, ARect, DX, DY, Text, Layout, flags, params);
  // A block taller than the cell starts above it and is cut where the margins end.
  const bool clipped = at.Place.Top < at.Shrunk.Top;
  const Integer saved = clipped ? Canvas->SaveState() : 0;
  if (clipped) Canvas->IntersectClipRect(at.Shrunk);
  TScopeGuard restore([&] {
    if (clipped) Canvas->RestoreState(saved);
  });
  DrawTextEx(Canvas, Text, at.Place, flags, &params);
}

// Where the single-line route writes a text: the text as shown, its top-left corner and its
// width.
struct TSingleLinePlace {
  String Shown;
  Integer X;
  Integer Y;
  Integer Width;
};

TSingleLinePlace PlaceSingleLine(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                                 TAlignment Alignment, TTextLayout Layout, bool EndEllipsis) {
  const String shown = EndEllipsis ? ShortenWithEllipsis(Text, Canvas, ARect.Width() - DX) : Text;
  const bool overhangs = Alignment != taLeftJustify && !(Canvas->Font()->Style() * TFontStyles{fsBold, fsItalic}).IsEmpty();
  const Integer width = overhangs ? DrawTextWidth(Canvas, shown) : Canvas->TextWidth(shown);
  Integer x = ARect.Left + DX;
  if (Alignment == taRightJustify) x = ARect.Right - width - 3;
  // A reversed rectangle would clip to its straightened self, so its text is put out of the way.
  else if (Alignment == taCenter) x = ARect.IsEmpty() ? 0 : ARect.Left + ARect.Width() / 2 - width / 2;
  Integer y = ARect.Top;
  const Integer height = Canvas->TextHeight(shown);
  if (Layout != tlTop && height < ARect.Height() - DY)
    y = Layout == tlCenter ? (ARect.Top + ARect.Bottom - height) / 2 - DY : ARect.Bottom - height - DY;
  return {shown, x, y + DY, width};
}

bool TakesTextPath(bool WordWrap, Integer LeftMargin, Integer RightMargin) {
  return WordWrap || LeftMargin != 0 || RightMargin != 0;
}

bool Within(const TRect& Outer, const TRect& Inner) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right && Inner.Bottom <= Outer.Bottom;
}

// How many characters Line and Text share at their starts.
qsizetype CommonStart(const String& Line, const String& Text, qsizetype From) {
  qsizetype n = 0;
  while (n < Line.size() && From + n < Text.size() && Line[n] == Text[From + n]) ++n;
  return n;
}
}  // namespace

Integer DrawTextWidth(TCanvas* Canvas, const String& Text) {
  TRect measured(0, 0, 1, 0);
  DrawText(Canvas, Text, measured, DT_CALCRECT | DT_NOPREFIX);
  return measured.Width();
}

void WriteCellTextRaw(TCanvas* Canvas, const TRect& ARect, bool FillRect, Integer DX, Integer DY, const String& Text,
                      TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                      Integer RightMargin, bool RightToLeft) {
  // Every colour is a pure colour on a true-colour device, so no text needs to be composed
  // off the canvas first.
  if (TakesTextPath(WordWrap, LeftMargin, RightMargin)) {
    if (FillRect) Canvas->FillRect(ARect);
    const TClearBrushWhile clear(Canvas, !FillRect);
    DrawTextPath(Canvas, ARect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin, RightMargin,
                 RightToLeft);
    return;
  }
  const TSingleLinePlace at = PlaceSingleLine(Canvas, ARect, DX, DY, Text, Alignment, Layout, EndEllipsis);
  const TClearBrushWhile clear(Canvas, !FillRect);
  Canvas->TextRect(ARect, at.X, at.Y, at.Shown);
}

bool CellTextIsCut(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                   Integer RightMargin, bool RightToLeft, Integer& TextWidth) {
  if (!TakesTextPath(WordWrap, LeftMargin, RightMargin)) {
    TextWidth = PlaceSingleLine(Canvas, ARect, DX, DY, Text, Alignment, Layout, false).Width;
    const TSingleLinePlace at = PlaceSingleLine(Canvas, ARect, DX, DY, Text, Alignment, Layout, EndEllipsis);
    const TRect written(at.X, at.Y, at.X + at.Width, at.Y + Canvas->TextHeight(at.Shown));
    // The line is clipped to the rectangle, not to the margins.
    return at.Shown != Text || !Within(ARect, written);
  }
  // Every line is laid out whole: one the route would end with "..." is one that runs past.
  const Cardinal flags = TextPathFlags(Alignment, WordWrap, false, RightToLeft);
  TDrawTextParams params;
  params.iLeftMargin = LeftMargin;
  params.iRightMargin = RightMargin;
  const TTextPathPlace at = PlaceTextPath(Canvas, ARect, DX, DY, Text, Layout, flags, params);
  TRect shown = at.Place;
  if (at.Place.Top < at.Shrunk.Top) IntersectRect(shown, at.Place, at.Shrunk);
  TextWidth = 0;
  bool cut = false;
  for (const TPlacedTextLine& line : PlaceTextLines(Canvas, Text, at.Place, flags, &params)) {
    TextWidth = std::max(TextWidth, line.Bounds.Width());
    cut = cut || !Within(shown, line.Bounds);
  }
  return cut;
}

std::vector<TRect> CellTextStartPlaces(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                                       Integer Count, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                       bool EndEllipsis, Integer LeftMargin, Integer RightMargin, bool RightToLeft) {
  std::vector<TRect> places;
  if (Count <= 0) return places;
  const auto widthOf = [&](const String& Part) {
    TRect measured(0, 0, 0, 0);
    DrawTextEx(Canvas, Part, measured, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX, nullptr);
    return measured.Width();
  };
  if (!TakesTextPath(WordWrap, LeftMargin, RightMargin)) {
    const TSingleLinePlace at = PlaceSingleLine(Canvas, ARect, DX, DY, Text, Alignment, Layout, EndEllipsis);
    const qsizetype n = std::min<qsizetype>(Count, CommonStart(at.Shown, Text, 0));
    if (n > 0)
      places.emplace_back(at.X, at.Y, at.X + Canvas->TextWidth(at.Shown.left(n)), at.Y + Canvas->TextHeight(at.Shown));
    return places;
  }
  const Cardinal flags = TextPathFlags(Alignment, WordWrap, EndEllipsis, RightToLeft);
  TDrawTextParams params;
  params.iLeftMargin = LeftMargin;
  params.iRightMargin = RightMargin;
  const TTextPathPlace at = PlaceTextPath(Canvas, ARect, DX, DY, Text, Layout, flags, params);
  // The lines follow the text, less the spaces and line breaks they were broken at.
  qsizetype from = 0, left = Count;
  for (const TPlacedTextLine& line : PlaceTextLines(Canvas, Text, at.Place, flags, &params)) {
    while (left > 0 && from < Text.size() && !line.Text.isEmpty() && Text[from] != line.Text[0] && Text[from].isSpace()) {
      ++from;
      --left;
    }
    const qsizetype common = CommonStart(line.Text, Text, from);
    const qsizetype n = std::min(left, common);
    if (n > 0) {
      TRect place = line.Bounds;
      place.Right = place.Left + widthOf(line.Text.left(n));
      places.push_back(place);
    }
    left -= n;
    from += common;
    if (left <= 0 || common < line.Text.size()) break;
  }
  // The text path cuts a block that starts above the margins where they end.
  if (at.Place.Top < at.Shrunk.Top)
    for (TRect& place : places) place.Top = std::max(place.Top, at.Shrunk.Top);
  return places;
}
