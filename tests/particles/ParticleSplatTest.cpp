/*
 * Draws single projected particles into an 8 x 8 CPU surface and reads back the pixels. The first
 * test varies position, alpha and bit depth without a depth buffer; the second adds one and checks
 * both what is hidden and what is written to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/WorldServices.h"
#include "particles/ParticleSplat.h"

namespace {

// The record points into the vector, which its default initialiser has already filled when the
// constructor body runs. The pitch is in bytes: 8 pixels of 2 bytes make 16.
struct Surface {
  explicit Surface(uint32_t bits) {
    record.bits = reinterpret_cast<uint8_t*>(pixels.data());
    record.width = 8;
    record.height = 8;
    record.pitch = 16;
    record.bitsPerPixel = bits;
  }
  uint16_t At(uint32_t x, uint32_t y) const { return pixels[y * 8 + x]; }
  std::vector<uint16_t> pixels = std::vector<uint16_t>(64, 0);
  CpuSurface record;
};

TEST(ParticleSplatTest, EdgesAlphaAndDepth) {
  struct Case {
    float x, y;
    uint32_t colour;
    uint32_t bits;
    uint16_t centre;
  };
  const Case cases[] = {
      {3.5f, 3.5f, 0xFFFFFFFFu, 16, 0xFFDF},  // 255 x 255 / 256 per channel, packed 5-6-5
      {3.5f, 3.5f, 0x00FFFFFFu, 16, 0},
      {0.5f, 3.5f, 0xFFFFFFFFu, 16, 0},
      {7.0f, 3.5f, 0xFFFFFFFFu, 16, 0},
      {3.5f, 3.5f, 0xFFFFFFFFu, 32, 0},
      {3.5f, 3.5f, 0xFFFF0000u, 15, 0x7C00 & (0x1F << 10)},
  };
  for (const Case& c : cases) {
    Surface surface(c.bits);
    ProjectedParticle particle{c.x, c.y, 0.5f, 1.0f, c.colour};
    SplatParticles(surface.record, nullptr, {&particle});
    const uint32_t x = static_cast<uint32_t>(c.x) < 8 ? static_cast<uint32_t>(c.x) : 7;
    // The mask drops bit 5, the lowest green bit, so green may round either way.
    EXPECT_EQ(surface.At(x, 3) & 0xFFDF, c.centre & 0xFFDF) << c.x << " " << c.bits;
  }
}

TEST(ParticleSplatTest, DepthBufferHidesFartherDots) {
  Surface surface(16);
  std::vector<uint16_t> depth(64, 0x1000);
  ProjectedParticle far{3.5f, 3.5f, 0.5f, 1.0f, 0xFFFFFFFFu};
  SplatParticles(surface.record, depth.data(), {&far});
  EXPECT_EQ(surface.At(3, 3), 0);
  ProjectedParticle nearer{3.5f, 3.5f, 0.01f, 1.0f, 0xFFFFFFFFu};
  SplatParticles(surface.record, depth.data(), {&nearer});
  EXPECT_NE(surface.At(3, 3), 0);
  // 0.01 is stored as 655, in front of 0x1000 (4096); 0.5 gives 32768, behind it.
  EXPECT_EQ(depth[2 * 8 + 2], static_cast<uint16_t>(0.01f * 65536.0f));
}

}  // namespace
