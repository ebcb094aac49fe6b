#include "platform/db/SqliteFileError.h"
#include <cerrno>
#include <cstring>

void RaiseIfFileFailed(const SqliteDatabase& Db) {
  if (!Db.Handle()) return;
  int Errno = 0;
  // The file keeps the failure of its last system call; a file that could not even be
  // opened is closed again, and the connection's last error tells.
  if (sqlite3_file_control(Db.Handle(), "main", SQLITE_FCNTL_LAST_ERRNO, &Errno) != SQLITE_OK || Errno == 0)
    Errno = (sqlite3_errcode(Db.Handle()) & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(Db.Handle()) : 0;
  const int Failed = sqlite3_extended_errcode(Db.Handle());
  // SQLite keeps no system error for a disk that was full.
  if (Errno == 0 && Failed == SQLITE_FULL) throw EDatabaseWriteError(String::fromLocal8Bit(std::strerror(ENOSPC)));
  if (Errno == 0) return;
  const String Reason = String::fromLocal8Bit(std::strerror(Errno));
  for (const int Write : {SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC, SQLITE_IOERR_DIR_FSYNC, SQLITE_IOERR_TRUNCATE})
    if (Failed == Write) throw EDatabaseWriteError(Reason);
  throw EDatabaseFileError(Reason);
}
