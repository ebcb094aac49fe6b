/*
 * Matches each recipient to the slip file made for them, mails the slips one by one over an SMTP
 * session and reports the run. AttachCurrentSlips goes first: it sets a recipient's Attachment
 * only when the slip index lists the recipient's key, the file exists, its number and stamp still
 * match, and its hash is unchanged, and returns a problem line otherwise. TSlipMailer::Send will
 * not start while any attachment is missing, then walks the recipients in order, filling a
 * TSlipMailRun; Stop sets FStop and cancels the session Send is using. SlipMailReport turns a run
 * into text ordered by number.
 */
#include "app/SlipMailing.h"
#include "app/EleSlips.h"
#include "app/uPub.h"
#include "platform/rtl/ScopeGuards.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <map>

namespace {

String Who(Integer Number, const String& EmpName, const String& Address) {
  return QStringLiteral("%1 %2 <%3>").arg(PadLeftZeros(IntToStr(Number), 4), EmpName, Address);
}

}  // namespace

QStringList AttachCurrentSlips(QList<TSlipRecipient>& Recipients, const String& Folder) {
  QHash<Integer, TSlipMade> ByKey;
  for (const TSlipMade& Slip : ReadSlipIndex(Folder)) ByKey.insert(Slip.Key, Slip);
  QStringList Problems;
  for (TSlipRecipient& Recipient : Recipients) {
    // Cleared first so a recipient with a problem keeps no attachment from an earlier call.
    Recipient.Attachment.clear();
    const String Expected = QDir::toNativeSeparators(SlipFileName(Folder, Recipient.Number, Recipient.EmpName));
    const auto Found = ByKey.constFind(Recipient.Key);
    if (Found == ByKey.constEnd()) {
      Problems << QStringLiteral("%1：没有生成").arg(Expected);
      continue;
    }
    const String File = QDir(Folder).filePath(Found->FileName);
    if (!QFileInfo(File).isFile()) {
      Problems << QStringLiteral("%1：文件不存在").arg(QDir::toNativeSeparators(File));
    } else if (Found->Number != Recipient.Number || Found->Stamp != Recipient.Stamp) {
      Problems << QStringLiteral("%1：工资数据在生成后已改变").arg(QDir::toNativeSeparators(File));
    } else if (SlipFileHash(File) != Found->FileHash) {
      Problems << QStringLiteral("%1：文件在生成后被改动").arg(QDir::toNativeSeparators(File));
    } else {
      Recipient.Attachment = File;
    }
  }
  return Problems;
}

void TSlipMailer::Stop() {
  FStop = true;
  if (FSession) FSession->Cancel();
}

TSlipMailRun TSlipMailer::Send(TSmtpSession& Session, const QList<TSlipRecipient>& Recipients, const TSlipMail& Mail) {
  TSlipMailRun Run;
  // A run that stopped halfway would leave people mailed whom a second run mails again.
  for (const TSlipRecipient& Recipient : Recipients)
    if (!QFileInfo(Recipient.Attachment).isFile()) Run.MissingSlips << Recipient.Attachment;
  // An attachment left empty is no file either, so one such recipient also stops the run before
  // any mail, with every other field of the run empty.
  if (!Run.MissingSlips.isEmpty()) return Run;
  FStop = false;
  FSession = &Session;
  // FSession is reset however Send ends, an exception included, so Stop never cancels a session no
  // longer in use.
  TScopeGuard Done([this] { FSession = nullptr; });
  const auto Status = [this](const String& Text) {
    if (OnStatus) OnStatus(Text);
  };
  const qsizetype Total = Recipients.size();
  Integer FailuresInARow = 0;
  // Recipients before Next are done with: sent, failed or skipped.
  qsizetype Next = 0;
  while (Next < Total && !FStop) {
    const TSlipRecipient& Recipient = Recipients.at(Next);
    if (OnRecipient) OnRecipient(Recipient);
    const String Address = Recipient.Address.trimmed();
    if (!IsEmailAddress(Address)) {
      Run.Skipped << TSlipMailFailure{Recipient.Number, Recipient.EmpName, Address, QStringLiteral("邮件地址无效，未发送")};
      ++Next;
      continue;
    }
    TMailMessage Message;
    Message.From = Mail.Sender;
    Message.ReplyTo = Mail.Sender;
    Message.Recipients = {Address};
    Message.Subject = Mail.Subject;
    Message.Body = Mail.Body;
    Message.Attachment = Recipient.Attachment;
    TSmtpResult Result;
    try {
      Result = Session.Send(Message);
    } catch (const Exception& E) {
      // A thrown error counts as a refusal: a failure that resets FailuresInARow.
      Result = TSmtpResult{soRefused, E.Message()};
    }
    // Next stays on this recipient, so the loop below lists it as skipped, not failed.
    if (Result.Outcome == soCancelled) break;
    ++Next;
    // Only unbroken runs of soNoConnection count: no-connection, refused, no-connection leaves 1.
    FailuresInARow = Result.Outcome == soNoConnection ? FailuresInARow + 1 : 0;
    if (Result.Sent()) {
      ++Run.Sent;
      TSlipRecipient Sent = Recipient;
      Sent.Address = Address;
      Run.SentTo << Sent;
      // The count shows the recipient's own Number over Total, not its position.
      Status(QStringLiteral("正在发送... (%1/%2) %3").arg(Recipient.Number).arg(Total).arg(Address));
    } else {
      Run.Failed << TSlipMailFailure{Recipient.Number, Recipient.EmpName, Address, Result.Answer};
      Status(QStringLiteral("发送失败 (%1/%2) %3：%4").arg(Recipient.Number).arg(Total).arg(Address, Result.Answer));
    }
    // A server that cannot be reached would fail every later mail the same way.
    if (FailuresInARow >= MaxConnectionFailures) {
      Run.GaveUp = QStringLiteral("连续 %1 封邮件无法送到邮件服务器（%2）").arg(FailuresInARow).arg(Result.Answer);
      break;
    }
    // No pause after the last recipient or once stopped.
    if (Next < Total && !FStop && Pause) Pause(SlipMailPause);
  }
  // A run that gave up is not marked Stopped even with recipients left; one that gave up on the
  // last recipient leaves none.
  Run.Stopped = Next < Total && Run.GaveUp.isEmpty();
  for (; Next < Total; ++Next) {
    const TSlipRecipient& Recipient = Recipients.at(Next);
    Run.Skipped << TSlipMailFailure{Recipient.Number, Recipient.EmpName, Recipient.Address.trimmed(),
                                    Run.GaveUp.isEmpty() ? QStringLiteral("发送已停止，未发送")
                                                         : QStringLiteral("无法连接邮件服务器，未发送")};
  }
  return Run;
}

String SlipMailReport(const TSlipMailRun& Run) {
  // Keyed by Number so lines come in number order; lines of one number keep insertion order, sent
  // before failed before skipped.
  std::multimap<Integer, String> Lines;
  for (const TSlipRecipient& R : Run.SentTo) Lines.emplace(R.Number, Who(R.Number, R.EmpName, R.Address) + QStringLiteral("：已发送"));
  for (const TSlipMailFailure& F : Run.Failed)
    Lines.emplace(F.Number, Who(F.Number, F.EmpName, F.Address) + QStringLiteral("：发送失败，") + F.Reason);
  for (const TSlipMailFailure& F : Run.Skipped) Lines.emplace(F.Number, Who(F.Number, F.EmpName, F.Address) + u'：' + F.Reason);
  const String Counts =
      QStringLiteral("成功 %1 封，失败 %2 封，跳过 %3 封。").arg(Run.Sent).arg(Run.Failed.size()).arg(Run.Skipped.size());
  QStringList Report;
  if (!Run.GaveUp.isEmpty()) {
    // Giving up adds a second line with the reason of the last failure.
    Report << QStringLiteral("无法连接邮件服务器，发送已停止：") + Counts << Run.GaveUp + QStringLiteral("。");
  } else if (Run.Stopped) {
    Report << QStringLiteral("发送已停止：") + Counts;
  } else {
    Report << QStringLiteral("发送完成：") + Counts;
  }
  for (const auto& Line : Lines) Report << Line.second;
  return Report.join(u'\n');
}
