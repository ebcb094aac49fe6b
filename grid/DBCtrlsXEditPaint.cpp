// How the data-aware edit paints: its window shows the text while it is typed in, left-aligned
// or wrapped; otherwise the edit paints the text itself, aligned, beside image and buttons.
#include "grid/DBCtrlsX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/LineEditWidget.h"
#include "platform/ui/SystemColors.h"
#include <algorithm>

void TCustomDBEditX::PaintWindow(TCanvas* Canvas) {
  // The window's frame and background come first, as the background a window erases before
  // it paints; the image and the mark go on it, and the window's text over them.
  PaintWindowPanel(Canvas);
  PaintImage(Canvas);
  const TAlignment shown = ShownAlignment();
  if (!WindowPaintsText(shown)) {
    PaintOwnText(Canvas, shown);
    return;
  }
  PaintRequiredMark(Canvas);
  PaintEditWindowText(this, Canvas);
}

bool TCustomDBEditX::WindowPaintsText(TAlignment Shown) const {
  if (FControlState.Contains(csPaintCopy) || (Designing() && !FDataLink->IsActive())) return false;
  return Shown == taLeftJustify || Focused() || FWordWrap;
}

void TCustomDBEditX::PaintOwnText(TCanvas* Canvas, TAlignment Shown) {
  TControlCanvas* canvas = PaintCanvas();
  canvas->BeginPaintOn(Canvas, Canvas->LogicalToDevice(TPoint(0, 0)), Canvas->ClipRect());
  TScopeGuard endPaint([canvas] { canvas->EndPaint(); });
  // A thin border lies inside the client area. On screen the window's panel draws its line;
  // a copy painted onto another canvas has no panel, so the edit draws the line itself. The
  // text's room (PaintTextRect) lies inside that pixel.
  if (ThinBorder()) {
    canvas->Brush()->SetColor(clWindowFrame);
    canvas->FrameRect(ClientRect());
  }
  canvas->Font()->Assign(Font());
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  canvas->Brush()->SetColor(Color());
  String text = TextForPaint();
  // One password character for each character shown, a pair of surrogates counting once.
  if (!PasswordChar().isNull()) text = String(text.toUcs4().size(), PasswordChar());
  const TPoint margins = TextMargins();
  const TRect area = PaintTextRect();
  // The margin counts from the text area, which starts after the image, or after the buttons
  // right to left: from the client's edge the text would start under them.
  Integer x = area.Left + margins.X;
  if (Shown == taRightJustify) x = area.Right - canvas->TextWidth(text) - margins.X;
  else if (Shown == taCenter) x = (area.Right - canvas->TextWidth(text)) / 2;
  canvas->TextRect(area, x, margins.Y, text);
  PaintRequiredMark(canvas);
}

String TCustomDBEditX::TextForPaint() {
  if (Designing() && !FDataLink->IsActive()) return Name();
  const TField* field = FDataLink->FirstField();
  if (FControlState.Contains(csPaintCopy) && field) return ApplyCharCase(field->DisplayText());
  return EditText();
}

TPoint TCustomDBEditX::TextMargins() {
  const Integer offset = BorderStyle() == bsNone ? 0 : Ctl3D() ? 1 : 2;
  // The window counts the offset of its formatting rectangle among its margins; only the
  // margin it keeps inside that rectangle belongs to the text.
  TRect formatting;
  Perform(EM_GETRECT, 0, LPARAM(&formatting));
  const Integer windowMargin = std::max<Integer>(0, Integer(LoWord(Perform(EM_GETMARGINS))) - formatting.Left);
  return TPoint(offset + windowMargin, offset);
}

TRect TCustomDBEditX::PaintTextRect() const {
  // The edit's own text area (not a subclass's formatting room) short of its last column
  // at the right, and inside a thin border's pixel.
  TRect area = TCustomDBEditX::TextAreaRect();
  --area.Right;
  if (ThinBorder()) InflateRect(area, -1, -1);
  return area;
}

TControlCanvas* TCustomDBEditX::PaintCanvas() {
  if (!FPaintCanvas) FPaintCanvas = std::make_unique<TControlCanvas>(this);
  return FPaintCanvas.get();
}

// ---- what the other edits paint for a copy

String TCustomDBDateTimeEditX::TextForPaint() {
  const TField* field = DataLink()->FirstField();
  if (ControlState().Contains(csPaintCopy) && field) return FormatValue(field->Value());
  return TCustomDBEditX::TextForPaint();
}

String TCustomDBComboBoxX::TextForPaint() {
  const TField* field = DataLink()->FirstField();
  if (!FKeyMode || !ControlState().Contains(csPaintCopy) || !field) return TCustomDBEditX::TextForPaint();
  const Integer index = FKeyItems->IndexOf(field->Text());
  return index >= 0 && index < FUsableItemCount ? FItems->Strings(index) : String();
}
