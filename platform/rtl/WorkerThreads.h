#pragma once
// Work handed to other threads where the system gives them. A thread the system refuses
// (a tasks limit, memory pressure) never leaves work waited on that was never started:
// the work then runs on the thread that asked for it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

// Starts Work on a thread of its own; where no thread can start, Work runs on the
// caller's thread when its result is first asked for (get or wait on the future). A
// future of work that never ran is given up by destroying it, as with std::async.
template <typename TWork>
std::future<std::invoke_result_t<TWork>> StartOrDefer(TWork Work) {
  try {
    return std::async(std::launch::async, Work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(Work));
  }
}

// Runs Work on the caller's thread and on up to Helpers more threads at once, as many as
// the system gives, and returns when all have ended; an exception thrown on a helper
// comes back here. Work shares itself out, so threads refused leave it to the others.
void RunAlsoOnHelpers(size_t Helpers, const std::function<void()>& Work);

// Up to a number of threads, started as work comes and kept until the pool goes, that
// take work in the order it was given. Where none of them could start, work given runs on
// the caller's thread before Start returns, so each piece of work runs once in any case.
class TWorkerPool {
public:
  explicit TWorkerPool(int MaxThreads);
  // Runs what was given and not yet run, then ends the threads.
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  void Start(std::function<void()> Work);

private:
  void Serve();

  const size_t FMaxThreads;
  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<std::function<void()>> FQueue;
  std::vector<std::thread> FThreads;
  size_t FIdle = 0;
  bool FEnding = false;
};
