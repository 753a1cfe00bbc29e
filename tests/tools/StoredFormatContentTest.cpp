// The generated files that store their pixels in the game's coded forms
// (JPEG colour and palettes in texture files, pictures from the game's own
// QM encoder and packed pictures in art sets) load with the game's readers
// and show the colours they were painted in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PackedTextures.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "render/TextureCodecs.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "tools/content/output/ContentOutput.h"
#include "ui/ImageFixtures.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSetLayout.h"
#include "ui/image/ArtSprite.h"

namespace {

struct Rgb {
  int r, g, b;
};

class StoredFormatContentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree"; }
  testing_support::ScopedWorkingDirectory cwd_{testing_support::BuiltGameFolder()};
};

struct TextureCase {
  const char* file;     // the model's packed texture file
  const char* texture;  // the entry's name
  uint16_t compression;
  int x, y;       // a texel of level 0
  Rgb colour;     // as painted; not compared where the texel is clear
  int alpha;
  int tolerance;  // JPEG colour is near away from edges, a palette keeps the colour to its low bit
};

TEST_F(StoredFormatContentTest, CodedTexturesDecodeToTheirPaintedColours) {
  constexpr const char* kSky = "data/levels/cruise/sky_textures.mob";
  constexpr const char* kCoaster = "data/ships/coaster/coaster_textures.mob";
  const TextureCase cases[] = {
      {kSky, "sky_sky.tex", kCompressionJpeg, 16, 16, {130, 180, 235}, 255, 3},
      {kCoaster, "coaster_foam.tex", kCompressionJpeg, 16, 16, {235, 245, 255}, 160, 3},
      {"data/ships/liner/liner_textures.mob", "liner_house.tex", kCompressionPalette, 2, 2, {245, 245, 240}, 255, 1},
      {kCoaster, "coaster_house.tex", kCompressionPalette, 2, 2, {240, 240, 235}, 255, 1},
      {kCoaster, "coaster_masthead.tex", kCompressionPalette, 32, 32, {255, 240, 200}, 255, 1},
      {kCoaster, "coaster_masthead.tex", kCompressionPalette, 1, 1, {}, 0, 0},
  };
  for (const TextureCase& c : cases) {
    // The texture-detail choice drops level 0 of the JPEG levels; the
    // palette keeps every level.
    for (const bool downscale : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + " " + c.texture + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                   (downscale ? " downscaled" : ""));
      CTexture texture;
      ASSERT_TRUE(content_testing::ReadPackedTexture(c.file, c.texture, texture, downscale));
      ASSERT_NE(texture.bitmap, nullptr);
      const CTextureBitmap& bitmap = *texture.bitmap;
      EXPECT_EQ(bitmap.compression, c.compression);
      const uint32_t side = downscale && c.compression == kCompressionJpeg ? 32 : 64;
      ASSERT_EQ(bitmap.width, side);
      ASSERT_NE(bitmap.pixels, nullptr);
      // The same place on the smaller level 0 of a downscaled texture.
      const float scale = static_cast<float>(side) / 64.0f;
      float uv[2] = {(static_cast<float>(c.x) * scale + 0.5f) / static_cast<float>(side),
                     (static_cast<float>(c.y) * scale + 0.5f) / static_cast<float>(side)};
      uint8_t texel[4];
      bitmap.GetTexel(texel, uv, 0);
      EXPECT_EQ(texel[3], c.alpha);
      if (c.alpha == 0) continue;
      EXPECT_NEAR(texel[2], c.colour.r, c.tolerance);
      EXPECT_NEAR(texel[1], c.colour.g, c.tolerance);
      EXPECT_NEAR(texel[0], c.colour.b, c.tolerance);
    }
  }
}

uint16_t Rgb555(Rgb c) { return static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)); }

constexpr uint16_t kUntouched = 0x5555;

struct ArtCase {
  const char* path;
  const char* entry;
  int frame;
  int x, y;
  bool drawn;  // false: a clear pixel of the picture leaves the surface as it was
  Rgb colour;
};

TEST_F(StoredFormatContentTest, CodedArtDrawsItsPaintedColoursAndSkipsItsClearPixels) {
  BuildBlendTables();
  SetArtDisplayDepth(15);
  const ArtCase cases[] = {
      {"data/ui/Trash/Trash.bin", "Trash", 0, 30, 40, true, {70, 96, 132}},
      {"data/ui/Trash/Trash.bin", "Trash", 1, 30, 40, true, {120, 168, 220}},
      {"data/ui/Trash/Trash.bin", "Trash", 2, 30, 40, true, {210, 40, 30}},
      {"data/ui/Trash/Trash.bin", "Trash", 0, 2, 2, false, {}},
      {"data/ui/Trash/Trash.bin", "Trash", 2, 30, 10, false, {}},
      {"data/ui/BUILD2D/Build2D.bin", "Background", 0, 0, 0, true, {206, 168, 84}},
      {"data/ui/BUILD2D/Build2D.bin", "Background", 0, 5, 5, true, {14, 28, 58}},
      {"data/ui/BUILD2D/Build2D.bin", "Background", 0, 200, 50, true, {240, 232, 208}},  // the info well's paper
      {"data/ui/BUILD2D/Build2D.bin", "BuildingPics", 0, 19 + 60, 16 + 25, true, {206, 168, 84}},
      // Packed pictures, unpacked as they are drawn.
      {"data/ui/INGAME_YESNO2D/yesno.bin", "Background", 0, 1, 1, true, {206, 168, 84}},
      {"data/ui/INGAME_YESNO2D/yesno.bin", "Background", 0, 10, 110, true, {14, 28, 58}},
      {"data/ui/INGAME_YESNO2D/yesno.bin", "Yes", 0, 62, 132, true, {70, 96, 132}},
      {"data/ui/INGAME_YESNO2D/yesno.bin", "No", 2, 222, 132, true, {40, 66, 102}},
  };
  for (const ArtCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.entry + " frame " + std::to_string(c.frame) + " at " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    CArtSet art;
    ASSERT_EQ(art.Load(c.path), 1);
    CArtSprite* sprite = art.CreateSprite(c.entry);
    ASSERT_NE(sprite, nullptr);
    sprite->SetFrame(c.frame);
    TestSurface surface(400, 200, 15);
    surface.Fill16(kUntouched);
    ASSERT_EQ(sprite->Draw(&surface.desc, 0, 0, false), 1);
    EXPECT_EQ(surface.At16(c.x, c.y), c.drawn ? Rgb555(c.colour) : kUntouched);
  }
}

// The first picture of every entry, as the sprites reach it.
std::vector<const uint8_t*> FirstPictures(const CArtSet& art) {
  std::vector<const uint8_t*> pictures;
  const uint8_t* bytes = art.Bytes();
  for (uint32_t e = 0; e < ArtU32(bytes + kArtSetCountOffset); ++e) {
    const uint8_t* entry = bytes + ArtU32(bytes + kArtSetTableOffset + 4 * e);
    const uint8_t* frame = bytes + ArtU32(entry + kArtEntryFrameTable);
    const uint8_t* image = bytes + ArtU32(frame + kArtFrameImageTable);
    pictures.push_back(bytes + ArtU32(image + kArtImagePicture) + kArtPictureSkip);
  }
  return pictures;
}

TEST_F(StoredFormatContentTest, ArtSetsKeepTheFormsTheirPicturesWereWrittenIn) {
  struct FormCase {
    const char* path;
    bool packed;   // the body after the palette in the compact coded form
    bool encoded;  // from the game's encoder, which saves the opaque box
  };
  const FormCase cases[] = {
      {"data/ui/Trash/Trash.bin", false, true},
      {"data/ui/BUILD2D/Build2D.bin", false, true},
      {"data/ui/INGAME_YESNO2D/yesno.bin", true, false},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.path);
    CArtSet art;
    ASSERT_EQ(art.Load(c.path), 1);
    for (const uint8_t* qm : FirstPictures(art)) {
      EXPECT_EQ(qm[14], c.packed ? 1 : 0);
      EXPECT_EQ(ArtI32(qm + 17 + 8) > 0, c.encoded) << "the box's right";
    }
  }
}

}  // namespace
