/*
 * Runs the cruise game without a window on the data the build generated: levels, ships,
 * structures, guests and crew are loaded through the engine's own calls and then checked or
 * simulated. The fixture enters the built game folder, makes the world and installs the services
 * before a test loads anything. Each test then loads a level, and those with ships load them
 * afterwards. The engine reports many loading problems only as debug text, so several tests
 * capture that text from the start and search it for refusals at the end. Character types,
 * structures, interactions and splines live outside the world object, which makes the order of
 * clean-up important.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/Orientation.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/MeshTerrainServices.h"
#include "scene/SceneServices.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "people/InteractionBase.h"
#include "people/Staff.h"
#include "platform/DebugSink.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "level/BezierSpline.h"
#include "level/WeatherSystem.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/Deck.h"
#include "ship/Ship.h"
#include "ship/StructureCatalogue.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "ContentTestSupport.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"

namespace {

// "efused" leaves out the first letter so that it finds both "Refused" and "refused".
constexpr const char* kRefusals[] = {"not found", "Error Loading File", "efused", "damaged", "Missing"};

// Returns copies of the positions, column by column, so a given grid gives the same order each
// time and an index into the list always means the same cell.
std::vector<TVector> WalkableCells(const CWalkGrid& grid) {
  std::vector<TVector> cells;
  for (int32_t x = 0; x < grid.Width(); ++x) {
    for (int32_t y = 0; y < grid.Height(); ++y) {
      if (grid.At(x, y)->IsWalkable()) cells.push_back(grid.At(x, y)->Position);
    }
  }
  return cells;
}

// The generated game folder with the cruise world made through the engine's
// own calls, headless.
class ContentWorldTest : public ::testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, so it only records whether the data was built and
  // each test asserts that first. The working directory is changed before the world is made,
  // because the game's paths are relative to it.
  ContentWorldTest() {
    generated_ = !testing_support::BuiltDataFiles().empty();
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, WorldServiceFactories{});
    // The services the program installs at start for the cruise game.
    content_testing::InstallCruiseSceneServices(*world_->GetResourceRegistry());
    InstallBoatCharacterHooks();
    InstallGuestHooks();
  }
  // Users go before what they use: characters first, then the interactions, the ship and the
  // world, and last the character types and the structure catalogue. Characters are set up from a
  // pointer to their type, so freeing the types earlier could leave them pointing at released
  // memory.
  ~ContentWorldTest() override {
    characters_.clear();
    DeleteAllInteractions();
    ship_.reset();
    world_.reset();
    FreeCharacterTypes();
    FreeStructureCatalogue();
  }

  // A character of the type on the walkable deck cell at (x, y).
  template <typename Character>
  void Spawn(const CCommonCharacterAttributes* type, const TVector& at) {
    // The character joins the list only after a successful set-up; otherwise the unique_ptr
    // deletes it here. A failed assertion leaves this function but not the test that called it.
    auto character = std::make_unique<Character>();
    COrientation place;
    place.SetIdentity();
    place.position = at;
    ASSERT_TRUE(character->Setup(nullptr, type, place, false)) << type->uniqueName;
    characters_.push_back(std::move(character));
  }

  bool generated_ = false;
  // Declared before the world, the ship and the characters, so it is destroyed after them and the
  // old working directory comes back last.
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
  std::unique_ptr<CShip> ship_;
  std::vector<std::unique_ptr<CBoatCharacter>> characters_;
};

TEST_F(ContentWorldTest, SampleShipSailsAnHourWithFiftyGuestsAndAFullCrew) {
  ASSERT_TRUE(generated_);
  // Opened before anything loads, so the search at the end covers the level, the ship, the
  // characters and the whole voyage.
  platform::DebugCapture debug;
  const char* shipFile = "data/ships/smallship.ini";
  char scenario[256] = {};
  platform::GetPrivateProfileString("SHIPINFO", "ScenarioFile", "BigBoat.ini", scenario, sizeof scenario, shipFile);
  const std::string levelText = ReadSourceText(scenario);
  ASSERT_FALSE(levelText.empty()) << scenario;
  world_->LoadLevel(levelText.c_str(), 0);
  auto* level = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->GetNavigationPath(), nullptr);
  // The open sea's breeze and the windier stretch by the western islands,
  // each with its wind sequence.
  const auto& zones = level->GetWeatherSystem()->GetZones();
  ASSERT_EQ(zones.size(), 2u);
  for (const auto& zone : zones) EXPECT_NE(zone->windSequence, nullptr);
  // The smallest corner plus half the size: an axis from 560 to 830 has its centre at 695.
  auto centre = [](const TBox& box) { return box.min + box.GetSize() * 0.5f; };
  EXPECT_TRUE(zones[0]->Contains(centre(zones[1]->Bounds))) << "the stretch lies in the open sea";
  EXPECT_FALSE(zones[1]->Contains(centre(zones[0]->Bounds)));
  // A point in the inner stretch lies in both zones, so containment alone cannot choose between
  // them; the inner zone has to rank higher.
  EXPECT_GT(zones[1]->priority, zones[0]->priority);

  ship_ = std::make_unique<CShip>();
  ship_->Load(shipFile, true);
  ASSERT_EQ(ship_->GetDeckCount(), 3u);
  ASSERT_NE(ship_->GetShipMesh(), nullptr) << debug.Text();
  const std::vector<TVector> walkable = WalkableCells(ship_->GetDeck(0)->GetWalkGrid());
  // Must stop the test when it fails: the list's size is the divisor when the characters are
  // placed below, and zero would be a division by zero.
  ASSERT_GT(walkable.size(), 100u);  // the hold deck is open floor

  ReadStructureCatalogue("data/objects/buildings");
  for (const char* name : {"Disco", "FullBath", "Fountain3", "StaffInfirmary", "LargePool", "SuitePortal",
                           "ComedyClub", "Buffet", "ClothesStore", "EmployeeQuarters"})
    EXPECT_NE(FindStructureType(name), nullptr) << name;
  // The types have to be read before the spawning below, which picks guests at random from them
  // and makes one crew member for each staff type.
  LoadCharacterTypes("data/objects/people");
  ASSERT_EQ(GuestCharacterTypes().size(), 13u);
  // A fixed seed makes the random choices repeatable, so a failure can be reproduced.
  platform::SeedRandom(15);
  // Steps of 7 spread the guests out: guest 0 stands on cell 0, guest 1 on cell 7, guest 49 on
  // cell 343. The remainder wraps the index on a smaller deck, so with 101 cells guest 15 gets 105
  // - 101 = 4. The crew use steps of 11 from cell 3 in the same way.
  for (size_t i = 0; i < 50; ++i) Spawn<CGuest>(RandomGuestAttributes(), walkable[(i * 7) % walkable.size()]);
  for (size_t i = 0; i < StaffCharacterTypes().size(); ++i)
    Spawn<CStaff>(StaffCharacterTypes()[i], walkable[(i * 11 + 3) % walkable.size()]);

  level->SetShipIdle(false);
  // 3600 steps of one second make the hour. The ship's motion and the characters are advanced here
  // by hand after each world tick, as the fixture owns the characters itself.
  for (int tick = 0; tick < 3600; ++tick) {
    world_->Tick(1.0f);
    level->UpdateShipMotion(1.0f);
    for (auto& character : characters_) character->Update(1.0f);
  }
  for (const char* refusal : kRefusals) EXPECT_FALSE(debug.Contains(refusal)) << refusal << "\n" << debug.Text();
}

// The generator bakes the level's terrain under the level's own lights; the
// level hands its data folder to the terrain's set-up, which turns the
// lightmaps into corner colours: lit tops, darker sides, no white left.
TEST_F(ContentWorldTest, TheLevelsTerrainTakesItsBakedLightmaps) {
  ASSERT_TRUE(generated_);
  platform::DebugCapture debug;
  world_->LoadLevel(ReadSourceText("data/levels/cruise/BigBoat.ini").c_str(), 0);
  auto* level = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->GetTerrainInstances().empty());
  CMeshInstance& terrain = *level->GetTerrainInstances().front();
  EXPECT_TRUE(terrain.IsLightmapped());
  EXPECT_FALSE(terrain.HasFaceLightmaps()) << "the records are dropped once the colours are made";
  // A set keeps each distinct colour once, however many corners share it, which is what the two
  // checks below rely on.
  std::set<uint32_t> colours;
  for (uint32_t f = 0; f < terrain.GetMesh()->faceCount; ++f) {
    for (uint32_t c = 0; c < 3; ++c) colours.insert(terrain.GetCornerColor(f, c));
  }
  // One corner left at full white is enough to fail this, since its colour would be in the set.
  EXPECT_EQ(colours.count(0xFFFFFFFFu), 0u) << "every corner took a baked colour";
  EXPECT_GT(colours.size(), 2u) << "faces turned to and from the sun differ " << std::hex << *colours.begin();
  EXPECT_FALSE(debug.Contains("out of date")) << debug.Text();
}

// The harbour approach's spline node becomes a live spline whose box holds
// its handles too.
TEST_F(ContentWorldTest, TheLevelHoldsTheHarbourApproachAsASpline) {
  ASSERT_TRUE(generated_);
  world_->LoadLevel(ReadSourceText("data/levels/cruise/BigBoat.ini").c_str(), 0);
  // The splines are reached through a free function and not through the level. An exact count of 1
  // therefore also shows that no spline of an earlier test's world is left behind.
  ASSERT_EQ(SplineRegistry().size(), 1u);
  const CBezierSpline& spline = *SplineRegistry().front();
  EXPECT_EQ(spline.Id, 1);
  ASSERT_EQ(spline.Points.size(), 3u);
  const TBox& box = spline.Bounds;
  EXPECT_FLOAT_EQ(box.min.x, 560.0f);  // the first point's first handle
  EXPECT_FLOAT_EQ(box.max.x, 830.0f);  // the last point's second handle
}

// The level is loaded once and stays while the ships listed as Ship1 to Ship4 are loaded in turn.
TEST_F(ContentWorldTest, EveryListedShipLoadsWithAWalkGridOnEachBuildableDeck) {
  ASSERT_TRUE(generated_);
  platform::DebugCapture debug;
  world_->LoadLevel(ReadSourceText("data/levels/cruise/BigBoat.ini").c_str(), 0);
  for (int i = 1; i <= 4; ++i) {
    char file[128] = {};
    platform::GetPrivateProfileString(("Ship" + std::to_string(i)).c_str(), "ShipFile", "", file, sizeof file,
                                      "data/ships/shipinfo.ini");
    // A local ship, so each one is destroyed before the next is loaded.
    CShip ship;
    ship.Load(file, true);
    ASSERT_GE(ship.GetDeckCount(), 3u) << file;
    for (size_t d = 0; d < ship.GetDeckCount(); ++d) {
      const CDeck& deck = *ship.GetDeck(d);
      // Decks that cannot be built on, or that are marked as skipable, are not held to the minimum
      // of walkable cells.
      if (!deck.IsBuildable() || deck.IsSkipable()) continue;
      EXPECT_GT(WalkableCells(deck.GetWalkGrid()).size(), 100u) << file << " deck " << d;
    }
  }
  // The capture spans the whole loop, so one search covers the level and all four ships.
  for (const char* refusal : kRefusals) EXPECT_FALSE(debug.Contains(refusal)) << refusal << "\n" << debug.Text();
}

}  // namespace
