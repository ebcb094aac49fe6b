#include "app/DataFolderLock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TDataFolderLock::TDataFolderLock(const String& AppPath) {
  FHandle = ::open(QFile::encodeName(AppPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FHandle < 0) return;
  int Result;
  do Result = ::flock(FHandle, LOCK_EX | LOCK_NB);
  while (Result != 0 && errno == EINTR);
  if (Result == 0) return;
  FHeldElsewhere = errno == EWOULDBLOCK;
  ::close(FHandle);
  FHandle = -1;
}

TDataFolderLock::~TDataFolderLock() {
  if (FHandle >= 0) ::close(FHandle);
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
