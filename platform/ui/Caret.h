#pragma once
// The text caret of a window, hidden and shown as the window system's caret calls do: it stays
// hidden until each HideCaret has had its ShowCaret. A window made anew shows its caret.
#include "platform/ui/Controls.h"

void HideCaret(TWinControl* Control);
void ShowCaret(TWinControl* Control);
bool CaretShown(const TWinControl* Control);
