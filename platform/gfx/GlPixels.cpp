#include "platform/gfx/GlPixels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {
namespace {

// A B, G, R, A pixel is one 32-bit word, blue in the low byte. The back
// buffer goes through here row by row, so each layout is one function of
// shifts and masks on whole words, with no branch per pixel, applied to
// blocks of a fixed size: loops the compiler turns into vector code.
template <typename From, typename To, typename Convert>
void ConvertEach(const uint8_t* in, uint8_t* out, size_t count, Convert convert) {
  constexpr size_t kBlock = 16;
  From from[kBlock];
  To to[kBlock];
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    std::memcpy(from, in + i * sizeof(From), sizeof from);
    for (size_t k = 0; k < kBlock; ++k) to[k] = static_cast<To>(convert(static_cast<uint32_t>(from[k])));
    std::memcpy(out + i * sizeof(To), to, sizeof to);
  }
  for (; i < count; ++i) {
    std::memcpy(from, in + i * sizeof(From), sizeof(From));
    to[0] = static_cast<To>(convert(static_cast<uint32_t>(from[0])));
    std::memcpy(out + i * sizeof(To), to, sizeof(To));
  }
}

#if defined(__SSE2__)
// Four pixels as one value, on which a layout's function of shifts and masks
// works as it does on one pixel.
typedef uint32_t Lanes __attribute__((vector_size(16)));

// The pixels of a run up to the last whole eight, eight a step: the layout's
// function on two sets of four lanes, and its results, all below 0x10000,
// narrowed by the signed 16-bit pack once moved into its range (the compiler
// narrows each channel apart, at three times the cost). The count done.
template <typename Pack>
size_t PackEights(const uint8_t* bgra, uint8_t* out, size_t count, Pack pack) {
  const __m128i bias = _mm_set1_epi32(0x8000);
  const __m128i unbias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const auto* in = reinterpret_cast<const __m128i*>(bgra + i * 4);
    const __m128i low = _mm_sub_epi32((__m128i)pack((Lanes)_mm_loadu_si128(in)), bias);
    const __m128i high = _mm_sub_epi32((__m128i)pack((Lanes)_mm_loadu_si128(in + 1)), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), _mm_xor_si128(_mm_packs_epi32(low, high), unbias));
  }
  return i;
}

// The other way, eight a step: the pixels widened into two sets of four
// lanes, each through the layout's function.
template <typename Unpack>
size_t UnpackEights(const uint8_t* in, uint8_t* bgra, size_t count, Unpack unpack) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 2));
    auto* out = reinterpret_cast<__m128i*>(bgra + i * 4);
    _mm_storeu_si128(out, (__m128i)unpack((Lanes)_mm_unpacklo_epi16(pixels, zero)));
    _mm_storeu_si128(out + 1, (__m128i)unpack((Lanes)_mm_unpackhi_epi16(pixels, zero)));
  }
  return i;
}
#else
template <typename Pack>
size_t PackEights(const uint8_t*, uint8_t*, size_t, Pack) {
  return 0;
}
template <typename Unpack>
size_t UnpackEights(const uint8_t*, uint8_t*, size_t, Unpack) {
  return 0;
}
#endif

template <typename Pack>
void PackEach(const uint8_t* bgra, uint8_t* out, size_t count, Pack pack) {
  const size_t done = PackEights(bgra, out, count, pack);
  ConvertEach<uint32_t, uint16_t>(bgra + done * 4, out + done * 2, count - done, pack);
}

template <typename Unpack>
void UnpackEach(const uint8_t* in, uint8_t* bgra, size_t count, Unpack unpack) {
  const size_t done = UnpackEights(in, bgra, count, unpack);
  ConvertEach<uint16_t, uint32_t>(in + done * 2, bgra + done * 4, count - done, unpack);
}

// A channel of `bits` bits (already shifted down and masked) as 8 bits: its
// bits repeated into the low ones; of one pixel or of four lanes.
template <int bits, typename Value>
constexpr Value Expand(Value value) {
  if constexpr (2 * bits - 8 > 0) {
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
  } else {
    return (value << (8 - bits)) | value;
  }
}

// The layouts as lambdas, so that each loop inlines its own.
// Those of 16 bits take one pixel or four lanes of them.
constexpr auto Pack565 = [](auto p) {
  return ((p >> 8) & 0xF800u) | ((p >> 5) & 0x07E0u) | ((p >> 3) & 0x001Fu);
};
// Alpha keeps its top bit.
constexpr auto Pack1555 = [](auto p) {
  return ((p >> 16) & 0x8000u) | ((p >> 9) & 0x7C00u) | ((p >> 6) & 0x03E0u) | ((p >> 3) & 0x001Fu);
};
constexpr auto Pack4444 = [](auto p) {
  return ((p >> 16) & 0xF000u) | ((p >> 12) & 0x0F00u) | ((p >> 8) & 0x00F0u) | ((p >> 4) & 0x000Fu);
};
constexpr auto Pack8332 = [](auto p) {
  return ((p >> 16) & 0xFF00u) | ((p >> 16) & 0x00E0u) | ((p >> 11) & 0x001Cu) | ((p >> 6) & 0x0003u);
};

constexpr auto Unpack565 = [](auto p) {
  return Expand<5>(p & 0x1F) | Expand<6>((p >> 5) & 0x3F) << 8 | Expand<5>(p >> 11) << 16 | 0xFF000000u;
};
// `opaque` is 0xFF000000 for a layout whose top bits are unused.
template <typename Value>
Value Unpack1555(Value p, uint32_t opaque) {
  return Expand<5>(p & 0x1F) | Expand<5>((p >> 5) & 0x1F) << 8 | Expand<5>((p >> 10) & 0x1F) << 16 |
         ((p >> 15) * 0xFF000000u) | opaque;
}
template <typename Value>
Value Unpack4444(Value p, uint32_t opaque) {
  return Expand<4>(p & 0xF) | Expand<4>((p >> 4) & 0xF) << 8 | Expand<4>((p >> 8) & 0xF) << 16 |
         Expand<4>(p >> 12) << 24 | opaque;
}
constexpr auto Unpack8332 = [](auto p) {
  return Expand<2>(p & 0x3) | Expand<3>((p >> 2) & 0x7) << 8 | Expand<3>((p >> 5) & 0x7) << 16 | (p >> 8) << 24;
};

}  // namespace

uint32_t ColourBytes(uint32_t format) { return SurfaceRowBytes(format, 1); }

void PackPixels(uint32_t format, const uint8_t* bgra, uint8_t* out, size_t count) {
  switch (format) {
    case kFormatR5G6B5: return PackEach(bgra, out, count, Pack565);
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5: return PackEach(bgra, out, count, Pack1555);
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4: return PackEach(bgra, out, count, Pack4444);
    case kFormatA8R3G3B2: return PackEach(bgra, out, count, Pack8332);
    case kFormatR8G8B8:
      for (size_t i = 0; i < count; ++i) std::memcpy(out + i * 3, bgra + i * 4, 3);
      return;
    default:
      std::memcpy(out, bgra, count * 4);
      return;
  }
};

void UnpackPixels(uint32_t format, const uint8_t* in, uint8_t* bgra, size_t count) {
  const uint32_t opaque = format == kFormatX1R5G5B5 || format == kFormatX4R4G4B4 ? 0xFF000000u : 0;
  switch (format) {
    case kFormatR5G6B5: return UnpackEach(in, bgra, count, Unpack565);
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
      return UnpackEach(in, bgra, count, [opaque](auto p) { return Unpack1555(p, opaque); });
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
      return UnpackEach(in, bgra, count, [opaque](auto p) { return Unpack4444(p, opaque); });
    case kFormatA8R3G3B2: return UnpackEach(in, bgra, count, Unpack8332);
    case kFormatR8G8B8:
      for (size_t i = 0; i < count; ++i) {
        std::memcpy(bgra + i * 4, in + i * 3, 3);
        bgra[i * 4 + 3] = 0xFF;
      }
      return;
    case kFormatX8R8G8B8:
      return ConvertEach<uint32_t, uint32_t>(in, bgra, count, [](uint32_t p) { return p | 0xFF000000u; });
    default:
      std::memcpy(bgra, in, count * 4);
      return;
  }
}

}  // namespace platform::gfx
