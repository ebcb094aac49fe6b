/*
 * Exercises TSmtpSession against SmtpPeer, a local test server started in a scratch directory, and
 * checks what reached it by reading back the mails and JSON envelopes it stores. Each test builds
 * settings from the peer's port and certificate authority with SettingsFor, changes what its case
 * needs, connects, sends mails made by MailTo, and checks the outcome and the Chinese reason. The
 * cases cover STARTTLS with login, failed connects, TLS from the first byte, refusing to log in
 * without encryption, a server that stalls or stops, and cancelling from OnIdle.
 */
#include "platform/net/SmtpSession.h"
#include "platform/testing/SmtpPeer.h"
#include "platform/testing/TestPaths.h"
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using moli::testing::SmtpPeer;
using moli::testing::SmtpPeerOptions;

TMailMessage MailTo(const QString& Address) {
  TMailMessage Message;
  Message.From = QStringLiteral("hr@example.com");
  Message.ReplyTo = QStringLiteral("hr@example.com");
  Message.Recipients = {Address};
  Message.Subject = QString::fromUtf8("工资条");
  Message.Body = {QStringLiteral("body")};
  return Message;
}

// A missing envelope file fails the expectation and still returns an empty object, so the field
// checks that follow fail instead of crashing.
QJsonObject Envelope(const QString& Mail) {
  QFile File(SmtpPeer::EnvelopeOf(Mail));
  EXPECT_TRUE(File.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(File.readAll()).object();
}

// Without a login and with ImplicitTls false, the session uses STARTTLS when it is offered. CaFile
// names the peer's own authority so certificate verification can pass. The timeouts keep their
// defaults of 15 and 20 seconds unless a test lowers them.
TSmtpSettings SettingsFor(const SmtpPeer& Peer) {
  TSmtpSettings Settings;
  Settings.Host = QStringLiteral("127.0.0.1");
  Settings.Port = Peer.Port();
  Settings.CaFile = Peer.CaFile();
  return Settings;
}

}  // namespace

TEST(SmtpSession, SendsSeveralMailsOverStartTlsWithLoginAndReportsARefusedRecipient) {
  moli::testing::ScratchDir Dir;
  SmtpPeer Peer(Dir.Path(), {false, QStringLiteral("payroll"), QStringLiteral("s3cret"), {QStringLiteral("refused@example.com")}});
  TSmtpSettings Settings = SettingsFor(Peer);
  Settings.Login = true;
  Settings.Username = QStringLiteral("payroll");
  Settings.Password = QStringLiteral("s3cret");
  TSmtpSession Session(Settings);
  int Idle = 0;
  Session.OnIdle = [&] { ++Idle; };
  Session.Connect();
  EXPECT_TRUE(Session.Connected());
  EXPECT_TRUE(Session.Send(MailTo(QStringLiteral("a@example.com"))).Sent());
  // A refused recipient comes back as a soRefused result rather than an exception. The connection
  // stays open for the next Send.
  const TSmtpResult Refused = Session.Send(MailTo(QStringLiteral("refused@example.com")));
  EXPECT_FALSE(Refused.Sent());
  EXPECT_TRUE(Refused.Answer.contains(QStringLiteral("Mailbox unavailable"))) << Refused.Answer.toStdString();
  // The session goes on after a refusal.
  EXPECT_TRUE(Session.Send(MailTo(QStringLiteral("b@example.com"))).Sent());
  Session.Disconnect();
  // Progress calls OnIdle on every tick of each Perform, so any request run counts here.
  EXPECT_GT(Idle, 0);

  const QStringList Mails = Peer.Mails();
  ASSERT_EQ(Mails.size(), 2);
  for (const QString& Mail : Mails) {
    const QJsonObject Env = Envelope(Mail);
    EXPECT_TRUE(Env[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(Env[QStringLiteral("authenticated")].toBool());
    EXPECT_EQ(Env[QStringLiteral("from")].toString(), QStringLiteral("hr@example.com"));
  }
  EXPECT_EQ(moli::testing::ReadMail(Mails[1])[QStringLiteral("subject")].toString(), QString::fromUtf8("工资条"));
}

TEST(SmtpSession, ConnectFailuresRaiseWithTheReason) {
  moli::testing::ScratchDir Dir;
  SmtpPeer Peer(Dir.Path(), {false, QStringLiteral("payroll"), QStringLiteral("s3cret"), {}});
  // Turns on login for payroll with the given password.
  const auto Login = [](TSmtpSettings& S, const char* Password) {
    S.Login = true;
    S.Username = QStringLiteral("payroll");
    S.Password = QString::fromLatin1(Password);
  };
  struct Case { const char* what; std::function<void(TSmtpSettings&)> change; const char* reason; };
  // In order, these cases reach the CURLE_LOGIN_DENIED branch of Reason, which quotes the server's
  // 535 refusal, then the certificate-verification branch, and then the connect-failure branch,
  // which prints Host:Port.
  for (const Case& c : std::initializer_list<Case>{
         {"wrong password", [&](TSmtpSettings& S) { Login(S, "no"); }, "535"},
         {"certificate of an unknown authority",
          [&](TSmtpSettings& S) { Login(S, "s3cret"); S.CaFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt"); }, "证书"},
         {"nobody listening", [](TSmtpSettings& S) { S.Port = 1; }, "无法连接邮件服务器 127.0.0.1:1"}}) {
    TSmtpSettings Settings = SettingsFor(Peer);
    c.change(Settings);
    TSmtpSession Session(Settings);
    try {
      Session.Connect();
      ADD_FAILURE() << c.what << ": connected";
    } catch (const ESmtpError& E) {
      EXPECT_TRUE(E.Message().contains(QString::fromUtf8(c.reason))) << c.what << ": " << E.Message().toStdString();
      // Connect closes the handle before it throws, so a failed session reports itself as not
      // connected.
      EXPECT_FALSE(Session.Connected());
    }
  }
  // Without login the server takes the session but refuses the mail: a result, not an exception.
  TSmtpSession Anonymous(SettingsFor(Peer));
  Anonymous.Connect();
  // The 530 reply is a 4xx/5xx refusal and not a timeout, so Send classes it as soRefused.
  const TSmtpResult Refused = Anonymous.Send(MailTo(QStringLiteral("a@example.com")));
  EXPECT_EQ(Refused.Outcome, soRefused);
  EXPECT_TRUE(Refused.Answer.contains(QStringLiteral("530"))) << Refused.Answer.toStdString();
  EXPECT_TRUE(Peer.Mails().isEmpty());
}

TEST(SmtpSession, SpeaksTlsFromTheFirstByteWhenAsked) {
  moli::testing::ScratchDir Dir;
  SmtpPeer Peer(Dir.Path(), {true, QString(), QString(), {}});
  TSmtpSettings Settings = SettingsFor(Peer);
  // Lowering both limits to 2 seconds means the plain attempt against a TLS-only listener fails in
  // about 2 seconds rather than 15 or 20.
  Settings.ConnectTimeout = 2;
  Settings.CommandTimeout = 2;
  TSmtpSession Plain(Settings);
  EXPECT_THROW(Plain.Connect(), ESmtpError);
  Settings.ImplicitTls = true;
  TSmtpSession Secure(Settings);
  Secure.Connect();
  EXPECT_TRUE(Secure.Send(MailTo(QStringLiteral("a@example.com"))).Sent());
  Secure.Disconnect();
  ASSERT_EQ(Peer.Mails().size(), 1);
  EXPECT_TRUE(Envelope(Peer.Mails()[0])[QStringLiteral("tls")].toBool());
}

TEST(SmtpSession, NeverLogsInOverAServerThatOffersNoEncryption) {
  moli::testing::ScratchDir Dir;
  SmtpPeerOptions Options{false, QStringLiteral("payroll"), QStringLiteral("s3cret"), {}};
  Options.Plain = true;
  SmtpPeer Peer(Dir.Path(), Options);
  TSmtpSettings Settings = SettingsFor(Peer);
  Settings.Login = true;
  Settings.Username = QStringLiteral("payroll");
  Settings.Password = QStringLiteral("s3cret");
  TSmtpSession Session(Settings);
  try {
    Session.Connect();
    ADD_FAILURE() << "logged in without encryption";
  } catch (const ESmtpError& E) {
    // With Login set, CURLUSESSL_ALL makes the missing STARTTLS fail as CURLE_USE_SSL_FAILED
    // before AUTH. That is why LoginAttempts stays at 0.
    EXPECT_TRUE(E.Message().startsWith(QString::fromUtf8("服务器不支持加密连接"))) << E.Message().toStdString();
  }
  EXPECT_FALSE(Session.Connected());
  EXPECT_EQ(Peer.LoginAttempts(), 0);
  // Without a login the salaries would still go in clear text: only when the clerk allows it.
  TSmtpSettings Anonymous = SettingsFor(Peer);
  TSmtpSession Refusing(Anonymous);
  // With neither a login nor AllowPlain, SSL is still required, and the same failure raises
  // ESmtpNoEncryption instead.
  EXPECT_THROW(Refusing.Connect(), ESmtpNoEncryption);
  EXPECT_FALSE(Refusing.Connected());
  Anonymous.AllowPlain = true;
  TSmtpSession Allowed(Anonymous);
  // AllowPlain selects CURLUSESSL_TRY, so the session goes on unencrypted.
  Allowed.Connect();
  EXPECT_TRUE(Allowed.Connected());
}

TEST(SmtpSession, AServerThatStopsAnsweringOrIsStoppedCostsOneTimeoutAndSaysSoInChinese) {
  moli::testing::ScratchDir Dir;
  SmtpPeerOptions Options;
  Options.StallAfterMailFrom = true;
  SmtpPeer Peer(Dir.Path(), Options);
  TSmtpSettings Settings = SettingsFor(Peer);
  // After 3 seconds without activity, Progress sets TimedOut and Perform reports
  // CURLE_OPERATION_TIMEDOUT. The 5000 ms bound below leaves room for one such wait but not two.
  Settings.CommandTimeout = 3;
  TSmtpSession Session(Settings);
  Session.Connect();
  QElapsedTimer Clock;
  for (int Attempt = 1; Attempt <= 2; ++Attempt) {
    Clock.start();
    const TSmtpResult Result = Session.Send(MailTo(QStringLiteral("a@example.com")));
    // One wait per mail: the goodbye on the dead connection is not waited for again.
    EXPECT_LT(Clock.elapsed(), 5000) << Attempt;
    // Send never treats a timeout as a refusal, even when a 4xx/5xx line came earlier.
    EXPECT_EQ(Result.Outcome, soNoConnection);
    EXPECT_TRUE(Result.Answer.startsWith(QString::fromUtf8("邮件服务器 127.0.0.1:%1 没有应答").arg(Peer.Port())))
        << Result.Answer.toStdString();
    // Only a refusal carries the server's words; the greeting's "250 ..." is no reason.
    EXPECT_FALSE(Result.Answer.contains(QStringLiteral("250"))) << Result.Answer.toStdString();
  }
  // The second mail went over a new connection of its own.
  EXPECT_EQ(Peer.StalledMails(), 2);

  // Stopped while the session is open: the next mail fails at once, not after a timeout.
  Peer.Stop();
  Clock.restart();
  // With nothing listening, the request fails at connect with CURLE_COULDNT_CONNECT instead of
  // waiting for a timeout.
  const TSmtpResult Gone = Session.Send(MailTo(QStringLiteral("a@example.com")));
  EXPECT_EQ(Gone.Outcome, soNoConnection);
  EXPECT_TRUE(Gone.Answer.contains(QString::fromUtf8("无法连接邮件服务器"))) << Gone.Answer.toStdString();
  EXPECT_LT(Clock.elapsed(), 5000);
}

TEST(SmtpSession, CancelEndsAWaitOnTheServerAndEveryLaterMail) {
  moli::testing::ScratchDir Dir;
  SmtpPeerOptions Options;
  Options.StallAfterMailFrom = true;
  SmtpPeer Peer(Dir.Path(), Options);
  TSmtpSettings Settings = SettingsFor(Peer);
  // A 60-second timeout means only Cancel can end the wait within the 10-second bound.
  Settings.CommandTimeout = 60;
  TSmtpSession Session(Settings);
  Session.Connect();
  QElapsedTimer Clock;
  Clock.start();
  // The wait calls OnIdle, where the window being closed cancels it.
  Session.OnIdle = [&] {
    // Once the peer holds a stalled mail, Cancel makes Progress return 1. Perform then ends with
    // CURLE_ABORTED_BY_CALLBACK and Send returns soCancelled.
    if (Peer.StalledMails() > 0) Session.Cancel();
  };
  const TSmtpResult Result = Session.Send(MailTo(QStringLiteral("a@example.com")));
  EXPECT_EQ(Result.Outcome, soCancelled);
  EXPECT_LT(Clock.elapsed(), 10000);
  // Cancel stays set until the next Connect, so this Send returns before uploading anything. The
  // stalled count therefore stays at 1.
  EXPECT_EQ(Session.Send(MailTo(QStringLiteral("b@example.com"))).Outcome, soCancelled);
  EXPECT_EQ(Peer.StalledMails(), 1);
}
