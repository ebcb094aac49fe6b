/*
 * Routes every dialog call to one replaceable responder: the layer's modal forms by default, or
 * whichever responder SetResponder installed. The static helpers build a request, hand it to
 * Responder() and copy the answer back into the caller's variables only when the responder reports
 * success. TScriptedDialogs installs itself when built and puts the previous responder back when
 * destroyed, so scripted instances nest as long as they are destroyed in reverse order; it answers
 * from a queue and logs each request.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogForms.h"
#include "platform/ui/FileDialogForms.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Every box is a form of the layer, so that it is skinned like every other form.
class TFormDialogResponder : public TDialogResponder {
public:
  Integer MessageBox(const TMessageBoxRequest& Request) override {
    TMessageForm box(Request);
    box.ShowModal();
    return box.Answer();
  }

  bool Input(TInputRequest& Request) override {
    TInputForm box(Request);
    // A dialog closed any way other than OK leaves Request untouched, so the caller keeps its
    // proposed value.
    if (box.ShowModal() != mrOk) return false;
    Request.Value = box.Edit()->Text();
    return true;
  }

  bool ChooseFile(TFileDialogRequest& Request) override {
    TFileForm box(Request);
    if (box.ShowModal() != mrOk) return false;
    Request.FileName = box.FileName();
    // FilterIndex is read back only when there was a filter to choose from; otherwise the request
    // keeps its own index.
    if (!Request.Filter.isEmpty()) Request.FilterIndex = box.FilterIndex();
    return true;
  }

  bool ChooseFolder(TFolderRequest& Request) override {
    TFolderForm box(Request);
    if (box.ShowModal() != mrOk) return false;
    Request.Directory = box.Chosen();
    return true;
  }
};

// nullptr means nothing is installed, and Responder() then falls back to the form responder.
TDialogResponder*& Installed() {
  static TDialogResponder* responder = nullptr;
  return responder;
}

}  // namespace

TDialogResponder& TDialogs::Responder() {
  static TFormDialogResponder formResponder;
  return Installed() ? *Installed() : formResponder;
}

TDialogResponder* TDialogs::SetResponder(TDialogResponder* Value) {
  TDialogResponder* previous = Installed();
  Installed() = Value;
  return previous;
}

Integer TDialogs::MessageBox(const String& Text, const String& Caption, Cardinal Flags) {
  return Responder().MessageBox({Text, Caption, Flags});
}

Integer TDialogs::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  static const Cardinal icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  static const char* const captions[] = {"警告", "错误", "信息", "确认", ""};
  // icons and captions are indexed in the order of TMsgDlgType, so mtCustom gets no icon and an
  // empty caption.
  Cardinal flags = icons[DlgType];
  const bool yes = Buttons.Contains(mbYes), no = Buttons.Contains(mbNo), ok = Buttons.Contains(mbOK),
             cancel = Buttons.Contains(mbCancel);
  // The first matching set wins, checked from the largest down; a set matching none, such as OK
  // alone or Yes alone, keeps the MB_OK buttons.
  if (yes && no && cancel) flags |= MB_YESNOCANCEL;
  else if (yes && no && Buttons.Contains(mbAll)) flags |= MB_YESNOALL;
  else if (yes && no) flags |= MB_YESNO;
  else if (Buttons.Contains(mbAbort) && Buttons.Contains(mbRetry)) flags |= MB_ABORTRETRYIGNORE;
  else if (Buttons.Contains(mbRetry) && cancel) flags |= MB_RETRYCANCEL;
  else if (ok && cancel) flags |= MB_OKCANCEL;
  // Button ids and modal results share their numbers.
  return MessageBox(Msg, QString::fromUtf8(captions[DlgType]), flags);
}

// Titled with the program's title (the application's display name), not its file name.
void TDialogs::ShowMessage(const String& Msg) { MessageBox(Msg, QApplication::applicationDisplayName(), MB_OK); }

String TDialogs::InputBox(const String& Caption, const String& Prompt, const String& Default) {
  // Starting from Default lets the box propose it, and a cancel hands back Default unchanged.
  String value = Default;
  return InputQuery(Caption, Prompt, value) ? value : Default;
}

namespace {

bool AskInput(const String& Caption, const String& Prompt, String& Value, bool Password) {
  TInputRequest request{Caption, Prompt, Value, Password};
  if (!TDialogs::Responder().Input(request)) return false;
  Value = request.Value;
  return true;
}

}  // namespace

bool TDialogs::InputQuery(const String& Caption, const String& Prompt, String& Value) { return AskInput(Caption, Prompt, Value, false); }

bool TDialogs::PasswordQuery(const String& Caption, const String& Prompt, String& Value) { return AskInput(Caption, Prompt, Value, true); }

bool TDialogs::SelectDirectory(const String& Caption, const String& Root, String& Directory,
                               TWinControl* Owner) {
  // AllowNew stays false here, unlike in TDialogQuestions::ChooseFolder.
  TFolderRequest request{Caption, Root, Directory, Owner};
  if (!Responder().ChooseFolder(request)) return false;
  Directory = request.Directory;
  return true;
}

bool TDialogs::MayReplaceFile(const String& FileName, const String& Caption) {
  if (!QFileInfo::exists(FileName)) return true;
  return MessageBox(QDir::toNativeSeparators(FileName) + QStringLiteral(" 已存在。\n要替换它吗？"), Caption,
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// ---- scripted answers

TScriptedDialogs::TScriptedDialogs() : FPrevious(TDialogs::SetResponder(this)) {}

TScriptedDialogs::~TScriptedDialogs() { TDialogs::SetResponder(FPrevious); }

bool TScriptedDialogs::Next(TAnswer::TKind Kind, TAnswer& Answer) {
  // A request of another kind than the script's front counts as unexpected and leaves the front in
  // place, so that answer still waits for a request of its own kind.
  if (FScript.empty() || FScript.front().Kind != Kind) {
    ++FUnexpected;
    return false;
  }
  Answer = FScript.front();
  FScript.pop_front();
  return true;
}

Integer TScriptedDialogs::MessageBox(const TMessageBoxRequest& Request) {
  FLog.push_back(QStringLiteral("MessageBox %1: %2").arg(Request.Caption, Request.Text));
  TAnswer a{};
  if (Next(TAnswer::kMessage, a)) return a.Id;
  // The low four bits hold the button set: for MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, 0x134 &
  // 0xF is 0x4, so an unscripted box answers IDNO.
  switch (Request.Flags & 0xF) {
    case MB_OK: return IDOK;
    case MB_YESNO:
    case MB_YESNOALL: return IDNO;
    default: return IDCANCEL;
  }
}

bool TScriptedDialogs::AnswerText(int Kind, const String& LogLine, String& Text) {
  FLog.push_back(LogLine);
  TAnswer a{};
  // A scripted cancel is used up and returns false without counting as unexpected; whenever false
  // is returned, Text keeps what it held.
  if (!Next(TAnswer::TKind(Kind), a) || !a.Ok) return false;
  Text = a.Text;
  return true;
}

bool TScriptedDialogs::Input(TInputRequest& Request) {
  return AnswerText(TAnswer::kInput, QStringLiteral("Input %1: %2").arg(Request.Caption, Request.Prompt), Request.Value);
}

bool TScriptedDialogs::ChooseFile(TFileDialogRequest& Request) {
  return AnswerText(TAnswer::kFile, QStringLiteral("File %1").arg(Request.Title), Request.FileName);
}

bool TScriptedDialogs::ChooseFolder(TFolderRequest& Request) {
  return AnswerText(TAnswer::kFolder, QStringLiteral("Folder %1").arg(Request.Caption), Request.Directory);
}
