// The texture-font cache reader on arbitrary file images; a font that loads
// must lay out and mesh text without reading outside its tables.
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"
#include "platform/DebugSink.h"
#include "ui/text3d/TextureFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  CTextureFont font;
  if (!font.Parse(data, size, "fuzz.qmf")) {
    if (font.GetTexture() != nullptr) __builtin_trap();
    return 0;
  }
  const char* text = "AV fuzz \xE9\xFF";
  font.MeasureText(text, -1, true, true);
  font.FitText(text, 1.0f, true, false, false, false, true);
  const float clip[4] = {0.2f, -0.1f, 2.0f, -0.9f};
  if (MeshData* mesh = font.BuildTextMesh(text, nullptr, clip)) {
    mesh->Release();
    delete mesh;
  }
  return 0;
}
