#include "app/DatabaseSnapshot.h"
#include "app/PayrollDatabase.h"
#include "platform/db/SqliteFileError.h"
#include "platform/db/SqliteStatement.h"
#include "platform/rtl/WorkerThreads.h"
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <sqlite3.h>

namespace {

// Whether the files of Vfs read at an offset given with each call, with no position
// shared between calls: SQLite's files for this system do where SQLite was built to read
// with pread, and then one handle may be read at several places at once.
bool ReadsAtOffsets(sqlite3_vfs* Vfs) {
  if (!Vfs || !Vfs->zName || std::strncmp(Vfs->zName, "unix", 4) != 0 || Vfs->iVersion < 3 || !Vfs->xGetSystemCall)
    return false;
  return Vfs->xGetSystemCall(Vfs, "pread64") || Vfs->xGetSystemCall(Vfs, "pread");
}

// Reads Size bytes of File from its start into Target, in parts; on every core where the
// file reads at offsets (ReadsAtOffsets), as the copying and the first touch of the fresh
// memory are most of a snapshot's time. Raises EDatabaseError with a failure met.
void ReadInParts(sqlite3_file& File, bool AtOffsets, char* Target, sqlite3_int64 Size) {
  constexpr sqlite3_int64 Part = 1 << 20;
  const sqlite3_int64 Parts = (Size + Part - 1) / Part;
  std::atomic<sqlite3_int64> Next{0};
  std::atomic<int> Failure{SQLITE_OK};
  const size_t Helpers = AtOffsets ? size_t(std::clamp<sqlite3_int64>(Parts, 1, QThread::idealThreadCount()) - 1) : 0;
  RunAlsoOnHelpers(Helpers, [&] {
    for (sqlite3_int64 Index; Failure == SQLITE_OK && (Index = Next++) < Parts;) {
      const sqlite3_int64 At = Index * Part;
      const int Read = File.pMethods->xRead(&File, Target + At, int(std::min(Part, Size - At)), At);
      int None = SQLITE_OK;
      if (Read != SQLITE_OK) Failure.compare_exchange_strong(None, Read);
    }
  });
  if (Failure != SQLITE_OK) throw EDatabaseError(String::fromUtf8(sqlite3_errstr(Failure)));
}

}  // namespace

void TDatabaseSnapshot::TSqliteFree::operator()(unsigned char* Pages) const { sqlite3_free(Pages); }

TDatabaseSnapshot::TDatabaseSnapshot(const String& FileName, bool ReadOnly) {
  SqliteDatabase Reader;
  try {
    Reader.Open(FileName, ReadOnly);
    Reader.Exec("BEGIN");
    SqliteStatement(Reader, "SELECT count(*) FROM sqlite_master").Execute();
    SqliteStatement Mode(Reader, "PRAGMA journal_mode");
    if (Mode.Step() && QByteArray(Mode.ColumnText(0)).toLower() == "wal") {
      // The file alone lacks what the log holds: SQLite copies the pages as the transaction sees them.
      sqlite3_int64 Size = 0;
      FSerialized.reset(sqlite3_serialize(Reader.Handle(), "main", &Size, 0));
      if (!FSerialized) throw EDatabaseError(String::fromUtf8(sqlite3_errmsg(Reader.Handle())));
      // The copy has no log beside it: its header says so (file format versions 1).
      if (Size >= 20) FSerialized.get()[18] = FSerialized.get()[19] = 1;
      FView = QByteArray::fromRawData(reinterpret_cast<const char*>(FSerialized.get()), qsizetype(Size));
      return;
    }
    sqlite3_file* Opened = nullptr;
    if (sqlite3_file_control(Reader.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &Opened) != SQLITE_OK || !Opened ||
        !Opened->pMethods)
      throw EDatabaseError(QStringLiteral("the file is not open"));
    sqlite3_int64 Size = 0;
    const int Sized = Opened->pMethods->xFileSize(Opened, &Size);
    if (Sized != SQLITE_OK) throw EDatabaseError(String::fromUtf8(sqlite3_errstr(Sized)));
    // Plain pages, first touched by the threads that read into them: to hand out huge
    // pages the system may first compact memory, which took several times the read.
    FMemory.reset(new char[size_t(Size)]);
    sqlite3_vfs* Vfs = nullptr;
    sqlite3_file_control(Reader.Handle(), "main", SQLITE_FCNTL_VFS_POINTER, &Vfs);
    ReadInParts(*Opened, ReadsAtOffsets(Vfs), FMemory.get(), Size);
    FView = QByteArray::fromRawData(FMemory.get(), qsizetype(Size));
  } catch (const EDatabaseFileError&) {
    throw;
  } catch (const EDatabaseError& E) {
    // A read the system refused is told by its own reason; what SQLite read and found
    // wrong (no database, a broken schema) is damage.
    RaiseIfFileFailed(Reader);
    if (Reader.SawDamage()) throw EPayrollDatabaseDamaged(E.Message());
    throw;
  } catch (const std::bad_alloc&) {
    throw EDatabaseError(String::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
  }
}
