#pragma once
// What each pass of a frame costs the graphics device: the time it spends
// drawing and the pixels it shades, summed over the frames measured. A pass
// is named by a mark: what is drawn after it counts to that pass until the
// next mark; after a present, drawing counts to the 2D layers again.
#include <array>
#include <cstdint>
#include <string>

namespace platform::gfx {

enum class RenderPass : uint8_t {
  kSky,
  kTerrainAndSea,
  kLevelObjects,
  kShip,
  kPeople,
  kParticles,
  kShadows,
  kGlow,
  kReflections,
  kLayers2D,  // the interface, the locked frame's readback and upload, the present
  kCount,
};
inline constexpr size_t kRenderPassCount = static_cast<size_t>(RenderPass::kCount);

const char* RenderPassName(RenderPass pass);

struct PassCost {
  double gpuMilliseconds = 0;
  double wallMilliseconds = 0;  // from the pass's start until the device finished it
  double samples = 0;  // fragments that passed the depth and stencil tests
};

struct PassTable {
  std::array<PassCost, kRenderPassCount> passes{};
  uint32_t frames = 0;
  uint32_t screenPixels = 0;  // of the back buffer

  PassCost& operator[](RenderPass pass) { return passes[static_cast<size_t>(pass)]; }
  const PassCost& operator[](RenderPass pass) const { return passes[static_cast<size_t>(pass)]; }
  double TotalMilliseconds() const;
  double TotalWallMilliseconds() const;
  // Per frame: the pass's GPU time, its wall time and that time's share of
  // the frame's, and the screens' worth of pixels it shaded (overdraw).
  double MillisecondsPerFrame(RenderPass pass) const;
  double WallMillisecondsPerFrame(RenderPass pass) const;
  double ShareOfFrame(RenderPass pass) const;
  double Screens(RenderPass pass) const;
};

// One line a pass and one for the whole frame: GPU and wall milliseconds a
// frame, share of the frame's wall time, screens' worth of pixels.
std::string FormatPassTable(const PassTable& table);

}  // namespace platform::gfx
