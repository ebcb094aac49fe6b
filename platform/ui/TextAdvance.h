#pragma once
// How far a text advances in a font, as QFontMetrics(Font) measures it, remembered for the
// texts of the last font measured. Painting a cell measures its text several times
// (whether it fits, where it starts, how to cut it), and shaping the text is the
// dearest step of a paint.
#include "platform/rtl/Types.h"
#include <QFont>

Integer TextAdvance(const QFont& Font, const String& Text);
