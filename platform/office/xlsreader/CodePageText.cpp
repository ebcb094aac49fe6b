/*
 * Opens an iconv converter from a Windows code page to UTF-8 and uses it to append converted text,
 * putting U+FFFD in place of bytes it cannot convert and carrying on. The page number is mapped to
 * an iconv name, with ordinary pages named "CP" plus the number. The descriptor lives as long as
 * the object, and its state is reset before each Append so that nothing carries over from an
 * earlier text.
 */
#include "platform/office/xlsreader/CodePageText.h"
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <new>

namespace xls_reader {

namespace {

const iconv_t NoConverter = iconv_t(-1);

// The converter's name for a Windows code page.
std::string ConverterName(std::uint16_t Page) {
  switch (Page) {
    case 367: return "ASCII";
    case 936: return "GBK";
    case 1200: return "UTF-16LE";
    case 54936: return "GB18030";
    case 10000:
    case 32768: return "MACINTOSH";
    case 32769: return "CP1252";
    default: {
      char Name[16];
      std::snprintf(Name, sizeof Name, "CP%u", unsigned(Page));
      return Name;
    }
  }
}

}  // namespace

TCodePageText::TCodePageText(std::uint16_t Page) {
  const iconv_t Converter = iconv_open("UTF-8", ConverterName(Page).c_str());
  if (Converter == NoConverter) {
    // iconv_open sets EINVAL for a conversion the system does not support; any other failure is
    // reported as lack of memory.
    if (errno == EINVAL) throw TUnknownCodePage{Page};
    throw std::bad_alloc();
  }
  FConverter = Converter;
  // A UTF-16LE character takes two bytes, so skipping one that cannot be converted moves two bytes
  // on.
  FUnit = Page == 1200 ? 2 : 1;
}

TCodePageText::~TCodePageText() { iconv_close(static_cast<iconv_t>(FConverter)); }

void TCodePageText::Append(std::string_view Bytes, std::string& Out) const {
  const iconv_t Converter = static_cast<iconv_t>(FConverter);
  iconv(Converter, nullptr, nullptr, nullptr, nullptr);
  char* In = const_cast<char*>(Bytes.data());
  std::size_t InLeft = Bytes.size();
  char Block[1024];
  while (InLeft > 0) {
    char* Into = Block;
    std::size_t Room = sizeof Block;
    const std::size_t Done = iconv(Converter, &In, &InLeft, &Into, &Room);
    Out.append(Block, std::size_t(Into - Block));
    // E2BIG only means Block is full: its bytes were appended above, and the loop goes on with the
    // rest of the input.
    if (Done != std::size_t(-1) || errno == E2BIG) continue;
    // A byte sequence the code page has no character for, or one cut off at the end.
    Out.append("\xEF\xBF\xBD");
    // For EILSEQ, one unit is skipped. For input cut off at the end, or fewer bytes left than a
    // unit, everything left is skipped, which ends the loop; for example, one stray byte at the
    // end of UTF-16 text gives InLeft 1, which is below FUnit 2.
    const std::size_t Skip = errno == EILSEQ && InLeft >= FUnit ? FUnit : InLeft;
    In += Skip;
    InLeft -= Skip;
    // The state is reset after a skip so the next bytes are converted from a clean start.
    iconv(Converter, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace xls_reader
