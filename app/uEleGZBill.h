#pragma once
// "生成电子工资条": makes one slip workbook per employee of a month from a
// template and mails each slip to its employee over SMTP.
#include "app/SlipMailing.h"
#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TStatusBar;

class TfrmEleEleGZBill : public TForm {
public:
  TfrmEleEleGZBill(TComponent* AOwner, const String& Month, const String& TemplatePath);
  String ClassName() const override { return QStringLiteral("TfrmEleEleGZBill"); }

  // Reads "comm.ini" and "EMailContent.Lst" into the fields.
  void FormShow();
  // Writes the fields to "comm.ini" (readable by its owner only, as it holds
  // the password) and the body to "EMailContent.Lst".
  void SavePara();
  // "选择": the folder the slips go to.
  void Button1Click();
  // "1:开始生成": one slip per record of the month; failures are listed.
  void Button2Click();
  // "2:发送邮件": mails every slip made from its record as it stands now; a
  // run that sent every one ends with "发送完成..." in the status bar, any
  // other is reported mail by mail. Does nothing while a run goes.
  void cmdEmailClick();
  bool Sending() const { return FSending; }

  // The SMTP settings the fields give.
  TSmtpSettings SmtpSettings() const;

  TEdit* EditPath;
  TButton* btnChoose;
  TLabel* lblHint;
  TGroupBox* grpConfig;
  TEdit* le_smtp;
  TEdit* le_port;
  TEdit* le_user;
  TEdit* le_pass;
  TEdit* le_email;
  TEdit* le_title;
  TCheckBox* cb_authentication;
  TMemo* me_content;
  TEdit* ledAttachment;
  TStatusBar* StatusBar1;
  TButton* Button2;
  TButton* cmdEmail;
  // "关闭", also during a run: it stops the run, and the window closes once it has ended.
  TButton* btnClose;

  // Waits between mails; DelayWithMessages unless a test replaces it.
  std::function<void(Cardinal Milliseconds)> Pause;
  // Certificate authorities to trust for the mail server in place of the system's.
  String CaFile;
  // Seconds the mail server may take for each answer.
  Integer CommandTimeout = TSmtpSettings().CommandTimeout;

private:
  // Ends the run in progress, if any, after the mail under way or at once when it waits on the server.
  void StopSending();
  // Stops the run once the window has been told to close.
  void StopIfClosing();
  TEdit* LabeledEdit(const String& Name, const String& Caption, Integer Top);
  String SettingsFile() const;
  String BodyFile() const;

  // The month's records in mailing order, each with the stamp its slip must carry.
  QList<TSlipRecipient> MailRecipients() const;
  // Mails to Recipients; the window is in its sending state meanwhile.
  void SendSlips(QList<TSlipRecipient>& Recipients);

  String FMonth;
  String FTemplatePath;
  TSlipMailer FMailer;
  TSmtpSession* FSession = nullptr;
  bool FSending = false;
  bool FStopRequested = false;
};

// The window for Month with the template at TemplatePath, shown modally.
void ShowEleGZBill(const String& Month, const String& TemplatePath);
