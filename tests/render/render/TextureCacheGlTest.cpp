// The texture cache on a real OpenGL context: a texture reaches the device in
// each standard format (DXT3 through S3TC) and is drawn through its slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "support/QuadrantTexture.h"
#include "support/TempDir.h"

using namespace platform::gfx;

namespace {

// The channels are signed so that -1 can mark a failed read and differences can go below zero.
struct Rgb {
  int r, g, b;
};

class TextureCacheGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves both pointers null; TearDown still runs and copes with that.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("texture cache test", 320, 240);
    ASSERT_NE(window_, nullptr);
    rasterizer_ = std::make_unique<CD3DRasterizer>();
    DisplaySettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.bitsPerPixel = 32;
    ASSERT_TRUE(rasterizer_->Init(window_->Handle(), settings));
    ASSERT_NE(rasterizer_->GetTextureCache(), nullptr);
  }

  void TearDown() override {
    // The rasterizer holds the window's handle, so it is destroyed before the window.
    rasterizer_.reset();
    window_.reset();
  }

  // 16 x 16 in quadrants: red, green (top), blue, white (bottom).
  static std::unique_ptr<CTexture> QuadrantTexture() { return testing_support::QuadrantTexture("quadrants"); }

  // Stretches the whole texture over the rectangle, corners clockwise from the top left. A corner
  // gets coordinate 1 when it lies past x0 or y0, so this needs x1 > x0 and y1 > y0. For (20, 20)
  // to (100, 100), corner 1 at (100, 20) gets u = 1, v = 0. A null texture leaves the plain
  // colour.
  void DrawQuad(float x0, float y0, float x1, float y1, uint32_t colour, CTexture* texture) {
    TLVertex v[4];
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      v[i].x = xs[i];
      v[i].y = ys[i];
      v[i].z = 0.5f;
      v[i].diffuse = colour;
      v[i].u0 = xs[i] > x0 ? 1.0f : 0.0f;
      v[i].v0 = ys[i] > y0 ? 1.0f : 0.0f;
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    rasterizer_->DrawTLTriangles(v, 4, indices, 2, texture, nullptr, 1.0f);
  }

  // Draws 16 texels over 80 pixels, so a texel covers 5 pixels and the quadrants meet at pixel 60.
  // The threshold of 50 just separates the corner positions 20 and 100. White as the diffuse
  // colour leaves the texture's own colours to be compared.
  void DrawTexturedQuad(CTexture& texture) {
    TLVertex v[4];
    const float xs[4] = {20, 100, 100, 20}, ys[4] = {20, 20, 100, 100};
    for (int i = 0; i < 4; ++i) {
      v[i].x = xs[i];
      v[i].y = ys[i];
      v[i].z = 0.5f;
      v[i].diffuse = 0xFFFFFFFFu;
      v[i].u0 = xs[i] > 50 ? 1.0f : 0.0f;
      v[i].v0 = ys[i] > 50 ? 1.0f : 0.0f;
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    rasterizer_->DrawTLTriangles(v, 4, indices, 2, &texture, nullptr, 1.0f);
  }

  Rgb ReadPixel(uint32_t x, uint32_t y) {
    LockedSurfaceInfo* info = rasterizer_->LockBackBuffer();
    EXPECT_NE(info, nullptr);
    // ASSERT_ cannot be used in a function that returns a value, so a failed read returns -1 in
    // each channel. Near rejects that for the colours tested here, since they all have a channel
    // at 255.
    if (!info || info->bytesPerPixel != 4) return {-1, -1, -1};
    const uint8_t* p = static_cast<const uint8_t*>(info->bits) + static_cast<size_t>(y) * info->pitch + x * 4;
    const Rgb pixel{p[2], p[1], p[0]};
    rasterizer_->UnlockBackBuffer();
    return pixel;
  }

  // Allows a difference of 3 per channel: 252 passes for 255, 251 does not.
  static bool Near(const Rgb& pixel, int r, int g, int b) {
    return std::abs(pixel.r - r) <= 3 && std::abs(pixel.g - g) <= 3 && std::abs(pixel.b - b) <= 3;
  }

  std::unique_ptr<DeviceWindow> window_;
  std::unique_ptr<CD3DRasterizer> rasterizer_;
};

TEST_F(TextureCacheGlTest, ATextureIsUploadedAndDrawnThroughItsSlotInEveryStandardFormat) {
  CFixedTextureCache& cache = *rasterizer_->GetTextureCache();
  EXPECT_EQ(cache.standardFormat, static_cast<uint32_t>(kFormatDXT3));  // the device transforms in hardware
  for (uint32_t format : {kFormatDXT3, kFormatA8R8G8B8, kFormatA4R4G4B4}) {
    // The cache is emptied before the format changes, so slots from the previous round are not
    // carried into this one.
    cache.FlushAll();
    cache.standardFormat = format;
    // A new texture is needed for each round because the upload leaves the bitmap without pixels,
    // as checked below.
    auto texture = QuadrantTexture();
    ASSERT_TRUE(rasterizer_->UploadTexture(texture.get()));
    EXPECT_EQ(texture->bitmap->pixels, nullptr);  // the system copy holds them now

    ASSERT_TRUE(rasterizer_->BeginFrame());
    rasterizer_->Clear(true, true, 0xFF000000u);
    DrawTexturedQuad(*texture);
    rasterizer_->EndFrame();
    // The sample points are 25 pixels, or five texels, from the quadrant borders, so filtering
    // across a border does not reach them. The borders also fall on the edges of DXT3's 4 x 4
    // blocks, so a block holds a single colour.
    EXPECT_TRUE(Near(ReadPixel(35, 35), 255, 0, 0)) << format;
    EXPECT_TRUE(Near(ReadPixel(85, 35), 0, 255, 0)) << format;
    EXPECT_TRUE(Near(ReadPixel(35, 85), 0, 0, 255)) << format;
    EXPECT_TRUE(Near(ReadPixel(85, 85), 255, 255, 255)) << format;

    // A flush drops the slots; the next draw fills a new one from system memory.
    rasterizer_->FlushStandardTextures();
    ASSERT_TRUE(rasterizer_->BeginFrame());
    rasterizer_->Clear(true, true, 0xFF000000u);
    DrawTexturedQuad(*texture);
    rasterizer_->EndFrame();
    // The bitmap has no pixels by now, so a correct colour here shows that the slot was refilled
    // from the system copy.
    EXPECT_TRUE(Near(ReadPixel(85, 35), 0, 255, 0)) << format;
  }
}

TEST_F(TextureCacheGlTest, ARenderTargetTextureIsDrawnIntoThenDrawnWithAndDumped) {
  testing_support::TempDir folder;
  // The dump is given a bare file name and lands under the working directory, which is why the
  // test moves into a temporary folder. Being declared after the folder, this object is destroyed
  // before it.
  testing_support::ScopedWorkingDirectory inside(folder.Path());
  CTexture target;
  const std::vector<uint8_t> black(64 * 64 * 4, 0);
  // The masks put blue in the lowest byte and alpha in the highest, the same order the dump is
  // read in below.
  target.Create(black.data(), 4, 64, 64, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, "target", true);
  ASSERT_EQ(rasterizer_->CreateCustomTexture(target.bitmap, kFormatA8R8G8B8, 64, 64, 0, true, false, false, false), 0);

  ASSERT_TRUE(rasterizer_->SetRenderTarget(&target, -1, -1, true));
  // The surface info follows the render target: 64 is the texture's width, not the window's.
  EXPECT_EQ(rasterizer_->GetLockedSurfaceInfo()->width, 64u);
  ASSERT_TRUE(rasterizer_->BeginFrame());
  // The clear makes the target blue, and the quad then covers rows 0 to 31, leaving the lower half
  // blue.
  rasterizer_->Clear(true, true, 0xFF0000FFu);
  DrawQuad(0, 0, 64, 32, 0xFFFF0000u, nullptr);  // the top half red
  rasterizer_->EndFrame();
  // Null switches back to the back buffer. This has to happen before the target is used as a
  // texture, or it would be read while being drawn into.
  ASSERT_TRUE(rasterizer_->SetRenderTarget(nullptr, -1, -1, true));
  EXPECT_EQ(rasterizer_->GetTextureState(target.bitmap), 0u);

  ASSERT_TRUE(rasterizer_->BeginFrame());
  rasterizer_->Clear(true, true, 0xFF000000u);
  DrawQuad(20, 20, 100, 100, 0xFFFFFFFFu, &target);
  rasterizer_->EndFrame();
  // The 64 rows are stretched over 80 pixels, so row 32 lands at 20 + 40 = 60. Red above and blue
  // below that line also prove the target is not upside down.
  EXPECT_TRUE(Near(ReadPixel(60, 35), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(60, 85), 0, 0, 255));

  rasterizer_->SaveTextureToTGA(target.bitmap, "target.tga");
  std::ifstream file(folder.Path() / "captures" / "target.tga", std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A TGA header takes 18 bytes, and uncompressed 32-bit pixels follow: 18 + 16384 = 16402.
  ASSERT_EQ(bytes.size(), 18u + 64 * 64 * 4);
  // Skips the header and 63 rows of 256 bytes, which gives offset 16146. The top row is stored
  // first.
  const size_t bottomRow = 18 + 63 * 64 * 4;
  // Pixels are stored as blue, green, red, alpha, so offset 2 is red and offset 0 is blue.
  EXPECT_EQ(bytes[18 + 2], 0xFF);  // the top row is red
  EXPECT_EQ(bytes[18 + 0], 0x00);
  EXPECT_EQ(bytes[bottomRow + 0], 0xFF);  // the bottom row blue
  EXPECT_EQ(bytes[bottomRow + 2], 0x00);
}

}  // namespace
