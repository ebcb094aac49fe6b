/*
 * Runs work on extra threads where the system grants them, and falls back to the calling thread
 * when std::system_error says a thread cannot be created. TWorkerPool keeps its queue under FLock.
 * Start adds a thread only when none is idle and the cap allows. Each Serve loop counts itself
 * idle while it waits on FWake.
 */
#include "platform/rtl/WorkerThreads.h"
#include <algorithm>

void RunAlsoOnHelpers(size_t Helpers, const std::function<void()>& Work) {
  std::vector<std::future<void>> Started;
  try {
    // A refused helper ends the loop, because the catch is outside it; helpers already started
    // still run, and the caller's own call below does the rest.
    for (size_t i = 0; i < Helpers; ++i) Started.push_back(std::async(std::launch::async, Work));
  } catch (const std::system_error&) {
  }
  Work();
  for (std::future<void>& Helper : Started) Helper.get();
}

TWorkerPool::TWorkerPool(int MaxThreads) : FMaxThreads(size_t(std::max(MaxThreads, 1))) {}

TWorkerPool::~TWorkerPool() {
  {
    const std::lock_guard<std::mutex> Guard(FLock);
    FEnding = true;
  }
  FWake.notify_all();
  for (std::thread& Thread : FThreads) Thread.join();
}

void TWorkerPool::Start(std::function<void()> Work) {
  std::unique_lock<std::mutex> Guard(FLock);
  if (FIdle == 0 && FThreads.size() < FMaxThreads) {
    try {
      FThreads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      // The threads already running take the work in turn; with none, it runs here.
      if (FThreads.empty()) {
        Guard.unlock();
        Work();
        return;
      }
    }
  }
  FQueue.push_back(std::move(Work));
  Guard.unlock();
  FWake.notify_one();
}

void TWorkerPool::Serve() {
  std::unique_lock<std::mutex> Guard(FLock);
  for (;;) {
    ++FIdle;
    FWake.wait(Guard, [this] { return FEnding || !FQueue.empty(); });
    --FIdle;
    // The queue is empty on waking only when FEnding is set, so the thread leaves only after the
    // queue has drained.
    if (FQueue.empty()) return;
    std::function<void()> Work = std::move(FQueue.front());
    FQueue.pop_front();
    Guard.unlock();
    Work();
    Guard.lock();
  }
}
