/*
 * Keeps counted lists of font files and aliases, picks the best-scoring face for a request and
 * answers its metrics and bitmaps in whole pixels. Registration opens the faces only to note
 * family and style; FontFace::Open loads the chosen one anew, so an open FontFace does not need
 * its file to stay registered. Measuring and rendering share the face's single glyph slot, and
 * each load overwrites what the last one left. Nothing here locks, so calls belong on one thread.
 */
#include "platform/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

struct RegisteredFace {
  // Position within the file, as a font collection holds several faces.
  long index;
  std::string family;
  bool bold;
  bool italic;
};

struct RegisteredFile {
  std::string path;
  int count;
  std::vector<RegisteredFace> faces;
};

// The process's one FreeType library; game thread only, kept until exit.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

std::vector<RegisteredFile>& Registry() {
  static std::vector<RegisteredFile> files;
  return files;
}

struct FontAlias {
  std::string face;
  std::string family;
  int count;
};

std::vector<FontAlias>& Aliases() {
  static std::vector<FontAlias> aliases;
  return aliases;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so a match does not depend on the locale.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool ReadFaces(const std::string& path, std::vector<RegisteredFace>& out) {
  FT_Library library = Library();
  if (library == nullptr) return false;
  // The true count is known only from an open face, so one is assumed and the first pass corrects
  // it.
  long count = 1;
  for (long index = 0; index < count; ++index) {
    FT_Face face = nullptr;
    // A face that cannot be opened ends the scan, but those already read still make the file
    // usable.
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) return !out.empty();
    count = face->num_faces;
    // Faces with bitmaps only are left out, since they cannot be set to any pixel height asked
    // for.
    if (FT_IS_SCALABLE(face) && face->family_name != nullptr) {
      out.push_back(RegisteredFace{index, face->family_name, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                   (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
    }
    FT_Done_Face(face);
  }
  return !out.empty();
}

// FreeType counts in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel. 95 gives
// 127 >> 6 = 1, and 96 gives 128 >> 6 = 2.
int Round26(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// Covers 0x80 to 0x9F, indexed from 0x80; for the other bytes the code point equals the byte.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct GlyphMetrics {
  bool measured = false;
  int advance = 0;
  GlyphAbc abc;
};

}  // namespace

uint32_t Windows1252ToUnicode(uint8_t character) {
  if (character >= 0x80 && character < 0xA0) return kCp1252High[character - 0x80];
  return character;
}

bool RegisterFontFile(const std::string& path) {
  for (RegisteredFile& file : Registry()) {
    if (file.path == path) {
      ++file.count;
      return true;
    }
  }
  std::vector<RegisteredFace> faces;
  if (!ReadFaces(path, faces)) return false;
  Registry().push_back(RegisteredFile{path, 1, std::move(faces)});
  return true;
}

bool UnregisterFontFile(const std::string& path) {
  std::vector<RegisteredFile>& files = Registry();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->path != path) continue;
    if (--it->count == 0) files.erase(it);
    return true;
  }
  return false;
}

int RegisteredFontFileCount() { return static_cast<int>(Registry().size()); }

void RegisterFontAlias(const std::string& face, const std::string& family) {
  for (FontAlias& alias : Aliases()) {
    if (alias.face == face && alias.family == family) {
      ++alias.count;
      return;
    }
  }
  Aliases().push_back(FontAlias{face, family, 1});
}

bool UnregisterFontAlias(const std::string& face, const std::string& family) {
  std::vector<FontAlias>& aliases = Aliases();
  for (auto it = aliases.begin(); it != aliases.end(); ++it) {
    if (it->face != face || it->family != family) continue;
    if (--it->count == 0) aliases.erase(it);
    return true;
  }
  return false;
}

namespace {

// The name itself when a registered face carries it, else the family of its
// first alias, else the name.
std::string_view FamilyFor(std::string_view name) {
  for (const RegisteredFile& file : Registry()) {
    for (const RegisteredFace& face : file.faces) {
      if (EqualNoCase(face.family, name)) return name;
    }
  }
  for (const FontAlias& alias : Aliases()) {
    // An alias is followed one step only. The view points into the alias list, so it must be used
    // before that list changes.
    if (EqualNoCase(alias.face, name)) return alias.family;
  }
  return name;
}

}  // namespace

struct FontFace::Impl {
  FT_Face face = nullptr;
  std::string family;
  bool emboldenGlyphs = false;
  bool slantGlyphs = false;
  int ascent = 0;
  int descent = 0;
  std::array<GlyphMetrics, 256> metrics{};

  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
  }

  // Loads the glyph of a character into the slot with the synthetic styles.
  bool Load(uint8_t character) {
    if (character < 32) return false;
    // A character the font lacks gives glyph 0, the font's missing-glyph shape, so it still loads
    // and has an advance.
    const FT_UInt glyph = FT_Get_Char_Index(face, Windows1252ToUnicode(character));
    // Embedded bitmaps are refused because the synthetic styles work on outlines.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (emboldenGlyphs) FT_GlyphSlot_Embolden(face->glyph);
    if (slantGlyphs) FT_GlyphSlot_Oblique(face->glyph);
    return true;
  }

  const GlyphMetrics& Measure(uint8_t character) {
    GlyphMetrics& m = metrics[character];
    if (m.measured) return m;
    // Set before the load, so a character that fails is tried once and answers zeros from then on.
    m.measured = true;
    if (!Load(character)) return m;
    const FT_Glyph_Metrics& gm = face->glyph->metrics;
    m.advance = Round26(face->glyph->advance.x);
    // The ink box grows to whole pixels, left edge down and right edge up, and c takes what is
    // left, which may be negative. With bearing 70, width 300 and advance 400 (6 pixels), a = 1, b
    // = 6 - 1 = 5 and c = 0.
    m.abc.a = static_cast<int>(std::floor(gm.horiBearingX / 64.0));
    m.abc.b = static_cast<int>(std::ceil((gm.horiBearingX + gm.width) / 64.0)) - m.abc.a;
    m.abc.c = m.advance - m.abc.a - m.abc.b;
    return m;
  }

  void ComputeLineMetrics(int pixelHeight) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && face->units_per_EM != 0 && os2->usWinAscent + os2->usWinDescent > 0) {
      // Font units become pixels, rounded up: 1854 units of 2048 per em at 16 pixels are 14.48, so
      // the ascent is 15.
      const double scale = static_cast<double>(pixelHeight) / face->units_per_EM;
      ascent = static_cast<int>(std::ceil(os2->usWinAscent * scale));
      descent = static_cast<int>(std::ceil(os2->usWinDescent * scale));
    } else {
      ascent = Round26(face->size->metrics.ascender);
      // FreeType gives the descender as negative below the baseline, while Descent is a positive
      // distance.
      descent = -Round26(face->size->metrics.descender);
    }
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::string_view family, int pixelHeight, bool bold, bool italic) {
  if (pixelHeight <= 0 || pixelHeight > 4096 || Library() == nullptr) return nullptr;
  family = FamilyFor(family);
  const RegisteredFile* bestFile = nullptr;
  const RegisteredFace* best = nullptr;
  int bestScore = -1;
  for (const RegisteredFile& file : Registry()) {
    for (const RegisteredFace& face : file.faces) {
      // Family outweighs both styles together, and bold outweighs italic. For a bold italic
      // request, a plain face of the right family scores 4 and a bold italic one of another family
      // 3, so the first is taken and styled synthetically.
      const int score = (EqualNoCase(face.family, family) ? 4 : 0) + (face.bold == bold ? 2 : 0) +
                        (face.italic == italic ? 1 : 0);
      // Strictly greater, so a tie goes to the face registered first; starting at -1 lets even a
      // face scoring 0 stand in.
      if (score > bestScore) {
        bestScore = score;
        best = &face;
        bestFile = &file;
      }
    }
  }
  if (best == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (FT_New_Face(Library(), bestFile->path.c_str(), best->index, &impl->face) != 0) {
    impl->face = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
  if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
  impl->family = best->family;
  // A style is only ever added: a bold face chosen for a plain request stays bold.
  impl->emboldenGlyphs = bold && !best->bold;
  impl->slantGlyphs = italic && !best->italic;
  impl->ComputeLineMetrics(pixelHeight);
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

const std::string& FontFace::FamilyName() const { return impl_->family; }
int FontFace::Ascent() const { return impl_->ascent; }
int FontFace::Descent() const { return impl_->descent; }
int FontFace::Height() const { return impl_->ascent + impl_->descent; }
int FontFace::Advance(uint8_t character) { return impl_->Measure(character).advance; }
GlyphAbc FontFace::Abc(uint8_t character) { return impl_->Measure(character).abc; }

int FontFace::Kerning(uint8_t left, uint8_t right) {
  FT_Face face = impl_->face;
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector delta{};
  const FT_UInt a = FT_Get_Char_Index(face, Windows1252ToUnicode(left));
  const FT_UInt b = FT_Get_Char_Index(face, Windows1252ToUnicode(right));
  if (FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return Round26(delta.x);
}

bool FontFace::RenderGlyph(uint8_t character, GlyphBitmap& out) {
  // Cleared first, so a failure leaves no pointer from an earlier glyph.
  out = GlyphBitmap{};
  if (!impl_->Load(character)) return false;
  FT_GlyphSlot slot = impl_->face->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A blank such as the space has no buffer and answers false, though its Advance still moves the
  // pen.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr || bitmap.pitch <= 0) return false;
  // Points into the glyph slot and is not a copy. Advance or Abc of a character not yet measured
  // also loads over that slot, so draw the coverage before asking for either.
  out.coverage = bitmap.buffer;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.pitch = bitmap.pitch;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  return true;
}

}  // namespace platform
