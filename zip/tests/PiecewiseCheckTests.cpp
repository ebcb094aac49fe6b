// The check that decodes a stream of pieces on several threads must accept
// exactly what one decoder reading from the start accepts.
#include "ZipTestSupport.h"
#include "platform/testing/CodecPeers.h"
#include "platform/testing/TestPaths.h"
#include "zip/ParallelDeflate.h"
#include "zip/PiecewiseCheck.h"
#include "zip/ZipCrc32.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace codecpeers;
using moli::testing::ScratchDir;
constexpr size_t kPiece = TParallelDeflater::kPieceSize;

struct TPieced {
  Bytes Data;
  Bytes Stream;
  std::vector<uint64_t> Starts;
};

TPieced Deflated(const Bytes& Data) {
  TParallelDeflater deflater(4);
  TMemorySource source(Data);
  TMemorySink sink;
  const TDeflateResult result = deflater.Deflate(source, sink, 6);
  return {Data, sink.Data, result.PieceStarts};
}

bool Passes(const TPieced& P, int Threads, uint32_t Crc) {
  return DecodesInPiecesTo(P.Stream.data(), P.Stream.size(), P.Starts, kPiece, P.Data.data(), P.Data.size(), Crc, Threads);
}
bool Passes(const TPieced& P, int Threads = 4) { return Passes(P, Threads, ZipCrc32(P.Data.data(), P.Data.size())); }

TEST(PiecewiseCheck, CombinesCrcsAsOneRunOverBothBuffers) {
  const Bytes data = Random(70000, 1);
  for (size_t cut : {size_t(0), size_t(1), size_t(4096), size_t(69999), data.size()}) {
    const uint32_t first = ZipCrc32(data.data(), cut);
    const uint32_t second = ZipCrc32(data.data() + cut, data.size() - cut);
    EXPECT_EQ(ZipCrc32Combine(first, second, data.size() - cut), ZipCrc32(data.data(), data.size())) << cut;
    EXPECT_EQ(ZipCrc32Combine(first, second, data.size() - cut), uint32_t(crc32_combine(first, second, long(data.size() - cut))))
        << cut;
  }
}

TEST(PiecewiseCheck, ASoundStreamOfPiecesPassesOnAnyNumberOfThreads) {
  for (const Bytes& data : {TextLike(kPiece, 1), TextLike(kPiece + 1, 2), TextLike(5 * kPiece + 12345, 3),
                            Bytes(3 * kPiece, 'a'), Random(2 * kPiece + 77, 4)}) {
    const TPieced pieced = Deflated(data);
    ASSERT_EQ(pieced.Starts.size(), (data.size() + kPiece - 1) / kPiece) << data.size();
    for (int threads : {1, 3, 16}) EXPECT_TRUE(Passes(pieced, threads)) << data.size() << " threads " << threads;
  }
}

// Each damage is one a decoder from the start refuses, or reads to bytes
// other than the source's; the check must never prove such a stream.
TEST(PiecewiseCheck, RefusesDamageInAnyPieceAndALayoutThatDoesNotFit) {
  const TPieced sound = Deflated(TextLike(5 * kPiece + 999, 5));
  const size_t middle = size_t(sound.Starts[2]);
  const size_t middleEnd = size_t(sound.Starts[3]);
  struct Case {
    const char* what;
    std::function<void(TPieced&)> damage;
  };
  const std::vector<Case> cases = {
      {"a flipped byte in a middle piece", [&](TPieced& p) { p.Stream[(middle + middleEnd) / 2] ^= 0x10; }},
      {"a middle piece's end cut",
       [&](TPieced& p) {
         p.Stream.erase(p.Stream.begin() + long(middleEnd) - 4, p.Stream.begin() + long(middleEnd));
         for (size_t i = 3; i < p.Starts.size(); ++i) p.Starts[i] -= 4;
       }},
      {"the last piece's end cut", [](TPieced& p) { p.Stream.pop_back(); }},
      {"a byte after the final block", [](TPieced& p) { p.Stream.push_back(0); }},
      {"the final-block bit on a middle piece", [&](TPieced& p) { p.Stream[middle] |= 1; }},
      {"a piece's start one byte early", [](TPieced& p) { p.Starts[2] -= 1; }},
      {"a piece's start one byte late", [](TPieced& p) { p.Starts[2] += 1; }},
      {"a piece's start missing", [](TPieced& p) { p.Starts.erase(p.Starts.begin() + 2); }},
      {"no starts", [](TPieced& p) { p.Starts.clear(); }},
      {"the source differs in a middle piece", [&](TPieced& p) { p.Data[2 * kPiece + 100] ^= 1; }},
      {"the source is a byte longer", [](TPieced& p) { p.Data.push_back('x'); }},
  };
  ASSERT_TRUE(Passes(sound));
  for (const Case& c : cases) {
    TPieced damaged = sound;
    c.damage(damaged);
    for (int threads : {1, 4}) EXPECT_FALSE(Passes(damaged, threads)) << c.what << " threads " << threads;
  }
  EXPECT_FALSE(Passes(sound, 4, ZipCrc32(sound.Data.data(), sound.Data.size()) ^ 1)) << "a wrong CRC";
}

// In an archive the writer tells where the pieces start; damage to the
// archive fails the check, and the decode from the start then refuses it.
TEST(PiecewiseCheck, AnArchiveEntryDeflatedInPiecesIsCheckedFromTheWritersStarts) {
  ScratchDir scratch;
  const QByteArray data = ziptest::TextBytes(int(4 * kPiece + 5000), 6);
  ziptest::WriteFile(scratch.File("src/big.dat"), data);
  TZipWriter writer;
  writer.SetDeflateThreads(4);
  writer.SetZipName(scratch.File("a.zip"));
  writer.SetRelativePaths(true);
  writer.SetRootDir(scratch.File("src"));
  writer.FilesList()->Add("*.*");
  ASSERT_EQ(writer.CompressFiles(), 1);
  const std::vector<uint64_t> starts = writer.PieceStarts("big.dat");
  ASSERT_EQ(starts.size(), size_t(5));
  const QByteArray archive = ziptest::ReadFile(scratch.File("a.zip"));
  const int dataStart = 30 + qFromLittleEndian<uint16_t>(archive.constData() + 26) + qFromLittleEndian<uint16_t>(archive.constData() + 28);
  const int central = archive.indexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(central, 0);
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  const std::vector<Case> cases = {
      {"sound", [](QByteArray&) {}},
      {"a flipped byte in a middle piece", [&](QByteArray& a) { a[dataStart + int(starts[2]) + 500] = char(a[dataStart + int(starts[2]) + 500] ^ 0x10); }},
      {"a wrong CRC in the central directory", [&](QByteArray& a) { a[central + 16] = char(a[central + 16] ^ 1); }},
      {"the final-block bit on a middle piece", [&](QByteArray& a) { a[dataStart + int(starts[2])] = char(a[dataStart + int(starts[2])] | 1); }},
  };
  for (const Case& c : cases) {
    QByteArray damaged = archive;
    c.damage(damaged);
    const QString name = scratch.File(QString("checked-%1.zip").arg(&c - cases.data()));
    ziptest::WriteFile(name, damaged);
    TZipReader reader;
    reader.SetZipName(name);
    const bool sound = std::string(c.what) == "sound";
    EXPECT_EQ(reader.EntryDecodesInPiecesTo(0, data, starts, 4), sound) << c.what;
    if (sound) continue;
    TMemoryStream decoded;
    EXPECT_THROW(reader.ExtractToStream(0, decoded), EBadZipEntry) << c.what;
  }
}

}  // namespace
