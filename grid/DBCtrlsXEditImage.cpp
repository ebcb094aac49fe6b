// The edit's image, its required-value mark, its border state and its height.
#include "grid/DBCtrlsX.h"
#include "grid/PaintHelpersX.h"
#include "platform/ui/SystemColors.h"
#include <cmath>

// ---- TEditImageX

void TEditImageX::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TEditImageX*>(Source)) {
    SetImages(other->FImages);
    SetImageIndex(other->FImageIndex);
    SetVisible(other->FVisible);
    SetWidth(other->FWidth);
    return;
  }
  TPersistent::Assign(Source);
}

void TEditImageX::Changed() {
  if (FEditControl) FEditControl->Perform(CM_EDITIMAGECHANGEDX);
}

void TEditImageX::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FEditControl) FEditControl->Invalidate();
}

void TEditImageX::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  if (Value && FEditControl) Value->FreeNotification(FEditControl);
  Changed();
}

void TEditImageX::SetUseImageHeight(bool Value) {
  if (Value == FUseImageHeight) return;
  FUseImageHeight = Value;
  Changed();
}

void TEditImageX::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

void TEditImageX::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

// ---- the edit's image

void TCustomDBEditX::SetImages(TCustomImageList* Value) {
  FEditImage->SetImages(Value);
  if (Value) FEditImage->SetVisible(true);
}

void TCustomDBEditX::SetOnGetImageIndex(const TGetImageIndexEventX& Value) {
  OnGetImageIndex = Value;
  RefreshImageIndex();
}

TRect TCustomDBEditX::ImageArea() const {
  const TRect client = ClientRect();
  if (UseRightToLeftAlignment()) return TRect(client.Width() - FImageWidth, 0, client.Width(), client.Height());
  return TRect(0, 0, FImageWidth, client.Height());
}

// Everything a new window would set up again for the image: its width, the height, the
// text area.
void TCustomDBEditX::ApplyImageChange() {
  FImageWidth = !FEditImage->Shown()           ? 0
                : FEditImage->Width() > 0      ? FEditImage->Width() + 4
                                               : FEditImage->Images()->Width() + 4;
  ApplyAutoHeight();
  RefreshImageIndex();
  if (!HandleAllocated()) return;
  ApplyTextArea();
  Invalidate();
}

void TCustomDBEditX::RefreshImageIndex() {
  if (!FEditImage || !FEditImage->Shown()) return;
  Integer index = NaturalImageIndex();
  const Variant value = Value();
  // A numeric value names its own image (halves to the even one).
  if (VarIsNumeric(value)) index = Integer(std::nearbyint(value.AsDouble()));
  if (OnGetImageIndex) OnGetImageIndex(this, index);
  FEditImage->SetImageIndex(index);
}

void TCustomDBEditX::PaintImage(TCanvas* Canvas) {
  if (!FEditImage->Shown() || FEditImage->ImageIndex() < 0) return;
  TRect area = ImageArea();
  InflateRect(area, -2, -1);
  DrawImageCentered(Canvas, area, FEditImage->Images(), FEditImage->ImageIndex(), false);
}

// ---- the required-value mark

void TCustomDBEditX::SetHighlightRequired(bool Value) {
  if (Value == FHighlightRequired) return;
  FHighlightRequired = Value;
  Invalidate();
}

bool TCustomDBEditX::RequiredMarkState() {
  bool draw = false;
  if (FHighlightRequired && FDataLink->IsActive()) {
    if (IsUnbound()) {
      draw = Value().IsNull() || Text().isEmpty();
    } else {
      const TDataSet* dataSet = FDataLink->DataSet();
      const TField* field = FDataLink->FirstField();
      draw = dataSet && field && (dataSet->State() == dsEdit || dataSet->State() == dsInsert) && field->Required() &&
             field->IsNull();
    }
  }
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(this, draw);
  return draw;
}

void TCustomDBEditX::PaintRequiredMark(TCanvas* Canvas) {
  if (!RequiredMarkState()) return;
  const TRect text = TextAreaRect();
  const Integer y = ClientHeight() - 1;
  Canvas->Pen()->SetColor(clRed);
  Canvas->Pen()->SetStyle(psDot);
  Canvas->Pen()->SetWidth(1);
  Canvas->MoveTo(text.Left + 2, y);
  Canvas->LineTo(text.Right - 3, y);
  Canvas->Pen()->SetStyle(psSolid);
}

// ---- border state

void TCustomDBEditX::SetAlwaysShowBorder(bool Value) {
  if (Value == FAlwaysShowBorder) return;
  FAlwaysShowBorder = Value;
  UpdateBorderActive();
}

void TCustomDBEditX::UpdateBorderActive() {
  if (ComponentState().Contains(csLoading)) return;
  const bool active = Designing() || Focused() || FMouseAbove || FAlwaysShowBorder;
  if (active == FBorderActive) return;
  FBorderActive = active;
  SyncButtonControls();
}

void TCustomDBEditX::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  ApplyWindowAlignment();
  RecreateWnd();
}

// ---- height

void TCustomDBEditX::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  ApplyAutoHeight();
}

void TCustomDBEditX::ApplyAutoHeight() {
  if (FAutoSize && BorderStyle() == bsSingle) {
    FControlStyle.Include(csFixedHeight);
    FitHeight();
  } else {
    FControlStyle.Exclude(csFixedHeight);
  }
}

// The font's height plus the border allowance; a taller image makes room for itself.
void TCustomDBEditX::FitHeight() {
  if (Designing() && ComponentState().Contains(csLoading)) return;
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(Font());
  const Integer fontHeight = scratch.Canvas()->TextMetrics().tmHeight;
  const Integer allowance = GetSystemMetrics(SM_CYBORDER) * ((Ctl3D() ? 8 : 6) - (FFlat ? 2 : 0));
  Integer content = fontHeight;
  TCustomImageList* images = FEditImage ? FEditImage->Images() : nullptr;
  if (images && FEditImage->UseImageHeight() && images->Height() > fontHeight) content = images->Height();
  SetHeight(allowance + content);
}
