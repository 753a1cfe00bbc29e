/*
 * Paints small pictures in memory and turns them into image file bytes. Drawing goes through
 * Canvas::Put, which clips to the canvas and stores four bytes per pixel in the order blue, green,
 * red, alpha. Shapes overwrite what lies below them, alpha included, so the order of drawing
 * decides the result. A finished canvas is encoded either as a 32-bit TGA or as a palette image of
 * 15-bit colours.
 */
#include "tools/content/Painter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "tools/ImageWriter.h"
#include "tools/content/SourceText.h"

namespace {

// 3 x 5 glyphs: five digits, one per row from the top, of three bits each.
struct Glyph {
  char c;
  const char* rows;
};
constexpr Glyph kGlyphs[] = {
    {'A', "25755"}, {'B', "65656"}, {'C', "74447"}, {'D', "65556"}, {'E', "74647"}, {'F', "74644"},
    {'G', "74557"}, {'H', "55755"}, {'I', "72227"}, {'J', "11157"}, {'K', "55655"}, {'L', "44447"},
    {'M', "57755"}, {'N', "75555"}, {'O', "75557"}, {'P', "75744"}, {'Q', "75571"}, {'R', "75765"},
    {'S', "74717"}, {'T', "72222"}, {'U', "55557"}, {'V', "55552"}, {'W', "55775"}, {'X', "55255"},
    {'Y', "55222"}, {'Z', "71247"}, {'0', "75557"}, {'1', "26227"}, {'2', "71747"}, {'3', "71717"},
    {'4', "55711"}, {'5', "74717"}, {'6', "74757"}, {'7', "71111"}, {'8', "75757"}, {'9', "75717"},
    {'-', "00700"}, {'.', "00002"}, {'+', "02720"}, {'!', "22202"},
};

// Lower case letters share the capitals' glyphs. A character without a glyph, such as a space,
// gives null, which Label turns into a gap.
const char* GlyphRows(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.c == upper) return glyph.rows;
  }
  return nullptr;
}

// Keeps the top five bits of each channel and drops alpha: 255, 128, 0 becomes 31, 16, 0, packed
// as 0x7E00.
uint16_t Colour15(PaintColour c) {
  return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}

}  // namespace

PaintColour ParsePaintColour(std::string_view text) {
  const std::vector<float> n = SourceNumbers(text, 4);
  // The word count, not the value, tells whether alpha was given, so a written 0 stays 0 while
  // "255 0 0" is opaque.
  const bool hasAlpha = SourceWords(text).size() > 3;
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
  return PaintColour{byte(n[0]), byte(n[1]), byte(n[2]), hasAlpha ? byte(n[3]) : uint8_t{255}};
}

Canvas::Canvas(int width, int height, PaintColour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height) * 4) {
  Rect(0, 0, width - 1, height - 1, fill);
}

void Canvas::Put(int x, int y, PaintColour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[static_cast<size_t>(y * width_ + x) * 4];
  p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = colour.a;
}

// Unlike Put this does not clip: x and y must lie on the canvas.
PaintColour Canvas::At(int x, int y) const {
  const uint8_t* p = &pixels_[static_cast<size_t>(y * width_ + x) * 4];
  return PaintColour{p[2], p[1], p[0], p[3]};
}

// Both corners are included, so x0 == x1 paints one column; reversed corners paint nothing.
void Canvas::Rect(int x0, int y0, int x1, int y1, PaintColour colour) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) Put(x, y, colour);
  }
}

void Canvas::Frame(int x0, int y0, int x1, int y1, PaintColour colour) {
  Rect(x0, y0, x1, y0, colour);
  Rect(x0, y1, x1, y1, colour);
  Rect(x0, y0, x0, y1, colour);
  Rect(x1, y0, x1, y1, colour);
}

void Canvas::Disc(int cx, int cy, int radius, PaintColour colour, bool soft) {
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > radius * radius) continue;
      PaintColour c = colour;
      // Alpha falls with the squared distance: at radius 4 and alpha 255, a pixel 2 away gets 255
      // * 12 / 16 = 191, and the rim gets 0.
      if (soft) c.a = static_cast<uint8_t>(colour.a * (radius * radius - d2) / (radius * radius));
      Put(x, y, c);
    }
  }
}

void Canvas::Checker(int cell, PaintColour a, PaintColour b) {
  for (int y = 0; y < height_; ++y) {
    // An odd sum of cell indices takes b: with cells of 8, pixel (8, 0) is b and (8, 8) is a
    // again.
    for (int x = 0; x < width_; ++x) Put(x, y, ((x / cell + y / cell) & 1) != 0 ? b : a);
  }
}

void Canvas::Label(int x, int y, std::string_view text, PaintColour colour, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char* rows = GlyphRows(text[i]);
    if (rows == nullptr) continue;
    // Three columns and one blank make each character 4 * scale wide, skipped ones too.
    const int left = x + static_cast<int>(i) * 4 * scale;
    for (int row = 0; row < 5; ++row) {
      const int bits = rows[row] - '0';
      for (int column = 0; column < 3; ++column) {
        // The highest of the three bits is the left column: digit 4 sets only the left, 7 the
        // whole row.
        if ((bits >> (2 - column) & 1) == 0) continue;
        const int px = left + column * scale;
        const int py = y + row * scale;
        Rect(px, py, px + scale - 1, py + scale - 1, colour);
      }
    }
  }
}

std::vector<uint8_t> CanvasTga(const Canvas& canvas) { return WriteTga(canvas.Width(), canvas.Height(), 32, canvas.Pixels()); }

std::vector<uint8_t> CanvasQm(const Canvas& canvas) {
  std::vector<uint16_t> palette{0};
  std::vector<uint8_t> indices;
  indices.reserve(static_cast<size_t>(canvas.Width() * canvas.Height()));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const PaintColour c = canvas.At(x, y);
      if (c.a < 128) {
        indices.push_back(0);
        continue;
      }
      const uint16_t colour = Colour15(c);
      // Slot 0 is kept for pixels with alpha below 128, so the search starts after it; otherwise
      // black, also 0, would land there.
      auto found = std::find(palette.begin() + 1, palette.end(), colour);
      // Indices are single bytes, so the palette stops at 256 entries; further new colours fall
      // back to slot 1. The iterator is taken from insert because growth invalidates the old one.
      if (found == palette.end() && palette.size() < 256) found = palette.insert(palette.end(), colour);
      if (found == palette.end()) found = palette.begin() + 1;
      indices.push_back(static_cast<uint8_t>(found - palette.begin()));
    }
  }
  return WriteQmRaw(canvas.Width(), canvas.Height(), palette, indices);
}
