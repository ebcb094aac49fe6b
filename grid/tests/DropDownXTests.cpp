#include "grid/DropDownX.h"
#include "grid/SizeGripX.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PendingMessages.h"
#include <QApplication>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A popup that records the side requests it gets.
class TSidedPopup : public TCustomControl {
public:
  explicit TSidedPopup(Integer W, Integer H) : TCustomControl(nullptr) { SetBounds(0, 0, W, H); }
  std::vector<Integer> Sides;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_DROPDOWNSIDEX) Sides.push_back(Integer(Message.WParam));
    else TCustomControl::Dispatch(Message);
  }
};

const TRect Work(0, 0, 1000, 700);
}  // namespace

TEST(PlaceDropDown, ChoosesTheSideWithRoomAndShrinksToIt) {
  struct Case {
    const char* Why;
    TRect Owner;
    Integer W, H, Align;
    TPoint At;
    Integer NewW, NewH;
    std::vector<Integer> Sides;
  };
  for (const Case& C : std::vector<Case>{
         {"room below", TRect(100, 100, 200, 120), 150, 200, 0, {100, 120}, 150, 200, {sideBottomX, sideRightX}},
         {"no room below, enough above", TRect(100, 600, 200, 620), 150, 200, 0, {100, 400}, 150, 200, {sideTopX, sideRightX}},
         {"neither fits, more above", TRect(100, 400, 200, 420), 150, 500, 0, {100, 0}, 150, 400, {sideTopX, sideRightX}},
         {"neither fits, more below", TRect(100, 200, 200, 220), 150, 600, 0, {100, 220}, 150, 480, {sideBottomX, sideRightX}},
         {"right aligned", TRect(300, 100, 400, 120), 150, 100, 1, {250, 120}, 150, 100, {sideBottomX, sideLeftX}},
         {"centred", TRect(300, 100, 400, 120), 151, 100, 2, {275, 120}, 151, 100, {sideBottomX, sideRightX}},
         {"past the right edge", TRect(900, 100, 990, 120), 150, 100, 0, {850, 120}, 150, 100, {sideBottomX, sideLeftX}},
         {"wider than the work area", TRect(10, 100, 50, 120), 1200, 100, 0, {0, 120}, 1000, 100, {sideBottomX, sideLeftX}}}) {
    TSidedPopup Popup(C.W, C.H);
    const TPoint At = PlaceDropDownInWorkArea(C.Owner, &Popup, C.Align, Work);
    EXPECT_EQ(At, C.At) << C.Why;
    EXPECT_EQ(Popup.Width(), C.NewW) << C.Why;
    EXPECT_EQ(Popup.Height(), C.NewH) << C.Why;
    EXPECT_EQ(Popup.Sides, C.Sides) << C.Why;
  }
}

TEST(SizeGripX, SideRequestsKeepTheOtherHalfOfTheCorner) {
  struct Case { Integer From, Side, To; };
  for (const Case& C : std::initializer_list<Case>{{2, sideLeftX, 3}, {1, sideLeftX, 0}, {0, sideLeftX, 0},
                                                    {0, sideRightX, 1}, {3, sideRightX, 2}, {2, sideTopX, 1},
                                                    {3, sideTopX, 0}, {1, sideBottomX, 2}, {0, sideBottomX, 3}}) {
    TSizeGripX Grip(nullptr);
    Grip.SetCorner(C.From);
    Grip.FlipToSide(C.Side);
    EXPECT_EQ(Grip.Corner(), C.To) << C.From << " side " << C.Side;
  }
  TSizeGripX Grip(nullptr);
  EXPECT_TRUE(Grip.GripRegion().Contains(TPoint(Grip.Width() - 1, Grip.Height() - 1)));
  EXPECT_FALSE(Grip.GripRegion().Contains(TPoint(0, 0)));
}

TEST(SizeGripX, DraggingStopsAtTheWorkAreaAndIgnoresRepeatedPoints) {
  const TRect WorkArea = Screen->WorkAreaRect();
  TCustomControl Popup(nullptr);
  Popup.SetBounds(WorkArea.Right - 200, WorkArea.Bottom - 150, 100, 80);
  TSizeGripX Grip(&Popup);
  Grip.SetParent(&Popup);
  Grip.MoveToCorner();
  int Resized = 0;
  Grip.OnParentResized = [&](TSizeGripX*) { ++Resized; };
  auto Send = [&](Cardinal Msg, TPoint Screen, WPARAM Keys) {
    Grip.Perform(Msg, Keys, PointToLParam(Grip.ScreenToClient(Screen)));
  };
  const TPoint Start = Grip.ClientToScreen(TPoint(5, 5));
  Send(WM_LBUTTONDOWN, Start, MK_LBUTTON);
  Send(WM_MOUSEMOVE, TPoint(Start.X + 20, Start.Y + 10), MK_LBUTTON);
  EXPECT_EQ(Popup.Width(), 120);
  EXPECT_EQ(Popup.Height(), 90);
  EXPECT_EQ(Resized, 1);
  Send(WM_MOUSEMOVE, TPoint(Start.X + 20, Start.Y + 10), MK_LBUTTON);
  EXPECT_EQ(Resized, 1);
  Send(WM_MOUSEMOVE, TPoint(Start.X + 900, Start.Y + 900), MK_LBUTTON);
  EXPECT_EQ(Popup.Left() + Popup.Width(), WorkArea.Right);
  EXPECT_EQ(Popup.Top() + Popup.Height(), WorkArea.Bottom);
  EXPECT_EQ(Grip.Left() + Grip.Width(), Popup.ClientWidth());
}

// A left press still queued when a drop-down closes is taken only when it falls on the
// control: a windowed one looks at its own queue, a window-less one at its parent's, where the
// child at the point (enabled or not) must be the control. Taking it "inside" also keeps a
// windowed control from taking a press outside its client area.
TEST(TakePendingClick, TakesOnlyALeftPressQueuedOnTheControl) {
  TForm Form(nullptr);
  Form.SetBounds(10, 10, 300, 200);
  auto* Panel = new TPanel(&Form);
  Panel->SetParent(&Form);
  Panel->SetBounds(10, 10, 100, 50);
  auto* Shape = new TShape(&Form);
  Shape->SetParent(&Form);
  Shape->SetBounds(150, 20, 40, 30);
  Shape->SetEnabled(false);
  auto* Cover = new TShape(&Form);  // over the shape's right half
  Cover->SetParent(&Form);
  Cover->SetBounds(170, 20, 40, 30);
  Form.Show();
  QApplication::processEvents();
  struct Case {
    const char* What;
    TControl* Control;
    TControl* Window;
    Cardinal Msg;
    TPoint At;
    bool TakenInside, TakenOnControl;
  };
  struct Take {
    const char* Name;
    bool (*Function)(TControl*);
    bool Case::*Taken;
  };
  const Take Takes[] = {{"inside", TakePendingClickInside, &Case::TakenInside},
                        {"on the control", TakePendingClickOnControl, &Case::TakenOnControl}};
  for (const Case& C : std::initializer_list<Case>{
         {"press inside", Panel, Panel, WM_LBUTTONDOWN, {5, 5}, true, true},
         {"double click inside", Panel, Panel, WM_LBUTTONDBLCLK, {99, 49}, true, true},
         {"press right of it", Panel, Panel, WM_LBUTTONDOWN, {100, 5}, false, true},
         {"press above it", Panel, Panel, WM_LBUTTONDOWN, {5, -1}, false, true},
         {"release inside", Panel, Panel, WM_LBUTTONUP, {5, 5}, false, false},
         {"right press inside", Panel, Panel, WM_RBUTTONDOWN, {5, 5}, false, false},
         {"press on the window-less control", Shape, &Form, WM_LBUTTONDOWN, {155, 25}, true, true},
         {"double click on it", Shape, &Form, WM_LBUTTONDBLCLK, {150, 20}, true, true},
         {"press beside it", Shape, &Form, WM_LBUTTONDOWN, {145, 25}, false, false},
         {"press where another control covers it", Shape, &Form, WM_LBUTTONDOWN, {175, 25}, false, false},
         {"right press on it", Shape, &Form, WM_RBUTTONDOWN, {155, 25}, false, false}}) {
    for (const Take& T : Takes) {
      PostMessage(C.Window, C.Msg, MK_LBUTTON, PointToLParam(C.At));
      EXPECT_EQ(T.Function(C.Control), C.*T.Taken) << C.What << ", taken " << T.Name;
      EXPECT_EQ(HasPendingMessage(C.Window, C.Msg), !(C.*T.Taken)) << C.What << ", taken " << T.Name;
      KillPendingMessages(C.Window, C.Msg);
    }
  }

  // Only the next left press or release counts; what was taken never arrives.
  std::vector<Cardinal> Arrived;
  Panel->WindowProc = [&, Old = Panel->WindowProc](TMessage& M) {
    if (M.Msg >= WM_LBUTTONDOWN && M.Msg <= WM_RBUTTONDBLCLK) Arrived.push_back(M.Msg);
    Old(M);
  };
  PostMessage(Panel, WM_RBUTTONDOWN, MK_RBUTTON, PointToLParam({5, 5}));
  PostMessage(Panel, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({6, 6}));
  EXPECT_TRUE(TakePendingClickInside(Panel)) << "behind a right press";
  PostMessage(Panel, WM_LBUTTONUP, 0, PointToLParam({5, 5}));
  PostMessage(Panel, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({6, 6}));
  EXPECT_FALSE(TakePendingClickInside(Panel)) << "behind a release";
  QApplication::processEvents();
  EXPECT_EQ(Arrived, (std::vector<Cardinal>{WM_RBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}));
}
