// The menu bar drawn into a frame the way the layer draws it into the locked
// back buffer, for each display mode: the pictures land on the screen, the
// build menu changes what is drawn, and each frame is left in captures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "support/Screenshot.h"

namespace {

using namespace interface_test;

struct Frame {
  uint32_t width, height;
  std::vector<uint16_t> pixels;
  CpuSurface surface;

  Frame(uint32_t w, uint32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {
    surface.bits = reinterpret_cast<uint8_t*>(pixels.data());
    surface.width = w;
    surface.height = h;
    surface.pitch = w * 2;
    surface.bitsPerPixel = 16;
    surface.greenMask = 0x7E0;
  }

  testing_support::Screenshot Shot() const {
    testing_support::Screenshot shot;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    for (const uint16_t p : pixels) {
      const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      shot.pixels.push_back(((r << 3) << 16) | ((g << 2) << 8) | (b << 3));
    }
    return shot;
  }
};

testing_support::Screenshot Draw(CIngameInterface& face, uint32_t width, uint32_t height) {
  Frame frame(width, height);
  if (UiContainer* elements = face.GetUIManager()) elements->Draw(frame.surface, 0, 0);
  return frame.Shot();
}

// The part of the picture the bar covers: its rows at the bottom of the screen.
size_t BarColours(const testing_support::Screenshot& shot) {
  testing_support::Screenshot bar = shot;
  const size_t first = static_cast<size_t>(shot.height - 90) * static_cast<size_t>(shot.width);
  bar.pixels.assign(shot.pixels.begin() + static_cast<std::ptrdiff_t>(first), shot.pixels.end());
  bar.height = 90;
  return testing_support::DistinctColours(bar);
}

class InterfaceDrawing : public ::testing::TestWithParam<uint32_t> {};

TEST_P(InterfaceDrawing, TheBarAndItsMenusAreDrawn) {
  const uint32_t width = GetParam();
  const uint32_t height = width * 3 / 4;
  const std::filesystem::path captures = std::filesystem::path(platform::ExecutableDirectory()) / "captures";
  InterfaceWorld game(width, height, true);
  ASSERT_TRUE(game.Ready());
  CIngameInterface& face = game.Interface();
  const testing_support::Screenshot shut = Draw(face, width, height);
  EXPECT_GT(BarColours(shut), 4u) << "the bar's picture, wells and buttons";
  face.PressMenuButton(kBuildMenu);
  Settle(face);
  const testing_support::Screenshot open = Draw(face, width, height);
  EXPECT_NE(open, shut) << "the build menu's panel and buttons";
  EXPECT_GT(testing_support::DistinctColours(open), testing_support::DistinctColours(shut) - 1);
  std::filesystem::create_directories(captures);
  const std::string stem = "interface-" + std::to_string(width);
  EXPECT_TRUE(testing_support::WriteContactSheet({shut, open}, captures / (stem + ".bmp"), 2, static_cast<int>(width)));
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, InterfaceDrawing, ::testing::Values(800u, 1024u, 1280u));

}  // namespace
