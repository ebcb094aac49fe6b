#pragma once
// The masked edit: an edit whose text follows an edit mask (see MaskEngine.h for the mask
// syntax). The window shows EditText, with literals and blank characters; Text is the
// value a program reads, as the mask's save-literals flag says.
#include "platform/rtl/SysUtils.h"
#include "platform/ui/MaskEngine.h"
#include "platform/ui/StdCtrls.h"

class QKeyEvent;
class QWidget;

MOLI_DECLARE_EXCEPTION(EDBEditError, Exception)

class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const String& EditMask() const { return FEditMask; }
  // Keeps the value: the current Text is laid into the new mask.
  void SetEditMask(const String& Value);
  bool IsMasked() const { return FEngine.IsMasked(); }
  const TMaskEngine& Engine() const { return FEngine; }

  // The displayed text.
  const String& EditText() const { return TCustomEdit::Text(); }
  void SetEditText(const String& Value);
  // The value: without a mask the displayed text. Hides the control's Text, which holds
  // the displayed text of a masked edit.
  String Text() const;
  void SetText(const String& Value) override;

  // Raises EDBEditError, with the caret on the first blank required position, when the
  // text does not fill the mask.
  virtual void ValidateEdit();
  // Whether the user may change the text now.
  virtual bool EditCanModify() { return true; }
  // Puts back the text the edit had when it took the focus (a data-aware edit puts back its
  // field's value instead).
  virtual void Reset();
  // Places the caret at Pos (clamped to the text). A masked edit also selects the character
  // after the caret, marking the position the next key overwrites; at the end nothing is
  // selected.
  void SetCursor(Integer Pos);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateHandle() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // A key of a masked edit that passed OnKeyDown, before the mask's own keys act (Escape
  // resets a modified text, Delete deletes, Shift+Insert pastes). False keeps the mask from
  // acting; Key stays as this leaves it.
  virtual bool MaskMayChangeText(Word&, TShiftState) { return true; }
  void KeyPress(QChar& Key) override;
  // A character that reached a masked window after OnKeyPress: typed into the mask.
  virtual void TypeMaskedChar(QChar& Key);
  void DoEnter() override;
  // Leaving a masked edit: the text passed the mask check and OnExit has not fired yet.
  virtual void ExitValidated() {}

private:
  TMaskEngine::TEditState CurrentState() const;
  void ApplyState(const TMaskEngine::TEditState& State);
  void ApplyMaskToWidget();
  void MaskedClipboardMessage(TMessage& Message);
  String FEditMask;
  TMaskEngine FEngine;
  String FOldValue;
};

class TMaskEdit : public TCustomMaskEdit {
public:
  using TCustomMaskEdit::TCustomMaskEdit;
  String ClassName() const override { return QStringLiteral("TMaskEdit"); }
};

// Whether Event types a Tab or a line break that Window, the window of a masked edit, must
// not type itself: the mask places every character.
bool MaskedEditDropsTabOrBreak(const QWidget* Window, const QKeyEvent* Event);

// Whether Event is a key of the window's own that deletes a word or a line, which Window,
// the window of a masked edit, must not carry out: deleting a stretch of its text outright
// would move the characters the mask placed.
bool MaskedEditDropsSpanDeletion(const QWidget* Window, const QKeyEvent* Event);
