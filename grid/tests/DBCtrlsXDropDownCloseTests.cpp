// How the calendar, the combo box's list, the calculator and the list of recent values close:
// the click on the main button that closes a drop-down is a click of the button, and closing
// ends what the mouse was doing.
#include "DBCtrlsXTestSupport.h"
#include "grid/CalculatorX.h"
#include "grid/DBCtrlsX.h"
#include "grid/EditButtonX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "grid/PopupMonthCalendarX.h"
#include <functional>

namespace {

// One drop-down kind under test: a name for the trace, a way to put its edit on the pay form, and
// a way to reach the drop-down window so the tests can check whether it is still visible.
struct TDropDownCase {
  const char* name;
  std::function<TCustomDBEditX*(dbedits::TPayTableForm&)> place;
  std::function<TWinControl*(TCustomDBEditX*)> dropDown;  // while open
};

// Builds the three cases afresh on each call, so every test pass gets new lambdas. The combo case
// adds two items so its list has rows to show, and the calculator case makes the number edit's
// button visible before the tests click it.
std::vector<TDropDownCase> DropDownCases() {
  return {
      {"calendar", [](dbedits::TPayTableForm& F) { return F.Place<TDBDateTimeEditX>("day"); },
       [](TCustomDBEditX* E) { return static_cast<TDBDateTimeEditX*>(E)->CalendarPopup(); }},
      {"combo list",
       [](dbedits::TPayTableForm& F) {
         auto* edit = F.Place<TDBComboBoxX>("name");
         edit->Items()->Add(QStringLiteral("张三"));
         edit->Items()->Add(QStringLiteral("Li"));
         return edit;
       },
       [](TCustomDBEditX* E) { return static_cast<TDBComboBoxX*>(E)->DropDownList(); }},
      {"calculator",
       [](dbedits::TPayTableForm& F) {
         auto* edit = F.Place<TDBNumberEditX>("amount");
         edit->EditButton()->SetVisible(true);
         return edit;
       },
       [](TCustomDBEditX* E) { return static_cast<TDBNumberEditX*>(E)->CalculatorPopup(); }},
  };
}

// Presses the left button in the middle of the edit's first button control without releasing it.
// The event goes to the edit, not to the button control, so the edit's own mouse routing has to
// bring it to the button.
void PressButton(TCustomDBEditX* Edit) {
  dbedits::MouseEvent(Edit, QEvent::MouseButtonPress, dbedits::MiddleOf(Edit->ButtonControl(0)));
}

// Releases at the same point. Qt::LeftButton is the button that changed and Qt::NoButton the
// buttons still held, so after PressButton this completes a click on the button.
void ReleaseButton(TCustomDBEditX* Edit) {
  dbedits::MouseEvent(Edit, QEvent::MouseButtonRelease, dbedits::MiddleOf(Edit->ButtonControl(0)), Qt::LeftButton,
                      Qt::NoButton);
}

}  // namespace

// Runs each drop-down with three handler setups, nine passes in all. The second click always
// reaches the button's OnClick. With hdButtonOnClick that handler marks it handled, so the edit's
// OnButtonClick is skipped (editClicks stays 1) and the drop-down stays open. With hdOnButtonClick
// the edit's handler runs and handles it, and the drop-down again stays open. Only with hdNone
// does the click go unhandled, and only then does it close the drop-down.
TEST(DBEditDropDownClose, TheClickOnTheMainButtonClosesWhenNeitherTheButtonNorTheEditHandlesIt) {
  enum THandler { hdNone, hdButtonOnClick, hdOnButtonClick };
  for (const TDropDownCase& c : DropDownCases())
    for (THandler handler : {hdNone, hdButtonOnClick, hdOnButtonClick}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << handler);
      dbedits::TPayTableForm f;
      TCustomDBEditX* edit = c.place(f);
      int buttonClicks = 0, editClicks = 0;
      edit->EditButton()->OnClick = [&](TObject*, bool& Handled) {
        ++buttonClicks;
        // A handler claims the click only from the second one on, so the opening click always
        // reaches the default handling that drops the list down.
        Handled = handler == hdButtonOnClick && buttonClicks > 1;
      };
      edit->OnButtonClick = [&](TObject*, bool& Handled) {
        ++editClicks;
        Handled = handler == hdOnButtonClick && editClicks > 1;
      };
      dbedits::ClickChild(edit, edit->ButtonControl(0));
      ASSERT_TRUE(edit->DroppedDown());
      EXPECT_EQ(buttonClicks, 1);
      EXPECT_EQ(editClicks, 1);

      PressButton(edit);
      EXPECT_TRUE(edit->DroppedDown()) << "the press does not close; the click does";
      ReleaseButton(edit);
      EXPECT_EQ(buttonClicks, 2);
      EXPECT_EQ(editClicks, handler == hdButtonOnClick ? 1 : 2);
      EXPECT_EQ(edit->DroppedDown(), handler != hdNone);
      EXPECT_EQ(c.dropDown(edit)->Visible(), handler != hdNone);
      EXPECT_EQ(f.Exceptions, QStringList());
    }
}

// The press alone opens the drop-down and captures the mouse to the button control. Escape then
// closes it while the press is still held. The test expects closing to drop the capture and put
// the button back up, so the later release finds no pressed button and fires no OnButtonClick.
TEST(DBEditDropDownClose, ClosingWhileTheOpeningPressIsHeldEndsThePressWithoutAClick) {
  for (const TDropDownCase& c : DropDownCases()) {
    SCOPED_TRACE(c.name);
    dbedits::TPayTableForm f;
    TCustomDBEditX* edit = c.place(f);
    int clicks = 0;
    edit->OnButtonClick = [&](TObject*, bool&) { ++clicks; };
    TEditButtonControlX* button = edit->ButtonControl(0);
    PressButton(edit);
    ASSERT_TRUE(edit->DroppedDown());
    ASSERT_EQ(GetCaptureControl(), button);
    dbedits::PressKey(edit, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(button->State(), bsUpX);
    ReleaseButton(edit);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(f.Exceptions, QStringList());
  }
}

// Applies the same rule to the recent-values list. A press on the edit's text captures the mouse
// to the edit, and typing "ab" opens the list over "abc" and "Abd". Escape must drop that capture,
// and the trailing release must raise nothing.
TEST(DBEditDropDownClose, TheListOfRecentValuesClosingEndsAPressHeldOnTheEdit) {
  dbedits::TPayTableForm f;
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->MRUList()->SetActive(true);
  for (const char* value : {"abc", "Abd"}) edit->MRUList()->Items()->Add(value);
  edit->SetFocus();
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, TPoint(5, 5));
  ASSERT_EQ(GetCaptureControl(), edit);
  dbedits::Type(edit, "ab");
  ASSERT_TRUE(edit->RecentListOpen());
  dbedits::PressKey(edit, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(edit->RecentListOpen());
  EXPECT_EQ(GetCaptureControl(), nullptr);
  dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, TPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(f.Exceptions, QStringList());
}
