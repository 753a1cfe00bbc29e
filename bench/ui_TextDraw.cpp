// A line of the status bar ("Cash: $19533", 14 pixels, with its shadow)
// drawn into an 800 x 40 frame, against the same drawing when every text
// differs from the last few (each drawn a first time: glyphs laid out at the
// font's scale and reduced to coverage) in the same run. "Kept" is a text
// drawn frame after frame; the yardstick "Composed" cycles through more
// texts than the font keeps. Run from anywhere: the fonts are those the
// build generated into the game folder beside this program's folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Process.h"
#include "ui/TextCoverageCache.h"
#include "ui/TrueTypeFont.h"
#include "ui/UIResourceCache.h"
#include "ui/image/DibImage.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 40;

struct Frame {
  Frame() : pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0x20) {
    desc.pixels = pixels.data();
    desc.width = kWidth;
    desc.height = kHeight;
    desc.pitch = kWidth * 4;
    desc.bitsPerPixel = 32;
  }
  std::vector<uint8_t> pixels;
  DibSurfaceDesc desc{};
};

// The game folder's fonts registered while the cache lives.
std::unique_ptr<CUIResourceCache> GameFonts() {
  const auto folder = std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
  std::error_code error;
  std::filesystem::current_path(folder, error);
  return error ? nullptr : std::make_unique<CUIResourceCache>();
}

void DrawTexts(benchmark::State& state, size_t texts) {
  const auto fonts = GameFonts();
  CTrueTypeFont font(0, "Arial", 14, 0xFFFFFF, false, false, true, 0, 0, 0x000000, 0);
  if (fonts == nullptr || !font.HasFace()) {
    state.SkipWithError("no game folder with fonts beside this program");
    return;
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < texts; ++i) lines.push_back("Cash: $" + std::to_string(19533 + i));
  Frame frame;
  size_t next = 0;
  for (auto _ : state) {
    font.DrawTextAt(&frame.desc, 20, 10, lines[next].c_str(), 0, 0, kWidth, kHeight, -1);
    next = (next + 1) % lines.size();
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}

void BM_KeptText(benchmark::State& state) { DrawTexts(state, 1); }
void BM_ComposedText(benchmark::State& state) { DrawTexts(state, CTextCoverageCache::kEntries + 1); }

}  // namespace

BENCHMARK(BM_ComposedText);
BENCHMARK(BM_KeptText);
