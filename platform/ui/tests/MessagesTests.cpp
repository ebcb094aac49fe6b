/*
 * Tests how controls turn Qt input into Windows-style messages and events. Each test works on a
 * shown form with one recording control, "A", which appends every message it receives to Log. The
 * tests drive it with synthetic clicks, keys, wheel turns, input-method and context-menu events,
 * or with Perform and PostMessage, then compare the logged message order and the events fired.
 * Several tests wrap a control's or the form's WindowProc in a lambda that calls the previous
 * procedure, so they can watch, change or swallow a message before the default handling runs.
 * Other tests check the queue of posted messages, the replaceable clock and the window-system key
 * probe.
 */
#include "UiTestSupport.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/PendingMessages.h"
#include "platform/ui/WindowPos.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// SetUp makes A a tab stop inside the form at 10,10, 100 by 50. Log is cleared last, so the
// messages caused by creating and placing the control never reach a test's expectations.
struct TMessagesFixture : ::testing::Test {
  TShownForm Shown;
  QStringList Log;
  TRecordingControl* Control = nullptr;
  void SetUp() override {
    Control = new TRecordingControl(Shown.Form, &Log, QStringLiteral("A"));
    Control->SetParent(Shown.Form);
    Control->SetBounds(10, 10, 100, 50);
    Control->SetTabStop(true);
    Log.clear();
  }
};

}  // namespace

TEST_F(TMessagesFixture, MouseClickArrivesAsDownUpWithEventsInOrder) {
  QStringList events;
  Control->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, Integer x, Integer y) {
    events << QStringLiteral("down %1 %2,%3").arg(int(b)).arg(x).arg(y);
  };
  Control->OnClick = [&](TObject*) { events << QStringLiteral("click"); };
  Control->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { events << QStringLiteral("up"); };
  // Click sends a left press and release at client point 5,7, and A logs both. OnClick fires
  // between OnMouseDown and OnMouseUp. Button value 0 is the left button as the handler receives
  // it.
  Click(Control, {5, 7});
  EXPECT_EQ(Log, QStringList({"A WM_LBUTTONDOWN", "A WM_LBUTTONUP"}));
  EXPECT_EQ(events, QStringList({"down 0 5,7", "click", "up"}));

  // Events without a time stamp of their own are timed by the clock.
  TManualClock clock;
  // With a manual clock installed and advanced to 1234, a click with no time stamp of its own is
  // timed 1234, which GetMessageTime reports. The clock is uninstalled before the checks, and the
  // release has ended mouse capture.
  TClock::SetCurrent(&clock);
  clock.Advance(1234);
  Click(Control, {5, 7});
  TClock::SetCurrent(nullptr);
  EXPECT_EQ(GetMessageTime(), 1234u);
  EXPECT_FALSE(Control->MouseCapture());
}

TEST_F(TMessagesFixture, KeysArriveAsKeyDownThenCharThenKeyUp) {
  Control->SetFocus();
  Log.clear();
  QStringList events;
  Control->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { events << QStringLiteral("keydown %1").arg(Key); };
  Control->OnKeyPress = [&](TObject*, QChar& Key) { events << QStringLiteral("press %1").arg(Key); };
  // CM_CHILDKEY comes first so that parents can claim the key before A's WM_KEYDOWN. The key code
  // 65 is 'A', and the character then arrives through WM_CHAR.
  PressKey(Control->Handle(), Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(Log, QStringList({"A CM_CHILDKEY", "A WM_KEYDOWN", "A WM_CHAR", "A WM_KEYUP"}));
  EXPECT_EQ(events, QStringList({"keydown 65", "press a"}));
}

TEST_F(TMessagesFixture, AParentMayTakeTheKeyOfAControlInsideIt) {
  auto* panel = new TWinControl(Shown.Form);
  panel->SetParent(Shown.Form);
  panel->SetBounds(10, 100, 100, 50);
  Control->SetParent(panel);
  Control->SetFocus();
  Log.clear();
  QList<Word> seen;
  // The panel's old procedure runs first. The wrapper then records the WParam of each CM_CHILDKEY
  // and sets Result to 1 only for F1, which stops F1 before A's WM_KEYDOWN.
  panel->WindowProc = [&seen, old = panel->WindowProc](TMessage& M) {
    old(M);
    if (M.Msg != CM_CHILDKEY) return;
    seen << Word(M.WParam);
    if (M.WParam == VK_F1) M.Result = 1;
  };
  PressKey(Control->Handle(), Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(seen, QList<Word>({Word('A')}));
  EXPECT_TRUE(Log.contains("A WM_KEYDOWN"));
  Log.clear();
  PressKey(Control->Handle(), Qt::Key_F1);
  EXPECT_EQ(seen, QList<Word>({Word('A'), Word(VK_F1)}));
  EXPECT_FALSE(Log.contains("A WM_KEYDOWN")) << "the parent took it";
}

// The preedit text "gong" starts a composition. Committing two characters gives one WM_CHAR each,
// and the composition then ends.
TEST_F(TMessagesFixture, ComposedInputStartsACompositionAndArrivesAsCharacters) {
  QString typed;
  Control->OnKeyPress = [&](TObject*, QChar& Key) { typed += Key; };
  QInputMethodEvent preedit(QStringLiteral("gong"), {});
  QApplication::sendEvent(Control->Handle(), &preedit);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("工资"));
  QApplication::sendEvent(Control->Handle(), &commit);
  EXPECT_EQ(Log, QStringList({"A WM_IME_STARTCOMPOSITION", "A WM_CHAR", "A WM_CHAR", "A WM_IME_ENDCOMPOSITION"}));
  EXPECT_EQ(typed, QStringLiteral("工资"));
}

TEST_F(TMessagesFixture, DialogKeysAskTheControlBeforeTheFormTakesThem) {
  auto* other = new TRecordingControl(Shown.Form, &Log, QStringLiteral("B"));
  other->SetParent(Shown.Form);
  other->SetBounds(10, 100, 50, 20);
  other->SetTabStop(true);
  Control->SetFocus();
  Log.clear();
  // Tab is offered to A through WM_GETDLGCODE and then CM_WANTSPECIALKEY. A claims neither, so the
  // form moves the focus to B, the next tab stop.
  PressKey(Control->Handle(), Qt::Key_Tab, QStringLiteral("\t"));
  // Not wanted: the form moves the focus and the control never sees the key.
  EXPECT_EQ(Log.mid(0, 3), QStringList({"A CM_CHILDKEY", "A WM_GETDLGCODE", "A CM_WANTSPECIALKEY"}));
  EXPECT_FALSE(Log.contains("A WM_KEYDOWN"));
  EXPECT_EQ(Shown.Form->ActiveControl(), other);

  // A control that wants Esc gets it as a key.
  Log.clear();
  bool wantEscape = true;
  // Result 1 on CM_WANTSPECIALKEY for VK_ESCAPE claims Esc as an ordinary key. Every other message
  // goes to B's old procedure.
  other->WindowProc = [other, &wantEscape, old = other->WindowProc](TMessage& M) {
    if (M.Msg == CM_WANTSPECIALKEY && M.WParam == VK_ESCAPE && wantEscape) M.Result = 1;
    else old(M);
  };
  PressKey(other->Handle(), Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_TRUE(Log.contains("B WM_KEYDOWN"));
}

TEST_F(TMessagesFixture, FocusMovesWithExitBeforeEnterAndAnExitCanKeepIt) {
  auto* other = new TRecordingControl(Shown.Form, &Log, QStringLiteral("B"));
  other->SetParent(Shown.Form);
  other->SetBounds(10, 100, 50, 20);
  Control->SetFocus();
  ASSERT_TRUE(Control->Focused());
  Log.clear();
  other->SetFocus();
  // The CM_EXIT/CM_ENTER pair comes before the WM_KILLFOCUS/WM_SETFOCUS pair, so an exit handler
  // runs before any window focus changes.
  EXPECT_EQ(Log, QStringList({"A CM_EXIT", "B CM_ENTER", "A WM_KILLFOCUS", "B WM_SETFOCUS"}));
  EXPECT_TRUE(other->Focused());

  // An exit handler that refuses by raising keeps the focus where it is.
  other->OnExit = [](TObject*) { throw EDatabaseError(QStringLiteral("值不合法")); };
  // The exception raised in OnExit leaves SetFocus itself and cancels the move.
  EXPECT_THROW(Control->SetFocus(), EDatabaseError);
  EXPECT_EQ(Shown.Form->ActiveControl(), other);
  EXPECT_TRUE(other->Focused());

  // An exit handler that sends the focus back wins over the move that started it.
  other->OnExit = [other](TObject*) {
    // The handler clears itself before refocusing B, so it runs once and the focus stays with B.
    other->OnExit = nullptr;
    other->SetFocus();
  };
  Control->SetFocus();
  EXPECT_EQ(Shown.Form->ActiveControl(), other);
  EXPECT_TRUE(other->Focused());
}

TEST_F(TMessagesFixture, AClickElsewhereTellsTheFocusedControlToCancelItsModes) {
  auto* other = new TRecordingControl(Shown.Form, &Log, QStringLiteral("B"));
  other->SetParent(Shown.Form);
  other->SetBounds(10, 100, 50, 20);
  LPARAM sender = 0;
  // The wrapper records the LParam of CM_CANCELMODE, which carries the pressed control as a
  // TControl pointer.
  Control->WindowProc = [&, old = Control->WindowProc](TMessage& M) {
    if (M.Msg == CM_CANCELMODE) sender = M.LParam;
    old(M);
  };
  Control->SetFocus();
  Log.clear();
  Click(other, {5, 5});
  // Inside the press, before the pressed control's own handling.
  EXPECT_EQ(Log.mid(0, 2), QStringList({"B WM_LBUTTONDOWN", "A CM_CANCELMODE"}));
  EXPECT_EQ(sender, LPARAM(static_cast<TControl*>(other)));
  // The wrapper is replaced by a direct WndProc call, so no lambda that refers to the local sender
  // outlives the test.
  Control->WindowProc = [c = Control](TMessage& M) { c->WndProc(M); };
}

TEST_F(TMessagesFixture, WheelGoesThroughCmMouseWheelToTheWheelEvents) {
  QStringList events;
  Control->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    events << QStringLiteral("down");
    Handled = true;
  };
  // A delta of -120 is one notch down. WM_MOUSEWHEEL becomes CM_MOUSEWHEEL, and OnMouseWheelDown
  // marks it handled.
  Wheel(Control, {5, 5}, -120);
  EXPECT_EQ(Log, QStringList({"A WM_MOUSEWHEEL", "A CM_MOUSEWHEEL"}));
  EXPECT_EQ(events, QStringList({"down"}));

  // Unhandled, the wheel goes on to the parent.
  Log.clear();
  TPoint seenByForm{-1, -1};
  Shown.Form->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint Pos, bool& Handled) {
    seenByForm = Pos;
    Handled = true;
  };
  // A has no up handler, so a notch up goes on to the form, which receives the point in screen
  // coordinates.
  Wheel(Control, {5, 5}, 120);
  EXPECT_EQ(seenByForm, Control->ClientToScreen({5, 5}));
}

TEST_F(TMessagesFixture, SizeMessagesCarryTheClientSizeWithOrWithoutAWindow) {
  // A control with no parent and no window still receives WM_SIZE with the client size from
  // SetBounds.
  TCustomControl loose(nullptr);
  TPoint seen;
  loose.WindowProc = [&, old = loose.WindowProc](TMessage& M) {
    if (M.Msg == WM_SIZE) seen = {TWMSize{M}.Width(), TWMSize{M}.Height()};
    old(M);
  };
  loose.SetBounds(0, 0, 80, 30);
  EXPECT_FALSE(loose.HandleAllocated());
  EXPECT_EQ(seen, TPoint(80, 30));

  Integer resized = 0;
  Control->SetBorderStyle(bsSingle);
  Control->OnResize = [&](TObject*) { ++resized; };
  Log.clear();
  Control->SetWidth(120);
  EXPECT_EQ(Log, QStringList({"A WM_WINDOWPOSCHANGING", "A WM_SIZE"}));
  EXPECT_EQ(resized, 1);
  // A width of 120 less the two-pixel edge on each side gives 116.
  EXPECT_EQ(Control->ClientWidth(), 116);  // the sunken client edge takes two pixels a side

  // Asked before it changes size, a window may take another size than the one asked for.
  Control->WindowProc = [c = Control](TMessage& M) {
    // Setting CX to 100 in WM_WINDOWPOSCHANGING overrides the requested 150, and OnResize still
    // fires once for the change.
    if (M.Msg == WM_WINDOWPOSCHANGING) TWMWindowPosMsg{M}.WindowPos().CX = 100;
    c->WndProc(M);
  };
  Control->SetWidth(150);
  EXPECT_EQ(Control->Width(), 100);
  EXPECT_EQ(resized, 2);
  Control->WindowProc = [c = Control](TMessage& M) { c->WndProc(M); };
}

TEST_F(TMessagesFixture, TimersTickByIdUntilKilled) {
  QList<Integer> ids;
  Control->WindowProc = [&, old = Control->WindowProc](TMessage& M) {
    if (M.Msg == WM_TIMER) ids << TWMTimer{M}.TimerID();
    old(M);
  };
  // With an interval of 0, timer 7 ticks on each pass of the event loop. After KillTimer, one more
  // pass must add no tick.
  Control->SetTimer(7, 0);
  ProcessEventsUntil([&] { return ids.size() >= 2; });
  Control->KillTimer(7);
  ASSERT_GE(ids.size(), 2);
  EXPECT_EQ(ids[0], 7);
  const qsizetype count = ids.size();
  QApplication::processEvents();
  EXPECT_EQ(ids.size(), count);
}

// As the window system does, an Alt character that no control took, Shift held or not, asks
// the form for the menu item it marks with WM_SYSCOMMAND SC_KEYMENU.
TEST_F(TMessagesFixture, AnAltCharacterNobodyTookAsksTheFormForTheMenuItemItMarks) {
  // The mask ignores the low four bits of WParam when matching SC_KEYMENU. The character asked for
  // is carried in LParam.
  constexpr WPARAM KeyMenu = 0xF100;
  Control->SetFocus();
  QString asked;
  const TWndMethod formProc = Shown.Form->WindowProc;
  Shown.Form->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == KeyMenu) asked += QChar(char16_t(M.LParam));
    formProc(M);
  };
  const TWndMethod controlProc = Control->WindowProc;
  // The control answers to "x" as its accelerator.
  Control->WindowProc = [&](TMessage& M) {
    // Result 1 on CM_DIALOGCHAR for 'x' means the control took it, so the form is not asked.
    if (M.Msg == CM_DIALOGCHAR && M.WParam == 'x') M.Result = 1;
    else controlProc(M);
  };
  // Both procedures are put back when the test leaves scope, so the form and control keep no
  // lambda that captures locals.
  TScopeGuard restore([&] {
    Shown.Form->WindowProc = formProc;
    Control->WindowProc = controlProc;
  });
  struct Case { int key; const char* text; Qt::KeyboardModifiers modifiers; const char* asks; };
  // Alt+e asks for "e", and Alt+Shift keeps the capital "E". With no Alt, Ctrl+Alt, or a character
  // the control took, nothing is asked.
  for (const Case& c : {Case{Qt::Key_E, "e", Qt::AltModifier, "e"}, Case{Qt::Key_E, "E", Qt::AltModifier | Qt::ShiftModifier, "E"},
                        Case{Qt::Key_E, "e", Qt::NoModifier, ""}, Case{Qt::Key_E, "\x05", Qt::AltModifier | Qt::ControlModifier, ""},
                        Case{Qt::Key_X, "x", Qt::AltModifier, ""}}) {
    asked.clear();
    PressKey(Control->Handle(), c.key, QString::fromLatin1(c.text), c.modifiers);
    EXPECT_EQ(asked, QString::fromLatin1(c.asks)) << c.text << " " << int(c.modifiers);
  }
}

TEST_F(TMessagesFixture, ReplacedWindowProcSeesMessagesFirstAndPassingOnKeepsTheDefault) {
  QStringList order;
  bool swallow = false;
  Control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { order << QStringLiteral("OnMouseDown"); };
  const TWndMethod previous = Control->WindowProc;
  // The hook sees WM_LBUTTONDOWN before the previous procedure. Returning early swallows the
  // message, so neither OnMouseDown nor A's log entry happens.
  Control->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_LBUTTONDOWN) {
      order << QStringLiteral("hook");
      if (swallow) return;
    }
    previous(M);
  };
  Click(Control, {3, 3});
  EXPECT_EQ(order, QStringList({"hook", "OnMouseDown"}));
  EXPECT_TRUE(Log.contains("A WM_LBUTTONDOWN"));

  order.clear();
  Log.clear();
  swallow = true;
  Click(Control, {3, 3});
  EXPECT_EQ(order, QStringList({"hook"}));
  EXPECT_FALSE(Log.contains("A WM_LBUTTONDOWN"));

  // Perform goes through the replaced procedure as well.
  order.clear();
  swallow = false;
  // Perform dispatches through WindowProc, so the hook runs before OnMouseDown just as it does for
  // real input.
  Control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({1, 1}));
  EXPECT_EQ(order, QStringList({"hook", "OnMouseDown"}));
  Control->WindowProc = previous;
}

TEST_F(TMessagesFixture, ExceptionInAHandlerReachesHandleExceptionAndTheProgramGoesOn) {
  Integer clicks = 0;
  Control->OnClick = [&](TObject*) {
    ++clicks;
    throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
  };
  // Each throwing click reaches the form's exception handling and is recorded in Shown.Exceptions.
  // Event processing continues, so the second click runs too.
  Click(Control, {5, 5});
  Click(Control, {5, 5});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Shown.Exceptions, QStringList({"'abc' is not a valid integer value", "'abc' is not a valid integer value"}));

  // EAbort ends the operation silently.
  Control->OnClick = [](TObject*) { Abort(); };
  Click(Control, {5, 5});
  EXPECT_EQ(Shown.Exceptions.size(), 2);

  // Perform is synchronous: the exception reaches its caller.
  Control->OnClick = [](TObject*) { throw EConvertError(QStringLiteral("direct")); };
  // The press is sent first so that the release completes a click. The click's exception then
  // leaves Perform and is not recorded.
  Control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({5, 5}));
  EXPECT_THROW(Control->Perform(WM_LBUTTONUP, 0, PointToLParam({5, 5})), EConvertError);
  EXPECT_EQ(Shown.Exceptions.size(), 2);
}

TEST_F(TMessagesFixture, PostedMessagesArriveAfterTheCurrentHandlerInOrder) {
  QStringList order;
  Control->WindowProc = [&, old = Control->WindowProc](TMessage& M) {
    if (M.Msg == WM_USER + 1) {
      order << QStringLiteral("first %1").arg(M.WParam);
    } else if (M.Msg == WM_USER + 2) {
      order << QStringLiteral("second");
    } else if (M.Msg == WM_LBUTTONDOWN) {
      // Messages posted inside the handler are delivered only after it returns, in posting order.
      // Two posts of the same message stay separate, each with its own WParam.
      PostMessage(Control, WM_USER + 1, 10);
      PostMessage(Control, WM_USER + 2);
      PostMessage(Control, WM_USER + 1, 11);
      EXPECT_TRUE(HasPendingMessage(Control, WM_USER + 2));
      order << QStringLiteral("handler done");
    }
    old(M);
  };
  Click(Control, {5, 5});
  EXPECT_EQ(order, QStringList({"handler done"}));
  ProcessEventsUntil([&] { return order.size() == 4; });
  EXPECT_EQ(order, QStringList({"handler done", "first 10", "second", "first 11"}));
  EXPECT_FALSE(HasPendingMessage(Control, WM_USER + 1));

  // A message taken back never arrives; one posted to a control that went never arrives.
  order.clear();
  PostMessage(Control, WM_USER + 2);
  // KillPendingMessages removes the queued WM_USER+2. Deleting doomed drops what was posted to it,
  // so neither order nor Log gains anything.
  KillPendingMessages(Control, WM_USER + 2);
  auto* doomed = new TRecordingControl(Shown.Form, &Log, QStringLiteral("C"));
  PostMessage(doomed, WM_USER + 1);
  delete doomed;
  Log.clear();
  QApplication::processEvents();
  EXPECT_TRUE(order.isEmpty());
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(TMessagesFixture, AKeyDownWaitsUntilItArrivesIsTakenBackOrItsControlGoes) {
  // KeyDownPending is true only while a WM_KEYDOWN or WM_SYSKEYDOWN is queued. It turns false once
  // that message is delivered, taken back, or its control is deleted.
  EXPECT_FALSE(KeyDownPending());
  PostMessage(Control, WM_KEYUP, 'A');
  PostMessage(Control, WM_CHAR, 'a');
  EXPECT_FALSE(KeyDownPending()) << "only a key press counts";
  for (Cardinal msg : {Cardinal(WM_KEYDOWN), Cardinal(WM_SYSKEYDOWN)}) {
    PostMessage(Control, msg, 'A');
    EXPECT_TRUE(KeyDownPending()) << msg;
    QApplication::processEvents();
    EXPECT_FALSE(KeyDownPending()) << msg << " arrived";
  }
  PostMessage(Control, WM_KEYDOWN, 'A');
  KillPendingMessages(Control, WM_KEYDOWN);
  EXPECT_FALSE(KeyDownPending()) << "taken back";
  auto* doomed = new TRecordingControl(Shown.Form, &Log, QStringLiteral("C"));
  PostMessage(doomed, WM_KEYDOWN, 'A');
  EXPECT_TRUE(KeyDownPending());
  delete doomed;
  EXPECT_FALSE(KeyDownPending()) << "its control went";

  // A key the window system holds is asked of its probe.
  SetWindowSystemKeyProbe([] { return true; });
  EXPECT_TRUE(KeyDownPending());
  SetWindowSystemKeyProbe(nullptr);
  EXPECT_FALSE(KeyDownPending());
}

TEST_F(TMessagesFixture, ContextMenuWithoutMenuOrHandlerGoesToTheParent) {
  bool formAsked = false;
  // A has neither a popup menu nor an OnContextPopup handler, so WM_CONTEXTMENU goes on to the
  // form's handler.
  Shown.Form->OnContextPopup = [&](TObject*, TPoint, bool& Handled) {
    formAsked = true;
    Handled = true;
  };
  QWidget* w = Control->Handle();
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w, &e);
  EXPECT_TRUE(Log.contains("A WM_CONTEXTMENU"));
  EXPECT_TRUE(formAsked);
}

// Qt::KeypadModifier turns keypad digits into VK_NUMPAD codes and keypad plus into VK_ADD. Shifted
// '!' maps to the '1' key, Backtab to VK_TAB, and F5 to VK_F1+4.
TEST(VirtualKeys, QtKeysMapToTheVirtualKeyTable) {
  struct Case { int Qt; Qt::KeyboardModifiers Mods; Word Vk; };
  for (const Case& c : std::initializer_list<Case>{
         {Qt::Key_A, Qt::NoModifier, 'A'}, {Qt::Key_7, Qt::NoModifier, '7'}, {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
         {Qt::Key_Exclam, Qt::ShiftModifier, '1'}, {Qt::Key_F5, Qt::NoModifier, VK_F1 + 4}, {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
         {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN}, {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB}, {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
         {Qt::Key_Delete, Qt::NoModifier, VK_DELETE}, {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD}, {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
         {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL}, {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE}})
    EXPECT_EQ(TWidgetEvents::VirtualKey(c.Qt, c.Mods), c.Vk) << c.Qt;
}
