/*
 * A modal window that makes one slip workbook per employee record of a month from a template and
 * mails each slip to that employee over SMTP. FormShow fills the mail fields and body from the
 * settings and body files, and SavePara writes them back on every close and before each mail run.
 * Button2Click reads the month's items, template and records and hands them to GenerateSlips.
 * cmdEmailClick builds the recipients with their stamps, makes sure every slip matches the current
 * records, and SendSlips connects and passes the list to FMailer. During a run FSending makes both
 * buttons' handlers return at once, and the session's and mailer's callbacks let events through
 * and then call StopIfClosing, so any close of the window stops the run.
 */
#include "app/uEleGZBill.h"
#include "app/AppMessages.h"
#include "app/EleSlips.h"
#include "app/FormControls.h"
#include "app/uDM.h"
#include "app/uPub.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QFileInfo>

namespace {

// The one ini section holding every mail setting; FormShow reads it and SavePara writes it, key by
// key with the same names.
const String Section = QStringLiteral("comm");
// A public provider's submission host, as a starting point to edit.
const String DefaultSmtpHost = QStringLiteral("smtp.163.com");

// Opens a data set on the shared connection with every TGZ row whose GZMonth equals Month, quoted
// as a text literal by QuotedStr, ordered by department and then employee name. Both callers pass
// no owner and hold the result in a unique_ptr, so they free it. MailRecipients numbers the rows
// by their position in this order.
TADODataSet* MonthRecords(TComponent* Owner, const String& Month) {
  auto* Records = new TADODataSet(Owner);
  Records->SetConnection(DM->ADOLocal);
  Records->SetCommandText(QStringLiteral("Select * from TGZ where GZMonth=") + QuotedStr(Month) +
                          QStringLiteral(" order by DepartName,EmpName"));
  // Open can throw; each caller's caller catches Exception and shows a database error.
  Records->Open();
  return Records;
}

}  // namespace

// Builds the whole window in code; Month and TemplatePath are kept for every later generation and
// mail run of this window.
TfrmEleEleGZBill::TfrmEleEleGZBill(TComponent* AOwner, const String& Month, const String& TemplatePath)
    : TForm(AOwner), FMonth(Month), FTemplatePath(TemplatePath) {
  SetName(QStringLiteral("frmEleEleGZBill"));
  SetCaption(QStringLiteral("生成电子工资条(直接按打印格式，生成Excel工资条文件，用于通过Excel发送工资条)"));
  SetBorderStyle(bsDialog);
  // No system buttons: "关闭" closes it; any close during a mail run also stops the run.
  SetBorderIcons({});
  SetPosition(poScreenCenter);
  SetClientWidth(560);
  SetClientHeight(520);

  auto* PathLabel = PlaceControl<TLabel>(this, QStringLiteral("lblPath"), 12, 16, 110, 18);
  PathLabel->SetCaption(QStringLiteral("工资条存放路径："));
  EditPath = PlaceControl<TEdit>(this, QStringLiteral("EditPath"), 124, 12, 340, 24);
  EditPath->SetReadOnly(true);
  // The path field is read-only, so double-clicking it opens the same folder chooser as "选择".
  EditPath->OnDblClick = [this](TObject*) { Button1Click(); };
  btnChoose = PlaceControl<TButton>(this, QStringLiteral("btnChoose"), 472, 11, 76, 26);
  btnChoose->SetCaption(QStringLiteral("选择"));
  btnChoose->OnClick = [this](TObject*) { Button1Click(); };
  lblHint = PlaceControl<TLabel>(this, QStringLiteral("lblHint"), 12, 44, 536, 18);

  grpConfig = PlaceControl<TGroupBox>(this, QStringLiteral("grpConfig"), 8, 68, 544, 372);
  grpConfig->SetCaption(QStringLiteral("配置"));
  le_smtp = LabeledEdit(QStringLiteral("le_smtp"), QStringLiteral("SMTP："), 22);
  le_port = LabeledEdit(QStringLiteral("le_port"), QStringLiteral("端口："), 52);
  le_user = LabeledEdit(QStringLiteral("le_user"), QStringLiteral("SMTP用户名："), 82);
  le_pass = LabeledEdit(QStringLiteral("le_pass"), QStringLiteral("SMTP密码："), 112);
  le_pass->SetPasswordChar(u'#');
  le_email = LabeledEdit(QStringLiteral("le_email"), QStringLiteral("发送者(回复地址)："), 142);
  le_title = LabeledEdit(QStringLiteral("le_title"), QStringLiteral("标题："), 172);
  // Only a starting text: FormShow replaces it with the stored title, which is empty when the
  // settings file has no title key.
  le_title->SetText(QStringLiteral("工资条"));
  cb_authentication = PlaceControl<TCheckBox>(grpConfig, QStringLiteral("cb_authentication"), 140, 200, 200, 20);
  cb_authentication->SetCaption(QStringLiteral("是否服务器验证"));
  auto* BodyLabel = PlaceControl<TLabel>(grpConfig, QStringLiteral("lblContent"), 12, 228, 120, 18);
  BodyLabel->SetCaption(QStringLiteral("内容："));
  me_content = PlaceControl<TMemo>(grpConfig, QStringLiteral("me_content"), 140, 226, 390, 100);
  // Stays only when FormShow finds no body file, or cannot load it.
  me_content->Lines()->Add(QStringLiteral("工资条"));
  ledAttachment = LabeledEdit(QStringLiteral("ledAttachment"), QStringLiteral("附件："), 334);
  ledAttachment->SetReadOnly(true);

  Button2 = PlaceControl<TButton>(this, QStringLiteral("Button2"), 230, 452, 100, 28);
  Button2->SetCaption(QStringLiteral("1:开始生成"));
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  cmdEmail = PlaceControl<TButton>(this, QStringLiteral("cmdEmail"), 340, 452, 100, 28);
  cmdEmail->SetCaption(QStringLiteral("2:发送邮件"));
  cmdEmail->OnClick = [this](TObject*) { cmdEmailClick(); };
  btnClose = PlaceControl<TButton>(this, QStringLiteral("btnClose"), 450, 452, 100, 28);
  btnClose->SetCaption(QStringLiteral("关闭"));
  // Esc and "关闭" both set the result to mrCancel; during a run StopIfClosing sees that result and
  // stops the run.
  btnClose->SetCancel(true);
  btnClose->SetModalResult(mrCancel);

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->SetParent(this);
  StatusBar1->SetSimplePanel(true);
  StatusBar1->SetSimpleText(QStringLiteral("就绪..."));
  StatusBar1->SetAlign(alBottom);

  // Waits between mails keep the window answering events while they last.
  Pause = [](Cardinal Milliseconds) { DelayWithMessages(Milliseconds); };
  OnShow = [this](TObject*) { FormShow(); };
  // Every close, whatever its result, saves the fields and the body first; closing is never
  // refused here.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    SavePara();
    CanClose = true;
  };
}

// Places a label and an edit on the settings group at row Top. The label sits 4 pixels lower so
// its text lines up with the edit's, e.g. Top 22 puts the edit at 22 and the label at 26; the
// label is named "lbl_" plus Name.
TEdit* TfrmEleEleGZBill::LabeledEdit(const String& Name, const String& Caption, Integer Top) {
  auto* Label = PlaceControl<TLabel>(grpConfig, QStringLiteral("lbl_") + Name, 12, Top + 4, 124, 18);
  Label->SetCaption(Caption);
  return PlaceControl<TEdit>(grpConfig, Name, 140, Top, 390, 24);
}

// Both files live in the program folder given by the settings.
String TfrmEleEleGZBill::SettingsFile() const { return ResolvePath(Settings().GAppPath, QStringLiteral("comm.ini")); }

String TfrmEleEleGZBill::BodyFile() const {
  return ResolvePath(Settings().GAppPath, QStringLiteral("EMailContent.Lst"));
}

void TfrmEleEleGZBill::FormShow() {
  // Each missing key falls back to its default: port 25, the provider host above, empty user,
  // password, sender, title and attachment, and authentication off.
  const TIniFile Ini(SettingsFile(), fpOwnerOnly);
  le_smtp->SetText(Ini.ReadString(Section, QStringLiteral("smtp"), DefaultSmtpHost));
  le_port->SetText(Ini.ReadString(Section, QStringLiteral("port"), QStringLiteral("25")));
  le_user->SetText(Ini.ReadString(Section, QStringLiteral("user"), String()));
  le_pass->SetText(Ini.ReadString(Section, QStringLiteral("pass"), String()));
  le_email->SetText(Ini.ReadString(Section, QStringLiteral("email"), String()));
  le_title->SetText(Ini.ReadString(Section, QStringLiteral("emailtitle"), String()));
  ledAttachment->SetText(Ini.ReadString(Section, QStringLiteral("ledAttachment"), String()));
  // The authentication checkbox is stored under the key "pass1".
  cb_authentication->SetChecked(Ini.ReadBool(Section, QStringLiteral("pass1"), false));
  // A body file that cannot be loaded leaves the memo with the text it had.
  if (FileExists(BodyFile())) {
    try {
      me_content->Lines()->LoadFromFile(BodyFile());
    } catch (const Exception&) {
    }
  }
}

// The ini is built in memory and written once by UpdateFile. A failure there is shown, yet the
// body is still saved after it; a failure saving the body is not shown.
void TfrmEleEleGZBill::SavePara() {
  try {
    TMemIniFile Ini(SettingsFile(), fpOwnerOnly);
    Ini.WriteString(Section, QStringLiteral("smtp"), le_smtp->Text());
    Ini.WriteString(Section, QStringLiteral("port"), le_port->Text());
    Ini.WriteString(Section, QStringLiteral("user"), le_user->Text());
    Ini.WriteString(Section, QStringLiteral("pass"), le_pass->Text());
    Ini.WriteString(Section, QStringLiteral("email"), le_email->Text());
    Ini.WriteString(Section, QStringLiteral("emailtitle"), le_title->Text());
    Ini.WriteString(Section, QStringLiteral("ledAttachment"), ledAttachment->Text());
    Ini.WriteBool(Section, QStringLiteral("pass1"), cb_authentication->Checked());
    Ini.UpdateFile();
  } catch (const Exception& E) {
    ShowAppMessage(QStringLiteral("保存邮件设置失败！\n") + E.Message());
  }
  try {
    me_content->Lines()->SaveToFile(BodyFile());
  } catch (const Exception&) {
  }
}

// A cancelled folder dialog leaves the path as it was.
void TfrmEleEleGZBill::Button1Click() {
  String Folder;
  if (BrowseForFolder(this, QStringLiteral("选择电子工资条存放路径"), String(), Folder)) EditPath->SetText(Folder);
}

void TfrmEleEleGZBill::Button2Click() {
  // Slips are not made again under a mail run that is sending them.
  if (FSending) return;
  const String Folder = EditPath->Text();
  if (Folder.isEmpty()) {
    ShowAppMessage(QStringLiteral("请指定电子工资条的存放路径！"));
    return;
  }
  // Items and template are both read before anything is disabled, so either failure leaves the
  // window as it was.
  QList<TSlipItem> Items;
  try {
    Items = ReadSlipItems(FMonth);
  } catch (const Exception&) {
    ShowAppMessage(QStringLiteral("读取数据库发生错误！"));
    return;
  }
  std::unique_ptr<TSlipTemplate> Template;
  try {
    Template = std::make_unique<TSlipTemplate>(FTemplatePath);
  } catch (const Exception& E) {
    ShowAppMessage(E.Message());
    return;
  }
  // Slips are made once per opening of the window, and not mailed while they are being made.
  Button2->SetEnabled(false);
  cmdEmail->SetEnabled(false);
  TScopeGuard Enable([this] { cmdEmail->SetEnabled(true); });
  TSlipRun Run;
  try {
    std::unique_ptr<TADODataSet> Records(MonthRecords(nullptr, FMonth));
    // The progress callback writes "Done/Count", e.g. "3/40", and lets events through so the
    // window repaints during a long run.
    Run = GenerateSlips(*Template, Records.get(), Folder, FMonth, Settings().GEntName, Items, Settings().GShowFloat != 0,
                        [this](Integer Done, Integer Count) {
                          lblHint->SetCaption(QStringLiteral("%1/%2").arg(Done).arg(Count));
                          Application->ProcessMessages();
                        });
  } catch (const ESlipTemplateError& E) {
    ShowAppMessage(E.Message());
    return;
  } catch (const Exception& E) {
    ShowAppMessage(QStringLiteral("读取数据库发生错误！\n") + E.Message());
    return;
  }
  QStringList Lines;
  // A slip list that could not be saved is reported even when every slip was made.
  if (!Run.IndexFailure.isEmpty())
    Lines << QStringLiteral("工资条清单不能保存，这些工资条不能发送：") + Run.IndexFailure;
  if (Run.Failures.isEmpty() && Lines.isEmpty()) {
    ShowAppMessage(QStringLiteral("生成工资条结束！"));
  } else {
    // E.g. 38 made and 2 failed gives "成功 38 份，失败 2 份", then one line per failure with its number
    // padded to four digits, such as "0007 name：reason".
    Lines.prepend(QStringLiteral("生成工资条结束：成功 %1 份，失败 %2 份。").arg(Run.Made).arg(Run.Failures.size()));
    for (const TSlipFailure& F : Run.Failures)
      Lines << QStringLiteral("%1 %2：%3").arg(PadLeftZeros(IntToStr(F.Number), 4), F.EmpName, F.Reason);
    ShowAppMessage(Lines.join(u'\n'));
  }
  // Any answer other than No opens the folder.
  if (TDialogs::MessageDlg(QStringLiteral("是否立即打开工资条文件所在目录？"), mtWarning, {mbYes, mbNo}) != mrNo)
    ShellOpen(Folder, String());
}

// The port text is trimmed and parsed; empty or non-numeric text gives 25, e.g. "abc" gives 25.
// Only port 465 turns on implicit TLS, so 587 or 25 do not. User name and password are taken
// untrimmed.
TSmtpSettings TfrmEleEleGZBill::SmtpSettings() const {
  TSmtpSettings Smtp;
  Smtp.Host = le_smtp->Text().trimmed();
  bool Ok = false;
  const Integer Port = le_port->Text().trimmed().toInt(&Ok);
  Smtp.Port = Ok ? Port : 25;
  Smtp.ImplicitTls = Smtp.Port == 465;
  Smtp.Login = cb_authentication->Checked();
  Smtp.Username = le_user->Text();
  Smtp.Password = le_pass->Text();
  Smtp.CaFile = CaFile;
  Smtp.CommandTimeout = CommandTimeout;
  return Smtp;
}

// Reads the items and the month's records afresh, so the stamps follow the records as they stand
// now. Rows are numbered from 1 in the records' order; each stamp is computed from the same values
// a slip of that row carries, keyed by the record's ID. Database failures propagate to
// cmdEmailClick.
QList<TSlipRecipient> TfrmEleEleGZBill::MailRecipients() const {
  const QList<TSlipItem> Items = ReadSlipItems(FMonth);
  std::unique_ptr<TADODataSet> Records(MonthRecords(nullptr, FMonth));
  QList<TSlipRecipient> Recipients;
  Integer Number = 0;
  for (Records->First(); !Records->Eof(); Records->Next()) {
    ++Number;
    TSlipRecipient Recipient;
    Recipient.Number = Number;
    Recipient.EmpName = Records->FieldByName(QStringLiteral("EmpName"))->AsString();
    Recipient.Address = Records->FieldByName(QStringLiteral("EMail"))->AsString();
    Recipient.Key = Records->FieldByName(QStringLiteral("ID"))->AsInteger();
    Recipient.Stamp = SlipStamp(SlipValues(Records.get(), Number, FMonth, Settings().GEntName, Items,
                                           Settings().GShowFloat != 0));
    Recipients << Recipient;
  }
  return Recipients;
}

void TfrmEleEleGZBill::StopIfClosing() {
  // Every way of closing the window ("关闭", Esc, the window system's close) sets its result,
  // and the window closes once the run has ended: the run looks at it after letting events through.
  if (ModalResult() != mrNone && !FStopRequested) StopSending();
}

// Does nothing outside a run. It marks the stop, asks the mailer to stop after the mail under way,
// and cancels the session if one exists so a wait on the server ends at once.
void TfrmEleEleGZBill::StopSending() {
  if (!FSending) return;
  FStopRequested = true;
  StatusBar1->SetSimpleText(QStringLiteral("正在停止发送..."));
  FMailer.Stop();
  if (FSession) FSession->Cancel();
}

void TfrmEleEleGZBill::cmdEmailClick() {
  // A click that arrives while a run goes (its waits let clicks through) starts nothing.
  if (FSending) return;
  // A body of blanks alone counts as empty.
  if (me_content->Lines()->Text().trimmed().isEmpty()) {
    ShowAppMessage(QStringLiteral("输入邮件内容！"));
    return;
  }
  const String Folder = EditPath->Text();
  if (Folder.isEmpty()) {
    ShowAppMessage(QStringLiteral("工资条存放路径尚未指定！"));
    return;
  }
  // Saved before the database is read, so what was typed is kept whatever happens next.
  SavePara();
  QList<TSlipRecipient> Recipients;
  try {
    Recipients = MailRecipients();
  } catch (const Exception&) {
    ShowAppMessage(QStringLiteral("读取数据库发生错误！"));
    return;
  }
  // Only slips made from the records as they stand now go out, found by their
  // records' keys; all of them are checked before the first mail, so a run
  // never stops halfway for a slip.
  const QStringList Stale = AttachCurrentSlips(Recipients, Folder);
  if (!Stale.isEmpty()) {
    // The attachment field shows the first stale line's text before its full-width colon.
    ledAttachment->SetText(Stale.first().section(u'：', 0, 0));
    ShowAppMessage(QStringLiteral("指定工资条存放路径下没找到按当前工资数据生成的工资条Excel文件，"
                                  "请先重新生成工资条（1:开始生成）。未发送任何邮件。\n") +
                   Stale.join(u'\n'));
    return;
  }
  SendSlips(Recipients);
}

// The guard returns the window to its idle state on every way out, including the early returns
// after a refused or failed connection.
void TfrmEleEleGZBill::SendSlips(QList<TSlipRecipient>& Recipients) {
  FSending = true;
  FStopRequested = false;
  cmdEmail->SetEnabled(false);
  TScopeGuard Idle([this] {
    FSending = false;
    FSession = nullptr;
    cmdEmail->SetEnabled(true);
  });
  StatusBar1->SetSimpleText(QStringLiteral("正在连接邮件服务器..."));
  TSmtpSettings Smtp = SmtpSettings();
  std::unique_ptr<TSmtpSession> Session;
  // Each call makes a new session, so the retry after a refusal of plain text starts fresh;
  // FSession lets StopSending cancel it. A stop requested before connecting throws ESmtpCancelled
  // instead of connecting.
  const auto Connect = [&] {
    Session = std::make_unique<TSmtpSession>(Smtp);
    FSession = Session.get();
    // While the session waits on the server, events get through and a close stops the run.
    Session->OnIdle = [this] {
      Application->ProcessMessages();
      StopIfClosing();
    };
    if (FStopRequested) throw ESmtpCancelled(String());
    Session->Connect();
  };
  try {
    try {
      Connect();
    } catch (const ESmtpNoEncryption& E) {
      // Salaries are private: they go in plain text only when the clerk says so.
      if (TDialogs::MessageDlg(E.Message() + QStringLiteral("\n是否仍然以明文发送工资条？"), mtWarning, {mbYes, mbNo}) !=
          mrYes) {
        StatusBar1->SetSimpleText(QStringLiteral("未发送任何邮件。"));
        return;
      }
      // The retry allows plain text; a second failure goes to the outer handlers.
      Smtp.AllowPlain = true;
      Connect();
    }
  } catch (const ESmtpCancelled&) {
    StatusBar1->SetSimpleText(QStringLiteral("发送已停止，未发送任何邮件。"));
    ShowAppMessage(QStringLiteral("发送已停止，未发送任何邮件。"));
    return;
  } catch (const ESmtpError& E) {
    StatusBar1->SetSimpleText(QStringLiteral("无法连接邮件服务器。"));
    ShowAppMessage(QStringLiteral("无法连接邮件服务器，未发送任何邮件。\n") + E.Message());
    return;
  }
  // The body is split into lines and trailing empty lines dropped, e.g. "工资条\n\n" splits into
  // "工资条", "", "" and keeps only "工资条".
  TSlipMail Mail{le_email->Text().trimmed(), le_title->Text(), me_content->Lines()->Text().split(u'\n')};
  while (!Mail.Body.isEmpty() && Mail.Body.last().isEmpty()) Mail.Body.removeLast();
  FMailer.OnStatus = [this](const String& Text) {
    StatusBar1->SetSimpleText(Text);
    Application->ProcessMessages();
    StopIfClosing();
  };
  FMailer.Pause = [this](Cardinal Milliseconds) {
    Pause(Milliseconds);
    StopIfClosing();
  };
  // The attachment field names the slip of the record the run has come to.
  FMailer.OnRecipient = [this](const TSlipRecipient& Recipient) {
    ledAttachment->SetText(QDir::toNativeSeparators(Recipient.Attachment));
  };
  // A Stop that came while connecting has cancelled the session: nothing is sent.
  const TSlipMailRun Run = FMailer.Send(*Session, Recipients, Mail);
  const bool AllSent = Run.MissingSlips.isEmpty() && Run.Failed.isEmpty() && Run.Skipped.isEmpty();
  if (AllSent) StatusBar1->SetSimpleText(QStringLiteral("发送完成..."));
  // The session is disconnected after every run, before any message is shown.
  Session->Disconnect();
  if (AllSent) return;
  // Missing slips are reported on their own, before any other failure.
  if (!Run.MissingSlips.isEmpty()) {
    ShowAppMessage(QStringLiteral("指定工资条存放路径下没找到工资条Excel文件。未发送任何邮件。\n") +
                   QDir::toNativeSeparators(Run.MissingSlips.join(u'\n')));
    return;
  }
  // A mail that did not go out must not pass for sent: the run is reported mail by mail.
  const String Report = SlipMailReport(Run);
  // The status bar keeps the report's first line; the whole report is shown as a message.
  StatusBar1->SetSimpleText(Report.section(u'\n', 0, 0));
  ShowAppMessage(Report);
}

// The window lives on the stack and is destroyed once its modal loop ends.
void ShowEleGZBill(const String& Month, const String& TemplatePath) {
  TfrmEleEleGZBill Form(nullptr, Month, TemplatePath);
  Form.ShowModal();
}
