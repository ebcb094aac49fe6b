/*
 * Proves one compressed piece by inflating it with InflatePiece into a sink that compares each run
 * it receives with the expected bytes, so the decoded output is never stored. The piece must
 * decode, end as its TPieceEnd requires and produce exactly the expected bytes.
 */
#include "zip/PiecewiseCheck.h"
#include "zip/Inflate.h"
#include <cstring>

namespace {

// Compares what it is given with the expected bytes, in order.
class TMatchSink : public TByteSink {
public:
  TMatchSink(const uint8_t* Expected, size_t Size) : FExpected(Expected), FLeft(Size) {}
  void Write(const uint8_t* Buffer, size_t Count) override {
    if (!FSame) return;
    // A run that goes past the expected end or differs from it marks the sink as failed, and every
    // later write is ignored.
    if (Count > FLeft || (Count > 0 && std::memcmp(Buffer, FExpected, Count) != 0)) {
      FSame = false;
      return;
    }
    FExpected += Count;
    FLeft -= Count;
  }
  // Both tests are needed: output that matches but stops short, such as 100 of 120 bytes, is not
  // whole.
  bool Whole() const { return FSame && FLeft == 0; }
private:
  const uint8_t* FExpected;
  size_t FLeft;
  bool FSame = true;
};

}  // namespace

bool PieceDecodesTo(const uint8_t* Compressed, size_t CompressedSize, const uint8_t* Expected, size_t ExpectedSize,
                    size_t DictionarySize, bool Last) {
  // An empty piece is never accepted.
  if (ExpectedSize == 0) return false;
  TBufferSource source(Compressed, CompressedSize);
  TMatchSink sink(Expected, ExpectedSize);
  // The dictionary is read from the DictionarySize bytes just before Expected, so the caller's
  // buffer must hold them there.
  return InflatePiece(Expected - DictionarySize, DictionarySize, source, sink, Last ? TPieceEnd::Last : TPieceEnd::Middle) ==
             TInflateResult::Ok &&
         sink.Whole();
}
