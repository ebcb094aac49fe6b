#include "zip/ZipCrc32.h"
#include <array>
#include <cstring>

namespace {

// Eight tables let the update consume eight bytes per step; table 0 is the classic one.
struct TCrcTables {
  std::array<std::array<uint32_t, 256>, 8> T{};
  TCrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      T[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (int k = 1; k < 8; ++k) T[k][n] = T[0][T[k - 1][n] & 0xFF] ^ (T[k - 1][n] >> 8);
  }
};

const TCrcTables& Tables() {
  static const TCrcTables tables;
  return tables;
}

}  // namespace

namespace {

// Product of two polynomials modulo the CRC's, in its reflected bit order
// (the top bit is x^0).
uint32_t MultiplyModulo(uint32_t A, uint32_t B) {
  uint32_t product = 0;
  for (uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
    if (A & bit) product ^= B;
    B = (B & 1) ? (B >> 1) ^ 0xEDB88320u : B >> 1;
  }
  return product;
}

// x^(8 * Bytes) modulo the CRC's polynomial, by squaring.
uint32_t ShiftByBytes(uint64_t Bytes) {
  uint32_t result = 1u << 31;   // 1
  uint32_t power = 1u << 23;    // x^8
  for (; Bytes != 0; Bytes >>= 1) {
    if (Bytes & 1) result = MultiplyModulo(power, result);
    power = MultiplyModulo(power, power);
  }
  return result;
}

}  // namespace

uint32_t ZipCrc32Combine(uint32_t First, uint32_t Second, uint64_t SecondSize) {
  return MultiplyModulo(ShiftByBytes(SecondSize), First) ^ Second;
}

const uint32_t* ZipCrcTable() { return Tables().T[0].data(); }

uint32_t ZipCrcUpdate(uint32_t Running, const uint8_t* Data, size_t Count) {
  const auto& t = Tables().T;
  uint32_t c = Running;
  while (Count >= 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, Data, 4);
    std::memcpy(&hi, Data + 4, 4);
    lo ^= c;
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    Data += 8;
    Count -= 8;
  }
  while (Count--) c = t[0][(c ^ *Data++) & 0xFF] ^ (c >> 8);
  return c;
}
