/*
 * Routes the masked edit's typing, Delete, Backspace and clipboard messages through TMaskEngine.
 * CurrentState copies the text and selection, an engine call edits that copy, and ApplyState
 * writes it back. Setting the mask or creating the window keeps the window's input method and
 * length limit in step with the mask. DoEnter keeps the entry text for Escape's Reset, and CM_EXIT
 * validates before the inherited exit handling runs. The free functions tell the line window which
 * of its own keys a masked edit must drop.
 */
#include "platform/ui/Mask.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WrappedWidget.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::CreateHandle() {
  TCustomEdit::CreateHandle();
  ApplyMaskToWidget();
}

void TCustomMaskEdit::ApplyMaskToWidget() {
  if (!HandleAllocated()) return;
  // Composed input would bypass the mask; masks take what a keyboard types directly.
  Handle()->setAttribute(Qt::WA_InputMethodEnabled, !IsMasked());
  if (auto* edit = qobject_cast<QLineEdit*>(Handle()))
    edit->setMaxLength(IsMasked() ? FEngine.Length() : (MaxLength() > 0 ? MaxLength() : 32767));
}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  // The value is read through the old mask before it is replaced, then laid into the new one.
  const String value = Text();
  FEditMask = Value;
  FEngine = TMaskEngine(Value);
  ApplyMaskToWidget();
  TCustomEdit::SetText(IsMasked() ? FEngine.EditTextFromText(value) : value);
}

String TCustomMaskEdit::Text() const {
  return IsMasked() ? FEngine.TextFromEditText(EditText()) : EditText();
}

void TCustomMaskEdit::SetText(const String& Value) {
  TCustomEdit::SetText(IsMasked() ? FEngine.EditTextFromText(Value) : Value);
}

void TCustomMaskEdit::SetEditText(const String& Value) {
  TCustomEdit::SetText(IsMasked() ? FEngine.NormalizeEditText(Value) : Value);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  const Integer missing = FEngine.FirstMissing(EditText());
  if (missing < 0) return;
  // The first missing position is left selected, so the user sees which blank to fill once the
  // exception leaves.
  SetSelStart(missing);
  SetSelLength(1);
  throw EDBEditError(QStringLiteral("输入的值无效，按 Esc 键放弃修改"));
}

void TCustomMaskEdit::Reset() {
  // Nothing is put back for an unmasked or unmodified edit.
  if (!IsMasked() || !Modified()) return;
  SetEditText(FOldValue);
  SetModified(false);
  SelectAll();
}

void TCustomMaskEdit::SetCursor(Integer Pos) {
  const Integer length = Integer(EditText().size());
  // For example, Pos 12 on a text of 10 places the caret at 10, the end, where nothing is
  // selected.
  const Integer pos = std::clamp<Integer>(Pos, 0, length);
  SetSelStart(pos);
  if (!IsMasked() || pos == length) return;
  // The caret stays before the mark: a window that drops its selection on losing the focus
  // keeps the caret at Pos.
  if (HandleAllocated()) PutWidgetSelection(pos, 1, true);
  else SetSelLength(1);
}

TMaskEngine::TEditState TCustomMaskEdit::CurrentState() const { return {EditText(), SelStart(), SelLength()}; }

void TCustomMaskEdit::ApplyState(const TMaskEngine::TEditState& State) {
  // Modified is set only when the text itself differs; a caret move alone leaves it as it was.
  if (State.EditText != EditText()) {
    TCustomEdit::SetText(State.EditText);
    SetModified(true);
  }
  SetSelStart(State.SelStart);
  SetSelLength(State.SelLength);
}

void TCustomMaskEdit::DoEnter() {
  // The displayed text is saved, with its literals, as Reset writes it back through SetEditText.
  FOldValue = EditText();
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling runs first, so OnKeyDown can swallow the key by setting it to 0.
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0 || !MaskMayChangeText(Key, Shift)) return;
  if (Key == VK_ESCAPE && Modified()) {
    Reset();
    Key = 0;
  } else if (Key == VK_DELETE) {
    // Shift+Delete cuts through the message path, so the masked clipboard handling applies.
    if (Shift.Contains(ssShift)) PerformWidgetEdit(WM_CUT);
    else if (!ReadOnly() && EditCanModify()) {
      TMaskEngine::TEditState state = CurrentState();
      FEngine.DeleteForward(state);
      ApplyState(state);
    }
    // Zeroing the key keeps the window from deleting on its own as well.
    Key = 0;
  } else if (Key == VK_INSERT && Shift.Contains(ssShift)) {
    PerformWidgetEdit(WM_PASTE);
    Key = 0;
  }
}

void TCustomMaskEdit::KeyPress(QChar& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key.isNull()) return;
  const char16_t code = Key.unicode();
  // Pastes and cuts go through the message path, so the mask checks them.
  if (code == 22) {  // Ctrl+V
    PerformWidgetEdit(WM_PASTE);
    Key = QChar();
    return;
  }
  if (code == 24) {  // Ctrl+X
    PerformWidgetEdit(WM_CUT);
    Key = QChar();
    return;
  }
  // Control characters other than Backspace are left to the window.
  if (code != u'\b' && code < 32) return;
  TypeMaskedChar(Key);
}

void TCustomMaskEdit::TypeMaskedChar(QChar& Key) {
  if (ReadOnly() || !EditCanModify()) {
    Key = QChar();
    return;
  }
  TMaskEngine::TEditState state = CurrentState();
  if (Key == u'\b') FEngine.DeleteBackward(state);
  else if (!FEngine.TypeChar(state, Key)) QApplication::beep();
  // ApplyState runs even after a rejected character; it writes the text only if the engine changed
  // it.
  ApplyState(state);
  // Cleared so the window never types the character itself.
  Key = QChar();
}

void TCustomMaskEdit::MaskedClipboardMessage(TMessage& Message) {
  TMaskEngine::TEditState state = CurrentState();
  switch (Message.Msg) {
    case WM_COPY:
      // The copied text is the selected displayed text, literals included.
      if (state.SelLength > 0) Clipboard()->SetAsText(SelText());
      return;
    case WM_CUT:
    case WM_CLEAR:
      if (ReadOnly() || !EditCanModify() || state.SelLength == 0) return;
      // A cut copies first through WM_COPY, then deletes the selection as a clear does.
      if (Message.Msg == WM_CUT) Perform(WM_COPY);
      FEngine.DeleteForward(state);
      ApplyState(state);
      return;
    case WM_PASTE:
      if (ReadOnly() || !EditCanModify()) return;
      if (FEngine.Paste(state, Clipboard()->AsText())) ApplyState(state);
      else QApplication::beep();
      return;
    default: return;
  }
}

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COPY:
    case WM_CUT:
    case WM_CLEAR:
    case WM_PASTE:
      // Unmasked edits keep the inherited clipboard handling.
      if (IsMasked()) MaskedClipboardMessage(Message);
      else TCustomEdit::Dispatch(Message);
      return;
    case CM_EXIT:
      if (IsMasked() && !ComponentState().Contains(csDesigning)) {
        // An incomplete text throws here, so ExitValidated and the inherited exit handling are
        // skipped.
        ValidateEdit();
        ExitValidated();
      }
      TCustomEdit::Dispatch(Message);
      return;
    default: TCustomEdit::Dispatch(Message);
  }
}

namespace {
// Whether Window is the window of an edit with a mask.
bool IsMaskedEditWindow(const QWidget* Window) {
  const auto* edit = WrappingControl<TCustomMaskEdit>(Window);
  return edit && edit->IsMasked();
}
}  // namespace

bool MaskedEditDropsTabOrBreak(const QWidget* Window, const QKeyEvent* Event) {
  const QString text = Event->text();
  const bool tabOrBreak = text == QStringLiteral("\t") || text == QStringLiteral("\r") || text == QStringLiteral("\n");
  return tabOrBreak && IsMaskedEditWindow(Window);
}

bool MaskedEditDropsSpanDeletion(const QWidget* Window, const QKeyEvent* Event) {
  bool deletesSpan = false;
  // The key deletes a span if it matches any of the four word or line deletions.
  for (const QKeySequence::StandardKey key : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                                              QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
    deletesSpan = deletesSpan || Event->matches(key);
  return deletesSpan && IsMaskedEditWindow(Window);
}
