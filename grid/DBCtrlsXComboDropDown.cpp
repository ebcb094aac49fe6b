/*
 * Gives the data-aware combo box its popup list, which is created on the first drop-down and
 * reused after that. Each time the list opens it is filled from the item strings, sized, and
 * placed beside the control. FinishDropDown hides it and can commit the highlighted item.
 * FListVisible records whether the list is open, and OpenDropDown and FinishDropDown return at
 * once when it already holds the state they would set. Mouse moves over the control or its first
 * button pass a held press on to the open list, so the user can drag straight onto an item.
 */
#include "grid/DBCtrlsX.h"
#include "grid/PopupListboxX.h"

// Copies the four drop-down settings only from another TDropDownBoxX; any other source goes to the
// inherited Assign.
void TDropDownBoxX::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TDropDownBoxX*>(Source)) {
    Align = other->Align;
    Rows = other->Rows;
    Width = other->Width;
    Sizable = other->Sizable;
    return;
  }
  TPersistent::Assign(Source);
}

TEditButtonX* TCustomDBComboBoxX::MakeEditButton() { return new TVisibleEditButtonX(this); }


TPopupListboxX* TCustomDBComboBoxX::DropDownList() {
  if (!FList) {
    const TPopupListboxClassX listClass = DropDownListClass();
    // A null class from DropDownListClass falls back to a plain TPopupListboxX.
    FList = listClass ? listClass(this) : new TPopupListboxX(this);
    FList->SetVisible(false);
    FList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
      // A left-button release closes the list only when the list reports CloseFlag; a release
      // inside its client area accepts, one outside cancels.
      if (Button == mbLeft && FList->CloseFlag()) FinishDropDown(PtInRect(FList->ClientRect(), TPoint(X, Y)));
    };
    FList->OnGetImageIndex = [this](TObject*, Integer ItemIndex, Integer& ImageIndex) {
      if (OnGetItemImageIndex) OnGetItemImageIndex(this, ItemIndex, ImageIndex);
    };
  }
  return FList;
}

Integer TCustomDBComboBoxX::WidestItemWidth() const {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(Font());
  const TCustomImageList* images = Images();
  Integer widest = 0;
  // Each item needs its text width plus 5 pixels, plus the image width and 4 when images are set:
  // 60-pixel text with 16-pixel images gives 85.
  for (Integer i = 0; i < FItems->Count(); ++i)
    widest = std::max<Integer>(widest, scratch.Canvas()->TextWidth(FItems->Strings(i)) + 5 +
                                           (images ? images->Width() + 4 : 0));
  return widest;
}

void TCustomDBComboBoxX::OpenDropDown() {
  if (FListVisible) return;
  TCustomDBEditX::OpenDropDown();
  if (OnDropDown) OnDropDown(this);
  TPopupListboxX* list = DropDownList();
  EnsureItems();
  list->SetColor(Color());
  list->Font()->Assign(Font());
  TCustomImageList* images = Images();
  list->SetImages(images);
  Integer itemHeight = list->MeasureTextHeight();
  // Images that are taller than the text make the rows taller.
  if (images && EditImage()->UseImageHeight() && itemHeight < images->Height() + 1) itemHeight = images->Height();
  list->SetItemHeight(itemHeight);
  list->SetSourceItems(FItems.get());
  list->SetCount(FItems->Count());
  list->SetItemIndex(FItemIndex);
  // Rows is capped by the item count and kept at least 1: Rows 8 with 3 items shows 3 rows, and no
  // items still shows 1.
  list->SizeToRows(std::max<Integer>(1, std::min<Integer>(FDropDownBox->Rows, FItems->Count())));
  // A positive Width is a fixed width; -1 widens the list to the widest item plus the list's
  // border; the result never falls below the control's own width.
  Integer width = FDropDownBox->Width > 0 ? FDropDownBox->Width : Width();
  if (FDropDownBox->Width == -1 && FItems->Count() > 0)
    width = std::max(width, WidestItemWidth() + list->BorderHeight());
  list->SetWidth(std::max(width, Width()));
  Integer align = FDropDownBox->Align;
  // Under right-to-left, left and right alignment swap, and centre stays as it is.
  if (UseRightToLeftAlignment() && align != daCenter) align = align == daLeft ? daRight : daLeft;
  TPoint topLeft;
  PlaceDropDownAtControl(this, list, align, topLeft);
  list->SetBounds(topLeft.X, topLeft.Y, list->Width(), list->Height());
  list->SizeGrip()->SetVisible(FDropDownBox->Sizable);
  list->SetVisible(true);
  FListVisible = true;
  // Clearing the flag after showing means only a resize made during this drop-down is saved when
  // it closes.
  list->SetUserSized(false);
  SetDroppedDown(true);
}

void TCustomDBComboBoxX::FinishDropDown(bool Accept) {
  if (!FListVisible) return;
  HideDropDownWindow(FList);
  if (FList->UserSized()) {
    // A size the user gave the list is kept for the next time.
    FDropDownBox->Rows = FList->Rows();
    FDropDownBox->Width = FList->Width();
  }
  FListVisible = false;
  TCustomDBEditX::FinishDropDown(Accept);
  SetDroppedDown(false);
  if (OnConfirmCloseUp) OnConfirmCloseUp(this, Accept);
  // The list's current ItemIndex is taken only when accepted, not read-only, and the data link can
  // begin editing.
  if (Accept && !ReadOnly() && DataLink()->BeginValueEdit()) {
    SelectItem(FList->ItemIndex());
    if (Focused()) SelectAll();
  }
  if (OnCloseUp) OnCloseUp(this, Accept);
}

// A press elsewhere closes the list; one on the box, the list or their parts does not.
TWinControl* TCustomDBComboBoxX::OpenDropDownWindow() const { return FListVisible ? FList : nullptr; }

void TCustomDBComboBoxX::PassDragToList(TControl* Dragging, TPoint P) {
  // Acts only while the list is open and the given control holds the mouse capture.
  if (!FListVisible || GetCaptureControl() != Dragging) return;
  const TPoint inList = FList->ScreenToClient(Dragging->ClientToScreen(P));
  if (!PtInRect(FList->ClientRect(), inList)) return;
  // The capture is cancelled on the dragging control and a left press is sent to the list at the
  // mapped point, so the list carries on with the drag.
  Dragging->Perform(WM_CANCELMODE);
  FList->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(inList));
}

void TCustomDBComboBoxX::ButtonMouseMoved(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  TCustomDBEditX::ButtonMouseMoved(Sender, Shift, X, Y);
  // Only the first button forwards drags into the list.
  if (auto* button = dynamic_cast<TControl*>(Sender); button && button == ButtonControl(0)) PassDragToList(button, TPoint(X, Y));
}

void TCustomDBComboBoxX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomDBEditX::MouseMove(Shift, X, Y);
  PassDragToList(this, TPoint(X, Y));
}
