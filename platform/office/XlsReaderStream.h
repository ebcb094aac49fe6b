#pragma once
// What the .xls reader program writes on its standard output, read back by
// the import. Integers are little-endian.
//
//   "MXR1"
//   u8 result: 1 followed by i32 the reading library's error code, or 0
//   followed by u32 sheet count and each sheet:
//     u32 length and the UTF-8 bytes of its name (empty when it has none)
//     u8 0, u32 rows, u32 columns and rows × columns cells row by row,
//     or u8 1 when the sheet cannot be read
//   "END!"
//
// A cell is a tag byte and what the tag says follows. The reader program and
// the tests write it with TStreamWriter.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xls_reader {

inline constexpr char Magic[4] = {'M', 'X', 'R', '1'};
inline constexpr char Trailer[4] = {'E', 'N', 'D', '!'};

enum TResult : std::uint8_t { rOpened = 0, rFailed = 1 };
enum TSheetState : std::uint8_t { sReadable = 0, sUnreadable = 1 };

enum TCellTag : std::uint8_t {
  ctEmpty = 0,       // no value: blank, or a formula whose result the import reads itself
  ctInteger = 1,     // i32
  ctNumber = 2,      // the 8 bytes of an IEEE double
  ctText = 3,        // u32 length and UTF-8 bytes (texts, dates and times as the library shows them)
  ctUnreadable = 4,  // the library cannot read the cell
};

// Writes the form above through Put(const void* Bytes, std::size_t Size), in
// the order the form gives: Begin, then Failed or Opened and the sheets (Sheet
// and, for a readable one, Readable and its cells), then End.
template <class TPut>
class TStreamWriter {
public:
  explicit TStreamWriter(TPut Put) : FPut(Put) {}

  void Begin() { FPut(Magic, sizeof Magic); }
  void Failed(std::int32_t Code) {
    Byte(rFailed);
    U32(static_cast<std::uint32_t>(Code));
  }
  void Opened(std::uint32_t Sheets) {
    Byte(rOpened);
    U32(Sheets);
  }
  void Sheet(const char* Name) { Text(Name, Name ? std::strlen(Name) : 0); }
  void Unreadable() { Byte(sUnreadable); }
  void Readable(std::uint32_t Rows, std::uint32_t Columns) {
    Byte(sReadable);
    U32(Rows);
    U32(Columns);
  }
  void EmptyCell() { Byte(ctEmpty); }
  void UnreadableCell() { Byte(ctUnreadable); }
  void IntegerCell(std::int32_t Value) {
    Byte(ctInteger);
    U32(static_cast<std::uint32_t>(Value));
  }
  // A whole number in the range of an integer goes in the shorter form.
  void NumberCell(double Value) {
    if (Value >= -2147483648.0 && Value <= 2147483647.0 && Value == static_cast<double>(static_cast<std::int32_t>(Value)) &&
        !std::signbit(Value))
      return IntegerCell(static_cast<std::int32_t>(Value));
    std::uint64_t Bits;
    static_assert(sizeof Bits == sizeof Value);
    std::memcpy(&Bits, &Value, sizeof Bits);
    Byte(ctNumber);
    U32(static_cast<std::uint32_t>(Bits));
    U32(static_cast<std::uint32_t>(Bits >> 32));
  }
  void TextCell(const char* Utf8) {
    Byte(ctText);
    Text(Utf8, Utf8 ? std::strlen(Utf8) : 0);
  }
  void End() { FPut(Trailer, sizeof Trailer); }

private:
  void Byte(std::uint8_t Value) { FPut(&Value, 1); }
  void U32(std::uint32_t Value) {
    const unsigned char Bytes[4] = {static_cast<unsigned char>(Value), static_cast<unsigned char>(Value >> 8),
                                    static_cast<unsigned char>(Value >> 16), static_cast<unsigned char>(Value >> 24)};
    FPut(Bytes, 4);
  }
  void Text(const char* Utf8, std::size_t Length) {
    U32(static_cast<std::uint32_t>(Length));
    FPut(Utf8, Length);
  }
  TPut FPut;
};

}  // namespace xls_reader
