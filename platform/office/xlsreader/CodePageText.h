#pragma once
// Text in a workbook's code page, as the workbooks of before 1997 keep their
// texts, converted to UTF-8. The converter is opened once per workbook;
// bytes the code page cannot convert become U+FFFD, so damaged text never
// stops the reading.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xls_reader {

// A code page the system has no converter for: its texts cannot be read.
struct TUnknownCodePage {
  std::uint16_t Page;
};

class TCodePageText {
public:
  // Windows code page Page (936, 1252, 1200 for UTF-16LE, ...); raises
  // TUnknownCodePage for one the system cannot convert.
  explicit TCodePageText(std::uint16_t Page);
  ~TCodePageText();
  TCodePageText(const TCodePageText&) = delete;
  TCodePageText& operator=(const TCodePageText&) = delete;

  // Appends Bytes as UTF-8 to Out.
  void Append(std::string_view Bytes, std::string& Out) const;

private:
  void* FConverter;        // the iconv descriptor
  std::size_t FUnit = 1;  // the bytes an unconvertible character takes
};

}  // namespace xls_reader
