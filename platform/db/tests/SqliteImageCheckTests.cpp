#include "platform/db/SqliteFileError.h"
#include "platform/db/SqliteImageCheck.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/FailingSqliteRead.h"
#include "platform/testing/TestPaths.h"
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A database of 20 000 rows (several ranges of the row check) with plain,
// partial and unique indexes; Damage runs on it with the schema writable,
// so that an index can be made to disagree with its table. The image is the
// file's bytes after Scribble has changed them.
QByteArray Image(const char* Damage, const std::function<void(QByteArray&, SqliteDatabase&)>& Scribble = nullptr) {
  moli::testing::ScratchDir Dir;
  const String Path = Dir.File(QStringLiteral("image.db"));
  QFile Empty(Path);
  EXPECT_TRUE(Empty.open(QIODevice::WriteOnly));
  Empty.close();
  QByteArray Bytes;
  {
    SqliteDatabase Db;
    Db.Open(Path);
    Db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER, c TEXT COLLATE NOCASE, d)");
    Db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO t SELECT i, i, CASE i WHEN 15000 THEN -1 ELSE i END, 'Name' || (i % 97), i % 300 FROM n");
    Db.Exec("CREATE INDEX t_a ON t (a)");
    Db.Exec("CREATE INDEX t_c_a ON t (c, a DESC)");
    Db.Exec("CREATE INDEX t_few ON t (c) WHERE d > 100");
    Db.Exec("CREATE TABLE u (k, v)");
    Db.Exec("INSERT INTO u VALUES (1, 'x'), (2, 'y'), (3, 'x')");
    Db.Exec("CREATE UNIQUE INDEX u_k ON u (k)");
    Db.Exec("CREATE INDEX u_v ON u (v)");
    Db.Exec("CREATE TABLE empty (x, y)");
    Db.Exec("CREATE INDEX empty_x ON empty (x)");
    if (*Damage) {
      Db.Exec("PRAGMA writable_schema = ON");
      Db.Exec(Damage);
    }
  }
  {
    SqliteDatabase Db;
    Db.Open(Path);
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    Bytes = File.readAll();
    if (Scribble) Scribble(Bytes, Db);
  }
  return Bytes;
}

QStringList SqliteOwnFindings(const QByteArray& Bytes) {
  SqliteDatabase Db;
  try {
    OpenDatabaseImage(Db, Bytes);
    QStringList Found;
    SqliteStatement Check(Db, "PRAGMA integrity_check");
    while (Check.Step())
      if (QByteArray(Check.ColumnText(0)) != "ok") Found << String::fromUtf8(Check.ColumnText(0));
    return Found;
  } catch (const EDatabaseError& E) {
    return {E.Message()};
  }
}

QByteArray Declare(const char* Index, const char* Sql) {
  return QByteArray("UPDATE sqlite_master SET sql = '") + Sql + "' WHERE name = '" + Index + "'";
}

// The split check finds what SQLite's own full check of the whole image
// finds, on one thread as on several.
TEST(IntegrityFindings, FindWhatTheFullCheckFinds) {
  struct Case {
    const char* name;
    QByteArray damage;
    std::function<void(QByteArray&, SqliteDatabase&)> scribble;
    const char* finding;  // a finding of ours, when there is one to expect
    const char* absent = nullptr;  // a finding that would say the same fault twice
  };
  const auto OverwritePageOf = [](const char* Name, char Value) {
    return [Name, Value](QByteArray& Bytes, SqliteDatabase& Db) {
      SqliteStatement Root(Db, "SELECT rootpage FROM sqlite_master WHERE name = ?");
      Root.BindText(1, Name);
      ASSERT_TRUE(Root.Step());
      const qsizetype Page = (Root.ColumnInt64(0) - 1) * 4096;
      for (qsizetype i = Page + 8; i < Page + 4096; ++i) Bytes[i] = Value;
    };
  };
  for (const Case& c : std::initializer_list<Case>{
           {"sound", "", nullptr, nullptr},
           {"an index declared on another column",
            Declare("t_a", "CREATE INDEX t_a ON t (b)"), nullptr, "row 15000 missing from index t_a"},
           {"a partial index missing rows its condition takes",
            Declare("t_few", "CREATE INDEX t_few ON t (c) WHERE d > 50"), nullptr, "row 51 missing from index t_few"},
           {"a partial index holding rows its condition leaves out",
            Declare("t_few", "CREATE INDEX t_few ON t (c) WHERE d > 200"), nullptr, "wrong # of entries in index t_few",
            "index t_few holds entries no row of t has"},
           {"a table with a unique index that disagrees with it",
            Declare("u_k", "CREATE UNIQUE INDEX u_k ON u (v)"), nullptr, nullptr},
           {"a damaged page of an index", "", OverwritePageOf("t_c_a", char(0x7F)), nullptr},
           {"a damaged page of a table", "", OverwritePageOf("t", char(0xFF)), nullptr},
       }) {
    const QByteArray Bytes = Image(c.damage.constData(), c.scribble);
    const QStringList Theirs = SqliteOwnFindings(Bytes);
    // The same database as a file, read by every connection of the check itself.
    const moli::testing::ScratchDir Dir;
    const String File = Dir.File(QStringLiteral("file.db"));
    {
      QFile Written(File);
      ASSERT_TRUE(Written.open(QIODevice::WriteOnly) && Written.write(Bytes) == Bytes.size());
    }
    for (int Threads : {1, 2, 4}) {
      const QStringList Ours = IntegrityFindings(Bytes, Threads, 5);
      EXPECT_EQ(FileIntegrityFindings(File, Threads, 5), Ours) << c.name << " on " << Threads << " threads";
      EXPECT_EQ(Ours.isEmpty(), Theirs.isEmpty()) << c.name << " on " << Threads << " threads: " << Ours.join(u'|').toStdString()
                                                  << " / " << Theirs.join(u'|').toStdString();
      EXPECT_LE(Ours.size(), 5) << c.name;
      if (c.finding) {
        EXPECT_TRUE(Ours.contains(QLatin1String(c.finding))) << c.name << ": " << Ours.join(u'|').toStdString();
      }
      if (c.absent) {
        EXPECT_FALSE(Ours.contains(QLatin1String(c.absent))) << c.name << ": " << Ours.join(u'|').toStdString();
      }
    }
    EXPECT_EQ(Theirs.isEmpty(), c.damage.isEmpty() && !c.scribble) << c.name << ": " << Theirs.join(u'|').toStdString();
  }
}

// An index entry whose text differs from its row's only in letter case is found under
// the index's NOCASE collation, so looking the rows up misses it, as SQLite's own check
// does; the entry still differs from what the row holds, and a query answered from the
// index alone would show it.
TEST(IntegrityFindings, FindEntriesThatDifferFromTheirRowsUnderTheCollation) {
  const QByteArray Bytes = Image("", [](QByteArray& Bytes, SqliteDatabase& Db) {
    SqliteStatement Root(Db, "SELECT rootpage FROM sqlite_master WHERE name = 't_c_a'");
    ASSERT_TRUE(Root.Step());
    // The root of an index this large holds entries of its own between its children.
    const qsizetype Page = (Root.ColumnInt64(0) - 1) * 4096;
    const qsizetype At = Bytes.indexOf("Name", Page);
    ASSERT_TRUE(At > Page && At < Page + 4096);
    Bytes.replace(At, 4, "NAME");
  });
  EXPECT_EQ(SqliteOwnFindings(Bytes), QStringList());
  for (int Threads : {1, 2, 4})
    EXPECT_EQ(IntegrityFindings(Bytes, Threads, 5), QStringList{QStringLiteral("index t_c_a holds entries no row of t has")})
        << Threads;
}

// A check that runs short of memory, wherever that happens, tells nothing of the image:
// it raises the failure as it is and never names it damage.
TEST(IntegrityFindings, ACheckShortOfMemoryRaisesItInsteadOfFindingDamage) {
  const QByteArray Bytes = Image("");
  int Raised = 0;
  for (const sqlite3_int64 Spare : {0, 32 << 10, 128 << 10, 512 << 10, 2 << 20, 8 << 20})
    for (const int Threads : {1, 2, 4}) {
      const sqlite3_int64 Unlimited = sqlite3_hard_heap_limit64(sqlite3_memory_used() + Spare);
      const TScopeGuard Restore([Unlimited] { sqlite3_hard_heap_limit64(Unlimited); });
      try {
        EXPECT_EQ(IntegrityFindings(Bytes, Threads, 5), QStringList()) << Spare << " bytes spare, " << Threads << " threads";
      } catch (const EDatabaseError& E) {
        ++Raised;
        // SQLite says "out of memory", or that it cannot open the temporary database it needs.
        EXPECT_TRUE(E.Message().contains(QStringLiteral("out of memory")) ||
                    E.Message().contains(QStringLiteral("temporary database")))
            << E.Message().toStdString();
      }
    }
  EXPECT_GT(Raised, 0);
}

}  // namespace

// A read the disk refuses while the file is checked is no damage: SQLite's own check calls
// such a page one it is "unable to get" and a statement calls the file malformed, but the
// check raises the system's reason, wherever in the file the read fails and however many
// threads share the work. Damage is never claimed for a page that was not read.
TEST(IntegrityFindings, AReadTheDiskRefusesRaisesItsReasonInsteadOfFindingDamage) {
  const moli::testing::ScratchDir Dir;
  const String File = Dir.File(QStringLiteral("refused.db"));
  const QByteArray Bytes = Image("");
  {
    QFile Written(File);
    ASSERT_TRUE(Written.open(QIODevice::WriteOnly) && Written.write(Bytes) == Bytes.size());
  }
  for (const qint64 From : {qint64(0), qint64(4096), Bytes.size() / 3, Bytes.size() / 2, Bytes.size() - 4096})
    for (int Threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "from " << From << " on " << Threads << " threads");
      String Raised;
      QStringList Found;
      {
        const TFailingSqliteRead Failing("refused.db", From);
        try {
          Found = FileIntegrityFindings(File, Threads, 5);
        } catch (const EDatabaseFileError& E) {
          Raised = E.Message();
        }
        ASSERT_TRUE(TFailingSqliteRead::Failed());
      }
      EXPECT_EQ(Found, QStringList()) << Found.join(u'|').toStdString();
      EXPECT_EQ(Raised, String::fromLocal8Bit(std::strerror(EIO)));
    }
  EXPECT_EQ(FileIntegrityFindings(File, 4, 5), QStringList()) << "read again, the file is sound";
}
