#pragma once
// The two ends the codecs talk to: a source they pull bytes from and a sink
// they push bytes to. The archive components put their progress, CRC and
// size checks behind these.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class TByteSource {
public:
  virtual ~TByteSource() = default;
  // Up to Count bytes; 0 means the input is used up.
  virtual size_t Read(uint8_t* Buffer, size_t Count) = 0;
};

class TByteSink {
public:
  virtual ~TByteSink() = default;
  // Takes all Count bytes or raises.
  virtual void Write(const uint8_t* Buffer, size_t Count) = 0;
};

// Bytes already in memory, read from the start; the caller keeps them alive.
class TBufferSource : public TByteSource {
public:
  TBufferSource(const uint8_t* Data, size_t Size) : FData(Data), FLeft(Size) {}
  size_t Read(uint8_t* Buffer, size_t Count) override {
    const size_t n = std::min(Count, FLeft);
    if (n > 0) std::memcpy(Buffer, FData, n);
    FData += n;
    FLeft -= n;
    return n;
  }
private:
  const uint8_t* FData;
  size_t FLeft;
};
