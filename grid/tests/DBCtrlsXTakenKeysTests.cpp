// An edit that takes Return or Tab as typing: the keys start editing, the window asks the
// form for them, and their characters reach the text.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "platform/ui/Clipbrd.h"

using dbedits::TPayTableForm;

namespace {

class TKeyTakingEdit : public TDBEditX {
public:
  using TDBEditX::TDBEditX;
  void TakeKeys(bool Return, bool Tab) {
    SetAcceptReturn(Return);
    SetAcceptTab(Tab);
  }
};

struct TTypedKey {
  const char* name;
  int key;
  QString text;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const TTypedKey ReturnKey{"Return", Qt::Key_Return, QStringLiteral("\r")};
const TTypedKey TabKey{"Tab", Qt::Key_Tab, QStringLiteral("\t")};
// Ctrl+Return types the line feed.
const TTypedKey LineFeedKey{"line feed", Qt::Key_Return, QStringLiteral("\n"), Qt::ControlModifier};

void Press(TWinControl* Control, const TTypedKey& Key) { dbedits::PressKey(Control, Key.key, Key.text, Key.modifiers); }

// An edit of its own on F's form, taking Return and Tab.
TKeyTakingEdit* NewTakingEdit(TPayTableForm& F, bool Wrap) {
  auto* edit = new TKeyTakingEdit(F.Form);
  edit->SetParent(F.Form);
  edit->SetAutoSize(false);
  edit->SetHeight(60);
  edit->SetWordWrap(Wrap);
  edit->TakeKeys(true, true);
  return edit;
}

}  // namespace

TEST(DBEditXTakenKeys, TheWindowAsksForTheKeysTheEditTakes) {
  TPayTableForm f;
  auto* edit = f.Place<TKeyTakingEdit>("name");
  const LRESULT plain = DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
  struct Case { bool takesReturn, takesTab; LRESULT code; };
  for (const Case& c : {Case{false, false, plain}, Case{true, false, plain | DLGC_WANTALLKEYS},
                        Case{false, true, plain | DLGC_WANTTAB}, Case{true, true, plain | DLGC_WANTALLKEYS | DLGC_WANTTAB}}) {
    SCOPED_TRACE(testing::Message() << "Return " << c.takesReturn << ", Tab " << c.takesTab);
    edit->TakeKeys(c.takesReturn, c.takesTab);
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE, 0, 0), c.code);
  }
}

TEST(DBEditXTakenKeys, ReturnAndTabStartEditingOnlyWhereTheEditTakesThemAndIsNotReadOnly) {
  struct Case {
    const TTypedKey& typed;
    bool takesReturn, takesTab, readOnly;
    TDataSetState state;
  };
  const Case cases[] = {
      {ReturnKey, true, false, false, dsEdit},  {ReturnKey, false, true, false, dsBrowse},
      {ReturnKey, true, false, true, dsBrowse}, {TabKey, false, true, false, dsEdit},
      {TabKey, true, false, false, dsBrowse},   {TabKey, false, true, true, dsBrowse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed.name << ": Return " << c.takesReturn << ", Tab " << c.takesTab
                                    << ", read-only " << c.readOnly);
    TPayTableForm f;
    auto* edit = f.Place<TKeyTakingEdit>("name");
    edit->TakeKeys(c.takesReturn, c.takesTab);
    edit->SetReadOnly(c.readOnly);
    edit->SetFocus();
    Press(edit, c.typed);
    EXPECT_EQ(f.Query.State(), c.state);
    // A taken key is typed over the text the focus selected; a key left alone changes nothing.
    const QString typed = &c.typed == &ReturnKey ? QStringLiteral("\r\n") : QStringLiteral("\t");
    EXPECT_EQ(edit->Text(), c.state == dsEdit ? typed : QStringLiteral("张三"));
    // A Tab the edit does not ask for is the dialog's, also when the edit asks for Return.
    const bool tabLeft = &c.typed == &TabKey && !c.takesTab;
    EXPECT_EQ(edit->Focused(), !tabLeft) << "a Tab the edit asks for never moves the focus";
  }
}

TEST(DBEditXTakenKeys, ReturnAndTabReachTheTextOnlyWhereTakenAndALineFeedNever) {
  struct Case {
    const TTypedKey& typed;
    bool takesReturn, takesTab;
    const char* text;
  };
  const Case cases[] = {
      {ReturnKey, true, false, "a\r\nb"}, {ReturnKey, false, true, "ab"}, {TabKey, false, true, "a\tb"},
      {TabKey, true, false, "ab"},      {LineFeedKey, true, true, "ab"},
  };
  TPayTableForm f;
  for (const bool wrap : {true, false})
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed.name << ": Return " << c.takesReturn << ", Tab " << c.takesTab
                                    << (wrap ? ", wrapping" : ", one line"));
    auto* edit = new TKeyTakingEdit(f.Form);
    edit->SetParent(f.Form);
    edit->SetAutoSize(false);
    edit->SetHeight(60);
    edit->SetWordWrap(wrap);
    edit->TakeKeys(c.takesReturn, c.takesTab);
    edit->SetFocus();
    dbedits::Type(edit, "a");
    Press(edit, c.typed);
    dbedits::Type(edit, "b");
    EXPECT_EQ(edit->Text(), c.text);
    delete edit;
  }
}

// A tab or line break goes into the text whole or not at all, within the edit's length limit,
// in the one-line window as in the wrapping one.
TEST(DBEditXTakenKeys, TakenKeysKeepTheLengthLimit) {
  struct Case {
    const TTypedKey& typed;
    const char* before;
    const char* text;
    const char* after = "";
  };
  // Typed after the key, the rest still counts the line break as two characters.
  const Case cases[] = {{ReturnKey, "abc", "abc"},     {TabKey, "abcd", "abcd"},       {TabKey, "abc", "abc\t"},
                        {ReturnKey, "ab", "ab\r\n"}, {ReturnKey, "a", "a\r\nb", "bc"}};
  TPayTableForm f;
  for (const bool wrap : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.typed.name << " after " << c.before << (wrap ? ", wrapping" : ", one line"));
      auto* edit = new TKeyTakingEdit(f.Form);
      edit->SetParent(f.Form);
      edit->SetAutoSize(false);
      edit->SetHeight(60);
      edit->SetWordWrap(wrap);
      edit->SetMaxLength(4);
      edit->TakeKeys(true, true);
      edit->SetFocus();
      dbedits::Type(edit, c.before);
      Press(edit, c.typed);
      dbedits::Type(edit, c.after);
      EXPECT_EQ(edit->Text(), c.text);
      delete edit;
    }
}

// A masked edit's mask places every character: a taken Tab or Return types nothing into it,
// in the one-line window as in the wrapping one.
TEST(DBEditXTakenKeys, AMaskedEditTypesNoTakenKey) {
  TPayTableForm f;
  for (const bool wrap : {true, false})
    for (const TTypedKey* typed : {&ReturnKey, &TabKey}) {
      SCOPED_TRACE(testing::Message() << typed->name << (wrap ? ", wrapping" : ", one line"));
      auto* edit = NewTakingEdit(f, wrap);
      edit->SetEditMask(QStringLiteral("000;1;_"));
      edit->SetFocus();
      dbedits::Type(edit, "1");
      Press(edit, *typed);
      dbedits::Type(edit, "2");
      EXPECT_EQ(edit->EditText(), QStringLiteral("12_"));
      delete edit;
    }
}

// The text holds each pasted line break as two characters, and the limit counts it so. The
// window's own paste takes what fits, never half a line break or half a character; a paste
// from the program goes in whole or not at all. An "x" typed after the paste shows where the
// caret went.
TEST(DBEditXTakenKeys, PastedLineBreaksKeepTheLengthLimit) {
  struct Case {
    const char* before;
    QString pasted;
    const char* byWindow;
    const char* byProgram;
  };
  const Case cases[] = {
      {"", QStringLiteral("a\r\nbcd"), "a\r\nb", "x"},
      {"", QStringLiteral("a\nbc"), "a\r\nb", "x"},
      {"ab", QStringLiteral("c\r\nd"), "abcx", "abx"},
      {"", QStringLiteral("\nb"), "\r\nbx", "\r\nbx"},
      {"", QStringLiteral("abc\U0001F600"), "abcx", "x"},
  };
  TPayTableForm f;
  for (const bool byWindow : {true, false})
    for (const Case& c : cases) {
      const QString shown = QString(c.pasted).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
      SCOPED_TRACE(testing::Message() << "pasting " << shown.toStdString() << " after \"" << c.before << "\""
                                      << (byWindow ? " with Ctrl+V" : " from the program"));
      auto* edit = NewTakingEdit(f, true);
      edit->SetMaxLength(4);
      edit->SetFocus();
      dbedits::Type(edit, c.before);
      Clipboard()->SetAsText(c.pasted);
      if (byWindow) dbedits::PressKey(edit, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
      else edit->PasteFromClipboard();
      dbedits::Type(edit, "x");
      EXPECT_EQ(edit->Text(), QString::fromUtf8(byWindow ? c.byWindow : c.byProgram));
      delete edit;
    }
}
