#pragma once
// Lets the user stop a long walk on the interface thread with Escape pressed in one window.
// The event queue cannot be inspected without running it, so while a watch lives,
// EscapePressed now and then runs the pending events itself. Keyboard and mouse input that
// comes meanwhile would act on windows in the middle of the walk: it is held instead (an
// Escape key press for the watched window or a window inside it noted) and handed back to
// where it was going, in the order it came, when the watch ends.
#include "platform/rtl/Types.h"
#include <memory>

class QObject;

class TEscapeWatch {
public:
  // Only an Escape key press for Window or a window inside it counts (none without a window).
  // Pending events run at the first question and then at most once per PumpInterval
  // milliseconds of the current clock.
  explicit TEscapeWatch(QObject* Window, Cardinal PumpInterval = 50);
  ~TEscapeWatch();
  TEscapeWatch(const TEscapeWatch&) = delete;
  TEscapeWatch& operator=(const TEscapeWatch&) = delete;
  // Whether Escape was pressed in the window since the watch began.
  bool EscapePressed();

private:
  class TInputFilter;
  std::unique_ptr<TInputFilter> FFilter;
  Cardinal FPumpInterval;
  Int64 FLastPump = 0;
  bool FPumped = false;
};
