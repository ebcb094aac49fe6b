/*
 * Checks how the data-aware check box maps its field's value to checked, unchecked or grayed, and
 * how Space, clicks, the caption's accelerator and flat border drawing change it. PlaceCheckBox
 * puts each box on the pay-table form; given a field name it binds the box to that field, and
 * given null it leaves the box unbound, so the state lives in DataLink()->UnboundValue().
 * f.Leave() moves the focus away, and the tests call it before reading what the box wrote.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"

using dbedits::TPayTableForm;

namespace {

TDBCheckBoxX* PlaceCheckBox(TPayTableForm& f, const char* FieldName) {
  auto* box = new TDBCheckBoxX(f.Form);
  box->SetBounds(0, 60, 120, 17);
  box->SetParent(f.Form);
  if (FieldName) {
    box->SetDataSource(&f.Source);
    box->SetDataField(FieldName);
  }
  return box;
}

// Sends Space with its " " text, the key the tests below use to toggle the box.
void PressSpace(TWinControl* Box) { dbedits::PressKey(Box, Qt::Key_Space, " "); }

}  // namespace

TEST(DBCheckBoxX, BooleanFieldsShowNullAsGrayed) {
  TPayTableForm f;
  // The first record's "paid" is true; after Next it is null, which the box shows as grayed.
  TDBCheckBoxX* box = PlaceCheckBox(f, "paid");
  EXPECT_EQ(box->State(), cbChecked);
  f.Query.Next();
  EXPECT_EQ(box->State(), cbGrayed);
  f.Query.Edit();
  f.Field("paid")->SetAsBoolean(false);
  EXPECT_EQ(box->State(), cbUnchecked);

  box->SetFocus();
  PressSpace(box);
  // Leaving writes the state Space set (checked, from unchecked) back to the field.
  f.Leave();
  EXPECT_TRUE(f.Field("paid")->AsBoolean());
}

TEST(DBCheckBoxX, TextFieldsMatchTheValueListsWithoutCase) {
  TPayTableForm f;
  TDBCheckBoxX* box = PlaceCheckBox(f, "flag");
  // The lists are separated by ";", and the first entry of each is the one written back: "Y" and
  // "N".
  box->SetValueChecked("Y;Yes");
  // The trailing ";" adds an empty entry, so an empty text reads as unchecked; "x" is in neither
  // list, so it reads as grayed.
  box->SetValueUnchecked("N;No;");
  f.Query.Edit();
  struct Case { const char* text; TCheckBoxState state; };
  for (const Case& c : std::initializer_list<Case>{
         {"y", cbChecked}, {"YES", cbChecked}, {"no", cbUnchecked}, {"", cbUnchecked}, {"x", cbGrayed}})  {
    f.Field("flag")->SetAsString(c.text);
    EXPECT_EQ(box->State(), c.state) << c.text;
  }
  box->SetChecked(true);
  EXPECT_EQ(f.Field("flag")->AsString(), "Y");
  box->SetChecked(false);
  EXPECT_EQ(f.Field("flag")->AsString(), "N");
}

TEST(DBCheckBoxX, SpaceCyclesThroughGrayedOnlyWhenAllowed) {
  TPayTableForm f;
  TDBCheckBoxX* box = PlaceCheckBox(f, nullptr);
  box->SetFocus();
  const auto cycle = [&] {
    std::vector<TCheckBoxState> states{box->State()};
    for (int i = 0; i < 3; ++i) {
      PressSpace(box);
      states.push_back(box->State());
    }
    return states;
  };
  // Without AllowGrayed, Space alternates between unchecked and checked.
  EXPECT_EQ(cycle(), (std::vector<TCheckBoxState>{cbUnchecked, cbChecked, cbUnchecked, cbChecked}));
  box->SetState(cbUnchecked);
  box->SetAllowGrayed(true);
  // With AllowGrayed, Space cycles unchecked → grayed → checked → unchecked.
  EXPECT_EQ(cycle(), (std::vector<TCheckBoxState>{cbUnchecked, cbGrayed, cbChecked, cbUnchecked}));
  f.Leave();
  EXPECT_FALSE(box->DataLink()->UnboundValue().AsBoolean());
  // After the cycle the box is unchecked, so its unbound value is false.
  EXPECT_FALSE(box->StateStored()) << "an unchecked unbound box is not written to its form";
  box->SetState(cbGrayed);
  // Grayed is kept as a null value, and that state is stored.
  EXPECT_TRUE(VarIsNull(box->DataLink()->UnboundValue()));
  EXPECT_TRUE(box->StateStored());
}

TEST(DBCheckBoxX, AClickThatCannotFocusTheBoxDoesNotToggleIt) {
  TPayTableForm f;
  TDBCheckBoxX* box = PlaceCheckBox(f, nullptr);
  const auto click = [&] {
    // Raw button messages at (5, 5), sent through Perform.
    box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(5, 5)));
    box->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, 5)));
  };
  // A hidden form cannot give the box the focus, so this click leaves the box unchecked.
  f.Form->Hide();
  click();
  EXPECT_EQ(box->State(), cbUnchecked);
  f.Form->Show();
  QApplication::setActiveWindow(f.Form->Handle());
  click();
  EXPECT_EQ(box->State(), cbChecked);
}

TEST(DBCheckBoxX, TheCaptionsAcceleratorFocusesAndTogglesTheBox) {
  TPayTableForm f;
  TDBCheckBoxX* box = PlaceCheckBox(f, nullptr);
  // The "&" before "P" makes Alt+P the accelerator.
  box->SetCaption("已&Paid");
  f.Leave();
  // The key goes to f.Other, which has the focus after Leave.
  dbedits::PressKey(f.Other, Qt::Key_P, "p", Qt::AltModifier);
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(box->State(), cbChecked);
  dbedits::PressKey(f.Other, Qt::Key_Q, "q", Qt::AltModifier);
  EXPECT_EQ(box->State(), cbChecked) << "another letter is not its accelerator";
}

TEST(DBCheckBoxX, AFlatBoxCanShowItsBorderWithoutTheMouse) {
  TPayTableForm f;
  TDBCheckBoxX* box = PlaceCheckBox(f, nullptr);
  box->SetFlat(true);
  f.Leave();
  const QImage plain = box->Handle()->grab().toImage();
  box->SetAlwaysShowBorder(true);
  const QImage bordered = box->Handle()->grab().toImage();
  // The image is grabbed before and after the option is set, and the two must differ.
  EXPECT_NE(plain, bordered);
  // Enter gives the box the border that the mouse brings, so turning the option off afterwards
  // keeps the bordered image.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(box->Handle(), &enter);
  box->SetAlwaysShowBorder(false);
  EXPECT_EQ(box->Handle()->grab().toImage(), bordered) << "the same border the mouse brings";
}
