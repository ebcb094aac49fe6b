// The library sets itself up when its first control is made: a program's form needs no
// start-up call for flat buttons to have their width or for the form interceptor to exist.
#include "grid/ButtonFacesX.h"
#include "grid/DBCtrlsX.h"
#include "grid/StorageInterceptorX.h"
#include "grid/tests/DBCtrlsXTestSupport.h"

namespace {
// Made as the program makes its forms: the constructor places the controls.
class TFlatEditForm : public TForm {
public:
  TFlatEditForm() : TForm(nullptr) {
    SetBounds(10, 10, 320, 120);
    Edit = new TDBEditX(this);
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 200, 21);
    Edit->SetFlat(true);
    auto* extra = static_cast<TEditButtonX*>(Edit->EditButtons()->Add());
    extra->SetStyle(ebsEllipsisX);
    extra->OnClick = [this](TObject*, bool& Handled) {
      ++Clicks;
      Handled = true;
    };
  }
  TDBEditX* Edit;
  int Clicks = 0;
};
}  // namespace

TEST(GridFoundation, AProgramFormsFlatEditHasClickableButtonsAndTheFormInterceptorIsRegistered) {
  TFlatEditForm form;
  form.Show();
  QApplication::processEvents();
  TEditButtonControlX* button = form.Edit->ButtonControl(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Width(), ComputeFlatButtonWidth());
  ASSERT_GT(button->Width(), 0);
  dbedits::ClickChild(form.Edit, button);
  EXPECT_EQ(form.Clicks, 1);

  auto interceptor = CreateInterceptorFor(&form);
  EXPECT_NE(dynamic_cast<TFormStoragePropertyInterceptor*>(interceptor.get()), nullptr);
}
