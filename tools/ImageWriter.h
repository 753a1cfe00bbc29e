#pragma once
// Our writer of the image formats the image library reads: QM palettized
// pictures (raw, operation-coded rows, and the compact coded body), Q2
// run-length sprites, and BMP, TGA and TIFF files. The game reads these; tests,
// fuzz seeds and the sample data are made with this writer. It knows the
// layouts only and shares no code with the readers.
#include <cstdint>
#include <vector>

// One operation of a coded QM row. Codes: 1 skip, 2 blend (data = index,
// alpha pairs), 3 palette (data = indices), 4 shadow (data = strengths),
// 5 one-strength shadow, 0x80 run of one index, 0xC0 literal indices.
struct QmRowOp {
  uint8_t code = 1;
  int count = 0;               // skip, one-strength shadow and run
  uint8_t value = 0;           // the run's index or the shadow's strength
  std::vector<uint8_t> data;   // per-pixel payload of the other codes
};

// One row of palette indices as runs of equal indices (each at most 63 long).
std::vector<QmRowOp> QmRunsOfRow(const uint8_t* row, int width);

// A raw QM image: width x height index bytes after the palette.
std::vector<uint8_t> WriteQmRaw(int width, int height, const std::vector<uint16_t>& palette,
                                const std::vector<uint8_t>& indices, uint8_t layout = 15);
// A QM image with operation-coded rows (each row gets its end byte).
std::vector<uint8_t> WriteQmCoded(int width, int height, const std::vector<uint16_t>& palette,
                                  const std::vector<std::vector<QmRowOp>>& rows, uint8_t layout = 15);
// The same image with everything after its palette in the compact coded form
// (header byte 14 = 1).
std::vector<uint8_t> PackQmBody(const std::vector<uint8_t>& qm);
// The coded stream of a body: the context tables, the first byte and the
// coded bytes; bitCount receives the number of bits.
std::vector<uint8_t> EncodeQmBodyStream(const std::vector<uint8_t>& body, uint32_t* bitCount);

// One operation of a coded Q2 row: 1 skip (count), 2 blend (colours and
// alphas 1..31), 3 opaque (colours).
struct Q2RowOp {
  uint8_t code = 1;
  int count = 0;
  std::vector<uint16_t> colours;
  std::vector<uint8_t> alphas;
};

std::vector<uint8_t> WriteQ2Raw(int width, int height, uint32_t layout, const std::vector<uint16_t>& pixels);
std::vector<uint8_t> WriteQ2Coded(int width, int height, uint32_t layout, const std::vector<std::vector<Q2RowOp>>& rows);

// A BMP of rows given top row first, bytes per pixel = bitCount / 8, tightly
// packed; stored bottom-up (positive height) unless topDown is set.
std::vector<uint8_t> WriteBmp(int width, int height, int bitCount, const std::vector<uint8_t>& rows, bool topDown = false);
// A TGA of B, G, R (and A for 32 bits) pixels given top row first; stored
// bottom row first, run-length packed when asked (packets may run across rows).
std::vector<uint8_t> WriteTga(int width, int height, int bits, const std::vector<uint8_t>& pixels, bool runLength = false);
// An uncompressed TIFF of R, G, B (samples 3) or R, G, B, A (samples 4)
// pixels given top row first. rowsPerStrip below the height writes a strip
// offset array (3 samples only). Width and height go in as 32-bit LONG
// values when asked, else as SHORT.
std::vector<uint8_t> WriteTiff(int width, int height, int samples, const std::vector<uint8_t>& pixels, bool bigEndian,
                               int rowsPerStrip = 0, bool longSizes = false, uint16_t compression = 1);
