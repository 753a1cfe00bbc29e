// The world's construction, its services, levels, preloading and shutdown.
#include <gtest/gtest.h>

#include "WorldFakes.h"
#include "framework/ResourceRegistry.h"

using namespace world_test;

namespace {

// Builds game worlds from recording fakes or from defaults and checks what construction, ticking,
// level changes, preloading and shutdown leave behind. The fixture supplies the world, the
// settings, a folder for data files and fakes that the tests read through raw pointers. A test
// that needs other factories or files drops the fixture's world first, because services and file
// lists are settled while a world is being constructed. Free functions such as GetGameWorld()
// answer for the current world, so two worlds must not overlap.
class WorldServicesTest : public WorldFixture {};

struct FakeParams : ParamManagerService {
  void RegisterStandardKinds() override { log.push_back("standard"); }
  // Code and name are joined without a separator, so code 10 with the name Characters is logged as
  // 10Characters.
  void RegisterEnumKind(uint32_t code, const char* name) override { log.push_back(std::to_string(code) + name); }
  bool IsEditorOpen() const override { return open; }
  void CloseEditor() override {
    open = false;
    log.push_back("closed");
  }
  // Shared with the factory lambdas of the test, so one list shows the order of factory calls and
  // registrations together.
  std::vector<std::string>& log;
  bool open = false;
  explicit FakeParams(std::vector<std::string>& l) : log(l) {}
};

struct FakeCursor : MouseCursorService {
  void SetShape(int) override {}
  void Update() override { ++updates; }
  bool IsVisible() const override { return true; }
  void ClearPixelsSaved() override {}
  void Draw(RenderContextService*, CpuSurface*&) override { ++draws; }
  int updates = 0;
  int draws = 0;
};

TEST_F(WorldServicesTest, ConstructionMakesTheServicesInOrder) {
  // make_unique further down runs the new constructor before the assignment would destroy an old
  // world, so without this reset GetGameWorld() could still return the old one in the first
  // callback.
  world.reset();
  dir.Write("data/ui/global/MouseCursor.bin", "cursor");
  std::vector<std::string> log;
  FakeCursor* cursor = nullptr;
  WorldServiceFactories services;
  services.debugSwitches.initDebugSwitches = [&]() {
    log.push_back("debug switches");
    EXPECT_EQ(GetGameWorld(), nullptr) << "read before the world becomes current";
  };
  services.makeInput = [&](void*, void*) {
    log.push_back("input");
    auto made = std::make_unique<FakeInput>();
    // Kept before ownership leaves with the return; the pointer is good only as long as the world
    // holds the service.
    input = made.get();
    return made;
  };
  services.makeSound = [&]() {
    log.push_back("sound");
    return std::make_unique<FakeSound>();
  };
  services.makeRenderContext = [&]() {
    log.push_back("render context");
    return std::make_unique<FakeRenderContext>();
  };
  services.makeCursor = [&](const std::string& path) {
    log.push_back("cursor " + path);
    auto made = std::make_unique<FakeCursor>();
    cursor = made.get();
    return made;
  };
  // Adds no entry of its own: standard and 10Characters come from the registrations made on the
  // returned manager during construction.
  services.makeParamManager = [&]() { return std::make_unique<FakeParams>(log); };
  settings.Display().textureDetail = 0.5f;
  world = std::make_unique<CGameWorld>(nullptr, nullptr, &settings, services);
  EXPECT_EQ(GetGameWorld(), world.get());
  EXPECT_EQ(GetSettings(), &settings);
  const std::vector<std::string> expected = {"debug switches", "input", "sound", "render context",
                                             "cursor data/ui/global/mousecursor.bin", "standard", "10Characters"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(input->boundEventsOff);
  EXPECT_FLOAT_EQ(static_cast<FakeRenderContext*>(world->GetRenderContext())->textureDetail, 0.5f);
  EXPECT_EQ(world->GetNetworkMode(), kNetworkStandalone);
  ASSERT_NE(world->GetSessionManager(), nullptr);
  EXPECT_FLOAT_EQ(world->GetTickLength(), 0.033f);
  EXPECT_FLOAT_EQ(world->GetMovieRate(), 15.0f);
  world->Tick(0.05f);
  world->Render(world->GetRenderContext(), 0.05f);
  EXPECT_EQ(cursor->updates, 1);
  EXPECT_EQ(cursor->draws, 1);
  // 1 / 0.05 s gives 20, so the rate follows the time passed in, not the 0.033 tick length, which
  // would give about 30.
  EXPECT_FLOAT_EQ(world->GetTicksPerSecond(), 20.0f);
  EXPECT_EQ(world->GetScreenWidth(), 0u) << "no rasterizer";
}

TEST_F(WorldServicesTest, NullServicesWithoutFactories) {
  world.reset();
  world = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr);
  EXPECT_NE(world->GetInputManager(), nullptr);
  EXPECT_NE(world->GetSoundManager(), nullptr);
  EXPECT_EQ(world->GetMouseCursor(), nullptr) << "no cursor file";
  for (int i = 0; i < 3; ++i) world->Tick(0.033f);
  EXPECT_FALSE(world->Render(world->GetRenderContext(), 0.033f));
  EXPECT_EQ(GetCurrentOctree(), nullptr);
  EXPECT_EQ(world->GetCurrentCamera(), nullptr);
  // With no world left, the free functions must still answer, with null or 0.
  world.reset();
  EXPECT_EQ(GetGameWorld(), nullptr);
  EXPECT_EQ(GetNetworkMode(), 0u);
  EXPECT_EQ(GetResource(0), nullptr);
}

// Files are written before BuildWorld because registration happens during construction. Seven go
// in and six come out, as readme.txt matches no kind. Extensions match in either case, and the
// order is by folder and kind before name: spark.tga precedes smoke.psys.
TEST_F(WorldServicesTest, PreloadRegistersEachMatchingFileOnce) {
  world.reset();
  dir.Write("data/textures/b.tga", "b");
  dir.Write("data/textures/A.TGA", "a");
  dir.Write("data/textures/particles/spark.tga", "s");
  dir.Write("data/textures/particles/smoke.psys", "p");
  dir.Write("data/sounds/horn.wav", "w");
  dir.Write("data/items/crate.mesh", "m");
  dir.Write("data/textures/readme.txt", "t");
  BuildWorld();
  CResourceRegistry* registry = world->GetResourceRegistry();
  ASSERT_EQ(registry->GetCount(), 6u);
  EXPECT_STREQ(registry->GetPath(0), "data/textures/A.TGA");
  EXPECT_STREQ(registry->GetPath(1), "data/textures/b.tga");
  EXPECT_STREQ(registry->GetPath(2), "data/textures/particles/spark.tga");
  EXPECT_STREQ(registry->GetPath(3), "data/textures/particles/smoke.psys");
  EXPECT_STREQ(registry->GetPath(4), "data/sounds/horn.wav");
  EXPECT_STREQ(registry->GetPath(5), "data/items/crate.mesh");
}

TEST_F(WorldServicesTest, LevelsLoadUnloadAndPurge) {
  FakeLevel* first = UseFakeLevel();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetCurrentLevel(), first);
  EXPECT_EQ(first->initText, "level text");
  EXPECT_EQ(first->initArgument, 7u);
  const int flushes = rasterizer->flushes;
  const int releases = rasterizer->releases;
  world->LoadLevel("second", 1);
  EXPECT_EQ(levelsMade, 2) << "a new level replaces the first";
  EXPECT_EQ(world->GetCurrentLevel(), level);
  EXPECT_EQ(level->initText, "second");
  EXPECT_EQ(rasterizer->flushes, flushes) << "replacing a level does not purge";

  world->ClearWorld(false);
  EXPECT_EQ(world->GetCurrentLevel(), nullptr);
  EXPECT_EQ(world->GetObjectCount(), 0u);
  EXPECT_EQ(rasterizer->flushes, flushes + 1) << "the level is still unloaded with purging";
  EXPECT_EQ(rasterizer->releases, releases + 1);
  // Measured against the release baseline, so this also requires releases and restores to have
  // been equal before the purge.
  EXPECT_EQ(rasterizer->restores, releases + 1);
}

TEST_F(WorldServicesTest, LevelFromFile) {
  UseFakeLevel();
  dir.Write("data/levels/Deck.lvl", "LEVEL TEXT");
  // Backslashes and lower case still find Deck.lvl, while fileName keeps the path as it was
  // passed.
  world->LoadLevelFromFile("data\\levels\\deck.lvl", 3);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->inits, 1);
  EXPECT_EQ(level->initText, "LEVEL TEXT");
  EXPECT_EQ(level->fileName, "data\\levels\\deck.lvl");

  platform::DebugCapture capture;
  // A failed read does not cancel the load: initText goes from LEVEL TEXT to the null marker, so a
  // level was initialised without text.
  world->LoadLevelFromFile("data/levels/missing.lvl", 0);
  EXPECT_TRUE(capture.Contains("Error Loading File: 'data/levels/missing.lvl' - Check Path and File Exists!\n"));
  EXPECT_EQ(level->initText, "<null>");
  world->LoadLevelFromFile("../outside.lvl", 0);
  EXPECT_TRUE(capture.Contains("GameWorld: Refusing level file outside the game folder: '../outside.lvl'\n"));
  EXPECT_EQ(level->initText, "<null>");
}

TEST_F(WorldServicesTest, LevelObjectsAreFoundAndRemoved) {
  UseFakeLevel();
  auto object = std::make_unique<RecordingObject>(true, false);  // networked, not world-registered
  RecordingObject* raw = object.get();
  std::unique_ptr<CGameObject> owned = std::move(object);
  const uint32_t id = world->AddObject(owned);
  EXPECT_EQ(world->FindObject(id), raw);
  world->RemoveObject(id);
  EXPECT_EQ(world->FindObject(id), nullptr);
  EXPECT_TRUE(level->local.empty());
}

TEST_F(WorldServicesTest, ActivationAndShutdown) {
  platform::DebugCapture capture;
  world->OnActivate(true);
  world->OnActivate(false);
  EXPECT_TRUE(capture.Contains("GGameWorld: Activating Window.\n"));
  EXPECT_TRUE(capture.Contains("GGameWorld: Deactivating Window.\n"));
  // Both calls reapply the sound, but only one of them recovers the rasterizer.
  EXPECT_EQ(sound->reapplies, 2);
  EXPECT_EQ(rasterizer->recoveries, 1);
  EXPECT_TRUE(world->ConnectToMatchmaker());
  EXPECT_NE(world->GetMatchmaker(), nullptr);
  EXPECT_TRUE(world->SetGameInfo(nullptr, 0));
  EXPECT_FALSE(world->SetGameInfo(nullptr, 3));
  capture.Clear();
  world->UpdateNetwork(0.033f);
  EXPECT_FALSE(capture.Contains("Network Use Report"));
  // Destroyed here rather than by the fixture, so the test can see that the current message
  // manager goes with the world.
  world.reset();
  EXPECT_EQ(CMessageManager::GetCurrent(), nullptr);
}

}  // namespace
