// Measuring, fitting and the quad mesh of texture-font text, on a font whose
// metrics are chosen in the fixture file.
#include <gtest/gtest.h>

#include "TextureFontFixtures.h"
#include "mesh/MeshData.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "ui/text3d/TextureFont.h"

namespace {

constexpr float kTexel = 1.0f / 512.0f;

class TextureFontLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileBytes("font.qmf", WriteTestFontFile()));
    ASSERT_TRUE(font.Load("font.qmf"));
  }
  struct MeshDeleter {
    // The caller owns the mesh from BuildTextMesh; Release has to come before delete, and
    // unique_ptr skips both for a null mesh.
    void operator()(MeshData* mesh) const {
      mesh->Release();
      delete mesh;
    }
  };
  using MeshPtr = std::unique_ptr<MeshData, MeshDeleter>;

  // Built in this order and destroyed in reverse: the directory must exist before cwd takes its
  // path, and must outlast it.
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  CTextureFont font;
};

TEST_F(TextureFontLayoutTest, MeasureText) {
  struct Case {
    const char* text;
    int maxChars;
    bool keepBlanks, addLast;
    float width;
  };
  // "ab" is 0.6 + 0.1 + 0.4 = 1.1. With blanks kept, "ab  " is 0.6 + 0.6 + 0.4 + 0.3 = 1.9, as the
  // last blank loses its C too. "AV" is 0.6 - 0.1 + 0.5 = 1.0.
  const Case cases[] = {
      {"", -1, true, false, 0.0f},
      {"ab", -1, false, false, 1.1f},  // the last C is not added
      {"ab", -1, false, true, 1.2f},
      {"ab  ", -1, false, false, 1.1f},
      {"ab  ", -1, true, false, 1.9f},
      {"   ", -1, false, false, 0.0f},
      {"   ", -1, true, false, 1.1f},
      {"abc", 2, false, false, 1.1f},
      {"abc", 0, false, false, 0.0f},
      {"AV", -1, false, false, 1.0f},  // kerned
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(font.MeasureText(c.text, c.maxChars, c.keepBlanks, c.addLast), c.width, 1e-5f) << c.text;
  }
}

TEST_F(TextureFontLayoutTest, FitText) {
  struct Case {
    const char* text;
    float maxWidth;
    bool atWordStart, beforeOverflow, stopAtLineFeed;
    int32_t fit;
    const char* why;
  };
  // Widths after each glyph of "aaaa": 0.5, 1.1, 1.7, 2.3.
  const Case cases[] = {
      {"aa bb cc", 2.0f, true, false, false, 3, "word mode breaks before the overflowing word"},
      {"aaaa bb", 0.3f, true, false, false, 5, "never inside the first word"},
      {"aaaa", 1.5f, false, false, false, 3, "nearest keeps the overflowing glyph"},
      {"aaaa", 1.3f, false, false, false, 2, "nearest drops it when that is nearer"},
      {"aaaa", 1.5f, false, true, false, 2, "before the overflow"},
      {"ab\ncd", 9.0f, true, false, true, 3, "a line feed ends the line"},
      {"ab\ncd", 9.0f, true, false, false, 5, "the whole text fits"},
      {"ab  ", 9.0f, false, false, false, 2, "trailing blanks are not counted"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font.FitText(c.text, c.maxWidth, c.atWordStart, false, c.beforeOverflow, false, c.stopAtLineFeed), c.fit)
        << c.why;
  }
}

TEST_F(TextureFontLayoutTest, MeshHasOneQuadPerVisibleGlyph) {
  float width = 0.0f;
  MeshPtr mesh(font.BuildTextMesh("a b", &width, nullptr));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->faces.size(), 4u);
  EXPECT_NEAR(width, 1.5f, 1e-5f);
  EXPECT_NEAR(mesh->allPositions[0].y, 0.1f - kTexel, 1e-6f);
  EXPECT_NEAR(mesh->allPositions[0].z, kTexel, 1e-6f);
  EXPECT_NEAR(mesh->allPositions[2].z, -1.0019531f, 1e-6f);
  EXPECT_NEAR(mesh->allPositions[4].y, 1.1f - kTexel, 1e-5f) << "'b' after a, the blank's advance and carries";
  EXPECT_NEAR(mesh->uvs[0].u, 'a' / 256.0f, 1e-6f);
  EXPECT_NEAR(mesh->uvs[2].v, 0.2f, 1e-6f);
  EXPECT_EQ(mesh->smoothingGroups, std::vector<uint32_t>(4, 1u));
  EXPECT_NE(mesh->flags & 0x2000000u, 0u);
}

TEST_F(TextureFontLayoutTest, TextsAndClipsThatBuildNoMesh) {
  // A clip is left, top, right, bottom, with top the larger z. The one below starts at -1.0, so
  // the 1/512 border hanging under the line is not enough to make a mesh.
  const float above[4] = {0.0f, 0.5f, 9.0f, 0.1f};
  const float below[4] = {0.0f, -1.0f, 9.0f, -1.5f};
  const float left[4] = {-9.0f, -0.1f, -1.0f, -0.9f};
  EXPECT_EQ(font.BuildTextMesh(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(font.BuildTextMesh("", nullptr, nullptr), nullptr);
  EXPECT_EQ(font.BuildTextMesh("   ", nullptr, nullptr), nullptr);
  EXPECT_EQ(font.BuildTextMesh("ab", nullptr, above), nullptr);
  EXPECT_EQ(font.BuildTextMesh("ab", nullptr, below), nullptr);
  EXPECT_EQ(font.BuildTextMesh("ab", nullptr, left), nullptr);
}

TEST_F(TextureFontLayoutTest, ClipEdgesCutQuadsAndInterpolateTexture) {
  const float clip[4] = {0.3f, -0.25f, 0.9f, -0.75f};
  MeshPtr mesh(font.BuildTextMesh("ab", nullptr, clip));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->faces.size(), 4u);
  // 'a' spans 0.1 - 1/512 .. 0.5 + 1/512 and is cut on the left at 0.3.
  const float xl = 0.1f - kTexel, xr = 0.5f + kTexel;
  const float u0 = 'a' / 256.0f, u1 = ('a' + 1) / 256.0f;
  EXPECT_FLOAT_EQ(mesh->allPositions[0].y, 0.3f);
  // The cut falls halfway: (0.3 - 0.098047) / 0.403906 = 0.5, so u is the middle of the glyph's
  // texture span.
  EXPECT_NEAR(mesh->uvs[0].u, u0 + (u1 - u0) * (0.3f - xl) / (xr - xl), 1e-6f);
  EXPECT_NEAR(mesh->uvs[1].u, u1, 1e-6f);
  // 'b' spans 0.7 .. 1.1 and is cut on the right at 0.9.
  EXPECT_FLOAT_EQ(mesh->allPositions[5].y, 0.9f);
  EXPECT_FLOAT_EQ(mesh->allPositions[0].z, -0.25f);
  EXPECT_FLOAT_EQ(mesh->allPositions[2].z, -0.75f);
  // 0.99610895 is 1 / (1 + 2/512), the inverse of the quad's height with both borders. The cut at
  // -0.25 gives v = 0.2 - 0.1 * 0.749 = 0.1251.
  EXPECT_NEAR(mesh->uvs[0].v, 0.2f + (0.1f - 0.2f) * 0.99610895f * (-0.25f + 1.0019531f), 1e-6f);
}

}  // namespace
