/*
 * Checks the DXT3 code from a single texel up to whole textures. Hand-made and generated images go
 * through the block encoder and decoder, with error bounds where the format loses detail. The
 * later tests convert a texture's bitmap in place, then check its level layout, its reads and its
 * file round trip, and that converting again changes nothing.
 */
#include "render/Dxt3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TextureFixtures.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"

TEST(Dxt3Test, IndexTwoMixesTheStoredWay) {
  // A block is 16 bytes: 8 of alpha nibbles, two 5-6-5 colours at bytes 8 and 10, then the 2-bit
  // colour indices from byte 12.
  uint8_t block[16] = {};
  const uint16_t red = 0xF800, blue = 0x001F;
  std::memcpy(block + 8, &red, 2);
  std::memcpy(block + 10, &blue, 2);
  block[12] = 2;       // texel (0, 0) has index 2
  block[0] = 0x9;      // alpha nibble 9
  uint8_t texel[4];
  DecodeDxt3Texel(block, 0, 0, texel);
  // Index 2 is two thirds of the first colour and one third of the second. Five full bits widen to
  // 248 by shifting, not to 255, so red is 496 / 3 = 165 and blue 248 / 3 = 82, both rounded down.
  // Texels are stored blue first.
  EXPECT_EQ(texel[2], 165);
  EXPECT_EQ(texel[0], 82);
  EXPECT_EQ(texel[1], 0);
  EXPECT_EQ(texel[3], 0x90);
}

TEST(Dxt3Test, DecodeErrorIsBounded) {
  // Smooth content: every channel within a few steps of the source.
  const std::vector<uint8_t> smooth = texture_fixtures::Gradient(64, 64, true);
  const std::vector<uint8_t> blocks = EncodeDxt3Image(smooth.data(), 64, 64);
  // 256 blocks of 16 bytes come to one byte per pixel.
  ASSERT_EQ(blocks.size(), 64u * 64);
  const std::vector<uint8_t> back = DecodeDxt3Image(blocks.data(), 64, 64);
  int colour = 0, alpha = 0;
  for (size_t i = 0; i < smooth.size(); ++i) {
    const int error = std::abs(smooth[i] - back[i]);
    (i % 4 == 3 ? alpha : colour) = std::max(i % 4 == 3 ? alpha : colour, error);
  }
  EXPECT_LE(colour, 16);
  EXPECT_LE(alpha, 16);  // 4-bit alpha read back as nibble << 4
  // Two colours exactly representable in 5-6-5 come back exactly.
  std::vector<uint8_t> two(16 * 4);
  for (int i = 0; i < 16; ++i) {
    // 0xF8 is 31 << 3, the largest value a 5-bit channel gives back, so both colours survive the
    // trip.
    const uint32_t c = i % 3 ? 0xFFF80000u : 0xFF0000F8u;
    std::memcpy(&two[i * 4], &c, 4);
  }
  uint8_t block[16];
  EncodeDxt3Block(two.data(), 16, 4, 4, block);
  const std::vector<uint8_t> exact = DecodeDxt3Image(block, 4, 4);
  for (int i = 0; i < 16; ++i) {
    // Compares only the three colour bytes: alpha 255 can come back as 0xF0 at best.
    EXPECT_EQ(std::memcmp(&exact[i * 4], &two[i * 4], 3), 0) << i;
  }
  // Noise: the block's colour line bounds the mean error.
  const std::vector<uint8_t> noise = texture_fixtures::Noise(32, 32, 5);
  const std::vector<uint8_t> noisy = DecodeDxt3Image(EncodeDxt3Image(noise.data(), 32, 32).data(), 32, 32);
  double sum = 0;
  for (size_t i = 0; i < noise.size(); ++i) {
    // Skips alpha, so the sum covers three channels per texel, as the divisor below does.
    if (i % 4 != 3) sum += std::abs(noise[i] - noisy[i]);
  }
  EXPECT_LT(sum / (32 * 32 * 3), 70.0);
}

TEST(Dxt3Test, ConvertToDxt3KeepsLevelsDownToFour) {
  const std::vector<uint8_t> pixels = texture_fixtures::Gradient(256, 256, true);
  CTexture texture;
  texture.Create(pixels.data(), 4, 256, 256, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0x10, "dxt", true);
  ASSERT_TRUE(texture.GetBitmap()->ConvertToDXT3());
  const CTextureBitmap& bitmap = *texture.GetBitmap();
  // The levels run 256, 128, 64, 32, 16, 8, 4. At one byte per pixel they add up to 65536 + 16384
  // + 4096 + 1024 + 256 + 64 + 16 = 87376.
  EXPECT_EQ(bitmap.mipCount, 7u);
  EXPECT_EQ(bitmap.dataSize, 87376u);
  EXPECT_EQ(bitmap.bytesPerPixel, 1u);
  EXPECT_EQ(bitmap.level0Size, 65536u);
  EXPECT_NE(bitmap.flags & kBitmapDxt3, 0u);
  EXPECT_EQ(bitmap.mipOffsets[1], 65536u);
  // Texel reads go through the blocks.
  float uv[2] = {0.5f, 0.5f};
  uint8_t texel[4];
  texture.GetTexel(texel, uv, 0);
  EXPECT_NEAR(texel[0], pixels[(128 * 256 + 128) * 4 + 0], 16);
  EXPECT_NEAR(texel[1], pixels[(128 * 256 + 128) * 4 + 1], 16);
  // DXT3 bitmaps survive the file (raw and LZO).
  for (int mode : {0, 3}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(texture.Serialize(bytes, mode));
    bytes[2 + 4 + 96] ^= 0x77;
    CTexture copy;
    ASSERT_TRUE(copy.ReadData(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, false, true));
    // Comparing the full data size covers the small levels as well as the first.
    EXPECT_EQ(std::memcmp(copy.GetBitmap()->pixels, bitmap.pixels, bitmap.dataSize), 0);
  }
}

TEST(Dxt3Test, ConvertingTwiceKeepsTheBlocks) {
  const std::vector<uint8_t> pixels = texture_fixtures::Noise(8, 8, 12);
  CTexture texture;
  texture.Create(pixels.data(), 4, 8, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "twice", true);
  ASSERT_TRUE(texture.GetBitmap()->ConvertToDXT3());
  // An 8 by 8 image is four blocks, 64 bytes. They are copied out here so the later calls can be
  // compared with the first result.
  const std::vector<uint8_t> blocks(texture.GetBitmap()->pixels, texture.GetBitmap()->pixels + 64);
  ASSERT_TRUE(texture.GetBitmap()->ConvertToDXT3());
  // Asking for a plain 4-byte format leaves a DXT3 bitmap as it is: the size stays 64, not 8 * 8 *
  // 4 = 256.
  texture.GetBitmap()->ConvertFormat(4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
  EXPECT_EQ(texture.GetBitmap()->dataSize, 64u);
  EXPECT_EQ(std::vector<uint8_t>(texture.GetBitmap()->pixels, texture.GetBitmap()->pixels + 64), blocks);
  // Without pixels there is nothing to convert.
  texture.GetBitmap()->ReleasePixels();
  platform::DebugCapture capture;
  EXPECT_FALSE(texture.GetBitmap()->ConvertToDXT3());
}
