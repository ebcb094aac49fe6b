#include "platform/db/SqliteFileError.h"
#include <cstring>

void RaiseIfFileFailed(const SqliteDatabase& Db) {
  if (!Db.Handle()) return;
  int Errno = 0;
  // The file keeps the failure of its last system call; a file that could not even be
  // opened is closed again, and the connection's last error tells.
  if (sqlite3_file_control(Db.Handle(), "main", SQLITE_FCNTL_LAST_ERRNO, &Errno) != SQLITE_OK || Errno == 0)
    Errno = (sqlite3_errcode(Db.Handle()) & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(Db.Handle()) : 0;
  if (Errno != 0) throw EDatabaseFileError(String::fromLocal8Bit(std::strerror(Errno)));
}
