/*
 * Expands a bit-packed body into bytes, predicting each byte from the one before it.
 * DecodeCodedBody reads 256 small symbol tables, one per possible previous byte, then a raw first
 * byte, then ranks into the table of the previous byte until bitCount is used up. A byte equal to
 * its predecessor is followed by a run length while bits remain. The tables and codes come from
 * one BitReader, so reads must keep the stream's order.
 */
#include "ui/image/QmCodedBody.h"

#include <cstring>

#include "framework/FileUtils.h"

namespace {

// Least-significant-bit-first reader; bits past the data read as 0.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint32_t Read(int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i, ++position_) {
      const size_t byte = position_ / 8;
      const uint32_t bit = byte < size_ ? (data_[byte] >> (position_ % 8)) & 1u : 0u;
      value |= bit << i;
    }
    return value;
  }
  uint64_t Position() const { return position_; }

 private:
  const uint8_t* data_;
  size_t size_;
  uint64_t position_ = 0;
};

struct Context {
  int width = 0;
  uint8_t symbols[15] = {};
};

// Two bits give 1 to 3; if they are 0, four bits give 4 to 18; if those are 0 too, eight bits give
// 18 to 273.
uint32_t ReadRunLength(BitReader& bits) {
  const uint32_t a = bits.Read(2);
  if (a != 0) return a;
  const uint32_t b = bits.Read(4);
  if (b != 0) return b + 3;
  return bits.Read(8) + 18;
}

bool Refuse(const char* what) {
  DebugPrintf("CPalettizedDib: coded body %s\n", what);
  return false;
}

}  // namespace

bool DecodeCodedBody(uint8_t* dst, size_t dstCapacity, const uint8_t* src, size_t srcSize, uint32_t bitCount,
                     size_t* decodedSize) {
  if ((static_cast<uint64_t>(bitCount) + 7) / 8 > srcSize) return Refuse("longer than its data");
  BitReader bits(src, srcSize);
  Context contexts[256];
  for (Context& context : contexts) {
    context.width = static_cast<int>(bits.Read(3));
    if (context.width > 4) return Refuse("with a bad context table");
    for (int i = 0; i < (1 << context.width) - 1; ++i) context.symbols[i] = static_cast<uint8_t>(bits.Read(8));
  }
  if (bits.Position() + 8 > bitCount) return Refuse("without a first byte");
  if (dstCapacity == 0) return Refuse("too large for its image");
  size_t out = 0;
  uint8_t previous = static_cast<uint8_t>(bits.Read(8));
  dst[out++] = previous;
  while (bits.Position() < bitCount) {
    const Context& context = contexts[previous];
    const uint32_t rank = bits.Read(context.width);
    // Width 2 holds three symbols for ranks 0 to 2, and rank 3 announces a raw byte. Width 0 has
    // no symbols, so rank 0 is already the escape.
    const uint32_t escape = (1u << context.width) - 1;
    const uint8_t value = rank == escape ? static_cast<uint8_t>(bits.Read(8)) : context.symbols[rank];
    size_t copies = 1;
    if (value == previous && bits.Position() < bitCount) copies = ReadRunLength(bits);
    if (copies > dstCapacity - out) return Refuse("too large for its image");
    std::memset(dst + out, value, copies);
    out += copies;
    previous = value;
  }
  if (decodedSize != nullptr) *decodedSize = out;
  return true;
}
