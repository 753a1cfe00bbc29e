#pragma once
// A small RGBA canvas for the front end's art: filled panels, frames and
// captions set in the registered TrueType faces (the platform's FreeType
// faces), so buttons and logos carry legible text. Pixels are kept top row
// first as B, G, R, A, the order the TGA writer takes.
#include <cstdint>
#include <string>
#include <vector>

struct CanvasColour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

class CCaptionCanvas {
 public:
  CCaptionCanvas(int width, int height, CanvasColour fill);

  void FillRect(int left, int top, int right, int bottom, CanvasColour colour);
  // A vertical blend from top to bottom colour over the whole canvas.
  void FillGradient(CanvasColour top, CanvasColour bottom);
  void Frame(int thickness, CanvasColour colour);
  // A convex polygon of x, y pixel pairs, filled where pixel centres lie inside.
  void FillPolygon(const std::vector<float>& points, CanvasColour colour);
  // Centres the text in the box; the face is chosen by family, the size is
  // the em height in pixels. False when no face is registered.
  bool DrawCentred(const std::string& text, const std::string& family, int pixelHeight, bool bold,
                   CanvasColour colour, int left, int top, int right, int bottom);
  // The text's advance in pixels; 0 when no face is registered.
  static int TextWidth(const std::string& text, const std::string& family, int pixelHeight, bool bold);
  // Left-aligned lines from (left, top), each lineHeight apart.
  bool DrawLines(const std::vector<std::string>& lines, const std::string& family, int pixelHeight,
                 CanvasColour colour, int left, int top, int lineHeight);

  // The canvas scaled to another size (bilinear), for square textures.
  CCaptionCanvas Resampled(int width, int height) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Bgra() const { return pixels_; }
  // The canvas as 15-bit colours (x1r5g5b5), top row first.
  std::vector<uint16_t> Rgb15() const;

 private:
  void Blend(int x, int y, CanvasColour colour, int coverage);
  bool DrawText(const std::string& text, const std::string& family, int pixelHeight, bool bold, CanvasColour colour,
                int penX, int baseline);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// Registers the TrueType faces the art is set in (the data tree's own fonts
// folder first, then the system's DejaVu faces); answers how many are known.
int RegisterCaptionFaces(const std::string& fontFolder);
inline constexpr const char* kCaptionFace = "DejaVu Sans";
