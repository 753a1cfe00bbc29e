/*
 * Checks the conversion of pixels between mask-described layouts, nearest-texel resampling,
 * halving for mip levels and brightness scaling. Most cases use a single pixel or a tiny image, so
 * the expected values can be worked out by hand.
 */
#include "render/PixelLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(PixelLayoutTest, ExtractChannel8) {
  // The mask selects five bits, which move to the top of the byte: 0x1F << 3 = 0xF8.
  EXPECT_EQ(ExtractChannel8(0x7C00, 0x7C00), 0xF8u);
  EXPECT_EQ(ExtractChannel8(0xFF000000u, 0xFF000000u), 0xFFu);
  EXPECT_EQ(ExtractChannel8(0x1234, 0), 0u);
  EXPECT_EQ(ExtractChannel8(0xF, 0xF), 0xF0u);  // narrow channels are not replicated
}

TEST(PixelLayoutTest, SixteenBitToArgb) {
  struct Case {
    uint16_t pixel;
    uint32_t green;
    uint32_t expected;
  } cases[] = {{0xFFFF, 0x7E0, 0xFFF8FCF8u}, {0x7FFF, 0x3E0, 0xFFF8F8F8u}, {0xF800, 0x7E0, 0xFFF80000u}};
  for (const Case& c : cases) {
    uint32_t out = 0;
    // Red and blue masks are left at 0, so the green mask alone tells the two 16-bit layouts
    // apart: six green bits or five.
    ConvertPixels(reinterpret_cast<const uint8_t*>(&c.pixel), reinterpret_cast<uint8_t*>(&out), 1, 1, 2, 4, 2,
                  {0, c.green, 0, 0}, 4, kArgbMasks);
    EXPECT_EQ(out, c.expected) << std::hex << c.pixel;
  }
}

TEST(PixelLayoutTest, ArgbToSixteenBitAndGeneralCase) {
  // In memory order this is blue 0x18, green 0x84, red 0xF0 and alpha 0xA0.
  const uint8_t bgra[4] = {0x18, 0x84, 0xF0, 0xA0};
  uint16_t out = 0;
  ConvertPixels(bgra, reinterpret_cast<uint8_t*>(&out), 1, 1, 4, 2, 4, kArgbMasks, 2, {0xF800, 0x7E0, 0x1F, 0});
  EXPECT_EQ(out, (0xF0 & 0xF8) << 8 | (0x84 & 0xFC) << 3 | 0x18 >> 3);
  ConvertPixels(bgra, reinterpret_cast<uint8_t*>(&out), 1, 1, 4, 2, 4, kArgbMasks, 2, {0xF00, 0xF0, 0xF, 0xF000});
  EXPECT_EQ(out, 0xA0 << 8 | 0xF0 << 4 | 0x80 | 0x18 >> 4);
  // Swapped red and blue at equal pitch; alpha vanishes without a target mask.
  uint32_t swapped = 0;
  ConvertPixels(bgra, reinterpret_cast<uint8_t*>(&swapped), 1, 1, 4, 4, 4, kArgbMasks, 4, {0xFF, 0xFF00, 0xFF0000, 0});
  EXPECT_EQ(swapped, 0x001884F0u);
  // 3 bytes to 4 bytes goes through the general case with opaque alpha.
  uint32_t argb = 0;
  ConvertPixels(bgra, reinterpret_cast<uint8_t*>(&argb), 1, 1, 3, 4, 3, {0xFF0000, 0xFF00, 0xFF, 0}, 4, kArgbMasks);
  // The source has no alpha mask, so the result is opaque.
  EXPECT_EQ(argb, 0xFFF08418u);
}

TEST(PixelLayoutTest, ResampleTakesNearestSourceColumns) {
  const uint8_t source[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t out[16] = {};
  Resample(source, out, 3, 3, 4, 4, 1);
  // Target column x reads source column x * 3 / 4 rounded down, giving 0, 0, 1, 2. The last texel
  // reads row 2, column 2, which is 8.
  const uint8_t firstRow[4] = {0, 0, 1, 2};
  EXPECT_EQ(std::memcmp(out, firstRow, 4), 0);
  EXPECT_EQ(out[15], 8);
}

TEST(PixelLayoutTest, BoxFilterAveragesFourTexels) {
  const uint32_t level[4] = {0xFF000000u, 0x00FFFFFFu, 0xFF102030u, 0x00000004u};  // 2 x 2
  uint32_t next = 0;
  BuildMipLevel(reinterpret_cast<const uint8_t*>(level), reinterpret_cast<uint8_t*>(&next), 2, 2, 4, kArgbMasks);
  // Sums are shifted and so rounded down: red is 271 >> 2 = 67. The channels are averaged
  // separately, so no carry passes between them.
  const uint32_t red = (0 + 0xFF + 0x10 + 0) >> 2, green = (0 + 0xFF + 0x20 + 0) >> 2;
  const uint32_t blue = (0 + 0xFF + 0x30 + 4) >> 2, alpha = (0xFF + 0 + 0xFF + 0) >> 2;
  EXPECT_EQ(next, alpha << 24 | red << 16 | green << 8 | blue);
  // Too small to halve: nothing written.
  uint32_t untouched = 0xDEADBEEF;
  // The width of 1 is enough to stop it, although the height of 4 could be halved.
  BuildMipLevel(reinterpret_cast<const uint8_t*>(level), reinterpret_cast<uint8_t*>(&untouched), 1, 4, 4, kArgbMasks);
  EXPECT_EQ(untouched, 0xDEADBEEFu);
}

TEST(PixelLayoutTest, ScaleColorTruncatesAndKeepsAlpha) {
  uint8_t colour[4] = {0xF8, 100, 0, 77};
  ScaleColor(colour, 0.666666f);
  // 248 x 0.666666 is about 165.3 and is cut to 165. Scaling that by 4 below gives 660, which is
  // held at 255.
  EXPECT_EQ(colour[0], 165);
  EXPECT_EQ(colour[1], 66);
  EXPECT_EQ(colour[3], 77);
  ScaleColor(colour, 4.0f);
  EXPECT_EQ(colour[0], 255);
}
