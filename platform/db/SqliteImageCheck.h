#pragma once
// SQLite's full integrity check of a database image held in memory or of a
// database file, its work shared among threads. SQLite checks one table with all its indexes in a
// single pass on one thread, so a database of one large table costs that
// table's whole check; here the same findings are split up: the structure of
// every page and record (SQLite's quick check) on one connection, and the
// agreement of each table's rows with its indexes on others, every connection
// reading the one image without copying it. That agreement is told by sums of
// hashed entries, over ranges of rows and over each index, each in one scan
// instead of a lookup per row and index; only where the sums differ are the
// rows looked up, to name what is wrong. A file is read by every connection
// itself.
#include "platform/db/SqliteStatement.h"
#include <QStringList>

// Opens Db on Image, read only; SQLite reads the pages where they lie, so
// Image must outlive the connection. Raises EDatabaseError.
void OpenDatabaseImage(SqliteDatabase& Db, const QByteArray& Image);

// What SQLite's full integrity check finds in Image, on up to Threads
// threads: damaged pages and records, constraint violations, rows missing
// from an index and indexes with entries of no row (also entries that differ
// from their row's values only as the index's collation compares them alike). A table whose indexes
// are not all plain columns (unique, expression or primary key indexes)
// gets SQLite's own check of that table. At most MaxFindings findings in
// words; empty when the image is sound. A check that cannot be made (memory
// or another resource failed, SQLite refused a statement for a reason other
// than damage) finds nothing: it raises that failure as it is (EDatabaseError,
// std::bad_alloc, ...), unless damage was found anyway.
QStringList IntegrityFindings(const QByteArray& Image, int Threads, int MaxFindings);

// The same of the database file FileName, each connection reading it on its own (read
// only, with a small page cache; a journal left by an unclean end must have been rolled
// back). A read of the file that the system refused (a failing disk or network share)
// finds nothing: unless damage was found anyway, the check raises EDatabaseFileError with
// the system's reason, never taking the unread page for a damaged one.
QStringList FileIntegrityFindings(const String& FileName, int Threads, int MaxFindings);
