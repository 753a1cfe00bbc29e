// Art-set files on arbitrary bytes: the whole-file check, then sprites on its
// entries, every frame drawn (normal and doubled), hit-tested and animated.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/DebugSink.h"
#include "ui/image/ArtSet.h"
#include "ui/image/DibBlend.h"

namespace {

// Art-set paths are confined to the working directory, so the input is
// written to a fixed name in a private temporary directory.
bool EnterTempDirectory() {
  static bool entered = [] {
    char pattern[] = "/tmp/fuzz_ui_ArtSet.XXXXXX";
    return mkdtemp(pattern) != nullptr && chdir(pattern) == 0;
  }();
  return entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!EnterTempDirectory()) return 0;
  FILE* file = std::fopen("input.bin", "wb");
  if (file == nullptr) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  platform::DebugCapture quiet;
  static const bool tables = (BuildBlendTables(), true);
  (void)tables;
  CArtSet set;
  if (!set.Load("input.bin")) return 0;
  std::vector<uint8_t> pixels(64 * 48 * 2);
  DibSurfaceDesc surface;
  surface.pixels = pixels.data();
  surface.width = 64;
  surface.height = 48;
  surface.pitch = 128;
  surface.bitsPerPixel = 16;
  const uint32_t sprites = set.EntryCount() < 6 ? set.EntryCount() : 6;
  for (uint32_t s = 0; s < sprites; ++s) {
    CArtSprite* sprite = set.CreateRandomSprite();
    if (sprite == nullptr) break;
    for (int f = 0; f < sprite->FrameCount() && f < 6; ++f) {
      sprite->SetFrame(f);
      sprite->Draw(&surface, 3, 2, (f & 1) != 0);
      sprite->DrawClipped(&surface);
      sprite->HitTest(5, 5);
      sprite->GetScreenRect();
      sprite->Animate(0.05f);
    }
  }
  SetArtDisplayDepth(GetArtDisplayDepth() == 15 ? 16 : 15);
  return 0;
}
