/*
 * Answers questions about the medium under a path through Qt's storage queries. For removability
 * it reads the kernel's sysfs flag for the block device behind the mount. Current returns the
 * installed view when one is set, otherwise a process-wide default.
 */
#include "zip/RemovableMedia.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <atomic>

namespace {

// Not owned: an installed view must stay alive while it is installed.
std::atomic<const TRemovableMedia*> gInstalled{nullptr};

// The folder of Path when Path is not (yet) a file or folder itself.
QStorageInfo StorageOf(const String& Path) {
  const QFileInfo info(Path);
  // For a file not yet written, such as a/b/new.zip, the mount holding a/b is asked.
  return QStorageInfo(info.exists() ? info.absoluteFilePath() : info.absolutePath());
}

// The block device's own folder in sysfs, climbing from a partition to its disk, which is
// where the removable flag is kept.
String RemovableFlagFile(const QByteArray& Device) {
  if (!Device.startsWith("/dev/")) return String();
  const String block = QStringLiteral("/sys/class/block/") + QFileInfo(QString::fromLocal8Bit(Device)).fileName();
  // Resolving the link gives the device's real sysfs folder. A partition's folder lies inside its
  // disk's, so the flag is taken from the parent.
  String folder = QFileInfo(block).canonicalFilePath();
  if (folder.isEmpty()) return String();
  if (QFileInfo::exists(folder + QStringLiteral("/partition"))) folder = QFileInfo(folder).path();
  return folder + QStringLiteral("/removable");
}

}  // namespace

bool TRemovableMedia::IsRemovable(const String& Path) const {
  const String flag = RemovableFlagFile(StorageOf(Path).device());
  if (flag.isEmpty()) return false;
  QFile file(flag);
  // A flag file that cannot be opened or read counts as not removable.
  return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

Int64 TRemovableMedia::FreeSpace(const String& Path) const {
  const QStorageInfo storage = StorageOf(Path);
  // A negative count is clamped to 0.
  return storage.isValid() ? std::max<Int64>(0, storage.bytesAvailable()) : 0;
}

String TRemovableMedia::Label(const String& Path) const {
  const QStorageInfo storage = StorageOf(Path);
  return storage.isValid() ? storage.name() : String();
}

const TRemovableMedia& TRemovableMedia::Current() {
  static const TRemovableMedia system;
  const TRemovableMedia* installed = gInstalled.load();
  return installed ? *installed : system;
}

const TRemovableMedia* TRemovableMedia::Install(const TRemovableMedia* Value) { return gInstalled.exchange(Value); }

bool LabelNamesDisk(const String& Label, Integer Disk) {
  // Disk 2 becomes "002". Characters after the eleventh are ignored.
  return Label.left(11).endsWith(QStringLiteral("%1").arg(Disk, 3, 10, QLatin1Char('0')));
}
