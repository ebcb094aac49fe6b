#pragma once
// One program at a time works on the payroll data: two copies saving the same record
// would each overwrite the other's change, and a copy left open while another restores
// would go on with files that are no longer the data. The first start holds an advisory
// lock for its whole life; a later start finds it taken and asks the clerk whether to
// look at the data read-only or to end.
#include "platform/rtl/Types.h"
#include <vector>

// The lock of the data folder of the program folder AppPath, taken without waiting and
// held while the object lives. It is a lock on the program folder itself (flock), which
// stands for its data folder "db": a restore swaps "db" for another folder, the program
// folder stays. The data folder is locked where it really is as well, so two program
// folders that reach one data folder through a link find each other. Programs this one starts
// do not inherit it.
class TDataFolderLock {
public:
  explicit TDataFolderLock(const String& AppPath);
  ~TDataFolderLock();
  TDataFolderLock(const TDataFolderLock&) = delete;
  TDataFolderLock& operator=(const TDataFolderLock&) = delete;

  // Another program holds the lock. (Where the folder cannot be locked at all, as on
  // some network file systems, the program works on without it.)
  bool HeldElsewhere() const { return FHeldElsewhere; }
  // Locks Folder as well, for the rest of the lock's life: a folder a restore is about
  // to put in place of the data folder, locked before it is there, or the data folder put
  // in place after the lock was taken. The folder it replaces stays locked until it is
  // gone, so that the data is never without a lock. Returns, in words for the clerk, that
  // another program holds Folder; empty when it is held, also when it was already, and
  // where it cannot be locked at all, as on a file system that takes no locks or a folder
  // the system will not open for a lock (the program works on without a lock there, as it
  // does where the lock was first taken).
  String HoldAlso(const String& Folder);

private:
  int FHandle = -1;
  // The data folder's, where it really is, and those of folders a restore put in its place.
  std::vector<int> FDataHandles;
  bool FHeldElsewhere = false;
};

// The lock the program holds on its data for its life, made before anything touches the
// data folder; a restore extends it onto the folder it puts in place. None while no lock
// is held (tests of other parts).
extern TDataFolderLock* ProgramDataLock;

// The call that locks an open folder, answering as flock does: a test puts in one that
// fails as a file system without locks does. Installed for the whole process; nullptr puts
// flock back. Returns the call it replaces.
using TFolderLockCall = int (*)(int Handle, int Operation);
TFolderLockCall SetFolderLockCall(TFolderLockCall Call);

// Tells the clerk that another program has the data of AppPath open and asks whether to
// open it read-only; true for read-only, false to end the program.
bool OpenAlongsideAnotherCopy(const String& AppPath);
