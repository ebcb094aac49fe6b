/*
 * Keeps a process-wide list of interceptor registrations, which a lookup searches newest first. A
 * form interceptor snapshots its form's restore bounds, window state, active control and the
 * screen's pixels per inch at construction. Its setters replace those values as stored values
 * arrive. ValuesRead then rescales the stored position and size to the current screen and applies
 * them.
 */
#include "grid/StorageInterceptorX.h"
#include "platform/rtl/SysUtils.h"
#include <QWidget>
#include <vector>

namespace {
std::vector<TInterceptorRegistrationX>& Registry() {
  // A function-local static exists from its first use, even when registration runs during static
  // initialization.
  static std::vector<TInterceptorRegistrationX> List;
  return List;
}

Integer Scaled(Integer Value, Integer To, Integer From) {
  // Rounds Value * To / From. For example, 100 stored at 96 and read at 144 gives 150. A From of 0
  // or less leaves the value as it is.
  return From > 0 ? Integer(Round(Extended(Value) * To / From)) : Value;
}
}  // namespace

void RegisterInterceptor(TInterceptorRegistrationX Registration) {
  auto& List = Registry();
  // Walks backwards so that erasing an entry never skips the next one; every earlier entry for
  // this target goes.
  for (size_t I = List.size(); I-- > 0;)
    if (List[I].Target == Registration.Target) List.erase(List.begin() + std::ptrdiff_t(I));
  List.push_back(std::move(Registration));
}

void UnregisterInterceptorClass(std::type_index TargetClass, std::type_index InterceptorClass) {
  auto& List = Registry();
  for (size_t I = List.size(); I-- > 0;)
    if (List[I].Target == TargetClass && List[I].Interceptor == InterceptorClass) List.erase(List.begin() + std::ptrdiff_t(I));
}

std::unique_ptr<TStoragePropertyInterceptor> CreateInterceptorFor(TObject* Target) {
  const auto& List = Registry();
  // Newest first, so a later registration for a derived class wins over an earlier one for its
  // base.
  for (auto R = List.rbegin(); R != List.rend(); ++R)
    if (R->Serves(Target)) return R->Make(Target);
  return nullptr;
}

void FormNormalBounds(TCustomForm* Form, TRect& Rect) {
  if (Form->WindowState() != wsNormal && Form->HandleAllocated()) {
    const QRect Normal = Form->Handle()->normalGeometry();
    if (Normal.isValid()) {
      // QRect's right and bottom are inclusive, while TRect's are exclusive, hence the +1.
      Rect = TRect(Normal.left(), Normal.top(), Normal.right() + 1, Normal.bottom() + 1);
      return;
    }
  }
  Rect = Bounds(Form->Left(), Form->Top(), Form->Width(), Form->Height());
}

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(TObject* Target)
    : TStoragePropertyInterceptor(Target) {
  TCustomForm* F = Form();
  if (!F) return;
  TRect R;
  FormNormalBounds(F, R);
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  FPixelsPerInch = Screen->PixelsPerInch();
  FWindowState = F->WindowState();
  FActiveControl = F->ActiveControl();
}

void TFormStoragePropertyInterceptor::ValuesRead() {
  const Integer ScreenPpi = Screen->PixelsPerInch();
  // FPixelsPerInch is the screen's from construction unless a stored value replaced it, in which
  // case nothing is rescaled.
  FHeight = Scaled(FHeight, ScreenPpi, FPixelsPerInch);
  FLeft = Scaled(FLeft, ScreenPpi, FPixelsPerInch);
  FTop = Scaled(FTop, ScreenPpi, FPixelsPerInch);
  FWidth = Scaled(FWidth, ScreenPpi, FPixelsPerInch);
  TCustomForm* F = Form();
  if (!F) return;
  F->SetWindowState(FWindowState);
  F->SetActiveControl(FActiveControl);
  if (F->WindowState() != wsNormal && F->HandleAllocated()) {
    // The stored bounds become the rectangle the form returns to when restored.
    QWidget* W = F->Handle();
    const Qt::WindowStates States = W->windowState();
    // The geometry is set with no state, then the state is restored, so the geometry becomes the
    // restore rectangle.
    W->setWindowState(Qt::WindowNoState);
    W->setGeometry(FLeft, FTop, FWidth, FHeight);
    W->setWindowState(States);
  } else {
    F->SetBounds(FLeft, FTop, FWidth, FHeight);
  }
  const bool Centred = F->Position() == poScreenCenter || F->Position() == poDesktopCenter;
  // A centring Position would override the stored place. FPositionRead is set only by SetLeft or
  // SetTop.
  if (Centred && !F->ComponentState().Contains(csDesigning) && FPositionRead) F->SetPosition(poDesigned);
}
