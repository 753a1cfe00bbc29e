#pragma once
// The modules that give a new particle its own values as it is emitted: life
// and size variance with a colour between two bounds, the inverse mass, and the
// starting velocity drawn from a shape. They run in the order of their blocks.
#include "particles/ParticleModule.h"

struct InitialVarianceRecord {
  float sizeVariance = 0.0f;
  float lifeFactor = 0.0f;  // -1 / LifeVariance, 0 when that is 0
  uint32_t colour1 = 0xFFFFFFFFu;
  uint32_t colour2 = 0xFFFFFFFFu;
};
static_assert(sizeof(InitialVarianceRecord) == 16);

struct InitialMassRecord {
  float defaultMass = 1.0f;
  uint8_t linkMassToSize = 0;
  uint8_t spare[3] = {};
  float minMass = 1.0f;
  float maxMass = 1.0f;
  float inverseMinMass = 1.0f;
  float inverseMaxMass = 1.0f;
};
static_assert(sizeof(InitialMassRecord) == 24);

inline constexpr uint32_t kVelocityRelativeDirection = 0x1;
inline constexpr uint32_t kVelocityRelativeVelocity = 0x2;
inline constexpr uint32_t kVelocityAsImpulse = 0x4;

struct InitialVelocityRecord {
  uint32_t flags = 0;
  TVector boundaryOffset;
  TVector boundaryDimensions;
  float boundaryVariance = 0.0f;
  uint32_t geometryType = 0;
};
static_assert(sizeof(InitialVelocityRecord) == 36);

class CInitialVariance : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "InitialVariance"; }
  uint32_t GetPhases() const override { return kPhaseInit; }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
};

class CInitialMass : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "InitialMass"; }
  uint32_t GetPhases() const override { return kPhaseInit; }
  uint32_t GetParticleBytes() const override { return kStrideMass; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
};

class CInitialVelocity : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "InitialVelocity"; }
  uint32_t GetPhases() const override { return kPhaseInit; }
  uint32_t GetParticleBytes() const override { return kStrideVelocity; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
};

// A colour channel drawn between two bounds: b1 + (b2 - b1) u, truncated.
uint32_t DrawChannel(uint32_t bound1, uint32_t bound2);
// Red, green, blue and alpha written out as four integers.
void AppendColourValues(uint32_t colour, std::string& out);
