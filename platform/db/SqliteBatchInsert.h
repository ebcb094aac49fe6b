#pragma once
// Many rows into one table, each statement run inserting a batch of them: one
// insert of many rows costs SQLite far less than as many inserts of one (the
// statement's set-up and a table's key sequence are paid once per batch).
// The rows wait in memory until their batch is full; texts are copied, so the
// caller's bytes need only last until the row is added.
#include "platform/db/SqliteStatement.h"
#include <QList>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSqliteBatchInsert {
public:
  // Rows of Columns into Table on Db; the statements are prepared when first run.
  TSqliteBatchInsert(SqliteDatabase& Db, const QByteArray& Table, const QList<QByteArray>& Columns);
  ~TSqliteBatchInsert();
  TSqliteBatchInsert(const TSqliteBatchInsert&) = delete;
  TSqliteBatchInsert& operator=(const TSqliteBatchInsert&) = delete;

  // The values of the row being made, by place in Columns; a value not set is null.
  void SetDouble(int Column, double Value);
  void SetText(int Column, std::string_view Utf8);
  // Ends the row being made; a full batch is written. Raises when the
  // database refuses a row of it.
  void AddRow();
  // Writes the rows still waiting. Raises as AddRow does.
  void Flush();

private:
  struct TCell {
    enum TKind : quint8 { ckNull, ckDouble, ckText } Kind = ckNull;
    double Number = 0;
    size_t TextAt = 0;  // in FText
    size_t TextLength = 0;
  };
  TCell& Cell(int Column) { return FCells[FWaiting * size_t(FColumnCount) + size_t(Column)]; }
  std::unique_ptr<SqliteStatement> Make(size_t Rows) const;
  // The statement inserting Rows rows, made once.
  SqliteStatement& Statement(size_t Rows);
  void Write();

  SqliteDatabase& FDb;
  QByteArray FTable;
  QList<QByteArray> FColumns;
  int FColumnCount;
  size_t FBatchRows;
  std::vector<TCell> FCells;  // the waiting rows and the one being made
  std::string FText;          // their texts' bytes
  size_t FWaiting = 0;
  std::unique_ptr<SqliteStatement> FFull;  // a full batch
  std::unique_ptr<SqliteStatement> FRest;  // the last rows, fewer
  size_t FRestRows = 0;
};
