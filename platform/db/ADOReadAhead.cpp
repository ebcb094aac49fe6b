// Reading statements' rows ahead, on a connection and a thread of their own, for the data
// sets that open on them later. Where no thread can start, the rows are read when taken.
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

void TADOConnection::ReadAhead(const QStringList& Statements) {
  DropReadAhead();
  Open();
  const String file = ConnectionStringValue(FConnectionString, QStringLiteral("Data Source"));
  auto ahead = std::make_unique<TReadAhead>();
  for (const String& Sql : Statements) ahead->Statements.push_back(Sql.trimmed().toUtf8());
  ahead->Taken.assign(ahead->Statements.size(), false);
  ahead->Reader = std::make_shared<SqliteDatabase>();
  // Asked here, not on the reading thread: ReadQueryResult wants it from its caller's.
  std::vector<bool> plain;
  for (const QByteArray& sql : ahead->Statements) plain.push_back(IsPlainSelect(sql));
  ahead->Reading = StartOrDefer([reader = ahead->Reader, file, statements = ahead->Statements, plain] {
    reader->Open(file);
    // Each page is wanted for the moment its rows are read: a small page cache does, where
    // the default one would fill to the size of the rows read, and the program would keep
    // that memory long after the connection has gone.
    reader->Exec("PRAGMA cache_size=-256");
    // One read transaction, so that the version asked at its end is that of the rows.
    reader->Exec("BEGIN");
    std::vector<std::optional<TQueryResult>> rows;
    for (size_t i = 0; i < statements.size(); ++i) {
      try {
        rows.push_back(ReadQueryResult(*reader, statements[i], plain[i], nullptr));
      } catch (const Exception&) {
        // The data set reads it again itself, and reports what fails.
        rows.emplace_back();
      }
    }
    const Int64 version = DataVersion(*reader);
    reader->Exec("COMMIT");
    return std::make_pair(std::move(rows), version);
  });
  FReadAhead = std::move(ahead);
}

std::optional<TQueryResult> TADOConnection::TakeReadAhead(const QByteArray& Sql) {
  if (!FReadAhead) return std::nullopt;
  TReadAhead& ahead = *FReadAhead;
  size_t index = 0;
  while (index < ahead.Statements.size() && (ahead.Taken[index] || ahead.Statements[index] != Sql)) ++index;
  if (index == ahead.Statements.size()) return std::nullopt;
  ahead.Taken[index] = true;
  std::optional<TQueryResult> taken;
  try {
    if (ahead.Reading.valid()) {
      auto [rows, version] = ahead.Reading.get();
      ahead.Rows = std::move(rows);
      ahead.Version = version;
    }
    // Rows that a commit since has changed, or that lack what this connection has not
    // committed yet, are read again.
    if (index < ahead.Rows.size() && !InTransaction() && DataVersion(*ahead.Reader) == ahead.Version)
      taken = std::move(ahead.Rows[index]);
  } catch (...) {
    // Read again by the data set itself, which reports what fails.
  }
  if (std::find(ahead.Taken.begin(), ahead.Taken.end(), false) == ahead.Taken.end()) {
    // The reading thread's connection goes, and with it its page cache. That memory was
    // taken from the thread's own allocation arena, which the rest of the program does not
    // allocate from: it is given back to the system instead of staying with the program.
    FReadAhead.reset();
    ::malloc_trim(0);
  }
  return taken;
}

void TADOConnection::FinishReadAhead() {
  if (FReadAhead && FReadAhead->Reading.valid()) FReadAhead->Reading.wait();
}

void TADOConnection::DropReadAhead() {
  // Waits for the reading thread: its connection goes with it.
  FReadAhead.reset();
}
