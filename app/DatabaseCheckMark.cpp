#include "app/DatabaseCheckMark.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>
#include <zlib.h>

namespace {

const char* const MarkHeader = "checked";

// A file's time stamps come from a clock that moves in steps of a few milliseconds;
// a file changed within this much before the note could change again unseen.
constexpr double SettledMilliseconds = 50;

Int64 Nanoseconds(const timespec& Time) { return Int64(Time.tv_sec) * 1'000'000'000 + Time.tv_nsec; }

// What identifies the content of a file without reading it; empty when it cannot be read.
QByteArray Identity(const String& File, Int64* LastChange = nullptr) {
  struct stat Info {};
  if (::stat(QFile::encodeName(File).constData(), &Info) != 0 || !S_ISREG(Info.st_mode)) return QByteArray();
  const Int64 Modified = Nanoseconds(Info.st_mtim);
  const Int64 Changed = Nanoseconds(Info.st_ctim);
  if (LastChange) *LastChange = std::max(Modified, Changed);
  return QByteArray(MarkHeader) + ' ' + QByteArray::number(quint64(Info.st_dev)) + ' ' +
         QByteArray::number(quint64(Info.st_ino)) + ' ' + QByteArray::number(qint64(Info.st_size)) + ' ' +
         QByteArray::number(Modified) + ' ' + QByteArray::number(Changed);
}

// A checksum of the file's bytes; empty when it cannot be read whole. Damage on the disk
// (bit rot) changes neither the size nor the times, only this. It is worked out at every
// start while the window is built, so it is the CRC-32 that zlib computes at several
// gigabytes a second: accidental damage is all it has to tell.
QByteArray ContentDigest(const String& File) {
  QFile Data(File);
  if (!Data.open(QIODevice::ReadOnly)) return QByteArray();
  // Small enough to stay on the heap: a larger buffer would add to the start's peak memory.
  constexpr qint64 ChunkBytes = 64 * 1024;
  QByteArray Chunk(ChunkBytes, Qt::Uninitialized);
  uLong Crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const qint64 Read = Data.read(Chunk.data(), ChunkBytes);
    if (Read < 0) return QByteArray();
    if (Read == 0) break;
    Crc = crc32(Crc, reinterpret_cast<const Bytef*>(Chunk.constData()), uInt(Read));
  }
  return "crc32:" + QByteArray::number(quint32(Crc), 16).rightJustified(8, '0');
}

// What the note beside DatabaseFile says; empty without one.
QByteArray Noted(const String& DatabaseFile) {
  QFile Mark(DatabaseCheckMarkFile(DatabaseFile));
  return Mark.open(QIODevice::ReadOnly) ? Mark.read(256) : QByteArray();
}

bool JournalBeside(const String& DatabaseFile) {
  return QFile::exists(DatabaseFile + QStringLiteral("-journal")) || QFile::exists(DatabaseFile + QStringLiteral("-wal"));
}

}  // namespace

String DatabaseCheckMarkFile(const String& DatabaseFile) { return DatabaseFile + QStringLiteral("-checked"); }

bool DatabaseUnchangedSinceChecked(const String& DatabaseFile) {
  const QByteArray Now = Identity(DatabaseFile);
  return !Now.isEmpty() && Noted(DatabaseFile).startsWith(Now + ' ') && !JournalBeside(DatabaseFile);
}

bool DatabaseContentAsNoted(const String& DatabaseFile) {
  const QByteArray Note = Noted(DatabaseFile);
  const QByteArray Digest = ContentDigest(DatabaseFile);
  return !Digest.isEmpty() && Note.endsWith(' ' + Digest + '\n') && DatabaseUnchangedSinceChecked(DatabaseFile);
}

void NoteDatabaseChecked(const String& DatabaseFile) {
  Int64 LastChange = 0;
  const QByteArray Stat = Identity(DatabaseFile, &LastChange);
  const QByteArray Digest = Stat.isEmpty() ? QByteArray() : ContentDigest(DatabaseFile);
  const QByteArray Now = Digest.isEmpty() ? QByteArray() : Stat + ' ' + Digest + '\n';
  const TDateTime Changed = QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(LastChange / 1'000'000));
  const double SinceChange = (TClock::Current().Now() - Changed) * 86400000.0;
  if (Now.isEmpty() || JournalBeside(DatabaseFile) || SinceChange < SettledMilliseconds) {
    ForgetDatabaseChecked(DatabaseFile);
    return;
  }
  if (Noted(DatabaseFile) == Now) return;
  const String MarkFile = DatabaseCheckMarkFile(DatabaseFile);
  // Replaced whole, but not forced to the disk: a note lost in a crash only means a check.
  QTemporaryFile Mark(MarkFile + QStringLiteral(".XXXXXX"));
  Mark.setAutoRemove(true);
  if (!Mark.open() || Mark.write(Now) != Now.size() || !Mark.flush() ||
      ::rename(QFile::encodeName(Mark.fileName()).constData(), QFile::encodeName(MarkFile).constData()) != 0) {
    ForgetDatabaseChecked(DatabaseFile);
    return;
  }
  Mark.setAutoRemove(false);
}

void ForgetDatabaseChecked(const String& DatabaseFile) { QFile::remove(DatabaseCheckMarkFile(DatabaseFile)); }
