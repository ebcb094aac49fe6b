#include "DBCtrlsXTestSupport.h"
#include "grid/CalculatorX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Clipbrd.h"
#include <gtest/gtest.h>

namespace {
void Keys(TCalculatorX& C, const char* Sequence) {
  for (const char* P = Sequence; *P; ++P) C.HandleCalcKey(QChar(*P == '\n' ? 13 : *P));
}

// The classic table on a screen of PixelsPerInch, until the scope ends. The test fonts give
// the calculator's font a text height of 13 at 78 pixels per inch and of 26 at 157.
class TScreenAt {
public:
  explicit TScreenAt(Integer PixelsPerInch) {
    TSystemTable Table = ClassicSystemTable();
    Table.PixelsPerInch = PixelsPerInch;
    SetSystemTable(Table);
  }
  ~TScreenAt() { SetSystemTable(ClassicSystemTable()); }
  TScreenAt(const TScreenAt&) = delete;
  TScreenAt& operator=(const TScreenAt&) = delete;
};

class TOwner : public TComponent, public IPopupOwnerX {
public:
  TOwner() : TComponent(nullptr) {}
  std::vector<bool> Finished;
  void FinishDropDown(bool Accept) override { Finished.push_back(Accept); }
};
}  // namespace

TEST(CalculatorX, EvaluatesKeySequences) {
  struct Case { const char* Keys; const char* Display; const char* Equals; };
  for (const Case& C : std::initializer_list<Case>{
         {"12+3", "3", "="}, {"12+3=", "15", "Ok"}, {"0-5", "5", "Ok"}, {"200+10%", "220", "Ok"},
         {"50*10%", "5", "Ok"}, {"5/0=", "Error", "Ok"}, {"5/0=123", "Error", "Ok"}, {"5/0=C7", "7", "Ok"},
         {"12345678901234567890", "123456789012345", "Ok"}, {"5I\b", "0", "Ok"}, {"1.2.5", "1.25", "Ok"},
         {"5+*3=", "15", "Ok"}, {"9S", "3", "Ok"}, {"4R", "0.25", "Ok"}, {"0R", "Error", "Ok"},
         {"2I", "-2", "Ok"}, {"7\b", "0", "Ok"}, {"12\b", "1", "Ok"}}) {
    TCalculatorX Calc(nullptr);
    Keys(Calc, C.Keys);
    EXPECT_EQ(Calc.DisplayText(), QString::fromUtf8(C.Display)) << C.Keys;
    EXPECT_EQ(Calc.spEqual()->Caption(), QString::fromUtf8(C.Equals)) << C.Keys;
  }
}

TEST(CalculatorX, KeysClickIntoTheCalculatorAndTheWheelStopsOnErrors) {
  TCalculatorX Calc(nullptr);
  for (Integer Tag : {14, 22, 15, 23}) {  // 2 + 3 =
    Calc.Key(Tag)->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(5, 5)));
    Calc.Key(Tag)->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, 5)));
  }
  EXPECT_EQ(Calc.DisplayText(), QStringLiteral("5"));
  auto Wheel = [&](SmallInt Delta) { return Calc.Perform(WM_MOUSEWHEEL, MakeWParam(0, Word(Delta)), 0); };
  EXPECT_NE(Wheel(-120), 0);
  EXPECT_EQ(Calc.DisplayText(), QStringLiteral("4"));
  Keys(Calc, "/0=");
  EXPECT_EQ(Wheel(120), 0) << "in the error status the turn is not handled";
  EXPECT_EQ(Calc.DisplayText(), QStringLiteral("Error"));
}

// Qt splits a fine-grained wheel's turn into smaller steps and joins a fast spin's turns:
// the display moves once for every whole turn.
TEST(CalculatorX, TheWheelStepsOncePerTurn) {
  struct Case { const char* Name; std::vector<int> Deltas; const char* Display; };
  for (const Case& C : std::initializer_list<Case>{{"two turns at once", {240}, "2"},
                                                   {"two turns down at once", {-240}, "-2"},
                                                   {"two half turns", {60, 60}, "1"},
                                                   {"half a turn", {60}, "0"},
                                                   {"half a turn, then a turn back", {60, -120}, "-1"},
                                                   {"half turns around a step without movement", {60, 0, 60}, "1"}}) {
    TForm Form(nullptr);
    Form.SetBounds(10, 10, 300, 200);
    auto* Calc = new TCalculatorX(&Form);
    Calc->SetParent(&Form);
    Form.Show();
    for (int Delta : C.Deltas) dbedits::Wheel(Calc, Delta);
    EXPECT_EQ(Calc->DisplayText(), QString::fromUtf8(C.Display)) << C.Name;
  }
}

// The stored layout is for a font whose text height is 13: the keys, the display and the
// client area follow the text height the screen's font has.
TEST(PopupCalculatorX, ScalesItsLayoutByTheTextHeightOfItsFont) {
  struct Case { Integer PixelsPerInch, TextHeight, Factor; };
  for (const Case& C : std::initializer_list<Case>{{78, 13, 1}, {157, 26, 2}}) {
    const TScreenAt OnScreen(C.PixelsPerInch);
    TPopupCalculatorX Popup(nullptr);
    TBitmap Measure(1, 1);
    Measure.Canvas()->SetFont(Popup.Font());
    ASSERT_EQ(Measure.Canvas()->TextHeight(QStringLiteral("0")), C.TextHeight) << C.PixelsPerInch;
    EXPECT_EQ(Popup.PixelsPerInch(), C.PixelsPerInch);
    const Integer F = C.Factor;
    struct Placed { Integer Tag; TRect Stored; };
    for (const Placed& P : std::initializer_list<Placed>{{1, Bounds(6, 29, 27, 22)}, {6, Bounds(151, 29, 27, 46)},
                                                         {12, Bounds(151, 52, 27, 23)}, {23, Bounds(122, 101, 56, 22)}})
      EXPECT_EQ(Popup.Key(P.Tag)->BoundsRect(), TRect(P.Stored.Left * F, P.Stored.Top * F, P.Stored.Right * F, P.Stored.Bottom * F))
          << C.PixelsPerInch << ", key " << P.Tag;
    EXPECT_EQ(Popup.Panel1()->BoundsRect(), Bounds(6 * F, 4 * F, 171 * F, 19 * F)) << C.PixelsPerInch;
    EXPECT_EQ(Popup.TextBox()->BoundsRect(), Bounds(2 * F, 1 * F, 166 * F, 17 * F)) << "in the display, " << C.PixelsPerInch;
    EXPECT_EQ(TSize(Popup.Width(), Popup.Height()), TSize(184 * F + 4, 127 * F + 4)) << C.PixelsPerInch;
  }
}

// 0 stands for the screen's; anything else up to 35 is no screen's. While the component is
// loading, a value is taken only when one is already set.
TEST(CalculatorX, PixelsPerInchTakesZeroForTheScreensAndOnlyValuesAboveThirtyFive) {
  const TScreenAt OnScreen(78);
  TCalculatorX Calc(nullptr);
  struct Case { Integer Set, Read; };
  for (const Case& C : std::initializer_list<Case>{{120, 120}, {36, 36}, {35, 36}, {1, 36}, {-96, 36}, {0, 78}, {200, 200}}) {
    Calc.SetPixelsPerInch(C.Set);
    EXPECT_EQ(Calc.PixelsPerInch(), C.Read) << C.Set;
  }
  struct Loading { Integer Before, Set, Read; };
  for (const Loading& L : std::initializer_list<Loading>{{0, 120, 78}, {96, 120, 120}, {96, 20, 96}}) {
    Calc.SetPixelsPerInch(L.Before);
    Calc.BeginLoading();
    Calc.SetPixelsPerInch(L.Set);
    Calc.EndLoading();
    EXPECT_EQ(Calc.PixelsPerInch(), L.Read) << L.Before << " then " << L.Set << " while loading";
  }
}

// The display is a window of its own: a panel without bevel, its two-pixel border in the
// window colour like its face, round the label that shows the keys' digits at its right.
TEST(CalculatorX, TheDisplayIsABorderlessPanelInTheWindowColourWithTheTextAtItsRight) {
  const TScreenAt OnScreen(78);
  TForm Form(nullptr);
  Form.SetBounds(10, 10, 300, 200);
  auto* Calc = new TCalculatorX(&Form);
  Calc->SetParent(&Form);
  Form.Show();
  for (Integer Tag : {7, 14, 21, 19}) dbedits::ClickChild(Calc, Calc->Key(Tag));  // 4 2 . 0
  ASSERT_EQ(Calc->DisplayText(), QStringLiteral("42.0"));
  TPanel* Panel = Calc->Panel1();
  EXPECT_EQ(Panel->BevelOuter(), bvNone);
  EXPECT_EQ(Panel->BorderWidth(), 2);
  EXPECT_EQ(Calc->TextBox()->Parent(), Panel);
  const TRect Display = Bounds(6, 4, 171, 19);
  EXPECT_EQ(Panel->BoundsRect(), Display);
  EXPECT_EQ(Calc->Handle()->childAt(QPoint(Display.Left + 1, Display.Top + 1)), Panel->Handle());
  const QImage Image = dbedits::ClientImage(Calc);
  for (Integer X = Display.Left; X < Display.Right; ++X)
    for (Integer Y : {Display.Top, Display.Top + 1, Display.Bottom - 2, Display.Bottom - 1})
      EXPECT_EQ(QColorToColor(Image.pixelColor(X, Y)), ColorToRGB(clWindow)) << X << "," << Y;
  for (Integer X : {Display.Left - 1, Display.Right})
    EXPECT_EQ(QColorToColor(Image.pixelColor(X, Display.Top + 9)), ColorToRGB(clBtnFace)) << X;
  // The label spans 8 to 174 of the calculator; right-justified, its text ends at its right.
  const auto [First, Last] = dbedits::InkColumns(Image, TRect(Display.Left + 2, Display.Top + 1, Display.Right - 2, Display.Bottom - 1));
  EXPECT_GT(First, 120);
  EXPECT_GE(Last, 168);
  EXPECT_LT(Last, 174);
}

// The keys and the display take the calculator's right-to-left setting, on a form and in the
// drop-down that has no parent.
TEST(CalculatorX, TheRightToLeftSettingReachesTheKeysAndTheDisplay) {
  TForm Form(nullptr);
  Form.SetBiDiMode(bdRightToLeft);
  auto* Calc = new TCalculatorX(&Form);
  Calc->SetParent(&Form);
  TPopupCalculatorX Popup(nullptr);
  Popup.SetBiDiMode(bdRightToLeft);
  for (TCalculatorX* C : {static_cast<TCalculatorX*>(Calc), static_cast<TCalculatorX*>(&Popup)}) {
    std::vector<TControl*> Children{C->Panel1(), C->TextBox()};
    for (Integer Tag = 1; Tag <= 23; ++Tag) Children.push_back(C->Key(Tag));
    for (TBiDiMode Mode : {bdRightToLeft, bdLeftToRight}) {
      if (Mode == bdLeftToRight) C->SetBiDiMode(Mode);
      for (const TControl* Child : Children) EXPECT_EQ(Child->BiDiMode(), Mode) << Child->ClassName().toStdString();
    }
  }
}

// Ctrl+V and Ctrl+C typed into a shown calculator: a pasted text that is no number fails
// with the conversion error, which the application's exception handling shows.
TEST(CalculatorX, PastingTextThatIsNoNumberRaisesTheConversionError) {
  SetSystemTable(ClassicSystemTable());
  QStringList raised;
  const TExceptionEvent previous = Application->OnException;
  Application->OnException = [&](TObject*, const Exception& E) { raised << E.Message(); };
  const TScopeGuard restore([&] { Application->OnException = previous; });
  TForm Form(nullptr);
  Form.SetBounds(10, 10, 300, 200);
  auto* Calc = new TCalculatorX(&Form);
  Calc->SetParent(&Form);
  Form.Show();
  QApplication::setActiveWindow(Form.Handle());
  Calc->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Calc->Focused());
  dbedits::Type(Calc, QStringLiteral("42"));
  ASSERT_EQ(Calc->DisplayText(), QStringLiteral("42"));
  const auto paste = [Calc] { dbedits::PressKey(Calc, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); };

  Clipboard()->SetAsText("abc");
  paste();
  EXPECT_EQ(raised, QStringList({"'abc' is not a valid floating point value"}));
  EXPECT_EQ(Calc->DisplayText(), QStringLiteral("42"));
  EXPECT_EQ(Calc->Status(), TCalculatorX::csEnteringX);

  Clipboard()->SetAsText(" 3.5 ");
  paste();
  EXPECT_EQ(Calc->DisplayText(), QStringLiteral("3.5"));
  Clipboard()->SetAsText("");
  dbedits::PressKey(Calc, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("3.5"));
  EXPECT_EQ(raised.size(), 1);
}

TEST(PopupCalculatorX, EnterAcceptsWhileTheEqualsKeyReadsOkAndEscapeCancels) {
  TOwner Owner;
  TPopupCalculatorX Popup(&Owner);
  Popup.SetValue(10);
  EXPECT_EQ(Popup.DisplayText(), QStringLiteral("10"));
  Keys(Popup, "+5\n");  // "=" is pending: Enter evaluates
  EXPECT_TRUE(Owner.Finished.empty());
  EXPECT_EQ(Popup.GetValue().AsDouble(), 15.0);
  Keys(Popup, "\n");
  EXPECT_EQ(Owner.Finished, std::vector<bool>{true});
  Popup.Perform(WM_KEYDOWN, VK_ESCAPE);
  Popup.Perform(WM_POPUPCLOSEUPX, 1);
  EXPECT_EQ(Owner.Finished, (std::vector<bool>{true, false, false}));
  Keys(Popup, "/0=");
  EXPECT_TRUE(Popup.GetValue().IsEmpty());
  EXPECT_FALSE(Popup.CanFocus());
}

TEST(PopupCalculatorX, AResultTooLargeForTheOwnerIsAnError) {
  TOwner Owner;
  TPopupCalculatorX Popup(&Owner);
  Popup.SetValue(1e308);
  Keys(Popup, "*9=");
  EXPECT_EQ(Popup.DisplayText(), QStringLiteral("Error"));
  EXPECT_TRUE(Popup.GetValue().IsEmpty());
  Keys(Popup, "C2");
  EXPECT_EQ(Popup.GetValue().AsDouble(), 2.0);
}

// The drop-down's frame: a dark-shadow line with a raised edge inside it, round the client
// area the keys are laid out in.
TEST(PopupCalculatorX, FramesTheLaidOutKeysWithARaisedBorder) {
  const TScreenAt OnScreen(78);
  TPopupCalculatorX Popup(nullptr);
  EXPECT_EQ(TSize(Popup.Width(), Popup.Height()), TSize(188, 131));
  Popup.SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(Popup.ClientRectInWindow(), TRect(2, 2, 186, 129));
  EXPECT_EQ(TPoint(Popup.Key(1)->Left(), Popup.Key(1)->Top()), TPoint(6, 29)) << "in client coordinates";
  const QImage Image = Popup.Handle()->grab().toImage();
  struct Case { int X, Y; TColor Color; };
  for (const Case& C : std::initializer_list<Case>{{0, 60, cl3DDkShadow}, {60, 0, cl3DDkShadow}, {187, 60, cl3DDkShadow},
                                                   {60, 130, cl3DDkShadow}, {1, 60, clBtnHighlight}, {60, 1, clBtnHighlight},
                                                   {186, 60, clBtnShadow}, {60, 129, clBtnShadow}, {185, 128, clBtnFace}})
    EXPECT_EQ(QColorToColor(Image.pixelColor(C.X, C.Y)), ColorToRGB(C.Color)) << C.X << "," << C.Y;
  Popup.SetVisible(false);
}

// A border taken on while shown grows the window round it, so the laid-out keys keep their room.
TEST(CalculatorX, TheWindowGrowsRoundABorderSoTheKeysStayWhole) {
  const TScreenAt OnScreen(78);
  struct Case { bool Ctl3D; Integer Edge; };
  for (const Case& C : std::initializer_list<Case>{{true, 2}, {false, 1}}) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 300, 200);
    auto* Calc = new TCalculatorX(&Form);
    Calc->SetParent(&Form);
    Calc->SetCtl3D(C.Ctl3D);
    Form.Show();
    QApplication::processEvents();
    ASSERT_EQ(TSize(Calc->Width(), Calc->Height()), TSize(184, 127));
    Calc->SetBorderStyle(bsSingle);
    QApplication::processEvents();
    EXPECT_EQ(TSize(Calc->Width(), Calc->Height()), TSize(184 + 2 * C.Edge, 127 + 2 * C.Edge)) << C.Ctl3D;
    EXPECT_EQ(Calc->ClientRectInWindow(), TRect(C.Edge, C.Edge, 184 + C.Edge, 127 + C.Edge)) << C.Ctl3D;
    const QImage Image = Calc->Handle()->grab().toImage();
    ASSERT_EQ(Image.size(), QSize(184 + 2 * C.Edge, 127 + 2 * C.Edge));
    // The client area's far corner, below and right of the last keys, is the calculator's face.
    EXPECT_EQ(QColorToColor(Image.pixelColor(183 + C.Edge, 126 + C.Edge)), ColorToRGB(clBtnFace)) << C.Ctl3D;
    Calc->SetAutoSize(false);
    Calc->SetBorderStyle(bsNone);
    EXPECT_EQ(TSize(Calc->Width(), Calc->Height()), TSize(184 + 2 * C.Edge, 127 + 2 * C.Edge)) << "without AutoSize";
  }
}
