// A data set that opens with its first rows read and reads the rest later.
#include "platform/db/tests/DbTestSupport.h"
#include <QCoreApplication>
#include <functional>

namespace {

constexpr int Rows = 40, FirstRows = 5;

struct FetchInPartsTest : ::testing::Test {
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE Pay (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Amount FLOAT, Paid DATETIME)"));
    for (int i = 1; i <= Rows; ++i)
      Db.Exec(QStringLiteral("INSERT INTO Pay VALUES (%1, 'n%1', %2, %3)")
                  .arg(i)
                  .arg(i % 7 == 0 ? QStringLiteral("NULL") : QString::number(i * 1.25))
                  // Row 33 holds a text that is no date: listed as unreadable, wherever it lies.
                  .arg(i == 33 ? QStringLiteral("'no date'") : QStringLiteral("'2024-06-%1'").arg(i % 28 + 1, 2, 10, QChar(u'0'))));
  }
  std::unique_ptr<TADOQuery> OpenInParts(TADOLockType Lock = ltBatchOptimistic) {
    auto q = std::make_unique<TADOQuery>();
    q->SetConnection(&Db.Connection);
    q->SetLockType(Lock);
    q->SetFirstFetchRows(FirstRows);
    q->SQL()->SetText(Sql);
    q->Open();
    return q;
  }
  // Every value of the rows, in order, as text; the cursor comes back.
  static QStringList Contents(TDataSet& Query) {
    QStringList lines;
    const TBookmarkStr at = Query.Bookmark();
    for (Query.First(); !Query.Eof(); Query.Next()) {
      QStringList row;
      for (Integer i = 0; i < Query.FieldCount(); ++i)
        row << (Query.Fields()->Fields(i)->IsNull() ? QStringLiteral("null") : Query.Fields()->Fields(i)->AsString());
      lines << row.join(u'|');
    }
    if (!at.isEmpty()) Query.SetBookmark(at);
    return lines;
  }
  // A commit on a connection of another program, which does not wait for a lock.
  bool OtherProgramCommits() {
    SqliteDatabase other;
    other.Open(Db.Path());
    sqlite3_busy_timeout(other.Handle(), 0);
    try {
      other.Exec("UPDATE Pay SET Name = Name WHERE ID = 1");
      return true;
    } catch (const EDatabaseError&) {
      return false;
    }
  }
  static void RunIdleWork() {
    // Bounded: a fetch that never comes fails the test rather than hanging it.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  ScratchDatabase Db;
  const String Sql = QStringLiteral("select * from Pay order by ID");
};

// Whatever needs every row reads the rest first, and then the data set holds exactly the
// rows and values of a full open, each once, with its cursor where it was.
TEST_F(FetchInPartsTest, WhatNeedsEveryRowReadsTheRestFirst) {
  const QStringList whole = Contents(*Db.Query(Sql));
  ASSERT_EQ(whole.size(), Rows);
  struct Case {
    const char* name;
    std::function<void(TADOQuery&)> operation;
  };
  const std::vector<Case> cases = {
      {"the idle moment", [](TADOQuery&) { RunIdleWork(); }},
      {"RecordCount", [](TADOQuery& Q) { EXPECT_EQ(Q.RecordCount(), Rows); }},
      {"Last", [](TADOQuery& Q) { Q.Last(); EXPECT_EQ(Q.FieldByName("ID")->AsInteger(), Rows); }},
      {"moving past the rows read", [](TADOQuery& Q) { EXPECT_EQ(Q.MoveBy(FirstRows + 3), FirstRows + 3); }},
      {"RecNo past the rows read", [](TADOQuery& Q) { Q.SetRecNo(30); EXPECT_EQ(Q.FieldByName("ID")->AsInteger(), 30); }},
      {"a larger window", [](TADOQuery& Q) {
         TDataSource source;
         source.SetDataSet(&Q);
         RecordingLink link;
         link.SetDataSource(&source);
         link.SetBufferCount(FirstRows * 2);
         EXPECT_EQ(link.RecordCount(), FirstRows * 2);
       }},
      {"Locate", [](TADOQuery& Q) { EXPECT_TRUE(Q.Locate("Name", Variant(QStringLiteral("n38")), {})); }},
      {"Lookup", [](TADOQuery& Q) { EXPECT_EQ(VarToStr(Q.Lookup("ID", Variant(39), "Name")), QStringLiteral("n39")); }},
      {"sorting", [](TADOQuery& Q) { Q.SetSort(QStringLiteral("ID")); }},
      {"filtering", [](TADOQuery& Q) {
         Q.SetFilter(QStringLiteral("ID > 0"));
         Q.SetFiltered(true);
       }},
      {"totals", [](TADOQuery& Q) {
         TStoredView view;
         ASSERT_TRUE(Q.ReadStoredView(view));
         EXPECT_EQ(int(view.Rows.size()), Rows);
       }},
      {"the unreadable cells", [](TADOQuery& Q) { EXPECT_EQ(Q.UnreadableCells().size(), 1u); }},
      {"an edit", [](TADOQuery& Q) { Q.Edit(); Q.Cancel(); }},
      {"an insert", [](TADOQuery& Q) { Q.Append(); Q.Cancel(); }},
      {"a delete", [](TADOQuery& Q) { Q.Delete(); Q.CancelBatch(); }},
      {"a write on the connection", [this](TADOQuery&) { Db.Exec(QStringLiteral("UPDATE Pay SET Name='x' WHERE ID=3")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Db.Exec(QStringLiteral("UPDATE Pay SET Name='n3' WHERE ID=3"));
    const auto q = OpenInParts();
    ASSERT_FALSE(q->AllRowsFetched());
    q->Next();
    q->Next();
    const TBookmarkStr third = q->Bookmark();
    c.operation(*q);
    EXPECT_TRUE(q->AllRowsFetched());
    if (std::string(c.name) == "the idle moment" || std::string(c.name) == "a write on the connection") {
      EXPECT_EQ(q->Bookmark(), third);  // nothing moved the cursor
    }
    EXPECT_EQ(Contents(*q), whole);
    EXPECT_TRUE(q->BookmarkValid(third));
  }
}

// Until the rest is read the statement holds a read lock that keeps another program
// from committing; the idle moment, a close or a write of ours lets it go.
TEST_F(FetchInPartsTest, AnotherProgramCanCommitOnceTheRestIsReadOrGivenUp) {
  struct Case {
    const char* name;
    std::function<void(TADOQuery&)> release;
  };
  const std::vector<Case> cases = {
      {"the idle moment", [](TADOQuery&) { RunIdleWork(); }},
      {"closing", [](TADOQuery& Q) { Q.Close(); }},
      {"a write of ours", [this](TADOQuery&) { Db.Exec(QStringLiteral("UPDATE Pay SET Amount=1 WHERE ID=40")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto q = OpenInParts();
    EXPECT_FALSE(OtherProgramCommits());
    c.release(*q);
    EXPECT_TRUE(OtherProgramCommits());
  }
}

// A record beyond the first rows is changed and written back where it belongs, and the
// data set's rows stay as the database holds them after the write.
TEST_F(FetchInPartsTest, WritesWhileRowsAreStillToComeLandOnTheirRecords) {
  const auto q = OpenInParts();
  q->Last();
  q->Edit();
  q->FieldByName("Amount")->SetAsFloat(99.5);
  q->Post();
  q->UpdateBatch();
  EXPECT_EQ(Db.Scalar(QStringLiteral("select Amount from Pay where ID=40")), QStringLiteral("99.5"));
  EXPECT_EQ(Db.Scalar(QStringLiteral("select count(*) from Pay")), QString::number(Rows));
  EXPECT_EQ(Contents(*q), Contents(*Db.Query(Sql)));
}

// Opened again before the idle moment, and opened and dropped with rows to come: each
// open reads its own rows, and nothing is left behind.
TEST_F(FetchInPartsTest, ReopeningBeforeTheRestIsReadStartsAfresh) {
  auto q = OpenInParts();
  q->Close();
  Db.Exec(QStringLiteral("DELETE FROM Pay WHERE ID > 20"));
  q->Open();
  RunIdleWork();
  EXPECT_TRUE(q->AllRowsFetched());
  EXPECT_EQ(q->RecordCount(), 20);
  q->Close();
  q->Open();
  q.reset();
  RunIdleWork();
  EXPECT_TRUE(OtherProgramCommits());
}

// Rows that all fit the first part leave nothing to read; a sorted data set reads all
// on open, since only all of them give its order.
TEST_F(FetchInPartsTest, OpensThatNeedNoLaterReadingHaveAllRowsAtOnce) {
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(&Db.Connection);
  q->SetFirstFetchRows(Rows);
  q->SQL()->SetText(Sql);
  q->Open();
  EXPECT_TRUE(q->AllRowsFetched());
  EXPECT_TRUE(OtherProgramCommits());
  q->Close();
  q->SetFirstFetchRows(FirstRows);
  q->SetSort(QStringLiteral("Name DESC"));
  q->Open();
  EXPECT_TRUE(q->AllRowsFetched());
  EXPECT_EQ(q->FieldByName("Name")->AsString(), QStringLiteral("n9"));
}

}  // namespace
