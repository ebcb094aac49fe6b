#pragma once
// Looking into the queue of messages posted to a control.
#include "platform/ui/Controls.h"
#include <functional>

// The first waiting posted message for Control in MsgFirst..MsgLast, taken off the queue
// with Remove; false when none waits.
bool PeekPendingMessage(TControl* Control, Cardinal MsgFirst, Cardinal MsgLast, TMessage& Message, bool Remove);

// Removes a left press (or double click) that is the next press or release queued for the
// window Control receives its mouse messages through (its own, or its parent's when it has
// none), when, without a window of its own, Control is the child at its point, so that the
// click that closed a button's drop-down menu does not press the button again; true when one
// was removed.
bool TakePendingClickOnControl(TControl* Control);
// Removes a left press (or double click) that is the next press or release queued for the
// window Control receives its mouse messages through (its own, or its parent's when it has
// none), when it lies inside Control's client area and, without a window of its own, Control
// is the child at that point; true when one was removed.
bool TakePendingClickInside(TControl* Control);

// Whether a key press waits to be handled: a key-down message posted to any control, or a
// key the window system holds, as its probe tells.
bool KeyDownPending();

// Tells whether the window system holds a key press for this thread.
using TKeyDownProbe = std::function<bool()>;
// Replaces the window system's probe (tests stand in for a user typing ahead); an empty
// probe restores the default.
void SetWindowSystemKeyProbe(TKeyDownProbe Probe);

// While the first half of a character outside the basic plane is handled as WM_CHAR, the
// second half waiting to follow it; a null character otherwise.
QChar PendingCharTrail();
// Takes that second half off: a handler that consumed the first half drops the whole character.
void DropPendingCharTrail();
