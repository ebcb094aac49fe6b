#pragma once
// While it lives, the first read (TFailingSqliteRead) or write (TFailingSqliteWrite) of a
// file whose name ends in FileName, at or past From, fails with Errno as a flaky disk, a
// network share or a full disk gives it: the system call under SQLite's own files fails,
// whichever connection makes it. Later calls succeed.
#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

template <bool Writes>
class TFailingSqliteCall {
public:
  TFailingSqliteCall(const QByteArray& FileName, qint64 From, int Errno) {
    FVfs = sqlite3_vfs_find(nullptr);
    FName = FVfs->xGetSystemCall(FVfs, Writes ? "pwrite64" : "pread64") ? (Writes ? "pwrite64" : "pread64")
                                                                         : (Writes ? "pwrite" : "pread");
    FReal = FVfs->xGetSystemCall(FVfs, FName);
    FFileName = "/" + FileName;
    FFrom = From;
    FErrno = Errno;
    FFailed = false;
    FVfs->xSetSystemCall(FVfs, FName, Writes ? reinterpret_cast<sqlite3_syscall_ptr>(&Write)
                                             : reinterpret_cast<sqlite3_syscall_ptr>(&Read));
  }
  ~TFailingSqliteCall() { FVfs->xSetSystemCall(FVfs, FName, nullptr); }
  TFailingSqliteCall(const TFailingSqliteCall&) = delete;
  TFailingSqliteCall& operator=(const TFailingSqliteCall&) = delete;
  static bool Failed() { return FFailed; }

private:
  // Whether this call on Handle at Offset is the one to fail.
  static bool Fails(int Handle, off_t Offset) {
    char Target[4096];
    const QByteArray Link = "/proc/self/fd/" + QByteArray::number(Handle);
    const ssize_t Size = ::readlink(Link.constData(), Target, sizeof Target);
    bool Expected = false;
    if (Size > 0 && QByteArray(Target, int(Size)).endsWith(FFileName) && Offset >= FFrom &&
        FFailed.compare_exchange_strong(Expected, true)) {
      errno = FErrno;
      return true;
    }
    return false;
  }
  static ssize_t Read(int Handle, void* Buffer, size_t Count, off_t Offset) {
    if (Fails(Handle, Offset)) return -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(FReal)(Handle, Buffer, Count, Offset);
  }
  static ssize_t Write(int Handle, const void* Buffer, size_t Count, off_t Offset) {
    if (Fails(Handle, Offset)) return -1;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(FReal)(Handle, Buffer, Count, Offset);
  }
  static inline sqlite3_vfs* FVfs = nullptr;
  static inline const char* FName = nullptr;
  static inline sqlite3_syscall_ptr FReal = nullptr;
  static inline QByteArray FFileName;
  static inline qint64 FFrom = 0;
  static inline int FErrno = 0;
  static inline std::atomic<bool> FFailed{false};
};

class TFailingSqliteRead : public TFailingSqliteCall<false> {
public:
  TFailingSqliteRead(const QByteArray& FileName, qint64 From) : TFailingSqliteCall(FileName, From, EIO) {}
};

class TFailingSqliteWrite : public TFailingSqliteCall<true> {
public:
  TFailingSqliteWrite(const QByteArray& FileName, qint64 From, int Errno) : TFailingSqliteCall(FileName, From, Errno) {}
};
