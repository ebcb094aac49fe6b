#pragma once
// A windowed control whose children scroll inside it: moving the scroll position moves every
// child the other way, so a child's bounds stay relative to the scrolled contents.
#include "platform/ui/Bevels.h"
#include "platform/ui/Controls.h"

class TScrollingWinControl : public TWinControl {
public:
  explicit TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {}
  String ClassName() const override { return QStringLiteral("TScrollingWinControl"); }

  Integer HorzPosition() const { return FHorzPosition; }
  void SetHorzPosition(Integer Value) { ScrollTo(Value, FVertPosition); }
  Integer VertPosition() const { return FVertPosition; }
  void SetVertPosition(Integer Value) { ScrollTo(FHorzPosition, Value); }
  // Moves every child by DX, DY.
  void ScrollBy(Integer DX, Integer DY);
  // Scrolls the least distance that shows AControl (a child) whole, or its top-left when it
  // is larger than the client area.
  void ScrollInView(TControl* AControl);

  // A bevel of BevelKind other than bkNone rings the client area on BevelEdges, inside the
  // border: one ring of BevelWidth pixels for each cut that is not bvNone.
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  void Dispatch(TMessage& Message) override;

private:
  Integer BevelSize() const;
  void BevelChanged();
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  TBevelWidth FBevelWidth = 1;
  void ScrollTo(Integer Horz, Integer Vert);
  Integer FHorzPosition = 0;
  Integer FVertPosition = 0;
};
