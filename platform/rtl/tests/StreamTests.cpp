/*
 * Tests the stream classes: TMemoryStream position, size and gaps, little-endian values, CopyFrom,
 * TStringStream as UTF-8, TFileStream open modes and read failures, and memory-to-file round
 * trips. TFailingFileOperations makes reads of one file fail from a given offset with a chosen
 * errno, so an I/O error can be told apart from the end of the file.
 */
#include "platform/rtl/Classes.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/TestPaths.h"
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(MemoryStream, ReadWriteSeekAndSize) {
  TMemoryStream s;
  s.WriteBuffer(QByteArray("hello"));
  EXPECT_EQ(s.Position(), 5);
  EXPECT_EQ(s.Size(), 5);
  // Seek returns the new position: 5 - 2 = 3.
  EXPECT_EQ(s.Seek(-2, soEnd), 3);
  char two[2];
  EXPECT_EQ(s.Read(two, 2), 2);
  EXPECT_EQ(QByteArray(two, 2), "lo");
  // At the end, Read returns 0 without throwing, while ReadBuffer throws when it gets less than it
  // asked for.
  EXPECT_EQ(s.Read(two, 2), 0);
  EXPECT_THROW(s.ReadBuffer(two, 1), EReadError);

  s.SetPosition(7);  // writing past the end leaves a zero-filled gap
  s.WriteBuffer(QByteArray("!"));
  EXPECT_EQ(s.Bytes(), QByteArray("hello\0\0!", 8));
  // Shrinking below the position pulls the position back to the new size, from 8 to 2.
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.Bytes(), "he");
  // Capacity stays at least the largest size reached, 8.
  EXPECT_GE(s.Capacity(), 8);
}

TEST(MemoryStream, APositionBeforeTheStartReadsAndWritesNothing) {
  TMemoryStream s;
  s.WriteBuffer(QByteArray("abc"));
  // Seeking before the start is allowed: 3 - 10 = -7.
  EXPECT_EQ(s.Seek(-10, soCurrent), -7);
  char byte = 'x';
  EXPECT_EQ(s.Read(&byte, 1), 0);
  EXPECT_EQ(byte, 'x');
  EXPECT_THROW(s.ReadBuffer(&byte, 1), EReadError);
  // Write at a negative position returns 0 and leaves the data unchanged.
  EXPECT_EQ(s.Write("z", 1), 0);
  EXPECT_EQ(s.Bytes(), "abc");
}

TEST(MemoryStream, LittleEndianValuesRoundTrip) {
  TMemoryStream s;
  s.WriteLittleEndian<uint16_t>(0x1234);
  s.WriteLittleEndian<int32_t>(-2);
  s.WriteLittleEndian<int64_t>(0x0102030405060708);
  // Low byte first: 0x1234 is 34 12, and -2 is FE followed by three FF bytes.
  EXPECT_EQ(s.Bytes().left(6), QByteArray("\x34\x12\xFE\xFF\xFF\xFF", 6));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadLittleEndian<uint16_t>(), 0x1234);
  EXPECT_EQ(s.ReadLittleEndian<int32_t>(), -2);
  EXPECT_EQ(s.ReadLittleEndian<int64_t>(), 0x0102030405060708);
  // Nothing is left after 2 + 4 + 8 bytes, so even a single byte throws.
  EXPECT_THROW(s.ReadLittleEndian<Byte>(), EReadError);
}

TEST(Stream, CopyFromCopiesACountOrTheWholeSource) {
  TStringStream source("abcdef");
  source.SetPosition(2);
  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(&source, 3), 3);
  EXPECT_EQ(part.Bytes(), "cde");
  TMemoryStream whole;
  // A count of 0 copies the whole source from its start, although its position was 5 after the
  // first copy.
  EXPECT_EQ(whole.CopyFrom(&source, 0), 6);
  EXPECT_EQ(whole.Bytes(), "abcdef");
  source.SetPosition(4);
  // Only 2 bytes remain from position 4, fewer than the 5 asked for, so it throws.
  EXPECT_THROW(part.CopyFrom(&source, 5), EReadError);
}

TEST(StringStream, HoldsUtf8) {
  TStringStream s(QString::fromUtf8("工资"));
  // Two characters of three UTF-8 bytes each.
  EXPECT_EQ(s.Size(), 6);
  s.Seek(0, soEnd);
  s.WriteBuffer(QByteArray("ok"));
  EXPECT_EQ(s.DataString(), QString::fromUtf8("工资ok"));
}

TEST(FileStream, ModesCreateOpenAndRefuse) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("data.bin");
  EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
  {
    TFileStream created(path, fmCreate);
    created.WriteBuffer(QByteArray("0123456789"));
  }
  {
    // fmOpenWrite keeps the 10 bytes, whereas fmCreate below empties the file.
    TFileStream writer(path, fmOpenWrite | fmShareDenyWrite);  // opening for writing keeps the content
    EXPECT_EQ(writer.Size(), 10);
    writer.Seek(-1, soEnd);
    writer.WriteBuffer(QByteArray("X"));
  }
  EXPECT_EQ(FileBytes(path), "012345678X");
  {
    TFileStream reader(path, fmOpenRead | fmShareDenyNone);
    char c;
    // A stream opened only for reading refuses writes with EWriteError.
    EXPECT_THROW(reader.WriteBuffer("y", 1), EWriteError);
    reader.SetPosition(3);
    reader.ReadBuffer(&c, 1);
    EXPECT_EQ(c, '3');
  }
  {
    TFileStream both(path, fmOpenReadWrite);
    both.SetSize(4);
    EXPECT_EQ(both.Size(), 4);
  }
  EXPECT_EQ(FileBytes(path), "0123");
  {
    TFileStream truncated(path, fmCreate);
  }
  EXPECT_EQ(FileBytes(path), "");
  EXPECT_THROW(TFileStream(dir.File("no/such/folder.bin"), fmCreate), EFCreateError);
  // A folder cannot be opened as a file stream.
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);
}

TEST(FileStream, AFailingReadRaisesWithTheSystemsReasonWhileTheEndOfTheFileReadsShort) {
  moli::testing::ScratchDir dir;
  const QString path = dir.File("data.bin");
  {
    TFileStream created(path, fmCreate);
    created.WriteBuffer(QByteArray("0123456789"));
  }
  TFailingFileOperations disk(0, EIO);
  // The first read covers offsets 0 to 3; the second spans 4 to 7, past offset 6, so it fails with
  // EIO.
  disk.FailReadsFrom(path, 6);
  TFileStream reader(path, fmOpenRead);
  char bytes[16];
  EXPECT_EQ(reader.Read(bytes, 4), 4);
  try {
    reader.Read(bytes, 4);
    ADD_FAILURE() << "a failing read passed as data";
  } catch (const EReadError& e) {
    EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(EIO)))) << e.Message().toStdString();
  }
  // The failed read did not move the position, so 6 bytes come from offset 4, then 0 at the end.
  disk.FailReadsFrom(path, 100);
  EXPECT_EQ(reader.Read(bytes, 16), 6);
  EXPECT_EQ(QByteArray(bytes, 6), "456789");
  EXPECT_EQ(reader.Read(bytes, 16), 0);
}

TEST(MemoryStream, FileRoundTrip) {
  moli::testing::ScratchDir dir;
  TMemoryStream out;
  out.WriteBuffer(QByteArray("\x00\x01\xFF", 3));
  out.SaveToFile(dir.File("m.bin"));
  TMemoryStream in;
  in.LoadFromFile(dir.File("m.bin"));
  EXPECT_EQ(in.Bytes(), QByteArray("\x00\x01\xFF", 3));
  // LoadFromFile leaves the position at the start.
  EXPECT_EQ(in.Position(), 0);
}

}  // namespace
