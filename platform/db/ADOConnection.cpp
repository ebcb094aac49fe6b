#include "platform/db/ADODB.h"
#include "platform/db/ConnectionString.h"
#include <algorithm>

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  // The data sets keep what they read, and their statements must go before the database.
  for (TCustomADODataSet* ds : FDataSets) {
    if (!ds->FRest) continue;
    try {
      ds->FetchAll();
    } catch (const Exception&) {
      // Kept by the data set, which raises it when its rows are next needed.
    }
  }
  DropReadAhead();
  FDb.Close();
}

void TADOConnection::SetConnectionString(const String& Value) {
  if (Connected()) Close();
  FConnectionString = Value;
}

void TADOConnection::SetConnected(bool Value) {
  if (Value) Open();
  else Close();
}

void TADOConnection::Open() {
  if (Connected()) return;
  const String file = ConnectionStringValue(FConnectionString, QStringLiteral("Data Source"));
  if (file.isEmpty())
    throw EDatabaseError(QStringLiteral("Cannot open database: the connection string names no Data Source"));
  // ADO's "Mode=Read": the connection only reads, and every write fails.
  FDb.Open(file, ConnectionStringValue(FConnectionString, QStringLiteral("Mode")).compare(QLatin1String("Read"),
                                                                                         Qt::CaseInsensitive) == 0);
}

void TADOConnection::Close() {
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(FDataSets)) ds->Close();
  DropReadAhead();
  FDb.Close();
}

SqliteDatabase& TADOConnection::Database() {
  Open();
  return FDb;
}

SqliteDatabase& TADOConnection::DatabaseForWriting() {
  Open();
  FinishReadAhead();
  FinishDataSetReads();
  if (OnFirstWrite) {
    const TNotifyEvent FirstWrite = std::move(OnFirstWrite);
    OnFirstWrite = nullptr;
    FirstWrite(this);
  }
  return FDb;
}

void TADOConnection::FinishDataSetReads() {
  // A write must not change rows a statement of ours is still reading, nor may a read
  // lock outlast the write.
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(FDataSets))
    if (ds->FRest) ds->FetchAll();
}

void TADOConnection::BeginTrans() { DatabaseForWriting().Exec("BEGIN"); }
void TADOConnection::CommitTrans() { DatabaseForWriting().Exec("COMMIT"); }
void TADOConnection::RollbackTrans() { DatabaseForWriting().Exec("ROLLBACK"); }
bool TADOConnection::InTransaction() const { return FDb.InTransaction(); }

Integer TADOConnection::ExecuteSql(const String& Sql) {
  SqliteDatabase& db = DatabaseForWriting();
  db.Exec(Sql.toUtf8());
  return db.Changes();
}

// ---------------------------------------------------------------------------------------

TADOCommand::~TADOCommand() { SetConnection(nullptr); }

void TADOCommand::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) FConnection->RemoveFreeNotification(this);
  FConnection = Value;
  if (FConnection) FConnection->FreeNotification(this);
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

Integer TADOCommand::Execute() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
  return FConnection->ExecuteSql(FCommandText);
}
