#pragma once
// While it lives, the first read of a file whose name ends in FileName, at or past From,
// fails with EIO as a flaky disk or a network share gives it: the system call under
// SQLite's own files fails, whichever connection reads. Later reads succeed.
#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

class TFailingSqliteRead {
public:
  TFailingSqliteRead(const QByteArray& FileName, qint64 From) {
    FVfs = sqlite3_vfs_find(nullptr);
    FName = FVfs->xGetSystemCall(FVfs, "pread64") ? "pread64" : "pread";
    FReal = reinterpret_cast<TPread>(FVfs->xGetSystemCall(FVfs, FName));
    FFileName = "/" + FileName;
    FFrom = From;
    FFailed = false;
    FVfs->xSetSystemCall(FVfs, FName, reinterpret_cast<sqlite3_syscall_ptr>(&Read));
  }
  ~TFailingSqliteRead() { FVfs->xSetSystemCall(FVfs, FName, nullptr); }
  TFailingSqliteRead(const TFailingSqliteRead&) = delete;
  TFailingSqliteRead& operator=(const TFailingSqliteRead&) = delete;
  static bool Failed() { return FFailed; }

private:
  using TPread = ssize_t (*)(int, void*, size_t, off_t);
  static ssize_t Read(int Handle, void* Buffer, size_t Count, off_t Offset) {
    char Target[4096];
    const QByteArray Link = "/proc/self/fd/" + QByteArray::number(Handle);
    const ssize_t Size = ::readlink(Link.constData(), Target, sizeof Target);
    bool Expected = false;
    if (Size > 0 && QByteArray(Target, int(Size)).endsWith(FFileName) && Offset >= FFrom &&
        FFailed.compare_exchange_strong(Expected, true)) {
      errno = EIO;
      return -1;
    }
    return FReal(Handle, Buffer, Count, Offset);
  }
  static inline sqlite3_vfs* FVfs = nullptr;
  static inline const char* FName = nullptr;
  static inline TPread FReal = nullptr;
  static inline QByteArray FFileName;
  static inline qint64 FFrom = 0;
  static inline std::atomic<bool> FFailed{false};
};
