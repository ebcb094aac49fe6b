#pragma once
// Deflate of one input on several threads. The input is cut into pieces of
// 256 KiB that are compressed at the same time, each with the 32 KiB before
// it as dictionary, and joined in order into one deflate stream that every
// decoder reads like any other; it comes out a few bytes per piece larger
// than the stream of one compressor. Each piece is decoded again on its
// thread right after it is compressed, while its bytes are at hand, so that
// the stream is proved without a second pass over it. The input is read and
// the output written on the calling thread only, with a bounded number of
// pieces in memory at any time. Where no thread can start, the pieces are
// compressed on the calling thread.
#include "zip/Deflate.h"
#include "platform/rtl/WorkerThreads.h"
#include <memory>
#include <mutex>
#include <vector>

class TParallelDeflater {
public:
  static constexpr size_t kPieceSize = 256 * 1024;

  // Threads compress at most at a time (at least one).
  explicit TParallelDeflater(int Threads);
  ~TParallelDeflater();
  TParallelDeflater(const TParallelDeflater&) = delete;
  TParallelDeflater& operator=(const TParallelDeflater&) = delete;

  // Like TDeflater::Deflate. An input that fits in one piece is compressed
  // on the calling thread exactly as TDeflater does it, and may come back
  // Stored; a longer one never does. Text is judged from the first piece.
  TDeflateResult Deflate(TByteSource& Input, TByteSink& Output, int Level);

private:
  struct TPiece;
  // A piece filled from Input after Previous, in the memory of one written
  // before where there is one: fresh memory is slow to touch.
  std::unique_ptr<TPiece> TakePiece(TByteSource& Input, const TPiece* Previous);
  std::unique_ptr<TDeflater> TakeDeflater();
  void GiveBack(std::unique_ptr<TDeflater> Deflater);

  int FThreads;
  std::mutex FIdleLock;
  std::vector<std::unique_ptr<TDeflater>> FIdle;
  // Pieces written, kept for their memory (zeroed after each input); touched on the
  // calling thread only.
  std::vector<std::unique_ptr<TPiece>> FSpare;
  // Last, so that it has finished its work before what the work uses goes.
  TWorkerPool FPool;
};
