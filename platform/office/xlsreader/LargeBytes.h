#pragma once
// A growing run of bytes in the program's large-block memory (huge pages where
// the system allows): a workbook's stream and strings fill thousands of pages.
#include <cstddef>
#include <string_view>

namespace xls_reader {

class TLargeBytes {
public:
  TLargeBytes() = default;
  ~TLargeBytes();
  TLargeBytes(TLargeBytes&& Other) noexcept;
  TLargeBytes& operator=(TLargeBytes&& Other) noexcept;
  TLargeBytes(const TLargeBytes&) = delete;
  TLargeBytes& operator=(const TLargeBytes&) = delete;

  char* data() { return FData; }
  const char* data() const { return FData; }
  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  std::string_view View() const { return {FData, FSize}; }

  // Size bytes, the new ones zero. Raises std::bad_alloc when the memory cannot be had.
  void Resize(std::size_t Size);
  void push_back(char Byte) {
    if (FSize == FCapacity) Grow(FSize + 1);
    FData[FSize++] = Byte;
  }
  void append(std::string_view Bytes);

private:
  void Grow(std::size_t Needed);

  char* FData = nullptr;
  std::size_t FSize = 0, FCapacity = 0;
};

}  // namespace xls_reader
