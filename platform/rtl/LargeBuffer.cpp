#include "platform/rtl/LargeBuffer.h"
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

TLargeBuffer::TLargeBuffer(size_t Size) : FSize(Size) {
  // One huge page more than asked, so that the block can start on a huge page.
  FMapped = Size + kHugePage;
  FMapping = ::mmap(nullptr, FMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (FMapping == MAP_FAILED) throw std::bad_alloc();
  FData = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(FMapping) + kHugePage - 1) & ~(kHugePage - 1));
  // Only advice: without huge pages the block works the same, only slower to fill.
  ::madvise(FData, Size, MADV_HUGEPAGE);
}

TLargeBuffer::~TLargeBuffer() { ::munmap(FMapping, FMapped); }
