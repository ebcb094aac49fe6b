/*
 * Finds the program folder, resolves paths case-insensitively against what is on disk, and
 * replaces files through a randomly named temporary beside the target: it is written, flushed and
 * renamed over the target, and then the folder is flushed. AtomicWriteTargetOf parses the name
 * that TemporaryNameOf builds, so the two must keep one shape.
 */
#include "platform/rtl/Files.h"
#include "platform/rtl/FileOperations.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

String& ProgramFolderOverride() {
  static String folder;
  return folder;
}

String WithTrailingSlash(const String& Folder) { return Folder.endsWith(u'/') ? Folder : Folder + u'/'; }

String LastError() { return String::fromLocal8Bit(std::strerror(errno)); }

// A temporary of AtomicWriteFile is "." + the target's name + "." + a 32-bit number in base 36 + ".tmp".
const auto TemporarySuffix = QLatin1String(".tmp");
// A 32-bit number in base 36 has at most 7 digits, because 36^6 is 2176782336, below the largest
// value 4294967295.
constexpr qsizetype MaxUniqueDigits = 7;

String TemporaryNameOf(const String& FileName) {
  return u'.' + FileName + u'.' + String::number(QRandomGenerator::global()->generate(), 36) + TemporarySuffix;
}

// The entry of Folder named Name, ignoring case; an exact match wins, then the first in name order.
String MatchEntry(const String& Folder, const String& Name) {
  // Folder already ends in '/'; "." and ".." and names that exist exactly as written skip the
  // folder listing.
  if (Name == u"." || Name == u".." || QFileInfo::exists(Folder + Name)) return Name;
  const QStringList entries =
      QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const String& entry : entries)
    if (entry.compare(Name, Qt::CaseInsensitive) == 0) return entry;
  return Name;
}

bool WriteAll(int Handle, const QByteArray& Bytes) {
  qsizetype done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::write(Handle, Bytes.constData() + done, size_t(Bytes.size() - done));
    // An interrupted write is retried, and a short write just advances done; a return of 0 counts
    // as failure, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

String ProgramFolder() {
  // The kernel names the executable's file (Qt asks it the same way, but only once its
  // application object exists, and the program's first steps come before that).
  static const String executableFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  const String& folder = ProgramFolderOverride();
  return WithTrailingSlash(folder.isEmpty() ? executableFolder : folder);
}

void SetProgramFolder(const String& Folder) { ProgramFolderOverride() = Folder; }

String ResolvePath(const String& Base, const String& Relative) {
  String path = WithTrailingSlash(Base);
  // Leading, doubled and trailing separators vanish. Base "/opt/app" with "db\VIRE.dat" gives
  // "/opt/app/DB/vire.dat" when those entries exist, and an empty Relative gives Base with its
  // slash.
  const QStringList names = String(Relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < names.size(); ++i) {
    path += MatchEntry(path, names[i]);
    if (i + 1 < names.size()) path += u'/';
  }
  return path;
}

void AtomicWriteFile(const String& Path, const QByteArray& Bytes, TFilePrivacy Privacy) {
  const QFileInfo target(Path);
  const String folder = WithTrailingSlash(target.absolutePath());
  struct stat existing {};
  const bool replacing = ::stat(QFile::encodeName(Path).constData(), &existing) == 0;

  QByteArray tempName;
  int handle = -1;
  for (int attempt = 0; handle < 0 && attempt < 100; ++attempt) {
    tempName = QFile::encodeName(folder + TemporaryNameOf(target.fileName()));
    handle = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    Privacy == fpOwnerOnly ? 0600 : 0666);
    // Only a name clash is worth another random name, up to 100 tries; any other error stops at
    // once.
    if (handle < 0 && errno != EEXIST) break;
  }
  if (handle < 0) throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(Path, LastError()));

  bool ok = WriteAll(handle, Bytes);
  // The temporary's mode comes from open, which the umask reduces. So a shared replacement copies
  // the old file's permission bits, and an owner-only file is set to exactly 0600.
  if (ok && replacing && Privacy == fpShared) ok = ::fchmod(handle, existing.st_mode & 07777) == 0;
  if (ok && Privacy == fpOwnerOnly) ok = ::fchmod(handle, 0600) == 0;
  if (ok) ok = ::fsync(handle) == 0;
  // The error is captured before close, whose own errno would otherwise replace it.
  const String reason = ok ? String() : LastError();
  ok = ::close(handle) == 0 && ok;
  if (ok) ok = ::rename(tempName.constData(), QFile::encodeName(Path).constData()) == 0;
  if (!ok) {
    // Without an earlier reason, the errno is close's or rename's. It is read before unlink, which
    // may change errno again.
    const String why = reason.isEmpty() ? LastError() : reason;
    ::unlink(tempName.constData());
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(Path, why));
  }
  // The rename is durable only once the folder is on disk; until then a power cut may bring
  // the old file back, so success is not said before.
  if (!SyncPathToDisk(folder)) throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(Path, LastError()));
}

String AtomicWriteTargetOf(const String& FileName) {
  if (!FileName.startsWith(u'.') || !FileName.endsWith(TemporarySuffix)) return String();
  const QStringView inner = QStringView(FileName).mid(1, FileName.size() - 1 - TemporarySuffix.size());
  // Example: ".data.ini.1z141z3.tmp" gives inner "data.ini.1z141z3", its last dot at 8, and the
  // target "data.ini". The dot must be past 0 so that the target name is not empty.
  const qsizetype dot = inner.lastIndexOf(u'.');
  const QStringView unique = inner.mid(dot + 1);
  const bool numbered = !unique.isEmpty() && unique.size() <= MaxUniqueDigits &&
                        std::all_of(unique.begin(), unique.end(), [](QChar c) {
                          return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
                        });
  return dot > 0 && numbered ? inner.left(dot).toString() : String();
}

bool SyncPathToDisk(const String& Path, bool FollowLink) {
  int handle;
  do handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | (FollowLink ? 0 : O_NOFOLLOW));
  while (handle < 0 && errno == EINTR);
  if (handle < 0) return false;
  const bool synced = FileOperations().Fsync(handle) == 0;
  // errno is saved around close, so a false return reports the fsync's error and not close's.
  const int error = errno;
  ::close(handle);
  errno = error;
  return synced;
}
