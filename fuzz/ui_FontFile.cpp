// Font files of data/fonts on arbitrary bytes: registration by the resource
// cache, then a font on the face (plain and supersampled, with shadow),
// measured, broken into lines and drawn into 16- and 32-bit surfaces.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "ui/UIResourceCache.h"

namespace {

// The cache reads data/fonts below the working directory: a private one.
bool EnterTempDirectory() {
  static bool entered = [] {
    char pattern[] = "/tmp/fuzz_ui_FontFile.XXXXXX";
    return mkdtemp(pattern) != nullptr && chdir(pattern) == 0 && mkdir("data", 0700) == 0 &&
           mkdir("data/fonts", 0700) == 0;
  }();
  return entered;
}

void Exercise(CFont* font) {
  char text[256];
  for (int i = 0; i < 255; ++i) text[i] = static_cast<char>(i + 1);
  text[255] = '\0';
  font->GetHeight();
  font->GetTextWidth(text, -1, false);
  font->FindBreak(text, 40);
  for (int bpp : {16, 32}) {
    const int bytes = bpp / 8;
    std::vector<uint8_t> pixels(64 * 32 * bytes);
    DibSurfaceDesc surface;
    surface.pixels = pixels.data();
    surface.width = 64;
    surface.height = 32;
    surface.pitch = 64 * bytes;
    surface.bitsPerPixel = bpp;
    font->DrawText(&surface, text + 31, -3, -2, 70, 40, 40);
    font->DrawTextAt(&surface, 5, 3, text + 60, 0, 0, 64, 32, -1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!EnterTempDirectory()) return 0;
  FILE* file = std::fopen("data/fonts/input.ttf", "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  CUIResourceCache cache;
  Exercise(cache.GetFont("Fuzz", 12, 0xFFFFFF, false, false, false, 0, 0, 0, 0));
  Exercise(cache.GetFont("Fuzz", 9, 0xFF00FF, true, true, true, 0, 0, 0x000000, 2));
  return 0;
}
