#pragma once
// The blend and shadow tables of the image library and the per-depth run
// operations that the coded images (QM and Q2) decode their rows through.
// All channel arithmetic happens on 5-bit channels of 5-5-5 values, by table
// lookup; the 16-, 24- and 32-bit sets convert each destination pixel to 5-5-5
// and back.
#include <cstdint>

// Entry a * 1024 + s * 32 + d: d + s*a/32 - d*a/32, clamped to 0..31.
extern uint8_t BlendTable[32 * 32 * 32];
// Entry k * 32 + v: (31 - k) * v / 32.
extern uint16_t FadeTable[32 * 32];

// Fills both tables; filling them again gives the same values.
void BuildBlendTables();

// One set of run operations for one destination depth. Palettes always have
// 256 entries (unused ones 0), so every index byte is in range. Alphas and
// strengths above 31 count as 31.
struct DibRunOps {
  int bytesPerPixel;
  int bitsPerPixel;  // 15 for the 15-bit set
  // pairs (palette index, alpha 0..31), n pixels
  void (*BlendRun)(uint8_t* dst, const uint8_t* pairs, int n, const uint16_t* palette);
  void (*FillRun)(uint8_t* dst, uint16_t colour, int n);
  void (*PaletteRun)(uint8_t* dst, const uint8_t* indices, int n, const uint16_t* palette);
  void (*ShadowRun)(uint8_t* dst, const uint8_t* strengths, int n);
  void (*ConstShadowRun)(uint8_t* dst, uint8_t strength, int n);
};

// Chooses the process-wide set for a destination depth (16, 24, 32; any other
// depth gets the 15-bit set) and returns it.
const DibRunOps& SelectRunOps(int bitsPerPixel);
// The set chosen last (the 15-bit set before any choice).
const DibRunOps& CurrentRunOps();

// 5-6-5 to 5-5-5 and back (green loses its low bit on the way down).
// Bytes per pixel of a surface depth; 0 for 8-bit and odd depths, which are not drawn into.
inline int DibBytesPerPixel(int bpp) {
  switch (bpp) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}
inline uint16_t To555(uint16_t v) { return static_cast<uint16_t>(((v >> 1) & 0x7FE0) | (v & 0x1F)); }
inline uint16_t To565(uint16_t v) { return static_cast<uint16_t>(((v & 0xFFE0) << 1) | (v & 0x1F)); }
// Channel-wise blend of two 5-5-5 values through BlendTable.
uint16_t Blend555(uint16_t source, uint16_t destination, int alpha);
// Channel-wise darkening of a 5-5-5 value through FadeTable.
uint16_t Fade555(uint16_t value, int strength);
