#pragma once
// A face's glyphs of codes 33 to 255 in one 512 x 512 texture, with the
// metrics and kerning pairs normalised to the line height (1.0 = one line),
// for text that stands in the 3D scene. Building one takes a font rendering
// per size step, so every built font is cached under data/fonts and read back
// from there the next time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTexture;
class MeshData;

struct KerningEntry {
  uint16_t second = 0;
  float amount = 0.0f;
};

struct GlyphAbcWidths {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

struct GlyphTexRect {
  float uLeft = 0.0f;
  float vTop = 0.0f;
  float uRight = 0.0f;
  float vBottom = 0.0f;
};

inline constexpr uint16_t kTextureFontFileVersion = 0;
inline constexpr int kTextureFontTextureSize = 512;
inline constexpr char kTextureFontDump[] = "test.tga";

class CTextureFont {
 public:
  CTextureFont();
  virtual ~CTextureFont();
  CTextureFont(const CTextureFont&) = delete;
  CTextureFont& operator=(const CTextureFont&) = delete;

  // "data/fonts/" + face + "_b" when bold + "_i" when italic + ".qmf"; empty
  // for a face that cannot name a file inside that folder.
  static std::string CacheFileName(const char* face, bool bold, bool italic);

  // Loads the cache file, or builds the font and writes the cache file.
  void Build(uint32_t charset, const char* face, bool bold, bool italic);
  // False (the font then holds no texture) for a missing, foreign or damaged file.
  bool Load(const char* fileName);
  // Load on the bytes of a cache file; the name is for diagnostics only.
  bool Parse(const uint8_t* data, size_t size, const char* fileName);
  bool Save(const char* fileName);
  void RebuildTexture();
  void ReleaseTexture();

  // Text layout, in line units.
  float MeasureText(const char* text, int maxChars, bool keepTrailingBlanks, bool addLastSpacing) const;
  int32_t FitText(const char* text, float maxWidth, bool atWordStart, bool blanksAreGlyphs, bool beforeOverflow,
                  bool addSpacing, bool stopAtLineFeed) const;
  // One quad per visible glyph; null when nothing is visible. clip, when
  // given: left, top, right, bottom in text units.
  MeshData* BuildTextMesh(const char* text, float* widthOut, const float* clip);
  // The first kerning amount of the pair, 0 when none.
  float Kern(uint8_t first, uint8_t second) const;

  const std::string& GetFace() const { return face_; }
  uint32_t GetCharset() const { return charset_; }
  bool IsBold() const { return bold_; }
  bool IsItalic() const { return italic_; }
  float GetSize() const { return size_; }
  float GetLineHeight() const { return lineHeight_; }
  CTexture* GetTexture() const { return texture_; }
  const GlyphAbcWidths& GetAbc(uint8_t c) const { return abc_[c]; }
  const GlyphTexRect& GetRect(uint8_t c) const { return rects_[c]; }
  const std::vector<KerningEntry>& GetKerning(uint8_t c) const { return kerning_[c]; }
  // Meshes released and deleted with the font.
  void AddUser(MeshData* mesh) { users_.push_back(mesh); }

 private:
  bool BuildFromFace(const char* face, bool bold, bool italic);
  void MakeTexture(const std::vector<uint8_t>& coverage);
  std::vector<uint8_t> SerializeHeaderAndGlyphs() const;

  std::vector<KerningEntry> kerning_[256];
  GlyphAbcWidths abc_[256];
  GlyphTexRect rects_[256];
  CTexture* texture_ = nullptr;
  float size_ = -1.0f;
  float lineHeight_ = -1.0f;
  std::string face_;
  bool bold_ = false;
  bool italic_ = false;
  uint32_t charset_ = 0;
  std::vector<MeshData*> users_;
};
