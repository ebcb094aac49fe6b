/*
 * Replaces pthread_create for the whole process so that a test can make chosen thread starts fail
 * with EAGAIN. The constructor resets the counters and arms the interposer. While it is armed,
 * each call takes the next number from GCalls, and Refuses decides from GRefuseFrom and GOnwards
 * whether to fail it. Calls that are not refused go on to the next pthread_create in lookup order.
 * The destructor disarms it, and the counts can still be read afterwards.
 */
#include "platform/testing/RefusedThreads.h"
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<bool> GActive{false};
std::atomic<int> GCalls{0};
std::atomic<int> GRefused{0};
int GRefuseFrom = 0;
bool GOnwards = false;

// With RefuseFrom 3 and no Onwards, only call 3 is refused; with Onwards, calls 3, 4, 5 and later
// are refused; 0 or less refuses nothing.
bool Refuses(int Call) { return GRefuseFrom > 0 && (Call == GRefuseFrom || (GOnwards && Call > GRefuseFrom)); }

}  // namespace

// Taken before the C library's by every caller in the process, once this file is linked.
extern "C" int pthread_create(pthread_t* Thread, const pthread_attr_t* Attributes, void* (*Routine)(void*),
                              void* Argument) noexcept {
  using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  // This is resolved once, on the first call, to the next definition after this one, so the real
  // thread start is reached without calling back into this function.
  static const auto Create = reinterpret_cast<TCreate>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (GActive) {
    // Calls are counted only while armed, so Calls reports just the calls made during the object's
    // life.
    const int Call = ++GCalls;
    if (Refuses(Call)) {
      ++GRefused;
      return EAGAIN;
    }
  }
  return Create(Thread, Attributes, Routine, Argument);
}

TRefusedThreads::TRefusedThreads(int RefuseFrom, bool Onwards) {
  GRefuseFrom = RefuseFrom;
  GOnwards = Onwards;
  GCalls = 0;
  GRefused = 0;
  GActive = true;
}

TRefusedThreads::~TRefusedThreads() { GActive = false; }

int TRefusedThreads::Calls() const { return GCalls; }
int TRefusedThreads::Refused() const { return GRefused; }
