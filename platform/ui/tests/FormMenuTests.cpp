#include "UiTestSupport.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

struct FormMenuFixture : ::testing::Test {
  TShownForm Shown;
  TMainMenu* Menu = new TMainMenu(Shown.Form);
  TMenuItem* File = Add(Menu->Items(), "文件(&F)");
  TMenuItem* Save = Add(File, "保存(&S)");
  TMenuItem* Delete = Add(File, "删除");
  TMenuItem* Help = Add(Menu->Items(), "帮助");
  QStringList Clicks;
  TEdit* Edit = new TEdit(Shown.Form);
  QList<Word> EditKeys;

  TMenuItem* Add(TMenuItem* Parent, const char* Caption) {
    auto* item = new TMenuItem(Shown.Form);
    item->SetCaption(QString::fromUtf8(Caption));
    item->OnClick = [this](TObject* Sender) { Clicks << static_cast<TMenuItem*>(Sender)->Caption(); };
    Parent->Add(item);
    return item;
  }
  void SetUp() override {
    Save->SetShortCut(ShortCut('S', {ssCtrl}));
    Delete->SetShortCut(ShortCut('D', {ssCtrl}));
    Delete->SetEnabled(false);
    Edit->SetParent(Shown.Form);
    Edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { EditKeys << Key; };
    Edit->SetFocus();
  }
  QMenuBar* Bar() { return Shown.Form->Handle()->findChild<QMenuBar*>(); }
  QAction* BarAction(const QString& Text) {
    for (QAction* action : Bar()->findChildren<QAction*>())
      if (action->text().startsWith(Text)) return action;
    return nullptr;
  }
};

}  // namespace

TEST_F(FormMenuFixture, TheMenuBarSitsAboveTheClientAreaUntilTheMenuGoes) {
  const Integer clientHeight = Shown.Form->ClientHeight();
  Shown.Form->SetMenu(Menu);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Bar()->isVisible());
  QStringList top;
  for (QAction* action : Bar()->actions()) top << action->text();
  EXPECT_EQ(top, QStringList({"文件(&F)", "帮助"}));
  EXPECT_GT(Bar()->height(), 0);
  EXPECT_EQ(Shown.Form->ClientHeight(), clientHeight - Bar()->height());
  const QPoint clientTop = Shown.Form->Handle()->mapFromGlobal(QPoint(Shown.Form->ClientOrigin().X, Shown.Form->ClientOrigin().Y));
  EXPECT_EQ(clientTop.y(), Bar()->geometry().bottom() + 1);

  delete Menu;
  EXPECT_EQ(Shown.Form->Menu(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Bar(), nullptr);
  EXPECT_EQ(Shown.Form->ClientHeight(), clientHeight);
}

TEST_F(FormMenuFixture, ShortcutsRunTheirItemInsteadOfReachingTheFocusedControl) {
  Shown.Form->SetMenu(Menu);
  QWidget* edit = Edit->Handle();
  PressKey(edit, Qt::Key_S, QString(QChar(0x13)), Qt::ControlModifier);
  EXPECT_EQ(Clicks, QStringList({"保存(&S)"}));
  EXPECT_TRUE(EditKeys.isEmpty());
  // A disabled item's shortcut and keys that are no shortcut go to the control.
  PressKey(edit, Qt::Key_D, QString(QChar(0x04)), Qt::ControlModifier);
  PressKey(edit, Qt::Key_S, QStringLiteral("s"));
  EXPECT_EQ(Clicks.size(), 1);
  EXPECT_EQ(EditKeys, QList<Word>({Word('D'), Word('S')}));
  EXPECT_EQ(Edit->Text(), QStringLiteral("s"));
  EXPECT_TRUE(Shown.Exceptions.isEmpty());
}

TEST_F(FormMenuFixture, ChoosingFromTheBarRunsTheItemAfterTheMenuClosed) {
  Shown.Form->SetMenu(Menu);
  BarAction("保存")->trigger();
  EXPECT_TRUE(Clicks.isEmpty());
  QApplication::processEvents();
  EXPECT_EQ(Clicks, QStringList({"保存(&S)"}));

  // An item freed after the bar was made is never reached through its old entry: the bar is
  // made again without it, and an entry still held from before runs nothing.
  QPointer<QAction> stale = BarAction("帮助");
  delete Help;
  EXPECT_EQ(BarAction("帮助"), nullptr);
  if (stale) stale->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Clicks.size(), 1);

  // A click that raises reaches the application and the program goes on.
  Save->OnClick = [](TObject*) { throw EInvalidOperation(QStringLiteral("不能保存")); };
  BarAction("保存")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Shown.Exceptions, QStringList({"不能保存"}));
}

TEST_F(FormMenuFixture, ItemsAddedToTheMenuAfterItsBarWasBuiltShowOnTheBar) {
  Shown.Form->SetMenu(Menu);
  EXPECT_EQ(BarAction("工具"), nullptr);
  auto* tools = new TMenuItem(Shown.Form);
  tools->SetCaption(QStringLiteral("工具(&T)"));
  Menu->Items()->Add(tools);
  EXPECT_NE(BarAction("工具"), nullptr);
  Menu->Items()->Remove(tools);
  EXPECT_EQ(BarAction("工具"), nullptr);
  delete tools;
}

namespace {

// A press and a release of the left button on the bar's entry Action, as the user clicks it.
void ClickOnBar(QMenuBar* Bar, QAction* Action) {
  const QPoint at = Bar->actionGeometry(Action).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, Bar->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Bar, &event);
  }
}

}  // namespace

TEST_F(FormMenuFixture, ABarItemsClickRunsOnceEachTimeItsDropDownOpensBeforeTheDropDownShows) {
  Shown.Form->SetMenu(Menu);
  // The click prepares the drop-down: what it changes shows as the drop-down opens.
  File->OnClick = [this](TObject*) {
    Clicks << File->Caption();
    Save->SetEnabled(!Save->Enabled());
  };
  QAction* file = Bar()->actions()[0];
  for (const bool saveEnabled : {false, true}) {
    ClickOnBar(Bar(), file);
    ASSERT_TRUE(file->menu()->isVisible());
    EXPECT_EQ(BarAction("保存")->isEnabled(), saveEnabled);
    file->menu()->close();
    QApplication::processEvents();
  }
  EXPECT_EQ(Clicks, QStringList({"文件(&F)", "文件(&F)"}));

  // An item without sub-items runs its click once, when it is chosen.
  Clicks.clear();
  ClickOnBar(Bar(), BarAction("帮助"));
  QApplication::processEvents();
  EXPECT_EQ(Clicks, QStringList({"帮助"}));

  // A click that fills its drop-down as it opens: the drop-down that stays open holds what it
  // added, and so does the bar once the drop-down has closed.
  File->OnClick = [this](TObject*) { Add(File, "最近的文件"); };
  ClickOnBar(Bar(), Bar()->actions()[0]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  QMenu* open = Bar()->actions()[0]->menu();
  ASSERT_TRUE(open->isVisible());
  QStringList shown;
  for (QAction* action : open->actions()) shown << action->text().section(u'\t', 0, 0);
  EXPECT_EQ(shown, QStringList({"保存(&S)", "删除", "最近的文件"}));
  open->close();
  QApplication::processEvents();
  EXPECT_NE(BarAction("最近的文件"), nullptr);

  // So does a click that only renames and hides sub-items.
  File->OnClick = [this](TObject*) {
    Save->SetCaption(QStringLiteral("另存为(&A)"));
    Delete->SetVisible(false);
  };
  ClickOnBar(Bar(), Bar()->actions()[0]);
  QApplication::processEvents();
  open = Bar()->actions()[0]->menu();
  ASSERT_TRUE(open->isVisible());
  shown.clear();
  for (QAction* action : open->actions()) shown << action->text().section(u'\t', 0, 0);
  EXPECT_EQ(shown, QStringList({"另存为(&A)", "最近的文件"}));
  open->close();
  EXPECT_TRUE(Shown.Exceptions.isEmpty());
}

// A right-to-left menu, or form, lays its bar out from the right, and a press on the rightmost
// item opens the first item's drop-down right-aligned under it; a change while the form is
// shown turns the bar round at once.
TEST_F(FormMenuFixture, ARightToLeftMenuOrFormMirrorsTheBarAndRightAlignsItsDropDowns) {
  Shown.Form->SetBounds(100, 100, 400, 300);
  struct Case { const char* Name; std::function<void()> Turn; };
  for (const Case& C : std::initializer_list<Case>{
         {"menu before the bar", [&] { Menu->SetBiDiMode(bdRightToLeft); Shown.Form->SetMenu(Menu); }},
         {"menu while shown", [&] { Shown.Form->SetMenu(Menu); Menu->SetBiDiMode(bdRightToLeft); }},
         {"form while shown", [&] { Shown.Form->SetMenu(Menu); Shown.Form->SetBiDiMode(bdRightToLeft); }}}) {
    SCOPED_TRACE(C.Name);
    Shown.Form->SetMenu(nullptr);
    Menu->SetBiDiMode(bdLeftToRight);
    Shown.Form->SetBiDiMode(bdLeftToRight);
    C.Turn();
    QApplication::processEvents();
    QMenuBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    const QRect file = bar->actionGeometry(bar->actions()[0]), help = bar->actionGeometry(bar->actions()[1]);
    EXPECT_GT(file.left(), help.right()) << "the first item is the rightmost";
    EXPECT_LT(bar->width() - 1 - file.right(), 10) << "the bar starts at its right end";
    const QPoint at = file.center();
    EXPECT_EQ(bar->actionAt(at), bar->actions()[0]);
    ClickOnBar(bar, bar->actions()[0]);
    QMenu* dropDown = bar->actions()[0]->menu();
    ASSERT_TRUE(dropDown->isVisible());
    EXPECT_EQ(dropDown->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dropDown->geometry().right(), bar->mapToGlobal(file.bottomRight()).x()) << "right-aligned under the item";
    EXPECT_EQ(dropDown->geometry().top(), bar->mapToGlobal(file.bottomRight()).y() + 1);
    dropDown->close();
    QApplication::processEvents();
  }
  // Back to left to right while shown.
  Shown.Form->SetBiDiMode(bdLeftToRight);
  QApplication::processEvents();
  EXPECT_LT(Bar()->actionGeometry(Bar()->actions()[0]).left(), Bar()->actionGeometry(Bar()->actions()[1]).left());
  EXPECT_EQ(Clicks, QStringList({"文件(&F)", "文件(&F)", "文件(&F)"}));
}
