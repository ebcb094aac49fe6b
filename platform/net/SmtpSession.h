#pragma once
// One SMTP session that sends several mails over the same connection:
// login authentication when asked for, STARTTLS or TLS from the first byte,
// server certificates always verified, plain text only when allowed.
// Failures are told in Chinese, each wait on the server is bounded, and a
// waiting session can be cancelled.
#include "platform/net/MailMessage.h"
#include <functional>
#include <memory>

MOLI_DECLARE_EXCEPTION(ESmtpError, Exception)
// The server offers no encryption, and sending in plain text was not allowed.
MOLI_DECLARE_EXCEPTION(ESmtpNoEncryption, ESmtpError)
// Cancel() ended the attempt.
MOLI_DECLARE_EXCEPTION(ESmtpCancelled, ESmtpError)

struct TSmtpSettings {
  String Host;
  Integer Port = 25;
  // TLS from the first byte, as servers on port 465 expect; otherwise
  // STARTTLS whenever the server offers it.
  bool ImplicitTls = false;
  // AUTH LOGIN with Username and Password, only ever over an encrypted
  // session; without it no authentication.
  bool Login = false;
  // Without a login, a server that offers no encryption may be used in
  // plain text; otherwise connecting to it raises ESmtpNoEncryption.
  bool AllowPlain = false;
  String Username;
  String Password;
  // Certificate authorities to trust in place of the system's; empty for the system's.
  String CaFile;
  // Seconds allowed for connecting, and for each answer of the server
  // (or each stretch of an upload without progress).
  Integer ConnectTimeout = 15;
  Integer CommandTimeout = 20;
};

enum TSmtpOutcome {
  soSent,
  // The server answered the mail with a refusal; the connection is fine.
  soRefused,
  // No connection, a connection lost, or a server that stopped answering.
  soNoConnection,
  soCancelled,
};

// What became of one mail, with the server's answer when it was sent, or
// the reason in Chinese when it was not.
struct TSmtpResult {
  TSmtpOutcome Outcome = soNoConnection;
  String Answer;
  bool Sent() const { return Outcome == soSent; }
};

class TSmtpSession {
public:
  explicit TSmtpSession(const TSmtpSettings& Settings);
  ~TSmtpSession();
  TSmtpSession(const TSmtpSession&) = delete;
  TSmtpSession& operator=(const TSmtpSession&) = delete;

  // Connects, secures and authenticates; raises ESmtpError with the reason
  // and the server's answer when any of it fails, before any credential is
  // sent when a login is asked of a server that offers no encryption, and
  // ESmtpNoEncryption without a login unless plain text is allowed.
  void Connect();
  // Sends one mail with Message.From as envelope sender, connecting again
  // when the connection was lost; a refusal (of the sender, a recipient or
  // the content), a failed connection and a cancel come back as a result,
  // not raised. Raises EMailMessage when the message cannot be composed.
  TSmtpResult Send(const TMailMessage& Message);
  // Ends the wait in progress (called from OnIdle, e.g. as its window closes);
  // every later Send comes back cancelled until Connect starts afresh.
  void Cancel();
  // Says goodbye and closes the connection; a session may connect again.
  void Disconnect();
  bool Connected() const;

  // Called while the session waits on the network, so a window stays responsive.
  std::function<void()> OnIdle;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
