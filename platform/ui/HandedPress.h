#pragma once
// A press handed over from one window to another while the button is held: a drag that leaves
// a pressed control for its drop-down goes on there as if the press had started there.
#include <QPointF>

class QWidget;

// Widget gets a left-button press at Local and holds the mouse until the button comes up.
void HandOverPress(QWidget* Widget, QPointF Local);
// Widget lets go of a handed-over press before its release comes.
void EndHandedOverPress(QWidget* Widget);
