#include "platform/ui/WheelTurns.h"
#include <QPointer>
#include <QWidget>

namespace {
// The movement short of a turn, and the widget it was made over.
struct TWheelRest {
  QPointer<QWidget> Widget;
  Integer Delta = 0;
};

TWheelRest& WheelRest() {
  static TWheelRest rest;
  return rest;
}
}  // namespace

Integer GatherWheelTurns(QWidget* Widget, Integer Delta) {
  TWheelRest& rest = WheelRest();
  const bool turnedBack = (rest.Delta < 0 && Delta > 0) || (rest.Delta > 0 && Delta < 0);
  if (rest.Widget != Widget || turnedBack) rest = {Widget, 0};
  rest.Delta += Delta;
  const Integer turns = rest.Delta / WHEEL_DELTA * WHEEL_DELTA;
  rest.Delta -= turns;
  return turns;
}
