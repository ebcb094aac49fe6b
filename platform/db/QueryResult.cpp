#include "platform/db/QueryResult.h"
#include "platform/db/SqlText.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/WorkerThreads.h"
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace {

QByteArray WithRowId(const QByteArray& Sql) {
  qsizetype pos = 0;
  while (pos < Sql.size() && std::isspace(static_cast<unsigned char>(Sql[pos]))) ++pos;
  pos += 6;  // past SELECT
  return Sql.left(pos) + " _rowid_," + Sql.mid(pos);
}

bool IsSqlSpace(char C) { return std::isspace(static_cast<unsigned char>(C)); }
// Bytes of a non-ASCII character count as a word's, as its letters would.
bool IsSqlWordByte(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || (C & 0x80); }

// The word of SQL text that starts at From.
QByteArrayView WordAt(const QByteArray& Sql, qsizetype From) {
  qsizetype end = From;
  while (end < Sql.size() && IsSqlWordByte(Sql[end])) ++end;
  return QByteArrayView(Sql.constData() + From, end - From);
}

bool IsKeyword(QByteArrayView Word, const char* Keyword) { return Word.compare(Keyword, Qt::CaseInsensitive) == 0; }

// Past the quoted text or name that starts at From and ends with Close (doubled within a
// quoted text); From when it is never closed.
qsizetype PastQuoted(const QByteArray& Sql, qsizetype From, char Close) {
  for (qsizetype at = From + 1; at < Sql.size(); ++at) {
    if (Sql[at] != Close) continue;
    if (Close != ']' && at + 1 < Sql.size() && Sql[at + 1] == Close) {
      ++at;
      continue;
    }
    return at + 1;
  }
  return From;
}

Integer DeclaredSize(const QByteArray& Decl) {
  const qsizetype open = Decl.indexOf('(');
  if (open < 0) return 0;
  bool ok = false;
  const Integer size = Decl.mid(open + 1, Decl.indexOf(')', open) - open - 1).split(',').value(0).trimmed().toInt(&ok);
  return ok ? size : 0;
}

// Field type for a column: by its declared type, or for expressions by its first value.
TFieldType TypeOfColumn(const QByteArray& Decl, int FirstType, Int64 FirstInt, Integer& Size) {
  const QByteArray t = Decl.toUpper();
  Size = 0;
  auto has = [&](const char* word) { return t.contains(word); };
  if (!t.isEmpty()) {
    if (has("BOOL") || has("BIT") || has("YESNO")) return ftBoolean;
    if (has("SMALLINT") || has("TINYINT")) return ftSmallint;
    if (has("BIGINT") || has("INT8") || has("LARGEINT")) return ftLargeint;
    if (has("INT")) return ftInteger;
    if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
    if (has("DATE")) return ftDate;
    if (has("TIME")) return ftTime;
    if (has("CURRENCY") || has("MONEY")) return ftCurrency;
    if (has("DECIMAL") || has("NUMERIC")) return ftBCD;
    if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
    if (has("MEMO") || has("CLOB") || has("LONGTEXT") || has("NTEXT")) return ftMemo;
    if (has("CHAR") || has("TEXT") || has("STRING") || has("GUID")) {
      Size = DeclaredSize(Decl);
      if (Size <= 0) Size = 255;
      return ftWideString;
    }
    if (has("BLOB") || has("BINARY") || has("IMAGE") || has("OLE")) return ftBlob;
  }
  switch (FirstType) {
    case SQLITE_INTEGER:
      return FirstInt >= std::numeric_limits<Integer>::min() && FirstInt <= std::numeric_limits<Integer>::max()
                 ? ftInteger
                 : ftLargeint;
    case SQLITE_FLOAT: return ftFloat;
    case SQLITE_BLOB: return ftBlob;
    default:
      Size = 255;
      return ftWideString;
  }
}

bool IsDateType(TFieldType Type) { return Type == ftDate || Type == ftTime || Type == ftDateTime || Type == ftTimeStamp; }

// Column of the statement's row into store column StoreColumn of Row. False for a date
// column's text that is no date: the cell stays null.
bool ReadCell(const SqliteStatement& Stmt, int Column, TStoreKind Kind, bool Date, RecordStore& Store, TRowId Row,
              int StoreColumn) {
  sqlite3_value* const cell = Stmt.ColumnValue(Column);
  // A number is read first, and its type asked only when it reads as zero, as a null
  // does: most cells of a pay record hold a number or nothing.
  switch (Kind) {
    case TStoreKind::Integer: {
      const Int64 value = sqlite3_value_int64(cell);
      if (value != 0 || sqlite3_value_type(cell) != SQLITE_NULL) Store.SetInt(Row, StoreColumn, value);
      break;
    }
    case TStoreKind::Float: {
      const int type = Date ? sqlite3_value_type(cell) : SQLITE_FLOAT;
      if (type == SQLITE_TEXT) {
        TDateTime value = 0;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        if (!TryReadSqlDateTime(std::string_view(text, size_t(sqlite3_value_bytes(cell))), value)) return false;
        Store.SetFloat(Row, StoreColumn, value);
      } else if (type != SQLITE_NULL) {
        const double value = sqlite3_value_double(cell);
        if (value != 0 || sqlite3_value_type(cell) != SQLITE_NULL) Store.SetFloat(Row, StoreColumn, value);
      }
      break;
    }
    case TStoreKind::Bytes: {
      const int type = sqlite3_value_type(cell);
      if (type == SQLITE_NULL) break;
      const void* data = type == SQLITE_BLOB ? sqlite3_value_blob(cell) : sqlite3_value_text(cell);
      Store.SetBytes(Row, StoreColumn,
                     std::string_view(data ? static_cast<const char*>(data) : "", size_t(sqlite3_value_bytes(cell))));
      break;
    }
  }
  return true;
}

// Sql without the ORDER BY that ends it, where its order decides nothing but the order
// (no LIMIT or OFFSET follows): the rows read apart are added up, in any order, and
// sorting them would cost about as much as reading them. Sql itself otherwise.
QByteArray WithoutTrailingOrder(const QByteArray& Sql) {
  qsizetype orderAt = -1, depth = 0, at = 0;
  QByteArrayView previous;
  qsizetype previousAt = 0;
  while (at < Sql.size()) {
    const char c = Sql[at];
    if (IsSqlWordByte(c)) {
      const QByteArrayView word = WordAt(Sql, at);
      const qsizetype end = at + word.size();
      if (depth == 0) {
        if (IsKeyword(word, "BY") && IsKeyword(previous, "ORDER")) orderAt = previousAt;
        if (orderAt >= 0 && (IsKeyword(word, "LIMIT") || IsKeyword(word, "OFFSET"))) return Sql;
      }
      previous = word;
      previousAt = at;
      at = end;
      continue;
    }
    if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const qsizetype past = PastQuoted(Sql, at, c == '[' ? ']' : c);
      if (past == at) return Sql;
      at = past;
      continue;
    }
    if (c == '-' && at + 1 < Sql.size() && Sql[at + 1] == '-') return Sql;
    if (c == '/' && at + 1 < Sql.size() && Sql[at + 1] == '*') return Sql;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth < 0) return Sql;
    ++at;
  }
  return orderAt > 0 && depth == 0 ? Sql.left(orderAt) : Sql;
}

// Rows a block of a result read apart holds: few enough that its cells stay in the
// cache between their reading and their use, and that its memory is taken from the heap
// again and again rather than mapped anew for each block.
constexpr size_t RowsApartPerBlock = 128;

// Records read apart by one connection at least: a connection of its own costs about
// what reading a hundred records does.
constexpr Int64 RowsApartPerReader = 500;

}  // namespace

// Quoted text is left out, so that a value such as 'Union' is not taken for a keyword.
bool IsPlainSelect(const QByteArray& Sql) {
  // Its words outside quoted texts and names decide: SELECT first and then no DISTINCT, no
  // grouping and no compound.
  int words = 0;
  QByteArrayView previous;
  bool spaceOnly = false;  // since the previous word
  qsizetype at = 0;
  while (at < Sql.size()) {
    const char c = Sql[at];
    if (IsSqlWordByte(c)) {
      const QByteArrayView word = WordAt(Sql, at);
      const qsizetype end = at + word.size();
      if (words == 0 && (!IsKeyword(word, "SELECT") || end == Sql.size() || !IsSqlSpace(Sql[end]))) return false;
      if (words == 1 && IsKeyword(word, "DISTINCT")) return false;
      for (const char* Keyword : {"HAVING", "UNION", "INTERSECT", "EXCEPT"})
        if (IsKeyword(word, Keyword)) return false;
      if (IsKeyword(word, "BY") && spaceOnly && IsKeyword(previous, "GROUP")) return false;
      previous = word;
      spaceOnly = true;
      ++words;
      at = end;
      continue;
    }
    if (words == 0 && !IsSqlSpace(c)) return false;
    if (c == '\'' || c == '"' || c == '[') {
      const qsizetype past = PastQuoted(Sql, at, c == '[' ? ']' : c);
      if (past > at) {
        spaceOnly = false;
        at = past;
        continue;
      }
    }
    spaceOnly = spaceOnly && IsSqlSpace(c);
    ++at;
  }
  return words > 0;
}

TQueryRest::~TQueryRest() = default;

bool TQueryRest::Read(RecordStore& Rows, std::vector<Int64>& RowIds, std::vector<TUnreadableCell>& Unreadable,
                      size_t Limit) {
  SqliteStatement& Stmt = *FStatement;
  RecordStore& store = Rows;
  for (size_t n = 0; n < Limit; ++n) {
    const TRowId row = store.AddRow();
    if (FFirstColumn) RowIds.push_back(Stmt.ColumnInt64(0));
    for (size_t i = 0; i < FLoads.size(); ++i) {
      const TLoad& load = FLoads[i];
      // One damaged cell must not hide the rest of the result: it stays null and is
      // listed, so that whoever shows it can mark it.
      if (!ReadCell(Stmt, load.Column, load.Kind, load.Date, store, row, int(i)))
        Unreadable.push_back({row, FFirstColumn ? RowIds.back() : 0, int(i),
                              String::fromUtf8(Stmt.ColumnText(load.Column), qsizetype(Stmt.ColumnBytes(load.Column)))});
    }
    if (!Stmt.Step()) return false;
  }
  return true;
}

void TQueryRest::ReadAll(RecordStore& Rows, std::vector<Int64>& RowIds, std::vector<TUnreadableCell>& Unreadable) {
  if (!FStatement) return;
  Read(Rows, RowIds, Unreadable, std::numeric_limits<size_t>::max());
  // Finished: SQLite's read lock goes now, not when the data set closes.
  FWithRowId.reset();
  FPlain.reset();
  FStatement = nullptr;
}

bool TQueryRest::ReadColumnsApart(const SqliteDatabase& Db, const std::vector<int>& Columns,
                                  const TDataSet::TStoredBlockVisitor& Visit) const {
  // The statement names the columns it reads, so that SQLite reads no other cell of a row.
  QSet<QByteArray> names;
  for (const QByteArray& name : FNames) names.insert(name.toLower());
  if (names.size() != qsizetype(FNames.size())) return false;
  QByteArrayList read;
  for (const int column : Columns) read << QuoteIdentifier(FNames[size_t(column)]);
  const QByteArray rows = WithoutTrailingOrder(FSql);
  const QByteArray sql = "select " + (read.isEmpty() ? QByteArray("1") : read.join(',')) + " from (" + rows + ")";
  // Many records are read in slices at once, each but the first on a connection of its
  // own. Another connection sees only what is committed, so while Db has writes of its
  // own to commit, it reads them all.
  const QByteArray file = Db.FileName();
  Int64 records = 0;
  if (!file.isEmpty() && !Db.InTransaction()) {
    SqliteStatement count(Db, "select count(*) from (" + rows + ")");
    records = count.Step() ? count.ColumnInt64(0) : 0;
  }
  // The cores asked once: the count is read from the system's files on every call.
  static const Int64 cores = std::max(1u, std::thread::hardware_concurrency());
  const Int64 slices = std::clamp<Int64>(records / RowsApartPerReader, 1, cores);
  if (slices == 1) {
    SqliteStatement stmt(Db, sql);
    ReadBlocksApart(stmt, Columns, Visit);
    return true;
  }
  // The slices follow one another in the result's order, the last to its end; Visit
  // gets one block at a time.
  const auto slice = [&](Int64 Index) {
    const Int64 first = records * Index / slices, next = records * (Index + 1) / slices;
    return sql + " limit " + QByteArray::number(Index + 1 == slices ? Int64(-1) : next - first) + " offset " +
           QByteArray::number(first);
  };
  std::mutex visiting;
  const TDataSet::TStoredBlockVisitor visitInTurn = [&](const TStoredView& Block) {
    const std::lock_guard<std::mutex> lock(visiting);
    Visit(Block);
  };
  // Damage a slice's connection meets is Db's too, once every slice has ended.
  std::atomic<bool> damaged = false;
  const TScopeGuard noteDamage([&] {
    if (damaged) Db.NoteDamage();
  });
  std::vector<std::future<void>> helpers;
  for (Int64 index = 1; index < slices; ++index)
    helpers.push_back(StartOrDefer([&, index] {
      const SqliteDatabase::TReader reader = Db.BorrowReader();
      const TScopeGuard seen([&] {
        if (reader->SawDamage()) damaged = true;
      });
      SqliteStatement stmt(*reader, slice(index));
      ReadBlocksApart(stmt, Columns, visitInTurn);
    }));
  SqliteStatement first(Db, slice(0));
  ReadBlocksApart(first, Columns, visitInTurn);
  for (std::future<void>& helper : helpers) helper.get();
  return true;
}

void TQueryRest::ReadBlocksApart(SqliteStatement& Stmt, const std::vector<int>& Columns,
                                 const TDataSet::TStoredBlockVisitor& Visit) const {
  std::vector<TStoreKind> kinds;
  for (const TLoad& load : FLoads) kinds.push_back(load.Kind);
  RecordStore block;
  std::vector<TRowId> rows;
  for (bool more = Stmt.Step(); more;) {
    block.Reset(kinds);
    block.Reserve(RowsApartPerBlock);
    rows.clear();
    for (; more && rows.size() < RowsApartPerBlock; more = Stmt.Step()) {
      const TRowId row = block.AddRow();
      for (size_t k = 0; k < Columns.size(); ++k) {
        const TLoad& load = FLoads[size_t(Columns[k])];
        ReadCell(Stmt, int(k), load.Kind, load.Date, block, row, Columns[k]);
      }
      rows.push_back(row);
    }
    Visit(TStoredView{&block, rows});
  }
}

TQueryResult ReadQueryResult(const SqliteDatabase& Db, const QByteArray& Sql, bool PlainSelect, TComponent* Reader,
                             size_t FirstRows, std::unique_ptr<TQueryRest>* Rest) {
  if (Sql.isEmpty()) DatabaseError(QStringLiteral("CommandText does not return a result set"), Reader);
  std::unique_ptr<TQueryRest> reader(new TQueryRest);
  reader->FPlain = std::make_unique<SqliteStatement>(Db, Sql);
  SqliteStatement& plain = *reader->FPlain;
  const int columns = plain.ColumnCount();
  if (columns == 0) DatabaseError(QStringLiteral("CommandText does not return a result set"), Reader);

  QByteArray table;
  bool single = true;
  for (int c = 0; c < columns && single; ++c) {
    const QByteArray t = plain.ColumnTableName(c);
    if (t.isEmpty() || plain.ColumnOriginName(c).isEmpty() || (!table.isEmpty() && t != table)) single = false;
    else table = t;
  }
  std::unique_ptr<SqliteStatement>& withRowId = reader->FWithRowId;
  if (single && PlainSelect) {
    try {
      withRowId = std::make_unique<SqliteStatement>(Db, WithRowId(Sql));
      if (withRowId->ColumnCount() != columns + 1) withRowId.reset();
    } catch (const EDatabaseError&) {
      withRowId.reset();  // no rowid to write back by (a view, a join): the result stays read-only
    }
  }
  SqliteStatement& stmt = withRowId ? *withRowId : plain;
  const int first = withRowId ? 1 : 0;
  TQueryResult result;
  result.Table = withRowId ? table : QByteArray();

  struct TTableColumn {
    QByteArray Type;
    bool NotNull = false, HasDefault = false;
    int Pk = 0;
  };
  std::map<QByteArray, TTableColumn> tableColumns;
  int pkCount = 0;
  if (!result.Table.isEmpty()) {
    SqliteStatement pragma(Db, "PRAGMA table_info(" + QuoteIdentifier(result.Table) + ")");
    while (pragma.Step()) {
      TTableColumn info;
      info.Type = QByteArray(pragma.ColumnText(2)).toUpper();
      info.NotNull = pragma.ColumnInt64(3) != 0;
      info.HasDefault = pragma.ColumnType(4) != SQLITE_NULL;
      info.Pk = int(pragma.ColumnInt64(5));
      if (info.Pk > 0) ++pkCount;
      tableColumns[QByteArray(pragma.ColumnText(1)).toLower()] = info;
    }
  }

  const bool hasRow = stmt.Step();
  QSet<String> names;
  std::vector<TStoreKind> kinds;
  for (int i = 0; i < columns; ++i) {
    const int c = first + i;
    String name = String::fromUtf8(stmt.ColumnName(c));
    for (int n = 1; names.contains(name.toLower()); ++n) name = String::fromUtf8(stmt.ColumnName(c)) + QStringLiteral("_%1").arg(n);
    names.insert(name.toLower());
    TResultColumn column;
    column.Name = stmt.ColumnOriginName(c);
    const auto info = tableColumns.find(column.Name.toLower());
    const TTableColumn* tc = info == tableColumns.end() ? nullptr : &info->second;
    column.RowIdAlias = tc && tc->Pk == 1 && pkCount == 1 && tc->Type == "INTEGER";
    Integer size = 0;
    TFieldType type = TypeOfColumn(stmt.ColumnDeclType(c), hasRow ? stmt.ColumnType(c) : SQLITE_NULL,
                                   hasRow ? stmt.ColumnInt64(c) : 0, size);
    if (column.RowIdAlias) type = ftAutoInc;
    result.Fields.push_back({name, type, size, tc && tc->NotNull && !tc->HasDefault && !column.RowIdAlias});
    result.Columns.push_back(column);
    kinds.push_back(TDataSet::StoreKindOf(type));
  }
  result.Rows.Reset(kinds);
  if (!hasRow) return result;
  reader->FStatement = &stmt;
  reader->FFirstColumn = first;
  reader->FSql = Sql;
  for (int c = 0; c < columns; ++c) reader->FNames.push_back(stmt.ColumnName(first + c));
  for (size_t i = 0; i < result.Fields.size(); ++i) {
    const TFieldType type = result.Fields[i].Type;
    reader->FLoads.push_back({first + int(i), TDataSet::StoreKindOf(type), IsDateType(type)});
  }
  const bool partly = Rest && FirstRows > 0;
  if (reader->Read(result.Rows, result.RowIds, result.Unreadable, partly ? FirstRows : std::numeric_limits<size_t>::max()) && partly) {
    // The statement not used is let go; the other holds the place of the next row.
    (withRowId ? reader->FPlain : withRowId).reset();
    *Rest = std::move(reader);
  }
  return result;
}
