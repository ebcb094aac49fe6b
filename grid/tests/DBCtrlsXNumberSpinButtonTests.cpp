// The spin styles of a number edit's main button step the value; a step of nothing leaves the
// record alone.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"

TEST(DBNumberEditX, ASpinButtonStepsWhenNotReadOnlyAndEditsTheRecordOnlyForAStep) {
  struct Case {
    const char* name;
    TEditButtonStyleX style;
    Extended increment;
    bool readOnly;
    double value;
    TDataSetState state;
  };
  // The amount starts at 1234.5, so a step of 1 gives 1235.5 and puts the query in editing. An
  // increment of 0 or a read-only edit leaves both the value and the browse state.
  for (const Case& c : std::initializer_list<Case>{
         {"up/down", ebsUpDownX, 1, false, 1235.5, dsEdit},
         {"alternative up/down", ebsAltUpDownX, 1, false, 1235.5, dsEdit},
         {"no increment", ebsUpDownX, 0, false, 1234.5, dsBrowse},
         {"read-only", ebsUpDownX, 1, true, 1234.5, dsBrowse},
       }) {
    SCOPED_TRACE(c.name);
    dbedits::TPayTableForm f;
    auto* edit = f.Place<TDBNumberEditX>("amount");
    edit->EditButton()->SetStyle(c.style);
    edit->EditButton()->SetVisible(true);
    edit->SetIncrement(c.increment);
    edit->SetReadOnly(c.readOnly);
    TEditButtonControlX* button = edit->ButtonControl(0);
    // Two pixels below the button's top, centred, is its upper half, the half that steps up.
    const TPoint upper(button->Left() + button->Width() / 2, button->Top() + 2);
    dbedits::Click(edit, upper);
    EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), c.value);
    EXPECT_EQ(f.Query.State(), c.state);
    EXPECT_EQ(f.Exceptions, QStringList());
  }
}
