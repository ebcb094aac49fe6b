#pragma once
// The scrolled extent of a control that moves its content itself (a page preview): a range and
// a position on each axis, the control's scroll bars shown while a range exceeds the client
// area, and positions kept within their range.
#include "platform/ui/Controls.h"

class TScrolledArea {
public:
  explicit TScrolledArea(TWinControl& Control) : FControl(Control) {}

  // SB_HORZ or SB_VERT.
  Integer Range(Integer Bar) const { return FAxes[Bar].Range; }
  Integer Position(Integer Bar) const { return FAxes[Bar].Position; }
  Integer ClientExtent(Integer Bar) const;
  // Sets both ranges, keeping the positions (brought back within range), and the bars.
  void SetRanges(Integer Horz, Integer Vert);
  // Moves to Value, kept within the range; false when the position stays as it was.
  bool SetPosition(Integer Bar, Integer Value);
  // Shows the bars as the ranges and the client area now ask; showing one bar narrows the
  // other side, so they settle in two passes.
  void UpdateBars();

private:
  struct TAxis {
    Integer Range = 0;
    Integer Position = 0;
  };
  Integer Limit(Integer Bar) const;
  TWinControl& FControl;
  TAxis FAxes[2];
};
