/*
 * Pins the checksum to fixed results: start value 0, no final inversion, and calls that chain.
 */
#include "render/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc32Test, KnownValueOfAbc) {
  const char* text = "abc";
  EXPECT_EQ(Crc32Update(0, reinterpret_cast<const uint8_t*>(text), 3), 0x2C17398Cu);
}

TEST(Crc32Test, ChainsAcrossCallsAndIgnoresEmptyLengths) {
  const uint8_t data[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  const uint32_t whole = Crc32Update(0, data, 6);
  // The result of one call seeds the next, so 2 bytes then 4 must equal all 6.
  EXPECT_EQ(Crc32Update(Crc32Update(0, data, 2), data + 2, 4), whole);
  EXPECT_EQ(Crc32Update(0x1234u, data, 0), 0x1234u);
  EXPECT_EQ(Crc32Update(0x1234u, data, -5), 0x1234u);
  // MSB-first polynomial: a single 0x01 byte from 0 gives the polynomial itself.
  const uint8_t one = 1;
  EXPECT_EQ(Crc32Update(0, &one, 1), 0x04C11DB7u);
}
