#include "platform/db/SqliteStatement.h"
#include "platform/db/SqliteFileError.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

// Whether SQLite gave up with Code because of what it read: a file that is no database,
// a damaged one, or one whose read failed.
bool MeansDamage(int Code) {
  switch (Code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR: return true;
    default: return false;
  }
}

}  // namespace

void SqliteDatabase::Open(const String& FileName, bool ReadOnly) {
  Close();
  FSawDamage = false;
  const QByteArray path = FileName.toUtf8();
  sqlite3* handle = nullptr;
  // A connection is used by one thread only, so SQLite need not lock around every call.
  const int rc = sqlite3_open_v2(path.constData(), &handle,
                                 (ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
  FHandle = handle;
  int check = rc;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(FHandle, 5000);
    // SQLite opens any file lazily; reading the schema now reports a file that is no
    // database at connect time instead of at the first query.
    check = sqlite3_exec(FHandle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (check != SQLITE_OK) {
    const String reason = FHandle ? String::fromUtf8(sqlite3_errmsg(FHandle)) : String::fromUtf8(sqlite3_errstr(rc));
    // Kept past the close below: the caller tells a file that is no sound database from
    // one it could not open at all.
    if (MeansDamage(check)) FSawDamage = true;
    const TScopeGuard closed([this] { Close(); });
    // A read the disk refused is told as such, not as a file that is no database.
    RaiseIfFileFailed(*this);
    throw EDatabaseError(QStringLiteral("Cannot open database \"%1\": %2").arg(FileName, reason));
  }
}

void SqliteDatabase::Close() {
  CloseReaders();
  if (FHandle) {
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
  }
}

QByteArray SqliteDatabase::FileName() const {
  const char* file = FHandle ? sqlite3_db_filename(FHandle, "main") : nullptr;
  return file ? QByteArray(file) : QByteArray();
}

void SqliteDatabase::Exec(const QByteArray& Sql) {
  if (!FHandle) throw EDatabaseError(QStringLiteral("Connection is not open"));
  if (sqlite3_exec(FHandle, Sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) RaiseLastError(Sql);
}

void SqliteDatabase::RaiseLastError(const QByteArray& Context) const {
  if (MeansDamage(sqlite3_errcode(FHandle))) FSawDamage = true;
  throw EDatabaseError(QStringLiteral("%1 [%2]").arg(String::fromUtf8(sqlite3_errmsg(FHandle)),
                                                      String::fromUtf8(Context)));
}

SqliteStatement::SqliteStatement(const SqliteDatabase& Db, const QByteArray& Sql, const QByteArray& Shown)
    : FDb(Db), FSql(Shown.isEmpty() ? Sql : Shown) {
  if (!Db.IsOpen()) throw EDatabaseError(QStringLiteral("Connection is not open"));
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(Db.Handle(), Sql.constData(), int(Sql.size()), &FStmt, &tail) != SQLITE_OK)
    Db.RaiseLastError(FSql);
  if (!FStmt) throw EDatabaseError(QStringLiteral("Empty statement [%1]").arg(String::fromUtf8(FSql)));
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(FStmt);
  FDb.RaiseLastError(FSql);
}

void SqliteStatement::Reset() {
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

void SqliteStatement::CheckBind(int Result) {
  if (Result != SQLITE_OK) FDb.RaiseLastError(FSql);
}

void SqliteStatement::BindNull(int Index) { CheckBind(sqlite3_bind_null(FStmt, Index)); }
void SqliteStatement::BindInt64(int Index, Int64 Value) { CheckBind(sqlite3_bind_int64(FStmt, Index, Value)); }
void SqliteStatement::BindDouble(int Index, double Value) { CheckBind(sqlite3_bind_double(FStmt, Index, Value)); }

void SqliteStatement::BindText(int Index, const QByteArray& Utf8) {
  CheckBind(sqlite3_bind_text(FStmt, Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::BindTextView(int Index, std::string_view Utf8) {
  // SQLite takes a null pointer for a null value; an empty view is an empty text.
  CheckBind(sqlite3_bind_text(FStmt, Index, Utf8.data() ? Utf8.data() : "", int(Utf8.size()), SQLITE_STATIC));
}

void SqliteStatement::BindBlob(int Index, const QByteArray& Bytes) {
  CheckBind(sqlite3_bind_blob(FStmt, Index, Bytes.constData(), int(Bytes.size()), SQLITE_TRANSIENT));
}

QByteArray SqliteStatement::ColumnDeclType(int Col) const {
  const char* s = sqlite3_column_decltype(FStmt, Col);
  return s ? QByteArray(s) : QByteArray();
}

QByteArray SqliteStatement::ColumnTableName(int Col) const {
  const char* s = sqlite3_column_table_name(FStmt, Col);
  return s ? QByteArray(s) : QByteArray();
}

QByteArray SqliteStatement::ColumnOriginName(int Col) const {
  const char* s = sqlite3_column_origin_name(FStmt, Col);
  return s ? QByteArray(s) : QByteArray();
}

QByteArray QuoteIdentifier(const QByteArray& Name) {
  QByteArray quoted = Name;
  quoted.replace('"', "\"\"");
  return '"' + quoted + '"';
}

SqliteSavepoint::~SqliteSavepoint() {
  if (!FDone && FDb.IsOpen())
    sqlite3_exec(FDb.Handle(), "ROLLBACK TO moli_write; RELEASE moli_write", nullptr, nullptr, nullptr);
}

void SqliteSavepoint::Commit() {
  FDb.Exec("RELEASE moli_write");
  FDone = true;
}
