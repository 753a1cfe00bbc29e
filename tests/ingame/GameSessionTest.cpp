/*
 * Starts, saves, loads and plays whole games in a temporary game folder and checks the result from
 * outside, mostly by comparing the bytes of save files. The fixture makes the folder the working
 * directory and builds a world in it. A test then calls Start for a game and hands the same world
 * to SaveWholeGame and LoadWholeGame. The running logic is also reachable process-wide through
 * GetIngameLogic, so a test that loads successfully fetches it anew instead of keeping the old
 * pointer. Two tests fork: one to kill a process in mid-save, one to play twice from the same
 * state.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "framework/SessionManager.h"
#include "ingame/GameSession.h"
#include "ingame/IngameLogic.h"
#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "ship/GuestRoom.h"
#include "platform/InputState.h"
#include "tools/MeshWriter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "platform/Random.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/StructureCatalogue.h"
#include "support/TempDir.h"

namespace {

// Each entry reads "caption: text". It stands at file scope because RecordNotice is a plain
// function with no fixture to reach, so the constructor has to clear what an earlier test left.
std::vector<std::string> g_notices;
void RecordNotice(const char* caption, const char* text) { g_notices.push_back(std::string(caption) + ": " + text); }

// Binary mode keeps the bytes as they are for comparing. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path is relative, so this counts in the fixture's temporary folder and must run while the
// fixture lives. A name that consists of the suffix alone does not count.
size_t SavingLeftovers() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("data/savedgames")) {
    const std::string name = entry.path().filename().string();
    if (name.size() > std::strlen(kSavingSuffix) && name.ends_with(kSavingSuffix)) ++count;
  }
  return count;
}

class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() : cwd_(dir_.Path()) {
    g_notices.clear();
    // The hook outlives the test object, so the destructor takes it out again.
    InstallLoadFailureNotice(RecordNotice);
    dir_.Write("BigBoat.ini", "NumTerrainMeshes = 0\n");
    // The file is there for the sake of its folder: SavingLeftovers iterates data/savedgames and
    // would throw if it were missing.
    dir_.Write("data/savedgames/.keep", "");
    MakeWorld();
  }
  ~GameSessionTest() override {
    // Left to the member destructors, the world would go after the hook is removed; here it goes
    // while the hook still stands.
    world_.reset();
    InstallLoadFailureNotice(nullptr);
  }

  // The three values are ones the tests can look for in the level afterwards. The world holds the
  // returned logic as a layer, so the caller must not delete it, and a later Start or successful
  // load ends it.
  CIngameLogic* Start() {
    NewGameRequest request;
    request.shipSize = 2;
    request.routeNumber = 5;
    request.challengeLevel = 3;
    return StartNewGame(*world_, request);
  }
  // Null when no level is loaded, as well as when the level is of another type.
  CBoatLevel* Level() { return dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel()); }
  // One square, enough for a character's collider.
  void WritePersonMesh(const char* file = "peep.mesh") {
    // The two triangles share the diagonal from corner 0 to corner 2. The file name must match
    // where the character type looks: the default suits a type made in the test with meshPath
    // peep.mesh, while types read from data/objects/people need the file beside their ini.
    InstallBoatCharacterHooks();
    MeshFileSpec mesh;
    mesh.name = "peep.mesh";
    mesh.vertexCount = 4;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    const std::vector<uint8_t> bytes = WriteMeshFile(mesh);
    dir_.Write(file, std::string(bytes.begin(), bytes.end()));
  }
  // The old world is destroyed before the new one is constructed, so the two never exist together;
  // assigning alone would overlap them. The mesh loader belongs to the world's own resource
  // registry and has to be registered for each new world.
  void MakeWorld() {
    world_.reset();
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*world_->GetResourceRegistry());
    InstallMeshInstanceServices();
  }

  // Order matters: cwd_ is built from dir_, and destruction runs backwards, so the working
  // directory is released before the folder it points at goes.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
};

TEST_F(GameSessionTest, NewGameRunsTheLogicDockedInTheLevel) {
  CIngameLogic* logic = Start();
  ASSERT_NE(logic, nullptr);
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(Level()->GetLogic(), logic);
  EXPECT_EQ(GetIngameLogic(), logic);
  EXPECT_EQ(world_->GetLayers().back(), logic);
  EXPECT_EQ(logic->Voyage().state, static_cast<uint32_t>(CVoyage::kDocked));
  EXPECT_EQ(Level()->shipSize, 2u);
  EXPECT_EQ(Level()->challengeLevel, 3);
  ASSERT_NE(world_->GetSessionManager(), nullptr);
  EXPECT_NE(world_->GetSessionManager()->GetLocalPlayer(), nullptr);
}

TEST_F(GameSessionTest, SaveLoadSaveGivesTheSameBytes) {
  CIngameLogic* logic = Start();
  ASSERT_NE(logic, nullptr);
  logic->AddPatient(17);
  // Patient and cash give the save something of its own to carry. The checks after the load make
  // sure the state really came back, since two equal files alone could both lack it.
  logic->Profile().cash = 4321.0;
  ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/one.sav"));
  ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/one.sav"));
  CIngameLogic* loaded = GetIngameLogic();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Patients(), (std::vector<uint32_t>{17}));
  EXPECT_EQ(Level()->routeNumber, 5u);
  EXPECT_EQ(Level()->challengeLevel, 3);
  ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/two.sav"));
  EXPECT_EQ(ReadWhole("data/savedgames/one.sav"), ReadWhole("data/savedgames/two.sav"));
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(GameSessionTest, BrokenSaveKeepsTheRunningGameAndTellsThePlayer) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/one.sav"));
  const std::string whole = ReadWhole("data/savedgames/one.sav");
  // The zeros are appended as characters because a literal would end at the first one. The second
  // zero closes an empty name, the place where far.sav below puts a path.
  const std::string magicAndName = std::string("QM_SOLVANTIS") + '\0' + '\0';
  // One cut falls three bytes after the header, at 12 + 2 + 3 = 17 bytes, the other just before
  // the last byte, when nearly everything has been read.
  for (size_t size : {magicAndName.size() + 3, whole.size() - 1}) {
    dir_.Write("data/savedgames/cut.sav", whole.substr(0, size));
    CIngameLogic* logic = Start();
    ASSERT_NE(logic, nullptr);
    logic->AddPatient(42);
    logic->Profile().cash = 777.0;
    ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/before.sav"));
    g_notices.clear();
    EXPECT_FALSE(LoadWholeGame(*world_, "data/savedgames/cut.sav")) << size;
    // Compared by content, not by pointer: the logic is fetched again, and the saves made before
    // and after the failed load must match byte for byte.
    ASSERT_NE(GetIngameLogic(), nullptr) << size;
    EXPECT_EQ(GetIngameLogic()->Patients(), std::vector<uint32_t>{42}) << size;
    ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/after.sav"));
    EXPECT_EQ(ReadWhole("data/savedgames/after.sav"), ReadWhole("data/savedgames/before.sav")) << size;
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], std::string(kLoadFailedCaption) + ": " + kLoadFailedText);
  }
  // Without a game before, nothing of a broken file stays.
  world_->UnloadLevel(false);
  // cut.sav still holds the last round's content, the whole save less one byte.
  EXPECT_FALSE(LoadWholeGame(*world_, "data/savedgames/cut.sav"));
  EXPECT_EQ(GetIngameLogic(), nullptr);
  // Not a saved game at all, or one that names a ship outside the game folder:
  // the running game goes on.
  dir_.Write("data/savedgames/other.sav", "QM_SOLVANTISX");
  dir_.Write("data/savedgames/far.sav", std::string("QM_SOLVANTIS") + '\0' + "/etc/ship.ini" + '\0');
  // none.sav is never written, so it stands for a missing file. Here the very same logic object
  // must survive, a stricter check than the one for the cut files.
  for (const char* file : {"data/savedgames/other.sav", "data/savedgames/far.sav", "data/savedgames/none.sav"}) {
    CIngameLogic* logic = Start();
    EXPECT_FALSE(LoadWholeGame(*world_, file)) << file;
    EXPECT_EQ(GetIngameLogic(), logic) << file;
  }
}

// What a game holds beside the world, counted after the world's next pass,
// when the layers of a game that ended are gone.
struct GameTables {
  // Counts and distinct names are kept apart to expose double reading: the one Cafe entry read
  // twice would give 2 types but 1 name.
  size_t structureTypes = 0;
  size_t structureNames = 0;  // distinct
  size_t characterTypes = 0;
  size_t characterNames = 0;  // distinct
  size_t logicLayers = 0;
  bool operator==(const GameTables&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show both sides when a
// comparison fails.
void PrintTo(const GameTables& tables, std::ostream* out) {
  *out << "structures " << tables.structureTypes << " (" << tables.structureNames << " names), characters "
       << tables.characterTypes << " (" << tables.characterNames << " names), logic layers " << tables.logicLayers;
}

GameTables CountGameTables(CGameWorld& world) {
  world.Tick(0.033f);
  GameTables tables;
  std::set<std::string> names;
  for (const CCommonStructureAttributes* type : GetAllStructureTypes()) names.insert(type->UniqueName);
  tables.structureTypes = GetAllStructureTypes().size();
  tables.structureNames = names.size();
  names.clear();
  for (const CCommonCharacterAttributes* type : AllCharacterTypes()) names.insert(type->uniqueName);
  tables.characterTypes = AllCharacterTypes().size();
  tables.characterNames = names.size();
  // The comparison adds 1 for a layer that is a CIngameLogic and 0 for any other.
  for (CGameActionLayer* layer : world.GetLayers()) tables.logicLayers += dynamic_cast<CIngameLogic*>(layer) != nullptr;
  return tables;
}

// Starting or loading a game over a running one ends that one first: the
// catalogue and the character types are read once, one logic runs, and the
// old game's guests, which point into the old types, go before them.
TEST_F(GameSessionTest, AGameOverARunningOneHoldsWhatAFreshLoadHolds) {
  dir_.Write("data/objects/buildings/Bars.ini", "[BarTypes]\nCafe = 1\n[Cafe]\nUniqueName = Cafe\n");
  dir_.Write("data/objects/people/Guests.ini", "[GuestTypes]\nG =\n[G]\nUniqueName = Tourist\nMeshName = peep.mesh\n");
  dir_.Write("data/objects/people/Staff.ini", "[StaffTypes]\nS =\n[S]\nUniqueName = Maid\nMeshName = peep.mesh\n");
  WritePersonMesh("data/objects/people/peep.mesh");
  enum class Step { kStart, kLoad };
  const auto startWithGuest = [this]() {
    CIngameLogic* logic = Start();
    if (logic != nullptr && !GuestCharacterTypes().empty()) {
      GuestCharacterTypes()[0]->CreateCharacter(logic, COrientation());
    }
    return logic;
  };
  // The saved game has no guest: one on this shipless test level could not be read back.
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/one.sav"));
  // A load into a world without a game, as the front end makes one.
  MakeWorld();
  // The Start above has already filled both process-wide tables. Emptying them makes the following
  // load a true first read, the measure for all the cases.
  FreeStructureCatalogue();
  FreeCharacterTypes();
  ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/one.sav"));
  const GameTables fresh = CountGameTables(*world_);
  // One structure (Cafe), two characters (Tourist and Maid) and one logic layer.
  ASSERT_EQ(fresh, (GameTables{1, 1, 2, 2, 1}));

  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"loading once", {Step::kLoad}},
      {"loading twice", {Step::kLoad, Step::kLoad}},
      {"starting again", {Step::kStart}},
      {"starting twice", {Step::kStart, Step::kStart}},
      {"loading, then starting", {Step::kLoad, Step::kStart}},
  };
  for (const Case& c : cases) {
    // The world is new for each case, but the type tables are not emptied here, so a case also
    // starts with what the one before it left there.
    MakeWorld();
    ASSERT_NE(startWithGuest(), nullptr) << c.name;
    for (Step step : c.steps) {
      if (step == Step::kLoad) {
        ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/one.sav")) << c.name;
      } else {
        ASSERT_NE(startWithGuest(), nullptr) << c.name;
      }
    }
    ASSERT_NE(Level(), nullptr) << c.name;
    EXPECT_EQ(Level()->GetLogic(), GetIngameLogic()) << c.name;
    EXPECT_EQ(CountGameTables(*world_), fresh) << c.name;
  }
  EXPECT_TRUE(g_notices.empty());
}

// A save killed at any moment leaves the previous save whole.
TEST_F(GameSessionTest, KillDuringSaveKeepsThePreviousFile) {
  const std::string path = "data/savedgames/kill.sav";
  CIngameLogic* logic = Start();
  ASSERT_NE(logic, nullptr);
  ASSERT_TRUE(SaveWholeGame(*world_, path));
  const std::string older = ReadWhole(path);
  // A longer game, so that a kill can land in the middle of its save.
  for (uint32_t id = 1; id <= 20000; ++id) logic->AddPatient(id);
  ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/reference.sav"));
  const std::string newer = ReadWhole("data/savedgames/reference.sav");
  // A fixed seed repeats the same series of delays in each run, though where a kill lands still
  // depends on the scheduler.
  platform::SeedRandom(1234);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the test's checks or the
      // fixture's destructors, which would clear the folder the parent is using.
      for (;;) SaveWholeGame(*world_, path);
    }
    usleep(static_cast<useconds_t>(200 + platform::Random() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before its file is read, and leaves no zombie behind.
    waitpid(child, &status, 0);
    const std::string now = ReadWhole(path);
    // Parent and child hold the same longer game, so a finished save equals the reference file;
    // any third content would be a torn one.
    ASSERT_TRUE(now == older || now == newer) << "round " << round << " size " << now.size();
    EXPECT_LE(SavingLeftovers(), 1u) << "killed saves leave at most the one half-written file";
  }
  ASSERT_TRUE(SaveWholeGame(*world_, path));
  EXPECT_EQ(SavingLeftovers(), 0u) << "the next save takes the half-written file away";
}

}  // namespace

namespace {

// Ten minutes of a docked game with guests walking about, driven by the same
// seed and the same key presses; answers the autosave-style bytes at the end.
std::string PlayTenMinutes(CGameWorld& world, const std::string& file) {
  platform::SeedRandom(777);
  platform::KeyStateReset();
  NewGameRequest request;
  CIngameLogic* logic = StartNewGame(world, request);
  if (logic == nullptr) return {};
  CGuestAttributes type;
  type.meshPath = "peep.mesh";
  type.uniqueName = "Tourist";
  COrientation placement;
  for (int i = 0; i < 12; ++i) {
    placement.GetPosition() = TVector(static_cast<float>(i), 2.0f, 0.0f);
    type.CreateCharacter(logic, placement);
  }
  constexpr float kTick = 0.033f;
  // 600 / 0.033 is cut down to 18181 ticks.
  constexpr int kTicks = static_cast<int>(600.0f / kTick);
  for (int tick = 0; tick < kTicks; ++tick) {
    // Fires at ticks 0, 900 and so on up to 18000: 21 presses, about 30 game seconds apart. Down
    // and up both come before the same Tick.
    if (tick % 900 == 0) {
      platform::KeyStateChange(0x21, true, false);
      platform::KeyStateChange(0x21, false, false);
    }
    world.Tick(kTick);
  }
  SaveWholeGame(world, file);
  return ReadWhole(file);
}

}  // namespace

TEST_F(GameSessionTest, SameSeedAndInputGiveTheSameSave) {
  WritePersonMesh();
  // Each run gets a fresh process, so that nothing a run leaves in
  // process-wide state reaches the other.
  for (const char* file : {"data/savedgames/first.sav", "data/savedgames/second.sav"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the destructors, so the child neither removes the folder the parent still needs
    // nor tears down a world whose guests were made from a type local to PlayTenMinutes. An empty
    // save becomes exit code 1.
    if (child == 0) _exit(PlayTenMinutes(*world_, file).empty() ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file;
  }
  const std::string first = ReadWhole("data/savedgames/first.sav");
  const std::string second = ReadWhole("data/savedgames/second.sav");
  ASSERT_FALSE(first.empty());
  // Must come before the mismatch call, which reads as many bytes from the second string as the
  // first one has.
  ASSERT_EQ(first.size(), second.size());
  const auto differ = std::mismatch(first.begin(), first.end(), second.begin());
  EXPECT_EQ(differ.first, first.end()) << "first difference at byte " << (differ.first - first.begin()) << ": "
      << testing::PrintToString(first.substr(static_cast<size_t>(differ.first - first.begin()) - 24, 40)) << " / "
      << testing::PrintToString(second.substr(static_cast<size_t>(differ.first - first.begin()) - 24, 40));
}

TEST_F(GameSessionTest, GuestWhoLeavesGivesBackTheCabin) {
  WritePersonMesh();
  CIngameLogic* logic = Start();
  ASSERT_NE(logic, nullptr);
  CGuestAttributes type;
  type.meshPath = "peep.mesh";
  type.uniqueName = "Tourist";
  auto* guest = dynamic_cast<CGuest*>(type.CreateCharacter(logic, COrientation()));
  ASSERT_NE(guest, nullptr);
  std::unique_ptr<CGameObject> room = std::make_unique<CGuestRoom>();
  // AddObject takes the object over and empties room, as the assertion below checks, so the plain
  // pointer is taken first.
  auto* cabin = static_cast<CGuestRoom*>(room.get());
  room->SetFlag(kObjectNetworked | kObjectLocalSwitch, true);  // as a loaded structure files itself
  world_->AddObject(room);
  ASSERT_EQ(room, nullptr);
  // The link runs both ways: the cabin lists the guest as owner, and the guest answers with the
  // cabin's id.
  cabin->AddOwner(guest->GetId());
  ASSERT_EQ(guest->GetCabin(), cabin->GetId());
  logic->AddPatient(guest->GetId());
  ASSERT_EQ(cabin->GetOwners().size(), 1u);

  logic->RemoveGuestFromWorld(*guest);
  EXPECT_TRUE(cabin->GetOwners().empty());
  EXPECT_FALSE(logic->HasPatient(guest->GetId()));
  // The guest is marked, not yet deleted, and no Tick has run since, so the pointer can still be
  // read here although a lookup by id no longer finds the guest.
  EXPECT_TRUE(guest->IsMarkedForDestroy());
  EXPECT_EQ(logic->FindLiveObject(guest->GetId()), nullptr);
}
