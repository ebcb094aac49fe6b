// The reader program reads workbooks that may be anything: every byte string
// must give the sheets, or end with the reader's error, in time and memory
// bounded by its size. Every cell it hands on lies within its sheet's size and
// is a number, a text or error value within the sheet's texts, or a formula
// without its text result.
#include "platform/office/xlsreader/BiffWorkbook.h"
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

class TKeptCells : public xls_reader::TCellSink {
public:
  void Cell(const xls_reader::TStreamCell& cell) override { cells.push_back(cell); }
  std::vector<xls_reader::TStreamCell> cells;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const xls_reader::TBiffWorkbook book(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t index = 0; index < book.SheetCount(); ++index) {
      xls_reader::TBiffSheet sheet;
      TKeptCells kept;
      try {
        sheet = book.SheetSize(index);
        book.ReadCells(index, sheet, kept);
      } catch (const xls_reader::TBiffError&) {
        continue;
      }
      for (const xls_reader::TStreamCell& cell : kept.cells) {
        if (cell.Row >= sheet.Rows || cell.Column >= sheet.Columns) __builtin_trap();
        if (cell.Kind == xls_reader::ckNumber) continue;
        if (cell.Kind == xls_reader::ckNoResult) {
          if (cell.TextLength != 0) __builtin_trap();
          continue;
        }
        if (cell.Kind != xls_reader::ckText && cell.Kind != xls_reader::ckError) __builtin_trap();
        if (cell.TextLength == 0 || cell.Value + cell.TextLength > sheet.Texts.size()) __builtin_trap();
      }
    }
  } catch (const xls_reader::TBiffError&) {
  }
  return 0;
}
