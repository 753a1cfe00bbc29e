#pragma once
// Small helpers for the image-library tests: a 16-bit surface held in a
// vector, and QM fixtures made with our writer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/ImageWriter.h"
#include "ui/image/DibBlend.h"
#include "ui/image/DibImage.h"

struct TestSurface {
  TestSurface(int w, int h, int bpp, uint8_t fill = 0)
      : width(w), height(h), bytes(bpp == 15 || bpp == 16 ? 2 : bpp / 8), pitch(w * bytes + 4),
        pixels(static_cast<size_t>(pitch) * h, fill) {
    desc.pixels = pixels.data();
    desc.width = w;
    desc.height = h;
    desc.pitch = pitch;
    desc.bitsPerPixel = bpp;
  }
  uint16_t At16(int x, int y) const {
    uint16_t v;
    std::memcpy(&v, &pixels[static_cast<size_t>(y) * pitch + 2 * x], 2);
    return v;
  }
  void Set16(int x, int y, uint16_t v) { std::memcpy(&pixels[static_cast<size_t>(y) * pitch + 2 * x], &v, 2); }
  void Fill16(uint16_t v) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set16(x, y, v);
  }
  int width, height, bytes, pitch;
  std::vector<uint8_t> pixels;
  DibSurfaceDesc desc;
};

// A palette whose entry i is the 5-5-5 colour i (blue channel i for i < 32).
inline std::vector<uint16_t> RampPalette(int n) {
  std::vector<uint16_t> palette;
  for (int i = 0; i < n; ++i) palette.push_back(static_cast<uint16_t>(i));
  return palette;
}

inline QmRowOp QmSkip(int n) { return QmRowOp{1, n, 0, {}}; }
inline QmRowOp QmRun(int n, uint8_t index) { return QmRowOp{0x80, n, index, {}}; }
inline QmRowOp QmLiteral(std::vector<uint8_t> indices) { return QmRowOp{0xC0, 0, 0, std::move(indices)}; }
inline QmRowOp QmPalette(std::vector<uint8_t> indices) { return QmRowOp{3, 0, 0, std::move(indices)}; }
inline QmRowOp QmBlend(std::vector<uint8_t> pairs) { return QmRowOp{2, 0, 0, std::move(pairs)}; }
inline QmRowOp QmShadow(std::vector<uint8_t> strengths) { return QmRowOp{4, 0, 0, std::move(strengths)}; }
inline QmRowOp QmConstShadow(int n, uint8_t strength) { return QmRowOp{5, n, strength, {}}; }

// Makes an image on a copy of the bytes that the test keeps alive.
struct HeldImage {
  explicit HeldImage(std::vector<uint8_t> data) : bytes(std::move(data)) {
    BuildBlendTables();
    ref = CreateDibFromData(bytes.data(), bytes.size());
  }
  std::vector<uint8_t> bytes;
  DibRef ref;
};
