#include "platform/ui/TextAdvance.h"
#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <list>

namespace {

// A window paints and measures in a handful of fonts (cells, titles, footers, captions);
// a font not used for a while makes room for a new one.
constexpr size_t MaxFonts = 8;
// A screenful of cells in one font, with room to spare; a font's texts start anew past it.
constexpr qsizetype MaxTextsPerFont = 4096;

struct TFontAdvances {
  QFont Font;
  QHash<String, Integer> Advances;
};

}  // namespace

Integer TextAdvance(const QFont& Font, const String& Text) {
  // Fonts and their metrics belong to the thread that made them; the fonts used last
  // stand first.
  thread_local std::list<TFontAdvances> Fonts;
  auto Entry = std::find_if(Fonts.begin(), Fonts.end(), [&Font](const TFontAdvances& F) { return F.Font == Font; });
  if (Entry == Fonts.end()) {
    if (Fonts.size() >= MaxFonts) Fonts.pop_back();
    Fonts.push_front({Font, {}});
  } else if (Entry != Fonts.begin()) {
    Fonts.splice(Fonts.begin(), Fonts, Entry);
  }
  QHash<String, Integer>& Advances = Fonts.front().Advances;
  if (const auto Found = Advances.constFind(Text); Found != Advances.constEnd()) return *Found;
  if (Advances.size() >= MaxTextsPerFont) Advances.clear();
  const Integer Advance = QFontMetrics(Font).horizontalAdvance(Text);
  Advances.insert(Text, Advance);
  return Advance;
}
