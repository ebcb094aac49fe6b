#pragma once
// A statement's columns and rows read into memory, apart from any data set: a data set
// opens on it, and a connection can have one read on another thread meanwhile.
#include "platform/db/DB.h"
#include "platform/db/SqliteStatement.h"
#include <memory>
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

// The rows of a result still to be read: its statement stays open on the next row, and
// so keeps SQLite's read lock on the file, until every row is read or this goes.
class TQueryRest {
public:
  ~TQueryRest();
  TQueryRest(const TQueryRest&) = delete;
  TQueryRest& operator=(const TQueryRest&) = delete;
  // Appends every remaining row to the rows, row ids and unreadable cells of the result
  // read so far, as the first ones were read: Rows must hold no other rows (its next row
  // id is the next row's), and RowIds one per row when the result is updatable.
  void ReadAll(RecordStore& Rows, std::vector<Int64>& RowIds, std::vector<TUnreadableCell>& Unreadable);
  // The cells of the fields Columns of every row of the result, read by a statement of
  // their own on Db (the rows still to read stay where they are), as ReadAll would store
  // them: handed to Visit a block at a time, in no set order, and on other threads too
  // (one call at a time) where many records are read at once on connections of their
  // own. False when the result's columns cannot be named apart (two alike); raises as
  // reading the rows does.
  bool ReadColumnsApart(const SqliteDatabase& Db, const std::vector<int>& Columns,
                        const TDataSet::TStoredBlockVisitor& Visit) const;

private:
  friend TQueryResult ReadQueryResult(const SqliteDatabase&, const QByteArray&, bool, TComponent*, size_t,
                                      std::unique_ptr<TQueryRest>*);
  struct TLoad {
    int Column;
    TStoreKind Kind;
    bool Date;
  };
  TQueryRest() = default;
  // The cells of Columns of Stmt's rows (a column each, in order), a block at a time.
  void ReadBlocksApart(SqliteStatement& Stmt, const std::vector<int>& Columns,
                       const TDataSet::TStoredBlockVisitor& Visit) const;
  // Reads rows from the current one on, up to Limit of them; false once none remain.
  bool Read(RecordStore& Rows, std::vector<Int64>& RowIds, std::vector<TUnreadableCell>& Unreadable, size_t Limit);

  QByteArray FSql;
  std::vector<QByteArray> FNames;  // the result's column names, as SQLite gives them
  std::unique_ptr<SqliteStatement> FPlain, FWithRowId;
  SqliteStatement* FStatement = nullptr;
  int FFirstColumn = 0;
  std::vector<TLoad> FLoads;
};

// Reads the rows of Sql from Db, on any thread. PlainSelect is IsPlainSelect(Sql), asked
// by the caller on its own thread: its patterns are shared. Failures are raised as
// DatabaseError with Reader's name; Reader is only named, so it may be null. With
// FirstRows and Rest, only the first FirstRows rows are read and Rest takes the others
// when there are more.
TQueryResult ReadQueryResult(const SqliteDatabase& Db, const QByteArray& Sql, bool PlainSelect, TComponent* Reader,
                             size_t FirstRows = 0, std::unique_ptr<TQueryRest>* Rest = nullptr);
