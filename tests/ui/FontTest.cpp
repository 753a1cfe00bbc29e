// TrueType fonts over the private face registry, and the font cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FontTestSupport.h"
#include "ImageFixtures.h"
#include "platform/FontFace.h"
#include "ui/TrueTypeFont.h"

namespace {

using FontTest = FontFolderTest;

// Pixels of a 32-bit test surface whose first three bytes are not all 0.
int LitPixels(const TestSurface& s, int left = 0, int top = 0, int right = 1 << 20, int bottom = 1 << 20) {
  int lit = 0;
  // Clamping to the surface lets callers leave out the limits or pass ones beyond its edges.
  for (int y = std::max(top, 0); y < std::min(bottom, s.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, s.width); ++x) {
      const uint8_t* p = &s.pixels[static_cast<size_t>(y) * s.pitch + x * s.bytes];
      // A 15- or 16-bit pixel has only two bytes; a third would belong to its neighbour.
      if (s.bytes == 2 ? (p[0] | p[1]) != 0 : (p[0] | p[1] | p[2]) != 0) ++lit;
    }
  }
  return lit;
}

TEST_F(FontTest, FontFilesAreRegisteredWhileTheCacheLives) {
  EXPECT_EQ(cache_->GetRegisteredFiles().size(), 1u);
  EXPECT_EQ(platform::RegisteredFontFileCount(), 1);
  cache_.reset();
  EXPECT_EQ(platform::RegisteredFontFileCount(), 0);
  // With no file registered there is no face left to stand in, so even the exact family name opens
  // nothing.
  EXPECT_EQ(platform::FontFace::Open("DejaVu Sans", 12, false, false), nullptr);
}

TEST_F(FontTest, CacheSharesFontsByParameters) {
  // Face names match without regard to case, and without a shadow the offsets and the shadow
  // colour do not tell fonts apart. That is why these two calls, which differ in all of them, must
  // give one object.
  CFont* a = cache_->GetFont("dejavu SANS", 16, 0xFFFFFF, false, false, false, 1, 2, 0x123456, 0);
  CFont* b = cache_->GetFont("DejaVu Sans", 16, 0xFFFFFF, false, false, false, 3, 4, 0x654321, 0);
  EXPECT_EQ(a, b);
  CFont* shadowed = cache_->GetFont("DejaVu Sans", 16, 0xFFFFFF, false, false, true, 1, 2, 0x123456, 0);
  // Once the shadow is on, its colour alone is enough to make another font.
  CFont* otherShadow = cache_->GetFont("DejaVu Sans", 16, 0xFFFFFF, false, false, true, 1, 2, 0x000000, 0);
  EXPECT_NE(shadowed, a);
  EXPECT_NE(shadowed, otherShadow);
  EXPECT_NE(cache_->GetFont("DejaVu Sans", 16, 0xFFFFFF, true, false, false, 0, 0, 0, 0), a);
  EXPECT_NE(cache_->GetFont("DejaVu Sans", 17, 0xFFFFFF, false, false, false, 0, 0, 0, 0), a);
  // Six requests with distinct arguments made five fonts, since the first two share one.
  EXPECT_EQ(cache_->GetFontCount(), 5u);
}

TEST_F(FontTest, DefaultShadowOffsetsFollowTheHeight) {
  // Font() passes 0, 0 as the shadow offsets, which leaves the font to choose them from its
  // height: 2, 2 at height 20 and 1, 0 at height 12.
  auto* big = static_cast<CTrueTypeFont*>(Font(20, true));
  EXPECT_EQ(big->GetShadowX(), 2);
  EXPECT_EQ(big->GetShadowY(), 2);
  auto* small = static_cast<CTrueTypeFont*>(Font(12, true));
  EXPECT_EQ(small->GetShadowX(), 1);
  EXPECT_EQ(small->GetShadowY(), 0);
}

TEST_F(FontTest, WidthsDropTrailingLineFeedsAndBlanks) {
  CFont* font = Font(16);
  const int ab = font->GetTextWidth("ab", -1, false);
  EXPECT_GT(ab, 0);
  EXPECT_EQ(font->GetTextWidth("ab \n", -1, false), ab);
  // Passing true keeps the trailing blank in the width, so the result must exceed that of the bare
  // "ab".
  EXPECT_GT(font->GetTextWidth("ab \n", -1, true), ab);
  EXPECT_EQ(font->GetTextWidth("abc", 2, false), ab);
  EXPECT_EQ(font->GetTextWidth("ab", 100, false), ab);  // a count past the NUL stops there
  EXPECT_EQ(font->GetTextWidth(" \n", -1, false), 0);
  EXPECT_GT(font->GetHeight(), 16);
  EXPECT_EQ(font->GetTextHeight(""), font->GetHeight());
}

TEST_F(FontTest, FindBreakCases) {
  CFont* font = Font(16);
  // The limits are measured with the same font, so the expected indices do not depend on the
  // face's real glyph widths. Here 7 is the blank after "two"; the next text has no blank and is
  // cut after the three characters that fit.
  EXPECT_EQ(font->FindBreak("one two three", font->GetTextWidth("one two", -1, true)), 7);
  EXPECT_EQ(font->FindBreak("abcdefgh", font->GetTextWidth("abc", -1, true)), 3);
  // A line feed inside the text breaks it however wide the limit is, while one at the very end is
  // no break and gives -1.
  EXPECT_EQ(font->FindBreak("a\nb", 1000), 1);
  EXPECT_EQ(font->FindBreak("fits\n", 1000), -1);
  EXPECT_EQ(font->FindBreak("", 10), -1);
}

TEST_F(FontTest, SupersampledWidthsMatchPlainOnes) {
  const int plain = Font(16, false, 0)->GetTextWidth("Solvantis", -1, false);
  const int fine = Font(16, false, 2)->GetTextWidth("Solvantis", -1, false);
  // Widths at the finer scale round differently when brought back to pixels, so a difference of up
  // to 3 over the nine letters is accepted.
  EXPECT_NEAR(fine, plain, 3);
  // A shift of 7 is not taken over; the font falls back to 0, plain drawing.
  EXPECT_EQ(static_cast<CTrueTypeFont*>(Font(16, false, 7))->GetScaleShift(), 0);
}

TEST_F(FontTest, LongFaceNamesGiveAFontThatDrawsNothing) {
  const std::string name(31, 'x');
  // The cache still hands out a font object for a 31-character name. It merely has no face, so
  // callers can measure and draw with it and get width 0 and no pixels.
  CFont* font = cache_->GetFont(name.c_str(), 16, 0xFFFFFF, false, false, false, 0, 0, 0, 0);
  EXPECT_FALSE(static_cast<CTrueTypeFont*>(font)->HasFace());
  TestSurface surface(64, 32, 32);
  font->DrawText(&surface.desc, "Hello", 0, 0, 64, 32, -1);
  EXPECT_EQ(LitPixels(surface), 0);
  EXPECT_EQ(font->GetTextWidth("Hello", -1, false), 0);
  // An unknown but short name stands in with a registered face.
  EXPECT_TRUE(static_cast<CTrueTypeFont*>(cache_->GetFont("Arial", 16, 0, false, false, false, 0, 0, 0, 0))->HasFace());
}

TEST_F(FontTest, DrawTextStaysInsideItsRectangle) {
  for (int bpp : {32, 24, 16, 15}) {
    for (int shift : {0, 1, 2}) {
      TestSurface surface(80, 40, bpp);
      Font(16, false, shift)->DrawText(&surface.desc, "Wide text\nline", 10, 5, 50, 30, -1);
      // The count starts at column 8, two left of the rectangle, and asks only for more than 20
      // pixels, so it shows that text was drawn without fixing glyph shapes. The three checks
      // after it cover the areas below, right of and above the rectangle; the left side is not
      // checked.
      EXPECT_GT(LitPixels(surface, 8, 5, 50, 30), 20) << bpp << " " << shift;
      EXPECT_EQ(LitPixels(surface, 0, 30, 80, 40), 0) << bpp << " " << shift;
      EXPECT_EQ(LitPixels(surface, 50, 0, 80, 40), 0) << bpp << " " << shift;
      EXPECT_EQ(LitPixels(surface, 0, 0, 80, 5), 0) << bpp << " " << shift;
    }
  }
}

// Glyphs are kept from their first drawing: a second drawing is the same,
// and a font made again at another height draws at the new one.
TEST_F(FontTest, KeptGlyphsDrawTheSameAndFollowANewHeight) {
  CTrueTypeFont font(0, "DejaVu Sans", 12, 0xFFFFFF, false, false, false, 0, 0, 0, 1);
  TestSurface first(60, 60, 32);
  TestSurface again(60, 60, 32);
  font.DrawTextAt(&first.desc, 2, 2, "Ag", 0, 0, 60, 60, -1);
  font.DrawTextAt(&again.desc, 2, 2, "Ag", 0, 0, 60, 60, -1);
  EXPECT_EQ(first.pixels, again.pixels);
  // Init on the same object has to drop the glyphs kept at height 12, or the next drawing would
  // come out at the old size.
  ASSERT_TRUE(font.Init(0, "DejaVu Sans", 36, 0xFFFFFF, false, false, false, 0, 0, 0, 1));
  TestSurface taller(60, 60, 32);
  font.DrawTextAt(&taller.desc, 2, 2, "Ag", 0, 0, 60, 60, -1);
  // Tripling the height from 12 to 36 grows the inked area by more than the height alone, so a
  // factor of 3 leaves room, while stale glyphs would give about the same count as before.
  EXPECT_GT(LitPixels(taller), 3 * LitPixels(first));
}

TEST_F(FontTest, DrawTextAtClipsAndDrawsTheShadowFirst) {
  TestSurface surface(60, 30, 32);
  CFont* font = cache_->GetFont("DejaVu Sans", 20, 0xFF0000, false, false, true, 0, 0, 0x0000FF, 0);
  // The pen starts 5 pixels left of the surface and the clip ends at column 30 of 60, so both a
  // negative position and a clip inside the surface are exercised.
  font->DrawTextAt(&surface.desc, -5, 2, "Hi\n\n", 0, 0, 30, 30, -1);
  int red = 0, blue = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      const uint8_t* p = &surface.pixels[static_cast<size_t>(y) * surface.pitch + x * 4];
      // Bytes run B, G, R. Only pixels of pure text or pure shadow colour are counted; softened
      // glyph edges mix colours and fall in neither group.
      if (p[2] == 0xFF && p[0] == 0) ++red;
      if (p[0] == 0xFF && p[2] == 0) ++blue;
      if (x >= 30) {
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(red, 5);
  EXPECT_GT(blue, 2);
}

TEST_F(FontTest, CorruptSurfacesAreNotDrawnInto) {
  TestSurface surface(20, 20, 32);
  // The copy still points at the real pixels, so anything drawn through a bad description would
  // show up in the final count.
  DibSurfaceDesc bad = surface.desc;
  bad.pitch = 4;  // shorter than a row
  Font(16)->DrawText(&bad, "X", 0, 0, 20, 20, -1);
  // Starting again from the good description keeps the bit depth as the only thing wrong in this
  // call.
  bad = surface.desc;
  bad.bitsPerPixel = 8;
  Font(16)->DrawText(&bad, "X", 0, 0, 20, 20, -1);
  Font(16)->DrawText(nullptr, "X", 0, 0, 20, 20, -1);
  Font(16)->DrawText(&surface.desc, nullptr, 0, 0, 20, 20, -1);
  EXPECT_EQ(LitPixels(surface), 0);
}

TEST_F(FontTest, FaceMetricsAddUp) {
  auto face = platform::FontFace::Open("DejaVu Sans", 20, false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
  EXPECT_EQ(face->Height(), face->Ascent() + face->Descent());
  for (int c : {0x41, 0x6A, 0x57, 0xE9, 0x80}) {  // A j W, e acute, the euro sign
    const platform::GlyphAbc abc = face->Abc(static_cast<uint8_t>(c));
    // The parts before, across and after the glyph must add up to its advance, also for a letter
    // such as j whose first part can be negative.
    EXPECT_EQ(abc.a + abc.b + abc.c, face->Advance(static_cast<uint8_t>(c))) << c;
    EXPECT_GT(abc.b, 0) << c;
  }
  EXPECT_EQ(face->Advance('\n'), 0);
  platform::GlyphBitmap glyph;
  EXPECT_FALSE(face->RenderGlyph('\t', glyph));
  EXPECT_TRUE(face->RenderGlyph('g', glyph));
  EXPECT_GT(glyph.rows, glyph.top);  // the descender reaches below the baseline
  // Zero is accepted too, since a face need not carry a kerning value for the pair.
  EXPECT_LE(face->Kerning('A', 'V'), 0);
  EXPECT_EQ(platform::FontFace::Open("DejaVu Sans", 0, false, false), nullptr);
}

// The font map lets a face name the data uses stand for a shipped family; a
// family that is really registered keeps its own name.
TEST(FontMapTest, MappedFacesOpenTheirFamilyWhileTheCacheLives) {
  testing_support::TempDir folder;
  std::filesystem::create_directories(folder.Path() / "data" / "fonts");
  std::filesystem::copy_file(kTestFontFile, folder.Path() / "data" / "fonts" / "DejaVuSans.ttf");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                             folder.Path() / "data" / "fonts" / "DejaVuSansMono.ttf");
  folder.Write("data/fonts/fontmap.ini",
               "[FontMap]\r\nCourier=DejaVu Sans Mono\r\nDejaVu Sans=DejaVu Sans Mono\r\nBlank=\r\n");
  testing_support::ScopedWorkingDirectory cwd(folder.Path());
  // The fonts, the map and the working directory must all be in place by now, because the cache
  // finds them through relative paths when it is made.
  auto cache = std::make_unique<CUIResourceCache>();
  const struct {
    const char* face;
    const char* family;
  } kCases[] = {{"courier", "DejaVu Sans Mono"}, {"COURIER", "DejaVu Sans Mono"}, {"DejaVu Sans", "DejaVu Sans"},
                {"Blank", "DejaVu Sans"}, {"Unmapped", "DejaVu Sans"}};
  for (const auto& c : kCases) {
    auto face = platform::FontFace::Open(c.face, 12, false, false);
    ASSERT_NE(face, nullptr) << c.face;
    EXPECT_EQ(face->FamilyName(), c.family) << c.face;
  }
  // A second cache shares the aliases; they go with the last one.
  auto second = std::make_unique<CUIResourceCache>();
  cache.reset();
  EXPECT_EQ(platform::FontFace::Open("courier", 12, false, false)->FamilyName(), "DejaVu Sans Mono");
  second.reset();
  // False means that no alias was left to remove: the last cache has already taken it away.
  EXPECT_FALSE(platform::UnregisterFontAlias("Courier", "DejaVu Sans Mono"));
}

TEST(FontFaceTest, Windows1252MapsTheHighControlRange) {
  // Windows-1252 differs from Latin-1 only in 0x80 to 0x9F, so the euro sign and the right quote
  // are remapped while 0xE9 and plain ASCII keep their values.
  EXPECT_EQ(platform::Windows1252ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(platform::Windows1252ToUnicode(0x92), 0x2019u);
  EXPECT_EQ(platform::Windows1252ToUnicode(0xE9), 0xE9u);
  EXPECT_EQ(platform::Windows1252ToUnicode('A'), static_cast<uint32_t>('A'));
}

TEST(FontFaceTest, UnreadableFilesAreNotRegistered) {
  testing_support::TempDir dir;
  const auto path = dir.Write("bad.ttf", "not a font");
  EXPECT_FALSE(platform::RegisterFontFile(path.string()));
  // A refused file leaves no registration behind, so there is nothing to undo.
  EXPECT_FALSE(platform::UnregisterFontFile(path.string()));
  EXPECT_FALSE(platform::RegisterFontFile((dir.Path() / "missing.ttf").string()));
}

}  // namespace
