/*
 * Checks how particle systems and contact effects find their definitions: in resource files,
 * through spawners, in the contact table and in a mesh node. It also covers reloading, the
 * template key and texture frame lists. The base fixture makes a temporary folder current and
 * publishes its own registry in the shared particle services, so a file written by a test is found
 * by relative path. A definition has to be written before the system or table that names it is
 * created, and failures are read from a DebugCapture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ParticleTestSupport.h"
#include "framework/ResourceRegistry.h"
#include "framework/DebugSwitches.h"
#include "framework/VirtualKeys.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "particles/ContactEffects.h"
#include "particles/ParticleDebugHotkeys.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/ParticleSpawner.h"
#include "render/Texture.h"
#include "platform/DebugSink.h"
#include "platform/InputState.h"
#include "spatial/BoundedObject.h"
#include "spatial/SurfaceMaterial.h"
#include "support/TempDir.h"

namespace {

using particle_test::kHeader;

class ParticleResourcesTest : public ::testing::Test {
 protected:
  ParticleResourcesTest() : cwd_(dir_.Path()) {
    InitSurfaceTable();
    RegisterParticleLoader(registry_);
    GetParticleServices().resources = &registry_;
  }
  // The body runs before registry_ is destroyed, so the shared services are not left pointing at a
  // dead registry.
  ~ParticleResourcesTest() override { GetParticleServices().resources = nullptr; }

  void WriteDefinition(const char* path, const std::string& text) { dir_.Write(path, text); }

  // The order of these members matters. cwd_ is built from dir_, and destruction runs backwards:
  // the registry goes first, then the old working directory returns, and the folder goes last.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  CResourceRegistry registry_;
};

TEST_F(ParticleResourcesTest, CreateByNameFindsRegistryFilesOnly) {
  WriteDefinition("data/particles/smoke.psys", "Name = smoke\n" + std::string(kHeader));
  CParticleSystem system;
  // Backslashes and capitals find the file that was written with forward slashes in lower case.
  EXPECT_TRUE(system.CreateByName("data\\particles\\SMOKE.psys", nullptr, COrientation(), 1.0f));
  ASSERT_NE(system.GetDesc(), nullptr);
  EXPECT_STREQ(system.GetDesc()->header.name, "smoke");
  EXPECT_EQ(system.GetFrames().size(), 1u);

  platform::DebugCapture capture;
  CParticleSystem missing;
  EXPECT_FALSE(missing.CreateByName("data/particles/none.psys", nullptr, COrientation(), 1.0f));
  // A failed lookup leaves the system without a descriptor, so callers must check the result
  // before they use it.
  EXPECT_EQ(missing.GetDesc(), nullptr);
  EXPECT_FALSE(missing.CreateByName("../outside.psys", nullptr, COrientation(), 1.0f));
}

TEST_F(ParticleResourcesTest, SpawnerTargetsMakeSixChildren) {
  WriteDefinition("data/particles/child.psys", "Name = child\n" + std::string(kHeader));
  const std::string parent = std::string(kHeader) +
                             "ParticleSpawner = { SpawnRate = 10 MaxSpawnCount = 3 NumSpawnedAtOnce = 2 "
                             "SpawnSystemName = data/particles/child.psys SpawnRateModifier = { function(type=CONSTANT, P) } }";
  particle_test::TestSystem a(parent);
  particle_test::TestSystem b(parent);
  auto* spawnerA = dynamic_cast<CParticleSpawner*>(a.system.GetModules()[0]);
  auto* spawnerB = dynamic_cast<CParticleSpawner*>(b.system.GetModules()[0]);
  ASSERT_NE(spawnerA->GetTarget(), nullptr);
  // Two parents with the same definition get separate target systems, so the children of one are
  // not counted in the other.
  EXPECT_NE(spawnerA->GetTarget(), spawnerB->GetTarget());
  particle_test::EmitAt(a.system, TVector());
  for (int i = 0; i < 8; ++i) a.system.Update(0.05f);
  // Eight ticks of 0.05 s make 0.4 s, time for a spawn every 0.1 s until MaxSpawnCount stops it at
  // three. Each makes 2 children, so 3 * 2 = 6, and the parent is not among them because it lives
  // in its own system.
  EXPECT_EQ(spawnerA->GetTarget()->GetLiveCount(), 6u);
}

TEST_F(ParticleResourcesTest, SpawnersThatNameEachOtherStop) {
  WriteDefinition("data/particles/a.psys", "Name = a\n" + std::string(kHeader) + "ParticleSpawner = { SpawnSystemName = data/particles/b.psys }");
  WriteDefinition("data/particles/b.psys", "Name = b\n" + std::string(kHeader) + "ParticleSpawner = { SpawnSystemName = data/particles/a.psys }");
  platform::DebugCapture capture;
  CParticleSystem system;
  // Creating a makes b as its target, which makes a again, and so on. A depth limit breaks the
  // chain with a message, and the outermost system still counts as created.
  EXPECT_TRUE(system.CreateByName("data/particles/a.psys", nullptr, COrientation(), 1.0f));
  EXPECT_TRUE(capture.Contains("nested too deeply"));
}

TEST_F(ParticleResourcesTest, ReloadReadsTheFileAgain) {
  WriteDefinition("data/particles/fire.psys", "Name = fire\nMaxParticlesLowDetail = 5\n");
  CParticleSystem system;
  ASSERT_TRUE(system.CreateByName("data/particles/fire.psys", nullptr, COrientation(), 1.0f));
  EXPECT_EQ(system.GetCapacity(), 5u);
  WriteDefinition("data/particles/fire.psys", "Name = fire\nMaxParticlesLowDetail = 7\n");
  // The reload reaches systems that already exist: the same object goes from 5 to 7 particles with
  // no second CreateByName, and it stays in the registry's list.
  GetParticleModuleRegistry().ReloadAll(registry_);
  EXPECT_EQ(system.GetCapacity(), 7u);
  EXPECT_EQ(GetParticleModuleRegistry().GetSystems().front(), &system);
}

TEST_F(ParticleResourcesTest, TemplateKeyNeedsEngineDebugging) {
  platform::KeyStateReset();
  platform::KeyStateChange(vk::kControl, true, false);
  platform::KeyStateChange(vk::kShift, true, false);
  platform::KeyStateChange('T', true, false);
  // The three keys stay down for both calls, so the switch is the only difference between them.
  EngineDiagSwitch = 0;
  ParticleDebugHotkeys(GetParticleModuleRegistry());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / kParticleTemplateFile));
  EngineDiagSwitch = 1;
  ParticleDebugHotkeys(GetParticleModuleRegistry());
  // Switch and key states are shared by the whole process. They are put back before the ASSERT
  // below, which would leave the test early on failure.
  EngineDiagSwitch = 0;
  platform::KeyStateReset();
  ASSERT_TRUE(std::filesystem::exists(dir_.Path() / kParticleTemplateFile));
  EXPECT_GT(std::filesystem::file_size(dir_.Path() / kParticleTemplateFile), 1000u);

  platform::DebugCapture capture;
  // Missing folders are not created on the way; the call reports the path and returns false.
  EXPECT_FALSE(WriteParticleTemplateFile("no/such/folder/t.psys"));
  EXPECT_TRUE(capture.Contains("Error Creating File: 'no/such/folder/t.psys' - Check Path and File Attributes!\n"));
}

class ContactEffectsTest : public ParticleResourcesTest {};

TEST_F(ContactEffectsTest, TableStatementsAndErrors) {
  WriteDefinition("data/particles/dust.psys", "Name = dust\n" + std::string(kHeader) + "TickGeneratorsSeparate\n"
                                              "VolumeGenerator = { ParticlesPerSecond = 100 EmitCount = 1 Timing = { 1 } }");
  // The first two rows are good and differ in letter case and spacing. The others each break one
  // thing: the contact type, a material, the particle file, and the equals sign. A bad row is
  // reported and skipped without stopping the rows after it.
  WriteDefinition("data/particles/contacteffects/contacteffects.ini",
                  "contactparticles = ( rolling, CONCRETE, CONCRETE, data/particles/dust.psys )\n"
                  "ContactParticles = ( SLIDING , concrete , water , data/particles/dust.psys )\n"
                  "contactparticles = ( skidding, concrete, water, data/particles/dust.psys )\n"
                  "contactparticles = ( impact, concrete, marble, data/particles/dust.psys )\n"
                  "contactparticles = ( impact, concrete, water, data/particles/none.psys )\n"
                  "contactparticles ( impact\n");
  platform::DebugCapture capture;
  CContactEffects effects;
  // Both good rows name the same definition and share one system.
  EXPECT_EQ(effects.GetSystems().size(), 1u);
  EXPECT_EQ(effects.GetEntries(0, 0).size(), 1u);
  // The concrete and water row was written once but is found with the surfaces in either order.
  EXPECT_EQ(effects.GetEntries(0, kSurfaceWater).size(), 1u);
  EXPECT_EQ(effects.GetEntries(kSurfaceWater, 0).size(), 1u);
  EXPECT_TRUE(capture.Contains("ContactParticles Parse Error - Bad Contact Type!\n"));
  EXPECT_TRUE(capture.Contains("ContactParticles Parse Error! Bad Material Type 'marble'\n"));
  EXPECT_TRUE(capture.Contains("ContactParticles Parse Error - Bad Particle Reference 'data/particles/none.psys'!\n"));
  EXPECT_TRUE(capture.Contains("ContactParticles Parse Error!\n"));

  CBoundedObject ground;
  ContactEffectContact contact;
  contact.partner = &ground;
  contact.normal = TVector(0, 0, 1);
  contact.point = TVector(5, 0, 0);
  CParticleSystem& dust = *effects.GetSystems().front();
  effects.OnRolling(contact, TVector(2, 0, 0), 1.0f, 0.5f);
  EXPECT_GT(dust.GetLiveCount(), 0u);
  // Particles start at the contact point, not at the origin of the system.
  EXPECT_FLOAT_EQ(dust.Particle(0).Position().x, 5.0f);
  const uint32_t before = dust.GetLiveCount();
  effects.OnImpact(contact, TVector(2, 0, 0), 1.0f, 0.1f);
  contact.partner = nullptr;
  effects.OnRolling(contact, TVector(2, 0, 0), 1.0f, 0.1f);
  // Neither call may emit: no impact row survived loading, and a contact without a partner is
  // ignored.
  EXPECT_EQ(dust.GetLiveCount(), before);
  effects.Update(0.1f);
}

TEST_F(ContactEffectsTest, MissingTableLeavesNothing) {
  platform::DebugCapture capture;
  CContactEffects effects;
  // The constructor reports a missing table and leaves an empty list, so the object can still be
  // made without one.
  EXPECT_TRUE(effects.GetSystems().empty());
  EXPECT_TRUE(capture.Contains("Error Loading File: 'data\\particles\\contacteffects\\contacteffects.ini'"));
}

}  // namespace

namespace {

TEST(ParticleMeshNodeTest, NamedDefinitionOfTheOwnersMesh) {
  MeshData mesh;
  MeshNode node;
  node.type = 64;
  const int32_t slot = -1;
  const std::string text = "Name = Flame\nMaxParticlesLowDetail = 3\n";
  // The data holds a four-byte slot number and then the text without a terminating zero, so the
  // size given to SetData marks where the text ends.
  std::vector<uint8_t> data(sizeof(slot) + text.size());
  std::memcpy(data.data(), &slot, sizeof(slot));
  std::memcpy(data.data() + sizeof(slot), text.data(), text.size());
  node.SetData(data.data(), data.size());
  mesh.AddNode(node, false, 0xFFFFFFFFu);
  CMeshInstance instance;
  instance.Init(&mesh, nullptr, nullptr);

  platform::DebugCapture capture;
  CParticleSystem system;
  // No file is written in this test, so the definition can come only from the node of the
  // instance's mesh. It is found by the Name inside its text, in any letter case.
  ASSERT_TRUE(system.CreateByName("flame", &instance, COrientation(), 1.0f));
  EXPECT_EQ(system.GetCapacity(), 3u);
  EXPECT_EQ(system.GetMeshInstance(), &instance);
  CParticleSystem other;
  // The mesh holds no definition of this name, so the call fails even with an instance given.
  EXPECT_FALSE(other.CreateByName("smoke", &instance, COrientation(), 1.0f));
}

}  // namespace

namespace {

class ParticleFramesTest : public ParticleResourcesTest {
 protected:
  ParticleFramesTest() {
    registry_.SetLoader(kResourceTarga, [](const ResourceFile&) -> void* { return new CTexture(); },
                        [](void* object) { delete static_cast<CTexture*>(object); });
    for (int i = 1; i <= 4; ++i) dir_.Write("data/particles/fx" + std::to_string(i) + ".tga", "x");
  }
  // The frame positions of the first texture in the system's frame list.
  std::vector<int> Sequence(const CParticleSystem& system) {
    const std::vector<CTexture*>& frames = system.GetFrames();
    std::vector<int> order;
    for (CTexture* frame : frames) {
      // The search returns the first place that holds the same pointer, so a texture used again
      // repeats its earlier number. Frames loaded twice would show up as new numbers.
      order.push_back(static_cast<int>(std::find(frames.begin(), frames.end(), frame) - frames.begin()));
    }
    return order;
  }
};

TEST_F(ParticleFramesTest, PingPongAndLoops) {
  WriteDefinition("data/particles/anim.psys",
                  "Name = anim\nSourceArt = fx*.tga\nAnimateTextures AnimateTexturesPingPong AdditiveTextures\n"
                  "NumTextureAnimationLoops = 2\nMaxParticlesLowDetail = 4\n");
  CParticleSystem system;
  ASSERT_TRUE(system.CreateByName("data/particles/anim.psys", nullptr, COrientation(), 1.0f));
  // One round over four textures is 0 1 2 3 2 1, which leaves out the closing 0 because the next
  // round begins with it. Two loops make 12 entries.
  EXPECT_EQ(Sequence(system), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1}));
  // Of the three bits in the mask, 0x100000 and 0x1000 must be set and 0x200000 clear.
  EXPECT_EQ(system.GetFrames()[0]->flags & 0x301000u, 0x101000u);
}

TEST_F(ParticleFramesTest, AnimatedFramesFollowLife) {
  WriteDefinition("data/particles/anim.psys", "Name = anim\nSourceArt = fx*.tga\nAnimateTextures\n");
  CParticleSystem animated;
  ASSERT_TRUE(animated.CreateByName("data/particles/anim.psys", nullptr, COrientation(), 1.0f));
  const std::vector<CTexture*>& frames = animated.GetFrames();
  ASSERT_EQ(frames.size(), 4u);
  // Life falls from 1 to 0, and the frame is (1 - life) * 4 cut to a whole number: 0.8 gives 0 and
  // 0.2 gives 3. A life of 1.5 lies outside that range and ends on the last frame, still inside
  // the list.
  EXPECT_EQ(animated.FrameFor(5, 1.0f), frames[0]);
  EXPECT_EQ(animated.FrameFor(5, 0.8f), frames[0]);
  EXPECT_EQ(animated.FrameFor(5, 0.2f), frames[3]);
  EXPECT_EQ(animated.FrameFor(5, 1.5f), frames[3]);

  WriteDefinition("data/particles/still.psys", "Name = still\nSourceArt = fx*.tga\n");
  CParticleSystem still;
  ASSERT_TRUE(still.CreateByName("data/particles/still.psys", nullptr, COrientation(), 1.0f));
  // Without AnimateTextures the particle's index picks the frame: 5 modulo 4 is 1.
  EXPECT_EQ(still.FrameFor(5, 0.5f), still.GetFrames()[1]);
}

}  // namespace
