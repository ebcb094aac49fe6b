#pragma once
// The window of an edit's tool-tip that shows its clipped text in full: a hint window that
// measures and draws the text in the font handed with the hint, the edit's own, colour included.
#include "platform/ui/Hints.h"

class TToolTipsWindow : public THintWindow {
public:
  explicit TToolTipsWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  String ClassName() const override { return QStringLiteral("TToolTipsWindow"); }
  // Data is the TFont to use, or nullptr for the window's own font.
  TRect CalcHintRect(Integer MaxWidth, const String& Hint, void* Data) override;
};
