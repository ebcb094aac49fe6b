#include "platform/db/SqliteImageCheck.h"
#include "platform/rtl/WorkerThreads.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Rows a range of the row check holds at least, so small tables take one.
constexpr Int64 kRowsPerRange = 4096;

// A part of the check; the heavier parts are started first.
struct TCheckJob {
  int Weight;
  std::function<QStringList(SqliteDatabase& Db)> Run;
};
enum { kLight, kRange, kWholeTable };

// An index whose content can be checked by SQL: plain columns, not unique.
struct TPlainIndex {
  QByteArray Name;
  QByteArray Condition;  // of a partial index, else empty
  QList<QPair<QByteArray, QByteArray>> Keys;  // column and collation
};

QStringList Rows(SqliteDatabase& Db, const QByteArray& Sql) {
  QStringList Found;
  SqliteStatement Query(Db, Sql);
  while (Query.Step()) {
    const String Row = String::fromUtf8(Query.ColumnText(0));
    if (Row != QStringLiteral("ok")) Found << Row;
  }
  return Found;
}

// The condition of a partial index from its CREATE INDEX text: what follows
// WHERE after the column list. Empty when there is none; nothing when the
// text is not plainly that.
std::optional<QByteArray> PartialCondition(const QByteArray& Sql) {
  if (Sql.contains("--") || Sql.contains("/*")) return std::nullopt;
  int depth = 0;
  for (qsizetype i = 0; i < Sql.size(); ++i) {
    const char c = Sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const qsizetype end = Sql.indexOf(c == '[' ? ']' : c, i + 1);
      if (end < 0) return std::nullopt;
      i = end;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      const QByteArray rest = Sql.mid(i + 1).trimmed();
      if (rest.isEmpty()) return QByteArray();
      if (rest.size() > 6 && rest.left(5).toUpper() == "WHERE" && (std::isspace(uchar(rest[5])) || rest[5] == '('))
        return rest.mid(5).trimmed();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The indexes of Table when every one of them is plain; nothing otherwise.
std::optional<QList<TPlainIndex>> PlainIndexes(SqliteDatabase& Db, const QByteArray& Table) {
  QList<TPlainIndex> Indexes;
  SqliteStatement List(Db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)");
  List.BindText(1, Table);
  while (List.Step()) {
    TPlainIndex Index;
    Index.Name = List.ColumnText(0);
    if (List.ColumnInt64(1) != 0 || QByteArray(List.ColumnText(2)) != "c") return std::nullopt;
    SqliteStatement Sql(Db, "SELECT sql FROM sqlite_master WHERE type='index' AND name=?");
    Sql.BindText(1, Index.Name);
    const std::optional<QByteArray> Condition = Sql.Step() ? PartialCondition(Sql.ColumnText(0)) : std::nullopt;
    if (!Condition || Condition->isEmpty() != (List.ColumnInt64(3) == 0)) return std::nullopt;
    Index.Condition = *Condition;
    SqliteStatement Columns(Db, "SELECT cid, name, coll FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno");
    Columns.BindText(1, Index.Name);
    while (Columns.Step()) {
      if (Columns.ColumnInt64(0) < 0) return std::nullopt;
      Index.Keys.append(qMakePair(QByteArray(Columns.ColumnText(1)), QByteArray(Columns.ColumnText(2))));
    }
    if (Index.Keys.isEmpty()) return std::nullopt;
    Indexes.append(Index);
  }
  return Indexes;
}

// True when t's row has no entry in Index, for the row check's WHERE.
QByteArray MissingFrom(const QByteArray& Table, const TPlainIndex& Index) {
  QByteArray Match;
  for (const auto& [Column, Collation] : Index.Keys)
    Match += "i." + QuoteIdentifier(Column) + " IS (t." + QuoteIdentifier(Column) + " COLLATE " +
             QuoteIdentifier(Collation) + ") AND ";
  QByteArray Missing = "NOT EXISTS (SELECT 1 FROM " + QuoteIdentifier(Table) + " AS i INDEXED BY " +
                       QuoteIdentifier(Index.Name) + " WHERE " + Match + "i.rowid = t.rowid";
  if (Index.Condition.isEmpty()) return "(" + Missing + "))";
  return "((" + Index.Condition + ") AND " + Missing + " AND (" + Index.Condition + ")))";
}

// The rows of Table between two row ids, each decoded to its last column (a
// record whose header does not decode is damage) and looked up in every index
// that should hold it: "row N missing from index X" for each that does not.
QByteArray RowCheckSql(SqliteDatabase& Db, const QByteArray& Table, const QList<TPlainIndex>& Indexes) {
  QByteArray Last;
  SqliteStatement Columns(Db, "SELECT name FROM pragma_table_info(?) ORDER BY cid DESC LIMIT 1");
  Columns.BindText(1, Table);
  if (Columns.Step()) Last = Columns.ColumnText(0);
  QByteArray Select = "SELECT t.rowid";
  QByteArray Where = "typeof(t." + QuoteIdentifier(Last) + ") IS NULL";
  for (const TPlainIndex& Index : Indexes) {
    Select += ", " + MissingFrom(Table, Index);
    Where += " OR " + MissingFrom(Table, Index);
  }
  return Select + " FROM " + QuoteIdentifier(Table) + " AS t NOT INDEXED WHERE t.rowid BETWEEN ?1 AND ?2 AND (" + Where + ")";
}

TCheckJob RowCheck(const QByteArray& Sql, const QList<TPlainIndex>& Indexes, Int64 From, Int64 To) {
  return {kRange, [Sql, Indexes, From, To](SqliteDatabase& Db) {
    QStringList Found;
    SqliteStatement Query(Db, Sql);
    Query.BindInt64(1, From);
    Query.BindInt64(2, To);
    while (Query.Step())
      for (int i = 0; i < Indexes.size(); ++i)
        if (Query.ColumnInt64(i + 1) != 0)
          Found << QStringLiteral("row %1 missing from index %2").arg(Query.ColumnInt64(0)).arg(String::fromUtf8(Indexes[i].Name));
    return Found;
  }};
}

// Every index must hold as many entries as its table has rows for it.
TCheckJob EntryCounts(const QByteArray& Table, const QList<TPlainIndex>& Indexes) {
  return {kLight, [Table, Indexes](SqliteDatabase& Db) {
    QStringList Found;
    for (const TPlainIndex& Index : Indexes) {
      const QByteArray Where = Index.Condition.isEmpty() ? QByteArray() : " WHERE " + Index.Condition;
      SqliteStatement Count(Db, "SELECT (SELECT count(*) FROM " + QuoteIdentifier(Table) + " INDEXED BY " +
                                    QuoteIdentifier(Index.Name) + Where + ") = (SELECT count(*) FROM " +
                                    QuoteIdentifier(Table) + " NOT INDEXED" + Where + ")");
      if (Count.Step() && Count.ColumnInt64(0) == 0)
        Found << QStringLiteral("wrong # of entries in index %1").arg(String::fromUtf8(Index.Name));
    }
    return Found;
  }};
}

bool HasColumnNamedRowid(SqliteDatabase& Db, const QByteArray& Table) {
  SqliteStatement Columns(Db, "SELECT 1 FROM pragma_table_info(?) WHERE lower(name) IN ('rowid', 'oid', '_rowid_')");
  Columns.BindText(1, Table);
  return Columns.Step();
}

// The row check of Table split into ranges of row ids, and its entry counts;
// SQLite's own check of the table when its indexes are not all plain or the
// row check cannot be put to SQLite as written.
void PlanTable(SqliteDatabase& Db, const QByteArray& Table, int Threads, std::vector<TCheckJob>& Jobs) {
  const QByteArray WholeTable = "PRAGMA integrity_check(" + QuoteIdentifier(Table) + ")";
  const std::optional<QList<TPlainIndex>> Indexes = PlainIndexes(Db, Table);
  QByteArray Sql;
  if (Indexes && !HasColumnNamedRowid(Db, Table)) {
    try {
      Sql = RowCheckSql(Db, Table, *Indexes);
      SqliteStatement Prepared(Db, Sql);
    } catch (const EDatabaseError&) {
      Sql.clear();
    }
  }
  if (Sql.isEmpty()) {
    Jobs.push_back({kWholeTable, [WholeTable](SqliteDatabase& Check) { return Rows(Check, WholeTable); }});
    return;
  }
  SqliteStatement Bounds(Db, "SELECT min(rowid), max(rowid) FROM " + QuoteIdentifier(Table));
  if (!Bounds.Step() || Bounds.ColumnType(0) == SQLITE_NULL) {
    Jobs.push_back(EntryCounts(Table, *Indexes));
    return;
  }
  const Int64 Low = Bounds.ColumnInt64(0);
  const Int64 High = Bounds.ColumnInt64(1);
  // Unsigned, so that row ids spread over the whole 64-bit range do not overflow.
  const uint64_t Span = uint64_t(High) - uint64_t(Low);
  const uint64_t Ranges = std::clamp<uint64_t>(Span / kRowsPerRange, 1, uint64_t(Threads));
  const uint64_t Step = Span / Ranges + 1;
  for (uint64_t From = uint64_t(Low), Done = 0; Done <= Span; From += Step, Done += Step) {
    const uint64_t Last = std::min(Done + Step - 1, Span);
    Jobs.push_back(RowCheck(Sql, *Indexes, Int64(From), Int64(uint64_t(Low) + Last)));
    if (Last == Span) break;
  }
  Jobs.push_back(EntryCounts(Table, *Indexes));
}

}  // namespace

void OpenDatabaseImage(SqliteDatabase& Db, const QByteArray& Image) {
  Db.Open(QStringLiteral(":memory:"));
  // Read only: SQLite never writes into the bytes it is given.
  auto* Pages = reinterpret_cast<unsigned char*>(const_cast<char*>(Image.constData()));
  if (sqlite3_deserialize(Db.Handle(), "main", Pages, Image.size(), Image.size(), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    Db.RaiseLastError("deserialize");
  // Pages are then read where they lie instead of copied into the connection's cache.
  Db.Exec("PRAGMA mmap_size=" + QByteArray::number(Image.size()));
}

QStringList IntegrityFindings(const QByteArray& Image, int Threads, int MaxFindings) {
  // In the order their findings are reported: the structure first.
  std::vector<TCheckJob> Jobs;
  Jobs.push_back({kLight, [MaxFindings](SqliteDatabase& Db) {
    return Rows(Db, "PRAGMA quick_check(" + QByteArray::number(MaxFindings) + ")");
  }});
  try {
    SqliteDatabase Plan;
    OpenDatabaseImage(Plan, Image);
    QList<QByteArray> Tables;
    SqliteStatement List(Plan, "SELECT name FROM sqlite_master WHERE type='table' AND sql NOT LIKE 'CREATE VIRTUAL%'");
    while (List.Step()) Tables << List.ColumnText(0);
    for (const QByteArray& Table : Tables) PlanTable(Plan, Table, std::max(Threads, 1), Jobs);
  } catch (const EDatabaseError& E) {
    return {E.Message()};
  }

  std::vector<size_t> Order(Jobs.size());
  for (size_t i = 0; i < Order.size(); ++i) Order[i] = i;
  std::stable_sort(Order.begin(), Order.end(), [&Jobs](size_t a, size_t b) { return Jobs[a].Weight > Jobs[b].Weight; });
  std::vector<QStringList> Found(Jobs.size());
  std::atomic<size_t> Next{0};
  const auto Work = [&] {
    SqliteDatabase Db;
    String Unopened;
    try {
      OpenDatabaseImage(Db, Image);
    } catch (const std::exception& E) {
      Unopened = String::fromUtf8(E.what());
    }
    for (size_t At; (At = Next++) < Order.size();) {
      const size_t Job = Order[At];
      if (!Unopened.isEmpty()) {
        Found[Job] << Unopened;
        continue;
      }
      // Whatever stops a part of the check is a finding; nothing leaves the thread.
      try {
        Found[Job] = Jobs[Job].Run(Db);
      } catch (const std::exception& E) {
        Found[Job] << String::fromUtf8(E.what());
      }
    }
  };
  RunAlsoOnHelpers(size_t(std::max(std::min(Threads, int(Jobs.size())) - 1, 0)), Work);
  QStringList Findings;
  for (const QStringList& Job : Found) Findings << Job;
  return Findings.mid(0, MaxFindings);
}
