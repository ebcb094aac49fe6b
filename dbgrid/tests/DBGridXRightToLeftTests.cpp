// A right-to-left column whose field's alignment may be mirrored lays its editor out from the
// left: the buttons at the left edge, the default one next to the text, the image at the right.
// Numbers, columns that keep their alignment and left-to-right columns keep the usual sides.
#include "DBGridXEditTestSupport.h"
#include "grid/EditButtonX.h"
#include "platform/ui/ImgList.h"

namespace {

using dbgridtest::ClickChild;
using dbgridtest::PressKey;
using dbgridtest::TEditGridForm;

// Each case builds a fresh form with a right-to-left grid and an 8-pixel red image. The column
// gets a pick list, one extra edit button and an image shown beside its text. That gives two
// buttons: button 0 is the default one and button 1 is the added one. A case either leaves the
// column following the grid or gives it its own bidi mode.
TEST(RightToLeftLayout, TheEditorsButtonsAndImageChangeSidesOnlyForAMirrorableRightToLeftColumn) {
  struct Case {
    Integer column;
    bool assignMode;  // else the column follows the right-to-left grid
    TBiDiMode mode;
    bool mirrored;
    const char* what;
  };
  for (const Case& c : std::initializer_list<Case>{
           {TEditGridForm::colName, false, bdRightToLeft, true, "a text column of a right-to-left grid"},
           {TEditGridForm::colHired, false, bdRightToLeft, true, "a date column"},
           {TEditGridForm::colQty, false, bdRightToLeft, false, "an integer keeps its alignment"},
           {TEditGridForm::colBase, false, bdRightToLeft, false, "a float keeps its alignment"},
           {TEditGridForm::colName, true, bdRightToLeftNoAlign, false, "a column read right to left, aligned as is"},
           {TEditGridForm::colName, true, bdLeftToRight, false, "a left-to-right column"}}) {
    TEditGridForm f;
    TImageList images(nullptr);
    images.SetSize(8, 8);
    TBitmap red(8, 8);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 8, 8));
    images.Add(&red, nullptr);
    f.Grid->SetBiDiMode(bdRightToLeft);
    TColumnX* column = f.Column(c.column);
    if (c.assignMode) column->SetBiDiMode(c.mode);
    column->PickList()->Add(QStringLiteral("1"));
    column->EditButtons()->Add();
    column->SetImageList(&images);
    column->SetShowImageAndText(true);
    column->SetNotInKeyListIndex(0);
    // Only text and date columns that follow the right-to-left grid are expected to be mirrored.
    ASSERT_EQ(column->RightToLeftLayout(), c.mirrored) << c.what;

    f.Grid->SetSelectedIndex(c.column);
    f.Grid->SetFocus();
    PressKey(f.Grid, Qt::Key_F2);
    TDBGridInplaceEdit* editor = f.Grid->DBInplaceEditor();
    ASSERT_TRUE(editor && editor->Visible()) << c.what;
    const TEditButtonControlX* main = editor->ButtonControl(0);
    const TEditButtonControlX* extra = editor->ButtonControl(1);
    const Integer buttons = editor->ButtonsWidth();
    // The buttons' total width must be at least two widths of the default button, so both buttons
    // fit inside it.
    ASSERT_GT(buttons, 2 * main->Width() - 1) << c.what;
    TRect text;
    editor->TextRect(text);
    const Integer width = editor->ClientWidth();
    const Integer middle = editor->ClientHeight() / 2;
    const QImage shown = editor->Handle()->grab().toImage();
    // In a mirrored editor the text starts 2 pixels past the buttons. It ends 2 pixels plus 13
    // before the right edge, that being the 8-pixel image and a 5-pixel gap. The pixel 6 from the
    // right edge therefore falls inside the image.
    if (c.mirrored) {
      EXPECT_EQ(extra->Left(), 0) << c.what << ": the outer button at the left edge";
      EXPECT_GE(main->Left(), extra->Width()) << c.what << ": the default button next to the text";
      EXPECT_LE(main->Left() + main->Width(), buttons) << c.what;
      EXPECT_EQ(text.Left, 2 + buttons) << c.what;
      EXPECT_EQ(text.Right, width - 2 - (8 + 5)) << c.what << ": the image's room at the right";
      EXPECT_EQ(QColorToColor(shown.pixelColor(width - 2 - 4, middle)), clRed) << c.what << ": the image";
    } else {
      EXPECT_EQ(extra->Left() + extra->Width(), width) << c.what << ": the outer button at the right edge";
      EXPECT_LE(main->Left() + main->Width(), extra->Left()) << c.what << ": the default button next to the text";
      EXPECT_GE(main->Left(), width - buttons) << c.what;
      // In the usual layout the image takes 2 + 8 + 5 pixels at the left, and the pixel at x = 6
      // lies inside it.
      EXPECT_EQ(text.Left, 2 + 8 + 5) << c.what;
      EXPECT_EQ(text.Right, width - 2 - buttons) << c.what;
      EXPECT_EQ(QColorToColor(shown.pixelColor(2 + 4, middle)), clRed) << c.what << ": the image";
    }
    // The click goes to the default button wherever that layout placed it.
    ClickChild(editor, main);
    QApplication::processEvents();
    EXPECT_TRUE(editor->ListVisible()) << c.what << ": a click on the default button where it shows opens the list";
  }
}

TEST(RightToLeftLayout, AColumnWithoutAFieldKeepsTheUsualSides) {
  TEditGridForm f;
  f.Grid->SetBiDiMode(bdRightToLeft);
  // A column added without a field is not mirrored, although the grid reads right to left.
  TColumnX* unbound = f.Grid->Columns()->Add();
  EXPECT_FALSE(unbound->RightToLeftLayout());
  EXPECT_TRUE(f.Column(TEditGridForm::colName)->RightToLeftLayout());
}

}  // namespace
