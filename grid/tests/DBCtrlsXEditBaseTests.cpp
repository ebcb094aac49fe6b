/*
 * Checks the data-aware edit and its list of recent values, each test against a fresh
 * TPayTableForm from the test support. That form supplies a form window, a query with its data
 * source, fields such as name, amount, note and flag, and another control that can take the focus.
 * Each test places or creates an edit and drives it with synthetic keys, mouse events, clipboard
 * text and focus changes. It then checks the edit's text, the query's state, the field values,
 * hints and whether the recent list is open. Most tests loop over small tables of cases and label
 * each pass with SCOPED_TRACE.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PendingMessages.h"
#include <QLineEdit>
#include <functional>

using dbedits::TPayTableForm;

namespace {

// An unbound edit offering Values as its recent values, focused.
template <typename TEdit = TDBEditX>
TEdit* FocusedRecentValuesEdit(TPayTableForm& f, std::initializer_list<const char*> Values) {
  // Creates the edit without a data source, so it keeps its own value. The MRU list is made active
  // and filled before the edit is focused, so the first typed character can already open the list.
  auto* edit = new TEdit(f.Form);
  edit->SetParent(f.Form);
  edit->MRUList()->SetActive(true);
  for (const char* value : Values) edit->MRUList()->Items()->Add(value);
  edit->SetFocus();
  return edit;
}

}  // namespace

// Shows the field through both formats. Unfocused, the amount 1234.5 goes through the display
// format "#,##0.00元" as "1,234.50元"; focused, it goes through the edit format "0.##" as "1234.5".
// Typing "99" over the selection only puts the query into dsEdit. Leaving writes 99.0 to the field
// and redisplays it as "99.00元". Only Post stores it, and the SQL read-back confirms that.
TEST(DBEditX, ShowsDisplayTextAndEditsTheEditTextAndPostsWhenLeft) {
  TPayTableForm f;
  auto* amount = static_cast<TFloatField*>(f.Field("amount"));
  amount->SetDisplayFormat(QStringLiteral("#,##0.00元"));
  amount->SetEditFormat(QStringLiteral("0.##"));
  auto* edit = f.Place<TDBEditX>("amount");
  EXPECT_EQ(edit->EditText(), QStringLiteral("1,234.50元"));
  // Asks the TCustomEdit base for ReadOnly. The edit itself was never made read-only, yet while
  // the query only browses the test expects the window to refuse input.
  EXPECT_TRUE(static_cast<TCustomEdit*>(edit)->ReadOnly()) << "a browsing data set keeps the window read-only";

  edit->SetFocus();
  EXPECT_EQ(edit->EditText(), "1234.5");
  edit->SelectAll();
  dbedits::Type(edit, "99");
  EXPECT_EQ(f.Query.State(), dsEdit) << "the first character starts editing";
  EXPECT_EQ(edit->EditText(), "99");
  EXPECT_EQ(amount->AsFloat(), 1234.5) << "nothing is written while typing";

  f.Leave();
  EXPECT_EQ(amount->AsFloat(), 99.0);
  EXPECT_EQ(f.Query.State(), dsEdit) << "posting is the data set's affair";
  EXPECT_EQ(edit->EditText(), QStringLiteral("99.00元"));
  f.Query.Post();
  EXPECT_EQ(f.Scalar("SELECT amount FROM pay WHERE id = 1"), "99");
}

// Escape throws away the typed "Wang" and restores the field's "张三". It then selects the whole
// value; the two Chinese characters give a SelLength of 2, counted in characters. Leaving
// afterwards writes nothing new.
TEST(DBEditX, EscapeRevertsToTheFieldAndSelectsIt) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetFocus();
  edit->SelectAll();
  dbedits::Type(edit, "Wang");
  dbedits::PressKey(edit, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("张三"));
  EXPECT_EQ(edit->SelLength(), 2);
  f.Leave();
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("张三"));
}

// Caret position 2 is after both characters of "张三". A non-Latin character must start editing just
// as a Latin key would, so leaving stores "张三丰".
TEST(DBEditX, ChineseCharactersStartEditingLikeLatinOnes) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetFocus();
  edit->SetSelStart(2);
  dbedits::Type(edit, QStringLiteral("丰"));
  EXPECT_EQ(f.Query.State(), dsEdit);
  f.Leave();
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("张三丰"));
}

// Two separate forms: in the first the edit is read-only, in the second the query is opened with
// ltReadOnly. In both, a typed key must neither start editing nor change the text.
TEST(DBEditX, ReadOnlyEditsAndReadOnlyDataSetsRefuseTyping) {
  {
    TPayTableForm f;
    auto* edit = f.Place<TDBEditX>("name");
    edit->SetReadOnly(true);
    edit->SetFocus();
    dbedits::Type(edit, "x");
    EXPECT_EQ(f.Query.State(), dsBrowse);
    EXPECT_EQ(edit->EditText(), QStringLiteral("张三"));
  }
  {
    TPayTableForm f(ltReadOnly);
    auto* edit = f.Place<TDBEditX>("name");
    edit->SetFocus();
    dbedits::Type(edit, "x");
    EXPECT_EQ(f.Query.State(), dsBrowse);
    EXPECT_EQ(edit->EditText(), QStringLiteral("张三"));
  }
}

// Runs 2 keys × 3 cases = 6 passes on the flag field, whose text the test expects as "Y" when
// unchanged. The mask "aaaaa;0;_" allows five letters or digits. Delete at position 0 empties it,
// and Shift+Insert pastes "ZZ" from the clipboard. Editing may start only after OnKeyDown has seen
// the key. It starts only if nothing zeroes the key and the query can be edited, and it starts
// once, for the key that is let through.
TEST(DBEditX, AMaskedEditStartsEditingForDeleteOnlyOnceOnKeyDownLetItPass) {
  struct Press {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Word virtualKey;
    const char* changedText;  // what the mask makes of "Y" with the key
  } const presses[] = {
      {"Delete", Qt::Key_Delete, Qt::NoModifier, VK_DELETE, ""},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, VK_INSERT, "ZZ"},
  };
  struct Case {
    const char* what;
    TADOLockType lock;
    bool stopInOnKeyDown;
    bool changes;
  } const cases[] = {
      {"nobody stops it", ltOptimistic, false, true},
      {"OnKeyDown stops it", ltOptimistic, true, false},
      {"the data set cannot edit", ltReadOnly, false, false},
  };
  for (const Press& p : presses) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.what);
      TPayTableForm f(c.lock);
      auto* edit = f.Place<TDBEditX>("flag");
      edit->SetEditMask("aaaaa;0;_");
      Clipboard()->SetAsText("ZZ");
      bool seen = false;
      // Ignores the other keys the press generates. Setting Key to 0 here is how a handler cancels
      // the key before the edit acts on it.
      edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        if (Key != p.virtualKey) return;
        seen = true;
        EXPECT_EQ(f.Query.State(), dsBrowse) << "editing starts after OnKeyDown";
        if (c.stopInOnKeyDown) Key = 0;
      };
      edit->SetFocus();
      edit->SetSelStart(0);
      dbedits::PressKey(edit, p.key, QString(), p.modifiers);
      EXPECT_TRUE(seen);
      EXPECT_EQ(f.Query.State(), c.changes ? dsEdit : dsBrowse);
      // trimmed() so that trailing blanks left by the mask do not affect the comparison.
      EXPECT_EQ(edit->Text().trimmed(), c.changes ? QString::fromUtf8(p.changedText) : QStringLiteral("Y"));
    }
  }
}

// Expects the name field's size 20 first, then the note field's 8. Switching to amount, a float
// field, leaves 0, so a limit taken from a string field must not survive a change to a non-string
// one.
TEST(DBEditX, MaxLengthFollowsTheStringFieldSize) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  EXPECT_EQ(edit->MaxLength(), 20);
  edit->SetDataField("note");
  EXPECT_EQ(edit->MaxLength(), 8) << "the old field's size is dropped before the new one is taken";
  edit->SetDataField("amount");
  EXPECT_EQ(edit->MaxLength(), 0);
}

// The mask "!999-99;1;_" saves literals (the ";1"), so the typed "12345" is stored as "123-45"
// both in the data link's unbound value and in Value(). For the bound edit, an OnUpdateData that
// sets Handled takes over the write. It is called once, on leaving; the field keeps "张三", and the
// edit no longer counts as modified.
TEST(DBEditX, UnboundEditKeepsItsOwnValueAndOnUpdateDataCanTakeOverTheWrite) {
  TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->SetEditMask("!999-99;1;_");
  edit->SetFocus();
  dbedits::Type(edit, "12345");
  f.Leave();
  EXPECT_EQ(edit->DataLink()->UnboundValue().AsString(), "123-45") << "literals are kept";
  EXPECT_EQ(edit->Value().AsString(), "123-45");

  auto* bound = f.Place<TDBEditX>("name");
  int calls = 0;
  bound->OnUpdateData = [&](TObject*, bool& Handled) {
    ++calls;
    Handled = true;
  };
  bound->SetFocus();
  bound->SelectAll();
  dbedits::Type(bound, "Zhao");
  f.Leave();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("张三"));
  EXPECT_FALSE(bound->Modified());
}

// Setting text from code writes straight to the field without focus or leaving. When the float
// field refuses "abc", the exception reaches the caller and the edit shows the field's "1234.5"
// again.
TEST(DBEditX, SettingTextThatTheFieldRefusesReloadsTheField) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("amount");
  EXPECT_THROW(edit->SetText("abc"), Exception);
  EXPECT_EQ(edit->EditText(), "1234.5");
  edit->SetText("7");
  EXPECT_EQ(f.Field("amount")->AsFloat(), 7.0);
}

TEST(DBEditX, ClosedDataSetShowsNothing) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  ASSERT_NE(edit->ButtonControl(0), nullptr);
  EXPECT_TRUE(edit->ButtonControl(0)->Enabled());
  f.Query.Close();
  EXPECT_EQ(edit->EditText(), "");
  EXPECT_FALSE(edit->DataLink()->IsActive());
  EXPECT_FALSE(edit->ButtonControl(0)->Enabled()) << "no buttons without data";
}

// The error message is prefixed with the control's name. After the failed assignment the data link
// has no field at all; the old name field is not kept. ADD_FAILURE fires only if no exception is
// thrown.
TEST(DBEditX, AnUnknownFieldNameIsReportedWithTheControlsName) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetName("PayEdit");
  try {
    edit->SetDataField("nosuch");
    ADD_FAILURE() << "an unknown field was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "PayEdit: Field 'nosuch' not found");
  }
  EXPECT_EQ(edit->DataLink()->FirstField(), nullptr);
}

// At width 30 the long name does not fit, so CM_HINTSHOW returns 0, which lets the tip show. The
// tip carries the full text, is placed under the edit's bottom-left corner in screen coordinates,
// and gets the edit's font as HintData. The tip window is created from the class the edit
// supplies. Measured at sizes 20 and 8 against a maximum width of 1000, it must grow with the font
// and take the font's colour.
TEST(DBEditX, TooltipShowsAClippedTextInTheEditsFont) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetTooltips(true);
  edit->SetWidth(30);
  f.Query.Edit();
  f.Field("name")->SetAsString(QStringLiteral("一个很长很长的名字"));
  THintInfo info;
  LRESULT shown = edit->Perform(CM_HINTSHOW, 0, LPARAM(&info));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(info.HintStr, QStringLiteral("一个很长很长的名字"));
  EXPECT_EQ(info.HintPos, edit->ClientToScreen(TPoint(0, edit->Height())));
  EXPECT_EQ(info.HintData, edit->Font());
  ASSERT_TRUE(info.HintWindowClass);
  std::unique_ptr<THintWindow> tip(info.HintWindowClass());
  edit->Font()->SetSize(20);
  const TRect large = tip->CalcHintRect(1000, info.HintStr, info.HintData);
  edit->Font()->SetSize(8);
  const TRect small = tip->CalcHintRect(1000, info.HintStr, info.HintData);
  EXPECT_GT(large.Width(), small.Width()) << "the tip measures in the edit's font";
  edit->Font()->SetColor(clRed);
  tip->CalcHintRect(1000, info.HintStr, info.HintData);
  EXPECT_EQ(tip->Font()->Color(), clRed) << "and draws in its colour";

  edit->SetWidth(400);
  THintInfo fits;
  // At width 400 the same text fits, and the edit's ShowHint is off, so the edit answers 1 and no
  // tip is shown.
  EXPECT_EQ(edit->Perform(CM_HINTSHOW, 0, LPARAM(&fits)), 1) << "no tip for a text that fits, without ShowHint";
}

// While ParentShowHint is on, the edit's ShowHint tracks the form's. Setting its own ShowHint
// turns ParentShowHint off, so toggling the form's flag afterwards leaves the edit's flag at true.
TEST(DBEditX, AnEditFollowingItsParentsShowHintShowsItsOwnHint) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetHint(QStringLiteral("员工姓名"));
  const TPoint inside = edit->ClientToScreen(TPoint(5, 5));
  // Sends the edit's window an Enter event and then asks the application to show a hint at a point
  // inside the edit. It reads the hint window's caption only if that window is visible, and
  // cancels the hint so the next call starts with none showing.
  auto hintAfterEntering = [&]() -> String {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(edit->Handle(), &enter);
    Application->ActivateHint(inside);
    THintWindow* window = Application->HintWindow();
    const String shown = window && window->Handle()->isVisible() ? window->Caption() : String();
    Application->CancelHint();
    return shown;
  };
  f.Form->SetShowHint(true);
  EXPECT_TRUE(edit->ShowHintFlag());
  EXPECT_TRUE(edit->ParentShowHint()) << "the edit goes on following its parent";
  EXPECT_EQ(hintAfterEntering(), QStringLiteral("员工姓名"));
  f.Form->SetShowHint(false);
  EXPECT_FALSE(edit->ShowHintFlag());
  EXPECT_EQ(hintAfterEntering(), String());
  edit->SetShowHintFlag(true);
  f.Form->SetShowHint(true);
  f.Form->SetShowHint(false);
  EXPECT_TRUE(edit->ShowHintFlag()) << "a ShowHint of its own no longer follows the parent";
  EXPECT_FALSE(edit->ParentShowHint());
}

// "ab" matches "abc" and "Abd" but not "xyz", so the list holds 2 rows. The first Down selects row
// 0 and the second selects row 1, "Abd", which Return copies into the text. Next, "x" typed over
// the selection opens the list on "xyz", and Escape closes it with "x" kept. Leaving stores "x",
// which the test expects as the last item of the MRU list.
TEST(DBEditX, RecentValuesDropDownAsTheUserTypes) {
  TPayTableForm f;
  TDBEditX* edit = FocusedRecentValuesEdit(f, {"abc", "Abd", "xyz"});
  dbedits::Type(edit, "ab");
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(edit->RecentList()->Items()->Count(), 2) << "matching ignores case";
  dbedits::PressKey(edit, Qt::Key_Down);
  dbedits::PressKey(edit, Qt::Key_Down);
  EXPECT_EQ(edit->RecentList()->ItemIndex(), 1);
  dbedits::PressKey(edit, Qt::Key_Return, "\r");
  EXPECT_FALSE(edit->RecentListOpen());
  EXPECT_EQ(edit->Text(), "Abd");

  edit->SelectAll();
  dbedits::Type(edit, "x");
  ASSERT_TRUE(edit->RecentListOpen());
  dbedits::PressKey(edit, Qt::Key_Escape, "\x1b");
  EXPECT_FALSE(edit->RecentListOpen());
  EXPECT_EQ(edit->Text(), "x") << "Escape keeps the typed text";

  f.Leave();
  EXPECT_EQ(edit->MRUList()->Items()->Strings(edit->MRUList()->Items()->Count() - 1), "x")
      << "a stored value becomes the most recent one";
}

// Backspace in an empty edit opens every recent value. Down picks the first row, "abc", which
// sorts before "xyz", and Return loads it. The value is loaded only when editing can start: the
// query is editable, the source has AutoEdit on and the edit is not read-only. In the other three
// cases the text stays "" and the query stays dsBrowse; *c.chosen is true only for a non-empty
// expected text.
TEST(DBEditX, BackspaceInAnEmptyEditOffersTheRecentValuesAndLoadsOneOnlyWhereEditingStarts) {
  struct Case {
    const char* name;
    TADOLockType lock;
    bool autoEdit;
    bool readOnlyEdit;
    const char* chosen;
  };
  for (const Case& c : std::initializer_list<Case>{
         {"editable", ltOptimistic, true, false, "abc"},
         {"read-only data set", ltReadOnly, true, false, ""},
         {"source does not edit by itself", ltOptimistic, false, false, ""},
         {"read-only edit", ltOptimistic, true, true, ""},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f(c.lock);
    f.Source.SetAutoEdit(c.autoEdit);
    // Moves to the record whose note is empty, so the edit starts with no text.
    f.Query.Next();
    auto* edit = f.Place<TDBEditX>("note");
    edit->SetReadOnly(c.readOnlyEdit);
    edit->MRUList()->SetActive(true);
    edit->MRUList()->Items()->Add("xyz");
    edit->MRUList()->Items()->Add("abc");
    edit->SetFocus();
    ASSERT_EQ(edit->Text(), "");
    dbedits::PressKey(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    ASSERT_TRUE(edit->RecentListOpen());
    dbedits::PressKey(edit, Qt::Key_Down);
    dbedits::PressKey(edit, Qt::Key_Return, "\r");
    EXPECT_FALSE(edit->RecentListOpen());
    EXPECT_EQ(edit->Text(), c.chosen);
    EXPECT_EQ(f.Query.State(), *c.chosen ? dsEdit : dsBrowse);
  }
}

// Each case presses keys that change nothing, then either reloads the edit or sets its value from
// code. The recent values are chosen so that a wrongly remembered key would open the list: a
// reload of the note "a" would match "abc" and "a", and the name "Li" would match "Lisa". The test
// expects the list to stay closed in every case.
TEST(DBEditX, AKeyThatChangedNothingDoesNotMakeALaterReloadOrValueCountAsTyping) {
  struct Case {
    const char* name;
    const char* field;
    bool readOnly;
    std::function<void(TDBEditX*)> keys;
    bool valueFromCode = false;  // else the record moves
  };
  // Shared by two cases; it is captured by reference in their lambdas, so it must outlive the case
  // list.
  const auto backspace = [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_Backspace, QStringLiteral("\b")); };
  for (const Case& c : std::initializer_list<Case>{
         {"a letter in a read-only edit", "note", true, [](TDBEditX* e) { dbedits::Type(e, "x"); }},
         {"Backspace and Return in a read-only edit", "note", true,
          [&](TDBEditX* e) {
            backspace(e);
            dbedits::PressKey(e, Qt::Key_Down);
            dbedits::PressKey(e, Qt::Key_Return, "\r");
          }},
         {"Backspace and Escape", "note", false,
          [&](TDBEditX* e) {
            backspace(e);
            dbedits::PressKey(e, Qt::Key_Escape, QStringLiteral("\x1b"));
          }},
         {"a letter beyond the length limit", "name", false,
          [](TDBEditX* e) {
            // The name "张三" already fills a limit of 2, and the caret is at its end, so the typed
            // "z" is refused.
            e->SetMaxLength(2);
            e->SetSelStart(2);
            dbedits::Type(e, "z");
          }},
         {"a letter beyond the length limit, then a value from code", "name", false,
          [](TDBEditX* e) {
            e->SetMaxLength(2);
            e->SetSelStart(2);
            dbedits::Type(e, "z");
          },
          true},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    const bool onNote = std::string(c.field) == "note";
    if (onNote) f.Query.Next();  // an empty note; the first record's is "a"
    auto* edit = f.Place<TDBEditX>(c.field);
    edit->SetReadOnly(c.readOnly);
    edit->MRUList()->SetActive(true);
    for (const char* value : {"abc", "a", "Lisa"}) edit->MRUList()->Items()->Add(value);
    edit->SetFocus();
    c.keys(edit);
    ASSERT_FALSE(edit->RecentListOpen());
    if (c.valueFromCode) {
      edit->SetValue(Variant(QStringLiteral("Li")));
    } else {
      // Cancels anything started, then moves away and back for the note (first record's "a"), or
      // on to the next record for the name, which the test expects to be "Li".
      f.Query.Cancel();
      if (onNote) f.Query.Prior();
      else f.Query.Next();
    }
    EXPECT_EQ(edit->Text(), onNote ? "a" : "Li");
    EXPECT_FALSE(edit->RecentListOpen()) << "a reload or a value from code is not typing";
  }
}

// Runs two masks × two paste keys = 4 passes. Pasting "12" into the empty edit gives "12", which
// opens the list because "123" matches. Shift+Insert has no typed text, so the edit must recognise
// the key itself.
TEST(DBEditX, ThePasteAndCutKeysOpenAndCloseTheRecentValuesMaskedOrNot) {
  struct Key {
    const char* name;
    int key;
    const char* typed;
    Qt::KeyboardModifiers modifiers;
  };
  for (const char* mask : {"", "99;0;_"}) {
    for (const Key& k : {Key{"Ctrl+V", Qt::Key_V, "\x16", Qt::ControlModifier},
                         Key{"Shift+Insert", Qt::Key_Insert, "", Qt::ShiftModifier}}) {
      SCOPED_TRACE(testing::Message() << k.name << ", mask \"" << mask << '"');
      TPayTableForm f;
      auto* edit = new TDBEditX(f.Form);
      edit->SetParent(f.Form);
      edit->SetEditMask(QString::fromUtf8(mask));
      edit->MRUList()->SetActive(true);
      for (const char* value : {"123", "999"}) edit->MRUList()->Items()->Add(value);
      edit->SetFocus();
      Clipboard()->SetAsText("12");
      dbedits::PressKey(edit, k.key, QString::fromUtf8(k.typed), k.modifiers);
      EXPECT_EQ(edit->Text(), "12");
      EXPECT_TRUE(edit->RecentListOpen());
      // A cut that leaves the text blank closes the list.
      edit->SelectAll();
      dbedits::PressKey(edit, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
      EXPECT_EQ(edit->Text().trimmed(), "");
      EXPECT_FALSE(edit->RecentListOpen());
    }
  }
}

// Four passes. A number edit steps 5 to 6 with Up, and a combo box steps to its next item "6" with
// Down. Since "6" matches both recent values, a step mistaken for typing would open the list.
// Backspace at position 0 deletes nothing, and the step after it must not inherit it as typing
// either.
TEST(DBEditX, AStepAfterAKeyThatChangedNothingLeavesTheRecentValuesClosed) {
  for (const bool numberEdit : {true, false}) {
    for (const bool backspaceFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << (numberEdit ? "number edit" : "combo box")
                                      << (backspaceFirst ? ", after Backspace at the start" : ", the step alone"));
      TPayTableForm f;
      TCustomDBEditX* edit = nullptr;
      if (numberEdit) {
        auto* number = new TDBNumberEditX(f.Form);
        number->SetDecimalPlaces(0);
        edit = number;
      } else {
        auto* combo = new TDBComboBoxX(f.Form);
        combo->Items()->Add("5");
        combo->Items()->Add("6");
        edit = combo;
      }
      edit->SetParent(f.Form);
      edit->MRUList()->SetActive(true);
      for (const char* value : {"6", "60"}) edit->MRUList()->Items()->Add(value);
      edit->SetText("5");
      edit->SetFocus();
      edit->SetSelStart(0);
      if (backspaceFirst) dbedits::PressKey(edit, Qt::Key_Backspace, QStringLiteral("\b"));
      ASSERT_EQ(edit->Text(), "5");
      dbedits::PressKey(edit, numberEdit ? Qt::Key_Up : Qt::Key_Down);
      EXPECT_EQ(edit->Text(), "6");
      EXPECT_FALSE(edit->RecentListOpen()) << "a step is no typing";
    }
  }
}

// A text set from code while focused is stored at once, so the value at entering becomes "34", not
// the "12" shown before focusing. Typing "5" over it shows "5_". Escape restores "34"; had it
// restored "12", that would match "12" and "120" and could open the list. The test runs with the
// list off and on.
TEST(DBEditX, AMaskedEscapePutsBackTheValueNotTheTextAtEnteringAndOpensNoRecentValues) {
  for (const bool recent : {false, true}) {
    SCOPED_TRACE(recent ? "recent values on" : "recent values off");
    TPayTableForm f;
    auto* edit = new TDBEditX(f.Form);
    edit->SetParent(f.Form);
    edit->SetEditMask(QStringLiteral("99;0;_"));
    edit->SetText(QStringLiteral("12"));
    edit->MRUList()->SetActive(recent);
    for (const char* value : {"12", "120"}) edit->MRUList()->Items()->Add(value);
    edit->SetFocus();
    edit->SetText(QStringLiteral("34"));  // the value is stored at once
    edit->SelectAll();
    dbedits::Type(edit, "5");
    ASSERT_EQ(edit->EditText(), QStringLiteral("5_"));
    dbedits::PressKey(edit, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("34"));
    EXPECT_FALSE(edit->RecentListOpen());
    f.Leave();
    EXPECT_EQ(edit->Value().AsString(), QStringLiteral("34"));
  }
}

// A paste while the query browses must start editing and still count as the user's change: the
// text ends as "12" and the list opens on "12" and "120". That must hold even when the record's
// AfterEdit writes "34" into the field and so reloads the edit mid-paste. Runs masked and
// unmasked, four passes in all.
TEST(DBEditX, APasteThatStartsEditingCountsAsTheUsersWhateverStartingToEditReloads) {
  for (const bool masked : {false, true}) {
    for (const bool afterEditSetsTheField : {false, true}) {
      SCOPED_TRACE(testing::Message() << (masked ? "masked" : "unmasked")
                                      << (afterEditSetsTheField ? ", the record's edit start sets the field" : ""));
      TPayTableForm f;
      auto* edit = f.Place<TDBEditX>("note");
      if (afterEditSetsTheField)
        f.Query.AfterEdit = [&f, edit](TDataSet*) {
          f.Field("note")->SetAsString(QStringLiteral("34"));
          edit->SelectAll();
        };
      if (masked) edit->SetEditMask(QStringLiteral("99;0;_"));
      edit->MRUList()->SetActive(true);
      for (const char* value : {"12", "120"}) edit->MRUList()->Items()->Add(value);
      edit->SetFocus();
      ASSERT_EQ(f.Query.State(), dsBrowse);
      edit->SelectAll();
      Clipboard()->SetAsText(QStringLiteral("12"));
      dbedits::PressKey(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
      EXPECT_EQ(f.Query.State(), dsEdit);
      EXPECT_EQ(edit->Text(), QStringLiteral("12"));
      EXPECT_TRUE(edit->RecentListOpen());
    }
  }
}

// With Alt held, Return and Escape must still close the list. After Down selects "abc", Return
// copies it into the text and Escape keeps the typed "ab".
TEST(DBEditX, ReturnAndEscapeCloseTheOpenRecentValuesWithAltHeldToo) {
  struct Case {
    const char* name;
    int key;
    const char* typed;
    Qt::KeyboardModifiers modifiers;
    const char* text;
  };
  for (const Case& c : std::initializer_list<Case>{
         {"Return", Qt::Key_Return, "\r", Qt::NoModifier, "abc"},
         {"Alt+Return", Qt::Key_Return, "\r", Qt::AltModifier, "abc"},
         {"Escape", Qt::Key_Escape, "\x1b", Qt::NoModifier, "ab"},
         {"Alt+Escape", Qt::Key_Escape, "\x1b", Qt::AltModifier, "ab"},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    TDBEditX* edit = FocusedRecentValuesEdit(f, {"abc", "abd"});
    dbedits::Type(edit, "ab");
    ASSERT_TRUE(edit->RecentListOpen());
    dbedits::PressKey(edit, Qt::Key_Down);
    dbedits::PressKey(edit, c.key, QString::fromUtf8(c.typed), c.modifiers);
    EXPECT_FALSE(edit->RecentListOpen());
    EXPECT_EQ(edit->Text(), c.text);
  }
}

// The number edit refuses the pasted "x", so the text stays "1". The filter hook records the text
// each time the list asks about a value, so "1x" showing up would mean the refused text reached
// the filter. The list stays open on "12" and "13"; "2" does not start with "1".
TEST(DBEditX, ANumberEditsRefusedPasteLeavesTheRecentValuesAsTheTextIs) {
  TPayTableForm f;
  auto* edit = FocusedRecentValuesEdit<TDBNumberEditX>(f, {"12", "13", "2"});
  dbedits::Type(edit, "1");
  ASSERT_TRUE(edit->RecentListOpen());
  QStringList filteredFor;
  edit->MRUList()->OnFilterHook = [&](TObject*, const String&, bool&) { filteredFor << edit->Text(); };
  Clipboard()->SetAsText(QStringLiteral("x"));
  dbedits::PressKey(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  EXPECT_EQ(edit->Text(), QStringLiteral("1"));
  EXPECT_FALSE(filteredFor.contains(QStringLiteral("1x"))) << "the refused text is never shown to the list";
  ASSERT_TRUE(edit->RecentListOpen()) << "the text is as it was before the refused paste";
  EXPECT_EQ(edit->RecentList()->Items()->Count(), 2);
}

// With display format "#,##0", adding "4" to "123" regroups the text to "1,234". Whether the digit
// is typed or pasted, the regrouping must not trigger a second refill: asked counts 3, one call
// per stored value, from a single refill.
TEST(DBEditX, ANumberRegroupedAfterAPasteOrATypedDigitRefillsTheRecentValuesOnce) {
  for (const bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "pasted" : "typed");
    TPayTableForm f;
    auto* edit = new TDBNumberEditX(f.Form);
    edit->SetParent(f.Form);
    edit->SetDisplayFormat(QStringLiteral("#,##0"));
    edit->MRUList()->SetActive(true);
    for (const char* value : {"1,234", "1,299", "5"}) edit->MRUList()->Items()->Add(value);
    edit->SetFocus();
    dbedits::Type(edit, "123");
    int asked = 0;
    edit->MRUList()->OnFilterHook = [&asked](TObject*, const String&, bool&) { ++asked; };
    if (paste) {
      Clipboard()->SetAsText(QStringLiteral("4"));
      dbedits::PressKey(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    } else {
      dbedits::Type(edit, "4");
    }
    EXPECT_EQ(edit->Text(), QStringLiteral("1,234"));
    EXPECT_TRUE(edit->RecentListOpen());
    EXPECT_EQ(asked, 3) << "the filter is asked once for each of the three values";
  }
}

// The values were added as "abd", "xyz", "abc", yet the list shows "abc,abd". The list is flat
// even though the form is Ctl3D, and it does not follow its parent's setting.
TEST(DBEditX, TheRecentValuesListIsSortedAndFlatWhateverOrderTheValuesWereUsedIn) {
  TPayTableForm f;
  ASSERT_TRUE(f.Form->Ctl3D());
  TDBEditX* edit = FocusedRecentValuesEdit(f, {"abd", "xyz", "abc"});
  dbedits::Type(edit, "ab");
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(edit->RecentList()->Items()->CommaText(), "abc,abd");
  EXPECT_TRUE(edit->RecentList()->Sorted());
  EXPECT_FALSE(edit->RecentList()->Ctl3D());
  EXPECT_FALSE(edit->RecentList()->ParentCtl3D());
  dbedits::PressKey(edit, Qt::Key_Down);
  dbedits::PressKey(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(edit->Text(), "abc") << "the first row offered is the first in order";
}

// The steps run in order on one edit, each starting from the text the last one left. Starting from
// "ab", which matches only "ab1": Left then Delete removes "b", leaving "a", which matches "ab1"
// and "ac1", so 2 rows. Undo brings back "ab" with 1 row. Pasting "xy" over everything matches
// "xyz", again 1 row. Deleting everything closes the list.
TEST(DBEditX, TheRecentListFollowsEveryChangeTheUserMakesWithoutTyping) {
  TPayTableForm f;
  TDBEditX* edit = FocusedRecentValuesEdit(f, {"ab1", "ac1", "xyz"});
  dbedits::Type(edit, "ab");
  ASSERT_TRUE(edit->RecentListOpen());
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* text;
    // Doubles as the expected row count when the list is open.
    Integer items;  // 0: the list is closed
  };
  for (const Step& s : std::initializer_list<Step>{
         {"Delete",
          [&] {
            dbedits::PressKey(edit, Qt::Key_Left);
            dbedits::PressKey(edit, Qt::Key_Delete);
          },
          "a", 2},
         {"undo key", [&] { dbedits::PressKey(edit, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier); }, "ab", 1},
         {"Shift+Insert",
          [&] {
            Clipboard()->SetAsText("xy");
            edit->SelectAll();
            dbedits::PressKey(edit, Qt::Key_Insert, QString(), Qt::ShiftModifier);
          },
          "xy", 1},
         {"everything deleted",
          [&] {
            edit->SelectAll();
            dbedits::PressKey(edit, Qt::Key_Delete);
          },
          "", 0},
       }) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(edit->Text(), s.text);
    ASSERT_EQ(edit->RecentListOpen(), s.items > 0);
    if (s.items > 0) {
      EXPECT_EQ(edit->RecentList()->Items()->Count(), s.items);
    }
  }
  edit->SetText("ab");
  EXPECT_FALSE(edit->RecentListOpen()) << "a text set from code opens nothing";
}

// A key waiting in the queue makes the edit stop the refill, and the list closes instead of
// showing a partial result. Once processEvents has emptied the queue, typing "1" refills normally
// and only "ab1" is left.
TEST(DBEditX, ARecentValuesListIsNotFilledWhileTheUserTypesAhead) {
  TPayTableForm f;
  TDBEditX* edit = FocusedRecentValuesEdit(f, {"ab1", "ab2", "xyz"});
  dbedits::Type(edit, "a");
  ASSERT_TRUE(edit->RecentListOpen());

  // A key press posted to the edit waits while the user's next character is handled.
  PostMessage(edit, WM_KEYDOWN, 'B');
  dbedits::Type(edit, "b");
  EXPECT_FALSE(edit->RecentListOpen()) << "a refill that a waiting key interrupts closes the list";
  QApplication::processEvents();
  dbedits::Type(edit, "1");
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(edit->RecentList()->Items()->CommaText(), "ab1");

  // A key the window system holds keeps a closed list closed.
  dbedits::PressKey(edit, Qt::Key_Escape, "\x1b");
  // While the probe reports a key held by the window system, the Backspace must leave the closed
  // list closed.
  SetWindowSystemKeyProbe([] { return true; });
  dbedits::Type(edit, "\b");
  EXPECT_FALSE(edit->RecentListOpen());
  // Clears the probe before the next key; it is set through a free function, not on this edit.
  SetWindowSystemKeyProbe(nullptr);
  dbedits::Type(edit, "2");
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(edit->RecentList()->Items()->CommaText(), "ab2");
}

// A second button is added with a drop-down menu. Calling the control's DoButtonDown directly must
// pop the menu up with that control as PopupComponent and leave the button up again once the menu
// returns.
TEST(DBEditX, AButtonWithADropDownMenuOpensItUnderTheButtonAndComesBackUp) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("amount");
  TPopupMenu menu(nullptr);
  TComponent* shownFor = nullptr;
  menu.OnPopup = [&](TObject*) { shownFor = menu.PopupComponent(); };
  auto* button = static_cast<TEditButtonX*>(edit->EditButtons()->Add());
  button->SetVisible(true);
  button->SetDropdownMenu(&menu);
  ASSERT_NE(edit->ButtonControl(1), nullptr);
  bool autoRepeat = false;
  edit->ButtonControl(1)->DoButtonDown(false, autoRepeat);
  EXPECT_EQ(shownFor, edit->ButtonControl(1));
  EXPECT_FALSE(edit->ButtonControl(1)->Down());
}

// With nine values "ab1".."ab9", Ctrl+End must select row 8 and Ctrl+Home row 0 in the list,
// instead of moving the caret in the edit. The list first shows 7 rows.
TEST(DBEditX, ARecentValuesListTheUserResizedKeepsItsSizeAndTakesCtrlHomeAndEnd) {
  TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->MRUList()->SetActive(true);
  for (int i = 1; i <= 9; ++i) edit->MRUList()->Items()->Add(QStringLiteral("ab%1").arg(i));
  edit->SetFocus();
  dbedits::Type(edit, "a");
  ASSERT_TRUE(edit->RecentListOpen());
  TMRUListboxX* list = edit->RecentList();
  dbedits::PressKey(edit, Qt::Key_End, QString(), Qt::ControlModifier);
  EXPECT_EQ(list->ItemIndex(), 8);
  dbedits::PressKey(edit, Qt::Key_Home, QString(), Qt::ControlModifier);
  EXPECT_EQ(list->ItemIndex(), 0);

  ASSERT_EQ(list->Rows(), 7);
  TSizeGripX* grip = list->SizeGrip();
  const TPoint at(grip->Width() / 2, grip->Height() / 2);
  // Dragging the grip up by three row heights, and 30 pixels wider, should take 7 rows to 4. The
  // MRU list must keep both the rows and the resulting width.
  const Integer rowsUp = 3 * list->ItemHeight();
  dbedits::MouseEvent(grip, QEvent::MouseButtonPress, at);
  dbedits::MouseEvent(grip, QEvent::MouseMove, TPoint(at.X + 30, at.Y - rowsUp), Qt::NoButton, Qt::LeftButton);
  dbedits::MouseEvent(grip, QEvent::MouseButtonRelease, TPoint(at.X + 30, at.Y - rowsUp), Qt::LeftButton, Qt::NoButton);
  const Integer rows = list->Rows(), width = list->Width();
  ASSERT_EQ(rows, 4);
  EXPECT_EQ(edit->MRUList()->Rows(), 4);
  EXPECT_EQ(edit->MRUList()->Width(), width);

  dbedits::Type(edit, "b");
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(list->Rows(), rows) << "refiltering keeps the size the user gave";
  EXPECT_EQ(list->Width(), width);
  EXPECT_TRUE(list->UserSized());
  dbedits::PressKey(edit, Qt::Key_Escape, "\x1b");
  dbedits::Type(edit, "\b");
  dbedits::Type(edit, "b");
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(list->Rows(), rows) << "and so does the next opening";
}

// Four passes on the same form; each edit is deleted at the end so the next starts clean. The
// width is sized so that the client area just fits the text. Adding an image or a visible button
// then narrows the text area below the client width, so the text is hidden and the tip must show
// the full text, wrapped or not.
TEST(DBEditX, ATextHiddenUnderTheButtonsOrTheImageGetsItsTooltipWrappedOrNot) {
  TPayTableForm f;
  TImageList images(f.Form);
  images.SetSize(16, 16);
  struct Case { const char* name; bool image; bool wrap; };
  for (const Case& c : {Case{"buttons", false, false}, Case{"image", true, false}, Case{"wrapped, buttons", false, true},
                        Case{"wrapped, image", true, true}}) {
    SCOPED_TRACE(c.name);
    auto* edit = new TDBEditX(f.Form);
    edit->SetParent(f.Form);
    edit->SetTooltips(true);
    edit->SetWordWrap(c.wrap);
    edit->SetText(QStringLiteral("二〇二六年三月工资"));
    // A 1×1 bitmap serves only as a canvas for measuring the text in the edit's font.
    TBitmap scratch(1, 1);
    scratch.Canvas()->Font()->Assign(edit->Font());
    // The whole client is wide enough for the text; the text area less its buttons or image
    // is not, and a wrapped text then takes a second line the one-line height hides.
    edit->SetWidth(edit->Width() - edit->ClientWidth() + scratch.Canvas()->TextWidth(edit->Text()) + 8);
    THintInfo fits;
    EXPECT_EQ(edit->Perform(CM_HINTSHOW, 0, LPARAM(&fits)), 1);
    if (c.image) edit->SetImages(&images);
    else edit->EditButton()->SetVisible(true);
    ASSERT_LT(edit->TextAreaRect().Width(), edit->ClientWidth());
    THintInfo hidden;
    EXPECT_EQ(edit->Perform(CM_HINTSHOW, 0, LPARAM(&hidden)), 0);
    EXPECT_EQ(hidden.HintStr, edit->Text());
    delete edit;
  }
}

// Width 300 leaves room for the whole text, but a one-line edit shows only "工资". So the edit must
// still offer a tip with both lines.
TEST(DBEditX, AValueWithALineBreakGetsItsTooltipInAOneLineEdit) {
  TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->SetWidth(300);
  edit->SetTooltips(true);
  edit->SetText(QStringLiteral("工资\n奖金"));
  ASSERT_EQ(edit->Text(), QStringLiteral("工资\n奖金"));
  THintInfo info;
  EXPECT_EQ(edit->Perform(CM_HINTSHOW, 0, LPARAM(&info)), 0) << "the second line does not show";
  EXPECT_EQ(info.HintStr, edit->Text());
}

// Two wrap modes × two keys = 4 passes. The tab comes with key code 0 and only its text, and
// Ctrl+Return supplies "\n". Typed between "a" and "b", neither may land in the value, and the
// window must stay on one line.
TEST(DBEditX, TypedTabsAndLineFeedsNeverReachTheValueWrappedOrNot) {
  TPayTableForm f;
  struct Typed { const char* name; int key; Qt::KeyboardModifiers modifiers; QString text; };
  // Ctrl+Return types the line feed.
  const Typed typed[] = {{"tab", 0, Qt::NoModifier, QStringLiteral("\t")},
                         {"line feed", Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\n")}};
  for (const bool wrap : {false, true})
    for (const Typed& t : typed) {
      SCOPED_TRACE(testing::Message() << t.name << (wrap ? " wrapped" : " on one line"));
      auto* edit = new TDBEditX(f.Form);
      edit->SetParent(f.Form);
      edit->SetAutoSize(false);
      edit->SetHeight(60);
      edit->SetWordWrap(wrap);
      edit->SetFocus();
      dbedits::Type(edit, "a");
      dbedits::PressKey(edit, t.key, t.text, t.modifiers);
      dbedits::Type(edit, "b");
      EXPECT_EQ(edit->Text(), "ab");
      EXPECT_EQ(edit->Perform(EM_GETLINECOUNT), 1);
      delete edit;
    }
}

// A password character given to a wrapping edit makes its window a line that hides what is
// typed; taken away, the window wraps again.
TEST(DBEditX, AWrappingEditGivenAPasswordCharacterHidesWhatIsTyped) {
  // Height 60 with AutoSize off gives room for several lines, so the one-line window that appears
  // later comes from the password character and not from the height.
  TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->SetAutoSize(false);
  edit->SetHeight(60);
  edit->SetWordWrap(true);
  edit->SetFocus();
  ASSERT_EQ(qobject_cast<QLineEdit*>(edit->Handle()), nullptr) << "a wrapping edit's window is multi-line";

  edit->SetPasswordChar(u'*');
  dbedits::Type(edit, "abc");

  EXPECT_EQ(edit->Text(), "abc");
  const auto* window = qobject_cast<QLineEdit*>(edit->Handle());
  // The handle is read again because setting the password character replaced the window with a
  // QLineEdit in Password echo mode.
  ASSERT_NE(window, nullptr) << "the clear text shows in a multi-line window";
  EXPECT_EQ(window->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(window->displayText().contains(QStringLiteral("abc")));
  // An empty QChar removes the password character, and the typed "abc" must survive the window
  // being replaced again.
  edit->SetPasswordChar(QChar());
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit->Handle()), nullptr) << "without a password character it wraps again";
  EXPECT_EQ(edit->Text(), "abc");
}

// Worked example with the mask "999-999;1;_", whose 7 positions include the hyphen. After typing
// "12345" the caret sits at 6, past the hyphen. OnExit then sees it two positions back at 4, with
// one character selected. The reload puts it at the end, 7, and moving back two gives 5. After
// "12" the caret goes from 2 back to 0. After nothing typed it stays at 0. Without a mask, "12345"
// keeps its caret at 5.
TEST(DBEditX, LeavingAMaskedEditWithNothingSelectedPutsTheCaretTwoPositionsBack) {
  // The caret moves before OnExit, and again after the stored value was reloaded (which
  // leaves the caret at the end of the text). The window drops its selection with the focus.
  struct Case {
    const char* mask;
    const char* typed;
    bool selectAll;
    Integer exitSelStart, exitSelLength;  // as OnExit sees them
    Integer leftCaret;
  };
  const std::initializer_list<Case> cases{
      {"999-999;1;_", "12", false, 0, 1, 5},
      {"999-999;1;_", "12345", false, 4, 1, 5},
      {"999-999;1;_", "123456", false, 5, 1, 5},
      {"999-999;1;_", "", false, 0, 1, 5},
      {"999-999;1;_", "12", true, 0, 7, 5},  // a selection stays until the reload
      {"", "12345", false, 5, 0, 5},         // an edit without a mask keeps its caret
  };
  // Two ways of leaving, a Tab key sent to the active control or a direct move of the focus. Both
  // must end with the form's other control focused.
  const std::initializer_list<std::pair<const char*, std::function<void(TPayTableForm&)>>> leaves{
      {"Tab", [](TPayTableForm& f) { dbedits::PressKey(f.Form->ActiveControl(), Qt::Key_Tab, "\t"); }},
      {"another control focused", [](TPayTableForm& f) { f.Leave(); }},
  };
  for (const auto& [how, leave] : leaves) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QString("%1: mask '%2', typed '%3'%4").arg(how, c.mask, c.typed, c.selectAll ? ", all selected" : "")
                       .toStdString());
      TPayTableForm f;
      auto* edit = new TDBEditX(f.Form);
      edit->SetBounds(0, 30, 150, 21);
      edit->SetParent(f.Form);
      // Tab order 0 puts the edit first, so the Tab taken by the first way of leaving moves on to
      // the other control, as the assertion below requires.
      edit->SetTabOrder(0);
      edit->SetEditMask(c.mask);
      edit->SetFocus();
      edit->SetSelStart(0);
      dbedits::Type(edit, c.typed);
      if (c.selectAll) edit->SelectAll();
      std::pair<Integer, Integer> seenOnExit{-1, -1};
      // Records the selection at the moment OnExit runs, between the two caret moves; -1 means
      // OnExit never ran.
      edit->OnExit = [&](TObject*) { seenOnExit = {edit->SelStart(), edit->SelLength()}; };
      leave(f);
      ASSERT_TRUE(f.Other->Focused());
      EXPECT_EQ(seenOnExit, std::make_pair(c.exitSelStart, c.exitSelLength));
      EXPECT_EQ(edit->SelStart(), c.leftCaret);
      EXPECT_EQ(edit->SelLength(), 0);
    }
  }
}

// Between BeginLoading and EndLoading, the border and binding settings must not act. The border
// appears only when loading ends. MaxLength stays 0 even though the bound name field has size 20.
TEST(DBEditX, SettingsMadeWhileLoadingTakeEffectWhenLoadingEnds) {
  TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->BeginLoading();
  edit->SetParent(f.Form);
  edit->SetAlwaysShowBorder(true);
  edit->SetDataSource(&f.Source);
  edit->SetDataField("name");
  EXPECT_FALSE(edit->BorderActive()) << "nothing is drawn while loading";
  edit->EndLoading();
  EXPECT_TRUE(edit->BorderActive());
  EXPECT_EQ(edit->MaxLength(), 0) << "the limit the field gave while loading is dropped";
}
