#pragma once
// The window of the grid's tool-tips that show a clipped title, data or footer text in full: a
// hint window that measures and draws the text in the cell's font handed with the hint, always
// in the window-text colour. The edits' tool-tip window of the same name keeps the font's colour.
// A right-to-left grid knows where its tip ends, not where it starts: its window is made to
// stand with its right edge at the position it is given, so the text is measured only once.
#include "platform/ui/Hints.h"

namespace dbgridx {

class TToolTipsWindow : public THintWindow {
public:
  explicit TToolTipsWindow(TComponent* AOwner, bool RightAnchored = false);
  String ClassName() const override { return QStringLiteral("TToolTipsWindow"); }
  // Data is the TFont to use, or nullptr for the window's own font.
  TRect CalcHintRect(Integer MaxWidth, const String& Hint, void* Data) override;
  // A right-anchored window takes Rect's left edge as its own right edge.
  void ActivateHint(const TRect& Rect, const String& Hint) override;

private:
  bool FRightAnchored;
};

}  // namespace dbgridx
