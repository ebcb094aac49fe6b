/*
 * Deflates the listed files on a worker pool ahead of the writer. StartMore queues the next files
 * until FMaxStarted futures are waiting, and each task reads one file whole and deflates it into
 * memory along with its size and CRC-32. Take waits on the future for a path, gives up the files
 * started before it and fills the queue again; a path not yet started restarts the queue at it.
 */
#include "zip/DeflateAhead.h"
#include "zip/ZipCrc32.h"
#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

class TBytesSink : public TByteSink {
public:
  explicit TBytesSink(std::vector<uint8_t>& Target) : FTarget(Target) {}
  // Appends each write to the end of the target vector.
  void Write(const uint8_t* Buffer, size_t Count) override { FTarget.insert(FTarget.end(), Buffer, Buffer + Count); }
private:
  std::vector<uint8_t>& FTarget;
};

std::unique_ptr<TDeflateAhead::TDeflated> DeflateFile(const String& Path, int Level) {
  QFile file(Path);
  // A file that cannot be opened or read gives nullptr.
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return nullptr;
  auto deflated = std::make_unique<TDeflateAhead::TDeflated>();
  deflated->Size = uint64_t(bytes.size());
  deflated->Crc = ZipCrc32(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  deflated->Level = Level;
  TBufferSource source(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  TBytesSink sink(deflated->Output);
  // Each file gets a fresh TDeflater, so tasks on different threads share no compressor state.
  deflated->Result = TDeflater().Deflate(source, sink, Level);
  // The plain text is not left behind in freed memory.
  bytes.fill('\0');
  return deflated;
}

}  // namespace

TDeflateAhead::TDeflateAhead(const QStringList& Paths, int Threads, int Level)
    : FPaths(Paths), FLevel(Level), FMaxStarted(2 * size_t(std::max(Threads, 1))), FPool(Threads) {
  StartMore();
}

// A file still being deflated is finished by the pool before it goes.
TDeflateAhead::~TDeflateAhead() = default;

void TDeflateAhead::StartMore() {
  while (FStarted.size() < FMaxStarted && FNext < FPaths.size()) {
    const String path = FPaths[FNext++];
    // A packaged_task is move-only; holding it in a shared_ptr lets a copyable lambda run it on
    // the pool while its future stays here.
    auto task = std::make_shared<std::packaged_task<std::unique_ptr<TDeflated>()>>(
        [path, level = FLevel] { return DeflateFile(path, level); });
    FStarted.emplace_back(path, task->get_future());
    FPool.Start([task] { (*task)(); });
  }
}

std::unique_ptr<TDeflateAhead::TDeflated> TDeflateAhead::Take(const String& Path) {
  const auto found = std::find_if(FStarted.begin(), FStarted.end(), [&Path](const auto& s) { return s.first == Path; });
  if (found == FStarted.end()) {
    // Not started yet: the files listed before it were skipped, and it may come next.
    const qsizetype index = FPaths.indexOf(Path, FNext);
    if (index < 0) return nullptr;
    // Results of the started files are dropped along with their futures.
    FStarted.clear();
    FNext = index;
    StartMore();
    // Found this time, since the restart begins at Path itself.
    return Take(Path);
  }
  std::future<std::unique_ptr<TDeflated>> done = std::move(found->second);
  // Files started before Path are given up together with its own entry.
  FStarted.erase(FStarted.begin(), found + 1);
  StartMore();
  try {
    // get waits for the task and rethrows anything it threw; running out of memory gives nullptr,
    // and other exceptions pass on to the caller.
    return done.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
