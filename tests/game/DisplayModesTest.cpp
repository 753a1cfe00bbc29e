// The switches between the menu display mode and the game's stored one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/Settings.h"
#include "framework/ShellDisplayModes.h"
#include "framework/VirtualKeys.h"
#include "game/DisplayModes.h"
#include "platform/InputState.h"
#include "support/NullDevice.h"
#include "render/D3DRasterizer.h"
#include "render/TextureCache.h"
#include "support/TempDir.h"
#include "ui/image/ArtSprite.h"

using namespace platform::gfx;

namespace {

// Drives the display mode switches against a fake target and a null graphics system, then reads
// the outcome from the mode state, the target's counters and the last device parameters.
// InitRenderDevice brings up the menu mode and creates the rasterizer; ApplyDisplaySettings moves
// to the stored mode and does nothing until that rasterizer exists. The state is -1 before any
// switch, 0 in the menu and 1 in the game. A second fixture works in a temporary folder, where the
// full-screen choice flipped by F12 is saved and loaded again.
class FakeTarget final : public DisplayModeTarget {
 public:
  CD3DRasterizer* Rasterizer() override { return rasterizer.get(); }
  void CreateRasterizer() override { rasterizer = std::make_unique<CD3DRasterizer>(); }
  void AttachRasterizer() override { ++attaches; }
  void SetLodScale(float scale) override { lodScale = scale; }
  // The address of a plain int gives a non-null handle that belongs to no real window.
  WindowHandle Window() override { return reinterpret_cast<WindowHandle>(&window); }
  void ShowWindow() override { ++shows; }

  std::unique_ptr<CD3DRasterizer> rasterizer;
  int window = 0;
  int attaches = 0;
  int shows = 0;
  float lodScale = 0.0f;
};

class DisplayModesTest : public ::testing::Test {
 protected:
  DisplayModesTest() {
    settings.Display().width = 1024;
    settings.Display().height = 768;
    settings.Display().bitsPerPixel = 32;
    // Full screen, so the mode shows in the device's back buffer.
    settings.Display().fullScreen = 1;
  }

  // Declared first so that it is destroyed last, after the rasterizer that target owns.
  ScopedNullSystem null;
  CGameSettings settings;
  FakeTarget target;
  // Constructed before the constructor body stores 1024 x 768 x 32, so the tests rely on modes
  // reading the settings when it switches.
  CDisplayModes modes{target, settings};
};

TEST_F(DisplayModesTest, WithoutARasterizerTheGameModeDoesNothingAtAll) {
  modes.ApplyDisplaySettings();
  EXPECT_EQ(modes.GetState(), -1);
  EXPECT_EQ(target.shows, 0);
}

TEST_F(DisplayModesTest, TheMenuModeIs800By600At16BitsWhateverIsStored) {
  modes.InitRenderDevice();
  ASSERT_NE(target.rasterizer, nullptr);
  EXPECT_EQ(modes.GetState(), 0);
  EXPECT_EQ(null.System().lastParameters.backBufferWidth, 800u);
  EXPECT_EQ(null.System().lastParameters.backBufferHeight, 600u);
  EXPECT_EQ(modes.GetColourDepth(), 16);
  EXPECT_EQ(target.attaches, 1);
  EXPECT_FLOAT_EQ(target.lodScale, 1.0f);
  EXPECT_EQ(settings.Display().width, 1024u) << "the stored mode is kept for the game";

  const CFixedTextureCache* cache = target.rasterizer->GetTextureCache();
  ASSERT_NE(cache, nullptr);
  // The eight fixed counts of 1000, then 1000, 20 and 4: the tail that the next test expects for
  // detail 1.0.
  EXPECT_EQ(cache->classMaxCounts, (std::vector<uint32_t>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                                            20, 4}));

  const int attaches = target.attaches;
  modes.InitRenderDevice();
  EXPECT_EQ(target.attaches, attaches) << "already in the menu mode";
}

// The menu's texture budget: the limits 250 and 800, and per texture detail
// the size classes it appends to the eight it always has.
TEST_F(DisplayModesTest, TheMenuHandsTheTextureCacheItsLimitsAndTablesByDetail) {
  struct Case {
    float detail;
    std::vector<float> ratios;
    std::vector<uint32_t> counts;
  };
  const std::vector<float> first = {0, 0, 140, 140, 140, 130, 110, 100};
  // head is taken by value, so each case extends its own copy and first stays at eight entries.
  auto with = [](std::vector<float> head, std::initializer_list<float> tail) {
    head.insert(head.end(), tail);
    return head;
  };
  auto counts = [](std::initializer_list<uint32_t> tail) {
    std::vector<uint32_t> all(8, 1000);
    all.insert(all.end(), tail);
    return all;
  };
  const Case cases[] = {
      {1.0f, with(first, {100, 50, 10}), counts({1000, 20, 4})},
      {0.5f, with(first, {100, 50}), counts({100, 8})},
      {0.0f, with(first, {50}), counts({100})},
      // Only the exact values choose the larger tables.
      {0.99f, with(first, {50}), counts({100})},
      {0.51f, with(first, {50}), counts({100})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    settings.Display().textureDetail = c.detail;
    // A fresh target and modes per case: a second InitRenderDevice in the menu mode does nothing,
    // so a new detail would not reach the cache.
    FakeTarget fresh;
    CDisplayModes menu{fresh, settings};
    menu.InitRenderDevice();
    ASSERT_NE(fresh.rasterizer, nullptr);
    const CFixedTextureCache* cache = fresh.rasterizer->GetTextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->minTotal, 250u);
    EXPECT_EQ(cache->maxTotal, 800u);
    // The cache keeps as many classes as its largest texture allows.
    const size_t kept = std::min(c.ratios.size(), cache->ratios.size());
    EXPECT_EQ(cache->ratios, std::vector<float>(c.ratios.begin(), c.ratios.begin() + static_cast<ptrdiff_t>(kept)));
    // Eight fixed classes and at least one appended; without this an empty ratios list would pass
    // the prefix comparison above.
    EXPECT_GE(cache->ratios.size(), 9u);
    EXPECT_EQ(cache->classMaxCounts, c.counts);
    EXPECT_EQ(cache->reservedMemory, fresh.rasterizer->HasHardwareTnL() ? 3000000u : 0u);
  }
}

TEST_F(DisplayModesTest, AStartingGameSwitchesToTheStoredModeOnce) {
  modes.InitRenderDevice();
  // The menu mode already set this to 1, so it is cleared to show that the game mode sets it too.
  target.lodScale = 0.0f;
  modes.ApplyDisplaySettings();
  EXPECT_EQ(modes.GetState(), 1);
  EXPECT_EQ(null.System().lastParameters.backBufferWidth, 1024u);
  EXPECT_EQ(null.System().lastParameters.backBufferHeight, 768u);
  EXPECT_EQ(modes.GetColourDepth(), 32);
  EXPECT_EQ(GetArtDisplayDepth(), 32) << "the 2D art draws for the new depth";
  EXPECT_FLOAT_EQ(target.rasterizer->lodBias, -1.0f);
  EXPECT_FLOAT_EQ(target.lodScale, 1.0f);
  EXPECT_EQ(target.attaches, 2);
  EXPECT_EQ(target.shows, 1);

  // Already in the game's mode: only the window is shown again.
  modes.ApplyDisplaySettings();
  EXPECT_EQ(target.attaches, 2);
  EXPECT_EQ(target.shows, 2);

  // Back to the menu, and into the game again.
  modes.InitRenderDevice();
  EXPECT_EQ(modes.GetState(), 0);
  EXPECT_EQ(null.System().lastParameters.backBufferWidth, 800u);
  EXPECT_EQ(GetArtDisplayDepth(), 16);
  modes.ApplyDisplaySettings();
  EXPECT_EQ(modes.GetState(), 1);
}

TEST_F(DisplayModesTest, TheFrontEndReachesTheInstalledShell) {
  SetShellDisplayModes(&modes);
  InitRenderDevice();
  ApplyDisplaySettings();
  EXPECT_EQ(modes.GetState(), 1);
  // Uninstalled before the fixture destroys modes, so that the shell pointer does not outlive it.
  // The state then stays 1, where a forwarded InitRenderDevice would have made it 0.
  SetShellDisplayModes(nullptr);
  InitRenderDevice();
  EXPECT_EQ(modes.GetState(), 1) << "nothing happens without a shell";
}

}  // namespace

namespace {

class F12AtStartTest : public ::testing::Test {
 protected:
  // The key state is shared by the process, so F12 would otherwise remain held for later tests.
  ~F12AtStartTest() override { platform::KeyStateReset(); }

  testing_support::TempDir folder;
  // Destroyed before folder, so the working directory is given up before the folder goes.
  // settings.dat is thus written to and read from the temporary folder.
  testing_support::ScopedWorkingDirectory inFolder{folder.Path()};
  CGameSettings settings;
};

TEST_F(F12AtStartTest, HoldingF12FlipsAndStoresTheFullScreenChoice) {
  settings.Display().fullScreen = 0;
  CDisplayModes::ToggleFullScreenIfF12Held(settings);
  EXPECT_EQ(settings.Display().fullScreen, 0) << "F12 is not held";
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "settings.dat"));

  platform::KeyStateChange(vk::kF12, true, false);
  CDisplayModes::ToggleFullScreenIfF12Held(settings);
  EXPECT_EQ(settings.Display().fullScreen, 1);
  CGameSettings stored;
  stored.Load();
  EXPECT_EQ(stored.Display().fullScreen, 1) << "the choice is saved at once";

  // F12 is still down, and it is the held state that counts, not a new press: each call flips,
  // here 0 to 1 to 0.
  CDisplayModes::ToggleFullScreenIfF12Held(settings);
  EXPECT_EQ(settings.Display().fullScreen, 0);
}

}  // namespace
