/*
 * Checks what a texture makes of raw caller pixels and how it gives them back. Most tests pass
 * Create a buffer with its bytes per pixel, width, height and the red, green, blue and alpha
 * masks, then inspect the bitmap behind GetBitmap. What the bitmap learns about alpha decides
 * which blend modes the texture accepts, and through them its material bits. Texel lookup goes
 * through the bitmap's pixels first, then a device copy, then plain white. An unresized request
 * may leave the bitmap pointing at the caller's buffer, so that buffer must stay alive while
 * texels are read.
 */
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextureFixtures.h"
#include "platform/DebugSink.h"
#include "render/PixelLayout.h"

namespace {

std::vector<uint8_t> Opaque(uint32_t width, uint32_t height) { return texture_fixtures::Gradient(width, height, false); }

}  // namespace

// The bitmap is null until Create has run, so code that goes through GetBitmap has to wait for it.
TEST(TextureTest, ConstructorDefaults) {
  CTexture texture;
  EXPECT_EQ(texture.version, 4103);
  EXPECT_EQ(texture.flags, 0x40u);
  EXPECT_STREQ(texture.name, "");
  EXPECT_EQ(texture.source.entryIndex, -1);
  EXPECT_EQ(texture.source.isSet, 0);
  EXPECT_EQ(texture.GetBitmap(), nullptr);
}

// The input is 3 x 5 throughout. Flag 0x2 raises each side on its own, 3 to 4 and 5 to 8; 0x3 also
// makes the sides equal, taking the larger; 0x13 adds the mip chain 8, 4, 2, 1, hence four levels.
// With no flags the size stays as given.
TEST(TextureTest, CreateRoundsSizesAsRequested) {
  const std::vector<uint8_t> pixels = Opaque(3, 5);
  struct Case {
    uint32_t flags;
    uint32_t width, height, mips;
  } cases[] = {{0x2, 4, 8, 1}, {0x3, 8, 8, 1}, {0x13, 8, 8, 4}, {0, 3, 5, 1}};
  for (const Case& c : cases) {
    CTexture texture;
    texture.Create(pixels.data(), 4, 3, 5, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, c.flags, "t", false);
    const CTextureBitmap* bitmap = texture.GetBitmap();
    EXPECT_EQ(bitmap->width, c.width) << c.flags;
    EXPECT_EQ(bitmap->height, c.height) << c.flags;
    EXPECT_EQ(bitmap->mipCount, c.mips) << c.flags;
    // Resizing needs new storage, which the bitmap then owns; the request with flags 0 borrows the
    // caller's buffer.
    EXPECT_EQ(bitmap->OwnsPixels(), c.flags != 0) << c.flags;
    EXPECT_NE(bitmap->pixels, nullptr);
  }
}

TEST(TextureTest, UnresizedSingleLevelAdoptsCallersBufferWithoutOwningIt) {
  // Declared before the texture and so destroyed after it: the bitmap's borrowed pointer stays
  // valid for the texture's whole life.
  std::vector<uint8_t> pixels = Opaque(4, 4);
  CTexture texture;
  texture.Create(pixels.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "t", false);
  EXPECT_EQ(texture.GetBitmap()->pixels, pixels.data());
  EXPECT_FALSE(texture.GetBitmap()->OwnsPixels());
}

TEST(TextureTest, SmallSidesAreRaisedToFourAndConvertedToArgb) {
  // 2 x 2 in 5-6-5 with the standard-form request.
  const uint16_t pixels[4] = {0xFFFF, 0xF800, 0x07E0, 0x001F};
  // Must exist before Create runs, as the conversion message is sent during that call.
  platform::DebugCapture capture;
  CTexture texture;
  texture.Create(pixels, 2, 2, 2, 0xF800, 0x7E0, 0x1F, 0, 0x100, "t", false);
  const CTextureBitmap* bitmap = texture.GetBitmap();
  EXPECT_EQ(bitmap->width, 4u);
  EXPECT_EQ(bitmap->height, 4u);
  EXPECT_TRUE(bitmap->IsStandardArgb());
  EXPECT_TRUE(capture.Contains("CTexture: Converting input into standard 32bit ARGB format.\n"));
  uint32_t first = 0;
  std::memcpy(&first, bitmap->pixels, 4);
  // White in 5-6-5 is 31, 63, 31. The bits are shifted up and the low ones left zero: 31 << 3 is
  // 0xF8 and 63 << 2 is 0xFC, so white does not reach 0xFF. The source has no alpha mask, and
  // alpha is filled with 0xFF.
  EXPECT_EQ(first, 0xFFF8FCF8u);
  EXPECT_FALSE(bitmap->HasAlpha());
}

// SetBlendMode returns the mode it really took, which need not be the one asked for. The opaque
// texture has neither alpha bit of 0xC and falls back to 0 for modes 3 and 4; the soft one has
// both and gets mode 4.
TEST(TextureTest, AlphaAnalysisAndMaterial) {
  std::vector<uint8_t> opaque = Opaque(4, 4);
  CTexture solid;
  solid.Create(opaque.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "solid", true);
  EXPECT_EQ(solid.GetBitmap()->flags & 0xC, 0u);
  EXPECT_EQ(solid.material & kMaterialHasAlpha, 0u);
  EXPECT_NE(solid.material & kMaterialDepthWrite, 0u);
  EXPECT_EQ(solid.material & kMaterialAlphaBlend, 0u);

  // Mode 3 on a texture without alpha keeps mode 0; mode 2 is always taken.
  EXPECT_EQ(solid.SetBlendMode(0x300, 40, 0, false), 0u);
  EXPECT_NE(solid.material & kMaterialDepthWrite, 0u);
  EXPECT_EQ(solid.SetBlendMode(0x400, 0, 0, false), 0u);
  EXPECT_EQ(solid.material & kMaterialReflective, 0u);
  // Comes last for this texture because mode 2 is accepted and clears depth writing, which the
  // checks above still expect to be set.
  EXPECT_EQ(solid.SetBlendMode(0x200, 0, 0, false), 0x200u);
  EXPECT_EQ(solid.material & kMaterialDepthWrite, 0u);

  std::vector<uint8_t> soft = texture_fixtures::Gradient(8, 8, true);
  CTexture blended;
  blended.Create(soft.data(), 4, 8, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "soft", true);
  EXPECT_EQ(blended.GetBitmap()->flags & 0xC, 0xCu);
  // The other arguments land in separate places: 30 in the low byte of material, 1 in blendParam,
  // and true as the two-sided flag.
  EXPECT_EQ(blended.SetBlendMode(0x400, 30, 1, true), 0x400u);
  EXPECT_NE(blended.material & kMaterialReflective, 0u);
  EXPECT_FLOAT_EQ(blended.reflectivity, -1.0f);
  EXPECT_EQ(blended.material & 0xFF, 30u);
  EXPECT_NE(blended.flags & kTextureTwoSided, 0u);
  EXPECT_EQ(blended.blendParam, 1u);
}

TEST(TextureTest, AlphaAnalysisReadsOnlyBytesPerPixel) {
  // 3-byte pixels with an alpha mask in the top byte: the alpha bits lie
  // outside what a texel holds, so every texel counts as transparent.
  const uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  CTextureBitmap bitmap;
  // A four-byte read would take the next texel's first byte as alpha, 4 for the first texel. For
  // the last texel, which starts at byte 9, it would run past the array.
  bitmap.Init(pixels, 3, 2, 2, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, true);
  EXPECT_NE(bitmap.flags & kBitmapAlphaEmpty, 0u);
  EXPECT_NE(bitmap.flags & kBitmapTransparentTexel, 0u);
}

TEST(TextureTest, NamesAreCutAndDefaulted) {
  const std::string longName(80, 'n');
  CTexture texture;
  const uint32_t pixel = 0xFFFFFFFFu;
  texture.Create(&pixel, 4, 1, 1, 0xFF0000, 0xFF00, 0xFF, 0, 0, longName.c_str(), true);
  // An 80-character name keeps its first 67 characters and is still terminated.
  EXPECT_EQ(std::string(texture.name), std::string(67, 'n'));
  // Create on a texture already in use replaces the name. A null name becomes "NoName", unlike the
  // empty name of a texture never created.
  texture.Create(&pixel, 4, 1, 1, 0xFF0000, 0xFF00, 0xFF, 0, 0, nullptr, true);
  EXPECT_STREQ(texture.name, "NoName");
}

TEST(TextureTest, ReflectivityFollowsBlendMode) {
  CTexture texture;
  const uint32_t pixel = 0xFF00FF00u;
  texture.Create(&pixel, 4, 1, 1, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "r", true);
  // The reflective bit follows the value: nonzero sets it, even on this opaque texel, and zero
  // clears it again.
  texture.SetReflectivity(0.5f);
  EXPECT_NE(texture.material & kMaterialReflective, 0u);
  texture.SetReflectivity(0.0f);
  EXPECT_EQ(texture.material & kMaterialReflective, 0u);
}

TEST(TextureTest, GetTexelWrapsAndGuardsCoordinates) {
  // 4 x 1 row: columns hold 0x10, 0x20, 0x30, 0x40 in red.
  uint32_t row[4];
  for (uint32_t x = 0; x < 4; ++x) row[x] = 0xFF000000u | (0x10u * (x + 1)) << 16;
  CTexture texture;
  texture.Create(row, 4, 4, 1, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "row", true);
  struct Case {
    float u;
    uint8_t red;
  } cases[] = {{1.25f, 0x20}, {5000.0f, 0x10}, {-5000.0f, 0x10}, {0.5f, 0x30}, {2.99f, 0x40}};
  // The fraction of u picks the column: 1.25 wraps to 0.25, times 4 is column 1, red 0x20; 2.99
  // gives 3.96, column 3, red 0x40. Coordinates as far out as 5000 count as 0.
  for (const Case& c : cases) {
    // Built anew for each case because GetTexel may write to the coordinates it is given.
    float uv[2] = {c.u, 0.0f};
    uint8_t texel[4] = {};
    texture.GetTexel(texel, uv, 0);
    // Texels come out as blue, green, red, alpha in memory, so red is byte 2.
    EXPECT_EQ(texel[2], c.red) << c.u;
    EXPECT_EQ(texel[3], 0xFF);
  }
  float guarded[2] = {5000.0f, 0.0f};
  uint8_t texel[4];
  texture.GetTexel(texel, guarded, 0);
  // Wrapping 5000.0 would also end in column 0, so the texel cannot show that the guard ran. The
  // coordinate written back as 0 does.
  EXPECT_EQ(guarded[0], 0.0f);
}

TEST(TextureTest, GetTexelWithoutPixelsIsWhiteOrTheDeviceCopy) {
  struct FakeDevice : CBitmapDeviceObject {
    uint32_t ReadTexel(const float*, uint32_t) override { return 0x00123456u; }
    void Release() override { ++released; }
    int released = 0;
  } device;
  {
    CTexture texture;
    const uint32_t pixel = 0xFF000000u;
    texture.Create(&pixel, 4, 1, 1, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "d", true);
    texture.GetBitmap()->ReleasePixels();
    float uv[2] = {0, 0};
    uint8_t texel[4];
    texture.GetTexel(texel, uv, 0);
    EXPECT_EQ(std::memcmp(texel, "\xFF\xFF\xFF\xFF", 4), 0);
    texture.GetBitmap()->deviceTexture = &device;
    texture.GetTexel(texel, uv, 0);
    uint32_t value = 0;
    std::memcpy(&value, texel, 4);
    EXPECT_EQ(value, 0xFF123456u);  // no alpha in the bitmap: opaque
  }
  // Read after the inner scope has closed: destroying the texture releases the attached device
  // object, exactly once. The device is declared outside that scope because it has to outlive the
  // texture.
  EXPECT_EQ(device.released, 1);
}

TEST(TextureTest, KeepFlagHoldsPixelsThroughRelease) {
  CTexture texture;
  const std::vector<uint8_t> pixels = Opaque(4, 4);
  texture.Create(pixels.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0, 0, "k", true);
  // While this flag is set ReleasePixels leaves the pixels in place. Once it is cleared, the same
  // call drops them and records that with kBitmapNoPixels.
  texture.GetBitmap()->flags |= kBitmapKeepPixels;
  texture.GetBitmap()->ReleasePixels();
  EXPECT_NE(texture.GetBitmap()->pixels, nullptr);
  texture.GetBitmap()->flags &= ~kBitmapKeepPixels;
  texture.GetBitmap()->ReleasePixels();
  EXPECT_EQ(texture.GetBitmap()->pixels, nullptr);
  EXPECT_NE(texture.GetBitmap()->flags & kBitmapNoPixels, 0u);
}

TEST(TextureTest, MipmapsAreBoxFiltered) {
  const std::vector<uint8_t> pixels = texture_fixtures::Noise(8, 8, 3);
  CTexture texture;
  texture.Create(pixels.data(), 4, 8, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0x10, "m", false);
  const CTextureBitmap* bitmap = texture.GetBitmap();
  ASSERT_EQ(bitmap->mipCount, 4u);
  // All levels share one block, largest first: 64 + 16 + 4 + 1 = 85 texels of 4 bytes, 340 bytes.
  // The 1 x 1 level therefore starts at byte 336.
  EXPECT_EQ(bitmap->dataSize, 4u * (64 + 16 + 4 + 1));
  std::vector<uint8_t> expected(16 * 4);
  // The expected level comes from BuildMipLevel itself, so this proves that Create filters with
  // that function, not that its arithmetic is right.
  BuildMipLevel(pixels.data(), expected.data(), 8, 8, 4, kArgbMasks);
  EXPECT_EQ(std::memcmp(bitmap->GetMipPixels(1), expected.data(), expected.size()), 0);
  EXPECT_EQ(bitmap->mipOffsets[3], 4u * (64 + 16 + 4));
}
