#pragma once
// A wheel message counts its movement in turns (notches) of WHEEL_DELTA. Qt reports a
// fine-grained wheel or a touchpad in smaller steps, and a fast spin as several turns at once.
#include "platform/rtl/Types.h"

class QWidget;

constexpr Integer WHEEL_DELTA = 120;

// The whole turns, as a delta, that Delta completes over Widget together with what earlier
// movement over it left short of a turn; the rest waits for the next movement. Movement the
// other way, or over another widget, starts afresh.
Integer GatherWheelTurns(QWidget* Widget, Integer Delta);
