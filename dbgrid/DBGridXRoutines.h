#pragma once
// The small free routines the data-aware grid's painters, columns and editors share: clipped
// image drawing, text fit tests, clip and font save-and-restore, the canvas mirroring, the
// busy cursor, field tests and small rectangle and integer helpers.
#include "grid/GridsX.h"
#include "platform/db/DB.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include <vector>

// Draws image ImageIndex of ImageList, or Bitmap when there is no list, in ARect: DX from the
// left edge (left), the right edge less the image width plus DX (right) or the middle plus DX
// (centre), centred vertically. An image reaching past ARect is cut at its edges.
void DrawImageInRect(TCustomImageList* ImageList, TBitmap* Bitmap, TCanvas* Canvas, TAlignment Alignment, Integer DX,
                     Integer ImageIndex, const TRect& ARect);
// Whether Text, laid out with Flags (one line, or wrapped with WordWrap) in the width of ARect
// less 2 and HorzMargin, runs past that width or past ARect's height less VertMargin (plus 1).
// TextWidth and TextHeight receive its measured size.
bool TextExceedsRect(Cardinal Flags, TCanvas* Canvas, Integer HorzMargin, Integer VertMargin, const String& Text,
                     const TRect& ARect, bool WordWrap, Integer& TextWidth, Integer& TextHeight);

// The clip a canvas had before PushClipRect narrowed it.
struct TSavedClip {
  bool HadClip = false;
  TRegion Region;
};
// Narrows Canvas's clip to Rect; PopClip gives back the clip Saved holds (or none).
void PushClipRect(TCanvas* Canvas, const TRect& Rect, TSavedClip& Saved);
void PopClip(TCanvas* Canvas, const TSavedClip& Saved);

// The attributes of a font a painter changes and puts back.
struct FontSnapshot {
  Integer Height = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  String Name;
  TColor Color = clBlack;
};
void SaveFontSnapshot(TFont* Font, FontSnapshot& Snapshot);
// Writes back only the attributes that differ, so an unchanged font tells no one it changed.
void ApplyFontSnapshot(const FontSnapshot& Snapshot, TFont* Font);

// Maps Canvas so that a drawing made for Width x Height lands mirrored sideways for a
// right-to-left grid, or as it is.
void ChangeGridOrientation(TCanvas* Canvas, bool RightToLeft, Integer Width, Integer Height);

// The hourglass while long work runs; nested calls keep it until the outermost ends, which
// gives back the cursor the screen had at the start. An unmatched end does nothing.
void BeginBusyCursor();
void EndBusyCursor();

// Field's value as a whole number when its type holds one and it lies in the Integer range;
// Default for any other field, a null decimal or a value out of range.
Integer FieldAsIntegerOrDefault(TField* Field, Integer Default);
// Whether every field of List can be written now (true for none).
bool AllFieldsCanModify(const std::vector<TField*>& List);

// Invalidates every cell of Row, contra columns included.
void InvalidateGridRow(TCustomGridX* Grid, Integer Row);
// Keeps Left and Top and swaps the width and height.
void TransposeRect(TRect& Rect);
TGridRectX GridRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
inline Integer MaxInt2(Integer A, Integer B) { return A > B ? A : B; }
inline Integer MinInt2(Integer A, Integer B) { return A < B ? A : B; }
inline Integer IfThenInt(bool Flag, Integer A, Integer B) { return Flag ? A : B; }
inline void SwapInts(Integer& A, Integer& B) {
  const Integer a = A;
  A = B;
  B = a;
}

// The process-wide bitmap texts can be composed on, shared by all grids: each grid takes it
// when made and gives it back when destroyed; the last one frees it.
TBitmap* AcquireTextBitmap();
void ReleaseTextBitmap();
// The bitmap while a grid holds it; nullptr otherwise.
TBitmap* SharedTextBitmap();
