#include "tools/SampleTreeLinks.h"

#include "tools/ImageWriter.h"
#include "tools/MeshWriter.h"

namespace {

constexpr int kSize = 32;

class Canvas {
 public:
  Canvas() : pixels_(kSize * kSize * 4, 0) {}
  // Inclusive rectangle of lit pixels.
  void Fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        uint8_t* p = &pixels_[static_cast<size_t>((y * kSize + x) * 4)];
        p[0] = p[1] = p[2] = 0xC0;
        p[3] = 0xFF;
      }
    }
  }
  // An expand box in the 16 x 16 cell at (x, y), with a plus when collapsed.
  void Box(int x, int y, bool plus) {
    Fill(x + 3, y + 3, x + 12, y + 3);
    Fill(x + 3, y + 12, x + 12, y + 12);
    Fill(x + 3, y + 3, x + 3, y + 12);
    Fill(x + 12, y + 3, x + 12, y + 12);
    Fill(x + 5, y + 7, x + 10, y + 8);
    if (plus) Fill(x + 7, y + 5, x + 8, y + 10);
  }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};

}  // namespace

std::vector<uint8_t> WriteSampleTreeLinks() {
  Canvas canvas;
  canvas.Box(0, 0, false);
  canvas.Box(0, 16, true);
  canvas.Fill(19, 0, 20, 15);   // vertical line
  canvas.Fill(27, 7, 28, 15);   // first top-level node: down from the middle
  canvas.Fill(27, 7, 31, 8);    // and to the right
  canvas.Fill(19, 16, 20, 31);  // middle child: full height
  canvas.Fill(19, 23, 23, 24);  // and to the right
  canvas.Fill(27, 16, 28, 24);  // last child: down to the middle
  canvas.Fill(27, 23, 31, 24);  // and to the right
  return WriteTga(kSize, kSize, 32, canvas.Pixels());
}

bool WriteSampleTreeLinksFile(const std::string& path) { return SaveBytes(path, WriteSampleTreeLinks()); }
