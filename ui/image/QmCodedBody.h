#pragma once
// The compact form of a QM body: an order-1 rank code with run lengths, read
// least significant bit first. Decoded once when a QM file is attached.
#include <cstddef>
#include <cstdint>

// Decodes bitCount bits of src (the context tables, the first byte and the
// coded bytes) into dst. False, with one line to the debug output, when the
// stream is longer than src, a table is malformed or the output would not
// fit dstCapacity. The decoded byte count goes to decodedSize when given.
bool DecodeCodedBody(uint8_t* dst, size_t dstCapacity, const uint8_t* src, size_t srcSize, uint32_t bitCount,
                     size_t* decodedSize = nullptr);
