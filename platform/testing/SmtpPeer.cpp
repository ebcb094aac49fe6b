/*
 * Runs smtp_peer.py from the source tree under python3 as a child process. The constructor builds
 * the command line from the options, then reads the child's output until it announces its CA file,
 * taking the port from an earlier or simultaneous PORT line. Mails, LoginAttempts and StalledMails
 * read what the peer wrote into the mail folder. Stop closes the child's stdin and waits for it,
 * killing it if the wait times out. ReadMail runs read_mail.py on one stored mail and parses the
 * JSON it prints.
 */
#include "platform/testing/SmtpPeer.h"
#include "platform/testing/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace moli::testing {

SmtpPeer::SmtpPeer(const QString& Folder, const SmtpPeerOptions& Options)
    : FProcess(std::make_unique<QProcess>()), FMailDir(Folder + QStringLiteral("/mail")) {
  QStringList Arguments{SourceDir() + QStringLiteral("/platform/testing/smtp_peer.py"), QStringLiteral("--maildir"),
                        FMailDir, QStringLiteral("--certs"), Folder + QStringLiteral("/certs")};
  if (Options.ImplicitTls) Arguments << QStringLiteral("--implicit-tls");
  if (!Options.User.isEmpty())
    Arguments << QStringLiteral("--user") << Options.User << QStringLiteral("--password") << Options.Password;
  if (Options.Plain) Arguments << QStringLiteral("--plain");
  if (Options.StallAfterMailFrom) Arguments << QStringLiteral("--stall-after-mail-from");
  for (const QString& Address : Options.Refuse) Arguments << QStringLiteral("--refuse") << Address;
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess->start(QStringLiteral("/usr/bin/python3"), Arguments);
  // Reading stops once CAFILE is known, so PORT must arrive earlier or in the same read. If the
  // child exits or stays silent for 30 seconds, the loop ends and the fields stay unset.
  while (FCaFile.isEmpty() && FProcess->waitForReadyRead(30000)) {
    while (FProcess->canReadLine()) {
      const QString Line = QString::fromUtf8(FProcess->readLine()).trimmed();
      // mid(5) skips "PORT ", so "PORT 2525" gives 2525; text that is not a number gives 0.
      if (Line.startsWith(QStringLiteral("PORT "))) FPort = Line.mid(5).toInt();
      if (Line.startsWith(QStringLiteral("CAFILE "))) FCaFile = Line.mid(7);
    }
  }
  // The failure is only recorded: the object is still built, with port 0 and no CA file.
  EXPECT_GT(FPort, 0) << "the SMTP peer did not start";
  EXPECT_FALSE(FCaFile.isEmpty()) << "the SMTP peer did not start";
}

SmtpPeer::~SmtpPeer() { Stop(); }

void SmtpPeer::Stop() {
  // Returns at once when the child has already ended, so the destructor does nothing more after an
  // explicit Stop.
  if (FProcess->state() == QProcess::NotRunning) return;
  // Closing stdin asks the peer to shut down. If it has not exited within 30 seconds, it is killed
  // and then waited for again.
  FProcess->closeWriteChannel();
  if (!FProcess->waitForFinished(30000)) FProcess->kill();
  FProcess->waitForFinished(30000);
}

QStringList SmtpPeer::Mails() const {
  QStringList Result;
  // Only .eml files are listed, sorted by file name and returned as full paths.
  for (const QString& Name : QDir(FMailDir).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
    Result << FMailDir + u'/' + Name;
  return Result;
}

int SmtpPeer::LoginAttempts() const {
  QFile Log(FMailDir + QStringLiteral("/logins.log"));
  // A missing log means nothing was recorded, so the result is 0; otherwise the result is one per
  // line.
  if (!Log.open(QIODevice::ReadOnly)) return 0;
  return int(Log.readAll().count('\n'));
}

int SmtpPeer::StalledMails() const {
  QFile Log(FMailDir + QStringLiteral("/mail_from.log"));
  if (!Log.open(QIODevice::ReadOnly)) return 0;
  return int(Log.readAll().count('\n'));
}

QString SmtpPeer::EnvelopeOf(const QString& Mail) {
  // Replaces the last four characters, the ".eml" ending, with ".json": "mail/1.eml" gives
  // "mail/1.json".
  return Mail.left(Mail.size() - 4) + QStringLiteral(".json");
}

QJsonObject ReadMail(const QString& Mail, const QString& AttachmentFolder) {
  QProcess Reader;
  QStringList Arguments{SourceDir() + QStringLiteral("/platform/testing/read_mail.py"), Mail};
  // The attachment folder is passed as a third argument only when one is given.
  if (!AttachmentFolder.isEmpty()) Arguments << AttachmentFolder;
  Reader.start(QStringLiteral("/usr/bin/python3"), Arguments);
  // A timeout or a non-zero exit is recorded as a failure, but any printed output is still parsed;
  // output that does not parse yields an empty object.
  EXPECT_TRUE(Reader.waitForFinished(60000));
  EXPECT_EQ(Reader.exitCode(), 0) << Reader.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(Reader.readAllStandardOutput()).object();
}

}  // namespace moli::testing
