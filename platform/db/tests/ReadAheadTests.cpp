#include "platform/db/tests/DbTestSupport.h"
#include "platform/testing/RefusedThreads.h"
#include <functional>

namespace {

struct ReadAheadTest : ::testing::Test {
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE Pay (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20), Amount FLOAT, "
                           "Paid DATETIME)"));
    Db.Exec(QStringLiteral("INSERT INTO Pay (Name, Amount, Paid) VALUES ('甲', 100.5, '2024-06-01 09:30:00'), "
                           "('乙', NULL, NULL), ('丙', -3, '2024-06-02')"));
  }
  // Every field definition and value of the query's rows, as text.
  static QStringList Contents(TADOQuery& Query) {
    QStringList lines;
    for (Integer i = 0; i < Query.FieldDefs()->Count(); ++i) {
      const TFieldDef* def = Query.FieldDefs()->Items(i);
      lines << QStringLiteral("%1 %2 %3 %4").arg(def->Name()).arg(def->DataType()).arg(def->Size()).arg(def->Required());
    }
    for (Query.First(); !Query.Eof(); Query.Next()) {
      QStringList row;
      for (Integer i = 0; i < Query.FieldCount(); ++i)
        row << (Query.Fields()->Fields(i)->IsNull() ? QStringLiteral("null") : Query.Fields()->Fields(i)->AsString());
      lines << row.join(u'|');
    }
    return lines;
  }
  ScratchDatabase Db;
  const String Sql = QStringLiteral("select * from Pay order by ID");
};

// Whatever happened between reading ahead and opening, the data set shows the rows as
// the database holds them for its connection, and can write them back.
TEST_F(ReadAheadTest, TheDataSetShowsTheRowsAsTheyAreWhenItOpens) {
  struct Case {
    const char* name;
    std::function<void(ScratchDatabase&)> meanwhile;
  };
  const std::vector<Case> cases = {
      {"nothing", [](ScratchDatabase&) {}},
      {"a change committed here", [](ScratchDatabase& D) { D.Exec(QStringLiteral("UPDATE Pay SET Amount=7 WHERE ID=1")); }},
      {"a row added by another connection",
       [](ScratchDatabase& D) {
         D.Connection.FinishReadAhead();
         TADOConnection other;
         other.SetConnectionString(D.Connection.ConnectionString());
         other.ExecuteSql(QStringLiteral("INSERT INTO Pay (Name) VALUES ('丁')"));
       }},
      {"a change not committed yet",
       [](ScratchDatabase& D) {
         D.Connection.BeginTrans();
         D.Exec(QStringLiteral("DELETE FROM Pay WHERE ID=2"));
       }},
      {"the table changed", [](ScratchDatabase& D) { D.Exec(QStringLiteral("ALTER TABLE Pay ADD COLUMN Note TEXT")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Db.Connection.ReadAhead({Sql});
    c.meanwhile(Db);
    // Another text is read directly.
    const QStringList expected = Contents(*Db.Query(Sql + QStringLiteral(" asc")));
    const auto taken = Db.Query(Sql);
    EXPECT_EQ(Contents(*taken), expected);
    // Written back by the rowids it read.
    taken->First();
    taken->Edit();
    taken->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("改"));
    taken->Post();
    EXPECT_EQ(Db.Scalar(QStringLiteral("select Name from Pay where ID=%1").arg(taken->FieldByName("ID")->AsInteger())),
              QStringLiteral("改"));
    if (Db.Connection.InTransaction()) Db.Connection.RollbackTrans();
  }
}

// The connection's own temporary table hides the file's table of that name from it, not
// from the connection that reads ahead: what is opened shows which of them was read.
TEST_F(ReadAheadTest, RowsReadAheadAreTakenWhenNothingWasCommittedSince) {
  Db.Connection.ReadAhead({Sql});
  Db.Exec(QStringLiteral("CREATE TEMP TABLE Pay (ID INTEGER PRIMARY KEY, Name TEXT, Amount FLOAT, Paid DATETIME)"));
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 3);
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 0);  // used once: this open read the temporary table
}

// Several statements read ahead at once: each data set takes its own statement's rows,
// in whatever order they open; a statement that failed is read, and fails, as directly,
// without costing the others their rows; a change not committed yet, or committed since
// reading, sends the rest to the database.
TEST_F(ReadAheadTest, EachOfSeveralStatementsGoesToTheDataSetThatOpensOnIt) {
  const String Named = QStringLiteral("select Name from Pay where Amount is not null order by Name");
  const String Missing = QStringLiteral("select * from Missing");
  Db.Connection.ReadAhead({Sql, Missing, Named, Sql});
  Db.Exec(QStringLiteral("CREATE TEMP TABLE Pay (ID INTEGER PRIMARY KEY, Name TEXT, Amount FLOAT, Paid DATETIME)"));
  const auto names = Db.Query(Named);
  ASSERT_EQ(names->RecordCount(), 2);
  EXPECT_EQ(names->Fields()->Fields(0)->AsString(), QStringLiteral("丙"));
  EXPECT_THROW(Db.Query(Missing), EDatabaseError);
  // The same text twice is taken twice; a third open reads the temporary table.
  EXPECT_EQ(Db.Query(Sql)->FieldCount(), 4);
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 3);
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 0);
  Db.Exec(QStringLiteral("DROP TABLE temp.Pay"));

  const String Amount = QStringLiteral("select Amount from Pay where ID=1");
  Db.Connection.ReadAhead({Sql, Amount, Amount});
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 3);
  Db.Connection.BeginTrans();
  Db.Exec(QStringLiteral("UPDATE Pay SET Amount=7 WHERE ID=1"));
  EXPECT_EQ(Db.Query(Amount)->Fields()->Fields(0)->AsString(), QStringLiteral("7"));
  Db.Connection.RollbackTrans();
  Db.Exec(QStringLiteral("UPDATE Pay SET Amount=8 WHERE ID=1"));
  EXPECT_EQ(Db.Query(Amount)->Fields()->Fields(0)->AsString(), QStringLiteral("8"));
}

// Where no thread can start, the rows are read when the data set takes them, not waited
// for on a thread that never ran.
TEST_F(ReadAheadTest, RowsReadAheadWithoutAThreadAreReadWhenTaken) {
  const TRefusedThreads Refused(1, true);
  Db.Connection.ReadAhead({Sql});
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 3);
  Db.Connection.ReadAhead({Sql});
  Db.Connection.FinishReadAhead();
  // Given up unread: a later one takes its place.
  Db.Connection.ReadAhead({Sql});
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 3);
  EXPECT_GT(Refused.Refused(), 0);
}

TEST_F(ReadAheadTest, AFailingStatementFailsAsWhenReadDirectly) {
  TADOQuery query;
  query.SetName(QStringLiteral("qryPay"));
  query.SetConnection(&Db.Connection);
  // The message the query's open raises on Sql, read ahead first.
  const auto OpenFailure = [&](const String& Sql) {
    Db.Connection.ReadAhead({Sql});
    query.SQL()->SetText(Sql);
    try {
      query.Open();
    } catch (const EDatabaseError& E) {
      return E.Message();
    }
    return QStringLiteral("opened");
  };
  const String missing = OpenFailure(QStringLiteral("select * from Missing"));
  EXPECT_TRUE(missing.contains(QStringLiteral("no such table: Missing"))) << missing.toStdString();
  EXPECT_FALSE(query.Active());
  // A date the data set cannot read hides no row, read ahead or not: the cell is listed.
  Db.Exec(QStringLiteral("UPDATE Pay SET Paid='someday' WHERE ID=3"));
  for (const bool Ahead : {true, false}) {
    query.Close();
    if (Ahead) Db.Connection.ReadAhead({Sql});
    query.SQL()->SetText(Sql);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 3) << Ahead;
    ASSERT_EQ(query.UnreadableCells().size(), 1u) << Ahead;
    EXPECT_EQ(query.UnreadableCells()[0].RowId, 3) << Ahead;
    EXPECT_EQ(query.UnreadableCells()[0].Text, QStringLiteral("someday")) << Ahead;
  }
}

TEST_F(ReadAheadTest, ClosingTheConnectionDropsWhatWasReadAhead) {
  Db.Connection.ReadAhead({Sql});
  Db.Connection.Close();
  Db.Connection.Open();
  Db.Exec(QStringLiteral("CREATE TEMP TABLE Pay (ID INTEGER PRIMARY KEY, Name TEXT, Amount FLOAT, Paid DATETIME)"));
  EXPECT_EQ(Db.Query(Sql)->RecordCount(), 0);
}

}  // namespace
