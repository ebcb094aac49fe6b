/*
 * Compresses a byte source into a deflate stream written to a byte sink, using a single TState
 * that TDeflater keeps between calls. Begin resets the state, an optional Prime loads the bytes
 * that come before a piece, and Run drives Greedy or Lazy matching. Both advance through a sliding
 * window filled by FillWindow, look for matches along hash chains and record literals and matches
 * with Tally. When Tally reports a block as full or poorly matching, FlushBlock builds Huffman
 * trees from the recorded frequencies, prices the block as stored, fixed and dynamic, and emits
 * the cheapest form. Output goes through a bit buffer and a 1 KiB byte buffer that is flushed to
 * the sink; the code tables are built once and shared.
 */
#include "zip/Deflate.h"
#include "zip/DeflateTables.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace deflate;

constexpr unsigned kWSize = 32768;
constexpr unsigned kWMask = kWSize - 1;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
// The lookahead is refilled when it drops below this many bytes, so a match of the longest length
// and the three bytes hashed after it are in the window: 258 + 3 + 1 = 262.
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;
// Matches reach back at most 32768 - 262 = 32506 bytes; FillWindow slides the window once the
// current position passes 32768 + 32506.
constexpr unsigned kMaxDist = kWSize - kMinLookahead;
// HashAt masks with kHashSize - 1, so this must stay a power of two.
constexpr unsigned kHashSize = 32768;
constexpr unsigned kHashShift = 5;
// Lazy drops a three-byte match whose distance is greater than this.
constexpr unsigned kTooFar = 4096;
// Symbols per block; Tally ends the block one slot short of this, at 32767.
constexpr unsigned kLitBufSize = 32768;
constexpr size_t kOutBuffer = 1024;

constexpr int kLiterals = 256;
constexpr int kLCodes = kLiterals + 1 + kLengthCodes;
constexpr int kDCodes = kDistanceCodes;
constexpr int kBLCodes = kCodeLengthCodes;
constexpr int kHeapSize = 2 * kLCodes + 1;
constexpr int kMaxBits = 15;
constexpr int kMaxBLBits = 7;
constexpr int kEndBlock = 256;
// Code-length symbols: 16 repeats the previous length 3 to 6 times; 17 and 18 give runs of zeros
// of 3 to 10 and 11 to 138.
constexpr int kRep3To6 = 16;
constexpr int kRepZ3To10 = 17;
constexpr int kRepZ11To138 = 18;

// Only the repeat symbols 16, 17 and 18 carry extra bits, 2, 3 and 7 of them, which GenBitLengths
// adds to the block's price.
constexpr uint8_t kExtraBLBits[kBLCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

// Good quarters the chain walk once the match in hand reaches it. Nice ends the walk. Chain bounds
// the candidates tried. Lazy stops further searching in Lazy, and in Greedy it is the longest
// match whose inner positions are hashed. Lazymatch picks Lazy over Greedy.
struct TLevel {
  unsigned Good, Lazy, Nice, Chain;
  bool Lazymatch;
};
// Indexed by the level after Begin clamps it to 1-9, so the first entry is not read.
constexpr TLevel kLevels[10] = {{0, 0, 0, 0, false},     {4, 4, 8, 4, false},      {4, 5, 16, 8, false},
                                {4, 6, 32, 32, false},   {4, 4, 16, 16, true},     {8, 16, 32, 32, true},
                                {8, 16, 128, 128, true}, {8, 32, 128, 256, true},  {32, 128, 258, 1024, true},
                                {32, 258, 258, 4096, true}};

// Huffman codes belong in the stream from their most significant bit first, while SendBits packs
// from the least significant bit, so each code is stored bit-reversed.
uint16_t ReversedCode(unsigned Code, int Length) { return uint16_t(ReverseBits(Code, unsigned(Length))); }

// The code tables shared by every compressor: the code of each match length
// and distance, and the fixed Huffman codes.
struct TCodeTables {
  // Indexed by match length minus 3, 0 to 255.
  uint8_t LengthCode[256];
  // Indexed by distance minus 1: values below 256 directly, larger ones at 256 plus the value
  // shifted right by 7. Distance 1000 (999) reads entry 256 + 7 = 263.
  uint8_t DistCode[512];
  // The fixed code assigns lengths to two symbols beyond kLCodes; they are counted so that the
  // canonical codes of the others come out right.
  uint16_t StaticLCode[kLCodes + 2], StaticLLen[kLCodes + 2];
  uint16_t StaticDCode[kDCodes], StaticDLen[kDCodes];

  TCodeTables() {
    // The last code (length 258 alone) takes that length over from the code before it.
    for (int code = 0; code < kLengthCodes; ++code)
      for (int n = 0; n < (1 << kLengthExtra[code]); ++n) LengthCode[kLengthBase[code] - kMinMatch + n] = uint8_t(code);
    for (int code = 0; code < kDCodes; ++code) {
      const unsigned base = kDistanceBase[code] - 1u;
      for (unsigned n = 0; n < (1u << kDistanceExtra[code]); ++n) {
        const unsigned dist = base + n;
        if (dist < 256) DistCode[dist] = uint8_t(code);
        else DistCode[256 + (dist >> 7)] = uint8_t(code);
      }
    }
    // Canonical codes, made the same way GenCodes makes them for dynamic trees: count the codes of
    // each length, derive the first code of each length, then number the symbols in order.
    uint16_t count[kMaxBits + 1] = {};
    for (int n = 0; n < kLCodes + 2; ++n) {
      StaticLLen[n] = FixedLiteralLength(n);
      count[StaticLLen[n]]++;
    }
    unsigned next[kMaxBits + 1] = {};
    // The first code of each length is the previous length's first code plus that length's count,
    // shifted left one bit.
    for (int bits = 1, c = 0; bits <= kMaxBits; ++bits) next[bits] = unsigned(c = (c + count[bits - 1]) << 1);
    for (int n = 0; n < kLCodes + 2; ++n) StaticLCode[n] = ReversedCode(next[StaticLLen[n]]++, StaticLLen[n]);
    for (int n = 0; n < kDCodes; ++n) {
      StaticDLen[n] = kFixedDistanceLength;
      StaticDCode[n] = ReversedCode(unsigned(n), kFixedDistanceLength);
    }
  }
  // Takes a distance minus 1, matching how DistCode is indexed.
  int DCode(unsigned Dist) const { return Dist < 256 ? DistCode[Dist] : DistCode[256 + (Dist >> 7)]; }
};

// Built on first use; a function-local static is initialised only once even when several threads
// reach it, and it is only read afterwards.
const TCodeTables& Codes() {
  static const TCodeTables tables;
  return tables;
}

// One Huffman tree under construction: leaves first, internal nodes after.
struct TTree {
  // Indices below Elems are symbols and the rest are internal nodes made by BuildTree; Freq, Code,
  // Len and Dad are all indexed this way.
  uint16_t Freq[kHeapSize];
  uint16_t Code[kHeapSize];
  uint16_t Len[kHeapSize];
  // GenBitLengths gives each node its parent's length plus one.
  uint16_t Dad[kHeapSize];
  int Elems;
  // Extra bits per symbol from ExtraBase upward, added to the block's price.
  const uint8_t* Extra;
  int ExtraBase;
  int MaxLength;
  const uint16_t* StaticLen;  // the fixed code's lengths, to price the block with it
  // After BuildTree, the highest symbol with a nonzero frequency; lengths and codes are made and
  // sent only up to it.
  int MaxCode = 0;
};

}  // namespace

// Positions held in StrStart, MatchStart, Head and Prev are offsets into Window, which holds two
// 32 KiB halves plus spare bytes for reads that run past the data.
struct TDeflater::TState {
  // Matching.
  std::vector<uint8_t> Window = std::vector<uint8_t>(2 * kWSize + kMaxMatch + 16, 0);
  // For each position modulo 32 KiB, Prev holds the previous position with the same hash, and Head
  // holds the newest position for each hash. A value of 0 means none, so position 0 is never tried
  // as a match.
  std::vector<uint16_t> Prev = std::vector<uint16_t>(kWSize, 0);
  std::vector<uint16_t> Head = std::vector<uint16_t>(kHashSize, 0);
  TLevel Level{};
  int LevelNumber = 6;
  // StrStart is the current position and Lookahead the number of bytes read after it. MatchStart
  // is where LongestMatch's best match begins. PrevLength is the length a candidate must beat,
  // which in Lazy is the held match.
  unsigned StrStart = 0, Lookahead = 0, MatchStart = 0, PrevLength = 0;
  // Goes negative once sliding has moved the block's first byte out of the window; FlushBlock then
  // cannot write the block stored.
  long BlockStart = 0;
  bool Eof = false;
  TByteSource* Input = nullptr;

  // Symbols of the current block: Dist 0 is a literal, else a match of length LitLen + 3.
  std::vector<uint8_t> LitLen = std::vector<uint8_t>(kLitBufSize);
  // Dist is 0 for a literal and the match distance otherwise. LastLit counts the symbols and
  // LastDist the matches.
  std::vector<uint16_t> Dist = std::vector<uint16_t>(kLitBufSize);
  unsigned LastLit = 0, LastDist = 0;

  TTree LTree, DTree, BLTree;
  int Heap[kHeapSize];
  // Heap[1..HeapLen] is a 1-based heap. Nodes taken off it are laid down from the top of the array
  // at HeapMax, root last, so a parent sits at a lower index than its children.
  int HeapLen = 0, HeapMax = 0;
  // A node's frequency above its depth, so that one comparison orders two nodes as
  // frequency first and depth second do.
  uint32_t Rank[kHeapSize];
  // Leaves per code length of the tree being built, shared by GenBitLengths and GenCodes.
  uint16_t BLCount[kMaxBits + 1];
  // The block's price in bits with the dynamic codes and with the fixed codes, summed by
  // GenBitLengths and BuildBLTree.
  uint64_t OptLen = 0, StaticLen = 0;

  // Output.
  TByteSink* Output = nullptr;
  // Written counts only the bytes already handed to Output.
  uint8_t Pending[kOutBuffer];
  size_t PendingLen = 0;
  // Bits not yet written, lowest first; BitCount is below 32 between calls.
  uint64_t BitBuf = 0;
  unsigned BitCount = 0;
  uint64_t Written = 0;
  bool FirstBlock = true;
  // False for a piece of a longer stream: its data may not be handed back
  // as it is, since the pieces around it are deflate data.
  bool WholeInput = true;
  TDeflateResult Result;

  // The literal/length tree's extra bits start at symbol 257, and the code-length tree is limited
  // to 7 bits and has no fixed code to price against.
  TState() {
    const TCodeTables& c = Codes();
    LTree.Elems = kLCodes; LTree.Extra = kLengthExtra; LTree.ExtraBase = kLiterals + 1; LTree.MaxLength = kMaxBits; LTree.StaticLen = c.StaticLLen;
    DTree.Elems = kDCodes; DTree.Extra = kDistanceExtra; DTree.ExtraBase = 0; DTree.MaxLength = kMaxBits; DTree.StaticLen = c.StaticDLen;
    BLTree.Elems = kBLCodes; BLTree.Extra = kExtraBLBits; BLTree.ExtraBase = 0; BLTree.MaxLength = kMaxBLBits; BLTree.StaticLen = nullptr;
  }

  // ---- bit output ----
  void PutByte(uint8_t b) {
    Pending[PendingLen++] = b;
    if (PendingLen == kOutBuffer) FlushPending();
  }
  void FlushPending() {
    if (PendingLen == 0) return;
    Output->Write(Pending, PendingLen);
    Written += PendingLen;
    PendingLen = 0;
  }
  void SendBits(unsigned Value, unsigned Length) {
    // Value must fit in Length bits, or its upper bits would land in the next code. Because
    // BitCount is below 32 on entry, up to 32 new bits fit the 64-bit buffer before the low four
    // bytes go out.
    BitBuf |= uint64_t(Value) << BitCount;
    BitCount += Length;
    if (BitCount >= 32) {
      for (int i = 0; i < 4; ++i) PutByte(uint8_t(BitBuf >> (8 * i)));
      BitBuf >>= 32;
      BitCount -= 32;
    }
  }
  void AlignToByte() {
    // Sends the bits that are left and pads the last byte with zero bits, so the next output
    // starts on a byte boundary.
    while (BitCount > 0) {
      PutByte(uint8_t(BitBuf));
      BitBuf >>= 8;
      BitCount = BitCount > 8 ? BitCount - 8 : 0;
    }
    BitBuf = 0;
  }
  void PutBytes(const uint8_t* Data, size_t Count) {
    while (Count > 0) {
      // Copies in runs that fill the pending buffer and flushes each one that becomes full.
      const size_t n = std::min(Count, kOutBuffer - PendingLen);
      std::memcpy(Pending + PendingLen, Data, n);
      PendingLen += n;
      Data += n;
      Count -= n;
      if (PendingLen == kOutBuffer) FlushPending();
    }
  }

  // ---- window and matching ----
  // Chains link positions whose next three bytes hash alike: each byte shifted in by
  // kHashShift, 15 bits kept.
  unsigned HashAt(unsigned Pos) const {
    const uint8_t* at = Window.data() + Pos;
    return ((unsigned(at[0]) << (2 * kHashShift)) ^ (unsigned(at[1]) << kHashShift) ^ at[2]) & (kHashSize - 1);
  }
  void InsertString(unsigned Pos, unsigned& MatchHead) {
    const unsigned hash = HashAt(Pos);
    // The new position goes to the head of its chain: its Prev entry links to the old head, which
    // is also handed back as the nearest earlier candidate.
    MatchHead = Prev[Pos & kWMask] = Head[hash];
    Head[hash] = uint16_t(Pos);
  }
  // Moves positions down with the window; those that fall below its start become 0, no
  // match. The count is fixed so that the compiler works on many positions at a time.
  template <size_t Count>
  static void SlideDown(uint16_t* Positions) {
    for (size_t i = 0; i < Count; ++i) Positions[i] = uint16_t(Positions[i] >= kWSize ? Positions[i] - kWSize : 0);
  }
  void FillWindow() {
    do {
      // Free bytes after the lookahead within the two halves.
      unsigned more = 2 * kWSize - Lookahead - StrStart;
      // Once the position passes 32768 + 32506, the upper half moves down and every stored
      // position drops by 32768. For example, StrStart 65274 becomes 32506, and the block's start
      // may drop below 0.
      if (StrStart >= kWSize + kMaxDist) {
        std::memcpy(Window.data(), Window.data() + kWSize, kWSize);
        MatchStart -= kWSize;
        StrStart -= kWSize;
        BlockStart -= long(kWSize);
        SlideDown<kHashSize>(Head.data());
        SlideDown<kWSize>(Prev.data());
        more += kWSize;
      }
      if (Eof || more == 0) break;
      // Reads at most the free room; a read of 0 bytes marks the end of the input.
      const size_t n = Input->Read(Window.data() + StrStart + Lookahead, more);
      if (n == 0) Eof = true;
      Lookahead += unsigned(n);
    } while (Lookahead < kMinLookahead && !Eof);
  }

  // Compares 8 bytes at a time up to 256. Where 64-bit loads are little-endian, the lowest set bit
  // of the XOR marks the first differing byte. The count may run past the lookahead, and
  // LongestMatch trims it.
  static unsigned CommonLength(const uint8_t* a, const uint8_t* b) {
    unsigned n = 0;
    while (n < kMaxMatch - 2) {
      uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (const uint64_t diff = x ^ y) return n + unsigned(__builtin_ctzll(diff) >> 3);
      n += 8;
    }
    return kMaxMatch - 2;
  }

  static uint16_t Load16(const uint8_t* At) {
    uint16_t value;
    std::memcpy(&value, At, sizeof value);
    return value;
  }

  // A candidate is measured only where it agrees with the current string at the two
  // bytes that end the best match so far and at the first two, each pair compared
  // whole; those pairs, the window and the chain table are held in locals for the walk.
  unsigned LongestMatch(unsigned CurMatch) {
    // Walks the chain from CurMatch, newest first, for at most Level.Chain candidates, or a
    // quarter of that once the held match reaches Good. The walk stops at a position at or below
    // StrStart - 32506, or once a match reaches Nice. Only a match longer than PrevLength moves
    // MatchStart, and the result never exceeds the lookahead.
    unsigned chain = Level.Chain;
    const uint8_t* const window = Window.data();
    const uint16_t* const prev = Prev.data();
    const uint8_t* const scan = window + StrStart;
    unsigned best = PrevLength;
    const unsigned nice = std::min(Level.Nice, Lookahead);
    const unsigned limit = StrStart > kMaxDist ? StrStart - kMaxDist : 0;
    if (PrevLength >= Level.Good) chain >>= 2;
    const uint16_t scanStart = Load16(scan);
    // Bytes best-1 and best: a candidate that differs there cannot be longer than best.
    uint16_t scanEnd = Load16(scan + best - 1);
    unsigned matchStart = MatchStart;
    do {
      const uint8_t* match = window + CurMatch;
      // A continue in a do-while goes on to the loop condition, so a rejected candidate still
      // advances along the chain.
      if (Load16(match + best - 1) != scanEnd || Load16(match) != scanStart) continue;
      // The first two bytes are known to agree, so counting starts after them; the length is at
      // most 2 + 256 = 258.
      const unsigned len = 2 + CommonLength(scan + 2, match + 2);
      if (len > best) {
        matchStart = CurMatch;
        best = len;
        if (len >= nice) break;
        scanEnd = Load16(scan + best - 1);
      }
    } while ((CurMatch = prev[CurMatch & kWMask]) > limit && --chain != 0);
    MatchStart = matchStart;
    return std::min(best, Lookahead);
  }

  // ---- symbols ----
  bool Tally(unsigned Distance, unsigned LC) {
    // LC is a literal byte or a match length minus 3, and Distance is 0 or the match distance. The
    // symbol's code is counted in the tree frequencies, and true means the block should be flushed
    // now.
    const TCodeTables& c = Codes();
    LitLen[LastLit] = uint8_t(LC);
    Dist[LastLit++] = uint16_t(Distance);
    if (Distance == 0) {
      LTree.Freq[LC]++;
    } else {
      ++LastDist;
      LTree.Freq[c.LengthCode[LC] + kLiterals + 1]++;
      DTree.Freq[c.DCode(Distance - 1)]++;
    }
    // A block that matches poorly but still halves its input ends early, so
    // the next part of the input gets trees of its own.
    if (LevelNumber > 2) {
      // Checked every 4096 symbols. The estimate prices each symbol at 8 bits and each distance
      // code at 5 bits plus its extra bits, and compares that in bytes with the input covered
      // since BlockStart.
      if ((LastLit & 0xFFF) == 0) {
        uint64_t outBits = uint64_t(LastLit) * 8;
        const uint64_t inBytes = uint64_t(long(StrStart) - BlockStart);
        for (int d = 0; d < kDCodes; ++d) outBits += uint64_t(DTree.Freq[d]) * (5 + kDistanceExtra[d]);
        if (LastDist < LastLit / 2 && (outBits >> 3) < inBytes / 2) return true;
      }
    }
    return LastLit == kLitBufSize - 1;
  }

  void InitBlock() {
    std::fill(LTree.Freq, LTree.Freq + kLCodes, 0);
    std::fill(DTree.Freq, DTree.Freq + kDCodes, 0);
    std::fill(BLTree.Freq, BLTree.Freq + kBLCodes, 0);
    // Every block ends with the end-of-block symbol, so it is counted once up front.
    LTree.Freq[kEndBlock] = 1;
    OptLen = StaticLen = 0;
    LastLit = LastDist = 0;
  }

  // ---- Huffman trees ----
  static uint32_t RankOf(uint16_t Freq, unsigned Depth) { return uint32_t(Freq) << 8 | (Depth & 0xFF); }
  // Ties count as smaller too. The depth in the low byte puts the shallower of two nodes with
  // equal frequency first, which keeps the tree flatter.
  bool Smaller(int n, int m) const { return Rank[n] <= Rank[m]; }
  // Sifts Heap[k] down the min-heap, whose children of k are at 2k and 2k+1, until neither child
  // ranks below it.
  void DownHeap(int k) {
    const int v = Heap[k];
    int j = k << 1;
    while (j <= HeapLen) {
      if (j < HeapLen && Smaller(Heap[j + 1], Heap[j])) ++j;
      if (Smaller(v, Heap[j])) break;
      Heap[k] = Heap[j];
      k = j;
      j <<= 1;
    }
    Heap[k] = v;
  }

  // Lengths from the tree shape, limited to MaxLength by moving overflowing
  // leaves down; accumulates the block's price with these codes and with the
  // fixed code.
  void GenBitLengths(TTree& T) {
    // Visits nodes from the root at Heap[HeapMax] upward through the array, so each parent's
    // length is set before its children's. Internal nodes, numbered above MaxCode, pass lengths on
    // to their children but are not counted or priced.
    std::fill(BLCount, BLCount + kMaxBits + 1, 0);
    T.Len[Heap[HeapMax]] = 0;
    int overflow = 0;
    int h;
    for (h = HeapMax + 1; h < kHeapSize; ++h) {
      const int n = Heap[h];
      int bits = T.Len[T.Dad[n]] + 1;
      if (bits > T.MaxLength) {
        bits = T.MaxLength;
        ++overflow;
      }
      T.Len[n] = uint16_t(bits);
      if (n > T.MaxCode) continue;
      BLCount[bits]++;
      const int xbits = n >= T.ExtraBase ? T.Extra[n - T.ExtraBase] : 0;
      const uint64_t f = T.Freq[n];
      OptLen += f * uint64_t(bits + xbits);
      if (T.StaticLen) StaticLen += f * uint64_t(T.StaticLen[n] + xbits);
    }
    if (overflow == 0) return;
    // Each pass takes the deepest length below MaxLength that has a leaf, turns one leaf there
    // into two one level deeper and removes one leaf from MaxLength. The counts stay a complete
    // code, and two overflowed leaves are settled per pass.
    do {
      int bits = T.MaxLength - 1;
      while (BLCount[bits] == 0) --bits;
      BLCount[bits]--;
      BLCount[bits + 1] += 2;
      BLCount[T.MaxLength]--;
      overflow -= 2;
    } while (overflow > 0);
    // Deals the corrected lengths out again, longest first, to the nodes at the top of the heap
    // array; these were taken off first and so are the least frequent. OptLen moves by each leaf's
    // change.
    h = kHeapSize;
    for (int bits = T.MaxLength; bits != 0; --bits) {
      int n = BLCount[bits];
      while (n != 0) {
        const int m = Heap[--h];
        if (m > T.MaxCode) continue;
        if (T.Len[m] != bits) {
          OptLen += uint64_t(bits - T.Len[m]) * T.Freq[m];
          T.Len[m] = uint16_t(bits);
        }
        --n;
      }
    }
  }

  void GenCodes(TTree& T) {
    unsigned next[kMaxBits + 1] = {};
    unsigned code = 0;
    // Needs BLCount from GenBitLengths of this same tree, which is why BuildTree calls the two
    // back to back.
    for (int bits = 1; bits <= kMaxBits; ++bits) next[bits] = code = (code + BLCount[bits - 1]) << 1;
    for (int n = 0; n <= T.MaxCode; ++n)
      if (T.Len[n] != 0) T.Code[n] = ReversedCode(next[T.Len[n]]++, T.Len[n]);
  }

  // Joins the two lowest-ranked nodes again and again until one root is left, then makes lengths
  // and codes. Heap, Rank and BLCount are shared, so only one tree can be built at a time.
  void BuildTree(TTree& T) {
    HeapLen = 0;
    HeapMax = kHeapSize;
    int maxCode = -1;
    for (int n = 0; n < T.Elems; ++n) {
      if (T.Freq[n] != 0) {
        Heap[++HeapLen] = maxCode = n;
        Rank[n] = RankOf(T.Freq[n], 0);
      } else {
        T.Len[n] = 0;
      }
    }
    // Decoders need at least two codes: give unused symbols a frequency of one.
    while (HeapLen < 2) {
      // With only symbol 5 used, symbol 0 is added; with only symbol 0 used, symbol 1. Two leaves
      // get one-bit codes, so subtracting 1 here and the fixed length below cancels what
      // GenBitLengths adds for the added leaf.
      const int node = Heap[++HeapLen] = maxCode < 2 ? ++maxCode : 0;
      T.Freq[node] = 1;
      Rank[node] = RankOf(1, 0);
      --OptLen;
      if (T.StaticLen) StaticLen -= T.StaticLen[node];
    }
    T.MaxCode = maxCode;
    for (int n = HeapLen / 2; n >= 1; --n) DownHeap(n);
    int node = T.Elems;
    do {
      // Takes the two smallest nodes and lays both down at HeapMax. Their parent goes back on the
      // heap, one level deeper than the deeper of the two.
      const int n = Heap[1];
      Heap[1] = Heap[HeapLen--];
      DownHeap(1);
      const int m = Heap[1];
      Heap[--HeapMax] = n;
      Heap[--HeapMax] = m;
      T.Freq[node] = uint16_t(T.Freq[n] + T.Freq[m]);
      Rank[node] = RankOf(T.Freq[node], std::max(Rank[n] & 0xFF, Rank[m] & 0xFF) + 1);
      T.Dad[n] = T.Dad[m] = uint16_t(node);
      Heap[1] = node++;
      DownHeap(1);
    } while (HeapLen >= 2);
    Heap[--HeapMax] = Heap[1];
    GenBitLengths(T);
    GenCodes(T);
  }

  // Walks a tree's code lengths in the run-length form of the code-length
  // alphabet, either counting the symbols (Send false) or sending them.
  void RunLengths(TTree& T, int MaxCode, bool Send) {
    // A nonzero run sends its length once and then 16 for up to 6 more; zeros use 17 or 18. The
    // limits for the next run follow from what comes next. For example, five lengths of 8 after a
    // different length send 8, then 16 with the 2 extra bits holding 1, for four repeats.
    int prevLen = -1, nextLen = T.Len[0], count = 0, maxCount = 7, minCount = 4;
    if (nextLen == 0) {
      maxCount = 138;
      minCount = 3;
    }
    // A length no real code has stops the last run at MaxCode; the slot is restored at the end.
    const uint16_t guard = T.Len[MaxCode + 1];
    T.Len[MaxCode + 1] = 0xFFFF;
    auto emit = [&](int Symbol) {
      // Sending needs BLTree's codes, so the counting passes and BuildTree(BLTree) must come
      // first.
      if (Send) SendBits(BLTree.Code[Symbol], BLTree.Len[Symbol]);
      else BLTree.Freq[Symbol]++;
    };
    for (int n = 0; n <= MaxCode; ++n) {
      const int curLen = nextLen;
      nextLen = T.Len[n + 1];
      if (++count < maxCount && curLen == nextLen) continue;
      if (count < minCount) {
        while (count-- > 0) emit(curLen);
      } else if (curLen != 0) {
        if (curLen != prevLen) {
          emit(curLen);
          --count;
        }
        emit(kRep3To6);
        if (Send) SendBits(unsigned(count - 3), 2);
      } else if (count <= 10) {
        emit(kRepZ3To10);
        if (Send) SendBits(unsigned(count - 3), 3);
      } else {
        emit(kRepZ11To138);
        if (Send) SendBits(unsigned(count - 11), 7);
      }
      count = 0;
      prevLen = curLen;
      if (nextLen == 0) {
        maxCount = 138;
        minCount = 3;
      } else if (curLen == nextLen) {
        maxCount = 6;
        minCount = 3;
      } else {
        maxCount = 7;
        minCount = 4;
      }
    }
    T.Len[MaxCode + 1] = guard;
  }

  // Counts the code-length symbols of both trees, builds their tree and adds the header to OptLen:
  // 3 bits for each code-length length sent, plus 5 + 5 + 4 bits of counts.
  int BuildBLTree() {
    RunLengths(LTree, LTree.MaxCode, false);
    RunLengths(DTree, DTree.MaxCode, false);
    BuildTree(BLTree);
    int maxIndex;
    // Lengths go out in kCodeLengthOrder with trailing zeros left off, but at least four are sent,
    // as their 4-bit count starts at 4.
    for (maxIndex = kBLCodes - 1; maxIndex >= 3; --maxIndex)
      if (BLTree.Len[kCodeLengthOrder[maxIndex]] != 0) break;
    OptLen += 3 * (uint64_t(maxIndex) + 1) + 5 + 5 + 4;
    return maxIndex;
  }

  void SendAllTrees(int LCodes, int DCodes, int BLCodes) {
    // Header counts: literal/length codes from 257, distance codes from 1, code-length codes from
    // 4.
    SendBits(unsigned(LCodes - 257), 5);
    SendBits(unsigned(DCodes - 1), 5);
    SendBits(unsigned(BLCodes - 4), 4);
    for (int rank = 0; rank < BLCodes; ++rank) SendBits(BLTree.Len[kCodeLengthOrder[rank]], 3);
    RunLengths(LTree, LCodes - 1, true);
    RunLengths(DTree, DCodes - 1, true);
  }

  // A literal is sent as its code. A match is sent as its length code and extra bits, then the
  // code of the distance minus 1 and its extra bits. The end-of-block code closes the block.
  void CompressBlock(const uint16_t* LCode, const uint16_t* LLen, const uint16_t* DCode, const uint16_t* DLen) {
    const TCodeTables& c = Codes();
    for (unsigned i = 0; i < LastLit; ++i) {
      const unsigned lc = LitLen[i];
      unsigned dist = Dist[i];
      if (dist == 0) {
        SendBits(LCode[lc], LLen[lc]);
        continue;
      }
      int code = c.LengthCode[lc];
      SendBits(LCode[code + kLiterals + 1], LLen[code + kLiterals + 1]);
      if (kLengthExtra[code]) SendBits(lc + kMinMatch - kLengthBase[code], kLengthExtra[code]);
      --dist;
      code = c.DCode(dist);
      SendBits(DCode[code], DLen[code]);
      if (kDistanceExtra[code]) SendBits(dist + 1 - kDistanceBase[code], kDistanceExtra[code]);
    }
    SendBits(LCode[kEndBlock], LLen[kEndBlock]);
  }

  // Bytes 0-6 and 128-255 count as binary and 7-127 as text. The block is text when binary is at
  // most a quarter of text, for example 100 binary against 400 text.
  void DecideDataType() {
    uint64_t binary = 0, text = 0;
    for (int n = 0; n < 7; ++n) binary += LTree.Freq[n];
    for (int n = 7; n < 128; ++n) text += LTree.Freq[n];
    for (int n = 128; n < kLiterals; ++n) binary += LTree.Freq[n];
    Result.Text = binary <= (text >> 2);
  }

  void StoredBlocks(const uint8_t* Data, size_t Length, bool Last) {
    do {
      // A stored block holds at most 65535 bytes, so longer data is split and only the final piece
      // carries the last-block bit. With Length 0, one empty block is written.
      const size_t n = std::min<size_t>(Length, 0xFFFF);
      const bool lastPiece = Last && n == Length;
      SendBits(lastPiece ? 1u : 0u, 3);
      AlignToByte();
      // LEN and its ones' complement NLEN, low byte first.
      PutByte(uint8_t(n));
      PutByte(uint8_t(n >> 8));
      PutByte(uint8_t(~n));
      PutByte(uint8_t(~n >> 8));
      PutBytes(Data, n);
      Data += n;
      Length -= n;
    } while (Length > 0);
  }

  void FlushBlock(bool Last) {
    // No stored form is possible once the block's start has slid out of the window.
    const uint8_t* data = BlockStart >= 0 ? Window.data() + BlockStart : nullptr;
    const uint64_t storedLen = uint64_t(long(StrStart) - BlockStart);
    BlockStart = long(StrStart);
    // This runs before BuildTree, which may give unused symbols a frequency of one.
    if (FirstBlock) DecideDataType();
    const bool wasFirst = FirstBlock;
    FirstBlock = false;

    BuildTree(LTree);
    BuildTree(DTree);
    const int maxBLIndex = BuildBLTree();
    // Prices in bytes, including the 3 header bits and rounded up.
    uint64_t optBytes = (OptLen + 3 + 7) >> 3;
    const uint64_t staticBytes = (StaticLen + 3 + 7) >> 3;
    if (staticBytes <= optBytes) optBytes = staticBytes;

    // A whole input that forms one final block and does not shrink is written as raw bytes, with
    // no deflate framing at all.
    if (storedLen <= optBytes && Last && wasFirst && WholeInput && data) {
      PutBytes(data, storedLen);
      Result.Stored = true;
    } else if (storedLen + 4 <= optBytes && data) {
      StoredBlocks(data, storedLen, Last);
    } else if (staticBytes == optBytes) {
      const TCodeTables& c = Codes();
      // The block type sits above the last-block bit: type 1 shifted gives 2.
      SendBits((1u << 1) + (Last ? 1 : 0), 3);
      CompressBlock(c.StaticLCode, c.StaticLLen, c.StaticDCode, c.StaticDLen);
    } else {
      SendBits((2u << 1) + (Last ? 1 : 0), 3);
      SendAllTrees(LTree.MaxCode + 1, DTree.MaxCode + 1, maxBLIndex + 1);
      CompressBlock(LTree.Code, LTree.Len, DTree.Code, DTree.Len);
    }
    InitBlock();
    if (Last) AlignToByte();
  }

  // Keeps the lookahead filled and enters the string at the current position
  // into the hash chains; false once the input is used up.
  bool Advance(unsigned& HashHead) {
    if (Lookahead < kMinLookahead) {
      FillWindow();
      if (Lookahead == 0) return false;
    }
    // HashHead stays 0 when fewer than three bytes are left, so no match is searched for.
    HashHead = 0;
    if (Lookahead >= kMinMatch) InsertString(StrStart, HashHead);
    return true;
  }

  // Takes the match found at each position at once, without checking the next position for a
  // longer one.
  void Greedy() {
    unsigned matchLength = 0;
    for (unsigned hashHead = 0; Advance(hashHead);) {
      // Without a search, matchLength is below 3 here, so a literal is sent.
      if (hashHead != 0 && StrStart - hashHead <= kMaxDist) matchLength = LongestMatch(hashHead);
      bool flush;
      if (matchLength >= kMinMatch) {
        flush = Tally(StrStart - MatchStart, matchLength - kMinMatch);
        Lookahead -= matchLength;
        // Inner positions of short matches are entered into the hash chains; longer matches, or
        // ones near the end of input, are skipped over without them.
        if (matchLength <= Level.Lazy && Lookahead >= kMinMatch) {
          // The match's first position is already in its chain, so the loop enters the remaining
          // length minus one positions.
          --matchLength;
          do {
            ++StrStart;
            InsertString(StrStart, hashHead);
          } while (--matchLength != 0);
          ++StrStart;
        } else {
          StrStart += matchLength;
          matchLength = 0;
        }
      } else {
        flush = Tally(0, Window[StrStart]);
        --Lookahead;
        ++StrStart;
      }
      if (flush) FlushBlock(false);
    }
    FinishStream();
  }

  // Holds each match back for one position: if the match found at the next byte is longer, the
  // held byte goes out as a literal instead. matchAvailable marks a byte at StrStart - 1 still
  // waiting.
  void Lazy() {
    unsigned matchLength = kMinMatch - 1;
    bool matchAvailable = false;
    for (unsigned hashHead = 0; Advance(hashHead);) {
      PrevLength = matchLength;
      const unsigned prevMatch = MatchStart;
      matchLength = kMinMatch - 1;
      // No search is made once the held match reaches Level.Lazy.
      if (hashHead != 0 && PrevLength < Level.Lazy && StrStart - hashHead <= kMaxDist) {
        matchLength = LongestMatch(hashHead);
        // A three-byte match more than 4096 back is dropped, as if none were found.
        if (matchLength == kMinMatch && StrStart - MatchStart > kTooFar) matchLength = kMinMatch - 1;
      }
      // The held match from StrStart - 1 wins. For example, length 5 at StrStart 100 covers
      // 99-103: positions 99 and 100 are already in the chains, the loop enters 101-103, and
      // StrStart ends at 104. Lookahead lost one byte for 99 earlier and now loses the other 4.
      if (PrevLength >= kMinMatch && matchLength <= PrevLength) {
        // Positions past this do not have three bytes to hash.
        const unsigned maxInsert = StrStart + Lookahead - kMinMatch;
        const bool flush = Tally(StrStart - 1 - prevMatch, PrevLength - kMinMatch);
        Lookahead -= PrevLength - 1;
        PrevLength -= 2;
        do {
          if (++StrStart <= maxInsert) InsertString(StrStart, hashHead);
        } while (--PrevLength != 0);
        matchAvailable = false;
        matchLength = kMinMatch - 1;
        ++StrStart;
        if (flush) FlushBlock(false);
      } else if (matchAvailable) {
        // The held byte lost to the match at StrStart, so it goes out as a literal.
        if (Tally(0, Window[StrStart - 1])) FlushBlock(false);
        ++StrStart;
        --Lookahead;
      } else {
        matchAvailable = true;
        ++StrStart;
        --Lookahead;
      }
    }
    // A byte still held at the end goes out as a literal; FinishStream flushes the block whatever
    // Tally returns.
    if (matchAvailable) Tally(0, Window[StrStart - 1]);
    FinishStream();
  }

  // A piece that is not the stream's last ends on a byte boundary after an
  // empty stored block, where the next piece's first block can start.
  bool LastPiece = true;
  void FinishStream() {
    if (LastPiece) {
      FlushBlock(true);
      return;
    }
    // The block ends without the last-block bit; the empty stored block then pads to a byte
    // boundary and adds 4 bytes of LEN and NLEN.
    FlushBlock(false);
    StoredBlocks(nullptr, 0, false);
  }

  void Begin(TByteSource& In, TByteSink& Out, int LevelNumberAsked) {
    // Levels outside 1-9 are clamped, for example 0 to 1 and 12 to 9.
    LevelNumber = std::clamp(LevelNumberAsked, 1, 9);
    Level = kLevels[LevelNumber];
    Input = &In;
    Output = &Out;
    // Clearing Head empties every chain, since every walk starts there.
    std::fill(Head.begin(), Head.end(), 0);
    StrStart = Lookahead = MatchStart = 0;
    PrevLength = kMinMatch - 1;
    BlockStart = 0;
    Eof = false;
    PendingLen = 0;
    BitBuf = 0;
    BitCount = 0;
    Written = 0;
    FirstBlock = true;
    WholeInput = LastPiece = true;
    Result = TDeflateResult{};
    InitBlock();
  }

  // Puts the bytes before a piece into the window and its hash chains, so
  // the piece's matches can reach back into them.
  void Prime(const uint8_t* Dictionary, size_t Size) {
    // Up to the last 32 KiB of Dictionary go to the window's start, with StrStart and BlockStart
    // at its end so none of it is emitted. After the lookahead is read, each dictionary position
    // whose three bytes lie in the window is entered into the chains.
    const unsigned n = unsigned(std::min<size_t>(Size, kWSize));
    if (n == 0) return;
    std::memcpy(Window.data(), Dictionary + (Size - n), n);
    StrStart = n;
    BlockStart = long(n);
    FillWindow();
    const unsigned end = StrStart + Lookahead;
    unsigned ignored = 0;
    for (unsigned pos = 0; pos < n && pos + kMinMatch <= end; ++pos) InsertString(pos, ignored);
  }

  TDeflateResult Run() {
    if (Level.Lazymatch) Lazy();
    else Greedy();
    // The final FlushBlock or the empty stored block has already aligned the bits, so only whole
    // bytes remain to be written.
    FlushPending();
    // No plain text of the file stays behind in memory.
    std::fill(Window.begin(), Window.end(), 0);
    Result.CompressedSize = Written;
    return Result;
  }
};

// The state, with its window and tables, is allocated once per TDeflater and reused by every call.
TDeflater::TDeflater() : F(std::make_unique<TState>()) {}
TDeflater::~TDeflater() = default;

uint16_t TDeflater::LevelFlags(int Level) {
  if (Level == 1 || Level == 2) return 4;
  if (Level == 8 || Level == 9) return 2;
  return 0;
}

TDeflateResult TDeflater::Deflate(TByteSource& Input, TByteSink& Output, int Level) {
  // Begin resets positions, buffers, chains and block counts, so the same TDeflater can run again.
  F->Begin(Input, Output, Level);
  return F->Run();
}

TDeflateResult TDeflater::DeflatePiece(const uint8_t* Dictionary, size_t DictionarySize, TByteSource& Input,
                                       TByteSink& Output, int Level, bool Last) {
  // Begin sets WholeInput and LastPiece to true, so they are changed after it; Prime also has to
  // follow Begin, which clears the positions and chains.
  F->Begin(Input, Output, Level);
  F->WholeInput = false;
  F->LastPiece = Last;
  F->Prime(Dictionary, DictionarySize);
  return F->Run();
}
