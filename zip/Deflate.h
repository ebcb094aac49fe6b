#pragma once
// Compressor for deflate data (RFC 1951): hash chains over a 32 KiB sliding
// window, greedy matching at levels 1-3 and lazy matching at 4-9, and a
// per-block choice between stored, fixed and dynamic Huffman blocks.
#include "zip/ByteChannels.h"
#include <memory>
#include <vector>

struct TDeflateResult {
  uint64_t CompressedSize = 0;
  // The whole input fitted one block that coded no smaller than it is: the
  // bytes were written as they are, to be stored with method 0.
  bool Stored = false;
  // Judged from the first block's literals: mostly printable characters.
  bool Text = false;
  // Of a stream deflated in pieces: whether every piece was decoded, as it
  // was made, to its input (see PieceDecodesTo); and the CRC-32 of the
  // compressed stream, by which a copy of it is known to be what was proved.
  bool PiecesProved = false;
  uint32_t CompressedCrc = 0;
};

class TDeflater {
public:
  TDeflater();
  ~TDeflater();
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // Compresses everything Input delivers at Level (1-9) into Output. The work
  // buffers are kept for the next call.
  TDeflateResult Deflate(TByteSource& Input, TByteSink& Output, int Level);

  // Compresses one piece of a stream that is made of pieces compressed on
  // their own. Matches may reach into the last 32 KiB of Dictionary (the
  // input just before the piece), which is not written. A piece that is not
  // Last ends on a byte boundary after an empty stored block, so the next
  // piece's output can follow it directly; the Last one closes the stream.
  // The result is never Stored.
  TDeflateResult DeflatePiece(const uint8_t* Dictionary, size_t DictionarySize, TByteSource& Input,
                              TByteSink& Output, int Level, bool Last);

  // General purpose flag bits announcing the level: bit 2 for the fast
  // levels 1 and 2, bit 1 for the maximum levels 8 and 9.
  static uint16_t LevelFlags(int Level);

private:
  struct TState;
  std::unique_ptr<TState> F;
};
