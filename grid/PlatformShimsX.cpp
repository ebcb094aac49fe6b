/*
 * Thin wrappers that route the grids' text drawing, window messages, scrolling, coordinate
 * mapping, region building, edit selection reads, case and comparison helpers and beeps to the
 * platform layer's own calls. Most pass their arguments straight through. The drawing calls first
 * cut the text to Count characters. The text-message call copies the string into a zero-terminated
 * UTF-16 buffer and sends that buffer's address as the message's LPARAM.
 */
#include "grid/PlatformShimsX.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <algorithm>
#include <array>

namespace {
// A negative Count stands for the whole text; otherwise only the first Count characters are drawn,
// and a Count past the end keeps the whole text, as QString::left does.
String Leading(const String& Text, Integer Count) { return Count < 0 ? Text : Text.left(Count); }
}  // namespace

Integer PlatformDrawText(TCanvas* Canvas, const String& Text, Integer Count, TRect& R, Cardinal Format) {
  return DrawText(Canvas, Leading(Text, Count), R, Format);
}

Integer PlatformDrawTextEx(TCanvas* Canvas, const String& Text, Integer Count, TRect& R, Cardinal Format,
                           TDrawTextParams Params) {
  return DrawTextEx(Canvas, Leading(Text, Count), R, Format, &Params);
}

Integer PlatformDrawTextExPlain(TCanvas* Canvas, const String& Text, Integer Count, TRect& R, Cardinal Format) {
  // Like PlatformDrawTextEx, but with no parameter block.
  return DrawTextEx(Canvas, Leading(Text, Count), R, Format, nullptr);
}

LRESULT PlatformSendMessage(TControl* Window, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  return SendMessage(Window, Msg, WParam, LParam);
}

LRESULT PlatformSendTextMessage(TControl* Window, Cardinal Msg, WPARAM WParam, const String& Text) {
  // The copy lives only until SendMessage returns, so the receiver can read the characters only
  // during the call; the zero pushed next ends the string for it.
  std::vector<char16_t> Chars(Text.utf16(), Text.utf16() + Text.size());
  Chars.push_back(0);
  return SendMessage(Window, Msg, WParam, LPARAM(Chars.data()));
}

// The fourth argument is ignored; the buffer always has room for 2048 characters.
Integer PlatformGetLineText(TControl* Window, Cardinal Msg, WPARAM WParam, Integer, String& Text) {
  constexpr Integer BufferChars = 4096 / 2;
  std::array<char16_t, BufferChars> Buffer{};
  // The first word announces the room in characters, as an edit control's line copy reads it.
  Buffer[0] = char16_t(BufferChars);
  // The reply is taken as the number of characters copied and clamped to 0..2048, so a negative or
  // oversized answer never reads past the buffer.
  const Integer Count = std::clamp<Integer>(Integer(SendMessage(Window, Msg, WParam, LPARAM(Buffer.data()))), 0, BufferChars);
  Text = QString(reinterpret_cast<const QChar*>(Buffer.data()), Count);
  return Count;
}

void PlatformInvalidateRect(TWinControl* Window, const TRect* R, bool Erase) { Window->InvalidateRect(R, Erase); }

void PlatformScrollWindowEx(TWinControl* Window, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip,
                            Cardinal Flags) {
  Window->ScrollWindowEx(DX, DY, Scroll, Clip, Flags);
}

void PlatformScrollWindow(TWinControl* Window, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip) {
  // Always invalidates the area uncovered by the scroll.
  Window->ScrollWindowEx(DX, DY, Scroll, Clip, SW_INVALIDATE);
}

void PlatformLPtoDP(const TCanvas* Canvas, TRect& R) {
  const TPoint TopLeft = Canvas->LogicalToDevice(TPoint(R.Left, R.Top));
  const TPoint BottomRight = Canvas->LogicalToDevice(TPoint(R.Right, R.Bottom));
  // The corners are mapped separately and not reordered afterwards.
  R = TRect(TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y);
}

TRegion PlatformCreatePolygonRgn(const TPoint* Points, Integer Count, TFillMode Mode) {
  // A negative Count is treated as zero, which gives an empty polygon.
  return TRegion::Polygon(std::vector<TPoint>(Points, Points + std::max<Integer>(Count, 0)), Mode);
}

void PlatformGetEditSelection(TControl* Edit, Integer& SelStart, Integer& SelEnd) {
  const LRESULT Packed = SendMessage(Edit, EM_GETSEL);
  // The reply packs the start in its low word and the end in its high word, so each is read as a
  // 16-bit value.
  SelStart = LoWord(uintptr_t(Packed));
  SelEnd = HiWord(uintptr_t(Packed));
}

String PlatformUpperCase(const String& Text) { return AnsiUpperCase(Text); }
String PlatformLowerCase(const String& Text) { return AnsiLowerCase(Text); }
int PlatformCompareStr(const String& A, const String& B) { return AnsiCompareStr(A, B); }
int PlatformCompareText(const String& A, const String& B) { return AnsiCompareText(A, B); }

// HighBound is the last valid index, so the length is one more; -1 gives an empty array.
void PlatformVarArrayRedim(Variant& A, Integer HighBound) { A.SetArrayLength(HighBound + 1); }

void PlatformBeep() { QApplication::beep(); }
