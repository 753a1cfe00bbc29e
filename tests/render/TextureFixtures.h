#pragma once
// Small images for the texture tests.
#include <cstdint>
#include <vector>

#include "platform/Random.h"

namespace texture_fixtures {

// A smooth ARGB image (bytes blue, green, red, alpha) with a soft alpha ramp.
inline std::vector<uint8_t> Gradient(uint32_t width, uint32_t height, bool translucent) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = static_cast<uint8_t>((x + y) * 127 / (width + height));
      p[3] = translucent ? static_cast<uint8_t>(x < width / 4 ? 0 : 64 + (y * 191) / (height > 1 ? height - 1 : 1))
                         : 0xFF;
    }
  }
  return pixels;
}

// Seeded noise, the same on every run.
inline std::vector<uint8_t> Noise(uint32_t width, uint32_t height, uint32_t seed) {
  platform::SeedRandom(seed);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(platform::Random() & 0xFF);
  return pixels;
}

}  // namespace texture_fixtures
