#pragma once
// The pixel toolbox under texture bitmaps: pixels of 1 to 4 bytes read and
// written as little-endian integers, channels selected by bit masks.
#include <cstdint>

struct PixelMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};

inline constexpr PixelMasks kArgbMasks{0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u};

// Index of the highest set bit, -1 for 0.
int HighestBit(uint32_t mask);
// The channel moved so that the mask's highest bit lands on bit 7.
uint32_t ExtractChannel8(uint32_t pixel, uint32_t mask);
// An 8-bit channel value placed back into a mask.
uint32_t PackChannel8(uint32_t value, uint32_t mask);

uint32_t ReadPixel(const uint8_t* at, uint32_t bytesPerPixel);
void WritePixel(uint8_t* at, uint32_t bytesPerPixel, uint32_t value);

// One image from one layout into another (pitches in bytes).
void ConvertPixels(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height, uint32_t srcPitch,
                   uint32_t dstPitch, uint32_t srcBytes, const PixelMasks& srcMasks, uint32_t dstBytes,
                   const PixelMasks& dstMasks);
// Nearest-texel resize.
void Resample(const uint8_t* src, uint8_t* dst, uint32_t srcWidth, uint32_t srcHeight, uint32_t dstWidth,
              uint32_t dstHeight, uint32_t bytesPerPixel);
// 2 x 2 box filter into a level of half width and half height.
void BuildMipLevel(const uint8_t* level, uint8_t* next, uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                   const PixelMasks& masks);
// Bytes 0 to 2 times the factor, truncated and clamped; byte 3 unchanged.
void ScaleColor(uint8_t colour[4], float factor);
