// The sample game's fonts: the faces the data names open a free face of the
// same metrics through the interface's font registry.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/FontFace.h"
#include "tools/content/audio/FontContent.h"
#include "ui/UIResourceCache.h"

namespace {

using content_testing::ContentTest;

class FontContentTest : public ContentTest {
 protected:
  void SetUp() override { Write(WriteFontContent); }
};

TEST_F(FontContentTest, NamedFacesOpenTheirStandIns) {
  CUIResourceCache cache;
  EXPECT_EQ(cache.GetRegisteredFiles().size(), WrittenEndingWith(".ttf").size());
  EXPECT_EQ(WrittenEndingWith(".ttf").size(), 12u);
  const struct {
    const char* face;
    const char* family;
  } kCases[] = {{"arial", "Liberation Sans"},         {"Arial", "Liberation Sans"},
                {"courier", "Liberation Mono"},       {"Times New Roman", "Liberation Serif"},
                {"Type No. 12", "Liberation Mono"},   {"MS Sans Serif", "Liberation Sans"},
                {"Liberation Serif", "Liberation Serif"}};
  for (const auto& c : kCases) {
    for (int style = 0; style < 4; ++style) {
      auto face = platform::FontFace::Open(c.face, 14, (style & 1) != 0, (style & 2) != 0);
      ASSERT_NE(face, nullptr) << c.face;
      EXPECT_EQ(face->FamilyName(), c.family) << c.face;
      EXPECT_GT(face->Advance('W'), 0) << c.face;
    }
  }
  // The text fields draw with them.
  CFont* font = cache.GetFont("arial", 16, 0xFFFFFF, false, false, false, 0, 0, 0, 0);
  EXPECT_GT(font->GetTextWidth("Solvantis", -1, false), 40);
}

}  // namespace
