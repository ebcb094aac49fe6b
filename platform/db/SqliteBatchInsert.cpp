/*
 * Queues rows of double, text or null cells and inserts them with multi-row INSERT statements of
 * up to FBatchRows rows. The setters fill the cells of the waiting rows, AddRow closes a row and
 * writes once the batch is full, and Flush writes a shorter last batch. Full batches reuse one
 * cached statement, while a shorter batch gets its own, rebuilt only when its row count changes.
 */
#include "platform/db/SqliteBatchInsert.h"
#include <algorithm>

namespace {

// Beyond a few dozen rows a batch saves little more, and its statement only grows.
constexpr size_t MostBatchRows = 64;

}  // namespace

TSqliteBatchInsert::TSqliteBatchInsert(SqliteDatabase& Db, const QByteArray& Table, const QList<QByteArray>& Columns)
    : FDb(Db), FTable(Table), FColumns(Columns), FColumnCount(int(Columns.size())) {
  // Passing -1 to sqlite3_limit reads the connection's limit on bound parameters without changing
  // it.
  const size_t Variables = size_t(std::max(1, sqlite3_limit(FDb.Handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1)));
  // Rows per batch are that limit divided by the column count, kept within 1 and MostBatchRows:
  // 999 parameters and 20 columns give 49 rows.
  FBatchRows = std::clamp(Variables / size_t(std::max(1, FColumnCount)), size_t(1), MostBatchRows);
  FCells.resize(FBatchRows * size_t(FColumnCount));
}

TSqliteBatchInsert::~TSqliteBatchInsert() = default;

void TSqliteBatchInsert::SetDouble(int Column, double Value) {
  TCell& C = Cell(Column);
  C.Kind = TCell::ckDouble;
  C.Number = Value;
}

void TSqliteBatchInsert::SetText(int Column, std::string_view Utf8) {
  TCell& C = Cell(Column);
  C.Kind = TCell::ckText;
  // Text is kept as an offset and length into one shared buffer, so growing the buffer leaves
  // earlier cells valid.
  C.TextAt = FText.size();
  C.TextLength = Utf8.size();
  FText.append(Utf8);
}

void TSqliteBatchInsert::AddRow() {
  if (++FWaiting == FBatchRows) Write();
}

void TSqliteBatchInsert::Flush() {
  if (FWaiting > 0) Write();
}

std::unique_ptr<SqliteStatement> TSqliteBatchInsert::Make(size_t Rows) const {
  QByteArray Names, Row;
  for (const QByteArray& Column : FColumns) {
    Names += (Names.isEmpty() ? "" : ",") + QuoteIdentifier(Column);
    Row += Row.isEmpty() ? "(?" : ",?";
  }
  Row += ')';
  const QByteArray Insert = "INSERT INTO " + QuoteIdentifier(FTable) + " (" + Names + ") VALUES ";
  QByteArray Marks = Row;
  // For two rows of columns a and b this gives INSERT INTO t (a,b) VALUES (?,?),(?,?), with the
  // identifiers quoted.
  for (size_t r = 1; r < Rows; ++r) Marks += ',' + Row;
  // A failure names the statement as it inserts one row: the marks of many would bury the message.
  return std::make_unique<SqliteStatement>(FDb, Insert + Marks, Insert + Row);
}

SqliteStatement& TSqliteBatchInsert::Statement(size_t Rows) {
  if (Rows == FBatchRows) {
    if (!FFull) FFull = Make(Rows);
    return *FFull;
  }
  if (!FRest || FRestRows != Rows) {
    FRest = Make(Rows);
    FRestRows = Rows;
  }
  return *FRest;
}

void TSqliteBatchInsert::Write() {
  SqliteStatement& Insert = Statement(FWaiting);
  Insert.Reset();
  const size_t Cells = FWaiting * size_t(FColumnCount);
  // Cell i is bound to parameter i + 1, matching the marks row by row: with 3 columns, row 1's
  // column 2 is cell 5, parameter 6. Null cells get no bind call.
  for (size_t i = 0; i < Cells; ++i) {
    const TCell& C = FCells[i];
    switch (C.Kind) {
      case TCell::ckNull: break;
      case TCell::ckDouble: Insert.BindDouble(int(i) + 1, C.Number); break;
      case TCell::ckText: Insert.BindTextView(int(i) + 1, std::string_view(FText).substr(C.TextAt, C.TextLength)); break;
    }
  }
  Insert.Execute();
  // Clearing runs only after Execute returns, so a failed write leaves the rows queued.
  std::fill(FCells.begin(), FCells.begin() + std::ptrdiff_t(Cells), TCell());
  FText.clear();
  FWaiting = 0;
}
