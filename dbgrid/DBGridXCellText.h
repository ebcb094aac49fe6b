#pragma once
// The text writer under every grid cell text, and the measure it uses for bold and italic
// texts.
#include "platform/ui/StdCtrls.h"
#include <vector>

// Writes Text into ARect inside the margins DX and DY. A wrapped text, or one with a text
// margin, goes through the formatted-text route (LeftMargin and RightMargin inside the
// margins; right-to-left reading with RightToLeft); a single line is placed by the grid's own
// rule: its end cut with "..." to the width less DX when EndEllipsis, and clipped to ARect,
// not to the margins. FillRect fills ARect with the brush first; otherwise the text is
// written over what is there.
void WriteCellTextRaw(TCanvas* Canvas, const TRect& ARect, bool FillRect, Integer DX, Integer DY, const String& Text,
                      TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                      Integer RightMargin, bool RightToLeft);
// Whether WriteCellTextRaw, given the same arguments, shows Text only in part: a line of it
// runs past where the writer cuts it (a single line at ARect, wrapped lines at the margins),
// or its end gives way to "...". TextWidth receives the width of its widest line, written whole.
bool CellTextIsCut(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                   Integer RightMargin, bool RightToLeft, Integer& TextWidth);
// Where WriteCellTextRaw, given the same arguments, writes the first Count characters of
// Text: one rectangle for each line they run over.
std::vector<TRect> CellTextStartPlaces(TCanvas* Canvas, const TRect& ARect, Integer DX, Integer DY, const String& Text,
                                       Integer Count, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                       bool EndEllipsis, Integer LeftMargin, Integer RightMargin, bool RightToLeft);
// The width the formatted-text route gives Text on one line, with the overhang of a bold or
// italic font.
Integer DrawTextWidth(TCanvas* Canvas, const String& Text);
