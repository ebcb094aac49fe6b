/*
 * Checks the registry that maps an object class to a storage interceptor class. It also checks the
 * form interceptor, which turns stored placement values into a form's bounds and window state once
 * ValuesRead is called. The registry is shared across the whole run, so every registration made
 * here is undone before the test ends.
 */
#include "grid/ButtonFacesX.h"
#include "grid/StorageInterceptorX.h"
#include <gtest/gtest.h>

namespace {
class TFirstInterceptor : public TStoragePropertyInterceptor {
public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
};
class TSecondInterceptor : public TStoragePropertyInterceptor {
public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
};
class TTarget : public TObject {};
}  // namespace

TEST(StorageInterceptors, ALaterRegistrationReplacesTheEarlierOne) {
  TTarget Target;
  RegisterInterceptorClass<TTarget, TFirstInterceptor>();
  // Both classes are registered for TTarget, and the one registered later is the one created.
  RegisterInterceptorClass<TTarget, TSecondInterceptor>();
  EXPECT_NE(dynamic_cast<TSecondInterceptor*>(CreateInterceptorFor(&Target).get()), nullptr);
  UnregisterInterceptorClass<TTarget, TFirstInterceptor>();
  // Dropping the earlier registration leaves the later one in place.
  EXPECT_NE(CreateInterceptorFor(&Target), nullptr);
  UnregisterInterceptorClass<TTarget, TSecondInterceptor>();
  EXPECT_EQ(CreateInterceptorFor(&Target), nullptr);
}

TEST(StorageInterceptors, FormPlacementIsScaledToTheScreen) {
  TForm Form(nullptr);
  TFormStoragePropertyInterceptor Stored(&Form);
  const Integer Ppi = Screen->PixelsPerInch();
  // An even density keeps Ppi / 2 exact, so the doubling below involves no rounding.
  ASSERT_EQ(Ppi % 2, 0);
  Stored.SetPixelsPerInch(Ppi / 2);  // stored at half the screen's density: everything doubles
  Stored.SetLeft(40);
  Stored.SetTop(80);
  Stored.SetWidth(400);
  Stored.SetHeight(300);
  Form.SetPosition(poScreenCenter);
  // The stored values take effect only here: 40, 80, 400 and 300 become 80, 160, 800 and 600, and
  // the position turns from poScreenCenter to poDesigned.
  Stored.ValuesRead();
  EXPECT_EQ(Form.BoundsRect(), Bounds(80, 160, 800, 600));
  EXPECT_EQ(Form.Position(), poDesigned);
}

TEST(StorageInterceptors, AMaximizedFormGetsTheStoredBoundsAsItsRestoreRectangle) {
  TForm Form(nullptr);
  Form.SetBounds(5, 5, 200, 100);
  // The form has its window before the values are read.
  Form.HandleNeeded();
  TFormStoragePropertyInterceptor Stored(&Form);
  Stored.SetPixelsPerInch(Screen->PixelsPerInch());
  Stored.SetLeft(30);
  Stored.SetTop(40);
  Stored.SetWidth(320);
  Stored.SetHeight(240);
  Stored.SetWindowState(wsMaximized);
  Stored.ValuesRead();
  EXPECT_EQ(Form.WindowState(), wsMaximized);
  TRect Restore;
  // While the form is maximized, the stored bounds become its normal bounds.
  FormNormalBounds(&Form, Restore);
  EXPECT_EQ(Restore, Bounds(30, 40, 320, 240));
}
