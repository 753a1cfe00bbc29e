#pragma once
// The software path of the standard renderer: while the rasterizer is outside
// a scene but holds a locked 15- or 16-bit surface, particles are projected on
// the CPU and splatted into it as small blended dots.
#include <cstdint>
#include <vector>

class CParticleRenderContext;
class CParticleSystem;
struct CpuSurface;

struct ProjectedParticle {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  float factor = 0.0f;
  uint32_t colour = 0;
};

void ProjectSoftwareParticles(CParticleSystem& system, CParticleRenderContext& context);
// depthBuffer: 16-bit values, width per row, or null.
void SplatParticles(const CpuSurface& surface, uint16_t* depthBuffer, const std::vector<ProjectedParticle*>& records);
