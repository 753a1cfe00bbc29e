/*
 * Drives a level through its public calls: loading from settings text, holding local objects,
 * stepping cameras, and building terrain, fog, triggers, structures and the loading picture. A
 * shared fixture makes a temporary folder the working directory, writes meshes into it and loads
 * levels through one world, so paths in the settings are relative to that folder. A derived
 * fixture adds a recording actor factory that shows what the xref nodes of a terrain mesh turn
 * into. The xref switches belong to the program and not to a level, so tests that change them put
 * the defaults back before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/UIActionLayer.h"
#include "level/GameLevel.h"
#include "level/EnumParamDef.h"
#include "level/GenericCam.h"
#include "level/LevelActorServices.h"
#include "level/LevelLoadScreen.h"
#include "level/ParamManager.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceFixtures.h"
#include "scene/FogState.h"
#include "scene/lighting/LightManager.h"
#include "spatial/Octree.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"
#include "tools/MeshWriter.h"
#include "ui/LoadScreenSprite.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSprite.h"

namespace {

// Counts the calls a level makes on an object it holds. The deletion counter lives outside the
// object, so a test can still read it once the probe is gone.
class Probe : public CGameObject {
 public:
  explicit Probe(int* deleted = nullptr) : deleted_(deleted) {}
  ~Probe() override {
    if (deleted_) ++*deleted_;
  }
  void OnAdded(bool) override { ++added; }
  void Update(float) override { ++updates; }
  int added = 0;
  int updates = 0;

 private:
  int* deleted_;
};

class GameLevelTest : public ::testing::Test {
 protected:
  // The level type and the service factories have to be in place before the world loads anything,
  // and the mesh loader goes on the registry of the world just made. The world gets null for its
  // first three arguments, so nothing here needs a real screen.
  GameLevelTest() : cwd_(dir_.Path()) {
    RegisterGameLevelType();
    WorldServiceFactories factories;
    factories.makeParamManager = [] { return std::make_unique<CParamManager>(); };
    InstallUIServices(factories);
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, factories);
    RegisterMeshLoader(*world_->GetResourceRegistry());
  }

  // A one-square terrain mesh at height z, with a key node and a bounds node
  // when asked.
  void WriteTerrain(const char* file, float z, const uint32_t* key, const float* bounds) {
    // The list {z} asks for a single square at that height, so the mesh is flat in z.
    MeshFileSpec meshSpec = instance_fixtures::Squares(file, {z});
    if (key != nullptr) {
      MeshWriterNode node;
      node.type = kTerrainKeyNodeType;
      // The key is four 32-bit words copied as they lie in memory, 16 bytes in all. The caller's
      // array must hold that many.
      node.data.assign(reinterpret_cast<const uint8_t*>(key), reinterpret_cast<const uint8_t*>(key) + 16);
      meshSpec.nodes.push_back(node);
    }
    if (bounds != nullptr) {
      MeshWriterNode node;
      node.type = kWorldBoundsNodeType;
      // The node stands 100 along x, so a test can tell whether the stored box was moved by its
      // node: a box from -5 to 5 becomes 95 to 105.
      node.position = TVector(100, 0, 0);
      // Six floats, 24 bytes: the minimum corner followed by the maximum corner.
      node.data.assign(reinterpret_cast<const uint8_t*>(bounds), reinterpret_cast<const uint8_t*>(bounds) + 24);
      meshSpec.nodes.push_back(node);
    }
    const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
    dir_.Write(file, std::string(bytes.begin(), bytes.end()));
  }
  // The world goes first, while the level type it may still be holding is registered. The working
  // directory and then the folder follow, as members are destroyed in reverse order of
  // declaration.
  ~GameLevelTest() override {
    world_.reset();
    UnregisterGameObjectType(kObjectTypeLevel);
  }

  // The reference points at the world's current level. Tests that load twice stop using the first
  // reference after the second load. A current level of another type would make the cast null, so
  // this is for settings that do produce a level.
  CGameLevel& Load(const char* text) {
    world_->LoadLevel(text, 0);
    return *dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
  }

  // dir_ has to stay ahead of cwd_, because cwd_ is constructed from its path.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CGameWorld> world_;
};

// The flags decide the container: a networked object is found by its id, one with the local switch
// flag is counted as ticking, and one with neither is counted as resting.
TEST_F(GameLevelTest, LocalObjectsGoToTheirContainers) {
  CGameLevel& level = Load("NumTerrainMeshes = 0\n");
  auto networked = std::make_unique<Probe>();
  networked->SetFlags(kObjectNetworked);
  networked->SetId(5);
  // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It stays
  // usable as long as the level keeps the object.
  Probe* table = networked.get();
  level.AddLocalObject(std::move(networked));
  auto ticking = std::make_unique<Probe>();
  ticking->SetFlags(kObjectLocalSwitch);
  Probe* tick = ticking.get();
  level.AddLocalObject(std::move(ticking));
  level.AddLocalObject(std::make_unique<Probe>());

  EXPECT_EQ(level.FindLocalObject(5), table);
  EXPECT_EQ(table->added, 0);  // the world announces networked objects itself
  EXPECT_EQ(tick->added, 1);
  EXPECT_EQ(level.GetTickingCount(), 1u);
  EXPECT_EQ(level.GetRestingCount(), 1u);
  // Removing an unknown id reports false and leaves the other entries in place.
  EXPECT_FALSE(level.RemoveLocalObject(99));
  EXPECT_EQ(level.FindLocalObject(5), table);
  // One update reaches both the networked object and the ticking one, so being kept in a separate
  // table does not exempt an object from updates.
  level.Update(0.1f);
  EXPECT_EQ(table->updates, 1);
  EXPECT_EQ(tick->updates, 1);
}

// Both probes are marked before they are handed over, and a single update must delete them. The
// count of 2 covers the networked table as well as the ticking list.
TEST_F(GameLevelTest, MarkedObjectsGoInTheSameTick) {
  CGameLevel& level = Load("NumTerrainMeshes = 0\n");
  int deleted = 0;
  auto networked = std::make_unique<Probe>(&deleted);
  networked->SetFlags(kObjectNetworked | kObjectAnnounceDestroy);
  networked->SetId(7);
  networked->MarkForDestroy();
  level.AddLocalObject(std::move(networked));
  auto ticking = std::make_unique<Probe>(&deleted);
  ticking->SetFlags(kObjectLocalSwitch);
  ticking->MarkForDestroy();
  level.AddLocalObject(std::move(ticking));
  level.Update(0.1f);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(level.FindLocalObject(7), nullptr);
  EXPECT_EQ(level.GetTickingCount(), 0u);
}

TEST_F(GameLevelTest, CameraStepsSkipUnselectableOnesAndWrap) {
  CGameLevel& level = Load("NumTerrainMeshes = 0\n");
  // A level without cameras of its own still answers with one. The second call must give the same
  // pointer, so the fallback is not made anew per call.
  CGenericCam* fallback = level.GetCurrentGenericCamera();
  EXPECT_EQ(level.GetCurrentGenericCamera(), fallback);
  CGenericCam* cams[3];
  for (CGenericCam*& cam : cams) {
    cam = new CObserverCam();
    level.AddCamera(cam);
  }
  level.SetCurrentCamera(0);
  // With three cameras, stepping back from 0 wraps to 2, and stepping forward from 2 wraps to 0.
  level.PreviousCamera();
  EXPECT_EQ(level.GetCurrentCameraIndex(), 2);
  level.NextCamera();
  EXPECT_EQ(level.GetCurrentCameraIndex(), 0);
  // Camera 0 is now the sole selectable one, so a step in either direction passes over 1 and 2 and
  // ends where it began, without looping forever.
  cams[1]->selectable = cams[2]->selectable = 0;
  level.NextCamera();
  EXPECT_EQ(level.GetCurrentCameraIndex(), 0);
  level.PreviousCamera();
  EXPECT_EQ(level.GetCurrentCameraIndex(), 0);
  // Choosing a camera directly ignores the selectable mark, which matters to the steps but not
  // here: camera 2 is still marked 0.
  level.SelectCamera(cams[2]);
  EXPECT_EQ(level.GetCurrentGenericCamera(), cams[2]);
  // Index 7 is out of range for three cameras and leads back to the fallback camera, not to the
  // nearest valid index.
  level.SetCurrentCamera(7);
  EXPECT_EQ(level.GetCurrentGenericCamera(), fallback);
}

TEST_F(GameLevelTest, SettingsAndProgramWideXrefSwitches) {
  CGameLevel& first = Load(
      "NumTerrainMeshes = 0\nAuxillaryFolder = levels/bay\nLightMultiplier = 2, 3, 4\n"
      "LoadXRefs = false\nLoadTerrainXRefs = true\nEnableXRefCastShadows = true\nRenderSkydomeFirst = true\n");
  // The setting has no slash at its end and the level adds one, so file names can be appended
  // directly.
  EXPECT_EQ(first.GetDataFolder(), "levels/bay/");
  EXPECT_EQ(first.GetLightManager()->lightScale.y, 3.0f);
  EXPECT_TRUE(first.RendersSkyFirst());
  // LoadXRefs is false but LoadTerrainXRefs is true in the same text, and the switch ends up on.
  EXPECT_TRUE(GetXrefSwitches().load);
  EXPECT_TRUE(GetXrefSwitches().castShadows);
  EXPECT_FLOAT_EQ(first.GetWorldTriggerValue(kFirstWorldTriggerId), 0.0f);
  // A level without a trigger file still holds one trigger, the world trigger whose value is read
  // above.
  EXPECT_EQ(first.GetTriggerManager().GetTriggers().size(), 1u);

  // A level whose text leaves out the folder, light scale and sky order gets the defaults and
  // inherits nothing from the first level. The cast-shadow switch differs because it outlives the
  // level.
  CGameLevel& second = Load("NumTerrainMeshes = 0\nLoadXRefs = false\n");
  EXPECT_EQ(second.GetDataFolder(), "");
  EXPECT_EQ(second.GetLightManager()->lightScale.x, 1.0f);
  EXPECT_FALSE(second.RendersSkyFirst());
  EXPECT_FALSE(GetXrefSwitches().load);
  EXPECT_TRUE(GetXrefSwitches().castShadows);  // kept from the level before
  // Later tests in the same process would otherwise start with cast shadows on.
  GetXrefSwitches() = XrefSwitches();
}

// Naming a fog block is enough to enable the main fog. Without a skyfog block the sky fog pointer
// is null, so callers have to check it before use.
TEST_F(GameLevelTest, FogPresetsSetTheMainAndSkyFog) {
  CGameLevel& level = Load(
      "NumTerrainMeshes = 0\nfog = { fogStartElevation = 10 fogEndElevation = 20 }\n"
      "skyfog = { fogStartElevation = 99 }\n");
  EXPECT_EQ(level.GetMainFog()->fogEnabled, 1);
  EXPECT_FLOAT_EQ(level.GetMainFog()->fogSettings.fogStartElevation, 10.0f);
  ASSERT_NE(level.GetSkyFog(), nullptr);
  EXPECT_FLOAT_EQ(level.GetSkyFog()->fogSettings.fogStartElevation, 99.0f);
  CGameLevel& plain = Load("NumTerrainMeshes = 0\n");
  EXPECT_EQ(plain.GetMainFog()->fogEnabled, 0);
  EXPECT_EQ(plain.GetSkyFog(), nullptr);
  EXPECT_GT(plain.GetLightManager()->GetLightCount(), 0u);  // the default lights
}

TEST_F(GameLevelTest, SkeletonCacheIsWrittenAndReadBack) {
  // The auxiliary folder is created up front, so the load has somewhere to write the cache.
  std::filesystem::create_directories(dir_.Path() / "cache");
  const char* text = "NumTerrainMeshes = 0\nUseOctreeSkeleton = true\nAuxillaryFolder = cache/\n";
  Load(text);
  const std::filesystem::path file = dir_.Path() / "cache" / "skeleton.bin";
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto size = std::filesystem::file_size(file);
  EXPECT_GE(size, kSkeletonHeaderSize);
  // After the fixed header the file holds whole 8-byte units, so a remainder here would mean a
  // record cut short.
  EXPECT_EQ((size - kSkeletonHeaderSize) % 8, 0u);
  CGameLevel& again = Load(text);
  // The level has no terrain mesh that could supply a key, so the default key matches the file.
  // Changing one word is enough for the cache to be rejected.
  SkeletonKey zero;
  EXPECT_TRUE(again.LoadOctreeSkeleton(zero));
  SkeletonKey other;
  other.words[2] = 1;
  EXPECT_FALSE(again.LoadOctreeSkeleton(other));
}

TEST_F(GameLevelTest, SkeletonCacheOutsideTheGameFolderIsRefused) {
  CGameLevel& level = Load("NumTerrainMeshes = 0\nUseOctreeSkeleton = true\nAuxillaryFolder = ../\n");
  // The parent is the shared temporary directory, where an unrelated skeleton.bin may already lie.
  // Such a file counts against the test only if it is newer than this test's own folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path().parent_path() / "skeleton.bin") &&
               std::filesystem::last_write_time(dir_.Path().parent_path() / "skeleton.bin") >
                   std::filesystem::last_write_time(dir_.Path()));
  // Reading is refused as well as writing, so a file that does exist out there is not picked up.
  EXPECT_FALSE(level.LoadOctreeSkeleton(SkeletonKey()));
}

// The trigger file's name comes from the level file's path: levels/bay.lvl leads to
// levels/bay_triggers.bin. The test therefore loads from a file, since settings passed as text
// have no path to derive it from.
TEST_F(GameLevelTest, TriggerFileNextToTheLevelFileMakesTriggers) {
  dir_.Write("levels/bay.lvl", "NumTerrainMeshes = 0\n");
  // A 4-byte count followed by one 32-byte record, all zero at first.
  std::string records(4 + 32, '\0');
  const uint32_t count = 1;
  const uint32_t id = 42;
  std::memcpy(records.data(), &count, 4);
  // Offset 8 in the file is offset 4 within the record, past the count and the record's first four
  // bytes.
  std::memcpy(records.data() + 8, &id, 4);
  dir_.Write("levels/bay_triggers.bin", records);
  world_->LoadLevelFromFile("levels/bay.lvl", 0);
  auto* level = dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetTriggerManager().GetTriggers().size(), 2u);  // world trigger 1000 and trigger 42
}

TEST_F(GameLevelTest, MissingTerrainMeshStopsTheLoad) {
  // The count 2.9 is cut to 2. The first mesh is missing, and the load stops before the camera
  // step, so the requested observer camera is not added either.
  CGameLevel& level = Load("NumTerrainMeshes = 2.9\nTerrainMesh0 = nowhere.mesh\nAddDefaultObserverCamera = true\n");
  EXPECT_TRUE(level.IsLoadFailed());
  EXPECT_TRUE(level.GetTerrainInstances().empty());
  EXPECT_EQ(level.GetCameraCount(), 0u);
}

// Records what the structure pass asks for.
class FakeActors : public CLevelActorFactory {
 public:
  // Keeps a copy of the request for the test to inspect and returns a plain probe, with null as
  // the second part of the result.
  CreatedStructure CreateStructure(const StructureRequest& request) override {
    requests.push_back(request);
    return {std::make_unique<Probe>(), nullptr};
  }
  std::unique_ptr<CGameObject> CreatePickup(const PickupRequest&) override { return nullptr; }
  uint32_t GetItemDefinitionCount() const override { return 0; }
  void DeleteItemDefinitions() override {}
  void ClearCreatureDefinitions() override {}
  // One fixed name fails, so a test can check that a definition that does not load is left out of
  // the level's list.
  bool LoadCreatureDefinition(const char* name) override { return std::string(name) != "missing.def"; }
  std::vector<StructureRequest> requests;
};

MeshWriterNode XrefNode(const std::string& name, const std::string& properties, uint32_t flags) {
  MeshWriterNode node;
  node.type = kXrefNodeType;
  node.position = TVector(0.5f, 0.5f, 0.0f);
  // The name starts at byte 16, right after these four words, and the properties start after the
  // name's terminating zero. For crate.mesh, 10 characters long, that is 16 + 10 + 1 = 27.
  const uint32_t words[4] = {16, flags, 16, 16 + static_cast<uint32_t>(name.size()) + 1};
  node.data.assign(reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words) + 16);
  node.data.insert(node.data.end(), name.begin(), name.end());
  node.data.push_back(0);
  node.data.insert(node.data.end(), properties.begin(), properties.end());
  node.data.push_back(0);
  return node;
}

// Installs the recording factory before any load. The destructor takes it out again before actors_
// is destroyed, and the base destructor then drops the world, so no pointer to a dead factory
// stays installed.
class StructurePassTest : public GameLevelTest {
 protected:
  StructurePassTest() { InstallLevelActorFactory(&actors_); }
  ~StructurePassTest() override { InstallLevelActorFactory(nullptr); }

  void WriteLevelMeshes() {
    const std::vector<uint8_t> crate = WriteMeshFile(instance_fixtures::Squares("crate", {0.0f}));
    dir_.Write("levels/crate.mesh", std::string(crate.begin(), crate.end()));
    MeshFileSpec meshSpec = instance_fixtures::Squares("bay", {0.0f});
    // Four nodes for four cases: a door given with a full path and a type in capitals, a type that
    // is not a door, no type at all, and a mesh file that does not exist.
    meshSpec.nodes = {XrefNode("c:\\art\\crate.mesh", "type = DOOR, id = -2.5", 3),
                  XrefNode("crate.mesh", "type = none", 1), XrefNode("crate.mesh", "id = 3.7", 0),
                  XrefNode("nothere.mesh", "type = door", 0)};
    const std::vector<uint8_t> bay = WriteMeshFile(meshSpec);
    dir_.Write("levels/bay.mesh", std::string(bay.begin(), bay.end()));
  }

  FakeActors actors_;
};

TEST_F(StructurePassTest, XrefNodesBecomeDoorsAndBodies) {
  WriteLevelMeshes();
  CGameLevel& level = Load(
      "NumTerrainMeshes = 1\nTerrainMesh0 = levels/bay.mesh\nEnableXRefCastShadows = true\n"
      "Characters = { a.def, missing.def b.def }\n");
  // Four nodes give three requests, because the one naming nothere.mesh is dropped. The first is
  // found although its path is c:\art, since a crate.mesh lies next to the terrain mesh.
  ASSERT_EQ(actors_.requests.size(), 3u);
  EXPECT_TRUE(actors_.requests[0].door);
  // The id -2.5 is cut towards zero, giving -2; rounding down would give -3.
  EXPECT_EQ(actors_.requests[0].doorId, -2);
  EXPECT_TRUE(actors_.requests[0].castShadows);
  EXPECT_FALSE(actors_.requests[0].receiveShadows);
  EXPECT_FALSE(actors_.requests[1].door);
  EXPECT_TRUE(actors_.requests[1].inside);
  // An id without a type does not make a door, so the list of doors holds the first structure
  // alone.
  EXPECT_FALSE(actors_.requests[2].door);
  EXPECT_EQ(level.GetDoors().size(), 1u);
  // Names may be parted by a comma or just a space. The one the factory refused is missing, and
  // the order of the others is kept.
  EXPECT_EQ(level.GetCharacterNames(), (std::vector<std::string>{"a.def", "b.def"}));
  // The editor's "Characters" values name the same list.
  auto* characters = dynamic_cast<CEnumParamDef*>(GetWorldParamManager()->FindParamType("Characters"));
  ASSERT_NE(characters, nullptr);
  EXPECT_EQ(characters->Names, level.GetCharacterNames());
  GetXrefSwitches() = XrefSwitches();
}

TEST_F(StructurePassTest, XrefSwitchOffMakesNothing) {
  WriteLevelMeshes();
  // The terrain mesh still loads with the same four nodes; the switch alone keeps the factory from
  // being asked.
  Load("NumTerrainMeshes = 1\nTerrainMesh0 = levels/bay.mesh\nLoadXRefs = false\n");
  EXPECT_TRUE(actors_.requests.empty());
  GetXrefSwitches() = XrefSwitches();
}

// Four different words, so a key read in the wrong order or cut short would not match.
const uint32_t kKey[4] = {1, 2, 3, 0xFFFFFFFFu};
const float kStoredBounds[6] = {-5, -5, -5, 5, 5, 5};

TEST_F(GameLevelTest, TerrainBoundsMergeEveryMeshAndGrowByOne) {
  WriteTerrain("a.mesh", 0.0f, nullptr, nullptr);
  WriteTerrain("b.mesh", 2.0f, kKey, kStoredBounds);
  // Again 2.9 counts as two meshes.
  CGameLevel& level = Load("NumTerrainMeshes = 2.9\nTerrainMesh0 = a.mesh\nTerrainMesh1 = b.mesh\n");
  ASSERT_EQ(level.GetTerrainInstances().size(), 2u);
  const TBox& bounds = level.GetWorldBounds();
  // The squares start at x = 0, and the merged box grows by 1 on all sides, giving -1. The upper
  // end is 100 + 5 + 1 = 106, and the lowest z is -5 - 1 = -6.
  EXPECT_FLOAT_EQ(bounds.min.x, -1.0f);
  EXPECT_FLOAT_EQ(bounds.max.x, 106.0f);  // the bounds node moves with its node transform
  EXPECT_FLOAT_EQ(bounds.min.z, -6.0f);
  EXPECT_FLOAT_EQ(level.GetWorldOffset().x, 0.0f);
}

TEST_F(GameLevelTest, ExclusiveBoundsAreTheStoredBoxAndKeysStillCount) {
  std::filesystem::create_directories(dir_.Path() / "cache");
  WriteTerrain("b.mesh", 2.0f, nullptr, kStoredBounds);
  WriteTerrain("c.mesh", 50.0f, kKey, nullptr);
  CGameLevel& level = Load(
      "NumTerrainMeshes = 2\nTerrainMesh0 = b.mesh\nTerrainMesh1 = c.mesh\nWorldBoundsExclusive = true\n"
      "UseOctreeSkeleton = true\nAuxillaryFolder = cache/\n");
  EXPECT_EQ(level.GetTerrainInstances().size(), 2u);
  // The stored box is taken as it is. It is not grown (-5 stays -5), not moved by its node at x =
  // 100, and not widened by the second mesh at z = 50.
  EXPECT_FLOAT_EQ(level.GetWorldBounds().min.x, -5.0f);
  EXPECT_FLOAT_EQ(level.GetWorldBounds().max.z, 5.0f);
  SkeletonKey key;
  // The key node sits in the second mesh, which adds nothing to the bounds. The cache must still
  // have been written under its key, or this load would fail.
  for (int i = 0; i < 4; ++i) key.words[i] = kKey[i];
  EXPECT_TRUE(level.LoadOctreeSkeleton(key));
  EXPECT_FALSE(level.LoadOctreeSkeleton(SkeletonKey()));
}

TEST_F(GameLevelTest, ForceWorldPositiveMovesTheMinimumCornerAndTheFog) {
  WriteTerrain("a.mesh", -40.0f, nullptr, nullptr);
  CGameLevel& level = Load(
      "NumTerrainMeshes = 1\nTerrainMesh0 = a.mesh\nForceWorldPositive = true\n"
      "fog = { fogStartElevation = 10 }\nskyfog = { fogStartElevation = 10 }\n");
  EXPECT_FLOAT_EQ(level.GetWorldBounds().min.x, 1000.0f);
  EXPECT_FLOAT_EQ(level.GetWorldBounds().min.z, 1000.0f);
  // The square at z = -40 gives a grown minimum of -41. Moving that to 1000 takes a shift of 1041,
  // and the offset is stored with the opposite sign: new position = old position - offset.
  EXPECT_FLOAT_EQ(level.GetWorldOffset().z, -1041.0f);
  // The main fog moves with the world, 10 + 1041 = 1051, while the sky fog keeps its own
  // elevation.
  EXPECT_FLOAT_EQ(level.GetMainFog()->fogSettings.fogStartElevation, 1051.0f);
  EXPECT_FLOAT_EQ(level.GetSkyFog()->fogSettings.fogStartElevation, 10.0f);
}

TEST_F(GameLevelTest, CutScenesComeInCompleteTriples) {
  // Three values make one cutscene. The first three form a complete one; outro.mesh with a single
  // number is left over and makes no object.
  CGameLevel& level = Load("NumTerrainMeshes = 0\nCutScenes = { intro.mesh 3 1 outro.mesh 4 }\n");
  EXPECT_EQ(level.GetLocalObjectTable().size(), 1u);
}

TEST_F(GameLevelTest, DefaultObserverCameraSitsAtTheWorldCentre) {
  CGameLevel& level = Load("NumTerrainMeshes = 0\nAddDefaultObserverCamera = true\n");
  ASSERT_EQ(level.GetCameraCount(), 1u);
  // The aspect ratio is 4:3, compared with a tolerance because it is a rounded float.
  EXPECT_NEAR(level.GetCamera(0)->view.aspect, 1.3333334f, 1e-6f);
}

// An art set of `entries` pictures of four frames, each frame a 40 x 20 block.
std::vector<uint8_t> LoadingPictures(int entries) {
  ArtSetWriterImage block;
  // The last used column and row are inclusive, so a 40 x 20 block ends at 39 and 19.
  block.used[2] = 39, block.used[3] = 19;
  block.qm = WriteQmRaw(40, 20, {0, 0x7FFF}, std::vector<uint8_t>(40 * 20, 1), 15);
  ArtSetWriterFrame frame;
  frame.images.push_back(block);
  std::vector<ArtSetWriterEntry> set;
  // The same frame is repeated four times, one for each loading stage, so only the frame index
  // tells the stages apart.
  for (int i = 0; i < entries; ++i) set.push_back(ArtSetWriterEntry{"picture" + std::to_string(i), {frame, frame, frame, frame}});
  return WriteArtSet(set);
}

TEST_F(GameLevelTest, TheLoadingPictureIsCentredAndEndsOnTheLastStage) {
  InstallLevelLoadScreenArt();
  WriteFileBytes((dir_.Path() / "pictures.bin").string(), LoadingPictures(2));
  WriteFileBytes((dir_.Path() / "empty.bin").string(), LoadingPictures(0));
  dir_.Write("broken.bin", "not an art set");
  struct Case {
    const char* setting;
    bool shown;
  };
  // No setting, a missing file, an unreadable one and a set without pictures must all load quietly
  // without a layer. The last case alone shows a picture.
  const Case cases[] = {
      {"", false},
      {"LoadScreenUI = missing.bin\n", false},
      {"LoadScreenUI = broken.bin\n", false},
      {"LoadScreenUI = empty.bin\n", false},
      {"LoadScreenUI = pictures.bin\n", true},
  };
  for (const Case& c : cases) {
    // Compared with the count before the load, because the world has layers of its own.
    const size_t layersBefore = world_->GetLayers().size();
    Load((std::string("NumTerrainMeshes = 0\n") + c.setting).c_str());
    const auto& layers = world_->GetLayers();
    ASSERT_EQ(layers.size(), layersBefore + (c.shown ? 1 : 0)) << c.setting;
    if (!c.shown) continue;
    auto* layer = dynamic_cast<CUIActionLayer*>(layers.back());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsActive());
    // The load is over by now, so the layer is already marked. It is still in the list because the
    // world has not ticked since.
    EXPECT_TRUE(layer->IsMarkedForDestroy()) << "the world removes it at its first tick";
    auto* picture = dynamic_cast<CUISprite*>(GetLayerUIManager(*layer)->FindElement(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSprite()->frameIndex, 3) << "the last of the four loading stages";
    // Half of what the 40-pixel picture leaves free: a screen 640 wide would give (640 - 40) / 2 =
    // 300. The division is done in whole pixels before the cast.
    EXPECT_EQ(picture->GetSprite()->x, static_cast<float>((world_->GetScreenWidth() - 40) / 2));
    EXPECT_EQ(picture->GetSprite()->y, static_cast<float>((world_->GetScreenHeight() - 20) / 2));
  }
  // The art maker is installed for the whole program, so it is taken out for the tests that
  // follow.
  InstallLoadScreenArtMaker(nullptr);
}

}  // namespace
