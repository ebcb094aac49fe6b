/*
 * Implements top-level forms, the process-wide application object and the screen registry on Qt
 * widgets. Each form adds itself to Screen when built and leaves it when destroyed, and every
 * focus move inside a form is reported to Screen. Showing and hiding arrive as CM_SHOWINGCHANGED
 * through Dispatch, which runs the showing hook, places the window and focuses a control.
 * ShowModal runs a nested QEventLoop that SetModalResult and Close end by setting a result, and
 * close-handler exceptions go to Application->HandleException instead of crossing Qt's loop.
 * TScreen maps cursor numbers to Qt cursors and answers monitor geometry from QGuiApplication.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/ControlHost.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include <QApplication>
#include <QEventLoop>
#include <QScreen>

// The application and the screen live as long as the process.
TApplication* Application = new TApplication();

// Hands the global Application out as the IControlsApplication interface; the result is nullptr
// only while Application is.
IControlsApplication* ControlsApplication() { return Application; }

// Climbs Parent() to the topmost control and returns it only if that root is a form, so a form
// nested in another form yields the outer one, and a null Control gives nullptr.
TCustomForm* GetParentForm(const TControl* Control) {
  const TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

namespace {
// A function-local static exists from its first use, whatever order other files' globals are
// initialised in.
TFormShowingHook& FormShowingHook() {
  static TFormShowingHook hook;
  return hook;
}
}  // namespace

void SetFormShowingHook(TFormShowingHook Hook) { FormShowingHook() = std::move(Hook); }
TScreen* Screen = new TScreen();

// ---- TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle += TControlStyle{csAcceptsControls};
  SetVisible(false);
  SetColor(clBtnFace);
  SetBorderStyle(bsSizeable);
  SetBounds(0, 0, 320, 240);
  // Screen is tested because a form made before the global Screen is initialised would find it
  // null.
  if (Screen) Screen->AddForm(this);
}

// A running modal loop is told to exit. The main-form pointer and Screen's list then drop this
// form, so neither keeps pointing at it.
TCustomForm::~TCustomForm() {
  Destroying();
  if (FModalLoop) FModalLoop->exit();
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (Screen) Screen->RemoveForm(this);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Forms with a parent keep the child-control styles; only top-level forms get frame styles.
  if (Parent()) return;
  // Cleared first so the border style below decides the frame alone.
  Params.Style &= ~(WS_CHILD | WS_POPUP | WS_BORDER);
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  switch (BorderStyle()) {
    // Border-less and dialog-framed top-level forms are popup windows.
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU; Params.ExStyle |= WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_SYSMENU; Params.ExStyle |= WS_EX_TOOLWINDOW; break;
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; Params.ExStyle |= WS_EX_TOOLWINDOW; break;
  }
  // Without biSystemMenu all three caption buttons go. Example: bsSizeable with BorderIcons
  // {biMaximize} ends as WS_CAPTION | WS_THICKFRAME.
  if (!FBorderIcons.Contains(biSystemMenu)) Params.Style &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (!FBorderIcons.Contains(biMinimize)) Params.Style &= ~WS_MINIMIZEBOX;
  if (!FBorderIcons.Contains(biMaximize)) Params.Style &= ~WS_MAXIMIZEBOX;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  // Every other top-level form is owned by the main form's window; the main form, and any form
  // made before one is set, gets no owner.
  if (Application && Application->MainForm() && Application->MainForm() != this) Params.WndParent = Application->MainForm();
}

// Builds fresh params on each call, so the result follows the current border, icons and style.
TCreateParams TCustomForm::WindowParams() {
  TCreateParams params;
  CreateParams(params);
  return params;
}

void TCustomForm::CreateHandle() {
  TCustomControl::CreateHandle();
  if (Parent()) return;
  if (FMenu) BuildMenuBar();
  QWidget* w = Handle();
  // Opacity is the byte scaled to 0..1; for example 128 gives about 0.502.
  if (FAlphaBlend) w->setWindowOpacity(FAlphaBlendValue / 255.0);
  // Non-resizable frames are fixed at the size the form has when its window is made.
  if (BorderStyle() == bsSingle || BorderStyle() == bsDialog || BorderStyle() == bsToolWindow) w->setFixedSize(Width(), Height());
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMenu) SetMenu(nullptr);
  // Any windowed component leaving the form clears the focus bookkeeping that points into it.
  if (auto* w = dynamic_cast<TWinControl*>(AComponent)) ControlRemoving(w);
}

void TCustomForm::ControlRemoving(TWinControl* Control) {
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  // The focus falls back to the removed control's parent, or to nullptr when the form itself is
  // removed.
  if (FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control == this ? nullptr : Control->Parent();
  if (Screen && Screen->FActiveControl && Control->ContainsControl(Screen->FActiveControl)) Screen->FActiveControl = nullptr;
}

// ---- focus

void TCustomForm::SetActiveControl(TWinControl* Control) {
  // Control must be a focusable descendant of this form. While loading, CanFocus is not checked,
  // so a loading form may name a control that cannot take the focus yet.
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  // Only remembered; CM_SHOWINGCHANGED calls this again with the stored control once the form is
  // shown.
  if (ComponentState().Contains(csLoading) || !Showing()) {
    FActiveControl = Control;
    return;
  }
  // If an exit or enter handler moved the focus elsewhere, that move stands and this call changes
  // nothing more.
  if (Control && !SetFocusedControl(Control)) return;
  FActiveControl = Control;
  // A null Control puts the focus on the form's own window.
  QWidget* target = Control ? Control->Handle() : Handle();
  target->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = Active();
  SetActiveControl(Control);
  // The window is activated only if it was not active before the call.
  if (!wasActive && Showing()) Handle()->activateWindow();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying) || !Control) return false;
  // Each call bumps the counter. A nested call from a CM_EXIT or CM_ENTER handler changes it, so
  // the outer walk sees a different count and stops, leaving the newer move in charge.
  const Integer count = ++FFocusCount;
  // Set before any message is sent, so handlers already see the target as the active control.
  FActiveControl = Control != this ? Control : nullptr;
  if (Screen) Screen->FocusMoved(this, Control);
  // A re-entrant call for a control that is already being focused succeeds without sending the
  // messages again.
  if (Control->ControlState().Contains(csFocusing)) return true;
  Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
  // Clears csFocusing on every way out: return, early false or exception.
  struct TFocusingGuard {
    TWinControl* C;
    ~TFocusingGuard() { C->SetControlState(C->ControlState() - TControlState{csFocusing}); }
  } guard{Control};
  if (!FFocusedControl) FFocusedControl = this;
  // Upward walk. Example: with the focus in Edit1 on Panel1 and Control Edit2 on Panel2, Edit1 and
  // then Panel1 get CM_EXIT. The walk stops at the form, which contains Edit2, and the downward
  // walk sends CM_ENTER to Panel2 and then to Edit2.
  while (FFocusedControl != Control && FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
    TWinControl* leaving = FFocusedControl;
    // Moved to the parent before CM_EXIT, so the leaving control's handler already sees the focus
    // gone from it.
    FFocusedControl = leaving->Parent();
    try {
      leaving->Perform(CM_EXIT);
    } catch (...) {
      // An exit that fails keeps the focus where it was.
      FFocusedControl = leaving;
      FActiveControl = leaving != this ? leaving : nullptr;
      if (Screen) Screen->FocusMoved(this, leaving);
      throw;
    }
    if (count != FFocusCount) return false;
  }
  while (FFocusedControl != Control) {
    TWinControl* next = Control;
    while (next->Parent() != FFocusedControl) next = next->Parent();
    FFocusedControl = next;
    next->Perform(CM_ENTER);
    if (count != FFocusCount) return false;
  }
  return true;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  // The sender travels in LParam, so the active control can tell whether the click was on itself.
  if (FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, LPARAM(Sender));
  // A control holding the mouse capture inside this form, other than the sender, is told to give
  // it up.
  if (TControl* capture = GetCaptureControl(); capture && capture != Sender && ContainsControl(capture))
    capture->Perform(WM_CANCELMODE);
}

bool TCustomForm::PreviewKeyDown(Word& Key, TShiftState Shift) {
  // True when the form's key handler consumed the key by setting it to 0.
  KeyDown(Key, Shift);
  return Key == 0;
}

bool TCustomForm::PreviewKeyUp(Word& Key, TShiftState Shift) {
  KeyUp(Key, Shift);
  return Key == 0;
}

bool TCustomForm::PreviewKeyPress(QChar& Key) {
  KeyPress(Key);
  return Key == QChar(0);
}

// ---- showing and closing

bool TCustomForm::Active() const { return HandleAllocated() && const_cast<TCustomForm*>(this)->Handle()->isActiveWindow(); }

void TCustomForm::PlaceOnScreen() {
  if (Parent() || !Screen) return;
  TRect area;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: area = Screen->WorkAreaRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = dynamic_cast<TCustomForm*>(Owner());
      // poMainFormCenter always uses the main form; poOwnerFormCenter uses it only when the owner
      // is not a form.
      if (FPosition == poMainFormCenter || !center) center = Application ? Application->MainForm() : nullptr;
      // Centering on itself, or with no main form, falls back to the primary work area.
      if (!center || center == this) {
        area = Screen->WorkAreaRect();
      } else {
        area = center->BoundsRect();
      }
      break;
    }
    // Other positions keep the form's own bounds.
    default: return;
  }
  // Example: a work area of 0,0 to 1920,1040 and a 320x240 form give left 800 and top 400.
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MENUCHANGED:
      // Items added to or taken from the form's menu after its bar was built.
      if (FMenu && Message.LParam == LPARAM(static_cast<TMenu*>(FMenu)) && HandleAllocated() && !Parent() &&
          !ComponentState().Contains(csDestroying))
        BuildMenuBar();
      return;
    case CM_SHOWINGCHANGED:
      if (Parent()) break;
      if (Visible()) {
        // Runs only while the window is not yet showing and before HandleNeeded, so the hook acts
        // before the window is made.
        if (const TFormShowingHook& hook = FormShowingHook(); hook && !Showing()) hook(this);
        HandleNeeded();
        PlaceOnScreen();
        DoShow();
        // OnShow may have hidden the form again; the window is then not shown.
        if (!Visible()) return;
        QWidget* w = Handle();
        if (FWindowState == wsMaximized) w->showMaximized();
        else if (FWindowState == wsMinimized) w->showMinimized();
        else w->show();
        w->activateWindow();
        // The remembered active control wins if it can take the focus; otherwise the first tab
        // stop is chosen.
        if (FActiveControl && FActiveControl->CanFocus()) SetActiveControl(FActiveControl);
        else if (TWinControl* first = FindNextControl(nullptr, true, true, false)) SetActiveControl(first);
      } else if (HandleAllocated()) {
        DoHide();
        Handle()->hide();
      }
      return;
    case CM_ACTIVATE:
      if (Screen) Screen->FocusMoved(this, FActiveControl);
      if (FrameIsOurs()) Invalidate();  // the caption changes colour
      if (OnActivate) OnActivate(this);
      return;
    case CM_DEACTIVATE:
      if (FrameIsOurs()) Invalidate();
      if (OnDeactivate) OnDeactivate(this);
      return;
    case CM_DIALOGKEY:
      // GetKeyState is negative while a key is down, so this branch runs only with Alt up. Tab
      // without Ctrl moves forward, or backward with Shift.
      if (GetKeyState(VK_MENU) >= 0) {
        const Word key = Word(Message.WParam);
        if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FActiveControl && FActiveControl->Parent()) {
          // Arrow keys move among the active control's siblings, with the last argument false.
          FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
          Message.Result = 1;
          return;
        }
      }
      break;
    // The window's close request goes through Close, so OnCloseQuery and OnClose apply.
    case WM_CLOSE: Close(); return;
    case WM_INITMENUPOPUP:
      // WParam carries a pointer to the menu item being opened.
      if (FMenu) FMenu->DispatchPopup(reinterpret_cast<const TMenuItem*>(Message.WParam));
      return;
    case WM_COMMAND:
      // Handled only with LParam 0 and high word 0, with the command number in the low word;
      // anything else reaches the base class.
      if (Message.LParam == 0 && HiWord(Message.WParam) == 0 && FMenu && FMenu->DispatchCommand(LoWord(Message.WParam)))
        return;
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  // Any result but mrNone ends the loop's exec; ShowModal then decides whether the form really
  // closes.
  if (FModalLoop && Value != mrNone) FModalLoop->exit();
}

TModalResult TCustomForm::ShowModal() {
  // A form already running its own modal loop is refused as well.
  if (Visible() || !Enabled() || FModalLoop) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  if (GetCaptureControl()) ReleaseCapture();
  FModalResult = mrNone;
  HandleNeeded();
  Handle()->setWindowModality(Qt::ApplicationModal);
  // The loop lives on this stack frame, and the guard clears FModalLoop on every exit, including
  // exceptions.
  QEventLoop loop;
  FModalLoop = &loop;
  struct TModalGuard {
    TCustomForm* F;
    // Hides the form and restores non-modal state even when a close handler throws.
    ~TModalGuard() {
      F->FModalLoop = nullptr;
      if (F->HandleAllocated()) {
        F->Hide();
        F->Handle()->setWindowModality(Qt::NonModal);
      }
    }
  } guard{this};
  Show();
  // Terminate ends the modal loop too; the result returned may then be mrNone.
  while (!(Application && Application->Terminated())) {
    // A loop that cannot run (the application is quitting) still lets events through.
    if (FModalResult == mrNone && loop.exec() < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (FModalResult == mrNone) continue;
    // The form may refuse to close: the result is dropped and the loop goes on.
    TCloseAction action = caHide;
    try {
      if (CloseQuery()) DoClose(action);
      else action = caNone;
    } catch (...) {
      // Close handlers run inside the modal loop: a failure is reported and the form stays.
      action = caNone;
      if (Application) Application->HandleException(this);
    }
    if (action != caNone) break;
    FModalResult = mrNone;
  }
  return FModalResult;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
  if (FModalLoop) {
    SetModalResult(mrCancel);
    return;
  }
  // A refusal leaves the form as it is.
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  // Closing the main form ends the program.
  if (action != caNone && Application && Application->MainForm() == this) {
    Application->Terminate();
    if (action == caFree) Release();
    else Hide();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    case caNone: break;
  }
}

void TCustomForm::CloseFromWindowSystem() {
  try {
    Close();
  } catch (...) {
    // Called from the window system's close event: no exception may cross Qt's event loop.
    if (Application) Application->HandleException(this);
  }
}

// The form is freed later, when the posted CM_RELEASE is handled, not during this call.
void TCustomForm::Release() { PostMessage(this, CM_RELEASE); }

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  // Only stored while hidden; CM_SHOWINGCHANGED applies it when the form is shown.
  if (!HandleAllocated() || !Visible()) return;
  QWidget* w = Handle();
  if (Value == wsMaximized) w->showMaximized();
  else if (Value == wsMinimized) w->showMinimized();
  else w->showNormal();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  // Window flags are fixed while the window is shown: a change of flags makes a new window.
  if (!Showing()) RecreateWnd();
}

void TCustomForm::SetAlphaBlend(bool Value) {
  FAlphaBlend = Value;
  // Child forms are not touched; switching blending off restores full opacity.
  if (HandleAllocated() && !Parent()) Handle()->setWindowOpacity(Value ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  // Reapplies the current blend setting, so a new value shows at once when blending is on.
  SetAlphaBlend(FAlphaBlend);
}

// ---- TApplication

// Questions asked by the libraries below the window layer reach the user from now on.
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // Installed once for the process, when the global Application is constructed.
  TUserQuestions::Install(&TDialogQuestions::Instance());
}

TApplication::~TApplication() {
  // Uninstalls only if these questions are still the current ones, so any other installation is
  // kept.
  if (&TUserQuestions::Current() == &TDialogQuestions::Instance()) TUserQuestions::Install(nullptr);
}

void TApplication::ControlDestroying(TControl* Control) {
  if (FHintControl == Control) CancelHint();
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  // The title is stored always; the Qt display name is set only once an application object exists.
  if (QCoreApplication::instance()) QApplication::setApplicationDisplayName(Value);
}

void TApplication::HandleException(TObject* Sender) {
  auto report = [&](const Exception& E) {
    // A second exception raised while one is being reported is dropped, not reported inside the
    // first.
    if (FHandlingException) return;
    FHandlingException = true;
    try {
      if (OnException) OnException(Sender, E);
      else ShowException(E);
    } catch (...) {
      // A failing report must not take the program down with it.
    }
    FHandlingException = false;
  };
  try {
    // Rethrows the exception being handled; called outside a catch block, a bare throw calls
    // std::terminate.
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    report(e);
  } catch (const std::exception& e) {
    // The message of a std::exception is converted from the local 8-bit encoding.
    report(Exception(QString::fromLocal8Bit(e.what())));
  } catch (...) {
    // Whatever else was thrown is still reported, as what little is known of it.
    report(Exception(QStringLiteral("Unknown exception")));
  }
}

void TApplication::ShowException(const Exception& E) {
  TDialogs::MessageBox(E.Message(), FTitle, MB_OK | MB_ICONSTOP);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  // If Terminate ran before Run, the main form is shown but Qt's loop does not start.
  if (!FTerminated) QApplication::exec();
}

void TApplication::Terminate() {
  // The flag also lets ShowModal's loop stop, besides Qt's own exit.
  FTerminated = true;
  QCoreApplication::exit(0);
}

// ---- TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FHintFont(std::make_unique<TFont>()) {
  // Only the colour is set here; the font's other values are TFont's defaults.
  FHintFont->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  const TCursor old = FCursor;
  FCursor = Value;
  // The value is kept even without an application; no Qt cursor is touched then.
  if (!QCoreApplication::instance()) return;
  // One override cursor at most: set, changed and restored as the value moves.
  if (Value == crDefault) QApplication::restoreOverrideCursor();
  else if (old == crDefault) QApplication::setOverrideCursor(Cursors(Value));
  else QApplication::changeOverrideCursor(Cursors(Value));
}

QCursor TScreen::Cursors(Integer Index) const {
  // A cursor registered with SetCursors wins over the built-in mapping.
  if (auto it = FCursors.find(Index); it != FCursors.end()) return it->second;
  switch (Index) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait: return QCursor(Qt::WaitCursor);
    case crDrag: return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crMultiDrag: return QCursor(Qt::DragCopyCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    // Numbers with no mapping show the arrow.
    default: return QCursor(Qt::ArrowCursor);
  }
}

void TScreen::SetCursors(Integer Index, const QCursor& Value) { FCursors[Index] = Value; }

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Removes every occurrence of the form from the list.
  std::erase(FForms, Form);
  // Losing the active form also clears the active control, which belonged to it.
  if (FActiveCustomForm == Form) {
    FActiveCustomForm = nullptr;
    FActiveControl = nullptr;
  }
}

void TScreen::FocusMoved(TCustomForm* Form, TWinControl* Control) {
  FActiveCustomForm = Form;
  FActiveControl = Control;
}

Integer TScreen::PixelsPerInch() const { return SystemTable().PixelsPerInch; }

Integer TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  // Falls back to the system metrics when Qt has no primary screen.
  return s ? s->geometry().width() : GetSystemMetrics(SM_CXSCREEN);
}

Integer TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : GetSystemMetrics(SM_CYSCREEN);
}

namespace {

// Converts Qt's left, top, width and height to a TRect through Bounds.
TRect ToTRect(const QRect& R) { return Bounds(R.x(), R.y(), R.width(), R.height()); }

}  // namespace

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? ToTRect(s->availableGeometry()) : TRect(0, 0, Width(), Height());
}

TRect TScreen::MonitorWorkAreaAt(TPoint P) const {
  const QPoint q(P.X, P.Y);
  QScreen* best = QGuiApplication::screenAt(q);
  if (!best) {
    // Off every monitor: the one whose area is nearest.
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry();
      // The distance per axis is 0 inside the screen's span. Example: a screen at x 0..1919 and a
      // point at x 2000 give dx 81.
      const qint64 dx = std::max({g.left() - q.x(), 0, q.x() - g.right()});
      const qint64 dy = std::max({g.top() - q.y(), 0, q.y() - g.bottom()});
      // Squared distances compare without a square root; qint64 keeps the squares from
      // overflowing.
      if (dx * dx + dy * dy < bestDistance) {
        bestDistance = dx * dx + dy * dy;
        best = s;
      }
    }
  }
  // With no screens at all, the primary work area is used.
  return best ? ToTRect(best->availableGeometry()) : WorkAreaRect();
}
