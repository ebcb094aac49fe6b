#include "platform/office/XlsReaderProcess.h"
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Runs in the reader's process between fork and exec: only system calls here.
void LimitReader(const TXlsReaderLimits& Limits, int Output) {
  ::dup2(Output, STDOUT_FILENO);
  const auto Limit = [](int Resource, rlim_t Soft, rlim_t Hard) {
    const rlimit Value{Soft, Hard};
    setrlimit(Resource, &Value);
  };
  Limit(RLIMIT_AS, rlim_t(Limits.AddressSpace), rlim_t(Limits.AddressSpace));
  // Past the soft limit the reader gets SIGXCPU, which ends it; the hard one kills it for sure.
  Limit(RLIMIT_CPU, rlim_t(Limits.CpuSeconds), rlim_t(Limits.CpuSeconds + 1));
  // A crash leaves no core file behind, and the reader writes no file at all.
  Limit(RLIMIT_CORE, 0, 0);
  Limit(RLIMIT_FSIZE, 0, 0);
}

}  // namespace

TXlsReaderLimits XlsReaderLimitsFor(qint64 FileSize) {
  TXlsReaderLimits Limits;
  // The reader maps the file and keeps a copy of its workbook stream and
  // texts, so its memory follows the file's size.
  Limits.AddressSpace = 128 * MiB + 64 * FileSize;
  Limits.CpuSeconds = 10 + FileSize / MiB;
  Limits.WallMilliseconds = 2000 * Limits.CpuSeconds + 10000;
  Limits.Output = 64 * MiB + 16 * FileSize;
  Limits.FileSize = FileSize;
  // Every cell a workbook holds takes at least a few bytes of its file.
  Limits.Cells = 256 * 1024 + 16 * FileSize;
  return Limits;
}

String XlsReaderProgram() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2) +
         QStringLiteral("/moli-xls-reader");
}

TXlsReaderRun::TXlsReaderRun(const String& Program, const String& FileName, const TXlsReaderLimits& Limits)
    : FFileName(FileName), FLimits(Limits) {
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) Damaged(QStringLiteral("无法建立读取程序的输出管道（%1）").arg(errno));
  FOutput = Pipe[0];
  // Large output goes through in fewer, larger steps; only advice.
  ::fcntl(FOutput, F_SETPIPE_SZ, int(MiB));
  FReader.setProgram(Program);
  FReader.setArguments({FileName});
  FReader.setStandardInputFile(QProcess::nullDevice());
  FReader.setStandardOutputFile(QProcess::nullDevice());
  FReader.setStandardErrorFile(QProcess::nullDevice());
  const int Output = Pipe[1];
  FReader.setChildProcessModifier([Limits, Output] { LimitReader(Limits, Output); });
  FReader.start(QIODevice::ReadOnly);
  ::close(Output);
  if (!FReader.waitForStarted()) {
    ::close(FOutput);
    Damaged(QStringLiteral("读取程序 %1 无法启动（%2）").arg(Program, FReader.errorString()));
  }
  FDeadline = QDeadlineTimer(Limits.WallMilliseconds);
}

TXlsReaderRun::~TXlsReaderRun() {
  if (FReader.state() != QProcess::NotRunning) {
    FReader.kill();
    FReader.waitForFinished();
  }
  if (FOutput >= 0) ::close(FOutput);
}

void TXlsReaderRun::Damaged(const String& Why) const {
  throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：%2").arg(FFileName, Why));
}

void TXlsReaderRun::Stop(const String& Why) {
  FReader.kill();
  FReader.waitForFinished();
  Damaged(Why);
}

qint64 TXlsReaderRun::ReadSome(char* Into, qint64 Max) {
  for (;;) {
    const qint64 Remaining = FDeadline.remainingTime();
    if (Remaining == 0) Stop(QStringLiteral("读取超时，文件可能已损坏"));
    pollfd Wait{FOutput, POLLIN, 0};
    const int Ready = ::poll(&Wait, 1, int(qMin<qint64>(Remaining, 1000)));
    if (Ready < 0 && errno != EINTR) Stop(QStringLiteral("读取程序的输出无法读取（%1）").arg(errno));
    if (Ready <= 0) continue;
    // One byte beyond the limit is enough to know the output is too long.
    const ssize_t Got = ::read(FOutput, Into, size_t(qMin(Max, Left() + 1)));
    if (Got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (Got < 0) Stop(QStringLiteral("读取程序的输出无法读取（%1）").arg(errno));
    FRead += Got;
    if (Left() < 0) Stop(QStringLiteral("读出的内容超出了这个文件所能容纳的范围"));
    return Got;
  }
}

void TXlsReaderRun::Finish() {
  char More;
  if (ReadSome(&More, 1) != 0) Stop(QStringLiteral("读取程序的输出有误（结尾之后还有内容）"));
  CheckEnd();
}

void TXlsReaderRun::CheckEnd() {
  if (!FReader.waitForFinished(int(qMax<qint64>(FDeadline.remainingTime(), 0))))
    Stop(QStringLiteral("读取超时，文件可能已损坏"));
  if (FReader.exitStatus() != QProcess::NormalExit)
    Damaged(QStringLiteral("文件已损坏，或者读取它超出了时间或内存的限制"));
  if (FReader.exitCode() != 0) Damaged(QStringLiteral("读取程序出错（退出代码 %1）").arg(FReader.exitCode()));
}
