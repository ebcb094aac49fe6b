/*
 * Grows a client rectangle by the frame the layer draws itself for these styles, and leaves it
 * unchanged when the layer draws none.
 */
#include "platform/ui/WindowFrame.h"
#include "platform/ui/ControlHost.h"

void AdjustWindowRectEx(TRect& R, Cardinal Style, Cardinal ExStyle) {
  TCreateParams params;
  params.Style = Style;
  params.ExStyle = ExStyle;
  if (!LayerDrawsBorder(params)) return;
  // A client edge and a border together give 3 on each side, so a 100-wide rectangle becomes 106.
  const Integer frame = ((ExStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((Style & WS_BORDER) ? 1 : 0);
  InflateRect(R, frame, frame);
}
