// Cursor art files on arbitrary bytes: the cursor's sprite in every shape,
// drawn at the frame's corners and middle into 15- and 32-bit frames, so that
// its rectangles, surfaces and clipped copies meet whatever the file claims.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/DebugSink.h"
#include "ui/MouseCursor.h"
#include "ui/image/ArtSprite.h"

namespace {

// Cursor paths are relative to the game folder, so the input is written to a
// fixed name in a private temporary directory.
bool EnterTempDirectory() {
  static bool entered = [] {
    char pattern[] = "/tmp/fuzz_ui_MouseCursor.XXXXXX";
    return mkdtemp(pattern) != nullptr && chdir(pattern) == 0;
  }();
  return entered;
}

class PlacedInput final : public InputService {
 public:
  void ClearBindings() override {}
  void SetMouseSensitivity(float, float) override {}
  void AddBinding(const InputBinding&) override {}
  void Sample(float) override {}
  void CollectEvents(std::vector<InputEvent>&) override {}
  void ClearEvents() override {}
  void SetBoundEventsOff(bool) override {}
  bool IsMouseInputActive(uint32_t) override { return false; }
  void GetCursorPos(int& outX, int& outY) override {
    outX = x;
    outY = y;
  }
  bool IsKeyDown(uint32_t) override { return false; }
  int x = 0;
  int y = 0;
};

struct TestFrame {
  TestFrame(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t greenMask) {
    const uint32_t bytes = bitsPerPixel == 32 ? 4 : 2;
    surface.width = width;
    surface.height = height;
    surface.pitch = width * bytes;
    surface.bitsPerPixel = bitsPerPixel;
    surface.greenMask = greenMask;
    pixels.resize(static_cast<size_t>(surface.pitch) * height);
    surface.bits = pixels.data();
  }
  std::vector<uint8_t> pixels;
  CpuSurface surface;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!EnterTempDirectory()) return 0;
  FILE* file = std::fopen("cursor.bin", "wb");
  if (file == nullptr) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  platform::DebugCapture quiet;
  PlacedInput input;
  CMouseCursor cursor("cursor.bin", &input);
  if (cursor.GetSprite() == nullptr) return 0;
  TestFrame frames[] = {TestFrame(40, 30, 15, 0x3E0), TestFrame(40, 30, 32, 0xFF00)};
  const int positions[][2] = {{0, 0}, {39, 29}, {20, 15}, {-5, 31}};
  const int shapes = cursor.GetSprite()->FrameCount() < 4 ? cursor.GetSprite()->FrameCount() : 4;
  for (int shape = 1; shape < shapes; ++shape) {
    cursor.SetShape(shape);
    for (TestFrame& frame : frames) {
      for (const auto& position : positions) {
        input.x = position[0];
        input.y = position[1];
        CpuSurface* locked = &frame.surface;
        cursor.ClearPixelsSaved();
        cursor.Draw(nullptr, locked);
      }
    }
  }
  SetArtDisplayDepth(GetArtDisplayDepth() == 15 ? 16 : 15);
  return 0;
}
