/*
 * Lets particles give birth to other particles, either steadily over time or when they hit
 * something. Both modules resolve a spawn target in Bind: the system itself, a private system
 * built for the purpose, or for collisions a live global one. Each tick they advance a private
 * target first, then walk the live particles and emit into the target. The collision module also
 * moves the particles, sweeping each along its velocity against objects from one shared query.
 * Per-particle spawn counters are indexed like the particles of the bound system.
 */
#include "particles/ParticleSpawner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/TextTokenizer.h"
#include "mesh/MeshInstance.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "particles/WaveFunction.h"
#include "spatial/GenericIntersection.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/RigidCollisionBody.h"
#include "spatial/SurfaceMaterial.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBitsTerrainAndDynamics = 0x4;
constexpr uint32_t kBitsTerrain = 0x100000;
// Also tested against a hit object's Flags, where it selects the response to a moving object.
constexpr uint32_t kBitsDynamics = 0x8000;
// Stored in place of a life that a collision would bring to zero or below, so the life stays just
// above zero.
constexpr float kDeadLife = 0.00001f;
// Definitions that spawn into each other would otherwise build targets forever.
constexpr int kMaxTargetNesting = 8;
// Counts the CreateByName calls now in progress across all spawn targets, not the targets that
// exist.
int g_targetNesting = 0;

// Zero-fills first, so the bytes after the name are the same on every parse. At most 63 characters
// are kept, leaving a final zero, and a null source gives an empty name.
void CopyName(char (&destination)[64], const char* source) {
  std::memset(destination, 0, sizeof(destination));
  if (source != nullptr) std::strncpy(destination, source, sizeof(destination) - 1);
}

// The record's name as a string that certainly ends.
std::string NameOf(const char (&name)[64]) { return std::string(name, strnlen(name, sizeof(name))); }

// A missing or unknown name yields 0, which cannot be told apart from the first surface.
uint32_t FindSurface(const char* name) {
  if (name == nullptr) return 0;
  for (int32_t i = 0; i < GetSurfaceCount(); ++i) {
    if (EqualsNoCase(GetSurfaceName(static_cast<uint32_t>(i)), name)) return static_cast<uint32_t>(i);
  }
  return 0;
}

// A pose at point whose first axis points along direction.
COrientation PoseTowards(const COrientation& base, const TVector& point, const TVector& direction) {
  COrientation pose = base;
  pose.position = point;
  // The aim is a point, hence the sum. A zero direction would put the aim on the pose itself, so
  // callers must pass a nonzero one.
  pose.TurnTowards(point + direction, true);
  return pose;
}

// The query box cut to the part of the view where a default particle still covers pixels.
TBox NearbyVisibleBox(const TBox& box, float defaultSize) {
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  const CParticleRenderContext* view = GetParticleServices().view;
  // Without a perspective camera and a view to measure with, the query box stays whole.
  if (camera == nullptr || view == nullptr || camera->orthographic != 0) return box;
  // The reach grows with particle size: a perspective scale of 800 and a size of 0.5 give 100.
  const float distance = view->GetPerspectiveScale() * defaultSize * 0.25f;
  // The box starts as the eye point and grows by the four view corners at that distance, so it
  // encloses the whole view pyramid up to there.
  TBox visible(camera->frame.position, camera->frame.position);
  for (int corner = 0; corner < 4; ++corner) {
    visible.AddPoint(camera->frame.TransformPoint(camera->GetCornerAtDistance(corner, distance)));
  }
  TBox cut;
  if (!box.Intersect(visible, cut)) return TBox();
  return cut;
}

// Objects that are not rigid bodies, and null, give the default vector.
TVector ObjectVelocity(CBoundedObject* object) {
  auto* body = dynamic_cast<CRigidCollisionBody*>(object);
  return body != nullptr ? body->State.Velocity : TVector();
}

}  // namespace

CSpawnTarget::CSpawnTarget() = default;
CSpawnTarget::~CSpawnTarget() = default;

// Drops the former target first, so a failed build leaves no target at all. The system's own name
// is checked before anything is built, which keeps a self-spawning definition from creating copies
// of itself.
void CSpawnTarget::BindNamed(const char* name, CParticleSystem& system) {
  owned_.reset();
  target_ = nullptr;
  const ParticleSystemDesc* desc = system.GetDesc();
  if (desc != nullptr && EqualsNoCase(name, desc->header.name)) {
    // owned_ stays empty here. The modules update and render only owned targets, so a system that
    // spawns into itself is not run again from inside its own tick.
    target_ = &system;
    return;
  }
  // With eight creations already under way, a ninth is refused and the target stays null.
  if (g_targetNesting >= kMaxTargetNesting) {
    DebugPrintf("CParticleSpawner: Warning - spawn targets nested too deeply at '%s'!\n", name);
    return;
  }
  auto created = std::make_unique<CParticleSystem>();
  // The count is raised only around the creation, so a target bound while the new system is being
  // set up sees the greater depth.
  ++g_targetNesting;
  const bool made = created->CreateByName(name, system.GetMeshInstance(), system.GetLocal(), 1.0f);
  --g_targetNesting;
  if (made) {
    DebugPrintf("Particle spawn target made: %s\n", name);
    owned_ = std::move(created);
    target_ = owned_.get();
  }
}

// The system found is borrowed, so the modules emit into it but leave its update and rendering to
// others. The target is null when no such system is live at bind time.
void CSpawnTarget::BindGlobal(const char* name) {
  owned_.reset();
  target_ = GetParticleModuleRegistry().FindGlobalSystem(name);
}

// The record comes first and the modifier function directly after it. UpdateParticles finds the
// function at sizeof(SpawnerRecord), so nothing may be appended between the two.
void CParticleSpawner::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  SpawnerRecord r;
  r.spawnRate = GetFloat(text, "SpawnRate");
  // Counts are read as floats and cut toward zero, so 2.9 becomes 2.
  r.maxSpawnCount = static_cast<int32_t>(GetFloat(text, "MaxSpawnCount"));
  r.spawnedAtOnce = static_cast<int32_t>(GetFloat(text, "NumSpawnedAtOnce"));
  CopyName(r.targetName, GetString(text, "SpawnSystemName"));
  if (HasKey(text, "InheritSpawnCounter")) r.flags |= kSpawnInheritCounter;
  if (HasKey(text, "TimingFunctionRelativeToLife")) r.flags |= kSpawnTimingToLife;
  if (HasKey(text, "SpawnRelativeToParticleVelocity")) r.flags |= kSpawnRelativeToVelocity;
  if (HasKey(text, "SpawnRelativeTo3DOrientation")) r.flags |= kSpawnRelativeTo3DOrientation;
  AppendRecord(out, r);
  std::string modifier;
  GetBlock(text, "SpawnRateModifier", modifier, 0);
  ParseFunction(modifier.c_str(), out);
}

void CParticleSpawner::WriteBlock(RecordSpan record, std::string& out) const {
  const SpawnerRecord r = record.Read<SpawnerRecord>();
  AppendFormat(out, "  SpawnRate = %f // number of particles to spawn per second.\r\n", r.spawnRate);
  AppendFormat(out, "  MaxSpawnCount = %i // maximum number any single particle can spawn.\r\n", r.maxSpawnCount);
  AppendFormat(out, "  NumSpawnedAtOnce = %i // number to spawn at a time (for burst effects).\r\n", r.spawnedAtOnce);
  AppendFormat(out,
               "  SpawnSystemName = %s // name of system to spawn into (filename, this system's name, or local "
               "name).\r\n",
               NameOf(r.targetName).c_str());
  out += "  // Flags (specify '//' to disable)\r\n";
  AppendFormat(out,
               "  %sInheritSpawnCounter // specify to have children start with the parent's spawn counter (only if "
               "we spawn into 'this' same system)\r\n",
               OptionPrefix((r.flags & kSpawnInheritCounter) != 0));
  AppendFormat(out,
               "  %sTimingFunctionRelativeToLife // specify to have the timing function work relative to particle "
               "lifespan (range of 0 to 1)\r\n",
               OptionPrefix((r.flags & kSpawnTimingToLife) != 0));
  AppendFormat(out,
               "  %sSpawnRelativeToParticleVelocity // specify to have spawned particles emit relative to "
               "particle's velocity.\r\n",
               OptionPrefix((r.flags & kSpawnRelativeToVelocity) != 0));
  AppendFormat(out,
               "  %sSpawnRelativeTo3DOrientation // specifiy to have spawned particle emit relative to particle's "
               "3d orientation.\r\n",
               OptionPrefix((r.flags & kSpawnRelativeTo3DOrientation) != 0));
  out += "  // Timing function (modifies the spawn rate over global time or particle's lifespan.\r\n";
  out += "  SpawnRateModifier = { ";
  WriteFunctionTemplate(out);
  out += " }\r\n";
}

void CParticleSpawner::Bind(RecordSpan record, CParticleSystem& system) {
  // Old counters belong to the particle indices of the earlier binding and must not carry over.
  counters_.clear();
  target_.BindNamed(NameOf(record.Read<SpawnerRecord>().targetName).c_str(), system);
}

// Grows the array on demand with zeros. The reference holds only until the next growth, so it
// should not be kept across a call that may emit.
float& CParticleSpawner::Counter(uint32_t index) {
  if (counters_.size() <= index) counters_.resize(index + 1, 0.0f);
  return counters_[index];
}

void CParticleSpawner::InitParticle(CParticleSystem&, RecordSpan, uint32_t index, const COrientation&,
                                    const TVector&, CBoundedObject*) {
  // Particle indices are reused, so a newborn must not inherit the count of the particle that held
  // the slot before.
  Counter(index) = 0.0f;
}

// Adds to a counter for each live particle and emits children whenever its whole part rises. The
// fraction carries over between ticks, so low rates still spawn on time.
void CParticleSpawner::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  // Runs before the walk, so children emitted below into a private target first move in the next
  // tick.
  if (CParticleSystem* owned = target_.GetOwned()) owned->Update(dt);
  const SpawnerRecord r = record.Read<SpawnerRecord>();
  const RecordSpan modifier = record.From(sizeof(SpawnerRecord));
  const bool toLife = (r.flags & kSpawnTimingToLife) != 0;
  // The counter step for this tick. A modifier over system time is the same for all particles and
  // is applied here; one over life is evaluated per particle in the walk.
  float k = system.GetRateScale() * r.spawnRate * dt;
  if (!toLife) k *= EvaluateFunction(modifier, system.GetSystemTime());
  CParticleSystem* target = target_.Get();
  COrientation world;
  system.GetWorldTransform(world);
  const uint32_t stride = system.GetStride();

  // Children born into this same pool join the live list at its head, so the
  // walk below never reaches them in this tick.
  system.ForEachLive([&](uint32_t i, ParticleRef p) {
    // A counter at 1.8 with a step of 0.5 reaches 2.3: the whole part goes from 1 to 2, and with
    // three spawned at once, three children are born.
    const float before = std::trunc(Counter(i));
    Counter(i) += toLife ? EvaluateFunction(modifier, p.Life()) * k : k;
    // Only the whole part is capped, while the counter runs on. With a maximum of 5, going from
    // 4.6 to 7.2 counts one step, and later ticks compare 7 with 5 and spawn nothing.
    const float after = std::min(std::trunc(Counter(i)), static_cast<float>(r.maxSpawnCount));
    if (!(after > before) || target == nullptr) return;
    const float children = (after - before) * static_cast<float>(r.spawnedAtOnce);
    if (!(children > 0.0f)) return;
    COrientation pose = world;
    pose.position = p.Position();
    // The stride test comes first because a shorter particle record has no matrix to read.
    if ((r.flags & kSpawnRelativeTo3DOrientation) != 0 && stride >= kStride3DRotation) {
      const TMatrix m = p.GetMatrix(particle_field::kOrientation);
      // The particle's third column becomes the pose's first axis. Negating the first column keeps
      // a rotation, where a bare swap of two axes would mirror it: an identity matrix gives the
      // rows (0,0,1), (0,1,0) and (-1,0,0).
      pose.matrix.SetRow(0, m.GetColumn(2));
      pose.matrix.SetRow(1, m.GetColumn(1));
      pose.matrix.SetRow(2, m.GetColumn(0) * -1.0f);
    }
    TVector velocity;
    if ((r.flags & kSpawnRelativeToVelocity) != 0 && stride >= kStrideVelocity) {
      velocity = p.Velocity();
      // A particle at rest has no direction, so its pose stays as it was. With both flags set, the
      // velocity turns the pose that the 3D orientation has already supplied.
      if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        pose = PoseTowards(pose, pose.position, velocity);
      }
    }
    // Taken by value, since emitting into this same system may grow the counter array and move its
    // elements.
    const float parentCounter = Counter(i);
    // Limiting the count while it is still a float keeps the conversion in range: 1000 children
    // for a target of 200 become 200.
    const uint32_t n = static_cast<uint32_t>(std::min(children, static_cast<float>(target->GetCapacity())));
    for (uint32_t c = 0; c < n; ++c) {
      const int32_t child = target->EmitParticle(pose, &velocity, 1.0f, nullptr, kWhite);
      // A negative index means nothing was emitted. Only children in this same system have a slot
      // in these counters. The value is set after the emission, as InitParticle zeroes it. A child
      // that inherits 3.4 under a maximum of 5 has two steps left, which bounds a chain of
      // generations.
      if (child >= 0 && target == &system && (r.flags & kSpawnInheritCounter) != 0) {
        Counter(static_cast<uint32_t>(child)) = parentCounter;
      }
    }
  });
}

// Draws a private target only; a self target would otherwise render itself recursively.
void CParticleSpawner::RenderParticles(CParticleSystem&, RecordSpan, CParticleRenderContext& context) {
  if (CParticleSystem* owned = target_.GetOwned()) owned->Render(context);
}

// Terrain and dynamics together have a query value of their own, which is not the two single ones
// combined. Both terrain options lead to the same value.
uint32_t CollisionQueryBits(uint32_t flags) {
  const bool terrain = (flags & (kCollisionAllTerrain | kCollisionMarkedTerrain)) != 0;
  const bool dynamics = (flags & kCollisionDynamics) != 0;
  if (terrain && dynamics) return kBitsTerrainAndDynamics;
  if (terrain) return kBitsTerrain;
  if (dynamics) return kBitsDynamics;
  return 0;
}

// Splits v into parts along and across the surface, slows the latter by friction and turns the
// former back. Expects a unit normal and a v heading against it. For v (3,0,-4), n (0,0,1), bounce
// 0.5 and friction 0.1, the result is (2.7,0,2).
TVector BounceVelocity(const TVector& v, const TVector& n, float bounce, float friction) {
  const float normalSpeed = v.Dot(n);
  const TVector tangential = v - n * normalSpeed;
  return v - tangential * friction + n * ((1.0f + bounce) * std::fabs(normalSpeed));
}

void CParticleCollision::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  CollisionRecord r;
  r.lifeCost = GetFloat(text, "LifeCostPerCollision");
  r.bounceFactor = GetFloat(text, "BounceFactor");
  r.frictionFactor = GetFloat(text, "FrictionFactor");
  r.radiusFactor = GetFloat(text, "CollisionRadiusOverSize");
  const std::pair<uint32_t, const char*> options[] = {
      {kCollisionSpawnIntoGlobal, "SpawnIntoGlobalSystem"}, {kCollisionUseMaterialEffect, "UseMaterialCollisionEffect"},
      {kCollisionAllTerrain, "CollideWithAllTerrain"},       {kCollisionMarkedTerrain, "CollideWithMarkedTerrain"},
      {kCollisionDynamics, "CollideWithDynamics"},           {kCollisionNearbyVisible, "CollideOnlyNearbyVisible"}};
  // A flag is set by the mere presence of its word; no value is read.
  for (const auto& [bit, word] : options) {
    if (HasKey(text, word)) r.flags |= bit;
  }
  r.material = FindSurface(GetString(text, "Material"));
  r.spawnCount = static_cast<int32_t>(GetFloat(text, "SpawnCount"));
  CopyName(r.targetName, GetString(text, "SpawnSystemName"));
  AppendRecord(out, r);
}

void CParticleCollision::WriteBlock(RecordSpan record, std::string& out) const {
  const CollisionRecord r = record.Read<CollisionRecord>();
  AppendFormat(out, "  LifeCostPerCollision = %f // Life (in percent) taken away from the particle each collision.\r\n",
               r.lifeCost);
  AppendFormat(out, "  BounceFactor = %f // ranges from 0 to 1.\r\n", r.bounceFactor);
  AppendFormat(out, "  FrictionFactor = %f // ranges from 0 to 1.\r\n", r.frictionFactor);
  AppendFormat(out, "  SpawnCount = %d // number of particles to spawn on collision.\r\n", r.spawnCount);
  AppendFormat(out,
               "  CollisionRadiusOverSize = %f // ratio of collision radius to particle size. (should be near 1)\r\n",
               r.radiusFactor);
  AppendFormat(out,
               "  SpawnSystemName = %s // name of particle system to spawn into (may be same one, a new one, or a "
               "global one).\r\n",
               NameOf(r.targetName).c_str());
  AppendFormat(out, "  Material = %s // general material type (for material-based interactions.\r\n",
               GetSurfaceName(r.material));
  out += "  // Flags - specify to enable, comment (//) to disable.\r\n";
  // The first word of each line must equal the key in ParseBlock, or the flag is lost when the
  // written text is parsed again.
  const std::pair<uint32_t, const char*> lines[] = {
      {kCollisionSpawnIntoGlobal,
       "SpawnIntoGlobalSystem // specify to look for a globally instanced system rather than a local one."},
      {kCollisionUseMaterialEffect, "UseMaterialCollisionEffect // specify to invoke standard material collision effects."},
      {kCollisionAllTerrain, "CollideWithAllTerrain // specify to do intersect tests against all terrain polygons."},
      {kCollisionMarkedTerrain,
       "CollideWithMarkedTerrain // specify to do intersect tests against only specifically flagged terrain polygons."},
      {kCollisionDynamics, "CollideWithDynamics // specify to do intersect tests against dynamics."},
      {kCollisionNearbyVisible, "CollideOnlyNearbyVisible // specify to limit intersect tests to nearby visible objects."}};
  for (const auto& [bit, line] : lines) AppendFormat(out, "  %s%s\r\n", OptionPrefix((r.flags & bit) != 0), line);
}

void CParticleCollision::Bind(RecordSpan record, CParticleSystem& system) {
  const CollisionRecord r = record.Read<CollisionRecord>();
  // With nothing to spawn, no target is looked up or built.
  if (r.spawnCount <= 0) return;
  const std::string name = NameOf(r.targetName);
  const ParticleSystemDesc* desc = system.GetDesc();
  // The system's own name goes to BindNamed even with the global flag set, so the target is this
  // very system and not whichever live one of that name comes first.
  if ((r.flags & kCollisionSpawnIntoGlobal) != 0 && !(desc != nullptr && EqualsNoCase(name.c_str(), desc->header.name))) {
    target_.BindGlobal(name.c_str());
  } else {
    target_.BindNamed(name.c_str(), system);
  }
}

// Moves the particles as well as testing them, so it does the work of a position updater. Without
// a hit a particle takes its full step; after one, its velocity is replaced.
void CParticleCollision::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  if (CParticleSystem* owned = target_.GetOwned()) {
    owned->Update(dt);
    // Keeps the private target in the same local frame as the system that feeds it.
    owned->SetLocal(system.GetLocal());
  }
  if (system.GetStride() < kStrideVelocity) return;
  const CollisionRecord r = record.Read<CollisionRecord>();
  TBox box;
  system.GetBounds(box);
  if ((r.flags & kCollisionNearbyVisible) != 0) box = NearbyVisibleBox(box, system.GetDesc()->header.defaultParticleSize);

  // The current level's octree is the current hierarchy.
  CSpacialHeirarchy* hierarchy = GetCurrentHierarchy();
  // One query over the system's bounds serves all particles. The list is copied because Results
  // belongs to the shared hierarchy, where another query could replace it during the walk. Without
  // a hierarchy it stays empty and the particles fly on unhindered.
  BoundedObjectList candidates;
  if (hierarchy != nullptr) {
    hierarchy->QueryRegion(box, nullptr, CollisionQueryBits(r.flags), 0);
    candidates = hierarchy->Results;
  }
  CParticleSystem* target = target_.Get();
  const COrientation base;

  system.ForEachLive([&](uint32_t, ParticleRef p) {
    const TVector position = p.Position();
    TVector v = p.Velocity();
    BeamInfo beam;
    beam.Start = position;
    // The beam covers just this tick's path: a velocity of (0,0,-4) and a dt of 0.1 sweep 0.4
    // downwards along z.
    beam.End = position + v * dt;
    beam.Radius = p.Size() * r.radiusFactor;
    TBox sweep;
    beam.GetBoundingBox(sweep);
    HitRecord best;
    CBoundedObject* hitObject = nullptr;
    for (CBoundedObject* candidate : candidates) {
      TBox overlap;
      // The box test spares the costlier intersection for objects the sweep cannot reach.
      if (!candidate->Bounds.Intersect(sweep, overlap)) continue;
      // The beam is reused, so one candidate's result must be cleared before the next is tested.
      beam.ResetResult();
      // The smallest fraction is the earliest contact, so the outcome does not depend on candidate
      // order, ties aside.
      if (candidate->TestIntersection(beam) && beam.Hit.HitFraction < best.HitFraction) {
        best = beam.Hit;
        hitObject = candidate;
      }
    }
    if (hitObject == nullptr) {
      p.SetPosition(beam.End);
      return;
    }
    const TVector n = best.HitNormal;
    v = BounceVelocity(v, n, r.bounceFactor, r.frictionFactor);
    // A particle that hit something without this bit keeps its old position for the tick; only its
    // velocity changes.
    if ((hitObject->Flags & kBitsDynamics) != 0) {
      const TVector centre = (hitObject->Bounds.min + hitObject->Bounds.max) * 0.5f;
      TVector toParticle = position - centre;
      const float length = toParticle.FastLength();
      // At the exact centre the length is 0. Dividing by 1 instead leaves a zero vector, so no
      // push follows.
      toParticle = toParticle * (1.0f / (length != 0.0f ? length : 1.0f));
      const TVector objectVelocity = ObjectVelocity(hitObject);
      const float s = objectVelocity.Dot(toParticle);
      const float speed = objectVelocity.FastLength();
      // Only an object moving towards the particle pushes it, scaled by how directly it does so.
      // For an object velocity of (10,0,0) and a direction of (0.6,0.8,0), s is 6 and the particle
      // gains (6,0,0).
      if (s > 0.0f && speed > 0.0f) v.Add(objectVelocity * (s / speed));
      p.SetPosition(position + v * dt);
    }
    p.SetVelocity(v);
    float life = p.Life() - r.lifeCost;
    if (!(life > 0.0f)) life = kDeadLife;
    p.SetLife(life);
    if (target != nullptr && r.spawnCount > 0) {
      // Children start at the contact point, facing along the surface normal. They receive the
      // velocity after bounce and push, with the hit object as their group.
      const COrientation pose = PoseTowards(base, best.HitPoint, n);
      // The test above for a positive count matters here, as a negative one would turn into a huge
      // unsigned number.
      const uint32_t count = std::min(static_cast<uint32_t>(r.spawnCount), target->GetCapacity());
      for (uint32_t c = 0; c < count; ++c) target->EmitParticle(pose, &v, 1.0f, hitObject, kWhite);
    }
  });
}

void CParticleCollision::RenderParticles(CParticleSystem&, RecordSpan, CParticleRenderContext& context) {
  if (CParticleSystem* owned = target_.GetOwned()) owned->Render(context);
}
