// Each level made while the particle factory is installed owns contact
// effects read from the contact table, and its tick advances them.
#include "particles/LevelParticleEffects.h"

#include <gtest/gtest.h>

#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "particles/AttachParticles.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemDesc.h"
#include "spatial/BoundedObject.h"
#include "spatial/SurfaceMaterial.h"
#include "support/TempDir.h"

namespace {

TEST(LevelParticleEffectsTest, EachLevelOwnsItsContactEffectsAndTicksThem) {
  testing_support::TempDir dir;
  // The definition and the table are opened by relative path, so the folder must be current before
  // a level is made. Declared after the folder, this object is destroyed before it.
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/particles/dust.psys",
            "Name = dust\nMaxParticlesLowDetail = 1000\nDefaultParticleSize = 1\nDefaultLifespan = 1\n"
            "MaxEmitScalar = 10\nTickGeneratorsSeparate\n"
            "VolumeGenerator = { ParticlesPerSecond = 100 EmitCount = 1 Timing = { 1 } }");
  dir.Write("data/particles/contacteffects/contacteffects.ini",
            "contactparticles = ( rolling, CONCRETE, CONCRETE, data/particles/dust.psys )\n");
  InitSurfaceTable();
  CGameWorld world(nullptr, nullptr, nullptr, WorldServiceFactories{});
  // The table names dust.psys as a resource, so the loader has to be in the world's registry
  // before a level reads the table.
  RegisterParticleLoader(*world.GetResourceRegistry());
  {
    CGameLevel without;
    EXPECT_EQ(without.GetContactEffects(), nullptr) << "no factory, no effects";
  }
  InstallParticleAttachFactory();
  {
    CGameLevel level;
    CContactEffects* effects = level.GetContactEffects();
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->GetSystems().size(), 1u);
    CParticleSystem& dust = *effects->GetSystems().front();
    CBoundedObject ground;
    // The surfaces keep their defaults, which match the table's CONCRETE, CONCRETE row.
    ContactEffectContact contact;
    contact.partner = &ground;
    contact.normal = TVector(0, 0, 1);
    effects->OnRolling(contact, TVector(2, 0, 0), 1.0f, 0.5f);
    const uint32_t live = dust.GetLiveCount();
    ASSERT_GT(live, 0u);
    // Five seconds is five times the lifespan of 1, so particles alive before this tick are used
    // up within it.
    level.Update(5.0f);
    EXPECT_LT(dust.GetLiveCount(), live) << "the level's tick ages the dust";
  }
  // The factory belongs to neither the world nor the level, so it has to be cleared by hand or
  // later tests in this process would still find it.
  InstallAttachParticleFactory(nullptr);
}

}  // namespace
