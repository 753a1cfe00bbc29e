// Texture fonts: building from a registered face, the cache file and its
// refusals, and the registry that shares one font per face and style.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FontTestSupport.h"
#include "TextureFontFixtures.h"
#include "render/RasterizerInterface.h"
#include "tools/ArtSetWriter.h"
#include "ui/text3d/TextureFont.h"
#include "ui/text3d/TextureFontRegistry.h"

namespace {

namespace fs = std::filesystem;

// Follows a texture font from its face to the cache file and back, and on to the device texture.
// The build test makes one font through the registry, then loads the written cache into a second
// font and compares the two. The file tests work in a temporary directory on fixture bytes, whole
// or damaged, to show what Load refuses and that Build replaces a cache it cannot use. A recording
// rasterizer, installed globally for one test, shows when device textures are made and released.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The style suffixes come in a fixed order, _b before _i, so a face and style map to one file. A
// face with a path separator, or made of dots alone, gets no path, which keeps a face name from
// leading out of data/fonts.
TEST(TextureFontNameTest, CacheFileNamesStayInTheFontFolder) {
  struct Case {
    const char* face;
    bool bold, italic;
    const char* name;
  };
  const Case cases[] = {
      {"Times New Roman", true, true, "data/fonts/Times New Roman_b_i.qmf"},
      {"Arial", false, true, "data/fonts/Arial_i.qmf"},
      {"Arial", true, false, "data/fonts/Arial_b.qmf"},
      {"", false, false, "data/fonts/.qmf"},
      {"../../etc/x", false, false, ""},
      {"a\\b", false, false, ""},
      {"..", false, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CTextureFont::CacheFileName(c.face, c.bold, c.italic), c.name) << c.face;
}

TEST(TextureFontRegistryTest, InstallMakesTheWorldsRegistry) {
  WorldServiceFactories factories;
  InstallTextureFontRegistry(factories);
  // Stops the test before an unset factory would be called below.
  ASSERT_TRUE(factories.makeFontRegistry);
  EXPECT_NE(dynamic_cast<CTextureFontRegistry*>(factories.makeFontRegistry().get()), nullptr);
}

class TextureFontBuildTest : public FontFolderTest {};

// One build serves every check of a built font: building is the slow part.
TEST_F(TextureFontBuildTest, BuildWritesCacheAndGlyphTextureAndSharesTheFont) {
  // The folder is made before GetFont, whose build writes the .qmf file into it.
  fs::create_directories(folder_.Path() / "data/fonts");
  CTextureFontRegistry registry;
  CTextureFont* font = registry.GetFont("DejaVu Sans", true, true);
  ASSERT_NE(font->GetTexture(), nullptr);
  EXPECT_EQ(registry.GetFont("dejavu sans", true, true), font) << "the face is compared ignoring case";
  EXPECT_EQ(registry.GetFontCount(), 1u);
  // FindFont gives an index, 0 for the only font, or -1 when none matches. The style is part of
  // the match, so the same face without bold is not found.
  EXPECT_EQ(registry.FindFont(kDefaultTextureFontCharset, "DEJAVU SANS", true, true), 0);
  EXPECT_EQ(registry.FindFont(kDefaultTextureFontCharset, "DejaVu Sans", false, true), -1);

  const fs::path cache = folder_.Path() / "data/fonts/DejaVu Sans_b_i.qmf";
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_TRUE(fs::exists(folder_.Path() / kTextureFontDump));
  EXPECT_GT(font->GetLineHeight(), 0.0f);
  EXPECT_GT(font->GetSize(), 0.0f);
  // Codes up to and including the blank (32) have no place in the texture: their rectangle is all
  // zeros, and text gets only their advance.
  for (int c = 0; c <= 32; ++c) {
    const GlyphTexRect& rect = font->GetRect(static_cast<uint8_t>(c));
    EXPECT_EQ(rect.uLeft + rect.vTop + rect.uRight + rect.vBottom, 0.0f) << c;
  }
  const GlyphTexRect& w = font->GetRect('W');
  EXPECT_LT(w.uLeft, w.uRight);
  EXPECT_LT(w.vTop, w.vBottom);
  EXPECT_GT(font->GetAbc('W').b, 0.0f);

  // A second font reads the file just written. Its floats are compared exactly, since they are
  // stored in binary and lose nothing on the way.
  CTextureFont loaded;
  ASSERT_TRUE(loaded.Load(cache.string().c_str()));
  EXPECT_EQ(loaded.GetFace(), "DejaVu Sans");
  EXPECT_TRUE(loaded.IsBold() && loaded.IsItalic());
  EXPECT_EQ(loaded.GetLineHeight(), font->GetLineHeight());
  EXPECT_EQ(loaded.GetAbc('W').b, font->GetAbc('W').b);
  EXPECT_EQ(loaded.GetKerning('A').size(), font->GetKerning('A').size());
  ASSERT_NE(loaded.GetTexture(), nullptr);
  EXPECT_EQ(loaded.GetTexture()->GetBitmap()->width, 512u);
}

class TextureFontFileTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
};

TEST_F(TextureFontFileTest, FixtureLoadsWithItsMetrics) {
  ASSERT_TRUE(WriteFileBytes("font.qmf", WriteTestFontFile()));
  CTextureFont font;
  ASSERT_TRUE(font.Load("font.qmf"));
  EXPECT_EQ(font.GetFace(), "Fixture");
  EXPECT_FLOAT_EQ(font.GetLineHeight(), 16.0f);
  EXPECT_FLOAT_EQ(font.Kern('A', 'V'), -0.1f);
  // A pair missing from the kerning list of its first letter kerns by exactly 0.
  EXPECT_EQ(font.Kern('A', 'B'), 0.0f);
  EXPECT_NE(font.GetTexture(), nullptr);
}

TEST_F(TextureFontFileTest, ForeignVersionAndCutFilesAreRefused) {
  const std::vector<uint8_t> good = WriteTestFontFile();
  std::vector<std::vector<uint8_t>> bad;
  std::vector<uint8_t> version = good;
  // The file starts with a 16-bit version, which is 0 in a good file; this makes it 1.
  version[0] = 1;
  bad.push_back(version);
  // The header takes 24 bytes and a glyph without kerning 32. So 1 cuts the version, 5 the face,
  // 30 the rectangle of code 0 and 2000 the record of code 61 ((2000 - 24) / 32 = 61.75); the last
  // two take off only the tail.
  for (size_t cut : {size_t{1}, size_t{5}, size_t{30}, size_t{2000}, good.size() - 40, good.size() - 1}) {
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  std::vector<uint8_t> hugeKerning = good;
  // The sum is 52, where the 8 is "Fixture" with its closing zero. A longer or shorter face moves
  // this offset.
  const size_t firstCount = 2 + 8 + 4 + 1 + 1 + 4 + 4 + 16 + 12;  // code 0's kerning count
  // Byte 3 is the high byte of the count, which becomes 0x7F000000, far more pairs than the file
  // has bytes for.
  hugeKerning[firstCount + 3] = 0x7F;
  bad.push_back(hugeKerning);
  for (const std::vector<uint8_t>& bytes : bad) {
    ASSERT_TRUE(WriteFileBytes("font.qmf", bytes));
    // A new font for each file, so that a texture seen here cannot come from an earlier load.
    CTextureFont font;
    EXPECT_FALSE(font.Load("font.qmf")) << bytes.size();
    EXPECT_EQ(font.GetTexture(), nullptr);
  }
  CTextureFont font;
  EXPECT_FALSE(font.Load("missing.qmf"));
}

TEST_F(TextureFontFileTest, ForeignCacheIsIgnoredAndRewritten) {
  ASSERT_TRUE(fs::exists(kTestFontFile));
  fs::create_directories(dir.Path() / "data/fonts");
  // The face file must be in place before the resource cache is constructed, as that is when the
  // folder's fonts are registered.
  fs::copy_file(kTestFontFile, dir.Path() / "data/fonts/DejaVuSans.ttf");
  CUIResourceCache cache;  // registers the folder's fonts
  std::vector<uint8_t> foreign = WriteTestFontFile("DejaVu Sans");
  // Sets the high byte of the version, making it 0x0700. The rest of the file stays good, so the
  // version alone must cause the refusal.
  foreign[1] = 7;
  ASSERT_TRUE(WriteFileBytes("data/fonts/DejaVu Sans.qmf", foreign));
  CTextureFont font;
  font.Build(1, "DejaVu Sans", false, false);
  EXPECT_NE(font.GetTexture(), nullptr);
  const std::vector<uint8_t> rewritten = ReadBytes(dir.Path() / "data/fonts/DejaVu Sans.qmf");
  // ReadBytes gives an empty vector for a file it cannot open, so the size is checked before the
  // bytes are indexed.
  ASSERT_GE(rewritten.size(), 2u);
  // The OR is 0 only when both version bytes are 0, which shows that the foreign file was
  // replaced.
  EXPECT_EQ(rewritten[0] | rewritten[1], 0);
}

// Draws nothing and keeps what the font asks for. The size checks inside CreateCustomTextureList
// expect the fixture's 4 by 4 texture, so a font with another texture fails here.
class RecordingRasterizer : public CRasterizerInterface {
 public:
  LockedSurfaceInfo* GetLockedSurfaceInfo() override { return nullptr; }
  LockedSurfaceInfo* LockBackBuffer() override { return nullptr; }
  void* Reserved7() override { return nullptr; }
  void DrawTLTriangles(TLVertex*, uint32_t, const uint16_t*, uint32_t, CTexture*, CTexture*, float) override {}
  int CreateCustomTextureList(CBitmapBase* owner, std::vector<uint32_t> list, uint32_t width, uint32_t height,
                              uint32_t depth, bool renderTarget, bool mipmapped, bool, bool cube) override {
    owners.push_back(owner);
    // Only the latest list is kept, while owners grows with each call and so counts the textures
    // made.
    formats = list;
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(depth, 1u);
    EXPECT_FALSE(renderTarget || cube);
    EXPECT_TRUE(mipmapped);
    return 0;
  }
  void ReleaseTexture(CTexture*) override { ++released; }
  std::vector<CBitmapBase*> owners;
  std::vector<uint32_t> formats;
  int released = 0;
};

TEST_F(TextureFontFileTest, DeviceTextureIsMadeOnLoadAndEveryRebuildAndReleasedWithTheFont) {
  ASSERT_TRUE(WriteFileBytes("font.qmf", WriteTestFontFile()));
  RecordingRasterizer rasterizer;
  SetRasterizer(&rasterizer);
  {
    // Made with new so that its deletion happens inside the test, while the rasterizer is still
    // installed to count the release.
    auto* font = new CTextureFont;
    ASSERT_TRUE(font->Load("font.qmf"));
    EXPECT_EQ(rasterizer.formats, (std::vector<uint32_t>{26, 21}));
    ASSERT_EQ(rasterizer.owners.size(), 1u);
    EXPECT_EQ(rasterizer.owners[0], font->GetTexture()->GetBitmap());
    const uint32_t flags = font->GetTexture()->flags;
    EXPECT_EQ(flags & 0x30A00u, 0x30A00u) << "clamped, two-sided, unlit";
    EXPECT_EQ(flags & 0xC0000u, 0u) << "no mirror addressing";
    font->RebuildTexture();
    EXPECT_EQ(rasterizer.owners.size(), 2u);
    delete font;
  }
  // Two textures were made, one by Load and one by the rebuild, but the total of releases is one.
  EXPECT_EQ(rasterizer.released, 1);
  // The global pointer is cleared before the local rasterizer goes out of scope and leaves it
  // dangling.
  SetRasterizer(nullptr);
}

}  // namespace
