/*
 * Implements the streams declared with the class library. TStream builds its helpers on the three
 * virtuals Read, Write and Seek, and turns any short transfer into EReadError or EWriteError.
 * TMemoryStream keeps its bytes in a QByteArray whose reserve grows in whole blocks chosen by
 * Realloc, and its position may lie past the end. TFileStream works on a POSIX descriptor that the
 * constructor opens and the destructor closes.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/FileOperations.h"
#include "platform/rtl/Files.h"
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  // A zero count never calls Read, so an empty request succeeds even on a stream that cannot read.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(QStringLiteral("Stream write error"));
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // Count 0 means the whole source: it is rewound and its full size is copied, so the return value
  // reports that size.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr Integer BlockSize = 64 * 1024;
  QByteArray buffer(BlockSize, Qt::Uninitialized);
  // Copies in 64 KiB blocks, so 150000 bytes move as 65536, 65536 and 18928. A source that runs
  // short raises from ReadBuffer partway through, after some blocks are already written.
  for (Int64 left = Count; left > 0;) {
    const Integer n = Integer(std::min<Int64>(left, BlockSize));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.constData(), n);
    left -= n;
  }
  return Count;
}

QByteArray TStream::ReadRest() {
  // A position at or past the end yields an empty array rather than a negative size.
  const Int64 left = std::max<Int64>(0, Size() - Position());
  QByteArray bytes(qsizetype(left), Qt::Uninitialized);
  ReadBuffer(bytes.data(), Integer(left));
  return bytes;
}

Int64 TStream::Size() {
  // Seeks to the end and back again, so the caller's position is unchanged afterwards.
  const Int64 pos = Seek(0, soCurrent);
  const Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) {}

// ---------------------------------------------------------------------------

Integer TMemoryStream::Read(void* Buffer, Integer Count) {
  // A negative position, or one at or past the end, reads nothing and returns 0.
  if (Count <= 0 || FPosition < 0 || FPosition >= FData.size()) return 0;
  const Integer n = Integer(std::min<Int64>(Count, FData.size() - FPosition));
  std::memcpy(Buffer, FData.constData() + FPosition, size_t(n));
  FPosition += n;
  return n;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  // For example, writing 2 bytes at position 10 of a 4-byte stream ends at 12, so the data grows
  // to 12 bytes and the position becomes 12.
  const Int64 end = FPosition + Count;
  if (end > FData.size()) {
    if (end > FCapacity) SetCapacity(end);
    // A gap left by seeking past the end reads back as zeros.
    FData.resize(qsizetype(end), '\0');
  }
  std::memcpy(FData.data() + FPosition, Buffer, size_t(Count));
  FPosition = end;
  return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = FData.size() + Offset; break;
  }
  return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize > FCapacity) SetCapacity(NewSize);
  FData.resize(qsizetype(std::max<Int64>(0, NewSize)), '\0');
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  FCapacity = Realloc(NewCapacity);
  FData.reserve(qsizetype(FCapacity));
}

Int64 TMemoryStream::Realloc(Int64 NewCapacity) {
  constexpr Int64 MemoryDelta = 8 * 1024;
  // Rounds up to whole 8 KiB blocks: 10000 gives (10000 + 8191) / 8192 = 2 blocks, which is 16384;
  // 8192 stays 8192, and 0 or less gives 0.
  return NewCapacity > 0 ? (NewCapacity + MemoryDelta - 1) / MemoryDelta * MemoryDelta : 0;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.squeeze();
  FCapacity = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  // Reads the source from its start, whatever its position was, and leaves this stream at 0 so the
  // data can be read back.
  Stream->SetPosition(0);
  const Int64 size = Stream->Size();
  SetSize(size);
  if (size != 0) Stream->ReadBuffer(FData.data(), Integer(size));
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TMemoryStream::SaveToStream(TStream* Stream) { Stream->WriteBuffer(FData); }

void TMemoryStream::SaveToFile(const String& FileName) { AtomicWriteFile(FileName, FData); }

TStringStream::TStringStream(const String& AString) {
  WriteBuffer(AString.toUtf8());
  SetPosition(0);
}

// ---------------------------------------------------------------------------

TFileStream::TFileStream(const String& AFileName, Word Mode) : FFileName(AFileName) {
  const QByteArray name = QFile::encodeName(AFileName);
  // fmCreate fills the high byte, which no open or sharing mode uses. For example, fmOpenReadWrite
  // | fmShareDenyWrite is 0x0022: its high byte is 0, so the file opens with O_RDWR. Sharing bits
  // never reach the flags.
  const bool create = (Mode & 0xFF00) == 0xFF00;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 0x0003) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  do FHandle = ::open(name.constData(), flags, 0666);
  while (FHandle < 0 && errno == EINTR);
  struct stat st {};
  // A folder can be opened read-only, so it is closed here and reported as EISDIR through the same
  // error path.
  if (FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    errno = EISDIR;
  }
  if (FHandle < 0) {
    const String reason = String::fromLocal8Bit(std::strerror(errno));
    if (create) throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, reason));
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, reason));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) FileOperations().Close(FHandle);
}

Integer TFileStream::Read(void* Buffer, Integer Count) {
  Integer done = 0;
  // Loops because one read may return fewer bytes than asked for; a read of 0 is the end of the
  // file and leaves a short count.
  while (done < Count) {
    const ssize_t n = FileOperations().Read(FHandle, static_cast<char*>(Buffer) + done, size_t(Count - done));
    if (n < 0 && errno == EINTR) continue;
    // A failing disk is no end of the file: the caller learns why the bytes are missing.
    if (n < 0)
      throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(FFileName, String::fromLocal8Bit(std::strerror(errno))));
    if (n == 0) break;
    done += Integer(n);
  }
  return done;
}

Integer TFileStream::Write(const void* Buffer, Integer Count) {
  Integer done = 0;
  while (done < Count) {
    const ssize_t n = FileOperations().Write(FHandle, static_cast<const char*>(Buffer) + done, size_t(Count - done));
    if (n < 0 && errno == EINTR) continue;
    // A write that fails or makes no progress ends the loop, and the short count makes WriteBuffer
    // raise EWriteError.
    if (n <= 0) break;
    done += Integer(n);
  }
  return done;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  return Int64(::lseek(FHandle, off_t(Offset), whence));
}

void TFileStream::SetSize(Int64 NewSize) {
  if (::ftruncate(FHandle, off_t(NewSize)) != 0)
    throw EStreamError(QStringLiteral("Cannot set the size of \"%1\". %2")
                           .arg(FFileName, String::fromLocal8Bit(std::strerror(errno))));
  if (Position() > NewSize) SetPosition(NewSize);
}
