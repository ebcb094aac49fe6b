#pragma once
// What the .xls reader program writes to its standard output, read back by
// the import as it comes. The reader runs on the same machine, so numbers
// are in the machine's own byte order and a cell comes as the import keeps
// it, only with its place filled in:
//
//   "MXR2"
//   u8 result: 1 followed by i32 the reader's error code, or 0 followed by
//   u32 sheet count and each sheet:
//     u32 length and the UTF-8 bytes of its name (empty when it has none)
//     u8 0, u32 rows, u32 columns, the cells that are not empty (TStreamCell)
//     in any order up to one of kind ckEnd, u64 length and the UTF-8 bytes
//     of the texts, and u8 0 or, when the sheet turned out unreadable, 1;
//     or u8 1 when the sheet cannot be read
//   "END!"
#include <cstdint>

namespace xls_reader {

inline constexpr char Magic[4] = {'M', 'X', 'R', '2'};
inline constexpr char Trailer[4] = {'E', 'N', 'D', '!'};

enum TResult : std::uint8_t { rOpened = 0, rFailed = 1 };
enum TSheetState : std::uint8_t { sReadable = 0, sUnreadable = 1 };

enum TCellKind : std::uint8_t {
  ckEmpty = 0,   // nothing: a blank cell, or a formula without a result
  ckNumber = 1,  // Value holds the bits of an IEEE double
  ckText = 2,    // TextLength bytes of the sheet's texts from Value on (dates and times are texts)
  ckError = 3,   // an error value ("#DIV/0!"), its name given as a text is
  ckNoResult = 4,  // a formula whose text result the workbook does not hold; no text
  ckEnd = 0xFF,  // no cell: the end of a sheet's cells
};

// All zero is an empty cell. Row and Column place a cell; the import's table
// keeps them with its cells, its rows counted below the titles.
struct TStreamCell {
  std::uint8_t Kind;
  std::uint8_t Column;
  std::uint16_t Row;
  std::uint32_t TextLength;
  std::uint64_t Value;
};
static_assert(sizeof(TStreamCell) == 16);

// The reader's error codes.
enum TReadError : std::int32_t {
  reNotCompoundDocument = 1,
  reDamagedContainer = 2,
  reNoWorkbookStream = 3,
  reUnknownBiffVersion = 4,  // a workbook stream of neither BIFF5 nor BIFF8
  reDamagedWorkbook = 5,
  reUnknownCodePage = 6,   // a BIFF5 workbook whose texts' code page the system cannot convert
  reNotRegularFile = 7,    // a folder, a pipe or a device, which a workbook never is
  reCannotOpen = 8,
};

}  // namespace xls_reader
