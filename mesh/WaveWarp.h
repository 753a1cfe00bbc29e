#pragma once
// The wave warp of a mesh: per-vertex weights and the wave's parameters that
// the vertex program animates the mesh with.
#include <cstdint>
#include <vector>

#include "framework/Vector.h"
#include "render/ShaderWind.h"

enum class WaveWarpLock { kNone, kEdge, kCenter };

struct WaveWarp {
  float waveSpeed = 4.0f;
  float period = 6.0f;
  float inversePeriod = 0.0f;
  float maxSlope = 0.13f;
  float largestEdgeDistance = 0.0f;
  // Kept by the drawing code: the wind registers' factors, the time of
  // their last update and the two wave phases.
  ShaderWarpBlock drawing;
  float largestWarp = 0.0f;
  float inverseLargestWarp = 0.0f;
  TVector maxWarp;
  TVector direction1{1.0f, 0.0f, 0.0f};
  TVector direction2{0.0f, 1.0f, 0.0f};
  // Per vertex: x weight in bits 16-23, y in 8-15, z in 0-7, edge-distance
  // fraction in 24-31.
  std::vector<uint32_t> weights;
};
