// moli-xls-reader FILE: writes the sheets and cells of the .xls workbook FILE
// to standard output in the form of platform/office/XlsReaderStream.h.
// The importing program starts it with limits on time and memory and takes
// any other end than a complete output and exit status 0 as a damaged file.
#include "platform/office/XlsReaderStream.h"
#include <freexl.h>
#include <cstdio>
#include <cstring>

namespace {

// The output goes out in large blocks: a cell is a few bytes, and a big sheet
// has a million of them.
char Pending[1 << 20];
std::size_t PendingSize = 0;

void Flush() {
  std::fwrite(Pending, 1, PendingSize, stdout);
  PendingSize = 0;
}

void Put(const void* Bytes, std::size_t Size) {
  if (PendingSize + Size > sizeof Pending) {
    Flush();
    if (Size > sizeof Pending) {
      std::fwrite(Bytes, 1, Size, stdout);
      return;
    }
  }
  std::memcpy(Pending + PendingSize, Bytes, Size);
  PendingSize += Size;
}

using TWriter = xls_reader::TStreamWriter<decltype(&Put)>;

void PutCell(TWriter& Out, const void* Book, unsigned int Row, unsigned short Column) {
  FreeXL_CellValue Value;
  if (freexl_get_cell_value(Book, Row, Column, &Value) != FREEXL_OK) return Out.UnreadableCell();
  switch (Value.type) {
    case FREEXL_CELL_INT: return Out.IntegerCell(Value.value.int_value);
    case FREEXL_CELL_DOUBLE: return Out.NumberCell(Value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return Out.TextCell(Value.value.text_value);
    default: return Out.EmptyCell();
  }
}

void PutSheet(TWriter& Out, const void* Book, unsigned short Index) {
  const char* Name = nullptr;
  if (freexl_get_worksheet_name(Book, Index, &Name) != FREEXL_OK) Name = nullptr;
  Out.Sheet(Name);
  unsigned int Rows = 0;
  unsigned short Columns = 0;
  if (freexl_select_active_worksheet(Book, Index) != FREEXL_OK ||
      freexl_worksheet_dimensions(Book, &Rows, &Columns) != FREEXL_OK)
    return Out.Unreadable();
  Out.Readable(Rows, Columns);
  for (unsigned int Row = 0; Row < Rows; ++Row)
    for (unsigned short Column = 0; Column < Columns; ++Column) PutCell(Out, Book, Row, Column);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: moli-xls-reader FILE\n", stderr);
    return 64;
  }
  TWriter Out(&Put);
  Out.Begin();
  const void* Book = nullptr;
  const int Code = freexl_open(argv[1], &Book);
  // The library answers some files it cannot read (a zero-length text in the
  // string table, for one) with success and no workbook.
  if (Code != FREEXL_OK || !Book) {
    Out.Failed(Code == FREEXL_OK ? FREEXL_INVALID_HANDLE : Code);
  } else {
    unsigned int Count = 0;
    if (freexl_get_info(Book, FREEXL_BIFF_SHEET_COUNT, &Count) != FREEXL_OK || Count > 0xFFFF) Count = 0;
    Out.Opened(Count);
    for (unsigned int Index = 0; Index < Count; ++Index) PutSheet(Out, Book, static_cast<unsigned short>(Index));
  }
  Out.End();
  Flush();
  if (Book) freexl_close(Book);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
