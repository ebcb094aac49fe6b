// Skinned menus: the menu bar, its drop-downs and popup menus in each shipped skin, keyboard
// navigation across the bar, items added after the bar was built, and separator tidying.
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include "skin/SkinMenu.h"
#include "skin/SkinMessages.h"
#include "skin/tests/SkinTestSupport.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

using namespace skintest;

namespace {

constexpr QRgb Magenta = 0xFFFF00FF;

QImage GrabRgb(QWidget* W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }

QRgb Rgb(TColor Colour) { return ColorToQColor(Colour).rgb(); }

QRgb ComposedPixel(const TDataSkinObject& E, Integer Frame, Integer Frames, TSize Size, QPoint P, bool Vertical = false) {
  const auto image = BuildSkinImage(TRect(0, 0, Size.cx, Size.cy), E.Image, E.Margins(), Frame, Frames, E.Tile == 1, Vertical);
  return image->Image().pixel(P) | 0xFF000000;
}

void Key(QWidget* W, int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = QString()) {
  QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers, Text);
  QApplication::sendEvent(W, &press);
  QApplication::processEvents();
}

// The MenuBar element's active frame over a whole bar.
QImage BarElement(const TDataSkinObject& E, QSize Size) {
  TBitmap strip(Size.width(), Size.height());
  const TRect whole(0, 0, Size.width(), Size.height());
  if (E.Tile == 1) DrawSkinImage(strip.Canvas(), whole, E.Image, E.Margins(), 1, 2, false, false, true);
  else DrawSkinStrip(strip.Canvas(), whole, E.Image, E.Margins(), 1, 2, false, true);
  return strip.Image().convertToFormat(QImage::Format_RGB32);
}

// Opens the form's system menu from its icon button and hands it to Look before it closes.
void LookAtSystemMenu(TSkinForm* Skinned, const std::function<void(QMenu*)>& Look) {
  TDataSkinSysButton icon("icon");
  icon.Action = 12;
  TWinSysButton button(Skinned, &icon);
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    Look(menu);
    menu->close();
  });
  Skinned->ButtonAction(button, {100, 100});
}

// Menu as it draws itself, at Size: a twin built from the same items and never shown, so that
// no painter watches it.
QImage NativeTwin(const TMenu& Menu, QSize Size) {
  std::unique_ptr<QMenu> twin = Menu.BuildMenu(Menu.Items(), nullptr);
  twin->resize(Size);
  QImage image(Size, QImage::Format_RGB32);
  twin->render(&image);
  return image;
}

// A key as the window system delivers it to Form's focused control.
void WindowKey(TCustomForm& Form, QEvent::Type Type, Qt::Key Code, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
  qt_handleKeyEvent(Form.Handle()->windowHandle(), Type, Code, Modifiers, Text);
}

TMenuItem* Item(TComponent* Owner, const char* Caption, bool Visible = true) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(QString::fromUtf8(Caption));
  item->SetVisible(Visible);
  return item;
}

}  // namespace

TEST(SkinMenus, TidyingKeepsOnlyTheLastSeparatorOfEachRunBetweenVisibleItems) {
  // '-' a separator, 's' a hidden separator, 'a' an item, 'h' a hidden item.
  struct Case { const char* items; const char* visible; };
  for (const Case& c : std::initializer_list<Case>{{"-a--b-", "010110"}, {"a-h-b", "10011"}, {"asb", "111"},
                                                   {"--", "00"}, {"a-", "10"}, {"h-a", "001"}, {"a-s-b", "10011"}}) {
    TComponent owner(nullptr);
    TMenuItem root(nullptr);
    for (const char* p = c.items; *p; ++p)
      root.Add(Item(&owner, *p == '-' || *p == 's' ? "-" : "项", *p != 's' && *p != 'h'));
    TidySeparators(&root);
    std::string got;
    for (Integer i = 0; i < root.Count(); ++i) got += root.Items(i)->Visible() ? '1' : '0';
    EXPECT_EQ(got, c.visible) << c.items;
  }
}

TEST(SkinMenus, BarDropDownsAndKeyboardInEverySkin) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TTestForm form(nullptr);
    // The first drop-down: separators first, doubled and last around two items, one disabled.
    TMenuItem* file = form.MainMenu->Items()->Items(0);
    file->Insert(0, Item(&form, "-"));
    for (const char* caption : {"-", "-", "关闭", "-"}) file->Add(Item(&form, caption));
    file->Items(file->Count() - 2)->SetEnabled(false);
    form.MainMenu->Items()->Items(2)->SetEnabled(false);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
    ASSERT_NE(bar, nullptr);
    const TSkinModel& m = session.Data->Model();

    // Separators first, doubled or last are hidden; one stays between the two items.
    std::string seps;
    for (Integer i = 0; i < file->Count(); ++i) seps += file->Items(i)->IsLine() ? (file->Items(i)->Visible() ? '1' : '0') : 'i';
    EXPECT_EQ(seps, "0i01i0");

    // An item added after the bar was built shows on it, and the new bar is skinned too.
    auto* tools = Item(&form, "工具(&T)");
    tools->Add(Item(&form, "计算器"));
    form.MainMenu->Items()->Add(tools);
    bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 5);
    QApplication::processEvents();

    // The bar's free end shows the MenuBar element's active frame.
    const QImage plain = GrabRgb(bar);
    const QImage strip = BarElement(*m.MenuBar, bar->size());
    EXPECT_EQ(plain.pixel(bar->width() - 3, bar->height() / 2), strip.pixel(bar->width() - 3, bar->height() / 2));

    // Over the bar's background a disabled item writes its caption in the system's button
    // shadow, an enabled one in MenuBarText (whose antialiased edges may pass through the
    // shadow's grey).
    for (const auto& [index, enabled] : {std::pair<int, bool>{2, false}, {3, true}}) {
      const QRect cell = bar->actionGeometry(bar->actions()[index]);
      bool shadow = false, text = false;
      for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
          const QRgb p = plain.pixel(x, y);
          if (p == strip.pixel(x, y)) continue;
          shadow |= p == Rgb(clBtnShadow);
          text |= p == Rgb(m.MenuBarText);
        }
      EXPECT_EQ(text, enabled) << index;
      if (!enabled && Rgb(m.MenuBarText) != Rgb(clBtnShadow)) {
        EXPECT_TRUE(shadow) << index;
      }
    }

    // Hot: the mouse over an item frames it in the highlight colour.
    const QRect second = bar->actionGeometry(bar->actions()[1]);
    QMouseEvent move(QEvent::MouseMove, second.center(), bar->mapToGlobal(second.center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(bar->activeAction(), bar->actions()[1]);
    EXPECT_EQ(GrabRgb(bar).pixel(second.left(), second.center().y()), Rgb(m.ButtonHilight));

    // Alt+letter opens the drop-down with that accelerator; pressed, it stays framed.
    Key(bar, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
    QMenu* fileMenu = bar->actions()[0]->menu();
    ASSERT_TRUE(fileMenu->isVisible());
    const QRect first = bar->actionGeometry(bar->actions()[0]);
    EXPECT_EQ(GrabRgb(bar).pixel(first.left(), first.center().y()), Rgb(m.ButtonHilight));

    // The drop-down: frame from MenuBackground, the selected item in MenuItem's frame 4.
    QAction* chosen = nullptr;
    for (QAction* a : fileMenu->actions())
      if (!a->isSeparator()) {
        chosen = a;
        break;
      }
    ASSERT_NE(chosen, nullptr);
    fileMenu->setActiveAction(chosen);
    const QImage drop = GrabRgb(fileMenu);
    SaveArtifact(drop, QStringLiteral("skin-menu-%1.png").arg(k));
    const QSize size = fileMenu->size();
    EXPECT_EQ(drop.pixel(1, size.height() / 2), ComposedPixel(*m.MenuBackground, 1, 1, {size.width(), size.height()}, {1, size.height() / 2}));
    const QRect r = fileMenu->actionGeometry(chosen);
    const QPoint edge(r.width() - 3, 1);
    const QRgb item = ComposedPixel(*m.MenuItem, 4, 5, {r.width(), r.height()}, edge);
    if (item != Magenta) {
      EXPECT_EQ(drop.pixel(r.topLeft() + edge), item);
    }

    // Left on the first drop-down opens the last, Right on the last the first.
    Key(fileMenu, Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), bar->actions().last());
    ASSERT_TRUE(bar->actions().last()->menu()->isVisible());
    Key(bar->actions().last()->menu(), Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), bar->actions()[0]);
    EXPECT_TRUE(fileMenu->isVisible());
    fileMenu->close();
    QApplication::processEvents();
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, EveryDropDownOfTheBarRunsItsItemsClickOnceAndOpensOnItsFirstItem) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  QStringList clicks;
  TMenuItem* top = form.MainMenu->Items();
  for (Integer i = 0; i < top->Count(); ++i) {
    TMenuItem* item = top->Items(i);
    item->OnClick = [&clicks, item](TObject*) { clicks << item->Caption(); };
    item->Add(Item(&form, "保存"));
  }
  ASSERT_NE(ShowSkinned(&form), nullptr);
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  QWindow* window = form.Handle()->windowHandle();
  // Keys as the window system delivers them to the focused window, each with the modifiers held
  // before it: Alt's own release carries Alt, its press not. Qt's bar answers that Alt too.
  const auto key = [window](QEvent::Type Type, Qt::Key Code, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
    qt_handleKeyEvent(window, Type, Code, Modifiers, Text);
  };
  const auto alone = [&](Qt::Key Code) {
    key(QEvent::KeyPress, Code, Qt::NoModifier);
    key(QEvent::KeyRelease, Code, Code == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
  };
  struct Case {
    const char* how;
    int index;
    std::function<void()> open;
  };
  // F10 and the mouse first: Alt leaves the bar holding the keyboard, as Qt's bar does.
  const Case cases[] = {
      {"F10", 0, [&] { alone(Qt::Key_F10); }},
      {"mouse", 1, [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center()); }},
      {"Alt", 0, [&] { alone(Qt::Key_Alt); }},
      {"Alt+G", 2, [&] {
         key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
         key(QEvent::KeyPress, Qt::Key_G, Qt::AltModifier, QStringLiteral("g"));
       }},
      // With a drop-down open, the mouse moved over another item closes it and opens that one's.
      {"mouse along the bar", 2, [&] {
         QMenu* first = bar->actions()[0]->menu();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
         ProcessEventsUntil([&] { return first->isVisible() && first->activeAction() && !clicks.isEmpty(); });
         clicks.clear();
         // The open drop-down holds the mouse: the window system delivers the move to its window.
         const QPoint over = bar->mapToGlobal(bar->actionGeometry(bar->actions()[2]).center());
         QTest::mouseMove(first->windowHandle(), first->windowHandle()->mapFromGlobal(over));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    clicks.clear();
    c.open();
    QMenu* dropDown = bar->actions()[c.index]->menu();
    // The click runs from the queue.
    ProcessEventsUntil([&] { return dropDown->isVisible() && dropDown->activeAction() && !clicks.isEmpty(); });
    EXPECT_EQ(clicks, QStringList({top->Items(c.index)->Caption()}));
    EXPECT_TRUE(dropDown->isVisible());
    for (const QAction* other : bar->actions())
      EXPECT_TRUE(other->menu() == dropDown || !other->menu()->isVisible());
    if (!dropDown->isVisible()) continue;
    EXPECT_EQ(dropDown->activeAction(), dropDown->actions()[0]);
    dropDown->close();
    QApplication::processEvents();
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, AltOrF10AloneOpensNoDropDownWhenItsKeysWentElsewhere) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  QStringList ran;
  TMenuItem* top = form.MainMenu->Items();
  const auto command = [&](const char* Caption, TShortCut Keys) {
    TMenuItem* item = Item(&form, Caption);
    item->SetShortCut(Keys);
    item->OnClick = [&ran, item](TObject*) { ran << item->Caption(); };
    top->Items(0)->Add(item);
    return item;
  };
  TMenuItem* refresh = command("刷新", ShortCut(VK_F1 + 9, {}));
  command("导出", ShortCut('X', {ssAlt}));
  // Who takes F10 as it goes down: the form, seeing keys first, or the focused control.
  TWinControl* takerOfF10 = nullptr;
  const TKeyEvent takeF10 = [&](TObject* Sender, Word& Key, TShiftState) {
    if (Sender == takerOfF10 && Key == VK_F1 + 9) Key = 0;
  };
  form.SetKeyPreview(true);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  // A key of Qt's own, which the form never sees.
  QShortcut mnemonic(QKeySequence(Qt::ALT | Qt::Key_Q), form.Handle());
  QObject::connect(&mnemonic, &QShortcut::activated, [&ran] { ran << QStringLiteral("Qt"); });
  QWindow* window = form.Handle()->windowHandle();
  const auto key = [window](QEvent::Type Type, Qt::Key Code, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
    qt_handleKeyEvent(window, Type, Code, Modifiers, Text);
  };
  // Each key carries the modifiers held before it, as the window system delivers it.
  const auto altWith = [&](Qt::Key Letter, const QString& Text) {
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    key(QEvent::KeyPress, Letter, Qt::AltModifier, Text);
    key(QEvent::KeyRelease, Letter, Qt::AltModifier, Text);
    key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  };
  const auto takenF10 = [&](TWinControl* Taker) {
    refresh->SetShortCut(scNone);
    takerOfF10 = Taker;
    Taker->OnKeyDown = takeF10;
    key(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    key(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    takerOfF10 = nullptr;
  };
  struct Case {
    const char* how;
    const char* runs;
    std::function<void()> keys;
  };
  const Case cases[] = {
      {"F10 runs its menu item", "刷新", [&] {
         key(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
         key(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
       }},
      {"the form takes F10 as it goes down", "", [&] { takenF10(&form); }},
      {"the focused control takes F10 as it goes down", "", [&] { takenF10(form.ActiveControl()); }},
      {"Alt+X runs its menu item", "导出", [&] { altWith(Qt::Key_X, QStringLiteral("x")); }},
      {"Alt+Q is Qt's shortcut", "Qt", [&] { altWith(Qt::Key_Q, QStringLiteral("q")); }},
      {"Alt released after the window lost the focus", "", [&] {
         key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
         QWidget other;
         other.show();
         QApplication::setActiveWindow(&other);
         QApplication::setActiveWindow(form.Handle());
         key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ran.clear();
    c.keys();
    QApplication::processEvents();
    EXPECT_EQ(ran, c.runs[0] ? QStringList({QString::fromUtf8(c.runs)}) : QStringList());
    for (QAction* action : bar->actions()) EXPECT_FALSE(action->menu() && action->menu()->isVisible());
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

// Alt and a character the form's controls leave open the bar item it marks, Shift held or not,
// and the key goes no further; a character no item has, or one with Shift while a control
// holds the mouse, opens nothing and goes on to the focused control.
TEST(SkinMenus, AltAndALetterPressesTheControlWithThatAcceleratorElseOpensTheBarItemWithIt) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(110, 90, 90, 26);
  button->SetCaption(QStringLiteral("发放(&F)"));
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 140, 120, 24);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  form.SetActiveControl(edit);
  QApplication::processEvents();
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  auto* pushButton = qobject_cast<QAbstractButton*>(button->Handle());
  ASSERT_NE(pushButton, nullptr);
  QWindow* window = form.Handle()->windowHandle();
  const auto key = [window](QEvent::Type Type, Qt::Key Code, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
    qt_handleKeyEvent(window, Type, Code, Modifiers, Text);
  };
  struct Case {
    const char* how;
    bool shift;
    Qt::Key letter;
    const char* text;
    bool capture;
    bool pressesButton;
    int opens;  // the bar item whose drop-down opens, -1 for none
  };
  const Case cases[] = {
      {"the bar's letter no control takes", false, Qt::Key_E, "e", false, false, 1},
      {"the bar's letter with Shift", true, Qt::Key_E, "E", false, false, 1},
      {"a letter no item has", false, Qt::Key_Q, "q", false, false, -1},
      {"a letter no item has, with Shift", true, Qt::Key_Q, "Q", false, false, -1},
      {"the bar's letter while a control holds the mouse", false, Qt::Key_E, "e", true, false, 1},
      {"the bar's letter with Shift while a control holds the mouse", true, Qt::Key_E, "E", true, false, -1},
      // Last: the button pressed by its accelerator stays down until it clicks.
      {"the letter of a control and of the bar", false, Qt::Key_F, "f", false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    edit->SetText({});
    SetCaptureControl(c.capture ? static_cast<TControl*>(edit) : nullptr);
    // Each key carries the modifiers held before it, as the window system delivers it.
    const Qt::KeyboardModifiers held = c.shift ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier;
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    if (c.shift) key(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    key(QEvent::KeyPress, c.letter, held, QString::fromUtf8(c.text));
    key(QEvent::KeyRelease, c.letter, held, QString::fromUtf8(c.text));
    if (c.shift) key(QEvent::KeyRelease, Qt::Key_Shift, held);
    key(QEvent::KeyRelease, Qt::Key_Alt, held & ~Qt::ShiftModifier);
    ProcessEventsUntil([&] { return c.opens >= 0 && bar->actions()[c.opens]->menu()->activeAction(); });
    SetCaptureControl(nullptr);
    // A button pressed by its accelerator is down at once and clicks a moment later.
    EXPECT_EQ(pushButton->isDown(), c.pressesButton);
    // A key that opened nothing and pressed nothing types its character.
    EXPECT_EQ(edit->Text(), c.opens < 0 && !c.pressesButton ? QString::fromUtf8(c.text) : QString());
    for (qsizetype i = 0; i < bar->actions().size(); ++i) {
      QMenu* dropDown = bar->actions()[i]->menu();
      EXPECT_EQ(dropDown->isVisible(), i == c.opens) << i;
      dropDown->close();
    }
    QApplication::processEvents();
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

// A hidden item is not on the bar: the keys move past it, the mouse cannot hit it, Alt and its
// letter open nothing, and Alt or F10 alone opens the first item shown.
// A bar item without sub-items runs its click once however it is chosen and opens no drop-down;
// an item without a caption takes no room on the bar, so the mouse never finds it.
TEST(SkinMenus, AnItemWithoutSubItemsOnlyRunsItsClickAndAnItemWithoutCaptionCannotBeHit) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TMenuItem* top = form.MainMenu->Items();
  TMenuItem* report = Item(&form, "报表(&R)");
  QStringList clicks;
  report->OnClick = [&clicks](TObject*) { clicks << QStringLiteral("报表"); };
  top->Insert(0, report);
  TMenuItem* blank = Item(&form, "");
  blank->Add(Item(&form, "打开"));
  top->Insert(1, blank);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  const auto anyOpen = [&] {
    for (const QAction* action : bar->actions())
      if (action->menu() && action->menu()->isVisible()) return true;
    return false;
  };
  QAction* blankAction = bar->actions()[1];
  ASSERT_EQ(TMenu::ItemOfAction(blankAction), blank);
  EXPECT_TRUE(bar->actionGeometry(blankAction).isEmpty());
  for (int x = 0; x < bar->width(); ++x) EXPECT_NE(bar->actionAt(QPoint(x, bar->height() / 2)), blankAction) << x;

  const auto key = [&form](QEvent::Type Type, Qt::Key Code, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
    WindowKey(form, Type, Code, Modifiers, Text);
  };
  struct Case {
    const char* how;
    std::function<void()> choose;
  };
  const Case cases[] = {
      {"mouse", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center()); }},
      {"F10", [&] {
         key(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
         key(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
       }},
      {"Alt+R", [&] {
         key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
         key(QEvent::KeyPress, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
         key(QEvent::KeyRelease, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
         key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    clicks.clear();
    c.choose();
    ProcessEventsUntil([&] { return !clicks.isEmpty(); });
    QApplication::processEvents();
    EXPECT_EQ(clicks, QStringList{QStringLiteral("报表")});
    EXPECT_FALSE(anyOpen());
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, HiddenBarItemsArePassedByTheKeysAndTheMouse) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TMenuItem* top = form.MainMenu->Items();
  top->Items(0)->SetVisible(false);
  top->Items(2)->SetVisible(false);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  const auto key = [&form](QEvent::Type Type, Qt::Key Code, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
    WindowKey(form, Type, Code, Modifiers, Text);
  };
  // The drop-down of the bar that is open, as the item it stands for.
  const auto open = [&]() -> const TMenuItem* {
    for (QAction* action : bar->actions())
      if (action->menu() && action->menu()->isVisible()) return TMenu::ItemOfAction(action);
    return nullptr;
  };
  const auto closeAll = [&] {
    for (QAction* action : bar->actions())
      if (action->menu()) action->menu()->close();
    QApplication::processEvents();
  };
  // The mouse along the whole bar finds only the items shown.
  for (int x = 0; x < bar->width(); ++x)
    if (const QAction* hit = bar->actionAt(QPoint(x, bar->height() / 2))) {
      const TMenuItem* item = TMenu::ItemOfAction(hit);
      EXPECT_TRUE(item == top->Items(1) || item == top->Items(3)) << x;
    }

  key(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  key(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
  ProcessEventsUntil([&] { return open() != nullptr; });
  EXPECT_EQ(open(), top->Items(1));
  // Left from the first item shown wraps round to the last, Right from there back to it.
  Key(bar->activeAction()->menu(), Qt::Key_Left);
  EXPECT_EQ(open(), top->Items(3));
  Key(bar->activeAction()->menu(), Qt::Key_Right);
  EXPECT_EQ(open(), top->Items(1));
  Key(bar->activeAction()->menu(), Qt::Key_Right);
  EXPECT_EQ(open(), top->Items(3));
  closeAll();

  for (const auto& [letter, text] : {std::pair<Qt::Key, const char*>{Qt::Key_F, "f"}, {Qt::Key_G, "g"}}) {
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    key(QEvent::KeyPress, letter, Qt::AltModifier, QString::fromUtf8(text));
    key(QEvent::KeyRelease, letter, Qt::AltModifier, QString::fromUtf8(text));
    key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(open(), nullptr) << text;
    closeAll();
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

// The captions an open drop-down shows, without their shortcuts.
QStringList Shown(const QMenu* DropDown) {
  QStringList shown;
  for (const QAction* action : DropDown->actions())
    if (action->isVisible()) shown << action->text().section(u'\t', 0, 0);
  return shown;
}

TEST(SkinMenus, ABarItemsClickRunsFromTheQueueWithItsDropDownOpenAndShowsWhatItChangesThere) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TMenuItem* file = form.MainMenu->Items()->Items(0);
  TMenuItem* open = file->Items(0);
  TMenuItem* save = Item(&form, "保存");
  TMenuItem* remove = Item(&form, "删除");
  file->Add(save);
  file->Add(remove);
  std::map<TMenuItem*, TAction*> actions;
  for (TMenuItem* item : {open, save, remove}) {
    actions[item] = new TAction(&form);
    actions[item]->SetCaption(item->Caption());
  }
  ASSERT_NE(ShowSkinned(&form), nullptr);
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  QMenu* dropDown = bar->actions()[0]->menu();
  // The items change directly, or through the actions they are linked to.
  const auto change = [&](const char* OpenCaption, bool SaveEnabled, bool RemoveVisible) {
    if (open->Action()) {
      actions[open]->SetCaption(QString::fromUtf8(OpenCaption));
      actions[save]->SetEnabled(SaveEnabled);
      actions[remove]->SetVisible(RemoveVisible);
    } else {
      open->SetCaption(QString::fromUtf8(OpenCaption));
      save->SetEnabled(SaveEnabled);
      remove->SetVisible(RemoveVisible);
    }
  };
  int clicks = 0;
  bool openWhenClicked = false;
  file->OnClick = [&](TObject*) {
    ++clicks;
    openWhenClicked = dropDown->isVisible();
    change("打开月度", false, false);
  };
  QWindow* window = form.Handle()->windowHandle();
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"F10", [&] {
         qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
         qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
       }},
      {"mouse", [&] { QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center()); }},
  };
  for (const bool throughActions : {false, true}) {
    for (TMenuItem* item : {open, save, remove}) item->SetAction(throughActions ? actions[item] : nullptr);
    for (const auto& [how, openIt] : ways) {
      SCOPED_TRACE(testing::Message() << how << (throughActions ? " through actions" : " directly"));
      change("打开", true, true);
      clicks = 0;
      openIt();
      ProcessEventsUntil([&] { return clicks > 0 && dropDown->activeAction(); });
      EXPECT_EQ(clicks, 1);
      EXPECT_TRUE(openWhenClicked);
      ASSERT_TRUE(dropDown->isVisible());
      EXPECT_EQ(Shown(dropDown), QStringList({"打开月度", "保存"}));
      EXPECT_FALSE(dropDown->actions()[1]->isEnabled());
      EXPECT_EQ(dropDown->activeAction(), dropDown->actions()[0]);
      dropDown->close();
      QApplication::processEvents();
    }
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, ABarMadeAgainAfterAClickWaitsForTheDropDownsTheUserMovesToAndLosesNoChoice) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TMenuItem* top = form.MainMenu->Items();
  TMenuItem* undo = Item(&form, "撤销");
  top->Items(1)->Add(undo);
  QStringList ran;
  TMenuItem* chosen = top->Items(0)->Items(0);
  chosen->OnClick = [&ran](TObject*) { ran << QStringLiteral("打开"); };
  // The file item's click adds an item to the bar itself, which is made again once no
  // drop-down of it is open.
  top->Items(0)->OnClick = [&](TObject*) {
    if (top->Count() == 4) top->Add(Item(&form, "窗口"));
  };
  ASSERT_NE(ShowSkinned(&form), nullptr);
  QWindow* window = form.Handle()->windowHandle();
  const auto openFile = [&] {
    auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    ProcessEventsUntil([&] { return top->Count() == 5 && bar->actions()[0]->menu()->activeAction(); });
    return bar;
  };

  // Right moves on to the next drop-down, where Down moves to its second item: the bar made
  // again from the queue meanwhile would close it.
  QMenuBar* bar = openFile();
  Key(bar->actions()[0]->menu(), Qt::Key_Right);
  ASSERT_EQ(form.MenuBarWidget(), bar);
  QPointer<QMenu> edit = bar->actions()[1]->menu();
  ASSERT_TRUE(edit && edit->isVisible());
  Key(edit, Qt::Key_Down);
  for (int round = 0; round < 5; ++round) QApplication::processEvents();
  ASSERT_TRUE(edit);
  EXPECT_EQ(form.MenuBarWidget(), bar);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(TMenu::ItemOfAction(edit->activeAction()), undo);
  Key(edit, Qt::Key_Escape);
  ProcessEventsUntil([&] { return form.MenuBarWidget() != bar; });
  bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions().size(), 5);

  // An item chosen from a drop-down of a bar that is made again still runs, once.
  top->Delete(4);
  bar = openFile();
  qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  ProcessEventsUntil([&] { return form.MenuBarWidget() != bar && !ran.isEmpty(); });
  for (int round = 0; round < 5; ++round) QApplication::processEvents();
  EXPECT_EQ(ran, QStringList({"打开"}));
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, BarItemsShowWhatTheirActionsSayWhenTheyChangeAndWhenTheBarIsMadeAgain) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TMenuItem* top = form.MainMenu->Items();
  auto* editAction = new TAction(&form);
  editAction->SetCaption(QStringLiteral("编辑"));
  top->Items(1)->SetAction(editAction);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  const auto barText = [&form] {
    auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
    return bar ? bar->actions()[1]->text() : QString();
  };
  ASSERT_EQ(barText(), QStringLiteral("编辑"));
  struct Case {
    const char* how;
    std::function<void()> click;  // the file item's click, with its drop-down open
    const char* shown;
  };
  const Case cases[] = {
      {"the action changes", [&] { editAction->SetCaption(QStringLiteral("修改")); }, "修改"},
      {"the action is updated as the bar is made again", [&] {
         editAction->OnUpdate = [editAction](TObject*) { editAction->SetCaption(QStringLiteral("审核")); };
         top->Add(Item(&form, "窗口"));
       }, "审核"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    bool clicked = false;
    top->Items(0)->OnClick = [&](TObject*) {
      clicked = true;
      c.click();
    };
    auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    QMenu* dropDown = bar->actions()[0]->menu();
    ProcessEventsUntil([&] { return clicked && dropDown->activeAction(); });
    Key(dropDown, Qt::Key_Escape);
    ProcessEventsUntil([&] { return barText() == QString::fromUtf8(c.shown); });
    EXPECT_EQ(barText(), QString::fromUtf8(c.shown));
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, TheSkinnedBarTakesAChangedMenuOnlyWhileTheComponentAsksForMenuUpdates) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  const TDataSkinObject& e = *session.Data->Model().MenuBar;
  // Without updates the form's new bar shows as the form draws it; once they are asked for
  // again, the next change is taken by the skinned bar.
  int count = form.MainMenu->Items()->Count();
  for (const bool update : {true, false, true}) {
    SCOPED_TRACE(update);
    session.Data->SetMenuUpdate(update);
    auto* tools = Item(&form, "工具");
    for (const char* caption : {"-", "计算器"}) tools->Add(Item(&form, caption));
    form.MainMenu->Items()->Add(tools);
    auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), ++count);
    QApplication::processEvents();
    const QPoint freeEnd(bar->width() - 3, bar->height() / 2);
    EXPECT_EQ(GrabRgb(bar).pixel(freeEnd) == BarElement(e, bar->size()).pixel(freeEnd), update);
    // Taken, the new drop-down's leading separator is tidied away.
    EXPECT_EQ(tools->Items(0)->Visible(), !update);
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

// Without menu updates the bar keeps its drop-downs as they were built; each one still opens
// with its separators tidied around the items that are visible then.
TEST(SkinMenus, EveryOpeningTidiesTheDropDownsSeparatorsAlsoWithoutMenuUpdates) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TMenuItem* file = form.MainMenu->Items()->Items(0);
  for (const char* caption : {"-", "关闭", "-", "保存", "-"}) file->Add(Item(&form, caption));
  ASSERT_NE(ShowSkinned(&form), nullptr);
  session.Data->SetMenuUpdate(false);
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  // '-' a separator, 'i' an item, as the open drop-down shows them.
  const auto shown = [&] {
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    QMenu* dropDown = bar->actions()[0]->menu();
    ProcessEventsUntil([&] { return dropDown->isVisible(); });
    std::string seen;
    for (const QAction* a : dropDown->actions())
      if (a->isVisible()) seen += a->isSeparator() ? '-' : 'i';
    Key(dropDown, Qt::Key_Escape);
    ProcessEventsUntil([&] { return !dropDown->isVisible(); });
    return seen;
  };
  // 打开 - 关闭 - 保存 -, then 关闭 hidden (a doubled separator), then 打开 hidden too (a leading one).
  struct Case { Integer Hide; const char* Shown; };
  for (const Case& C : std::initializer_list<Case>{{-1, "i-i-i"}, {2, "i-i"}, {0, "i"}}) {
    for (Integer i = 0; i < file->Count(); ++i)
      if (file->Items(i)->IsLine()) file->Items(i)->SetVisible(true);
    if (C.Hide >= 0) file->Items(C.Hide)->SetVisible(false);
    EXPECT_EQ(shown(), C.Shown) << C.Hide;
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

// A right-to-left menu turned on while the skinned form is shown: the skinned bar paints its
// items from the right, the mouse finds them there, and a press on the rightmost item opens
// the first item's drop-down right-aligned under it.
TEST(SkinMenus, ARightToLeftMenuPaintsAndHitsTheSkinnedBarMirrored) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  form.MainMenu->SetBiDiMode(bdRightToLeft);
  QApplication::processEvents();
  auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
  ASSERT_NE(bar, nullptr);
  const TSkinModel& m = session.Data->Model();
  const QRect first = bar->actionGeometry(bar->actions()[0]), second = bar->actionGeometry(bar->actions()[1]);
  EXPECT_GT(first.left(), second.right()) << "the first item is the rightmost";
  EXPECT_LT(bar->width() - 1 - first.right(), 20);
  // The bar's free end is now at its left: the MenuBar element shows there, nothing written over it.
  const QImage strip = BarElement(*m.MenuBar, bar->size());
  const QPoint freeEnd(3, bar->height() / 2);
  EXPECT_EQ(GrabRgb(bar).pixel(freeEnd), strip.pixel(freeEnd));
  // The mouse over the rightmost item makes the first item hot, framed where it now lies.
  QMouseEvent move(QEvent::MouseMove, first.center(), bar->mapToGlobal(first.center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  EXPECT_EQ(bar->activeAction(), bar->actions()[0]);
  EXPECT_EQ(GrabRgb(bar).pixel(first.left(), first.center().y()), Rgb(m.ButtonHilight));
  QTest::mousePress(bar, Qt::LeftButton, {}, first.center());
  QMenu* dropDown = bar->actions()[0]->menu();
  ProcessEventsUntil([&] { return dropDown->isVisible(); });
  EXPECT_EQ(dropDown->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(dropDown->geometry().right(), bar->mapToGlobal(first.bottomRight()).x()) << "right-aligned under the item";
  Key(dropDown, Qt::Key_Escape);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, PopupMenusAreSkinnedOnlyWhileTheSkinIsOnAndHasTheElement) {
  TSkinSession session(2);
  TTestForm form(nullptr);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  TPopupMenu popup(&form);
  for (const char* caption : {"复制", "-", "粘贴"}) popup.Items()->Add(Item(&form, caption));
  const TSkinModel& m = session.Data->Model();
  QSize size;
  auto showAndGrab = [&] {
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    const QImage image = GrabRgb(menu.get());
    size = menu->size();
    menu->close();
    return image.pixel(1, size.height() / 2);
  };
  const QRgb skinned = showAndGrab();
  const QRgb expected = ComposedPixel(*m.MenuBackground, 1, 1, {size.width(), size.height()}, {1, size.height() / 2});
  EXPECT_EQ(skinned, expected);
  // Switched off, a popup draws its own frame; so does one of a skin without the element.
  session.Manager()->SetEnabled(false);
  EXPECT_NE(showAndGrab(), expected);
  session.Manager()->SetEnabled(true);
  session.Data->Model().MenuBackground.reset();
  EXPECT_NE(showAndGrab(), expected);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, TheSystemMenuShowsItsGlyphsAndIsSkinnedOnlyWithItsSwitch) {
  std::map<bool, int> widths;
  for (bool systemMenu : {true, false}) {
    SCOPED_TRACE(systemMenu);
    TSkinSession session(1);
    TSkinControlTypes types = session.Data->SkinControls();
    if (!systemMenu) types.Exclude(xcSystemMenu);
    session.Data->SetSkinControls(types);
    TTestForm form(nullptr);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    QStringList glyphs;
    bool skinnedPopup = false;
    bool plainItems = false;
    LookAtSystemMenu(skinned, [&](QMenu* Menu) {
      skinnedPopup = TSkinPopMenu::IsSkinned(Menu);
      for (QAction* a : Menu->actions())
        if (!a->isSeparator()) glyphs << QStringLiteral("%1:%2").arg(a->text().simplified()).arg(a->icon().isNull() ? "none" : "glyph");
      const QImage image = GrabRgb(Menu);
      const QSize size = Menu->size();
      const QRect inside(3, 3, size.width() - 6, size.height() - 6);
      plainItems = image.copy(inside) == NativeTwin(*skinned->SystemMenuPopup(), size).copy(inside);
      widths[systemMenu] = size.width();
    });
    EXPECT_EQ(glyphs, QStringList({"Restore:glyph", "Maximize:glyph", "Minimize:glyph", "Close Alt+F4:glyph"}));
    EXPECT_EQ(skinnedPopup, systemMenu);
    // Without the switch the items are neither drawn nor measured by the skin.
    EXPECT_EQ(plainItems, !systemMenu);
    // Once it closed, other popups follow the popup switch again.
    EXPECT_EQ(session.Manager()->PopupKind(), TSkinManage::pkPopup);
  }
  EXPECT_GT(widths[true], widths[false]);
}

TEST(SkinMenus, TheSystemMenuLeavesOutTheBoxesTheWindowHasAndTagsItsItemsByTheirGlyphs) {
  struct Case { TFormBorderStyle style; QStringList items; };
  for (const Case& c : {Case{bsSizeable, {"Restore:0", "Maximize:1", "Minimize:2", "-", "Close Alt+F4:3"}},
                        Case{bsDialog, {"Restore:0", "-", "Close Alt+F4:3"}}}) {
    SCOPED_TRACE(c.style);
    TSkinSession session(1);
    TTestForm form(nullptr);
    form.SetBorderStyle(c.style);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    QStringList items;
    LookAtSystemMenu(skinned, [&](QMenu* Menu) {
      for (QAction* a : Menu->actions()) {
        const TMenuItem* item = TMenu::ItemOfAction(a);
        if (!item) {
          items << QStringLiteral("-");
          continue;
        }
        items << QStringLiteral("%1:%2").arg(a->text().simplified()).arg(item->Tag());
        EXPECT_EQ(item->ImageIndex(), item->Tag());
      }
    });
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, TheHoverTimerLeavesTheHotCaptionButtonAloneWhileADropDownOfTheBarIsOpen) {
  TSkinSession session(3);
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  GrabRgb(form.Handle());  // lays the caption buttons out
  const TWinSysButton* close = nullptr;
  for (const auto& b : skinned->CaptionButtons())
    if (b->SkinButton->Action == 0 && b->Visible) close = b.get();
  ASSERT_NE(close, nullptr);
  const auto moveTo = [&form](QPoint P) {
    QCursor::setPos(form.Handle()->mapToGlobal(P));
    QApplication::processEvents();
  };
  // From the client area, so that the cursor really moves onto the button, with no mouse button
  // held down: a drop-down opened by a press elsewhere leaves it down.
  QTest::mouseRelease(form.Handle(), Qt::LeftButton, {}, QPoint(form.Width() / 2, form.Height() / 2));
  moveTo(QPoint(form.Width() / 2, form.Height() / 2));
  moveTo(QPoint((close->Rect.Left + close->Rect.Right) / 2, (close->Rect.Top + close->Rect.Bottom) / 2));
  ASSERT_EQ(skinned->HotObject(), close);
  QWindow* window = form.Handle()->windowHandle();
  qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
  QMenu* dropDown = qobject_cast<QMenuBar*>(form.MenuBarWidget())->actions()[0]->menu();
  ProcessEventsUntil([&] { return dropDown->isVisible(); });
  ASSERT_TRUE(dropDown->isVisible());
  moveTo(QPoint(form.Width() / 2, form.Height() / 2));
  // The timer's ticks, each as the 250 ms timer runs it.
  skinned->HoverTimerTick();
  EXPECT_EQ(skinned->HotObject(), close);
  EXPECT_EQ(close->State, TNCObject::stHot);
  dropDown->close();
  QApplication::processEvents();
  skinned->HoverTimerTick();
  EXPECT_EQ(skinned->HotObject(), nullptr);
  EXPECT_EQ(close->State, TNCObject::stNormal);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, CloseChosenFromTheSystemMenuStopsTheHoverTimerAndThenClosesTheWindow) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  form.Perform(CM_ACTIVATE);
  ASSERT_TRUE(skinned->HoverTimerActive());
  // The item is clicked as the menu clicks it once closed: a popup shown on the offscreen
  // platform takes the activation from the form, which stops the timer by itself.
  TPopupMenu* menu = skinned->SystemMenuPopup();
  ASSERT_NE(menu, nullptr);
  TMenuItem* close = nullptr;
  for (Integer i = 0; i < menu->Items()->Count(); ++i)
    if (menu->Items()->Items(i)->Tag() == 3) close = menu->Items()->Items(i);
  ASSERT_NE(close, nullptr);
  close->Click();
  // The timer stops at once; the window closes when the posted message is handled.
  EXPECT_FALSE(skinned->HoverTimerActive());
  EXPECT_TRUE(form.Visible());
  ProcessEventsUntil([&] { return !form.Visible(); });
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, TheSystemMenuIsMadeOnceSkinnedAndOffersOnlyTheStatesTheWindowIsNotIn) {
  // Menus opened apart in time: a second opening within the double-click time would close the form.
  TManualClock clock;
  TClock::SetCurrent(&clock);
  TScopeGuard systemClock([] { TClock::SetCurrent(nullptr); });
  for (const bool systemMenu : {true, false}) {
    SCOPED_TRACE(systemMenu);
    TSkinSession session(1);
    TTestForm form(nullptr);
    if (!systemMenu) form.SetBorderIcons({});
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    TPopupMenu* made = skinned->SystemMenuPopup();
    ASSERT_EQ(made != nullptr, systemMenu);
    if (!made) continue;
    EXPECT_EQ(made->Tag(), 33333);
    // Each request shows the menu made at the attach, its items enabled for the state now.
    auto enabled = [&] {
      clock.Advance(10000);
      QStringList items;
      LookAtSystemMenu(skinned, [&](QMenu* Menu) {
        for (QAction* a : Menu->actions())
          if (!a->isSeparator()) items << QStringLiteral("%1:%2").arg(a->text().simplified().section(u' ', 0, 0)).arg(a->isEnabled());
      });
      EXPECT_EQ(skinned->SystemMenuPopup(), made);
      return items;
    };
    EXPECT_EQ(enabled(), QStringList({"Restore:0", "Maximize:1", "Minimize:1", "Close:1"}));
    form.Perform(WM_SYSCOMMAND, SC_MAXIMIZE);
    QApplication::processEvents();
    EXPECT_EQ(enabled(), QStringList({"Restore:1", "Maximize:0", "Minimize:1", "Close:1"}));
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, OnlyTheFormsOwnPopupMenusOutsideTheDisableTagHaveSkinnedItems) {
  TSkinSession session(2);
  TTestForm form(nullptr);
  TTestForm unskinned(nullptr);
  struct Case { TComponent* owner; Integer tag; bool skinnedItems; };
  const Integer disableTag = session.Data->DisableTag();
  for (const Case& c : {Case{&form, 0, true}, Case{&form, disableTag, false}, Case{&unskinned, 0, false}, Case{nullptr, 0, false}}) {
    SCOPED_TRACE(QStringLiteral("owned %1, tag %2").arg(c.owner == &form).arg(c.tag).toStdString());
    TPopupMenu popup(c.owner);
    popup.SetTag(c.tag);
    for (const char* caption : {"复制", "粘贴"}) popup.Items()->Add(Item(&form, caption));
    ASSERT_NE(ShowSkinned(&form), nullptr);
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    const QImage image = GrabRgb(menu.get());
    const QSize size = menu->size();
    menu->close();
    // The frame is the skin's in every case; the items are the menu's own unless the form draws them.
    EXPECT_EQ(image.pixel(1, size.height() / 2),
              ComposedPixel(*session.Data->Model().MenuBackground, 1, 1, {size.width(), size.height()}, {1, size.height() / 2}));
    const QRect inside(3, 3, size.width() - 6, size.height() - 6);
    EXPECT_EQ(image.copy(inside) == NativeTwin(popup, size).copy(inside), !c.skinnedItems);
  }
  EXPECT_EQ(session.Exceptions, QStringList());
}

// A rich-edit form of another library draws its own popup menus; its main menu's drop-downs
// still follow the skin's menu-item switch, as any form's do.
TEST(SkinMenus, ARichEditFormKeepsItsPopupMenusButNotItsMainMenusDropDowns) {
  class TRichEditForm : public TTestForm {
  public:
    using TTestForm::TTestForm;
    String ClassName() const override { return QStringLiteral("TwwRichEditForm"); }
  };
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich ? "rich-edit form" : "plain form");
    TSkinSession session(2);
    session.Data->SetSkinControls((session.Data->SkinControls() - TSkinControlTypes{xcMainMenu}) +
                                  TSkinControlTypes{xcMenuItem});
    std::unique_ptr<TTestForm> form = rich ? std::make_unique<TRichEditForm>(nullptr) : std::make_unique<TTestForm>(nullptr);
    TPopupMenu popup(form.get());
    popup.Items()->Add(Item(form.get(), "复制"));
    TSkinForm* skinned = ShowSkinned(form.get());
    ASSERT_NE(skinned, nullptr);
    TMenuItem* dropDownItem = form->MainMenu->Items()->Items(0)->Items(0);
    EXPECT_TRUE(bool(dropDownItem->OnMeasureItem));
    EXPECT_EQ(skinned->MenuOfDrawnItem(dropDownItem), form->MainMenu);
    TMenuItem* popupItem = popup.Items()->Items(0);
    EXPECT_EQ(bool(popupItem->OnMeasureItem), !rich);
    EXPECT_EQ(skinned->MenuOfDrawnItem(popupItem) != nullptr, !rich);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, NoItemKeepsTheMeasuringOfASkinnedFormThatIsGone) {
  // The form's measuring must go with it even when the popup would no longer be skinned.
  struct Case { const char* name; bool tagDisabled; bool popupElementDropped; bool managerFreed; };
  for (const Case& c : {Case{"tag disabled, skin component freed", true, false, false},
                        Case{"popup element dropped, skin component freed", false, true, false},
                        Case{"tag disabled, manager freed", true, false, true},
                        Case{"nothing changed, manager freed", false, false, true}}) {
    SCOPED_TRACE(c.name);
    TSkinSession session(2);
    TTestForm form(nullptr);
    TPopupMenu popup(&form);
    TPopupMenu plain(nullptr);
    for (const char* caption : {"复制", "粘贴"}) {
      popup.Items()->Add(Item(&form, caption));
      plain.Items()->Add(Item(&form, caption));
    }
    ASSERT_NE(ShowSkinned(&form), nullptr);
    ASSERT_TRUE(popup.Items()->Items(0)->OnMeasureItem);
    if (c.tagDisabled) popup.SetTag(session.Data->DisableTag());
    if (c.popupElementDropped) session.Data->SetSkinControls(session.Data->SkinControls() - TSkinControlTypes{xcPopupMenu});
    if (c.managerFreed) TSkinManage::Shutdown();
    else session.Data.reset();
    ASSERT_TRUE(!session.Manager() || !session.Manager()->SkinnedFormOf(&form));
    for (Integer i = 0; i < popup.Items()->Count(); ++i) ASSERT_FALSE(popup.Items()->Items(i)->OnMeasureItem) << i;
    // Shown, the menu measures its items as one never skinned.
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(menu->sizeHint(), plain.BuildMenu(plain.Items(), nullptr)->sizeHint());
    menu->close();
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, APopupMenuTheFormGetsAfterItWasSkinnedIsMeasuredForTheSkinnedDrawing) {
  // A form with its frame skinned or only its controls; the popup menu is shown as it is, or
  // first the skin is re-applied.
  for (const bool frame : {true, false})
    for (const bool reApplied : {false, true}) {
      SCOPED_TRACE(testing::Message() << frame << " " << reApplied);
      TSkinSession session(2);
      if (!frame) session.Data->SetSkinControls(session.Data->SkinControls() - TSkinControlTypes{xcMainMenu});
      TTestForm form(nullptr);
      TSkinForm* skinned = ShowSkinned(&form);
      ASSERT_NE(skinned, nullptr);
      ASSERT_EQ(skinned->FrameSkinned(), frame);
      TPopupMenu popup(&form);
      TPopupMenu plain(nullptr);
      for (const char* caption : {"复制", "粘贴"}) {
        popup.Items()->Add(Item(&form, caption));
        plain.Items()->Add(Item(&form, caption));
      }
      if (reApplied) {
        session.Data->ReApply();
        ASSERT_EQ(session.Manager()->PendingCommand(), TSkinManage::cmReApply);
        session.Manager()->TimerTick();
        // Only a form whose frame is skinned takes its popup menus again when re-applied; the
        // other measures them when they are shown.
        EXPECT_EQ(bool(popup.Items()->Items(0)->OnMeasureItem), frame);
      }
      std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
      menu->popup(form.Handle()->mapToGlobal(QPoint(40, 60)));
      QApplication::processEvents();
      ASSERT_TRUE(TSkinPopMenu::Of(menu.get())) << "the form draws the items";
      // Each item makes room for the skin's glyph column beside the menu's own measure.
      const TSkinModel& m = session.Data->Model();
      const Integer leftWidth = m.MenuItem ? m.MenuItem->LeftWidth : 0;
      EXPECT_EQ(menu->width(), plain.BuildMenu(plain.Items(), nullptr)->sizeHint().width() + leftWidth + 35);
      menu->close();
      EXPECT_EQ(session.Exceptions, QStringList());
    }
}

TEST(SkinMenus, APopupMenuShownAgainWithItsItemsMeasuredLeavesTheFormsOtherMenusAlone) {
  TSkinSession session(2);
  TTestForm form(nullptr);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  TPopupMenu first(&form), later(&form), plain(nullptr);
  first.Items()->Add(Item(&form, "复制"));
  plain.Items()->Add(Item(&form, "粘贴"));
  auto show = [](TPopupMenu& Popup) {
    std::unique_ptr<QMenu> menu = Popup.BuildMenu(Popup.Items(), nullptr);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    const int width = menu->width();
    menu->close();
    return width;
  };
  show(first);
  ASSERT_TRUE(first.Items()->Items(0)->OnMeasureItem);
  // A menu the form got since: the first menu, shown again, finds its items measured and
  // looks no further.
  later.Items()->Add(Item(&form, "粘贴"));
  show(first);
  EXPECT_FALSE(later.Items()->Items(0)->OnMeasureItem);
  // Shown itself, the later menu is measured for the skinned drawing.
  const TSkinModel& m = session.Data->Model();
  const Integer leftWidth = m.MenuItem ? m.MenuItem->LeftWidth : 0;
  EXPECT_EQ(show(later), plain.BuildMenu(plain.Items(), nullptr)->sizeHint().width() + leftWidth + 35);
  EXPECT_TRUE(later.Items()->Items(0)->OnMeasureItem);
  EXPECT_EQ(session.Exceptions, QStringList());
}

namespace {

// The columns of the item rectangle R that carry ink: a pixel that differs from the item's
// top row in its column (menu backgrounds change across, not down, an item).
std::vector<bool> InkColumns(const QImage& Image, const QRect& R) {
  std::vector<bool> ink(size_t(R.width()), false);
  for (int x = R.left(); x <= R.right(); ++x) {
    const QColor top(Image.pixel(x, R.top()));
    for (int y = R.top() + 2; y <= R.bottom() - 2 && !ink[size_t(x - R.left())]; ++y) {
      const QColor p(Image.pixel(x, y));
      ink[size_t(x - R.left())] = std::abs(p.red() - top.red()) + std::abs(p.green() - top.green()) + std::abs(p.blue() - top.blue()) > 90;
    }
  }
  return ink;
}

// How much ink the item rectangle R carries: the summed difference of its pixels from the
// item's top row in their column.
long InkAmount(const QImage& Image, const QRect& R) {
  long amount = 0;
  for (int x = R.left(); x <= R.right(); ++x) {
    const QColor top(Image.pixel(x, R.top()));
    for (int y = R.top() + 2; y <= R.bottom() - 2; ++y) {
      const QColor p(Image.pixel(x, y));
      amount += std::abs(p.red() - top.red()) + std::abs(p.green() - top.green()) + std::abs(p.blue() - top.blue());
    }
  }
  return amount;
}

}  // namespace

TEST(SkinMenus, LongCaptionsAndTheirShortcutsDrawWholeInEverySkin) {
  for (int k = 1; k <= 5; ++k) {
    // The skin's own margin, and a wide one that items measured by the menu's style alone lack.
    for (Integer leftWidth : {-1, 40}) {
      SCOPED_TRACE(QStringLiteral("skin %1, margin %2").arg(k).arg(leftWidth).toStdString());
      TSkinSession session(k);
      if (leftWidth >= 0) session.Data->Model().MenuItem->LeftWidth = leftWidth;
      TTestForm form(nullptr);
      TPopupMenu popup(&form);
      const QString longCaption = QStringLiteral("把本月全部工资条导出到电子表格");
      for (TMenuItem* parent : {popup.Items(), form.MainMenu->Items()->Items(0)}) {
        parent->Add(Item(&form, "复制"));
        TMenuItem* longItem = Item(&form, "");
        longItem->SetCaption(longCaption);
        longItem->SetShortCut(ShortCut(VK_F1 + 11, {ssCtrl, ssShift}));
        parent->Add(longItem);
      }
      ASSERT_NE(ShowSkinned(&form), nullptr);
      auto* bar = qobject_cast<QMenuBar*>(form.MenuBarWidget());
      ASSERT_NE(bar, nullptr);
      std::unique_ptr<QMenu> popupMenu = popup.BuildMenu(popup.Items(), nullptr);
      for (QMenu* menu : {popupMenu.get(), bar->actions()[0]->menu()}) {
        menu->popup(QPoint(100, 100));
        QApplication::processEvents();
        QAction* longAction = nullptr;
        for (QAction* a : menu->actions())
          if (a->text().startsWith(longCaption)) longAction = a;
        ASSERT_NE(longAction, nullptr);
        const QRect r = menu->actionGeometry(longAction);
        const QImage image = GrabRgb(menu);
        menu->close();
        const std::vector<bool> ink = InkColumns(image, r);
        // Nothing reaches the item's right end, and the caption (after the glyph column) stays
        // clear of the shortcut.
        for (int x = r.width() - 10; x < r.width(); ++x) EXPECT_FALSE(ink[size_t(x)]) << x;
        const Integer captionStart = 1 + session.Data->Model().MenuItem->LeftWidth + 16 + 3;
        const auto first = std::find(ink.begin() + captionStart, ink.end(), true), last = std::find(ink.rbegin(), ink.rend(), true).base();
        ASSERT_LT(first, last);
        int gap = 0, widest = 0;
        for (auto it = first; it != last; ++it) {
          gap = *it ? 0 : gap + 1;
          widest = std::max(widest, gap);
        }
        EXPECT_GE(widest, 8);
      }
      EXPECT_EQ(session.Exceptions, QStringList());
    }
  }
}

TEST(SkinMenus, RightToLeftMenusAreMirroredAndCheckedGlyphsSitOnASunkenSquare) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TTestForm form(nullptr);
    // A glyph with a blue middle and a see-through rim.
    TImageList images(&form);
    images.SetSize(16, 16);
    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph.Canvas()->Brush()->SetColor(clBlue);
    glyph.Canvas()->FillRect(TRect(4, 4, 12, 12));
    images.AddMasked(&glyph, clWhite);
    TPopupMenu popup(&form);
    popup.SetImages(&images);
    for (const char* caption : {"打开", "保存"}) {
      TMenuItem* item = Item(&form, caption);
      item->SetImageIndex(0);
      popup.Items()->Add(item);
    }
    popup.Items()->Items(0)->SetChecked(true);
    ASSERT_NE(ShowSkinned(&form), nullptr);
    const Integer leftWidth = session.Data->Model().MenuItem->LeftWidth;
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
      SCOPED_TRACE(mode);
      popup.SetBiDiMode(mode);
      std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
      menu->popup(QPoint(100, 100));
      QApplication::processEvents();
      const QImage image = GrabRgb(menu.get());
      for (int index : {0, 1}) {
        const QRect r = menu->actionGeometry(menu->actions()[index]);
        const int top = r.top() + (r.height() - 16) / 2;
        const int leftSquare = r.left() + 1 + leftWidth, rightSquare = r.right() - leftWidth - 16;
        const int square = mode == bdRightToLeft ? rightSquare : leftSquare;
        const int other = mode == bdRightToLeft ? leftSquare : rightSquare;
        EXPECT_EQ(image.pixel(square + 8, top + 8), Rgb(clBlue)) << index;
        EXPECT_NE(image.pixel(other + 8, top + 8), Rgb(clBlue)) << index;
        // The checked item's glyph sits on a sunken square: its top-left edge in shadow.
        EXPECT_EQ(image.pixel(square, top + 8) == Rgb(clBtnShadow), index == 0) << index;
      }
      menu->close();
    }
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, TheDefaultItemIsDrawnBoldInEverySkin) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TTestForm form(nullptr);
    TPopupMenu popup(&form);
    popup.Items()->Add(Item(&form, "复制"));
    for (int i = 0; i < 2; ++i) popup.Items()->Add(Item(&form, "导出工资条"));
    popup.Items()->Items(2)->SetDefault(true);
    ASSERT_NE(ShowSkinned(&form), nullptr);
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    menu->setActiveAction(nullptr);
    const QImage image = GrabRgb(menu.get());
    // The same caption carries more ink in bold.
    auto ink = [&](int Index) { return InkAmount(image, menu->actionGeometry(menu->actions()[Index])); };
    const long plain = ink(1), bold = ink(2);
    menu->close();
    EXPECT_GT(bold, plain * 11 / 10);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, WithoutAMainFormComponentPopupsTakeTheLookOfTheFirstComponent) {
  TSkinSession session(2);
  // A program whose one skin component skins its dialogs only.
  session.Manager()->UnregisterComponent(session.Data.get());
  session.Data->SetSkinFormtype(sfDialog);
  session.Manager()->RegisterComponent(session.Data.get());
  ASSERT_EQ(session.Manager()->MainComponent(), nullptr);
  TTestForm form(nullptr);
  form.Show();
  QApplication::processEvents();
  TPopupMenu popup(&form);
  for (const char* caption : {"复制", "-", "粘贴"}) popup.Items()->Add(Item(&form, caption));
  std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
  menu->popup(QPoint(100, 100));
  QApplication::processEvents();
  EXPECT_TRUE(TSkinPopMenu::IsSkinned(menu.get()));
  const QImage image = GrabRgb(menu.get());
  const QSize size = menu->size();
  menu->close();
  EXPECT_EQ(image.pixel(1, size.height() / 2),
            ComposedPixel(*session.Data->Model().MenuBackground, 1, 1, {size.width(), size.height()}, {1, size.height() / 2}));
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinMenus, WithoutAMenuItemElementItemsLieOnTheMenuColourAndSeparatorsAreEtchedLines) {
  // With the skin's menu background round them, and without it (the frame is then the menu's own).
  for (const bool background : {true, false}) {
    SCOPED_TRACE(background);
    TSkinSession session(2);
    TTestForm form(nullptr);
    ASSERT_NE(ShowSkinned(&form), nullptr);
    TSkinModel& m = session.Data->Model();
    m.MenuItem.reset();
    if (!background) m.MenuBackground.reset();
    TPopupMenu popup(&form);
    for (const char* caption : {"复制", "-", "粘贴"}) popup.Items()->Add(Item(&form, caption));
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    // An action captioned "-" that is no separator shows its text, not a line.
    QAction* dash = menu->addAction(QStringLiteral("-"));
    // A right-click on the form opens the menu as the program's popups open.
    menu->popup(form.Handle()->mapToGlobal(QPoint(40, 60)));
    QApplication::processEvents();
    const QImage image = GrabRgb(menu.get());
    const QSize size = menu->size();
    if (!background) {
      EXPECT_EQ(image.pixel(0, size.height() / 2), NativeTwin(popup, size).pixel(0, size.height() / 2));
    }
    QAction* separator = menu->actions().at(1);
    ASSERT_TRUE(separator->isSeparator());
    const QRect g = menu->actionGeometry(separator);
    ASSERT_GT(g.height(), 5);
    const int x = g.center().x();
    // The separator's text "-" has the rectangle of a caption, centred in the item at the
    // height the menu's font gives it; its etched line lies 4 pixels below that rectangle's
    // top: the shadow row, then the light row, the menu colour round them.
    TBitmap scratch(1, 1);
    scratch.Canvas()->Font()->SetName(menu->font().family());
    scratch.Canvas()->Font()->SetSize(menu->font().pointSize());
    TRect measured(0, 0, 100, 0);
    DrawText(scratch.Canvas(), QStringLiteral("-"), measured, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
    const int line = g.top() + (g.height() - measured.Height()) / 2 + 4;
    ASSERT_GE(line, g.top());
    ASSERT_LT(line + 1, g.top() + g.height());
    for (int y = g.top(); y <= g.bottom(); ++y) {
      const QRgb expected = y == line ? Rgb(clBtnShadow) : y == line + 1 ? Rgb(clBtnHighlight) : Rgb(m.Menu);
      EXPECT_EQ(image.pixel(x, y), expected) << y - g.top();
    }
    const QRect first = menu->actionGeometry(menu->actions().at(0));
    EXPECT_EQ(image.pixel(first.right() - 2, first.top() + 1), Rgb(m.Menu));
    const QRect dashed = menu->actionGeometry(dash);
    // (The menu's own frame may run along the bottom of the last item.)
    for (int y = dashed.top(); y < dashed.bottom(); ++y) EXPECT_EQ(image.pixel(x, y), Rgb(m.Menu)) << y;
    menu->close();
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, GlyphSquaresTakeTheWidthOfTheMenusImagesAndCheckMarksTheButtonTextColour) {
  // Image list width (0: none), checked; the glyph square is as wide as the images, and at
  // least 16 pixels for a checked item.
  struct Case { int imageWidth; bool checked; int side; };
  for (const Case& c : {Case{24, false, 24}, Case{12, false, 12}, Case{12, true, 16}, Case{0, true, 16}}) {
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE(QStringLiteral("skin %1, images %2, checked %3").arg(k).arg(c.imageWidth).arg(c.checked).toStdString());
      TSkinSession session(k);
      TSkinModel& m = session.Data->Model();
      m.MenuText = RGB(255, 0, 0);
      TTestForm form(nullptr);
      ASSERT_NE(ShowSkinned(&form), nullptr);
      TImageList images(&form);
      TPopupMenu popup(&form);
      TMenuItem* item = Item(&form, "工资");
      if (c.imageWidth > 0) {
        images.SetSize(c.imageWidth, c.imageWidth);
        TBitmap glyph(c.imageWidth, c.imageWidth);
        glyph.Canvas()->Brush()->SetColor(clBlue);
        glyph.Canvas()->FillRect(TRect(0, 0, c.imageWidth, c.imageWidth));
        images.Add(&glyph, nullptr);
        popup.SetImages(&images);
        item->SetImageIndex(0);
      }
      item->SetChecked(c.checked);
      popup.Items()->Add(item);
      std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
      menu->popup(QPoint(100, 100));
      QApplication::processEvents();
      menu->setActiveAction(nullptr);
      const QImage image = GrabRgb(menu.get());
      menu->close();
      const QRect r = menu->actionGeometry(menu->actions().at(0));
      const int squareLeft = r.left() + 1 + m.MenuItem->LeftWidth, squareTop = r.top() + 1;
      if (c.imageWidth > 0) {
        EXPECT_EQ(image.pixel(squareLeft + c.imageWidth - 3, squareTop + 6), Rgb(clBlue));
      } else {
        // The check mark is drawn in the button text colour, not in the menu's text colour.
        bool buttonText = false, menuText = false;
        for (int y = squareTop; y < squareTop + 16; ++y)
          for (int x = squareLeft; x < squareLeft + 16; ++x) {
            buttonText |= image.pixel(x, y) == Rgb(clBtnText);
            menuText |= image.pixel(x, y) == Rgb(m.MenuText);
          }
        EXPECT_TRUE(buttonText);
        EXPECT_FALSE(menuText);
      }
      // The caption, in the menu's (red) text colour, starts 3 pixels after the square.
      const auto reddish = [&](int X) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
          const QRgb p = image.pixel(X, y);
          if (qRed(p) - std::max(qGreen(p), qBlue(p)) > 60) return true;
        }
        return false;
      };
      const int captionStart = r.left() + 1 + m.MenuItem->LeftWidth + c.side + 3;
      int first = r.left();
      while (first <= r.right() && !reddish(first)) ++first;
      EXPECT_GE(first, captionStart);
      EXPECT_LE(first, captionStart + 2);
      EXPECT_EQ(session.Exceptions, QStringList());
    }
  }
}

TEST(SkinMenus, ASeparatorCoversItsWholeItemWithTheLowestRowsOfTheSeparatorFrame) {
  // A MenuItem strip of 5 frames, 12 wide: the separator frame (the second) has red ends 3
  // wide, a green middle, and yellow rows above its lowest 4 when it is higher than they are.
  // Frames lower and higher than a separator item.
  for (const int frameHeight : {4, 40}) {
    SCOPED_TRACE(frameHeight);
    TSkinSession session(2);
    TSkinModel& m = session.Data->Model();
    QImage strip(5 * 12, frameHeight, QImage::Format_RGB32);
    strip.fill(Magenta);
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 12; x < 24; ++x)
        strip.setPixel(x, y, y < frameHeight - 4 ? 0xFFFFFF00 : x < 15 ? 0xFFFF0000 : x >= 21 ? 0xFF0000FF : 0xFF00FF00);
    m.MenuItem->Image.SetImage(strip);
    m.MenuItem->LeftWidth = m.MenuItem->RightWidth = 3;
    TTestForm form(nullptr);
    ASSERT_NE(ShowSkinned(&form), nullptr);
    TPopupMenu popup(&form);
    for (const char* caption : {"复制", "-", "粘贴"}) popup.Items()->Add(Item(&form, caption));
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    const QImage image = GrabRgb(menu.get());
    menu->close();
    const QRect g = menu->actionGeometry(menu->actions().at(1));
    ASSERT_LT(g.height(), 40);
    for (int y = g.top(); y <= g.bottom(); ++y) {
      // A higher frame gives its lowest rows: yellow above the lowest 4; a lower one is stretched.
      const bool yellow = frameHeight > g.height() && g.bottom() - y >= 4;
      EXPECT_EQ(image.pixel(g.left() + 1, y), yellow ? 0xFFFFFF00 : 0xFFFF0000) << y - g.top();
      EXPECT_EQ(image.pixel(g.center().x(), y), yellow ? 0xFFFFFF00 : 0xFF00FF00) << y - g.top();
      EXPECT_EQ(image.pixel(g.right() - 1, y), yellow ? 0xFFFFFF00 : 0xFF0000FF) << y - g.top();
    }
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

namespace {

// A 16 x 16 glyph: a Colour block in the middle on a white rim, white being see-through.
std::unique_ptr<TBitmap> Glyph(TColor Colour) {
  auto glyph = std::make_unique<TBitmap>(16, 16);
  glyph->Canvas()->Brush()->SetColor(clWhite);
  glyph->Canvas()->FillRect(TRect(0, 0, 16, 16));
  glyph->Canvas()->Brush()->SetColor(Colour);
  glyph->Canvas()->FillRect(TRect(4, 4, 12, 12));
  return glyph;
}

// The colour in the middle of the glyph square of Action's item as Menu shows it now.
QRgb GlyphCentre(QMenu* Menu, QAction* Action, Integer LeftWidth) {
  const QRect r = Menu->actionGeometry(Action);
  return GrabRgb(Menu).pixel(r.left() + 1 + LeftWidth + 8, r.top() + 1 + 8);
}

}  // namespace

TEST(SkinMenus, SkinnedItemsTakeTheirGlyphFromTheImagesServingThemElseFromTheirOwnBitmapEmbossedWhenDisabled) {
  // With the skin's MenuItem element and without it (items on the menu colour).
  for (const bool element : {true, false}) {
    SCOPED_TRACE(element);
    TSkinSession session(1);
    if (!element) session.Data->Model().MenuItem.reset();
    const Integer leftWidth = element ? session.Data->Model().MenuItem->LeftWidth : 0;
    TTestForm form(nullptr);
    ASSERT_NE(ShowSkinned(&form), nullptr);
    TImageList menuImages(&form), subImages(&form);
    for (auto [list, colour] : {std::pair{&menuImages, clBlue}, std::pair{&subImages, clRed}}) {
      list->SetSize(16, 16);
      list->AddMasked(Glyph(colour).get(), clWhite);
    }
    const std::unique_ptr<TBitmap> lime = Glyph(clLime);
    TPopupMenu popup(&form);
    popup.SetImages(&menuImages);
    // Caption, image index, own bitmap, the glyph's colour, and whether the item is enabled: a
    // disabled item's glyph, from its images or its own bitmap, is embossed in the shadow colour.
    struct Case { const char* caption; Integer index; bool bitmap; TColor glyph; bool enabled = true; };
    const std::initializer_list<Case> top{{"索引", 0, false, clBlue}, {"位图", -1, true, clLime}, {"两者", 0, true, clBlue},
                                          {"禁用索引", 0, false, clBtnShadow, false}, {"禁用位图", -1, true, clBtnShadow, false}};
    const std::initializer_list<Case> below{{"子索引", 0, false, clRed}, {"子位图", 5, true, clLime}, {"子禁用位图", 5, true, clBtnShadow, false}};
    TMenuItem* sub = Item(&form, "子菜单");
    sub->SetSubMenuImages(&subImages);
    for (auto [parent, cases] : {std::pair{popup.Items(), top}, std::pair{sub, below}})
      for (const Case& c : cases) {
        TMenuItem* item = Item(&form, c.caption);
        item->SetImageIndex(c.index);
        if (c.bitmap) item->SetBitmap(lime.get());
        item->SetEnabled(c.enabled);
        parent->Add(item);
      }
    popup.Items()->Add(sub);
    std::unique_ptr<QMenu> menu = popup.BuildMenu(popup.Items(), nullptr);
    QMenu* subMenu = menu->actions().back()->menu();
    ASSERT_NE(subMenu, nullptr);
    for (auto [shown, cases, at] : {std::tuple{menu.get(), top, QPoint(100, 100)}, std::tuple{subMenu, below, QPoint(300, 100)}}) {
      shown->popup(at);
      QApplication::processEvents();
      shown->setActiveAction(nullptr);
      ASSERT_TRUE(TSkinPopMenu::Of(shown)) << "the form draws the items";
      int i = 0;
      for (const Case& c : cases) EXPECT_EQ(GlyphCentre(shown, shown->actions()[i++], leftWidth), Rgb(c.glyph)) << c.caption;
      shown->close();
    }
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinMenus, EachSkinComponentGivesTheSystemMenusOfItsFormsItsOwnGlyphsAlsoAfterARebuild) {
  TSkinSession session(1);
  session.Data.reset();
  TTestForm first(nullptr), second(nullptr);
  std::vector<std::pair<TTestForm*, TSkinData*>> forms;
  for (auto [form, skin] : {std::pair{&first, 1}, std::pair{&second, 3}}) {
    auto* data = new TSkinData(form);
    data->SetSkinFormtype(sfOnlyThisForm);
    data->SetSkinStream(ShippedSkin(skin));
    data->Loaded();
    forms.emplace_back(form, data);
  }
  ASSERT_NE(forms[0].second->MenuGlyphs(), forms[1].second->MenuGlyphs());
  // The close item shows its cross (black through the glyph's middle) drawn from the list of
  // the form's own component.
  // Menus opened apart in time: a second opening within the double-click time would close the form.
  TManualClock clock;
  TClock::SetCurrent(&clock);
  TScopeGuard systemClock([] { TClock::SetCurrent(nullptr); });
  auto lookAtClose = [&](TTestForm* Form, TSkinData* Data) {
    clock.Advance(10000);
    TSkinForm* skinned = ShowSkinned(Form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->SkinData(), Data);
    bool seen = false;
    LookAtSystemMenu(skinned, [&](QMenu* Menu) {
      for (QAction* a : Menu->actions()) {
        const TMenuItem* item = TMenu::ItemOfAction(a);
        if (!item || item->Tag() != 3) continue;
        seen = true;
        EXPECT_EQ(item->GetParentMenu()->Images(), Data->MenuGlyphs());
        const Integer leftWidth = Data->Model().MenuItem ? Data->Model().MenuItem->LeftWidth : 0;
        Menu->setActiveAction(nullptr);
        EXPECT_EQ(GlyphCentre(Menu, a, leftWidth), Rgb(clBlack));
      }
    });
    EXPECT_TRUE(seen);
  };
  for (auto [form, data] : forms) lookAtClose(form, data);
  // A new skin for the first component: its form's menu still draws from that component's glyphs.
  forms[0].second->SetSkinStream(ShippedSkin(2));
  lookAtClose(forms[0].first, forms[0].second);
  EXPECT_EQ(session.Exceptions, QStringList());
}
