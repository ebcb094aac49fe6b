#include "grid/VerticalText.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ItalicOverhang.h"

Integer DrawTextVertically(TCanvas* Canvas, const TRect& Rect, bool Fill, bool MeasureOnly, bool /*EndEllipsis*/,
                           TTextLayout Layout, TAlignment Alignment, const String& Text, Integer VMargin,
                           Integer HMargin) {
  const Integer savedOrientation = Canvas->Font()->Orientation();
  TScopeGuard restoreFont([&] { Canvas->Font()->SetOrientation(savedOrientation); });
  Canvas->Font()->SetOrientation(900);
  // An italic text leans past its advance: its box grows by the slant.
  const Integer overhang =
      Canvas->Font()->Style().Contains(fsItalic) ? ItalicOverhang(Canvas) : Canvas->TextMetrics().tmOverhang;
  const Integer extent = overhang + Canvas->TextWidth(Text);
  if (MeasureOnly) return extent;

  const Integer textHeight = Canvas->TextHeight(Text);
  // The turned text's top lies at X, its first character's foot at Y.
  const Integer x = Alignment == taLeftJustify    ? Rect.Left + HMargin
                    : Alignment == taRightJustify ? Rect.Right - textHeight
                                                  : Rect.Left + Rect.Width() / 2 - (textHeight + overhang) / 2;
  const Integer y = Layout == tlTop      ? Rect.Top + extent
                    : Layout == tlBottom ? Rect.Bottom - VMargin
                                         : Rect.Bottom - Rect.Height() / 2 + extent / 2;
  if (Fill) Canvas->FillRect(Rect);
  const TBrushStyle savedStyle = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  // The whole text is drawn and cut at the rectangle's edges: a turned text is never
  // shortened to end in "...".
  Canvas->TextRect(Rect, x, y, Text);
  Canvas->Brush()->SetStyle(savedStyle);
  return extent;
}
