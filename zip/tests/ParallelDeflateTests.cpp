/*
 * Tests TParallelDeflater, which deflates input in pieces of kPieceSize on several threads and
 * joins them into one raw deflate stream. Each result is decoded by both zlib and the library's
 * Inflate. Short input must match the single-threaded TDeflater byte for byte, and size must stay
 * within one percent of zlib. Failures of the source or sink must reach the caller and leave the
 * deflater reusable.
 */
#include "zip/Deflate.h"
#include "zip/Inflate.h"
#include "zip/ParallelDeflate.h"
#include "zip/ZipCrc32.h"
#include "platform/testing/CodecPeers.h"
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using namespace codecpeers;
constexpr size_t kPiece = TParallelDeflater::kPieceSize;

Bytes Joined(std::initializer_list<Bytes> Parts) {
  Bytes out;
  for (const Bytes& part : Parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Checks CompressedSize against the bytes written, and copies the full result out when asked.
Bytes DeflateWith(TParallelDeflater& Deflater, const Bytes& In, int Level, TDeflateResult* Result = nullptr) {
  TMemorySource source(In, 7919);
  TMemorySink sink;
  const TDeflateResult r = Deflater.Deflate(source, sink, Level);
  EXPECT_EQ(r.CompressedSize, sink.Data.size());
  if (Result) *Result = r;
  return sink.Data;
}

Bytes DeflateAlone(const Bytes& In, int Level) {
  TDeflater deflater;
  TMemorySource source(In);
  TMemorySink sink;
  deflater.Deflate(source, sink, Level);
  return sink.Data;
}

// Both decoders must read the joined stream to its end and give the input back.
void ExpectBothDecode(const Bytes& Stream, const Bytes& In, const std::string& What) {
  // One byte of spare room lets surplus output show up as a mismatch with In.
  Bytes byZlib(In.size() + 1);
  size_t produced = 0;
  EXPECT_TRUE(ZlibInflate(Stream, byZlib.data(), byZlib.size(), produced)) << What;
  byZlib.resize(produced);
  EXPECT_TRUE(byZlib == In) << What;
  TMemorySource source(Stream, 1000);
  TMemorySink sink;
  EXPECT_EQ(Inflate(source, sink), TInflateResult::Ok) << What;
  EXPECT_TRUE(sink.Data == In) << What;
}

TEST(ParallelDeflate, JoinsPiecesIntoOneStreamThatZlibAndOurInflaterRead) {
  struct Case { const char* what; Bytes data; };
  // Lengths around piece borders: exactly kPiece, kPiece + 1, five pieces plus 12345 bytes, a run
  // crossing two joins, and noise straddling the joins between text.
  const std::vector<Case> cases = {
      {"exactly one piece", TextLike(kPiece, 1)},
      {"one byte into the second piece", TextLike(kPiece + 1, 2)},
      {"pieces and a short tail", TextLike(5 * kPiece + 12345, 3)},
      // Matches that reach back across a join only decode with the dictionary the decoder has.
      {"a run across joins", Bytes(3 * kPiece, 'a')},
      {"text, noise, text", Joined({TextLike(kPiece - 100, 4), Random(kPiece + 300, 5), TextLike(kPiece, 6)})},
  };
  for (const Case& c : cases)
    for (int threads : {2, 8})
      for (int level : {1, 6, 9}) {
        TParallelDeflater deflater(threads);
        TDeflateResult result;
        const Bytes stream = DeflateWith(deflater, c.data, level, &result);
        const std::string what = std::string(c.what) + " threads " + std::to_string(threads) + " level " + std::to_string(level);
        // None of these inputs is stored, the noisy one included.
        EXPECT_FALSE(result.Stored) << what;
        ExpectBothDecode(stream, c.data, what);
      }
}

TEST(ParallelDeflate, ShortInputIsDeflatedExactlyAsOneThreadDoesIt) {
  TParallelDeflater deflater(4);
  for (const Bytes& in : {TextLike(kPiece - 1, 7), Bytes{}, Random(1000, 8)}) {
    TDeflateResult result;
    EXPECT_TRUE(DeflateWith(deflater, in, 6, &result) == DeflateAlone(in, 6)) << in.size();
    // Only the text input, one byte short of a piece, is compressed; the empty input and the 1000
    // random bytes are stored.
    EXPECT_EQ(result.Stored, in.size() != kPiece - 1) << in.size();
  }
}

TEST(ParallelDeflate, StaysWithinOnePercentOfZlibAndJudgesTextFromTheStart) {
  const Bytes text = TextLike(24 * kPiece, 9);
  TParallelDeflater deflater(8);
  TDeflateResult result;
  const double size = double(DeflateWith(deflater, text, 6, &result).size());
  EXPECT_LT(size / double(ZlibDeflate(text, 6).size()), 1.01);
  EXPECT_TRUE(result.Text);
  // A random first piece makes the whole result non-text even though the rest is text, so Text
  // follows the start of the input.
  DeflateWith(deflater, Joined({Random(kPiece, 10), text}), 6, &result);
  EXPECT_FALSE(result.Text);
}

// A failure on either end, or of a piece's memory, reaches the caller once
// every piece in flight has finished; the deflater is usable afterwards.
TEST(ParallelDeflate, AFailureOfTheInputOrOutputReachesTheCaller) {
  class TFailingSource : public TMemorySource {
  public:
    using TMemorySource::TMemorySource;
    size_t Read(uint8_t* Buffer, size_t Count) override {
      // Counts requested bytes rather than delivered ones, and throws on the read that takes the
      // total past seven pieces.
      if ((FRead += Count) > 7 * kPiece) throw std::runtime_error("read failed");
      return TMemorySource::Read(Buffer, Count);
    }
  private:
    size_t FRead = 0;
  };
  class TFailingSink : public TByteSink {
  public:
    void Write(const uint8_t*, size_t) override {
      // Discards all data and throws on the third write.
      if (++FWrites == 3) throw std::runtime_error("disk full");
    }
  private:
    int FWrites = 0;
  };
  const Bytes in = TextLike(20 * kPiece, 11);
  TParallelDeflater deflater(4);
  {
    TFailingSource source(in, 65536);
    TMemorySink sink;
    EXPECT_THROW(deflater.Deflate(source, sink, 6), std::runtime_error);
  }
  {
    TMemorySource source(in);
    TFailingSink sink;
    EXPECT_THROW(deflater.Deflate(source, sink, 6), std::runtime_error);
  }
  // After both failures, the same deflater must still produce a stream that both decoders read.
  ExpectBothDecode(DeflateWith(deflater, in, 6), in, "after the failures");
}

}  // namespace
