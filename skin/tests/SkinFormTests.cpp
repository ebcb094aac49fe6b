// Skinned forms in each of the program's skins: the frame drawn from the border images, the
// window region, caption buttons and hit tests, and what the manager's commands do to forms.
#include "platform/ui/Dialogs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemFonts.h"
#include "skin/SkinMessages.h"
#include "skin/tests/SkinTestSupport.h"
#include "skin/SkinPacker.h"
#include <algorithm>
#include <functional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace skintest;

namespace {

// BorderPixel reads pixel (X, Y) of frame Frame, counted from 1, in a border strip whose frames
// lie side by side, each Width / FrameCount wide; max keeps a frame count of 0 from dividing by
// zero. For a 60-pixel-wide strip of 3 frames, fw is 20, so frame 2 at X 1 reads column 21.
QRgb BorderPixel(const TDataSkinBorder& Border, int Frame, int X, int Y) {
  const int fw = Border.Image.Width() / std::max(Border.FrameCount, 1);
  return Border.Image.Image().pixel((Frame - 1) * fw + X, Y);
}

// ButtonOfAction returns the first caption button that is visible and whose skin element has the
// given action, or null; a hidden button with the same action is passed over, so the maximise and
// the restore element never both answer.
const TWinSysButton* ButtonOfAction(const TSkinForm* Skinned, Integer Action) {
  for (const auto& b : Skinned->CaptionButtons())
    if (b->SkinButton->Action == Action && b->Visible) return b.get();
  return nullptr;
}

// Centre uses integer division: Left 10 and Right 21 give 15.
TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// TMessageForm only reports the class name TMessageForm; the tests below expect the skin to give a
// form of that name a dialog frame even with a bsSingle border.
class TMessageForm : public TForm {
public:
  using TForm::TForm;
  String ClassName() const override { return QStringLiteral("TMessageForm"); }
};

// A form whose window style carries bits its border style does not give it.
class TStyledForm : public TForm {
public:
  explicit TStyledForm(Cardinal ExtraStyle) : TForm(nullptr), FExtraStyle(ExtraStyle) {}
protected:
  // The base class sets the style bits from the border style first, and the extra bits are ORed in
  // afterwards, so they stay whatever border style is set.
  void CreateParams(TCreateParams& Params) override {
    TForm::CreateParams(Params);
    Params.Style |= FExtraStyle;
  }
private:
  Cardinal FExtraStyle;
};

// A control that, going with its form, asks the form whether it is skinned and tells it
// its size changed: by then the form's own destructor has run.
class TLeavingProbe : public TControl {
public:
  // The probe is made a child of Form, so it is destroyed with the form's children, after the
  // form's own destructor.
  TLeavingProbe(TCustomForm* Form, QList<LRESULT>& Answers) : TControl(Form), FForm(Form), FAnswers(Answers) {
    SetParent(Form);
  }
  // When the probe is destroyed, the form is already going: the WM_SIZE must not raise, and the
  // SKIN_ISSKINNED answer is recorded for the test to check.
  ~TLeavingProbe() override {
    FForm->Perform(WM_SIZE);
    FAnswers << FForm->Perform(SKIN_ISSKINNED);
  }
private:
  TCustomForm* FForm;
  QList<LRESULT>& FAnswers;
};

}  // namespace

TEST(SkinnedForm, AFormThatIsGoingKeepsItsMessagesToItself) {
  TSkinSession session(1);
  QList<LRESULT> answers;
  {
    TTestForm form(nullptr);
    // The form owns the probe and frees it at the end of the block; no pointer to it is kept.
    new TLeavingProbe(&form, answers);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_TRUE(skinned->FrameSkinned());
    // While it lives and is skinned, the form answers 1.
    EXPECT_EQ(form.Perform(SKIN_ISSKINNED), 1);
  }
  // Exactly one answer is recorded, and it is 0: by the time the probe asks, the form no longer
  // reports itself skinned.
  EXPECT_EQ(answers, QList<LRESULT>{0});
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinnedForm, EachSkinDrawsItsFrameShapesTheWindowAndAnswersHitTests) {
  // Each skin's grabbed form is kept, so the skins can be told apart after the loop.
  QImage pictures[5];
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TTestForm form(nullptr);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_TRUE(skinned->FrameSkinned());
    const TSkinModel& m = session.Data->Model();
    // The top border is one frame of the Top image, whose frames are stacked in height: a
    // 60-pixel-high image of 2 frames gives 30.
    EXPECT_EQ(skinned->TopBorder(), m.Top->Image.Height() / m.Top->FrameCount);
    // The client area starts below both the top border and the menu bar.
    EXPECT_EQ(form.ClientRectInWindow().Top, skinned->TopBorder() + form.MenuBarHeight());
    EXPECT_EQ(form.Color(), m.ButtonFace);

    // The left border's middle shows the active frame, then the inactive one.
    const int midY = form.Height() / 2, sourceY = m.Left->TopHeight + 1;
    const QImage active = Grab(form.Handle());
    pictures[k - 1] = active;
    SaveArtifact(active, QStringLiteral("skin-form-%1.png").arg(k));
    // Frame 1 of the left strip is the active look, and frame 2 the inactive one.
    EXPECT_EQ(active.pixel(1, midY), BorderPixel(*m.Left, 1, 1, sourceY));
    // The form is made inactive by message; CM_ACTIVATE afterwards restores it for the checks
    // below.
    form.Perform(CM_DEACTIVATE);
    const QImage inactive = Grab(form.Handle());
    EXPECT_EQ(inactive.pixel(1, midY), BorderPixel(*m.Left, 2, 1, sourceY));
    EXPECT_NE(active.pixel(1, midY), inactive.pixel(1, midY));
    form.Perform(CM_ACTIVATE);

    // Every skin rounds the window's top corners with magenta: the region leaves them out.
    const QRegion mask = form.Handle()->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(form.Width() - 1, 0)));
    EXPECT_TRUE(mask.contains(QPoint(form.Width() / 2, form.Height() / 2)));
    EXPECT_TRUE(mask.contains(QPoint(form.Width() / 2, 1)));

    // Half the top border's height is caption, the middle of the menu bar is menu, and the
    // window's centre is client.
    EXPECT_EQ(HitTest(&form, {form.Width() / 2, skinned->TopBorder() / 2}), HTCAPTION);
    EXPECT_EQ(HitTest(&form, {form.Width() / 2, skinned->TopBorder() + form.MenuBarHeight() / 2}), HTMENU);
    EXPECT_EQ(HitTest(&form, {form.Width() / 2, form.Height() / 2}), HTCLIENT);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
  // Every pair of skins must look different, so no two skin numbers load the same look.
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(pictures[i], pictures[j]) << i + 1 << " " << j + 1;
}

TEST(SkinnedForm, CaptionButtonsFollowTheWindowStateAndAct) {
  TSkinSession session(3);
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  Grab(form.Handle());  // lays the buttons out
  // Among all buttons, shown or not, the element with action 1 and Visibility 1 is taken; on a
  // normal window the visible action-1 button must be another element.
  const TDataSkinSysButton* restore = nullptr;
  for (const auto& b : skinned->CaptionButtons())
    if (b->SkinButton->Action == 1 && b->SkinButton->Visibility == 1) restore = b->SkinButton;
  ASSERT_NE(restore, nullptr);
  ASSERT_NE(ButtonOfAction(skinned, 0), nullptr);
  const TWinSysButton* maximise = ButtonOfAction(skinned, 1);
  ASSERT_NE(maximise, nullptr);
  EXPECT_NE(maximise->SkinButton, restore);

  // click presses and releases at the button's centre through frame mouse messages; between the
  // two, the button must be the hot object and in its pressed state.
  auto click = [&](const TWinSysButton* Button) {
    const TPoint p = Centre(Button->Rect);
    FrameMouse(&form, WM_NCLBUTTONDOWN, p);
    EXPECT_EQ(skinned->HotObject(), Button);
    EXPECT_EQ(Button->State, TNCObject::stPressed);
    FrameMouse(&form, WM_NCLBUTTONUP, p);
  };
  click(maximise);
  // The new window state may arrive only after events run, so the test waits for it.
  ProcessEventsUntil([&] { return form.WindowState() == wsMaximized; });
  EXPECT_EQ(form.WindowState(), wsMaximized);
  // Laid out again after maximising, the visible action-1 button must now be the restore element,
  // and clicking it returns the window to normal.
  Grab(form.Handle());
  const TWinSysButton* shownRestore = ButtonOfAction(skinned, 1);
  ASSERT_NE(shownRestore, nullptr);
  EXPECT_EQ(shownRestore->SkinButton, restore);
  click(shownRestore);
  ProcessEventsUntil([&] { return form.WindowState() == wsNormal; });
  EXPECT_EQ(form.WindowState(), wsNormal);

  Grab(form.Handle());
  // Action 2 minimises the window.
  click(ButtonOfAction(skinned, 2));
  ProcessEventsUntil([&] { return form.WindowState() == wsMinimized; });
  EXPECT_EQ(form.WindowState(), wsMinimized);
  form.SetWindowState(wsNormal);
  // A predicate that never holds makes ProcessEventsUntil process events for its whole wait, so
  // the restored window settles before the next grab.
  ProcessEventsUntil([&] { return false; });

  Grab(form.Handle());
  // Action 0 closes the form, which ends hidden.
  click(ButtonOfAction(skinned, 0));
  ProcessEventsUntil([&] { return !form.Visible(); });
  EXPECT_FALSE(form.Visible());
}

// A press on the skin's frame ends what the focused control holds open, as a press in the
// client area does: once, with the form as the sender, on the bare caption and on a button.
TEST(SkinnedForm, APressOnTheFrameCancelsTheFocusedControlsModesOnce) {
  TSkinSession session(3);
  // `cancels` records the LParam of each CM_CANCELMODE the edit receives; the expected value is
  // the form's pointer as the sender.
  QList<LPARAM> cancels;
  TForm form(nullptr);
  form.SetBounds(60, 60, 360, 200);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  // The edit's WindowProc is wrapped to record each cancel and then pass the message on to the
  // procedure it had before.
  edit->WindowProc = [&cancels, old = edit->WindowProc](TMessage& M) {
    if (M.Msg == CM_CANCELMODE) cancels << M.LParam;
    old(M);
  };
  // The guard is declared after `cancels`, so it is destroyed first and puts back a procedure
  // calling WndProc before the list the wrapper writes to goes.
  const TScopeGuard unhook([edit] { edit->WindowProc = [edit](TMessage& M) { edit->WndProc(M); }; });
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  // The form is made active and the edit focused, so the edit is the control whose modes a press
  // on the frame ends.
  QApplication::setActiveWindow(form.Handle());
  edit->SetFocus();
  Grab(form.Handle());  // lays the buttons out
  const TWinSysButton* minimise = ButtonOfAction(skinned, 2);
  ASSERT_NE(minimise, nullptr);
  const TPoint onCaption(form.Width() / 2, skinned->TopBorder() / 2);
  // The caption point must be on no visible button and hit-test as caption, so the first case
  // really is the bare caption.
  for (const auto& b : skinned->CaptionButtons()) ASSERT_FALSE(b->Visible && PtInRect(b->Rect, onCaption));
  ASSERT_EQ(HitTest(&form, onCaption), HTCAPTION);

  QWidget* w = form.Handle();
  // `mouse` sends a real Qt mouse event at window point P; a press carries the left button as
  // held, a release carries none.
  auto mouse = [w](QEvent::Type Type, TPoint P) {
    const QPointF at(P.X, P.Y);
    const Qt::MouseButtons held = Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(Type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  struct Case {
    const char* where;
    TPoint at;
  };
  for (const Case& c : {Case{"caption", onCaption}, Case{"minimise button", Centre(minimise->Rect)}}) {
    SCOPED_TRACE(c.where);
    // The list is cleared for each case, so each case counts only its own cancels.
    cancels.clear();
    mouse(QEvent::MouseButtonPress, c.at);
    EXPECT_EQ(cancels, QList<LPARAM>{LPARAM(static_cast<TControl*>(&form))});
    // Released away from the button, the press does nothing more.
    mouse(QEvent::MouseButtonRelease, onCaption);
    EXPECT_EQ(cancels.size(), 1);
  }
  // The minimise press was released off its button, so the window must still be in its normal
  // state.
  EXPECT_EQ(form.WindowState(), wsNormal);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinnedForm, DialogFramesShowOnlyTheCloseButtonAndGrowToTheirCaption) {
  TSkinSession session(1);
  TMessageForm dialog(nullptr);
  dialog.SetBorderStyle(bsDialog);
  // The caption is long enough that the 160-pixel-wide dialog must widen to show it.
  dialog.SetCaption(QStringLiteral("请确认是否删除本月全部工资记录以及相关的打印设置"));
  dialog.SetBounds(60, 60, 160, 100);
  auto* button = new TButton(&dialog);
  button->SetParent(&dialog);
  button->SetBounds(20, 40, 80, 24);
  auto* label = new TLabel(&dialog);
  label->SetParent(&dialog);
  label->SetBounds(20, 10, 100, 20);
  // The client width is read before skinning, so the growth can be measured afterwards.
  const Integer clientWidth = dialog.ClientWidth();
  TSkinForm* skinned = ShowSkinned(&dialog);
  ASSERT_NE(skinned, nullptr);
  EXPECT_TRUE(skinned->IsDialogBox());
  Grab(dialog.Handle());
  QStringList visible;
  for (const auto& b : skinned->CaptionButtons())
    if (b->Visible) visible << QString::number(b->SkinButton->Action);
  // Only one button shows on the dialog frame: the close button, action 0.
  EXPECT_EQ(visible, QStringList({"0"}));
  const Integer growth = dialog.ClientWidth() - clientWidth;
  EXPECT_GT(growth, 0);
  // The child windows move right by half the growth; graphic controls stay.
  EXPECT_EQ(button->Left(), 20 + growth / 2);
  EXPECT_EQ(label->Left(), 20);
}

TEST(SkinnedForm, ADialogWithoutASystemMenuShowsNoCaptionButton) {
  TSkinSession session(1);
  TForm dialog(nullptr);
  dialog.SetBorderStyle(bsDialog);
  // Without border icons the dialog has no system menu, so no caption button may be both visible
  // and given a nonempty rect.
  dialog.SetBorderIcons({});
  dialog.SetCaption(QStringLiteral("生成电子工资条"));
  dialog.SetBounds(60, 60, 300, 160);
  TSkinForm* skinned = ShowSkinned(&dialog);
  ASSERT_NE(skinned, nullptr);
  Grab(dialog.Handle());
  for (const auto& b : skinned->CaptionButtons())
    EXPECT_FALSE(b->Visible && !b->Rect.IsEmpty()) << b->SkinButton->Action;
}

TEST(SkinnedForm, CaptionButtonsAndFrameKindFollowTheWindowStyle) {
  TSkinSession session(1);
  const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  struct Case {
    TBorderStyle Style;
    TBorderIcons Icons;
    Byte Allowed;
    Integer Kind;
    // TStyledForm ORs ExtraStyle into the window style; most rows leave it 0.
    Cardinal ExtraStyle = 0;
  } cases[] = {
      {bsSizeable, all, TSkinForm::cbSystemMenu | TSkinForm::cbMinimise | TSkinForm::cbMaximise, TSkinForm::bkSizeable},
      {bsSingle, all, TSkinForm::cbSystemMenu | TSkinForm::cbMinimise, TSkinForm::bkSingle},
      {bsSizeable, {biSystemMenu, biMinimize}, TSkinForm::cbSystemMenu | TSkinForm::cbMinimise, TSkinForm::bkSizeable},
      {bsSizeable, {biSystemMenu, biMaximize}, TSkinForm::cbSystemMenu | TSkinForm::cbMaximise, TSkinForm::bkSizeable},
      {bsSizeToolWin, all, TSkinForm::cbSystemMenu, TSkinForm::bkSizeable},
      {bsToolWindow, all, TSkinForm::cbSystemMenu, TSkinForm::bkSingle},
      {bsDialog, all, TSkinForm::cbSystemMenu, TSkinForm::bkDialog},
      {bsNone, all, 0, TSkinForm::bkNoCaption},
      // A modal dialog frame counts only on a frame that cannot be sized.
      {bsSingle, all, TSkinForm::cbSystemMenu | TSkinForm::cbMinimise, TSkinForm::bkDialog, DS_MODALFRAME},
      {bsSizeable, all, TSkinForm::cbSystemMenu | TSkinForm::cbMinimise | TSkinForm::cbMaximise, TSkinForm::bkSizeable,
       DS_MODALFRAME},
  };
  for (const Case& c : cases) {
    // &c - cases is the row's index, so a failure names its row.
    SCOPED_TRACE(&c - cases);
    TStyledForm form(c.ExtraStyle);
    form.SetBorderStyle(c.Style);
    form.SetBorderIcons(c.Icons);
    form.SetBounds(60, 60, 360, 200);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    // CaptionButtonsAllowed is a set of cb flags, compared whole.
    EXPECT_EQ(skinned->CaptionButtonsAllowed(), c.Allowed);
    EXPECT_EQ(skinned->BorderKind(), c.Kind);
    // A form without a caption has no caption buttons to check.
    if (c.Kind == TSkinForm::bkNoCaption) continue;
    // The caption shows a maximise or minimise button only where the window has that box.
    Grab(form.Handle());
    EXPECT_EQ(ButtonOfAction(skinned, 1) != nullptr, bool(c.Allowed & TSkinForm::cbMaximise));
    EXPECT_EQ(ButtonOfAction(skinned, 2) != nullptr, bool(c.Allowed & TSkinForm::cbMinimise));
  }
}

TEST(SkinnedForm, MissingImagesAndZeroFrameSizesDrawNothingAndBreakNothing) {
  // The bitmap is 3 by 2 pixels, all in the key colour magenta.
  const QByteArray bmp = SolidBmp(3, 2, qRgb(255, 0, 255));
  // Borders narrower than their frame count, a caption button of zero width, no other element.
  const QByteArray ini = "[TitlebarSkin]\r\nSkinName=bare\r\n[Personality]\r\nLeft=tiny.bmp\r\nLeftFrame=8\r\n"
                         "LeftTrans=1\r\nTop=tiny.bmp\r\nTopFrame=5\r\nTopTrans=1\r\n"
                         "[Button.Close]\r\nAction=0\r\nAlign=1\r\nXcoord=20\r\nframe=9\r\nButtonImage=tiny.bmp\r\n";
  // The ini and the bitmap are packed into one skin package, and the skin must still build from
  // it.
  TSkinSession session(PackSkinPackage(BuildSkinContainer({{"skin.ini", ini}, {"tiny.bmp", bmp}})));
  ASSERT_FALSE(session.Data->SkinNotBuilt());
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  // A 3-pixel-wide Left image over 8 frames gives frames 0 wide, and 2 rows over 5 Top frames give
  // 0 rows, so by integer division both borders are 0.
  EXPECT_EQ(skinned->LeftBorder(), 0);
  EXPECT_EQ(skinned->TopBorder(), 0);
  Grab(form.Handle());
  // The close button's 9 frames on a 3-pixel-wide image give it width 0, so every caption button's
  // rect is empty.
  for (const auto& b : skinned->CaptionButtons()) EXPECT_TRUE(b->Rect.IsEmpty());
  EXPECT_EQ(HitTest(&form, {form.Width() / 2, form.Height() / 2}), HTCLIENT);
  // ReApply, a timer tick to run the manager's command, and a last grab all work on the zero-size
  // model without raising.
  session.Data->ReApply();
  session.Manager()->TimerTick();
  Grab(form.Handle());
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinnedForm, TheIconButtonShowsItsWholeImageWhateverFramesTheSkinGivesIt) {
  // The strip is 48 by 16 pixels, and the ini gives the icon button 3 frames.
  const QByteArray bmp = SolidBmp(48, 16, qRgb(0, 128, 0));
  const QByteArray ini = "[TitlebarSkin]\r\nSkinName=icon\r\n[Personality]\r\nTop=strip.bmp\r\nTopFrame=1\r\n"
                         "[Button.Icon]\r\nAction=3\r\nAlign=0\r\nXcoord=2\r\nframe=3\r\nButtonImage=strip.bmp\r\n";
  TSkinSession session(PackSkinPackage(BuildSkinContainer({{"skin.ini", ini}, {"strip.bmp", bmp}})));
  ASSERT_FALSE(session.Data->SkinNotBuilt());
  // The model gives the icon button a single frame whatever the ini says, so its rect spans the
  // whole 48-pixel width.
  EXPECT_EQ(session.Data->Model().CaptionButtons.front()->FrameCount, 1);
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  Grab(form.Handle());
  const TWinSysButton* icon = ButtonOfAction(skinned, 3);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Rect.Width(), 48);
}

TEST(SkinnedForm, ACaptionButtonOnTheTopBordersKeyColourStaysInTheWindowRegion) {
  // The whole top border is key colour: only what the caption paints on it remains.
  const QByteArray ini = "[TitlebarSkin]\r\nSkinName=cut\r\n[Personality]\r\nTop=top.bmp\r\nTopFrame=1\r\nTopTrans=1\r\n"
                         "[Button.Close]\r\nAction=0\r\nAlign=1\r\nXcoord=30\r\nYcoord=4\r\nframe=1\r\nButtonImage=close.bmp\r\n";
  // top.bmp is all magenta, 24 rows of one frame, and close.bmp is a 16 by 16 green square.
  TSkinSession session(PackSkinPackage(BuildSkinContainer(
      {{"skin.ini", ini}, {"top.bmp", SolidBmp(80, 24, qRgb(255, 0, 255))}, {"close.bmp", SolidBmp(16, 16, qRgb(0, 128, 0))}})));
  ASSERT_FALSE(session.Data->SkinNotBuilt());
  TTestForm form(nullptr);
  // An empty caption leaves the button as the only thing painted on the keyed border.
  form.SetCaption(QString());
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  // The test waits until the skin has finished attaching, so the border sizes and the region are
  // final.
  ProcessEventsUntil([&] { return skinned->AttachFinished(); });
  ASSERT_EQ(skinned->TopBorder(), 24);
  // Before the first paint and after a resize that moves the right-aligned button.
  for (Integer grow : {0, 40}) {
    SCOPED_TRACE(grow);
    if (grow) {
      Grab(form.Handle());
      form.SetBounds(form.Left(), form.Top(), form.Width() + grow, form.Height());
    }
    // The close button stands Xcoord 30 from the right and Ycoord 4 from the top, spanning x from
    // W - 30 to W - 14 and y from 4 to 20; (W - 22, 12) is its centre, and 20 pixels left of its
    // edge is bare key colour.
    const Integer W = form.Width();
    const QRegion region = form.Handle()->mask();
    EXPECT_TRUE(region.contains(QPoint(W - 30 + 8, 4 + 8)));
    EXPECT_FALSE(region.contains(QPoint(W - 30 - 20, 4 + 8)));
    if (grow) {
      EXPECT_FALSE(region.contains(QPoint(W - grow - 30 + 8, 4 + 8)));  // where the button stood
    }
    // A point 10 rows into the client area, below the border and the menu bar, must stay in the
    // region.
    EXPECT_TRUE(region.contains(QPoint(W / 2, 24 + skinned->MenuBarHeight() + 10)));
  }
}

TEST(SkinnedForm, AMenuBarButtonKeepsToTheEndWhereTheMenuBarDoesNotStart) {
  TSkinSession session(1);
  // A skin may put a button that is always shown in the menu bar.
  TDataSkinSysButton& b = *session.Data->Model().CaptionButtons.front();
  // Align 100 puts the first element in the menu bar, and these visibility and action values keep
  // it shown on a full window.
  b.Align = 100;
  b.Visibility = 0;
  b.Visibility1 = 0;
  b.Action = 5;
  b.Xcoord = 30;
  // The model may have no menu bar element, and then no left part is added.
  const Integer menuBarLeft = session.Data->Model().MenuBar ? session.Data->Model().MenuBar->LeftWidth : 0;
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign}) {
    SCOPED_TRACE(int(mode));
    TTestForm form(nullptr);
    form.SetBiDiMode(mode);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ProcessEventsUntil([&] { return skinned->AttachFinished(); });
    Grab(form.Handle());
    const auto& buttons = skinned->CaptionButtons();
    const auto inBar = std::find_if(buttons.begin(), buttons.end(), [](const auto& c) { return c->SkinButton->Align == 100; });
    ASSERT_NE(inBar, buttons.end());
    ASSERT_TRUE((*inBar)->Visible);
    // Reading left to right, the button stands Xcoord 30 from the right, inside the right border
    // and the menu bar's left part; in both right-to-left modes it stands 30 from the left. With
    // width 400, a right border of 4 and a left part of 6, that is 360.
    EXPECT_EQ((*inBar)->Rect.Left, mode == bdLeftToRight ? form.Width() - 30 - skinned->RightBorder() - menuBarLeft
                                                         : 30 + menuBarLeft + skinned->LeftBorder());
  }
}

TEST(SkinnedForm, TheFrameIsPaintedOnlyWhileTheModelAllowsIt) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  ProcessEventsUntil([&] { return skinned->AttachFinished(); });
  // Rendered over a colour no frame shows, so a band left unpainted reads as that colour.
  const auto captionBand = [&] {
    // The window is rendered into a pixmap filled with magenta, and only the top band, as high as
    // the top border, is kept.
    QPixmap rendered(form.Handle()->size());
    rendered.fill(Qt::magenta);
    form.Handle()->render(&rendered);
    return rendered.toImage().copy(0, 0, form.Width(), skinned->TopBorder());
  };
  const QImage painted = captionBand();
  // With NCPaintEnabled false, a new render must leave the whole band magenta.
  session.Data->Model().NCPaintEnabled = false;
  QImage untouched(painted.size(), painted.format());
  untouched.fill(QColor(Qt::magenta));
  EXPECT_EQ(captionBand(), untouched) << "nothing painted over the band";
  session.Data->Model().NCPaintEnabled = true;
  // With painting on again, the band must match the first render pixel for pixel.
  EXPECT_EQ(captionBand(), painted) << "the frame painted again";
}

TEST(SkinnedForm, TheFrameShowsEveryChangeAtOnceThoughItsImagesAreKept) {
  TSkinSession session(3);
  TTestForm form(nullptr);
  form.SetCaption(QStringLiteral("工资"));
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  Grab(form.Handle());  // lays the buttons out
  const TWinSysButton* close = ButtonOfAction(skinned, 0);
  ASSERT_NE(close, nullptr);
  // Both points are taken before any change: the close button's centre for hovering, and a caption
  // point for moving off it.
  const TPoint closeAt = Centre(close->Rect);
  const TPoint captionAt{form.Width() / 2, skinned->TopBorder() / 2};
  struct TChange {
    const char* Name;
    std::function<void()> Make, Undo;
  };
  // Each change has a Make and an Undo: after Make the grab must differ from the first grab, and
  // after Undo it must match it again.
  const TChange changes[] = {
      {"caption", [&] { form.SetCaption(QStringLiteral("工资明细")); }, [&] { form.SetCaption(QStringLiteral("工资")); }},
      {"activation", [&] { form.Perform(CM_DEACTIVATE); }, [&] { form.Perform(CM_ACTIVATE); }},
      {"hot button", [&] { FrameMouse(&form, WM_NCMOUSEMOVE, closeAt); }, [&] { FrameMouse(&form, WM_NCMOUSEMOVE, captionAt); }},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.Name);
    const QImage before = Grab(form.Handle());
    Grab(form.Handle());  // painted twice: the second paint draws the kept images
    change.Make();
    EXPECT_NE(Grab(form.Handle()), before);
    change.Undo();
    EXPECT_EQ(Grab(form.Handle()), before);
  }

  // Wider and taller: the top-right corner and the bottom border move with the edges.
  const QImage small = Grab(form.Handle());
  // The borders are read before the resize, so the corner and bottom strips are compared at their
  // old sizes.
  const Integer right = skinned->RightBorder(), top = skinned->TopBorder(), bottom = skinned->BottomBorder();
  form.SetBounds(form.Left(), form.Top(), form.Width() + 40, form.Height() + 30);
  const QImage large = Grab(form.Handle());
  ASSERT_EQ(large.width(), small.width() + 40);
  // The top-right corner, `right` wide and `top` high, must look the same after widening by 40, so
  // the corner moved with the edge and was not stretched.
  EXPECT_EQ(large.copy(large.width() - right, 0, right, top), small.copy(small.width() - right, 0, right, top));
  EXPECT_EQ(large.copy(0, large.height() - bottom, large.width() / 2, bottom),
            small.copy(0, small.height() - bottom, large.width() / 2, bottom));

  // Another skin: its own borders at once.
  session.Data->SetSkinFile(QDir(RptFolder()).filePath("Skin5.skn"));
  session.Data->SetActive(false);
  session.Data->SetActive(true);
  session.Manager()->TimerTick();
  const TSkinModel& m = session.Data->Model();
  const QImage reskinned = Grab(form.Handle());
  // The left border now shows the new skin's frame 1, and the top band differs from the old
  // skin's.
  EXPECT_EQ(reskinned.pixel(1, form.Height() / 2), BorderPixel(*m.Left, 1, 1, m.Left->TopHeight + 1));
  EXPECT_NE(reskinned.copy(0, 0, reskinned.width(), skinned->TopBorder()), large.copy(0, 0, large.width(), top));
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinManager, CommandsRunFromTheTimerAndOnlyTheLastPostedRuns) {
  TSkinSession session(2);
  int changes = 0;
  // `changes` counts the calls to OnSkinChanged.
  session.Data->OnSkinChanged = [&](TObject*) { ++changes; };
  TTestForm form(nullptr);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  TSkinManage* manager = session.Manager();
  EXPECT_EQ(manager->Started(), TSkinManage::ssStarted);

  // Three commands are posted: a re-apply, an unskin by Active false, and a skin by Active true;
  // only the last, cmSkinForms, stays pending, and the tick runs it once.
  session.Data->ReApply();
  session.Data->SetActive(false);
  session.Data->SetActive(true);
  EXPECT_EQ(manager->PendingCommand(), TSkinManage::cmSkinForms);
  EXPECT_TRUE(manager->TimerActive());
  manager->TimerTick();
  EXPECT_EQ(changes, 1);
  EXPECT_NE(manager->SkinnedFormOf(&form), nullptr);  // command 2 never ran
  manager->TimerTick();  // nothing is pending any more
  EXPECT_EQ(changes, 1);

  // Skin off and on: the client area keeps its size under both frames.
  const TRect client = form.ClientRect();
  session.Data->SetActive(false);
  manager->TimerTick();
  // With skinning off, the form has no skinned form, its mask is empty and its client rect is
  // unchanged.
  EXPECT_EQ(manager->SkinnedFormOf(&form), nullptr);
  EXPECT_EQ(form.ClientRect(), client);
  EXPECT_TRUE(form.Handle()->mask().isEmpty());
  session.Data->SetActive(true);
  manager->TimerTick();
  TSkinForm* again = manager->SkinnedFormOf(&form);
  ASSERT_NE(again, nullptr);
  // The test waits for attaching to finish before checking the frame and the client rect.
  ProcessEventsUntil([&] { return again->AttachFinished(); });
  EXPECT_TRUE(again->FrameSkinned());
  EXPECT_EQ(form.ClientRect(), client);
}

TEST(SkinManager, ANewSkinFileReachesFormsSkinnedBeforeIt) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  const TRect client = form.ClientRect();
  // The program's skin choice: a new file, then Active off and on; only command 1 runs.
  session.Data->SetSkinFile(QDir(RptFolder()).filePath("Skin5.skn"));
  session.Data->SetActive(false);
  session.Data->SetActive(true);
  session.Manager()->TimerTick();
  const TSkinModel& m = session.Data->Model();
  // The skin name now comes from the new file.
  EXPECT_EQ(m.SkinName, QStringLiteral("柔和旧苹果界面"));
  EXPECT_EQ(skinned->TopBorder(), m.Top->Image.Height() / m.Top->FrameCount);
  EXPECT_EQ(form.ClientRectInWindow().Top, skinned->TopBorder() + form.MenuBarHeight());
  EXPECT_EQ(form.ClientRect(), client);
  EXPECT_EQ(form.Color(), m.ButtonFace);
}

TEST(SkinManager, RefusesTag99AndPreviewWindowsAndKeepsAModalBoxThroughASkinSwitch) {
  TSkinSession session(4);
  // The disable tag is set to 5, and a form tagged 99 is still refused.
  session.Data->SetDisableTag(5);
  TTestForm tagged(nullptr);
  tagged.SetTag(99);
  EXPECT_EQ(ShowSkinned(&tagged), nullptr);

  // A form whose class name is TfrmPreView is refused even with no options set.
  class TPreviewForm : public TForm {
  public:
    using TForm::TForm;
    String ClassName() const override { return QStringLiteral("TfrmPreView"); }
  };
  TPreviewForm preview(nullptr);
  preview.SetBounds(10, 10, 200, 100);
  session.Data->SetOptions({});
  EXPECT_EQ(ShowSkinned(&preview), nullptr);
  preview.Hide();

  TMessageForm box(nullptr);
  box.SetBorderStyle(bsDialog);
  box.SetCaption(QStringLiteral("提示"));
  box.SetBounds(80, 80, 240, 120);
  TSkinManage* manager = session.Manager();
  bool skinnedInside = false, reskinned = false;
  // ShowModal runs its own event loop, so the checks run from a zero timer inside it: the box must
  // be skinned, then stay skinned through being unskinned and skinned again, and a second timer
  // ends the loop with mrOk.
  QTimer::singleShot(0, [&] {
    TSkinForm* skinned = manager->SkinnedFormOf(&box);
    skinnedInside = skinned && skinned->FrameSkinned();
    session.Data->SetActive(false);
    manager->TimerTick();
    session.Data->SetActive(true);
    manager->TimerTick();
    reskinned = manager->SkinnedFormOf(&box) != nullptr;
    QTimer::singleShot(0, [&] { box.SetModalResult(mrOk); });
  });
  EXPECT_EQ(box.ShowModal(), mrOk);
  EXPECT_TRUE(skinnedInside);
  EXPECT_TRUE(reskinned);
}

TEST(SkinData, StoreAndVersionReadTheirOwnValuesWhateverIsAssigned) {
  TSkinSession session(1);
  // SkinStore reads "(none)".
  EXPECT_EQ(session.Data->SkinStore(), "(none)");
  // Version keeps returning its own value whatever is assigned.
  session.Data->SetVersion(QStringLiteral("20260101"));
  EXPECT_EQ(session.Data->Version(), "20051001");
}

TEST(SkinData, AFileOfAnotherVersionIsReportedADamagedOneRaisedAndTheSkinStaysEitherWay) {
  TSkinSession session(1);
  int changes = 0;
  session.Data->OnSkinChanged = [&](TObject*) { ++changes; };
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  session.Manager()->TimerTick();
  changes = 0;
  // The scripted dialogs answer every message box with IDOK and log its text.
  TScriptedDialogs dialogs;
  dialogs.AnswerMessageBox(IDOK);
  const String before = session.Data->Model().SkinName;
  QTemporaryDir dir;
  const QString old = dir.filePath("old.skn");
  QFile f(old);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The package holds only a tiny payload, which the component must refuse as a file of another
  // version.
  f.write(PackSkinPackage(QByteArray(4, '\0')));
  f.close();
  session.Data->SetSkinFile(old);
  // Exactly one box is shown, naming an older skin file; the old model stays, and SkinNotBuilt
  // turns true.
  ASSERT_EQ(dialogs.Log().size(), 1u);
  EXPECT_TRUE(dialogs.Log().front().contains("This is Older Skin File")) << qPrintable(dialogs.Log().front());
  EXPECT_EQ(session.Data->Model().SkinName, before);
  EXPECT_TRUE(session.Data->SkinNotBuilt());
  // The refused file still re-applies: the skinned form keeps its frame, listeners hear of it.
  EXPECT_EQ(session.Manager()->PendingCommand(), TSkinManage::cmReApply);
  session.Manager()->TimerTick();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(session.Manager()->SkinnedFormOf(&form), skinned);
  EXPECT_GT(skinned->TopBorder(), 0);
  // Nothing can be switched on from an unbuilt skin, and a missing file says nothing.
  session.Data->SetActive(false);
  session.Data->SetActive(true);
  // With the skin unbuilt, Active off and then on leaves cmUnskinAll pending: the switch on is
  // refused.
  EXPECT_EQ(session.Manager()->PendingCommand(), TSkinManage::cmUnskinAll);
  session.Data->SetSkinFile(dir.filePath("missing.skn"));
  // A missing file adds no box to the log.
  EXPECT_EQ(dialogs.Log().size(), 1u);
  // A damaged file is the caller's to report: it is raised, no box is shown, the skin stays.
  const QString damaged = dir.filePath("damaged.skn");
  QFile cut(damaged);
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The first half of skin 2's data is written out as the damaged file.
  cut.write(ShippedSkin(2).left(ShippedSkin(2).size() / 2));
  cut.close();
  EXPECT_THROW(session.Data->SetSkinFile(damaged), Exception);
  EXPECT_EQ(dialogs.Log().size(), 1u);
  EXPECT_EQ(session.Data->Model().SkinName, before);
  EXPECT_TRUE(session.Data->SkinNotBuilt());
}

TEST(SkinnedForm, ADialogFramesCaptionRunsUpToItsRightmostButtonInEverySkin) {
  const QString longCaption = QStringLiteral("请确认是否删除本月全部工资记录以及相关的打印设置和全部报表模板文件");
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    // The title gives TextRightClip and TXTBackRight, from which the text's end and its bounds are
    // worked out.
    const TDataSkinTitle& title = *session.Data->Model().Title;
    for (TBorderStyle style : {bsDialog, bsSingle}) {
      SCOPED_TRACE(style);
      TForm form(nullptr);
      form.SetBorderStyle(style);
      form.SetBounds(60, 60, 360, 160);
      form.SetCaption(QStringLiteral("工资"));
      TSkinForm* skinned = ShowSkinned(&form);
      ASSERT_NE(skinned, nullptr);
      // Buttons placed beside the text move with it; right-aligned ones stay.
      auto besideText = [&] {
        std::vector<TRect> rects;
        for (const auto& b : skinned->CaptionButtons())
          if (b->Visible && b->SkinButton->Align != 1) rects.push_back(b->Rect);
        return rects;
      };
      const QImage shortCaption = Grab(form.Handle());
      std::vector<TRect> skipped = besideText();
      form.SetCaption(longCaption);
      const QImage longOne = Grab(form.Handle());
      for (const TRect& r : besideText()) skipped.push_back(r);
      const Integer clip = skinned->CaptionClipX();
      // For bsDialog the text ends 5 pixels before CaptionClipX; for bsSingle it ends at the
      // window width minus the right border and the title's TextRightClip.
      const Integer end = style == bsDialog ? clip - 5 : form.Width() - skinned->RightBorder() - title.TextRightClip();
      if (style == bsDialog) {
        // A clip of 5 or less would put a dialog's text end at or before 0.
        ASSERT_GT(clip, 5);
      }
      EXPECT_EQ(skinned->CaptionTextRect().Right, end);
      // `last` is the rightmost column of the top band whose pixel changed between the two
      // captions, outside the skipped rects, or -1 if none changed.
      int last = -1;
      for (int x = 0; x < form.Width(); ++x)
        for (int y = 0; y < skinned->TopBorder(); ++y)
          if (shortCaption.pixel(x, y) != longOne.pixel(x, y) &&
              std::none_of(skipped.begin(), skipped.end(), [&](const TRect& r) { return PtInRect(r, TPoint(x, y)); }))
            last = std::max(last, x);
      // The text (and the title's back) reach up to that end and not past it.
      EXPECT_LT(last, end);
      // The change must reach within TXTBackRight plus 24 pixels of the end: with an end of 300
      // and TXTBackRight 10, `last` lies between 267 and 299.
      EXPECT_GT(last, end - title.TXTBackRight - 24);
      EXPECT_EQ(session.Exceptions, QStringList());
    }
  }
}

TEST(SkinnedForm, APopupWindowsCaptionEndsAtTheRightmostButtonAsTheLastPaintPlacedIt) {
  const QString longCaption = QStringLiteral("请确认是否删除本月全部工资记录以及相关的打印设置和全部报表模板文件");
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    const TDataSkinTitle& title = *session.Data->Model().Title;
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetBounds(60, 60, 360, 160);
    form.SetCaption(longCaption);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    // The text is drawn before the buttons are placed: the first paint knows no button yet
    // and ends the text where the skin's title says.
    EXPECT_EQ(skinned->CaptionTextRect().Right, form.Width() - skinned->RightBorder() - title.TextRightClip());
    // The clip is read before the first grab, while no paint has used it yet.
    const Integer clip = skinned->CaptionClipX();
    ASSERT_GT(clip, 5);
    Grab(form.Handle());
    EXPECT_EQ(skinned->CaptionTextRect().Right, clip - 5);
    // Widened, the window's next paint still ends the text where the button stood before.
    form.SetWidth(form.Width() + 100);
    Grab(form.Handle());
    EXPECT_EQ(skinned->CaptionTextRect().Right, clip - 5);
    EXPECT_EQ(skinned->CaptionClipX(), clip + 100);
    Grab(form.Handle());
    EXPECT_EQ(skinned->CaptionTextRect().Right, clip + 100 - 5);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinnedForm, AltSpaceOpensTheWindowMenuAtTheClientAreasCorner) {
  TSkinSession session(1);
  TTestForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(200, 10, 120, 24);
  ASSERT_NE(ShowSkinned(&form), nullptr);
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  QStringList items;
  QPoint at;
  // The zero timer runs inside the menu's own event loop: it records the menu's position and every
  // item text that is not a separator, then closes the menu; if no menu is open, nothing is
  // recorded.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    at = menu->pos();
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a->text().simplified();
    menu->close();
  });
  // Alt+Space goes to the focused widget, the edit.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "));
  QApplication::sendEvent(QApplication::focusWidget(), &press);
  // The four items are expected in this order, with separators left out and spacing simplified.
  EXPECT_EQ(items, QStringList({"Restore", "Maximize", "Minimize", "Close Alt+F4"}));
  const TPoint corner = form.ClientToScreen(TPoint{0, 0});
  // The menu's top-left corner must be the client area's origin in screen coordinates.
  EXPECT_EQ(at, QPoint(corner.X, corner.Y));
  EXPECT_EQ(edit->Text(), String());  // the key did not reach the edit as a blank
  EXPECT_EQ(session.Exceptions, QStringList());
}

namespace {

// A form that puts its scroll bar on the left by its window style, reading left to right.
class TLeftScrollBarForm : public TTestForm {
public:
  using TTestForm::TTestForm;
protected:
  // WS_EX_LEFTSCROLLBAR is ORed into the extended style after the base class has set its own bits.
  void CreateParams(TCreateParams& Params) override {
    TTestForm::CreateParams(Params);
    Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  }
};

}  // namespace

TEST(SkinnedForm, AFormWithItsScrollBarOnTheLeftHasItsCaptionAtTheRightInEverySkin) {
  // Right-to-left reading with and without right-to-left alignment puts the scroll bar left,
  // and so does a form's own window style.
  struct Case {
    TBiDiMode Mode;
    bool OwnStyle;
  } cases[] = {{bdRightToLeft, false}, {bdRightToLeftNoAlign, false}, {bdLeftToRight, true}};
  for (const Case& c : cases)
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE(testing::Message() << c.Mode << " " << c.OwnStyle << " " << k);
      TSkinSession session(k);
      // The own-style case builds a TLeftScrollBarForm, which reads left to right.
      std::unique_ptr<TTestForm> form = c.OwnStyle ? std::make_unique<TLeftScrollBarForm>(nullptr) : std::make_unique<TTestForm>(nullptr);
      form->SetCaption(QStringLiteral("工资"));
      form->SetBiDiMode(c.Mode);
      TSkinForm* skinned = ShowSkinned(form.get());
      ASSERT_NE(skinned, nullptr);
      Grab(form->Handle());
      const TDataSkinTitle& title = *session.Data->Model().Title;
      // In every case the text ends where the title says, and its left edge lies right of the
      // window's middle.
      EXPECT_EQ(skinned->CaptionTextRect().Right, form->Width() - skinned->RightBorder() - title.TextRightClip());
      EXPECT_GT(skinned->CaptionTextRect().Left, form->Width() / 2);
    }
}

namespace {

TEST(SkinnedForm, TheCaptionIconHasNoFringeOfTheKeyColour) {
  // A blue disc with antialiased edges, as the program's own icon has them.
  QPixmap Disc(32, 32);
  Disc.fill(Qt::transparent);
  {
    QPainter p(&Disc);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 200));
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
  }
  const QIcon Previous = QApplication::windowIcon();
  // The program's icon is replaced before the session is made, so the session's AppIcon copy is
  // made from the disc; the guard is declared before the session, so the session goes first and
  // the old icon is put back after it.
  QApplication::setWindowIcon(QIcon(Disc));
  TScopeGuard RestoreIcon([&] { QApplication::setWindowIcon(Previous); });
  TSkinSession session(1);
  const QImage Icon = session.Data->AppIcon().Image();
  ASSERT_FALSE(Icon.isNull());
  const QRgb Key = qRgb(255, 0, 255);
  int Covered = 0, Keyed = 0;
  for (int y = 0; y < Icon.height(); ++y)
    for (int x = 0; x < Icon.width(); ++x) {
      // Alpha is forced to full, so each pixel is compared by its colour alone: it is either the
      // key colour or covered, and a covered pixel must have no red, which a blend of the blue
      // disc with magenta would carry.
      const QRgb Pixel = Icon.pixel(x, y) | 0xFF000000u;
      if (Pixel == Key) {
        ++Keyed;
        continue;
      }
      ++Covered;
      EXPECT_EQ(qRed(Pixel), 0) << x << "," << y;
    }
  // More than half the pixels must be covered and at least one keyed, so the disc is there and its
  // outside is key colour.
  EXPECT_GT(Covered, Icon.width() * Icon.height() / 2);
  EXPECT_GT(Keyed, 0);
}

}  // namespace

namespace {

TEST(SkinnedForm, TheWindowIconOpensTheWindowMenuOnAClickAndClosesOnADoubleClick) {
  TSkinSession session(3);
  ASSERT_FALSE(session.Data->AppIcon().Empty());
  TTestForm form(nullptr);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  Grab(form.Handle());
  const TWinSysButton* icon = ButtonOfAction(skinned, 3);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->SkinButton->Image.Empty());
  const TPoint p = Centre(icon->Rect);

  QStringList items;
  // The zero timer catches the menu that the click on the icon opens, records its item texts and
  // closes it.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a->text().simplified();
    menu->close();
  });
  FrameMouse(&form, WM_NCLBUTTONDOWN, p);
  FrameMouse(&form, WM_NCLBUTTONUP, p);
  EXPECT_TRUE(items.contains(QStringLiteral("Close Alt+F4"))) << items.join(u'|').toStdString();
  // The single click opens the menu but leaves the window open; the double click below closes it.
  EXPECT_TRUE(form.Visible());

  FrameMouse(&form, WM_NCLBUTTONDBLCLK, p);
  ProcessEventsUntil([&] { return !form.Visible(); });
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(session.Exceptions, QStringList());
}

}  // namespace

TEST(SkinData, ANewModelGivesTheFormsSkinnedWithItCaptionButtonsOfItsOwn) {
  // Every way a component builds again while forms are skinned with it: a package at run time,
  // and a file on the kinds whose file setter re-applies nothing.
  struct Case { TSkinFormType kind; bool byFile; };
  for (const Case& c : {Case{sfMainform, false}, Case{sfMainform, true}, Case{sfOnlyThisForm, false},
                        Case{sfOnlyThisForm, true}, Case{sfDialog, true}, Case{sfDLL, true}}) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.byFile);
    TSkinSession session(1);
    TTestForm form(nullptr);
    TSkinData* data = session.Data.get();
    // For every kind but the main form, the session's data is dropped, and a new TSkinData with
    // the form as its owner is built from skin 1, given the kind and loaded.
    if (c.kind != sfMainform) {
      session.Data.reset();
      data = new TSkinData(&form);
      data->SetSkinFormtype(c.kind);
      data->SetSkinStream(ShippedSkin(1));
      data->Loaded();
    }
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->SkinData(), data);
    Grab(form.Handle());

    // The model is rebuilt from skin 3, by file or by stream.
    if (c.byFile) data->SetSkinFile(QDir(RptFolder()).filePath("Skin3.skn"));
    else data->SetSkinStream(ShippedSkin(3));
    const TSkinModel& m = data->Model();
    // The skinned form's buttons must follow the new model one to one: the same elements in the
    // same order.
    ASSERT_EQ(skinned->CaptionButtons().size(), m.CaptionButtons.size());
    for (size_t i = 0; i < m.CaptionButtons.size(); ++i)
      EXPECT_EQ(skinned->CaptionButtons()[i]->SkinButton, m.CaptionButtons[i].get()) << i;

    // The frame paints and its buttons answer the mouse with the new model's elements; the
    // new model's window-icon button, which has no picture of its own, shows the program's icon.
    const QImage frame = Grab(form.Handle());
    const TWinSysButton* icon = ButtonOfAction(skinned, 3);
    ASSERT_NE(icon, nullptr);
    // The icon button has the AppIcon as its picture with one frame, and the frame's pixel at its
    // centre must be the icon's centre pixel, both with alpha forced to full.
    EXPECT_EQ(icon->SkinButton->Image.Image(), data->AppIcon().Image());
    EXPECT_EQ(icon->SkinButton->FrameCount, 1);
    const QRgb programIcon = data->AppIcon().Image().pixel(data->AppIcon().Width() / 2, data->AppIcon().Height() / 2) | 0xFF000000u;
    EXPECT_EQ(frame.pixel(Centre(icon->Rect).X, Centre(icon->Rect).Y) | 0xFF000000u, programIcon);
    const TWinSysButton* close = ButtonOfAction(skinned, 0);
    ASSERT_NE(close, nullptr);
    // Hovering the close button's centre must make it the hot object, so its rect and its element
    // belong to the new model.
    FrameMouse(&form, WM_NCMOUSEMOVE, Centre(close->Rect));
    EXPECT_EQ(skinned->HotObject(), close);
    Grab(form.Handle());

    // Switched off and on, as the program does after a new skin, the form takes the new
    // skin's frame as well; the kinds that Active does not drive are told to re-apply.
    if (c.kind == sfDialog || c.kind == sfDLL) {
      data->ReApply();
    } else {
      data->SetActive(false);
      data->SetActive(true);
    }
    session.Manager()->TimerTick();
    QApplication::processEvents();
    TSkinForm* now = session.Manager()->SkinnedFormOf(&form);
    ASSERT_NE(now, nullptr);
    // The top border follows the new model, with max keeping a frame count of 0 from dividing by
    // zero, and no re-apply may be left pending.
    EXPECT_EQ(now->TopBorder(), m.Top->Image.Height() / std::max<Integer>(1, m.Top->FrameCount));
    EXPECT_FALSE(data->ReApplyPending());
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinnedForm, TheWindowMenuButtonShowsTheWindowsIconElseTheProgramsInEveryState) {
  // The skin's own picture for the button gives it its place and size; it shows the window's
  // icon, or without one the skin component's copy of the program's icon.
  const QIcon previous = QApplication::windowIcon();
  TScopeGuard restoreIcon([&] { QApplication::setWindowIcon(previous); });
  QPixmap green(32, 32);
  green.fill(QColor(0, 160, 0));
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(200, 0, 0));
  for (const bool windowIcon : {true, false}) {
    SCOPED_TRACE(windowIcon);
    // Each round starts from the saved icon, so the session's AppIcon copy is made from it before
    // the green or empty window icon is set.
    QApplication::setWindowIcon(previous);
    TSkinSession session(1);
    // Every action-3 element gets a 16 by 16 red picture of one frame; only its place and size
    // count, so red must never show.
    for (const auto& b : session.Data->Model().CaptionButtons)
      if (b->Action == 3) {
        b->Image.SetImage(red);
        b->FrameCount = 1;
      }
    // The window has the program's window icon as it is now; the component made its own copy
    // when it was loaded.
    QApplication::setWindowIcon(windowIcon ? QIcon(green) : QIcon());
    TTestForm form(nullptr);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    Grab(form.Handle());
    const TWinSysButton* icon = ButtonOfAction(skinned, 3);
    ASSERT_NE(icon, nullptr);
    const TBitmap& program = session.Data->AppIcon();
    // With a window icon the expected pixel is green; without one it is the AppIcon's centre
    // pixel, with alpha forced to full.
    const QRgb expected = windowIcon ? qRgb(0, 160, 0) : program.Image().pixel(program.Width() / 2, program.Height() / 2) | 0xFF000000u;
    const TPoint c = Centre(icon->Rect);
    EXPECT_EQ(Grab(form.Handle()).pixel(c.X, c.Y) | 0xFF000000u, expected);
    // The same pixel is checked again with the button hot and then pressed.
    FrameMouse(&form, WM_NCMOUSEMOVE, c);
    ASSERT_EQ(icon->State, TNCObject::stHot);
    EXPECT_EQ(Grab(form.Handle()).pixel(c.X, c.Y) | 0xFF000000u, expected);
    FrameMouse(&form, WM_NCLBUTTONDOWN, c);
    ASSERT_EQ(icon->State, TNCObject::stPressed);
    EXPECT_EQ(Grab(form.Handle()).pixel(c.X, c.Y) | 0xFF000000u, expected);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinnedForm, TheCaptionIsWrittenInTheSystemsCaptionFontWhateverTheFormsFont) {
  TSkinSession session(1);
  TFont captionFont;
  SystemCaptionFont(&captionFont);
  // The measuring font is the system caption font with thickened bold.
  captionFont.SetThickenedBold(true);
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(&captionFont);
  // Both form font sizes must give the same caption size, since the form's font plays no part.
  for (const Integer size : {9, 20}) {
    SCOPED_TRACE(size);
    TTestForm form(nullptr);
    form.Font()->SetName(QStringLiteral("DejaVu Sans"));
    form.Font()->SetSize(size);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    Grab(form.Handle());
    TRect expected(0, 0, 0, 0);
    // The caption is measured on one line, with two spaces before it and one after, and
    // DT_CALCRECT leaves its size in `expected`.
    DrawText(measure.Canvas(), QStringLiteral("  ") + form.Caption() + QStringLiteral(" "), expected, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
    EXPECT_EQ(skinned->CaptionTextRect().Height(), expected.Height());
    // The caption rect adds the title's back margins on both sides to the text's width: a text 100
    // wide with margins of 8 and 6 gives 114.
    EXPECT_EQ(skinned->CaptionTextRect().Width(), expected.Width() + session.Data->Model().Title->TXTBackleft + session.Data->Model().Title->TXTBackRight);
  }
}

TEST(SkinData, ActiveSetInCodeReachesTheManagerBeforeLoadedWhileReadItIsOnlyStored) {
  // Read with its form's description, Active waits for Loaded, whose post only switches skinning
  // on. Set in code, it starts the manager at once: the post Loaded makes then runs from the
  // timer and skins the form already shown.
  for (const bool reading : {true, false}) {
    SCOPED_TRACE(reading);
    TSkinSession session(1);
    // The session's data is dropped and the manager shut down, so the new component starts with no
    // manager.
    session.Data.reset();
    TSkinManage::Shutdown();
    TTestForm form(nullptr);
    // The form is on screen before any skin data exists.
    form.Show();
    auto data = std::make_unique<TSkinData>(nullptr);
    if (reading) data->BeginLoading();
    data->SetSkinStream(ShippedSkin(1));
    data->SetActive(true);
    if (reading) {
      // While reading, setting Active makes no manager.
      EXPECT_EQ(TSkinManage::Instance(), nullptr);
      data->EndLoading();
    } else {
      data->Loaded();
    }
    TSkinManage* manager = TSkinManage::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->PendingCommand(), TSkinManage::cmSkinForms);
    // After EndLoading the command is pending but the timer is not running; set in code, the timer
    // is running.
    EXPECT_EQ(manager->TimerActive(), !reading);
    // The reading case ends here, with the command still waiting.
    if (reading) continue;
    manager->TimerTick();
    TSkinForm* skinned = manager->SkinnedFormOf(&form);
    ASSERT_NE(skinned, nullptr);
    ProcessEventsUntil([&] { return skinned->AttachFinished(); });
    Grab(form.Handle());
    // Shown before it was skinned, the form keeps its frame; its face and controls take the skin.
    EXPECT_EQ(form.Color(), data->Model().ButtonFace);
    EXPECT_FALSE(skinned->Painters().empty());
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

namespace {

// A real mouse event of the given kind at the window point P of Form (frame included).
void SendMouse(TCustomForm* Form, QEvent::Type Type, Qt::MouseButton Button, TPoint P) {
  // A release carries no held button; a press or double click carries Button as held.
  QWidget* w = Form->Handle();
  const QPoint at(P.X, P.Y);
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent event(Type, at, w->mapToGlobal(at), Button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A caption point with no caption button on it.
TPoint FreeCaptionPoint(TCustomForm* Form, const TSkinForm* Skinned) {
  // FreeCaptionPoint walks left from the window's middle in steps of 7 pixels, 2 rows below the
  // top border's middle, and returns the first point on no button; if it reaches the left border
  // first, the test fails and it returns an empty point.
  for (Integer x = Form->Width() / 2; x > Skinned->LeftBorder(); x -= 7) {
    const TPoint p{x, Skinned->TopBorder() / 2 + 2};
    if (!Skinned->ButtonAt(p)) return p;
  }
  ADD_FAILURE() << "no free caption point";
  return {};
}

}  // namespace

TEST(SkinnedForm, AFormSkinnedWhileMinimisedHasTheSkinsFrameWhenRestored) {
  TSkinSession session(2);
  TTestForm form(nullptr);
  // The form is minimised before it is shown, so the skin attaches to a minimised window.
  form.SetWindowState(wsMinimized);
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  ASSERT_TRUE(skinned->FrameSkinned());
  form.SetWindowState(wsNormal);
  // A predicate that never holds lets the restored window take its size before the grab.
  ProcessEventsUntil([&] { return false; });
  const QImage frame = Grab(form.Handle());
  EXPECT_EQ(skinned->WindowState(), TSkinForm::wkNormal);
  const TRect inWindow = form.ClientRectInWindow();
  // All four borders of the restored window must match the skin's border sizes.
  EXPECT_EQ(inWindow.Left, skinned->LeftBorder());
  EXPECT_EQ(inWindow.Top, skinned->TopBorder() + form.MenuBarHeight());
  EXPECT_EQ(form.Width() - inWindow.Right, skinned->RightBorder());
  EXPECT_EQ(form.Height() - inWindow.Bottom, skinned->BottomBorder());
  // The whole left border shows the skin's picture, down to the window's bottom.
  const TSkinModel& m = session.Data->Model();
  EXPECT_EQ(frame.pixel(1, form.Height() / 2), BorderPixel(*m.Left, 1, 1, m.Left->TopHeight + 1));
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinnedForm, ADoubleClickOnTheCaptionMaximisesOrRestoresOnlyAWindowWithAMaximiseBox) {
  const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  struct Case {
    TBorderStyle Style;
    TBorderIcons Icons;
    TWindowState Before, After;
  } cases[] = {
      {bsSizeable, all, wsNormal, wsMaximized},
      {bsSizeable, all, wsMaximized, wsNormal},
      {bsSizeable, {biSystemMenu, biMinimize}, wsNormal, wsNormal},
      {bsSizeable, {}, wsNormal, wsNormal},
      {bsSingle, all, wsNormal, wsNormal},
      {bsDialog, all, wsNormal, wsNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    TSkinSession session(1);
    TForm form(nullptr);
    form.SetBorderStyle(c.Style);
    form.SetBorderIcons(c.Icons);
    form.SetBounds(60, 60, 360, 200);
    form.SetCaption(QStringLiteral("工资"));
    form.SetWindowState(c.Before);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_TRUE(skinned->FrameSkinned());
    Grab(form.Handle());  // lays the caption buttons out
    const TPoint p = FreeCaptionPoint(&form, skinned);
    ASSERT_EQ(HitTest(&form, p), HTCAPTION);
    // A press, a release, a double click and a release, in the order a real double click arrives.
    SendMouse(&form, QEvent::MouseButtonPress, Qt::LeftButton, p);
    SendMouse(&form, QEvent::MouseButtonRelease, Qt::LeftButton, p);
    SendMouse(&form, QEvent::MouseButtonDblClick, Qt::LeftButton, p);
    SendMouse(&form, QEvent::MouseButtonRelease, Qt::LeftButton, p);
    // For rows that expect no change, the wait runs out and the state is still Before.
    ProcessEventsUntil([&] { return form.WindowState() != c.Before; });
    EXPECT_EQ(form.WindowState(), c.After);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinnedForm, OnlyAWindowWithASystemMenuOpensItFromTheCaptionOrAltSpace) {
  for (bool systemMenu : {true, false})
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(testing::Message() << systemMenu << " " << byKey);
      TSkinSession session(1);
      TTestForm form(nullptr);
      // With no border icons the window has no system menu.
      if (!systemMenu) form.SetBorderIcons({});
      auto* edit = new TEdit(&form);
      edit->SetParent(&form);
      edit->SetBounds(200, 10, 120, 24);
      TSkinForm* skinned = ShowSkinned(&form);
      ASSERT_NE(skinned, nullptr);
      Grab(form.Handle());
      edit->SetFocus();
      bool opened = false;
      // The zero timer records whether any popup opened and closes it.
      QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
          opened = true;
          popup->close();
        }
      });
      if (byKey) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
      } else {
        const TPoint p = FreeCaptionPoint(&form, skinned);
        // A right click on a caption point that is on no button.
        SendMouse(&form, QEvent::MouseButtonPress, Qt::RightButton, p);
        SendMouse(&form, QEvent::MouseButtonRelease, Qt::RightButton, p);
      }
      QApplication::processEvents();
      EXPECT_EQ(opened, systemMenu);
      // No popup may be left open, and the space may not reach the edit as text.
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_EQ(edit->Text(), String());
      EXPECT_EQ(session.Exceptions, QStringList());
    }
}

TEST(SkinData, ASkinFileReadWithTheFormsDescriptionReAppliesNothingUntilLoaded) {
  TSkinSession session(1);
  session.Data.reset();
  TSkinManage::Shutdown();
  auto data = std::make_unique<TSkinData>(nullptr);
  data->BeginLoading();
  data->SetSkinFile(QDir(RptFolder()).filePath("Skin3.skn"));
  // The file is read and the model built even while loading.
  EXPECT_FALSE(data->SkinNotBuilt());
  // Re-applying would make the manager before the component is loaded.
  EXPECT_EQ(TSkinManage::Instance(), nullptr);
  data->EndLoading();
  // EndLoading is what makes the manager.
  EXPECT_NE(TSkinManage::Instance(), nullptr);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinnedForm, OnlyAFormWithASkinnedFrameReAppliesTheSkinOnItsMessage) {
  for (bool frame : {true, false}) {
    SCOPED_TRACE(frame);
    TSkinSession session(1);
    // Taking xcMainMenu out of the skinned controls leaves the form's frame unskinned.
    if (!frame) session.Data->SetSkinControls(session.Data->SkinControls() - TSkinControlTypes{xcMainMenu});
    TTestForm form(nullptr);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->FrameSkinned(), frame);
    // The form is turned red so a re-apply shows in its colour as ButtonFace.
    form.SetColor(clRed);
    const TRect bounds = form.BoundsRect();
    Integer resizes = 0;
    form.OnResize = [&](TObject*) { ++resizes; };
    // SKIN_REAPPLY is sent straight to the form, without the manager.
    form.Perform(SKIN_REAPPLY);
    EXPECT_EQ(form.Color(), frame ? session.Data->Model().ButtonFace : clRed);
    // Re-applied, the form lays itself out anew at the size it keeps.
    EXPECT_EQ(resizes > 0, frame);
    EXPECT_EQ(form.BoundsRect(), bounds);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinnedForm, AReAppliedSkinLaysOutAMinimisedFormAnewAndLeavesAMaximisedOneMaximised) {
  struct Case {
    TWindowState State;
    Qt::WindowState Shown;
    bool LaidOut;
  } cases[] = {{wsMaximized, Qt::WindowMaximized, false}, {wsMinimized, Qt::WindowMinimized, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.State);
    TSkinSession session(1);
    TTestForm form(nullptr);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    form.SetWindowState(c.State);
    // The test waits until the window reports the state, then asserts it.
    ProcessEventsUntil([&] { return form.Handle()->windowState() == c.Shown; });
    ASSERT_EQ(form.Handle()->windowState(), c.Shown);
    ProcessEventsUntil([&] { return false; });  // the window takes its new size
    const TRect bounds = form.BoundsRect();
    Integer resizes = 0;
    form.OnResize = [&](TObject*) { ++resizes; };
    form.Perform(SKIN_REAPPLY);
    ProcessEventsUntil([&] { return false; });
    // Resizing a maximised window would end its maximised state.
    EXPECT_EQ(form.Handle()->windowState(), c.Shown);
    EXPECT_EQ(resizes > 0, c.LaidOut);
    EXPECT_EQ(form.BoundsRect(), bounds);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinnedForm, ACaptionButtonShowsByItsTwoVisibilityTestsAndItsActionsRules) {
  enum TKind { kFull, kNoSystemMenu, kDialogFrame, kDialogBox };
  // Each row sets the first caption button's Visibility, Visibility1 and Action, and says whether
  // the button must show on that kind of window.
  struct Case { TKind kind; Integer visibility, visibility1, action; bool shown; } cases[] = {
      // The first test, on a normal, active, sizeable window with every box.
      {kFull, 0, 0, 0, true}, {kFull, 1, 0, 5, false}, {kFull, 2, 0, 5, true}, {kFull, 3, 0, 5, true},
      {kFull, 4, 0, 5, false}, {kFull, 5, 0, 5, false}, {kFull, 6, 0, 5, true}, {kFull, 7, 0, 5, false},
      {kFull, 8, 0, 5, true}, {kFull, 9, 0, 5, false}, {kFull, 10, 0, 5, false}, {kFull, 150, 0, 5, false},
      {kFull, 200, 0, 5, false}, {kFull, 201, 0, 5, true}, {kFull, 999, 0, 5, true}, {kFull, 1500, 0, 5, true},
      {kFull, 1400, 0, 5, false}, {kFull, 2001, 0, 5, false}, {kFull, -2, 0, 5, false},
      // The second test.
      {kFull, 0, -1, 5, false}, {kFull, 0, 100, 5, true}, {kFull, 4, 100, 5, false}, {kFull, 0, 3, 5, true},
      {kFull, 0, 4, 5, false}, {kFull, 0, 5, 5, false}, {kFull, 0, 201, 5, true}, {kFull, 0, 1400, 5, true},
      {kFull, 0, 2000, 5, true}, {kFull, 0, 2001, 5, false}, {kFull, 0, 150, 5, false},
      // The action rules and the window's boxes.
      {kFull, 0, 0, 1, true}, {kFull, 0, 0, 2, true}, {kFull, 0, 0, 3, true},
      {kNoSystemMenu, 0, 0, 0, false}, {kNoSystemMenu, 0, 0, 5, true}, {kNoSystemMenu, 6, 0, 5, false},
      {kNoSystemMenu, 7, 0, 5, true}, {kNoSystemMenu, 0, 8, 5, false}, {kNoSystemMenu, 0, 0, 1, false},
      {kNoSystemMenu, 0, 0, 2, false},
      {kDialogFrame, 200, 0, 5, true}, {kDialogFrame, 0, 200, 5, true}, {kDialogFrame, 0, 0, 3, false},
      {kDialogFrame, 0, 0, 11, false}, {kDialogFrame, 0, 0, 12, false}, {kDialogFrame, 0, 0, 0, true},
      {kDialogBox, 200, 0, 5, false}, {kDialogBox, 0, 200, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    TSkinSession session(1);
    std::unique_ptr<TForm> form(c.kind == kDialogBox ? new TMessageForm(nullptr) : new TForm(nullptr));
    form->SetBounds(60, 60, 360, 200);
    if (c.kind == kNoSystemMenu) form->SetBorderIcons({});
    if (c.kind == kDialogFrame || c.kind == kDialogBox) form->SetBorderStyle(bsDialog);
    // The window answers whether a button of Visibility 1500 shows.
    form->WindowProc = [previous = form->WindowProc](TMessage& M) {
      if (M.Msg == SKIN_BUTTONVISIBLE) M.Result = M.WParam == 1500 ? 1 : 0;
      else previous(M);
    };
    TSkinForm* skinned = ShowSkinned(form.get());
    ASSERT_NE(skinned, nullptr);
    // The rows of the first test assume an active window.
    ASSERT_TRUE(skinned->IsActive());
    TDataSkinSysButton& b = *session.Data->Model().CaptionButtons.at(0);
    b.Visibility = c.visibility;
    b.Visibility1 = c.visibility1;
    b.Action = c.action;
    // CaptionButtonVisible(0) applies the rules to the first button directly, with no paint in
    // between.
    EXPECT_EQ(skinned->CaptionButtonVisible(0), c.shown);
  }
}

TEST(SkinnedForm, AMessageFormThatIsNoPopupWindowEndsItsCaptionWhereTheTitleSays) {
  // A message form has a dialog frame whatever its border; only a popup window's text runs
  // up to the rightmost button.
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    const TDataSkinTitle& title = *session.Data->Model().Title;
    TMessageForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetBounds(60, 60, 360, 160);
    form.SetCaption(QStringLiteral("请确认是否删除本月全部工资记录以及相关的打印设置和全部报表模板文件"));
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    // A message form with a bsSingle border still has a dialog frame.
    ASSERT_EQ(skinned->BorderKind(), TSkinForm::bkDialog);
    Grab(form.Handle());
    // It is not a popup window, so its text ends where the title's clip says and not at the
    // rightmost button.
    EXPECT_EQ(skinned->CaptionTextRect().Right, form.Width() - skinned->RightBorder() - title.TextRightClip());
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}
