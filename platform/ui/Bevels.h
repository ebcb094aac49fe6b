#pragma once
// The bevel a windowed control draws around its client area: which edges, the inner and the
// outer cut, the look and the width of each ring.
#include "platform/rtl/Types.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TSet<TBevelEdge>;
using TBevelWidth = Integer;
