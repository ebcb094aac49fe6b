#include "app/PreparedDatabase.h"
#include "app/DataBackup.h"
#include "app/DataFolderLock.h"
#include "app/DatabaseCheckMark.h"
#include "app/DatabaseSnapshot.h"
#include "app/PayrollDatabase.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WorkerThreads.h"
#include <QThread>

namespace {

std::future<void> StartCheck(const String& FileName, bool ReadOnly, bool Unchanged) {
  // Qt takes the first thread that asks for its thread data for the main thread, and the
  // check's thread may ask (a file object) before the application object is made.
  QThread::currentThread();
  return StartOrDefer([FileName, ReadOnly, Unchanged] {
    if (Unchanged && DatabaseContentAsNoted(FileName)) return;
    if (ReadOnly) {
      // The program holding the data may save while this one checks: the check reads one
      // committed state, as a backup does, so that a save is never taken for damage.
      const TDatabaseSnapshot Taken(FileName, true);
      CheckPayrollDatabaseImage(Taken.Bytes());
      return;
    }
    // The data is this program's alone, and the check may write: a journal left by an
    // unclean end has to be rolled back before the file can be read at all.
    CheckPayrollDatabaseFile(FileName);
  });
}

}  // namespace

TPreparedDatabase PrepareDatabase(const String& AppPath, bool ReadOnly) {
  TPreparedDatabase Prepared;
  Prepared.FileName = DatabaseFileName(AppPath);
  Prepared.ReadOnly = ReadOnly;
  // The program holding the data folder finishes its own restores and keeps its note.
  if (ReadOnly) {
    Prepared.Check = StartCheck(Prepared.FileName, true, false);
    return Prepared;
  }
  bool Unchanged = false;
  try {
    // A restore cut short is finished or undone first, so that its data is found where it
    // belongs and no empty database is made in its place.
    Prepared.KeptAside = RecoverDataFolder(AppPath);
    // Asked of the file the restore left, before this program opens it.
    Unchanged = DatabaseUnchangedSinceChecked(Prepared.FileName);
    if (!Unchanged) ForgetDatabaseChecked(Prepared.FileName);
    if (!FileExists(Prepared.FileName)) CreatePayrollDatabase(Prepared.FileName);
    // The program's lock found no data folder to take where a restore cut short had it
    // aside or none was made yet: it takes the one now in place before it is opened.
    const String Refused = ProgramDataLock ? ProgramDataLock->HoldAlso(DataFolder(AppPath)) : String();
    if (!Refused.isEmpty())
      throw EDataBackupError(QStringLiteral("无法锁定数据文件夹“%1”：%2").arg(DataFolder(AppPath), Refused));
  } catch (const Exception& E) {
    Prepared.Failure = E.Message();
    return Prepared;
  }
  Prepared.Check = StartCheck(Prepared.FileName, false, Unchanged);
  return Prepared;
}
