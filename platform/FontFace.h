#pragma once
// TrueType faces through FreeType, in place of the system's font service. Font
// files are made known to a private registry of this process only (nothing is
// installed system-wide); faces are then named by family and style. Text is
// 8-bit Windows-1252; every character is mapped to Unicode before lookup.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Adds the faces of a font file to the registry; false when FreeType cannot
// read it. A file registered twice must be unregistered twice.
bool RegisterFontFile(const std::string& path);
// false when the file is not registered.
bool UnregisterFontFile(const std::string& path);
int RegisteredFontFileCount();

// Lets a face name stand for a registered family (the game's data names faces
// it does not ship; free faces with the same metrics draw them). An alias is
// used only when no registered family carries the name itself. Registered
// twice, it must be unregistered twice; false when it is not registered.
void RegisterFontAlias(const std::string& face, const std::string& family);
bool UnregisterFontAlias(const std::string& face, const std::string& family);

// The Unicode code point of a Windows-1252 character (undefined codes map to
// themselves).
uint32_t Windows1252ToUnicode(uint8_t character);

// Advance split as the system reports it: a = left bearing, b = ink width,
// c = the rest of the advance.
struct GlyphAbc {
  int a = 0;
  int b = 0;
  int c = 0;
};

// One rendered glyph's coverage (0..255), valid until the next RenderGlyph on
// the same face. left/top place the bitmap from the pen on the baseline
// (top is upwards).
struct GlyphBitmap {
  const uint8_t* coverage = nullptr;
  int width = 0;
  int rows = 0;
  int pitch = 0;
  int left = 0;
  int top = 0;
};

class FontFace {
 public:
  // The registered face whose family equals the name (ignoring case), or the
  // family the name is an alias of, preferring the requested style; when no
  // family matches, the first registered face stands in (the system
  // substitutes a face the same way).
  // Null when no face is registered or the size is not positive. pixelHeight
  // is the em height in pixels; bold and italic are synthesised when the
  // chosen face lacks them.
  static std::unique_ptr<FontFace> Open(std::string_view family, int pixelHeight, bool bold, bool italic);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& FamilyName() const;
  // Pixels above and below the baseline; Height is their sum.
  int Ascent() const;
  int Descent() const;
  int Height() const;
  // Control characters (below 32) have no glyph and no advance.
  int Advance(uint8_t character);
  GlyphAbc Abc(uint8_t character);
  // From the face's kern table; 0 without one.
  int Kerning(uint8_t left, uint8_t right);
  // false for a character without a drawable glyph.
  bool RenderGlyph(uint8_t character, GlyphBitmap& out);

 private:
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
