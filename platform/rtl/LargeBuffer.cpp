#include "platform/rtl/LargeBuffer.h"
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

char* AllocateLarge(size_t Bytes) {
  void* start = nullptr;
  if (posix_memalign(&start, kHugePage, Bytes) != 0) throw std::bad_alloc();
  char* memory = static_cast<char*>(start);
  // Only advice, for the whole huge pages of the block: without them it works the same,
  // only slower to fill.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(memory) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(memory) + Bytes) & ~(kHugePage - 1);
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  return memory;
}

void FreeLarge(char* Memory) { std::free(Memory); }
