#include "DbTestSupport.h"
#include "platform/db/SqliteCacheSize.h"

namespace {

// The memory a connection's page cache holds now, in KiB.
Int64 CacheUsedKiB(const SqliteDatabase& Db) {
  int Current = 0, Highest = 0;
  sqlite3_db_status(Db.Handle(), SQLITE_DBSTATUS_CACHE_USED, &Current, &Highest, 0);
  return Current / 1024;
}

// Reads every page of the table once.
void Scan(const SqliteDatabase& Db) {
  SqliteStatement All(Db, "SELECT sum(length(Text)) FROM T");
  ASSERT_TRUE(All.Step());
}

}  // namespace

// A table of about 4 MB, scanned whole within and after the scope: the scope holds the
// cache to its size, lets go at once of pages a smaller size does not hold, and gives the
// connection its own setting back, whichever way that was written.
TEST(SqliteCacheSize, HoldsTheCacheToItsSizeAndGivesTheSettingBack) {
  ScratchDatabase Db;
  Db.Exec(QStringLiteral("CREATE TABLE T (Text)"));
  Db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
                         "INSERT INTO T SELECT printf('%.1000c', 'x') || i FROM n"));
  SqliteDatabase& Sqlite = Db.Connection.DatabaseForWriting();
  struct Case { const char* Own; Int64 OwnKiB; };
  for (const Case& c : {Case{"-8000", 8000}, Case{"2000", 8000}}) {
    Sqlite.Exec(QByteArray("PRAGMA cache_size=") + c.Own);
    EXPECT_EQ(TSqliteCacheSize::KiBOf(Sqlite), c.OwnKiB) << c.Own;
    Scan(Sqlite);
    ASSERT_GT(CacheUsedKiB(Sqlite), 3000) << c.Own;
    {
      const TSqliteCacheSize Small(Sqlite, 256);
      EXPECT_EQ(TSqliteCacheSize::KiBOf(Sqlite), 256);
      EXPECT_LT(CacheUsedKiB(Sqlite), 400) << c.Own;
      Scan(Sqlite);
      EXPECT_LT(CacheUsedKiB(Sqlite), 400) << c.Own;
    }
    EXPECT_EQ(Db.Scalar(QStringLiteral("PRAGMA cache_size")), QString::fromLatin1(c.Own));
    Scan(Sqlite);
    EXPECT_GT(CacheUsedKiB(Sqlite), 3000) << c.Own;
  }
}
