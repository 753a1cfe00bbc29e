/*
 * Turns the summed costs of the passes into per-frame averages, shares and overdraw, and lays them
 * out as text. The table stores sums only, so each figure is worked out on request, and the
 * per-pass figures come back as 0 when their divisor is 0. Shares are taken from wall time, not
 * GPU time.
 */
#include "platform/gfx/PassTable.h"

#include <cstdio>

namespace platform::gfx {

const char* RenderPassName(RenderPass pass) {
  switch (pass) {
    case RenderPass::kSky: return "sky";
    case RenderPass::kTerrainAndSea: return "terrain and sea";
    case RenderPass::kLevelObjects: return "level objects";
    case RenderPass::kShip: return "ship";
    case RenderPass::kPeople: return "people";
    case RenderPass::kParticles: return "particles";
    case RenderPass::kShadows: return "shadows";
    case RenderPass::kGlow: return "glow";
    case RenderPass::kReflections: return "reflections";
    case RenderPass::kLayers2D: return "2D layers and readback";
    case RenderPass::kCount: break;
  }
  // Reached for kCount and for a value cast from outside the enumeration.
  return "?";
}

double PassTable::TotalMilliseconds() const {
  double total = 0;
  for (const PassCost& cost : passes) total += cost.gpuMilliseconds;
  return total;
}

double PassTable::TotalWallMilliseconds() const {
  double total = 0;
  for (const PassCost& cost : passes) total += cost.wallMilliseconds;
  return total;
}

double PassTable::MillisecondsPerFrame(RenderPass pass) const {
  return frames == 0 ? 0 : (*this)[pass].gpuMilliseconds / frames;
}

double PassTable::WallMillisecondsPerFrame(RenderPass pass) const {
  return frames == 0 ? 0 : (*this)[pass].wallMilliseconds / frames;
}

double PassTable::ShareOfFrame(RenderPass pass) const {
  const double total = TotalWallMilliseconds();
  // A pass with 5 ms of a 20 ms total gives 0.25, which the table prints as 25.0%.
  return total > 0 ? (*this)[pass].wallMilliseconds / total : 0;
}

double PassTable::Screens(RenderPass pass) const {
  // Multiplied as doubles, since 3000 frames of 1920x1080 are about 6.2 billion pixels, more than
  // 32 bits hold. With 10 frames of 1000 pixels, 25000 samples give 2.5 screens.
  const double pixels = static_cast<double>(frames) * screenPixels;
  return pixels > 0 ? (*this)[pass].samples / pixels : 0;
}

std::string FormatPassTable(const PassTable& table) {
  char line[128];
  std::snprintf(line, sizeof(line),
                "Pass costs over %u frames of %u pixels (GPU ms, wall ms a frame, share, screens):\n", table.frames,
                table.screenPixels);
  std::string text = line;
  double screens = 0;
  for (size_t i = 0; i < kRenderPassCount; ++i) {
    const auto pass = static_cast<RenderPass>(i);
    screens += table.Screens(pass);
    std::snprintf(line, sizeof(line), "  %-24s %9.3f %9.3f %6.1f%% %7.2f\n", RenderPassName(pass),
                  table.MillisecondsPerFrame(pass), table.WallMillisecondsPerFrame(pass),
                  100.0 * table.ShareOfFrame(pass), table.Screens(pass));
    text += line;
  }
  // With no frames the divisor becomes 1, so this line shows the raw sums instead of dividing by
  // zero. Its share is a fixed 100%.
  const double frames = table.frames == 0 ? 1 : table.frames;
  std::snprintf(line, sizeof(line), "  %-24s %9.3f %9.3f %6.1f%% %7.2f\n", "frame", table.TotalMilliseconds() / frames,
                table.TotalWallMilliseconds() / frames, 100.0, screens);
  return text + line;
}

}  // namespace platform::gfx
