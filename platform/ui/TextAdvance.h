#pragma once
// How far a text advances in a font, as QFontMetrics(Font) measures it, remembered for the
// texts of the fonts measured last. Painting a cell measures its text several times
// (whether it fits, where it starts, how to cut it), laying out columns measures the
// same texts in the same fonts again, and shaping text is the dearest step of both.
#include "platform/rtl/Types.h"
#include <QFont>

Integer TextAdvance(const QFont& Font, const String& Text);
