// One world tick (33 ms of game time) of a game on the sample ship, furnished
// and full of people: every type of the build catalogue placed on its decks
// where it fits (with the crew each structure brings), then 250, 500 and
// 1,000 guests with 150 crew, given ten seconds of game time to take to the
// structures before the ticks are timed, per tick and per character so the
// growth of the cost shows in one run. The game is started as the front end
// starts one, on the content the build generated into the game folder beside
// this program's folder. "structures" counts those placed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameWorld.h"
#include "ingame/GameSession.h"
#include "ingame/IngameLogic.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "people/InteractionUsePointServices.h"
#include "platform/DebugSink.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "ship/BoatGameWorld.h"
#include "ship/GuestRoom.h"
#include "ship/PlaceableObject.h"
#include "ship/StructureCatalogue.h"

namespace {

constexpr float kTick = 0.033f;
constexpr int kCrew = 150;
constexpr int kSettleTicks = 300;
// Where a structure is tried on a deck: a grid of this step (metres).
constexpr float kPlacementStep = 2.0f;

// Where the people stand: the coaster's hold deck and sun deck floors.
struct DeckArea {
  float x0, x1, y0, y1, z;
};
constexpr DeckArea kDecks[] = {{-27.0f, 15.0f, -5.5f, 5.5f, 3.2f}, {-20.0f, 6.0f, -4.0f, 4.0f, 6.6f}};

TVector PlaceOnDeck(int index, int count) {
  const DeckArea& deck = kDecks[index % 2];
  const int perRow = 20;
  const int slot = index / 2;
  const int rows = count / (2 * perRow) + 1;
  const float x = deck.x0 + (deck.x1 - deck.x0) * static_cast<float>(slot % perRow) / perRow;
  const float y = deck.y0 + (deck.y1 - deck.y0) * static_cast<float>(slot / perRow) / static_cast<float>(rows);
  return TVector(x, y, deck.z);
}

// Tries the structure at points across both decks until one takes it.
bool PlaceSomewhere(CIngameLogic& logic, CPlaceableObject& structure) {
  for (const DeckArea& deck : kDecks) {
    for (float x = deck.x0; x <= deck.x1; x += kPlacementStep) {
      for (float y = deck.y0; y <= deck.y1; y += kPlacementStep) {
        structure.MoveTo(TVector(x, y, deck.z), TVector(1, 0, 0), true);
        if (structure.IsFootprintClear() && logic.TryPlaceBuilding()) return true;
      }
    }
  }
  return false;
}

// One of every type of the catalogue where it fits; answers how many stand.
int Furnish(CGameWorld& world, CIngameLogic& logic) {
  int placed = 0;
  for (CCommonStructureAttributes* type : GetAllStructureTypes()) {
    logic.StartPlacingNew(type->UniqueName.c_str());
    auto* structure = dynamic_cast<CPlaceableObject*>(world.FindObject(logic.GetPlacedObject()));
    if (structure == nullptr) continue;
    if (PlaceSomewhere(logic, *structure)) {
      ++placed;
    } else {
      logic.CancelPlacement();
    }
  }
  return placed;
}

struct Game {
  explicit Game(int guests) {
    const std::filesystem::path folder = std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error || !std::filesystem::exists("data/ships/smallship.ini")) return;
    platform::SeedRandom(42);
    platform::DebugCapture quiet;
    InstallBoatCharacterHooks();
    InstallGuestHooks();
    InstallGuestRooms();
    InstallInteractionServices();
    world = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*world->GetResourceRegistry());
    InstallMeshInstanceServices();
    NewGameRequest request;
    request.shipFile = "data/ships/smallship.ini";
    request.routeFile = "data/objects/routes/CoralRing.ini";
    logic = StartNewGame(*world, request);
    if (logic == nullptr || GuestCharacterTypes().empty() || StaffCharacterTypes().empty()) {
      logic = nullptr;
      return;
    }
    logic->Voyage().state = CVoyage::kAtSea;
    structures = Furnish(*world, *logic);
    const int people = guests + kCrew;
    for (int i = 0; i < people; ++i) {
      COrientation placement;
      placement.GetPosition() = PlaceOnDeck(i, people);
      CCommonCharacterAttributes* type =
          i < guests ? static_cast<CCommonCharacterAttributes*>(GuestCharacterTypes()[i % GuestCharacterTypes().size()])
                     : StaffCharacterTypes()[i % StaffCharacterTypes().size()];
      type->CreateCharacter(logic, placement);
    }
    for (int i = 0; i < kSettleTicks; ++i) world->Tick(kTick);
  }
  ~Game() { world.reset(); }

  std::unique_ptr<CBoatGameWorld> world;
  CIngameLogic* logic = nullptr;
  int structures = 0;
};

void BM_LogicTick(benchmark::State& state) {
  const int guests = static_cast<int>(state.range(0));
  Game game(guests);
  if (game.logic == nullptr) {
    state.SkipWithError("no sample content: build the game_data target");
    return;
  }
  for (auto _ : state) game.world->Tick(kTick);
  const double characters = guests + kCrew;
  state.counters["characters"] = characters;
  state.counters["structures"] = game.structures;
  state.counters["per_character"] =
      benchmark::Counter(characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogicTick)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
