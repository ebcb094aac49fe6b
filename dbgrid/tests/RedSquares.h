#pragma once
// A small image list for tests of images drawn in cells and editors.
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"

namespace dbgridtest {

// Images holds eight 8 x 8 red squares.
inline void FillRedSquares(TImageList& Images) {
  Images.SetSize(8, 8);
  TBitmap red(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 8, 8));
  for (Integer i = 0; i < 8; ++i) Images.Add(&red, nullptr);
}

}  // namespace dbgridtest
