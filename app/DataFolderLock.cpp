#include "app/DataFolderLock.h"
#include "app/DataBackup.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<TFolderLockCall> FolderLockCall{&::flock};

// A lock of the folder Path, taken without waiting: its handle, or -1 with Error telling
// why (EWOULDBLOCK: another program holds it).
int LockFolder(const String& Path, int& Error) {
  Error = 0;
  const int Handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Handle < 0) {
    Error = errno;
    return -1;
  }
  int Result;
  do Result = FolderLockCall.load()(Handle, LOCK_EX | LOCK_NB);
  while (Result != 0 && errno == EINTR);
  if (Result == 0) return Handle;
  Error = errno;
  ::close(Handle);
  return -1;
}

// Whether Handle is open on the folder Path.
bool IsFolder(int Handle, const String& Path) {
  struct stat Open, Named;
  return ::fstat(Handle, &Open) == 0 && ::stat(QFile::encodeName(Path).constData(), &Named) == 0 &&
         Open.st_dev == Named.st_dev && Open.st_ino == Named.st_ino;
}

}  // namespace

TDataFolderLock* ProgramDataLock = nullptr;

TFolderLockCall SetFolderLockCall(TFolderLockCall Call) { return FolderLockCall.exchange(Call ? Call : &::flock); }

TDataFolderLock::TDataFolderLock(const String& AppPath) {
  int Error = 0;
  FHandle = LockFolder(AppPath, Error);
  FHeldElsewhere = Error == EWOULDBLOCK;
  if (FHeldElsewhere) return;
  // Another program folder may reach this data folder through a link: the data folder,
  // where it really is, is locked too (a folder not there yet is locked once it is put
  // in place, with HoldAlso).
  const String Data = QFileInfo(DataFolder(AppPath)).canonicalFilePath();
  if (Data.isEmpty()) return;
  const int DataHandle = LockFolder(Data, Error);
  FHeldElsewhere = Error == EWOULDBLOCK;
  if (DataHandle >= 0) FDataHandles.push_back(DataHandle);
  if (FHeldElsewhere && FHandle >= 0) {
    ::close(FHandle);
    FHandle = -1;
  }
}

TDataFolderLock::~TDataFolderLock() {
  for (const int DataHandle : FDataHandles) ::close(DataHandle);
  if (FHandle >= 0) ::close(FHandle);
}

String TDataFolderLock::HoldAlso(const String& Folder) {
  for (const int Held : FDataHandles)
    if (IsFolder(Held, Folder)) return String();
  int Error = 0;
  const int Handle = LockFolder(Folder, Error);
  if (Handle >= 0) {
    FDataHandles.push_back(Handle);
    return String();
  }
  if (Error == EWOULDBLOCK) return QStringLiteral("该文件夹已被另一个程序锁定");
  // As where the lock was first taken: a folder that cannot be locked at all (its file
  // system takes no locks, or the system would not open it for one) is worked on without.
  return String();
}

bool OpenAlongsideAnotherCopy(const String& AppPath) {
  const String Text =
      QStringLiteral("工资数据已被另一个程序打开（数据文件夹：%1）。\n"
                     "两个程序同时修改同一份工资数据，会使其中一方的修改丢失。\n\n"
                     "选择“是”：以只读方式打开，只能查看、打印和导出，不能保存任何修改，也不能备份、还原或清除数据；\n"
                     "选择“否”：退出本程序。")
          .arg(QDir::toNativeSeparators(QDir(AppPath).filePath(QStringLiteral("db"))));
  return TDialogs::MessageBox(Text, Application->Title(), MB_YESNO | MB_ICONWARNING) == IDYES;
}
