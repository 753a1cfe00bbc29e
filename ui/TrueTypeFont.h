#pragma once
// A TrueType font drawn into the locked frame: the text is rendered as
// coverage into one shared scratch buffer, optionally at 2 or 4 times the
// size, reduced to one coverage byte per target pixel and blended in the
// font's colour (after an optional drop shadow) into the surface. The
// reduced coverage of the last few texts is kept for their next drawing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FontFace.h"
#include "ui/Font.h"
#include "ui/TextCoverageCache.h"

class CTrueTypeFont : public CFont {
 public:
  CTrueTypeFont(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic, bool shadow,
                int shadowX, int shadowY, uint32_t shadowColour, int scaleShift);
  ~CTrueTypeFont() override;

  // false (and a font that draws nothing) when the face name has 31
  // characters or more or no face is available.
  bool Init(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic, bool shadow,
            int shadowX, int shadowY, uint32_t shadowColour, int scaleShift);

  void DrawText(const DibSurfaceDesc* surface, const char* text, int left, int top, int right, int bottom,
                int count) override;
  void DrawTextAt(const DibSurfaceDesc* surface, int x, int y, const char* text, int clipLeft, int clipTop,
                  int clipRight, int clipBottom, int count) override;
  int32_t GetHeight() override;
  int32_t GetTextHeight(const char* text) override;
  int32_t FindBreak(const char* text, int maxWidth) override;
  int32_t GetTextWidth(const char* text, int count, bool keepTrailingSpaces) override;

  bool HasFace() const { return face_ != nullptr; }
  int GetShadowX() const { return shadowX_; }
  int GetShadowY() const { return shadowY_; }
  int GetScaleShift() const { return scaleShift_; }

 private:
  struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
  };
  // Width of the text in the scaled font; control characters take no room.
  int ScaledWidth(std::string_view text);
  // Blends the text, drawn as `lines`, into the surface: its coverage kept
  // from an earlier drawing of the same text and visible part, else composed
  // anew. Pen and clip in unscaled surface pixels, clip already limited by
  // the caller.
  void Render(const DibSurfaceDesc* surface, std::string_view text, std::span<const std::string_view> lines,
              int penX, int penY, Rect clip);
  // The part of the lines inside the clip and the surface.
  TextExtent VisibleExtent(const DibSurfaceDesc& surface, std::span<const std::string_view> lines, int penX, int penY,
                           Rect clip);
  // The visible part's glyphs at the font's scale, reduced to one coverage
  // byte per target pixel.
  void Compose(std::span<const std::string_view> lines, const TextExtent& extent, TextCoverage& block);

  // A character's rendered glyph, kept from its first drawing on: the face
  // renders the same bitmap for a character every time.
  struct CachedGlyph {
    bool rendered = false;
    bool drawable = false;
    std::vector<uint8_t> coverage;
    platform::GlyphBitmap bitmap;  // its coverage points into `coverage`
  };
  const platform::GlyphBitmap* Glyph(uint8_t character);

  std::unique_ptr<platform::FontFace> face_;
  std::vector<CachedGlyph> glyphs_;
  uint32_t colour_ = 0;
  bool shadow_ = false;
  int shadowX_ = 0;
  int shadowY_ = 0;
  uint32_t shadowColour_ = 0;
  int scaleShift_ = 0;
  // The lines of the last DrawText, kept so that drawing allocates nothing.
  std::vector<std::string_view> lines_;
  CTextCoverageCache kept_;
  // The block composed last, drawn from when it was too big to keep.
  TextCoverage drawn_;
};
