#pragma once
// A small four-function calculator: a right-aligned display line over 23 keys, evaluating
// key strokes with a one-operand accumulator; and its drop-down form that hands the value
// to the owner and closes through the owner.
#include "grid/DropDownX.h"
#include "grid/EditButtonX.h"
#include "platform/rtl/Variants.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StdCtrls.h"
#include <array>

// A drop-down that holds a value.
class IPopupValueControlX {
public:
  virtual ~IPopupValueControlX() = default;
  // Enter takes the value while the equals key reads "Ok".
  virtual bool AcceptsOnEnter() = 0;
  virtual bool GetFlat() = 0;
  // Empty while the calculator shows an error.
  virtual Variant GetValue() = 0;
  virtual void SetFlat(bool Value) = 0;
  virtual void SetValue(const Variant& Value) = 0;
};

class TCalculatorX : public TCustomControl {
public:
  explicit TCalculatorX(TComponent* AOwner);
  String ClassName() const override { return QStringLiteral("TCalculatorX"); }

  enum TCalcStatusX { csReadyX, csEnteringX, csErrorX };
  TCalcStatusX Status() const { return FStatus; }
  // The display: a borderless panel in the window colour round the right-justified TextBox.
  TPanel* Panel1() const { return FPanel1; }
  TLabel* TextBox() const { return FTextBox; }
  // The equals key, captioned "=" while an operation waits for its operand, else "Ok".
  TSpeedButtonX* spEqual() const { return FKeys.back(); }
  // The key with Tag (1..23), as laid out.
  TSpeedButtonX* Key(Integer Tag) const { return FKeys.at(size_t(Tag - 1)); }
  String DisplayText() const { return FTextBox->Caption(); }
  Extended DisplayValue() const;
  // A value beyond a double's range shows "Error" instead.
  void SetDisplayValue(Extended Value);

  // Digits, the decimal point, Backspace (#8), 'I' negate, 'R' reciprocal, 'S' square root,
  // 'C' or Escape clear, the operators + - * / % = and Enter, Ctrl+C and Ctrl+V.
  virtual void HandleCalcKey(QChar Key);
  // The height of the frame the window's styles put around its client area.
  virtual Integer BorderExtent();
  // The size that holds the laid-out client area in the window's frame.
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
  // On at creation: the window keeps the size CanAutoSize asks for, so a changed frame
  // (a border, a 3D edge) never clips the keys.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  void SpeedButtonClick(TObject* Sender);
  void ResetCalculator();
  void CopyToClipboard();
  // A clipboard text that is no number raises the conversion error, leaving the display.
  void PasteFromClipboard();
  // The screen's once the layout is read, the font scaled to it; 0 stands for the screen's.
  Integer PixelsPerInch() const;
  // Takes 0 or a value above 35, which can be a screen's; while the component is loading,
  // only when one is already set.
  void SetPixelsPerInch(Integer Value);

protected:
  void Paint() override;
  void KeyPress(QChar& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void BeginEntry();
  void ShowError();
  void RefreshEqualsCaption();
  // Sizes the window to what CanAutoSize asks for.
  void AdjustToLayout();
  // The window is made anew with its new frame, and the size follows the frame.
  void CMBorderChanged(TMessage& Message) override;

private:
  // Creates the display and the keys where the stored layout puts them, then scales them.
  void ReadLayout();
  // The layout was made for another screen and font: the font follows the screen's pixels
  // per inch, and the laid-out controls and client size the text height of that font.
  void ScaleLayout();
  // Moves and sizes the laid-out controls, those inside the display too, and the client size
  // by M / D.
  void ScaleControls(Integer M, Integer D);
  // Moves the display value by Delta; false in the error status, which the wheel leaves alone.
  bool StepDisplay(Extended Delta);
  TPanel* FPanel1;
  TLabel* FTextBox;
  Integer FClientWidth = 0, FClientHeight = 0;
  Integer FPixelsPerInch = 0;
  bool FAutoSize = true;
  std::vector<TSpeedButtonX*> FKeys;
  TCalcStatusX FStatus = csReadyX;
  Extended FOperand = 0;
  QChar FOperator = u'=';
};

class TPopupCalculatorX : public TCalculatorX, public IPopupValueControlX {
public:
  // Owner is the component that takes the popup's result (IPopupOwnerX).
  explicit TPopupCalculatorX(TComponent* AOwner);
  String ClassName() const override { return QStringLiteral("TPopupCalculatorX"); }

  void HandleCalcKey(QChar Key) override;
  bool CanFocus() const override { return false; }
  void Dispatch(TMessage& Message) override;
  QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;

  bool AcceptsOnEnter() override;
  bool GetFlat() override { return FFlat; }
  Variant GetValue() override;
  void SetFlat(bool Value) override;
  void SetValue(const Variant& Value) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  // The raised frame of a 3D popup: a dark-shadow line with a raised edge inside it.
  virtual void PaintBorder(TCanvas* Canvas);

private:
  void Finish(bool Accept);
  bool FFlat = true;
  Integer FBorderWidth = 0;  // the 3D frame on each side
};
