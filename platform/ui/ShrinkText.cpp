#include "platform/ui/ShrinkText.h"
#include <algorithm>
#include <cstdlib>

void ShrinkFontToWidth(TCanvas* Canvas, const String& Text, Integer Room, Integer MinHeight) {
  TFont* font = Canvas->Font();
  Integer width = Canvas->TextWidth(Text);
  const Integer least = std::max<Integer>(1, MinHeight);
  if (Room <= 0 || width <= Room || std::abs(font->Height()) <= least) return;
  const Integer sign = font->Height() < 0 ? -1 : 1;
  // Glyph widths do not scale exactly with the size: narrow on until the text fits.
  Integer height = std::max(least, Integer(Int64(std::abs(font->Height())) * Room / width));
  for (;;) {
    font->SetHeight(sign * height);
    width = Canvas->TextWidth(Text);
    if (width <= Room || height == least) return;
    height = std::max(least, std::min(height - 1, Integer(Int64(height) * Room / width)));
  }
}
