// The texture-file reader on arbitrary records: every record is read with and
// without the level-0 drop; a record that is accepted must be usable (texel
// reads, writing it back).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DebugSink.h"
#include "render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  for (bool downscale : {false, true}) {
    CTexture texture;
    if (!texture.ReadData(data, static_cast<uint32_t>(size), 0, downscale, true)) continue;
    if (texture.GetBitmap() != nullptr) {
      float uv[2] = {0.3f, 0.7f};
      uint8_t texel[4];
      texture.GetBitmap()->GetTexel(texel, uv, 0);
    }
    std::vector<uint8_t> out;
    texture.Serialize(out, 3);
  }
  return 0;
}
