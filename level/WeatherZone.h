#pragma once
// A box of the level that sets the precipitation around a camera inside it and
// may pick the wind animation. Read from box nodes whose text holds
// "weatherzone".
#include <cstdint>

#include "spatial/BoundedObject.h"

struct AnimSequence;

class CWeatherZone : public CBoundedObject {
 public:
  void RenderVisible(CRenderContext& context) override { (void)context; }

  // Bounds included.
  bool Contains(const TVector& point) const;
  // How strongly the zone applies at a point inside it: 1 without blending,
  // else the depth inside the nearest face over the blend distance, in 0..1.
  float BlendWeight(const TVector& point) const;

  float priority = 0.0f;
  int32_t precipitationType = -1;
  const AnimSequence* windSequence = nullptr;
  float inverseBlendDistance = 0.0f;
  float intensity = 0.0f;
};
