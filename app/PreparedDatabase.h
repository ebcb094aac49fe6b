#pragma once
// The payroll database made ready to be opened, and its check begun on a thread of its
// own. The program does this before anything else, even before the window system starts:
// checking every page of the file takes about as long as loading the window system, the
// fonts, the skin and the main window, so the two run side by side. Only files are
// touched here (no window, no message): what is found is told when the data module opens
// the database, and the main window waits for the check before it shows anything.
#include "platform/rtl/Types.h"
#include <future>

struct TPreparedDatabase {
  String FileName;
  // Another program holds the data folder: the file is only read, as that program keeps it.
  bool ReadOnly = false;
  // The folder of data an interrupted restore left aside, for the clerk to look at; empty
  // when there is none.
  String KeptAside;
  // Why the file could not be made ready (a restore that cannot be put right, a file that
  // cannot be made); empty when it is ready.
  String Failure;
  // The check of the file: raises EDatabaseError with what is wrong. Not valid when the
  // file could not be made ready.
  std::future<void> Check;
};

// Makes the database of the program folder AppPath ready and starts its check: a restore
// cut short is finished or undone, the file is made with its tables when it is missing, the
// program's lock of the data (ProgramDataLock) takes the data folder now in place, and a
// file that is no longer as its check note describes it loses the note. A file as this
// program left it after a check is only read once to compare its bytes with the note.
// With ReadOnly the data folder, the file and its note are left as they are.
TPreparedDatabase PrepareDatabase(const String& AppPath, bool ReadOnly);
