#pragma once
// A 16 x 16 texture in quadrants, red and green over blue and white, for
// tests that look where a texel lands.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/Texture.h"

namespace testing_support {

inline std::unique_ptr<CTexture> QuadrantTexture(const char* name) {
  std::vector<uint8_t> pixels(16 * 16 * 4);
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      uint8_t* p = &pixels[(y * 16 + x) * 4];
      const bool right = x >= 8, bottom = y >= 8;
      p[0] = bottom ? 0xFF : 0;                                    // blue
      p[1] = right ? 0xFF : 0;                                     // green
      p[2] = (!bottom && !right) || (bottom && right) ? 0xFF : 0;  // red
      p[3] = 0xFF;
    }
  }
  auto texture = std::make_unique<CTexture>();
  texture->Create(pixels.data(), 4, 16, 16, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kTextureMipmaps, name, true);
  return texture;
}

}  // namespace testing_support
