#pragma once
// A hidden window for an object that is not a control: it hears what the window system tells
// every top-level window and hands it to its window method. Today that is WM_SYSCOLORCHANGE,
// sent when the desktop's colours change (Qt's application palette change).
#include "platform/ui/Controls.h"

class TUtilityWindow {
public:
  // Messages go to Method until the window is destroyed; an exception Method lets out is
  // handed to Application->HandleException.
  explicit TUtilityWindow(TWndMethod Method);
  ~TUtilityWindow();
  TUtilityWindow(const TUtilityWindow&) = delete;
  TUtilityWindow& operator=(const TUtilityWindow&) = delete;

private:
  class TListener;
  std::unique_ptr<TListener> FListener;
};
