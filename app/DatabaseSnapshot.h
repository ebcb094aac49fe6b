#pragma once
// A database file as it stands committed, read into memory. A connection holds a read
// transaction while the file is read whole through that connection's own handle of it: no
// writer changes the file meanwhile, and no lock of SQLite's is lost as it would be by
// opening and closing the file elsewhere in the process. What is then done with the bytes
// (a check, an archive) sees one committed state, however the file changes afterwards. A
// database with a write-ahead log is copied page by page as that transaction sees it, and
// kept without the log.
#include "platform/rtl/Types.h"
#include <QByteArray>
#include <memory>

class TDatabaseSnapshot {
public:
  // With ReadOnly the file is left as it is (a journal an unclean end left stops the
  // read). Raises EDatabaseFileError with the system's reason where the file could not be
  // read, EPayrollDatabaseDamaged where what was read is no sound database, and
  // EDatabaseError where it could not be opened or memory ran out.
  TDatabaseSnapshot(const String& FileName, bool ReadOnly);
  // Valid while the snapshot lives.
  const QByteArray& Bytes() const { return FView; }

private:
  struct TSqliteFree {
    void operator()(unsigned char* Pages) const;
  };
  std::unique_ptr<char[]> FMemory;
  std::unique_ptr<unsigned char, TSqliteFree> FSerialized;
  QByteArray FView;
};
