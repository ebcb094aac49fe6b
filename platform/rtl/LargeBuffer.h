#pragma once
// Memory for blocks of megabytes that one thread fills once and that are read a
// few times (a result's rows, a workbook's bytes). It starts on a huge page and is
// mapped in huge pages where the system allows it: on a virtual machine the first
// touch of each fresh 4 KiB page can cost more than filling it, and a block of
// 20 MB touches thousands of them. (A block filled on many threads at once does
// better in plain pages, each thread touching its own.)
#include <cstddef>

// Raises std::bad_alloc when the memory cannot be had; FreeLarge gives it back.
char* AllocateLarge(size_t Bytes);
void FreeLarge(char* Memory);

class TLargeBuffer {
public:
  explicit TLargeBuffer(size_t Size) : FData(AllocateLarge(Size)), FSize(Size) {}
  ~TLargeBuffer() { FreeLarge(FData); }
  TLargeBuffer(const TLargeBuffer&) = delete;
  TLargeBuffer& operator=(const TLargeBuffer&) = delete;
  char* Data() const { return FData; }
  size_t Size() const { return FSize; }

private:
  char* FData;
  size_t FSize;
};
