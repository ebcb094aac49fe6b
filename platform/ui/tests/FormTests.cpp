/*
 * Tests modal and modeless form lifetimes, native and self-drawn window frames, and the scripted
 * dialog service. A modal test posts messages or queues timer shots before ShowModal, because the
 * modal loop returns only once a result is set; a watchdog ends a stuck loop with mrAbort after 10
 * seconds. The frame tests send synthetic mouse events to the form's widget and record the frame
 * messages through a replaced WindowProc, which they restore before the recording lambda's
 * captures go away. TScriptedDialogs and TShownForm collect dialog calls and escaped exceptions,
 * so a test can check that nothing unplanned was shown or raised.
 */
#include "UiTestSupport.h"
#include "platform/ui/Dialogs.h"
#include <QTimer>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// A form that answers a private message by setting its modal result, so a test can queue
// the user's answer before the modal loop starts.
class TAnsweringForm : public TForm {
public:
  using TForm::TForm;
  // A private number above WM_USER keeps it clear of system messages.
  static constexpr Cardinal WM_ANSWER = WM_USER + 7;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_ANSWER) {
      // A nonzero LParam makes the handler throw, which checks that a failing handler is reported
      // and that the loop goes on; otherwise WParam becomes the modal result.
      if (Message.LParam) throw EConvertError(QStringLiteral("bad answer"));
      SetModalResult(TModalResult(Message.WParam));
      return;
    }
    TForm::Dispatch(Message);
  }
};

// ShowModal that ends with mrAbort should the answers the test arranged never come, so
// that a fault fails the test instead of hanging it.
TModalResult ShowModalWithin10s(TCustomForm& Form) {
  // The timer lives on the stack and is destroyed once ShowModal returns, so a loop that ends in
  // time never sees it fire, and the captured Form reference cannot outlive the call.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&Form] { Form.SetModalResult(mrAbort); });
  watchdog.start(10000);
  return Form.ShowModal();
}

}  // namespace

TEST(ModalForms, ShowModalRunsUntilAResultAndAsksBeforeClosing) {
  TScriptedDialogs dialogs;
  TAnsweringForm form(nullptr);
  QStringList events;
  form.OnShow = [&](TObject*) {
    events << QStringLiteral("show");
    // The posted messages wait in the queue until ShowModal's loop runs, then arrive in posting
    // order.
    PostMessage(&form, TAnsweringForm::WM_ANSWER, 0, 1);  // a failing handler: reported, the loop goes on
    PostMessage(&form, TAnsweringForm::WM_ANSWER, mrOk);  // refused by the close query
  };
  form.OnHide = [&](TObject*) { events << QStringLiteral("hide"); };
  Integer asked = 0;
  form.OnCloseQuery = [&](TObject*, bool& CanClose) {
    // The first query refuses and posts mrYes, and the second accepts, so the loop ends with mrYes
    // rather than mrOk after two queries.
    CanClose = ++asked > 1;
    if (!CanClose) PostMessage(&form, TAnsweringForm::WM_ANSWER, mrYes);
  };
  EXPECT_EQ(ShowModalWithin10s(form), mrYes);
  EXPECT_EQ(asked, 2);
  // The refused close hid nothing, so hide is recorded only once, at the end.
  EXPECT_EQ(events, QStringList({"show", "hide"}));
  EXPECT_FALSE(form.Visible());
  // The thrown EConvertError shows up as exactly one message box, carrying its text.
  EXPECT_EQ(dialogs.Log(), std::vector<String>({QStringLiteral("MessageBox : bad answer")}));

  // Close on a modal form answers Cancel; a visible form cannot become modal.
  form.OnCloseQuery = nullptr;
  // Closing a modal form from OnShow ends its loop with mrCancel.
  form.OnShow = [&](TObject*) { form.Close(); };
  EXPECT_EQ(ShowModalWithin10s(form), mrCancel);
  form.OnShow = nullptr;
  form.Show();
  // Show has already made the form visible, so ShowModal must throw.
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(ModalForms, CloseOfAModelessFormFollowsTheCloseAction) {
  TForm form(nullptr);
  form.Show();
  TCloseAction action = caNone;
  // caNone keeps the form shown, and caHide hides it without terminating the application.
  form.OnClose = [&](TObject*, TCloseAction& A) { A = action; };
  form.Close();
  EXPECT_TRUE(form.Visible());
  action = caHide;
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST(FormFrames, AWindowTheUserMayNotResizeTakesTheSizeTheProgramGives) {
  // For each fixed-size style, a size set while the form is shown takes effect, and the minimum
  // and maximum follow it.
  for (TFormBorderStyle style : {bsSingle, bsDialog, bsToolWindow}) {
    TForm form(nullptr);
    form.SetBorderStyle(style);
    form.SetBounds(10, 10, 200, 120);
    form.Show();
    form.SetBounds(10, 10, 260, 150);
    EXPECT_EQ(form.Handle()->size(), QSize(260, 150)) << style;
    // The user still cannot change it.
    EXPECT_EQ(form.Handle()->maximumSize(), QSize(260, 150)) << style;
    EXPECT_EQ(form.Handle()->minimumSize(), QSize(260, 150)) << style;
  }
}

TEST(FormFrames, ACaptionWithoutASystemMenuHasNoButtons) {
  for (const bool SystemMenu : {true, false}) {
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    if (!SystemMenu) form.SetBorderIcons({});
    form.SetBounds(10, 10, 200, 120);
    form.Show();
    const Qt::WindowFlags flags = form.Handle()->windowFlags();
    // CustomizeWindowHint is set only when the border icons are cleared, and then the close button
    // hint is gone as well.
    EXPECT_EQ(bool(flags & Qt::CustomizeWindowHint), !SystemMenu);
    if (!SystemMenu) {
      EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    }
    EXPECT_FALSE(flags & Qt::FramelessWindowHint) << "the caption stays";
  }
}

TEST(Dialogs, ScriptedAnswersInOrderAndUnscriptedDialogsNeverBlock) {
  // Scripted answers are used in order: the message box, an input, a cancelled input that returns
  // the default x, and a file choice.
  TScriptedDialogs dialogs;
  dialogs.AnswerMessageBox(IDYES);
  dialogs.AnswerInput(QStringLiteral("2024年05月"));
  dialogs.CancelInput();
  dialogs.AnswerFile(QStringLiteral("/tmp/out.xls"));
  EXPECT_EQ(TDialogs::MessageBox(QStringLiteral("删除吗？"), QStringLiteral("确认"), MB_YESNO | MB_ICONWARNING), IDYES);
  EXPECT_EQ(TDialogs::InputBox(QStringLiteral("月份"), QStringLiteral("请输入月份："), QStringLiteral("x")), QStringLiteral("2024年05月"));
  EXPECT_EQ(TDialogs::InputBox(QStringLiteral("月份"), QStringLiteral("请输入月份："), QStringLiteral("x")), QStringLiteral("x"));
  TFileDialogRequest save;
  save.Kind = fdSave;
  save.Title = QStringLiteral("导出");
  EXPECT_TRUE(TDialogs::ChooseFile(save));
  EXPECT_EQ(save.FileName, QStringLiteral("/tmp/out.xls"));
  EXPECT_TRUE(dialogs.ScriptDone());

  // Once the script is used up, no dialog is shown: the password query returns false and leaves
  // the password as it was, and MessageDlg gives mrNo; both count as unexpected and are logged.
  String password = QStringLiteral("old");
  EXPECT_FALSE(TDialogs::PasswordQuery(QStringLiteral("密码"), QStringLiteral("请输入登陆密码："), password));
  EXPECT_EQ(password, QStringLiteral("old"));
  EXPECT_EQ(TDialogs::MessageDlg(QStringLiteral("?"), mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(dialogs.Unexpected(), 2);
  EXPECT_EQ(dialogs.Log().back(), QStringLiteral("MessageBox 确认: ?"));
}

TEST(FormFrames, ASelfDrawnFrameTakesItsInsetsPaintsTheCaptionAndAnswersFrameClicks) {
  TShownForm shown;
  TForm form(nullptr);
  form.SetSelfDrawnFrame(true);
  form.SetCaption(QStringLiteral("工资条"));
  form.SetBounds(20, 20, 200, 120);
  // A 200 by 120 frame loses 4 on each side and a 19-pixel caption, which leaves a client area of
  // 192 by 93.
  EXPECT_EQ(form.ClientRect(), Rect(0, 0, 200 - 8, 120 - 8 - 19));  // sizeable frame 4, caption 19
  QStringList frameMessages;
  // Wraps the window procedure to record frame button messages with their hit codes, and client
  // presses with their coordinates.
  form.WindowProc = [&, old = form.WindowProc](TMessage& M) {
    old(M);
    if (M.Msg == WM_NCLBUTTONDOWN || M.Msg == WM_NCLBUTTONUP) frameMessages << QStringLiteral("%1 %2").arg(uitest::MessageName(M.Msg)).arg(M.WParam);
    if (M.Msg == WM_LBUTTONDOWN) frameMessages << QStringLiteral("client %1,%2").arg(TWMMouse{M}.XPos()).arg(TWMMouse{M}.YPos());
  };
  form.Show();
  // The form is made active so that the caption paints in the active colours.
  QApplication::setActiveWindow(form.Handle());
  EXPECT_TRUE(form.Handle()->windowFlags().testFlag(Qt::FramelessWindowHint));

  const QImage img = Grab(form.Handle());
  EXPECT_EQ(QColorToColor(img.pixelColor(4, 10)), RGB(0, 0, 0x80));        // the active caption's start colour
  EXPECT_EQ(QColorToColor(img.pixelColor(100, 0)), RGB(0xDF, 0xDF, 0xDF));  // raised outer edge
  EXPECT_EQ(QColorToColor(img.pixelColor(100, 1)), RGB(0xFF, 0xFF, 0xFF));  // and its inner ring

  // Frame clicks arrive as frame messages with their hit codes; client clicks as client ones.
  auto click = [&](QPoint P) {
    QWidget* w = form.Handle();
    QMouseEvent down(QEvent::MouseButtonPress, P, w->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, P, w->mapToGlobal(P), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
  };
  click(QPoint(60, 10));
  // Window point 14,28 minus the 4-pixel frame and the 19-pixel caption is client point 10,5.
  click(QPoint(4 + 10, 4 + 19 + 5));
  EXPECT_EQ(frameMessages, QStringList({QStringLiteral("0xa1 %1").arg(HTCAPTION), QStringLiteral("0xa2 %1").arg(HTCAPTION), "client 10,5"}));

  // The close box closes the form.
  click(QPoint(200 - 4 - 8, 4 + 9));
  EXPECT_FALSE(form.Visible());
  // Restores a plain window procedure, so that the recording lambda and its reference to
  // frameMessages are no longer used.
  form.WindowProc = [&form](TMessage& M) { form.WndProc(M); };
}

TEST(FormFrames, ADoubleClickOnTheCaptionMaximisesOrRestoresOnlyAWindowWithAMaximiseBox) {
  const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  struct Case {
    TBorderStyle Style;
    TBorderIcons Icons;
    TWindowState Before, After;
  } cases[] = {
      {bsSizeable, all, wsNormal, wsMaximized},
      {bsSizeable, all, wsMaximized, wsNormal},
      {bsSizeable, {biSystemMenu, biMinimize}, wsNormal, wsNormal},
      {bsSizeable, {biSystemMenu, biMinimize}, wsMaximized, wsMaximized},
      {bsSizeable, {biMaximize}, wsNormal, wsNormal},
      {bsSizeToolWin, all, wsNormal, wsNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    TShownForm shown;
    TForm form(nullptr);
    form.SetSelfDrawnFrame(true);
    form.SetBorderStyle(c.Style);
    form.SetBorderIcons(c.Icons);
    form.SetCaption(QStringLiteral("工资条"));
    form.SetBounds(20, 20, 300, 160);
    form.SetWindowState(c.Before);
    form.Show();
    QApplication::setActiveWindow(form.Handle());
    ProcessEventsUntil([&] { return form.Showing(); });
    QWidget* w = form.Handle();
    // Half of the client area's top inset falls in the middle of the caption band.
    const QPoint p(60, form.ClientRectInWindow().Top / 2);
    // Press, release, double click and release is the order in which the platform delivers a
    // double click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
      QMouseEvent event(type, p, w->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(w, &event);
    }
    // Only the sizeable window with both a system menu and a maximise box changes state; a
    // maximise box without a system menu, or a tool window, stays as it was.
    EXPECT_EQ(form.WindowState(), c.After);
  }
}

TEST(FormFrames, AHookChoosesTheFrameBeforeShowingAndCustomInsetsSizeTheClientArea) {
  TShownForm shown;
  QStringList seen;
  // The hook runs before the window shows, so the recorded Showing is 0, and the frame it chooses
  // is the one used for the modal window.
  SetFormShowingHook([&](TCustomForm* Form) {
    seen << QStringLiteral("%1 %2").arg(Form->Caption()).arg(Form->Showing());
    Form->SetSelfDrawnFrame(true);
  });
  TForm form(nullptr);
  form.SetCaption(QStringLiteral("modal"));
  form.SetBounds(20, 20, 200, 120);
  QTimer::singleShot(0, [&] {
    // Made anew for its own frame on the way to the screen, the window is still modal.
    EXPECT_TRUE(form.Handle()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.Handle()->windowModality(), Qt::ApplicationModal);
    // Insets of 6 left, 30 top, 7 right and 8 bottom give a client rectangle from 6,30 to 193,112.
    const TRect insets(6, 30, 7, 8);
    form.SetFrameInsets(&insets);
    EXPECT_EQ(form.ClientRectInWindow(), Rect(6, 30, 200 - 7, 120 - 8));
    // The plain frame's close box is not there; the area above the client is the caption.
    const TPoint topRight = form.ClientToScreen({200 - 6 - 12, -30 + 10});
    EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(topRight)), HTCAPTION);
    form.SetFrameInsets(nullptr);
    // Without custom insets, the default 4-pixel frame and 19-pixel caption apply again.
    EXPECT_EQ(form.ClientRectInWindow(), Rect(4, 4 + 19, 200 - 4, 120 - 4));
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  // Clears the hook so that later forms are shown without it.
  SetFormShowingHook({});
  EXPECT_EQ(seen, QStringList({"modal 0"}));
}

TEST(FormFrames, ClicksOnAChildsBorderAreFrameMessages) {
  TShownForm shown;
  QStringList log;
  auto* control = new TRecordingControl(shown.Form, &log, QStringLiteral("A"));
  control->SetParent(shown.Form);
  control->SetBounds(10, 10, 100, 50);
  control->SetBorderStyle(bsSingle);
  LRESULT hit = -1;
  control->WindowProc = [&, old = control->WindowProc](TMessage& M) {
    if (M.Msg == WM_NCLBUTTONDOWN) hit = LRESULT(M.WParam);
    old(M);
  };
  log.clear();
  QWidget* w = control->Handle();
  // Local x 0 is on the single border, so the press arrives as a frame message with HTBORDER, and
  // no client button press is logged.
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(0, 20), w->mapToGlobal(QPointF(0, 20)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  EXPECT_EQ(hit, HTBORDER);
  EXPECT_FALSE(log.contains("A WM_LBUTTONDOWN"));
  // Restores a plain window procedure before the lambda's captured locals go out of scope.
  control->WindowProc = [control](TMessage& M) { control->WndProc(M); };
}
