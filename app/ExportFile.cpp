#include "app/ExportFile.h"
#include "app/DataBackup.h"
#include "app/uDM.h"
#include "app/uPub.h"
#include "platform/rtl/FileOperations.h"
#include "platform/rtl/Files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

String SystemErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A work file is named ".tmp", six letters or digits made unique on the spot, and the
// extension of its kind.
const auto WorkPrefix = QLatin1String(".tmp");
constexpr qsizetype WorkUniqueLength = 6;

bool IsDigitOrLower(QChar C) { return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z'); }

bool IsWorkName(QStringView Name) {
  if (!Name.startsWith(WorkPrefix)) return false;
  const QStringView Extension = Name.mid(WorkPrefix.size() + WorkUniqueLength);
  if (Extension != QLatin1String(".xls") && Extension != QLatin1String(".xlsx")) return false;
  const QStringView Unique = Name.mid(WorkPrefix.size(), WorkUniqueLength);
  return std::all_of(Unique.begin(), Unique.end(), [](QChar C) { return IsDigitOrLower(C) || (C >= u'A' && C <= u'Z'); });
}

}  // namespace

bool IsExportWorkFile(const String& FileName) {
  // The grid writes its workbook whole through a temporary of its own beside the work file.
  return IsWorkName(FileName) || IsWorkName(AtomicWriteTargetOf(FileName));
}

String ExportFolder() {
  const String Data = DataFolder(Settings().GAppPath);
  if (!DM || !DM->ReadOnly()) return Data;
  String Chosen;
  if (BrowseForFolder(nullptr, QStringLiteral("选择导出文件的保存位置（只读方式下不能保存到工资数据文件夹）"), String(),
                      Chosen)) {
    const String Canonical = QFileInfo(Chosen).canonicalFilePath();
    const String CanonicalData = QFileInfo(Data).canonicalFilePath();
    if (!Canonical.isEmpty() && (CanonicalData.isEmpty() || !Within(Canonical, CanonicalData))) return Chosen;
  }
  return QDir::tempPath();
}

TExportFile::TExportFile(const String& Folder, const String& Extension) : FFolder(Folder), FExtension(Extension) {
  // The writers replace what they find under their name; the reservation only keeps the
  // name from anyone else. A hidden name keeps the file out of the clerk's way meanwhile.
  QTemporaryFile Reserved(QDir(Folder).filePath(WorkPrefix + String(WorkUniqueLength, u'X') + Extension));
  Reserved.setAutoRemove(false);
  if (!Reserved.open())
    throw EFCreateError(QStringLiteral("不能在文件夹“%1”中建立导出文件：%2").arg(QDir::toNativeSeparators(Folder),
                                                                               Reserved.errorString()));
  FWorkName = Reserved.fileName();
}

TExportFile::~TExportFile() {
  if (!FPublished) QFile::remove(FWorkName);
}

String TExportFile::Publish() {
  const auto Fail = [](const String& Target) {
    throw EWriteError(QStringLiteral("不能保存导出文件“%1”：%2").arg(QDir::toNativeSeparators(Target), SystemErrorText()));
  };
  if (!SyncPathToDisk(FWorkName)) Fail(FWorkName);
  const String Stem = QDir(FFolder).filePath(QStringLiteral("tmp") + FormatDateTime(QStringLiteral("yymmddhhnnss"), Now()));
  // Exports are made one after another, so a name found free stays free until the rename.
  String Target;
  for (int Number = 1; Target.isEmpty() || QFileInfo::exists(Target) || QFileInfo(Target).isSymLink(); ++Number)
    Target = Stem + (Number == 1 ? String() : QStringLiteral("_%1").arg(Number)) + FExtension;
  if (FileOperations().Rename(QFile::encodeName(FWorkName).constData(), QFile::encodeName(Target).constData()) != 0)
    Fail(Target);
  FPublished = true;
  if (!SyncPathToDisk(FFolder)) {
    const int Error = errno;
    QFile::remove(Target);
    errno = Error;
    Fail(Target);
  }
  return Target;
}
