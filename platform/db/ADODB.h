#pragma once
// The connection, data sets and command object the program talks to its database with,
// over SQLite. A data set on a single table is updatable: rows are written back by
// SQLite's rowid (for tables with an INTEGER PRIMARY KEY that is the key itself).
#include "platform/db/DB.h"
#include "platform/db/QueryResult.h"
#include "platform/db/SqliteStatement.h"
#include <QStringList>
#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <optional>

class TCustomADODataSet;

enum TCursorLocation { clUseServer, clUseClient };
enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum TAffectRecords { arCurrent, arFiltered, arAll, arAllChapters };

class TADOConnection : public TComponent {
public:
  explicit TADOConnection(TComponent* AOwner = nullptr);
  ~TADOConnection() override;

  // "Data Source=<database file>;..." — with "Mode=Read" the database is only read;
  // other keys are accepted and ignored.
  const String& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const String& Value);
  bool Connected() const { return FDb.IsOpen(); }
  void SetConnected(bool Value);
  // Raises EDatabaseError naming the file and the reason when the database cannot be opened.
  void Open();
  // Closes the data sets that use the connection first.
  void Close();
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;

  // The open database, to read; opens it first.
  SqliteDatabase& Database();
  // The open database, for statements that may change it: runs OnFirstWrite first.
  SqliteDatabase& DatabaseForWriting();
  // Runs every statement of Sql (as statements that may change the database); returns
  // the rows the last one changed.
  Integer ExecuteSql(const String& Sql);

  // Runs once, before the first statement that may change the database (a command, a
  // transaction, rows written back); it is cleared first, and reads do not wait for it.
  // So a check of the file made on a connection of its own can go on while the file is
  // read. When it closes the connection, that statement fails as on a closed connection.
  TNotifyEvent OnFirstWrite;

  // Starts reading the rows of each statement of Statements, in their order and in one
  // read transaction, on a connection of its own, on another thread, each for the next
  // data set of this connection that opens on the same text: the program can go on
  // building while the rows are read. A data set takes the rows only when nothing was
  // written to the database since they were read; else it reads them itself, as it does
  // where its statement failed. The first data set to take rows waits until every
  // statement is read. A later call replaces an earlier one; the connection is opened
  // first. The other connection sees only the file: the statements must not read this
  // connection's temporary tables.
  void ReadAhead(const QStringList& Statements);
  // Waits until the rows being read ahead are read. Statements that may change the
  // database wait so first, rather than for the reading connection's lock to go.
  void FinishReadAhead();

private:
  friend class TCustomADODataSet;
  struct TReadAhead {
    std::vector<QByteArray> Statements;
    // The connection the rows are read on; asked again when they are taken.
    std::shared_ptr<SqliteDatabase> Reader;
    // Each statement's rows (none where it failed), with the data version they were read
    // at; once waited for, in Rows and Version, where each statement's rows are taken.
    std::future<std::pair<std::vector<std::optional<TQueryResult>>, Int64>> Reading;
    std::vector<std::optional<TQueryResult>> Rows;
    Int64 Version = -1;
    std::vector<bool> Taken;
  };
  // Reads the rows its data sets have still to read.
  void FinishDataSetReads();
  // The rows ReadAhead read of Sql, waited for, when they still hold; Sql's rows are used
  // up either way, and the read-ahead with the last of them.
  std::optional<TQueryResult> TakeReadAhead(const QByteArray& Sql);
  void DropReadAhead();

  String FConnectionString;
  bool FLoginPrompt = false;
  SqliteDatabase FDb;
  std::vector<TCustomADODataSet*> FDataSets;
  std::unique_ptr<TReadAhead> FReadAhead;
};

class TCustomADODataSet : public TDataSet {
public:
  explicit TCustomADODataSet(TComponent* AOwner = nullptr);
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  TCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TCursorType Value) { FCursorType = Value; }
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType Value);
  TCursorLocation CursorLocation() const { return FCursorLocation; }
  void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }

  // Open, updatable (one base table) and not read-only.
  bool CanModify() const override;

  // Rows read when the data set opens; the rest are read when the program is next idle,
  // or at once when something needs them (see TDataSet::AllRowsFetched), and a
  // statement that may change the database on the connection waits for them first. 0,
  // the default, reads every row on open.
  Integer FirstFetchRows() const { return FFirstFetchRows; }
  void SetFirstFetchRows(Integer Value) { FFirstFetchRows = std::max<Integer>(Value, 0); }

  // Batch-optimistic: writes the pending inserts, changes and deletes (of the current row
  // only with arCurrent) in one transaction. On failure nothing is written, the rows stay
  // pending and the error is raised.
  void UpdateBatch(TAffectRecords AffectRecords = arAll);
  // UpdateBatch in two steps, for a caller that writes several data sets in a
  // transaction of its own: WriteBatch writes the pending rows but keeps them
  // pending, so after a rollback every change is still there to write again;
  // AcceptBatch, once the caller committed, marks what was written as stored.
  void WriteBatch(TAffectRecords AffectRecords = arAll);
  void AcceptBatch();
  // Drops every pending change: edited rows get their original values back, deleted
  // rows return, inserted rows go.
  void CancelBatch();
  // Rows with changes not yet written.
  Integer PendingCount() const;
  // Cells read as null because the stored value does not fit their field (text that is
  // no date in a date column), in reading order; until the data set closes. Reads the
  // rows still to come first.
  const std::vector<TUnreadableCell>& UnreadableCells() const;
  // The cell of Field in the row field reads show, when it was such a cell; else null.
  const TUnreadableCell* UnreadableCell(const TField* Field) const;
  // Reads the result again, only the columns asked for, beside the rows still to read.
  bool ReadColumnsApart(const std::vector<int>& Columns, const TStoredBlockVisitor& Visit) const override;

protected:
  const String& CommandTextValue() const { return FCommandText; }
  void SetCommandTextValue(const String& Value);
  void InternalOpen() override;
  void InternalClose() override;
  void InternalPost(TRowId Row, bool Inserted) override;
  void InternalDelete(TRowId Row) override;
  void InternalForget(TRowId Row) override;
  void InternalFetchAll() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TADOConnection* CheckConnection();

private:
  friend class TADOConnection;
  class TWriter;

  void DetachConnection();
  // The result column that is the table's INTEGER PRIMARY KEY, -1 when none is shown.
  int KeyColumn() const;
  Int64& RowIdOf(TRowId Row);

  TADOConnection* FConnection = nullptr;
  String FCommandText;
  TCursorType FCursorType = ctKeyset;
  TADOLockType FLockType = ltOptimistic;
  TCursorLocation FCursorLocation = clUseClient;
  Integer FFirstFetchRows = 0;
  std::unique_ptr<TQueryRest> FRest;  // the rows still to read

  QByteArray FTable;  // empty when the result is not updatable
  std::vector<TResultColumn> FColumns;
  std::vector<Int64> FRowIds;
  std::map<TRowId, TRowId> FOriginals;  // changed row -> hidden copy of its values as read
  std::vector<TUnreadableCell> FUnreadable;
  // Rows the last WriteBatch wrote, and the rowids SQLite gave them, until AcceptBatch.
  std::vector<TRowId> FWrittenRows;
  std::vector<std::pair<TRowId, Int64>> FWrittenIds;
};

class TADOQuery : public TCustomADODataSet {
public:
  explicit TADOQuery(TComponent* AOwner = nullptr);
  ~TADOQuery() override;
  TStrings* SQL() const { return FSQL.get(); }
  // Runs the SQL text as a statement without a result; returns the rows changed.
  Integer ExecSQL();
protected:
  void InternalOpen() override;
private:
  std::unique_ptr<TStringList> FSQL;
};

class TADODataSet : public TCustomADODataSet {
public:
  explicit TADODataSet(TComponent* AOwner = nullptr) : TCustomADODataSet(AOwner) {}
  const String& CommandText() const { return CommandTextValue(); }
  void SetCommandText(const String& Value) { SetCommandTextValue(Value); }
};

class TADOCommand : public TComponent {
public:
  explicit TADOCommand(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TADOCommand() override;
  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  const String& CommandText() const { return FCommandText; }
  void SetCommandText(const String& Value) { FCommandText = Value; }
  // Runs the statement; returns the rows it changed.
  Integer Execute();
protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
private:
  TADOConnection* FConnection = nullptr;
  String FCommandText;
};
