#include "platform/ui/GlyphBlending.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

// Qt's FreeType library of the calling thread (Qt exports it for its own platform plugins).
FT_Library qt_getFreetype();

void UseUndarkenedGlyphs() {
  // A font engine reads the setting once, when it is made; each thread has its own library.
  thread_local const bool applied = [] {
    const FT_Bool noDarkening = 1;
    return FT_Property_Set(qt_getFreetype(), "cff", "no-stem-darkening", &noDarkening) == 0;
  }();
  (void)applied;
}
