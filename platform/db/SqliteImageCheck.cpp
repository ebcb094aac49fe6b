#include "platform/db/SqliteImageCheck.h"
#include "platform/db/SqliteFileError.h"
#include "platform/rtl/WorkerThreads.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Opens a connection of the check on the database checked; each part has its own.
using TOpenChecked = std::function<void(SqliteDatabase& Db)>;

// Rows a range of the row check holds at least, so small tables take one.
constexpr Int64 kRowsPerRange = 4096;

// A part of the check; the heavier parts are started first, so that the longest ends
// about when the others do.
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

// The finding of an index holding more or fewer entries than its table has rows for
// it, in SQLite's own words; the search for stray entries leaves out an index so named.
String WrongEntryCount(const QByteArray& Index) {
  return QStringLiteral("wrong # of entries in index %1").arg(String::fromUtf8(Index));
}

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

QStringList MissingRows(SqliteDatabase& Db, const QByteArray& Sql, const QList<TPlainIndex>& Indexes, Int64 From, Int64 To) {
  QStringList Found;
  SqliteStatement Query(Db, Sql);
  Query.BindInt64(1, From);
  Query.BindInt64(2, To);
  while (Query.Step())
    for (int i = 0; i < Indexes.size(); ++i)
      if (Query.ColumnInt64(i + 1) != 0)
        Found << QStringLiteral("row %1 missing from index %2").arg(Query.ColumnInt64(0)).arg(String::fromUtf8(Indexes[i].Name));
  return Found;
}

// ---- entry sums ----
// Whether the indexes of a table hold exactly the entries its rows call for is told
// without looking up each row in each index: every entry (its key columns and row id) is
// hashed to 64 bits, and the hashes are added up once over the rows and once over each
// index, both in one scan. Sums that agree tell that the entries agree, but for a chance
// of one in 2^64 per damaged entry; where they differ, the rows are looked up to name what
// is wrong.

uint64_t Mixed(uint64_t Value) {
  Value ^= Value >> 33;
  Value *= 0xFF51AFD7ED558CCDull;
  Value ^= Value >> 33;
  Value *= 0xC4CEB9FE1A85EC53ull;
  return Value ^ (Value >> 33);
}

uint64_t BytesHash(const unsigned char* Bytes, int Count, uint64_t Kind) {
  uint64_t Hash = Mixed(Kind ^ uint64_t(Count));
  int At = 0;
  for (uint64_t Word; At + 8 <= Count; At += 8) {
    std::memcpy(&Word, Bytes + At, 8);
    Hash = Mixed(Hash ^ Word);
  }
  uint64_t Tail = 0;
  if (At < Count) std::memcpy(&Tail, Bytes + At, size_t(Count - At));
  return Mixed(Hash ^ Tail);
}

// A value as an entry holds it. A whole number is the same whether it was read as an
// integer or as a real: a column of real affinity keeps such values as integers on disk.
uint64_t ValueHash(sqlite3_value* Value) {
  switch (sqlite3_value_type(Value)) {
    case SQLITE_INTEGER:
      return Mixed(uint64_t(sqlite3_value_int64(Value)) ^ 0x1);
    case SQLITE_FLOAT: {
      const double Real = sqlite3_value_double(Value);
      if (Real == std::trunc(Real) && std::fabs(Real) < 9.0e18) return Mixed(uint64_t(int64_t(Real)) ^ 0x1);
      uint64_t Bits;
      std::memcpy(&Bits, &Real, sizeof Bits);
      return Mixed(Bits ^ 0x2);
    }
    case SQLITE_TEXT:
      return BytesHash(sqlite3_value_text(Value), sqlite3_value_bytes(Value), 0x3);
    case SQLITE_BLOB:
      return BytesHash(static_cast<const unsigned char*>(sqlite3_value_blob(Value)), sqlite3_value_bytes(Value), 0x4);
    default:
      return Mixed(0x5);
  }
}

// The aggregate entry_sum(column, ..., rowid): the sum, wrapping, of the entries' hashes.
void EntrySumStep(sqlite3_context* Context, int Count, sqlite3_value** Values) {
  auto* Sum = static_cast<uint64_t*>(sqlite3_aggregate_context(Context, sizeof(uint64_t)));
  if (!Sum) {
    sqlite3_result_error_nomem(Context);
    return;
  }
  uint64_t Hash = 0;
  for (int i = 0; i < Count; ++i) Hash = Mixed(Hash + ValueHash(Values[i]));
  *Sum += Hash;
}

void EntrySumFinal(sqlite3_context* Context) {
  const auto* Sum = static_cast<uint64_t*>(sqlite3_aggregate_context(Context, 0));
  sqlite3_result_int64(Context, Sum ? sqlite3_int64(*Sum) : 0);
}

void AddEntrySum(SqliteDatabase& Db) {
  if (sqlite3_create_function_v2(Db.Handle(), "moli_entry_sum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                 EntrySumStep, EntrySumFinal, nullptr) != SQLITE_OK)
    Db.RaiseLastError("moli_entry_sum");
}

QByteArray EntrySumOf(const QByteArray& Alias, const TPlainIndex& Index) {
  QByteArray Sum = "moli_entry_sum(";
  for (const auto& Key : Index.Keys) Sum += Alias + QuoteIdentifier(Key.first) + ", ";
  return Sum + Alias + "rowid)";
}

// What a table's indexes should hold, summed over its ranges of rows, against what each
// index holds; filled by the jobs, each in its own places. The jobs run at once and share
// this: what they read is const, so that none of them can detach a container the others
// read (a Qt container written through is copied first, and copies made on two threads
// at once free the data a third is reading).
struct TEntrySums {
  TEntrySums(const QByteArray& ATable, const QList<TPlainIndex>& AIndexes, const QByteArray& AMissingSql, Int64 ALow,
             Int64 AHigh)
      : Table(ATable), Indexes(AIndexes), MissingSql(AMissingSql), Low(ALow), High(AHigh),
        OfIndexes(size_t(AIndexes.size()), 0) {}
  const QByteArray Table;
  const QList<TPlainIndex> Indexes;
  const QByteArray MissingSql;
  const Int64 Low, High;
  std::vector<std::vector<uint64_t>> OfRanges;  // per range, per index
  std::vector<uint64_t> OfIndexes;
  std::atomic<bool> Failed{false};

  // The indexes whose sums differ from their rows'; none when a job stopped, since
  // what stopped it is a finding already or the check fails.
  QList<QByteArray> Disagreeing() const {
    QList<QByteArray> Names;
    for (size_t i = 0; i < OfIndexes.size() && !Failed; ++i) {
      uint64_t Rows = 0;
      for (const std::vector<uint64_t>& Range : OfRanges) Rows += Range[i];
      if (Rows != OfIndexes[i]) Names << Indexes.at(qsizetype(i)).Name;
    }
    return Names;
  }
};

// The rows of a table between two row ids, each decoded to its last column (a record
// whose header does not decode is damage), summed as the entries each index should hold.
QByteArray RangeSumSql(SqliteDatabase& Db, const QByteArray& Table, const QList<TPlainIndex>& Indexes) {
  QByteArray Last;
  SqliteStatement Columns(Db, "SELECT name FROM pragma_table_info(?) ORDER BY cid DESC LIMIT 1");
  Columns.BindText(1, Table);
  if (Columns.Step()) Last = Columns.ColumnText(0);
  QByteArray Select = "SELECT count(typeof(t." + QuoteIdentifier(Last) + ") IS NULL)";
  for (const TPlainIndex& Index : Indexes) {
    Select += ", " + EntrySumOf("t.", Index);
    if (!Index.Condition.isEmpty()) Select += " FILTER (WHERE " + Index.Condition + ")";
  }
  return Select + " FROM " + QuoteIdentifier(Table) + " AS t NOT INDEXED WHERE t.rowid BETWEEN ?1 AND ?2";
}

QByteArray IndexSumSql(const QByteArray& Table, const TPlainIndex& Index) {
  QByteArray Sql = "SELECT " + EntrySumOf(QByteArray(), Index) + " FROM " + QuoteIdentifier(Table) + " INDEXED BY " +
                   QuoteIdentifier(Index.Name);
  return Index.Condition.isEmpty() ? Sql : Sql + " WHERE " + Index.Condition;
}

TCheckJob RangeSum(const std::shared_ptr<TEntrySums>& Sums, const QByteArray& Sql, size_t Range, Int64 From, Int64 To) {
  return {kRange, [Sums, Sql, Range, From, To](SqliteDatabase& Db) {
    try {
      SqliteStatement Query(Db, Sql);
      Query.BindInt64(1, From);
      Query.BindInt64(2, To);
      if (Query.Step())
        for (size_t i = 0; i < Sums->OfIndexes.size(); ++i) Sums->OfRanges[Range][i] = uint64_t(Query.ColumnInt64(int(i) + 1));
    } catch (...) {
      Sums->Failed = true;
      throw;
    }
    return QStringList();
  }};
}

TCheckJob IndexSum(const std::shared_ptr<TEntrySums>& Sums, size_t Index) {
  return {kRange, [Sums, Index, Sql = IndexSumSql(Sums->Table, Sums->Indexes.at(qsizetype(Index)))](SqliteDatabase& Db) {
    try {
      SqliteStatement Query(Db, Sql);
      if (Query.Step()) Sums->OfIndexes[Index] = uint64_t(Query.ColumnInt64(0));
    } catch (...) {
      Sums->Failed = true;
      throw;
    }
    return QStringList();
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
        Found << WrongEntryCount(Index.Name);
    }
    return Found;
  }};
}

bool HasColumnNamedRowid(SqliteDatabase& Db, const QByteArray& Table) {
  SqliteStatement Columns(Db, "SELECT 1 FROM pragma_table_info(?) WHERE lower(name) IN ('rowid', 'oid', '_rowid_')");
  Columns.BindText(1, Table);
  return Columns.Step();
}

// The entry sums of Table over ranges of row ids and over each index, and its entry
// counts; SQLite's own check of the table when its indexes are not all plain or the
// checks cannot be put to SQLite as written. Tables with indexes are noted in Summed.
void PlanTable(SqliteDatabase& Db, const QByteArray& Table, int Threads, std::vector<TCheckJob>& Jobs,
               std::vector<std::shared_ptr<TEntrySums>>& Summed) {
  const QByteArray WholeTable = "PRAGMA integrity_check(" + QuoteIdentifier(Table) + ")";
  const std::optional<QList<TPlainIndex>> Indexes = PlainIndexes(Db, Table);
  QByteArray MissingSql, RangeSql;
  if (Indexes && !HasColumnNamedRowid(Db, Table)) {
    try {
      MissingSql = RowCheckSql(Db, Table, *Indexes);
      RangeSql = RangeSumSql(Db, Table, *Indexes);
      SqliteStatement PreparedMissing(Db, MissingSql);
      SqliteStatement PreparedRanges(Db, RangeSql);
      for (const TPlainIndex& Index : *Indexes) SqliteStatement PreparedIndex(Db, IndexSumSql(Table, Index));
    } catch (const EDatabaseError&) {
      MissingSql.clear();
    }
  }
  if (MissingSql.isEmpty()) {
    Jobs.push_back({kWholeTable, [WholeTable](SqliteDatabase& Check) { return Rows(Check, WholeTable); }});
    return;
  }
  SqliteStatement Bounds(Db, "SELECT min(rowid), max(rowid) FROM " + QuoteIdentifier(Table));
  if (!Bounds.Step() || Bounds.ColumnType(0) == SQLITE_NULL) {
    Jobs.push_back(EntryCounts(Table, *Indexes));
    return;
  }
  auto Sums = std::make_shared<TEntrySums>(Table, *Indexes, MissingSql, Bounds.ColumnInt64(0), Bounds.ColumnInt64(1));
  // Unsigned, so that row ids spread over the whole 64-bit range do not overflow.
  const uint64_t Span = uint64_t(Sums->High) - uint64_t(Sums->Low);
  const uint64_t Ranges = std::clamp<uint64_t>(Span / kRowsPerRange, 1, uint64_t(Threads));
  const uint64_t Step = Span / Ranges + 1;
  for (uint64_t From = uint64_t(Sums->Low), Done = 0; Done <= Span; From += Step, Done += Step) {
    const uint64_t Last = std::min(Done + Step - 1, Span);
    Sums->OfRanges.emplace_back(size_t(Indexes->size()), 0);
    Jobs.push_back(RangeSum(Sums, RangeSql, Sums->OfRanges.size() - 1, Int64(From), Int64(uint64_t(Sums->Low) + Last)));
    if (Last == Span) break;
  }
  for (size_t Index = 0; Index < Sums->OfIndexes.size(); ++Index) Jobs.push_back(IndexSum(Sums, Index));
  Jobs.push_back(EntryCounts(Table, *Indexes));
  Summed.push_back(Sums);
}

// Called where a part of the check stopped on Db: damage SQLite met in the image is what
// the part found. Anything else (memory or another resource that failed, a statement
// SQLite refused) means the part could not be made, and is raised as it is: it tells
// nothing of the image, and is never to be taken for damage.
QStringList DamageOrRaise(const SqliteDatabase& Db) {
  try {
    throw;
  } catch (const EDatabaseFileError&) {
    throw;
  } catch (const EDatabaseError& E) {
    // A read the disk refused reaches SQLite as damage, and is none.
    RaiseIfFileFailed(Db);
    if (Db.SawDamage()) return {E.Message()};
    throw;
  }
}

// What is wrong where a table's entry sums disagree: the rows missing from its indexes;
// else an index whose count of entries is not wrong (Findings has those) holds entries
// that no row calls for.
QStringList DisagreementOf(const TOpenChecked& Open, const TEntrySums& Sums, const QStringList& Findings) {
  const QList<QByteArray> Disagreeing = Sums.Disagreeing();
  if (Disagreeing.isEmpty()) return {};
  SqliteDatabase Db;
  try {
    Open(Db);
    QStringList Found = MissingRows(Db, Sums.MissingSql, Sums.Indexes, Sums.Low, Sums.High);
    RaiseIfFileFailed(Db);
    if (!Found.isEmpty()) return Found;
  } catch (...) {
    return DamageOrRaise(Db);
  }
  QStringList Found;
  for (const QByteArray& Name : Disagreeing)
    if (!Findings.contains(WrongEntryCount(Name)))
      Found << QStringLiteral("index %1 holds entries no row of %2 has").arg(String::fromUtf8(Name), String::fromUtf8(Sums.Table));
  return Found;
}

// Runs a part of the check on Db (opened unless Unopened says why not): its findings go to
// Found, and where it could not be made, why to Unmade. A part whose connection met a failing
// read of the file could not be made, whatever it found: SQLite takes such a page for a
// damaged one. Nothing leaves the thread: what stops a part is its finding or its failure.
void RunPart(SqliteDatabase& Db, const std::exception_ptr& Unopened,
             const std::function<QStringList(SqliteDatabase& Db)>& Part, QStringList& Found, std::exception_ptr& Unmade) {
  try {
    if (Unopened) std::rethrow_exception(Unopened);
    QStringList Made = Part(Db);
    RaiseIfFileFailed(Db);
    Found = std::move(Made);
  } catch (...) {
    try {
      Found = DamageOrRaise(Db);
    } catch (...) {
      Unmade = std::current_exception();
    }
  }
}

// A connection for parts of the check: why it could not be opened goes to Unopened.
void OpenForParts(SqliteDatabase& Db, const TOpenChecked& Open, std::exception_ptr& Unopened) {
  try {
    Open(Db);
    AddEntrySum(Db);
  } catch (...) {
    Unopened = std::current_exception();
  }
}

// The parts of the check, with the tables' entry sums they fill; the damage met while
// reading the schema instead, where there is any.
QStringList PlanChecks(const TOpenChecked& Open, int Threads, std::vector<TCheckJob>& Jobs,
                       std::vector<std::shared_ptr<TEntrySums>>& Summed) {
  SqliteDatabase Plan;
  try {
    Open(Plan);
    AddEntrySum(Plan);
    QList<QByteArray> Tables;
    SqliteStatement List(Plan, "SELECT name FROM sqlite_master WHERE type='table' AND sql NOT LIKE 'CREATE VIRTUAL%'");
    while (List.Step()) Tables << List.ColumnText(0);
    for (const QByteArray& Table : Tables) PlanTable(Plan, Table, std::max(Threads, 1), Jobs, Summed);
    RaiseIfFileFailed(Plan);
  } catch (...) {
    return DamageOrRaise(Plan);
  }
  return {};
}

// What SQLite's full integrity check finds in the database Open opens, on up to Threads threads.
QStringList FindingsOf(const TOpenChecked& Open, int Threads, int MaxFindings) {
  // The structure of every page is one pass on one thread and the longest part: it starts
  // before the others are planned. Its findings are reported first.
  const std::function<QStringList(SqliteDatabase& Db)> Structure = [MaxFindings](SqliteDatabase& Db) {
    return Rows(Db, "PRAGMA quick_check(" + QByteArray::number(MaxFindings) + ")");
  };
  QStringList StructureFound;
  std::exception_ptr StructureUnmade;
  const auto CheckStructure = [&] {
    SqliteDatabase Db;
    std::exception_ptr Unopened;
    OpenForParts(Db, Open, Unopened);
    RunPart(Db, Unopened, Structure, StructureFound, StructureUnmade);
  };
  std::future<void> StructureChecked =
      Threads > 1 ? StartOrDefer(CheckStructure) : std::async(std::launch::deferred, CheckStructure);

  std::vector<TCheckJob> Jobs;
  std::vector<std::shared_ptr<TEntrySums>> Summed;
  const QStringList Unread = PlanChecks(Open, Threads, Jobs, Summed);
  // Damage in the schema is the finding; the structure's pass ends before the database may go.
  if (!Unread.isEmpty()) return Unread;

  std::vector<size_t> Order(Jobs.size());
  for (size_t i = 0; i < Order.size(); ++i) Order[i] = i;
  std::stable_sort(Order.begin(), Order.end(), [&Jobs](size_t a, size_t b) { return Jobs[a].Weight > Jobs[b].Weight; });
  std::vector<QStringList> Found(Jobs.size());
  // Of the parts that could not be made; raised once every thread has ended.
  std::vector<std::exception_ptr> Unmade(Jobs.size());
  std::atomic<size_t> Next{0};
  const auto Work = [&] {
    SqliteDatabase Db;
    std::exception_ptr Unopened;
    OpenForParts(Db, Open, Unopened);
    for (size_t At; (At = Next++) < Order.size();) RunPart(Db, Unopened, Jobs[Order[At]].Run, Found[Order[At]], Unmade[Order[At]]);
  };
  // One thread fewer: the structure's is one of them.
  RunAlsoOnHelpers(size_t(std::max(std::min(Threads - 1, int(Jobs.size())) - 1, 0)), Work);
  StructureChecked.get();
  Found.insert(Found.begin(), StructureFound);
  Unmade.insert(Unmade.begin(), StructureUnmade);
  QStringList Findings;
  for (const QStringList& Job : Found) Findings << Job;
  // Damage found stands even where another part could not be made; without any, an image
  // is sound only when every part was made.
  for (const std::exception_ptr& Failure : Unmade)
    if (Failure) {
      if (Findings.isEmpty()) std::rethrow_exception(Failure);
      return Findings.mid(0, MaxFindings);
    }
  // Naming a disagreement scans its table row by row: not once the findings are full.
  for (const std::shared_ptr<TEntrySums>& Sums : Summed) {
    if (Findings.size() >= MaxFindings) break;
    Findings << DisagreementOf(Open, *Sums, Findings);
  }
  return Findings.mid(0, MaxFindings);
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
  return FindingsOf([&Image](SqliteDatabase& Db) { OpenDatabaseImage(Db, Image); }, Threads, MaxFindings);
}

QStringList FileIntegrityFindings(const String& FileName, int Threads, int MaxFindings) {
  // Every connection reads its pages once: a small page cache serves as well as the
  // default one, which would keep 2 MB a connection while the check runs.
  const auto Open = [&FileName](SqliteDatabase& Db) {
    Db.Open(FileName, true);
    Db.Exec("PRAGMA cache_size=-256");
  };
  return FindingsOf(Open, Threads, MaxFindings);
}
