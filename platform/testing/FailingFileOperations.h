#pragma once
// File operations for tests that make the Nth call (counted over every kind
// but reads) fail with a chosen errno, or end the process there as a kill
// would, and keep a log of the calls made; reads of one file can be made to
// fail as a bad spot of the disk does. Installed for the object's life. Calls
// made on several threads at once are counted one after the other.
#include "platform/rtl/FileOperations.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <mutex>
#include <unistd.h>

class TFailingFileOperations : public TFileOperations {
public:
  enum TEffect { feFail, feExit };
  // FailAt 0 fails nothing and only counts and logs.
  explicit TFailingFileOperations(int FailAt = 0, int Errno = EIO, TEffect Effect = feFail)
      : FFailAt(FailAt), FErrno(Errno), FEffect(Effect) {
    SetFileOperations(this);
  }
  ~TFailingFileOperations() override { SetFileOperations(nullptr); }
  TFailingFileOperations(const TFailingFileOperations&) = delete;
  TFailingFileOperations& operator=(const TFailingFileOperations&) = delete;

  int Calls() const { return FCalls; }
  bool Failed() const { return FFailed; }
  // The log line of the call made to fail.
  const QString& FailedCall() const { return FFailedCall; }
  // One line per call: "fsync /path", "rename /from /to", ...
  const QStringList& Log() const { return FLog; }
  // The process ends with this code where it is cut.
  static constexpr int CutExitCode = 86;

  // Every read of the existing file Path that reaches its byte Offset or beyond fails with
  // the chosen errno. Reads are neither counted nor logged.
  void FailReadsFrom(const QString& Path, qint64 Offset) {
    FUnreadable = QFileInfo(Path).canonicalFilePath();
    FUnreadableFrom = Offset;
  }

  ssize_t Read(int Handle, void* Buffer, size_t Count) override {
    if (!FUnreadable.isEmpty() && PathOf(Handle) == FUnreadable &&
        ::lseek(Handle, 0, SEEK_CUR) + qint64(Count) > FUnreadableFrom) {
      const std::lock_guard<std::mutex> Counting(FCounting);
      FFailed = true;
      FFailedCall = QStringLiteral("read ") + FUnreadable;
      errno = FErrno;
      return -1;
    }
    return TFileOperations::Read(Handle, Buffer, Count);
  }

  ssize_t Write(int Handle, const void* Buffer, size_t Count) override {
    if (Hit(QStringLiteral("write ") + PathOf(Handle))) return -1;
    return TFileOperations::Write(Handle, Buffer, Count);
  }
  int Fsync(int Handle) override {
    if (Hit(QStringLiteral("fsync ") + PathOf(Handle))) return -1;
    return TFileOperations::Fsync(Handle);
  }
  int Close(int Handle) override {
    // A failed close has still released the handle.
    if (Hit(QStringLiteral("close ") + PathOf(Handle))) {
      TFileOperations::Close(Handle);
      errno = FErrno;
      return -1;
    }
    return TFileOperations::Close(Handle);
  }
  int Rename(const char* From, const char* To) override {
    if (Hit(QStringLiteral("rename %1 %2").arg(QFile::decodeName(From), QFile::decodeName(To)))) return -1;
    return TFileOperations::Rename(From, To);
  }
  int Link(const char* From, const char* To) override {
    if (Hit(QStringLiteral("link %1 %2").arg(QFile::decodeName(From), QFile::decodeName(To)))) return -1;
    return TFileOperations::Link(From, To);
  }
  int Unlink(const char* Path) override {
    if (Hit(QStringLiteral("unlink ") + QFile::decodeName(Path))) return -1;
    return TFileOperations::Unlink(Path);
  }
  int RemoveFolder(const char* Path) override {
    if (Hit(QStringLiteral("rmdir ") + QFile::decodeName(Path))) return -1;
    return TFileOperations::RemoveFolder(Path);
  }

private:
  static QString PathOf(int Handle) {
    char Target[4096];
    const QByteArray Link = "/proc/self/fd/" + QByteArray::number(Handle);
    const ssize_t Size = ::readlink(Link.constData(), Target, sizeof Target);
    return Size > 0 ? QFile::decodeName(QByteArray(Target, int(Size))) : QString::fromLatin1(Link);
  }
  bool Hit(const QString& Call) {
    const std::lock_guard<std::mutex> Counting(FCounting);
    FLog << Call;
    if (++FCalls != FFailAt) return false;
    if (FEffect == feExit) ::_exit(CutExitCode);
    FFailed = true;
    FFailedCall = Call;
    errno = FErrno;
    return true;
  }

  std::mutex FCounting;
  int FFailAt;
  int FErrno;
  TEffect FEffect;
  int FCalls = 0;
  bool FFailed = false;
  QString FFailedCall;
  QStringList FLog;
  QString FUnreadable;
  qint64 FUnreadableFrom = 0;
};
