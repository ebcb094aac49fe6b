#pragma once
// Small files of an archive deflated ahead of the writer, several at a time
// on a pool of threads, at most two per thread in memory. The writer still
// reads each file when its turn comes and uses what was deflated ahead only
// when it read the same bytes (same size and CRC), so an entry always holds
// what its header says even if the file changed in between. Where no thread
// can start, files are deflated on the writer's thread as they are started.
#include "platform/rtl/Types.h"
#include "zip/Deflate.h"
#include <QStringList>
#include "platform/rtl/WorkerThreads.h"
#include <deque>
#include <future>
#include <memory>
#include <vector>

class TDeflateAhead {
public:
  struct TDeflated {
    std::vector<uint8_t> Output;
    uint64_t Size = 0;
    uint32_t Crc = 0;
    int Level = 0;
    TDeflateResult Result;
  };

  // Files are taken in the order of Paths; each is read whole, so only
  // small ones belong there.
  TDeflateAhead(const QStringList& Paths, int Threads, int Level);
  ~TDeflateAhead();
  TDeflateAhead(const TDeflateAhead&) = delete;
  TDeflateAhead& operator=(const TDeflateAhead&) = delete;

  // What was deflated of Path, once it is done; nullptr when Path was not
  // listed or could not be read. Listed files before it are given up.
  std::unique_ptr<TDeflated> Take(const String& Path);

private:
  void StartMore();

  QStringList FPaths;
  qsizetype FNext = 0;
  int FLevel;
  size_t FMaxStarted;
  std::deque<std::pair<String, std::future<std::unique_ptr<TDeflated>>>> FStarted;
  // Last, so that it has finished its work before the futures of that work go.
  TWorkerPool FPool;
};
