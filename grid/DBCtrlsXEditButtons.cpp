/*
 * Manages the row of buttons at one edge of a data-aware edit: the main button and each extra
 * button get a child button control and a one-pixel separator shape. LayoutButtonControls keeps
 * these pairs matched to the button list, sizes and places them, and records the strip's width.
 * TextAreaRect and ApplyTextArea then narrow the edit's formatting rectangle by that width and by
 * any shown image. Presses, clicks and mouse-ups from the child controls come back through index
 * lookups, where index 0 is the main button. A flag shared by the press, release and click
 * handlers keeps the click that follows opening a drop-down from closing it at once.
 */
#include "grid/ButtonFacesX.h"
#include "grid/DBCtrlsX.h"
#include "grid/LibraryRoutinesX.h"
#include "grid/MRUListX.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SystemColors.h"
#include <cmath>

// Returns null for an index out of range; index 0 is the main button's control and higher indexes
// follow the extra buttons in list order.
TEditButtonControlX* TCustomDBEditX::ButtonControl(Integer Index) const {
  return Index >= 0 && Index < Integer(FButtonControls.size()) ? FButtonControls[size_t(Index)].Control : nullptr;
}

TShape* TCustomDBEditX::ButtonLine(Integer Index) const {
  return Index >= 0 && Index < Integer(FButtonControls.size()) ? FButtonControls[size_t(Index)].Line : nullptr;
}

void TCustomDBEditX::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  ApplyAutoHeight();
  ButtonsChanged();
}

// Does nothing until the window exists, since CreateHandle runs the same steps then. Layout must
// come first because it sets FButtonAreaWidth, which the text area reads.
void TCustomDBEditX::ButtonsChanged() {
  if (!HandleAllocated()) return;
  LayoutButtonControls();
  SyncButtonControls();
  ApplyTextArea();
  Invalidate();
}

// The formatting rectangle that ApplyTextArea sets applies to multiline edits, so that style is
// added unless a password character is in use.
void TCustomDBEditX::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  if (FWordWrap) Params.Style &= ~ES_AUTOHSCROLL;
  if (PasswordChar().isNull()) Params.Style |= ES_MULTILINE;
}

// CreateParams picks the multiline style from the password character, so the window must be
// rebuilt for a change to take effect.
void TCustomDBEditX::SetPasswordChar(QChar Value) {
  if (Value == PasswordChar()) return;
  TCustomMaskEdit::SetPasswordChar(Value);
  RecreateWnd();
}

void TCustomDBEditX::CreateHandle() {
  // The alignment is one of the window's styles: it holds from the window's making.
  ApplyWindowAlignment();
  TCustomMaskEdit::CreateHandle();
  ApplyWindowAlignment();
  ApplyAutoHeight();
  UpdateBorderActive();
  // Layout comes before ApplyTextArea because the text area depends on the strip width that layout
  // records.
  LayoutButtonControls();
  SyncButtonControls();
  ApplyImageChange();
  ApplyTextArea();
}

TRect TCustomDBEditX::ButtonsRect() const {
  const TRect client = ClientRect();
  const Integer w = client.Width(), h = client.Height();
  // Example: a 100 by 20 client with a 34-wide strip gives (65,1,99,19) with a thin border, else
  // (66,0,100,20); mirrored right to left, the former becomes (1,1,35,19).
  TRect area = ThinBorder() ? TRect(w - FButtonAreaWidth - 1, 1, w - 1, h - 1) : TRect(w - FButtonAreaWidth, 0, w, h);
  // Right to left the area is the mirror image, so a thin border's line stays clear on that side too.
  if (UseRightToLeftAlignment()) area = TRect(w - area.Right, area.Top, w - area.Left, area.Bottom);
  return area;
}

TRect TCustomDBEditX::TextAreaRect() const {
  const TRect client = ClientRect();
  const Integer w = client.Width(), h = client.Height();
  // Example: width 100, strip 34 and a shown 16-wide image give (16,0,66,h) left to right, or
  // (34,0,84,h) right to left.
  TRect area = UseRightToLeftAlignment() ? TRect(FButtonAreaWidth, 0, w, h) : TRect(0, 0, w - FButtonAreaWidth, h);
  if (FEditImage && FEditImage->Shown()) {
    if (UseRightToLeftAlignment()) area.Right -= FImageWidth;
    else area.Left += FImageWidth;
  }
  return area;
}

void TCustomDBEditX::ApplyTextArea() {
  TRect area = TextAreaRect();
  // The rectangle is set without redrawing; callers such as ButtonsChanged invalidate afterwards.
  // Scrolling to the caret keeps it visible in the narrowed area.
  Perform(EM_SETRECTNP, 0, LPARAM(&area));
  Perform(EM_SCROLLCARET);
}

TEditButtonControlX* TCustomDBEditX::NewButtonControl() {
  auto* control = new TEditButtonControlX(this);
  // These bounds last only until LayoutButtonControls sets the real ones.
  control->SetBounds(0, 0, 10, 17);
  control->SetParent(this);
  return control;
}

void TCustomDBEditX::ConfigureButtonControl(TEditButtonControlX* Control, TEditButtonX* Button, Integer Index) {
  Control->SetVisible(Button->Visible());
  Control->SetEnabled(Button->Enabled());
  Control->SetStyle(Button->Style());
  Control->SetFlat(FFlat);
  Control->SetHint(Button->Hint());
  Control->SetNumGlyphs(Button->NumGlyphs());
  Control->Glyph()->Assign(Button->Glyph());
  // A hidden button gets zero width so it takes no room in the strip; otherwise an explicit width
  // wins, then the flat width, then the system scroll-bar width.
  Control->SetWidth(!Button->Visible()    ? 0
                    : Button->Width() > 0 ? Button->Width()
                    : FFlat               ? FlatButtonWidth
                                          : GetSystemMetrics(SM_CXVSCROLL));
  Control->SetTag(Int64(Index));
  // Assigning replaces any earlier handler, so repeated layouts do not stack them.
  Control->OnDown = [this](TObject* Sender, bool Top, bool& AutoRepeat, bool& Handled) {
    ButtonPressed(Sender, Top, AutoRepeat, Handled);
  };
  Control->OnClick = [this](TObject* Sender) { ButtonClicked(Sender); };
  Control->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    ButtonReleased(Sender, Button, Shift, X, Y);
  };
  Control->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
    ButtonMouseMoved(Sender, Shift, X, Y);
  };
}

void TCustomDBEditX::LayoutButtonControls() {
  // One pair per extra button plus one for the main button. Surplus pairs are deleted from the
  // back and missing ones appended, so existing pairs keep their indexes.
  const size_t count = size_t(FEditButtons->Count()) + 1;
  while (FButtonControls.size() > count) {
    delete FButtonControls.back().Control;
    delete FButtonControls.back().Line;
    FButtonControls.pop_back();
  }
  while (FButtonControls.size() < count) {
    TEditButtonControlX* control = NewButtonControl();
    auto* line = new TShape(this);
    line->SetParent(this);
    FButtonControls.push_back({line, control});
  }
  const TRect area = ButtonsRect();
  const Integer available = area.Height();
  // Separator lines are the flat look's own; visual styles draw their buttons apart.
  const bool lines = FFlat && !IsThemingActive();
  // Height starts at the full strip height and can only drop. Example: a visible 16-wide button
  // gives lround(24) = 24; with 30 available, height becomes the smaller of 30 and
  // EditButtonHeightForWidth(16, flat), while with 20 available it stays 20.
  Integer height = available;
  std::vector<Integer> widths(count);
  for (size_t i = 0; i < count; ++i) {
    TEditButtonX* button = i == 0 ? FEditButton.get() : FEditButtons->GetButton(Integer(i) - 1);
    ConfigureButtonControl(FButtonControls[i].Control, button, Integer(i));
    widths[i] = FButtonControls[i].Control->Width();
    TShape* line = FButtonControls[i].Line;
    line->SetVisible(lines && button->Visible());
    // A tall edit keeps its buttons at their natural proportions.
    if (button->Visible() && available > Integer(std::lround(widths[i] * 3.0 / 2)))
      height = std::min(height, EditButtonHeightForWidth(widths[i], FFlat));
  }
  // From the edge inwards: each button, then its line to its left (mirrored right-to-left).
  const bool rtl = UseRightToLeftAlignment();
  Integer pos = rtl ? area.Left : area.Right;
  for (size_t i = count; i-- > 0;) {
    const Integer lineWidth = FButtonControls[i].Line->Visible() ? 1 : 0;
    for (TControl* part : {static_cast<TControl*>(FButtonControls[i].Control), static_cast<TControl*>(FButtonControls[i].Line)}) {
      const Integer w = part == FButtonControls[i].Control ? widths[i] : lineWidth;
      part->SetBounds(rtl ? pos : pos - w, area.Top, w, height);
      pos += rtl ? w : -w;
    }
  }
  // The width covers buttons and visible lines, 36 in the example above; hidden buttons add
  // nothing, since their lines are hidden too.
  FButtonAreaWidth = rtl ? pos - area.Left : area.Right - pos;
}

void TCustomDBEditX::SyncButtonControls() {
  for (size_t i = 0; i < FButtonControls.size(); ++i) {
    const TEditButtonX* button = i == 0 ? FEditButton.get() : FEditButtons->GetButton(Integer(i) - 1);
    // A control is enabled only when its button is enabled and the edit allows buttons at all.
    FButtonControls[i].Control->SetEnabled(button->Enabled() && CanUseButtons());
    FButtonControls[i].Control->SetActive(FBorderActive);
    TShape* line = FButtonControls[i].Line;
    // With an active border the line shows in the button-face colour; otherwise it takes the
    // edit's colour and blends into the background.
    line->Pen()->SetColor(FBorderActive ? clBtnFace : Color());
    line->Brush()->SetColor(line->Pen()->Color());
    line->Invalidate();
  }
}

Integer TCustomDBEditX::ButtonIndexOfShortCut(Word Key, TShiftState Shift) const {
  const TShortCut pressed = ShortCut(Key, Shift);
  for (size_t i = 0; i < FButtonControls.size(); ++i) {
    const TEditButtonX* button = i == 0 ? FEditButton.get() : FEditButtons->GetButton(Integer(i) - 1);
    // A zero shortcut means none and never matches; the first match wins, checking the main button
    // first.
    if (button->ShortCut() != 0 && button->ShortCut() == pressed) return Integer(i);
  }
  return -1;
}

bool TCustomDBEditX::PressButtonByShortCut(Word Key, TShiftState Shift) {
  const Integer index = ButtonIndexOfShortCut(Key, Shift);
  if (index < 0) return false;
  bool autoRepeat = false;
  // The shortcut acts as a press followed by a click on the matching control; whatever autoRepeat
  // returns is ignored.
  FButtonControls[size_t(index)].Control->DoButtonDown(false, autoRepeat);
  ButtonClicked(FButtonControls[size_t(index)].Control);
  return true;
}

void TCustomDBEditX::ButtonPressed(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  // Focus moves to the edit before any handler runs.
  if (CanFocus()) SetFocus();
  Handled = false;
  if (Sender == ButtonControl(0)) {
    if (OnButtonDown) OnButtonDown(this, TopButton, AutoRepeat, Handled);
    if (Handled) return;
    // A button that pops up a menu does that instead of its own action.
    if (PopupEditButtonMenu(FEditButton.get(), ButtonControl(0))) return;
    // A button bound to an action only carries the action out when clicked.
    if (FEditButton->Action()) return;
    // A press on the top half passes false as Down, which makes an up-down style call
    // StepByUser(true).
    EditButtonAction(!TopButton);
    return;
  }
  const Integer index = ButtonIndexOf(Sender);
  // The main button was handled above, and -1 means an unknown sender; both are ignored here.
  if (index <= 0) return;
  TEditButtonX* button = FEditButtons->GetButton(index - 1);
  if (button->OnDown) button->OnDown(this, TopButton, AutoRepeat, Handled);
  if (!Handled) PopupEditButtonMenu(button, ButtonControl(index));
}

Integer TCustomDBEditX::ButtonIndexOf(TObject* Control) const {
  for (size_t i = 0; i < FButtonControls.size(); ++i)
    if (FButtonControls[i].Control == Control) return Integer(i);
  return -1;
}

void TCustomDBEditX::ButtonClicked(TObject* Sender) {
  bool handled = false;
  // For the main button, its own click runs first, and the edit's event fires only if that click
  // left it unhandled.
  const bool main = Sender == ButtonControl(0);
  if (main) {
    FEditButton->PerformClick(this, handled);
    if (!handled && OnButtonClick) OnButtonClick(this, handled);
  } else if (const Integer index = ButtonIndexOf(Sender); index > 0) {
    FEditButtons->GetButton(index - 1)->PerformClick(this, handled);
  }
  // The click that follows the press which opened the drop-down must not close it again.
  if (main && !handled && FDroppedDown && !FNoClickCloseUp) FinishDropDown(false);
  // Cleared after every click, so the flag shields just one click.
  FNoClickCloseUp = false;
}

void TCustomDBEditX::ButtonReleased(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y) {
  const auto* control = dynamic_cast<const TControl*>(Sender);
  // A release outside the control brings no click, so the flag is cleared here; otherwise the next
  // real click would not close the drop-down.
  if (control && !(X >= 0 && X < control->ClientWidth() && Y >= 0 && Y <= control->ClientHeight()))
    FNoClickCloseUp = false;
}

void TCustomDBEditX::EditButtonAction(bool Down) {
  const TEditButtonStyleX style = FEditButton->Style();
  if (style == ebsUpDownX || style == ebsAltUpDownX) {
    // Up-down styles step the value and never drop down, and the data link must agree to begin an
    // edit first.
    if (!FReadOnly && CanStepByUser() && FDataLink->BeginValueEdit()) StepByUser(!Down);
    return;
  }
  if (FDroppedDown) return;
  OpenDropDown();
  if (!FDroppedDown) {
    // Nothing dropped down (a plain edit has no drop-down of its own): the button must
    // not stay held, or it would look pressed for good and its next press would be lost.
    if (TEditButtonControlX* control = ButtonControl(0)) control->SetHoldDown(false);
    return;
  }
  // Set only when something actually dropped down, for ButtonClicked to consume.
  FNoClickCloseUp = true;
}

void TCustomDBEditX::OpenDropDown() {
  // The main button is held down while a drop-down is open; FinishDropDown releases it.
  if (TEditButtonControlX* control = ButtonControl(0)) control->SetHoldDown(true);
  FMRUList->FireCloseUp(false);
}

void TCustomDBEditX::FinishDropDown(bool) {
  if (TEditButtonControlX* control = ButtonControl(0)) control->SetHoldDown(false);
}

// Drop-downs here never take the keyboard (their windows refuse activation), so the focus
// is still the edit's when one closes.
void TCustomDBEditX::HideDropDownWindow(TWinControl* DropDown) {
  // Any control holding the mouse capture is told to cancel its mode before the drop-down is
  // hidden.
  if (TControl* capture = GetCaptureControl()) capture->Perform(WM_CANCELMODE);
  DropDown->SetVisible(false);
}
