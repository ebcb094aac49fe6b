#pragma once
// The frame the layer draws around a window's client area for its styles.
#include "platform/ui/Controls.h"

// Grows R, a client rectangle, to the window rectangle: by the border and client edge the
// layer draws for Style and ExStyle. A captioned top-level window is framed by the window
// system, whose frame is not counted.
void AdjustWindowRectEx(TRect& R, Cardinal Style, Cardinal ExStyle);
