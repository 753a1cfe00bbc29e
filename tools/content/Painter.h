#pragma once
// Placeholder pictures made by code: a canvas of B, G, R, A pixels (top row
// first) with the few shapes the sample art needs, and a tiny 3 x 5 block
// font so pictures and textures can carry a legible label.
#include <cstdint>
#include <string_view>
#include <vector>

struct PaintColour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "r, g, b" or "r, g, b, a".
PaintColour ParsePaintColour(std::string_view text);

class Canvas {
 public:
  Canvas(int width, int height, PaintColour fill = {0, 0, 0, 0});

  void Rect(int x0, int y0, int x1, int y1, PaintColour colour);  // inclusive
  void Frame(int x0, int y0, int x1, int y1, PaintColour colour);
  // A filled disc whose alpha falls from the centre to the rim when soft.
  void Disc(int cx, int cy, int radius, PaintColour colour, bool soft);
  void Checker(int cell, PaintColour a, PaintColour b);
  // Upper-case letters, digits and a few signs; `scale` pixels per font cell.
  void Label(int x, int y, std::string_view text, PaintColour colour, int scale);
  static int LabelWidth(std::string_view text, int scale) { return static_cast<int>(text.size()) * 4 * scale; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  PaintColour At(int x, int y) const;

 private:
  void Put(int x, int y, PaintColour colour);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// The canvas as a 32-bit Targa file.
std::vector<uint8_t> CanvasTga(const Canvas& canvas);
// The canvas as a raw QM picture: opaque pixels through a palette of the
// picture's own 15-bit colours (index 0 transparent, at most 255 colours:
// later colours fold onto the nearest earlier one).
std::vector<uint8_t> CanvasQm(const Canvas& canvas);
