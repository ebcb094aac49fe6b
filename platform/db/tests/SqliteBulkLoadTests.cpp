/*
 * Tests TSqliteBulkLoad, a scope opened on a table with the number of rows about to go in: it
 * reports how many indexes it set aside, rows go in through ordinary inserts, and Commit keeps
 * them. One test checks that a large enough load defers only non-unique indexes while unique ones
 * still refuse duplicates, and that after Commit the schema, integrity and cache size match the
 * start. The other drops loads without Commit, outside and inside the program's own transaction,
 * and finds the rows, indexes, key sequence and cache as before.
 */
#include "DbTestSupport.h"
#include "platform/db/SqliteBulkLoad.h"

namespace {

class SqliteBulkLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VARCHAR(20) UNIQUE, "
                           "Name VARCHAR(50) COLLATE NOCASE, Month VARCHAR(10), Marked INTEGER DEFAULT 0)"));
    Db.Exec(QStringLiteral("CREATE INDEX T_Name ON T (Name)"));
    Db.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS T_Month_Name ON T (Month, Name)"));
    // This partial index counts among the deferred ones, like T_Name and T_Month_Name.
    Db.Exec(QStringLiteral("CREATE INDEX T_Marked ON T (Month) WHERE Marked IS NOT 0"));
    Db.Exec(QStringLiteral("CREATE UNIQUE INDEX T_Month_Code ON T (Month, Code)"));
    // Other's index must not be counted or changed by a load on T.
    Db.Exec(QStringLiteral("CREATE TABLE Other (X)"));
    Db.Exec(QStringLiteral("CREATE INDEX Other_X ON Other (X)"));
    // Ten rows, IDs 1 to 10, codes C0 to C9.
    Insert(0, 10);
  }
  SqliteDatabase& Sqlite() { return Db.Connection.DatabaseForWriting(); }
  void Insert(int From, int Count) {
    SqliteStatement Row(Sqlite(), "INSERT INTO T (Code, Name, Month, Marked) VALUES (?, ?, ?, ?)");
    for (int i = From; i < From + Count; ++i) {
      Row.Reset();
      Row.BindText(1, "C" + QByteArray::number(i));
      Row.BindText(2, QString::fromUtf8("职员%1").arg(i % 7).toUtf8());
      Row.BindText(3, "2024" + QByteArray::number(i % 3));
      Row.BindInt64(4, i % 5 == 0);
      Row.Execute();
    }
  }
  // The schema as SQLite keeps it, whatever order its entries are in.
  String Schema() {
    return Db.Scalar(QStringLiteral("SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || sql, '\n') "
                                    "FROM (SELECT * FROM sqlite_master ORDER BY name)"));
  }
  // What the table holds and what its indexes answer.
  String Contents() {
    // INDEXED BY fails when the named index is missing, so these counts also show that the
    // deferred indexes are back and answer for the rows.
    return Db.Scalar(QStringLiteral("SELECT count(*) || '/' || sum(ID) || '/' || group_concat(Code) FROM T")) + u'|' +
           Db.Scalar(QStringLiteral("SELECT count(*) FROM T INDEXED BY T_Name WHERE Name = '职员3'")) + u'|' +
           Db.Scalar(QStringLiteral("SELECT count(*) FROM T INDEXED BY T_Marked WHERE Month = '20241' AND Marked IS NOT 0"));
  }
  String Cache() { return Db.Scalar(QStringLiteral("PRAGMA cache_size")); }

  ScratchDatabase Db;
};

}  // namespace

TEST_F(SqliteBulkLoadTest, ALoadThatDoublesTheTableDefersItsPlainIndexesAndLeavesTheSchemaAsItWas) {
  const String Before = Schema();
  const String CacheBefore = Cache();
  struct Case { int Rows; Integer Deferred; };
  // 9 rows into 10 defer nothing; after that commit the table holds 19, and 19 more defer the
  // three non-unique indexes.
  for (const Case& c : {Case{9, 0}, Case{19, 3}}) {
    TSqliteBulkLoad Load(Sqlite(), "T", c.Rows);
    EXPECT_EQ(Load.DeferredIndexes(), c.Deferred) << c.Rows;
    // The unique index stays while the rows go in: a duplicate is refused at once.
    Insert(1000 + c.Rows, c.Rows);
    // Code C(1000+Rows) went in just above, so this insert breaks the UNIQUE constraint on Code.
    EXPECT_THROW(Insert(1000 + c.Rows, 1), EDatabaseError);
    Load.Commit();
    EXPECT_EQ(Schema(), Before) << c.Rows;
    EXPECT_EQ(Db.Scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(Cache(), CacheBefore);
  }
  // 10 + 9 + 19 = 38.
  EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT count(*) FROM T")), QStringLiteral("38"));
}

TEST_F(SqliteBulkLoadTest, ALoadNotCommittedLeavesTableIndexesAndCacheAsBefore) {
  const String Before = Schema(), ContentsBefore = Contents(), CacheBefore = Cache();
  for (const bool InTransaction : {false, true}) {
    if (InTransaction) Db.Connection.BeginTrans();
    {
      TSqliteBulkLoad Load(Sqlite(), "T", 100);
      ASSERT_EQ(Load.DeferredIndexes(), 3);
      Insert(500, 100);
      // The load changes the cache size while it runs.
      EXPECT_NE(Cache(), CacheBefore);
    }
    EXPECT_EQ(Schema(), Before);
    EXPECT_EQ(Contents(), ContentsBefore);
    EXPECT_EQ(Cache(), CacheBefore);
    // The program's own transaction goes on, with the load undone inside it.
    EXPECT_EQ(Db.Connection.InTransaction(), InTransaction);
    if (InTransaction) Db.Connection.CommitTrans();
  }
  // A later insert takes the next key, as though the load never happened.
  Insert(900, 1);
  // SetUp added ten rows, so the next ID is 11 only if the AUTOINCREMENT counter was rolled back
  // too.
  EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT max(ID) FROM T")), QStringLiteral("11"));
  EXPECT_EQ(Db.Scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}
