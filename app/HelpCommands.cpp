/*
 * Opens the tutorial page and the updater in the program folder with the desktop's programs.
 */
#include "app/HelpCommands.h"
#include "app/uPub.h"
#include "platform/rtl/Files.h"

void OpenTutorial() { OpenUrlInBrowser(ResolvePath(Settings().GAppPath, QStringLiteral("Help/Tessaly.htm"))); }

void StartUpdater() { ShellOpen(ResolvePath(Settings().GAppPath, QStringLiteral("LiveUpdate")), String()); }
