// A combo box that derives from the data-aware one drops down a list of its own kind.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/PopupListboxX.h"

namespace {

class TMarkedListbox : public TPopupListboxX {
public:
  using TPopupListboxX::TPopupListboxX;
  String ClassName() const override { return QStringLiteral("TMarkedListbox"); }
};

class TMarkedListCombo : public TDBComboBoxX {
public:
  using TDBComboBoxX::TDBComboBoxX;

protected:
  TPopupListboxClassX DropDownListClass() const override {
    return [](TComponent* AOwner) { return new TMarkedListbox(AOwner); };
  }
};

}  // namespace

TEST(DBComboBoxX, TheDropDownListIsOfTheClassTheComboBoxNames) {
  dbedits::TPayTableForm f;
  auto* combo = f.Place<TMarkedListCombo>("name");
  combo->Items()->Add(QStringLiteral("张三"));
  combo->Items()->Add(QStringLiteral("Li"));
  combo->SetFocus();
  dbedits::ClickChild(combo, combo->ButtonControl(0));
  ASSERT_TRUE(combo->ListVisible());
  TPopupListboxX* list = combo->DropDownList();
  EXPECT_EQ(list->ClassName(), "TMarkedListbox");
  EXPECT_EQ(list->Owner(), combo);
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->Count(), 2);

  // The keys work it as they work the plain list.
  dbedits::PressKey(combo, Qt::Key_Down);
  dbedits::PressKey(combo, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(combo->ListVisible());
  EXPECT_EQ(combo->Text(), "Li");
  EXPECT_EQ(f.Exceptions, QStringList());
}
