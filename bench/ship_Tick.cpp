// One tick (33 ms of game time) of the in-game logic with a ship full of
// people: 250, 500 and 1,000 guests with 150 crew, timed per tick and per
// character so the growth of the cost shows in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameWorld.h"
#include "ingame/IngameLogic.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "platform/Random.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "tools/MeshWriter.h"

namespace {

constexpr float kTick = 0.033f;
constexpr int kCrew = 150;

// One square, enough for a character's collider.
void WritePersonMesh(const std::string& path) {
  MeshFileSpec mesh;
  mesh.name = path;
  mesh.vertexCount = 4;
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  const std::vector<uint8_t> bytes = WriteMeshFile(mesh);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

struct Game {
  explicit Game(int guests) {
    platform::SeedRandom(42);
    folder = std::filesystem::temp_directory_path() / ("solvantis_tick_" + std::to_string(guests));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    WritePersonMesh("peep.mesh");
    world = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*world->GetResourceRegistry());
    InstallMeshInstanceServices();
    InstallBoatCharacterHooks();
    world->LoadLevel("NumTerrainMeshes = 0\n", 0);
    logic = std::make_unique<CIngameLogic>();
    dynamic_cast<CBoatLevel*>(world->GetCurrentLevel())->SetLogic(logic.get());
    logic->Voyage().state = CVoyage::kAtSea;
    guestType.meshPath = "peep.mesh";
    guestType.uniqueName = "Tourist";
    crewType.meshPath = "peep.mesh";
    crewType.uniqueName = "Deckhand";
    COrientation placement;
    for (int i = 0; i < guests + kCrew; ++i) {
      placement.GetPosition() = TVector(static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f);
      CCommonCharacterAttributes& type = i < guests ? static_cast<CCommonCharacterAttributes&>(guestType) : crewType;
      type.CreateCharacter(logic.get(), placement);
    }
  }
  ~Game() {
    logic.reset();
    world.reset();
    DeleteAllInteractions();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  std::filesystem::path folder;
  std::unique_ptr<CBoatGameWorld> world;
  std::unique_ptr<CIngameLogic> logic;
  CGuestAttributes guestType;
  CStaffAttributes crewType;
};

void BM_LogicTick(benchmark::State& state) {
  const int guests = static_cast<int>(state.range(0));
  Game game(guests);
  for (auto _ : state) game.logic->Update(kTick);
  const double characters = guests + kCrew;
  state.counters["characters"] = characters;
  state.counters["per_character"] =
      benchmark::Counter(characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogicTick)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
