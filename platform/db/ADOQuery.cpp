// Opening ADO data sets: the statement's columns become field definitions and its rows
// are read into memory.
#include "platform/db/ADODB.h"
#include "platform/db/QueryResult.h"
#include <algorithm>

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

// No Close here: its events would reach handlers whose owners may be going too.
TCustomADODataSet::~TCustomADODataSet() { DetachConnection(); }

void TCustomADODataSet::DetachConnection() {
  if (!FConnection) return;
  auto& list = FConnection->FDataSets;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  FConnection->RemoveFreeNotification(this);
  FConnection = nullptr;
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  Close();
  DetachConnection();
  FConnection = Value;
  if (FConnection) {
    FConnection->FDataSets.push_back(this);
    FConnection->FreeNotification(this);
  }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  // The connection is going: its data stays in memory, but nothing can be written.
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

void TCustomADODataSet::SetLockType(TADOLockType Value) {
  if (Active()) Error(QStringLiteral("Cannot perform this operation on an open dataset"));
  FLockType = Value;
}

void TCustomADODataSet::SetCommandTextValue(const String& Value) {
  if (Active()) Close();
  FCommandText = Value;
}

bool TCustomADODataSet::CanModify() const { return Active() && !FTable.isEmpty() && FLockType != ltReadOnly; }

TADOConnection* TCustomADODataSet::CheckConnection() {
  if (!FConnection) Error(QStringLiteral("Missing Connection or ConnectionString"));
  FConnection->Open();
  return FConnection;
}

Int64& TCustomADODataSet::RowIdOf(TRowId Row) {
  if (Row >= FRowIds.size()) FRowIds.resize(size_t(Row) + 1, 0);
  return FRowIds[Row];
}


void TCustomADODataSet::InternalOpen() {
  TADOConnection* connection = CheckConnection();
  const QByteArray sql = FCommandText.trimmed().toUtf8();
  std::optional<TQueryResult> result = connection->TakeReadAhead(sql);
  if (!result)
    result = ReadQueryResult(connection->Database(), sql, IsPlainSelect(sql), this, size_t(FFirstFetchRows), &FRest);
  for (const TResultField& field : result->Fields) FieldDefs()->Add(field.Name, field.Type, field.Size, field.Required);
  FColumns = std::move(result->Columns);
  FTable = std::move(result->Table);
  FRowIds = std::move(result->RowIds);
  FOriginals.clear();
  FUnreadable = std::move(result->Unreadable);
  AdoptStore(std::move(result->Rows));
  if (FRest) SetRowsPending();
}

void TCustomADODataSet::InternalFetchAll() {
  // Whether all come or reading fails, the statement goes, and with it the read lock.
  const std::unique_ptr<TQueryRest> rest = std::move(FRest);
  if (!rest) return;
  if (!FTable.isEmpty()) FRowIds.resize(Store().RowSlots(), 0);
  rest->ReadAll(Store(), FRowIds, FUnreadable);
}

bool TCustomADODataSet::ReadColumnsApart(const std::vector<int>& Columns, const TStoredBlockVisitor& Visit) const {
  if (!FRest || !FConnection) return false;
  try {
    return FRest->ReadColumnsApart(FConnection->Database(), Columns, Visit);
  } catch (const EDatabaseError&) {
    // The rows themselves, once read, tell whether the result can be read.
    return false;
  }
}

const std::vector<TUnreadableCell>& TCustomADODataSet::UnreadableCells() const {
  FetchAll();
  return FUnreadable;
}

void TCustomADODataSet::InternalClose() {
  FRest.reset();
  FUnreadable.clear();
  FRowIds.clear();
  FOriginals.clear();
  FTable.clear();
  FColumns.clear();
}

// ---------------------------------------------------------------------------------------

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // New statement text closes the query, so the next Open runs the new statement.
  FSQL->OnChange = [this](TObject*) { Close(); };
}

TADOQuery::~TADOQuery() { FSQL->OnChange = nullptr; }

void TADOQuery::InternalOpen() {
  SetCommandTextValue(FSQL->Text());
  TCustomADODataSet::InternalOpen();
}

Integer TADOQuery::ExecSQL() { return CheckConnection()->ExecuteSql(FSQL->Text()); }

const TUnreadableCell* TCustomADODataSet::UnreadableCell(const TField* Field) const {
  TRowId row = 0;
  if (FUnreadable.empty() || !Field || Field->DataSet() != this || !CurrentRow(row)) return nullptr;
  const int column = Field->StoreColumn();
  // A row changed since it was read holds what was written to it, not the damaged value.
  if (column < 0 || Store().State(row) != TRowState::Unchanged) return nullptr;
  const auto found = std::find_if(FUnreadable.begin(), FUnreadable.end(), [row, column](const TUnreadableCell& Cell) {
    return Cell.Row == row && Cell.Field == column;
  });
  return found == FUnreadable.end() ? nullptr : &*found;
}
