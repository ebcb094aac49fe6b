#pragma once
// Many rows into one table at once, all kept or none. When the rows at least
// double the table, its plain indexes are dropped while they go in and built
// again from the finished table: one sort per index costs far less than
// keeping every index in order row by row. Unique indexes stay, so a
// constraint still refuses its row at once. The page cache is enlarged for
// the load and given back afterwards.
#include "platform/db/SqliteCacheSize.h"
#include "platform/db/SqliteStatement.h"
#include <QList>
#include <optional>

class TSqliteBulkLoad {
public:
  // Opens a savepoint on Db (it nests in a transaction the program began);
  // Rows is how many rows the load will add to Table.
  TSqliteBulkLoad(SqliteDatabase& Db, const QByteArray& Table, Int64 Rows);
  // Unless Commit was reached: the table, its indexes and their contents as before.
  ~TSqliteBulkLoad();
  TSqliteBulkLoad(const TSqliteBulkLoad&) = delete;
  TSqliteBulkLoad& operator=(const TSqliteBulkLoad&) = delete;

  // Builds the dropped indexes again and releases the savepoint. Raises when
  // an index cannot be built; the destructor then rolls the load back.
  void Commit();
  // How many indexes wait for Commit to be built again.
  Integer DeferredIndexes() const { return Integer(FDeferred.size()); }

private:
  // Undoes what is still open of the load and gives the cache back.
  void Rollback();

  SqliteDatabase& FDb;
  QList<QByteArray> FDeferred;  // the statements that made them, as the schema keeps them
  std::optional<TSqliteCacheSize> FCache;  // the enlarged cache, until given back
  bool FOpen = false;
};
