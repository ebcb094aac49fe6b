#pragma once
// Mailing the electronic pay slips: one mail per employee with the slip as
// its attachment, all over one SMTP session, with a pause between mails. A
// run can be stopped, and it stops by itself when the server cannot be
// reached for several mails in a row.
#include "platform/net/SmtpSession.h"
#include <functional>

// What every slip mail carries.
struct TSlipMail {
  String Sender;  // sender and reply address
  String Subject;
  QStringList Body;
};

// One employee in mailing order, numbered from 1 as the slips are.
struct TSlipRecipient {
  Integer Number = 0;
  String EmpName;
  String Address;
  // The pay record's key, and a stamp of what its slip shows now.
  Integer Key = 0;
  QByteArray Stamp;
  // The slip file made from that record; empty until found.
  String Attachment;
};

// An employee whose slip did not go out, with the reason.
struct TSlipMailFailure {
  Integer Number = 0;
  String EmpName;
  String Address;
  String Reason;
};

struct TSlipMailRun {
  Integer Sent = 0;
  // Everyone whose mail the server accepted, in mailing order.
  QList<TSlipRecipient> SentTo;
  QList<TSlipMailFailure> Failed;
  // Addresses that fail the address test, and mails the run did not come
  // to because it stopped; nothing was sent to them.
  QList<TSlipMailFailure> Skipped;
  // Slips found missing before the first mail; when any is, nothing is sent.
  QStringList MissingSlips;
  // The clerk stopped the run.
  bool Stopped = false;
  // Why the run gave up on the server, when it did.
  String GaveUp;
};

// Finds each recipient's slip among those made into Folder by its record's
// key, and takes it only when it was made from the record as it stands now
// (the same stamp and number) and is unchanged since. Sets Attachment of
// each recipient whose slip is current; returns one line per other one.
QStringList AttachCurrentSlips(QList<TSlipRecipient>& Recipients, const String& Folder);

class TSlipMailer {
public:
  // Sends the slip of each recipient (its Attachment) through Session, which
  // must be connected. Every slip is checked first: when any is missing,
  // nothing is sent. Status gets "正在发送... (i/total) address" after each
  // mail and a line for each failure as it happens; Pause waits the given
  // milliseconds between mails. The run ends early on Stop, and after
  // MaxConnectionFailures mails in a row found no server.
  TSlipMailRun Send(TSmtpSession& Session, const QList<TSlipRecipient>& Recipients, const TSlipMail& Mail);
  // Ends the run after the mail in progress, or at once when it waits on
  // the server. May be called from OnStatus, Pause or the session's OnIdle.
  void Stop();

  std::function<void(const String& Text)> OnStatus;
  // Told each recipient as the run comes to it, before its address is checked.
  std::function<void(const TSlipRecipient& Recipient)> OnRecipient;
  // Waits between mails; the window's wait keeps it responsive, tests count.
  std::function<void(Cardinal Milliseconds)> Pause;
  Integer MaxConnectionFailures = 3;

private:
  TSmtpSession* FSession = nullptr;
  bool FStop = false;
};

// The pause between two mails, in milliseconds.
constexpr Cardinal SlipMailPause = 300;

// The counts of a run first (sent, failed, skipped), then why it ended early
// when it did, then one line per mail in mailing order saying whether it was
// sent, refused (with the reason) or not sent.
String SlipMailReport(const TSlipMailRun& Run);
