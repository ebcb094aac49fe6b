#pragma once
// Proof that one piece of a deflate stream made of pieces, as TParallelDeflater
// writes it, decodes to given bytes. Each piece is decoded on its own with the
// bytes before it as dictionary; pieces that each pass, joined in order, decode
// like one stream read from its start.
#include <cstddef>
#include <cstdint>

// True when Compressed decodes, with the DictionarySize bytes before Expected as
// dictionary, to exactly Expected: a piece that is not Last ending exactly at
// its end after a block that is not the final one, the Last one ending in the
// final block at its end. False for anything else.
bool PieceDecodesTo(const uint8_t* Compressed, size_t CompressedSize, const uint8_t* Expected, size_t ExpectedSize,
                    size_t DictionarySize, bool Last);
