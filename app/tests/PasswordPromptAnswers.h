#pragma once
// Answers every password prompt that opens, the same way each time, until the
// test says the check is over, and counts them: a check that asks more than
// once is seen in the count instead of blocking the test on an unanswered prompt.
#include "ModalDriver.h"
#include "app/uPassInput.h"
#include "platform/ui/StdCtrls.h"
#include <memory>

class TPasswordPromptAnswers {
public:
  // Answer is typed into the box, then OK (or Cancel when Cancel) is pressed; Check is
  // called on each prompt before it is answered.
  TPasswordPromptAnswers(const String& Answer, bool Cancel, std::function<void(TfrmPassInput*)> Check = {})
      : FState(std::make_shared<TState>()) {
    FState->Answer = Answer;
    FState->Cancel = Cancel;
    FState->Check = std::move(Check);
    Arm(FState);
  }
  ~TPasswordPromptAnswers() { FState->Over = true; }
  TPasswordPromptAnswers(const TPasswordPromptAnswers&) = delete;
  TPasswordPromptAnswers& operator=(const TPasswordPromptAnswers&) = delete;

  // The prompts answered so far; later prompts are left alone.
  Integer Finish() {
    FState->Over = true;
    return FState->Opened;
  }

private:
  struct TState {
    String Answer;
    bool Cancel = false;
    std::function<void(TfrmPassInput*)> Check;
    Integer Opened = 0;
    bool Over = false;
  };
  // Looks for a prompt at each turn of the event loop until the check is over.
  static void Arm(const std::shared_ptr<TState>& State) {
    QTimer::singleShot(0, [State] {
      if (State->Over) return;
      TfrmPassInput* Form = OpenModalForm<TfrmPassInput>();
      if (Form && Form->ModalResult() == mrNone) {
        ++State->Opened;
        if (State->Check) State->Check(Form);
        Form->EditPass->SetText(State->Answer);
        (State->Cancel ? Form->btnCancel : Form->btnOK)->Click();
      }
      Arm(State);
    });
  }
  std::shared_ptr<TState> FState;
};
