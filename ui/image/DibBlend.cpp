/*
 * Blends and darkens runs of pixels through two lookup tables, at four destination depths. Each
 * depth type says how a pixel is loaded, stored and turned into 5-5-5, and RunSet builds the same
 * five loops from any of them. A blended or shadowed pixel is loaded, converted, looked up channel
 * by channel, converted back and stored. SelectRunOps publishes one set for the whole process, and
 * CurrentRunOps hands it to the row decoders.
 */
#include "ui/image/DibBlend.h"

#include <algorithm>
#include <cstring>

uint8_t BlendTable[32 * 32 * 32];
uint16_t FadeTable[32 * 32];

void BuildBlendTables() {
  for (int a = 0; a < 32; ++a) {
    for (int s = 0; s < 32; ++s) {
      for (int d = 0; d < 32; ++d) {
        // Each division truncates by itself: a 16, s 31, d 10 gives 10 + 15 - 5 = 20. The top
        // alpha is not a plain copy, since a 31, s 31, d 0 gives 30.
        const int value = d + s * a / 32 - d * a / 32;
        BlendTable[a * 1024 + s * 32 + d] = static_cast<uint8_t>(std::clamp(value, 0, 31));
      }
    }
  }
  for (int k = 0; k < 32; ++k) {
    // Strength 0 still darkens a little (31 becomes 30), strength 15 turns 20 into 10, and
    // strength 31 gives 0.
    for (int v = 0; v < 32; ++v) FadeTable[k * 32 + v] = static_cast<uint16_t>((31 - k) * v / 32);
  }
}

namespace {
// Filled once before main as well, so a draw before the first 2D manager
// exists blends correctly instead of reading zeros.
const bool g_tablesBuilt = (BuildBlendTables(), true);
}  // namespace

// Only the upper end of alpha is limited, so it must not be negative. Bit 15 of both inputs is
// ignored and comes out 0.
uint16_t Blend555(uint16_t source, uint16_t destination, int alpha) {
  const uint8_t* table = BlendTable + std::min(alpha, 31) * 1024;
  uint16_t result = 0;
  for (int shift = 0; shift <= 10; shift += 5) {
    const int s = (source >> shift) & 31;
    const int d = (destination >> shift) & 31;
    result = static_cast<uint16_t>(result | table[s * 32 + d] << shift);
  }
  return result;
}

uint16_t Fade555(uint16_t value, int strength) {
  const uint16_t* table = FadeTable + std::min(strength, 31) * 32;
  return static_cast<uint16_t>(table[(value >> 10) & 31] << 10 | table[(value >> 5) & 31] << 5 | table[value & 31]);
}

namespace {

// How one destination depth stores a pixel and turns it into 5-5-5 and back.
struct Depth15 {
  static constexpr int kBytes = 2;
  static constexpr int kBits = 15;
  static uint16_t Load(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  static void Store(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
  static uint16_t ToWorking(uint16_t v) { return v; }
  static uint16_t FromWorking(uint16_t v) { return v; }
  static uint16_t PaletteToWorking(uint16_t v) { return v; }
  static void StorePalette(uint8_t* p, uint16_t v) { Store(p, v); }
};

// Load, Store and StorePalette are inherited, so palette colours are written unchanged and must
// already be 5-6-5 here. Blending goes through 5-5-5 and clears the low green bit: green 33
// becomes 16, then 32.
struct Depth16 : Depth15 {
  static constexpr int kBits = 16;
  static uint16_t ToWorking(uint16_t v) { return To555(v); }
  static uint16_t FromWorking(uint16_t v) { return To565(v); }
  static uint16_t PaletteToWorking(uint16_t v) { return To555(v); }
};

template <int Bytes>
struct DepthTrue {
  static constexpr int kBytes = Bytes;
  static constexpr int kBits = Bytes * 8;
  static uint16_t Load(const uint8_t* p) {
    // Byte 0 fills the lowest five bits and byte 2 the highest. The low three bits of each byte
    // are lost, so 255 loads as 31 and is stored again as 248.
    return static_cast<uint16_t>((p[2] & 0xF8) << 7 | (p[1] & 0xF8) << 2 | p[0] >> 3);
  }
  static void Store(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v << 3);
    p[1] = static_cast<uint8_t>((v >> 2) & 0xF8);
    p[2] = static_cast<uint8_t>((v >> 7) & 0xF8);
    if constexpr (Bytes == 4) p[3] = 0;
  }
  static uint16_t ToWorking(uint16_t v) { return v; }
  static uint16_t FromWorking(uint16_t v) { return v; }
  static uint16_t PaletteToWorking(uint16_t v) { return v; }
  static void StorePalette(uint8_t* p, uint16_t v) { Store(p, v); }
};

template <typename D>
struct RunSet {
  static void Blend(uint8_t* dst, const uint8_t* pairs, int n, const uint16_t* palette) {
    for (int i = 0; i < n; ++i, dst += D::kBytes) {
      const uint16_t s = D::PaletteToWorking(palette[pairs[2 * i]]);
      const uint16_t d = D::ToWorking(D::Load(dst));
      D::Store(dst, D::FromWorking(Blend555(s, d, pairs[2 * i + 1])));
    }
  }
  // The colour is in the same form as a palette entry, because it is stored by the same
  // StorePalette.
  static void Fill(uint8_t* dst, uint16_t colour, int n) {
    for (int i = 0; i < n; ++i, dst += D::kBytes) D::StorePalette(dst, colour);
  }
  static void Palette(uint8_t* dst, const uint8_t* indices, int n, const uint16_t* palette) {
    for (int i = 0; i < n; ++i, dst += D::kBytes) D::StorePalette(dst, palette[indices[i]]);
  }
  static void Shadow(uint8_t* dst, const uint8_t* strengths, int n) {
    for (int i = 0; i < n; ++i, dst += D::kBytes) {
      D::Store(dst, D::FromWorking(Fade555(D::ToWorking(D::Load(dst)), strengths[i])));
    }
  }
  static void ConstShadow(uint8_t* dst, uint8_t strength, int n) {
    for (int i = 0; i < n; ++i, dst += D::kBytes) {
      D::Store(dst, D::FromWorking(Fade555(D::ToWorking(D::Load(dst)), strength)));
    }
  }
  // The values are positional and must follow the field order of DibRunOps.
  static constexpr DibRunOps kOps{D::kBytes, D::kBits, Blend, Fill, Palette, Shadow, ConstShadow};
};

const DibRunOps* g_currentOps = &RunSet<Depth15>::kOps;

}  // namespace

// The choice stays in force for every caller until the next call, so no draw to another depth may
// come between selecting a set and decoding with it.
const DibRunOps& SelectRunOps(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16: g_currentOps = &RunSet<Depth16>::kOps; break;
    case 24: g_currentOps = &RunSet<DepthTrue<3>>::kOps; break;
    case 32: g_currentOps = &RunSet<DepthTrue<4>>::kOps; break;
    default: g_currentOps = &RunSet<Depth15>::kOps; break;
  }
  return *g_currentOps;
}

const DibRunOps& CurrentRunOps() { return *g_currentOps; }
