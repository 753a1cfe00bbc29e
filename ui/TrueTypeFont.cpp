/*
 * Turns text into coverage bytes and blends them into a 15, 16, 24 or 32 bit surface. Both draw
 * calls end in Render, which works out the visible part relative to the pen, asks the cache for a
 * matching block and composes one only on a miss. Composing and measuring run in scaled units,
 * while the surface and the results are in target pixels. The scratch buffer is shared by all
 * fonts without a lock, so drawing has to stay on one thread.
 */
#include "ui/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/image/DibBlend.h"

namespace {

constexpr size_t kMaxFaceNameLength = 30;
constexpr int kMaxFontHeight = 1024;
constexpr int kMaxScaleShift = 2;

// The scratch coverage at the font's scale, shared by every font; sized by
// the target surface and kept until the program ends.
struct Scratch {
  int width = 0;  // of the target surface
  int height = 0;
  std::vector<uint8_t> scaled;
};

Scratch& SharedScratch() {
  // 2560 x 1920 is 640 x 480 at the largest scale, 4 each way; FitScratch uses the same factor
  // whatever the font's own scale.
  static Scratch scratch{640, 480, std::vector<uint8_t>(2560u * 1920u)};
  return scratch;
}

void FitScratch(int width, int height) {
  Scratch& s = SharedScratch();
  if (s.width == width && s.height == height) return;
  s.width = width;
  s.height = height;
  s.scaled.assign(static_cast<size_t>(width) * 4 * static_cast<size_t>(height) * 4, 0);
}

bool IsDrawable(const DibSurfaceDesc* surface) {
  if (surface == nullptr || surface->pixels == nullptr || surface->width <= 0 || surface->height <= 0) return false;
  const int bpp = surface->bitsPerPixel;
  const int bytes = (bpp == 15 || bpp == 16) ? 2 : bpp / 8;
  if (bytes < 2 || bytes > 4) return false;
  return surface->pitch >= surface->width * bytes && surface->width <= 16384 && surface->height <= 16384;
}

uint8_t Mix(uint8_t destination, uint32_t colour, int a) {
  // Dividing by 256 rounds down: colour 255 at full coverage over 0 would give 255 * 255 / 256 =
  // 254, which is why BlendPixel writes full coverage directly.
  return static_cast<uint8_t>((destination * (255 - a) + colour * a) / 256);
}

uint16_t Colour555(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 0x1F) << 10) | (((rgb >> 11) & 0x1F) << 5) | ((rgb >> 3) & 0x1F));
}

uint16_t Colour565(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 0x1F) << 11) | (((rgb >> 10) & 0x3F) << 5) | ((rgb >> 3) & 0x1F));
}

void BlendPixel(uint8_t* p, int bytes, int bpp, uint32_t rgb, int a) {
  if (bytes >= 3) {
    p[0] = a == 255 ? static_cast<uint8_t>(rgb) : Mix(p[0], rgb & 0xFF, a);
    p[1] = a == 255 ? static_cast<uint8_t>(rgb >> 8) : Mix(p[1], (rgb >> 8) & 0xFF, a);
    p[2] = a == 255 ? static_cast<uint8_t>(rgb >> 16) : Mix(p[2], (rgb >> 16) & 0xFF, a);
    return;
  }
  uint16_t value;
  std::memcpy(&value, p, 2);
  if (bpp == 16) {
    // The blend works on 555 values with the coverage cut to 0..31, so a 565 pixel is converted
    // there and back; full coverage skips this and keeps 6 bits of green.
    value = a == 255 ? Colour565(rgb) : To565(Blend555(Colour555(rgb), To555(value), a >> 3));
  } else {
    value = a == 255 ? Colour555(rgb) : Blend555(Colour555(rgb), value, a >> 3);
  }
  std::memcpy(p, &value, 2);
}

// Blends a w x h coverage block whose top-left lands on (x, y), clamped to the surface.
void BlendCoverage(const DibSurfaceDesc* surface, const uint8_t* coverage, int x, int y, int w, int h, uint32_t rgb) {
  const int bpp = surface->bitsPerPixel;
  int bytes = (bpp == 15 || bpp == 16) ? 2 : bpp / 8;
  // A 24-bit surface with a pitch of four bytes per pixel is taken to hold 4-byte pixels; the
  // fourth byte is left untouched.
  if (bytes == 3 && surface->pitch == surface->width * 4) bytes = 4;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, surface->width), y1 = std::min(y + h, surface->height);
  auto* rows = static_cast<uint8_t*>(surface->pixels);
  for (int py = y0; py < y1; ++py) {
    // Coverage is indexed from the block's own corner: with x = -3, drawing starts at px = 0 and
    // reads cov[3].
    const uint8_t* cov = coverage + static_cast<size_t>(py - y) * w;
    uint8_t* row = rows + static_cast<size_t>(py) * surface->pitch;
    for (int px = x0; px < x1; ++px) {
      const int a = cov[px - x];
      if (a != 0) BlendPixel(row + static_cast<size_t>(px) * bytes, bytes, bpp, rgb, a);
    }
  }
}

// The lines into `lines`, whose storage is kept from call to call.
void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  size_t start = 0;
  // Running i up to the size closes the last line too: a text ending in a line end gives an empty
  // last line, and an empty text gives one empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
}

// The text's first count characters, never past its NUL.
std::string_view Prefix(const char* text, int count) {
  if (text == nullptr) return {};
  if (count < 0) return std::string_view(text);
  return std::string_view(text, strnlen(text, static_cast<size_t>(count)));
}

int64_t FloorDiv(int64_t value, int64_t divisor) {
  // C++ division rounds towards zero, but positions left of the pen need rounding down: -3 by 4
  // gives -((3 + 3) / 4) = -1, not 0.
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

int64_t CeilDiv(int64_t value, int64_t divisor) { return -FloorDiv(-value, divisor); }

}  // namespace

CTrueTypeFont::CTrueTypeFont(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic,
                             bool shadow, int shadowX, int shadowY, uint32_t shadowColour, int scaleShift) {
  Init(charset, face, height, colour, bold, italic, shadow, shadowX, shadowY, shadowColour, scaleShift);
}

CTrueTypeFont::~CTrueTypeFont() = default;

bool CTrueTypeFont::Init(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic,
                         bool shadow, int shadowX, int shadowY, uint32_t shadowColour, int scaleShift) {
  (void)charset;  // text is always Windows-1252
  colour_ = colour;
  shadow_ = shadow;
  shadowX_ = shadowX;
  shadowY_ = shadowY;
  shadowColour_ = shadowColour;
  // Any other shift would draw the text magnified (or shift by a negative count).
  scaleShift_ = (scaleShift >= 0 && scaleShift <= kMaxScaleShift) ? scaleShift : 0;
  // A shadow without an offset gets one from the height: 16 gives x = trunc(1.84) = 1 and y =
  // trunc(2.0) = 2.
  if (shadow && shadowX == 0 && shadowY == 0) {
    if (height >= 14) {
      shadowX_ = static_cast<int>(std::trunc(height / 19.0 + 1.0));
      shadowY_ = static_cast<int>(std::trunc(height / 16.0 + 1.0));
    } else {
      shadowX_ = 1;
    }
  }
  face_.reset();
  // Glyphs and kept blocks belong to the previous face and scale. The cache key holds neither, so
  // a block left over would be drawn as if it were the new font's.
  glyphs_.clear();
  kept_.Clear();
  if (face == nullptr || std::strlen(face) > kMaxFaceNameLength) return false;
  const int pixels = std::min(std::abs(height), kMaxFontHeight) << scaleShift_;
  face_ = platform::FontFace::Open(face, pixels, bold, italic);
  return face_ != nullptr;
}

const platform::GlyphBitmap* CTrueTypeFont::Glyph(uint8_t character) {
  glyphs_.resize(256);
  CachedGlyph& glyph = glyphs_[character];
  if (!glyph.rendered) {
    // Marked before the attempt, so a character the face cannot render is not tried again on each
    // drawing.
    glyph.rendered = true;
    platform::GlyphBitmap bitmap;
    glyph.drawable = face_->RenderGlyph(character, bitmap);
    if (glyph.drawable) {
      glyph.coverage.assign(bitmap.coverage, bitmap.coverage + static_cast<size_t>(bitmap.rows) * bitmap.pitch);
      glyph.bitmap = bitmap;
      // Redirected to the entry's own copy, so it does not depend on the buffer the face handed
      // out.
      glyph.bitmap.coverage = glyph.coverage.data();
    }
  }
  return glyph.drawable ? &glyph.bitmap : nullptr;
}

int CTrueTypeFont::ScaledWidth(std::string_view text) {
  int width = 0;
  for (char c : text) width += face_->Advance(static_cast<uint8_t>(c));
  return width;
}

int32_t CTrueTypeFont::GetHeight() { return face_ ? face_->Height() >> scaleShift_ : 0; }

int32_t CTrueTypeFont::GetTextHeight(const char* text) {
  // The extent of any text is one line of the font.
  (void)text;
  return GetHeight();
}

int32_t CTrueTypeFont::GetTextWidth(const char* text, int count, bool keepTrailingSpaces) {
  if (!face_) return 0;
  std::string_view view = Prefix(text, count);
  while (!view.empty() &&
         (view.back() == '\n' || (!keepTrailingSpaces && (view.back() == ' ' || view.back() == '\t')))) {
    view.remove_suffix(1);
  }
  if (view.empty()) return 0;
  // Reduced once, after summing, so fractions of a pixel add up: three advances of 6 at scale 4
  // give 18 >> 2 = 4, where reducing each would give 3.
  return ScaledWidth(view) >> scaleShift_;
}

int32_t CTrueTypeFont::FindBreak(const char* text, int maxWidth) {
  if (text == nullptr || *text == '\0' || !face_) return -1;
  const std::string_view view(text);
  const int64_t limit = static_cast<int64_t>(maxWidth) << scaleShift_;
  int64_t width = 0;  // of the first i characters
  int lastSpace = 0;
  for (size_t i = 0; i + 1 < view.size(); ++i) {
    int result = -1;
    bool stop = false;
    if (width > limit) {
      // Without a usable space the break is the character that crossed the limit. With advances of
      // 10 and a scaled limit of 35, "abcdefgh" reaches width 40 at i = 4 and gives 3; "ab cdefgh"
      // gives 2, its space. A space at index 0 counts as none.
      result = lastSpace != 0 ? lastSpace : static_cast<int>(i) - 1;
      stop = true;
    }
    // A line end at this position wins over the break found above.
    if (view[i] == '\n') return static_cast<int>(i);
    if (stop) return result;
    if (view[i] == ' ') lastSpace = static_cast<int>(i);
    width += face_->Advance(static_cast<uint8_t>(view[i]));
  }
  return -1;
}

void CTrueTypeFont::DrawText(const DibSurfaceDesc* surface, const char* text, int left, int top, int right,
                             int bottom, int count) {
  const std::string_view view = Prefix(text, count);
  if (!face_ || view.empty()) return;
  // The views point into the caller's text and are good only during this call.
  SplitLines(view, lines_);
  Render(surface, view, lines_, left, top, Rect{left, top, right, bottom});
}

void CTrueTypeFont::DrawTextAt(const DibSurfaceDesc* surface, int x, int y, const char* text, int clipLeft,
                               int clipTop, int clipRight, int clipBottom, int count) {
  std::string_view view = Prefix(text, count);
  while (!view.empty() && view.back() == '\n') view.remove_suffix(1);
  if (!face_ || view.empty()) return;
  // The whole text goes as one line, even with a line end inside it. The line count in the cache
  // key keeps such a block apart from the one DrawText composes for the same text.
  Render(surface, view, std::span<const std::string_view>(&view, 1), x, y,
         Rect{clipLeft, clipTop, clipRight, clipBottom});
}

void CTrueTypeFont::Render(const DibSurfaceDesc* surface, std::string_view text,
                           std::span<const std::string_view> lines, int penX, int penY, Rect clip) {
  if (!IsDrawable(surface) || lines.empty()) return;
  const TextExtent extent = VisibleExtent(*surface, lines, penX, penY, clip);
  if (extent.left >= extent.right || extent.top >= extent.bottom) return;
  // The extent is relative to the pen, so a fully visible text keeps its key when it moves; one
  // cut by an edge needs another block once its visible part changes.
  const TextCoverage* block = kept_.Find(text, lines.size(), extent);
  if (block == nullptr) {
    FitScratch(surface->width, surface->height);
    Compose(lines, extent, drawn_);
    block = kept_.Keep(text, lines.size(), extent, drawn_);
    if (block == nullptr) block = &drawn_;
  }
  const int x = penX + block->x, y = penY + block->y;
  // The shadow reuses the text's coverage and goes first, so that the text lies on top.
  if (shadow_) {
    BlendCoverage(surface, block->coverage.data(), x + shadowX_, y + shadowY_, block->width, block->height,
                  shadowColour_);
  }
  BlendCoverage(surface, block->coverage.data(), x, y, block->width, block->height, colour_);
}

TextExtent CTrueTypeFont::VisibleExtent(const DibSurfaceDesc& surface, std::span<const std::string_view> lines,
                                        int penX, int penY, Rect clip) {
  const int s = 1 << scaleShift_;
  const int64_t lineHeight = face_->Height();
  int64_t textWidth = 0;
  for (std::string_view line : lines) textWidth = std::max<int64_t>(textWidth, ScaledWidth(line));
  // A first glyph that reaches left of the pen keeps its overhang; the
  // clipping rectangle moves with it.
  const uint8_t first = lines.front().empty() ? ' ' : static_cast<uint8_t>(lines.front().front());
  // With a = -3, scale 4 and penX = 10, unclipped text starts at 40 - 3 = 37. The extent's left is
  // then -3, and Compose begins its block one target pixel left of the pen.
  const int64_t overhang = std::min(face_->Abc(first).a, 0);
  const int64_t pen0 = static_cast<int64_t>(penX) * s, top0 = static_cast<int64_t>(penY) * s;
  const int64_t vl = std::max({pen0 + overhang, static_cast<int64_t>(clip.left) * s + overhang, int64_t{0}});
  const int64_t vr = std::min({pen0 + textWidth, static_cast<int64_t>(clip.right) * s + overhang,
                               static_cast<int64_t>(surface.width) * s});
  const int64_t vt = std::max({top0, static_cast<int64_t>(clip.top) * s, int64_t{0}});
  const int64_t vb = std::min({top0 + lineHeight * static_cast<int64_t>(lines.size()),
                               static_cast<int64_t>(clip.bottom) * s, static_cast<int64_t>(surface.height) * s});
  // Limiting to the surface before subtracting the pen keeps the composed block within the
  // surface's size, and so within the scratch buffer.
  return TextExtent{vl - pen0, vt - top0, vr - pen0, vb - top0};
}

void CTrueTypeFont::Compose(std::span<const std::string_view> lines, const TextExtent& extent, TextCoverage& block) {
  const int s = 1 << scaleShift_;
  // The target pixels the visible part touches, and their scaled block.
  block.x = static_cast<int>(FloorDiv(extent.left, s));
  block.y = static_cast<int>(FloorDiv(extent.top, s));
  block.width = static_cast<int>(CeilDiv(extent.right, s)) - block.x;
  block.height = static_cast<int>(CeilDiv(extent.bottom, s)) - block.y;
  const int sw = block.width * s, sh = block.height * s;
  Scratch& scratch = SharedScratch();
  // The block is packed with a stride of sw, not the surface's width. Only that part is cleared,
  // since the buffer still holds earlier text.
  std::fill_n(scratch.scaled.begin(), static_cast<size_t>(sw) * sh, uint8_t{0});
  const int64_t ox = static_cast<int64_t>(block.x) * s, oy = static_cast<int64_t>(block.y) * s;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int64_t baseline = face_->Height() * static_cast<int64_t>(i) + face_->Ascent();
    int64_t pen = 0;
    for (char c : lines[i]) {
      if (const platform::GlyphBitmap* glyph = Glyph(static_cast<uint8_t>(c))) {
        const int64_t left = pen + glyph->left;
        // from and to cut the glyph's columns to the extent, as the py test does for its rows; a
        // glyph wholly outside leaves an empty range.
        const int64_t from = std::max<int64_t>(0, extent.left - left);
        const int64_t to = std::min<int64_t>(glyph->width, extent.right - left);
        for (int gy = 0; gy < glyph->rows; ++gy) {
          const int64_t py = baseline - glyph->top + gy;
          if (py < extent.top || py >= extent.bottom) continue;
          uint8_t* row = scratch.scaled.data() + static_cast<size_t>(py - oy) * sw;
          const uint8_t* source = glyph->coverage + static_cast<size_t>(gy) * glyph->pitch;
          for (int64_t gx = from; gx < to; ++gx) {
            uint8_t& cell = row[left - ox + gx];
            // The larger value wins where glyphs overlap; a sum could pass 255 and wrap.
            cell = std::max(cell, source[gx]);
          }
        }
      }
      // The pen moves on even when the character has no bitmap, so its room stays in the line.
      pen += face_->Advance(static_cast<uint8_t>(c));
    }
  }
  block.coverage.resize(static_cast<size_t>(block.width) * block.height);
  const int shift = 2 * scaleShift_;
  for (int cy = 0; cy < block.height; ++cy) {
    for (int cx = 0; cx < block.width; ++cx) {
      // Averages s x s cells: at scale 4, 8 of 16 cells at 255 give 2040 >> 4 = 127, and all 16
      // give 4080 >> 4 = 255. At scale 1 the byte is copied.
      int sum = 0;
      for (int by = 0; by < s; ++by) {
        const uint8_t* row = scratch.scaled.data() + static_cast<size_t>(cy * s + by) * sw + cx * s;
        for (int bx = 0; bx < s; ++bx) sum += row[bx];
      }
      block.coverage[static_cast<size_t>(cy) * block.width + cx] = static_cast<uint8_t>(std::min(sum >> shift, 255));
    }
  }
}
