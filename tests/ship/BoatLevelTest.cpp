/*
 * Checks the ship level: its start state, storm sound, rocking, cameras, world triggers, load
 * screen and navigation path. Fixture tests run a real game world in a temporary working folder,
 * so the files a test writes before loading decide what the level finds there. The world's sound
 * service is swapped for a recorder, and a test reads back either that record, the level's own
 * state or the captured debug output. The free functions for storm weather, texture budget,
 * rocking frame, tooltip place and course picture need no world and are checked directly, mostly
 * from tables of inputs and results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/GameObjectFactory.h"
#include "level/3DPath.h"
#include "platform/DebugSink.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "support/TempDir.h"

namespace {

// Records sound requests instead of playing them. Handles count up from 1, so none can be mistaken
// for the -1 the level reports when it has no storm sound.
class FakeSound : public SoundService {
 public:
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override {}
  void StopAndUnloadAll(bool) override {}
  void ReapplyAll() override {}
  void CallMusicRoutine(const char*) override {}
  int32_t PlayEffectSound(const EffectSoundRequest& request) override {
    played.push_back(request);
    active[next] = true;
    return next++;
  }
  // Looking up a handle that was never played inserts false, so it reads as inactive.
  bool IsEffectSoundActive(int32_t handle) override { return active[handle]; }
  // The handle is dropped and just the volume kept, which is enough while a test has one sound
  // running at a time.
  void ModifyEffectSound(int32_t, const EffectSoundRequest& request) override { volumes.push_back(request.volume); }
  void StopEffectSound(int32_t handle) override {
    active[handle] = false;
    stopped.push_back(handle);
  }

  std::vector<EffectSoundRequest> played;
  std::vector<float> volumes;
  std::vector<int32_t> stopped;
  std::map<int32_t, bool> active;
  int32_t next = 1;
};

// Stands in for the voyage logic. Its fields are public so that a test can change the state, port
// time or deck between two calls to the level.
class FakeLogic : public BoatLevelLogic {
 public:
  int32_t GetVoyageState() const override { return state; }
  float GetPortAnimationTime() const override { return portTime; }
  uint32_t GetCurrentDeckIndex() const override { return deck; }
  uint32_t GetDeckCount() const override { return decks; }
  CMeshInstance* GetShipMesh() const override { return nullptr; }

  int32_t state = kVoyageAtSea;
  float portTime = 0.0f;
  uint32_t deck = 0;
  // With three decks the last index is 2, the deck on which the trigger test expects 1004 to
  // follow the sailing value.
  uint32_t decks = 3;
};

class BoatLevelTest : public ::testing::Test {
 protected:
  BoatLevelTest() : cwd_(dir_.Path()) {
    WorldServiceFactories services;
    // The world owns the sound service. The fixture keeps a plain pointer taken before ownership
    // moves on, so sound_ may be used only while the world still holds that service.
    services.makeSound = [this]() {
      auto sound = std::make_unique<FakeSound>();
      sound_ = sound.get();
      return std::unique_ptr<SoundService>(std::move(sound));
    };
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, std::move(services));
  }

  // The result refers to the world's current level, so a test that loads twice must go on with the
  // newly returned reference.
  CBoatLevel& Load(const char* text) {
    world_->LoadLevel(text, 0);
    return *dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
  }

  // Builds a path file through the path's own writer, so its bytes are in the format the class
  // itself produces. Nodes lie 10 units apart along x and one edge joins the first two: three
  // nodes stand at 0, 10 and 20. The node count is how a test tells which file was loaded.
  static std::string PathImage(uint32_t nodes) {
    C3DPath path;
    for (uint32_t n = 0; n < nodes; ++n) path.AddNode(TVector(10.0f * static_cast<float>(n), 0, 0), 0.5f);
    if (nodes > 1) path.AddEdge(0, 1, path.NewEdge(), true);
    ByteWriter out;
    path.WriteToBuffer(out);
    return std::string(out.Buffer().begin(), out.Buffer().end());
  }

  // Declaration order matters here. The folder must exist before cwd_ enters it, and destruction
  // runs backwards: the world goes first, then the old working folder returns, then the temporary
  // one is removed.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  FakeSound* sound_ = nullptr;
  std::unique_ptr<CBoatGameWorld> world_;
};

// The folder is written without a closing slash, and the start state test expects the level to
// report it as "levels/sea/".
constexpr const char* kLevelText = "NumTerrainMeshes = 0\nAuxillaryFolder = levels/sea\n";

// The stormy index begins at 0.5 inclusive, so 0.49 still gives 0, and an idle ship stays at 0
// even in a full storm. Values outside 0 to 1 give the same index as the nearer end.
TEST(StormWeatherIndexTest, HalfAStormBlowsHarderOnlyWhileSailing) {
  struct Case {
    float storm;
    bool idle;
    int index;
  } cases[] = {{0.0f, false, 0}, {0.49f, false, 0}, {0.5f, false, 1}, {0.5f, true, 0}, {1.0f, false, 1},
               {1.0f, true, 0},  {7.0f, false, 1},  {-3.0f, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(StormWeatherIndex(c.storm, c.idle), c.index) << c.storm << " " << c.idle;
}

// Eight leading entries are present at each detail tested, and the detail decides what follows.
// Full detail adds three entries, 0.5 and 0.75 add a single ratio of 100, and anything tested
// below 0.5 drops that ratio to 50.
TEST(BoatTextureBudgetTest, TailFollowsTheTextureDetail) {
  struct Case {
    float detail;
    std::vector<float> tail;
    std::vector<uint32_t> counts;
  } cases[] = {{1.0f, {100, 30, 8}, {1000, 8, 2}}, {0.75f, {100}, {100}}, {0.5f, {100}, {100}}, {0.49f, {50}, {100}},
               {0.0f, {50}, {100}}};
  for (const Case& c : cases) {
    const BoatTextureBudget budget = ComputeBoatTextureBudget(c.detail);
    // These two size checks must stop the test on failure, because the iterators below start at
    // the ninth entry of both lists.
    ASSERT_EQ(budget.ratios.size(), 8 + c.tail.size()) << c.detail;
    ASSERT_EQ(budget.counts.size(), budget.ratios.size()) << c.detail;
    EXPECT_EQ(budget.ratios[2], 140.0f);
    EXPECT_EQ(std::vector<float>(budget.ratios.begin() + 8, budget.ratios.end()), c.tail) << c.detail;
    EXPECT_EQ(std::vector<uint32_t>(budget.counts.begin() + 8, budget.counts.end()), c.counts) << c.detail;
  }
}

// Axis 2 is the frame's up direction and axis 1 its side. The axes must keep unit length and a
// right angle between those two, or whatever is drawn with the frame would be stretched or skewed.
TEST(RockingFrameTest, FrameIsOrthonormalAroundTheTilt) {
  for (float clock : {0.0f, 0.7f, 3.1f, 100.0f}) {
    for (float storm : {0.0f, 1.0f}) {
      COrientation frame;
      TVector tilt;
      ComputeRockingFrame(clock, storm, frame, tilt);
      EXPECT_NEAR(tilt.Length(), 1.0f, 1e-5f);
      for (int row = 0; row < 3; ++row) EXPECT_NEAR(frame.GetAxis(row).Length(), 1.0f, 1e-5f);
      const TVector up = frame.GetAxis(2);
      EXPECT_FLOAT_EQ(up.y, tilt.y);
      const TVector side = frame.GetAxis(1);
      // The dot product of the side and up axes is zero when they are perpendicular.
      EXPECT_NEAR(side.x * up.x + side.y * up.y + side.z * up.z, 0.0f, 1e-6f);
      EXPECT_EQ(frame.position.x, 0.0f);
    }
  }
  COrientation frame;
  TVector tilt;
  ComputeRockingFrame(0.0f, 1.0f, frame, tilt);
  EXPECT_NEAR(tilt.x, 0.01f, 1e-5f);  // full storm: amplitude 1, cosine 1, sine 0
  EXPECT_EQ(tilt.y, 0.0f);
}

TEST_F(BoatLevelTest, WorldMakesTheCruiseLevelInItsStartState) {
  CBoatLevel& level = Load(kLevelText);
  EXPECT_EQ(level.GetLastWorldTriggerId(), 1004u);
  EXPECT_EQ(level.GetDataFolder(), "levels/sea/");
  EXPECT_TRUE(level.IsShipIdle());
  EXPECT_EQ(level.GetStormLevel(), 0.0f);
  EXPECT_EQ(level.GetNavigationPath(), nullptr);
  EXPECT_NE(level.GetWaterMesh(), nullptr);
  // An upright tilt and an identity frame mean that nothing leans until the ship has sailed for a
  // while.
  EXPECT_EQ(level.GetTiltVector().z, 1.0f);
  EXPECT_TRUE(level.GetMotionFrame().IsIdentity());
  EXPECT_EQ(level.shipSize, 0u);
  EXPECT_EQ(level.savedGameName[0], '\0');
}

// The buffer holds 63 characters and the closing zero, so 127 letters are cut to 63. A shorter
// name set afterwards must not show the tail of the longer one, and a null name empties the
// buffer.
TEST_F(BoatLevelTest, SavedGameNameIsCutToItsSixtyFourBytes) {
  CBoatLevel& level = Load(kLevelText);
  const std::string longName(127, 'n');
  level.SetSavedGameName(longName.c_str());
  EXPECT_EQ(std::string(level.savedGameName), std::string(63, 'n'));
  level.SetSavedGameName("short");
  EXPECT_STREQ(level.savedGameName, "short");
  level.SetSavedGameName(nullptr);
  EXPECT_STREQ(level.savedGameName, "");
}

TEST_F(BoatLevelTest, LevelWithoutCameraNodesStillGetsFiveCameras) {
  CBoatLevel& level = Load(kLevelText);
  ASSERT_EQ(level.GetCameraCount(), 5u);
  EXPECT_EQ(level.playerCamera, level.GetCamera(0));
  EXPECT_EQ(level.firstPlayerCamera, level.GetCamera(0));
  EXPECT_EQ(level.approachCamera, level.GetCamera(2));
  EXPECT_EQ(level.departureCamera, level.GetCamera(3));
  EXPECT_EQ(level.openingCamera, nullptr);
  const TBox& box = level.GetWorldBounds();
  const TVector centre = box.min + box.GetSize() * 0.5f;
  // Without camera nodes the three poses fall back to the middle of the world bounds in x and z.
  // Their height is not compared here.
  const CruiseCameraPoses poses = FindCruiseCameraPoses({}, box, 1);
  for (const COrientation* pose : {&poses.first, &poses.second, &poses.third}) {
    EXPECT_EQ(pose->GetPosition().x, centre.x);
    EXPECT_EQ(pose->GetPosition().z, centre.z);
  }
  EXPECT_FLOAT_EQ(poses.firstRecord.viewAngle, 0.69813f);
  EXPECT_FLOAT_EQ(poses.firstRecord.farPlane, 2000.0f);
}

// The left edge is the cursor's x less half the width in whole numbers, and not below 0. The top
// is y less 14, and not above -2. For x 21, y 13 and width 41 that gives 21 - 20 = 1 and 13 - 14 =
// -1, while y 5 would give -9 and is held at -2.
TEST(TooltipPlacementTest, CentredOverTheCursorAndKeptOnScreen) {
  struct Case {
    int x, y, width, left, top;
  };
  const Case cases[] = {{100, 100, 40, 80, 86}, {10, 5, 40, 0, -2}, {20, 12, 41, 0, -2}, {21, 13, 41, 1, -1}};
  for (const Case& c : cases) {
    const TooltipPlacement place = PlaceTooltip(c.x, c.y, c.width);
    EXPECT_EQ(place.left, c.left) << c.x;
    EXPECT_EQ(place.top, c.top) << c.y;
    EXPECT_EQ(place.right, c.left + 1000);
    EXPECT_EQ(place.bottom, c.top + 30);
  }
}

// Seventeen selections map onto pictures 0 to 16 without a repeat. Picture 0 belongs to selection
// 14 and also answers for a selection outside the range.
TEST(LoadScreenCourseFrameTest, SelectionPicksTheCoursePicture) {
  const int expected[] = {15, 6, 4, 10, 13, 7, 1, 9, 2, 11, 8, 3, 12, 5, 0, 14, 16};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(LoadScreenCourseFrame(i), expected[i]) << i;
  EXPECT_EQ(LoadScreenCourseFrame(17), 0);
  EXPECT_EQ(LoadScreenCourseFrame(-1), 0);
}

TEST_F(BoatLevelTest, MissingLoadScreenArtShowsNothing) {
  CBoatLevel& level = Load(kLevelText);
  const size_t layers = world_->GetLayers().size();
  // A failed show must not leave a half-built layer behind, hence the layer count before and
  // after.
  EXPECT_FALSE(level.ShowLoadScreen());
  EXPECT_EQ(world_->GetLayers().size(), layers);
  level.UpdateLoadScreen(2);  // without a screen nothing happens
}

TEST_F(BoatLevelTest, WorldFactoryMakesCruiseLevelsOnly) {
  std::unique_ptr<CGameObject> made = world_->CreateObject(kObjectTypeLevel);
  EXPECT_NE(dynamic_cast<CBoatLevel*>(made.get()), nullptr);
  // The first object is destroyed before the factory is asked again. The second check accepts
  // either no object or one of another class, since the cast gives null for both.
  made.reset();
  EXPECT_EQ(dynamic_cast<CBoatLevel*>(world_->CreateObject(kObjectTypeLevel + 1000).get()), nullptr);
}

TEST_F(BoatLevelTest, StormSoundStartsFollowsAndStops) {
  // The file has to be there before the storm rises, as the level stays silent without it. Its
  // content does not matter because the recorder decodes nothing.
  dir_.Write("data/sounds/general/storm_1.wav", "RIFF");
  CBoatLevel& level = Load(kLevelText);
  ASSERT_NE(sound_, nullptr);
  level.SetStormIntensity(0.6f);
  ASSERT_EQ(sound_->played.size(), 1u);
  EXPECT_TRUE(sound_->played[0].loop);
  EXPECT_FALSE(sound_->played[0].is3D);
  EXPECT_FLOAT_EQ(sound_->played[0].volume, 0.6f);
  level.SetStormIntensity(2.0f);
  EXPECT_EQ(level.GetStormLevel(), 1.0f);
  ASSERT_EQ(sound_->volumes.size(), 1u);
  EXPECT_FLOAT_EQ(sound_->volumes[0], 1.0f);
  level.SetStormIntensity(0.0f);
  // The first handle given out was 1, so that is the one to be stopped.
  EXPECT_EQ(sound_->stopped, std::vector<int32_t>{1});
  EXPECT_EQ(level.GetStormSound(), -1);
  level.SetStormIntensity(0.3f);
  EXPECT_EQ(sound_->played.size(), 2u);
  sound_->active[level.GetStormSound()] = false;  // the sound ended on its own
  // On the next change the level finds its sound inactive and gives up the handle, instead of
  // going on to adjust a sound that has ended.
  level.SetStormIntensity(0.4f);
  EXPECT_EQ(level.GetStormSound(), -1);
  // NaN compares false with everything and can slip through an ordinary range clamp, so it needs
  // its own case. It counts as no storm.
  level.SetStormIntensity(std::nanf(""));
  EXPECT_EQ(level.GetStormLevel(), 0.0f);
}

TEST_F(BoatLevelTest, StormWithoutSoundFileStaysSilent) {
  CBoatLevel& level = Load(kLevelText);
  level.SetStormIntensity(0.8f);
  EXPECT_TRUE(sound_->played.empty());
  EXPECT_EQ(level.GetStormSound(), -1);
}

// The motion clock runs on while the ship is idle, but the frame is left alone. Sailing therefore
// picks up at 1.0 + 0.5 = 1.5 and not at 0.5, which is the clock the expected frame is computed
// from.
TEST_F(BoatLevelTest, SeaAndSkyRockOnlyWhileSailing) {
  CBoatLevel& level = Load(kLevelText);
  level.UpdateShipMotion(1.0f);
  EXPECT_EQ(level.GetMotionClock(), 1.0f);
  EXPECT_TRUE(level.GetMotionFrame().IsIdentity());
  level.SetShipIdle(false);
  level.UpdateShipMotion(0.5f);
  COrientation expected;
  TVector tilt;
  ComputeRockingFrame(1.5f, 0.0f, expected, tilt);
  EXPECT_FLOAT_EQ(level.GetTiltVector().y, tilt.y);
  EXPECT_FLOAT_EQ(level.GetMotionFrame().GetAxis(0).x, expected.GetAxis(0).x);
}

// Trigger 1003 tells whether the ship is sailing, and 1004 says the same for the last deck alone.
// Triggers 1001 and 1002 split the sideways tilt into its positive and negative part, so at most
// one of them is above zero.
TEST_F(BoatLevelTest, WorldTriggersFollowVoyageStateAndTilt) {
  CBoatLevel& level = Load(kLevelText);
  FakeLogic logic;
  EXPECT_EQ(level.GetWorldTriggerValue(1003), 0.0f);  // no logic yet
  level.SetLogic(&logic);
  // State 7 sails regardless of the port time used here. State 0 sails until the port animation
  // reaches 7.0, and state 6 once it has passed 2.0, so both exact limits read as not sailing. The
  // remaining states tested give 0.
  struct Case {
    int32_t state;
    float portTime;
    float sailing;
  } cases[] = {{7, 0.0f, 1.0f}, {0, 6.9f, 1.0f}, {0, 7.0f, 0.0f}, {6, 2.1f, 1.0f}, {6, 2.0f, 0.0f},
               {1, 0.0f, 0.0f}, {5, 9.0f, 0.0f}, {8, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    logic.state = c.state;
    logic.portTime = c.portTime;
    logic.deck = 2;
    EXPECT_EQ(level.GetWorldTriggerValue(1003), c.sailing) << c.state << " " << c.portTime;
    EXPECT_EQ(level.GetWorldTriggerValue(1004), c.sailing) << c.state;
    logic.deck = 1;
    EXPECT_EQ(level.GetWorldTriggerValue(1004), 0.0f);
  }
  logic.state = kVoyageAtSea;
  level.SetShipIdle(false);
  // Step the clock until the tilt leans each way; 1001 and 1002 take the two signs.
  bool sawPositive = false;
  bool sawNegative = false;
  // Forty steps of 0.25 move the clock by 10, enough for the tilt to change sign. The two flags
  // make sure that neither trigger was compared with zero throughout.
  for (int step = 0; step < 40; ++step) {
    level.UpdateShipMotion(0.25f);
    const float y = level.GetTiltVector().y;
    EXPECT_EQ(level.GetWorldTriggerValue(1001), std::max(y, 0.0f));
    EXPECT_EQ(level.GetWorldTriggerValue(1002), std::max(-y, 0.0f));
    sawPositive |= y > 0.0f;
    sawNegative |= y < 0.0f;
  }
  EXPECT_TRUE(sawPositive && sawNegative);
  // The level outlives this local logic object, so its pointer is cleared before the test returns.
  // Without logic the triggers fall back to 0.
  level.SetLogic(nullptr);
  EXPECT_EQ(level.GetWorldTriggerValue(1001), 0.0f);
}

// The two files differ in node count, 3 for the terrain path and 2 for the navigation path, which
// shows the one that won when both are there.
TEST_F(BoatLevelTest, NavigationPathPrefersTerrainPath) {
  struct Case {
    const char* name;
    bool terrain;
    bool nav;
    size_t nodes;  // 0: no path
  } cases[] = {{"both", true, true, 3}, {"nav only", false, true, 2}, {"none", false, false, 0}};
  for (const Case& c : cases) {
    // Files from the previous case would otherwise decide this one. Removing a folder that does
    // not exist yet is no error.
    std::filesystem::remove_all(dir_.Path() / "levels");
    if (c.terrain) dir_.Write("levels/sea/terrainpath.bin", PathImage(3));
    if (c.nav) dir_.Write("levels/sea/navpath.bin", PathImage(2));
    // The capture must be in place before the level loads, since the messages are written during
    // the load.
    platform::DebugCapture capture;
    CBoatLevel& level = Load(kLevelText);
    EXPECT_TRUE(capture.Contains("Loading Nav Paths.\n")) << c.name;
    if (c.nodes == 0) {
      EXPECT_EQ(level.GetNavigationPath(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(level.GetNavigationPath(), nullptr) << c.name;
    EXPECT_EQ(level.GetNavigationPath()->NodeCount(), c.nodes) << c.name;
    EXPECT_TRUE(capture.Contains("LevelLoader: Loading Navigation Path from: levels/sea/")) << c.name;
  }
}

TEST_F(BoatLevelTest, CorruptOrUnreadablePathIsRefused) {
  std::string image = PathImage(3);
  // Half an image breaks off before the path is complete. A damaged terrain path leaves the level
  // with no path at all, even though a good second file lies beside it.
  dir_.Write("levels/sea/terrainpath.bin", image.substr(0, image.size() / 2));
  dir_.Write("levels/sea/navpath.bin", PathImage(2));
  CBoatLevel& level = Load(kLevelText);
  EXPECT_EQ(level.GetNavigationPath(), nullptr);  // no fallback to navpath.bin

  // The damaged file must go first, because a folder of the same name cannot be made over it. The
  // folder then makes a path that exists but cannot be read as a file.
  std::filesystem::remove(dir_.Path() / "levels/sea/terrainpath.bin");
  std::filesystem::create_directories(dir_.Path() / "levels/sea/terrainpath.bin");
  platform::DebugCapture capture;
  CBoatLevel& again = Load(kLevelText);
  EXPECT_EQ(again.GetNavigationPath(), nullptr);
  EXPECT_TRUE(capture.Contains("Error Loading File: 'levels/sea/terrainpath.bin'"));

  platform::DebugCapture outside;
  // Two steps up from the working folder leave the game folder, so the path is refused before a
  // file is read.
  CBoatLevel& escaped = Load("NumTerrainMeshes = 0\nAuxillaryFolder = ../../\n");
  EXPECT_EQ(escaped.GetNavigationPath(), nullptr);
  EXPECT_TRUE(outside.Contains("outside the game folder"));
}

// Neighbours are added behind what the list already holds, in the order the node names them, each
// with 0 as its second value. The entry with 7 must survive in front.
TEST_F(BoatLevelTest, NeighboursComeFromTheNodesList) {
  CBoatLevel& level = Load(kLevelText);
  CListedGraphNode a, b, c;
  a.NeighbourIds = {&c, &b};
  GraphNeighbourList out{{&a, 7}};
  level.GetNeighbours(&a, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], GraphNeighbour(&c, 0));
  EXPECT_EQ(out[2], GraphNeighbour(&b, 0));
  GraphNeighbourList route;
  ASSERT_TRUE(level.FindPath(&a, &b, &route, 100.0f, 100));
  EXPECT_EQ(route.size(), 2u);  // goal first, start last
}

}  // namespace
