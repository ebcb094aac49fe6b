/*
 * Provides a text edit control backed by a Qt widget: a single-line line edit, or a wrapping text
 * editor when the style bits ask for several lines without sideways scrolling. The control keeps
 * its own text and a stored selection that stand in while no widget exists. Once a handle exists,
 * the selection is read from and written to the widget. Held text keeps line breaks as CR LF while
 * the text editor uses single line feeds, so TextPosition and WidgetPosition convert offsets
 * between the two. Widget edits return through WidgetTextChanged, and EN_CHANGE comes back to
 * Dispatch as a command that calls Change. Clipboard, undo and EM_ messages are all routed to
 * HandleEditMessage.
 */
#include "platform/ui/StdCtrls.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/EditLineBreaks.h"
#include "platform/ui/LineEditWidget.h"
#include "platform/ui/WrappedWidget.h"
#include "platform/ui/WrappingEditWidget.h"
#include <QLineEdit>
#include <QTextCursor>
#include <algorithm>

namespace {

// A single-line window's plain border (single, not sunken) is the window's own: it lies in
// the client area, one pixel of the window-frame colour that the window draws itself. A
// sunken client edge, and a multi-line window's border, lie outside the client area.
bool BorderInsideClient(const TCustomEdit* Edit, const TCreateParams& Params) {
  // A plain border is WS_BORDER without the sunken client edge.
  const bool plainBorder = (Params.Style & WS_BORDER) && !(Params.ExStyle & WS_EX_CLIENTEDGE);
  // This is the same wrapping test CreateWidget uses to choose the wrapping widget.
  const bool wrapsLines = (Params.Style & ES_MULTILINE) && !(Params.Style & ES_AUTOHSCROLL);
  // All four conditions must hold, so any multi-line wrapping window or memo keeps its border
  // outside the client area.
  return plainBorder && LayerDrawsBorder(Params) && !wrapsLines && !dynamic_cast<const TCustomMemo*>(Edit);
}

}  // namespace

// Default size is 121 by 21 pixels, with a single border, and the control takes part in tab order.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetBorderStyle(bsSingle);
  FTabStop = true;
}

TCustomEdit::~TCustomEdit() = default;

// Returns null both before a handle exists and when the handle is the text editor rather than a
// line edit.
QLineEdit* TCustomEdit::LineEdit() const {
  return HandleAllocated() ? qobject_cast<QLineEdit*>(const_cast<TCustomEdit*>(this)->Handle()) : nullptr;
}

QPlainTextEdit* TCustomEdit::TextEdit() const {
  return HandleAllocated() ? qobject_cast<QPlainTextEdit*>(const_cast<TCustomEdit*>(this)->Handle()) : nullptr;
}

// Returns null unless the handle is the wrapping widget, so callers use this as the test for
// wrapping mode.
TWrappingEditWidget* TCustomEdit::WrappingEdit() const {
  return HandleAllocated() ? dynamic_cast<TWrappingEditWidget*>(const_cast<TCustomEdit*>(this)->Handle()) : nullptr;
}

// A single-line window scrolls its text sideways.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Because this sets ES_AUTOHSCROLL, the wrapping test in CreateWidget can only pass if a derived
  // class clears the bit after this call.
  Params.Style |= ES_AUTOHSCROLL;
}

QWidget* TCustomEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  // This must be set before MakeEditWidget runs, since that call reads it to pick the widget kind.
  FWrapsLines = (Params.Style & ES_MULTILINE) && !(Params.Style & ES_AUTOHSCROLL);
  QWidget* widget = MakeEditWidget(ParentWidget);
  ApplyControlColors(widget, this, QPalette::Base);
  return widget;
}

void TCustomEdit::CreateHandle() {
  TWinControl::CreateHandle();
  // FPutting keeps the widget's own textChanged from setting FModified and stops CMTextChanged
  // from pushing the same text back. The selection is put last so it is clamped against the text
  // that is already loaded.
  FPutting = true;
  PutWidgetText(Text());
  FPutting = false;
  ApplyEditOptions();
  PutWidgetSelection(FSelStart, FSelLength);
}

QWidget* TCustomEdit::MakeEditWidget(QWidget* ParentWidget) {
  if (FWrapsLines) return ReportTextChanges(new TWrappingEditWidget(ParentWidget));
  auto* edit = new TLineEditWidget(ParentWidget);
  // A line edit holds one line, so its text is reported without any line-break conversion. Signals
  // arriving when no control wraps the widget are dropped.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& Value) {
    if (auto* control = WrappingControl<TCustomEdit>(edit)) control->WidgetTextChanged(Value);
  });
  return edit;
}

QPlainTextEdit* TCustomEdit::ReportTextChanges(QPlainTextEdit* Edit) {
  QObject::connect(Edit, &QPlainTextEdit::textChanged, Edit, [Edit] {
    // The editor's line feeds are turned back into held form before the control compares and
    // stores the text.
    if (auto* control = WrappingControl<TCustomEdit>(Edit)) control->WidgetTextChanged(FromWidgetText(Edit->toPlainText()));
  });
  return Edit;
}

String TCustomEdit::WidgetText() const {
  if (const QPlainTextEdit* text = TextEdit()) return FromWidgetText(text->toPlainText());
  // This needs a handle. When the handle is not a text editor it is taken to be a line edit.
  return LineEdit()->text();
}

void TCustomEdit::PutWidgetText(const String& Value) {
  if (QPlainTextEdit* text = TextEdit()) text->setPlainText(ToWidgetText(Value));
  else LineEdit()->setText(Value);
}

// Each line feed before the widget position becomes two characters in held text. For example,
// widget text "ab\ncd" at position 4 contains one line feed before it, which gives held position
// 5, the 'd' of "ab\r\ncd".
Integer TCustomEdit::TextPosition(Integer WidgetPosition) const {
  const String plain = TextEdit()->toPlainText();
  return WidgetPosition + Integer(plain.left(WidgetPosition).count(u'\n'));
}

// This is the reverse of TextPosition: each CR LF before the held position counts as one widget
// character. For example, held position 5 in "ab\r\ncd" gives 4.
Integer TCustomEdit::WidgetPosition(Integer TextPosition) const {
  return TextPosition - Integer(Text().left(TextPosition).count(QStringLiteral("\r\n")));
}

// Start and Length come back in held positions. Without a selection, a line edit reports its caret
// with length 0.
void TCustomEdit::WidgetSelection(Integer& Start, Integer& Length) const {
  if (const QPlainTextEdit* text = TextEdit()) {
    const QTextCursor cursor = text->textCursor();
    Start = TextPosition(cursor.selectionStart());
    Length = TextPosition(cursor.selectionEnd()) - Start;
    return;
  }
  const QLineEdit* edit = LineEdit();
  if (edit->hasSelectedText()) {
    Start = edit->selectionStart();
    Length = Integer(edit->selectedText().size());
  } else {
    Start = edit->cursorPosition();
    Length = 0;
  }
}

// CaretAtStart swaps the ends so the caret lands on Start. For example, Start 2 with Length 3
// gives anchor 5 and caret 2.
void TCustomEdit::PutWidgetSelection(Integer Start, Integer Length, bool CaretAtStart) {
  const Integer anchor = CaretAtStart ? Start + Length : Start;
  const Integer caret = CaretAtStart ? Start : Start + Length;
  if (QPlainTextEdit* text = TextEdit()) {
    QTextCursor cursor = text->textCursor();
    // The document counts one trailing paragraph separator, so the last position the caret can
    // take is one below the character count.
    const int end = text->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(WidgetPosition(anchor), 0, end));
    cursor.setPosition(std::clamp(WidgetPosition(caret), 0, end), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    return;
  }
  QLineEdit* edit = LineEdit();
  // The length passed is caret minus anchor, which is negative when the caret is placed at the
  // start. An empty selection just moves the caret.
  if (Length > 0) edit->setSelection(anchor, caret - anchor);
  else edit->setCursorPosition(Start);
}

// P is a client point; a text editor lays its text out in its viewport, a line edit in its
// whole window, border included.
Integer TCustomEdit::CharFromPos(TPoint P) const {
  if (const QPlainTextEdit* text = TextEdit()) {
    // The cursor lookup takes viewport coordinates, so the viewport's offset inside the frame is
    // taken off the client point.
    const QPoint margin = text->viewport()->pos() - text->contentsRect().topLeft();
    return TextPosition(text->cursorForPosition(QPoint(P.X, P.Y) - margin).position());
  }
  const TRect client = ClientRectInWindow();
  // The client point is shifted by the client rectangle's offset inside the window.
  return LineEdit()->cursorPositionAt(QPoint(P.X + client.Left, P.Y + client.Top));
}

// A wrapping window counts its lines as it shows them; any other counts the line breaks.
Integer TCustomEdit::LineFromChar(Integer Index) const {
  // A negative Index asks for the caret's line. The caret position is already a widget position,
  // while a given Index is held text and must be converted.
  if (const TWrappingEditWidget* wrapping = WrappingEdit())
    return wrapping->VisualLineOf(Index < 0 ? wrapping->textCursor().position() : WidgetPosition(Index));
  const Integer index = Index < 0 ? SelStart() : Index;
  return Integer(Text().left(index).count(QStringLiteral("\r\n")));
}

void TCustomEdit::ApplyEditOptions() {
  const Qt::Alignment horizontal = FAlignment == taRightJustify ? Qt::AlignRight
                                   : FAlignment == taCenter     ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
  // The edit rectangle's right and bottom become distances from the control's right and bottom,
  // never below 0. For example, width 121 with a right edge of 110 gives a right margin of 11.
  const QMargins margins(FEditRect.Left, FEditRect.Top, std::max<Integer>(0, Width() - FEditRect.Right),
                         std::max<Integer>(0, Height() - FEditRect.Bottom));
  if (TWrappingEditWidget* wrapping = WrappingEdit()) {
    wrapping->setReadOnly(FReadOnly);
    wrapping->SetMaxLength(FMaxLength);
    wrapping->SetFrame(BorderStyle() != bsNone);
    wrapping->SetAlignment(horizontal);
    wrapping->SetTextMargins(FHasEditRect ? margins : QMargins());
    return;
  }
  QLineEdit* edit = LineEdit();
  if (!edit) return;
  TCreateParams params;
  // The create params are rebuilt here only to learn whether the window draws its own border.
  CreateParams(params);
  const bool ownBorder = BorderInsideClient(this, params);
  if (auto* line = dynamic_cast<TLineEditWidget*>(edit)) line->SetPlainBorder(ownBorder);
  // Making the edit read-only can switch input methods off. The earlier setting is put back when
  // the control wants to keep input methods while read-only.
  const bool inputMethod = edit->testAttribute(Qt::WA_InputMethodEnabled);
  edit->setReadOnly(FReadOnly);
  if (FReadOnly && KeepsInputMethodWhileReadOnly()) edit->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
  // A MaxLength of zero or less means no limit of the control's own, so the widget is capped at
  // 32767.
  edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  // Any non-null password character switches to Password echo. The character itself is not passed
  // to the widget.
  edit->setEchoMode(FPasswordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
  // The widget's frame is dropped when the window draws its plain border itself, so the border is
  // never drawn twice.
  edit->setFrame(BorderStyle() != bsNone && !ownBorder);
  edit->setAlignment(horizontal | Qt::AlignVCenter);
  if (FHasEditRect) edit->setTextMargins(margins);
}

void TCustomEdit::PaintWindowPanel(TCanvas* Canvas) {
  auto* edit = dynamic_cast<TLineEditWidget*>(LineEdit());
  // Panel-only mode lasts just for the base paint. The guard switches it off even if painting
  // throws.
  if (edit) edit->SetPanelOnly(true);
  TScopeGuard restore([edit] {
    if (edit) edit->SetPanelOnly(false);
  });
  TWinControl::PaintWindow(Canvas);
}

String TCustomEdit::ApplyCharCase(const String& Value) const {
  switch (FCharCase) {
    case ecUpperCase: return Value.toUpper();
    case ecLowerCase: return Value.toLower();
    default: return Value;
  }
}

// Case conversion is applied to every text assigned from code.
void TCustomEdit::SetText(const String& Value) { TWinControl::SetText(ApplyCharCase(Value)); }

void TCustomEdit::WidgetTextChanged(const String& Value) {
  // Only changes the control did not push itself mark the text as modified.
  if (!FPutting) FModified = true;
  // The held text is updated only when it differs. FPutting stops CMTextChanged from writing it
  // back into the widget. EN_CHANGE is sent either way, and Dispatch turns it into Change.
  if (Value != Text()) {
    FPutting = true;
    TWinControl::SetText(Value);
    FPutting = false;
  }
  SendCommandNotification(this, EN_CHANGE);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

Integer TCustomEdit::SelStart() const {
  // Without a handle, the stored selection is the selection.
  if (!HandleAllocated()) return FSelStart;
  Integer start = 0, length = 0;
  WidgetSelection(start, length);
  return start;
}

Integer TCustomEdit::SelLength() const {
  if (!HandleAllocated()) return FSelLength;
  Integer start = 0, length = 0;
  WidgetSelection(start, length);
  return length;
}

void TCustomEdit::SetSelStart(Integer Value) {
  // The start is clamped to 0 through the text length, and the selection collapses to a caret.
  const Integer start = std::clamp<Integer>(Value, 0, Integer(Text().size()));
  FSelStart = start;
  FSelLength = 0;
  if (HandleAllocated()) PutWidgetSelection(start, 0);
}

void TCustomEdit::SetSelLength(Integer Value) {
  const Integer start = SelStart();
  // The length is clamped so the selection ends at the text end at most. For example, text length
  // 10 with start 7 and Value 5 gives 3.
  const Integer length = std::clamp<Integer>(Value, 0, Integer(Text().size()) - start);
  FSelStart = start;
  FSelLength = length;
  if (HandleAllocated()) PutWidgetSelection(start, length);
}

String TCustomEdit::SelText() const { return Text().mid(SelStart(), SelLength()); }

String TCustomEdit::AsHeldText(const String& Value) const {
  // A text editor keeps every line break as CR LF: the limit and the caret count them so.
  return TextEdit() ? WithEditLineBreaks(Value) : Value;
}

// Line breaks are converted before the text is spliced in. If the result would pass MaxLength,
// nothing changes at all. Otherwise the caret lands after the inserted text, for example at 4
// after inserting "xy" at 2.
void TCustomEdit::SetSelText(const String& Value) {
  const String value = AsHeldText(Value);
  const Integer start = SelStart();
  String text = Text();
  text.replace(start, SelLength(), value);
  if (FMaxLength > 0 && text.size() > FMaxLength) return;
  FModified = true;
  SetText(text);
  SetSelStart(start + Integer(value.size()));
}

void TCustomEdit::PerformWidgetEdit(Cardinal Msg) {
  // FWidgetEditing tells WM_PASTE that the request came from the widget's own editing, so the
  // clipboard text is fitted to the room left. The guard clears the flag even if the handler
  // throws.
  FWidgetEditing = true;
  TScopeGuard done([this] { FWidgetEditing = false; });
  Perform(Msg);
}

void TCustomEdit::ReplaceSelection(const String& Value) {
  const String value = ApplyCharCase(AsHeldText(Value));
  // An insert that would pass MaxLength is refused whole. For example, max 10 with text 8,
  // selection 1 and a value of 4 gives 11, so nothing is inserted.
  if (FMaxLength > 0 && Text().size() - SelLength() + value.size() > FMaxLength) return;
  // The window's own editing keeps its undo history; the text follows the window.
  if (QLineEdit* edit = LineEdit()) edit->insert(value);
  else if (QPlainTextEdit* text = TextEdit()) text->insertPlainText(ToWidgetText(value));
  else SetSelText(value);
}

String TCustomEdit::FittedPaste(const String& Value) const {
  const String value = AsHeldText(Value);
  if (FMaxLength <= 0) return value;
  // The room left is MaxLength minus the text that remains once the selection is replaced. For
  // example, max 10 with text 8 and selection 1 leaves 3.
  return FittedEditText(value, FMaxLength - (Integer(Text().size()) - SelLength()));
}

void TCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = Integer(Text().size());
  // The stored selection is set first so it holds even without a handle.
  if (HandleAllocated()) PutWidgetSelection(0, FSelLength);
}

// These go through Perform so that HandleEditMessage applies the read-only, password and length
// rules.
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }

// Perform is not const, hence the cast.
bool TCustomEdit::CanUndo() const { return const_cast<TCustomEdit*>(this)->Perform(EM_CANUNDO) != 0; }
void TCustomEdit::Undo() { Perform(EM_UNDO); }

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  // Each option setter reapplies all the options to the widget, which does nothing without a
  // handle.
  ApplyEditOptions();
}

void TCustomEdit::SetMaxLength(Integer Value) {
  FMaxLength = Value;
  ApplyEditOptions();
}

void TCustomEdit::SetPasswordChar(QChar Value) {
  FPasswordChar = Value;
  ApplyEditOptions();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  // The text is assigned again through SetText so that the existing text takes the new case.
  SetText(Text());
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  ApplyEditOptions();
}

// This is the client rectangle until EM_SETRECT supplies a rectangle of its own.
TRect TCustomEdit::EditRect() const { return FHasEditRect ? FEditRect : ClientRect(); }

void TCustomEdit::DoEnter() {
  // Focus gained by a left mouse press does not select all, so the click can place the caret.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::KeyPress(QChar& Key) {
  TWinControl::KeyPress(Key);
  // The key is converted after the base handler, so the key that is inserted follows CharCase.
  if (FCharCase == ecUpperCase) Key = Key.toUpper();
  else if (FCharCase == ecLowerCase) Key = Key.toLower();
}

void TCustomEdit::Dispatch(TMessage& Message) {
  // Both tests rely on the message numbers being consecutive: EM_GETSEL through EM_CHARFROMPOS,
  // and WM_CUT through WM_CLEAR.
  const bool editMessage = (Message.Msg >= EM_GETSEL && Message.Msg <= EM_CHARFROMPOS) ||
                           (Message.Msg >= WM_CUT && Message.Msg <= WM_CLEAR);
  if (editMessage) {
    HandleEditMessage(Message);
    return;
  }
  switch (Message.Msg) {
    case CN_COMMAND:
      if (CommandCode(Message) == EN_CHANGE) Change();
      return;
    case WM_NCCALCSIZE: {
      TWinControl::Dispatch(Message);
      TCreateParams params;
      CreateParams(params);
      // After the base computes the client area, it grows by one pixel on each side so the
      // window's own one-pixel border lies inside it.
      if (BorderInsideClient(this, params)) InflateRect(TWMNCCalcSize{Message}.Rect(), 1, 1);
      return;
    }
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; return;
    default:
      if (DispatchColorChange(this, Message, QPalette::Base)) return;
      TWinControl::Dispatch(Message);
  }
}

// Without a window the text change is the edit's change; with one, the widget shows the text.
void TCustomEdit::CMTextChanged(TMessage&) {
  if (!HandleAllocated()) {
    Change();
  } else if (!FPutting && WidgetText() != Text()) {
    FPutting = true;
    PutWidgetText(Text());
    FPutting = false;
  }
}

void TCustomEdit::HandleEditMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COPY:
      // Nothing is copied from a password edit or from an empty selection.
      if (SelLength() > 0 && FPasswordChar.isNull()) Clipboard()->SetAsText(SelText());
      break;
    case WM_CUT:
      if (FReadOnly || SelLength() == 0) break;
      Perform(WM_COPY);
      ReplaceSelection(String());
      break;
    case WM_PASTE:
      // Widget-driven pastes are fitted to the room left. A paste from code passes the whole
      // clipboard text, which ReplaceSelection refuses if it does not fit.
      if (!FReadOnly) ReplaceSelection(FWidgetEditing ? FittedPaste(Clipboard()->AsText()) : Clipboard()->AsText());
      break;
    case WM_CLEAR:
      if (!FReadOnly && SelLength() > 0) ReplaceSelection(String());
      break;
    case EM_GETSEL: {
      const Integer start = SelStart();
      const Integer end = start + SelLength();
      if (Message.WParam) *reinterpret_cast<Integer*>(Message.WParam) = start;
      if (Message.LParam) *reinterpret_cast<Integer*>(Message.LParam) = end;
      // Full offsets go through the pointers. The result packs only their low 16 bits.
      Message.Result = MakeLParam(Word(start), Word(end));
      break;
    }
    case EM_SETSEL: {
      const Integer length = Integer(Text().size());
      // WParam is read as signed, so -1 arrives as a negative start, which collapses the selection
      // to its start. A negative end means the text end. Reversed ends are swapped: (7, 3) selects
      // from 3 with length 4.
      Integer start = Integer(intptr_t(Message.WParam));
      Integer end = Integer(Message.LParam);
      if (start < 0) {
        SetSelStart(SelStart());
        break;
      }
      if (end < 0) end = length;
      start = std::min(start, length);
      end = std::min(end, length);
      SetSelStart(std::min(start, end));
      SetSelLength(std::abs(end - start));
      break;
    }
    case EM_SETRECT:
    case EM_SETRECTNP:
      // A null rectangle goes back to using the client rectangle.
      if (Message.LParam) {
        FEditRect = *reinterpret_cast<const TRect*>(Message.LParam);
        FHasEditRect = true;
      } else {
        FHasEditRect = false;
      }
      ApplyEditOptions();
      break;
    case EM_GETRECT:
      if (Message.LParam) *reinterpret_cast<TRect*>(Message.LParam) = EditRect();
      break;
    case EM_GETMARGINS: {
      const QLineEdit* edit = LineEdit();
      const TWrappingEditWidget* wrapping = WrappingEdit();
      const QMargins margins = wrapping ? wrapping->TextMargins() : edit ? edit->textMargins() : QMargins();
      // The left margin is packed in the low word and the right margin in the high word, or both
      // are zero without a widget.
      Message.Result = MakeLParam(Word(margins.left()), Word(margins.right()));
      break;
    }
    case EM_CHARFROMPOS:
      Message.Result = HandleAllocated() ? CharFromPos(LParamToPoint(Message.LParam)) : 0;
      break;
    // Reports success without scrolling.
    case EM_SCROLLCARET: Message.Result = 1; break;
    case EM_GETMODIFY: Message.Result = FModified ? 1 : 0; break;
    case EM_SETMODIFY: FModified = Message.WParam != 0; break;
    case EM_GETLINECOUNT:
      if (const TWrappingEditWidget* wrapping = WrappingEdit()) Message.Result = wrapping->VisualLineCount();
      else Message.Result = Integer(Text().split(QStringLiteral("\r\n")).size());
      break;
    // WParam is read as signed so -1 reaches LineFromChar as the caret's line.
    case EM_LINEFROMCHAR: Message.Result = HandleAllocated() ? LineFromChar(Integer(intptr_t(Message.WParam))) : 0; break;
    case EM_REPLACESEL:
      // LParam must point to a String.
      if (Message.LParam) SetSelText(*reinterpret_cast<const String*>(Message.LParam));
      break;
    case EM_LIMITTEXT: SetMaxLength(Integer(Message.WParam)); break;
    case EM_SETREADONLY: SetReadOnly(Message.WParam != 0); break;
    case EM_CANUNDO: {
      const QLineEdit* edit = LineEdit();
      const QPlainTextEdit* text = TextEdit();
      Message.Result = (edit && edit->isUndoAvailable()) || (text && text->document()->isUndoAvailable()) ? 1 : 0;
      break;
    }
    case EM_UNDO:
      if (QLineEdit* edit = LineEdit()) edit->undo();
      if (QPlainTextEdit* text = TextEdit()) text->undo();
      break;
    default: TWinControl::Dispatch(Message);
  }
}
