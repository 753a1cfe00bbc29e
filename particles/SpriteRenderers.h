/*
 * Declares three render-phase modules and the parameter record that one of them uses. Each module
 * states its keyword, its phase and the particle bytes it needs, and draws in RenderParticles.
 * Only the fixed-direction module overrides ParseBlock and WriteBlock, which turn its text into a
 * FixedDirectionRecord and back.
 */
#pragma once
// The render modules that draw particles through the render context's sprite
// batch: camera-facing sprites (rotated or stretched when the particles carry
// those fields), quads along two given axes, and streaks along the velocity.
#include "particles/ParticleModule.h"

inline constexpr uint32_t kOrientWorld = 0;
inline constexpr uint32_t kOrientCamera = 1;
inline constexpr uint32_t kOrientObject = 2;
// A bit in FixedDirectionRecord::flags, not an orientation type.
inline constexpr uint32_t kLeftVectorFacingCamera = 0x1;

// Stored as raw bytes in the module's parameters. The space that up and left are given in depends
// on orientType.
struct FixedDirectionRecord {
  uint32_t orientType = kOrientObject;
  uint32_t flags = 0;
  TVector up;
  TVector left;
};
static_assert(sizeof(FixedDirectionRecord) == 32);

class CStandardSpriteRenderer : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "StandardRenderer"; }
  uint32_t GetPhases() const override { return kPhaseRender; }
  // Stretch and rotation are optional extras that RenderParticles detects from the stride, so only
  // the base layout is requested.
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) override;
};

class CFixedDirectionRenderer : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "FixedDirectionRenderer"; }
  uint32_t GetPhases() const override { return kPhaseRender; }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) override;
};

class CDirectedSpriteRenderer : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "DirectedRenderer"; }
  uint32_t GetPhases() const override { return kPhaseRender; }
  // Velocity is required here, since it sets the direction of the streak.
  uint32_t GetParticleBytes() const override { return kStrideVelocity; }
  void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) override;
};
