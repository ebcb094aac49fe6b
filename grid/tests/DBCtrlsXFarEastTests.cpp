/*
 * Checks that, under a pinned Chinese locale and a data source that does not edit by itself, each
 * way a user can change the text of a focused data-aware edit leaves the browsing record alone,
 * with and without an edit mask. The ways are typing, Backspace, Delete, both paste shortcuts and
 * an input-method commit. Two local helpers read the window's own read-only flag and hand finished
 * input-method text straight to the window.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "platform/ui/Clipbrd.h"
#include <QInputMethodEvent>

using dbedits::TPayTableForm;
using dbedits::TPinnedLocale;

namespace {

// Reads ReadOnly through the TCustomEdit base, the window state the test asserts is off once the
// edit has the focus.
bool WindowReadOnly(TCustomDBEditX* Edit) { return static_cast<TCustomEdit*>(Edit)->ReadOnly(); }

// Sends an event that carries only a commit string to the control's window, the way an input
// method delivers finished text without any key event.
void CommitInput(TWinControl* Control, const QString& Text) {
  QInputMethodEvent commit;
  commit.setCommitString(Text);
  QApplication::sendEvent(Control->Handle(), &commit);
}

}  // namespace

// Where users type through an input method the window opens on entering. When the record
// then does not start editing (the data source does not edit by itself), nothing the user
// types, deletes or pastes may change the text of the browsing record.
TEST(DBEditXFarEast, NoKeyChangesTheTextOfARecordThatDoesNotStartEditing) {
  // One way of changing text. caret is set before act runs: 2 for Backspace, so there is a
  // character before it; 0 for Delete, so there is one after it.
  struct Path {
    const char* name;
    Integer caret;
    std::function<void(TDBEditX*)> act;
  };
  const std::vector<Path> paths = {
      {"typed letter", 1, [](TDBEditX* e) { dbedits::Type(e, QStringLiteral("x")); }},
      {"typed Chinese character", 1, [](TDBEditX* e) { dbedits::Type(e, QStringLiteral("丰")); }},
      {"Backspace", 2, [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_Backspace, QStringLiteral("\b")); }},
      {"Delete", 0, [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_Delete); }},
      {"Shift+Insert", 1, [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_Insert, QString(), Qt::ShiftModifier); }},
      {"Ctrl+V", 1,
       [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); }},
      {"input-method commit", 1, [](TDBEditX* e) { CommitInput(e, QStringLiteral("丰")); }},
  };
  // Keeps the zh_CN locale in force for as long as this object lives, which covers every case
  // below.
  TPinnedLocale chinese("zh_CN");
  // The empty mask runs every path unmasked; the second pass repeats them all under an edit mask.
  for (const char* mask : {"", "cccccc;0;_"}) {
    for (const Path& path : paths) {
      SCOPED_TRACE(std::string(path.name) + (*mask ? ", masked" : ""));
      // A fresh form for each case, so a change left behind by one path cannot mask one made by
      // the next.
      TPayTableForm f;
      // With auto-edit off, no key may put the query into editing; that is the condition under
      // test.
      f.Source.SetAutoEdit(false);
      auto* edit = f.Place<TDBEditX>("name");
      if (*mask) edit->SetEditMask(QString::fromUtf8(mask));
      edit->SetFocus();
      ASSERT_FALSE(WindowReadOnly(edit)) << "the window opens on entering";
      const String shown = edit->EditText();
      ASSERT_TRUE(shown.startsWith(QStringLiteral("张三")));
      // The clipboard holds text other than the record's, so a paste that got through would show
      // in EditText.
      Clipboard()->SetAsText(QStringLiteral("王五"));
      edit->SetSelStart(path.caret);
      edit->SetSelLength(0);

      path.act(edit);

      EXPECT_EQ(edit->EditText(), shown) << "the window still shows the record's value";
      EXPECT_EQ(f.Query.State(), dsBrowse);
      // Leaving must not store anything or throw; the state, the field and the shown text are
      // checked again afterwards.
      EXPECT_NO_THROW(f.Leave());
      EXPECT_EQ(f.Query.State(), dsBrowse);
      EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("张三"));
      EXPECT_EQ(edit->EditText(), shown);
      // Exceptions collects what the form's handlers raised; any entry is printed with the
      // failure.
      EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(u'\n').toStdString();
    }
  }
}
