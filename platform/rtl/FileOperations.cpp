/*
 * Routes the program's disk system calls through one TFileOperations held in an atomic pointer, so
 * a test can install a subclass that fails chosen calls; the base methods pass their arguments
 * straight to the system call of the same name.
 */
#include "platform/rtl/FileOperations.h"
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

TFileOperations SystemOperations;
std::atomic<TFileOperations*> Installed{&SystemOperations};

}  // namespace

ssize_t TFileOperations::Read(int Handle, void* Buffer, size_t Count) { return ::read(Handle, Buffer, Count); }
ssize_t TFileOperations::Write(int Handle, const void* Buffer, size_t Count) { return ::write(Handle, Buffer, Count); }
int TFileOperations::Fsync(int Handle) { return ::fsync(Handle); }
int TFileOperations::Close(int Handle) { return ::close(Handle); }
int TFileOperations::Rename(const char* From, const char* To) { return ::rename(From, To); }
int TFileOperations::Link(const char* From, const char* To) {
  // AT_SYMLINK_FOLLOW resolves a symbolic link at From first, so To names the file itself rather
  // than the link.
  return ::linkat(AT_FDCWD, From, AT_FDCWD, To, AT_SYMLINK_FOLLOW);
}
int TFileOperations::Unlink(const char* Path) { return ::unlink(Path); }
int TFileOperations::RemoveFolder(const char* Path) { return ::rmdir(Path); }

TFileOperations& FileOperations() { return *Installed.load(); }

void SetFileOperations(TFileOperations* Operations) { Installed.store(Operations ? Operations : &SystemOperations); }
