#include "platform/gfx/GlPixels.h"

#include <cstring>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {
namespace {

uint8_t Expand(uint32_t value, int bits) {
  value &= (1u << bits) - 1;
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0)));
}

// One loop per layout, the layout chosen once per call: the back buffer goes
// through here row by row every frame.
template <typename Pack>
void PackEach(const uint8_t* bgra, uint8_t* out, size_t count, Pack pack) {
  for (size_t i = 0; i < count; ++i) {
    const uint16_t packed = pack(bgra[i * 4], bgra[i * 4 + 1], bgra[i * 4 + 2], bgra[i * 4 + 3]);
    std::memcpy(out + i * 2, &packed, 2);
  }
}

template <typename Unpack>
void UnpackEach(const uint8_t* in, uint8_t* bgra, size_t count, Unpack unpack) {
  for (size_t i = 0; i < count; ++i) {
    uint16_t packed;
    std::memcpy(&packed, in + i * 2, 2);
    unpack(packed, bgra + i * 4);
  }
}

}  // namespace

uint32_t ColourBytes(uint32_t format) { return SurfaceRowBytes(format, 1); }

void PackPixels(uint32_t format, const uint8_t* bgra, uint8_t* out, size_t count) {
  switch (format) {
    case kFormatR5G6B5:
      PackEach(bgra, out, count, [](uint32_t b, uint32_t g, uint32_t r, uint32_t) {
        return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      });
      return;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
      PackEach(bgra, out, count, [](uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
        return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | (a >= 128 ? 0x8000 : 0));
      });
      return;
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
      PackEach(bgra, out, count, [](uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
        return static_cast<uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      });
      return;
    case kFormatA8R3G3B2:
      PackEach(bgra, out, count, [](uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
        return static_cast<uint16_t>((a << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
      });
      return;
    case kFormatR8G8B8:
      for (size_t i = 0; i < count; ++i) std::memcpy(out + i * 3, bgra + i * 4, 3);
      return;
    default:
      std::memcpy(out, bgra, count * 4);
      return;
  }
}

void UnpackPixels(uint32_t format, const uint8_t* in, uint8_t* bgra, size_t count) {
  switch (format) {
    case kFormatR5G6B5:
      UnpackEach(in, bgra, count, [](uint16_t p, uint8_t* o) {
        o[0] = Expand(p, 5), o[1] = Expand(p >> 5, 6), o[2] = Expand(p >> 11, 5), o[3] = 0xFF;
      });
      return;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5: {
      const bool opaque = format == kFormatX1R5G5B5;
      UnpackEach(in, bgra, count, [opaque](uint16_t p, uint8_t* o) {
        o[0] = Expand(p, 5), o[1] = Expand(p >> 5, 5), o[2] = Expand(p >> 10, 5);
        o[3] = (opaque || (p & 0x8000)) ? 0xFF : 0;
      });
      return;
    }
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4: {
      const bool opaque = format == kFormatX4R4G4B4;
      UnpackEach(in, bgra, count, [opaque](uint16_t p, uint8_t* o) {
        o[0] = Expand(p, 4), o[1] = Expand(p >> 4, 4), o[2] = Expand(p >> 8, 4);
        o[3] = opaque ? 0xFF : Expand(p >> 12, 4);
      });
      return;
    }
    case kFormatA8R3G3B2:
      UnpackEach(in, bgra, count, [](uint16_t p, uint8_t* o) {
        o[0] = Expand(p, 2), o[1] = Expand(p >> 2, 3), o[2] = Expand(p >> 5, 3), o[3] = static_cast<uint8_t>(p >> 8);
      });
      return;
    case kFormatR8G8B8:
      for (size_t i = 0; i < count; ++i) {
        std::memcpy(bgra + i * 4, in + i * 3, 3);
        bgra[i * 4 + 3] = 0xFF;
      }
      return;
    case kFormatX8R8G8B8:
      for (size_t i = 0; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, in + i * 4, 4);
        pixel |= 0xFF000000u;
        std::memcpy(bgra + i * 4, &pixel, 4);
      }
      return;
    default:
      std::memcpy(bgra, in, count * 4);
      return;
  }
}

void SwapRedAndBlue(uint8_t* pixels, size_t count) {
  // Two pixels a step: the whole frame goes through here after a read back.
  constexpr uint64_t kKept = 0xFF00FF00FF00FF00ull, kLow = 0x000000FF000000FFull;
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint64_t pair;
    std::memcpy(&pair, pixels + i * 4, 8);
    pair = (pair & kKept) | ((pair >> 16) & kLow) | ((pair & kLow) << 16);
    std::memcpy(pixels + i * 4, &pair, 8);
  }
  if (i < count) {
    uint32_t pixel;
    std::memcpy(&pixel, pixels + i * 4, 4);
    pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
    std::memcpy(pixels + i * 4, &pixel, 4);
  }
}

}  // namespace platform::gfx
