/*
 * Measures a tool-tip in the font passed through Data, always in the window-text colour, and shows
 * a right-anchored tip shifted left by its own width.
 */
#include "dbgrid/DBGridXToolTipsWindow.h"

namespace dbgridx {

TToolTipsWindow::TToolTipsWindow(TComponent* AOwner, bool RightAnchored)
    : THintWindow(AOwner), FRightAnchored(RightAnchored) {
  Font()->SetColor(clWindowText);
}

TRect TToolTipsWindow::CalcHintRect(Integer MaxWidth, const String& Hint, void* Data) {
  if (Data) {
    Font()->Assign(static_cast<TFont*>(Data));
    // Assign also copies the passed font's colour, so the colour is set again afterwards.
    Font()->SetColor(clWindowText);
  }
  return THintWindow::CalcHintRect(MaxWidth, Hint, Data);
}

void TToolTipsWindow::ActivateHint(const TRect& Rect, const String& Hint) {
  TRect r = Rect;
  // Example: a Rect from 300 to 380 moves to 220..300, so the tip ends where the given rectangle
  // began.
  if (FRightAnchored) OffsetRect(r, -r.Width(), 0);
  THintWindow::ActivateHint(r, Hint);
}

}  // namespace dbgridx
