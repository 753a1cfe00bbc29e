#pragma once
// The palette coder: at most 255 colours chosen by merging the colour whose
// loss (its texel count times the distance to its nearest other colour) is
// smallest into that nearest colour, and a run coding of palette indices in
// which transparent runs carry only the colours of their neighbours.
#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels are 32-bit ARGB values; as bytes in memory: blue, green, red, alpha.
int32_t ColorDistance(const uint8_t a[4], const uint8_t b[4]);
int32_t ColorDistance(uint32_t a, uint32_t b);
// The reduced colour a pixel is counted as; 0 for a transparent pixel.
uint32_t ReducePaletteColour(uint32_t pixel);
// The palette of at most maxColours reduced colours (in order of first
// appearance). Deterministic: ties go to the lower entry.
std::vector<uint32_t> BuildPalette(const uint32_t* pixels, size_t count, uint32_t maxColours);
uint32_t NearestPaletteIndex(uint32_t colour, const uint32_t* palette, uint32_t count);
// Pixels from start sharing the transparency of pixels[start]; 1 to 123.
uint32_t MeasureRun(const uint32_t* pixels, uint32_t start, uint32_t end);
void EncodePaletteRuns(std::vector<uint8_t>& out, const uint32_t* pixels, const uint32_t* palette,
                       uint32_t paletteCount, uint32_t pixelCount);
// Decodes exactly pixelCount texels from exactly `length` bytes; false when
// the runs are damaged (an index outside the palette, a short or long level).
bool DecodePaletteRuns(uint32_t* out, uint32_t pixelCount, const uint8_t* in, uint32_t length, const uint32_t* palette,
                       uint32_t paletteCount);
