/*
 * Builds small particle systems from text and checks what each module does to single particles. A
 * test joins the common header with module blocks, emits a particle with EmitAt, may overwrite its
 * velocity, runs Update and reads the particle back. Modules that set initial values are checked
 * right after the emission, and renderers through a RecordingContext that keeps the draws. The
 * collision tests differ in whether an octree exists, which the system is never handed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleTestSupport.h"
#include "particles/MotionBlurRenderer.h"
#include "particles/ParticleSpawner.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

using particle_test::EmitAt;
using particle_test::kHeader;
using particle_test::TestSystem;

// Runs a module block on one particle for a single tick and returns its velocity. The InitialMass
// block in front gives the particles a mass for the accelerations to work with. The start velocity
// is set after the emission, so it replaces whatever the modules wrote at that point.
TVector VelocityAfterOneTick(const std::string& block, const TVector& start, float dt, const TVector& at = TVector()) {
  TestSystem t(std::string(kHeader) + "InitialMass = { } " + block);
  EmitAt(t.system, at);
  t.system.Particle(0).SetVelocity(start);
  t.system.Update(dt);
  return t.system.Particle(0).Velocity();
}

TEST(ParticleModulesTest, DragAndAcceleration) {
  // Drag changes the speed by constant times speed times time: 1 - 1 * 0.033 = 0.967. With -40 the
  // sum would be 1 - 1.32 = -0.32, but drag stops a particle at zero and does not turn it round.
  EXPECT_NEAR(VelocityAfterOneTick("LinearDrag = { DragConstant = -1 }", TVector(1, 0, 0), 0.033f).x, 0.967f, 1e-6f);
  EXPECT_FLOAT_EQ(VelocityAfterOneTick("LinearDrag = { DragConstant = -40 }", TVector(1, 0, 0), 0.033f).x, 0.0f);
  const char* point = "PointAcceleration = { Location = 10, 0, 0 TimingFunction = { 9 } }";
  // The pull is the timing value times the tick, 9 * 0.5 = 4.5, towards the point.
  EXPECT_NEAR(VelocityAfterOneTick(point, TVector(), 0.5f).x, 4.5f, 1e-5f);
  // Within its own size (1 m) of the point a particle is left alone.
  EXPECT_FLOAT_EQ(VelocityAfterOneTick(point, TVector(), 0.5f, TVector(9.5f, 0, 0)).x, 0.0f);
  const char* planar = "PlanarAcceleration = { Direction = 0, 0, -1 TimingFunction = { 2 } }";
  EXPECT_FLOAT_EQ(VelocityAfterOneTick(planar, TVector(), 0.5f).z, -1.0f);
  // The pole is the line through (0, 5, 0) along x. Its nearest point to the particle at (3, 0, 0)
  // is (3, 5, 0), so the pull is along y alone, 2 * 0.5 = 1.
  const char* pole = "PoleAcceleration = { Location = 0, 5, 0 Direction = 1, 0, 0 TimingFunction = { 2 } }";
  const TVector v = VelocityAfterOneTick(pole, TVector(), 0.5f, TVector(3, 0, 0));
  EXPECT_FLOAT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 1.0f);
}

TEST(ParticleModulesTest, PositionUpdater) {
  TestSystem still(std::string(kHeader) + "PositionUpdater = { GlobalVelocity = 0, 0, 0 } InitialVelocity = { }");
  EmitAt(still.system, TVector(), TVector(2, 0, 0));
  still.system.Particle(0).SetVelocity(TVector(2, 0, 0));
  still.system.Update(0.5f);
  // The zero global velocity adds nothing, so the particle's own speed moves it: 2 * 0.5 = 1.
  EXPECT_FLOAT_EQ(still.system.Particle(0).Position().x, 1.0f);

  // No block here supplies a velocity, so the position must stay as it was emitted.
  TestSystem noVelocity(std::string(kHeader) + "PositionUpdater = { }");
  EmitAt(noVelocity.system, TVector(1, 1, 1));
  noVelocity.system.Update(0.5f);
  EXPECT_FLOAT_EQ(noVelocity.system.Particle(0).Position().x, 1.0f);
}

TEST(ParticleModulesTest, LifeFunctions) {
  struct Case {
    const char* block;
    float size;
    uint32_t alpha;
  };
  const float life = 0.75f;  // after one tick of 25 s at a lifespan of 100 s
  // Alpha keeps only the low eight bits of the function's value and is not clamped: 256 shows as 0
  // and -1 as 255. The linear rise gives 255 * 0.75 = 191.25, cut to 191. A growth rate of 1 over
  // one tick of 25 s takes the size from 1 to 26.
  const Case cases[] = {
      {"AlphaFunction = { function(type=LINEAR_RISE, amp=255) }", 1.0f, static_cast<uint32_t>(255 * life)},
      {"AlphaFunction = { 256 }", 1.0f, 0},
      {"AlphaFunction = { 0 - 1 }", 1.0f, 255},
      {"ParticleSize = { 2 }", 2.0f, 255},
      {"GrowthRate = { 1 }", 26.0f, 255},
  };
  for (const Case& c : cases) {
    TestSystem t(std::string(kHeader) + c.block);
    EmitAt(t.system, TVector());
    t.system.Update(25.0f);
    ParticleRef p = t.system.Particle(0);
    EXPECT_FLOAT_EQ(p.Size(), c.size) << c.block;
    EXPECT_EQ(p.Colour() >> 24, c.alpha) << c.block;
  }
}

TEST(ParticleModulesTest, ColourBlendShowsStartOrTarget) {
  // The block is left open here, and each system adds its own Timing and the closing brace. A
  // timing of 0 shows the target alone, zero in all four channels, while CONSTANT with its
  // defaults leaves the white start colour.
  const char* blend = "ColorBlendFunction = { DestColor1 = 0, 0, 0, 0 DestColor2 = 0, 0, 0, 0 BlendOverParticleLife ";
  TestSystem start(std::string(kHeader) + blend + "Timing = { function(type=CONSTANT) } }");
  EmitAt(start.system, TVector());
  start.system.Update(1.0f);
  EXPECT_EQ(start.system.Particle(0).Colour(), 0xFFFFFFFFu);
  TestSystem target(std::string(kHeader) + blend + "Timing = { 0 } }");
  EmitAt(target.system, TVector());
  target.system.Update(1.0f);
  EXPECT_EQ(target.system.Particle(0).Colour(), 0u);
}

TEST(ParticleModulesTest, InitialValues) {
  // Both colours are equal, which leaves the random choice no room. Each channel then comes out
  // one below the written number, 100 as 99 and 255 as 254.
  TestSystem colour(std::string(kHeader) + "InitialVariance = { Color1 = 100, 150, 200, 255 Color2 = 100, 150, 200, 255 }");
  EmitAt(colour.system, TVector());
  uint32_t expected;
  SetColorBytes(expected, 99, 149, 199, 254);
  EXPECT_EQ(colour.system.Particle(0).Colour(), expected);

  // The bounds are given the wrong way round, and the mass still falls between 2 and 5, so its
  // inverse lies between 1 / 5 = 0.2 and 1 / 2 = 0.5. The value is random, hence the repeated
  // emissions.
  TestSystem mass(std::string(kHeader) + "InitialMass = { MinMass = 5 MaxMass = 2 }");
  for (int i = 0; i < 20; ++i) {
    const int32_t index = EmitAt(mass.system, TVector());
    const float inverse = mass.system.Particle(static_cast<uint32_t>(index)).GetFloat(particle_field::kInverseMass);
    EXPECT_GE(inverse, 0.2f);
    EXPECT_LE(inverse, 0.5f);
  }

  TestSystem life(std::string(kHeader) + "InitialVariance = { LifeVariance = 1 }");
  for (int i = 0; i < 20; ++i) {
    const int32_t index = EmitAt(life.system, TVector());
    const float rate = life.system.Particle(static_cast<uint32_t>(index)).GetFloat(particle_field::kLifeRate);
    EXPECT_GE(rate, 0.0f);
    // The lifespan of 100 s gives a rate of 1 / 100 = 0.01. Variance may only lower it, so a
    // particle can live longer than the default but not shorter.
    EXPECT_LE(rate, 0.01f);
  }

  TestSystem velocity(std::string(kHeader) + "InitialVelocity = { BoundaryOffset = 1, 2, 3 RelativeEmitVelocity }");
  EmitAt(velocity.system, TVector(), TVector(1, 1, 1));
  // RelativeEmitVelocity adds the emitter's velocity to the offset: (1, 2, 3) + (1, 1, 1) = (2, 3,
  // 4).
  const TVector v = velocity.system.Particle(0).Velocity();
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  EXPECT_FLOAT_EQ(v.z, 4.0f);
}

TEST(ParticleModulesTest, RotationSpeeds) {
  TestSystem t(std::string(kHeader) + "2DRotation = { MinInitialRotationalVelocity = 1 MaxInitialRotationalVelocity = 1 }");
  for (int i = 0; i < 30; ++i) {
    const int32_t index = EmitAt(t.system, TVector());
    // Equal bounds fix the size of the speed but not its sign, so either direction is accepted.
    EXPECT_FLOAT_EQ(std::fabs(t.system.Particle(static_cast<uint32_t>(index)).GetFloat(particle_field::kAngularSpeed)),
                    1.0f);
  }
  TestSystem spin(std::string(kHeader) + "3DRotation = { MinInitialRotationalVelocity = 3 MaxInitialRotationalVelocity = 3 }");
  EmitAt(spin.system, TVector());
  // Fifty ticks chain as many rotations, so drift in the matrix would add up and show below.
  for (int i = 0; i < 50; ++i) spin.system.Update(0.033f);
  const TMatrix m = spin.system.Particle(0).GetMatrix(particle_field::kOrientation);
  // Re-orthonormalised by fast lengths, so the axes stay near unit length and square.
  EXPECT_NEAR(m.GetColumn(0).Length(), 1.0f, 0.15f);
  EXPECT_NEAR(m.GetColumn(0).Dot(m.GetColumn(1)), 0.0f, 1e-3f);
}

TEST(ParticleModulesTest, BounceVelocity) {
  struct Case {
    float bounce, friction;
    TVector expected;
  };
  const TVector v(3, 0, -2);
  const TVector n(0, 0, 1);
  // The velocity splits at the surface into (3, 0, 0) along it and (0, 0, -2) into it. Friction
  // takes its share from the first part, and bounce reverses and scales the second. With 0.5 for
  // both that gives 3 * 0.5 = 1.5 and 2 * 0.5 = 1.
  const Case cases[] = {{1.0f, 0.0f, TVector(3, 0, 2)}, {0.0f, 1.0f, TVector(0, 0, 0)}, {0.5f, 0.5f, TVector(1.5f, 0, 1)}};
  for (const Case& c : cases) {
    const TVector out = BounceVelocity(v, n, c.bounce, c.friction);
    EXPECT_FLOAT_EQ(out.x, c.expected.x);
    EXPECT_FLOAT_EQ(out.z, c.expected.z);
  }
  // The flags do not simply add up: dynamics alone gives 0x8000, but together with all terrain
  // only 0x4 remains.
  EXPECT_EQ(CollisionQueryBits(kCollisionAllTerrain | kCollisionDynamics), 0x4u);
  EXPECT_EQ(CollisionQueryBits(kCollisionMarkedTerrain), 0x100000u);
  EXPECT_EQ(CollisionQueryBits(kCollisionDynamics), 0x8000u);
  EXPECT_EQ(CollisionQueryBits(0), 0u);
}

TEST(ParticleModulesTest, CollisionWithoutGeometryMovesParticles) {
  TestSystem t(std::string(kHeader) + "ParticleCollision = { LifeCostPerCollision = 1 CollideWithAllTerrain }");
  EmitAt(t.system, TVector(), TVector(0, 0, -4));
  t.system.Particle(0).SetVelocity(TVector(0, 0, -4));
  t.system.Update(0.5f);
  // There is no PositionUpdater here, so the collision module itself moves the particle: -4 * 0.5
  // = -2.
  EXPECT_FLOAT_EQ(t.system.Particle(0).Position().z, -2.0f);
}

// A floor at z = 0 that every downward sweep meets halfway.
class FakeFloor : public CBoundedObject {
 public:
  FakeFloor() {
    // The sweep in the test below runs from z = 0.5 to -0.5. The bounds have to meet that path for
    // the octree to offer the floor as a candidate.
    Bounds = TBox(TVector(-10, -10, -1), TVector(10, 10, 0));
    Flags |= 0x100000;
  }
  // Reports the same hit whatever the query's path, so the expected numbers depend on the module's
  // response alone.
  bool TestIntersection(GenericIntersection& query) override {
    query.Hit.HitFraction = 0.5f;
    query.Hit.HitNormal = TVector(0, 0, 1);
    query.Hit.HitPoint = TVector(0, 0, 0);
    return true;
  }
};

TEST(ParticleModulesTest, CollisionBouncesOffTheHierarchy) {
  COctree octree;
  octree.NewRoot(TBox(TVector(-100, -100, -100), TVector(100, 100, 100)));
  FakeFloor floor;
  // The octree is not passed to the particle system; the collision module finds it by itself, so
  // it must exist and hold the floor before Update.
  octree.SetObjectEnabled(&floor, true);
  TestSystem t(std::string(kHeader) +
               "ParticleCollision = { LifeCostPerCollision = 0.25 BounceFactor = 1 FrictionFactor = 0 "
               "CollideWithAllTerrain }");
  EmitAt(t.system, TVector(0, 0, 0.5f));
  t.system.Particle(0).SetVelocity(TVector(1, 0, -2));
  t.system.Update(0.5f);
  ParticleRef p = t.system.Particle(0);
  // A bounce factor of 1 turns -2 into 2, and a friction of 0 keeps the sideways speed of 1.
  EXPECT_FLOAT_EQ(p.Velocity().z, 2.0f);
  EXPECT_FLOAT_EQ(p.Velocity().x, 1.0f);
  EXPECT_FLOAT_EQ(p.Position().z, 0.5f);  // static geometry leaves it where it was
  // Half a second of a 100 s lifespan costs 0.005 and the collision another 0.25, which leaves
  // 0.745.
  EXPECT_NEAR(p.Life(), 1.0f - 0.005f - 0.25f, 1e-5f);
  // The floor is destroyed before the octree, being declared after it, so it is taken out while
  // both still exist.
  octree.RemoveObject(&floor);
}

TEST(ParticleModulesTest, SpawnerIntoItselfStopsAtTheMaximum) {
  TestSystem t(std::string(kHeader) +
               "ParticleSpawner = { SpawnRate = 10 MaxSpawnCount = 3 NumSpawnedAtOnce = 2 SpawnSystemName = test "
               "InheritSpawnCounter SpawnRateModifier = { function(type=CONSTANT, P) } }");
  auto* spawner = dynamic_cast<CParticleSpawner*>(t.system.GetModules()[0]);
  ASSERT_NE(spawner, nullptr);
  // The name in the block is the system's own, so children land among their parents and carry the
  // same spawner.
  EXPECT_EQ(spawner->GetTarget(), &t.system);
  EmitAt(t.system, TVector());
  for (int i = 0; i < 8; ++i) t.system.Update(0.05f);
  // The parent makes 2 children at counters 1, 2 and 3; children inherit and continue to 3.
  const uint32_t afterSpawning = t.system.GetLiveCount();
  // A single parent alone would end at 1 + 3 * 2 = 7, so a larger count shows that children spawn
  // too.
  EXPECT_GT(afterSpawning, 7u);
  for (int i = 0; i < 8; ++i) t.system.Update(0.05f);
  // Inherited counters have all run up to MaxSpawnCount, so further ticks add nothing. Without the
  // inheritance each child would start a full count of its own.
  EXPECT_EQ(t.system.GetLiveCount(), afterSpawning);

  // This block has no SpawnRateModifier, and then nothing spawns although the rate and the counts
  // are set.
  TestSystem none(std::string(kHeader) + "ParticleSpawner = { SpawnRate = 10 MaxSpawnCount = 3 NumSpawnedAtOnce = 2 "
                                         "SpawnSystemName = test }");
  EmitAt(none.system, TVector());
  for (int i = 0; i < 8; ++i) none.system.Update(0.05f);
  EXPECT_EQ(none.system.GetLiveCount(), 1u);
}

TEST(ParticleModulesTest, MotionBlurSlotsAndSegments) {
  TestSystem t(std::string(kHeader) + "MotionBlurRenderer = { StreakDelay = 0.1 MaxSegments = 1 }");
  auto* blur = dynamic_cast<CMotionBlurRenderer*>(t.system.GetModules()[0]);
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->GetSlotCount(), 4u);
  EmitAt(t.system, TVector());
  t.system.Update(0.033f);
  particle_test::RecordingContext context;
  t.system.Render(context);
  ASSERT_EQ(context.draws.size(), 1u);
  // One tick of 0.033 s is shorter than the streak delay of 0.1 s, and the particle is drawn as a
  // point.
  EXPECT_EQ(context.draws[0].kind, "point");

  TestSystem locked(std::string(kHeader) + "MotionBlurRenderer = { StreakDelay = 0.1 LockTailPosition RenderAsSingleStreak }");
  // With a locked tail and a single streak one slot is enough, against four above.
  EXPECT_EQ(dynamic_cast<CMotionBlurRenderer*>(locked.system.GetModules()[0])->GetSlotCount(), 1u);
}

TEST(ParticleModulesTest, RenderersByStride) {
  struct Case {
    const char* blocks;
    const char* kind;
  };
  // The same StandardRenderer picks its draw call by what the other modules add: stretching or
  // flat rotation needs the extended call, and 3D rotation the oriented one.
  const Case cases[] = {
      {"StandardRenderer = { }", "point"},
      {"StandardRenderer = { } StretchAmount = { 1 }", "ex"},
      {"StandardRenderer = { } 2DRotation = { }", "ex"},
      {"StandardRenderer = { } 3DRotation = { }", "oriented"},
      {"FixedDirectionRenderer = { UpVector = 0, 0, 1 LeftVector = 0, 1, 0 }", "oriented"},
      {"DirectedRenderer = { }", "streak"},
  };
  for (const Case& c : cases) {
    TestSystem t(std::string(kHeader) + c.blocks);
    EmitAt(t.system, TVector(1, 2, 3));
    particle_test::RecordingContext context;
    t.system.Render(context);
    ASSERT_EQ(context.draws.size(), 1u) << c.blocks;
    EXPECT_EQ(context.draws[0].kind, c.kind) << c.blocks;
  }
  // A particle at rest draws a streak of no length at its position.
  TestSystem rest(std::string(kHeader) + "DirectedRenderer = { }");
  EmitAt(rest.system, TVector(1, 2, 3));
  particle_test::RecordingContext context;
  rest.system.Render(context);
  EXPECT_FLOAT_EQ(context.draws[0].size, 0.0f);
  EXPECT_FLOAT_EQ(context.draws[0].point.y, 2.0f);
}

}  // namespace
