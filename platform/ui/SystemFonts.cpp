/*
 * Fills a font with fixed caption settings, the same on every desktop.
 */
#include "platform/ui/SystemFonts.h"
#include "platform/ui/Graphics.h"

void SystemCaptionFont(TFont* Font) {
  Font->SetName(QStringLiteral("Noto Sans CJK SC"));
  Font->SetHeight(-12);
  Font->SetStyle({fsBold});
}
