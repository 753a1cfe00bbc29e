// The texture payload decoders on their own: the input is a bitmap header (as
// a texture record stores it) and a payload, which every decoder (JPEG in both
// position forms, palette, LZO) reads into a bitmap of that header, with and
// without the level-0 drop. A payload a decoder accepts must leave a bitmap
// whose levels can be read.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "platform/DebugSink.h"
#include "render/TextureBitmap.h"
#include "render/TextureCodecs.h"

namespace {

void ReadEveryLevel(const CTextureBitmap& bitmap) {
  float uv[2] = {0.6f, 0.2f};
  uint8_t texel[4];
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) bitmap.GetTexel(texel, uv, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader whole(data, size);
  BitmapHeader header;
  header.Read(whole);
  if (!whole.Ok() || !header.IsConsistent() || header.dataSize == 0) return 0;
  platform::DebugCapture quiet;
  for (uint16_t code : {kCompressionJpeg, kCompressionJpegOld, kCompressionPalette, kCompressionLzo}) {
    for (bool downscale : {false, true}) {
      CTextureBitmap bitmap;
      bitmap.SetHeader(header);
      bitmap.compression = code;
      ByteReader payload(data + whole.Position(), whole.Remaining());
      const ByteReader file(data, size);
      if (bitmap.DecodePayload(payload, file, 0, downscale)) ReadEveryLevel(bitmap);
    }
  }
  return 0;
}
