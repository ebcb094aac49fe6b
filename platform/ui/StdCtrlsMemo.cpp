/*
 * Gives a memo a line list backed by its text. TMemoStrings reads the memo's text on every call,
 * splits it into lines, and writes each edit back as one text joined with CR LF, so the lines and
 * the text can never disagree. TCustomMemo owns that list and creates a QPlainTextEdit as its
 * widget. It pushes its wrap, tab, scroll bar and border options onto that widget whenever one
 * changes, and answers a few edit messages itself before passing the rest to TCustomEdit.
 */
#include "platform/ui/EditLineBreaks.h"
#include "platform/ui/StdCtrls.h"
#include <QPlainTextEdit>

// The lines of a memo: every change rewrites the memo's text, so the memo stays the one
// place the text lives.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  // Index may equal the count, which appends a line; any other index outside the lines goes to
  // IndexError.
  void Insert(Integer Index, const String& S) override {
    QStringList lines = Lines();
    if (Index < 0 || Index > lines.size()) IndexError(Index);
    lines.insert(Index, S);
    Store(lines);
  }
  void Delete(Integer Index) override {
    QStringList lines = Lines();
    if (Index < 0 || Index >= lines.size()) IndexError(Index);
    lines.removeAt(Index);
    Store(lines);
  }
  void Clear() override { FMemo->SetText(String()); }
protected:
  String Get(Integer Index) const override {
    const QStringList lines = Lines();
    if (Index < 0 || Index >= lines.size()) IndexError(Index);
    return lines[Index];
  }
  // Every call, Get included, splits the whole text anew, so a loop over all lines costs one split
  // per step.
  Integer GetCount() const override { return Integer(Lines().size()); }
  void Put(Integer Index, const String& S) override {
    QStringList lines = Lines();
    if (Index < 0 || Index >= lines.size()) IndexError(Index);
    lines[Index] = S;
    Store(lines);
  }
  void SetTextStr(const String& Value) override { FMemo->SetText(Value); }
private:
  // Empty text has no lines rather than one empty line. A text ending in a line break would split
  // into an extra empty piece after that break; the piece is dropped, so "a" followed by a line
  // break counts as one line.
  QStringList Lines() const {
    const String& text = FMemo->Text();
    if (text.isEmpty()) return {};
    QStringList lines = ToWidgetText(text).split(u'\n');
    if (text.endsWith(u'\n')) lines.removeLast();
    return lines;
  }
  // Lines are rejoined with CR LF whatever breaks the text had, and no break follows the last
  // line, so a trailing break is lost after any Insert, Delete or Put.
  void Store(const QStringList& Lines) { FMemo->SetText(Lines.join(QStringLiteral("\r\n"))); }
  TCustomMemo* FMemo;
};

// The list holds a pointer back to this memo and is owned by it, so it lives exactly as long as
// the memo.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const { return FLines.get(); }

// Value's lines are copied in through Assign; the memo keeps its own list and does not take Value.
void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

QWidget* TCustomMemo::MakeEditWidget(QWidget* ParentWidget) { return ReportTextChanges(new QPlainTextEdit(ParentWidget)); }

void TCustomMemo::ApplyEditOptions() {
  QPlainTextEdit* edit = TextEdit();
  // Without a widget yet, the setters only store their values.
  if (!edit) return;
  edit->setReadOnly(ReadOnly());
  edit->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  edit->setTabChangesFocus(!FWantTabs);
  // A requested bar is always shown; a bar not requested still appears when needed, so ssNone does
  // not hide the bars.
  edit->setVerticalScrollBarPolicy(FScrollBars == ssVertical || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                      : Qt::ScrollBarAsNeeded);
  edit->setHorizontalScrollBarPolicy(FScrollBars == ssHorizontal || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                          : Qt::ScrollBarAsNeeded);
  edit->setFrameShape(BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  ApplyEditOptions();
}

void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  ApplyEditOptions();
}

void TCustomMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | (FWantReturns ? DLGC_WANTALLKEYS : 0) |
                       (FWantTabs ? DLGC_WANTTAB : 0);
      return;
    // An empty memo reports one line, not zero.
    case EM_GETLINECOUNT: Message.Result = std::max<Integer>(1, FLines->Count()); return;
    case EM_GETMARGINS: Message.Result = 0; return;
    default: TCustomEdit::Dispatch(Message);
  }
}
