#include "zip/ParallelDeflate.h"
#include "platform/rtl/ScopeGuards.h"
#include "zip/PiecewiseCheck.h"
#include "zip/ZipCrc32.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <future>

namespace {

constexpr size_t kDictionarySize = 32768;

// Reads until Count bytes came or the input is used up.
size_t ReadUpTo(TByteSource& Input, uint8_t* Buffer, size_t Count) {
  size_t got = 0;
  for (size_t n; got < Count && (n = Input.Read(Buffer + got, Count - got)) > 0;) got += n;
  return got;
}

class TVectorSink : public TByteSink {
public:
  explicit TVectorSink(std::vector<uint8_t>& Target) : FTarget(Target) {}
  void Write(const uint8_t* Buffer, size_t Count) override { FTarget.insert(FTarget.end(), Buffer, Buffer + Count); }
private:
  std::vector<uint8_t>& FTarget;
};

}  // namespace

struct TParallelDeflater::TPiece {
  // The dictionary, then the piece's own bytes.
  std::vector<uint8_t> Bytes;
  size_t DictionarySize = 0;
  bool Last = false;
  std::vector<uint8_t> Output;
  TDeflateResult Result;
  bool Proved = false;
  uint32_t OutputCrc = 0;
  std::future<void> Done;

  // Fills the piece with the input that comes after Previous: its last 32 KiB
  // as dictionary and up to a piece of the input; no bytes of its own at the
  // end of the input. A piece used before keeps its memory.
  void Fill(TByteSource& Input, const TPiece* Previous) {
    DictionarySize = 0;
    Last = false;
    Output.clear();
    Result = TDeflateResult();
    Proved = false;
    OutputCrc = 0;
    Done = std::future<void>();
    Bytes.clear();
    if (Previous) {
      const size_t own = Previous->Bytes.size() - Previous->DictionarySize;
      DictionarySize = std::min(own, kDictionarySize);
      Bytes.assign(Previous->Bytes.end() - long(DictionarySize), Previous->Bytes.end());
    }
    Bytes.resize(DictionarySize + kPieceSize);
    const size_t got = ReadUpTo(Input, Bytes.data() + DictionarySize, kPieceSize);
    Bytes.resize(DictionarySize + got);
  }
  size_t OwnSize() const { return Bytes.size() - DictionarySize; }

  // Zeroes all the memory the piece holds, so that no plain text stays in it; the
  // memory itself is kept for the next fill.
  void Forget() {
    Bytes.assign(Bytes.capacity(), 0);
    Bytes.clear();
  }
  ~TPiece() { Forget(); }
};

TParallelDeflater::TParallelDeflater(int Threads) : FThreads(std::max(Threads, 1)), FPool(FThreads) {}

TParallelDeflater::~TParallelDeflater() = default;

std::unique_ptr<TDeflater> TParallelDeflater::TakeDeflater() {
  {
    const std::lock_guard<std::mutex> lock(FIdleLock);
    if (!FIdle.empty()) {
      std::unique_ptr<TDeflater> deflater = std::move(FIdle.back());
      FIdle.pop_back();
      return deflater;
    }
  }
  return std::make_unique<TDeflater>();
}

void TParallelDeflater::GiveBack(std::unique_ptr<TDeflater> Deflater) {
  const std::lock_guard<std::mutex> lock(FIdleLock);
  FIdle.push_back(std::move(Deflater));
}

std::unique_ptr<TParallelDeflater::TPiece> TParallelDeflater::TakePiece(TByteSource& Input, const TPiece* Previous) {
  std::unique_ptr<TPiece> piece;
  if (FSpare.empty()) {
    piece = std::make_unique<TPiece>();
  } else {
    piece = std::move(FSpare.back());
    FSpare.pop_back();
  }
  piece->Fill(Input, Previous);
  return piece;
}

TDeflateResult TParallelDeflater::Deflate(TByteSource& Input, TByteSink& Output, int Level) {
  // Once the input is done, the pieces kept for the next one hold none of its text.
  const TScopeGuard forget([this] {
    for (const auto& piece : FSpare) piece->Forget();
  });
  std::unique_ptr<TPiece> current = TakePiece(Input, nullptr);
  if (current->OwnSize() < kPieceSize) {
    std::unique_ptr<TDeflater> deflater = TakeDeflater();
    TBufferSource source(current->Bytes.data(), current->Bytes.size());
    const TDeflateResult result = deflater->Deflate(source, Output, Level);
    GiveBack(std::move(deflater));
    FSpare.push_back(std::move(current));
    return result;
  }

  // Pieces handed to the pool, oldest first; each is written once it is done
  // and every one before it is written.
  std::deque<std::unique_ptr<TPiece>> inFlight;
  const TScopeGuard settle([&inFlight] {
    for (const auto& piece : inFlight)
      if (piece->Done.valid()) piece->Done.wait();
  });
  const size_t maxInFlight = 2 * size_t(FThreads);
  TDeflateResult result;
  result.PiecesProved = true;
  bool first = true;
  const auto writeOldest = [&] {
    TPiece& piece = *inFlight.front();
    piece.Done.get();
    if (first) result.Text = piece.Result.Text;
    first = false;
    Output.Write(piece.Output.data(), piece.Output.size());
    result.PiecesProved = result.PiecesProved && piece.Proved;
    result.CompressedCrc = ZipCrc32Combine(result.CompressedCrc, piece.OutputCrc, piece.Output.size());
    result.CompressedSize += piece.Output.size();
    FSpare.push_back(std::move(inFlight.front()));
    inFlight.pop_front();
  };
  for (;;) {
    std::unique_ptr<TPiece> following = TakePiece(Input, current.get());
    current->Last = following->OwnSize() == 0;
    TPiece* piece = current.get();
    auto task = std::make_shared<std::packaged_task<void()>>([this, piece, Level] {
      std::unique_ptr<TDeflater> deflater = TakeDeflater();
      TBufferSource source(piece->Bytes.data() + piece->DictionarySize, piece->OwnSize());
      TVectorSink sink(piece->Output);
      piece->Output.reserve(piece->OwnSize() / 2);
      piece->Result = deflater->DeflatePiece(piece->Bytes.data(), piece->DictionarySize, source, sink, Level, piece->Last);
      GiveBack(std::move(deflater));
      piece->Proved = PieceDecodesTo(piece->Output.data(), piece->Output.size(), piece->Bytes.data() + piece->DictionarySize,
                                     piece->OwnSize(), piece->DictionarySize, piece->Last);
      piece->OutputCrc = ZipCrc32(piece->Output.data(), piece->Output.size());
    });
    piece->Done = task->get_future();
    inFlight.push_back(std::move(current));
    FPool.Start([task] { (*task)(); });
    const bool last = piece->Last;
    while (inFlight.size() >= maxInFlight || (last && !inFlight.empty())) writeOldest();
    if (last) break;
    current = std::move(following);
  }
  return result;
}
