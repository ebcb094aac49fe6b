#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/EditButtonX.h"
#include <QLineEdit>

using dbedits::ClientImage;
using dbedits::InkColumns;
using dbedits::TPayTableForm;

namespace {

// Whether the text the unfocused edit paints stands nearer the right of the room the button
// leaves than the left.
bool InkStandsRight(TWinControl* Edit, const TControl* Button) {
  const QImage image = ClientImage(Edit);
  const bool buttonLeft = Button->Left() < Edit->ClientWidth() / 2;
  const int from = buttonLeft ? Button->Left() + Button->Width() : 0;
  const int to = buttonLeft ? image.width() : Button->Left();
  const auto [first, last] = InkColumns(image, TRect(from, 0, to, image.height()));
  EXPECT_GE(first, 0) << "the text shows";
  return to - 1 - last < first - from;
}

// Whether the box of an uncaptioned, unfocused check box stands in its right half.
bool BoxStandsRight(TWinControl* Box) {
  const QImage image = ClientImage(Box);
  const auto [first, last] = InkColumns(image, TRect(0, 0, image.width(), image.height()));
  EXPECT_GE(first, 0) << "the box shows";
  return first + last > image.width();
}

}  // namespace

// A right-to-left edit mirrors texts and dates, never numbers; when a new field asks for the
// other side, the window is made anew, and the buttons move to the side the text leaves free.
TEST(DBEditXRightToLeft, TheWindowIsMadeAnewWhenTheFieldAsksForTheOtherSide) {
  struct Step {
    const char* name;
    std::function<void(TPayTableForm&, TDBEditX*)> act;
    bool mirrored;    // in a right-to-left edit
    bool valueRight;  // the field's alignment
  };
  const auto bind = [](const char* Field) {
    return [Field](TPayTableForm&, TDBEditX* e) { e->SetDataField(QString::fromUtf8(Field)); };
  };
  const std::vector<Step> steps = {
      {"a text field", bind("name"), true, false},
      {"a number field", bind("amount"), false, true},
      {"a date field", bind("day"), true, false},
      // A changed label changes the data set's layout: the edit finds its field again.
      {"a text field aligned right",
       [](TPayTableForm& f, TDBEditX* e) {
         e->SetDataField(QStringLiteral("name"));
         f.Field("name")->SetAlignment(taRightJustify);
         f.Field("name")->SetDisplayLabel(QStringLiteral("姓名"));
       },
       true, true},
      {"a key field", bind("id"), false, true},
  };
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    TPayTableForm f;
    auto* edit = new TDBEditX(f.Form);
    edit->SetBiDiMode(mode);
    edit->SetBounds(0, 0, 150, 21);
    edit->SetParent(f.Form);
    edit->EditButton()->SetVisible(true);
    Integer clicks = 0;
    edit->OnButtonClick = [&clicks](TObject*, bool& Handled) {
      ++clicks;
      Handled = true;
    };
    edit->SetDataSource(&f.Source);
    bool wasMirrored = mode == bdRightToLeft;
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.name) + (mode == bdRightToLeft ? ", right to left" : ", left to right"));
      const QWidget* before = edit->Handle();

      step.act(f, edit);

      const bool mirrored = mode == bdRightToLeft && step.mirrored;
      EXPECT_EQ(edit->Handle() != before, mirrored != wasMirrored) << "made anew only for the other side";
      wasMirrored = mirrored;
      EXPECT_EQ((edit->WindowExStyle() & WS_EX_RIGHT) != 0, mirrored);
      EXPECT_EQ(bool(edit->WindowExStyle() & WS_EX_RTLREADING), mode == bdRightToLeft);
      const auto* window = qobject_cast<QLineEdit*>(edit->Handle());
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(bool(window->alignment() & Qt::AlignRight), mirrored)
          << "the window keeps its text at the reading order's start";
      const TControl* button = edit->ButtonControl(0);
      // Aligned to the right as shown, the edit paints the text itself; otherwise the window
      // does, and a mirrored window keeps every text at its right.
      EXPECT_EQ(InkStandsRight(edit, button), step.valueRight != mirrored || mirrored) << "the text's side";
      EXPECT_EQ(button->Left() < edit->ClientWidth() / 2, mirrored) << "the button's side";
      const Integer clicked = clicks;
      dbedits::Click(edit, TPoint(mirrored ? 4 : edit->ClientWidth() - 4, edit->ClientHeight() / 2));
      EXPECT_EQ(clicks, clicked + 1) << "the button takes a click on its side";
      // The focused edit shows its text as typed; the next step looks at the value shown.
      f.Leave();
    }
  }
}

// A right-to-left check box mirrors its box for a text field, never for a Boolean one, whose
// check mark reads left to right; its window is made anew only when a new field asks for the
// other side, not whenever the data link finds its field again.
TEST(DBCheckBoxXRightToLeft, TheBoxSideFollowsTheFieldAndARebindKeepsTheWindow) {
  struct Step {
    const char* name;
    const char* field;
    bool relabel;   // the data set's layout changes: the link finds its field again
    bool mirrored;  // in a right-to-left box
  };
  const std::vector<Step> steps = {{"a Boolean field", "paid", false, false},
                                   {"a Boolean field found again", "paid", true, false},
                                   {"a text field", "flag", false, true},
                                   {"a text field found again", "flag", true, true},
                                   {"a Boolean field once more", "paid", false, false}};
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    TPayTableForm f;
    auto* box = new TDBCheckBoxX(f.Form);
    box->SetBiDiMode(mode);
    box->SetBounds(0, 60, 120, 17);
    box->SetParent(f.Form);
    box->SetDataSource(&f.Source);
    bool wasMirrored = mode == bdRightToLeft;
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.name) + (mode == bdRightToLeft ? ", right to left" : ", left to right"));
      const QWidget* before = box->Handle();

      if (step.relabel) f.Field(step.field)->SetDisplayLabel(QStringLiteral("新") + f.Field(step.field)->DisplayLabel());
      else box->SetDataField(QString::fromUtf8(step.field));

      const bool mirrored = mode == bdRightToLeft && step.mirrored;
      EXPECT_EQ(box->Handle() != before, mirrored != wasMirrored) << "made anew only for the other side";
      wasMirrored = mirrored;
      EXPECT_EQ(bool(box->WindowExStyle() & WS_EX_RIGHT), mirrored);
      EXPECT_EQ(bool(box->WindowExStyle() & WS_EX_RTLREADING), mode == bdRightToLeft) << "the reading order stays";
      EXPECT_EQ(BoxStandsRight(box), mirrored) << "the box's side";
      box->SetFocus();
      dbedits::PressKey(box, Qt::Key_Space, " ");
      EXPECT_EQ(f.Query.State(), dsEdit) << "the box takes the keys in its new window";
      f.Query.Cancel();
      // The focus rectangle would stand beside the box: the next step looks at it unfocused.
      f.Leave();
    }
  }
}
