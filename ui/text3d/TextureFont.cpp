/*
 * Turns a typeface into one texture of glyphs plus tables of widths and kerning, and caches the
 * result on disk. Build tries the cache file first; failing that, it picks the largest size that
 * fits, draws the glyphs into a large coverage atlas, shrinks that to the texture and saves it for
 * next time. Both ways end in RebuildTexture, which hands the bitmap to the rasterizer if there is
 * one. What SerializeHeaderAndGlyphs writes and ReadCachedGlyphs reads must agree field for field.
 */
#include "ui/text3d/TextureFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "platform/FontFace.h"
#include "platform/Path.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"

namespace {

constexpr int kAtlasSize = 2048;
constexpr int kAtlasMargin = 16;
constexpr int kGlyphPad = 4;
constexpr int kLargestSize = 256;
constexpr int kReduction = kAtlasSize / kTextureFontTextureSize;
constexpr uint32_t kTextureRequestFlags = 0x113;
constexpr uint32_t kMirrorAddressing = 0xC0000;
constexpr uint32_t kClampedTwoSidedUnlit = 0x30A00;
constexpr uint32_t kFormatA4R4G4B4 = 26;
constexpr uint32_t kFormatA8R8G8B8 = 21;
constexpr size_t kKerningRecordSize = 8;

int RoundUp16(int value) { return (value + 15) & ~15; }

// The glyph table of one font size, in pixels.
struct PixelAbc {
  float a[256] = {};
  float b[256] = {};
  float c[256] = {};
};

PixelAbc ReadPixelAbc(platform::FontFace& font) {
  PixelAbc abc;
  for (int ch = 0; ch < 256; ++ch) {
    const platform::GlyphAbc widths = font.Abc(static_cast<uint8_t>(ch));
    abc.a[ch] = static_cast<float>(widths.a);
    abc.b[ch] = static_cast<float>(widths.b);
    abc.c[ch] = static_cast<float>(widths.c);
  }
  return abc;
}

// Adds a rendered glyph into the coverage atlas with its pen at (penX, baseline).
void PutGlyph(const platform::GlyphBitmap& glyph, int penX, int baseline, std::vector<uint8_t>& atlas) {
  for (int row = 0; row < glyph.rows; ++row) {
    const int y = baseline - glyph.top + row;
    if (y < 0 || y >= kAtlasSize) continue;
    for (int column = 0; column < glyph.width; ++column) {
      const int x = penX + glyph.left + column;
      if (x < 0 || x >= kAtlasSize) continue;
      uint8_t& pixel = atlas[static_cast<size_t>(y) * kAtlasSize + static_cast<size_t>(x)];
      // Keeps the larger coverage, so the empty border of one glyph's bitmap cannot erase the ink
      // of a neighbour it overlaps.
      pixel = std::max(pixel, glyph.coverage[row * glyph.pitch + column]);
    }
  }
}

// Places codes 33 to 255 in rows across the atlas. With an atlas the glyphs
// are drawn and their rectangles filled; without one it only measures. False
// when they do not fit.
bool LayOutGlyphs(platform::FontFace& font, const PixelAbc& abc, std::vector<uint8_t>* atlas, GlyphTexRect* rects) {
  const int tm = font.Height();
  const int rowStep = RoundUp16(tm) + kAtlasMargin;
  int x = kAtlasMargin;
  int y = kAtlasMargin;
  for (int ch = 33; ch < 256; ++ch) {
    const int w = static_cast<int>(abc.b[ch]);
    if (x + w + kGlyphPad > kAtlasSize) {
      y += rowStep;
      x = kAtlasMargin;
    }
    if (y + rowStep > kAtlasSize) return false;
    if (atlas != nullptr) {
      platform::GlyphBitmap glyph;
      if (font.RenderGlyph(static_cast<uint8_t>(ch), glyph)) {
        // The pen is set back by a, so that the ink starts at x whatever the glyph's left bearing
        // is.
        PutGlyph(glyph, static_cast<int>(static_cast<float>(x) - abc.a[ch]), y + font.Ascent(), *atlas);
      }
      constexpr float kAtlas = static_cast<float>(kAtlasSize);
      // The rectangle reaches 4 pixels beyond the glyph's box on each side and is shifted by half
      // a pixel. For x = 16 and w = 20 it runs from 12.5 to 40.5 over 2048; the next glyph starts
      // at 48 + 16 = 64, its rectangle at 60.5, so the two do not meet.
      rects[ch] = {(static_cast<float>(x - kGlyphPad) + 0.5f) / kAtlas, (static_cast<float>(y - kGlyphPad) + 0.5f) / kAtlas,
                   (static_cast<float>(x + w + kGlyphPad) + 0.5f) / kAtlas,
                   (static_cast<float>(y + tm + kGlyphPad) + 0.5f) / kAtlas};
    }
    x = RoundUp16(x + w) + kAtlasMargin;
  }
  return true;
}

// The largest face size from 256 down whose glyphs fit the atlas; null when none does.
std::unique_ptr<platform::FontFace> OpenFittingFace(const char* face, bool bold, bool italic, int& size) {
  // The size found is handed back through the reference. A face that does not open ends the search
  // at once; one that opens is tried smaller until the layout routine that later draws it reports
  // a fit.
  for (size = kLargestSize; size > 0; --size) {
    std::unique_ptr<platform::FontFace> font = platform::FontFace::Open(face, size, bold, italic);
    if (!font) return nullptr;
    if (LayOutGlyphs(*font, ReadPixelAbc(*font), nullptr, nullptr)) return font;
  }
  return nullptr;
}

// White texels whose alpha is the mean coverage of each 4 x 4 block.
std::vector<uint32_t> ReduceAtlas(const std::vector<uint8_t>& atlas) {
  std::vector<uint32_t> texels(static_cast<size_t>(kTextureFontTextureSize) * kTextureFontTextureSize);
  for (int ty = 0; ty < kTextureFontTextureSize; ++ty) {
    for (int tx = 0; tx < kTextureFontTextureSize; ++tx) {
      uint32_t sum = 0;
      for (int dy = 0; dy < kReduction; ++dy) {
        const size_t row = static_cast<size_t>(ty * kReduction + dy) * kAtlasSize;
        for (int dx = 0; dx < kReduction; ++dx) sum += atlas[row + static_cast<size_t>(tx * kReduction + dx)];
      }
      // Adding 7 before dividing by 16 rounds to the nearest value with halves going down: a sum
      // of 8 gives 0 and 9 gives 1, while full coverage, 16 * 255 = 4080, gives exactly 255. The
      // shift holds only for blocks of 16 pixels, so kReduction must stay 4.
      const uint32_t alpha = (sum + 7) >> 4;
      texels[static_cast<size_t>(ty) * kTextureFontTextureSize + static_cast<size_t>(tx)] = alpha << 24 | 0xFFFFFFu;
    }
  }
  return texels;
}

// RebuildTexture calls this too, so a texture read from a cache file gets the same flags as a
// fresh one.
void ClampAddressing(CTexture& texture) {
  texture.flags = (texture.flags & ~kMirrorAddressing) | kClampedTwoSidedUnlit;
  texture.UpdateMaterialFlags();
}

// Everything a cache file holds besides the texture, read before any of it is used.
struct CachedGlyphs {
  std::string face;
  uint32_t charset = 0;
  bool bold = false;
  bool italic = false;
  float lineHeight = 0.0f;
  float size = 0.0f;
  GlyphTexRect rects[256];
  GlyphAbcWidths abc[256];
  std::vector<KerningEntry> kerning[256];
};

bool ReadCachedGlyphs(ByteReader& in, CachedGlyphs& out) {
  out.face = in.CString();
  out.charset = in.U32();
  out.bold = in.U8() != 0;
  out.italic = in.U8() != 0;
  out.lineHeight = in.F32();
  out.size = in.F32();
  for (int ch = 0; ch < 256 && in.Ok(); ++ch) {
    // Braces evaluate their elements from left to right, which the reading order depends on;
    // function arguments would give no such guarantee.
    out.rects[ch] = {in.F32(), in.F32(), in.F32(), in.F32()};
    out.abc[ch] = {in.F32(), in.F32(), in.F32()};
    const uint32_t count = in.U32();
    // A count that the remaining bytes cannot hold is refused before any entry is stored: with 80
    // bytes left, 11 records of 8 bytes fail.
    if (count > in.Remaining() / kKerningRecordSize) in.Fail();
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
      KerningEntry entry;
      entry.second = in.U16();
      in.U16();  // reserved
      entry.amount = in.F32();
      out.kerning[ch].push_back(entry);
    }
  }
  return in.Ok();
}

}  // namespace

CTextureFont::CTextureFont() = default;

CTextureFont::~CTextureFont() {
  ReleaseTexture();
  for (MeshData* mesh : users_) {
    mesh->Release();
    delete mesh;
  }
}

// An empty result means that the face cannot be cached. The styles add to the name, so "menu" in
// bold and italic gives data/fonts/menu_b_i.qmf.
std::string CTextureFont::CacheFileName(const char* face, bool bold, bool italic) {
  const std::string name = face != nullptr ? face : "";
  // The face becomes one file name inside data/fonts, never a path.
  if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") return {};
  return "data/fonts/" + name + (bold ? "_b" : "") + (italic ? "_i" : "") + ".qmf";
}

void CTextureFont::Build(uint32_t charset, const char* face, bool bold, bool italic) {
  const std::string fileName = CacheFileName(face, bold, italic);
  if (fileName.empty()) DebugPrintf("CTextureFont: '%s' names no cache file\n", face);
  // On success Parse has already prepared the texture. A failed Load clears face_, so the fields
  // are set only after it, and before MakeTexture uses face_.
  if (!fileName.empty() && Load(fileName.c_str())) return;
  face_ = face != nullptr ? face : "";
  bold_ = bold;
  italic_ = italic;
  charset_ = charset;
  if (!BuildFromFace(face_.c_str(), bold, italic)) return;
  // A failed save is only reported; the font in memory goes on being used.
  if (!fileName.empty()) Save(fileName.c_str());
  RebuildTexture();
}

bool CTextureFont::BuildFromFace(const char* face, bool bold, bool italic) {
  int size = 0;
  std::unique_ptr<platform::FontFace> font = OpenFittingFace(face, bold, italic, size);
  if (!font) {
    DebugPrintf("CTextureFont: no face '%s' to build from\n", face);
    return false;
  }
  DebugPrintf("Font Size: %d\n", size);
  const PixelAbc pixels = ReadPixelAbc(*font);
  std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  std::fill(std::begin(rects_), std::end(rects_), GlyphTexRect{});
  // The result can be ignored, because OpenFittingFace accepted this size with the same layout.
  // Codes below 33 keep the default rectangle from the fill above.
  LayOutGlyphs(*font, pixels, &atlas, rects_);
  MakeTexture(atlas);
  const int tm = font->Height();
  // The texture is a quarter of the atlas in each direction, so sizes in its texels are a quarter
  // of the atlas pixels: a height of 60 becomes 15.
  size_ = static_cast<float>(size) * 0.25f;
  lineHeight_ = static_cast<float>(tm) * 0.25f;
  const float line = static_cast<float>(std::max(tm, 1));
  // Widths and kerning become fractions of the line height: a b of 30 in a line of 60 is 0.5. The
  // minimum of 1 in line prevents a division by zero.
  for (int ch = 0; ch < 256; ++ch) abc_[ch] = {pixels.a[ch] / line, pixels.b[ch] / line, pixels.c[ch] / line};
  for (int first = 0; first < 256; ++first) {
    kerning_[first].clear();
    for (int second = 0; second < 256; ++second) {
      const int amount = font->Kerning(static_cast<uint8_t>(first), static_cast<uint8_t>(second));
      if (amount != 0) kerning_[first].push_back({static_cast<uint16_t>(second), static_cast<float>(amount) / line});
    }
  }
  return true;
}

void CTextureFont::MakeTexture(const std::vector<uint8_t>& atlas) {
  const std::vector<uint32_t> texels = ReduceAtlas(atlas);
  ReleaseTexture();
  texture_ = new CTexture;
  texture_->Create(texels.data(), 4, kTextureFontTextureSize, kTextureFontTextureSize, 0xFF0000, 0xFF00, 0xFF,
                   0xFF000000, kTextureRequestFlags, face_.c_str(), true);
  texture_->SetBlendMode(0x300, 0, 0, true);
  texture_->SaveTGA(kTextureFontDump, false);
  ClampAddressing(*texture_);
  if (texture_->GetBitmap() != nullptr) texture_->GetBitmap()->flags |= kBitmapKeepPixels;
}

// The order here is the file format. A change needs the same change in ReadCachedGlyphs and a new
// kTextureFontFileVersion, which Parse checks, or existing files would be misread.
std::vector<uint8_t> CTextureFont::SerializeHeaderAndGlyphs() const {
  ByteWriter out;
  out.U16(kTextureFontFileVersion);
  out.CString(face_);
  out.U32(charset_);
  out.U8(bold_ ? 1 : 0);
  out.U8(italic_ ? 1 : 0);
  out.F32(lineHeight_);
  out.F32(size_);
  for (int ch = 0; ch < 256; ++ch) {
    const GlyphTexRect& rect = rects_[ch];
    for (float value : {rect.uLeft, rect.vTop, rect.uRight, rect.vBottom}) out.F32(value);
    for (float value : {abc_[ch].a, abc_[ch].b, abc_[ch].c}) out.F32(value);
    out.U32(static_cast<uint32_t>(kerning_[ch].size()));
    for (const KerningEntry& entry : kerning_[ch]) {
      out.U16(entry.second);
      out.U16(0);  // reserved
      out.F32(entry.amount);
    }
  }
  return out.Take();
}

bool CTextureFont::Save(const char* fileName) {
  std::vector<uint8_t> bytes = SerializeHeaderAndGlyphs();
  // The texture goes after the glyph data. This happens before the file is opened, so a failure
  // here leaves an existing file as it was instead of truncated.
  if (texture_ == nullptr || !texture_->Serialize(bytes, 3)) {
    DebugPrintf("CTextureFont: no texture to save in '%s'\n", fileName);
    return false;
  }
  std::ofstream file(platform::ResolvePath(fileName), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", fileName);
    return false;
  }
  return true;
}

bool CTextureFont::Load(const char* fileName) {
  uint32_t size = 0;
  const FileBuffer data = LoadFile(fileName, &size);
  if (!data) {
    ReleaseTexture();
    face_.clear();
    return false;
  }
  return Parse(reinterpret_cast<const uint8_t*>(data.get()), size, fileName);
}

// On failure the font has lost its texture and face, while widths, rectangles and kerning keep
// their earlier values, since cached is copied only after both parts were read.
bool CTextureFont::Parse(const uint8_t* data, size_t size, const char* fileName) {
  ReleaseTexture();
  face_.clear();
  ByteReader in(data, size);
  if (in.U16() != kTextureFontFileVersion || !in.Ok() || size > 0xFFFFFFFFu) return false;
  auto cached = std::make_unique<CachedGlyphs>();
  auto texture = std::make_unique<CTexture>();
  // ReadCachedGlyphs has to run first: it moves the reader to where the texture data begins, and
  // || skips ReadData when it fails.
  if (!ReadCachedGlyphs(in, *cached) ||
      !texture->ReadData(in.Data() + in.Position(), static_cast<uint32_t>(in.Remaining()),
                         static_cast<uint32_t>(in.Position()), false, true)) {
    DebugPrintf("CTextureFont: '%s' is damaged\n", fileName);
    return false;
  }
  face_ = cached->face;
  charset_ = cached->charset;
  bold_ = cached->bold;
  italic_ = cached->italic;
  lineHeight_ = cached->lineHeight;
  size_ = cached->size;
  std::copy(std::begin(cached->rects), std::end(cached->rects), rects_);
  std::copy(std::begin(cached->abc), std::end(cached->abc), abc_);
  for (int ch = 0; ch < 256; ++ch) kerning_[ch] = std::move(cached->kerning[ch]);
  texture_ = texture.release();
  RebuildTexture();
  return true;
}

void CTextureFont::RebuildTexture() {
  if (texture_ == nullptr) return;
  ClampAddressing(*texture_);
  CRasterizerInterface* rasterizer = GetRasterizer();
  if (rasterizer == nullptr || texture_->GetBitmap() == nullptr) return;
  CTextureBitmap* bitmap = texture_->GetBitmap();
  // Both formats offered have an alpha channel, which carries the glyph shapes, as ReduceAtlas
  // makes every texel white.
  rasterizer->CreateCustomTextureList(bitmap, {kFormatA4R4G4B4, kFormatA8R8G8B8}, bitmap->width, bitmap->height, 1,
                                      false, true, false, false);
}

// The rasterizer is told while the texture still exists. Resetting the pointer lets Parse,
// MakeTexture and the destructor call this whether or not a texture is left.
void CTextureFont::ReleaseTexture() {
  if (texture_ == nullptr) return;
  if (CRasterizerInterface* rasterizer = GetRasterizer()) rasterizer->ReleaseTexture(texture_);
  delete texture_;
  texture_ = nullptr;
}
