#pragma once
// The CRC-32 that identifies a bitmap in the bitmap database: polynomial
// 0x04C11DB7, most significant bit first, no reflection and no final XOR.
// Callers chain it by passing the running value back in.
#include <cstdint>

// Lengths below 1 return crc unchanged.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, int32_t length);
