#include "platform/ui/TextAdvance.h"
#include <QFontMetrics>
#include <QHash>

namespace {

// A screenful of cells in one font, with room to spare; a font of its own starts anew.
constexpr qsizetype MaxRemembered = 4096;

struct TRememberedAdvances {
  QFont Font;
  QHash<String, Integer> Advances;
};

}  // namespace

Integer TextAdvance(const QFont& Font, const String& Text) {
  // Fonts and their metrics belong to the thread that made them.
  thread_local TRememberedAdvances Remembered;
  if (!(Remembered.Font == Font) || Remembered.Advances.size() >= MaxRemembered) {
    Remembered.Font = Font;
    Remembered.Advances.clear();
  }
  const auto Found = Remembered.Advances.constFind(Text);
  if (Found != Remembered.Advances.constEnd()) return *Found;
  const Integer Advance = QFontMetrics(Font).horizontalAdvance(Text);
  Remembered.Advances.insert(Text, Advance);
  return Advance;
}
