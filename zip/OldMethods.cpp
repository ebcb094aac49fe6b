#include "zip/OldMethods.h"
#include "zip/Explode.h"
#include "zip/Unreduce.h"
#include "zip/Unshrink.h"

bool DecodeOlderMethod(uint16_t Method, uint16_t Flags, uint64_t UncompressedSize, TByteSource& Input, TByteSink& Output) {
  // Shrunk and imploded are one method each; the four reduced ones differ by their factor.
  if (Method == kMethodShrunk) Unshrink(Input, Output);
  else if (Method == kMethodImploded) Explode(Input, Output, Flags, UncompressedSize);
  else if (Method >= kMethodFirstReduced && Method <= kMethodLastReduced) Unreduce(Input, Output, Method - 1u, UncompressedSize);
  else return false;
  return true;
}
