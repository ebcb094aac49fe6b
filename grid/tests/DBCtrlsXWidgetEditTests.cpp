#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "platform/ui/Clipbrd.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QImage>
#include <QMimeData>

using dbedits::TPayTableForm;
using dbedits::TPinnedLocale;

namespace {

bool WindowReadOnly(TCustomDBEditX* Edit) { return static_cast<TCustomEdit*>(Edit)->ReadOnly(); }

// Clicks the command named Name ("edit-paste", ...) of the window's own context menu,
// opened with the right mouse button.
void ClickMenuCommand(TWinControl* Control, const char* Name) {
  QWidget* w = Control->Handle();
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w, &request);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the window shows its menu";
  QAction* command = menu->findChild<QAction*>(QString::fromUtf8(Name));
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  const QPoint at = menu->actionGeometry(command).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu, &release);
  QApplication::processEvents();
}

void DropText(TWinControl* Control, const QString& Text) {
  QMimeData data;
  data.setText(Text);
  QDropEvent drop(QPointF(60, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Control->Handle(), &drop);
}

}  // namespace

// Where users type through an input method the window opens on entering; the changes the
// window then makes on its own start editing first, or are refused, and never change a
// browsing record unseen (leaving would find the text changed and no record in editing).
TEST(DBEditXWindowChanges, TheWindowsOwnChangesOfABrowsingRecordStartEditingOrAreRefused) {
  struct Path {
    const char* name;
    std::function<void(TDBEditX*)> act;
    const char* changed;  // the text once the path changed it
  };
  const std::vector<Path> paths = {
      {"paste from the menu", [](TDBEditX* e) { ClickMenuCommand(e, "edit-paste"); }, "王五"},
      {"delete from the menu", [](TDBEditX* e) { ClickMenuCommand(e, "edit-delete"); }, ""},
      {"cut from the menu", [](TDBEditX* e) { ClickMenuCommand(e, "edit-cut"); }, ""},
      // The window's option changes (read-only and back) leave it nothing to undo.
      {"undo key", [](TDBEditX* e) { dbedits::PressKey(e, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier); },
       "张三x"},
      {"drop", [](TDBEditX* e) { DropText(e, QStringLiteral("王五")); }, "张三x王五"},
      {"middle click", [](TDBEditX* e) { dbedits::Click(e, TPoint(60, 5), Qt::MiddleButton); }, "张三x王五"},
  };
  TPinnedLocale chinese("zh_CN");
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
      if (refused) f.Query.BeforeEdit = [](TDataSet*) { Abort(); };

      path.act(edit);

      const String text = edit->EditText();
      if (f.Query.State() == dsBrowse) {
        EXPECT_EQ(text, QStringLiteral("张三x")) << "no change of a record not being edited";
      } else {
        EXPECT_FALSE(refused);
        EXPECT_EQ(text, QString::fromUtf8(path.changed));
      }
      f.Leave();
      EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(u'\n').toStdString();
      EXPECT_EQ(f.Field("name")->AsString(), text) << "the record holds what the window shows";
      if (refused) {
        EXPECT_EQ(text, QStringLiteral("张三x"));
      }
    }
  }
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
