// Reading a statement's rows ahead, on a connection and a thread of their own, for a data
// set that opens on them later. Where no thread can start, the rows are read when taken.
#include "platform/db/ADODB.h"
#include "platform/db/ConnectionString.h"
#include "platform/rtl/WorkerThreads.h"
#include <malloc.h>
#include <utility>

namespace {

// A number SQLite changes on a connection whenever another connection commits.
Int64 DataVersion(const SqliteDatabase& Db) {
  SqliteStatement stmt(Db, "PRAGMA data_version");
  return stmt.Step() ? stmt.ColumnInt64(0) : -1;
}

}  // namespace

void TADOConnection::ReadAhead(const String& Sql) {
  DropReadAhead();
  Open();
  const String file = ConnectionStringValue(FConnectionString, QStringLiteral("Data Source"));
  auto ahead = std::make_unique<TReadAhead>();
  ahead->Sql = Sql.trimmed().toUtf8();
  ahead->Reader = std::make_shared<SqliteDatabase>();
  ahead->Rows = StartOrDefer([reader = ahead->Reader, file, sql = ahead->Sql, plain = IsPlainSelect(ahead->Sql)] {
    reader->Open(file);
    // Each page is wanted for the moment its rows are read: a small page cache does, where
    // the default one would fill to the size of the rows read, and the program would keep
    // that memory long after the connection has gone.
    reader->Exec("PRAGMA cache_size=-256");
    // One read transaction, so that the version asked at its end is that of the rows.
    reader->Exec("BEGIN");
    TQueryResult rows = ReadQueryResult(*reader, sql, plain, nullptr);
    const Int64 version = DataVersion(*reader);
    reader->Exec("COMMIT");
    return std::make_pair(std::move(rows), version);
  });
  FReadAhead = std::move(ahead);
}

std::optional<TQueryResult> TADOConnection::TakeReadAhead(const QByteArray& Sql) {
  if (!FReadAhead || FReadAhead->Sql != Sql) return std::nullopt;
  std::unique_ptr<TReadAhead> ahead = std::move(FReadAhead);
  std::optional<TQueryResult> taken;
  try {
    auto [rows, version] = ahead->Rows.get();
    // Rows that a commit since has changed, or that lack what this connection has not
    // committed yet, are read again.
    if (!InTransaction() && DataVersion(*ahead->Reader) == version) taken = std::move(rows);
  } catch (...) {
    // Read again by the data set itself, which reports what fails.
  }
  // The reading thread's connection goes, and with it its page cache. That memory was
  // taken from the thread's own allocation arena, which the rest of the program does not
  // allocate from: it is given back to the system instead of staying with the program.
  ahead.reset();
  ::malloc_trim(0);
  return taken;
}

void TADOConnection::FinishReadAhead() {
  if (FReadAhead) FReadAhead->Rows.wait();
}

void TADOConnection::DropReadAhead() {
  // Waits for the reading thread: its connection goes with it.
  FReadAhead.reset();
}
