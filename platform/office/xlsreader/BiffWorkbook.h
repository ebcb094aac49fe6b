#pragma once
// The worksheets of an .xls workbook, read from its bytes: a compound
// document holding a "Workbook" stream of the kind written since 1997
// (BIFF8), or a "Book" stream of the kind written since 1993 (BIFF5), whose
// texts are in the workbook's code page. A sheet's cells come as
// numbers, texts and error values; a formula cell gives the last result the
// workbook holds, and a number in a date or time format the date or time as
// text ("2024-02-29", "12:30:00", "2024-02-29 12:30:00"). Plain C++ with no
// allocation per cell: the reader program runs it apart from the importing
// program, under limits. Time and memory follow the file; what cannot be
// read raises TBiffError. A worksheet stream on its own, outside a compound
// document (the kind the grid library's quick export writes), is read as a
// workbook of that one sheet.
#include "platform/office/XlsReaderStream.h"
#include "platform/office/xlsreader/CodePageText.h"
#include "platform/office/xlsreader/LargeBytes.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xls_reader {

struct TBiffError : std::runtime_error {
  TBiffError(TReadError Code, const char* What) : std::runtime_error(What), Code(Code) {}
  TReadError Code;
};

struct TBiffSheet {
  std::uint32_t Rows = 0, Columns = 0;
  TLargeBytes Texts;  // the UTF-8 bytes the text cells point into
};

// Takes a sheet's cells one by one, each with its place.
class TCellSink {
public:
  virtual ~TCellSink() = default;
  virtual void Cell(const TStreamCell& Cell) = 0;
};

class TBiffWorkbook {
public:
  // Reads the workbook's globals from File, which must stay while the workbook is used.
  explicit TBiffWorkbook(std::string_view File);

  std::size_t SheetCount() const { return FSheets.size(); }
  // The worksheet's name in UTF-8.
  const std::string& SheetName(std::size_t Index) const { return FSheets[Index].Name; }
  // The worksheet's size: up to its last row and column that hold a value,
  // whatever it declares, so that a sheet declared larger costs nothing more.
  TBiffSheet SheetSize(std::size_t Index) const;
  // Hands the worksheet's cells that are not empty to Cells, in the order the
  // workbook holds them, and gathers their texts in Sheet (as SheetSize gave
  // it). Raises when they cannot be read, maybe after some were handed on.
  void ReadCells(std::size_t Index, TBiffSheet& Sheet, TCellSink& Cells) const;

private:
  struct TSheetEntry {
    std::string Name;
    std::uint32_t Offset;
  };
  // The workbook stream: in place in the file when it lies there in one piece, else a copy.
  std::string_view FStream;
  TLargeBytes FStreamCopy;
  std::vector<TSheetEntry> FSheets;
  // The shared strings: where each lies in the pool of their UTF-8 bytes, and its length.
  TLargeBytes FStringPool;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> FStrings;
  std::vector<std::uint8_t> FCellShows;  // by cell format (XF): what FormatShowsDateTime says
  bool FDate1904 = false;
  // For a BIFF5 workbook, its texts' code page; BIFF8 texts are Unicode.
  std::unique_ptr<TCodePageText> FCodePage;
};

// What a number format shows of a number: a date, a time of day, both, or a
// duration counted in elapsed hours ("[h]:mm"), minutes ("[mm]:ss") or
// seconds ("[ss]"), which is a time too; none of them: a number.
enum : int {
  ShowsDate = 1,
  ShowsTime = 2,
  ShowsElapsedHours = 4,
  ShowsElapsedMinutes = 8,
  ShowsElapsedSeconds = 16,
  ShowsElapsed = ShowsElapsedHours | ShowsElapsedMinutes | ShowsElapsedSeconds,
};

// How a number format shows a number (the bits above). Date letters (d, m,
// y) and time letters (h, s; m next to them is minutes) count outside quoted
// text, escaped characters, colours and other bracketed codes, and the
// AM/PM markers; the first bracketed [h], [m] or [s] makes it a duration.
int FormatShowsDateTime(std::string_view Format);

// Serial as the workbook's date system counts days (from 1900 with its
// leap day that never was, or from 1904): "YYYY-MM-DD", "HH:MM:SS" or both,
// by Parts (the bits above). Day 0 of the 1900 system, which is no calendar
// date, shows only its time of day. A duration shows all its hours
// ("37:30:00"), all its minutes ("720:00") or all its seconds. Empty when
// the serial is negative or outside the years 1900 (1904) to 9999.
std::string SerialDateText(double Serial, bool Date1904, int Parts);

}  // namespace xls_reader
