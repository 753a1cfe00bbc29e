#pragma once
// Our own DXT3 (BC2) coder. A block is 16 bytes for 4 x 4 texels: four u16
// alpha rows (4 bits per texel), two 5-6-5 colours, four index rows. Images
// are 32-bit ARGB (bytes blue, green, red, alpha in memory).
#include <cstdint>
#include <vector>

inline constexpr uint32_t kDxt3BlockBytes = 16;

// Encodes the 4 x 4 texels at `argb` (pitch in bytes). Texels outside a
// smaller image are taken from its edge when width or height is below 4.
void EncodeDxt3Block(const uint8_t* argb, uint32_t pitch, uint32_t width, uint32_t height, uint8_t out[16]);
// Blocks row by row for a whole image; (width + 3) / 4 x (height + 3) / 4 blocks.
std::vector<uint8_t> EncodeDxt3Image(const uint8_t* argb, uint32_t width, uint32_t height);
// One texel of a block as bytes blue, green, red, alpha, decoded the way the
// engine's texel reads do it (channels expanded without replication, alpha
// nibble << 4, the 2/3 and 1/3 mixes truncated).
void DecodeDxt3Texel(const uint8_t block[16], uint32_t x, uint32_t y, uint8_t out[4]);
// A whole image back into 32-bit ARGB (width x height texels).
std::vector<uint8_t> DecodeDxt3Image(const uint8_t* blocks, uint32_t width, uint32_t height);
