#pragma once
// How the glyphs of the fonts the program draws with are blended into what lies under them.

// Makes the fonts this thread loads from now on draw without stem darkening, blended like any
// other face. Qt darkens the stems of CFF faces (the CJK fonts are CFF) and then blends their
// glyphs in linear light, which costs about three times the plain blend for every pixel of
// text; without the darkening the plain blend gives words of the same weight at screen sizes
// as drawn large. Cheap to call again.
void UseUndarkenedGlyphs();
