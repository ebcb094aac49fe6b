/*
 * Free helpers shared by the grid's painters, columns and editors. Most are stateless, but two
 * pairs share file-level state: BeginBusyCursor and EndBusyCursor share a nesting counter and the
 * cursor to restore, and AcquireTextBitmap, ReleaseTextBitmap and SharedTextBitmap share one
 * reference-counted bitmap. Each begin must be matched by an end, and each acquire by a release.
 * DrawImageInRect uses PushClipRect and PopClip to clip an image that overflows its rectangle.
 */
#include "dbgrid/DBGridXRoutines.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include <algorithm>
#include <limits>
#include <memory>

namespace {
// GBusyLevel counts nested begins; GBusySavedCursor holds the cursor seen by the outermost one.
Integer GBusyLevel = 0;
TCursor GBusySavedCursor = crDefault;

// GTextBitmap exists only while GTextBitmapUsers is above zero.
std::unique_ptr<TBitmap> GTextBitmap;
Integer GTextBitmapUsers = 0;

template <typename T>
bool InIntegerRange(T Value) {
  // Both bounds are converted to T, so a double such as 3e9 is compared with 2147483647.0 and
  // fails.
  return Value >= T(std::numeric_limits<Integer>::min()) && Value <= T(std::numeric_limits<Integer>::max());
}
}  // namespace

void DrawImageInRect(TCustomImageList* ImageList, TBitmap* Bitmap, TCanvas* Canvas, TAlignment Alignment, Integer DX,
                     Integer ImageIndex, const TRect& ARect) {
  // With neither a list nor a bitmap, nothing is drawn.
  if (!ImageList && !Bitmap) return;
  const Integer width = ImageList ? ImageList->Width() : Bitmap->Width();
  const Integer height = ImageList ? ImageList->Height() : Bitmap->Height();
  // For ARect 10..110, width 16 and DX 2: left gives 12, right 96, centre (120 - 16) / 2 + 2 = 54.
  Integer x = ARect.Left + DX;
  if (Alignment == taRightJustify) x = ARect.Right - width + DX;
  else if (Alignment == taCenter) x = (ARect.Left + ARect.Right - width) / 2 + DX;
  const Integer y = (ARect.Top + ARect.Bottom - height) / 2;
  const auto draw = [&] {
    if (ImageList) ImageList->Draw(Canvas, x, y, ImageIndex, true);
    else Canvas->Draw(x, y, Bitmap);
  };
  const TRect image(x, y, x + width, y + height);
  // An image wholly inside ARect is drawn without touching the clip. Otherwise the guard puts the
  // old clip back even if drawing throws.
  if (image.Left >= ARect.Left && image.Top >= ARect.Top && image.Right <= ARect.Right && image.Bottom <= ARect.Bottom) {
    draw();
    return;
  }
  TSavedClip saved;
  PushClipRect(Canvas, ARect, saved);
  TScopeGuard restore([&] { PopClip(Canvas, saved); });
  draw();
}

bool TextExceedsRect(Cardinal Flags, TCanvas* Canvas, Integer HorzMargin, Integer VertMargin, const String& Text,
                     const TRect& ARect, bool WordWrap, Integer& TextWidth, Integer& TextHeight) {
  const Integer room = ARect.Width() - 2 - HorzMargin;
  // The measuring width is at least 1, so a cell too narrow for its margins is still laid out and
  // then reported as exceeding.
  TRect measured(0, 0, std::max(room, 1), 0);
  DrawText(Canvas, Text, measured, Flags | DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
  TextWidth = measured.Width();
  TextHeight = measured.Height();
  return TextWidth > room || TextHeight > ARect.Height() - VertMargin + 1;
}

void PushClipRect(TCanvas* Canvas, const TRect& Rect, TSavedClip& Saved) {
  // HadClip lets PopClip select no region, instead of a full one, when the canvas had no clip
  // before.
  Saved.HadClip = Canvas->HasClipRegion();
  if (Saved.HadClip) Saved.Region = Canvas->ClipRegion();
  Canvas->IntersectClipRect(Rect);
}

void PopClip(TCanvas* Canvas, const TSavedClip& Saved) {
  Canvas->SelectClipRegion(Saved.HadClip ? &Saved.Region : nullptr);
}

void SaveFontSnapshot(TFont* Font, FontSnapshot& Snapshot) {
  Snapshot.Height = Font->Height();
  Snapshot.Pitch = Font->Pitch();
  Snapshot.Style = Font->Style();
  Snapshot.Charset = Font->Charset();
  Snapshot.Name = Font->Name();
  Snapshot.Color = Font->Color();
}

void ApplyFontSnapshot(const FontSnapshot& Snapshot, TFont* Font) {
  if (Font->Height() != Snapshot.Height) Font->SetHeight(Snapshot.Height);
  if (Font->Pitch() != Snapshot.Pitch) Font->SetPitch(Snapshot.Pitch);
  if (Font->Style() != Snapshot.Style) Font->SetStyle(Snapshot.Style);
  if (Font->Charset() != Snapshot.Charset) Font->SetCharset(Snapshot.Charset);
  if (Font->Name() != Snapshot.Name) Font->SetName(Snapshot.Name);
  if (Font->Color() != Snapshot.Color) Font->SetColor(Snapshot.Color);
}

void ChangeGridOrientation(TCanvas* Canvas, bool RightToLeft, Integer Width, Integer Height) {
  Canvas->SetMapMode(MM_ANISOTROPIC);
  Canvas->SetWindowOrg(TPoint{RightToLeft ? Width : 0, 0});
  Canvas->SetViewportExt(TSize{Width, Height});
  // A negative window extent with the origin at Width flips x: for Width 200, logical 0 lands at
  // device 200 and 200 at 0.
  Canvas->SetWindowExt(TSize{RightToLeft ? -Width : Width, Height});
}

void BeginBusyCursor() {
  // Only the outermost begin saves the cursor and sets the hourglass.
  if (GBusyLevel++ > 0) return;
  GBusySavedCursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
}

void EndBusyCursor() {
  if (GBusyLevel == 0) return;
  if (--GBusyLevel == 0) Screen->SetCursor(GBusySavedCursor);
}

Integer FieldAsIntegerOrDefault(TField* Field, Integer Default) {
  if (!Field) return Default;
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint: {
      // The store may hold a whole number wider than the field's type, which AsInteger refuses.
      const Variant value = Field->Value();
      // A null value in an integer field gives 0, not Default.
      const Int64 whole = value.IsNull() ? 0 : value.AsInt64();
      return InIntegerRange(whole) ? Integer(whole) : Default;
    }
    case ftFloat: return InIntegerRange(Field->AsFloat()) ? Field->AsInteger() : Default;
    case ftCurrency: {
      // Compared in ten-thousandths, so that a fraction past either end is out of range too.
      const Int64 scaled = Field->AsCurrency().Scaled();
      const bool inRange = scaled >= Int64(std::numeric_limits<Integer>::min()) * 10000 &&
                           scaled <= Int64(std::numeric_limits<Integer>::max()) * 10000;
      return inRange ? Field->AsInteger() : Default;
    }
    case ftBCD:
    case ftFMTBcd: return !Field->IsNull() && InIntegerRange(Field->AsFloat()) ? Field->AsInteger() : Default;
    default: return Default;
  }
}

bool AllFieldsCanModify(const std::vector<TField*>& List) {
  return std::all_of(List.begin(), List.end(), [](TField* Field) { return Field->CanModify(); });
}

void InvalidateGridRow(TCustomGridX* Grid, Integer Row) {
  Grid->InvalidateGridRect(GridRect(0, Row, Grid->FullColCount() - 1, Row));
}

void TransposeRect(TRect& Rect) {
  // The width is read before Right changes, since Width() would then give the new value.
  const Integer width = Rect.Width();
  Rect.Right = Rect.Left + Rect.Height();
  Rect.Bottom = Rect.Top + width;
}

TGridRectX GridRect(Integer Left, Integer Top, Integer Right, Integer Bottom) { return {Left, Top, Right, Bottom}; }

TBitmap* AcquireTextBitmap() {
  // The first acquire creates the bitmap and the last release frees it. A release with no users is
  // ignored.
  if (GTextBitmapUsers++ == 0) GTextBitmap = std::make_unique<TBitmap>();
  return GTextBitmap.get();
}

void ReleaseTextBitmap() {
  if (GTextBitmapUsers == 0) return;
  if (--GTextBitmapUsers == 0) GTextBitmap.reset();
}

TBitmap* SharedTextBitmap() { return GTextBitmap.get(); }
