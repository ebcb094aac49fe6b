#include "DbTestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

// The file handles this process holds open on the file at Path.
int OpenHandlesOn(const String& Path) {
  const String File = QFileInfo(Path).canonicalFilePath();
  int Count = 0;
  for (const QFileInfo& Handle : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
    if (Handle.symLinkTarget() == File) ++Count;
  return Count;
}

String Total(const SqliteDatabase& Db, const QByteArray& Sql) {
  SqliteStatement Stmt(Db, Sql);
  return Stmt.Step() ? String::fromUtf8(Stmt.ColumnText(0)) : String();
}

}  // namespace

// A reader kept open between loans still reads the file as it is at each read: commits of
// its own connection and of another copy of the program, a column another copy added, and
// nothing its own connection has yet to commit.
TEST(SqliteReaders, AReaderLentAgainSeesWhatWasCommittedSince) {
  ScratchDatabase Scratch;
  Scratch.Exec(QStringLiteral("CREATE TABLE T (V INTEGER)"));
  Scratch.Exec(QStringLiteral("INSERT INTO T VALUES (1)"));
  SqliteDatabase& Owner = Scratch.Connection.DatabaseForWriting();
  SqliteDatabase OtherProgram;
  OtherProgram.Open(Scratch.Path());
  const SqliteDatabase* Kept = nullptr;
  {
    const SqliteDatabase::TReader Reader = Owner.BorrowReader();
    EXPECT_EQ(Total(*Reader, "SELECT sum(V) FROM T"), QStringLiteral("1"));
    Kept = Reader.get();
  }
  struct Case { const char* Name; std::function<void()> Write; const char* Read; const char* Expected; };
  for (const Case& c : std::initializer_list<Case>{
         {"a commit of its own connection", [&] { Owner.Exec("INSERT INTO T VALUES (2)"); }, "SELECT sum(V) FROM T", "3"},
         {"a commit of another program", [&] { OtherProgram.Exec("INSERT INTO T VALUES (4)"); }, "SELECT sum(V) FROM T",
          "7"},
         {"rows another program changed in place", [&] { OtherProgram.Exec("UPDATE T SET V = V * 100"); },
          "SELECT sum(V) FROM T", "700"},
         {"a column another program added",
          [&] { OtherProgram.Exec("ALTER TABLE T ADD COLUMN W INTEGER; UPDATE T SET W = V / 100"); },
          "SELECT sum(W) FROM T", "7"},
         {"writes its own connection has not committed", [&] { Owner.Exec("BEGIN; DELETE FROM T"); },
          "SELECT sum(W) FROM T", "7"}}) {
    c.Write();
    const SqliteDatabase::TReader Reader = Owner.BorrowReader();
    // The same connection each time: what it read before must not show through.
    ASSERT_EQ(Reader.get(), Kept) << c.Name;
    EXPECT_EQ(Total(*Reader, c.Read), QString::fromLatin1(c.Expected)) << c.Name;
  }
  Owner.Exec("ROLLBACK");
}

// Every reader lent goes with the connection that lent it, whether given back before it
// closes or after; one given back after the connection opened another file is not lent
// for that file.
TEST(SqliteReaders, ClosingTheConnectionReleasesEveryReader) {
  ScratchDatabase First, Second;
  for (ScratchDatabase* Db : {&First, &Second}) {
    Db->Exec(QStringLiteral("CREATE TABLE T (V INTEGER)"));
    Db->Exec(QStringLiteral("INSERT INTO T VALUES (%1)").arg(Db == &First ? 1 : 2));
  }
  // The scratch databases' own connections hold theirs.
  const int ScratchHandles = OpenHandlesOn(First.Path());
  ASSERT_EQ(OpenHandlesOn(Second.Path()), ScratchHandles);
  SqliteDatabase Owner;
  Owner.Open(First.Path());
  {
    std::vector<SqliteDatabase::TReader> Readers;
    for (int I = 0; I < 3; ++I) Readers.push_back(Owner.BorrowReader());
    for (const SqliteDatabase::TReader& Reader : Readers) EXPECT_EQ(Total(*Reader, "SELECT V FROM T"), QStringLiteral("1"));
  }
  EXPECT_EQ(OpenHandlesOn(First.Path()), ScratchHandles + 4) << "the readers given back are kept";
  Owner.Close();
  EXPECT_EQ(OpenHandlesOn(First.Path()), ScratchHandles);

  Owner.Open(First.Path());
  SqliteDatabase::TReader StillOut = Owner.BorrowReader();
  Owner.Open(Second.Path());
  StillOut.reset();
  EXPECT_EQ(OpenHandlesOn(First.Path()), ScratchHandles);
  EXPECT_EQ(Total(*Owner.BorrowReader(), "SELECT V FROM T"), QStringLiteral("2"));
  Owner.Close();
  EXPECT_EQ(OpenHandlesOn(Second.Path()), ScratchHandles);
}
