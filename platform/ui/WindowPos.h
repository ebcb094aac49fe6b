#pragma once
// The message a window gets before it moves or changes size: its handler may change the
// place and size the window is about to take.
#include "platform/ui/Messages.h"

constexpr Cardinal WM_WINDOWPOSCHANGING = 0x0046;
// Which of place and size stay as they are.
constexpr Cardinal SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002;

struct TWindowPos {
  Integer X = 0, Y = 0, CX = 0, CY = 0;
  Cardinal Flags = 0;
};

// LParam points to the TWindowPos.
struct TWMWindowPosMsg {
  TMessage& M;
  TWindowPos& WindowPos() const { return *reinterpret_cast<TWindowPos*>(M.LParam); }
};
