#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "platform/testing/TextWindowEvents.h"
#include "platform/ui/Clipbrd.h"
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QImage>
#include <QMimeData>
#include <algorithm>

using dbedits::TPayTableForm;
using dbedits::TPinnedLocale;

namespace {

bool WindowReadOnly(TCustomDBEditX* Edit) { return static_cast<TCustomEdit*>(Edit)->ReadOnly(); }

// Clicks the command named Name ("edit-paste", ...) of the window's own context menu,
// opened with the right mouse button.
void ClickMenuCommand(TWinControl* Control, const char* Name) { texttest::ClickEditMenuCommand(Control->Handle(), Name); }

// Drags Text onto the window and drops it there.
void DropText(TWinControl* Control, const QString& Text) { texttest::DropText(Control->Handle(), QPoint(60, 5), Text); }

}  // namespace

// Where users type through an input method the window opens on entering; the changes the
// window then makes on its own start editing first, or are refused, and never change a
// browsing record unseen (leaving would find the text changed and no record in editing).
TEST(DBEditXWindowChanges, TheWindowsOwnChangesOfABrowsingRecordStartEditingOrAreRefused) {
  struct Path {
    const char* name;
    std::function<void(TDBEditX*)> act;
    const char* changed;  // the text once the path changed it; nullptr: any other text
    // Whether the path can change anything here; nullptr: always.
    std::function<bool(TDBEditX*)> canAct;
  };
  const auto selectionClipboard = [](TDBEditX*) { return QApplication::clipboard()->supportsSelection(); };
  const std::vector<Path> paths = {
      {"paste from the menu", [](TDBEditX* e) { ClickMenuCommand(e, "edit-paste"); }, "王五", nullptr},
      {"delete from the menu", [](TDBEditX* e) { ClickMenuCommand(e, "edit-delete"); }, "", nullptr},
      {"cut from the menu", [](TDBEditX* e) { ClickMenuCommand(e, "edit-cut"); }, "", nullptr},
      {"drop", [](TDBEditX* e) { DropText(e, QStringLiteral("王五")); }, "张三x王五", nullptr},
      // Reloading the value from the record empties the window's undo history, so a
      // browsing record's window rarely has anything to undo.
      {"undo key", [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier); },
       nullptr, [](TDBEditX* e) { return e->CanUndo(); }},
      {"middle click", [](TDBEditX* e) { dbedits::Click(e, TPoint(60, 5), Qt::MiddleButton); }, "张三x王五",
       selectionClipboard},
  };
  const size_t alwaysActing = size_t(std::count_if(paths.begin(), paths.end(), [](const Path& p) { return !p.canAct; }));
  TPinnedLocale chinese("zh_CN");
  size_t acted = 0;
  for (const Path& path : paths) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(std::string(path.name) + (refused ? ", editing refused" : ""));
      TPayTableForm f;
      auto* edit = f.Place<TDBEditX>("name");
      // A browsing record once edited: "x" typed and posted.
      edit->SetFocus();
      edit->SetSelStart(2);
      dbedits::Type(edit, QStringLiteral("x"));
      f.Query.Post();
      f.Leave();
      edit->SetFocus();
      ASSERT_EQ(f.Query.State(), dsBrowse);
      ASSERT_FALSE(WindowReadOnly(edit)) << "the window opens on entering";
      Clipboard()->SetAsText(QStringLiteral("王五"));
      QApplication::clipboard()->setText(QStringLiteral("王五"), QClipboard::Selection);
      if (path.canAct && !path.canAct(edit)) continue;
      ++acted;
      if (refused) f.Query.BeforeEdit = [](TDataSet*) { Abort(); };

      path.act(edit);

      const String text = edit->EditText();
      if (refused) {
        EXPECT_EQ(f.Query.State(), dsBrowse);
        EXPECT_EQ(text, QStringLiteral("张三x")) << "no change of a record not being edited";
      } else {
        EXPECT_EQ(f.Query.State(), dsEdit) << "the change starts editing";
        EXPECT_NE(text, QStringLiteral("张三x")) << "the change reaches the window";
        if (path.changed) {
          EXPECT_EQ(text, QString::fromUtf8(path.changed));
        }
      }
      f.Leave();
      EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(u'\n').toStdString();
      EXPECT_EQ(f.Field("name")->AsString(), text) << "the record holds what the window shows";
    }
  }
  EXPECT_GE(acted, 2 * alwaysActing) << "every path that can act here ran, editing allowed and refused";
}

TEST(DBEditXWindowChanges, AFarEastInputMethodComposesInAnEnteredBrowsingEditAndCommittingStartsEditing) {
  for (const char* locale : {"zh_CN", "ja_JP", "ko_KR"}) {
    SCOPED_TRACE(locale);
    TPinnedLocale pinned(locale);
    TPayTableForm f;
    auto* edit = f.Place<TDBEditX>("name");
    edit->SetFocus();
    EXPECT_FALSE(WindowReadOnly(edit)) << "the input method composes in the window at once";
    edit->SetSelStart(2);
    const QImage before = edit->Handle()->grab().toImage();
    QInputMethodEvent composing(QStringLiteral("feng"), {});
    QApplication::sendEvent(edit->Handle(), &composing);
    EXPECT_NE(edit->Handle()->grab().toImage(), before) << "the window shows the composition";
    EXPECT_TRUE(edit->Handle()->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(f.Query.State(), dsBrowse) << "composing alone starts no editing";

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("丰"));
    QApplication::sendEvent(edit->Handle(), &commit);
    EXPECT_EQ(f.Query.State(), dsEdit);
    EXPECT_EQ(edit->EditText(), QStringLiteral("张三丰"));
  }
}

TEST(DBEditXWindowChanges, TheInputMethodStaysOnAfterTheEditWentBackToBrowsing) {
  TPinnedLocale english("en_US");
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetFocus();
  dbedits::Type(edit, QStringLiteral("x"));
  ASSERT_EQ(f.Query.State(), dsEdit);
  f.Query.Post();
  ASSERT_TRUE(WindowReadOnly(edit));
  EXPECT_TRUE(edit->Handle()->testAttribute(Qt::WA_InputMethodEnabled)) << "focused";
  f.Leave();
  edit->SetFocus();
  EXPECT_TRUE(edit->Handle()->testAttribute(Qt::WA_InputMethodEnabled)) << "entered again";
}

// An edit that checks what is pasted (a number edit, a mask) checks what the window pastes,
// drops or deletes on its own just the same: a text it refuses changes nothing and leaves
// the record as it was, and a text it takes is pasted once. Word-deleting keys, which would
// delete past a mask, do nothing in a masked edit.
TEST(DBEditXWindowChanges, TheWindowsOwnPastesDropsAndWordDeletionsMeetTheEditsChecks) {
  struct Checked {
    const char* name;
    const char* field;
    std::function<TCustomDBEditX*(TPayTableForm&)> place;
    bool masked;
    const char* refused;  // a text the edit does not take
    const char* taken;    // a text it takes, and what the edit then shows
    const char* shown;
  };
  const std::vector<Checked> edits = {
      {"number edit", "amount", [](TPayTableForm& f) -> TCustomDBEditX* { return f.Place<TDBNumberEditX>("amount"); },
       false, "abc", "42", "42"},
      {"date-time edit", "day", [](TPayTableForm& f) -> TCustomDBEditX* { return f.Place<TDBDateTimeEditX>("day"); },
       true, "hello world", "2025-01-02", "2025-01-02"},
      {"masked edit", "note",
       [](TPayTableForm& f) -> TCustomDBEditX* {
         auto* edit = f.Place<TDBEditX>("note");
         edit->SetEditMask(QStringLiteral("llll;0;_"));
         return edit;
       },
       true, "12", "bcd", "bcd_"},
  };
  struct Path {
    const char* name;
    std::function<void(TCustomDBEditX*, const QString&)> act;
    bool pastes;  // false: deletes a word, whatever the text
  };
  const auto pasteKey = [](int Key, const QString& Typed, Qt::KeyboardModifiers Modifiers) {
    return [=](TCustomDBEditX* e, const QString& Text) {
      Clipboard()->SetAsText(Text);
      e->SelectAll();
      dbedits::PressKey(e, Key, Typed, Modifiers);
    };
  };
  const std::vector<Path> paths = {
      {"Ctrl+V", pasteKey(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier), true},
      {"Ctrl+V without a character", pasteKey(Qt::Key_V, QString(), Qt::ControlModifier), true},
      {"Shift+Insert", pasteKey(Qt::Key_Insert, QString(), Qt::ShiftModifier), true},
      {"menu Paste",
       [](TCustomDBEditX* e, const QString& Text) {
         Clipboard()->SetAsText(Text);
         e->SelectAll();
         ClickMenuCommand(e, "edit-paste");
       },
       true},
      {"drop", [](TCustomDBEditX* e, const QString& Text) { DropText(e, Text); }, true},
      {"Ctrl+Backspace",
       [](TCustomDBEditX* e, const QString&) {
         e->SetSelStart(Integer(e->EditText().size()));
         dbedits::PressKey(e, Qt::Key_Backspace, QString(), Qt::ControlModifier);
       },
       false},
  };
  for (const Checked& checked : edits)
    for (const bool wrap : {false, true})
      for (const Path& path : paths) {
        if (!path.pastes && !checked.masked) continue;
        for (const bool taken : {false, true}) {
          // A drop lands where it is dropped, not over the selection: only a refused text
          // shows the same in every edit.
          if (taken && (!path.pastes || QString::fromUtf8(path.name) == u"drop")) continue;
          SCOPED_TRACE(testing::Message() << checked.name << (wrap ? ", wrapping" : ", one line") << ", "
                                          << path.name << (taken ? ", a text it takes" : ", a text it refuses"));
          TPayTableForm f;
          TCustomDBEditX* edit = checked.place(f);
          edit->SetWordWrap(wrap);
          edit->SetFocus();
          f.Query.Edit();
          const String before = edit->EditText();
          const String stored = f.Field(checked.field)->AsString();

          path.act(edit, QString::fromUtf8(taken ? checked.taken : checked.refused));

          if (taken) {
            EXPECT_EQ(edit->EditText(), QString::fromUtf8(checked.shown));
            continue;
          }
          EXPECT_EQ(edit->EditText(), before);
          f.Leave();
          EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(u'\n').toStdString();
          EXPECT_EQ(f.Field(checked.field)->AsString(), stored) << "the record keeps its value";
        }
      }
}
