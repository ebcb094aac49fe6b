#include "platform/ui/ShrinkText.h"
#include <algorithm>
#include <cstdlib>

void ShrinkFontToWidth(TCanvas* Canvas, const String& Text, Integer Room) {
  TFont* font = Canvas->Font();
  Integer width = Canvas->TextWidth(Text);
  if (Room <= 0 || width <= Room) return;
  const Integer sign = font->Height() < 0 ? -1 : 1;
  // Glyph widths do not scale exactly with the size: narrow on until the text fits.
  Integer height = std::max<Integer>(1, Integer(Int64(std::abs(font->Height())) * Room / width));
  for (;;) {
    font->SetHeight(sign * height);
    width = Canvas->TextWidth(Text);
    if (width <= Room || height == 1) return;
    height = std::max<Integer>(1, std::min(height - 1, Integer(Int64(height) * Room / width)));
  }
}
