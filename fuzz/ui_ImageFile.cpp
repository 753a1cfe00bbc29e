// Format detection and every image reader (BMP, TIFF, TGA, QM with and
// without a coded body, Q2) on arbitrary bytes, then the operations that walk
// the decoded rows: drawing normal and doubled at three depths, pixel queries,
// bounds, depth conversion, cloning and copies into a generic image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DebugSink.h"
#include "ui/image/DibBlend.h"
#include "ui/image/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  static const bool tables = (BuildBlendTables(), true);
  (void)tables;
  std::vector<uint8_t> bytes(data, data + size);
  DibRef image = CreateDibFromData(bytes.data(), bytes.size());
  if (!image) return 0;
  const int w = image->Width(), h = image->Height();
  for (int bpp : {15, 16, 24, 32}) {
    const int bytesPerPixel = bpp <= 16 ? 2 : bpp / 8;
    std::vector<uint8_t> surface(static_cast<size_t>(40 * bytesPerPixel) * 30);
    image->DrawInto(surface.data(), DibRect{0, 0, w, h}, DibRect{-3, -2, w - 3, h - 2}, 40, 30, 40 * bytesPerPixel, bpp);
    image->DrawInto(surface.data(), DibRect{1, 1, 8, 8}, DibRect{30, 20, 45, 35}, 40, 30, 40 * bytesPerPixel, bpp);
  }
  for (int y = -1; y <= h && y < 64; ++y) {
    for (int x = -1; x <= w && x < 64; x += 3) image->GetPixel(x, y);
  }
  image->GetBoundingRect();
  image->FindOpaqueRow(w / 2);
  image->ConvertDepth(16);
  image->ApplyGamma(0.8f);
  DibRef clone = image->Clone();
  if (w <= 256 && h <= 256) image->BltTo(CreateBlankDib(w + 1, h + 1, image->BitsPerPixel() == 24 ? 24 : 15), -1, 0);
  return 0;
}
