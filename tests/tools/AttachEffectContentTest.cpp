// The generated meshes carry their attach effects as the game loads them: the
// ships' smoke, wake, masthead light and engine hum, the gate's message, the
// port's water jet; and
// a loaded ship's update starts the particle systems its triggers switch on,
// and the level's gate trigger brings up the gate's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "PackedTextures.h"
#include "level/AttachObjectCarrier.h"
#include "level/GameLevel.h"
#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "particles/AttachParticles.h"
#include "particles/ParticleSystemDesc.h"
#include "platform/DebugSink.h"
#include "ship/BoatGameWorld.h"
#include "ship/Ship.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "tools/content/output/ContentOutput.h"

namespace {

// The id that the sprites and sounds in the meshes must carry, and the one SailingEnvironment
// answers for.
constexpr uint32_t kSailingTrigger = 1003;

// The path is relative to the game folder, so a ScopedWorkingDirectory must be in force. Null when
// the parse fails. The path is kept in fileName, from which CountEffects finds the folder of the
// mesh's textures.
std::unique_ptr<MeshData> ParseBuiltMesh(const std::string& path) {
  const std::string bytes = ReadSourceText(path);
  auto mesh = std::make_unique<MeshData>();
  mesh->fileName = path;
  if (!mesh->Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false)) return nullptr;
  return mesh;
}

bool InGameFolder(const std::string& path) { return std::filesystem::is_regular_file(path); }

// What one mesh carries, to be compared with a row of the test's table. The order of particles
// counts too.
struct Kinds {
  std::vector<std::string> particles;  // the definitions, in node order
  size_t sprites = 0;
  size_t sounds = 0;
  size_t texts = 0;
};

// Counts the carrier's effects by kind, checking that each names what the
// game folder holds.
void CountEffects(const CAttachObjectCarrier& carrier, const MeshData& mesh, Kinds& kinds) {
  // The sprites name their texture by its index in this list, read from the texture file that lies
  // in the mesh's own folder.
  const std::vector<std::string> textures =
      content_testing::PackedTextureNames((std::filesystem::path(mesh.fileName).parent_path() / mesh.textureFileName).string());
  for (const auto& effect : carrier.GetAttachObjects()) {
    if (const auto* particles = dynamic_cast<const CAttachParticleSystem*>(effect.get())) {
      EXPECT_NE(particles->GetRecord(), nullptr);
      // Only this effect is passed over; the others are still counted.
      if (particles->GetRecord() == nullptr) continue;
      kinds.particles.push_back(particles->GetRecord()->source);
      EXPECT_TRUE(InGameFolder(particles->GetRecord()->source)) << particles->GetRecord()->source;
    } else if (const auto* sprite = dynamic_cast<const CAttachSprite*>(effect.get())) {
      ++kinds.sprites;
      ASSERT_NE(sprite->GetRecord(), nullptr);
      // Guards the index on the next line. A failed ASSERT leaves only CountEffects, so the caller
      // still compares the counts reached so far.
      ASSERT_LT(sprite->GetRecord()->texture, textures.size());
      EXPECT_TRUE(textures[sprite->GetRecord()->texture].ends_with("_masthead.tex"));
      // The top byte of the colour is its alpha.
      EXPECT_EQ(sprite->GetRecord()->colorOn >> 24, 255u) << "lit, it is opaque";
      EXPECT_EQ(sprite->GetRecord()->params.triggerId, kSailingTrigger);
    } else if (const auto* sound = dynamic_cast<const CTriggeredSound*>(effect.get())) {
      ++kinds.sounds;
      ASSERT_NE(sound->GetRecord(), nullptr);
      EXPECT_GT(sound->GetRecord()->maxDistance, 0.0f) << "positional";
      EXPECT_EQ(sound->GetRecord()->params.triggerId, kSailingTrigger);
      ASSERT_EQ(sound->GetRecord()->entries.size(), 1u);
      EXPECT_TRUE(InGameFolder(sound->GetRecord()->entries[0].fileName)) << sound->GetRecord()->entries[0].fileName;
    } else if (const auto* text = dynamic_cast<const CTriggeredText*>(effect.get())) {
      ++kinds.texts;
      ASSERT_NE(text->GetRecord(), nullptr);
      EXPECT_EQ(text->GetRecord()->params.triggerId, 1u) << "the gate's camera trigger";
      EXPECT_FALSE(text->GetRecord()->text.empty());
    }
  }
}

TEST(AttachEffectContentTest, TheShipsAndTheGateCarryTheirEffects) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
  testing_support::ScopedWorkingDirectory cwd(testing_support::BuiltGameFolder());
  const std::string smoke = "data/textures/particles/smokestack.psys";
  const std::string wake = "data/textures/particles/wake.psys";
  struct Case {
    const char* mesh;
    std::vector<std::string> particles;
    size_t sprites, sounds, texts;
  };
  // The liner lists the smoke twice, as it carries two such effects ahead of its wake. The gate
  // has a text alone and the port a particle system alone.
  const Case cases[] = {
      {"data/ships/coaster/coaster.mesh", {smoke, wake}, 1, 1, 0},
      {"data/ships/liner/liner.mesh", {smoke, smoke, wake}, 1, 1, 0},
      {"data/levels/cruise/gate.mesh", {}, 0, 0, 1},
      {"data/terrain/ports/tropic/tropic_c.MESH", {"data/textures/particles/fountain.psys"}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    std::unique_ptr<MeshData> mesh = ParseBuiltMesh(c.mesh);
    ASSERT_NE(mesh, nullptr);
    CMeshInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    CAttachObjectCarrier carrier;
    // Must exist before the effects are loaded, to catch what the loading reports.
    platform::DebugCapture debug;
    carrier.LoadAttachEffects(&instance);
    EXPECT_FALSE(debug.Contains("attach effects in")) << debug.Text();
    Kinds kinds;
    CountEffects(carrier, *mesh, kinds);
    EXPECT_EQ(kinds.particles, c.particles);
    EXPECT_EQ(kinds.sprites, c.sprites);
    EXPECT_EQ(kinds.sounds, c.sounds);
    EXPECT_EQ(kinds.texts, c.texts);
  }
}

// The effects read the environment while it lives, whatever a test asserts.
class ScopedEffectEnvironment {
 public:
  // The environment is held by pointer, so it must be declared before this object and so outlive
  // it. The destructor installs null, not an earlier environment, so two of these do not nest.
  explicit ScopedEffectEnvironment(CAttachEffectEnvironment& environment) {
    InstallAttachEffectEnvironment(&environment);
  }
  ~ScopedEffectEnvironment() { InstallAttachEffectEnvironment(nullptr); }
  ScopedEffectEnvironment(const ScopedEffectEnvironment&) = delete;
  ScopedEffectEnvironment& operator=(const ScopedEffectEnvironment&) = delete;
};

// The game's particle factory, installed while it lives.
struct ScopedParticleFactory {
  // The factory is shared by the whole program, so the destructor clears it and later tests start
  // without one.
  ScopedParticleFactory() { InstallParticleAttachFactory(); }
  ~ScopedParticleFactory() { InstallAttachParticleFactory(nullptr); }
};

// The level's trigger table as the ship's effects read it: sailing or not.
class SailingEnvironment : public CAttachEffectEnvironment {
 public:
  // Reads the flag at each call, so a test can set sail between two updates. Other ids get the
  // base class's answer.
  float GetTriggerValue(uint32_t id) override {
    if (id == kSailingTrigger) return sailing ? 1.0f : 0.0f;
    return CAttachEffectEnvironment::GetTriggerValue(id);
  }
  bool sailing = false;
};

// The live particles of each particle effect of the ship, in order (0 for one
// not started).
std::vector<uint32_t> LiveParticles(const CShip& ship) {
  // Sprites, sounds and texts are left out, so an index counts particle effects only: for the ship
  // below, 0 is the smoke and 1 the wake.
  std::vector<uint32_t> live;
  for (const auto& effect : ship.GetAttachObjects()) {
    const auto* particles = dynamic_cast<const CAttachParticleSystem*>(effect.get());
    if (particles == nullptr) continue;
    auto* system = dynamic_cast<CAttachedParticleEffect*>(particles->GetSystem());
    // A system not yet started still gets its entry, a 0, or the wake would have no place in the
    // list while moored.
    live.push_back(system != nullptr ? system->System().GetLiveCount() : 0u);
  }
  return live;
}

TEST(AttachEffectContentTest, TheShipsUpdateEmitsSmokeAlwaysAndItsWakeWhileSailing) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
  testing_support::ScopedWorkingDirectory cwd(testing_support::BuiltGameFolder());
  CBoatGameWorld world(nullptr, nullptr, nullptr, WorldServiceFactories{});
  content_testing::InstallCruiseSceneServices(*world.GetResourceRegistry());
  // The loader, the factory and the environment are all in place before the ship loads and
  // updates. The ship is declared last, so it is destroyed while they are still there.
  RegisterParticleLoader(*world.GetResourceRegistry());
  const ScopedParticleFactory factory;
  SailingEnvironment environment;
  const ScopedEffectEnvironment installed(environment);
  platform::DebugCapture debug;
  CShip ship;
  ship.Load("data/ships/smallship.ini", false);
  // Two of the four are the particle systems that LiveParticles lists.
  EXPECT_TRUE(debug.Contains("CShip: 4 attach effects on ")) << debug.Text();
  // Twenty ticks of 0.1 make two seconds, during which the sailing trigger reads 0.
  for (int tick = 0; tick < 20; ++tick) ship.Update(0.1f);
  const std::vector<uint32_t> moored = LiveParticles(ship);
  // Stops the test here if the count is wrong, as moored[0] and moored[1] are read next.
  ASSERT_EQ(moored.size(), 2u);
  EXPECT_GT(moored[0], 0u) << "the funnel smokes";
  EXPECT_EQ(moored[1], 0u) << "no wake before the ship sails";
  // The installed environment is this same object, so the ship's next update sees the change.
  environment.sailing = true;
  for (int tick = 0; tick < 20; ++tick) ship.Update(0.1f);
  EXPECT_GT(LiveParticles(ship)[1], 0u) << "the wake foams";
  EXPECT_TRUE(debug.Contains("CAttachParticleSystem: Started data/textures/particles/wake.psys.")) << debug.Text();
  // Covers the whole run, loading included, since debug was set up before the ship.
  EXPECT_FALSE(debug.Contains("not found")) << debug.Text();
}

// The on-screen messages the effects show, as the message layer would.
class MessageEnvironment : public CAttachEffectEnvironment {
 public:
  // Keeps a copy of each text, repeats included, so the size of shown tells how often a message
  // was brought up.
  bool ShowMessage(const char* text, uint32_t line) override {
    (void)line;
    shown.emplace_back(text);
    return true;
  }
  std::vector<std::string> shown;
};

TEST(AttachEffectContentTest, TheGateShowsItsMessageOnceTheCameraComesNear) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
  testing_support::ScopedWorkingDirectory cwd(testing_support::BuiltGameFolder());
  CBoatGameWorld world(nullptr, nullptr, nullptr, WorldServiceFactories{});
  content_testing::InstallCruiseSceneServices(*world.GetResourceRegistry());
  MessageEnvironment environment;
  const ScopedEffectEnvironment installed(environment);
  // The environment is installed first, so a message shown as early as the loading would be
  // recorded and fail the first step, which expects none.
  world.LoadLevel(ReadSourceText("data/levels/cruise/BigBoat.ini").c_str(), 0);
  auto* level = dynamic_cast<CGameLevel*>(world.GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  CGenericCam* camera = level->GetCurrentGenericCamera();
  // The shown values are running totals, not counts per step: the last step expects 1 because the
  // message of the step before is still in the list.
  struct Step {
    TVector camera;
    size_t shown;
  };
  // Far off, at the gate's foot, and there again: the message shows once.
  const Step steps[] = {{TVector(0, 0, 200), 0}, {TVector(800, 310, 26), 1}, {TVector(805, 305, 26), 1}};
  for (const Step& step : steps) {
    // Set before the ticks, so that all three see the camera at the step's place.
    camera->view.frame.position = step.camera;
    // The world's objects and, as the in-game logic does each running tick, the level.
    for (int tick = 0; tick < 3; ++tick) {
      world.Tick(0.1f);
      level->Update(0.1f);
    }
    EXPECT_EQ(environment.shown.size(), step.shown) << step.camera.x;
  }
  // The EXPECT in the loop lets the test go on, and front() of an empty vector is undefined.
  ASSERT_FALSE(environment.shown.empty());
  EXPECT_EQ(environment.shown.front(), "The east harbour gate opens");
}

}  // namespace
