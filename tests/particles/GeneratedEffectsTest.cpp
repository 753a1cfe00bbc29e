// The game's own particle effects, as the build generated them: read with
// the game's reader, together they use every module kind and every emission
// shape, and each one run for the longest life of its particles makes
// particles, draws them no larger than what they stand for and feeds the
// systems its spawner and collision modules emit into.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "framework/ResourceRegistry.h"
#include "particles/InitialValueModules.h"
#include "particles/ParticleGenerator.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/ParticleSpawner.h"
#include "platform/Random.h"
#include "render/TextureResources.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"
#include "spatial/StaticCollisionPrimative.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace {

constexpr float kTick = 0.1f;
constexpr int kTicks = 100;
// The half width of the largest particle any effect may draw, in metres: a
// patch of foam or a puff of smoke, not a sheet over the sea. Growth
// compounds over a particle's life, so a rate a little too high shows here.
constexpr float kLargestParticle = 15.0f;

// Ground at z = 0 under everything: any sweep that reaches it hits.
class Ground : public CBoundedObject {
 public:
  Ground() {
    Bounds = TBox(TVector(-500, -500, -1), TVector(500, 500, 0));
    Flags |= static_flags::kStaticGeometry;
  }
  bool TestIntersection(GenericIntersection& query) override {
    query.Hit.HitFraction = 0.5f;
    query.Hit.HitNormal = TVector(0, 0, 1);
    query.Hit.HitPoint = TVector(query.Hit.HitPoint.x, query.Hit.HitPoint.y, 0);
    return true;
  }
};

class GeneratedEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    // The effects draw random numbers (where the rain falls, so whether it
    // splashes within the run): each test starts from one seed, whatever ran
    // before it in the same process.
    platform::SeedRandom(2024);
    // The program's own loaders: definitions and their frames.
    RegisterParticleLoader(registry_);
    RegisterTextureLoaders(registry_);
    GetParticleServices().resources = &registry_;
    for (const std::string& file : testing_support::BuiltDataFiles()) {
      if (file.starts_with("textures/particles/") && file.ends_with(".psys")) paths_.push_back("data/" + file);
    }
    ASSERT_GE(paths_.size(), 11u);
  }
  void TearDown() override {
    GetParticleServices().resources = nullptr;
    cwd_.reset();
  }

  const ParticleSystemDesc* Desc(const std::string& path) {
    std::string name = path;
    return static_cast<const ParticleSystemDesc*>(registry_.GetObject(registry_.GetIndex(name.data())));
  }
  ResourceHandle Handle(const std::string& path) {
    std::string name = path;
    return registry_.GetIndex(name.data());
  }

  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  CResourceRegistry registry_;
  std::vector<std::string> paths_;
};

bool IsEmitter(const ParticleSystemDesc& desc) {
  for (const ParticleModuleEntry& entry : desc.entries) {
    const CParticleModule* module = GetParticleModuleRegistry().FindByKeyword(entry.keyword);
    if (module != nullptr && (module->GetPhases() & kPhaseEmitter) != 0) return true;
  }
  return false;
}

// The systems a running system emits into (its spawners' and collisions' targets).
std::vector<CParticleSystem*> TargetsOf(CParticleSystem& system) {
  std::vector<CParticleSystem*> targets;
  for (CParticleModule* module : system.GetModules()) {
    if (auto* spawner = dynamic_cast<CParticleSpawner*>(module)) targets.push_back(spawner->GetTarget());
    if (auto* collision = dynamic_cast<CParticleCollision*>(module)) targets.push_back(collision->GetTarget());
  }
  return targets;
}

TEST_F(GeneratedEffectsTest, TogetherTheyUseEveryModuleKindAndEveryEmissionShape) {
  std::set<std::string> kinds;
  std::set<uint32_t> shapes;
  for (const std::string& path : paths_) {
    const ParticleSystemDesc* desc = Desc(path);
    ASSERT_NE(desc, nullptr) << path;
    for (uint32_t i = 0; i < desc->entries.size(); ++i) {
      const std::string keyword = desc->entries[i].keyword;
      kinds.insert(keyword);
      if (keyword == "VolumeGenerator") shapes.insert(desc->GetRecord(i).Read<GeneratorRecord>().geometryType);
      if (keyword == "InitialVelocity") shapes.insert(desc->GetRecord(i).Read<InitialVelocityRecord>().geometryType);
    }
  }
  const CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    EXPECT_EQ(kinds.count(registry.GetModule(i)->GetKeyword()), 1u) << registry.GetModule(i)->GetKeyword();
  }
  for (uint32_t shape = 0; shape < kEmissionShapeCount; ++shape) {
    EXPECT_EQ(shapes.count(shape), 1u) << GetShapeName(shape);
  }
}

TEST_F(GeneratedEffectsTest, EachEffectEmitsDrawsAndFeedsItsTargets) {
  // Rain ends where it meets the ground; its splashes come from there.
  COctree octree;
  octree.NewRoot(TBox(TVector(-1000, -1000, -1000), TVector(1000, 1000, 1000)));
  Ground ground;
  octree.SetObjectEnabled(&ground, true);
  COrientation above;
  above.SetIdentity();
  above.position = TVector(0, 0, 2);

  std::map<std::string, uint32_t> fedTargets;
  for (const std::string& path : paths_) {
    SCOPED_TRACE(path);
    const ParticleSystemDesc* desc = Desc(path);
    ASSERT_NE(desc, nullptr);
    CParticleSystem system;
    system.Create(Handle(path), nullptr, above, 1.0f);
    EXPECT_NE(system.GetFrames().front(), nullptr) << desc->header.sourceArt;
    // The wake moves with its ship, so its foam leaves the track behind it.
    COrientation local = above;
    uint32_t mostLive = 0;
    particle_test::RecordingContext view;
    std::vector<CParticleSystem*> targets = TargetsOf(system);
    std::vector<uint32_t> targetMost(targets.size(), 0);
    for (int tick = 0; tick < kTicks; ++tick) {
      local.position.x += 0.5f;
      system.SetLocal(local);
      if (desc->HasOption(kParticleTickGeneratorsSeparate)) system.TickGenerators(kTick);
      system.Update(kTick);
      system.Render(view);
      mostLive = std::max(mostLive, system.GetLiveCount());
      for (size_t t = 0; t < targets.size(); ++t) {
        if (targets[t] != nullptr) targetMost[t] = std::max(targetMost[t], targets[t]->GetLiveCount());
      }
    }
    if (IsEmitter(*desc)) {
      EXPECT_GT(mostLive, 0u);
      EXPECT_FALSE(view.draws.empty());
    }
    float largest = 0.0f;
    for (const particle_test::Draw& draw : view.draws) largest = std::max(largest, draw.size);
    EXPECT_LE(largest, kLargestParticle);
    for (size_t t = 0; t < targets.size(); ++t) {
      ASSERT_NE(targets[t], nullptr) << "a spawn target that does not exist";
      EXPECT_GT(targetMost[t], 0u) << targets[t]->GetDesc()->header.name;
      fedTargets[targets[t]->GetDesc()->header.name] += targetMost[t];
    }
  }
  // A definition without an emitter of its own shows only through a system that emits into it.
  for (const std::string& path : paths_) {
    const ParticleSystemDesc* desc = Desc(path);
    if (!IsEmitter(*desc)) EXPECT_GT(fedTargets[desc->header.name], 0u) << path;
  }
  octree.RemoveObject(&ground);
}

}  // namespace
