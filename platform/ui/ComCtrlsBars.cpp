/*
 * Implements the up-down buttons, the progress bar and the track bar. The up-down control paints
 * its own two arrow buttons. It keeps a position clamped to Min..Max, writes it as text into an
 * associated control, and reads that text back whenever the position is asked for. The progress
 * and track bars wrap a QProgressBar and a QSlider made in CreateWidget. Each setter stores its
 * field and calls ApplyToWidget, which copies every field to the widget once a handle exists, so
 * setters work before the handle and CreateHandle applies what was stored. A user's slider move
 * comes back as a scroll message that Dispatch turns into SetPosition.
 */
#include "platform/ui/ComCtrls.h"
#include "platform/ui/WrappedWidget.h"
#include <QProgressBar>
#include <QSlider>

// ---- TCustomUpDown

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 17, 25);
  SetColor(clBtnFace);
}

void TCustomUpDown::SetMin(SmallInt Value) {
  FMin = Value;
  // Setting the current position again clamps it into the new range and refreshes the associate's
  // text; position 50 with Max lowered to 20 becomes 20.
  SetPosition(FPosition);
}

void TCustomUpDown::SetMax(SmallInt Value) {
  FMax = Value;
  SetPosition(FPosition);
}

SmallInt TCustomUpDown::Position() const {
  if (!FAssociate) return FPosition;
  String text = FAssociate->Text().trimmed();
  if (FThousands) text.remove(u',');
  bool number = false;
  const int value = text.toInt(&number);
  // The min/max pair lets Min exceed Max. With Thousands on, "1,250" reads as 1250; a value
  // outside the range keeps the stored position.
  if (number && value >= std::min(FMin, FMax) && value <= std::max(FMin, FMax)) FPosition = SmallInt(value);
  return FPosition;
}

void TCustomUpDown::SetPosition(SmallInt Value) {
  // std::clamp needs its low bound not above its high one, hence min and max of the two ends.
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  ShowPosition();
}

void TCustomUpDown::SetThousands(bool Value) {
  FThousands = Value;
  ShowPosition();
}

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  FOrientation = Value;
  Invalidate();
}

void TCustomUpDown::SetAssociate(TWinControl* Value) {
  // The old associate stops notifying this control, so freeing it later cannot clear the new one.
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  // The buttons sit at the right edge of the control they step.
  if (Parent() == Value->Parent()) SetBounds(Value->Left() + Value->Width(), Value->Top(), Width(), Value->Height());
  ShowPosition();
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Clearing the pointer when the associate is freed keeps Position and ShowPosition from reading
  // a freed control.
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TCustomUpDown::ShowPosition() {
  if (!FAssociate) return;
  String text = QString::number(FPosition);
  if (FThousands) {
    const bool negative = text.startsWith(u'-');
    // Commas go every three digits from the right, never right after the sign: -1234567 gets
    // commas at 5 and then 2, giving "-1,234,567"; "-123" gets none.
    for (qsizetype i = text.size() - 3; i > (negative ? 1 : 0); i -= 3) text.insert(i, u',');
  }
  FAssociate->SetText(text);
}

void TCustomUpDown::Step(TUDBtnType Button) {
  // Position() is read first, so a number typed into the associate is the base of the step;
  // Integer arithmetic lets the sum pass the SmallInt range before the end check.
  Integer value = Position() + (Button == btNext ? FIncrement : -FIncrement);
  const Integer low = std::min(FMin, FMax), high = std::max(FMin, FMax);
  // With 0..100 at position 100 and increment 1, 101 becomes 0 with Wrap and 100 without.
  if (value > high) value = FWrap ? low : high;
  else if (value < low) value = FWrap ? high : low;
  bool allow = true;
  // Both handlers share one flag, so OnChangingEx sees a refusal from OnChanging and may reverse
  // it.
  if (OnChanging) OnChanging(this, allow);
  if (OnChangingEx) OnChangingEx(this, allow, SmallInt(value), Button);
  if (!allow) return;
  SetPosition(SmallInt(value));
  if (OnClick) OnClick(this, Button);
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // The upper (or right) half steps forward.
  const bool next = FOrientation == udVertical ? Y < Height() / 2 : X >= Width() / 2;
  Step(next ? btNext : btPrev);
}

void TCustomUpDown::Paint() {
  TCanvas* canvas = Canvas();
  const Cardinal disabled = Enabled() ? 0 : DFCS_INACTIVE;
  TRect first, second;
  if (FOrientation == udVertical) {
    first = TRect(0, 0, Width(), Height() / 2);
    second = TRect(0, Height() / 2, Width(), Height());
    DrawFrameControl(canvas, first, DFC_SCROLL, DFCS_SCROLLUP | disabled);
    DrawFrameControl(canvas, second, DFC_SCROLL, DFCS_SCROLLDOWN | disabled);
  } else {
    first = TRect(0, 0, Width() / 2, Height());
    second = TRect(Width() / 2, 0, Width(), Height());
    DrawFrameControl(canvas, first, DFC_SCROLL, DFCS_SCROLLLEFT | disabled);
    DrawFrameControl(canvas, second, DFC_SCROLL, DFCS_SCROLLRIGHT | disabled);
  }
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, 16); }

QWidget* TProgressBar::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* bar = new QProgressBar(ParentWidget);
  bar->setTextVisible(false);
  return bar;
}

void TProgressBar::CreateHandle() {
  TWinControl::CreateHandle();
  ApplyToWidget();
}

void TProgressBar::ApplyToWidget() {
  // Without a handle nothing is applied here; CreateHandle applies the stored fields later.
  if (auto* bar = qobject_cast<QProgressBar*>(HandleAllocated() ? Handle() : nullptr)) {
    bar->setRange(FMin, FMax);
    bar->setValue(FPosition);
    bar->setOrientation(FOrientation == pbHorizontal ? Qt::Horizontal : Qt::Vertical);
  }
}

void TProgressBar::SetMin(Integer Value) {
  FMin = Value;
  // Raising Min pulls the position up with it; SetMax below pulls it down the same way.
  FPosition = std::max(FPosition, FMin);
  ApplyToWidget();
}

void TProgressBar::SetMax(Integer Value) {
  FMax = Value;
  FPosition = std::min(FPosition, FMax);
  ApplyToWidget();
}

void TProgressBar::SetPosition(Integer Value) {
  // The upper bound max(FMin, FMax) keeps clamp valid when Max is below Min; then every value
  // gives Min, e.g. Min 10, Max 5, value 7 gives 10.
  FPosition = std::clamp(Value, FMin, std::max(FMin, FMax));
  ApplyToWidget();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  FOrientation = Value;
  ApplyToWidget();
}

// ---- TTrackBar

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 150, 45);
  FTabStop = true;
}

QWidget* TTrackBar::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* slider = new QSlider(ParentWidget);
  slider->setTickPosition(QSlider::TicksBelow);
  // The slider is the connection's context, so the lambda goes with the widget; equal values are
  // skipped so a move already applied is not delivered twice.
  QObject::connect(slider, &QSlider::valueChanged, slider, [slider](int Value) {
    auto* control = WrappingControl<TTrackBar>(slider);
    if (!control || Value == control->Position()) return;
    // Sent as a scroll message so the move goes through Dispatch and reaches SetPosition like any
    // other message.
    TMessage m{control->Orientation() == trHorizontal ? CN_HSCROLL : CN_VSCROLL, TWMScroll::Pack(SB_THUMBPOSITION, Value), 0, 0};
    DeliverMessage(control, m);
  });
  return slider;
}

void TTrackBar::CreateHandle() {
  TWinControl::CreateHandle();
  ApplyToWidget();
}

void TTrackBar::ApplyToWidget() {
  auto* slider = qobject_cast<QSlider*>(HandleAllocated() ? Handle() : nullptr);
  if (!slider) return;
  // Blocking signals keeps setRange and setValue from firing the valueChanged lambda, so program
  // changes never come back as scroll messages.
  const QSignalBlocker block(slider);
  slider->setOrientation(FOrientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
  slider->setRange(FMin, FMax);
  slider->setValue(FPosition);
  slider->setTickInterval(FFrequency);
  slider->setSingleStep(FLineSize);
  slider->setPageStep(FPageSize);
}

void TTrackBar::SetMin(Integer Value) {
  FMin = Value;
  SetPosition(FPosition);
}

void TTrackBar::SetMax(Integer Value) {
  FMax = Value;
  SetPosition(FPosition);
}

void TTrackBar::SetPosition(Integer Value) {
  const Integer position = std::clamp(Value, FMin, std::max(FMin, FMax));
  // OnChange fires only on a real change; SetMin and SetMax go through here too, so a range change
  // that moves the position raises it.
  const bool changed = position != FPosition;
  FPosition = position;
  ApplyToWidget();
  if (changed && OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(Integer Value) {
  FFrequency = Value;
  ApplyToWidget();
}

void TTrackBar::SetLineSize(Integer Value) {
  FLineSize = Value;
  ApplyToWidget();
}

void TTrackBar::SetPageSize(Integer Value) {
  FPageSize = Value;
  ApplyToWidget();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // Width and height swap, so the 150 by 45 horizontal default becomes 45 by 150.
  SetBounds(Left(), Top(), Height(), Width());
  ApplyToWidget();
}

void TTrackBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    // SetPosition clamps the slider's value and raises OnChange when it differs.
    SetPosition(TWMScroll{Message}.Pos());
    return;
  }
  TWinControl::Dispatch(Message);
}
