/*
 * Tests how characters reach a TDBEditX bound to the "name" field, which holds "张三" in
 * TPayTableForm, or the numeric "amount" field. The characters arrive as input-method commits, key
 * presses, Delete or Shift+Insert. A change must put the browsing record into dsEdit before the
 * window text changes. A refused change leaves both the text and the record state untouched.
 * OnKeyPress sees committed text one character at a time and can drop any of them, and OnKeyDown
 * can swallow a key before the window acts on it. The recent-values list filters on what has been
 * committed so far.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "platform/ui/Clipbrd.h"
#include <QInputMethodEvent>

using dbedits::TPayTableForm;

namespace {

// Text an input method commits into Control's window.
void CommitInput(TWinControl* Control, const QString& Text) {
  // A commit with no preedit text is finished input, sent straight to the window rather than as
  // key events.
  QInputMethodEvent commit;
  commit.setCommitString(Text);
  QApplication::sendEvent(Control->Handle(), &commit);
}

// Reads ReadOnly through TCustomEdit, the window's own flag that these tests check.
bool WindowReadOnly(TCustomDBEditX* Edit) { return static_cast<TCustomEdit*>(Edit)->ReadOnly(); }

// A character beyond the basic plane: two UTF-16 units.
const QString kRareHan = QString::fromUcs4(U"\U00020000");

}  // namespace

TEST(DBEditXTyping, InputMethodTextStartsEditingInAWindowReadOnlyUntilThen) {
  // Where input methods are not the rule the window stays read-only on entering.
  dbedits::TPinnedLocale english("en_US");
  {
    TPayTableForm f;
    auto* edit = f.Place<TDBEditX>("name");
    ASSERT_TRUE(WindowReadOnly(edit));
    edit->SetFocus();
    EXPECT_TRUE(WindowReadOnly(edit)) << "entering opens no window a paste could change unseen";
    EXPECT_EQ(f.Query.State(), dsBrowse) << "entering starts no editing";

    // The caret goes after the two characters of "张三", so the commit appends and gives "张三丰".
    edit->SetSelStart(2);
    CommitInput(edit, QStringLiteral("丰"));
    EXPECT_EQ(f.Query.State(), dsEdit);
    EXPECT_EQ(edit->EditText(), QStringLiteral("张三丰"));
    f.Leave();
    EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("张三丰"));
  }
  {
    // With ltReadOnly the commit is discarded and the text stays "张三".
    TPayTableForm f(ltReadOnly);
    auto* edit = f.Place<TDBEditX>("name");
    edit->SetFocus();
    EXPECT_TRUE(WindowReadOnly(edit)) << "a value that cannot change keeps the window read-only";
    CommitInput(edit, QStringLiteral("丰"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("张三"));
  }
}

TEST(DBEditXTyping, InputMethodTextPassesOnKeyPressAndTheRecentListFollowsIt) {
  TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->MRUList()->SetActive(true);
  // Two of the three entries begin with "张", which is why the list shows 2 after the first commit.
  for (const char* value : {"张三", "张三丰", "李四"}) edit->MRUList()->Items()->Add(QString::fromUtf8(value));
  edit->SetFocus();
  QString seen;
  edit->OnKeyPress = [&](TObject*, QChar& Key) {
    seen += Key;
    if (Key == u'x') Key = QChar();
  };
  CommitInput(edit, QStringLiteral("张"));
  ASSERT_TRUE(edit->RecentListOpen());
  EXPECT_EQ(edit->RecentList()->Items()->Count(), 2);
  // The three committed characters each pass OnKeyPress, and the cleared 'x' never reaches the
  // text.
  CommitInput(edit, QStringLiteral("三x丰"));
  EXPECT_EQ(seen, QStringLiteral("张三x丰"));
  EXPECT_EQ(edit->Text(), QStringLiteral("张三丰")) << "what OnKeyPress drops stays out";
}

TEST(DBEditXTyping, ACharacterBeyondTheBasicPlaneIsTypedOrRefusedWhole) {
  struct Case {
    const char* name;
    const char* field;
    bool dropInOnKeyPress;
    bool typed;
  };
  for (const Case& c : {Case{"name", "name", false, true}, Case{"refused by a number field", "amount", false, false},
                        Case{"dropped by OnKeyPress", "name", true, false}}) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    auto* edit = f.Place<TDBEditX>(c.field);
    edit->SetFocus();
    const String before = edit->EditText();
    // Puts the caret at the end, so a typed character appends.
    edit->SetSelStart(Integer(before.size()));
    if (c.dropInOnKeyPress) edit->OnKeyPress = [](TObject*, QChar& Key) { Key = QChar(); };
    // Each case sends the character once by key and once by input method, so a typed case ends
    // with it twice.
    for (const bool byInputMethod : {false, true}) {
      SCOPED_TRACE(byInputMethod ? "input method" : "key");
      if (byInputMethod) CommitInput(edit, kRareHan);
      else dbedits::PressKey(edit, 0, kRareHan);
    }
    // Both UTF-16 units arrive together or not at all.
    EXPECT_EQ(edit->EditText(), c.typed ? before + kRareHan + kRareHan : before);
    EXPECT_EQ(f.Query.State(), c.typed ? dsEdit : dsBrowse);
  }
}

TEST(DBEditXTyping, DeleteAndShiftInsertStartEditingOnlyWhenOnKeyDownLetsThemPass) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* changed;  // the text after the key reached the window
  };
  for (const Case& c : {Case{"Delete", Qt::Key_Delete, Qt::NoModifier, ""},
                        Case{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "王五"}}) {
    for (const bool swallowed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (swallowed ? ", swallowed" : ""));
      TPayTableForm f;
      auto* edit = f.Place<TDBEditX>("name");
      edit->SetFocus();
      edit->SelectAll();
      Clipboard()->SetAsText(QStringLiteral("王五"));
      // Setting Key to 0 swallows the key before the window handles it.
      if (swallowed) edit->OnKeyDown = [](TObject*, Word& Key, TShiftState) { Key = 0; };
      dbedits::PressKey(edit, c.key, QString(), c.modifiers);
      EXPECT_EQ(f.Query.State(), swallowed ? dsBrowse : dsEdit);
      EXPECT_EQ(edit->EditText(), swallowed ? QStringLiteral("张三") : QString::fromUtf8(c.changed));
    }
  }
}
