/*
 * Computes the CRC a byte at a time from a 256-entry table built on the first call.
 */
#include "render/Crc32.h"

#include <array>

namespace {

std::array<uint32_t, 256> BuildTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t remainder = i << 24;
    for (int bit = 0; bit < 8; ++bit) {
      remainder = (remainder & 0x80000000u) != 0 ? (remainder << 1) ^ 0x04C11DB7u : remainder << 1;
    }
    // Entry 1 reaches the top bit after seven shifts, so the eighth leaves 0x04C11DB7.
    table[i] = remainder;
  }
  return table;
}

}  // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, int32_t length) {
  static const std::array<uint32_t, 256> table = BuildTable();
  for (int32_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[(crc >> 24) ^ data[i]];
  return crc;
}
