/*
 * Answers the questions lower libraries ask through TUserQuestions by passing them to TDialogs, so
 * whichever responder is installed there, the forms or a script, answers them. File and folder
 * choices copy the answer back into the caller's string only when the dialog succeeds. SetBusy
 * keeps a stack of the cursors it replaced, so nested busy periods unwind in order.
 */
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include <QCoreApplication>
#include <QThread>

bool TDialogQuestions::ChooseFileToOpen(const String& Title, const String& Filter, const String& InitialDir,
                                        String& FileName) {
  TFileDialogRequest request;
  request.Kind = fdOpen;
  request.Title = Title;
  request.Filter = Filter;
  request.InitialDir = InitialDir;
  request.FileName = FileName;
  if (!TDialogs::ChooseFile(request)) return false;
  FileName = request.FileName;
  return true;
}

bool TDialogQuestions::ChooseFolder(const String& Caption, String& Directory) {
  TFolderRequest request;
  request.Caption = Caption;
  request.Directory = Directory;
  request.AllowNew = true;
  if (!TDialogs::Responder().ChooseFolder(request)) return false;
  Directory = request.Directory;
  return true;
}

// Any answer but Yes to a Yes/No box, closing it included, reads as No; for the other kind,
// anything but OK reads as Cancel.
TQuestionAnswer TDialogQuestions::Ask(const String& Text, const String& Caption, TQuestionButtons Buttons) {
  if (Buttons == TQuestionButtons::YesNo)
    return TDialogs::MessageBox(Text, Caption, MB_YESNO | MB_ICONQUESTION) == IDYES ? TQuestionAnswer::Yes
                                                                                    : TQuestionAnswer::No;
  return TDialogs::MessageBox(Text, Caption, MB_OKCANCEL) == IDOK ? TQuestionAnswer::Ok : TQuestionAnswer::Cancel;
}

void TDialogQuestions::Inform(const String& Text, const String& Caption) {
  TDialogs::MessageBox(Text, Caption, MB_OK | MB_ICONWARNING);
}

void TDialogQuestions::SetBusy(bool Busy) {
  // The screen's cursor belongs to the thread of the windows.
  if (!Screen || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
    return;
  // Each busy call pushes the cursor it replaces and each idle call pops one, so two nested busy
  // calls need two idle calls; an idle call with nothing pushed does nothing.
  if (Busy) {
    FCursorsBeforeBusy.push_back(Screen->Cursor());
    Screen->SetCursor(crHourGlass);
  } else if (!FCursorsBeforeBusy.empty()) {
    Screen->SetCursor(FCursorsBeforeBusy.back());
    FCursorsBeforeBusy.pop_back();
  }
}

TDialogQuestions& TDialogQuestions::Instance() {
  static TDialogQuestions instance;
  return instance;
}
