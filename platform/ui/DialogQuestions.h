#pragma once
// The window layer's answers to the questions lower libraries ask (platform/rtl/UserQuestions.h):
// the dialog service's boxes and the screen's hourglass. An application installs them when it
// starts, so every question a library asks reaches the user.
#include "platform/rtl/UserQuestions.h"
#include "platform/ui/Controls.h"
#include <vector>

class TDialogQuestions : public TUserQuestions {
public:
  bool ChooseFileToOpen(const String& Title, const String& Filter, const String& InitialDir,
                        String& FileName) override;
  bool ChooseFolder(const String& Caption, String& Directory) override;
  TQuestionAnswer Ask(const String& Text, const String& Caption, TQuestionButtons Buttons) override;
  void Inform(const String& Text, const String& Caption) override;
  void SetBusy(bool Busy) override;

  // The one instance the application installs.
  static TDialogQuestions& Instance();

private:
  std::vector<TCursor> FCursorsBeforeBusy;
};
