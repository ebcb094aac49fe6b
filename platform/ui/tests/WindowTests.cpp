/*
 * Exercises the window layer through its visible effects: where background, frame, own painting
 * and window-less children land, layout with and without windows, inherited font and colour,
 * drop-downs and hints that leave the focus alone, the screen cursor and geometry, mouse capture,
 * and ownership on deletion. Shown tests build inside TShownForm; the layout and font tests use a
 * form that is never shown, to prove the work needs no window. Many tests replace WindowProc with
 * a lambda that holds the previous procedure by value, so they can watch or change a message and
 * then pass it on.
 */
#include "UiTestSupport.h"
#include "platform/ui/DropDownWindow.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StdCtrls.h"
#include "platform/rtl/ScopeGuards.h"
#include <typeinfo>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Converts the Qt pixel to a TColor so it compares directly with clYellow and the other colour
// constants.
TColor PixelAt(const QImage& Image, TPoint P) { return QColorToColor(Image.pixelColor(P.X, P.Y)); }

}  // namespace

// bsSingle gives a two-pixel sunken edge, so the client area starts at (2, 2) in the window. The
// swatch covers client x 60..80 and y 10..30, and window point (72, 22) is client point (70, 20),
// inside it.
TEST(Painting, BackgroundPaintWindowlessChildrenAndFrameLandWhereExpected) {
  TShownForm shown;
  QStringList log;
  auto* control = new TRecordingControl(shown.Form, &log, QStringLiteral("A"));
  control->SetParent(shown.Form);
  control->SetBounds(20, 20, 120, 80);
  control->SetBorderStyle(bsSingle);
  control->SetColor(clYellow);
  auto* swatch = new TSwatch(shown.Form);
  swatch->SetParent(control);
  swatch->SetBounds(60, 10, 20, 20);

  const QImage img = Grab(control->Handle());
  EXPECT_EQ(PixelAt(img, {5, 5}), clYellow);                // erased with the control's colour
  EXPECT_EQ(PixelAt(img, {2 + 70, 2 + 20}), clLime);        // the swatch, inside the client edge
  EXPECT_EQ(PixelAt(img, {50, 0}), RGB(0x80, 0x80, 0x80));  // sunken client edge, outer ring
  EXPECT_EQ(PixelAt(img, {50, 1}), clBlack);

  // The red fill checks that Paint runs after the erase. The swatch staying lime checks that
  // window-less children paint after their parent.
  control->PaintColor = clRed;  // Paint now covers the whole client area
  control->Repaint();
  const QImage painted = Grab(control->Handle());
  EXPECT_EQ(PixelAt(painted, {5, 5}), clRed);
  EXPECT_EQ(PixelAt(painted, {72, 22}), clLime);  // children paint over their parent
}

// A window that moves hears where its client area now lies; one only resized does not, nor one
// without a window yet.
TEST(Layout, AMovedWindowIsToldItsNewClientPosition) {
  // early has no owner, parent or window, so moving it must not produce WM_MOVE.
  TShownForm shown;
  TCustomControl early(nullptr);
  std::vector<TPoint> earlyMoves;
  early.WindowProc = [&, old = early.WindowProc](TMessage& M) {
    if (M.Msg == WM_MOVE) earlyMoves.push_back(LParamToPoint(M.LParam));
    old(M);
  };
  // The window procedure has been hooked, yet no move is reported because there is no window.
  early.SetBounds(5, 5, 50, 50);
  EXPECT_TRUE(earlyMoves.empty()) << "no window yet";

  auto* control = new TCustomControl(shown.Form);
  control->SetParent(shown.Form);
  control->SetBorderStyle(bsSingle);
  control->SetBounds(20, 20, 120, 80);
  ASSERT_TRUE(control->HandleAllocated());
  const TPoint edge = control->ClientRectInWindow().TopLeft();
  // A non-zero edge is what lets the expected values tell the client origin apart from the
  // control's Left and Top.
  ASSERT_NE(edge, TPoint(0, 0));
  std::vector<TPoint> moves;
  control->WindowProc = [&, old = control->WindowProc](TMessage& M) {
    if (M.Msg == WM_MOVE) moves.push_back(LParamToPoint(M.LParam));
    old(M);
  };
  // Only the two calls that change the position report a move; SetWidth only resizes. Each move
  // reports the client origin in the parent: with edge (2, 2), Left 30 and Top 25 give (32, 27).
  // The second expected value also needs the negative X to survive LParamToPoint.
  control->SetBounds(30, 25, 120, 80);
  control->SetWidth(140);
  control->SetLeft(-10);
  EXPECT_EQ(moves, (std::vector<TPoint>{{30 + edge.X, 25 + edge.Y}, {-10 + edge.X, 25 + edge.Y}}));
}

// Align claims space in this order: top and bottom take full-width strips, left fills between
// them, and client takes the rest. So for 400 x 300, left gets y 30..280 (300 minus the 20 of
// bottom).
TEST(Layout, AlignAndAnchorsWorkBeforeAnyWindowExists) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  TCustomControl top(&form), bottom(&form), left(&form), client(&form), anchored(&form);
  for (TCustomControl* c : {&top, &bottom, &left, &client, &anchored}) c->SetParent(&form);
  top.SetHeight(30);
  top.SetAlign(alTop);
  bottom.SetHeight(20);
  bottom.SetAlign(alBottom);
  left.SetWidth(50);
  left.SetAlign(alLeft);
  client.SetAlign(alClient);
  anchored.SetBounds(300, 200, 40, 40);
  anchored.SetAnchors({akRight, akBottom});
  EXPECT_FALSE(form.HandleAllocated());
  EXPECT_EQ(top.BoundsRect(), Rect(0, 0, 400, 30));
  EXPECT_EQ(bottom.BoundsRect(), Rect(0, 280, 400, 300));
  EXPECT_EQ(left.BoundsRect(), Rect(0, 30, 50, 280));
  EXPECT_EQ(client.BoundsRect(), Rect(50, 30, 400, 280));

  // After the resize to 500 x 350, client grows to (50, 30, 500, 330). Once left is limited to 40
  // wide, client starts at 40. The anchored box kept its 60-pixel right and bottom margins from
  // 400 x 300, so it moves to (400, 250).
  form.SetBounds(0, 0, 500, 350);
  EXPECT_EQ(client.BoundsRect(), Rect(50, 30, 500, 330));
  left.SetConstraints({0, 0, 40, 0});  // at most 40 wide
  EXPECT_EQ(left.Width(), 40);
  EXPECT_EQ(client.Left(), 40);
  EXPECT_EQ(anchored.BoundsRect(), Rect(400, 250, 440, 290));
  EXPECT_FALSE(client.HandleAllocated());
}

// Only the colour needs SetParentColor; the font follows the form without any call.
TEST(Fonts, ParentFontAndColourFlowDownUntilAChildSetsItsOwn) {
  TForm form(nullptr);
  TCustomControl child(&form);
  child.SetParent(&form);
  child.SetParentColor(true);
  form.Font()->SetName(QStringLiteral("DejaVu Sans"));
  form.Font()->SetSize(12);
  form.SetColor(clAqua);
  EXPECT_EQ(child.Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(child.Font()->Size(), 12);
  EXPECT_EQ(child.Color(), clAqua);

  // Ctl3D and right-to-left reading also pass from the form to the child, which then puts its
  // scroll bar on the left.
  form.SetCtl3D(false);
  form.SetBiDiMode(bdRightToLeft);
  EXPECT_FALSE(child.Ctl3D());
  EXPECT_TRUE(child.UseRightToLeftScrollBar());

  // Changing the child's own font clears ParentFont, which is why the form's later size 14 stops
  // at the form.
  child.Font()->SetSize(8);
  EXPECT_FALSE(child.ParentFont());
  form.Font()->SetSize(14);
  EXPECT_EQ(child.Font()->Size(), 8);
  // 14 x 96 / 72 = 18.67, rounded to 19 pixels and stored as a negative height.
  EXPECT_EQ(form.Font()->Height(), -19);  // 14 points at 96 pixels per inch
}

// The owner takes the focus first. Clearing the log means only messages caused by the drop-down
// count.
TEST(DropDowns, OpenWithoutTakingTheFocus) {
  TShownForm shown;
  QStringList log;
  auto* owner = new TRecordingControl(shown.Form, &log, QStringLiteral("A"));
  owner->SetParent(shown.Form);
  owner->SetBounds(10, 10, 100, 20);
  owner->SetFocus();
  ASSERT_TRUE(owner->Focused());
  log.clear();

  TDropDownWindow dropDown(owner);
  // The owner's bottom-left corner in screen coordinates, which places the drop-down directly
  // under it.
  const TPoint below = owner->ClientToScreen({0, 20});
  dropDown.SetBounds(below.X, below.Y, 100, 80);
  dropDown.DropDown();
  QApplication::processEvents();
  QWidget* w = dropDown.Handle();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(owner->Focused());
  // The form stays the active window and the owner gets no WM_KILLFOCUS, so opening moved neither
  // activation nor focus.
  EXPECT_EQ(QApplication::activeWindow(), shown.Form->Handle());
  EXPECT_FALSE(log.contains("A WM_KILLFOCUS"));
  EXPECT_EQ(w->geometry(), QRect(below.X, below.Y, 100, 80));

  // A click inside the drop-down leaves the focus with its owner.
  Click(&dropDown, {10, 10});
  EXPECT_TRUE(owner->Focused());
  dropDown.CloseUp();
  EXPECT_FALSE(w->isVisible());
}

// Only the part of the hint before the bar reaches CM_HINTSHOW. The handler replaces HintStr, and
// the window shows the replacement instead.
TEST(Hints, ControlsShapeTheirHintAndTheWindowUsesItsOwnFont) {
  TShownForm shown;
  QStringList log;
  auto* control = new TRecordingControl(shown.Form, &log, QStringLiteral("A"));
  control->SetParent(shown.Form);
  control->SetBounds(10, 10, 100, 20);
  control->SetHint(QStringLiteral("短提示|long help"));
  control->SetShowHint(true);
  THintInfo seen;
  control->WindowProc = [&, old = control->WindowProc](TMessage& M) {
    if (M.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      seen = *info;
      info->HintStr = QStringLiteral("单元格内容");
    }
    old(M);
  };
  Screen->HintFont()->SetName(QStringLiteral("Noto Sans CJK SC"));
  Application->HintMouseEnter(control);
  Application->ActivateHint(control->ClientToScreen({5, 5}));
  EXPECT_EQ(seen.HintStr, QStringLiteral("短提示"));
  // The hint is activated at a screen point, but CursorPos comes back in the control's client
  // coordinates.
  EXPECT_EQ(seen.CursorPos, TPoint(5, 5));
  EXPECT_TRUE(log.contains("A CM_HINTSHOWPAUSE"));
  THintWindow* window = Application->HintWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Handle()->isVisible());
  EXPECT_EQ(window->Caption(), QStringLiteral("单元格内容"));
  // The hint window takes Screen's hint font, not the control's.
  EXPECT_EQ(window->Font()->Name(), QStringLiteral("Noto Sans CJK SC"));
  EXPECT_TRUE(window->Handle()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  Application->HintMouseLeave(control);
  EXPECT_FALSE(window->Handle()->isVisible());
  control->WindowProc = [&, old = control->WindowProc](TMessage& M) {
    // A non-zero result refuses the hint, so activating again leaves the window hidden.
    if (M.Msg == CM_HINTSHOW) M.Result = 1;  // refuses the hint
    else old(M);
  };
  Application->ActivateHint(control->ClientToScreen({5, 5}));
  EXPECT_FALSE(window->Handle()->isVisible());
  Application->CancelHint();
  // Both installed lambdas capture local variables by reference. Going straight to WndProc takes
  // them out of the chain before those variables are gone.
  control->WindowProc = [control](TMessage& M) { control->WndProc(M); };
}

TEST(Hints, AHintThatNamesNoWindowClassGetsAPlainWindowAfterAControlsOwnTip) {
  // The red font gives a second way to tell this window from a plain one besides its type.
  struct TRedTipWindow : THintWindow {
    TRedTipWindow() : THintWindow(nullptr) { Font()->SetColor(clRed); }
  };
  TShownForm shown;
  QStringList log;
  auto makeControl = [&](const char* Name, Integer Top) {
    auto* control = new TRecordingControl(shown.Form, &log, QString::fromUtf8(Name));
    control->SetParent(shown.Form);
    control->SetBounds(10, Top, 100, 20);
    control->SetHint(QString::fromUtf8(Name));
    control->SetShowHint(true);
    return control;
  };
  auto* tipping = makeControl("tip", 10);
  auto* plain = makeControl("plain", 40);
  tipping->WindowProc = [&, old = tipping->WindowProc](TMessage& M) {
    if (M.Msg == CM_HINTSHOW)
      reinterpret_cast<THintInfo*>(M.LParam)->HintWindowClass = [] { return new TRedTipWindow; };
    old(M);
  };
  // The guard resets the window procedure even when an ASSERT below returns early out of the test.
  const TScopeGuard restore([tipping] { tipping->WindowProc = [tipping](TMessage& M) { tipping->WndProc(M); }; });
  // Alternating the controls checks that a plain hint shown after the custom one gets a plain
  // window again, and that switching back brings the custom class back.
  for (auto* control : {tipping, plain, tipping, plain}) {
    Application->HintMouseEnter(control);
    Application->ActivateHint(control->ClientToScreen({5, 5}));
    ASSERT_NE(Application->HintWindow(), nullptr);
    const bool own = control == tipping;
    // The hint text is streamed so a failure shows which pass went wrong.
    EXPECT_EQ(typeid(*Application->HintWindow()) == typeid(TRedTipWindow), own) << control->Hint().toStdString();
    EXPECT_EQ(Application->HintWindow()->Font()->Color() == clRed, own) << control->Hint().toStdString();
    Application->HintMouseLeave(control);
  }
  Application->CancelHint();
}

TEST(ScreenCursor, BusyCursorCoversEveryWindowUntilTheDefaultComesBack) {
  // An override left by an earlier test would make every check below meaningless.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Changing straight from one busy cursor to another replaces the override instead of stacking a
  // second one.
  Screen->SetCursor(crSQLWait);
  Screen->SetCursor(crHSplit);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SplitHCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // one override at most, so one restore clears it
}

TEST(ScreenGeometry, PointsOffEveryMonitorBelongToTheNearestOne) {
  const TRect work = Screen->WorkAreaRect();
  EXPECT_FALSE(work.IsEmpty());
  EXPECT_EQ(Screen->MonitorWorkAreaAt({work.Left + 5, work.Top + 5}), work);
  // A point far off every screen still maps to a work area, here the same one as a point inside
  // it.
  EXPECT_EQ(Screen->MonitorWorkAreaAt({-50000, -50000}), work);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

TEST(Capture, AWindowlessControlKeepsTheMouseFromPressToRelease) {
  TShownForm shown;
  QStringList log;
  auto* parent = new TRecordingControl(shown.Form, &log, QStringLiteral("P"));
  parent->SetParent(shown.Form);
  parent->SetBounds(0, 0, 200, 100);
  auto* swatch = new TSwatch(shown.Form);
  swatch->SetParent(parent);
  swatch->SetBounds(10, 10, 20, 20);
  QList<TPoint> moves;
  swatch->OnMouseMove = [&](TObject*, TShiftState, Integer X, Integer Y) { moves << TPoint(X, Y); };
  bool clicked = false;
  swatch->OnClick = [&](TObject*) { clicked = true; };

  // The press at (15, 15) falls on the swatch at (10, 10, 20, 20), so the window-less swatch takes
  // the capture.
  MouseEvent(parent, QEvent::MouseButtonPress, {15, 15}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCaptureControl(), swatch);
  MouseEvent(parent, QEvent::MouseMove, {150, 50}, Qt::NoButton, Qt::LeftButton);
  ASSERT_EQ(moves.size(), 1);
  // 150 - 10 and 50 - 10: while captured, the swatch hears moves in its own coordinates even
  // outside its bounds.
  EXPECT_EQ(moves[0], TPoint(140, 40));  // in the swatch's coordinates, outside it
  EXPECT_FALSE(log.contains("P WM_MOUSEMOVE"));
  MouseEvent(parent, QEvent::MouseButtonRelease, {150, 50}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // The release happens outside the swatch, so the capture ends and OnClick does not fire.
  EXPECT_FALSE(clicked);  // released outside: no click
  MouseEvent(parent, QEvent::MouseMove, {150, 50}, Qt::NoButton, Qt::NoButton);
  // With the capture gone and no button down, a move over the parent no longer reaches the swatch.
  EXPECT_EQ(moves.size(), 1);
}

TEST(Ownership, AWindowedChildDeletedOnItsOwnLeavesItsParentsTabOrder) {
  TShownForm shown;
  auto* panel = new TPanel(shown.Form);
  panel->SetParent(shown.Form);
  panel->SetBounds(5, 5, 120, 60);
  auto* edit = new TEdit(shown.Form);
  // The edit is owned by the form but parented to the panel, so deleting the panel leaves an owner
  // whose tab order could still point at the edit.
  edit->SetParent(panel);
  // Processing events first makes sure the windows exist before the panel is deleted.
  QApplication::processEvents();
  delete panel;  // its edit goes with it
  std::vector<TWinControl*> order;
  shown.Form->GetTabOrderList(order);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(shown.Form->ControlCount(), 0);
  // Making the form's window anew walks its tab order: this runs clean under the address sanitizer.
  shown.Form->RecreateWnd();
  // Any exception raised while the window is rebuilt would have been collected here.
  EXPECT_EQ(shown.Exceptions, QStringList());
}
