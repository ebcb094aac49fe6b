// moli-xls-reader FILE: writes the sheets and cells of the .xls workbook FILE
// to standard output in the form of platform/office/XlsReaderStream.h.
// The importing program starts it with limits on time, memory and output and
// takes any other end than a complete output and exit status 0 as a damaged file.
#include "platform/office/xlsreader/BiffWorkbook.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The output goes out in large blocks: small fields gather here, a sheet's
// cells and texts are written as they lie.
char Pending[1 << 16];
std::size_t PendingSize = 0;
bool WriteFailed = false;

void WriteOut(const char* Bytes, std::size_t Size) {
  while (Size > 0 && !WriteFailed) {
    const ssize_t Written = ::write(STDOUT_FILENO, Bytes, Size);
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) {
      WriteFailed = true;
      return;
    }
    Bytes += Written;
    Size -= std::size_t(Written);
  }
}

void Flush() {
  WriteOut(Pending, PendingSize);
  PendingSize = 0;
}

void Put(const void* Bytes, std::size_t Size) {
  if (PendingSize + Size > sizeof Pending) {
    Flush();
    if (Size > sizeof Pending) return WriteOut(static_cast<const char*>(Bytes), Size);
  }
  std::memcpy(Pending + PendingSize, Bytes, Size);
  PendingSize += Size;
}

template <class T>
void PutValue(T Value) {
  Put(&Value, sizeof Value);
}

void PutText(const std::string& Utf8) {
  PutValue(std::uint32_t(Utf8.size()));
  Put(Utf8.data(), Utf8.size());
}

class TOutputCells : public xls_reader::TCellSink {
public:
  void Cell(const xls_reader::TStreamCell& Cell) override { PutValue(Cell); }
};

void PutSheets(const xls_reader::TBiffWorkbook& Book) {
  PutValue(std::uint8_t(xls_reader::rOpened));
  PutValue(std::uint32_t(Book.SheetCount()));
  for (std::size_t Index = 0; Index < Book.SheetCount(); ++Index) {
    PutText(Book.SheetName(Index));
    xls_reader::TBiffSheet Sheet;
    try {
      Sheet = Book.SheetSize(Index);
    } catch (const xls_reader::TBiffError&) {
      PutValue(std::uint8_t(xls_reader::sUnreadable));
      continue;
    }
    PutValue(std::uint8_t(xls_reader::sReadable));
    PutValue(Sheet.Rows);
    PutValue(Sheet.Columns);
    // The cells go out as they are read; a sheet found unreadable on the way says so at its end.
    TOutputCells Cells;
    bool Readable = true;
    try {
      Book.ReadCells(Index, Sheet, Cells);
    } catch (const xls_reader::TBiffError&) {
      Readable = false;
    }
    PutValue(xls_reader::TStreamCell{xls_reader::ckEnd, 0, 0, 0, 0});
    PutValue(std::uint64_t(Sheet.Texts.size()));
    Put(Sheet.Texts.data(), Sheet.Texts.size());
    PutValue(std::uint8_t(Readable ? 0 : 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: moli-xls-reader FILE\n", stderr);
    return 64;
  }
  Put(xls_reader::Magic, sizeof xls_reader::Magic);
  // The file is opened here, under the importing program's time limit: a
  // file on a share that hangs stops this program, never the window. Not
  // waiting opens a pipe at once, which is then refused, as is anything
  // else that is no plain file.
  const int File = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat Status {};
  const auto Refuse = [](xls_reader::TReadError Code) {
    PutValue(std::uint8_t(xls_reader::rFailed));
    PutValue(std::int32_t(Code));
    Put(xls_reader::Trailer, sizeof xls_reader::Trailer);
    Flush();
    return WriteFailed ? 1 : 0;
  };
  if (File < 0 || ::fstat(File, &Status) != 0) return Refuse(xls_reader::reCannotOpen);
  if (!S_ISREG(Status.st_mode)) return Refuse(xls_reader::reNotRegularFile);
  const std::size_t Size = std::size_t(Status.st_size);
  void* Mapped = Size > 0 ? ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, File, 0) : nullptr;
  if (Mapped == MAP_FAILED) return Refuse(xls_reader::reCannotOpen);
  try {
    const xls_reader::TBiffWorkbook Book(std::string_view(static_cast<const char*>(Mapped), Size));
    PutSheets(Book);
  } catch (const xls_reader::TBiffError& E) {
    return Refuse(E.Code);
  }
  Put(xls_reader::Trailer, sizeof xls_reader::Trailer);
  Flush();
  return WriteFailed ? 1 : 0;
}
