/*
 * Routes every question through one process-wide TUserQuestions. Current returns the installed
 * one, or a function-local static whose base methods refuse everything, and Install swaps the
 * pointer atomically. TBusyCursor and TNormalCursorWhileAsking count the busy cursor's nesting per
 * thread in gBusyDepth, so that a question can undo every level and then restore the same number.
 */
#include "platform/rtl/UserQuestions.h"
#include <atomic>

namespace {

// The atomic lets Install and Current run on different threads; the object pointed to is not owned
// here.
std::atomic<TUserQuestions*> gInstalled{nullptr};
// How deep the busy cursor is nested, so that a question can take it back whole.
thread_local Integer gBusyDepth = 0;

TUserQuestions& Refusing() {
  static TUserQuestions refusing;
  return refusing;
}

}  // namespace

bool TUserQuestions::ChooseFileToOpen(const String&, const String&, const String&, String&) { return false; }

bool TUserQuestions::ChooseFolder(const String&, String&) { return false; }

TQuestionAnswer TUserQuestions::Ask(const String&, const String&, TQuestionButtons Buttons) {
  // Only YesNo answers No; OkCancel answers Cancel.
  return Buttons == TQuestionButtons::YesNo ? TQuestionAnswer::No : TQuestionAnswer::Cancel;
}

void TUserQuestions::Inform(const String&, const String&) {}

void TUserQuestions::SetBusy(bool) {}

TUserQuestions& TUserQuestions::Current() {
  TUserQuestions* installed = gInstalled.load();
  return installed ? *installed : Refusing();
}

TUserQuestions* TUserQuestions::Install(TUserQuestions* Value) { return gInstalled.exchange(Value); }

TBusyCursor::TBusyCursor() {
  ++gBusyDepth;
  TUserQuestions::Current().SetBusy(true);
}

TBusyCursor::~TBusyCursor() {
  TUserQuestions::Current().SetBusy(false);
  --gBusyDepth;
}

// The depth is read once here, so the destructor restores exactly as many levels as were taken
// back, even if gBusyDepth changes meanwhile.
TNormalCursorWhileAsking::TNormalCursorWhileAsking() : FTakenBack(gBusyDepth) {
  for (Integer i = 0; i < FTakenBack; ++i) TUserQuestions::Current().SetBusy(false);
}

TNormalCursorWhileAsking::~TNormalCursorWhileAsking() {
  for (Integer i = 0; i < FTakenBack; ++i) TUserQuestions::Current().SetBusy(true);
}
