#pragma once
// The help menu's commands that hand over to other programs.

// Opens the tutorial page "Help/Tessaly.htm" of the program folder in the browser.
void OpenTutorial();
// Starts the updater program of the program folder without parameters and without waiting.
void StartUpdater();
