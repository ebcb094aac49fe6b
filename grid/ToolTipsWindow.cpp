/*
 * Measures the hint in the font passed as Data, copied into the window's font first.
 */
#include "grid/ToolTipsWindow.h"

TRect TToolTipsWindow::CalcHintRect(Integer MaxWidth, const String& Hint, void* Data) {
  if (Data) Font()->Assign(static_cast<TFont*>(Data));
  return THintWindow::CalcHintRect(MaxWidth, Hint, Data);
}
