#pragma once
// Decoder of deflate data (RFC 1951), the method of almost every entry.
#include "zip/ByteChannels.h"

enum class TInflateResult {
  Ok,
  BadData,       // a code, distance, stored length or data that ended early
  BadBlockType,  // block type 3, or an over-subscribed or incomplete code
};

// Decodes one deflate stream from Input to Output. Output receives the
// decoded bytes in pieces of about 32 KiB as the window fills, and the rest
// when the last block ends; after a failure the bytes still pending are
// not delivered. Exceptions of Input and Output pass through.
TInflateResult Inflate(TByteSource& Input, TByteSink& Output);

enum class TPieceEnd { Stream, Middle, Last };

// Decodes one piece of a deflate stream that was cut where a block ends on a
// byte boundary, with the bytes decoded before it as Dictionary (its last
// 32 KiB count). Input holds exactly the piece: a Middle piece must end in a
// block that is not the final one with no bit of Input left over; the Last
// piece must end in the final block with less than a byte left. Anything
// else is BadData.
TInflateResult InflatePiece(const uint8_t* Dictionary, size_t DictionarySize, TByteSource& Input, TByteSink& Output,
                            TPieceEnd End);
