/*
 * Implements a data-aware check box that shows and edits a dataset field, or an unbound value held
 * by its data link, as checked, unchecked or grayed. Loads run from the link's data-change
 * callback through FieldState and ApplyState. Edits from clicks, Space, accelerators or SetState
 * go through CycleState or ApplyState, then reach the field through CommitData and
 * WriteStateToField. FModified and FState are shared by both paths. A load clears FModified after
 * applying the state, so only user changes count as modified. Painting measures the caption,
 * places the box on the side given by Alignment and reading order, and draws both onto FCanvas.
 */
#include "grid/ButtonFacesX.h"
#include "grid/GridFoundationX.h"
#include "grid/DBCtrlsX.h"
#include "grid/LibraryRoutinesX.h"
#include "grid/PaintHelpersX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/SystemColors.h"

namespace {

const String kTrueText = QStringLiteral("True");
const String kFalseText = QStringLiteral("False");

// Whether Text is one of the ';'-separated items of List; an empty text matches a list
// that ends with ';'.
bool TextInList(const String& Text, const String& List) {
  if (Text.isEmpty()) return List.endsWith(u';');
  Integer pos = 1;
  // Each call of ExtractFieldName reads the item at pos, so the loop walks the list item by item,
  // and the comparison ignores case.
  while (pos <= List.size()) {
    if (AnsiCompareText(ExtractFieldName(List, pos), Text) == 0) return true;
  }
  return false;
}

String FirstItem(const String& List) {
  Integer pos = 1;
  return ExtractFieldName(List, pos);
}

}  // namespace

TCustomDBCheckBoxX::TCustomDBCheckBoxX(TComponent* AOwner)
    : TButtonControl(AOwner),
      FDataLink(std::make_unique<TFieldDataLinkX>()),
      FCanvas(std::make_unique<TControlCanvas>(this)),
      FValueChecked(kTrueText),
      FValueUnchecked(kFalseText) {
  InitializeGridFoundation();
  SetBounds(0, 0, 97, 17);
  FTabStop = true;
  FControlStyle.Exclude(csDoubleClicks);
  FControlStyle.Include(csReplicatable);
  FControlStyle.Include(csClickEvents);
  FControlStyle.Include(csCaptureMouse);
  FDataLink->BoundControl = this;
  // The unbound value starts as false, so an unbound box first shows unchecked.
  FDataLink->WriteFieldValue(Variant(false));
  FDataLink->DataChangeHandler = [this](TObject*) { HandleLinkData(); };
  FDataLink->UpdateDataHandler = [this](TObject*) { CommitData(); };
}

TCustomDBCheckBoxX::~TCustomDBCheckBoxX() {
  // The link is destroyed after this body, so its callbacks are cleared first and cannot reach the
  // control while it is torn down.
  FDataLink->DataChangeHandler = nullptr;
  FDataLink->UpdateDataHandler = nullptr;
}

void TCustomDBCheckBoxX::SetDataSource(TDataSource* Value) {
  // While loading, a link whose data source is fixed keeps that source.
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  // Asks for the removal notice that Notification uses to drop a freed source.
  if (Value) Value->FreeNotification(this);
}

void TCustomDBCheckBoxX::Notification(TComponent* AComponent, TOperation Operation) {
  TButtonControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
}

void TCustomDBCheckBoxX::SetAlignment(TLeftRight Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomDBCheckBoxX::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TCustomDBCheckBoxX::SetValueChecked(const String& Value) {
  FValueChecked = Value;
  // Reloads the state, so the box is judged by the new texts at once.
  HandleLinkData();
}

void TCustomDBCheckBoxX::SetValueUnchecked(const String& Value) {
  FValueUnchecked = Value;
  HandleLinkData();
}

TCheckBoxState TCustomDBCheckBoxX::FieldState() const {
  if (IsUnbound()) {
    const Variant& value = FDataLink->UnboundValue();
    // Unbound, only true and false are states; null or any other value shows grayed.
    if (VariantValuesEqual(value, Variant(true))) return cbChecked;
    if (VariantValuesEqual(value, Variant(false))) return cbUnchecked;
    return cbGrayed;
  }
  const TField* field = FDataLink->FirstField();
  if (!field) return cbUnchecked;
  // A Boolean field is read directly only while both texts are the defaults; custom texts are
  // matched against the field's text.
  if (field->DataType() == ftBoolean && FValueChecked == kTrueText && FValueUnchecked == kFalseText) {
    if (field->IsNull()) return cbGrayed;
    return field->AsBoolean() ? cbChecked : cbUnchecked;
  }
  const String text = field->Text();
  // For example, with ValueChecked "Yes;Y", the text "y" is checked, and a text in neither list
  // shows grayed.
  if (TextInList(text, FValueChecked)) return cbChecked;
  if (TextInList(text, FValueUnchecked)) return cbUnchecked;
  return cbGrayed;
}

void TCustomDBCheckBoxX::HandleLinkData() {
  ApplyState(FieldState());
  // ApplyState sets FModified on a change, so clearing it afterwards keeps a load from the field
  // from counting as an edit.
  FModified = false;
}

void TCustomDBCheckBoxX::ApplyState(TCheckBoxState Value) {
  if (Value == FState) return;
  FState = Value;
  // OnClick fires on every state change, loads from the field included.
  if (OnClick) OnClick(this);
  Invalidate();
  FModified = true;
}

void TCustomDBCheckBoxX::SetState(TCheckBoxState Value) {
  const bool designing = ComponentState().Contains(csDesigning);
  if (designing && !IsUnbound()) return;
  // Puts the dataset in edit mode before the state changes, so the following commit can write the
  // field.
  if (!IsUnbound() && DataSource() && DataSource()->DataSet()) DataSource()->DataSet()->Edit();
  ApplyState(Value);
  // FPosting is set while OnUpdateData runs, so a SetState from inside that handler does not
  // commit again.
  if (FPosting) return;
  // A state the field refuses is not kept: the box shows the field again.
  TScopeGuard revert([this] { FDataLink->Revert(); });
  CommitData();
  revert.Dismiss();
}

void TCustomDBCheckBoxX::CycleState() {
  // When the link refuses to start an edit, the click changes nothing.
  if (!FDataLink->BeginValueEdit()) return;
  switch (FState) {
    // The cycle is unchecked, then grayed when AllowGrayed is set, then checked, then unchecked
    // again.
    case cbUnchecked: ApplyState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: ApplyState(cbUnchecked); break;
    case cbGrayed: ApplyState(cbChecked); break;
  }
  // The value is only marked here; it reaches the field later through the link's update callback
  // and CommitData.
  FDataLink->MarkModified();
  Invalidate();
}

void TCustomDBCheckBoxX::CommitData() {
  bool handled = false;
  if (OnUpdateData) {
    TFlagScopeX posting(FPosting);
    // A handler that sets handled writes the value itself and skips the default write.
    OnUpdateData(this, handled);
  }
  if (!handled) WriteStateToField();
}

void TCustomDBCheckBoxX::WriteStateToField() {
  if (IsUnbound()) {
    // Grayed is stored as null in the unbound value.
    FDataLink->WriteFieldValue(FState == cbGrayed ? Variant::Null() : Variant(FState == cbChecked));
    return;
  }
  TField* field = FDataLink->FirstField();
  if (!field) return;
  // A non-Boolean field gets the first item of the matching list; ValueChecked "Yes;Y" writes
  // "Yes".
  if (FState == cbGrayed) field->Clear();
  else if (field->DataType() == ftBoolean) field->SetAsBoolean(FState == cbChecked);
  else field->SetText(FirstItem(FState == cbChecked ? FValueChecked : FValueUnchecked));
}

void TCustomDBCheckBoxX::Click() {
  CycleState();
}

void TCustomDBCheckBoxX::KeyPress(QChar& Key) {
  TButtonControl::KeyPress(Key);
  // Backspace and Space open an edit on the link, and Escape restores the field's value.
  if (Key == u'\b' || Key == u' ') FDataLink->BeginValueEdit();
  else if (Key == QChar(27)) FDataLink->Revert();
}

void TCustomDBCheckBoxX::KeyDown(Word& Key, TShiftState Shift) {
  TButtonControl::KeyDown(Key, Shift);
  // FSpaceDown ignores auto-repeat, so the box shows pressed while Space is held and toggles once,
  // on release.
  if (Key == VK_SPACE && !FSpaceDown) {
    FSpaceDown = true;
    Invalidate();
  }
}

void TCustomDBCheckBoxX::KeyUp(Word& Key, TShiftState Shift) {
  TButtonControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    CycleState();
  }
}

void TCustomDBCheckBoxX::SetAlwaysShowBorder(bool Value) {
  if (Value == FAlwaysShowBorder) return;
  FAlwaysShowBorder = Value;
  Invalidate();
}

void TCustomDBCheckBoxX::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_EXIT: {
      // A value the record refuses keeps the focus here until it is mended.
      TScopeGuard keepFocus([this] { SetFocus(); });
      // When UpdateRecord throws, the guard restores the focus and the base exit handling is
      // skipped.
      FDataLink->UpdateRecord();
      keepFocus.Dismiss();
      TButtonControl::Dispatch(Message);
      return;
    }
    case CM_GETDATALINK:
      Message.Result = LRESULT(FDataLink.get());
      return;
    case CM_WANTSPECIALKEY:
      // Escape is claimed only while there is an unsaved change, so KeyPress can revert it;
      // otherwise the key is left to the form.
      if (Message.WParam == VK_ESCAPE && FModified) Message.Result = 1;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!Focused() && !ComponentState().Contains(csDesigning)) {
        // A check box that cannot take the focus is not clicked either.
        if (CanFocus()) SetFocus();
        if (!Focused()) return;
      }
      TButtonControl::Dispatch(Message);
      return;
    case CM_DIALOGCHAR:
      // The caption's accelerator focuses the box and toggles it.
      if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) CycleState();
        Message.Result = 1;
      }
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Hot tracking follows the mouse, and the border and pressed look are redrawn.
      FMouseOver = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      TButtonControl::Dispatch(Message);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TButtonControl::Dispatch(Message);
      // The base handler runs first, so the repaint sees the new focus, enabled state or caption.
      Invalidate();
      return;
    default: TButtonControl::Dispatch(Message);
  }
}

void TCustomDBCheckBoxX::PaintWindow(TCanvas* Canvas) {
  FCanvas->BeginPaintOn(Canvas, TPoint(0, 0), ClientRect());
  DrawControl();
  FCanvas->EndPaint();
}

void TCustomDBCheckBoxX::DrawControl() {
  // A replicated copy, such as a row painted by a grid, shows the field's state with no focus, hot
  // or pressed look.
  if (FControlState.Contains(csPaintCopy)) {
    DrawContent(FieldState(), false, false, false);
    return;
  }
  // The mouse press looks pressed only while the pointer is still over the box.
  const bool pressed = (FMouseOver && FControlState.Contains(csClicked)) || FSpaceDown;
  DrawContent(FState, Focused(), FMouseOver, pressed);
}

void TCustomDBCheckBoxX::DrawContent(TCheckBoxState State, bool Focused, bool Hot, bool Pressed) {
  FCanvas->Brush()->SetColor(Color());
  FCanvas->FillRect(ClientRect());
  // Without right-to-left reading, left-justified places the box on the right with the caption to
  // its left; right-to-left reverses this.
  const bool boxRight = UseRightToLeftAlignment() ? FAlignment == taRightJustify : FAlignment == taLeftJustify;
  TRect box, caption;
  PlaceCheckBoxRect(ClientRect(), boxRight ? 1 : 0, 1, box);
  // The caption keeps a 5-pixel gap from the box.
  if (boxRight) caption = TRect(0, 0, box.Left - 5, Height());
  else caption = TRect(box.Right + 5, 0, Width(), Height());
  DrawCaption(caption, Focused);
  DrawBox(box, State, Pressed, Hot, Focused);
}

void TCustomDBCheckBoxX::DrawBox(const TRect& Box, TCheckBoxState State, bool Pressed, bool Hot, bool Focused) {
  const bool designing = ComponentState().Contains(csDesigning);
  // The border also shows on focus, and always when AlwaysShowBorder is set and theming is off.
  const bool hot = Hot || Focused || (FAlwaysShowBorder && !IsThemingActive());
  PaintEditButtonFace(FCanvas.get(), Box, Color(), fkCheckBoxX, Pressed ? 1 : 0, FFlat, hot, Enabled() || designing,
                      Integer(State));
}

void TCustomDBCheckBoxX::DrawCaption(const TRect& Area, bool Focused) {
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->SetStyle(bsClear);
  TRect text = Area;
  // DT_CALCRECT only measures the caption; nothing is drawn by this call.
  DrawText(FCanvas.get(), Caption(), text, DT_CALCRECT | DT_SINGLELINE);
  const Integer height = text.Height();
  // Centres the text vertically; for example, a height of 17 and a text height of 13 give a top of
  // 2.
  text = Bounds(Area.Left, (Height() - height) / 2, text.Width(), height);
  if (Enabled() || ComponentState().Contains(csDesigning)) {
    DrawText(FCanvas.get(), Caption(), text, DT_SINGLELINE);
  } else {
    // Disabled text is embossed: a highlight copy one pixel down-right under the grey one.
    const TColor color = FCanvas->Font()->Color();
    TRect shadow = text;
    OffsetRect(shadow, 1, 1);
    FCanvas->Font()->SetColor(clBtnHighlight);
    DrawText(FCanvas.get(), Caption(), shadow, DT_SINGLELINE);
    FCanvas->Font()->SetColor(clGrayText);
    DrawText(FCanvas.get(), Caption(), text, DT_SINGLELINE);
    FCanvas->Font()->SetColor(color);
  }
  if (!Focused) return;
  TRect focus = text;
  // The focus rectangle grows one pixel around the text, plus one more at the bottom, and is
  // clipped to the client area.
  InflateRect(focus, 1, 1);
  focus.Bottom += 1;
  IntersectRect(focus, focus, ClientRect());
  DrawFocusRect(FCanvas.get(), focus);
}
