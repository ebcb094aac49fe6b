/*
 * Implements the compact row store. Reset fixes the column kinds and the row layout. AddRow hands
 * out row ids in order and places each row in the growing first block or in a whole large block.
 * The setters write cells in place, while text is appended to chunks reached through fixed-size
 * windows. Reset must come before any other call, since it creates the first block pointer that
 * every row lookup reads; rows and text are located by shifting ids and offsets, so block and
 * window sizes are powers of two.
 */
#include "platform/db/RecordStore.h"
#include "platform/rtl/LargeBuffer.h"
#include "platform/rtl/SysUtils.h"
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Row blocks and full text chunks are at least this large, so that most of each lies in
// whole huge pages.
constexpr size_t LargeBytes = size_t(4) << 20;
// A text offset holds a window index in its high bits and a place in that window in its low 22
// bits, so each window is 4 MiB.
constexpr unsigned TextWindowBits = 22;
constexpr size_t TextWindowBytes = size_t(1) << TextWindowBits;
static_assert(TextWindowBytes == LargeBytes);
constexpr size_t FirstTextChunkBytes = 16 * 1024;

}  // namespace

void RecordStore::FreeMemory::operator()(char* Memory) const { FreeLarge(Memory); }

void RecordStore::Reset(const std::vector<TStoreKind>& Kinds) {
  FColumns.clear();
  FColumns.resize(Kinds.size());
  for (size_t i = 0; i < Kinds.size(); ++i) FColumns[i].Kind = Kinds[i];
  // Each row holds a cell per column, then one null word per 64 columns: 10 columns give a stride
  // of 11 cells, 88 bytes.
  FStride = Kinds.size() + (Kinds.size() + 63) / 64;
  FBlockBits = 0;
  while (FBlockBits < 24 && (size_t(1) << FBlockBits) * FStride * sizeof(Cell) < LargeBytes) ++FBlockBits;
  // A block holds the smallest power of two of rows that reaches LargeBytes, at most 2^24. For a
  // stride of 11, 2^15 rows give about 2.9 MB, so 2^16 rows are taken. With no columns the stride
  // is 0, and the count runs up to the cap.
  FBlockMask = (TRowId(1) << FBlockBits) - 1;
  FFirstBlock = {};
  FLaterBlocks.clear();
  // The first block's pointer is filled in by Reserve or AddRow once the vector has storage.
  FBlockData.assign(1, nullptr);
  FTextChunks.clear();
  FTextWindows.clear();
  FTextEnd = FTextLimit = 0;
  FTextBytes = 0;
  FStates.clear();
}

void RecordStore::Reserve(size_t Rows) {
  // Only the first block is reserved ahead, and never beyond one block; reserving may move its
  // storage, so the block pointer is refreshed.
  FFirstBlock.reserve(std::min<size_t>(Rows, size_t(FBlockMask) + 1) * FStride);
  FBlockData[0] = FFirstBlock.data();
  FStates.reserve(Rows);
}

TRowId RecordStore::AddRow() {
  // Ids must fit TRowId, so the largest TRowId value itself is never handed out.
  if (FStates.size() >= std::numeric_limits<TRowId>::max())
    throw EDatabaseError(QStringLiteral("Too many records"));
  const TRowId row = TRowId(FStates.size());
  // Rows of the first block grow its vector one row at a time; a resize can move it, so pointers
  // taken earlier through RowCells or Cells may no longer hold.
  if (row <= FBlockMask) {
    FFirstBlock.resize(FFirstBlock.size() + FStride);
    FBlockData[0] = FFirstBlock.data();
  } else if ((row & FBlockMask) == 0) {
    // Past the first block, a whole block is allocated when a row starts it, that is, when the
    // row's low FBlockBits bits are zero.
    FLaterBlocks.emplace_back(AllocateLarge((size_t(FBlockMask) + 1) * FStride * sizeof(Cell)));
    FBlockData.push_back(reinterpret_cast<Cell*>(FLaterBlocks.back().get()));
  }
  Cell* cells = RowCells(row);
  // Values are zeroed and every null bit is set, including the spare bits of the last null word.
  std::fill(cells, cells + FColumns.size(), Cell{0});
  std::fill(cells + FColumns.size(), cells + FStride, Cell{.Bits = ~uint64_t(0)});
  FStates.push_back(TRowState::Unchanged);
  return row;
}

uint64_t RecordStore::ReserveText(size_t Length) {
  // A value that does not fit the current chunk starts a new one, and the rest of the old chunk
  // stays unused.
  if (FTextEnd + Length > FTextLimit) {
    // Chunks grow to a window; a value longer than a window gets a chunk of its own.
    const size_t grown = FTextChunks.empty() ? FirstTextChunkBytes : std::min(FTextBytes, TextWindowBytes);
    // After the first chunk of 16 KiB, the next ones take 16, 32, 64 KiB and so on, matching the
    // bytes held so far, until they reach 4 MiB.
    const size_t chunkBytes = std::max(grown, Length);
    const size_t windows = (chunkBytes + TextWindowBytes - 1) / TextWindowBytes;
    // Offsets are stored in 32 bits, so all windows together may span at most 4 GiB, which is 1024
    // windows; a chunk smaller than a window still uses a whole one.
    if ((FTextWindows.size() + windows) << TextWindowBits > uint64_t(std::numeric_limits<uint32_t>::max()) + 1)
      throw EDatabaseError(QStringLiteral("Too much text in one data set"));
    char* memory = chunkBytes >= LargeBytes ? AllocateLarge(chunkBytes) : static_cast<char*>(std::malloc(chunkBytes));
    if (!memory) throw std::bad_alloc();
    FTextChunks.emplace_back(memory);
    // Each chunk begins on a window boundary, so a value's bytes are contiguous from its offset,
    // even when the value spans several windows.
    FTextEnd = uint64_t(FTextWindows.size()) << TextWindowBits;
    FTextLimit = FTextEnd + chunkBytes;
    for (size_t w = 0; w < windows; ++w) FTextWindows.push_back(memory + w * TextWindowBytes);
    FTextBytes += chunkBytes;
  }
  const uint64_t offset = FTextEnd;
  FTextEnd += Length;
  return offset;
}

std::string_view RecordStore::GetBytes(TRowId Row, int Col) const {
  if (IsNull(Row, Col)) return {};
  const Cell& cell = RowCells(Row)[Col];
  // A present empty value gets a non-null data pointer, unlike the view of a null cell.
  if (cell.B.Length == 0) return std::string_view("", 0);
  return std::string_view(FTextWindows[cell.B.Offset >> TextWindowBits] + (cell.B.Offset & (TextWindowBytes - 1)),
                          cell.B.Length);
}

void RecordStore::SetNull(TRowId Row, int Col) {
  // Zeroing keeps the rule that a null number cell reads as 0.
  RowCells(Row)[Col].I = 0;
  SetNullBit(Row, Col);
}

void RecordStore::SetBytes(TRowId Row, int Col, std::string_view Value) {
  // Every write appends, and the bytes of a replaced value are not reclaimed.
  const uint64_t offset = ReserveText(Value.size());
  if (!Value.empty())
    std::copy(Value.begin(), Value.end(), FTextWindows[offset >> TextWindowBits] + (offset & (TextWindowBytes - 1)));
  Cell& cell = RowCells(Row)[Col];
  cell.B.Offset = uint32_t(offset);
  cell.B.Length = uint32_t(Value.size());
  SetPresent(Row, Col);
}

int CompareBytesNoCase(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]);
    unsigned char b = static_cast<unsigned char>(B[i]);
    // Only ASCII A to Z are folded; other bytes compare as unsigned values, and a string that is a
    // prefix of the other comes first.
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int RecordStore::Compare(TRowId A, TRowId B, int Col, bool IgnoreCase) const {
  const bool nullA = IsNull(A, Col), nullB = IsNull(B, Col);
  // Two nulls are equal, and a null sorts before any value.
  if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
  switch (Kind(Col)) {
    case TStoreKind::Integer: {
      const Int64 a = GetInt(A, Col), b = GetInt(B, Col);
      return a == b ? 0 : (a < b ? -1 : 1);
    }
    case TStoreKind::Float: {
      const double a = GetFloat(A, Col), b = GetFloat(B, Col);
      return a == b ? 0 : (a < b ? -1 : 1);
    }
    case TStoreKind::Bytes: {
      const std::string_view a = GetBytes(A, Col), b = GetBytes(B, Col);
      if (IgnoreCase) return CompareBytesNoCase(a, b);
      const int r = a.compare(b);
      return r == 0 ? 0 : (r < 0 ? -1 : 1);
    }
  }
  return 0;
}

bool RecordStore::SameValue(TRowId A, TRowId B, int Col) const {
  if (IsNull(A, Col) != IsNull(B, Col)) return false;
  if (IsNull(A, Col)) return true;
  // Reading the double's bits as an integer also makes 0.0 and -0.0 differ.
  if (Kind(Col) == TStoreKind::Float) {
    // Bit equality, so a NaN that went unchanged does not count as an edit.
    return GetInt(A, Col) == GetInt(B, Col);
  }
  return Compare(A, B, Col, false) == 0;
}

void RecordStore::CopyRow(TRowId From, TRowId To) {
  // Byte cells may share the arena bytes: they are never written in place.
  const Cell* from = RowCells(From);
  // All FStride cells are copied, null words included, and the row state is left as it was.
  std::copy(from, from + FStride, RowCells(To));
}

size_t RecordStore::MemoryUsage() const {
  size_t total = FStates.capacity() * sizeof(TRowState) + FColumns.capacity() * sizeof(Column);
  // Later blocks count their full allocated size, and text counts every chunk byte, whether used
  // or not.
  total += FFirstBlock.capacity() * sizeof(Cell) + FBlockData.capacity() * sizeof(Cell*) +
           FLaterBlocks.capacity() * sizeof(TMemory) + FLaterBlocks.size() * (size_t(FBlockMask) + 1) * FStride * sizeof(Cell);
  total += FTextChunks.capacity() * sizeof(TMemory) + FTextWindows.capacity() * sizeof(char*) + FTextBytes;
  return total;
}
