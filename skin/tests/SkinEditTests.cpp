// Edits and combo boxes drawn over their borders, in each of the program's skins.
#include "platform/ui/StdCtrls.h"
#include "skin/SkinEdits.h"
#include "skin/SkinImage.h"
#include "skin/tests/SkinTestSupport.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace skintest;

TEST(SkinEdits, EditsGetAFlatBorderAndComboBoxesTheSkinsComposedBox) {
  for (int k = 1; k <= 5; ++k) {
    // Each pass below runs in its own session for skin number k, from 1 to 5, and SCOPED_TRACE
    // adds k to any failure so the skin that broke is named.
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TForm form(nullptr);
    form.SetBounds(20, 20, 320, 160);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 140, 24);
    // `bare` has its border taken away with bsNone, so its top row must not show the shadow colour
    // that a bordered edit shows there.
    auto* bare = new TEdit(&form);
    bare->SetParent(&form);
    bare->SetBounds(160, 10, 140, 24);
    bare->SetBorderStyle(bsNone);
    auto* disabledEdit = new TEdit(&form);
    disabledEdit->SetParent(&form);
    disabledEdit->SetBounds(10, 90, 140, 24);
    disabledEdit->SetEnabled(false);
    // `hot` stays enabled and unfocused, so it shows the resting frame first and then serves for
    // the mouse-over frame.
    auto* hot = new TComboBox(&form);
    hot->SetParent(&form);
    hot->SetBounds(160, 90, 140, 24);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 50, 140, 24);
    // One item is added and selected, so the combo shows text beside its button.
    combo->Items()->Add(QStringLiteral("一月"));
    combo->SetItemIndex(0);
    auto* off = new TComboBox(&form);
    off->SetParent(&form);
    off->SetBounds(160, 50, 140, 24);
    off->SetEnabled(false);
    // ShowSkinned gives null when the form was not skinned, and the assertion stops this pass
    // there.
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    const TSkinModel& m = session.Data->Model();
    // FindPainter gives the painter attached to a control; dynamic_cast yields null when that
    // painter is of another kind, which the assertion catches.
    auto* editPainter = dynamic_cast<TSkinEdit*>(skinned->FindPainter(edit));
    ASSERT_NE(editPainter, nullptr);
    auto* comboPainter = dynamic_cast<TSkinComBox*>(skinned->FindPainter(combo));
    ASSERT_NE(comboPainter, nullptr);

    // Focused or disabled, a bordered edit shows the same flat border.
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());
    // At x 70, the middle of the 140-pixel-wide edits, row 0 must be the skin's button shadow and
    // rows 1 and 2 white, whether the edit is focused or disabled.
    for (TEdit* bordered : {edit, disabledEdit}) {
      const QImage e = Grab(bordered->Handle());
      EXPECT_EQ(QColorToColor(e.pixelColor(70, 0)), m.ButtonShadow);
      EXPECT_EQ(QColorToColor(e.pixelColor(70, 1)), clWhite);
      EXPECT_EQ(QColorToColor(e.pixelColor(70, 2)), clWhite);
    }
    const QImage b = Grab(bare->Handle());
    EXPECT_NE(QColorToColor(b.pixelColor(70, 0)), m.ButtonShadow);

    // The combo's button part, away from the text, comes from the composed image's state frame.
    const TDataSkinBorder& c = *m.ComboButton;
    // The expected picture is rebuilt below with BuildSkinImage, so the combo button must be of
    // the composed style 2.
    ASSERT_EQ(c.Style, 2);
    // showsFrame builds the skin's picture at the box's own size for one state frame and compares
    // a single pixel 4 from the right edge and 2 from the top, inside the button where text never
    // reaches; for a 140 by 24 box that pixel is (136, 2).
    auto showsFrame = [&](TComboBox* box, Integer frame) {
      const QImage expected = BuildSkinImage(TRect(0, 0, box->Width(), box->Height()), c.Image, c.Margins(), frame,
                                             c.FrameCount, false, false)->Image();
      const QImage shown = Grab(box->Handle());
      const QPoint inButton(box->Width() - 4, 2);
      return shown.pixel(inButton) == expected.pixel(inButton);
    };
    // A disabled box shows frame 3 and an enabled box at rest shows frame 1.
    EXPECT_TRUE(showsFrame(off, 3));
    EXPECT_TRUE(showsFrame(hot, 1));
    // Hot (the mouse over it) and focused show frame 4, pressed frame 2.
    hot->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(showsFrame(hot, 4));
    // The leave message is sent so `hot` is back at rest before the next checks.
    hot->Perform(CM_MOUSELEAVE, 0, 0);
    combo->SetFocus();
    ASSERT_TRUE(combo->Focused());
    // StateFrame reports the frame the painter chose, read before any grab repaints.
    EXPECT_EQ(comboPainter->StateFrame(), 4);
    EXPECT_TRUE(showsFrame(combo, 4));
    // Perform hands the messages straight to the control's window procedure; the button-up and
    // SetDroppedDown(false) after the pressed check close anything the press opened before the
    // next skin's pass.
    combo->Perform(WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(showsFrame(combo, 2));
    combo->Perform(WM_LBUTTONUP, 0, 0);
    combo->SetDroppedDown(false);
    // No exception may have been recorded during this skin's pass.
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinEdits, AComboShowsPressedOnlyWhileTheMouseHoldsItOrItsListIsOpen) {
  TSkinSession session(1);
  TForm form(nullptr);
  form.SetBounds(20, 20, 320, 200);
  // addCombo makes a 140 by 24 box of the given style with three items and selects the first, so
  // picking index 1 later is a real change.
  auto addCombo = [&](TComboBoxStyle style, Integer top) {
    auto* box = new TComboBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, top, 140, 24);
    box->SetStyle(style);
    for (const char* month : {"一月", "二月", "三月"}) box->Items()->Add(QString::fromUtf8(month));
    box->SetItemIndex(0);
    return box;
  };
  // csDropDownList gives a box with no text field; csDropDown gives one with a line edit, which is
  // reached below through lineEdit.
  TComboBox* list = addCombo(csDropDownList, 10);
  TComboBox* editable = addCombo(csDropDown, 60);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  auto* listPainter = dynamic_cast<TSkinComBox*>(skinned->FindPainter(list));
  auto* editPainter = dynamic_cast<TSkinComBox*>(skinned->FindPainter(editable));
  ASSERT_NE(listPainter, nullptr);
  ASSERT_NE(editPainter, nullptr);

  // A press on the button opens the list and shows pressed; the item is picked with the
  // mouse, so the release reaches the list and never the box.
  auto* widget = qobject_cast<QComboBox*>(list->Handle());
  // The press lands 8 pixels in from the right edge at half height, on the drop-down button.
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(widget->width() - 8, widget->height() / 2));
  QAbstractItemView* view = widget->view();
  // The popup view may show only after events are processed, so the test waits for it and then
  // stops if it never opened.
  ProcessEventsUntil([&] { return view->isVisible(); });
  ASSERT_TRUE(view->isVisible());
  // With the list open the painter must already report frame 2, pressed, though no release has
  // come.
  EXPECT_EQ(listPainter->StateFrame(), 2);
  // `second` is the centre of the row for index 1 in the view's viewport coordinates, so the move
  // and the click reach that item.
  const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
  QTest::mouseMove(view->viewport(), second);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
  ProcessEventsUntil([&] { return !view->isVisible(); });
  ASSERT_FALSE(view->isVisible());
  EXPECT_EQ(list->ItemIndex(), 1);
  // Once the pick closes the list, the box must leave frame 2 even though the release went to the
  // list and never to the box.
  EXPECT_NE(listPainter->StateFrame(), 2);

  // A list closed by a click elsewhere leaves the button unpressed too.
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(widget->width() - 8, widget->height() / 2));
  ProcessEventsUntil([&] { return view->isVisible(); });
  ASSERT_TRUE(view->isVisible());
  // Closing the popup's window dismisses the list without any item being picked.
  view->window()->close();
  ProcessEventsUntil([&] { return !view->isVisible(); });
  EXPECT_NE(listPainter->StateFrame(), 2);

  // A press on an editable box's text shows pressed until the button is released.
  QLineEdit* text = qobject_cast<QComboBox*>(editable->Handle())->lineEdit();
  ASSERT_NE(text, nullptr);
  // The press goes to the text 6 pixels in from the left, away from the button, and the state
  // frame is read at once with no events processed in between.
  QTest::mousePress(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
  EXPECT_EQ(editPainter->StateFrame(), 2);
  // The release at the same point must end the pressed frame.
  QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
  EXPECT_NE(editPainter->StateFrame(), 2);
  EXPECT_EQ(session.Exceptions, QStringList());
}
