#include "platform/db/SqliteBulkLoad.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

// Enough for the indexes of a table of a few hundred thousand wide rows to be built in memory.
constexpr Int64 LoadCacheKiB = 64 * 1024;

Int64 ScalarInt(const SqliteDatabase& Db, const QByteArray& Sql) {
  SqliteStatement Query(Db, Sql);
  return Query.Step() ? Query.ColumnInt64(0) : 0;
}

}  // namespace

TSqliteBulkLoad::TSqliteBulkLoad(SqliteDatabase& Db, const QByteArray& Table, Int64 Rows) : FDb(Db) {
  if (TSqliteCacheSize::KiBOf(FDb) < LoadCacheKiB) FCache.emplace(FDb, LoadCacheKiB);
  // The destructor does not run for a constructor that raises.
  TScopeGuard Undo([this] { Rollback(); });
  FDb.Exec("SAVEPOINT moli_bulk");
  FOpen = true;
  if (Rows < ScalarInt(FDb, "SELECT count(*) FROM " + QuoteIdentifier(Table))) {
    Undo.Dismiss();
    return;
  }
  // Indexes SQLite made for a constraint have no statement; they and unique ones stay.
  SqliteStatement Plain(FDb,
                        "SELECT m.name, m.sql FROM sqlite_master m JOIN pragma_index_list(?1) l ON l.name = m.name "
                        "WHERE m.type = 'index' AND m.sql IS NOT NULL AND l.\"unique\" = 0 ORDER BY m.rowid");
  Plain.BindText(1, Table);
  QList<QByteArray> Names;
  while (Plain.Step()) {
    Names << QByteArray(Plain.ColumnText(0));
    FDeferred << QByteArray(Plain.ColumnText(1));
  }
  for (const QByteArray& Name : Names) FDb.Exec("DROP INDEX " + QuoteIdentifier(Name));
  Undo.Dismiss();
}

TSqliteBulkLoad::~TSqliteBulkLoad() { Rollback(); }

void TSqliteBulkLoad::Rollback() {
  if (FOpen) sqlite3_exec(FDb.Handle(), "ROLLBACK TO moli_bulk; RELEASE moli_bulk", nullptr, nullptr, nullptr);
  FOpen = false;
  FCache.reset();
}

void TSqliteBulkLoad::Commit() {
  for (const QByteArray& Statement : FDeferred) FDb.Exec(Statement);
  FDb.Exec("RELEASE moli_bulk");
  FOpen = false;
  FDeferred.clear();
  FCache.reset();
}
