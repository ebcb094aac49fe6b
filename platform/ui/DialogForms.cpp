/*
 * Builds two modal dialogs: a message box whose buttons, icon and default button come from packed
 * flag bits, and a one-line input box. The message form measures its text against the screen's
 * work area and moves overflow into a read-only scrolling memo. It then sizes the client area
 * around the content and centres the button row. A key handler lets a button's accelerator letter
 * answer without Alt, and Answer maps the modal result back to a button id. The input form lays
 * out its prompt, edit and OK/Cancel buttons at a fixed 320-pixel width.
 */
#include "platform/ui/DialogForms.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <QStyle>

namespace {
constexpr Integer Margin = 12, ButtonWidth = 75, ButtonHeight = 25, Gap = 8, IconSize = 32;

struct TButtonKind {
  Integer Id;
  const char* Caption;
};

// The low four bits pick the button set, and any unmatched value gives a lone OK button. The order
// of the list is both the left-to-right order and the index that the default-button bits refer to.
std::vector<TButtonKind> ButtonsOf(Cardinal Flags) {
  switch (Flags & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
    case MB_YESNOCANCEL: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case MB_YESNO: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    case MB_YESNOALL: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDALL, "全部(&A)"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "重试(&R)"}, {IDCANCEL, "取消"}};
    default: return {{IDOK, "确定"}};
  }
}

// The standard picture of the box's kind, or none.
QImage IconOf(Cardinal Flags) {
  QStyle::StandardPixmap kind;
  // Bits 4–7 select the icon; any other value leaves the box without one.
  switch (Flags & 0xF0) {
    case MB_ICONERROR: kind = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONQUESTION: kind = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONWARNING: kind = QStyle::SP_MessageBoxWarning; break;
    case MB_ICONINFORMATION: kind = QStyle::SP_MessageBoxInformation; break;
    default: return QImage();
  }
  return QApplication::style()->standardIcon(kind).pixmap(IconSize, IconSize).toImage();
}

// Width is the widest line, while height is the line count times one glyph's height. For example,
// "ab\ncd\ne" counts as three lines.
TSize TextSize(TFont* Font, const String& Text) {
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(Font);
  Integer w = 0;
  const QStringList lines = Text.split(u'\n');
  for (const QString& line : lines) w = std::max(w, measure.Canvas()->TextWidth(line));
  return {w, Integer(lines.size()) * measure.Canvas()->TextHeight(QStringLiteral("国"))};
}

// A message keeps its line breaks (CR, LF or both) and wraps a line longer than a box can
// comfortably be wide; the flags are the ones its label draws with.
constexpr Cardinal MessageTextFlags = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
constexpr Integer MessageTextWidth = 480;

// With DT_CALCRECT the call measures instead of drawing. Starting from a 480-wide, zero-high
// rectangle, r ends up holding the extent of the wrapped text, so a short message comes back
// narrower than 480.
TSize MessageTextSize(TFont* Font, const String& Text) {
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(Font);
  TRect r(0, 0, MessageTextWidth, 0);
  DrawText(measure.Canvas(), Text, r, MessageTextFlags | DT_CALCRECT);
  return {r.Width(), r.Height()};
}

// The client area a box may take: the work area less room for the box's frame and caption.
TSize BoxRoom() {
  // Without a screen, a 1024x768 area is assumed. The minima keep the room usable on tiny work
  // areas; for example, a 1920x1040 work area gives 1856x976.
  constexpr Integer FrameAllowance = 64;
  const TRect area = Screen ? Screen->WorkAreaRect() : TRect(0, 0, 1024, 768);
  return {std::max<Integer>(area.Width() - FrameAllowance, 240), std::max<Integer>(area.Height() - FrameAllowance, 160)};
}

void PrepareDialog(TForm* Form, const String& Caption) {
  Form->SetBorderStyle(bsDialog);
  Form->SetPosition(poScreenCenter);
  Form->SetCaption(Caption);
}
}  // namespace

TMessageForm::TMessageForm(const TMessageBoxRequest& Request) : TForm(nullptr) {
  PrepareDialog(this, Request.Caption);
  const QImage icon = IconOf(Request.Flags);
  Integer textLeft = Margin;
  if (!icon.isNull()) {
    auto* image = new TImage(this);
    image->SetParent(this);
    image->SetBounds(Margin, Margin, IconSize, IconSize);
    image->Picture()->Bitmap()->SetImage(icon);
    textLeft += IconSize + Margin;
  }
  // A text taller or wider than the screen has room for keeps its first line
  // as the label and shows the rest in a list that scrolls and wraps, so the
  // box, its caption and its buttons stay on the screen.
  const TSize room = BoxRoom();
  String head = Request.Text;
  String rest;
  TSize text = MessageTextSize(Font(), head);
  // The text must fit to the right of the icon column with a right margin, and be no taller than
  // the given height.
  const auto fits = [&](TSize size, Integer height) { return textLeft + size.cx + Margin <= room.cx && size.cy <= height; };
  // The whole text may use the full room less the top margin, the button row and two more margins;
  // with a room height of 976 that is 915.
  if (!fits(text, room.cy - 3 * Margin - ButtonHeight)) {
    // If the text has no line break, the label is left empty and the whole text goes to the memo.
    const qsizetype lineEnd = Request.Text.indexOf(u'\n');
    head = lineEnd < 0 ? String() : Request.Text.left(lineEnd);
    rest = lineEnd < 0 ? Request.Text : Request.Text.mid(lineEnd + 1);
    text = MessageTextSize(Font(), head);
    // The first line alone may take at most a third of the height; if it does not fit, everything
    // moves to the memo.
    if (!fits(text, room.cy / 3)) {
      head.clear();
      rest = Request.Text;
      text = {0, 0};
    }
  }
  auto* label = new TLabel(this);
  label->SetParent(this);
  label->SetAutoSize(false);
  label->SetShowAccelChar(false);
  label->SetWordWrap(true);
  label->SetCaption(head);
  // A label shorter than the 32-pixel icon is centred against it; a taller label starts at the top
  // margin.
  label->SetBounds(textLeft, Margin + std::max(0, (IconSize - text.cy) / 2), text.cx, text.cy);
  Integer textWidth = text.cx;
  Integer textHeight = text.cy;
  if (!rest.isEmpty()) {
    FDetails = new TMemo(this);
    FDetails->SetParent(this);
    FDetails->SetReadOnly(true);
    FDetails->SetWordWrap(true);
    FDetails->SetScrollBars(ssVertical);
    FDetails->Lines()->SetText(rest);
    // The memo is 600 wide, capped by the room left beside the icon column.
    textWidth = std::min<Integer>(MessageTextWidth + 120, room.cx - textLeft - Margin);
    // The memo starts below the label or the icon, whichever is taller, with a gap only when the
    // label shows text.
    const Integer top = Margin + std::max(text.cy, icon.isNull() ? 0 : IconSize) + (text.cy > 0 ? Gap : 0);
    const Integer height = room.cy - top - Margin - ButtonHeight - Margin;
    FDetails->SetBounds(textLeft, top, textWidth, height);
    // The memo fills down to the bottom of the room. This value is chosen so that the button row
    // computed below lands one margin under the memo's bottom edge.
    textHeight = top + height - Margin;
  }
  const std::vector<TButtonKind> kinds = ButtonsOf(Request.Flags);
  const Integer count = Integer(kinds.size());
  const Integer buttonsWidth = count * ButtonWidth + (count - 1) * Gap;
  // The box is wide enough for whichever is wider, the text column or the button row.
  const Integer width = std::max(textLeft + textWidth + Margin, buttonsWidth + 2 * Margin);
  const Integer top = Margin + std::max(textHeight, icon.isNull() ? 0 : IconSize) + Margin;
  SetClientWidth(width);
  SetClientHeight(top + ButtonHeight + Margin);
  // Bits 8–11 give the default button's index, clamped to the last button; for example, value 5
  // with three buttons selects index 2.
  const size_t defaulted = std::min(kinds.size() - 1, size_t((Request.Flags >> 8) & 0xF));
  const bool hasCancel = std::any_of(kinds.begin(), kinds.end(), [](const TButtonKind& k) { return k.Id == IDCANCEL; });
  for (Integer i = 0; i < count; ++i) {
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetCaption(QString::fromUtf8(kinds[size_t(i)].Caption));
    button->SetModalResult(kinds[size_t(i)].Id);
    button->SetBounds((width - buttonsWidth) / 2 + i * (ButtonWidth + Gap), top, ButtonWidth, ButtonHeight);
    button->SetDefault(size_t(i) == defaulted);
    // Esc answers Cancel; a lone OK button takes Esc as well.
    button->SetCancel(kinds[size_t(i)].Id == IDCANCEL || (!hasCancel && count == 1));
    FButtons.push_back(button);
  }
  // The default button takes the focus when the box opens.
  FButtons[defaulted]->SetTabOrder(0);
  // Nothing in the box takes typing, so a button's letter answers without Alt.
  SetKeyPreview(true);
  // Alt and Ctrl combinations are left to normal handling. The first button whose caption
  // accelerator matches the key closes the box, and zeroing Key consumes the keystroke.
  OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
    for (TButton* button : FButtons)
      if (IsAccel(Key, button->Caption())) {
        Key = 0;
        SetModalResult(button->ModalResult());
        return;
      }
  };
}

// When the modal result matches a button, that result is returned. Otherwise Cancel is returned if
// present, then OK for a single-button box, and No in every other case.
Integer TMessageForm::Answer() const {
  for (const TButton* b : FButtons)
    if (b->ModalResult() == ModalResult()) return ModalResult();
  for (const TButton* b : FButtons)
    if (b->ModalResult() == IDCANCEL) return IDCANCEL;
  return FButtons.size() == 1 ? IDOK : IDNO;
}

TInputForm::TInputForm(const TInputRequest& Request) : TForm(nullptr), FEdit(new TEdit(this)) {
  PrepareDialog(this, Request.Caption);
  const Integer width = 320;
  auto* label = new TLabel(this);
  label->SetParent(this);
  label->SetCaption(Request.Prompt);
  const TSize text = TextSize(Font(), Request.Prompt);
  label->SetBounds(Margin, Margin, text.cx, text.cy);
  FEdit->SetParent(this);
  // The edit sits 6 pixels below the prompt and is 23 pixels high.
  FEdit->SetBounds(Margin, Margin + text.cy + 6, width - 2 * Margin, 23);
  FEdit->SetText(Request.Value);
  if (Request.Password) FEdit->SetPasswordChar(u'*');
  const Integer top = FEdit->Top() + FEdit->Height() + Margin;
  SetClientWidth(width);
  SetClientHeight(top + ButtonHeight + Margin);
  const struct { Integer Id; const char* Caption; } kinds[] = {{mrOk, "确定"}, {mrCancel, "取消"}};
  for (Integer i = 0; i < 2; ++i) {
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetCaption(QString::fromUtf8(kinds[i].Caption));
    button->SetModalResult(kinds[i].Id);
    // The buttons are right-aligned: OK lands at x=150 and Cancel at x=233, so Cancel ends at 308,
    // one margin inside the 320-pixel width.
    button->SetBounds(width - Margin - (2 - i) * ButtonWidth - (1 - i) * Gap, top, ButtonWidth, ButtonHeight);
    // OK is the default button, and Cancel answers Esc.
    button->SetDefault(i == 0);
    button->SetCancel(i == 1);
  }
}
