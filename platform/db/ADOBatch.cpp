// Writing rows back: at once on Post and Delete (optimistic locking), or collected until
// UpdateBatch (batch-optimistic). Every value is bound as a parameter, never spliced.
#include "platform/db/ADODB.h"
#include "platform/db/SqlText.h"

// Builds the INSERT, UPDATE and DELETE statements for the data set's table and binds each value by
// position. It holds references to the data set and database, so it must not outlive either of
// them.
class TCustomADODataSet::TWriter {
public:
  TWriter(TCustomADODataSet& DataSet, SqliteDatabase& Db) : FDs(DataSet), FDb(Db) {}

  // Returns the rowid SQLite gave the new row.
  Int64 Insert(TRowId Row) {
    // These are the indices of the columns that get a value. Their order fixes the order of both
    // the column list and the parameters.
    std::vector<int> bound;
    for (int col = 0; col < int(FDs.FColumns.size()); ++col)
      if (!FDs.Store().IsNull(Row, col)) bound.push_back(col);  // a null is left to the column's default
    // For example, with four columns where 1 and 3 are null, bound is {0,2} and the text is INSERT
    // INTO t (a,c) VALUES (?,?). Every later row with the same null pattern reuses that statement.
    SqliteStatement& stmt = StatementFor(FInserts, bound, [&]() -> QByteArray {
      // When every column is null there are no parameters, so the bind loop below does nothing.
      if (bound.empty()) return "INSERT INTO " + QuoteIdentifier(FDs.FTable) + " DEFAULT VALUES";
      QByteArray columns, marks;
      for (const int col : bound) {
        columns += (columns.isEmpty() ? "" : ",") + QuoteIdentifier(FDs.FColumns[size_t(col)].Name);
        marks += marks.isEmpty() ? "?" : ",?";
      }
      return "INSERT INTO " + QuoteIdentifier(FDs.FTable) + " (" + columns + ") VALUES (" + marks + ")";
    });
    // SQLite parameters count from 1, so the i-th bound column goes to parameter i+1.
    for (size_t i = 0; i < bound.size(); ++i) Bind(stmt, int(i) + 1, Row, bound[i]);
    stmt.Execute();
    // The rowid is read straight after Execute, before any other insert on this database can
    // replace it.
    return FDb.LastInsertRowId();
  }

  // Writes the columns that differ from Original; returns the new rowid when the key
  // itself changed, else 0.
  Int64 Update(TRowId Row, TRowId Original) {
    std::vector<int> bound;
    Int64 newRowId = 0;
    for (int col = 0; col < int(FDs.FColumns.size()); ++col) {
      // Columns that equal the original are left out, so only changed values are written.
      if (FDs.Store().SameValue(Row, Original, col)) continue;
      bound.push_back(col);
      // A new rowid is reported only when the rowid alias column changed to a non-null value. A
      // change to null leaves the result at 0.
      if (FDs.FColumns[size_t(col)].RowIdAlias && !FDs.Store().IsNull(Row, col)) newRowId = FDs.Store().GetInt(Row, col);
    }
    // If nothing differs, no statement runs and 0 means the rowid is unchanged.
    if (bound.empty()) return 0;
    SqliteStatement& stmt = StatementFor(FUpdates, bound, [&]() -> QByteArray {
      QByteArray assignments;
      for (const int col : bound)
        assignments += (assignments.isEmpty() ? "" : ",") + QuoteIdentifier(FDs.FColumns[size_t(col)].Name) + "=?";
      return "UPDATE " + QuoteIdentifier(FDs.FTable) + " SET " + assignments + " WHERE _rowid_=?";
    });
    for (size_t i = 0; i < bound.size(); ++i) Bind(stmt, int(i) + 1, Row, bound[i]);
    // The WHERE parameter comes after the SET ones: with two assignments it is parameter 3. It
    // uses the rowid the row was read with, even when the key is being changed.
    stmt.BindInt64(int(bound.size()) + 1, FDs.RowIdOf(Row));
    stmt.Execute();
    // No changed row means nothing matched the old rowid, which is reported as an error.
    if (FDb.Changes() == 0) NotFound("updating");
    return newRowId;
  }

  void Delete(TRowId Row) {
    SqliteStatement& stmt = Prepare("DELETE FROM " + QuoteIdentifier(FDs.FTable) + " WHERE _rowid_=?");
    stmt.BindInt64(1, FDs.RowIdOf(Row));
    stmt.Execute();
    if (FDb.Changes() == 0) NotFound("deleting");
  }

private:
  // Declared noreturn, so callers rely on Error to throw rather than return.
  [[noreturn]] void NotFound(const char* Action) {
    FDs.Error(QStringLiteral("Row cannot be located for %1; it may have been changed or deleted since it was read")
                  .arg(QLatin1String(Action)));
  }

  // Batches repeat the same few statements, so each is prepared once.
  SqliteStatement& Prepare(const QByteArray& Sql) {
    // The SQL text is the cache key. Entries are never erased, so references handed out stay valid
    // for the writer's lifetime.
    auto it = FCache.find(Sql);
    if (it == FCache.end()) it = FCache.emplace(Sql, std::make_unique<SqliteStatement>(FDb, Sql)).first;
    it->second->Reset();
    return *it->second;
  }

  using TStatementsByColumns = std::map<std::vector<int>, SqliteStatement*>;

  // The statement of a set of columns, its text made once per set: the rows of a large
  // batch mostly fill, or change, the same columns.
  template <typename MakeSql>
  SqliteStatement& StatementFor(TStatementsByColumns& Made, const std::vector<int>& Bound, MakeSql Sql) {
    // A lookup by column set skips building the SQL text. The stored pointer refers into FCache,
    // which keeps the statement alive.
    if (const auto it = Made.find(Bound); it != Made.end()) {
      it->second->Reset();
      return *it->second;
    }
    SqliteStatement& stmt = Prepare(Sql());
    // FInserts and FUpdates are kept apart because the same column set yields different SQL for
    // each.
    Made.emplace(Bound, &stmt);
    return stmt;
  }

  void Bind(SqliteStatement& Stmt, int Index, TRowId Row, int Col) {
    const RecordStore& store = FDs.Store();
    // Null is checked before the storage kind, so a null of any type binds as NULL.
    if (store.IsNull(Row, Col)) return Stmt.BindNull(Index);
    const TFieldType type = FDs.FieldDefs()->Items(Col)->DataType();
    // The storage kind chooses the getter and the field type refines it. Date and time floats
    // become text via SqlDateTimeText; bytes of the listed text types bind as text, and all other
    // bytes as a blob.
    switch (store.Kind(Col)) {
      case TStoreKind::Integer: return Stmt.BindInt64(Index, store.GetInt(Row, Col));
      case TStoreKind::Float:
        switch (type) {
          case ftDate: return Stmt.BindText(Index, SqlDateTimeText(store.GetFloat(Row, Col), TSqlDateTimePart::Date));
          case ftTime: return Stmt.BindText(Index, SqlDateTimeText(store.GetFloat(Row, Col), TSqlDateTimePart::Time));
          case ftDateTime:
          case ftTimeStamp:
            return Stmt.BindText(Index, SqlDateTimeText(store.GetFloat(Row, Col), TSqlDateTimePart::DateTime));
          default: return Stmt.BindDouble(Index, store.GetFloat(Row, Col));
        }
      case TStoreKind::Bytes: {
        const std::string_view bytes = store.GetBytes(Row, Col);
        const QByteArray data(bytes.data(), qsizetype(bytes.size()));
        if (type == ftMemo || type == ftFmtMemo || type == ftWideString || type == ftString || type == ftFixedChar ||
            type == ftGuid || type == ftOraClob)
          return Stmt.BindText(Index, data);
        return Stmt.BindBlob(Index, data);
      }
    }
  }

  TCustomADODataSet& FDs;
  SqliteDatabase& FDb;
  std::map<QByteArray, std::unique_ptr<SqliteStatement>> FCache;
  TStatementsByColumns FInserts;
  TStatementsByColumns FUpdates;
};

// Returns the first column marked as the rowid alias, or -1 when there is none.
int TCustomADODataSet::KeyColumn() const {
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].RowIdAlias) return int(i);
  return -1;
}

void TCustomADODataSet::InternalPost(TRowId Row, bool Inserted) {
  // In batch mode nothing is written here; the row is only marked. On the first edit of an
  // unchanged row, the pre-edit snapshot is copied into a hidden store row and recorded in
  // FOriginals. Rows already Modified or Inserted keep their earlier original.
  if (FLockType == ltBatchOptimistic) {
    if (Inserted) {
      Store().SetState(Row, TRowState::Inserted);
    } else if (Store().State(Row) == TRowState::Unchanged) {
      const TRowId original = AddStoreRow();
      SetHidden(original, true);
      Store().CopyRow(*EditSnapshot(), original);
      FOriginals[Row] = original;
      Store().SetState(Row, TRowState::Modified);
    }
    return;
  }
  TWriter writer(*this, CheckConnection()->DatabaseForWriting());
  const int keyCol = KeyColumn();
  if (Inserted) {
    const Int64 id = writer.Insert(Row);
    // The in-memory row takes SQLite's rowid, and the key column is set to match it when there is
    // one.
    RowIdOf(Row) = id;
    if (keyCol >= 0) Store().SetInt(Row, keyCol, id);
  } else if (const Int64 id = writer.Update(Row, *EditSnapshot())) {
    RowIdOf(Row) = id;
  }
}

void TCustomADODataSet::InternalDelete(TRowId Row) {
  if (FLockType == ltBatchOptimistic) {
    // A row never written needs no statement: it just goes.
    Store().SetState(Row, Store().State(Row) == TRowState::Inserted ? TRowState::Unchanged : TRowState::Deleted);
    return;
  }
  TWriter writer(*this, CheckConnection()->DatabaseForWriting());
  writer.Delete(Row);
}

void TCustomADODataSet::InternalForget(TRowId Row) { Store().SetState(Row, TRowState::Unchanged); }

Integer TCustomADODataSet::PendingCount() const {
  Integer count = 0;
  for (TRowId row = 0; row < Store().RowSlots(); ++row)
    if (Store().State(row) != TRowState::Unchanged) ++count;
  return count;
}

// If WriteBatch throws, AcceptBatch is skipped and the memory copy keeps its pending states.
void TCustomADODataSet::UpdateBatch(TAffectRecords AffectRecords) {
  WriteBatch(AffectRecords);
  AcceptBatch();
}

void TCustomADODataSet::WriteBatch(TAffectRecords AffectRecords) {
  // These are cleared first, so a failed or empty write leaves AcceptBatch nothing to apply.
  FWrittenRows.clear();
  FWrittenIds.clear();
  CheckActive();
  CheckBrowseMode();
  std::vector<TRowId> pending;
  if (AffectRecords == arCurrent) {
    TRowId row = 0;
    if (CurrentRow(row) && Store().State(row) != TRowState::Unchanged) pending.push_back(row);
  } else {
    for (TRowId row = 0; row < Store().RowSlots(); ++row)
      if (Store().State(row) != TRowState::Unchanged) pending.push_back(row);
  }
  if (pending.empty()) return;

  SqliteDatabase& db = CheckConnection()->DatabaseForWriting();
  std::vector<std::pair<TRowId, Int64>> newIds;
  {
    // Commit is reached only after every pending row has been written; an exception skips it.
    SqliteSavepoint savepoint(db);
    TWriter writer(*this, db);
    for (TRowId row : pending) {
      switch (Store().State(row)) {
        case TRowState::Deleted: writer.Delete(row); break;
        case TRowState::Modified:
          // at() throws if a Modified row has no recorded original.
          if (const Int64 id = writer.Update(row, FOriginals.at(row))) newIds.emplace_back(row, id);
          break;
        case TRowState::Inserted: newIds.emplace_back(row, writer.Insert(row)); break;
        case TRowState::Unchanged: break;
      }
    }
    savepoint.Commit();
  }
  // The written rows are recorded only after the commit, for AcceptBatch to consume.
  FWrittenRows = std::move(pending);
  FWrittenIds = std::move(newIds);
}

void TCustomADODataSet::AcceptBatch() {
  // Moving the lists out means a repeated call finds them empty and does nothing.
  std::vector<TRowId> pending = std::move(FWrittenRows);
  std::vector<std::pair<TRowId, Int64>> newIds = std::move(FWrittenIds);
  FWrittenRows.clear();
  FWrittenIds.clear();
  if (pending.empty() || !Active()) return;
  // Only now, with everything written, does the memory copy take the new state.
  const int keyCol = KeyColumn();
  for (const auto& [row, id] : newIds) {
    RowIdOf(row) = id;
    // Only inserted rows get the key column set; modified rows already hold their new key value.
    if (keyCol >= 0 && Store().State(row) == TRowState::Inserted) Store().SetInt(row, keyCol, id);
  }
  for (TRowId row : pending) {
    Store().SetState(row, TRowState::Unchanged);
    FOriginals.erase(row);
  }
  RefreshWindow();
}

// Cancels any open edit, hides inserted rows, shows deleted ones again, copies each original back
// over its row, and marks every row unchanged.
void TCustomADODataSet::CancelBatch() {
  CheckActive();
  Cancel();
  FWrittenRows.clear();
  FWrittenIds.clear();
  for (TRowId row = 0; row < Store().RowSlots(); ++row) {
    switch (Store().State(row)) {
      case TRowState::Inserted: SetHidden(row, true); break;
      case TRowState::Deleted: SetHidden(row, false); break;
      default: break;
    }
    if (const auto original = FOriginals.find(row); original != FOriginals.end())
      Store().CopyRow(original->second, row);
    Store().SetState(row, TRowState::Unchanged);
  }
  // The hidden store rows that held the originals are not removed here; only the map is cleared.
  FOriginals.clear();
  RefreshView();
}
