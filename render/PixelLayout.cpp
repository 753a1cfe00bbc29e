/*
 * Converts, resizes and halves pixel images described by byte counts and channel masks. The
 * general route takes each channel to 8 bits and packs it into the target mask; common layouts
 * have shorter routes that ConvertPixels chooses between. Channels are widened by shifting alone,
 * so a full 5-bit channel becomes 0xF8 and not 0xFF. Callers own all buffers and must size them
 * for the result.
 */
#include "render/PixelLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>

int HighestBit(uint32_t mask) { return mask == 0 ? -1 : 31 - std::countl_zero(mask); }

uint32_t ExtractChannel8(uint32_t pixel, uint32_t mask) {
  const int top = HighestBit(mask);
  if (top < 0) return 0;
  const uint32_t value = pixel & mask;
  // For mask 0x7E0 the highest bit is 10, so full green 0x7E0 moves down by 3 to 0xFC. A mask
  // wider than eight bits would give values above 255.
  return top > 7 ? value >> (top - 7) : value << (7 - top);
}

uint32_t PackChannel8(uint32_t value, uint32_t mask) {
  const int top = HighestBit(mask);
  if (top < 0) return 0;
  // The final mask cuts off the bits the channel has no room for: 0xFF into 0x7E0 is 0x7F8 before
  // the cut. For a one-bit mask this makes 0x80 the threshold.
  return (top > 7 ? value << (top - 7) : value >> (7 - top)) & mask;
}

// Copies only the pixel's own bytes, so the last 3-byte pixel of a buffer isn't read past its end;
// the missing high bytes stay 0.
uint32_t ReadPixel(const uint8_t* at, uint32_t bytesPerPixel) {
  uint32_t value = 0;
  std::memcpy(&value, at, std::min<uint32_t>(bytesPerPixel, 4));
  return value;
}

void WritePixel(uint8_t* at, uint32_t bytesPerPixel, uint32_t value) {
  std::memcpy(at, &value, std::min<uint32_t>(bytesPerPixel, 4));
}

namespace {

// Gives 0 for an empty mask, where countr_zero would return 32, an undefined shift for a 32-bit
// value.
uint32_t LowestBit(uint32_t mask) { return mask == 0 ? 0 : static_cast<uint32_t>(std::countr_zero(mask)); }

// Same-size 32-bit layouts: each byte-wide channel moves from its source
// position to its destination position.
uint32_t MoveChannels32(uint32_t pixel, const PixelMasks& from, const PixelMasks& to) {
  auto channel = [&](uint32_t mask) { return (pixel >> LowestBit(mask)) & 0xFFu; };
  const uint32_t alpha = from.alpha == 0 ? 0xFFu : channel(from.alpha);
  // Only alpha is cut by its target mask, so a target without alpha gets none; the colour masks
  // must be present and byte-wide on both sides.
  return channel(from.red) << LowestBit(to.red) | channel(from.green) << LowestBit(to.green) |
         channel(from.blue) << LowestBit(to.blue) | ((alpha << LowestBit(to.alpha)) & to.alpha);
}

// Puts each channel's top bit at the top of its byte in kArgbMasks order, with opaque alpha: 5-5-5
// white 0x7FFF becomes 0xFFF8F8F8. Any other green mask is taken as 5-6-5, where 0xFFFF becomes
// 0xFFF8FCF8.
uint32_t From16(uint32_t pixel, uint32_t greenMask) {
  const uint32_t blue = pixel & 0x1F;
  if (greenMask == 0x3E0) {
    return 0xFF000000u | ((pixel >> 10) & 0x1F) << 19 | ((pixel >> 5) & 0x1F) << 11 | blue << 3;
  }
  return 0xFF000000u | ((pixel >> 11) & 0x1F) << 19 | ((pixel >> 5) & 0x3F) << 10 | blue << 3;
}

// Byte-channel sources (blue, green, red, alpha in memory) into 16 bits.
bool To16(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t dstGreen, bool withAlphaForm,
          uint32_t& out) {
  if (dstGreen == 0x3E0) {
    out = (red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3;
  } else if (dstGreen == 0x7E0) {
    // Red 0xFF, green 0x80 and blue 0x08 give 0xF800 | 0x400 | 1 = 0xFC01.
    out = (red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3;
  } else if (withAlphaForm && dstGreen == 0xF0) {
    out = (alpha & 0xF0) << 8 | (red & 0xF0) << 4 | (green & 0xF0) | blue >> 4;
  } else {
    // The caller falls back to Repack, as for a 3-byte source going to a layout with green mask
    // 0xF0.
    return false;
  }
  return true;
}

uint32_t Repack(uint32_t pixel, const PixelMasks& from, const PixelMasks& to) {
  const uint32_t alpha = from.alpha == 0 ? 0xFFu : ExtractChannel8(pixel, from.alpha);
  return PackChannel8(ExtractChannel8(pixel, from.red), to.red) |
         PackChannel8(ExtractChannel8(pixel, from.green), to.green) |
         PackChannel8(ExtractChannel8(pixel, from.blue), to.blue) | PackChannel8(alpha, to.alpha);
}

}  // namespace

void ConvertPixels(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height, uint32_t srcPitch,
                   uint32_t dstPitch, uint32_t srcBytes, const PixelMasks& srcMasks, uint32_t dstBytes,
                   const PixelMasks& dstMasks) {
  const bool fast16 = (srcBytes == 3 || srcBytes == 4) && srcMasks.green == 0xFF00 && dstBytes == 2;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = src + static_cast<size_t>(y) * srcPitch;
    uint8_t* to = dst + static_cast<size_t>(y) * dstPitch;
    for (uint32_t x = 0; x < width; ++x, from += srcBytes, to += dstBytes) {
      const uint32_t pixel = ReadPixel(from, srcBytes);
      uint32_t out = 0;
      // The 32-bit shortcut also asks for equal pitches; with different ones the pixel goes
      // through Repack below.
      if (srcBytes == 4 && dstBytes == 4 && srcPitch == dstPitch) {
        out = MoveChannels32(pixel, srcMasks, dstMasks);
      } else if (srcBytes == 2 && dstBytes == 4) {
        out = From16(pixel, srcMasks.green);
      } else if (!(fast16 && To16(from[2], from[1], from[0], srcBytes == 4 ? from[3] : 0xFFu, dstMasks.green,
                                  srcBytes == 4, out))) {
        out = Repack(pixel, srcMasks, dstMasks);
      }
      WritePixel(to, dstBytes, out);
    }
  }
}

// Both images are packed without row padding. Coordinates round down: widening 2 to 4 pixels reads
// columns 0, 0, 1, 1, and narrowing 4 to 2 reads 0 and 2. The products are 64-bit so that large
// sizes don't overflow.
void Resample(const uint8_t* src, uint8_t* dst, uint32_t srcWidth, uint32_t srcHeight, uint32_t dstWidth,
              uint32_t dstHeight, uint32_t bytesPerPixel) {
  if (srcWidth == dstWidth && srcHeight == dstHeight) {
    std::memcpy(dst, src, static_cast<size_t>(srcWidth) * srcHeight * bytesPerPixel);
    return;
  }
  for (uint32_t y = 0; y < dstHeight; ++y) {
    const uint64_t sy = static_cast<uint64_t>(y) * srcHeight / dstHeight;
    for (uint32_t x = 0; x < dstWidth; ++x) {
      const uint64_t sx = static_cast<uint64_t>(x) * srcWidth / dstWidth;
      std::memcpy(dst + (static_cast<size_t>(y) * dstWidth + x) * bytesPerPixel,
                  src + (sy * srcWidth + sx) * bytesPerPixel, bytesPerPixel);
    }
  }
}

void BuildMipLevel(const uint8_t* level, uint8_t* next, uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                   const PixelMasks& masks) {
  const uint32_t halfWidth = width / 2;
  const uint32_t halfHeight = height / 2;
  // Once either side can't be halved nothing is written, so an 8 x 1 level leaves `next`
  // untouched. An odd last row or column is dropped: width 5 uses columns 0 to 3.
  if (halfWidth == 0 || halfHeight == 0) return;
  // Each entry only carries one mask, in its red field, so that the loop can pick a channel by
  // number.
  const PixelMasks channels[4] = {{masks.red}, {masks.green}, {masks.blue}, {masks.alpha}};
  for (uint32_t y = 0; y < halfHeight; ++y) {
    for (uint32_t x = 0; x < halfWidth; ++x) {
      uint32_t sums[4] = {};
      for (uint32_t dy = 0; dy < 2; ++dy) {
        for (uint32_t dx = 0; dx < 2; ++dx) {
          const uint32_t pixel =
              ReadPixel(level + ((static_cast<size_t>(2 * y + dy)) * width + 2 * x + dx) * bytesPerPixel, bytesPerPixel);
          for (int c = 0; c < 3; ++c) sums[c] += ExtractChannel8(pixel, channels[c].red);
          sums[3] += masks.alpha == 0 ? 0xFFu : ExtractChannel8(pixel, masks.alpha);
        }
      }
      // Dividing by 4 truncates: 255, 255, 255 and 0 average to 191.
      const uint32_t out = PackChannel8(sums[0] >> 2, masks.red) | PackChannel8(sums[1] >> 2, masks.green) |
                           PackChannel8(sums[2] >> 2, masks.blue) | PackChannel8(sums[3] >> 2, masks.alpha);
      WritePixel(next + (static_cast<size_t>(y) * halfWidth + x) * bytesPerPixel, bytesPerPixel, out);
    }
  }
}

void ScaleColor(uint8_t colour[4], float factor) {
  for (int i = 0; i < 3; ++i) {
    const float scaled = static_cast<float>(colour[i]) * factor;
    // Clamping comes before the cast, since converting an out-of-range float to a byte is
    // undefined. 200 x 1.5 ends at 255, and 101 x 0.5 = 50.5 ends at 50.
    colour[i] = scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
  }
}
