#pragma once
// The program's window icon: window frames, the task bar and every skin's caption icon
// button show it.
#include <QIcon>

QIcon ProgramIcon();
