#pragma once
// The pieces of QM encoding: the palette quantizer, the nearest-colour search
// and the row encoder. CPalettizedDib puts them together.
#include <cstddef>
#include <cstdint>
#include <vector>

// 24-bit B, G, R bytes as a 5-5-5 or 5-6-5 colour.
uint16_t PackLayoutColour(const uint8_t* bgr, bool is565);

// At most maxColours palette entries for the given colours (already in the
// layout): the distinct colours when they fit, otherwise repeated merges of
// the least important colour into its nearest partner.
std::vector<uint16_t> QuantizeColours(const std::vector<uint16_t>& colours, bool is565, int maxColours);

// The first entry equal to colour, else the nearest by squared channel
// differences (first minimum wins); 0 for an empty palette.
int NearestPaletteIndex(const std::vector<uint16_t>& palette, uint16_t colour, bool is565);

// One row's pixels as the encoder classifies them.
struct QmRowPixels {
  const uint8_t* indices;  // palette index per pixel
  const uint8_t* alphas;   // 0..31 per pixel, or null without an alpha plane
  const uint8_t* bgr;      // B, G, R bytes per pixel
  const uint8_t* keyed;    // 1 for pixels equal to an enabled colour key, or null
  int width;
};

// Appends the coded row to out and returns its length in bytes.
size_t EncodeQmRow(const QmRowPixels& row, std::vector<uint8_t>& out);
