#include "grid/PopupMonthCalendarX.h"
#include "platform/rtl/SysUtils.h"
#include "grid/DateTimeElementsX.h"
#include "platform/ui/EventSource.h"
#include "platform/ui/HandedPress.h"
#include <QCalendarWidget>
#include <cmath>

namespace {
TDateTime TimeOfDay(TDateTime Value) { return Value - std::floor(Value); }
}  // namespace

TPopupMonthCalendarX::TPopupMonthCalendarX(TComponent* AOwner) : TWinControl(AOwner) {
  SetVisible(false);
  SetTabStop(false);
  SetCtl3D(true);
  SetBounds(0, 0, 260, 190);
}

void TPopupMonthCalendarX::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

QWidget* TPopupMonthCalendarX::CreateWidget(const TCreateParams&, QWidget*) {
  auto* Calendar = new QCalendarWidget(nullptr);
  Calendar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  Calendar->setAttribute(Qt::WA_ShowWithoutActivating);
  Calendar->setFocusPolicy(Qt::NoFocus);
  // Only a click on a day cell accepts; the navigation bar and the day names do not.
  QObject::connect(Calendar, &QCalendarWidget::clicked, Calendar, [this](QDate Day) { DayChosen(QDateToDateTime(Day)); });
  QObject::connect(Calendar, &QCalendarWidget::selectionChanged, Calendar, [this, Calendar] {
    if (!FShowing) FDate = QDateToDateTime(Calendar->selectedDate()) + TimeOfDay(FDate);
  });
  const QSize Hint = Calendar->sizeHint();
  SetBounds(Left(), Top(), Hint.width(), Hint.height());
  return Calendar;
}

void TPopupMonthCalendarX::CreateHandle() {
  TWinControl::CreateHandle();
  // The date set before the window existed is the one the new window shows.
  ShowDate();
}

QCalendarWidget* TPopupMonthCalendarX::CalendarWidget() const {
  return HandleAllocated() ? qobject_cast<QCalendarWidget*>(const_cast<TPopupMonthCalendarX*>(this)->Handle()) : nullptr;
}

void TPopupMonthCalendarX::SetDate(TDateTime Value) {
  FDate = Value;
  ShowDate();
}

void TPopupMonthCalendarX::ShowDate() {
  if (QCalendarWidget* Calendar = CalendarWidget()) {
    FShowing = true;
    Calendar->setSelectedDate(DateTimeToQDate(FDate));
    FShowing = false;
  }
}

void TPopupMonthCalendarX::DayChosen(TDateTime Day) {
  FDate = Day + TimeOfDay(FDate);
  Finish(true);
}

void TPopupMonthCalendarX::Finish(bool Accept) {
  EndDrag();
  if (IPopupOwnerX* Owner = PopupOwnerOf(this)) Owner->FinishDropDown(Accept);
}

void TPopupMonthCalendarX::PostCloseRequest(bool Accept) { PostMessage(this, WM_POPUPCLOSEUPX, Accept ? 1 : 0); }

void TPopupMonthCalendarX::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    Finish(Key == VK_RETURN);
    Key = 0;
    return;
  }
  // The calendar never has the focus: its owner hands it the keys that move the day.
  Word y = 0, m = 0, d = 0;
  DecodeDate(FDate, y, m, d);
  const TDateTime time = TimeOfDay(FDate);
  TDateTime day = std::floor(FDate);
  switch (Key) {
    case VK_LEFT: day -= 1; break;
    case VK_RIGHT: day += 1; break;
    case VK_UP: day -= 7; break;
    case VK_DOWN: day += 7; break;
    case VK_PRIOR: day = IncMonth(day, -1); break;
    case VK_NEXT: day = IncMonth(day, 1); break;
    case VK_HOME: day = EncodeDate(y, m, 1); break;
    case VK_END: day = EncodeDate(y, m, Word(MonthLength(y, m))); break;
    default: return;
  }
  SetDate(day + time);
  Key = 0;
}

void TPopupMonthCalendarX::PressAt(TPoint P) {
  QCalendarWidget* calendar = CalendarWidget();
  if (!calendar) return;
  // The press goes to the part of the calendar under the point, which then follows the
  // mouse as if the press had started there; the release that ends the drag picks the day.
  const QPoint at(P.X, P.Y);
  QWidget* part = calendar->childAt(at);
  if (!part) part = calendar;
  EndDrag();
  FDragPart = part;
  HandOverPress(part, part->mapFrom(calendar, at));
}

void TPopupMonthCalendarX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) Finish(false);
}

bool TPopupMonthCalendarX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!TWinControl::DoMouseWheelDown(Shift, MousePos)) SetDate(FDate + 1);
  return true;
}

bool TPopupMonthCalendarX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!TWinControl::DoMouseWheelUp(Shift, MousePos)) SetDate(FDate - 1);
  return true;
}

void TPopupMonthCalendarX::EndDrag() {
  if (!FDragPart) return;
  EndHandedOverPress(FDragPart);
  FDragPart = nullptr;
}

void TPopupMonthCalendarX::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // A press handed over by the owner (a drag from its button) rather than the user's own.
      if (!HandlingWindowEvent(this)) {
        PressAt(LParamToPoint(Message.LParam));
        return;
      }
      break;
    case WM_POPUPCLOSEUPX: Finish(false); return;  // a posted close-up always cancels
    case CM_WANTSPECIALKEY:
      if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && PopupOwnerOf(this)) {
        Finish(Message.WParam == VK_RETURN);
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      TWinControl::Dispatch(Message);
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
      return;
    case WM_KILLFOCUS:
      TWinControl::Dispatch(Message);
      // Posted, so the owner closes the drop-down once the focus change is over.
      PostCloseRequest(false);
      return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}
