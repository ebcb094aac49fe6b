#pragma once
// Where formatted text stands: the lines DrawTextEx lays a text out in, with their places,
// for painters that mark a part of a text they wrote.
#include "platform/ui/DrawingRoutines.h"
#include <vector>

// One line of a text where DrawTextEx puts it: the line as shown (wrapped, shortened) and
// the rectangle it takes.
struct TPlacedTextLine {
  String Text;
  TRect Bounds;
};
// The lines DrawTextEx draws for Text in R by Format, top to bottom; nothing is drawn.
std::vector<TPlacedTextLine> PlaceTextLines(TCanvas* Canvas, const String& Text, const TRect& R, Cardinal Format,
                                            TDrawTextParams* Params);
