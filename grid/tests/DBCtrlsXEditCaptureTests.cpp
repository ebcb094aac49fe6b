// The mouse capture of a data-aware edit and its buttons ends with the focus.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/EditButtonX.h"

using dbedits::TPayTableForm;

TEST(DBEditCapture, AHeldAutoRepeatingButtonLetsGoWhenTheFocusLeaves) {
  TPayTableForm f;
  auto* edit = f.Place<TDBNumberEditX>("amount");
  // An up-down button whose presses step the value by 1.
  edit->EditButton()->SetStyle(ebsUpDownX);
  edit->EditButton()->SetVisible(true);
  edit->SetIncrement(1);
  int clicks = 0;
  edit->OnButtonClick = [&](TObject*, bool&) { ++clicks; };
  TEditButtonControlX* button = edit->ButtonControl(0);
  // Two pixels below the button's top, in its middle column: the upper half, which steps the value
  // up.
  const TPoint upper(button->Left() + button->Width() / 2, button->Top() + 2);
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, upper);
  ASSERT_EQ(GetCaptureControl(), button);
  // The press alone has already stepped the value once: 1234.5 + 1 = 1235.5.
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 1235.5);

  // Losing the focus must release the capture and raise the button. The later release then counts
  // as no click and raises no exception.
  f.Leave();
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(button->State(), bsUpX);
  dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, upper, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, 0) << "the press ended with the focus";
  EXPECT_EQ(f.Exceptions, QStringList());
}

TEST(DBEditCapture, APressThatGaveTheFocusAwayLeavesNoCaptureOnTheEdit) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetFocus();
  // The handler moves the focus to another control in the middle of the edit's own press.
  edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { f.Other->SetFocus(); };
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, TPoint(5, 5));
  EXPECT_FALSE(edit->Focused());
  EXPECT_EQ(GetCaptureControl(), nullptr);
  dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, TPoint(5, 5), Qt::LeftButton, Qt::NoButton);

  edit->OnMouseDown = nullptr;
  edit->SetFocus();
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, TPoint(5, 5));
  EXPECT_EQ(GetCaptureControl(), edit) << "a focused edit keeps the press for selecting by dragging";
  dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, TPoint(5, 5), Qt::LeftButton, Qt::NoButton);
}
