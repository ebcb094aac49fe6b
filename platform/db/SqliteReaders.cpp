// Read-only connections lent for reading on other threads. Opening one costs about what
// reading a few hundred records does (the file, its schema), so those given back are kept
// for the next borrower. A kept connection reads nothing stale: it holds no transaction
// between loans, and SQLite checks the file's change counter and schema at the start of
// every statement, so a commit of any connection or program since is seen.
#include "platform/db/SqliteStatement.h"

namespace {

// As many as the threads that read at once on a machine of common size; more are closed.
constexpr size_t IdleReadersKept = 16;

}  // namespace

SqliteDatabase::TReader SqliteDatabase::BorrowReader() const {
  {
    const std::lock_guard<std::mutex> lock(FReadersLock);
    if (!FIdleReaders.empty()) {
      std::unique_ptr<SqliteDatabase> reader = std::move(FIdleReaders.back());
      FIdleReaders.pop_back();
      return TReader(reader.release(), TReaderReturn{this});
    }
  }
  const QByteArray file = FileName();
  if (file.isEmpty()) throw EDatabaseError(QStringLiteral("Connection is not open"));
  auto reader = std::make_unique<SqliteDatabase>();
  reader->Open(String::fromUtf8(file), true);
  return TReader(reader.release(), TReaderReturn{this});
}

void SqliteDatabase::TReaderReturn::operator()(SqliteDatabase* Reader) const {
  std::unique_ptr<SqliteDatabase> reader(Reader);
  // A reader that met damage may have read the file half: the next borrower opens anew.
  // One of a file the owner no longer has open is closed too.
  if (!Owner || !reader->IsOpen() || reader->SawDamage() || reader->InTransaction() ||
      reader->FileName() != Owner->FileName())
    return;
  // Its pages would lie idle until the next loan and be checked then anyway.
  sqlite3_db_release_memory(reader->Handle());
  const std::lock_guard<std::mutex> lock(Owner->FReadersLock);
  if (Owner->FIdleReaders.size() < IdleReadersKept) Owner->FIdleReaders.push_back(std::move(reader));
}

void SqliteDatabase::CloseReaders() {
  std::vector<std::unique_ptr<SqliteDatabase>> readers;
  const std::lock_guard<std::mutex> lock(FReadersLock);
  readers.swap(FIdleReaders);
}
