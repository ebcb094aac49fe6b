#pragma once
// How a library below the window layer asks the user something: which file to open, which
// folder to use, a yes/no or OK/cancel question, and the busy cursor while it works. The
// window layer installs the answers of its dialogs when an application starts; until then (a
// program without windows, a test that installs nothing) every question is refused as a
// program without a user must refuse it: no file, no folder, No and Cancel, so nothing is
// ever replaced or created unasked; what it is told goes nowhere.
#include "platform/rtl/Types.h"

enum class TQuestionButtons { YesNo, OkCancel };
enum class TQuestionAnswer { Yes, No, Ok, Cancel };

class TUserQuestions {
public:
  virtual ~TUserQuestions() = default;
  // FileName comes in as the proposed name and goes out as the chosen one; false: cancelled.
  // Filter: pairs of description and pattern separated by '|'.
  virtual bool ChooseFileToOpen(const String& Title, const String& Filter, const String& InitialDir,
                                String& FileName);
  // Directory comes in as the starting folder and goes out as the chosen one (which may not
  // exist yet: the caller decides about creating it); false: cancelled.
  virtual bool ChooseFolder(const String& Caption, String& Directory);
  virtual TQuestionAnswer Ask(const String& Text, const String& Caption, TQuestionButtons Buttons);
  // Tells the user something that needs no answer.
  virtual void Inform(const String& Text, const String& Caption);
  // Shows (true) or takes back (false) the busy cursor; calls nest.
  virtual void SetBusy(bool Busy);

  // The questions in use: the refusing default unless another was installed.
  static TUserQuestions& Current();
  // Installs Value (not owned; nullptr restores the default) and returns the previous one.
  static TUserQuestions* Install(TUserQuestions* Value);
};

// Shows the busy cursor for its lifetime.
class TBusyCursor {
public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// While it lives, the busy cursor gives way to the normal one (around a question asked in
// the middle of busy work); the busy cursor comes back as it was.
class TNormalCursorWhileAsking {
public:
  TNormalCursorWhileAsking();
  ~TNormalCursorWhileAsking();
  TNormalCursorWhileAsking(const TNormalCursorWhileAsking&) = delete;
  TNormalCursorWhileAsking& operator=(const TNormalCursorWhileAsking&) = delete;
private:
  Integer FTakenBack = 0;
};
