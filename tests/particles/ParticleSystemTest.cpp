/*
 * Builds particle systems from definition text, steps them with Update and checks the live count,
 * the slots handed out and the state of single particles. Most tests append lines to the common
 * header, which gives a pool of 1000 particles lasting 100 s, so that particles do not run out of
 * life or room unless a test asks for it. The tests on pool limits write their whole definition
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleTestSupport.h"
#include "particles/ParticleGenerator.h"
#include "particles/ParticleModuleRegistry.h"

namespace {

using particle_test::EmitAt;
using particle_test::kHeader;
using particle_test::TestSystem;

TEST(ParticleSystemTest, EmissionScaleLimits) {
  struct Case {
    float scale;
    bool made;
    float size;
  };
  // The scale limits here are 1 and 10. Below the minimum nothing is emitted, above the maximum
  // the scale is cut: 0.5 fails, 5 gives size 5 and 20 gives size 10.
  const Case cases[] = {{0.5f, false, 0.0f}, {1.0f, true, 1.0f}, {5.0f, true, 5.0f}, {20.0f, true, 10.0f}};
  for (const Case& c : cases) {
    TestSystem t(std::string(kHeader) + "MinEmitScalar = 1\nScaleInitialSizeByEmitter\n");
    const int32_t index = t.system.EmitParticle(COrientation(), nullptr, c.scale, nullptr, 0xFFFFFFFFu);
    ASSERT_EQ(index >= 0, c.made) << c.scale;
    if (c.made) {
      EXPECT_FLOAT_EQ(t.system.Particle(static_cast<uint32_t>(index)).Size(), c.size) << c.scale;
    }
  }
}

TEST(ParticleSystemTest, PoolCapacityAndReuse) {
  TestSystem empty("Name = e\nDefaultLifespan = 1\n");
  EXPECT_EQ(empty.system.GetCapacity(), 0u);
  EXPECT_EQ(EmitAt(empty.system, TVector()), -1);

  TestSystem t("Name = t\nMaxParticlesLowDetail = 2\nDefaultLifespan = 1\nMaxEmitScalar = 1\n");
  EXPECT_EQ(EmitAt(t.system, TVector()), 0);
  EXPECT_EQ(EmitAt(t.system, TVector()), 1);
  EXPECT_EQ(EmitAt(t.system, TVector()), -1);
  t.system.Update(0.5f);
  EXPECT_EQ(t.system.GetLiveCount(), 2u);
  EXPECT_FLOAT_EQ(t.system.Particle(0).Life(), 0.5f);
  t.system.KillParticle(1);
  t.system.Update(0.001f);
  EXPECT_EQ(t.system.GetLiveCount(), 1u);
  EXPECT_EQ(EmitAt(t.system, TVector()), 1);
  // Particle 0 has about half a second left and dies in this step, while the one just put in slot
  // 1 started with a full second and survives.
  t.system.Update(0.6f);
  EXPECT_EQ(t.system.GetLiveCount(), 1u);
}

TEST(ParticleSystemTest, RangeClipsOrWraps) {
  const std::string moving = std::string(kHeader) + "Range = 2\nPositionUpdater = { GlobalVelocity = 10, 0, 0 }\n";
  TestSystem clip(moving + "ClipParticlesWithinRange\n");
  EmitAt(clip.system, TVector());
  clip.system.Update(1.0f);
  clip.system.Update(0.01f);
  EXPECT_EQ(clip.system.GetLiveCount(), 0u);

  TestSystem wrap(moving + "WrapParticlesWithinRange\n");
  EmitAt(wrap.system, TVector());
  wrap.system.Update(1.0f);
  ASSERT_EQ(wrap.system.GetLiveCount(), 1u);
  // Ten metres in one step would end at x = 10; wrapping leaves the particle alive at the range of
  // 2.
  EXPECT_FLOAT_EQ(wrap.system.Particle(0).Position().x, 2.0f);
}

int CountAfterTicks(const std::string& generator, int ticks, float dt) {
  TestSystem t(std::string(kHeader) + generator);
  for (int i = 0; i < ticks; ++i) t.system.Update(dt);
  return static_cast<int>(t.system.GetLiveCount());
}

TEST(ParticleSystemTest, GeneratorRates) {
  struct Case {
    const char* block;
    int ticks;
    int low, high;
  };
  const Case cases[] = {
      {"VolumeGenerator = { ParticlesPerSecond = 10 EmitCount = 1 Timing = { function(type=CONSTANT) } }", 30, 9, 10},
      {"VolumeGenerator = { ParticlesPerSecond = 10 EmitCount = 1 }", 30, 0, 0},
      // The pool of 1000 lasting 100 s allows 3.3 events of 3 per second.
      {"VolumeGenerator = { ParticlesPerSecond = 10 EmitCount = 3 Timing = { function(type=CONSTANT) } }", 30, 6, 9},
  };
  // Thirty ticks of 0.033 s make 0.99 s, so 10 events per second come to 9.9. Without a Timing
  // function nothing is emitted.
  for (const Case& c : cases) {
    const int n = CountAfterTicks(c.block, c.ticks, 0.033f);
    EXPECT_GE(n, c.low) << c.block;
    EXPECT_LE(n, c.high) << c.block;
  }
}

TEST(ParticleSystemTest, FullPoolStopsTheGenerator) {
  TestSystem t(
      "Name = g\nMaxParticlesLowDetail = 4\nDefaultLifespan = 0.1\nMaxEmitScalar = 1\n"
      "VolumeGenerator = { ParticlesPerSecond = 1000 EmitCount = 3 Timing = { 1 } }\n");
  int batches = 0;
  for (int i = 0; i < 30; ++i) {
    t.system.Update(0.033f);
    const uint32_t live = t.system.GetLiveCount();
    // A pool of 4 has room for one batch of 3 but not for two, and a batch is made whole or not at
    // all, so a count of 4 would mean a split batch.
    EXPECT_TRUE(live == 0 || live == 3) << "tick " << i << ": " << live;
    if (live == 3) ++batches;
  }
  // Without this check a generator that emitted nothing would pass, since 0 is an accepted count.
  EXPECT_GT(batches, 0);
}

TEST(ParticleSystemTest, ZeroRateScaleAgesButDoesNotEmit) {
  TestSystem t(std::string(kHeader) + "VolumeGenerator = { ParticlesPerSecond = 100 Timing = { 1 } }", 0.0f);
  EmitAt(t.system, TVector());
  t.system.Update(1.0f);
  EXPECT_EQ(t.system.GetLiveCount(), 1u);
  // Life is the fraction left: 1 s out of 100 leaves 0.99. The count of 1 is the particle emitted
  // by hand.
  EXPECT_FLOAT_EQ(t.system.Particle(0).Life(), 0.99f);
}

TEST(ParticleSystemTest, StatefulModulesAreClonedPerSystem) {
  const std::string text = std::string(kHeader) + "ColorBlendFunction = { } PositionUpdater = { }";
  TestSystem a(text);
  TestSystem b(text);
  const CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  ASSERT_EQ(a.system.GetModules().size(), 2u);
  EXPECT_NE(a.system.GetModules()[0], b.system.GetModules()[0]);
  EXPECT_NE(a.system.GetModules()[0], registry.FindByKeyword("ColorBlendFunction"));
  // The first module is a separate copy in each system, the second is the registry's own instance,
  // shared by both.
  EXPECT_EQ(a.system.GetModules()[1], registry.FindByKeyword("PositionUpdater"));
}

TEST(ParticleSystemTest, BoundsHoldEveryParticle) {
  TestSystem t(kHeader);
  EmitAt(t.system, TVector(3, 0, 0));
  EmitAt(t.system, TVector(0, -2, 1));
  TBox box;
  t.system.GetBounds(box);
  // The size reaches out on both sides of a particle's centre: x runs from 0 - 1 to 3 + 1, and y
  // starts at -2 - 1.
  EXPECT_FLOAT_EQ(box.min.x, -1.0f);
  EXPECT_FLOAT_EQ(box.max.x, 4.0f);
  EXPECT_FLOAT_EQ(box.min.y, -3.0f);
  EXPECT_FLOAT_EQ(box.max.z, 2.0f);
}

}  // namespace
