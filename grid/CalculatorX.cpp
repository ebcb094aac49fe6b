/*
 * A calculator control whose display caption holds the number. Its keys are built from a table of
 * stored 96-ppi positions, then scaled by the measured text height of the screen font. Button
 * clicks, key presses, Delete and the mouse wheel all lead to HandleCalcKey, which drives a state
 * of status (ready, entering or error), a pending operator and its first operand.
 * TPopupCalculatorX shows the same calculator as an unactivated top-level popup, and reports
 * accept or cancel to its popup owner through Finish.
 */
#include "grid/CalculatorX.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowFrame.h"
#include <cmath>
#include <limits>

namespace {
// Left, Top, Width and Height are in stored 96-ppi pixels; Produces is the character that
// HandleCalcKey receives for that key.
struct TKeyLayout {
  const char* Caption;
  Integer Left, Top, Width, Height;
  TColor Color;
  char16_t Produces;
};

// Tag = position + 1.
const std::array<TKeyLayout, 23> KeyLayouts{{
    {"7", 6, 29, 27, 22, clBlue, u'7'},      {"8", 35, 29, 27, 22, clBlue, u'8'},
    {"9", 64, 29, 27, 22, clBlue, u'9'},     {"/", 93, 29, 27, 22, clRed, u'/'},
    {"sqrt", 122, 29, 27, 22, clBlue, u'S'}, {"C", 151, 29, 27, 46, clRed, u'C'},
    {"4", 6, 53, 27, 22, clBlue, u'4'},      {"5", 35, 53, 27, 22, clBlue, u'5'},
    {"6", 64, 53, 27, 22, clBlue, u'6'},     {"*", 93, 53, 27, 22, clRed, u'*'},
    {"%", 122, 53, 27, 22, clBlue, u'%'},    {"Cancel", 151, 52, 27, 23, clRed, u'A'},
    {"1", 6, 77, 27, 22, clBlue, u'1'},      {"2", 35, 77, 27, 22, clBlue, u'2'},
    {"3", 64, 77, 27, 22, clBlue, u'3'},     {"-", 93, 77, 27, 22, clRed, u'-'},
    {"1/x", 122, 77, 27, 22, clBlue, u'R'},  {"<-", 151, 77, 27, 22, clRed, u'\b'},
    {"0", 6, 101, 27, 22, clBlue, u'0'},     {"+/-", 35, 101, 27, 22, clBlue, u'I'},
    {".", 64, 101, 27, 22, clBlue, u'.'},    {"+", 93, 101, 27, 22, clRed, u'+'},
    {"Ok", 122, 101, 56, 22, clRed, u'='},
}};

// The stored layout is in pixels of a 96 pixels-per-inch screen, where its font (height -11)
// has a text height of 13.
constexpr Integer StoredPixelsPerInch = 96, StoredTextHeight = 13, StoredFontHeight = -11;
// The client size of the stored layout, before scaling.
constexpr Integer StoredClientWidth = 184, StoredClientHeight = 127;
// The entry limit on digits; a leading minus sign is not counted.
constexpr Integer MaxDigits = 15;

// R with its edges moved by M / D, so that neighbours stay neighbours.
TRect Scaled(const TRect& R, Integer M, Integer D) {
  // Each edge is scaled by itself rather than through its width, so two keys that share an edge
  // still share it after rounding.
  return {MulDiv(R.Left, M, D), MulDiv(R.Top, M, D), MulDiv(R.Right, M, D), MulDiv(R.Bottom, M, D)};
}

// Moves and sizes Parent's controls by M / D, and the controls inside them.
void ScaleChildren(TWinControl* Parent, Integer M, Integer D) {
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Child = Parent->Controls(I);
    const TRect R = Scaled(Child->BoundsRect(), M, D);
    Child->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    // A control with a font of its own keeps it in step with its size.
    if (!Child->ParentFont()) Child->Font()->SetSize(MulDiv(Child->Font()->Size(), M, D));
    // Panels and other containers scale their own children, such as the display label inside its
    // panel.
    if (auto* Container = dynamic_cast<TWinControl*>(Child)) ScaleChildren(Container, M, D);
  }
}

// 15 significant digits, about the precision of a double.
String FormatValue(Extended Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }
}  // namespace

TCalculatorX::TCalculatorX(TComponent* AOwner) : TCustomControl(AOwner) {
  // ReadLayout resets this to the stored 96; ScaleLayout then compares it with the screen.
  SetPixelsPerInch(Screen->PixelsPerInch());
  ReadLayout();
  // Runs after the layout has its final client size, so CanAutoSize can add the frame to it.
  AdjustToLayout();
}

void TCalculatorX::ReadLayout() {
  FClientWidth = StoredClientWidth;
  FClientHeight = StoredClientHeight;
  SetBounds(0, 0, FClientWidth, FClientHeight);
  SetColor(clBtnFace);
  Font()->SetHeight(StoredFontHeight);
  SetPixelsPerInch(StoredPixelsPerInch);
  FPanel1 = new TPanel(this);
  FPanel1->SetParent(this);
  FPanel1->SetBounds(6, 4, 171, 19);
  FPanel1->SetBevelOuter(bvNone);
  FPanel1->SetBorderWidth(2);
  FPanel1->SetColor(clWindow);
  FTextBox = new TLabel(this);
  FTextBox->SetParent(FPanel1);
  FTextBox->SetAutoSize(false);
  FTextBox->SetAlignment(taRightJustify);
  FTextBox->SetLayout(tlCenter);
  FTextBox->SetColor(clWindow);
  FTextBox->SetBounds(2, 1, 166, 17);
  FTextBox->SetCaption(QStringLiteral("0"));
  for (size_t I = 0; I < KeyLayouts.size(); ++I) {
    const TKeyLayout& L = KeyLayouts[I];
    auto* Key = new TSpeedButtonX(this);
    Key->SetParent(this);
    Key->SetBounds(L.Left, L.Top, L.Width, L.Height);
    Key->SetCaption(QString::fromUtf8(L.Caption));
    Key->Font()->SetColor(L.Color);
    Key->SetFlat(true);
    Key->SetStyle(ebsGlyphX);
    Key->SetActive(true);
    // The lambda captures the key's table index, so each button sends its own character.
    Key->OnClick = [this, I](TObject*) { HandleCalcKey(QChar(KeyLayouts[I].Produces)); };
    FKeys.push_back(Key);
  }
  // The layout above is in stored units; scaling must come after every control exists.
  ScaleLayout();
}

void TCalculatorX::ScaleLayout() {
  const Integer ScreenPixelsPerInch = Screen->PixelsPerInch();
  // The font height follows the screen's pixels per inch; at 192 ppi, -11 becomes -22.
  if (FPixelsPerInch != ScreenPixelsPerInch) Font()->SetHeight(MulDiv(Font()->Height(), ScreenPixelsPerInch, FPixelsPerInch));
  FPixelsPerInch = ScreenPixelsPerInch;
  TBitmap Measure(1, 1);
  Measure.Canvas()->SetFont(Font());
  const Integer TextHeight = Measure.Canvas()->TextHeight(QStringLiteral("0"));
  // Scales by measured over stored text height; a height of 26 doubles everything, so the client
  // becomes 368 by 254.
  if (TextHeight != StoredTextHeight) ScaleControls(TextHeight, StoredTextHeight);
}

void TCalculatorX::ScaleControls(Integer M, Integer D) {
  ScaleChildren(this, M, D);
  FClientWidth = MulDiv(FClientWidth, M, D);
  FClientHeight = MulDiv(FClientHeight, M, D);
}

// The height of the window frame for the current styles, added to both the width and the height in
// CanAutoSize.
Integer TCalculatorX::BorderExtent() {
  TCreateParams Params;
  CreateParams(Params);
  TRect Frame(0, 0, 0, 0);
  AdjustWindowRectEx(Frame, Params.Style, Params.ExStyle);
  return Frame.Height();
}

bool TCalculatorX::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  NewWidth = FClientWidth + BorderExtent();
  NewHeight = FClientHeight + BorderExtent();
  return true;
}

void TCalculatorX::AdjustToLayout() {
  Integer W = Width(), H = Height();
  if (CanAutoSize(W, H)) SetBounds(Left(), Top(), W, H);
}

void TCalculatorX::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Resizes only when auto size is switched on.
  if (FAutoSize) AdjustToLayout();
}

void TCalculatorX::CMBorderChanged(TMessage& Message) {
  TCustomControl::CMBorderChanged(Message);
  if (FAutoSize) AdjustToLayout();
}

void TCalculatorX::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

Integer TCalculatorX::PixelsPerInch() const { return FPixelsPerInch != 0 ? FPixelsPerInch : Screen->PixelsPerInch(); }

void TCalculatorX::SetPixelsPerInch(Integer Value) {
  // Values from 1 to 35 are ignored; 0 means the screen's value, as PixelsPerInch() shows.
  if (Value != 0 && Value <= 35) return;
  // While loading, an unset value stays 0.
  if (ComponentState().Contains(csLoading) && FPixelsPerInch == 0) return;
  FPixelsPerInch = Value;
}

void TCalculatorX::SpeedButtonClick(TObject* Sender) {
  for (size_t I = 0; I < FKeys.size(); ++I)
    if (FKeys[I] == Sender) HandleCalcKey(QChar(KeyLayouts[I].Produces));
}

Extended TCalculatorX::DisplayValue() const {
  // The display says "Error" then, so it is not parsed.
  if (FStatus == csErrorX) return 0;
  return StrToFloat(DisplayText().trimmed());
}

void TCalculatorX::SetDisplayValue(Extended Value) {
  // The owner takes the value as a double; a result beyond that range is an arithmetic error.
  if (!(std::fabs(Value) <= Extended(std::numeric_limits<double>::max()))) return ShowError();
  FTextBox->SetCaption(FormatValue(Value));
}

void TCalculatorX::BeginEntry() {
  // The first digit after a result or an operator starts a new number from "0"; later digits
  // continue it.
  if (FStatus != csReadyX) return;
  FStatus = csEnteringX;
  FTextBox->SetCaption(QStringLiteral("0"));
}

void TCalculatorX::ResetCalculator() {
  FStatus = csReadyX;
  SetDisplayValue(0);
  // '=' means no operation is pending, so the next operator press computes nothing (the default
  // branch).
  FOperator = u'=';
  FOperand = 0;
  RefreshEqualsCaption();
}

void TCalculatorX::ShowError() {
  FStatus = csErrorX;
  FTextBox->SetCaption(QStringLiteral("Error"));
}

void TCalculatorX::RefreshEqualsCaption() {
  // "=" shows only while a number is being entered for a pending arithmetic operator with a
  // nonzero operand; otherwise "Ok". The popup reads this caption to decide whether Enter accepts.
  const bool Pending = FOperand != 0 && FStatus == csEnteringX &&
                       (FOperator == u'*' || FOperator == u'+' || FOperator == u'-' || FOperator == u'/');
  spEqual()->SetCaption(Pending ? QStringLiteral("=") : QStringLiteral("Ok"));
}

void TCalculatorX::CopyToClipboard() { Clipboard()->SetAsText(DisplayText()); }

void TCalculatorX::PasteFromClipboard() {
  // Does nothing unless the clipboard holds text.
  if (!Clipboard()->HasFormat(CF_TEXT) && !Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  SetDisplayValue(StrToFloat(Clipboard()->AsText().trimmed()));
}

void TCalculatorX::HandleCalcKey(QChar Key) {
  // Upper case lets keyboard letters reach the same branches as the key characters.
  Key = Key.toUpper();
  // In the error state every key except C is ignored.
  if (FStatus == csErrorX && Key != u'C') return;
  if (Key == DecimalSeparator || Key == u',' || Key == u'.') {
    BeginEntry();
    // The locale separator, a comma or a dot all add the locale separator, at most once.
    if (!DisplayText().contains(DecimalSeparator)) FTextBox->SetCaption(DisplayText() + DecimalSeparator);
    return;
  }
  const char16_t K = Key.unicode();
  if (K >= u'0' && K <= u'9') {
    BeginEntry();
    // A lone "0" is replaced, so typing 5 gives "5", not "05".
    String Text = DisplayText() == QStringLiteral("0") ? String() : DisplayText();
    // indexOf gives -1 without a minus sign and 0 with one, so the limit is 15 or 16 characters;
    // text in exponent form takes no more digits.
    if (!Text.contains(u'E') && Text.size() < MaxDigits + (Text.indexOf(u'-') + 1)) Text += Key;
    FTextBox->SetCaption(Text.isEmpty() ? QStringLiteral("0") : Text);
  } else if (K == 8) {
    BeginEntry();
    const String Text = DisplayText();
    // Removing the last digit, or the digit after a minus sign, leaves "0".
    if (Text.size() == 1 || (Text.size() == 2 && Text.startsWith(u'-'))) FTextBox->SetCaption(QStringLiteral("0"));
    else FTextBox->SetCaption(Text.left(Text.size() - 1));
  } else if (K == u'I') {
    SetDisplayValue(-DisplayValue());
  } else if (K == u'R' || K == u'S') {
    // A function result is complete, so the next digit starts a new number.
    FStatus = csReadyX;
    const Extended V = DisplayValue();
    if (K == u'R') {
      if (V == 0) ShowError();
      else SetDisplayValue(1 / V);
    } else {
      if (V < 0) ShowError();
      else SetDisplayValue(std::sqrt(V));
    }
  } else if (K == u'C' || K == 27) {
    ResetCalculator();
  } else if (K == 3) {
    CopyToClipboard();
  } else if (K == 22) {
    PasteFromClipboard();
  } else if (K == u'+' || K == u'-' || K == u'*' || K == u'/' || K == u'%' || K == u'=' || K == 13) {
    // Only a freshly entered number applies the pending operator; two operator keys in a row just
    // replace the operator.
    if (FStatus == csEnteringX) {
      FStatus = csReadyX;
      Extended V = DisplayValue();
      if (K == u'%') {
        // With * or /, the number becomes a fraction: "200 * 50 %" gives 100. With + or -, it
        // becomes a share of the operand: "200 + 10 %" gives 220.
        if (FOperator == u'*' || FOperator == u'/') V /= 100;
        else if (FOperator == u'+' || FOperator == u'-') V = FOperand * V / 100;
      }
      switch (FOperator.unicode()) {
        case u'*': SetDisplayValue(FOperand * V); break;
        case u'+': SetDisplayValue(FOperand + V); break;
        case u'-': SetDisplayValue(FOperand - V); break;
        case u'/':
          if (V == 0) ShowError();
          else SetDisplayValue(FOperand / V);
          break;
        default: break;
      }
    }
    FOperator = Key;
    // The next operation starts from what is shown now: the result, or the number just entered.
    FOperand = DisplayValue();
  }
  RefreshEqualsCaption();
}

void TCalculatorX::KeyPress(QChar& Key) {
  TCustomControl::KeyPress(Key);
  // The base handler may consume the key by setting it to null.
  if (!Key.isNull()) HandleCalcKey(Key);
}

void TCalculatorX::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Delete clears the calculator, like C.
  if (Key == VK_DELETE) HandleCalcKey(u'C');
}

bool TCalculatorX::StepDisplay(Extended Delta) {
  // An error stays until cleared: the turn is left to whoever else wants it.
  if (FStatus == csErrorX) return false;
  // A wheel turn steps the shown value by one.
  SetDisplayValue(DisplayValue() + Delta);
  return true;
}

bool TCalculatorX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The step is taken only when the base handler left the turn unhandled.
  return TCustomControl::DoMouseWheelDown(Shift, MousePos) || StepDisplay(-1);
}

bool TCalculatorX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomControl::DoMouseWheelUp(Shift, MousePos) || StepDisplay(1);
}

// ---- TPopupCalculatorX

TPopupCalculatorX::TPopupCalculatorX(TComponent* AOwner) : TCalculatorX(AOwner) {
  // Hidden until it drops down, and never reached by Tab.
  SetVisible(false);
  SetTabStop(false);
  SetCtl3D(true);
  // The base constructor's AdjustToLayout ran the base CanAutoSize, as virtual calls in a
  // constructor do, so the size is set again with the border added.
  FBorderWidth = Ctl3D() ? 2 : 0;
  AdjustToLayout();
}

bool TPopupCalculatorX::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  TCalculatorX::CanAutoSize(NewWidth, NewHeight);
  // The border is added on each side.
  NewWidth += 2 * FBorderWidth;
  NewHeight += 2 * FBorderWidth;
  return true;
}

void TPopupCalculatorX::PaintBorder(TCanvas* Canvas) {
  // A one-pixel dark frame, then a raised inner edge inside it, which together fill the 2-pixel
  // border.
  TRect R(0, 0, Width(), Height());
  Canvas->Brush()->SetColor(cl3DDkShadow);
  Canvas->FrameRect(R);
  InflateRect(R, -1, -1);
  DrawEdge(Canvas, R, BDR_RAISEDINNER, BF_RECT);
}

void TPopupCalculatorX::CreateParams(TCreateParams& Params) {
  TCalculatorX::CreateParams(Params);
  // A top-level popup window instead of a child of its parent.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  // A topmost tool window that is not activated when shown.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

QWidget* TPopupCalculatorX::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  QWidget* Widget = TCalculatorX::CreateWidget(Params, ParentWidget);
  // The popup's widget never takes keyboard focus.
  Widget->setFocusPolicy(Qt::NoFocus);
  return Widget;
}

void TPopupCalculatorX::Finish(bool Accept) {
  // Without a popup owner, accepting or cancelling does nothing.
  if (IPopupOwnerX* Owner = PopupOwnerOf(this)) Owner->FinishDropDown(Accept);
}

void TPopupCalculatorX::HandleCalcKey(QChar Key) {
  // Enter or = accepts only when the key reads "Ok"; with "=" it first computes the pending
  // operation.
  if ((Key == QChar(13) || Key == u'=') && AcceptsOnEnter()) {
    Finish(true);
    return;
  }
  TCalculatorX::HandleCalcKey(Key);
}

void TPopupCalculatorX::KeyDown(Word& Key, TShiftState Shift) {
  TCalculatorX::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    Finish(false);
    // Cleared so the Escape key is not handled again.
    Key = 0;
  }
}

void TPopupCalculatorX::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_POPUPCLOSEUPX: Finish(false); return;
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) {
        // Return accepts and Escape cancels; Result 1 marks the key as taken.
        Finish(Message.WParam == VK_RETURN);
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE: TCalculatorX::Dispatch(Message); Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; return;
    case WM_MOUSEACTIVATE: Message.Result = 3; return;  // a click never activates the popup
    case WM_NCCALCSIZE:
      TCalculatorX::Dispatch(Message);
      // The client area shrinks by the border on each side, leaving room for PaintBorder.
      if (Ctl3D()) InflateRect(TWMNCCalcSize{Message}.Rect(), -FBorderWidth, -FBorderWidth);
      return;
    case WM_NCPAINT:
      TCalculatorX::Dispatch(Message);
      // The border is painted after the base painting, so it is drawn on top.
      if (Ctl3D()) PaintBorder(reinterpret_cast<TCanvas*>(Message.WParam));
      return;
    default: break;
  }
  TCalculatorX::Dispatch(Message);
}

bool TPopupCalculatorX::AcceptsOnEnter() { return spEqual()->Caption() == QStringLiteral("Ok"); }

// An error gives an empty Variant, not a number.
Variant TPopupCalculatorX::GetValue() { return Status() == csErrorX ? Variant() : Variant(double(DisplayValue())); }

void TPopupCalculatorX::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  // Tags 1 to 23 cover every key in the table.
  for (Integer Tag = 1; Tag <= 23; ++Tag) Key(Tag)->SetFlat(Value);
}

void TPopupCalculatorX::SetValue(const Variant& Value) {
  // Resetting first drops any pending operator; a clear Variant shows 0.
  ResetCalculator();
  SetDisplayValue(VarIsClear(Value) ? 0 : Value.AsDouble());
}
