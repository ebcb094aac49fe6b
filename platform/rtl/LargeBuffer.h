#pragma once
// Memory for a block of tens of megabytes that is filled once and read a few
// times. It is mapped in huge pages where the system allows it: on a virtual
// machine the first touch of each fresh 4 KiB page can cost more than
// filling it, and a block of 20 MB touches thousands of them.
#include <cstddef>

class TLargeBuffer {
public:
  // Raises std::bad_alloc when the memory cannot be had.
  explicit TLargeBuffer(size_t Size);
  ~TLargeBuffer();
  TLargeBuffer(const TLargeBuffer&) = delete;
  TLargeBuffer& operator=(const TLargeBuffer&) = delete;
  char* Data() const { return FData; }
  size_t Size() const { return FSize; }

private:
  void* FMapping = nullptr;
  size_t FMapped = 0;
  char* FData = nullptr;
  size_t FSize = 0;
};
