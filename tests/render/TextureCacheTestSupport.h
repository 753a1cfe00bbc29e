#pragma once
// A rasterizer on the null device with its texture cache, and textures to feed it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RasterizerTestSupport.h"
#include "TextureFixtures.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

namespace texture_cache_test {

// A square 32-bit ARGB texture with its mip chain.
inline std::unique_ptr<CTexture> MakeTexture(uint32_t size, uint32_t seed = 1) {
  auto texture = std::make_unique<CTexture>();
  const std::vector<uint8_t> pixels = texture_fixtures::Noise(size, size, seed);
  texture->Create(pixels.data(), 4, size, size, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kTextureMipmaps, "cached", true);
  return texture;
}

inline CCachedTexture* EntryOf(const CTexture& texture) {
  return texture.bitmap ? dynamic_cast<CCachedTexture*>(texture.bitmap->deviceTexture) : nullptr;
}

class TextureCacheFixture : public rasterizer_test::RasterizerFixture {
 protected:
  explicit TextureCacheFixture(platform::gfx::NullSystemConfig config = platform::gfx::NullSystemConfig())
      : RasterizerFixture(std::move(config)) {}

  void SetUp() override { ASSERT_TRUE(Start()); }

  CFixedTextureCache& Cache() { return *Rasterizer().GetTextureCache(); }

  // Classes 2, 3 and 4 with the given slot counts; 32-bit slots so that slot
  // contents can be compared with the bitmaps byte for byte.
  void UseSmallTable(uint32_t slots4x4, uint32_t slots8x8, uint32_t slots16x16) {
    Cache().standardFormat = platform::gfx::kFormatA8R8G8B8;
    Cache().SetClassMaxCounts({0, 0, slots4x4, slots8x8, slots16x16});
    Cache().SetCacheLimits(1, 400, {0, 0, 1, 1, 1});
    Cache().Rebuild();
  }

  // What the drawing code does: upload once, then ask for the device texture.
  platform::gfx::TextureHandle Draw(CTexture& texture) {
    Rasterizer().UploadTexture(&texture);
    return Cache().GetDeviceTexture(&texture);
  }

  const platform::gfx::NullSurface* SlotLevel(platform::gfx::TextureHandle texture, uint32_t level) {
    const platform::gfx::NullTexture* found = Device().FindTexture(texture);
    if (!found || level >= found->surfaces.size()) return nullptr;
    return found->surfaces[level].get();
  }
};

}  // namespace texture_cache_test
