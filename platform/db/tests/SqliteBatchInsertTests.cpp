/*
 * Tests TSqliteBatchInsert, which takes values by column position for a fixed list of columns of
 * one table, collects rows with AddRow and writes what waits on Flush. One test checks that rows
 * spread over several batches arrive in order with their values and types, and that a second Flush
 * writes nothing more. The other checks that a row a trigger refuses fails its batch with the
 * database's message and the one-row statement, leaving no row behind.
 */
#include "DbTestSupport.h"
#include "platform/db/SqliteBatchInsert.h"

namespace {

class SqliteBatchInsertTest : public ::testing::Test {
protected:
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20), Amount FLOAT, "
                           "Note VARCHAR(20), Marked INTEGER DEFAULT 0)"));
  }
  SqliteDatabase& Sqlite() { return Db.Connection.DatabaseForWriting(); }
  // Every row as the table holds it, with the type of each value.
  String Rows() {
    // quote() with typeof(Name) after it tells NULL, an empty text and a number apart, so a stray
    // null or a text stored as a number changes the string.
    return Db.Scalar(QStringLiteral("SELECT group_concat(ID || ':' || quote(Name) || typeof(Name) || ',' || quote(Amount) || "
                                    "',' || quote(Note) || ',' || Marked, ' ') FROM (SELECT * FROM T ORDER BY ID)"));
  }

  ScratchDatabase Db;
};

}  // namespace

TEST_F(SqliteBatchInsertTest, RowsGoInInOrderWithTheirValuesWhateverTheBatchTheyFallIn) {
  // More rows than a batch holds, and a last batch not full.
  constexpr int Count = 150;
  QStringList Expected;
  {
    TSqliteBatchInsert Insert(Sqlite(), "T", {"Name", "Amount", "Note"});
    for (int i = 1; i <= Count; ++i) {
      const std::string Name = "职员" + std::to_string(i);
      Insert.SetText(0, Name);
      if (i % 3 != 0) Insert.SetDouble(1, i + 0.25);
      // An empty text stays an empty text; a value never set is null.
      if (i % 5 == 0) Insert.SetText(2, std::string_view());
      Insert.AddRow();
      // For i = 15 the Amount is NULL (15 % 3 == 0) and the Note is '' (15 % 5 == 0). Any value
      // not set for a row must come out null rather than carried over from the row before.
      Expected << QStringLiteral("%1:'%2'text,%3,%4,0")
                      .arg(i)
                      .arg(QString::fromStdString(Name))
                      .arg(i % 3 != 0 ? QString::number(i + 0.25) : QStringLiteral("NULL"))
                      .arg(i % 5 == 0 ? QStringLiteral("''") : QStringLiteral("NULL"));
    }
    Insert.Flush();
    Insert.Flush();  // nothing waits: nothing more is written
  }
  EXPECT_EQ(Rows(), Expected.join(u' '));
}

TEST_F(SqliteBatchInsertTest, ARefusedRowFailsItsBatchWithTheDatabasesReasonAndAShortStatement) {
  Db.Exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON T WHEN new.Name = 'bad' "
                         "BEGIN SELECT raise(abort, 'no room'); END"));
  TSqliteBatchInsert Insert(Sqlite(), "T", {"Name"});
  for (const char* Name : {"a", "bad", "c"}) {
    Insert.SetText(0, Name);
    Insert.AddRow();
  }
  try {
    Insert.Flush();
    FAIL() << "the refused row was not reported";
  } catch (const EDatabaseError& E) {
    // The statement in brackets names the table and columns, with one placeholder per column.
    EXPECT_EQ(E.Message(), QStringLiteral("no room [INSERT INTO \"T\" (\"Name\") VALUES (?)]"));
  }
  // Not even the row "a", added before the refused one, remains.
  EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT count(*) FROM T")), QStringLiteral("0"));
}
