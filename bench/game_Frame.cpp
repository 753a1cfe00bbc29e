// The program's whole frame (the frame function: the world's render with its
// present and the world's tick) at 800 x 600 on the software renderer with
// one drawing thread: the main menu first, then the cruise level with the
// ship in port and the game paused, in one run. The program is started as
// the player starts it, on a private copy of the built game folder, and led
// from the splash screens to the menu and from there into a new game on the
// first boat and course.
// Counters per frame, the median frame: "cpuMs" (CPU time of the whole
// process, the renderer's threads included), "wallMs", and for the level
// "vsMenu" (its CPU time over the menu's); of the last frame the device's
// "draws", "bytesUploaded" (buffers and textures) and "bytesReadBack".
// After each arm the device's pass table of a few more frames is printed:
// each pass's time, its share of the frame and the screens' worth of pixels
// it shaded.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" bench_game_Frame
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "CpuSeconds.h"
#include "IterationTimes.h"
#include "framework/FrameClock.h"
#include "framework/GameWorld.h"
#include "framework/Settings.h"
#include "game/GameShell.h"
#include "ingame/IngameLogic.h"
#include "platform/InputState.h"
#include "platform/Process.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/PassTable.h"
#include "render/D3DRasterizer.h"
#include "screens/frontend/BoatCourseFiles.h"
#include "screens/frontend/MainScreen.h"

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
// Frames of 99 ms until the splash screens have given way to the menu.
constexpr int kMaxSplashFrames = 3000;
// Frames that let the menu's buttons slide in, or the level's first frames
// (the reflection maps) pass, before anything is timed.
constexpr int kSettleFrames = 200;
constexpr int kTimedFrames = 90;
constexpr int kPassFrames = 30;

double& MenuCpuSeconds() {
  static double seconds = 0;
  return seconds;
}

template <typename Layer>
Layer* FindLayer(CGameWorld& world) {
  for (CGameActionLayer* layer : world.GetLayers()) {
    if (auto* found = dynamic_cast<Layer*>(layer)) return found;
  }
  return nullptr;
}

// The built game folder: the end-to-end tests' one when they name it, else
// the one beside the benchmarks.
std::filesystem::path BuiltGameFolder() {
  if (const char* named = std::getenv("SOLVANTIS_E2E_GAME_DIR")) return named;
  return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
}

// The running program in a scratch copy of the game folder, removed at exit.
class Game {
 public:
  Game() {
    // Before the first window: the renderer reads it when it starts.
    setenv("LP_NUM_THREADS", "1", 1);
    char pattern[] = "/tmp/solvantis-frame-XXXXXX";
    if (std::getenv("DISPLAY") == nullptr || mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    std::error_code error;
    std::filesystem::copy(BuiltGameFolder() / "data", folder_ / "data", std::filesystem::copy_options::recursive,
                          error);
    if (!error) std::filesystem::current_path(folder_, error);
    if (error) return;
    WriteWindowedSettings();
    shell_ = std::make_unique<CGameShell>();
    if (!shell_->Open() || shell_->GetFrameWorld() == nullptr) shell_.reset();
    if (shell_) clock_ = std::make_unique<CFrameClock>(*shell_);
  }
  ~Game() {
    clock_.reset();
    shell_.reset();
    std::error_code error;
    std::filesystem::current_path("/tmp", error);
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // A player's settings.dat that keeps the game in a window of 800 x 600 (a
  // fresh one takes the whole screen, whatever its size).
  static void WriteWindowedSettings() {
    CGameSettings settings;
    settings.Load();
    settings.Display().fullScreen = 0;
    settings.Display().width = kWidth;
    settings.Display().height = kHeight;
    settings.Save();
  }

  bool IsOpen() const { return shell_ != nullptr; }
  CGameWorld& World() { return *GetGameWorld(); }

  // One frame of the frame function with `ms` of elapsed time.
  bool RunFrame(uint32_t ms) {
    FrameWorld* world = shell_->GetFrameWorld();
    return world != nullptr && clock_->RunFrame(*world, ms, kMinimumStepMs, kMaximumStepMs) > 0;
  }
  bool RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (!RunFrame(kMinimumStepMs)) return false;
    }
    return true;
  }
  platform::gfx::IDevice* Device() {
    CD3DRasterizer* rasterizer = shell_->Rasterizer();
    return rasterizer != nullptr ? rasterizer->GetPassDevice() : nullptr;
  }

  // The splash screens end by themselves; the menu then settles.
  CMainScreen* ReachMenu() {
    for (int i = 0; i < kMaxSplashFrames && FindLayer<CMainScreen>(World()) == nullptr; ++i) {
      if (!RunFrame(kMaximumStepMs)) return nullptr;
    }
    CMainScreen* menu = FindLayer<CMainScreen>(World());
    return menu != nullptr && RunFrames(kSettleFrames) ? menu : nullptr;
  }

  // A new game on the first boat and its first course, then paused with its key once the level's first frames are
  // over.
  CIngameLogic* StartPausedGame(CMainScreen& menu) {
    NewGameChoice choice;
    choice.shipFile = StartShipFileOfBoat(0);
    const std::vector<int32_t> courses = ReadInstantActionCourses(choice.shipFile);
    if (courses.empty()) return nullptr;
    choice.course = static_cast<uint32_t>(courses.front());
    choice.routeFile = GetRouteFile(courses.front() - 1);
    if (!menu.StartGame(choice, {}) || !RunFrames(kSettleFrames)) return nullptr;
    CIngameLogic* logic = FindLayer<CIngameLogic>(World());
    if (logic == nullptr) return nullptr;
    platform::KeyStateChange('P', true, false);
    const bool ran = RunFrame(kMinimumStepMs);
    platform::KeyStateChange('P', false, false);
    return ran && logic->paused && RunFrames(kSettleFrames) ? logic : nullptr;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<CGameShell> shell_;
  std::unique_ptr<CFrameClock> clock_;
};

// Closed in main, before the libraries' own statics go.
Game* g_game = nullptr;

Game& TheGame() {
  if (g_game == nullptr) g_game = new Game;
  return *g_game;
}

// Frames timed one by one: the medians of the process's CPU time and of the
// wall time.
struct FrameTimes {
  IterationTimes cpu;
  IterationTimes wall;
};

void TimeFrames(benchmark::State& state, Game& game, FrameTimes& times) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const Clock::time_point wallStart = Clock::now();
    if (!game.RunFrame(kMinimumStepMs)) {
      state.SkipWithError("the frame function stopped");
      return;
    }
    times.wall.Add(std::chrono::duration<double>(Clock::now() - wallStart).count());
    times.cpu.Add(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
  }
  state.counters["cpuMs"] = times.cpu.Median() * 1000.0;
  state.counters["wallMs"] = times.wall.Median() * 1000.0;
  if (platform::gfx::IDevice* device = game.Device()) {
    const platform::gfx::DeviceCounters frame = device->GetPresentedFrameCounters();
    state.counters["draws"] = static_cast<double>(frame.drawCalls);
    state.counters["bytesUploaded"] = static_cast<double>(frame.bufferBytesUploaded + frame.textureBytesUploaded);
    state.counters["bytesReadBack"] = static_cast<double>(frame.bytesReadBack);
  }
}

// The device's pass table of a few frames more, printed under its name.
void PrintPassTable(Game& game, const char* name) {
  platform::gfx::IDevice* device = game.Device();
  if (device == nullptr) return;
  device->MeasurePasses(true);
  device->TakePassTable();
  game.RunFrames(kPassFrames);
  device->MeasurePasses(false);
  std::printf("%s, passes of %d frames:\n%s", name, kPassFrames,
              platform::gfx::FormatPassTable(device->TakePassTable()).c_str());
  std::fflush(stdout);
}

CMainScreen* g_menu = nullptr;

void BM_MainMenu(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.IsOpen()) {
    state.SkipWithError("the game did not open (run under xvfb-run, with the release game folder built)");
    return;
  }
  if (g_menu == nullptr) g_menu = game.ReachMenu();
  if (g_menu == nullptr) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  FrameTimes times;
  TimeFrames(state, game, times);
  MenuCpuSeconds() = times.cpu.Median();
  PrintPassTable(game, "main menu");
}
BENCHMARK(BM_MainMenu)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);

void BM_InPortPaused(benchmark::State& state) {
  Game& game = TheGame();
  static CIngameLogic* logic = g_menu != nullptr ? game.StartPausedGame(*g_menu) : nullptr;
  if (logic == nullptr) {
    state.SkipWithError("no paused game in port (the menu runs first)");
    return;
  }
  FrameTimes times;
  TimeFrames(state, game, times);
  if (MenuCpuSeconds() > 0) state.counters["vsMenu"] = times.cpu.Median() / MenuCpuSeconds();
  PrintPassTable(game, "in port, paused");
}
BENCHMARK(BM_InPortPaused)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  delete g_game;
  benchmark::Shutdown();
  return 0;
}
