#pragma once
// A connection's page cache held at a size for as long as the object lives, and the
// connection's own setting given back afterwards. Cached pages beyond a smaller size are
// let go at once; a larger size only allows the cache to grow.
#include "platform/db/SqliteStatement.h"

class TSqliteCacheSize {
public:
  TSqliteCacheSize(SqliteDatabase& Db, Int64 KiB);
  ~TSqliteCacheSize();
  TSqliteCacheSize(const TSqliteCacheSize&) = delete;
  TSqliteCacheSize& operator=(const TSqliteCacheSize&) = delete;

  // The size Db's page cache may grow to, in KiB, whichever way its setting gives it
  // (negative: KiB, positive: pages).
  static Int64 KiBOf(const SqliteDatabase& Db);

private:
  SqliteDatabase& FDb;
  QByteArray FSetting;  // the setting to give back
};
