// Electronic pay slips of a month of 500 employees made from the program's
// template and mailed over one SMTP session, with the 300 ms pause between
// mails. One employee is addressed refused@example.com (the server refuses
// it), one has no "@" (skipped). Prints sent=, failed=, skipped=, progress=
// (status updates), seconds=, failed_address= per failure and the time per
// mail beyond the pauses (at most 100 ms).
//
// The server comes from the environment: MOLI_SMTP=host:port, MOLI_SMTP_USER,
// MOLI_SMTP_PASS, MOLI_SMTP_CAFILE; MOLI_BENCH_OUT keeps the slips (else a
// temporary folder). A loopback server with STARTTLS, AUTH LOGIN and the
// refusal:
//   /usr/bin/python3 platform/testing/smtp_peer.py --maildir /tmp/mails
//     --user payroll --password s3cret --refuse refused@example.com
// prints the port and the CA file to pass on. A short run under CTest (BenchFigures.h) that is
// given no server starts that one itself and mails a month of 20.
#include "app/EleSlips.h"
#include "app/SlipMailing.h"
#include "app/uDM.h"
#include "bench/BenchFigures.h"
#include "platform/rtl/Files.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Sets up one pay month of employees in the program's local database and times making their slips
// from a template and mailing them over one SMTP session. Each benchmark iteration opens the
// month's records in department and name order, generates slips into a folder, builds numbered and
// stamped recipients, attaches the current slips, and sends them while counting status updates and
// pauses. main points the global DM at its own data module before FillMonth and the benchmark,
// which both reach the database through DM->ADOLocal. In a short run with no MOLI_SMTP set, main
// first starts the loopback server.
const int EmployeeCount = SmokeRun() ? 20 : 500;
const String Month = QStringLiteral("202401");

// Runs in a single transaction. It defines 15 items: k 1 to 12 become GZ1 to GZ12 of type 0, and k
// 13 to 15 become KK1 to KK3 of type 1, with the number restarting at 1. For example, k=13 gives
// KK1, "扣款项1", type 1 and SortIdx 1.
void FillMonth() {
  TADOConnection& Connection = *DM->ADOLocal;
  Connection.BeginTrans();
  for (int k = 1; k <= 15; ++k) {
    const bool Earning = k <= 12;
    const int Number = Earning ? k : k - 12;
    const String Field = (Earning ? QStringLiteral("GZ") : QStringLiteral("KK")) + QString::number(Number);
    const String Caption = (Earning ? QStringLiteral("应发项") : QStringLiteral("扣款项")) + QString::number(Number);
    Connection.ExecuteSql(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                                         "values ('%1', '%2', '%3', %4, %5, 0, ' ')")
                              .arg(Month, Field, Caption)
                              .arg(Earning ? 0 : 1)
                              .arg(Number));
  }
  Connection.ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('%1')").arg(Month));
  for (int e = 0; e < EmployeeCount; ++e) {
    String Address = QStringLiteral("e%1@example.com").arg(e, 4, 10, QLatin1Char('0'));
    // Employees 7 and 11 exist in both run sizes: 7 gets the address the loopback server refuses,
    // and 11 has no "@" so it is skipped.
    if (e == 7) Address = QStringLiteral("refused@example.com");
    if (e == 11) Address = QStringLiteral("no-address.example.com");
    QStringList Columns, Values;
    double Gross = 0, Deductions = 0;
    // GZk is 100k + e%97. For e=3 that gives GZ1 to GZ12 = 103 … 1203, so Gross is 7800 + 36 =
    // 7836. KK1 to KK3 are 50, 100 and 150, so Deductions is 300 and GZTotal is 7536.
    for (int k = 1; k <= 12; ++k) {
      Columns << QStringLiteral("GZ%1").arg(k);
      Values << QString::number(100 * k + e % 97);
      Gross += 100 * k + e % 97;
    }
    for (int k = 1; k <= 3; ++k) {
      Columns << QStringLiteral("KK%1").arg(k);
      Values << QString::number(50 * k);
      Deductions += 50 * k;
    }
    // %4 appears twice and arg fills both, so EmpCode and EmpName share the zero-padded number,
    // e.g. E0003 and 职员0003. %1 and %2 take the joined column list and the month.
    Connection.ExecuteSql(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, ZWName, %1, YFTotal, "
                                         "KKTotal, GZTotal, QM, EMail) values ('%2', '部门%3', 'E%4', '职员%4', ' ', %5, "
                                         "%6, %7, %8, ' ', '%9')")
                              .arg(Columns.join(u','), Month)
                              .arg(e % 12)
                              .arg(e, 4, 10, QLatin1Char('0'))
                              .arg(Values.join(u','))
                              .arg(Gross)
                              .arg(Deductions)
                              .arg(Gross - Deductions)
                              .arg(Address));
  }
  Connection.CommitTrans();
}

String TemplateFile() {
  const String Given = qEnvironmentVariable("MOLI_SLIP_TEMPLATE");
  // MOLI_SLIP_TEMPLATE overrides the template; otherwise the path is resolved relative to the
  // executable's folder.
  if (!Given.isEmpty()) return Given;
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/RPT/GZBill20_5.xlsx"));
}

void BM_GenerateAndMailSlips(benchmark::State& State) {
  const QStringList Server = qEnvironmentVariable("MOLI_SMTP").split(u':');
  // Requires exactly one colon, so a host that contains colons is rejected here.
  if (Server.size() != 2) {
    State.SkipWithError("MOLI_SMTP (host:port) is not set");
    return;
  }
  QTemporaryDir Scratch;
  String Folder = qEnvironmentVariable("MOLI_BENCH_OUT");
  if (Folder.isEmpty()) Folder = Scratch.path();
  QDir().mkpath(Folder);

  TSmtpSettings Smtp;
  Smtp.Host = Server[0];
  Smtp.Port = Server[1].toInt();
  // Implicit TLS is chosen only for port 465. Login is turned on only when a user name is given.
  Smtp.ImplicitTls = Smtp.Port == 465;
  Smtp.Username = qEnvironmentVariable("MOLI_SMTP_USER");
  Smtp.Password = qEnvironmentVariable("MOLI_SMTP_PASS");
  Smtp.Login = !Smtp.Username.isEmpty();
  Smtp.CaFile = qEnvironmentVariable("MOLI_SMTP_CAFILE");

  for (auto _ : State) {
    const TSlipTemplate Template(TemplateFile());
    TADODataSet Records(nullptr);
    Records.SetConnection(DM->ADOLocal);
    Records.SetCommandText(QStringLiteral("Select * from TGZ where GZMonth='%1' order by DepartName,EmpName").arg(Month));
    Records.Open();
    const QList<TSlipItem> Items = ReadSlipItems(Month);
    const TSlipRun Made = GenerateSlips(Template, &Records, Folder, Month, QStringLiteral("墨鲤科技"), Items, true, nullptr);
    QList<TSlipRecipient> Recipients;
    Integer Number = 0;
    // Rewinds with First() before collecting recipients. Number counts from 1 in the data set's
    // order, and the stamp is computed from the same record, month, company name and items given
    // to GenerateSlips.
    for (Records.First(); !Records.Eof(); Records.Next()) {
      TSlipRecipient Recipient;
      Recipient.Number = ++Number;
      Recipient.EmpName = Records.FieldByName(QStringLiteral("EmpName"))->AsString();
      Recipient.Address = Records.FieldByName(QStringLiteral("EMail"))->AsString();
      Recipient.Key = Records.FieldByName(QStringLiteral("ID"))->AsInteger();
      Recipient.Stamp = SlipStamp(SlipValues(&Records, Number, Month, QStringLiteral("墨鲤科技"), Items, true));
      Recipients << Recipient;
    }
    for (const String& Stale : AttachCurrentSlips(Recipients, Folder)) std::printf("stale_slip=%s\n", Stale.toUtf8().constData());

    TSlipMailer Mailer;
    Integer Progress = 0, Pauses = 0;
    // Every status update counts toward Progress. The pause hook both counts and really sleeps, so
    // pause time is included in Seconds.
    Mailer.OnStatus = [&](const String&) { ++Progress; };
    Mailer.Pause = [&](Cardinal Milliseconds) {
      ++Pauses;
      QThread::msleep(Milliseconds);
    };
    QElapsedTimer Clock;
    // The clock covers connecting, sending and disconnecting, but not slip generation.
    Clock.start();
    TSmtpSession Session(Smtp);
    Session.Connect();
    const TSlipMailRun Run =
        Mailer.Send(Session, Recipients, {QStringLiteral("hr@example.com"), QStringLiteral("2024年1月工资条"),
                                          {QStringLiteral("您好："), QStringLiteral("附件是您本月的工资条。")}});
    Session.Disconnect();
    const double Seconds = double(Clock.nsecsElapsed()) / 1e9;
    // Removes the slept time and spreads the rest over the status updates, with at least 1 to
    // avoid dividing by zero. For example, 160 s with 499 pauses of 300 ms leaves 10.3 s, which
    // over 500 updates is 20.6 ms.
    const double Beyond = (Seconds - Pauses * SlipMailPause / 1000.0) * 1000.0 / std::max(Progress, 1);
    std::printf("slips=%d slip_failures=%lld\n", Made.Made, static_cast<long long>(Made.Failures.size()));
    std::printf("sent=%d\nfailed=%lld\nskipped=%lld\nprogress=%d\nseconds=%.2f\n", Run.Sent,
                static_cast<long long>(Run.Failed.size()), static_cast<long long>(Run.Skipped.size()), Progress, Seconds);
    for (const TSlipMailFailure& Failure : Run.Failed)
      std::printf("failed_address=%s (%s)\n", Failure.Address.toUtf8().constData(), Failure.Reason.toUtf8().constData());
    std::printf("ms_per_mail_beyond_pauses=%.1f (must be <= 100)\n", Beyond);
    for (const String& Missing : Run.MissingSlips) std::printf("missing_slip=%s\n", Missing.toUtf8().constData());
    State.counters["sent"] = Run.Sent;
  }
}

// One iteration only, since each run really mails the whole month.
BENCHMARK(BM_GenerateAndMailSlips)->Unit(benchmark::kSecond)->Iterations(1);

// The tests' loopback server, its mails under Folder, set as the server to mail through; null
// when it does not come up. It ends when its input closes.
std::unique_ptr<QProcess> StartLoopbackServer(const String& Folder) {
  // Starts the loopback server with the same user, password and refused address that the header
  // describes, keeping its mails under Folder/mails.
  auto Server = std::make_unique<QProcess>();
  Server->start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(MOLI_SOURCE_DIR "/platform/testing/smtp_peer.py"), QStringLiteral("--maildir"),
                 Folder + QStringLiteral("/mails"), QStringLiteral("--user"), QStringLiteral("payroll"),
                 QStringLiteral("--password"), QStringLiteral("s3cret"), QStringLiteral("--refuse"),
                 QStringLiteral("refused@example.com")});
  String Port, CaFile;
  // Reads output lines until both the port and the CA file are known. Each new read waits up to 60
  // s, and the loop stops early if output ends or times out.
  while ((Port.isEmpty() || CaFile.isEmpty()) && (Server->canReadLine() || Server->waitForReadyRead(60000))) {
    const String Line = String::fromUtf8(Server->readLine()).trimmed();
    if (Line.startsWith(QStringLiteral("PORT "))) Port = Line.mid(5);
    if (Line.startsWith(QStringLiteral("CAFILE "))) CaFile = Line.mid(7);
  }
  if (Port.isEmpty() || CaFile.isEmpty()) {
    std::fprintf(stderr, "the loopback server did not start: %s\n", Server->readAllStandardError().constData());
    // Returning null destroys the QProcess object.
    return nullptr;
  }
  // Sets the environment that BM_GenerateAndMailSlips reads, so the benchmark mails through this
  // server.
  qputenv("MOLI_SMTP", ("127.0.0.1:" + Port).toUtf8());
  qputenv("MOLI_SMTP_USER", "payroll");
  qputenv("MOLI_SMTP_PASS", "s3cret");
  qputenv("MOLI_SMTP_CAFILE", CaFile.toUtf8());
  return Server;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  QTemporaryDir Folder;
  std::unique_ptr<QProcess> Server;
  // Starts its own server only for a short run with no MOLI_SMTP set, and exits with 1 if that
  // server does not come up.
  if (SmokeRun() && qEnvironmentVariableIsEmpty("MOLI_SMTP")) {
    Server = StartLoopbackServer(Folder.path());
    if (!Server) return 1;
  }
  SetProgramFolder(Folder.path() + u'/');
  TDM Module;
  // DM points at a local module, so it is reset to null before Module is destroyed at the end of
  // main.
  DM = &Module;
  FillMonth();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DM = nullptr;
  if (Server) {
    // Closing the server's input is what ends it, and main then waits up to 60 s for it to exit.
    Server->closeWriteChannel();
    Server->waitForFinished(60000);
  }
  return 0;
}
