/*
 * Paints filled shapes and text into one in-memory pixel buffer, which callers read out as raw
 * bytes or 15-bit words. Solid fills go through FillRect, which overwrites, while glyphs and
 * polygons go through Blend, which mixes by coverage and alpha; both clip to the canvas. Centred
 * text and line blocks both end in DrawText, so RegisterCaptionFaces has to run before any caption
 * can appear. When no face opens, the drawing calls return false, the width is 0 and the pixels
 * stay as they were.
 */
#include "tools/content/frontend/CaptionCanvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/FontFace.h"

namespace {

constexpr const char* kSystemFaces = "/usr/share/fonts/truetype/dejavu";

}  // namespace

// Both sizes are raised to at least 1, so width_ - 1 and height_ - 1 are valid pixel positions in
// every method. pixels_ is sized from the raised members, which works because they are declared,
// and so initialised, before it.
CCaptionCanvas::CCaptionCanvas(int width, int height, CanvasColour fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
  FillRect(0, 0, width_ - 1, height_ - 1, fill);
}

// The right and bottom edges are inclusive. A rectangle that is inverted or lies wholly outside
// the canvas paints nothing. The colour's alpha is stored as it is, not mixed with what was there.
void CCaptionCanvas::FillRect(int left, int top, int right, int bottom, CanvasColour colour) {
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
    for (int x = std::max(left, 0); x <= std::min(right, width_ - 1); ++x) {
      uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
      p[0] = colour.b;
      p[1] = colour.g;
      p[2] = colour.r;
      p[3] = colour.a;
    }
  }
}

void CCaptionCanvas::FillGradient(CanvasColour top, CanvasColour bottom) {
  // Reaches both end colours: 100 to 200 over 5 rows gives 100, 125, 150, 175, 200. The max keeps
  // a one-row canvas from dividing by zero; that row takes the top colour.
  auto mix = [](uint8_t a, uint8_t b, int y, int h) { return static_cast<uint8_t>(a + (b - a) * y / std::max(h - 1, 1)); };
  for (int y = 0; y < height_; ++y) {
    FillRect(0, y, width_ - 1, y,
             {mix(top.r, bottom.r, y, height_), mix(top.g, bottom.g, y, height_), mix(top.b, bottom.b, y, height_),
              mix(top.a, bottom.a, y, height_)});
  }
}

void CCaptionCanvas::Frame(int thickness, CanvasColour colour) {
  FillRect(0, 0, width_ - 1, thickness - 1, colour);
  FillRect(0, height_ - thickness, width_ - 1, height_ - 1, colour);
  FillRect(0, 0, thickness - 1, height_ - 1, colour);
  FillRect(width_ - thickness, 0, width_ - 1, height_ - 1, colour);
}

void CCaptionCanvas::FillPolygon(const std::vector<float>& points, CanvasColour colour) {
  const size_t corners = points.size() / 2;
  if (corners < 3) return;
  // Inside a convex polygon every edge sees the point on the same side.
  auto inside = [&](float x, float y) {
    // Bit 1 records a positive cross product and bit 2 a negative one, so 3 means the edges
    // disagree and the point is outside. Corners may run in either direction, and a point exactly
    // on an edge line sets no bit for it.
    int sides = 0;
    for (size_t i = 0; i < corners; ++i) {
      const size_t j = (i + 1) % corners;
      const float cross = (points[2 * j] - points[2 * i]) * (y - points[2 * i + 1]) -
                          (points[2 * j + 1] - points[2 * i + 1]) * (x - points[2 * i]);
      sides |= cross > 0.0f ? 1 : cross < 0.0f ? 2 : 0;
    }
    return sides != 3;
  };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) Blend(x, y, colour, 255);
    }
  }
}

void CCaptionCanvas::Blend(int x, int y, CanvasColour colour, int coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  // Coverage 128 with colour alpha 128 gives alpha 64; a channel of 100 under one of 200 then
  // becomes (200 * 64 + 100 * 191) / 255 = 125.
  const int alpha = coverage * colour.a / 255;
  auto over = [alpha](uint8_t under, uint8_t top) { return static_cast<uint8_t>((top * alpha + under * (255 - alpha)) / 255); };
  p[0] = over(p[0], colour.b);
  p[1] = over(p[1], colour.g);
  p[2] = over(p[2], colour.r);
  // Stored alpha can rise but not fall, so soft glyph edges leave an opaque canvas opaque.
  p[3] = static_cast<uint8_t>(std::max<int>(p[3], alpha));
}

bool CCaptionCanvas::DrawText(const std::string& text, const std::string& family, int pixelHeight, bool bold,
                              CanvasColour colour, int penX, int baseline) {
  std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(family, pixelHeight, bold, false);
  if (!face) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Made unsigned first, so that bytes from 128 up do not turn into negative character codes.
    const auto character = static_cast<uint8_t>(text[i]);
    platform::GlyphBitmap glyph;
    if (face->RenderGlyph(character, glyph)) {
      for (int row = 0; row < glyph.rows; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
          // glyph.top counts upwards from the baseline while canvas rows count down, hence the
          // subtraction. Bitmap rows lie pitch bytes apart, which need not equal the width.
          Blend(penX + glyph.left + column, baseline - glyph.top + row, colour,
                glyph.coverage[row * glyph.pitch + column]);
        }
      }
    }
    // The pen moves on even when no bitmap was rendered, so such a character still takes its
    // space.
    penX += face->Advance(character);
    if (i + 1 < text.size()) penX += face->Kerning(character, static_cast<uint8_t>(text[i + 1]));
  }
  return true;
}

namespace {

int AdvanceOf(platform::FontFace& face, const std::string& text) {
  int width = 0;
  for (const char c : text) width += face.Advance(static_cast<uint8_t>(c));
  return width;
}

}  // namespace

int CCaptionCanvas::TextWidth(const std::string& text, const std::string& family, int pixelHeight, bool bold) {
  std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(family, pixelHeight, bold, false);
  return face ? AdvanceOf(*face, text) : 0;
}

bool CCaptionCanvas::DrawCentred(const std::string& text, const std::string& family, int pixelHeight, bool bold,
                                 CanvasColour colour, int left, int top, int right, int bottom) {
  std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(family, pixelHeight, bold, false);
  if (!face) return false;
  const int width = AdvanceOf(*face, text);
  // The + 1 is there because the box edges are inclusive: a box from 0 to 99 and a text 40 wide
  // put the pen at 30. Text wider than the box overhangs it on both sides and is cut only at the
  // canvas edge.
  const int penX = left + (right - left + 1 - width) / 2;
  const int baseline = top + (bottom - top + 1 - face->Height()) / 2 + face->Ascent();
  return DrawText(text, family, pixelHeight, bold, colour, penX, baseline);
}

bool CCaptionCanvas::DrawLines(const std::vector<std::string>& lines, const std::string& family, int pixelHeight,
                               CanvasColour colour, int left, int top, int lineHeight) {
  bool drawn = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    // DrawText stands before && so that later lines are still tried after one fails. With top 10,
    // pixelHeight 16 and lineHeight 20 the baselines fall at 26 and 46.
    drawn = DrawText(lines[i], family, pixelHeight, false, colour, left,
                     top + static_cast<int>(i) * lineHeight + pixelHeight) && drawn;
  }
  return drawn;
}

CCaptionCanvas CCaptionCanvas::Resampled(int width, int height) const {
  CCaptionCanvas out(width, height, {});
  for (int y = 0; y < out.height_; ++y) {
    // Maps pixel centres, not corners: shrinking 4 rows to 2 puts row 0 at 0.5, an even mix of
    // source rows 0 and 1. Enlarging would give positions below 0 or past the last row, which the
    // clamp holds at the edge.
    const float sy = std::clamp((static_cast<float>(y) + 0.5f) * static_cast<float>(height_) / static_cast<float>(out.height_) - 0.5f, 0.0f,
                                static_cast<float>(height_ - 1));
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, height_ - 1);
    const float fy = sy - static_cast<float>(y0);
    for (int x = 0; x < out.width_; ++x) {
      const float sx = std::clamp((static_cast<float>(x) + 0.5f) * static_cast<float>(width_) / static_cast<float>(out.width_) - 0.5f,
                                  0.0f, static_cast<float>(width_ - 1));
      const int x0 = static_cast<int>(sx);
      const int x1 = std::min(x0 + 1, width_ - 1);
      const float fx = sx - static_cast<float>(x0);
      auto at = [this](int px, int py, int c) {
        return static_cast<float>(pixels_[(static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)) * 4 + static_cast<size_t>(c)]);
      };
      uint8_t* p = &out.pixels_[(static_cast<size_t>(y) * static_cast<size_t>(out.width_) + static_cast<size_t>(x)) * 4];
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
        const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
        p[c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
      }
    }
  }
  return out;
}

std::vector<uint16_t> CCaptionCanvas::Rgb15() const {
  std::vector<uint16_t> out(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = &pixels_[i * 4];
    // Keeps the top five bits of each channel and drops alpha; r 200, g 100, b 50 become 25, 12
    // and 6, packed as 25990.
    out[i] = static_cast<uint16_t>(((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3));
  }
  return out;
}

int RegisterCaptionFaces(const std::string& fontFolder) {
  int count = 0;
  for (const std::string& folder : {fontFolder, std::string(kSystemFaces)}) {
    std::error_code error;
    // With the error_code overload a folder that cannot be opened gives an empty range instead of
    // throwing, so the other folder is still searched.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".ttf" && platform::RegisterFontFile(entry.path().string())) ++count;
    }
  }
  return count;
}
