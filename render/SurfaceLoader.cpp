/*
 * Converts whole images between memory and device surfaces, with a tight 32-bit ARGB image as the
 * meeting point of the formats. LoadSurfaceFromMemory writes the destination directly when it can
 * be locked, and otherwise fills an image surface and has the device copy it across. On either
 * route LoadLocked copies DXT3 blocks as they are or runs SourceArgb into StoreArgb.
 * ReadSurfaceArgb goes the other way, through an image surface whatever the source is. Callers
 * must check the result code, since a lock, copy or unlock can fail.
 */
#include "render/SurfaceLoader.h"

#include <cstring>

#include "platform/gfx/Direct3DDisplay.h"
#include "render/Dxt3.h"
#include "render/PixelLayout.h"

using namespace platform::gfx;

namespace {

PixelMasks MasksOf(const FormatLayout& layout) {
  return {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask};
}

// Source rows gathered into one tight ARGB image (DXT3 decoded).
std::vector<uint8_t> SourceArgb(const uint8_t* source, uint32_t format, uint32_t pitch, uint32_t width,
                                uint32_t height) {
  // Rows are block rows here, so an 8 x 8 image is 2 rows of 32 bytes. They are packed together
  // first because the decoder takes no pitch.
  if (format == kFormatDXT3) {
    const uint32_t rowBytes = SurfaceRowBytes(kFormatDXT3, width);
    const uint32_t rows = SurfaceRowCount(kFormatDXT3, height);
    std::vector<uint8_t> blocks(static_cast<size_t>(rowBytes) * rows);
    for (uint32_t r = 0; r < rows; ++r) {
      std::memcpy(&blocks[static_cast<size_t>(r) * rowBytes], source + static_cast<size_t>(r) * pitch, rowBytes);
    }
    return DecodeDxt3Image(blocks.data(), width, height);
  }
  // Any format but DXT3 is read as four bytes a pixel, which the format check in
  // LoadSurfaceFromMemory makes true. With width 3 and pitch 16, row 1 is read at byte 16 and
  // stored at byte 12.
  std::vector<uint8_t> argb(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(&argb[static_cast<size_t>(y) * width * 4], source + static_cast<size_t>(y) * pitch,
                static_cast<size_t>(width) * 4);
  }
  return argb;
}

// One tight ARGB image into the rows of a locked surface of `format`.
void StoreArgb(const std::vector<uint8_t>& argb, uint32_t width, uint32_t height, uint32_t format, uint8_t* bits,
               uint32_t pitch) {
  if (format == kFormatDXT3) {
    const std::vector<uint8_t> blocks = EncodeDxt3Image(argb.data(), width, height);
    const uint32_t rowBytes = SurfaceRowBytes(kFormatDXT3, width);
    // The encoded rows are tight while the surface's pitch may be larger, so each is placed by
    // pitch and the bytes between are left alone.
    for (uint32_t r = 0; r < SurfaceRowCount(kFormatDXT3, height); ++r) {
      std::memcpy(bits + static_cast<size_t>(r) * pitch, &blocks[static_cast<size_t>(r) * rowBytes], rowBytes);
    }
    return;
  }
  FormatLayout layout;
  GetFormatLayout(layout, format);
  const PixelMasks masks = MasksOf(layout);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = ReadPixel(&argb[(static_cast<size_t>(y) * width + x) * 4], 4);
      // Each channel passes through an 8-bit value, so the destination's masks may differ from
      // ARGB in both width and position.
      const uint32_t value = PackChannel8(ExtractChannel8(pixel, kArgbMasks.red), masks.red) |
                             PackChannel8(ExtractChannel8(pixel, kArgbMasks.green), masks.green) |
                             PackChannel8(ExtractChannel8(pixel, kArgbMasks.blue), masks.blue) |
                             PackChannel8(ExtractChannel8(pixel, kArgbMasks.alpha), masks.alpha);
      WritePixel(row + static_cast<size_t>(x) * layout.bytesPerPixel, layout.bytesPerPixel, value);
    }
  }
}

// Rows of a masked layout as tight ARGB; alpha is opaque without an alpha mask.
std::vector<uint8_t> ToArgb(const uint8_t* bits, uint32_t format, uint32_t pitch, uint32_t width, uint32_t height) {
  FormatLayout layout;
  GetFormatLayout(layout, format);
  std::vector<uint8_t> argb(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel =
          ReadPixel(bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * layout.bytesPerPixel,
                    layout.bytesPerPixel);
      const uint32_t alpha = layout.alphaMask != 0 ? ExtractChannel8(pixel, layout.alphaMask) : 0xFF;
      // Red 0x12, green 0x34, blue 0x56 and no alpha mask give 0xFF123456.
      const uint32_t value = (alpha << 24) | (ExtractChannel8(pixel, layout.redMask) << 16) |
                             (ExtractChannel8(pixel, layout.greenMask) << 8) | ExtractChannel8(pixel, layout.blueMask);
      WritePixel(&argb[(static_cast<size_t>(y) * width + x) * 4], 4, value);
    }
  }
  return argb;
}

// Going from DXT3 to DXT3 needs no decoding, and encoding again could lose detail; only the two
// pitches have to be reconciled, row by row.
void CopyBlocks(const uint8_t* source, uint32_t pitch, uint32_t width, uint32_t height, uint8_t* bits,
                uint32_t bitsPitch) {
  const uint32_t rowBytes = SurfaceRowBytes(kFormatDXT3, width);
  for (uint32_t r = 0; r < SurfaceRowCount(kFormatDXT3, height); ++r) {
    std::memcpy(bits + static_cast<size_t>(r) * bitsPitch, source + static_cast<size_t>(r) * pitch, rowBytes);
  }
}

Result LoadLocked(IDevice& device, Surface& destination, const uint8_t* source, uint32_t sourceFormat,
                  uint32_t pitch) {
  // The destination's own size sets how much of the source is read, so the source must hold at
  // least that many rows.
  const SurfaceDesc& desc = destination.Desc();
  LockedRect locked;
  const Result lockResult = device.LockSurface(destination, locked);
  if (lockResult != kOk) return lockResult;
  auto* bits = static_cast<uint8_t*>(locked.bits);
  const auto bitsPitch = static_cast<uint32_t>(locked.pitch);
  if (sourceFormat == kFormatDXT3 && desc.format == kFormatDXT3) {
    CopyBlocks(source, pitch, desc.width, desc.height, bits, bitsPitch);
  } else {
    StoreArgb(SourceArgb(source, sourceFormat, pitch, desc.width, desc.height), desc.width, desc.height, desc.format,
              bits, bitsPitch);
  }
  // The unlock result is the function's result, so a load counts as done only once the surface is
  // released.
  return device.UnlockSurface(destination);
}

// Finds out by trying a real lock. It is undone at once because LoadLocked takes its own; any lock
// error counts as not lockable and sends the load through an image surface.
bool IsLockable(IDevice& device, Surface& surface) {
  LockedRect probe;
  if (device.LockSurface(surface, probe) != kOk) return false;
  device.UnlockSurface(surface);
  return true;
}

}  // namespace

Result LoadSurfaceFromMemory(IDevice& device, Surface& destination, const uint8_t* source, uint32_t sourceFormat,
                             uint32_t pitch) {
  if (!source || (sourceFormat != kFormatA8R8G8B8 && sourceFormat != kFormatDXT3)) return kErrInvalidArg;
  if (IsLockable(device, destination)) return LoadLocked(device, destination, source, sourceFormat, pitch);
  const SurfaceDesc& desc = destination.Desc();
  // It has the destination's size and format, so all conversion is finished before CopySurface.
  SurfacePtr image = device.CreateImageSurface(desc.width, desc.height, desc.format);
  if (!image) return kErrOutOfMemory;
  const Result loaded = LoadLocked(device, *image, source, sourceFormat, pitch);
  return loaded == kOk ? device.CopySurface(*image, destination) : loaded;
}

Result ReadSurfaceArgb(IDevice& device, Surface& source, std::vector<uint8_t>& out) {
  const SurfaceDesc& desc = source.Desc();
  SurfacePtr image = device.CreateImageSurface(desc.width, desc.height, desc.format);
  if (!image) return kErrOutOfMemory;
  Result result = device.CopySurface(source, *image);
  if (result != kOk) return result;
  LockedRect locked;
  result = device.LockSurface(*image, locked);
  if (result != kOk) return result;
  const auto* bits = static_cast<const uint8_t*>(locked.bits);
  const auto pitch = static_cast<uint32_t>(locked.pitch);
  if (desc.format == kFormatDXT3) {
    out = SourceArgb(bits, kFormatDXT3, pitch, desc.width, desc.height);
  } else {
    out = ToArgb(bits, desc.format, pitch, desc.width, desc.height);
  }
  // By now out is filled, so a failed unlock returns an error with pixels in it; the earlier
  // failures leave out untouched.
  return device.UnlockSurface(*image);
}
