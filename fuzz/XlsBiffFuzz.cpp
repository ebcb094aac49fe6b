// The reader program reads workbooks that may be anything: every byte string
// must give the sheets, or end with the reader's error, in time and memory
// bounded by its size and the sizes its sheets declare. Every cell it gives
// is empty, a number, or a text or error value within the sheet's texts.
#include "platform/office/xlsreader/BiffWorkbook.h"
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const xls_reader::TBiffWorkbook book(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t index = 0; index < book.SheetCount(); ++index) {
      xls_reader::TBiffSheet sheet;
      try {
        sheet = book.ReadSheet(index);
      } catch (const xls_reader::TBiffError&) {
        continue;
      }
      const std::size_t count = std::size_t(sheet.Rows) * sheet.Columns;
      if (sheet.Cells.size() != count * sizeof(xls_reader::TStreamCell)) __builtin_trap();
      const auto* cells = reinterpret_cast<const xls_reader::TStreamCell*>(sheet.Cells.data());
      for (std::size_t i = 0; i < count; ++i) {
        const xls_reader::TStreamCell& cell = cells[i];
        if (cell.Kind > xls_reader::ckError) __builtin_trap();
        if ((cell.Kind == xls_reader::ckText || cell.Kind == xls_reader::ckError) &&
            (cell.TextLength == 0 || cell.Value + cell.TextLength > sheet.Texts.size()))
          __builtin_trap();
      }
    }
  } catch (const xls_reader::TBiffError&) {
  }
  return 0;
}
