/*
 * Declares modules that hold no data members: all settings arrive in the record passed to each
 * call, and all results go into the particles. Each module pairs a fixed-size record with the code
 * that parses, writes and applies it. GetParticleBytes() reports the particle stride a module asks
 * for, while the updates check the stride the system really has.
 */
#pragma once
// The stateless update modules that move particles: position integration,
// accelerations along a direction, towards a point or towards a line, and
// linear and wind drag.
#include "particles/ParticleModule.h"

inline constexpr uint32_t kPositionRelativeDirection = 0x1;
inline constexpr uint32_t kPositionRelativeVelocity = 0x2;
// Has no keyword of its own: parsing sets it when the global velocity is zero in all three
// components.
inline constexpr uint32_t kPositionNoGlobalVelocity = 0x8;

struct PositionUpdaterRecord {
  TVector globalVelocity;
  uint32_t flags = 0;
};
// Records are stored and read back as raw bytes, so the assertions guard the layout: three floats
// and the flags make 16.
static_assert(sizeof(PositionUpdaterRecord) == 16);

inline constexpr uint32_t kAccelerationRelativeToEmitter = 0x1;
inline constexpr uint32_t kAccelerationTimingToLife = 0x2;
inline constexpr uint32_t kAccelerationAsForce = 0x4;

// Followed by the timing function.
struct AccelerationRecord {
  // All three acceleration modules share this layout but use different parts: the planar one reads
  // only the direction, the point one only the location, and the pole one both, as a line through
  // location along direction.
  TVector location;
  TVector direction;
  uint32_t flags = 0;
};
static_assert(sizeof(AccelerationRecord) == 28);

struct WindDragRecord {
  float dragConstant = 0.0f;
  TVector offset;
};
static_assert(sizeof(WindDragRecord) == 16);

class CPositionUpdater : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "PositionUpdater"; }
  uint32_t GetPhases() const override { return kPhaseUpdate; }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
};

// Serves as base for the point and pole modules, which inherit its parsing, writing, phases and
// stride. A change to the record or its text form therefore affects all three.
class CPlanarAcceleration : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "PlanarAcceleration"; }
  uint32_t GetPhases() const override { return kPhaseUpdate; }
  // Mass is not asked for here; CalculateAsForce takes effect only when the system's stride
  // reaches kStrideMass anyway.
  uint32_t GetParticleBytes() const override { return kStrideVelocity; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 protected:
  // Pulls every particle outside its own size towards the nearest point of the
  // target (a point or a line through a and b).
  void Attract(CParticleSystem& system, RecordSpan record, float dt, const TVector& a, const TVector* b);
};

class CPointAcceleration : public CPlanarAcceleration {
 public:
  const char* GetKeyword() const override { return "PointAcceleration"; }
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
};

class CPoleAcceleration : public CPlanarAcceleration {
 public:
  const char* GetKeyword() const override { return "PoleAcceleration"; }
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
};

class CParticleLinearDrag : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "LinearDrag"; }
  uint32_t GetPhases() const override { return kPhaseUpdate; }
  // Asks for the mass field, yet the update needs only velocity and takes an inverse mass of 1
  // when the field is absent.
  uint32_t GetParticleBytes() const override { return kStrideMass; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
};

class CParticleWindDrag : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "WindDrag"; }
  uint32_t GetPhases() const override { return kPhaseUpdate; }
  uint32_t GetParticleBytes() const override { return kStrideMass; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
};
