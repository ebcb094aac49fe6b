/*
 * Keeps a range and a position per axis for a control that moves its own content, and passes them
 * on to the control's scroll bars. SetRanges and SetPosition hold each position between zero and
 * the range less the client extent, then call UpdateBars.
 */
#include "platform/ui/ScrolledArea.h"
#include <algorithm>

Integer TScrolledArea::ClientExtent(Integer Bar) const {
  const TRect client = FControl.ClientRect();
  return Bar == SB_HORZ ? client.Width() : client.Height();
}

Integer TScrolledArea::Limit(Integer Bar) const { return std::max<Integer>(0, FAxes[Bar].Range - ClientExtent(Bar)); }

void TScrolledArea::SetRanges(Integer Horz, Integer Vert) {
  FAxes[SB_HORZ].Range = std::max<Integer>(0, Horz);
  FAxes[SB_VERT].Range = std::max<Integer>(0, Vert);
  UpdateBars();
  // The bars are updated first because showing one shrinks the client area and so changes the
  // limit. For example, a range of 500 in a 400-pixel client gives a limit of 100. The second
  // UpdateBars then passes on the clamped positions.
  for (Integer bar : {SB_HORZ, SB_VERT}) FAxes[bar].Position = std::clamp<Integer>(FAxes[bar].Position, 0, Limit(bar));
  UpdateBars();
}

bool TScrolledArea::SetPosition(Integer Bar, Integer Value) {
  Value = std::clamp<Integer>(Value, 0, Limit(Bar));
  if (Value == FAxes[Bar].Position) return false;
  FAxes[Bar].Position = Value;
  UpdateBars();
  return true;
}

void TScrolledArea::UpdateBars() {
  for (int pass = 0; pass < 2; ++pass) {
    for (Integer bar : {SB_HORZ, SB_VERT}) {
      const TAxis& axis = FAxes[bar];
      const bool needed = axis.Range > ClientExtent(bar);
      FControl.ShowScrollBar(bar, needed);
      if (!needed) continue;
      TScrollInfo info;
      info.nMin = 0;
      info.nMax = axis.Range - 1;
      info.nPage = Cardinal(std::max<Integer>(0, ClientExtent(bar)));
      info.nPos = axis.Position;
      FControl.SetScrollInfo(bar, info, true);
    }
  }
}
