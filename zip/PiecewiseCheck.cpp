#include "zip/PiecewiseCheck.h"
#include "platform/rtl/WorkerThreads.h"
#include "zip/Inflate.h"
#include "zip/ZipCrc32.h"
#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr size_t kDictionarySize = 32768;

// Compares what it is given with the expected bytes, in order.
class TMatchSink : public TByteSink {
public:
  TMatchSink(const uint8_t* Expected, size_t Size) : FExpected(Expected), FLeft(Size) {}
  void Write(const uint8_t* Buffer, size_t Count) override {
    if (!FSame) return;
    if (Count > FLeft || (Count > 0 && std::memcmp(Buffer, FExpected, Count) != 0)) {
      FSame = false;
      return;
    }
    FExpected += Count;
    FLeft -= Count;
  }
  bool Whole() const { return FSame && FLeft == 0; }
private:
  const uint8_t* FExpected;
  size_t FLeft;
  bool FSame = true;
};

struct TLayout {
  const uint8_t* Compressed;
  size_t CompressedSize;
  const std::vector<uint64_t>& Starts;
  size_t PieceSize;
  const uint8_t* Expected;
  size_t ExpectedSize;

  bool Fits() const {
    if (PieceSize == 0 || ExpectedSize == 0 || Starts.empty() || Starts.front() != 0) return false;
    if (Starts.size() != (ExpectedSize + PieceSize - 1) / PieceSize) return false;
    for (size_t i = 1; i < Starts.size(); ++i)
      if (Starts[i] <= Starts[i - 1]) return false;
    return Starts.back() < CompressedSize;
  }
  size_t ExpectedStart(size_t Piece) const { return Piece * PieceSize; }
  size_t ExpectedEnd(size_t Piece) const { return std::min(ExpectedStart(Piece + 1), ExpectedSize); }

  // The piece's CRC-32 when it decodes to its part of Expected.
  bool Check(size_t Piece, uint32_t& Crc) const {
    const bool last = Piece + 1 == Starts.size();
    const size_t from = size_t(Starts[Piece]);
    const size_t to = last ? CompressedSize : size_t(Starts[Piece + 1]);
    const size_t begin = ExpectedStart(Piece);
    const size_t end = ExpectedEnd(Piece);
    const size_t dictionary = std::min(begin, kDictionarySize);
    TBufferSource source(Compressed + from, to - from);
    TMatchSink sink(Expected + begin, end - begin);
    if (InflatePiece(Expected + begin - dictionary, dictionary, source, sink, last ? TPieceEnd::Last : TPieceEnd::Middle) !=
            TInflateResult::Ok ||
        !sink.Whole())
      return false;
    Crc = ZipCrc32(Expected + begin, end - begin);
    return true;
  }
};

}  // namespace

bool DecodesInPiecesTo(const uint8_t* Compressed, size_t CompressedSize, const std::vector<uint64_t>& PieceStarts,
                       size_t PieceSize, const uint8_t* Expected, size_t ExpectedSize, uint32_t ExpectedCrc, int Threads) {
  const TLayout layout{Compressed, CompressedSize, PieceStarts, PieceSize, Expected, ExpectedSize};
  if (!layout.Fits()) return false;
  const size_t pieces = PieceStarts.size();
  std::vector<uint32_t> crcs(pieces);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (size_t piece; !failed && (piece = next++) < pieces;)
      if (!layout.Check(piece, crcs[piece])) failed = true;
  };
  RunAlsoOnHelpers(std::min(size_t(std::max(Threads, 1)), pieces) - 1, work);
  if (failed) return false;
  uint32_t crc = crcs[0];
  for (size_t piece = 1; piece < pieces; ++piece)
    crc = ZipCrc32Combine(crc, crcs[piece], layout.ExpectedEnd(piece) - layout.ExpectedStart(piece));
  return crc == ExpectedCrc;
}
