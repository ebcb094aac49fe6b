#include "dbgrid/DBGridXCellText.h"
#include "dbgrid/DBGridXGlobals.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/DrawingRoutines.h"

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

void DrawTextPath(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                  TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                  Integer RightMargin, bool RightToLeft) {
  Cardinal flags = DT_EXPANDTABS | DT_NOPREFIX;
  if (Alignment == taRightJustify) flags |= DT_RIGHT;
  else if (Alignment == taCenter) flags |= DT_CENTER;
  if (WordWrap) flags |= DT_WORDBREAK;
  if (EndEllipsis) flags |= DT_END_ELLIPSIS;
  if (RightToLeft) flags |= DT_RTLREADING;
  TDrawTextParams params;
  params.iLeftMargin = LeftMargin;
  params.iRightMargin = RightMargin;
  const TRect shrunk(ARect.Left + DX, ARect.Top + DY, ARect.Right - DX, ARect.Bottom - DY);
  TRect place = shrunk;
  // Lines below the top are placed as a block: measured first, then centred or put at the bottom.
  if (Layout != tlTop) {
    TRect measured = shrunk;
    DrawTextEx(Canvas, Text, measured, flags | DT_CALCRECT, &params);
    if (Layout == tlCenter) place.Top = (shrunk.Top + shrunk.Bottom) / 2 - measured.Height() / 2;
    else place.Top = shrunk.Bottom - measured.Height();
  }
  if (DX > 0) ++place.Bottom;
  // A block taller than the cell starts above it and is cut where the margins end.
  const bool clipped = place.Top < shrunk.Top;
  const Integer saved = clipped ? Canvas->SaveState() : 0;
  if (clipped) Canvas->IntersectClipRect(shrunk);
  TScopeGuard restore([&] {
    if (clipped) Canvas->RestoreState(saved);
  });
  DrawTextEx(Canvas, Text, place, flags, &params);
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
  if (WordWrap || LeftMargin != 0 || RightMargin != 0) {
    if (FillRect) Canvas->FillRect(ARect);
    const TClearBrushWhile clear(Canvas, !FillRect);
    DrawTextPath(Canvas, ARect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin, RightMargin,
                 RightToLeft);
    return;
  }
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
  const TClearBrushWhile clear(Canvas, !FillRect);
  Canvas->TextRect(ARect, x, y + DY, shown);
}
