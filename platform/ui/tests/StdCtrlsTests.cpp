/*
 * Checks the standard controls against the Qt widgets they create. Properties set on a control,
 * before or after its window exists, must reach the widget. Input synthesized as Qt key, mouse,
 * menu and drop events must come back as the control's events and as window messages. Several
 * tests chain a replacement WindowProc in front of the previous one to record messages while still
 * passing each one on. The combo box tests also watch the widget's model signals and Qt's message
 * log, using a file-level list filled by a plain message handler.
 */
#include "UiTestSupport.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WrappedWidget.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QListView>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using uitest::TShownForm;

namespace {

void TypeText(QWidget* Widget, const QString& Text) {
  // One key press per 16-bit unit, with key code 0 and the unit as the typed text.
  for (const QChar ch : Text) uitest::PressKey(Widget, 0, QString(ch));
}

// Records the WM_COMMAND notifications a parent receives from its children.
struct CommandLog {
  QStringList entries;
  // The previous WindowProc is kept and called after logging, so the parent still handles every
  // message. Each entry is "<control name> <notification code>". The lambda captures this, so the
  // log must not move while the parent uses it.
  explicit CommandLog(TWinControl* Parent) {
    TWndMethod previous = Parent->WindowProc;
    Parent->WindowProc = [this, previous](TMessage& M) {
      if (M.Msg == WM_COMMAND) entries << QStringLiteral("%1 %2").arg(CommandControl(M)->Name()).arg(CommandCode(M));
      previous(M);
    };
  }
};

// A combo box on a shown form, with the Qt box that shows it.
struct ShownComboBox {
  // Shown is declared before Combo, so the form exists when the initializer uses Shown.Form.
  // SetParent comes before Handle(), so the widget is created inside the shown form; Widget stays
  // null if the handle is not a QComboBox.
  ShownComboBox() : Combo(new TComboBox(Shown.Form)) {
    Combo->SetParent(Shown.Form);
    Widget = qobject_cast<QComboBox*>(Combo->Handle());
  }
  TShownForm Shown;
  TComboBox* Combo;
  QComboBox* Widget = nullptr;
};

}  // namespace

TEST(Edit, PropertiesReachTheWidgetAndTypingRaisesOnChangeAndNotifiesTheParent) {
  TShownForm f;
  CommandLog commands(f.Form);
  auto* edit = new TEdit(f.Form);
  edit->SetName("Edit1");
  // The text, the limit and OnChange are all set before the window exists. SetParent then creates
  // the window, and the widget must pick them up.
  edit->SetText("abc");  // set before the window exists
  edit->SetMaxLength(5);
  QStringList changes;
  edit->OnChange = [&](TObject*) { changes << edit->Text(); };
  edit->SetParent(f.Form);
  auto* line = qobject_cast<QLineEdit*>(edit->Handle());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "abc");
  EXPECT_EQ(line->maxLength(), 5);
  // Taking the initial text into the window raises OnChange once.
  EXPECT_EQ(changes, QStringList{"abc"});  // the text given before the window changed it too

  changes.clear();
  line->setCursorPosition(3);
  // With "abc" and a limit of 5, "d" and "e" fit and "中" is refused, so there are exactly two
  // changes.
  TypeText(line, "de中");  // the limit keeps the last character out
  EXPECT_EQ(edit->Text(), "abcde");
  EXPECT_EQ(changes, (QStringList{"abcd", "abcde"}));
  EXPECT_TRUE(edit->Modified());
  // One EN_CHANGE when the window took the first text, then one per typed character.
  EXPECT_EQ(commands.entries, (QStringList{"Edit1 768", "Edit1 768", "Edit1 768"}));

  edit->SetColor(clYellow);
  edit->Font()->SetColor(clRed);
  EXPECT_EQ(line->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(line->palette().color(QPalette::Text), QColor(Qt::red));

  edit->SetReadOnly(true);
  edit->SetPasswordChar(u'*');
  EXPECT_TRUE(line->isReadOnly());
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  // A read-only edit ignores the typed "x".
  TypeText(line, "x");
  EXPECT_EQ(edit->Text(), "abcde");
}

TEST(Edit, SelectionMessagesAndClipboard) {
  TShownForm f;
  auto* edit = new TEdit(f.Form);
  edit->SetParent(f.Form);
  edit->SetText("payroll");
  // Characters 3 up to 6 of "payroll" are "rol".
  edit->Perform(EM_SETSEL, 3, 6);
  EXPECT_EQ(edit->SelText(), "rol");
  Integer start = 0, end = 0;
  // EM_GETSEL writes the bounds through the pointers passed in WPARAM and LPARAM.
  edit->Perform(EM_GETSEL, WPARAM(&start), LPARAM(&end));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 6);

  edit->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "rol");
  // A start past the end and an end of -1 both clamp to the end of the 7 characters, with nothing
  // selected.
  edit->Perform(EM_SETSEL, 0x7FFFFFFF, -1);  // caret to the end
  EXPECT_EQ(edit->SelStart(), 7);
  EXPECT_EQ(edit->SelLength(), 0);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "payrollrol");

  TRect r(2, 2, 100, 21);
  // The rectangle's left of 2 becomes the left margin, which EM_GETMARGINS returns in its low
  // word.
  edit->Perform(EM_SETRECTNP, 0, LPARAM(&r));
  EXPECT_EQ(LoWord(edit->Perform(EM_GETMARGINS)), 2);
}

namespace {
// An edit whose window wraps its lines, or keeps one line.
class TWrapChoosingEdit : public TEdit {
public:
  TWrapChoosingEdit(TComponent* AOwner, bool Wrap) : TEdit(AOwner), FWrap(Wrap) {}
protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    // A wrapping window adds ES_MULTILINE and drops ES_AUTOHSCROLL, so each case runs against both
    // kinds of widget the edit can create.
    if (FWrap) Params.Style = (Params.Style | ES_MULTILINE) & ~ES_AUTOHSCROLL;
  }
private:
  bool FWrap;
};
}  // namespace

// As the window system's edit control does, the window hands its own paste, cut, delete and
// undo to the edit as messages, where the edit's message handling (a subclass's, a replaced
// WindowProc) sees each once; the edit's default handling then carries it out. A drop is
// pasted the same way, leaving the clipboard as it was.
TEST(Edit, TheWindowsOwnPasteCutDeleteUndoAndDropReachTheEditAsMessages) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    QList<Cardinal> messages;
    // messages lists the tracked messages in the order they must arrive.
    const char* text;  // after the act, from "payroll" with "roll" selected and "slip" copied
  };
  const auto press = [](int Key, const QString& Typed, Qt::KeyboardModifiers Modifiers) {
    return [=](QWidget* w) { uitest::PressKey(w, Key, Typed, Modifiers); };
  };
  const auto menu = [](const char* Command) { return [=](QWidget* w) { uitest::ClickEditMenuCommand(w, Command); }; };
  const auto ctrlV = press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  const auto ctrlZ = press(Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
  // With "roll" selected and "slip" on the clipboard: a paste gives "pay" + "slip"; a cut or
  // delete gives "pay"; an undo returns to "payroll".
  std::vector<Case> cases = {
      {"Ctrl+V", ctrlV, {WM_PASTE}, "payslip"},
      {"Shift+Insert", press(Qt::Key_Insert, QString(), Qt::ShiftModifier), {WM_PASTE}, "payslip"},
      {"Ctrl+X", press(Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier), {WM_CUT}, "pay"},
      {"Shift+Delete", press(Qt::Key_Delete, QString(), Qt::ShiftModifier), {WM_CUT}, "pay"},
      {"Ctrl+Z after typing",
       [=](QWidget* w) {
         TypeText(w, "x");
         ctrlZ(w);
       },
       {EM_UNDO}, "payroll"},
      {"Ctrl+Z after Ctrl+V",
       [=](QWidget* w) {
         ctrlV(w);
         ctrlZ(w);
       },
       {WM_PASTE, EM_UNDO}, "payroll"},
      {"menu Paste", menu("edit-paste"), {WM_PASTE}, "payslip"},
      {"menu Cut", menu("edit-cut"), {WM_CUT}, "pay"},
      {"menu Delete", menu("edit-delete"), {WM_CLEAR}, "pay"},
      {"menu Undo after typing",
       [](QWidget* w) {
         TypeText(w, "x");
         uitest::ClickEditMenuCommand(w, "edit-undo");
       },
       {EM_UNDO}, "payroll"},
      {"drop", [](QWidget* w) { uitest::DropText(w, QPoint(110, 5), QStringLiteral("sheet")); }, {WM_PASTE},
       "payrollsheet"},
  };
  // Where the window system keeps a selection, a middle click pastes it as any paste.
  if (QGuiApplication::clipboard()->supportsSelection())
    cases.push_back({"middle click",
                     [](QWidget* w) {
                       QGuiApplication::clipboard()->setText(QStringLiteral("sheet"), QClipboard::Selection);
                       QWidget* target = uitest::PointerTarget(w);
                       const QPointF at(110, 5);
                       QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::MiddleButton,
                                        Qt::MiddleButton, Qt::NoModifier);
                       QApplication::sendEvent(target, &down);
                       QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::MiddleButton,
                                      Qt::NoButton, Qt::NoModifier);
                       QApplication::sendEvent(target, &up);
                     },
                     {WM_PASTE},
                     "payrollsheet"});
  // Only these four are recorded. Every message still reaches the previous WindowProc, whose
  // default handling performs the act.
  const QList<Cardinal> editMessages = {WM_PASTE, WM_CUT, WM_CLEAR, EM_UNDO};
  for (const bool wrap : {false, true})
    for (const Case& c : cases) {
      // Each case gets a fresh form and edit, so selection, undo history and clipboard start the
      // same every time.
      SCOPED_TRACE(testing::Message() << c.name << (wrap ? ", wrapping window" : ", one-line window"));
      TShownForm f;
      auto* edit = new TWrapChoosingEdit(f.Form, wrap);
      edit->SetParent(f.Form);
      edit->SetText("payroll");
      QList<Cardinal> received;
      const TWndMethod previous = edit->WindowProc;
      edit->WindowProc = [&received, &editMessages, previous](TMessage& M) {
        if (editMessages.contains(M.Msg)) received << M.Msg;
        previous(M);
      };
      edit->SetFocus();
      // Selects "roll", characters 3 to 7.
      edit->Perform(EM_SETSEL, 3, 7);
      Clipboard()->SetAsText("slip");

      c.act(edit->Handle());

      EXPECT_EQ(edit->Text(), QString::fromUtf8(c.text));
      EXPECT_EQ(received, c.messages);
      // The clipboard changes only on a cut, which puts the selected "roll" there.
      EXPECT_EQ(Clipboard()->AsText(), c.messages.contains(WM_CUT) ? "roll" : "slip");
    }
}

// A press puts the caret where the character under it is; asked with the press's own
// client point, EM_CHARFROMPOS names that same character, border or no border.
TEST(Edit, CharFromPosNamesTheCharacterAPressPutsTheCaretAt) {
  TShownForm f;
  for (const TBorderStyle border : {bsSingle, bsNone}) {
    auto* edit = new TEdit(f.Form);
    edit->SetParent(f.Form);
    edit->SetBorderStyle(border);
    edit->SetBounds(10, 10, 160, 24);
    edit->SetText("payroll slips");
    TPoint pressedAt{-1, -1};
    // Records the client point of the press while still calling the previous handler, so the press
    // also moves the caret.
    edit->WindowProc = [edit, &pressedAt, old = edit->WindowProc](TMessage& M) {
      if (M.Msg == WM_LBUTTONDOWN) pressedAt = LParamToPoint(M.LParam);
      old(M);
    };
    QWidget* w = edit->Handle();
    // Presses at every x from 1 to 79 at y 12 across the text. The ASSERT stops at the first
    // mismatch.
    for (int x = 1; x < 80; ++x) {
      const QPointF at(x, 12);
      QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &down);
      QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &up);
      ASSERT_EQ(edit->Perform(EM_CHARFROMPOS, 0, PointToLParam(pressedAt)), edit->SelStart()) << "border " << int(border) << ", x " << x;
    }
    // Deleting the edit lets the next border style use a fresh edit with the same bounds.
    delete edit;
  }
}

namespace {

// An edit that may show its window's frame and background without the text.
class TPanelEdit : public TEdit {
public:
  using TEdit::TEdit;
  bool PanelOnly = false;
protected:
  void PaintWindow(TCanvas* Canvas) override {
    // PaintWindowPanel draws the frame and background; the text painting is skipped.
    if (PanelOnly) PaintWindowPanel(Canvas);
    else TEdit::PaintWindow(Canvas);
  }
};

}  // namespace

TEST(Edit, ThePanelPaintShowsTheFrameAndBackgroundWithoutTheText) {
  TShownForm f;
  auto* edit = new TPanelEdit(f.Form);
  edit->SetParent(f.Form);
  edit->SetBounds(10, 10, 160, 24);
  edit->SetColor(clYellow);
  edit->SetText("WWWWWWWW");
  // Counting is kept inside the client rectangle, so the frame's own dark pixels do not count as
  // text.
  const TRect client = edit->ClientRectInWindow();
  auto darkPixels = [&](const QImage& Image) {
    int count = 0;
    for (int y = client.Top; y < client.Bottom; ++y)
      for (int x = client.Left; x < client.Right; ++x) count += qGray(Image.pixel(x, y)) < 100 ? 1 : 0;
    return count;
  };
  const QImage whole = uitest::Grab(edit->Handle());
  ASSERT_GT(darkPixels(whole), 0) << "the text shows";
  edit->PanelOnly = true;
  // update() makes the next grab repaint with PanelOnly set.
  edit->Handle()->update();
  const QImage panel = uitest::Grab(edit->Handle());
  EXPECT_EQ(darkPixels(panel), 0) << "no text";
  EXPECT_EQ(panel.pixelColor(client.Right - 3, client.Top + client.Height() / 2), ColorToQColor(clYellow));
  // The top row is the frame, and it must match the full paint pixel for pixel.
  for (int x = 0; x < whole.width(); ++x) ASSERT_EQ(panel.pixel(x, 0), whole.pixel(x, 0)) << "the same frame, x " << x;
}

TEST(Memo, LinesAreTheTextWithLineBreaks) {
  TShownForm f;
  auto* memo = new TMemo(f.Form);
  memo->SetParent(f.Form);
  memo->Lines()->Add("第一行");
  memo->Lines()->Add("second");
  // Text() joins lines with CRLF, while the widget itself holds a single "\n".
  EXPECT_EQ(memo->Text(), "第一行\r\nsecond");
  auto* widget = qobject_cast<QPlainTextEdit*>(memo->Handle());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->toPlainText(), "第一行\nsecond");
  // Selections count each line break as two characters, as the text does.
  memo->SetSelStart(5);
  memo->SetSelLength(3);
  EXPECT_EQ(memo->SelText(), "sec");
  EXPECT_EQ(widget->textCursor().selectedText(), "sec");
  // Replacing "sec" with "2nd " leaves "ond" behind it.
  memo->SetSelText("2nd ");
  EXPECT_EQ(memo->Text(), "第一行\r\n2nd ond");

  memo->Lines()->SetStrings(1, "2");
  memo->Lines()->Delete(0);
  EXPECT_EQ(memo->Text(), "2");
  EXPECT_EQ(memo->Lines()->Count(), 1);
}

TEST(Button, ClickSetsModalResultAndDialogKeysClickDefaultAndCancel) {
  TShownForm f;
  auto* ok = new TButton(f.Form);
  ok->SetParent(f.Form);
  ok->SetCaption("确认(&E)");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(f.Form);
  cancel->SetParent(f.Form);
  cancel->SetCancel(true);
  QStringList clicks;
  ok->OnClick = [&](TObject*) { clicks << "ok"; };
  cancel->OnClick = [&](TObject*) { clicks << "cancel"; };

  auto* widget = qobject_cast<QPushButton*>(ok->Handle());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->text(), "确认(&E)");
  uitest::Click(ok, {5, 5});
  EXPECT_EQ(clicks, QStringList{"ok"});
  // The click also puts the button's mrOk in the form's ModalResult.
  EXPECT_EQ(f.Form->ModalResult(), mrOk);

  // Escape clicks the Cancel button and Return the Default one, in that order.
  f.Form->Perform(CM_DIALOGKEY, VK_ESCAPE);
  f.Form->Perform(CM_DIALOGKEY, VK_RETURN);
  EXPECT_EQ(clicks, (QStringList{"ok", "cancel", "ok"}));
}

TEST(CheckBox, ClicksCycleThroughTheStatesAndRaiseOnClick) {
  TShownForm f;
  auto* box = new TCheckBox(f.Form);
  box->SetParent(f.Form);
  box->SetAllowGrayed(true);
  Integer clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  auto* widget = qobject_cast<QCheckBox*>(box->Handle());
  ASSERT_NE(widget, nullptr);
  // With grayed allowed, clicks cycle from unchecked to checked to grayed and back to unchecked.
  for (TCheckBoxState expected : {cbChecked, cbGrayed, cbUnchecked}) {
    uitest::Click(box, {3, 8});
    EXPECT_EQ(box->State(), expected);
    EXPECT_EQ(widget->checkState(), expected == cbChecked ? Qt::Checked : expected == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  }
  EXPECT_EQ(clicks, 3);
  // A change made by program also raises OnClick.
  box->SetChecked(true);  // by program, also an OnClick
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(box->Perform(BM_GETCHECK), BST_CHECKED);
}

TEST(RadioButton, CheckingOneUnchecksItsSiblings) {
  TShownForm f;
  auto* a = new TRadioButton(f.Form);
  auto* b = new TRadioButton(f.Form);
  a->SetParent(f.Form);
  b->SetParent(f.Form);
  // Moves b below a, so the click at b's point does not land on a.
  b->SetTop(20);
  a->SetChecked(true);
  uitest::Click(b, {3, 8});
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(qobject_cast<QRadioButton*>(a->Handle())->isChecked());
}

TEST(ListBox, ItemsReachTheWidgetAndAUserSelectionRaisesOnClick) {
  TShownForm f;
  auto* list = new TListBox(f.Form);
  list->Items()->Add("甲");
  list->Items()->Add("乙");
  // The items and the selection are set before the window exists, and the widget must start with
  // both.
  list->SetItemIndex(1);
  list->SetParent(f.Form);
  auto* widget = qobject_cast<QListWidget*>(list->Handle());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->count(), 2);
  EXPECT_EQ(widget->currentRow(), 1);

  Integer clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  list->Items()->Add("丙");
  EXPECT_EQ(widget->count(), 3);
  EXPECT_EQ(clicks, 0);  // changes by program raise nothing
  // Changing the widget's current row acts as a user selection, so it raises OnClick once.
  widget->setCurrentRow(2);  // as a click on the third item does
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  // The point 5,2 lies on the top row, so item 0.
  EXPECT_EQ(list->ItemAtPos({5, 2}, true), 0);
}

TEST(ListBox, OwnerDrawAndVirtualItemsAreDrawnThroughTheControl) {
  TShownForm f;
  auto* list = new TListBox(f.Form);
  list->SetStyle(lbVirtualOwnerDraw);
  list->SetParent(f.Form);
  list->SetBounds(0, 0, 120, 120);
  list->SetItemHeight(20);
  // A virtual list takes its count from SetCount and its text from OnData: item i reads as i*10.
  list->SetCount(3);
  list->OnData = [](TWinControl*, Integer Index, String& Data) { Data = QString::number(Index * 10); };
  QStringList drawn;
  list->OnDrawItem = [&](TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState) {
    drawn << static_cast<TListBox*>(Control)->ItemText(Index);
    EXPECT_EQ(Rect.Height(), 20);
  };
  // Grabbing paints the list, and each of the three items goes through OnDrawItem at the set
  // height of 20.
  uitest::Grab(list->Handle());
  EXPECT_EQ(drawn, (QStringList{"0", "10", "20"}));
  // A list box made with no owner, no parent and the default style refuses SetCount.
  EXPECT_THROW(TListBox(nullptr).SetCount(1), EInvalidOperation);
}

TEST(ComboBox, SelectingAndTypingRaiseTheirEvents) {
  TShownForm f;
  auto* combo = new TComboBox(f.Form);
  combo->Items()->SetCommaText("件,套,方");
  combo->SetStyle(csDropDownList);
  combo->SetItemIndex(1);
  combo->SetParent(f.Form);
  auto* widget = qobject_cast<QComboBox*>(combo->Handle());
  ASSERT_NE(widget, nullptr);
  EXPECT_FALSE(widget->isEditable());
  EXPECT_EQ(widget->currentIndex(), 1);
  EXPECT_EQ(combo->Text(), "套");

  QStringList events;
  combo->OnChange = [&](TObject*) { events << "change " + combo->Text(); };
  combo->OnClick = [&](TObject*) { events << "click"; };
  widget->setCurrentIndex(2);
  // setCurrentIndex from code does not count as a choice. Emitting activated, as a choice in the
  // list does, raises OnClick and then OnChange.
  Q_EMIT widget->activated(2);  // what choosing the third entry in the list does
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(events, (QStringList{"click", "change 方"}));

  events.clear();
  // Switching to csDropDown makes the same widget editable.
  combo->SetStyle(csDropDown);
  ASSERT_TRUE(widget->isEditable());
  widget->lineEdit()->clear();
  TypeText(widget->lineEdit(), "米");
  EXPECT_EQ(combo->Text(), "米");
  // Typed text that matches no item leaves no item selected.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(events, QStringList{"change 米"});

  // Text that matches an item selects that item.
  combo->SetText("件");
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(widget->lineEdit()->text(), "件");
}

TEST(ComboBox, ASimpleBoxShowsItsItemsUnderItsEditWhereAClickPicksOne) {
  ShownComboBox shown;
  TComboBox* combo = shown.Combo;
  combo->SetBounds(10, 10, 150, 140);
  for (int i = 0; i < 30; ++i) combo->Items()->Add(QStringLiteral("部门%1").arg(i));
  QStringList events;
  combo->OnChange = [&](TObject*) { events << "change " + combo->Text(); };
  // The drop-down kinds have no list of their own.
  for (const TComboBoxStyle style : {csDropDown, csDropDownList}) {
    combo->SetStyle(style);
    // Both drop-down styles return no list window.
    EXPECT_EQ(combo->ListWindow(), nullptr) << style;
  }
  combo->SetStyle(csSimple);
  auto* list = qobject_cast<QListView*>(combo->ListWindow());
  ASSERT_NE(list, nullptr);
  // Lets the widget lay out the list before its geometry is checked.
  QApplication::processEvents();
  // The edit across the top, the list filling the rest of the box, its bar shown for 30 items.
  QLineEdit* edit = shown.Widget->lineEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_GT(list->y(), 0);
  EXPECT_LE(edit->geometry().bottom(), list->y());
  EXPECT_GE(edit->width(), 150 - 6) << "no arrow beside the edit";
  // The list spans the box's full width of 150 and fills the height of 140 below the edit.
  EXPECT_EQ(list->geometry(), QRect(0, list->y(), 150, 140 - list->y()));
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  // A click on the third item picks it; the edit keeps the focus.
  combo->SetFocus();
  const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
  // The press and the release go to the list's viewport, as a real click does.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &e);
  }
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(edit->text(), "部门2");
  EXPECT_EQ(events, QStringList{"change 部门2"});
  EXPECT_TRUE(combo->Focused());
  // The list shows the item chosen otherwise too.
  combo->SetItemIndex(25);
  EXPECT_EQ(list->currentIndex().row(), 25);
  EXPECT_TRUE(list->visualRect(list->currentIndex()).intersects(list->viewport()->rect()));
  // The box never drops a list down.
  combo->SetDroppedDown(true);
  EXPECT_FALSE(combo->DroppedDown());
  combo->SetStyle(csDropDown);
  EXPECT_EQ(combo->ListWindow(), nullptr);
  // Exceptions lists any exception the shown form caught; none is allowed.
  EXPECT_EQ(shown.Shown.Exceptions, QStringList());
}

// The same items filled in again (a list read anew that has not changed) leave the
// widget's list as it is; any other items replace it.
TEST(ComboBox, ItemsAddedInAnUpdateBracketReachTheWidgetInOneInsert) {
  ShownComboBox shown;
  TComboBox* combo = shown.Combo;
  QComboBox* widget = shown.Widget;
  ASSERT_NE(widget, nullptr);
  QList<int> inserts, removes;
  QObject::connect(widget->model(), &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int First, int Last) { inserts << Last - First + 1; });
  QObject::connect(widget->model(), &QAbstractItemModel::rowsRemoved,
                   [&](const QModelIndex&, int First, int Last) { removes << Last - First + 1; });
  const auto Fill = [combo](const QString& Last) {
    // The lock holds the items' updates until Fill returns, so the whole refill reaches the widget
    // as a single change.
    const TUpdateLock<TStrings> bulk(combo->Items());
    combo->Items()->Clear();
    for (int i = 0; i < 499; ++i) combo->Items()->Add(QStringLiteral("职员%1").arg(i));
    combo->Items()->Add(Last);
  };
  Fill(QStringLiteral("职员499"));
  // The first fill arrives as one insert of 500 rows.
  EXPECT_EQ(inserts, QList<int>{500});
  ASSERT_EQ(widget->count(), 500);
  EXPECT_EQ(widget->itemText(499), "职员499");

  combo->SetText(QStringLiteral("职员7"));
  // Refilling with identical items removes and inserts nothing, and it keeps the typed edit text.
  Fill(QStringLiteral("职员499"));
  EXPECT_EQ(inserts, QList<int>{500});
  EXPECT_TRUE(removes.isEmpty());
  EXPECT_EQ(widget->lineEdit()->text(), "职员7");

  // One changed item replaces the list: one removal of 500, one insert of 500, with the edit text
  // still kept.
  Fill(QStringLiteral("新职员"));
  EXPECT_EQ(removes, QList<int>{500});
  EXPECT_EQ(inserts, (QList<int>{500, 500}));
  EXPECT_EQ(widget->itemText(499), "新职员");
  EXPECT_EQ(widget->lineEdit()->text(), "职员7");
}

namespace {
// A global, because qInstallMessageHandler takes a plain function pointer that cannot capture.
QStringList CheckIndexWarnings;
void CatchCheckIndexWarning(QtMsgType, const QMessageLogContext& Context, const QString& Message) {
  // Collects only the warnings of Qt's model index check category. All other messages are dropped
  // while the handler is installed.
  if (Context.category && QLatin1String(Context.category) == QLatin1String("qt.core.qabstractitemmodel.checkindex"))
    CheckIndexWarnings << Message;
}
}  // namespace

// A box without a current entry is asked for the text of an invalid index (the box is
// shown, its entries replaced, its text read): it answers with nothing, without the
// model check's warning.
TEST(ComboBox, InvalidIndexesAreAnsweredWithoutAWarning) {
  CheckIndexWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(CatchCheckIndexWarning);
  // The guard restores the previous handler even when an ASSERT below returns early.
  const TScopeGuard restore([previous] { qInstallMessageHandler(previous); });
  ShownComboBox shown;
  ASSERT_NE(shown.Widget, nullptr);
  // Asking the model for an invalid index gives an invalid QVariant.
  EXPECT_FALSE(shown.Widget->model()->data(QModelIndex()).isValid());
  EXPECT_EQ(shown.Widget->currentText(), "");
  shown.Combo->Items()->SetCommaText("件,套");
  // With the items set and no item current, currentText must be empty while the items stay
  // readable.
  shown.Combo->SetItemIndex(-1);
  EXPECT_EQ(shown.Widget->currentText(), "");
  EXPECT_EQ(shown.Widget->itemText(1), "套");
  EXPECT_EQ(CheckIndexWarnings, QStringList());
}

TEST(ScrollBar, UserScrollingArrivesAsOnScrollThenOnChange) {
  TShownForm f;
  auto* bar = new TScrollBar(f.Form);
  bar->SetParent(f.Form);
  bar->SetParams(5, 0, 20);
  bar->SetLargeChange(10);
  auto* widget = qobject_cast<QScrollBar*>(bar->Handle());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->value(), 5);
  QStringList events;
  bar->OnScroll = [&](TObject*, TScrollCode Code, Integer& Pos) { events << QStringLiteral("scroll %1 %2").arg(Code).arg(Pos); };
  bar->OnChange = [&](TObject*) { events << QStringLiteral("change %1").arg(bar->Position()); };
  // From 5 with a large change of 10, the first page gives 15; the second would give 25 and stops
  // at the maximum of 20. Each step raises OnScroll with code 3 and then OnChange.
  widget->triggerAction(QAbstractSlider::SliderPageStepAdd);
  widget->triggerAction(QAbstractSlider::SliderPageStepAdd);  // stops at the end
  EXPECT_EQ(events, (QStringList{"scroll 3 15", "change 15", "scroll 3 20", "change 20"}));
  // A position of 0 with a minimum of 10 and a maximum of 5 is refused.
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
}

TEST(Label, AutoSizeFollowsTheCaptionAndAClickReachesOnClick) {
  TShownForm f;
  auto* label = new TLabel(f.Form);
  label->SetParent(f.Form);
  label->Font()->SetName("Noto Sans CJK SC");
  label->SetCaption("初始密码为729");
  // Auto size is on by default, so a longer caption makes the label wider.
  const Integer width = label->Width();
  label->SetCaption("初始密码为729，登陆不需要输入密码");
  EXPECT_GT(label->Width(), width);
  // With auto size off, the width kept from the longer caption stays for a shorter one.
  label->SetAutoSize(false);
  label->SetCaption("短");
  EXPECT_GT(label->Width(), width);  // kept
  Integer clicks = 0;
  label->OnClick = [&](TObject*) { ++clicks; };
  // The click is sent to the form at a point inside the label, and it must reach the label's
  // OnClick.
  uitest::Click(f.Form, {label->Left() + 2, label->Top() + 2});
  EXPECT_EQ(clicks, 1);
}

TEST(GroupBox, ChildrenAlignBelowTheCaption) {
  TShownForm f;
  auto* group = new TGroupBox(f.Form);
  group->SetParent(f.Form);
  group->SetCaption("提示");
  auto* child = new TEdit(f.Form);
  child->SetParent(group);
  child->SetAlign(alClient);
  // A client-aligned child starts below the caption and is narrower than the group's frame.
  EXPECT_GT(child->Top(), 8);
  EXPECT_LT(child->Width(), group->Width());
}
