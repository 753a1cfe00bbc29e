// The Targa and BMP importers on arbitrary files; the first byte picks one.
#include <cstddef>
#include <cstdint>

#include "platform/DebugSink.h"
#include "render/ImageImport.h"
#include "render/Texture.h"

// Bit 0 of the first byte picks the importer and bit 4 the flags, independently: 0x10 is Targa
// with 0x110, 0x01 is BMP with 0. An accepted image must also survive a texel read at its centre.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::DebugCapture quiet;
  CTexture texture;
  const uint32_t flags = (data[0] & 0x10) != 0 ? 0x110 : 0;
  const bool ok = (data[0] & 1) == 0 ? CreateFromTgaData(texture, data + 1, size - 1, flags, "fuzz.tga")
                                     : CreateFromBmpData(texture, data + 1, size - 1, flags, "fuzz.bmp");
  if (ok) {
    float uv[2] = {0.5f, 0.5f};
    uint8_t texel[4];
    texture.GetTexel(texel, uv, 0);
  }
  return 0;
}
