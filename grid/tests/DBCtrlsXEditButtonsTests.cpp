// The buttons of the data-aware edit driven by the mouse and keys: drop-down menus, actions,
// flat separator lines, the border state and a button that has nothing to drop down.
#include "DBCtrlsXTestSupport.h"
#include "grid/ButtonFacesX.h"
#include "grid/DBCtrlsX.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"

using dbedits::TPayTableForm;

// Clicks the visible main button twice with no drop-down menu set. Each round needs exactly one
// more OnButtonClick and a fully raised button with no pressed part, so a button left down by the
// first click fails the second round.
TEST(DBEditX, APlainEditsMainButtonComesBackUpAfterEveryClick) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->EditButton()->SetVisible(true);
  int clicks = 0;
  edit->OnButtonClick = [&](TObject*, bool&) { ++clicks; };
  TEditButtonControlX* button = edit->ButtonControl(0);
  ASSERT_NE(button, nullptr);
  // A zero-width button could not be clicked in its middle, so the test stops here rather than
  // report wrong click counts.
  ASSERT_GT(button->Width(), 0);
  for (int i = 1; i <= 2; ++i) {
    dbedits::ClickChild(edit, button);
    EXPECT_EQ(clicks, i);
    EXPECT_FALSE(button->Down()) << "nothing dropped down, so nothing holds the button";
    EXPECT_EQ(button->State(), bsUpX);
    EXPECT_EQ(button->PressedPart(), 0);
  }
}

TEST(DBEditX, TheMainButtonsDropDownMenuPopsUpUnderItAndTheButtonComesBackUp) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->EditButton()->SetVisible(true);
  TPopupMenu menu(nullptr);
  TComponent* shownFor = nullptr;
  // Records PopupComponent while the menu shows, so the check below proves the menu popped up for
  // the button control rather than for the edit.
  menu.OnPopup = [&](TObject*) { shownFor = menu.PopupComponent(); };
  edit->EditButton()->SetDropdownMenu(&menu);
  TEditButtonControlX* button = edit->ButtonControl(0);
  dbedits::ClickChild(edit, button);
  EXPECT_EQ(shownFor, button);
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(button->State(), bsUpX);
}

TEST(DBEditX, AButtonBoundToAnActionRunsItAndFollowsItsState) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  TAction action(f.Form);
  action.SetHint("查找");
  action.SetShortCut(ShortCut(Word('K'), TShiftState{ssCtrl}));
  int runs = 0;
  TComponent* runFor = nullptr;
  action.OnExecute = [&](TObject*) {
    ++runs;
    runFor = action.ActionComponent();
  };
  TEditButtonX* button = edit->EditButton();
  // Binding the action alone must make the button visible and copy its hint; unlike the other
  // tests, SetVisible is never called.
  button->SetAction(&action);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->Hint(), "查找");
  TEditButtonControlX* control = edit->ButtonControl(0);
  ASSERT_GT(control->Width(), 0);
  EXPECT_EQ(control->Hint(), "查找");

  dbedits::ClickChild(edit, control);
  EXPECT_EQ(runs, 1);
  // The action runs on behalf of the edit, not the button control that was clicked.
  EXPECT_EQ(runFor, edit);
  EXPECT_FALSE(control->Down());
  // Ctrl+K is sent to the edit, not the button, and must reach the shortcut set on the action
  // above.
  dbedits::PressKey(edit, Qt::Key_K, QString(), Qt::ControlModifier);
  EXPECT_EQ(runs, 2) << "the action's shortcut presses the button";

  action.SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(control->Enabled());
  // UpdateAction runs OnUpdate, which re-enables the action, and the control must follow it back
  // to enabled.
  action.OnUpdate = [&](TObject*) { action.SetEnabled(true); };
  button->UpdateAction();
  EXPECT_TRUE(control->Enabled());
  // A hidden action hides the control and collapses its width to zero, so it takes no room in the
  // edit.
  action.SetVisible(false);
  EXPECT_FALSE(control->Visible());
  EXPECT_EQ(control->Width(), 0);
}

TEST(DBEditX, FlatButtonsStandApartByLinesAndShowTheEditsBorderState) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetFlat(true);
  edit->EditButton()->SetVisible(true);
  for (int i = 0; i < 2; ++i) {
    // Add returns a plain collection item, so it is cast to reach the button setters.
    auto* extra = static_cast<TEditButtonX*>(edit->EditButtons()->Add());
    extra->SetVisible(true);
    extra->SetNumGlyphs(2);
  }
  EXPECT_EQ(edit->ButtonControl(2)->NumGlyphs(), 2);
  // Left to right: line, main button, line, first button, line, second button.
  std::vector<TControl*> order;
  for (Integer i = 0; i < 3; ++i) order.insert(order.end(), {edit->ButtonLine(i), edit->ButtonControl(i)});
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(order[i], nullptr);
    EXPECT_TRUE(order[i]->Visible());
    // Even indices are the separator lines, each one pixel wide.
    if (i % 2 == 0) {
      EXPECT_EQ(order[i]->Width(), 1);
    }
    // Each control must end exactly where the next starts, and the last must end at ClientWidth.
    // This packs the row against the right edge with no gaps or overlaps.
    const Integer next = i + 1 < order.size() ? order[i + 1]->Left() : edit->ClientWidth();
    EXPECT_EQ(order[i]->Left() + order[i]->Width(), next);
  }

  // Takes the focus away so that only the Enter and Leave events below decide the button's active
  // state.
  f.Leave();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(edit->Handle(), &leave);
  TEditButtonControlX* button = edit->ButtonControl(0);
  EXPECT_FALSE(button->Active());
  // With the mouse outside, the separator takes the edit's own colour and disappears; with the
  // mouse inside, it turns clBtnFace.
  EXPECT_EQ(edit->ButtonLine(0)->Pen()->Color(), edit->Color());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(edit->Handle(), &enter);
  EXPECT_TRUE(button->Active()) << "the mouse over the edit";
  EXPECT_EQ(edit->ButtonLine(0)->Pen()->Color(), clBtnFace);
  QApplication::sendEvent(edit->Handle(), &leave);
  EXPECT_FALSE(button->Active());
  // AlwaysShowBorder keeps the button active even after the mouse has left.
  edit->SetAlwaysShowBorder(true);
  EXPECT_TRUE(button->Active());
}

TEST(DBEditX, ASystemColourChangeDropsTheCachedButtonFaces) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->EditButton()->SetVisible(true);
  // grab paints the edit, which must fill the shared ButtonBitmapCache before the colour change
  // can empty it.
  edit->Handle()->grab();
  ASSERT_GT(ButtonBitmapCache().Count(), 0);
  // As the window system tells every window: the form passes it on to its controls.
  f.Form->Perform(CM_SYSCOLORCHANGE);
  EXPECT_EQ(ButtonBitmapCache().Count(), 0);
}

TEST(DBEditX, AThinBorderHoldsTheButtonsInsideItsPixel) {
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    TPayTableForm f;
    auto* edit = f.Place<TDBEditX>("name");
    edit->SetBiDiMode(mode);
    edit->EditButton()->SetVisible(true);
    TEditButtonControlX* button = edit->ButtonControl(0);
    // The gap between the button and the edge of the client area on the button's side.
    const auto edgeGap = [&] {
      return mode == bdRightToLeft ? button->Left() : edit->ClientWidth() - (button->Left() + button->Width());
    };
    EXPECT_EQ(button->Top(), 0);
    EXPECT_EQ(edgeGap(), 0);
    // Without Ctl3D the border is one pixel inside the client area, so the button moves in one
    // pixel at the top and on its edge side.
    edit->SetCtl3D(false);
    EXPECT_EQ(button->Top(), 1);
    EXPECT_EQ(edgeGap(), 1);
    EXPECT_LE(button->Height(), edit->ClientHeight() - 2);
  }
}
