#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/EditButtonX.h"
#include <QLineEdit>

using dbedits::TPayTableForm;

// A right-to-left edit mirrors a value aligned as text is (left) and shows a value aligned
// right on purpose where it is; when its field asks for the other side, the window is made
// anew, and the buttons move to the side the text leaves free.
TEST(DBEditXRightToLeft, TheWindowIsMadeAnewWhenTheFieldAsksForTheOtherSide) {
  struct Step {
    const char* name;
    std::function<void(TPayTableForm&, TDBEditX*)> act;
    bool mirrored;    // in a right-to-left edit
    bool valueRight;  // the field's alignment
  };
  const std::vector<Step> steps = {
      {"a text field", [](TPayTableForm&, TDBEditX* e) { e->SetDataField(QStringLiteral("name")); }, true, false},
      {"a number field", [](TPayTableForm&, TDBEditX* e) { e->SetDataField(QStringLiteral("amount")); }, false, true},
      {"the text field again", [](TPayTableForm&, TDBEditX* e) { e->SetDataField(QStringLiteral("name")); }, true,
       false},
      // A changed label changes the data set's layout: the edit finds its field again.
      {"the text field aligned right",
       [](TPayTableForm& f, TDBEditX*) {
         f.Field("name")->SetAlignment(taRightJustify);
         f.Field("name")->SetDisplayLabel(QStringLiteral("姓名"));
       },
       false, true},
      {"the data set reopened", [](TPayTableForm& f, TDBEditX*) {
         f.Query.Close();
         f.Query.Open();
       }, true, false},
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
      EXPECT_EQ(bool(window->alignment() & Qt::AlignRight), step.valueRight != mirrored) << "the text's side";
      const TControl* button = edit->ButtonControl(0);
      EXPECT_EQ(button->Left() < edit->ClientWidth() / 2, mirrored) << "the button's side";
      const Integer clicked = clicks;
      dbedits::Click(edit, TPoint(mirrored ? 4 : edit->ClientWidth() - 4, edit->ClientHeight() / 2));
      EXPECT_EQ(clicks, clicked + 1) << "the button takes a click on its side";
      // The focused edit shows its text as typed; the next step looks at the value shown.
      f.Leave();
    }
  }
}
