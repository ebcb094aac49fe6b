/*
 * Tests data-aware edits hosted in place by a holder control. TRecordingHolder implements
 * IInplaceEditHolderX, records each key down, character and key release it is shown, zeroes the
 * one a test tells it to stop, answers a chosen message and supplies a planted last mouse-down.
 * The fixture and helpers create a holder on a pay-table form, then parent an edit, combo box or
 * date-time edit to it and attach it. Tests show the edit with ShowInRect and drive keys, clicks
 * and drop-downs through it. The checks fix the order in which OnKeyDown, the holder and edit
 * buttons see a key, and what a stop at each of them prevents.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/CalculatorX.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupMonthCalendarX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include <QCursor>

namespace {

// A holder that records what it sees and answers as a test tells it to.
class TRecordingHolder : public TCustomControl, public IInplaceEditHolderX {
public:
  using TCustomControl::TCustomControl;
  // Whether the edit may start changing its value; the forbid-editing test sets this to false.
  bool AllowEditorChange(TControl*) override { return AllowChange; }
  // Hands out the planted mouse-down and then zeroes its time, so each planted press is reported
  // once only.
  void LastMouseDown(TPoint& ScreenPos, Cardinal& Time) override {
    ScreenPos = MouseDownPos;
    Time = MouseDownTime;
    MouseDownTime = 0;
  }
  // A Result of 1 marks the message as answered; the typing test expects such a message never to
  // reach the edit.
  void PreviewEditorMessage(TControl*, TMessage& Message) override {
    if (Message.Msg == SwallowedMessage) Message.Result = 1;
  }
  // Logs the key, then zeroes it when it is StoppedKey; a zero key stops the edit from going on
  // with it.
  void HolderKeyDown(TControl*, Word& Key, TShiftState) override {
    KeysDown.push_back(Key);
    if (Order) *Order << QStringLiteral("holder");
    if (Key == StoppedKey) Key = 0;
  }
  // A stopped character is handed back as the null QChar.
  void HolderKeyPress(TControl*, QChar& Key) override {
    KeysPressed.push_back(Key);
    if (Order) *Order << QStringLiteral("holder");
    if (Key == StoppedChar) Key = QChar();
  }
  // Same as for key downs but without the Order log, so releases never appear in a test's order
  // list.
  void HolderKeyUp(TControl*, Word& Key, TShiftState) override {
    KeysUp.push_back(Key);
    if (Key == StoppedKeyUp) Key = 0;
  }

  bool AllowChange = true;
  TPoint MouseDownPos;
  Cardinal MouseDownTime = 0;
  Cardinal SwallowedMessage = 0;
  // Zero keys and the null character are the defaults, so nothing is stopped until a test sets a
  // value.
  Word StoppedKey = 0;
  Word StoppedKeyUp = 0;
  QChar StoppedChar;
  std::vector<Word> KeysDown;
  std::vector<Word> KeysUp;
  std::vector<QChar> KeysPressed;
  QStringList* Order = nullptr;  // "holder" for each key it sees, among the test's own entries
};

// A holder with an unbound TDBEditX parented and attached; the edit stays unshown until a test
// calls ShowInRect.
struct TInplaceFixture {
  TInplaceFixture() {
    Holder = new TRecordingHolder(f.Form);
    Holder->SetBounds(0, 30, 300, 100);
    Holder->SetParent(f.Form);
    Edit = new TDBEditX(f.Form);
    Edit->SetParent(Holder);
    Edit->AttachToHolder(Holder);
  }
  dbedits::TPayTableForm f;
  TRecordingHolder* Holder;
  TDBEditX* Edit;
};

// A date-time edit on the pay table's day, hosted by a recording holder and shown in place.
TDBDateTimeEditX* ShowDateTimeEditInPlace(dbedits::TPayTableForm& f) {
  // The same setup as the fixture, but the edit is bound to the day field, so Up and Down have a
  // value to step.
  auto* holder = new TRecordingHolder(f.Form);
  holder->SetBounds(0, 30, 300, 100);
  holder->SetParent(f.Form);
  auto* edit = new TDBDateTimeEditX(f.Form);
  edit->SetParent(holder);
  edit->SetDataSource(&f.Source);
  edit->SetDataField(QStringLiteral("day"));
  edit->AttachToHolder(holder);
  // The holder has the focus when ShowInRect runs, so the edit takes over the holder's focus.
  holder->SetFocus();
  edit->ShowInRect(TRect(10, 10, 160, 31), false);
  return edit;
}

// The static cast holds only for edits that these helpers attached to a TRecordingHolder.
TRecordingHolder* HolderOf(TCustomDBEditX* Edit) { return static_cast<TRecordingHolder*>(Edit->InplaceHolder()); }

bool Contains(const std::vector<Word>& Keys, Word Key) { return std::find(Keys.begin(), Keys.end(), Key) != Keys.end(); }

// An unbound combo box with the items Yes and No, keyed Y and N in key mode, hosted by a
// recording holder and shown in place.
TDBComboBoxX* ShowComboInPlace(dbedits::TPayTableForm& f, bool KeyMode) {
  // Unbound, so Value comes from the item picked; in key mode the keys pair with the items by
  // position, which makes Yes give Y.
  auto* holder = new TRecordingHolder(f.Form);
  holder->SetBounds(0, 30, 300, 100);
  holder->SetParent(f.Form);
  auto* combo = new TDBComboBoxX(f.Form);
  for (const char* item : {"Yes", "No"}) combo->Items()->Add(item);
  if (KeyMode)
    for (const char* key : {"Y", "N"}) combo->KeyItems()->Add(key);
  combo->SetParent(holder);
  combo->AttachToHolder(holder);
  holder->SetFocus();
  combo->ShowInRect(TRect(10, 10, 160, 31), false);
  return combo;
}

}  // namespace

TEST(DBEditXInplace, TheHolderSeesKeysFirstAndAZeroedKeyStopsTheEdit) {
  TInplaceFixture x;
  x.Holder->SetFocus();
  x.Edit->ShowInRect(TRect(10, 10, 110, 31), false);
  // The holder sees each character before the edit does: it zeroes the x of axb, so only a and b
  // land.
  x.Holder->StoppedChar = u'x';
  dbedits::Type(x.Edit, "axb");
  EXPECT_EQ(x.Edit->Text(), "ab");
  // The caret sits after ab, at 2; a Home the holder stops leaves it there.
  x.Holder->StoppedKey = VK_HOME;
  dbedits::PressKey(x.Edit, Qt::Key_Home);
  EXPECT_EQ(x.Edit->SelStart(), 2) << "Home stopped by the holder leaves the caret";
  EXPECT_NE(std::find(x.Holder->KeysDown.begin(), x.Holder->KeysDown.end(), Word(VK_HOME)), x.Holder->KeysDown.end());
  // From here on the holder answers every WM_CHAR, so the c never reaches the edit.
  x.Holder->SwallowedMessage = WM_CHAR;
  dbedits::Type(x.Edit, "c");
  EXPECT_EQ(x.Edit->Text(), "ab") << "a message the holder answers does not reach the edit";
}

TEST(DBEditXInplace, TheHolderSeesKeyReleasesFirstAndAZeroedReleaseNeverReachesOnKeyUp) {
  TInplaceFixture x;
  x.Holder->SetFocus();
  x.Edit->ShowInRect(TRect(10, 10, 110, 31), false);
  QStringList order;
  x.Edit->OnKeyUp = [&](TObject*, Word& Key, TShiftState) { order << QStringLiteral("OnKeyUp %1").arg(Key); };
  // Only End's release is stopped: Home's release reaches OnKeyUp and End's does not, although the
  // holder logs both.
  x.Holder->StoppedKeyUp = VK_END;
  dbedits::PressKey(x.Edit, Qt::Key_Home);
  EXPECT_EQ(x.Holder->KeysUp, std::vector<Word>{VK_HOME});
  EXPECT_EQ(order, QStringList{QStringLiteral("OnKeyUp %1").arg(VK_HOME)}) << "a release the holder lets pass";
  dbedits::PressKey(x.Edit, Qt::Key_End);
  EXPECT_EQ(x.Holder->KeysUp, (std::vector<Word>{VK_HOME, VK_END}));
  EXPECT_EQ(order.size(), 1) << "the release the holder zeroed";
}

TEST(DBEditXInplace, UpAndDownInADateTimeEditGoToOnKeyDownAndThenTheHolderBeforeTheStep) {
  struct Case {
    const char* stoppedBy;
    QStringList order;
    const char* text;
  };
  // Unstopped, Up goes to OnKeyDown and the holder before the step, then to both again as any key
  // does, and the part under the caret goes up by one. A stop at either point leaves the text and
  // skips everything after it.
  for (const Case& c : std::initializer_list<Case>{
           {"", {"OnKeyDown", "holder", "holder", "OnKeyDown"}, "2026-04-14"},
           {"OnKeyDown", {"OnKeyDown"}, "2026-03-14"},
           {"holder", {"OnKeyDown", "holder"}, "2026-03-14"}}) {
    SCOPED_TRACE(c.stoppedBy);
    dbedits::TPayTableForm f;
    TDBDateTimeEditX* edit = ShowDateTimeEditInPlace(f);
    TRecordingHolder* holder = HolderOf(edit);
    QStringList order;
    holder->Order = &order;
    if (QString(c.stoppedBy) == "holder") holder->StoppedKey = VK_UP;
    edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      order << QStringLiteral("OnKeyDown");
      if (QString(c.stoppedBy) == "OnKeyDown") Key = 0;
    };
    // A caret at 5 is inside the second part of the shown text, the part the step changes.
    edit->SetSelStart(5);
    dbedits::PressKey(edit, Qt::Key_Up);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(edit->EditText(), c.text);
  }
}

// Left and Right leave a selection at the edge they point at: OnKeyDown and the holder may
// stop the key first, and then the key goes on to both as any key does.
TEST(DBEditXInplace, LeftAndRightOverASelectionGoToOnKeyDownAndThenTheHolderBeforeTheCaretMoves) {
  struct Case {
    int key;
    const char* stoppedBy;
    QStringList order;
    Integer selStart, selLength;
  };
  const QStringList seenTwice = {"OnKeyDown", "holder", "holder", "OnKeyDown"};
  // Unstopped, Left over the selection 5..7 leaves the caret at 4 and Right leaves it at 7.
  // Stopped, the selection keeps its start 5 and length 2.
  for (const Case& c : std::initializer_list<Case>{{Qt::Key_Left, "", seenTwice, 4, 0},
                                                   {Qt::Key_Right, "", seenTwice, 7, 0},
                                                   {Qt::Key_Left, "OnKeyDown", {"OnKeyDown"}, 5, 2},
                                                   {Qt::Key_Right, "holder", {"OnKeyDown", "holder"}, 5, 2}}) {
    SCOPED_TRACE(std::string(c.key == Qt::Key_Left ? "Left" : "Right") + " stopped by " + c.stoppedBy);
    dbedits::TPayTableForm f;
    TDBDateTimeEditX* edit = ShowDateTimeEditInPlace(f);
    TRecordingHolder* holder = HolderOf(edit);
    QStringList order;
    holder->Order = &order;
    if (QString(c.stoppedBy) == "holder") holder->StoppedKey = c.key == Qt::Key_Left ? VK_LEFT : VK_RIGHT;
    edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      order << QStringLiteral("OnKeyDown");
      if (QString(c.stoppedBy) == "OnKeyDown") Key = 0;
    };
    edit->SetSelStart(5);
    edit->SetSelLength(2);
    dbedits::PressKey(edit, c.key);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(edit->SelStart(), c.selStart);
    EXPECT_EQ(edit->SelLength(), c.selLength);
  }
}

// Keys an open drop-down takes are its own: the holder sees them only when nothing is open.
TEST(DBEditXInplace, TheHolderDoesNotSeeTheKeysAnOpenDropDownTakes) {
  // One drop-down: how to make the edit, open the drop-down and press the key under test, and how
  // to read whether it is open and what it shows.
  struct Case {
    const char* dropDown;
    std::function<TCustomDBEditX*(dbedits::TPayTableForm&)> make;
    std::function<void(TCustomDBEditX*)> open;
    int key;
    QString text;  // what the key types, for a drop-down that takes characters
    std::function<bool(TCustomDBEditX*)> isOpen;
    std::function<String(TCustomDBEditX*)> shown;  // what the drop-down shows
  };
  // Alt+Down opens the combo list, the calendar and the calculator.
  const auto altDown = [](TCustomDBEditX* Edit) { dbedits::PressKey(Edit, Qt::Key_Down, QString(), Qt::AltModifier); };
  // The recent list opens on typing ab, which both entries start with. The calculator takes the
  // typed 7, so its key is 0 and only text is sent.
  const std::vector<Case> cases = {
      {"recent values",
       [](dbedits::TPayTableForm& f) {
         auto* edit = new TDBEditX(f.Form);
         edit->MRUList()->SetActive(true);
         for (const char* value : {"abc", "Abd"}) edit->MRUList()->Items()->Add(value);
         return static_cast<TCustomDBEditX*>(edit);
       },
       [](TCustomDBEditX* Edit) { dbedits::Type(Edit, "ab"); }, Qt::Key_Down, QString(),
       [](TCustomDBEditX* Edit) { return Edit->RecentListOpen(); },
       [](TCustomDBEditX* Edit) { return String::number(Edit->RecentList()->ItemIndex()); }},
      {"combo list",
       [](dbedits::TPayTableForm& f) {
         auto* box = new TDBComboBoxX(f.Form);
         for (const char* item : {"abc", "Abd"}) box->Items()->Add(item);
         return static_cast<TCustomDBEditX*>(box);
       },
       altDown, Qt::Key_Down, QString(),
       [](TCustomDBEditX* Edit) { return static_cast<TDBComboBoxX*>(Edit)->ListVisible(); },
       [](TCustomDBEditX* Edit) { return String::number(static_cast<TDBComboBoxX*>(Edit)->DropDownList()->ItemIndex()); }},
      {"calendar",
       [](dbedits::TPayTableForm& f) {
         auto* edit = new TDBDateTimeEditX(f.Form);
         edit->SetDataSource(&f.Source);
         edit->SetDataField(QStringLiteral("day"));
         return static_cast<TCustomDBEditX*>(edit);
       },
       altDown, Qt::Key_Up, QString(), [](TCustomDBEditX* Edit) { return static_cast<TDBDateTimeEditX*>(Edit)->CalendarOpen(); },
       [](TCustomDBEditX* Edit) {
         return FormatDateTime("yyyy-mm-dd", static_cast<TDBDateTimeEditX*>(Edit)->CalendarPopup()->Date());
       }},
      {"calculator", [](dbedits::TPayTableForm& f) { return static_cast<TCustomDBEditX*>(new TDBNumberEditX(f.Form)); }, altDown, 0,
       QStringLiteral("7"), [](TCustomDBEditX* Edit) { return static_cast<TDBNumberEditX*>(Edit)->CalculatorOpen(); },
       [](TCustomDBEditX* Edit) { return static_cast<TDBNumberEditX*>(Edit)->CalculatorPopup()->DisplayText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropDown);
    dbedits::TPayTableForm f;
    auto* holder = new TRecordingHolder(f.Form);
    holder->SetBounds(0, 30, 300, 100);
    holder->SetParent(f.Form);
    TCustomDBEditX* edit = c.make(f);
    edit->SetParent(holder);
    edit->AttachToHolder(holder);
    holder->SetFocus();
    edit->ShowInRect(TRect(10, 10, 160, 31), false);
    // Show the drop-down before clearing the records, so the keys that opened it do not count.
    c.open(edit);
    ASSERT_TRUE(c.isOpen(edit));
    const String before = c.shown(edit);
    holder->KeysDown.clear();
    holder->KeysPressed.clear();

    // Only the key under test is sent; the check below looks for either arrow in the holder's
    // record, since any arrow that reaches the holder means the drop-down did not keep it.
    dbedits::PressKey(edit, c.key, c.text);

    EXPECT_NE(c.shown(edit), before) << "the drop-down took the key";
    EXPECT_FALSE(Contains(holder->KeysDown, VK_UP) || Contains(holder->KeysDown, VK_DOWN)) << "the holder saw the key";
    EXPECT_TRUE(holder->KeysPressed.empty()) << "the holder saw the character";
    // None of the drop-downs takes Pause, so it must reach the holder, and it must not close what
    // is open.
    dbedits::PressKey(edit, Qt::Key_Pause);
    EXPECT_TRUE(Contains(holder->KeysDown, Word(VK_PAUSE))) << "a key no drop-down takes still reaches the holder";
    EXPECT_TRUE(c.isOpen(edit));
  }
}

TEST(DBEditXInplace, ShowsInARectangleTakesTheHoldersFocusAndAnEmptyRectangleHidesIt) {
  TInplaceFixture x;
  x.Holder->SetFocus();
  x.Edit->ShowInRect(TRect(10, 10, 110, 31), false);
  EXPECT_TRUE(x.Edit->Visible());
  EXPECT_EQ(x.Edit->BoundsRect(), TRect(10, 10, 110, 31));
  EXPECT_TRUE(x.Edit->Focused());
  // The edit takes the window focus while the holder remains the form's active control.
  EXPECT_EQ(GetParentForm(x.Edit)->ActiveControl(), x.Holder) << "the holder stays the form's focused control";

  // An empty rectangle hides the window and hands the focus back to the holder.
  x.Edit->PlaceInRect(TRect());
  EXPECT_FALSE(x.Edit->Visible());
  // The cast to TControl reads the stored Visible property, which stays true while the window is
  // hidden.
  EXPECT_TRUE(static_cast<TControl*>(x.Edit)->Visible()) << "hiding in place keeps the property";
  EXPECT_TRUE(x.Holder->Focused()) << "the focus goes back to the holder";
  x.Edit->SetFocus();
  EXPECT_TRUE(x.Holder->Focused()) << "a hidden in-place edit does not take the focus";
}

TEST(DBEditXInplace, AClickSoonAfterTheHoldersMouseDownIsADoubleClick) {
  TInplaceFixture x;
  x.Edit->ShowInRect(TRect(10, 10, 110, 31), false);
  std::vector<bool> doubles;
  x.Edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
    doubles.push_back(Shift.Contains(ssDouble));
  };
  const TPoint click(5, 5);
  // The presses below are sent straight to the edit and keep the time of the last input
  // event: a key gives them one from a clock that has run a while, whatever ran before.
  TManualClock clock;
  // The clock reads 1000 before the Shift press, so the message time the two mouse presses carry
  // is known.
  clock.Advance(1000);
  TClock::SetCurrent(&clock);
  const TScopeGuard systemClock([] { TClock::SetCurrent(nullptr); });
  dbedits::PressKey(x.Edit, Qt::Key_Shift);
  ASSERT_EQ(GetMessageTime(), 1000u);
  x.Holder->MouseDownPos = x.Edit->ClientToScreen(click);
  // Kept at least 1 so the planted time differs from the zero that LastMouseDown leaves after each
  // read.
  x.Holder->MouseDownTime = std::max<Cardinal>(GetMessageTime(), 1);
  // This press lands where the holder's press was and at the same time, so OnMouseDown sees
  // ssDouble.
  x.Edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(click));
  x.Edit->Perform(WM_LBUTTONUP, 0, PointToLParam(click));
  // The next planted press is 60 pixels to the right of the click, so the press sent at the same
  // time counts as a single click.
  x.Holder->MouseDownPos = x.Edit->ClientToScreen(TPoint(click.X + 60, click.Y));
  x.Holder->MouseDownTime = std::max<Cardinal>(GetMessageTime(), 1);
  x.Edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(click));
  EXPECT_EQ(doubles, (std::vector<bool>{true, false})) << "a press far from the holder's is a single click";
}

TEST(DBEditXInplace, TheHolderMayForbidEditingAndAHolderWithoutTheInterfaceIsRefused) {
  TInplaceFixture x;
  x.Holder->AllowChange = false;
  // Starting a value edit asks the holder, which refuses, so the window turns read-only.
  x.Edit->DataLink()->BeginValueEdit();
  EXPECT_TRUE(static_cast<TCustomEdit*>(x.Edit)->ReadOnly());
  x.Holder->AllowChange = true;
  // With the holder allowing changes again, clearing ReadOnly makes the unbound edit editable.
  x.Edit->SetReadOnly(false);
  EXPECT_FALSE(static_cast<TCustomEdit*>(x.Edit)->ReadOnly()) << "an unbound edit in editing is editable";

  auto* panel = new TPanel(x.f.Form);
  try {
    // A TPanel is expected to be refused with exactly this message.
    x.Edit->AttachToHolder(panel);
    FAIL() << "a holder without the interface must be refused";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "InplaceEditHolder have to support IInplaceEditHolderX interface");
  }
  // The refused attach leaves the earlier holder in place.
  EXPECT_EQ(x.Edit->InplaceHolder(), x.Holder);
  // Attaching nullptr leaves in-place mode; PlaceInRect then only sets the bounds.
  x.Edit->AttachToHolder(nullptr);
  EXPECT_FALSE(x.Edit->InplaceMode());
  x.Edit->PlaceInRect(TRect(1, 2, 51, 23));
  EXPECT_EQ(x.Edit->BoundsRect(), TRect(1, 2, 51, 23));
}

TEST(DBEditXInplace, ShowingInAnotherRectangleClosesWhatTheEditHasOpen) {
  for (const bool combo : {true, false}) {
    SCOPED_TRACE(combo ? "combo list" : "recent values");
    dbedits::TPayTableForm f;
    auto* holder = new TRecordingHolder(f.Form);
    holder->SetBounds(0, 30, 300, 100);
    holder->SetParent(f.Form);
    TCustomDBEditX* edit = nullptr;
    if (combo) {
      auto* box = new TDBComboBoxX(f.Form);
      for (const char* item : {"abc", "Abd"}) box->Items()->Add(item);
      edit = box;
    } else {
      auto* plain = new TDBEditX(f.Form);
      plain->MRUList()->SetActive(true);
      for (const char* value : {"abc", "Abd"}) plain->MRUList()->Items()->Add(value);
      edit = plain;
    }
    edit->SetParent(holder);
    edit->AttachToHolder(holder);
    holder->SetFocus();
    edit->ShowInRect(TRect(10, 10, 110, 31), false);
    // The combo opens with Alt+Down, the recent list by typing ab.
    if (combo) dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
    else dbedits::Type(edit, "ab");
    const auto isOpen = [&] { return combo ? static_cast<TDBComboBoxX*>(edit)->ListVisible() : edit->RecentListOpen(); };
    ASSERT_TRUE(isOpen());
    // Showing in a new rectangle moves the edit and closes whatever it has open.
    edit->ShowInRect(TRect(10, 40, 110, 61), false);
    EXPECT_FALSE(isOpen()) << "the holder moving its editor cancels what it had open";
    EXPECT_EQ(edit->BoundsRect(), TRect(10, 40, 110, 61));
  }
}

TEST(DBEditXInplace, AnEditTakingTheHoldersFocusShowsAnActiveBorder) {
  TInplaceFixture x;
  x.Holder->SetFocus();
  // The mouse is away from the edit: only the focus can make its border active.
  QCursor::setPos(x.f.Form->Handle()->mapToGlobal(QPoint(390, 190)));
  // A Leave event drops any hover state, so only gaining the focus can make the border active.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(x.Edit->Handle(), &leave);
  ASSERT_FALSE(x.Edit->BorderActive());
  x.Edit->ShowInRect(TRect(10, 10, 110, 31), false);
  ASSERT_TRUE(x.Edit->Focused());
  EXPECT_TRUE(x.Edit->BorderActive());
  EXPECT_EQ(GetParentForm(x.Edit)->ActiveControl(), x.Holder);
}

// A key-mode Delete clears no text but the key: it goes to the holder, OnKeyDown and a button
// whose shortcut it is first, and only a Delete all of them let pass clears the key.
TEST(DBEditXInplace, AKeyModeDeleteClearsTheKeyOnlyWhenTheHolderOnKeyDownAndTheButtonsLetItPass) {
  struct Case {
    const char* stoppedBy;
    const char* order;  // who saw the key, in turn
    bool cleared;
  };
  for (const Case& c : std::initializer_list<Case>{{"holder", "holder", false},
                                                   {"OnKeyDown", "holder OnKeyDown", false},
                                                   {"button", "holder OnKeyDown button", false},
                                                   {"", "holder OnKeyDown", true}}) {
    SCOPED_TRACE(c.stoppedBy);
    const QString stoppedBy = QString::fromUtf8(c.stoppedBy);
    dbedits::TPayTableForm f;
    TDBComboBoxX* combo = ShowComboInPlace(f, true);
    TRecordingHolder* holder = HolderOf(combo);
    // Down picks the first item, so in key mode the value is Y.
    dbedits::PressKey(combo, Qt::Key_Down);
    ASSERT_EQ(combo->Value().AsString(), "Y");
    QStringList order;
    holder->Order = &order;
    if (stoppedBy == "holder") holder->StoppedKey = VK_DELETE;
    combo->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      order << QStringLiteral("OnKeyDown");
      if (stoppedBy == "OnKeyDown") Key = 0;
    };
    // An extra edit button whose OnClick logs and marks the key handled; only in the button case
    // does Delete become its shortcut.
    auto* extra = static_cast<TEditButtonX*>(combo->EditButtons()->Add());
    if (stoppedBy == "button") extra->SetShortCut(ShortCut(VK_DELETE, TShiftState{}));
    extra->OnClick = [&](TObject*, bool& Handled) {
      order << QStringLiteral("button");
      Handled = true;
    };

    dbedits::PressKey(combo, Qt::Key_Delete);

    // Delete goes to the holder, then OnKeyDown, then a button whose shortcut it is; a stop at any
    // step ends the list there.
    EXPECT_EQ(order.join(u' ').toStdString(), c.order);
    // Cleared means a Null value and empty text; otherwise the text stays Yes.
    EXPECT_EQ(combo->Value().IsNull(), c.cleared);
    EXPECT_EQ(combo->EditText().toStdString(), c.cleared ? "" : "Yes");
  }
}

// A box that drops down on typing opens its list only for a character the holder and then
// OnKeyPress let through, in key mode as in plain mode.
TEST(DBEditXInplace, AutoDropOpensTheListOnlyForACharacterTheHolderAndOnKeyPressLetThrough) {
  struct Case {
    const char* stoppedBy;
    const char* order;  // who saw the character, in turn
    bool opens;
  };
  for (const bool keyMode : {false, true}) {
    for (const Case& c : std::initializer_list<Case>{{"holder", "holder", false},
                                                     {"OnKeyPress", "holder OnKeyPress", false},
                                                     {"", "holder OnKeyPress", true}}) {
      SCOPED_TRACE(std::string(keyMode ? "key mode, " : "plain, ") + "stopped by " + c.stoppedBy);
      const QString stoppedBy = QString::fromUtf8(c.stoppedBy);
      dbedits::TPayTableForm f;
      TDBComboBoxX* combo = ShowComboInPlace(f, keyMode);
      // With AutoDrop, a typed character may open the list.
      combo->DropDownBox()->AutoDrop = true;
      TRecordingHolder* holder = HolderOf(combo);
      QStringList order;
      holder->Order = &order;
      // The holder stops N, so the character never gets as far as OnKeyPress.
      if (stoppedBy == "holder") holder->StoppedChar = u'N';
      std::vector<bool> openWhenSeen;
      combo->OnKeyPress = [&](TObject*, QChar& Key) {
        order << QStringLiteral("OnKeyPress");
        // Records whether the list was already open when OnKeyPress ran; it must never be.
        openWhenSeen.push_back(combo->ListVisible());
        if (stoppedBy == "OnKeyPress") Key = QChar();
      };

      dbedits::Type(combo, "N");

      EXPECT_EQ(order.join(u' ').toStdString(), c.order);
      EXPECT_TRUE(std::ranges::none_of(openWhenSeen, std::identity{})) << "the list opened before OnKeyPress saw the character";
      EXPECT_EQ(combo->ListVisible(), c.opens);
      // When the list opens, N picks No in both modes; when stopped, the text stays empty.
      EXPECT_EQ(combo->EditText().toStdString(), c.opens ? "No" : "");
    }
  }
}
