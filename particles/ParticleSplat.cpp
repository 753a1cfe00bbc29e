/*
 * Projects a system's live particles to surface coordinates and blends them as 3 by 3 dots into a
 * 15- or 16-bit surface. ProjectSoftwareParticles fills two static scratch vectors through
 * Project, then passes the pointers to SplatParticles, which clips, depth-tests when given a
 * buffer, and blends. A particle that cannot be drawn keeps its place in the list and is skipped
 * at the splat. The scratch vectors are shared between calls, so two calls must not overlap.
 */
#include "particles/ParticleSplat.h"

#include <cfloat>
#include <cmath>

#include "framework/WorldServices.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"

namespace {

// Reused from call to call.
std::vector<ProjectedParticle>& Records() {
  static std::vector<ProjectedParticle> records;
  return records;
}
std::vector<ProjectedParticle*>& Pointers() {
  static std::vector<ProjectedParticle*> pointers;
  return pointers;
}

// In view space x is the depth. A positive y lowers out.x and a positive z lowers out.y, hence the
// subtractions from the centre.
ProjectedParticle Project(const TVector& position, uint32_t colour, CParticleRenderContext& context,
                          const ParticleProjection& terms) {
  const TVector q = context.GetViewFrame().InverseTransformPoint(position);
  const float nearDistance = context.GetNearDistance();
  // The negated test catches a NaN depth too. An x and y of 0 fail the x > 0 test in
  // SplatParticles, so the particle is dropped there.
  if (!(q.x > nearDistance)) return {0.0f, 0.0f, FLT_MIN, -FLT_MAX, colour};
  ProjectedParticle out;
  out.colour = colour;
  if (context.IsOrthographic()) {
    const float scale = context.GetOrthographicScale();
    out.x = terms.centreX - q.y * scale;
    out.y = terms.centreY - q.z * scale;
    out.depth = (q.x - nearDistance) * terms.depthScale + terms.depthOffset;
    out.factor = terms.orthographicFactor;
  } else {
    const float w = 1.0f / q.x;
    const float scale = context.GetPerspectiveScale();
    out.x = terms.centreX - q.y * w * scale;
    out.y = terms.centreY - q.z * w * scale;
    out.depth = (terms.farTerm - w * terms.nearTerm) * terms.depthScale + terms.depthOffset;
    out.factor = w;
  }
  return out;
}

struct PixelFormat {
  uint32_t greenBits;
};

// Channels come out in 8-bit positions with their low bits zero, so a full five-bit 31 reads as
// 248.
void Unpack(uint16_t pixel, PixelFormat f, uint32_t rgb[3]) {
  if (f.greenBits == 6) {
    rgb[0] = ((pixel >> 11) & 0x1F) << 3;
    rgb[1] = ((pixel >> 5) & 0x3F) << 2;
  } else {
    rgb[0] = ((pixel >> 10) & 0x1F) << 3;
    rgb[1] = ((pixel >> 5) & 0x1F) << 3;
  }
  rgb[2] = (pixel & 0x1F) << 3;
}

uint16_t Pack(const uint32_t rgb[3], PixelFormat f) {
  if (f.greenBits == 6) return static_cast<uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | (rgb[2] >> 3));
  return static_cast<uint16_t>((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3));
}

void BlendPixel(uint8_t* row, uint32_t x, PixelFormat f, const uint32_t source[3], uint32_t weight) {
  uint16_t pixel;
  std::memcpy(&pixel, row + x * 2, sizeof(pixel));
  uint32_t rgb[3];
  Unpack(pixel, f, rgb);
  // The weights add up to 255 and the divisor is 256, so a channel cannot outgrow the shifts in
  // Pack: 248 under a source of 255 at weight 128 gives 64136 / 256 = 250.
  for (int c = 0; c < 3; ++c) rgb[c] = (rgb[c] * (255 - weight) + source[c] * weight) / 256;
  pixel = Pack(rgb, f);
  std::memcpy(row + x * 2, &pixel, sizeof(pixel));
}

}  // namespace

void ProjectSoftwareParticles(CParticleSystem& system, CParticleRenderContext& context) {
  const CpuSurface* surface = context.GetSoftwareSurface();
  if (surface == nullptr) return;
  std::vector<ProjectedParticle>& records = Records();
  std::vector<ProjectedParticle*>& pointers = Pointers();
  // Both vectors get their full size before an address is taken; growing records inside the loop
  // would leave the pointers dangling.
  records.resize(system.GetLiveCount());
  pointers.resize(system.GetLiveCount());
  const ParticleProjection terms = context.GetProjection();
  size_t n = 0;
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    if (n >= records.size()) return;
    records[n] = Project(p.Position(), p.Colour(), context, terms);
    pointers[n] = &records[n];
    ++n;
  });
  SplatParticles(*surface, nullptr, pointers);
}

void SplatParticles(const CpuSurface& surface, uint16_t* depthBuffer, const std::vector<ProjectedParticle*>& records) {
  if (surface.bits == nullptr || (surface.bitsPerPixel != 15 && surface.bitsPerPixel != 16)) return;
  if (surface.width < 3 || surface.height < 3 || surface.pitch < surface.width * 2) return;
  const PixelFormat format{surface.bitsPerPixel == 16 ? 6u : 5u};
  for (const ProjectedParticle* record : records) {
    // Also rejects NaN and infinity, which must not reach the integer casts below.
    if (record == nullptr || !(std::fabs(record->x) < 1.0e9f) || !(std::fabs(record->y) < 1.0e9f)) continue;
    const int64_t x = static_cast<int64_t>(record->x);
    const int64_t y = static_cast<int64_t>(record->y);
    // The loops below touch the neighbours without checks, so the centre stays one pixel inside
    // the border: on a 640-wide surface x runs from 1 to 638.
    if (!(x > 0 && x < static_cast<int64_t>(surface.width) - 1 && y > 0 && y < static_cast<int64_t>(surface.height) - 1)) {
      continue;
    }
    const uint32_t px = static_cast<uint32_t>(x);
    const uint32_t py = static_cast<uint32_t>(y);
    if (depthBuffer != nullptr) {
      const float scaled = record->depth * 65536.0f;
      const uint16_t z = std::fabs(scaled) < 4.0e9f ? static_cast<uint16_t>(static_cast<int64_t>(scaled) & 0xFFFF) : 0;
      // Smaller values are nearer. The centre pixel alone decides, yet a dot that passes lowers
      // all nine depths. A depth of 0.5 becomes 32768: a stored 30000 hides the dot, 40000 lets it
      // through.
      if (depthBuffer[py * surface.width + px] < z) continue;
      for (uint32_t row = py - 1; row <= py + 1; ++row) {
        for (uint32_t column = px - 1; column <= px + 1; ++column) {
          uint16_t& value = depthBuffer[row * surface.width + column];
          if (z < value) value = z;
        }
      }
    }
    const uint32_t a = record->colour >> 24;
    const uint32_t source[3] = {(record->colour >> 16) & 0xFF, (record->colour >> 8) & 0xFF, record->colour & 0xFF};
    // The dot fades outward: an alpha of 200 gives 200 at the centre, 150 at the sides and 100 at
    // the corners.
    const uint32_t edge = a / 2 + a / 4;
    const uint32_t corner = a / 2;
    for (uint32_t row = py - 1; row <= py + 1; ++row) {
      uint8_t* line = surface.bits + static_cast<size_t>(row) * surface.pitch;
      for (uint32_t column = px - 1; column <= px + 1; ++column) {
        const bool centreRow = row == py;
        const bool centreColumn = column == px;
        const uint32_t weight = centreRow && centreColumn ? a : (centreRow || centreColumn ? edge : corner);
        BlendPixel(line, column, format, source, weight);
      }
    }
  }
}
