// One 1024 x 768 in-game frame with the interface (the logic's update, the
// interface's update with its readouts and ticker, and the menu bar drawn into
// a 16-bit frame) against the same frame without it (the logic's update and
// the frame cleared), the two timed in turn in one loop. "ratio" is the frame
// with the interface in frames without it, "interface_us" the interface's
// own share, "allocations" the interface's heap allocations per frame after
// the warm-up (aim: none), "warmup_allocations" those of the warm-up's frames
// all told: each lamp and picture frame is decoded and kept the first time it
// is drawn, and the history series grow at status refresh 5 (and then twice a
// game day, outside the timed frames). Runs headless on the built game
// folder's data, the port's model included, so that the docked logic does not
// look for it anew in every frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "ingame/GameSession.h"
#include "ingame/IngameLogic.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "platform/Process.h"
#include "screens/ingame/IngameInterface.h"
#include "ship/BoatGameWorld.h"
#include "ui/UIContainerAdapter.h"

namespace {

std::atomic<long> g_allocations{0};

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr float kFrame = 0.033f;
// One whole lamp cycle (15 status refreshes of half a second) and a second
// more, so every frame the lamps show has been drawn once.
constexpr int kWarmUpFrames = static_cast<int>((15 * 0.5f + 1.0f) / kFrame);
constexpr int kTimedFrames = 600;

class BenchInterface : public CIngameInterface {
 public:
  using CIngameInterface::CIngameInterface;

 protected:
  void GetScreenSize(uint32_t& width, uint32_t& height) const override {
    width = kWidth;
    height = kHeight;
  }
};

// A game in a scratch copy of the interface's data; removed at exit.
struct Game {
  std::filesystem::path folder;
  std::unique_ptr<CBoatGameWorld> world;
  CIngameLogic* logic = nullptr;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(static_cast<size_t>(kWidth) * kHeight);
  CpuSurface frame;

  Game() {
    const std::filesystem::path data = std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game/data";
    char pattern[] = "/tmp/solvantis-bench-XXXXXX";
    folder = mkdtemp(pattern) != nullptr ? pattern : "";
    std::error_code error;
    for (const char* parent : {"data/ui", "data/terrain"}) std::filesystem::create_directories(folder / parent, error);
    for (const char* part : {"ui/MENUBAR_2D", "ui/BUILD2D", "objects", "fonts", "terrain/ports"})
      std::filesystem::copy(data / part, folder / "data" / part, std::filesystem::copy_options::recursive, error);
    std::filesystem::current_path(folder, error);
    std::FILE* scenario = std::fopen("BigBoat.ini", "wb");
    if (scenario != nullptr) {
      std::fputs("NumTerrainMeshes = 0\n", scenario);
      std::fclose(scenario);
    }
    WorldServiceFactories services;
    InstallUIServices(services);
    world = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    RegisterMeshLoader(*world->GetResourceRegistry());
    InstallMeshInstanceServices();
    InstallIngameInterfaceMaker([](CIngameLogic& l) -> IngameInterfaceLink* { return new BenchInterface(l); });
    logic = StartNewGame(*world, NewGameRequest{});
    frame.bits = reinterpret_cast<uint8_t*>(pixels.data());
    frame.width = kWidth;
    frame.height = kHeight;
    frame.pitch = kWidth * 2;
    frame.bitsPerPixel = 16;
    frame.greenMask = 0x7E0;
  }
  ~Game() {
    world.reset();
    std::error_code error;
    std::filesystem::current_path("/tmp", error);
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }

  CIngameInterface* Interface() {
    return logic != nullptr ? dynamic_cast<CIngameInterface*>(logic->GetInterface()) : nullptr;
  }
  void FrameWithout() {
    logic->Update(kFrame);
    std::memset(pixels.data(), 0, pixels.size() * sizeof(uint16_t));
  }
  void InterfacePart(CIngameInterface& face) {
    face.Update(kFrame);
    if (UiContainer* elements = face.GetUIManager()) elements->Draw(frame, 0, 0);
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

using Clock = std::chrono::steady_clock;

// Both arms run in one loop, one frame of each in turn, so that a change of
// the machine's load or of the game's state (guests boarding, the clock
// moving on) falls on both alike. A warm-up lets the first frames build what
// later ones reuse before anything is timed.
void BM_InterfaceFrame(benchmark::State& state) {
  Game& game = TheGame();
  CIngameInterface* face = game.Interface();
  if (face == nullptr) {
    state.SkipWithError("no interface");
    return;
  }
  long warmUpAllocations = 0;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    game.FrameWithout();
    game.FrameWithout();
    const long before = g_allocations.load();
    game.InterfacePart(*face);
    warmUpAllocations += g_allocations.load() - before;
  }
  Clock::duration without{}, with{};
  long allocations = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    game.FrameWithout();
    const Clock::time_point middle = Clock::now();
    game.FrameWithout();
    const long before = g_allocations.load();
    game.InterfacePart(*face);
    allocations += g_allocations.load() - before;
    with += Clock::now() - middle;
    without += middle - start;
  }
  const double frames = static_cast<double>(state.iterations());
  const double withoutSeconds = std::chrono::duration<double>(without).count();
  const double withSeconds = std::chrono::duration<double>(with).count();
  if (withoutSeconds > 0) state.counters["ratio"] = withSeconds / withoutSeconds;
  state.counters["without_us"] = withoutSeconds * 1e6 / frames;
  state.counters["interface_us"] = (withSeconds - withoutSeconds) * 1e6 / frames;
  state.counters["allocations"] = static_cast<double>(allocations) / frames;
  state.counters["warmup_allocations"] = static_cast<double>(warmUpAllocations);
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);

}  // namespace

// Counts the program's heap allocations: every plain form of new and delete.
namespace {
void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
