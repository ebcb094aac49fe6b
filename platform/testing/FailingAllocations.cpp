#include "platform/testing/FailingAllocations.h"
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left until the one that fails; 0 when none is to.
std::atomic<long> AllocationsLeft{0};
std::atomic<bool> FailedOne{false};

}  // namespace

// The program's allocations, replaced in the test programs that use TFailingAllocations.
void* operator new(std::size_t Size) {
  if (AllocationsLeft.load(std::memory_order_relaxed) > 0 && AllocationsLeft.fetch_sub(1) == 1) {
    FailedOne = true;
    throw std::bad_alloc();
  }
  if (void* Memory = std::malloc(Size ? Size : 1)) return Memory;
  throw std::bad_alloc();
}

void operator delete(void* Memory) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t) noexcept { std::free(Memory); }

TFailingAllocations::TFailingAllocations() { FailedOne = false; }

TFailingAllocations::~TFailingAllocations() { AllocationsLeft = 0; }

void TFailingAllocations::Arm(long FailAt) { AllocationsLeft = FailAt; }

bool TFailingAllocations::Failed() { return FailedOne; }
