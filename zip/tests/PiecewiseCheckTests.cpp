// A stream deflated in pieces is proved piece by piece as it is made; the proof
// must accept exactly what one decoder reading from the start accepts, and an
// archive is then checked against what was proved.
#include "ZipTestSupport.h"
#include "platform/testing/CodecPeers.h"
#include "platform/testing/TestPaths.h"
#include "zip/Inflate.h"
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
constexpr size_t kDictionary = 32768;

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

// The deflater proves a stream of pieces whole and names it by the CRC of its bytes; a
// shorter input is not deflated in pieces and claims nothing.
TEST(PiecewiseCheck, AStreamOfPiecesIsProvedAsItIsDeflated) {
  for (const Bytes& data : {TextLike(kPiece, 1), TextLike(kPiece + 1, 2), TextLike(5 * kPiece + 12345, 3),
                            Bytes(3 * kPiece, 'a'), Random(2 * kPiece + 77, 4), TextLike(kPiece - 1, 5)}) {
    for (int threads : {1, 4}) {
      TParallelDeflater deflater(threads);
      TMemorySource source(data);
      TMemorySink sink;
      const TDeflateResult result = deflater.Deflate(source, sink, 6);
      EXPECT_EQ(result.PiecesProved, data.size() >= kPiece) << data.size() << " threads " << threads;
      if (!result.PiecesProved) continue;
      EXPECT_EQ(result.CompressedCrc, ZipCrc32(sink.Data.data(), sink.Data.size())) << data.size();
      TBufferSource stream(sink.Data.data(), sink.Data.size());
      TMemorySink decoded;
      ASSERT_EQ(Inflate(stream, decoded), TInflateResult::Ok) << data.size();
      EXPECT_EQ(decoded.Data, data) << data.size();
    }
  }
}

// One piece as the deflater makes it: its bytes and where its input lies in the data.
struct TPiece {
  Bytes Stream;
  size_t Start;
  size_t Size;
  bool Last;
};

std::vector<TPiece> PiecesOf(const Bytes& Data) {
  std::vector<TPiece> pieces;
  TDeflater deflater;
  for (size_t start = 0; start < Data.size(); start += kPiece) {
    TPiece piece{{}, start, std::min(kPiece, Data.size() - start), start + kPiece >= Data.size()};
    const size_t dictionary = std::min(start, kDictionary);
    TBufferSource source(Data.data() + start, piece.Size);
    TMemorySink sink;
    deflater.DeflatePiece(Data.data() + start - dictionary, dictionary, source, sink, 6, piece.Last);
    piece.Stream = sink.Data;
    pieces.push_back(piece);
  }
  return pieces;
}

bool Passes(const TPiece& Piece, const Bytes& Data, size_t Dictionary = kDictionary) {
  return PieceDecodesTo(Piece.Stream.data(), Piece.Stream.size(), Data.data() + Piece.Start, Piece.Size,
                        std::min(Piece.Start, Dictionary), Piece.Last);
}

// Each damage is one a decoder from the start refuses, or reads to bytes other than the
// source's; no such piece passes.
TEST(PiecewiseCheck, RefusesDamageToAPieceOrItsSource) {
  const Bytes data = TextLike(3 * kPiece + 999, 5);
  const std::vector<TPiece> sound = PiecesOf(data);
  ASSERT_EQ(sound.size(), size_t(4));
  for (const TPiece& piece : sound) EXPECT_TRUE(Passes(piece, data)) << piece.Start;
  struct Case {
    const char* what;
    size_t piece;
    std::function<void(TPiece&, Bytes&)> damage;
  };
  const std::vector<Case> cases = {
      {"a flipped byte in a middle piece", 1, [](TPiece& p, Bytes&) { p.Stream[p.Stream.size() / 2] ^= 0x10; }},
      {"a middle piece's end cut", 1, [](TPiece& p, Bytes&) { p.Stream.resize(p.Stream.size() - 4); }},
      {"the last piece's end cut", 3, [](TPiece& p, Bytes&) { p.Stream.pop_back(); }},
      {"a byte after the final block", 3, [](TPiece& p, Bytes&) { p.Stream.push_back(0); }},
      {"the final-block bit on a middle piece", 1, [](TPiece& p, Bytes&) { p.Stream[0] |= 1; }},
      {"a middle piece taken for the last", 1, [](TPiece& p, Bytes&) { p.Last = true; }},
      {"the last piece taken for a middle one", 3, [](TPiece& p, Bytes&) { p.Last = false; }},
      {"the source differs in a middle piece", 2, [](TPiece& p, Bytes& d) { d[p.Start + 100] ^= 1; }},
      {"the source differs in the dictionary", 2, [](TPiece& p, Bytes& d) {
         for (size_t i = p.Start - kDictionary; i < p.Start; ++i) d[i] ^= 0x55;
       }},
      {"the source a byte longer", 3, [](TPiece& p, Bytes& d) {
         d.push_back('x');
         ++p.Size;
       }},
  };
  for (const Case& c : cases) {
    TPiece damaged = sound[c.piece];
    Bytes source = data;
    c.damage(damaged, source);
    EXPECT_FALSE(Passes(damaged, source)) << c.what;
  }
}

// In an archive the writer tells what it proved; an archive that does not hold the entry
// as proved fails the check, and the decode from the start then refuses it.
TEST(PiecewiseCheck, AnArchiveEntryDeflatedInPiecesIsCheckedAgainstTheWritersProof) {
  ScratchDir scratch;
  const QByteArray data = ziptest::TextBytes(int(4 * kPiece + 5000), 6);
  ziptest::WriteFile(scratch.File("src/in/big.dat"), data);
  TZipWriter writer;
  writer.SetDeflateThreads(4);
  writer.SetZipName(scratch.File("a.zip"));
  writer.SetRelativePaths(true);
  writer.SetRootDir(scratch.File("src"));
  writer.FilesList()->Add("*.*");
  ASSERT_EQ(writer.CompressFiles(), 1);
  // Asked for by the entry's path as the reader gives it.
  const std::optional<TProvedEntry> proof = writer.ProvedEntry("in/big.dat");
  ASSERT_TRUE(proof.has_value());
  EXPECT_EQ(proof->Size, uint64_t(data.size()));
  EXPECT_EQ(proof->Crc, ZipCrc32(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())));
  const QByteArray archive = ziptest::ReadFile(scratch.File("a.zip"));
  const int dataStart = 30 + qFromLittleEndian<uint16_t>(archive.constData() + 26) + qFromLittleEndian<uint16_t>(archive.constData() + 28);
  const int central = archive.indexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(central, 0);
  const auto flip = [](QByteArray& a, int at, char bits) { a[at] = char(a[at] ^ bits); };
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {"sound", [](QByteArray&) {}, true},
      {"a flipped byte in the data", [&](QByteArray& a) { flip(a, dataStart + int(proof->CompressedSize / 2), 0x10); }, false},
      {"a wrong CRC in the central directory", [&](QByteArray& a) { flip(a, central + 16, 1); }, false},
      {"a wrong CRC in the local header", [&](QByteArray& a) { flip(a, 14, 1); }, true},
  };
  for (const Case& c : cases) {
    QByteArray damaged = archive;
    c.damage(damaged);
    const QString name = scratch.File(QString("checked-%1.zip").arg(&c - cases.data()));
    ziptest::WriteFile(name, damaged);
    TZipReader reader;
    reader.SetZipName(name);
    const bool sound = std::string(c.what) == "sound";
    EXPECT_EQ(reader.EntryIsAsProved(0, *proof), sound) << c.what;
    TProvedEntry otherBytes = *proof;
    otherBytes.CompressedCrc ^= 1;
    EXPECT_FALSE(reader.EntryIsAsProved(0, otherBytes)) << c.what;
    if (c.decodes) continue;
    TMemoryStream decoded;
    EXPECT_THROW(reader.ExtractToStream(0, decoded), EBadZipEntry) << c.what;
  }
}

}  // namespace
