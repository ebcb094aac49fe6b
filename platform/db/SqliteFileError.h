#pragma once
// A database file that could not be used because a system call on it failed, such as a
// read the disk refused. SQLite reports such a read as a damaged file (an error of a
// statement, or a finding of its integrity check), so what was read tells nothing of the
// file's content: only the system call's failure, kept with the file, tells the two apart.
#include "platform/db/SqliteStatement.h"

// What was read of the file may be incomplete; the message is the system's reason.
MOLI_DECLARE_EXCEPTION(EDatabaseFileError, EDatabaseError)

// Raises EDatabaseFileError with the system's reason when a system call on the main
// database file of Db failed since Db was opened. SqliteDatabase::Open raises it where
// the file could not be read.
void RaiseIfFileFailed(const SqliteDatabase& Db);
