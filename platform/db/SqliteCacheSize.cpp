/*
 * Reads the connection's cache_size setting before replacing it with a size in KiB, and writes the
 * saved setting back when the object ends; KiBOf reports either form of the setting in KiB.
 */
#include "platform/db/SqliteCacheSize.h"

namespace {

Int64 ScalarInt(const SqliteDatabase& Db, const QByteArray& Sql) {
  SqliteStatement Query(Db, Sql);
  return Query.Step() ? Query.ColumnInt64(0) : 0;
}

}  // namespace

TSqliteCacheSize::TSqliteCacheSize(SqliteDatabase& Db, Int64 KiB)
    : FDb(Db), FSetting(QByteArray::number(ScalarInt(Db, "PRAGMA cache_size"))) {
  // The minus sign makes SQLite take the number as KiB rather than pages.
  FDb.Exec("PRAGMA cache_size=-" + QByteArray::number(KiB));
}

TSqliteCacheSize::~TSqliteCacheSize() {
  // A connection closed meanwhile has no cache left to size.
  if (!FDb.IsOpen()) return;
  const QByteArray Setting = "PRAGMA cache_size=" + FSetting;
  sqlite3_exec(FDb.Handle(), Setting.constData(), nullptr, nullptr, nullptr);
}

Int64 TSqliteCacheSize::KiBOf(const SqliteDatabase& Db) {
  const Int64 Setting = ScalarInt(Db, "PRAGMA cache_size");
  // For example, 2000 pages of 4096 bytes gives 2000 × 4096 / 1024 = 8000 KiB, while -2000 gives
  // 2000.
  return Setting < 0 ? -Setting : Setting * ScalarInt(Db, "PRAGMA page_size") / 1024;
}
