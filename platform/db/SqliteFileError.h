#pragma once
// A database file that could not be used because a system call on it failed, such as a
// read the disk refused. SQLite reports such a read as a damaged file (an error of a
// statement, or a finding of its integrity check), so what was read tells nothing of the
// file's content: only the system call's failure, kept with the file, tells the two apart.
#include "platform/db/SqliteStatement.h"

// What was read of the file may be incomplete; the message is the system's reason.
MOLI_DECLARE_EXCEPTION(EDatabaseFileError, EDatabaseError)
// A write to the file failed (a full disk, as when a journal an unclean end left is rolled
// back); the message is the system's reason.
MOLI_DECLARE_EXCEPTION(EDatabaseWriteError, EDatabaseFileError)

// Raises EDatabaseFileError (EDatabaseWriteError for a write) with the system's reason
// when a system call on the main database file of Db failed since Db was opened. SqliteDatabase::Open raises it where
// the file could not be read.
void RaiseIfFileFailed(const SqliteDatabase& Db);
