// The 2D art's colours on the real back buffer: an art set of pure red, green
// and blue pixels (and one steel blue mixing all three) drawn by a 2D layer
// in the menu's 16-bit mode, in a game's 32-bit mode after it and in the menu
// again, each read back through the lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/GameWorld.h"
#include "framework/Settings.h"
#include "framework/UIActionLayer.h"
#include "framework/WorldFakes.h"
#include "game/DisplayModes.h"
#include "game/RasterizerAdapter.h"
#include "platform/gfx/DeviceWindow.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSet.h"

using namespace platform::gfx;

namespace {

constexpr int kLeft = 40;
constexpr int kTop = 30;
constexpr int kStripe = 6;  // pixels of each colour, side by side
// 5-5-5 palette colours: red, green, blue and steel blue (8, 12, 16).
constexpr uint16_t kColours[] = {0x7C00, 0x03E0, 0x001F, 0x2190};
constexpr int kColourCount = 4;

struct Rgb {
  int r, g, b;
};

// One stripe of each colour, left to right.
std::vector<uint8_t> SwatchArt() {
  const int width = kColourCount * kStripe, height = kStripe;
  std::vector<uint8_t> indices(static_cast<size_t>(width * height));
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(1 + (i % width) / kStripe);
  ArtSetWriterImage image;
  image.used[2] = width - 1;
  image.used[3] = height - 1;
  std::vector<uint16_t> palette{0};
  palette.insert(palette.end(), std::begin(kColours), std::end(kColours));
  image.qm = WriteQmRaw(width, height, palette, indices);
  ArtSetWriterFrame frame;
  frame.images.push_back(image);
  return WriteArtSet({ArtSetWriterEntry{"Swatch", {frame}}});
}

// The shell's side of the display modes on a real window.
class WindowTarget final : public DisplayModeTarget {
 public:
  explicit WindowTarget(DeviceWindow& window) : window_(window) {}
  CD3DRasterizer* Rasterizer() override { return adapter_ != nullptr ? &adapter_->Rasterizer() : nullptr; }
  void CreateRasterizer() override {
    auto adapter = std::make_unique<CRasterizerAdapter>();
    adapter_ = adapter.get();
    context.AttachRasterizer(std::move(adapter));
  }
  void AttachRasterizer() override {}
  void SetLodScale(float) override {}
  WindowHandle Window() override { return window_.Handle(); }
  void ShowWindow() override {}

  world_test::FakeRenderContext context;

 private:
  DeviceWindow& window_;
  CRasterizerAdapter* adapter_ = nullptr;
};

// A 2D layer that draws the swatch, the first of a frame clearing it first.
class SwatchLayer final : public CUIActionLayer {
 public:
  SwatchLayer(const char* path, int top, bool clears) {
    CArtSet* art = GetLayerArtSet(*this);
    loaded = art != nullptr && art->LoadMapped(path) == 1;
    CArtSprite* sprite = loaded ? art->CreateSprite("Swatch") : nullptr;
    loaded = loaded && sprite != nullptr;
    if (loaded) GetLayerUIManager(*this)->AddElement(new CUISprite(1, sprite, kLeft, top, false));
    SetClearFrame(clears);
  }
  // The elements go before the art set that owns their sprites.
  ~SwatchLayer() override { GetLayerUIManager(*this)->DeleteAll(); }

  bool loaded = false;
};

// A 5-5-5 colour at 8 bits a channel.
Rgb Expand555(uint16_t v) {
  const auto full = [](int c) { return c * 255 / 31; };
  return {full((v >> 10) & 31), full((v >> 5) & 31), full(v & 31)};
}

Rgb Expand565(uint16_t v) {
  const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Both depths keep each channel's top five bits; what they fill the low bits
// with differs by at most 8.
void ExpectSwatch(const std::vector<Rgb>& colours, uint32_t bits, int top) {
  for (int i = 0; i < kColourCount; ++i) {
    const Rgb want = Expand555(kColours[i]);
    const Rgb& got = colours[static_cast<size_t>(i)];
    EXPECT_TRUE(std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 && std::abs(got.b - want.b) <= 8)
        << "colour " << i << " of the swatch at row " << top << ", " << bits << " bits: " << got.r << ", " << got.g
        << ", " << got.b << " for " << want.r << ", " << want.g << ", " << want.b;
  }
}

class ArtColoursGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    dir_ = std::make_unique<testing_support::TempDir>();
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(dir_->Path());
    ASSERT_TRUE(WriteFileBytes((dir_->Path() / "swatch.bin").string(), SwatchArt()));
    window_ = DeviceWindow::Create("art colours", 640, 480);
    ASSERT_NE(window_, nullptr);
    target_ = std::make_unique<WindowTarget>(*window_);
    WorldServiceFactories services;
    InstallUIServices(services);
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    // The game's stored mode: full screen at 32 bits; the menu runs at 16.
    settings_.Display().width = 640;
    settings_.Display().height = 480;
    settings_.Display().bitsPerPixel = 32;
    settings_.Display().fullScreen = 1;
    modes_ = std::make_unique<CDisplayModes>(*target_, settings_);
  }

  void TearDown() override {
    fresh_.reset();
    kept_.reset();
    modes_.reset();
    world_.reset();
    target_.reset();
    window_.reset();
    cwd_.reset();
    dir_.reset();
  }

  RasterizerService& Rasterizer() { return *target_->context.GetRasterizer(); }

  // One frame of both layers, shown; then the middle pixels of the swatch
  // drawn at `top` as the next lock reads them, with the frame's bits per pixel.
  std::vector<Rgb> DrawAndReadSwatch(int top, uint32_t& bits) {
    CpuSurface* locked = nullptr;
    kept_->Render(&target_->context, locked);
    fresh_->Render(&target_->context, locked);
    Rasterizer().UnlockBackBuffer();
    Rasterizer().Present();
    std::vector<Rgb> colours;
    const CpuSurface* frame = Rasterizer().LockBackBuffer();
    if (frame == nullptr) return colours;
    bits = frame->bitsPerPixel;
    for (int stripe = 0; stripe < kColourCount; ++stripe) {
      const uint32_t x = kLeft + stripe * kStripe + kStripe / 2, y = static_cast<uint32_t>(top + kStripe / 2);
      const uint8_t* p = frame->bits + static_cast<size_t>(y) * frame->pitch + x * (bits == 16 ? 2 : 4);
      uint16_t packed = 0;
      std::memcpy(&packed, p, 2);
      colours.push_back(bits == 16 ? Expand565(packed) : Rgb{p[2], p[1], p[0]});
    }
    Rasterizer().UnlockBackBuffer();
    return colours;
  }

  std::unique_ptr<testing_support::TempDir> dir_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<DeviceWindow> window_;
  std::unique_ptr<WindowTarget> target_;
  std::unique_ptr<CGameWorld> world_;
  CGameSettings settings_;
  std::unique_ptr<CDisplayModes> modes_;
  // A layer that lives through every switch (as the cursor does) and one
  // that each mode makes anew (as its screens do).
  std::unique_ptr<SwatchLayer> kept_;
  std::unique_ptr<SwatchLayer> fresh_;
};

TEST_F(ArtColoursGlTest, ArtKeepsItsColoursInTheMenuTheGameAndTheMenuAgain) {
  struct Step {
    bool game;
    uint32_t bits;
  };
  const Step steps[] = {{false, 16}, {true, 32}, {false, 16}};
  for (const Step& step : steps) {
    if (step.game) {
      modes_->ApplyDisplaySettings();
    } else {
      modes_->InitRenderDevice();
    }
    ASSERT_NE(target_->Rasterizer(), nullptr);
    if (!kept_) kept_ = std::make_unique<SwatchLayer>("swatch.bin", kTop, true);
    fresh_.reset();
    fresh_ = std::make_unique<SwatchLayer>("swatch.bin", kTop + 2 * kStripe, false);
    ASSERT_TRUE(kept_->loaded && fresh_->loaded);
    for (const int top : {kTop, kTop + 2 * kStripe}) {
      uint32_t bits = 0;
      const std::vector<Rgb> colours = DrawAndReadSwatch(top, bits);
      ASSERT_EQ(colours.size(), static_cast<size_t>(kColourCount)) << "the back buffer did not lock";
      EXPECT_EQ(bits, step.bits);
      ExpectSwatch(colours, step.bits, top);
    }
  }
}

}  // namespace
