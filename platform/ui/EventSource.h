#pragma once
// Where the message a control is handling comes from.
#include "platform/ui/Controls.h"

// Whether the message Control is handling now was made from a window-system event, rather
// than sent by code (Perform, a forwarded message).
bool HandlingWindowEvent(const TControl* Control);
