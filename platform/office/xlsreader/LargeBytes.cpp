#include "platform/office/xlsreader/LargeBytes.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace xls_reader {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
}

TLargeBytes::~TLargeBytes() {
  if (FMapping) ::munmap(FMapping, FMappingSize);
}

TLargeBytes::TLargeBytes(TLargeBytes&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0)),
      FMapping(std::exchange(Other.FMapping, nullptr)),
      FMappingSize(std::exchange(Other.FMappingSize, 0)) {}

TLargeBytes& TLargeBytes::operator=(TLargeBytes&& Other) noexcept {
  TLargeBytes Old(std::move(*this));
  std::swap(FData, Other.FData);
  std::swap(FSize, Other.FSize);
  std::swap(FCapacity, Other.FCapacity);
  std::swap(FMapping, Other.FMapping);
  std::swap(FMappingSize, Other.FMappingSize);
  return *this;
}

void TLargeBytes::Resize(std::size_t Size) {
  if (Size > FCapacity) Grow(Size);
  if (Size < FSize) std::memset(FData + Size, 0, FSize - Size);
  FSize = Size;
}

void TLargeBytes::append(std::string_view Bytes) {
  if (Bytes.empty()) return;
  if (Bytes.size() > FCapacity - FSize) Grow(FSize + Bytes.size());
  std::memcpy(FData + FSize, Bytes.data(), Bytes.size());
  FSize += Bytes.size();
}

void TLargeBytes::Grow(std::size_t Needed) {
  if (Needed > (std::size_t(1) << 40)) throw std::bad_alloc();
  // Small buffers start small; large ones double, in whole huge pages.
  std::size_t Capacity = std::max<std::size_t>({Needed, 2 * FCapacity, 64 * 1024});
  Capacity = (Capacity + HugePage - 1) & ~(HugePage - 1);
  const std::size_t MappingSize = Capacity + HugePage;
  void* Mapping = ::mmap(nullptr, MappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapping == MAP_FAILED) throw std::bad_alloc();
  char* Data = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(Mapping) + HugePage - 1) & ~(HugePage - 1));
  // Only advice: without huge pages it works the same, only slower to fill.
  ::madvise(Data, Capacity, MADV_HUGEPAGE);
  if (FSize > 0) std::memcpy(Data, FData, FSize);
  if (FMapping) ::munmap(FMapping, FMappingSize);
  FData = Data;
  FCapacity = Capacity;
  FMapping = Mapping;
  FMappingSize = MappingSize;
}

}  // namespace xls_reader
