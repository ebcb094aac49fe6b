#include "zip/OldMethods.h"
#include "zip/Explode.h"
#include "zip/Unreduce.h"
#include "zip/Unshrink.h"

bool DecodeOlderMethod(uint16_t Method, uint16_t Flags, uint64_t UncompressedSize, TByteSource& Input, TByteSink& Output) {
  if (!IsOlderMethod(Method)) return false;
  // Shrunk and imploded are one method each; the four reduced ones differ by their factor.
  if (Method == 1) Unshrink(Input, Output);
  else if (Method == 6) Explode(Input, Output, Flags, UncompressedSize);
  else Unreduce(Input, Output, Method - 1u, UncompressedSize);
  return true;
}
