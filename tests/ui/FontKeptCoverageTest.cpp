// A text a font drew before is drawn again from its kept coverage: the
// pixels are those of a font drawing it for the first time, wherever the
// text now stands and whatever the surface held.
#include <gtest/gtest.h>

#include <string>

#include "FontTestSupport.h"
#include "ImageFixtures.h"
#include "ui/TrueTypeFont.h"

namespace {

using FontKeptCoverageTest = FontFolderTest;

struct Placement {
  int x, y;
  int clipLeft, clipTop, clipRight, clipBottom;
};

// Pens left of and above the surface, clips cutting a glyph, a first glyph
// reaching left of its pen ("j"), and a text wholly inside.
constexpr Placement kPlacements[] = {
    {3, 2, 0, 0, 90, 40},   {-4, -3, 0, 0, 90, 40}, {10, 5, 12, 7, 30, 14},
    {60, 20, 0, 0, 90, 40}, {0, 0, 0, 0, 5, 40},    {20, 30, 0, 0, 90, 40},
};

TestSurface Drawn(CTrueTypeFont& font, int bpp, const char* text, const Placement& p, bool lines) {
  TestSurface surface(90, 40, bpp, 0x35);
  if (lines) {
    font.DrawText(&surface.desc, text, p.x, p.y, p.clipRight, p.clipBottom, -1);
  } else {
    font.DrawTextAt(&surface.desc, p.x, p.y, text, p.clipLeft, p.clipTop, p.clipRight, p.clipBottom, -1);
  }
  return surface;
}

TEST_F(FontKeptCoverageTest, AKeptTextDrawsAsAFreshOne) {
  for (int shift : {0, 1, 2}) {
    for (int bpp : {32, 16}) {
      for (const char* text : {"jolly Wq", "Two\nlines"}) {
        for (bool lines : {false, true}) {
          CTrueTypeFont kept(0, "DejaVu Sans", 14, 0xE0C020, false, false, true, 0, 0, 0x2040A0, shift);
          for (const Placement& p : kPlacements) {
            CTrueTypeFont fresh(0, "DejaVu Sans", 14, 0xE0C020, false, false, true, 0, 0, 0x2040A0, shift);
            const TestSurface expected = Drawn(fresh, bpp, text, p, lines);
            Drawn(kept, bpp, "something else", p, lines);
            const TestSurface again = Drawn(kept, bpp, text, p, lines);
            EXPECT_EQ(Drawn(kept, bpp, text, p, lines).pixels, expected.pixels)
                << shift << " " << bpp << " " << text << " " << lines << " at " << p.x << "," << p.y;
            EXPECT_EQ(again.pixels, expected.pixels);
          }
        }
      }
    }
  }
}

// The same text moved keeps its coverage; moved against its clip, it is
// composed again for the part that now shows.
TEST_F(FontKeptCoverageTest, AMovedTextFollowsItsClip) {
  CTrueTypeFont kept(0, "DejaVu Sans", 14, 0xFFFFFF, false, false, false, 0, 0, 0, 1);
  for (const Placement& p : {Placement{0, 0, 0, 0, 90, 40}, Placement{30, 10, 0, 0, 90, 40},
                             Placement{30, 10, 35, 0, 90, 40}, Placement{31, 10, 35, 0, 90, 40},
                             Placement{75, 30, 0, 0, 90, 40}}) {
    CTrueTypeFont fresh(0, "DejaVu Sans", 14, 0xFFFFFF, false, false, false, 0, 0, 0, 1);
    EXPECT_EQ(Drawn(kept, 32, "Ticker text", p, false).pixels, Drawn(fresh, 32, "Ticker text", p, false).pixels)
        << p.x << "," << p.y << " clip " << p.clipLeft;
  }
}

// A font made again keeps nothing of its old face's drawings.
TEST_F(FontKeptCoverageTest, ANewFaceDropsTheKeptTexts) {
  CTrueTypeFont font(0, "DejaVu Sans", 12, 0xFFFFFF, false, false, false, 0, 0, 0, 0);
  const Placement p{2, 2, 0, 0, 90, 40};
  Drawn(font, 32, "Ag", p, false);
  ASSERT_TRUE(font.Init(0, "DejaVu Sans", 30, 0xFFFFFF, false, false, false, 0, 0, 0, 0));
  CTrueTypeFont fresh(0, "DejaVu Sans", 30, 0xFFFFFF, false, false, false, 0, 0, 0, 0);
  EXPECT_EQ(Drawn(font, 32, "Ag", p, false).pixels, Drawn(fresh, 32, "Ag", p, false).pixels);
}

}  // namespace
