#pragma once
// The emitter module (VolumeGenerator): each tick it turns a time-varying rate
// into whole emission events, and for each event creates a fixed number of
// particles at random points of a shape placed in the emitter's frame. Its
// shape sampler also serves the initial-velocity module.
#include <cstdint>

#include "particles/ParticleModule.h"

enum EmissionShape : uint32_t {
  kShapePoint = 0,
  kShapeBox = 1,
  kShapeSphere = 2,
  kShapePyramid = 3,
  kShapeCone = 4,
  kShapeCylinder = 5,
  kShapeCylinderShell = 6,
  kShapeSphericalShell = 7,
  kShapeSphereCentreWeighted = 8,
};
inline constexpr uint32_t kEmissionShapeCount = 9;

// A point of the unit cube (each coordinate 0..1) drawn from the shape.
TVector SampleEmissionShape(uint32_t shape);
// The shape index of a name (letter case ignored); POINT for a missing or unknown one.
uint32_t ParseShapeName(const char* name);
const char* GetShapeName(uint32_t shape);
// "  GeometryType = NAME // geometry type fitted to box. Choices are: ..." and CR LF.
void WriteShapeLine(uint32_t shape, std::string& out);

struct GeneratorRecord {
  float particlesPerSecond = 0.0f;
  int32_t emitCount = 0;
  TVector emitOffset;
  TVector emitDimensions;
  float boundaryVariance = 0.0f;
  uint32_t geometryType = 0;
};
static_assert(sizeof(GeneratorRecord) == 40);

class CParticleGenerator : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "VolumeGenerator"; }
  uint32_t GetPhases() const override { return kPhaseEmitter | kPhaseStateful; }
  std::unique_ptr<CParticleModule> Clone() const override { return std::make_unique<CParticleGenerator>(); }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void Bind(RecordSpan record, CParticleSystem& system) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
  void DrawDebug(CParticleRenderContext& context, CParticleSystem& system, RecordSpan record) override;
  void ListParameters(std::vector<std::string>& names, std::vector<uint32_t>& kinds) const override;
  bool GetParameter(uint32_t index, std::vector<uint8_t>& out, RecordSpan record) const override;

  uint32_t GetEmittedCount() const { return emitted_; }
  float GetAccumulator() const { return accumulator_; }

 private:
  uint32_t emitted_ = 0;
  float accumulator_ = 0.0f;
};
