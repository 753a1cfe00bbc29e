#pragma once
// The modules that let particles make other particles: the spawner gives every
// live particle a trail of children at a rate; the collision module sweeps
// particles against the world's geometry, bounces them, charges them life and
// emits at the contact. Both emit into a target: the system itself, a system
// of their own, or (collisions) a global one.
#include <memory>
#include <vector>

#include "particles/ParticleModule.h"
#include "particles/ParticleSystemDesc.h"

inline constexpr uint32_t kSpawnInheritCounter = 0x1;
inline constexpr uint32_t kSpawnTimingToLife = 0x2;
inline constexpr uint32_t kSpawnRelativeToVelocity = 0x4;
inline constexpr uint32_t kSpawnRelativeTo3DOrientation = 0x8;

// Followed by the rate modifier function.
struct SpawnerRecord {
  float spawnRate = 0.0f;
  int32_t maxSpawnCount = 0;
  int32_t spawnedAtOnce = 0;
  char targetName[64] = {};
  uint32_t flags = 0;
};
static_assert(sizeof(SpawnerRecord) == 80);

inline constexpr uint32_t kCollisionSpawnIntoGlobal = 0x1;
inline constexpr uint32_t kCollisionUseMaterialEffect = 0x2;
inline constexpr uint32_t kCollisionAllTerrain = 0x10;
inline constexpr uint32_t kCollisionMarkedTerrain = 0x20;
inline constexpr uint32_t kCollisionDynamics = 0x40;
inline constexpr uint32_t kCollisionNearbyVisible = 0x80;

struct CollisionRecord {
  float lifeCost = 0.0f;
  float bounceFactor = 0.0f;
  float frictionFactor = 0.0f;
  float radiusFactor = 0.0f;
  uint32_t flags = 0;
  uint32_t material = 0;
  int32_t spawnCount = 0;
  char targetName[64] = {};
};
static_assert(sizeof(CollisionRecord) == 92);

// The target a spawning module emits into.
class CSpawnTarget {
 public:
  CSpawnTarget();
  ~CSpawnTarget();
  CSpawnTarget(const CSpawnTarget&) = delete;
  CSpawnTarget& operator=(const CSpawnTarget&) = delete;

  // The system itself when the name is its own, else a new system of that name.
  void BindNamed(const char* name, CParticleSystem& system);
  void BindGlobal(const char* name);
  CParticleSystem* Get() const { return target_; }
  CParticleSystem* GetOwned() const { return owned_.get(); }

 private:
  CParticleSystem* target_ = nullptr;
  std::unique_ptr<CParticleSystem> owned_;
};

class CParticleSpawner : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "ParticleSpawner"; }
  uint32_t GetPhases() const override { return kPhaseInit | kPhaseUpdate | kPhaseRender | kPhaseStateful; }
  std::unique_ptr<CParticleModule> Clone() const override { return std::make_unique<CParticleSpawner>(); }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void Bind(RecordSpan record, CParticleSystem& system) override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
  void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) override;

  CParticleSystem* GetTarget() const { return target_.Get(); }

 private:
  float& Counter(uint32_t index);

  CSpawnTarget target_;
  std::vector<float> counters_;
};

class CParticleCollision : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "ParticleCollision"; }
  uint32_t GetPhases() const override { return kPhaseUpdate | kPhaseRender | kPhaseStateful; }
  std::unique_ptr<CParticleModule> Clone() const override { return std::make_unique<CParticleCollision>(); }
  uint32_t GetParticleBytes() const override { return kStrideVelocity; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void Bind(RecordSpan record, CParticleSystem& system) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
  void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) override;

  CParticleSystem* GetTarget() const { return target_.Get(); }

 private:
  CSpawnTarget target_;
};

// The required flag bits of the collision's region query for its record flags.
uint32_t CollisionQueryBits(uint32_t flags);
// v after a contact with normal n: friction takes the tangential part, the bounce reflects the normal part.
TVector BounceVelocity(const TVector& v, const TVector& n, float bounce, float friction);
