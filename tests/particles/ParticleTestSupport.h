/*
 * Gives the particle tests a system parsed from text, a helper that emits at a point, and a render
 * context that stores its sprite and line calls in a list instead of drawing. Tests set the
 * context's public fields first, pass it to the code under test and then read the list in call
 * order.
 */
#pragma once
// Systems set up from definition text, and a render context that records draws.
#include <memory>
#include <string>
#include <vector>

#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemDesc.h"
#include "platform/Random.h"

namespace particle_test {

// A definition and a system set up from it, at the origin without an owner.
struct TestSystem {
  explicit TestSystem(const std::string& text, float rateScale = 1.0f) : desc(ParseParticleSystem(text.c_str())) {
    system.Setup(desc.get(), nullptr, COrientation(), rateScale);
  }
  // Setup gets a plain pointer to this definition, so it is declared before the system: members
  // are destroyed in reverse order, and the definition outlives the system using it.
  std::unique_ptr<ParticleSystemDesc> desc;
  CParticleSystem system;
};

// Ends in a newline, so a test can append its own settings or blocks directly.
inline const char* kHeader =
    "Name = test\nMaxParticlesLowDetail = 1000\nDefaultParticleSize = 1\nDefaultLifespan = 100\n"
    "MaxEmitScalar = 10\n";

// What size holds depends on the kind: the size of a point, the first of the two values of an "ex"
// sprite, the length of the first axis of an oriented one, the length of a streak and 0 for a
// line.
struct Draw {
  std::string kind;
  TVector point;
  float size = 0.0f;
  uint32_t colour = 0;
};

class RecordingContext : public CParticleRenderContext {
 public:
  uint32_t GetFrameCounter() const override { return frame; }
  const COrientation& GetViewFrame() const override { return view; }
  bool IsOrthographic() const override { return false; }
  float GetNearDistance() const override { return 0.1f; }
  float GetOrthographicScale() const override { return 1.0f; }
  float GetPerspectiveScale() const override { return 400.0f; }
  ParticleProjection GetProjection() const override { return {}; }
  const CpuSurface* GetSoftwareSurface() const override { return nullptr; }
  // Ignores the distance, so the result is predictable: a size of 2 gives 200 pixels at the
  // default factor.
  float ProjectedSize(const TVector&, float size) const override { return size * pixelsPerMetre; }
  void DrawPointSprite(const TVector& p, float size, CTexture*, uint32_t colour) override {
    draws.push_back({"point", p, size, colour});
  }
  void DrawPointSpriteEx(const TVector& p, const float a[2], const float[2], CTexture*, uint32_t colour) override {
    draws.push_back({"ex", p, a[0], colour});
  }
  void DrawOrientedSprite(const TVector& p, const TVector& axis1, const TVector&, CTexture*, uint32_t colour) override {
    draws.push_back({"oriented", p, axis1.Length(), colour});
  }
  void DrawStreakSprite(const TVector& start, const TVector& end, float width, CTexture*, uint32_t colour,
                        uint32_t, const float[4]) override {
    draws.push_back({"streak", start, (end - start).Length(), colour});
    (void)width;
  }
  void DrawLine(const TVector& a, const TVector&, uint32_t colour) override { draws.push_back({"line", a, 0.0f, colour}); }

  uint32_t frame = 1000;
  COrientation view;
  float pixelsPerMetre = 100.0f;
  std::vector<Draw> draws;
};

// Emits one particle at a point with the emitter's settings.
inline int32_t EmitAt(CParticleSystem& system, const TVector& point, const TVector& velocity = TVector()) {
  // Only the position is set. The velocity is passed even when it is zero, and the result is the
  // slot index, or -1 when the pool has no room.
  COrientation pose;
  pose.position = point;
  return system.EmitParticle(pose, &velocity, 1.0f, nullptr, 0xFFFFFFFFu);
}

}  // namespace particle_test
