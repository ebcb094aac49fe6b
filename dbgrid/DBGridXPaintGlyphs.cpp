// The small painters the cell painters call for glyphs and pictures: the record mark of the
// indicator, the drop-down sign of the indicator title, the mark of a filtered column and
// the content of a picture cell.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXRoutines.h"
#include "dbgrid/DBGridXUnmirrored.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/FieldPictureX.h"
#include "grid/ButtonFacesX.h"
#include "grid/PaintHelpersX.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/rtl/ScopeGuards.h"
#include <QPainter>

void TDBGridXIndicatorTitle::SetShowDropDownSign(bool Value) {
  if (Value == FShowDropDownSign) return;
  FShowDropDownSign = Value;
  FGrid->InvalidateCellArea(0, 0);
}

void TCustomDBGridX::PaintIndicatorGlyph(Integer Kind, Integer YOffset, Integer XOffset, const TRect& R) {
  if (Kind < 0 || Kind > 4) return;
  TImageList* images = DBGridXGlobals().IndicatorImages.get();
  images->Draw(Canvas(), XOffset + (R.Left + R.Right - images->Width()) / 2,
               YOffset + (R.Top + R.Bottom - images->Height()) / 2, IndicatorImageOfKind[Kind]);
}

namespace {
using TSegments = std::vector<std::pair<TPoint, TPoint>>;

// Three rows narrowing to a point, then a stem: a funnel.
const TSegments FilterMarkSegments{{{0, 0}, {5, 0}}, {{1, 1}, {4, 1}}, {{2, 2}, {3, 2}},
                                   {{2, 3}, {3, 3}}, {{2, 4}, {3, 4}}, {{3, 5}, {3, 5}}};

// The two colours of a segment glyph: dark shadow (or white when Light) shaded towards black.
std::pair<TColor, TColor> GlyphColors(bool Light) {
  const TColor base = Light ? clWhite : cl3DDkShadow;
  return {MixColors(base, clBlack, Light ? 7 : 30), base};
}
}  // namespace

void TCustomDBGridX::PaintIndicatorDropDownSign(bool Light, const TRect& R) {
  (void)Light;  // the sign image reads on both the plain and the pressed title
  TImageList* signs = DBGridXGlobals().SignImages.get();
  signs->Draw(Canvas(), (R.Left + R.Right - signs->Width()) / 2, (R.Top + R.Bottom - signs->Height()) / 2, 2);
}

void TCustomDBGridX::PaintSortMarker(const TRect& R, bool Light) {
  const auto [first, last] = GlyphColors(Light);
  DrawGradedSegments(Canvas(), TPoint{(R.Left + R.Right - 6) / 2 + 1, (R.Top + R.Bottom - 6) / 2}, FilterMarkSegments,
                     first, last);
}

void TCustomDBGridX::PaintGraphicOrMemo(TColumnX* Column, const TRect& R) {
  TCanvas* canvas = Canvas();
  TField* field = Column->Field();
  if (!FDrawGraphicData) {
    canvas->FillRect(R);
    if (!field) return;
    canvas->SetFont(Font());
    const Integer saved = canvas->SaveState();
    canvas->IntersectClipRect(R);
    TRect text = R;
    DrawText(canvas, field->DisplayText(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    canvas->RestoreState(saved);
    return;
  }
  TPicture picture;
  LoadFieldPicture(field, picture);
  const TRect target = FittedPictureRect(picture.Width(), picture.Height(), R);
  canvas->FillRect(R);
  if (picture.Graphic() && !picture.Graphic()->Empty())
    canvas->StretchDraw(target, picture.Graphic());
}

void TCustomDBGridX::DrawCellButton(TCanvas* ACanvas, const TRect& Rect, TColor BackColor, Integer Kind,
                                    Integer PressedPart, bool IsFlat, bool Hot, bool Enabled, Integer CheckState) {
  const TUnmirroredCanvas unmirrored(ACanvas, GridClientWidth());
  PaintEditButtonFace(ACanvas, unmirrored.Place(Rect), BackColor, Kind, PressedPart, IsFlat, Hot, Enabled, CheckState);
}

void TCustomDBGridX::PaintCellButton(const TRect& ButtonRect, const TRect& OuterRect, TColor Color,
                                     Integer Transparency, Integer PressedPart, Integer FaceKind, bool Hot) {
  PaintCellButton(ButtonRect, OuterRect, Color, Transparency, [&](TCanvas* Face, const TRect& R) {
    PaintEditButtonFace(Face, R, Color, FaceKind, PressedPart, Flat(), Hot, FDataLink->Active(), 0);
  });
}

void TCustomDBGridX::PaintCellButton(const TRect& ButtonRect, const TRect& OuterRect, TColor Color,
                                     Integer Transparency,
                                     const std::function<void(TCanvas* Face, const TRect& R)>& PaintFace) {
  TCanvas* canvas = Canvas();
  TRect shown;
  if (!canvas->Handle() || !IntersectRect(shown, ButtonRect, OuterRect)) return;
  const Integer saved = canvas->SaveState();
  TScopeGuard restore([&] { canvas->RestoreState(saved); });
  // A face pushed in with its pressed cell, or wider than a narrow cell, ends at the cell's
  // edge: the line beside the cell is not the face's.
  if (!(shown == ButtonRect)) canvas->IntersectClipRect(OuterRect);
  const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
  const TRect placed = unmirrored.Place(ButtonRect);
  // Only a faded face needs a picture of its own to blend; an opaque one is painted in place.
  if (Transparency <= 0) {
    PaintFace(canvas, placed);
    return;
  }
  TBitmap face(ButtonRect.Width(), ButtonRect.Height());
  PaintFace(face.Canvas(), TRect(0, 0, ButtonRect.Width(), ButtonRect.Height()));
  // A faded face shows the cell's colour through it, not what was painted there before.
  canvas->Brush()->SetColor(Color);
  canvas->FillRect(unmirrored.Place(shown));
  // The painter takes on the unmirrored canvas's state only when it is asked for again.
  QPainter* painter = canvas->Handle();
  painter->save();
  painter->setOpacity(((100 - Transparency) * 255 / 100) / 255.0);
  painter->drawImage(QPoint(placed.Left, placed.Top), face.Image());
  painter->restore();
}

// A flat grid sets a cell button off from what is beside it by a line of its own, lit while the
// pointer is over the button; the face starts past it. The line goes through the grid's lines,
// which a right-to-left grid's mirrored canvas would otherwise set a pixel away from the face.
void TCustomDBGridX::PaintFlatButtonSeparator(TRect& Face, bool Hot, TColor Color) {
  if (!Flat()) return;
  Canvas()->Pen()->SetColor(Hot ? clBtnFace : Color);
  GridPolyline({TPoint{Face.Left, Face.Top}, TPoint{Face.Left, Face.Bottom}});
  ++Face.Left;
}

void TCustomDBGridX::PaintTitleImage(const TRect& R, Integer DX, TAlignment Alignment, Integer ImageIndex) {
  // A title over several columns centres its image; a right-aligned one keeps DX off the right edge.
  const TAlignment placed = FUseMultiTitle ? taCenter : Alignment;
  const Integer dx = placed == taLeftJustify ? DX : placed == taRightJustify ? -DX : 0;
  DrawImageInRect(FTitleImages, nullptr, Canvas(), placed, dx, ImageIndex, R);
}
