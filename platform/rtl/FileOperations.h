#pragma once
// The system calls by which the program puts data on disk and reads its files
// back, in one replaceable place, so that a test can make any single one of
// them fail as a failing or full disk does and see what the program then
// reports and leaves behind.
#include <sys/types.h>

// Each call answers as the system call of its name does: -1 with errno set on
// failure.
class TFileOperations {
public:
  virtual ~TFileOperations() = default;
  virtual ssize_t Read(int Handle, void* Buffer, size_t Count);
  virtual ssize_t Write(int Handle, const void* Buffer, size_t Count);
  virtual int Fsync(int Handle);
  virtual int Close(int Handle);
  virtual int Rename(const char* From, const char* To);
  // A second name for the file From names, following a symbolic link there.
  virtual int Link(const char* From, const char* To);
  virtual int Unlink(const char* Path);
  virtual int RemoveFolder(const char* Path);
};

// The operations in force: the system's own unless a test installed others.
TFileOperations& FileOperations();
// Installs Operations (not owned) for the whole process; nullptr puts the
// system's own back.
void SetFileOperations(TFileOperations* Operations);
