/*
 * Stands in for the user while a test runs: the constructor passes the object to Install and keeps
 * what that returns, and the destructor installs that again, so instances must end in reverse
 * order of creation. Each question is appended to Log as one line, and its answer comes from the
 * matching callback when one is set, otherwise from a fixed refusal. SetBusy tracks the nesting
 * depth and the deepest level reached.
 */
#pragma once
// Questions of the archive components answered by the test, and recorded.
#include "platform/rtl/UserQuestions.h"
#include <QStringList>
#include <algorithm>
#include <functional>

namespace ziptest {

// Answers the components' questions from the test and records them.
class TScriptedQuestions : public TUserQuestions {
public:
  TScriptedQuestions() : FPrevious(Install(this)) {}
  ~TScriptedQuestions() override { Install(FPrevious); }

  bool ChooseFileToOpen(const String& Title, const String& Filter, const String& InitialDir, String& FileName) override {
    Log << QStringLiteral("File %1 [%2] in %3").arg(Title, Filter, InitialDir);
    // With no File callback the dialog counts as cancelled and FileName is left as it was;
    // otherwise the callback may set the name, and its result is returned.
    return File && File(FileName);
  }
  bool ChooseFolder(const String& Caption, String& Directory) override {
    Log << QStringLiteral("Folder %1 from %2").arg(Caption, Directory);
    return Folder && Folder(Directory);
  }
  TQuestionAnswer Ask(const String& Text, const String& Caption, TQuestionButtons Buttons) override {
    Log << QStringLiteral("Ask %1: %2").arg(Caption, Text);
    if (Answer) return Answer(Text);
    // Without an Answer callback, a yes/no question gets No and any other set of buttons gets
    // Cancel.
    return Buttons == TQuestionButtons::YesNo ? TQuestionAnswer::No : TQuestionAnswer::Cancel;
  }
  void Inform(const String& Text, const String& Caption) override { Log << QStringLiteral("Tell %1: %2").arg(Caption, Text); }
  void SetBusy(bool Busy) override {
    // There is no floor at zero, so an unmatched false makes BusyDepth negative; for example true,
    // true, false leaves BusyDepth 1 and MostBusy 2.
    Busy ? ++BusyDepth : --BusyDepth;
    MostBusy = std::max(MostBusy, BusyDepth);
  }

  std::function<bool(String&)> File;
  std::function<bool(String&)> Folder;
  std::function<TQuestionAnswer(const String&)> Answer;
  QStringList Log;
  int BusyDepth = 0;
  int MostBusy = 0;

private:
  TUserQuestions* FPrevious;
};

}  // namespace ziptest
