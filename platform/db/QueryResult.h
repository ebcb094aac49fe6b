#pragma once
// A statement's columns and rows read into memory, apart from any data set: a data set
// opens on it, and a connection can have one read on another thread meanwhile.
#include "platform/db/DB.h"
#include "platform/db/SqliteStatement.h"
#include <vector>

struct TResultField {
  String Name;  // unique in the result, without case
  TFieldType Type = ftUnknown;
  Integer Size = 0;
  bool Required = false;
};

// Where a result column is written back to, when the result is updatable.
struct TResultColumn {
  QByteArray Name;  // column in the base table
  bool RowIdAlias = false;
};

// A cell whose stored value its field cannot hold (text that is no date in a date
// column): it reads as null, and the data set can say which it was.
struct TUnreadableCell {
  TRowId Row = 0;
  Int64 RowId = 0;  // SQLite's rowid of the row, when the result is updatable
  int Field = 0;    // index in Fields
  String Text;      // the value as stored
};

struct TQueryResult {
  std::vector<TResultField> Fields;
  std::vector<TResultColumn> Columns;
  QByteArray Table;  // empty when the result is not updatable
  RecordStore Rows;  // a store column per field
  std::vector<Int64> RowIds;  // per row, when Table is set
  std::vector<TUnreadableCell> Unreadable;  // in reading order
};

// Whether a statement is a plain single-table SELECT, which keeps its row count when the
// rowid is added to it.
bool IsPlainSelect(const QByteArray& Sql);

// Reads every row of Sql from Db, on any thread. PlainSelect is IsPlainSelect(Sql), asked
// by the caller on its own thread: its patterns are shared. Failures are raised as
// DatabaseError with Reader's name; Reader is only named, so it may be null.
TQueryResult ReadQueryResult(const SqliteDatabase& Db, const QByteArray& Sql, bool PlainSelect, TComponent* Reader);
