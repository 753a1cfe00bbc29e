// The cache's start-up against different devices, render targets through the
// rasterizer, and Targa dumps of device textures.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TextureCacheTestSupport.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

using namespace platform::gfx;
using namespace texture_cache_test;

namespace {

// One row of the start-up table: what the null adapter and system are told to report, then the
// texture limit, slot format and debug message that Init has to arrive at.
struct InitCase {
  const char* name;
  uint32_t vertexShaderVersion;
  uint32_t desktopWidth;
  uint32_t desktopFormat;
  uint32_t reportedMax;
  uint32_t creatableMax;
  bool hardwareTnL;
  std::vector<uint32_t> formats;
  uint32_t expectedMax;
  uint32_t expectedFormat;
  const char* expectedMessage;
};

// The limit is settled while the rasterizer starts, so each row builds a system of its own. Two
// rows show the software memory rule: on a 32-bit desktop a 2048 texture needs 2048 * 2048 * 4 =
// 16,777,216 bytes and is over the budget, so the limit drops to 1024. On a 16-bit desktop it
// needs 8,388,608 bytes and 2048 stays.
TEST(TextureCacheInitTest, MaximumSizeAndStandardFormatFollowTheDevice) {
  // Taken from the default configuration, so a row using it differs from the stock device only in
  // the fields it sets; the last row swaps in a list with a single format.
  const std::vector<uint32_t> all = NullSystemConfig().textureFormats;
  const InitCase cases[] = {
      {"no vertex shaders, 640 wide", 0, 640, kFormatX8R8G8B8, 2048, 0xFFFFFFFFu, true, all, 512, kFormatDXT3, ""},
      {"test textures fail", 0xFFFE0101u, 1024, kFormatX8R8G8B8, 2048, 512, true, all, 512, kFormatDXT3,
       "CFixedTextureCache: Reducing Max Texture Size to 512!\n"},
      {"no reported maximum", 0xFFFE0101u, 1024, kFormatX8R8G8B8, 0, 0xFFFFFFFFu, true, all, 256, kFormatDXT3, ""},
      // A 2048 test texture of 32-bit texels does not fit into 16,000,000 bytes.
      {"software, 32-bit desktop", 0xFFFE0101u, 1024, kFormatX8R8G8B8, 2048, 0xFFFFFFFFu, false, all, 1024,
       kFormatA8R8G8B8, "CFixedTextureCache: Reducing Max Texture Size to 1024!\n"},
      {"software, 16-bit desktop", 0xFFFE0101u, 1024, kFormatR5G6B5, 2048, 0xFFFFFFFFu, false, all, 2048,
       kFormatA4R4G4B4, ""},
      {"few formats", 0xFFFE0101u, 1024, kFormatX8R8G8B8, 2048, 0xFFFFFFFFu, true, {kFormatA1R5G5B5}, 2048,
       kFormatA1R5G5B5, ""},
  };
  for (const InitCase& c : cases) {
    NullSystemConfig config;
    // A reference into config, so the assignments below change the configuration itself. They have
    // to come before ScopedNullSystem is constructed from it.
    NullAdapter& adapter = config.adapters[0];
    adapter.caps.vertexShaderVersion = c.vertexShaderVersion;
    adapter.caps.devCaps = c.hardwareTnL ? kDevCapsHardwareTnL : 0;
    adapter.caps.maxTextureWidth = adapter.caps.maxTextureHeight = c.reportedMax;
    adapter.desktop = {c.desktopWidth, 768, 60, c.desktopFormat};
    config.maxCreatableTextureSize = c.creatableMax;
    config.textureFormats = c.formats;
    // Declaration order matters here: locals are destroyed in reverse, so the rasterizer goes
    // before the null system it runs on. The capture is opened before Init because the messages
    // are printed during start-up.
    ScopedNullSystem system(config);
    platform::DebugCapture capture;
    CD3DRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(rasterizer_test::FakeWindow(), rasterizer_test::MenuSettings())) << c.name;
    const CFixedTextureCache& cache = *rasterizer.GetTextureCache();
    EXPECT_EQ(cache.caps.maxTextureWidth, c.expectedMax) << c.name;
    EXPECT_EQ(cache.standardFormat, c.expectedFormat) << c.name;
    EXPECT_TRUE(capture.Contains(c.expectedMessage)) << c.name;
    // For a power of two, countr_zero gives its exponent, which is also the index of the largest
    // size class. A maximum of 512 gives 9, so at most ten ratios, for classes 0 to 9, may remain.
    EXPECT_LE(cache.ratios.size(), static_cast<size_t>(std::countr_zero(c.expectedMax) + 1)) << c.name;
  }
}

class TextureCacheTargetTest : public TextureCacheFixture {
 protected:
  // Reads the depth compare back from the device. In these tests LessEqual means a depth surface
  // is in use and Always means depth testing has no effect.
  uint32_t ZFunc() { return Device().RenderStateValue(RenderState::ZFunc); }
};

// Five pairs of face and index are tried: with index -1 any face gives the screen, and with the
// real cube the faces -1 and 6 do. The fallback counts as success, so the call returns true and
// the locked surface is 800 wide again.
TEST_F(TextureCacheTargetTest, TheScreenComesBackForNoTextureOrAFaceOutOfRange) {
  const int cube = Rasterizer().CreateCustomTexture(nullptr, kFormatA8R8G8B8, 32, 32, 0, true, false, false, true);
  ASSERT_EQ(cube, 0);
  for (int face : {-1, 6, 3}) {
    for (int index : {-1, cube}) {
      if (index == cube && face == 3) continue;  // a real face, see below
      EXPECT_TRUE(Rasterizer().SetRenderTarget(nullptr, index, face, true)) << index << " " << face;
      EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->width, 800u);
      EXPECT_EQ(ZFunc(), static_cast<uint32_t>(kCmpLessEqual));
    }
  }
  // Binding the face is enough for the whole cube texture to count as loaded, state 0, although
  // nothing has been drawn into it.
  ASSERT_TRUE(Rasterizer().SetRenderTarget(nullptr, cube, 3, false));
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->width, 32u);
  EXPECT_EQ(Rasterizer().GetCustomTextureState(cube), 0u);
  EXPECT_EQ(ZFunc(), static_cast<uint32_t>(kCmpLessEqual));  // a face always gets the depth surface of its size

  platform::DebugCapture capture;
  // Face 0 is in range, so the fallback to the screen does not apply. Just one custom texture was
  // created, at index 0, so index 5 names nothing and the call fails.
  EXPECT_FALSE(Rasterizer().SetRenderTarget(nullptr, 5, 0, true));
  EXPECT_TRUE(capture.Contains("No Cube Map!\n"));
}

TEST_F(TextureCacheTargetTest, RenderTargetTexturesSwitchTheTargetAndTheDepthTest) {
  auto target = MakeTexture(64, 1);
  // Creation registers the texture without a device texture, hence state 2 below. SetRenderTarget
  // then supplies the device texture itself and marks it loaded, which takes the state straight
  // from 2 to 0 with no Rebuild in between.
  ASSERT_EQ(Rasterizer().CreateCustomTexture(target->bitmap, kFormatA8R8G8B8, 64, 64, 0, true, false, false, false), 0);
  EXPECT_EQ(Rasterizer().GetTextureState(target->bitmap), 2u);

  ASSERT_TRUE(Rasterizer().SetRenderTarget(target.get(), -1, -1, true));
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->width, 64u);
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->height, 64u);
  EXPECT_EQ(ZFunc(), static_cast<uint32_t>(kCmpLessEqual));
  EXPECT_EQ(Rasterizer().GetTextureState(target->bitmap), 0u);

  // Same target, but without asking for depth. Unlike a cube face, a flat target then gets no
  // depth surface, and the compare has to become Always or a stale depth buffer setting would
  // decide what is drawn.
  ASSERT_TRUE(Rasterizer().SetRenderTarget(target.get(), -1, -1, false));
  EXPECT_EQ(ZFunc(), static_cast<uint32_t>(kCmpAlways));
  ASSERT_TRUE(Rasterizer().SetRenderTarget(nullptr, -1, -1, true));
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->width, 800u);
}

TEST_F(TextureCacheTargetTest, OnlyRenderTargetsAreRenderedInto) {
  auto plain = MakeTexture(32, 1);
  // The sixth argument is false here and true in the test above; it decides whether the texture
  // may become a render target. The refused call leaves the previous target, the screen, in place.
  ASSERT_EQ(Rasterizer().CreateCustomTexture(plain->bitmap, kFormatA8R8G8B8, 32, 32, 0, false, false, false, false), 0);
  platform::DebugCapture capture;
  EXPECT_FALSE(Rasterizer().SetRenderTarget(plain.get(), -1, -1, true));
  EXPECT_TRUE(capture.Contains("Not A Render Target!\n"));
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->width, 800u);

  // A texture in the standard slots takes a different path from the plain custom one: the call
  // returns true, reports both messages, and the depth compare ends at Always even though depth
  // was requested.
  auto standard = MakeTexture(16, 2);
  Rasterizer().UploadTexture(standard.get());
  EXPECT_TRUE(Rasterizer().SetRenderTarget(standard.get(), -1, -1, true));
  EXPECT_TRUE(capture.Contains("Not A Custom Texture!\n"));
  EXPECT_TRUE(capture.Contains("No Z Buffer!\n"));
  EXPECT_EQ(ZFunc(), static_cast<uint32_t>(kCmpAlways));
}

TEST(TextureCacheCubeTest, CubeMapsWaitForADeviceWithCubeTextures) {
  NullSystemConfig config;
  // Clears every texture capability bit, the cube map one included, before the system is built.
  config.adapters[0].caps.textureCaps = 0;
  ScopedNullSystem system(config);
  CD3DRasterizer rasterizer;
  ASSERT_TRUE(rasterizer.Init(rasterizer_test::FakeWindow(), rasterizer_test::MenuSettings()));
  CTexture texture;
  texture.cubemap = std::make_unique<CCubemap>();
  auto face = MakeTexture(8, 1);
  texture.cubemap->faces[0] = face->bitmap;
  // The bitmap is now held by the face texture and by the cube map, so the count is raised by hand
  // to match the direct assignment above.
  ++face->bitmap->refCount;
  // A missing capability is not an upload error: the call returns true and simply leaves no custom
  // texture behind.
  EXPECT_TRUE(rasterizer.UploadTexture(&texture));
  EXPECT_EQ(texture.cubemap->deviceTexture, nullptr);
  EXPECT_TRUE(rasterizer.GetTextureCache()->customTextures.empty());
}

TEST_F(TextureCacheTargetTest, DeviceTexturesAreDumpedAsTargaFilesIntoTheCaptureFolder) {
  testing_support::TempDir folder;
  // The dump path is relative, so the captures folder appears under the current directory.
  // Declared after the folder, this object is destroyed first, and the old directory is restored
  // before the temporary one is deleted.
  testing_support::ScopedWorkingDirectory inside(folder.Path());
  auto picture = MakeTexture(8, 4);
  // Copied before the texture goes to the device, because an upload may release the bitmap's own
  // pixels. The size is 8 * 8 * 4 = 256 bytes, level 0 alone.
  const std::vector<uint8_t> level0(picture->bitmap->pixels, picture->bitmap->pixels + 8 * 8 * 4);
  ASSERT_EQ(Rasterizer().CreateCustomTexture(picture->bitmap, kFormatA8R8G8B8, 8, 8, 0, false, false, false, false), 0);
  // Custom textures receive their device texture when the table is built; without this step there
  // would be nothing to read back.
  Cache().Rebuild();

  Rasterizer().SaveTextureToTGA(picture->bitmap, "dump.tga");
  std::ifstream file(folder.Path() / "captures" / "dump.tga", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A Targa header takes 18 bytes, so the file has 18 + 256 = 274. Byte 2 holds the image type, 2
  // for uncompressed true colour, and byte 16 the bits per pixel.
  ASSERT_EQ(bytes.size(), 18u + level0.size());
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[16], 32);
  EXPECT_TRUE(std::equal(level0.begin(), level0.end(), bytes.begin() + 18));

  // A cube texture becomes six face files; names that leave the folder are refused.
  const int cube = Rasterizer().CreateCustomTexture(nullptr, kFormatA8R8G8B8, 8, 8, 0, true, false, false, true);
  // The cube was created after the first Rebuild and needs another one to get its device texture.
  Cache().Rebuild();
  Cache().SaveCustomTexture(static_cast<uint32_t>(cube), "env");
  for (const char* suffix :
       {"_0_posX.tga", "_1_negX.tga", "_2_posY.tga", "_3_negY.tga", "_4_posZ.tga", "_5_negZ.tga"}) {
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "captures" / (std::string("env") + suffix))) << suffix;
  }
  platform::DebugCapture capture;
  // Index 0 is the picture that was dumped successfully above, so the refusal comes from the name
  // alone. Resolved from the captures folder it would land directly in the temporary folder, which
  // is where the last check looks.
  Cache().SaveCustomTexture(0, "../outside.tga");
  EXPECT_TRUE(capture.Contains("Error Creating File - Check Path and File Exists!\n"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "outside.tga"));
}

}  // namespace
