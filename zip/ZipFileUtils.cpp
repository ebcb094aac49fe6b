/*
 * Converts MS-DOS date-times to and from Qt and TDateTime values, and stamps files with them. It
 * also moves files, makes uniquely named temporary files and builds files that stay unnamed until
 * committed. Split and Join unpack and pack the bit fields that every date-time conversion here
 * passes through. TPendingFile keeps a descriptor when the file system can hold an unnamed file
 * and a temporary path otherwise, and Commit, Sync and the destructor each branch on which of the
 * two it holds.
 */
#include "zip/ZipFileUtils.h"
#include "platform/rtl/FileOperations.h"
#include "platform/rtl/Files.h"
#include "zip/ZipErrors.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct TDosParts {
  unsigned Year, Month, Day, Hour, Minute, Second2;
};

// Unpacks the date and time words. For example, 0x146F63CA gives date 0x146F, which is year
// 1980+10, month 3 and day 15. It also gives time 0x63CA, which is 12:30 with Second2 10, meaning
// 20 seconds.
TDosParts Split(uint32_t Value) {
  const unsigned time = Value & 0xFFFF, date = Value >> 16;
  return {1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, time & 31};
}

// Packs the parts back into the same layout as Split. Each part must already fit its field, or it
// spills into the fields next to it.
uint32_t Join(const TDosParts& p) {
  const uint32_t date = ((p.Year - 1980) << 9) | (p.Month << 5) | p.Day;
  const uint32_t time = (p.Hour << 11) | (p.Minute << 5) | p.Second2;
  return (date << 16) | time;
}

QDateTime ToQDateTime(uint32_t Value) {
  const TDosParts p = Split(ClampDosDateTime(Value));
  return QDateTime(QDate(int(p.Year), int(p.Month), int(p.Day)), QTime(int(p.Hour), int(p.Minute), int(p.Second2 * 2)));
}

// A year before 1980 becomes the first moment the format can hold, 1980-01-01 00:00:00. A year
// after 2099 becomes the last, 2099-12-31 23:59:58. Odd seconds round down, so 59 seconds is
// stored as Second2 29.
uint32_t FromQDateTime(const QDateTime& Value) {
  const QDate d = Value.date();
  const QTime t = Value.time();
  TDosParts p{unsigned(std::clamp(d.year(), 1980, 2099)), unsigned(d.month()), unsigned(d.day()),
              unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second() / 2)};
  if (d.year() < 1980) p = {1980, 1, 1, 0, 0, 0};
  if (d.year() > 2099) p = {2099, 12, 31, 23, 59, 29};
  return Join(p);
}

}  // namespace

// Each field is pinned on its own. Hour 31 becomes 23 and month 0 becomes 1, but a day that does
// not exist in its month is left as it is.
uint32_t ClampDosDateTime(uint32_t Value) {
  TDosParts p = Split(Value);
  const TDosParts original = p;
  p.Hour = std::min(p.Hour, 23u);
  p.Minute = std::min(p.Minute, 59u);
  p.Second2 = std::min(p.Second2, 29u);
  p.Year = std::clamp(p.Year, 1980u, 2099u);
  p.Month = std::clamp(p.Month, 1u, 12u);
  p.Day = std::clamp(p.Day, 1u, 31u);
  if (p.Hour == original.Hour && p.Minute == original.Minute && p.Second2 == original.Second2 && p.Year == original.Year &&
      p.Month == original.Month && p.Day == original.Day)
    return Value;
  return Join(p);
}

bool DosDateTimeToDateTime(uint32_t Value, TDateTime& Result) {
  const TDosParts p = Split(ClampDosDateTime(Value));
  const QDate date(int(p.Year), int(p.Month), int(p.Day));
  if (!date.isValid()) return false;
  // The time of day is added as a fraction of a day. For example, 12:30:20 is 45020 / 86400, about
  // 0.521.
  Result = QDateToDateTime(date) + double(p.Hour * 3600 + p.Minute * 60 + p.Second2 * 2) / 86400.0;
  return true;
}

uint32_t DateTimeToDosDateTime(TDateTime Value) {
  return FromQDateTime(DateTimeToQDateTime(Value));
}

uint32_t FileDosDateTime(const String& Name) {
  const QFileInfo info(Name);
  if (!info.exists()) return FromQDateTime(QDateTime::currentDateTime());
  return FromQDateTime(info.lastModified());
}

bool SetFileDosDateTime(const String& Name, uint32_t Value) {
  QFile file(Name);
  if (!file.open(QIODevice::ReadWrite)) return false;
  return file.setFileTime(ToQDateTime(Value), QFileDevice::FileModificationTime);
}

void MoveOrCopyFile(const String& Source, const String& Target) {
  // A plain rename is tried first. It fails across file systems, and then the bytes are copied
  // instead.
  if (std::rename(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0) return;
  QFile in(Source);
  if (!in.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(Source));
  QSaveFile out(Target);
  if (!out.open(QIODevice::WriteOnly)) throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(Target));
  QByteArray block;
  // The copy runs in 64 KiB blocks. A short write ends the loop, after which QSaveFile refuses to
  // commit, so the error is reported below.
  while (!(block = in.read(1 << 16)).isEmpty())
    if (out.write(block) != block.size()) break;
  if (in.error() != QFileDevice::NoError || !out.commit())
    throw EWriteError(QStringLiteral("Could not copy from %1 -> %2").arg(Source, Target));
  in.close();
  // Source is removed only after the copy has been committed to Target.
  QFile::remove(Source);
}

String TempFileName(const String& Folder) {
  QTemporaryFile file(JoinPath(Folder, QStringLiteral("ZTPXXXXXX")));
  // Keeps the file on disk after the QTemporaryFile object is destroyed, so the returned name
  // stays taken.
  file.setAutoRemove(false);
  if (!file.open()) throw EFCreateError(QStringLiteral("Cannot create a temporary file in \"%1\"").arg(Folder));
  return file.fileName();
}

String SystemErrorText() { return String::fromLocal8Bit(std::strerror(errno)); }

void RaiseNotEnoughRoom() {
  // When errno is 0, the short write came with no system error, so no reason is added to the
  // message.
  if (errno == 0) throw ENotEnoughRoom(QStringLiteral("Not enough room to write archive"));
  throw ENotEnoughRoom(QStringLiteral("Not enough room to write archive: %1").arg(SystemErrorText()));
}

TPendingFile::TPendingFile(const String& Folder, std::function<void(const String& FileName)> OnNamed)
    : FFolder(Folder), FOnNamed(std::move(OnNamed)) {
  // Asks the kernel for an unnamed file in Folder, retrying when the call is interrupted by a
  // signal.
  do FHandle = ::open(QFile::encodeName(Folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  while (FHandle < 0 && errno == EINTR);
  if (FHandle >= 0) {
    // The descriptor's /proc path lets calls that take a name reach the unnamed file.
    FPath = QStringLiteral("/proc/self/fd/%1").arg(FHandle);
    return;
  }
  // These three errors mean the file system or kernel cannot make an unnamed file, so a named
  // temporary file is used instead. Any other error is raised.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    throw EFCreateError(QStringLiteral("Cannot create a file in \"%1\": %2").arg(Folder, SystemErrorText()));
  FPath = TempFileName(Folder);
  if (FOnNamed) FOnNamed(FPath);
}

TPendingFile::~TPendingFile() {
  // Closing the descriptor of an unnamed file that was never linked discards it. A committed file
  // keeps the name Commit gave it.
  if (FHandle >= 0) ::close(FHandle);
  else if (!FCommitted) QFile::remove(FPath);
}

void TPendingFile::Commit(const String& Target) {
  String named = FPath;
  if (FHandle >= 0) {
    // A name nobody has yet is given at once; else the file is linked to a
    // temporary name nobody has and renamed over Target.
    if (FileOperations().Link(QFile::encodeName(FPath).constData(), QFile::encodeName(Target).constData()) == 0) {
      FCommitted = true;
      return;
    }
    if (errno != EEXIST) throw EFCreateError(QStringLiteral("Cannot create \"%1\": %2").arg(Target, SystemErrorText()));
    for (;;) {
      QTemporaryFile probe(JoinPath(FFolder, QStringLiteral("ZTPXXXXXX")));
      if (!probe.open()) throw EFCreateError(QStringLiteral("Cannot create a file in \"%1\"").arg(FFolder));
      named = probe.fileName();
      // The probe only reserves a unique name and is removed at once. If another file takes the
      // name before the link, EEXIST sends the loop round for a fresh one.
      probe.remove();
      if (FileOperations().Link(QFile::encodeName(FPath).constData(), QFile::encodeName(named).constData()) == 0) {
        if (FOnNamed) FOnNamed(named);
        break;
      }
      if (errno != EEXIST)
        throw EFCreateError(QStringLiteral("Cannot create \"%1\": %2").arg(Target, SystemErrorText()));
    }
  }
  if (FileOperations().Rename(QFile::encodeName(named).constData(), QFile::encodeName(Target).constData()) != 0) {
    const String reason = SystemErrorText();
    // Only a temporary link made here is removed, so the file stays pending under FPath and Commit
    // can be called again.
    if (named != FPath) QFile::remove(named);
    throw EFCreateError(QStringLiteral("Cannot create \"%1\": %2").arg(Target, reason));
  }
  FCommitted = true;
}

void TPendingFile::Sync() {
  // The descriptor is synced when there is one; otherwise the file is synced by its path.
  const bool synced = FHandle >= 0 ? FileOperations().Fsync(FHandle) == 0 : SyncPathToDisk(FPath);
  if (!synced)
    throw EWriteError(QStringLiteral("Cannot write the new file in \"%1\" to disk: %2").arg(FFolder, SystemErrorText()));
}

void SyncFolder(const String& Folder) {
  if (!SyncPathToDisk(Folder))
    throw EWriteError(QStringLiteral("Cannot write the folder \"%1\" to disk: %2").arg(Folder, SystemErrorText()));
}

Integer Percent64(Int64 Total, Int64 Done) {
  if (Total <= 0) return 0;
  // Rounds to the nearest whole percent. For example, Total 3 and Done 1 give 33.33, which becomes
  // 33, and Done above Total is held at 100.
  const double p = std::nearbyint(double(Done) * 100.0 / double(Total));
  return Integer(std::min(100.0, p));
}

String JoinPath(const String& Folder, const String& Name) {
  if (Folder.isEmpty()) return Name;
  // For example, "a/" and "b" give "a/b". An empty Folder leaves the name bare rather than making
  // "/b".
  if (Folder.endsWith(u'/')) return Folder + Name;
  return Folder + u'/' + Name;
}
