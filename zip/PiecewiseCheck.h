#pragma once
// Proof that a deflate stream made of pieces, as TParallelDeflater writes
// it, decodes to given bytes: the pieces are decoded on several threads at
// once, each from its own start with the bytes before it as dictionary. It
// proves no less than one decoder reading the stream from its start.
#include <cstddef>
#include <cstdint>
#include <vector>

// True when Compressed, cut at PieceStarts (offsets into it, the first 0),
// decodes piece by piece to Expected: piece i to Expected's bytes from
// i * PieceSize up to the next piece's, every piece but the last ending
// exactly at the next one's start after a block that is not the final one,
// the last ending in the final block at the end of Compressed; and when
// Expected's CRC-32 is ExpectedCrc. False for anything else, including a
// layout that does not fit Expected: the caller then decodes the stream
// from its start to learn what is wrong. Threads at most work at a time
// (the calling thread is one of them).
bool DecodesInPiecesTo(const uint8_t* Compressed, size_t CompressedSize, const std::vector<uint64_t>& PieceStarts,
                       size_t PieceSize, const uint8_t* Expected, size_t ExpectedSize, uint32_t ExpectedCrc, int Threads);
