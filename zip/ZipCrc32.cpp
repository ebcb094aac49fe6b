#include "zip/ZipCrc32.h"
#include <array>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

uint32_t UpdateByTables(uint32_t Running, const uint8_t* Data, size_t Count) {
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

#if defined(__x86_64__)
// Folding by carry-less multiplication, some times faster than the tables: four 16-byte
// lanes are each carried 64 bytes on (multiplied by powers of x modulo the polynomial, bit
// reflected as the CRC is) and added to the data there; at the end they are folded into
// one lane, which is reduced to 64 bits and by Barrett's method to the CRC. Count is at
// least 64 and a multiple of 16.
#define MOLI_FOLDING __attribute__((target("pclmul,sse4.1")))

MOLI_FOLDING __m128i LoadLane(const uint8_t* At) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At)); }

MOLI_FOLDING __m128i FoldLane(__m128i Lane, __m128i Keys) {
  return _mm_xor_si128(_mm_clmulepi64_si128(Lane, Keys, 0x00), _mm_clmulepi64_si128(Lane, Keys, 0x11));
}

MOLI_FOLDING uint32_t UpdateByFolding(uint32_t Running, const uint8_t* Data, size_t Count) {
  __m128i x1 = _mm_xor_si128(LoadLane(Data), _mm_cvtsi32_si128(int(Running)));
  __m128i x2 = LoadLane(Data + 16), x3 = LoadLane(Data + 32), x4 = LoadLane(Data + 48);
  Data += 64;
  Count -= 64;
  const __m128i by64 = _mm_set_epi64x(0x00000001c6e41596, 0x0000000154442bd4);
  for (; Count >= 64; Data += 64, Count -= 64) {
    x1 = _mm_xor_si128(FoldLane(x1, by64), LoadLane(Data));
    x2 = _mm_xor_si128(FoldLane(x2, by64), LoadLane(Data + 16));
    x3 = _mm_xor_si128(FoldLane(x3, by64), LoadLane(Data + 32));
    x4 = _mm_xor_si128(FoldLane(x4, by64), LoadLane(Data + 48));
  }
  const __m128i by16 = _mm_set_epi64x(0x00000000ccaa009e, 0x00000001751997d0);
  x1 = _mm_xor_si128(FoldLane(x1, by16), x2);
  x1 = _mm_xor_si128(FoldLane(x1, by16), x3);
  x1 = _mm_xor_si128(FoldLane(x1, by16), x4);
  for (; Count >= 16; Data += 16, Count -= 16) x1 = _mm_xor_si128(FoldLane(x1, by16), LoadLane(Data));

  // 128 bits to 64, then 64 to 32 (each step also appends 32 zero bits).
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, by16, 0x10), _mm_srli_si128(x1, 8));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i r5 = _mm_set_epi64x(0, 0x0000000163cd6124);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), r5, 0x00), _mm_srli_si128(x1, 4));
  const __m128i barrett = _mm_set_epi64x(0x00000001f7011641, 0x00000001db710641);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return uint32_t(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}
#endif

}  // namespace

uint32_t ZipCrcUpdate(uint32_t Running, const uint8_t* Data, size_t Count) {
#if defined(__x86_64__)
  if (Count >= 64 && CanFold()) {
    const size_t folded = Count & ~size_t(15);
    Running = UpdateByFolding(Running, Data, folded);
    Data += folded;
    Count -= folded;
  }
#endif
  return UpdateByTables(Running, Data, Count);
}
