/*
 * Tests the library's deflate and inflate codecs and its ZIP CRC-32, using zlib as the reference.
 * Helpers wrap zlib's raw deflate and inflate from codecpeers, and run the library's Inflate from
 * a memory source into a memory sink. The tests check round trips in both directions, refusal of
 * damaged streams, when Deflate stores data instead of compressing it, the compression ratio, and
 * byte-exact output for fixed inputs. Inputs come from seeded generators, so every run sees the
 * same bytes.
 */
#include "zip/Deflate.h"
#include "zip/Inflate.h"
#include "zip/ZipCrc32.h"
#include "platform/testing/CodecPeers.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace codecpeers;

Bytes RawDeflateWithZlib(const Bytes& In, int Level) { return ZlibDeflate(In, Level); }

// Decodes with zlib into a buffer one byte larger than Expected. A stream that yields surplus
// output then leaves Out longer than the input, and the caller's comparison fails. Out is then cut
// back to the bytes actually produced.
bool RawInflateWithZlib(const Bytes& In, Bytes& Out, size_t Expected) {
  Out.assign(Expected + 1, 0);
  size_t produced = 0;
  const bool ok = ZlibInflate(In, Out.data(), Out.size(), produced);
  Out.resize(produced);
  return ok;
}

TInflateResult InflateBytes(const Bytes& In, Bytes& Out) {
  TMemorySource source(In, 1000);
  TMemorySink sink;
  const TInflateResult r = Inflate(source, sink);
  Out = sink.Data;
  return r;
}

TEST(ZipCrc32, MatchesTheReferenceValues) {
  const std::string check = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for the ASCII digits one to nine. An empty
  // buffer gives zero.
  EXPECT_EQ(ZipCrc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(ZipCrc32(nullptr, 0), 0u);
  const Bytes data = Random(100003, 1);
  // The running form starts from all ones and is complemented at the end. Feeding the first 5
  // bytes and then the other 99998 must equal zlib's one-shot CRC of all 100003.
  uint32_t running = 0xFFFFFFFFu;
  running = ZipCrcUpdate(running, data.data(), 5);
  running = ZipCrcUpdate(running, data.data() + 5, data.size() - 5);
  EXPECT_EQ(~running, uint32_t(crc32(0, data.data(), uInt(data.size()))));
}

// Lengths about the 16 and 64 bytes the fast path works in, at every alignment, whole
// and split at random points, against zlib.
TEST(ZipCrc32, AgreesWithZlibAtEveryLengthAlignmentAndSplit) {
  // The 16 spare bytes let every offset from 0 to 15 read a full 4096-byte length without leaving
  // the buffer.
  const Bytes data = Random(4096 + 16, 5);
  std::mt19937 rng(9);
  // Below 300, every length is tried at offsets 0, 5, 10 and 15. From 300 on, the length steps by
  // 61 (300, 361, 422, ...) and every offset from 0 to 15 is tried.
  for (size_t length = 0; length <= 4096; length += length < 300 ? 1 : 61)
    for (size_t offset = 0; offset < 16; offset += length < 300 ? 5 : 1) {
      const uint8_t* at = data.data() + offset;
      const uint32_t expected = uint32_t(crc32(0, at, uInt(length)));
      ASSERT_EQ(ZipCrc32(at, length), expected) << length << " at " << offset;
      // The split point ranges over 0 to length inclusive, so either part may be empty.
      const size_t split = length == 0 ? 0 : rng() % (length + 1);
      const uint32_t running = ZipCrcUpdate(ZipCrcUpdate(0xFFFFFFFFu, at, split), at + split, length - split);
      ASSERT_EQ(~running, expected) << length << " at " << offset << " split at " << split;
    }
}

TEST(Inflate, DecodesWhatZlibWritesAtEveryLevel) {
  // Empty, text-like, random, and one long run of a single byte, each at zlib levels 0, 1, 6 and
  // 9; level 0 gives zlib's stored blocks.
  const std::vector<Bytes> inputs = {Bytes{}, TextLike(300000, 2), Random(70000, 3), Bytes(200000, 'a')};
  for (const Bytes& in : inputs)
    for (int level : {0, 1, 6, 9}) {
      Bytes out;
      ASSERT_EQ(InflateBytes(RawDeflateWithZlib(in, level), out), TInflateResult::Ok) << level << " " << in.size();
      EXPECT_EQ(out, in) << level << " " << in.size();
    }
}

TEST(Inflate, ReportsDamageWithoutReadingPastTheInput) {
  const Bytes good = RawDeflateWithZlib(TextLike(50000, 4), 6);
  Bytes out;
  struct Case { const char* what; Bytes data; };
  Bytes badStored = {0x01, 0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o'};  // NLEN is not ~LEN
  Bytes reservedType = {0x07};
  Bytes farDistance = {0x03, 0x02, 0x00};  // fixed block whose first symbol copies from before the start
  // Keeps only the first half of a valid stream, so the inflater runs out of input before the
  // stream ends.
  for (const Case& c : std::initializer_list<Case>{{"truncated", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
                                                   {"empty", Bytes{}},
                                                   {"bad stored length", badStored},
                                                   {"reserved block type", reservedType}}) {
    EXPECT_NE(InflateBytes(c.data, out), TInflateResult::Ok) << c.what;
  }
  EXPECT_NE(InflateBytes(farDistance, out), TInflateResult::Ok);
}

TEST(Deflate, RoundTripsThroughZlibAtEveryLevel) {
  TDeflater deflater;
  const std::vector<Bytes> inputs = {TextLike(400000, 6), Random(100000, 7), Bytes(300000, 0), TextLike(5, 8)};
  for (const Bytes& in : inputs)
    for (int level = 1; level <= 9; ++level) {
      TMemorySource source(in, 7919);
      TMemorySink sink;
      const TDeflateResult r = deflater.Deflate(source, sink, level);
      // CompressedSize must count exactly the bytes the sink received, whether the data was stored
      // or compressed.
      EXPECT_EQ(r.CompressedSize, sink.Data.size());
      // A stored result leaves the input unchanged in the sink rather than a deflate stream, so
      // there is nothing to inflate.
      if (r.Stored) {
        EXPECT_EQ(sink.Data, in);
        continue;
      }
      Bytes back;
      // Compressed output is checked twice: once by zlib and once by the library's own inflater.
      ASSERT_TRUE(RawInflateWithZlib(sink.Data, back, in.size())) << level << " " << in.size();
      EXPECT_EQ(back, in) << level;
      Bytes ours;
      ASSERT_EQ(InflateBytes(sink.Data, ours), TInflateResult::Ok);
      EXPECT_EQ(ours, in);
    }
}

TEST(Deflate, StoresWhatDoesNotShrinkAndJudgesText) {
  TDeflater deflater;
  struct Case { Bytes data; bool stored; bool text; };
  // Short and random inputs are expected stored; text-like input is expected compressed and
  // flagged as text. The text flag goes unchecked for empty input.
  for (const Case& c : std::initializer_list<Case>{{Random(10, 9), true, false},
                                                   {Bytes{}, true, false},
                                                   {TextLike(20000, 10), false, true},
                                                   {Random(20000, 11), true, false}}) {
    TMemorySource source(c.data);
    TMemorySink sink;
    const TDeflateResult r = deflater.Deflate(source, sink, 6);
    EXPECT_EQ(r.Stored, c.stored) << c.data.size();
    if (!c.data.empty()) {
      EXPECT_EQ(r.Text, c.text) << c.data.size();
    }
    if (r.Stored) {
      EXPECT_EQ(r.CompressedSize, c.data.size());
    }
  }
  // Only the values at levels 1, 2, 6 and 9 are pinned; levels 1 and 2 share one value.
  EXPECT_EQ(TDeflater::LevelFlags(1), 4);
  EXPECT_EQ(TDeflater::LevelFlags(2), 4);
  EXPECT_EQ(TDeflater::LevelFlags(6), 0);
  EXPECT_EQ(TDeflater::LevelFlags(9), 2);
}

TEST(Deflate, CompressesAboutAsWellAsZlib) {
  TDeflater deflater;
  const Bytes in = TextLike(1 << 20, 12);
  TMemorySource source(in);
  TMemorySink sink;
  deflater.Deflate(source, sink, 6);
  // Compares against zlib level 6 on 1 MiB of text-like input. If zlib gives 300000 bytes, ours
  // must stay below 303000.
  const double ratio = double(sink.Data.size()) / double(RawDeflateWithZlib(in, 6).size());
  EXPECT_LT(ratio, 1.01);
}

// The output of one compressor is part of what archives written before
// hold; it stays the same to the byte (size and CRC of known streams).
TEST(Deflate, OutputOfOneCompressorStaysTheSame) {
  // The mixed input is 300000 text-like bytes, then 40000 random ones, then 200000 more text-like
  // ones. The compressor therefore passes from compressible data to noise and back.
  Bytes mixed = TextLike(300000, 31);
  const Bytes noise = Random(40000, 32), tail = TextLike(200000, 33);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), tail.begin(), tail.end());
  const Bytes text = TextLike(700000, 30);
  struct Case { const Bytes* in; int level; size_t size; uint32_t crc; };
  TDeflater deflater;
  for (const Case& c : std::initializer_list<Case>{{&text, 1, 135538, 0xCA34DEF6u},
                                                   {&text, 4, 107527, 0x1B433A78u},
                                                   {&text, 6, 91245, 0xD332FA70u},
                                                   {&text, 9, 84493, 0xAFE327BBu},
                                                   {&mixed, 1, 143064, 0xDA6AC294u},
                                                   {&mixed, 4, 120524, 0xC92BF0B7u},
                                                   {&mixed, 6, 111584, 0x16B6EE1Au},
                                                   {&mixed, 9, 106397, 0x9AF6E9E0u}}) {
    TMemorySource source(*c.in);
    TMemorySink sink;
    deflater.Deflate(source, sink, c.level);
    // The size and the CRC of the compressed bytes together pin the output; seeded inputs make
    // both repeatable.
    EXPECT_EQ(sink.Data.size(), c.size) << c.level;
    EXPECT_EQ(ZipCrc32(sink.Data.data(), sink.Data.size()), c.crc) << c.level;
  }
}

}  // namespace
