#include "grid/DropDownX.h"
#include "grid/SizeGripX.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PendingMessages.h"
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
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
  // Released, or the mouse taken from the grip before the release came, the drag is over: a
  // later move with the button held (a press that began elsewhere) sizes nothing.
  const TRect Sized = Popup.BoundsRect();
  for (const Cardinal End : {Cardinal(WM_LBUTTONUP), Cardinal(WM_CAPTURECHANGED), Cardinal(WM_CANCELMODE)}) {
    Send(WM_LBUTTONDOWN, Start, MK_LBUTTON);
    if (End == WM_LBUTTONUP) Send(WM_LBUTTONUP, Start, 0);
    else Grip.Perform(End, 0, 0);
    Send(WM_MOUSEMOVE, TPoint(Start.X - 30, Start.Y - 30), MK_LBUTTON);
    EXPECT_EQ(Popup.BoundsRect(), Sized) << End;
  }
  EXPECT_EQ(Resized, 2);
}

// Moved from outside, the grip goes back into its corner; the move it makes itself is no
// reason to move again.
TEST(SizeGripX, MovedFromOutsideItGoesBackIntoItsCorner) {
  TForm Popup(nullptr);
  Popup.SetBounds(100, 100, 160, 120);
  auto* Grip = new TSizeGripX(&Popup);
  Grip->SetParent(&Popup);
  Popup.Show();
  QApplication::processEvents();
  ASSERT_TRUE(Grip->HandleAllocated());
  const TPoint Corner(Popup.ClientWidth() - Grip->Width(), Popup.ClientHeight() - Grip->Height());
  ASSERT_EQ(TPoint(Grip->Left(), Grip->Top()), Corner);
  int Moves = 0;
  Grip->WindowProc = [&, Old = Grip->WindowProc](TMessage& M) {
    if (M.Msg == WM_MOVE) ++Moves;
    Old(M);
  };
  struct Case {
    const char* How;
    std::function<void()> Move;
  };
  for (const Case& C : std::initializer_list<Case>{{"bounds", [&] { Grip->SetBounds(3, 4, Grip->Width(), Grip->Height()); }},
                                                   {"left", [&] { Grip->SetLeft(10); }},
                                                   {"top", [&] { Grip->SetTop(7); }}}) {
    Moves = 0;
    C.Move();
    EXPECT_EQ(TPoint(Grip->Left(), Grip->Top()), Corner) << C.How;
    EXPECT_EQ(Moves, 2) << C.How << ": the move from outside and the grip's own";
  }
}

// A form with a windowed panel and a window-less shape to click on.
struct TClickForm {
  TClickForm() {
    Form.SetBounds(10, 10, 300, 200);
    Panel->SetParent(&Form);
    Panel->SetBounds(10, 10, 100, 50);
    Shape->SetParent(&Form);
    Shape->SetBounds(150, 20, 40, 30);
  }
  TForm Form{nullptr};
  TPanel* Panel = new TPanel(&Form);
  TShape* Shape = new TShape(&Form);
};

// A left press still queued when a drop-down closes is taken only when it falls on the
// control: a windowed one looks at its own queue, a window-less one at its parent's, where the
// child at the point (enabled or not) must be the control. Taking it "inside" also keeps a
// windowed control from taking a press outside its client area.
TEST(TakePendingClick, TakesOnlyALeftPressQueuedOnTheControl) {
  TClickForm F;
  TForm& Form = F.Form;
  TPanel* Panel = F.Panel;
  TShape* Shape = F.Shape;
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

// Input Qt still holds for the window counts as waiting too: the press Qt posts to the
// window after a popup closed, and one posted to a control's own widget. A press that is not
// taken reaches its control once, in its turn.
TEST(TakePendingClick, SeesTheMouseInputQtStillHoldsForTheWindow) {
  TClickForm F;
  TForm& Form = F.Form;
  TPanel* Panel = F.Panel;
  TShape* Shape = F.Shape;
  Form.Show();
  QApplication::processEvents();
  std::vector<std::pair<TControl*, Cardinal>> Arrived;
  for (TControl* C : std::initializer_list<TControl*>{&Form, Panel, Shape})
    C->WindowProc = [&, C, Old = C->WindowProc](TMessage& M) {
      if (M.Msg >= WM_LBUTTONDOWN && M.Msg <= WM_LBUTTONDBLCLK) Arrived.emplace_back(C, M.Msg);
      Old(M);
    };
  QWidget* FormWidget = Form.Handle();
  enum TReceiver { toWindow, toFormWidget, toPanelWidget };
  // Posts a left-button event at a client point of Control to the chosen receiver.
  auto Post = [&](TReceiver To, QEvent::Type Type, TControl* Control, TPoint At) {
    const TPoint S = Control->ClientToScreen(At);
    const QPoint Global(S.X, S.Y);
    const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QObject* Receiver = To == toWindow ? static_cast<QObject*>(FormWidget->windowHandle())
                        : To == toFormWidget ? static_cast<QObject*>(FormWidget)
                                             : static_cast<QObject*>(Panel->Handle());
    const QPoint Local = To == toWindow ? FormWidget->windowHandle()->mapFromGlobal(Global)
                         : To == toFormWidget ? FormWidget->mapFromGlobal(Global)
                                              : Panel->Handle()->mapFromGlobal(Global);
    QCoreApplication::postEvent(Receiver, new QMouseEvent(Type, Local, Global, Qt::LeftButton, Held, Qt::NoModifier));
  };
  // Each press is followed by its release, which no helper takes.
  struct Case {
    const char* What;
    TReceiver To;
    QEvent::Type Type;
    TControl* Control;  // under the point, and At in its client coordinates
    TPoint At;
    bool (*Take)(TControl*);
    bool Taken;
  };
  for (const Case& C : std::initializer_list<Case>{
         {"press inside the panel, on its widget", toPanelWidget, QEvent::MouseButtonPress, Panel, {5, 5},
          TakePendingClickInside, true},
         {"double click inside the panel, on the window", toWindow, QEvent::MouseButtonDblClick, Panel, {99, 49},
          TakePendingClickInside, true},
         {"press beside the panel, on the window", toWindow, QEvent::MouseButtonPress, &Form, {5, 5},
          TakePendingClickInside, false},
         {"press on the window-less shape, on the window", toWindow, QEvent::MouseButtonPress, Shape, {5, 5},
          TakePendingClickOnControl, true},
         {"double click on the shape, on the form's widget", toFormWidget, QEvent::MouseButtonDblClick, Shape, {0, 0},
          TakePendingClickOnControl, true},
         {"press beside the shape", toFormWidget, QEvent::MouseButtonPress, &Form, {145, 25}, TakePendingClickOnControl,
          false},
         {"press inside the panel, asked of the shape", toWindow, QEvent::MouseButtonPress, Panel, {5, 5},
          TakePendingClickOnControl, false}}) {
    Arrived.clear();
    Post(C.To, C.Type, C.Control, C.At);
    Post(C.To, QEvent::MouseButtonRelease, C.Control, C.At);
    TControl* Asked = C.Take == TakePendingClickOnControl ? static_cast<TControl*>(Shape) : Panel;
    EXPECT_EQ(C.Take(Asked), C.Taken) << C.What;
    QApplication::processEvents();
    std::vector<std::pair<TControl*, Cardinal>> Expected;
    if (!C.Taken) Expected.emplace_back(C.Control, C.Type == QEvent::MouseButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK);
    // The window drops a release whose press it never saw; a widget takes what it is sent.
    if (!C.Taken || C.To != toWindow) Expected.emplace_back(C.Control, WM_LBUTTONUP);
    EXPECT_EQ(Arrived, Expected) << C.What;
  }

  // Presses and releases the helpers leave behind keep their order.
  Arrived.clear();
  Post(toPanelWidget, QEvent::MouseButtonRelease, Panel, {5, 5});
  Post(toPanelWidget, QEvent::MouseButtonPress, Panel, {6, 6});
  Post(toPanelWidget, QEvent::MouseButtonRelease, Panel, {6, 6});
  EXPECT_FALSE(TakePendingClickInside(Panel)) << "behind a release";
  QApplication::processEvents();
  EXPECT_EQ(Arrived, (std::vector<std::pair<TControl*, Cardinal>>{
                         {Panel, WM_LBUTTONUP}, {Panel, WM_LBUTTONDOWN}, {Panel, WM_LBUTTONUP}}));
}
