/*
 * Keeps its bytes in one block from AllocateLarge and frees it with FreeLarge. The block grows by
 * copying into a fresh block whose size is rounded up to 2 MiB, and a move hands the block over
 * and leaves the source empty.
 */
#include "platform/office/xlsreader/LargeBytes.h"
#include "platform/rtl/LargeBuffer.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace xls_reader {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
}

TLargeBytes::~TLargeBytes() {
  if (FData) FreeLarge(FData);
}

TLargeBytes::TLargeBytes(TLargeBytes&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0)) {}

TLargeBytes& TLargeBytes::operator=(TLargeBytes&& Other) noexcept {
  // Moving *this into Old frees the current block when Old ends; the swaps then take Other's block
  // and leave Other with the empty state.
  TLargeBytes Old(std::move(*this));
  std::swap(FData, Other.FData);
  std::swap(FSize, Other.FSize);
  std::swap(FCapacity, Other.FCapacity);
  return *this;
}

void TLargeBytes::Resize(std::size_t Size) {
  if (Size > FCapacity) Grow(Size);
  if (Size > FSize) std::memset(FData + FSize, 0, Size - FSize);
  FSize = Size;
}

void TLargeBytes::append(std::string_view Bytes) {
  if (Bytes.empty()) return;
  // The buffer grows only when the bytes do not fit in the space left between size and capacity.
  if (Bytes.size() > FCapacity - FSize) Grow(FSize + Bytes.size());
  std::memcpy(FData + FSize, Bytes.data(), Bytes.size());
  FSize += Bytes.size();
}

void TLargeBytes::Grow(std::size_t Needed) {
  // Requests above 1 TiB are refused before any allocation.
  if (Needed > (std::size_t(1) << 40)) throw std::bad_alloc();
  // Small buffers start small; large ones double, in whole huge pages.
  std::size_t Capacity = std::max<std::size_t>({Needed, 2 * FCapacity, 64 * 1024});
  // HugePage is a power of two, so this mask rounds up. For example, Needed 100 from empty gives
  // 64 KiB, which rounds to 2 MiB; a 2 MiB buffer that needs one more byte doubles to 4 MiB.
  Capacity = (Capacity + HugePage - 1) & ~(HugePage - 1);
  char* Data = AllocateLarge(Capacity);
  if (FSize > 0) std::memcpy(Data, FData, FSize);
  if (FData) FreeLarge(FData);
  FData = Data;
  FCapacity = Capacity;
}

}  // namespace xls_reader
