/*
 * Tests the decoders for ZIP's older methods against fixture archives, each holding one entry next
 * to a .txt file with its expected content. Full extraction runs through TZipReader into a scratch
 * directory. The lower-level tests parse the entry's local header themselves and feed the packed
 * bytes to DecodeOlderMethod through a byte source and a size-capped sink. Further cases cut or
 * corrupt streams, build malformed bit streams by hand, point an entry's size past the archive's
 * end, and decode empty entries.
 */
#include "ZipTestSupport.h"
#include "platform/rtl/Classes.h"
#include "platform/testing/TestPaths.h"
#include "zip/OldMethods.h"
#include "zip/OldMethodsIO.h"
#include "zip/ZipErrors.h"
#include "zip/ZipReader.h"
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Holds only a reference, so the vector must outlive the source. Read hands out up to Count bytes
// and returns 0 once everything is consumed.
class TBytesSource : public TByteSource {
public:
  explicit TBytesSource(const Bytes& Data) : FData(Data) {}
  size_t Read(uint8_t* Buffer, size_t Count) override {
    const size_t n = std::min(Count, FData.size() - FPos);
    std::copy_n(FData.data() + FPos, n, Buffer);
    FPos += n;
    return n;
  }
private:
  const Bytes& FData;
  size_t FPos = 0;
};

// Refuses to grow past a limit, as extraction refuses more than the declared size.
class TCappedSink : public TByteSink {
public:
  explicit TCappedSink(size_t Limit) : FLimit(Limit) {}
  void Write(const uint8_t* Buffer, size_t Count) override {
    // The check comes before the append, so Data never exceeds the limit. With a limit of 10 and 8
    // bytes held, a write of 3 throws and keeps the 8.
    if (Data.size() + Count > FLimit) throw Exception(QStringLiteral("output over its limit"));
    Data.insert(Data.end(), Buffer, Buffer + Count);
  }
  Bytes Data;
private:
  size_t FLimit;
};

QString FixturePath(const QString& Name) {
  return moli::testing::SourceDir() + QStringLiteral("/zip/tests/fixtures/old-methods/") + Name;
}

Bytes FixtureBytes(const QString& Name) {
  QFile f(FixturePath(Name));
  // A missing fixture is recorded as a failure but still returns empty bytes, so the test goes on.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name.toStdString();
  const QByteArray all = f.readAll();
  return Bytes(all.begin(), all.end());
}

// Reads Width bytes from At as little-endian: the bytes 0x34, 0x12 with width 2 give 0x1234. at()
// throws if the range leaves the buffer.
uint32_t Le(const Bytes& B, size_t At, int Width) {
  uint32_t v = 0;
  for (int i = Width - 1; i >= 0; --i) v = (v << 8) | B.at(At + size_t(i));
  return v;
}

// The single entry of a fixture archive, taken from its local header.
struct TEntry {
  uint16_t Flags, Method;
  uint32_t Size;
  Bytes Packed;
};

TEntry OnlyEntry(const QString& Name) {
  const Bytes zip = FixtureBytes(Name);
  // The packed data follows the 30-byte local header, the file name (its length at offset 26) and
  // the extra field (its length at offset 28).
  const size_t data = 30 + Le(zip, 26, 2) + Le(zip, 28, 2);
  const uint32_t packed = Le(zip, 18, 4);
  // Flags sit at offset 6, the method at 8 and the uncompressed size at 22; the count of packed
  // bytes sits at 18.
  return {uint16_t(Le(zip, 6, 2)), uint16_t(Le(zip, 8, 2)), Le(zip, 22, 4),
          Bytes(zip.begin() + ptrdiff_t(data), zip.begin() + ptrdiff_t(data + packed))};
}

void Decode(uint16_t Method, uint16_t Flags, uint32_t Size, const Bytes& Packed, TByteSink& Out) {
  TBytesSource in(Packed);
  // A false result fails the test and returns from this helper; decoder exceptions pass through to
  // the caller.
  ASSERT_TRUE(DecodeOlderMethod(Method, Flags, Size, in, Out));
}

const char* const kFixtures[] = {
    "shrunk",         "shrunk-partial-clear", "reduced-1",          "reduced-2-followers", "reduced-3-followers",
    "reduced-4",      "imploded-4k-2trees",   "imploded-4k-3trees", "imploded-8k-2trees",  "imploded-8k-3trees",
};

class TBitWriter {
public:
  // Packs Value's low Count bits, least significant first, continuing in the current byte: Put(3,
  // 2) then Put(1, 1) gives the single byte 0x07.
  void Put(uint32_t Value, unsigned Count) {
    for (unsigned i = 0; i < Count; ++i, ++FBits) {
      if (FBits % 8 == 0) Data.push_back(0);
      Data.back() |= uint8_t(((Value >> i) & 1) << (FBits % 8));
    }
  }
  Bytes Data;
private:
  unsigned FBits = 0;
};

}  // namespace

TEST(OldMethods, ExtractionDecodesEveryOlderMethod) {
  moli::testing::ScratchDir dir;
  for (const char* name : kFixtures) {
    TZipReader reader;
    reader.SetZipName(FixturePath(QString::fromLatin1(name) + QStringLiteral(".zip")));
    reader.SetDoAll(true);
    reader.SetDestDir(dir.File(QString::fromLatin1(name)));
    // Exactly one entry must be extracted per fixture, into its own directory named after the
    // fixture.
    ASSERT_EQ(reader.ExtractFiles(), 1) << name;
    QFile out(dir.File(QString::fromLatin1(name) + QStringLiteral("/sample.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = out.readAll();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), FixtureBytes(QString::fromLatin1(name) + QStringLiteral(".txt"))) << name;
  }
}

// Cut short or damaged, a stream either raises the decoder's own error or
// ends with wrong bytes; it never overruns, hangs or raises anything else.
TEST(OldMethods, DamagedStreamsFailCleanly) {
  std::mt19937 rng(7);
  for (const char* name : kFixtures) {
    const TEntry e = OnlyEntry(QString::fromLatin1(name) + QStringLiteral(".zip"));
    const Bytes plain = FixtureBytes(QString::fromLatin1(name) + QStringLiteral(".txt"));
    for (int trial = 0; trial < 40; ++trial) {
      Bytes packed = e.Packed;
      // Odd trials cut the stream to a random shorter length. Even trials XOR three random bytes
      // with a value from 1 to 255.
      if (trial % 2)
        packed.resize(rng() % packed.size());
      else
        for (int k = 0; k < 3; ++k) packed[rng() % packed.size()] ^= uint8_t(1 + rng() % 255);
      TCappedSink out(e.Size);
      try {
        Decode(e.Method, e.Flags, e.Size, packed, out);
        // A cut stream that decodes without an error must still not give back the original text.
        if (trial % 2) {
          EXPECT_NE(out.Data, plain) << name << " trial " << trial;
        }
      } catch (const EZipDataError&) {
      } catch (const Exception& x) {
        // Only the sink's own limit may stop a decoder that runs on.
        EXPECT_EQ(x.Message(), QStringLiteral("output over its limit")) << name;
      }
    }
  }
}

// An entry whose packed data runs past the archive's end: the archive is cut short, whatever
// older method packed the entry, and that is no bad CRC. Only deflated data running out is a
// damaged entry.
TEST(OldMethods, AnEntryRunningPastTheArchivesEndIsAPrematureEnd) {
  moli::testing::ScratchDir dir;
  const std::string premature = "Premature end of file reached", damaged = "damaged entry";
  struct Case {
    QString archive;
    std::string raised;
  };
  // The first archive holds a deflated entry, expected to be reported as damaged. The fixtures
  // hold older methods and are expected to end prematurely.
  std::vector<Case> cases{{ziptest::OneFileArchive(dir.Path(), ziptest::TextBytes(5000, 1)), damaged}};
  for (const char* name : {"shrunk", "reduced-1", "reduced-4", "imploded-4k-2trees", "imploded-8k-3trees"})
    cases.push_back({FixturePath(QString::fromLatin1(name) + QStringLiteral(".zip")), premature});
  // Turns the outcome into a string: a fatal unzip error's message, "damaged entry" for
  // EBadZipEntry, or "nothing". Any other exception escapes and fails the test.
  const auto raised = [&damaged](const std::function<void()>& Act) -> std::string {
    try {
      Act();
    } catch (const EFatalUnzipError& e) {
      return e.Message().toStdString();
    } catch (const EBadZipEntry&) {
      return damaged;
    }
    return "nothing";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive.toStdString());
    QByteArray bytes = ziptest::ReadFile(c.archive);
    // Offset 20 of the last central directory header and offset 18 of the local header both hold
    // the packed size. Setting both to the whole file's length makes the entry run past the
    // archive's end.
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    for (qsizetype at : {qsizetype(18), central + 20}) qToLittleEndian<uint32_t>(uint32_t(bytes.size()), bytes.data() + at);
    const QString cut = dir.File(QStringLiteral("cut.zip"));
    ziptest::WriteFile(cut, bytes);
    TZipReader reader;
    reader.SetZipName(cut);
    reader.SetDoAll(true);
    reader.SetDestDir(dir.File(QStringLiteral("out")));
    int badCrcs = 0;
    reader.OnBadCRC = [&badCrcs](TObject*, uint32_t, uint32_t, Integer) { ++badCrcs; };
    // A run tells of a damaged entry through OnBadCRC and goes on; a stream is refused.
    EXPECT_EQ(raised([&] { reader.ExtractFiles(); }), c.raised == damaged ? "nothing" : c.raised);
    // Only the deflated archive reports a bad CRC, and exactly once.
    EXPECT_EQ(badCrcs, c.raised == damaged ? 1 : 0);
    TMemoryStream stream;
    // Extraction to a stream raises the expected error for every archive, the damaged deflated
    // entry included.
    EXPECT_EQ(raised([&] { reader.ExtractToStream(0, stream); }), c.raised);
  }
}

TEST(OldMethods, MalformedStreamsAreRefused) {
  struct Case {
    const char* what;
    uint16_t method, flags;
    std::vector<std::pair<uint32_t, unsigned>> bits;  // value, width
  };
  std::vector<std::pair<uint32_t, unsigned>> growTooFar = {{'A', 9}};
  // Starts from 'A' in 9 bits. Each escape 256 followed by 1 asks for a larger code size, five
  // times from 9, which reaches 14.
  for (unsigned size = 9; size <= 13; ++size) growTooFar.insert(growTooFar.end(), {{256, size}, {1, size}});
  // Method 1 is fed as shrunk, 2 as reduced and 6 as imploded, matching the case names; each
  // stream must raise EZipDataError.
  const Case cases[] = {
      {"shrunk data starting with a code", 1, 0, {{300, 9}, {'A', 9}}},
      {"shrunk escape 3", 1, 0, {{'A', 9}, {256, 9}, {3, 9}}},
      {"shrunk code size 14", 1, 0, growTooFar},
      // A length tree of 16 four-bit codes: 16, not 64, entries.
      {"imploded tree too short", 6, 0, {{0, 8}, {0xF3, 8}}},
      // 64 one-bit lengths cannot all be codes.
      {"imploded tree over-full", 6, 0, {{3, 8}, {0xF0, 8}, {0xF0, 8}, {0xF0, 8}, {0xF0, 8}}},
      {"reduced data cut short", 2, 0, {{0, 6}}},
  };
  for (const Case& c : cases) {
    TBitWriter w;
    for (auto [value, width] : c.bits) w.Put(value, width);
    // With a declared size of 100 and a cap of 1000, only the decoder's own checks can stop these
    // streams.
    TCappedSink out(1000);
    EXPECT_THROW(Decode(c.method, c.flags, 100, w.Data, out), EZipDataError) << c.what;
  }
}

TEST(OldMethods, EmptyEntriesNeedNoInput) {
  for (uint16_t method = 1; method <= 6; ++method) {
    TCappedSink out(0);
    // Every method from 1 to 6 gets flags 6, a zero size and no input; nothing may be written.
    EXPECT_NO_THROW(Decode(method, 6, 0, Bytes{}, out)) << method;
    EXPECT_TRUE(out.Data.empty()) << method;
  }
}
