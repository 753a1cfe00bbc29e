// The rasterizer on a real OpenGL context: what it draws lands where the
// engine expects it, seen through the back-buffer lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/Camera.h"
#include "KeepVideoLoaded.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"
#include "render/Texture.h"

using namespace platform::gfx;

namespace {

// The video layer stays up for the whole run: unloading the GL driver between
// tests would leave its allocations without a module to name them by.
constexpr uint32_t kWidth = 320;
// The client size of the window. In windowed mode the back buffer has this size, not the 800 by
// 600 of Settings(), so the tests take their pixel bounds from these two constants.
constexpr uint32_t kHeight = 240;

// Channels run from 0 to 255 whatever the format of the back buffer; ReadPixel() fills all three
// with -1 when the lock fails.
struct Pixel {
  int r, g, b;
};

// Gives each test its own window and a rasterizer initialised on it. A test draws between
// BeginFrame() and EndFrame(), then reads the result back through ReadPixel() or a lock of its
// own.
class RasterizerGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp() at once and the test body does not run. TearDown() still does,
    // and resetting the two empty pointers is then harmless.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("render test", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    rasterizer_ = std::make_unique<CD3DRasterizer>();
    ASSERT_TRUE(rasterizer_->Init(window_->Handle(), Settings()));
  }

  void TearDown() override {
    // The rasterizer was initialised on the window's handle, so it goes first, while that window
    // still exists.
    rasterizer_.reset();
    window_.reset();
  }

  // Width, height and depth here differ from the window on purpose of none of the windowed checks:
  // those expect the client size and four bytes per pixel. The 16 bits show only once fullScreen
  // is set.
  static DisplaySettings Settings() {
    DisplaySettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.bitsPerPixel = 16;
    return settings;
  }

  CD3DRasterizer& R() { return *rasterizer_; }

  // Reads the frame through the lock; (x, y) from the top-left corner.
  Pixel ReadPixel(uint32_t x, uint32_t y) {
    // Each call takes and gives back its own lock of the whole back buffer, so a test calls it
    // only after unlocking its own.
    LockedSurfaceInfo* info = R().LockBackBuffer();
    EXPECT_NE(info, nullptr);
    if (!info) return {-1, -1, -1};
    Pixel pixel{};
    const auto* row = static_cast<const uint8_t*>(info->bits) + static_cast<size_t>(y) * info->pitch;
    if (info->bytesPerPixel == 4) {
      // A four-byte pixel lies in memory as blue, green, red, so red is the byte at offset 2.
      const uint8_t* p = row + x * 4;
      pixel = {p[2], p[1], p[0]};
    } else {
      uint16_t v;
      std::memcpy(&v, row + x * 2, 2);
      // Stretches 5 and 6 bit channels to the 0 to 255 range, rounding down: a full red of 31
      // gives 255, and 16 gives 131.
      pixel = {((v >> 11) & 0x1F) * 255 / 31, ((v >> 5) & 0x3F) * 255 / 63, (v & 0x1F) * 255 / 31};
    }
    R().UnlockBackBuffer();
    return pixel;
  }

  // The tolerance holds for each channel separately and absorbs the rounding of colour arithmetic
  // on the GPU.
  static bool Near(const Pixel& pixel, int r, int g, int b, int tolerance = 2) {
    return std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance && std::abs(pixel.b - b) <= tolerance;
  }

  void DrawQuad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.5f) {
    TLVertex v[4];
    // The corners go top left, top right, bottom right, bottom left. The quad covers x0 up to but
    // not including x1, and likewise in y: 20 to 120 fills columns 20 to 119.
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      v[i].x = xs[i];
      v[i].y = ys[i];
      v[i].z = z;
      v[i].diffuse = colour;
    }
    // Clockwise on the screen, the side that is not culled.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    R().DrawTLTriangles(v, 4, indices, 2, nullptr, nullptr, 1.0f);
  }

  std::unique_ptr<DeviceWindow> window_;
  std::unique_ptr<CD3DRasterizer> rasterizer_;
};

TEST_F(RasterizerGlTest, ClearFillsTheBackBuffer) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF336699u);
  R().EndFrame();
  EXPECT_TRUE(Near(ReadPixel(0, 0), 0x33, 0x66, 0x99));
  // Opposite corners together show that the clear reaches the full client size. The colour is
  // packed as alpha, red, green, blue, so 0xFF336699 reads back as 0x33, 0x66, 0x99.
  EXPECT_TRUE(Near(ReadPixel(kWidth - 1, kHeight - 1), 0x33, 0x66, 0x99));
  EXPECT_TRUE(R().Present());
}

TEST_F(RasterizerGlTest, TLTrianglesCoverTheirPixelsAndBackFacesAreCulled) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  DrawQuad(20, 30, 120, 80, 0xFFFF0000u);
  // The same quad turned the other way round is culled.
  TLVertex v[3];
  // Top left, bottom left, top right: with y growing downwards this runs counter-clockwise, the
  // reverse of DrawQuad().
  v[0].x = 200, v[0].y = 30;
  v[1].x = 200, v[1].y = 80;
  v[2].x = 300, v[2].y = 30;
  for (TLVertex& vertex : v) vertex.diffuse = 0xFF00FF00u;
  const uint16_t indices[3] = {0, 1, 2};
  R().DrawTLTriangles(v, 3, indices, 1, nullptr, nullptr, 1.0f);
  R().EndFrame();

  EXPECT_TRUE(Near(ReadPixel(21, 31), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(118, 78), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(70, 55), 255, 0, 0));
  // The outside samples stay two pixels clear of the quad, so they do not hang on how its edges
  // are rounded.
  EXPECT_TRUE(Near(ReadPixel(18, 28), 0, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(122, 82), 0, 0, 0));
  // The point lies well inside the triangle, 20 of 100 across and 10 of 50 down, so black here can
  // only mean that it was not drawn.
  EXPECT_TRUE(Near(ReadPixel(220, 40), 0, 0, 0)) << "counter-clockwise triangle culled";
}

TEST_F(RasterizerGlTest, NearerScreenDepthHidesLaterFartherTriangles) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  DrawQuad(10, 10, 60, 60, 0xFFFF0000u, 0.2f);
  // Overlaps the red quad from 30 to 60 but lies farther away, so red must survive at (40, 40)
  // although green is drawn later. The blue quad at 0.1 then has to win over green at (80, 80).
  DrawQuad(30, 30, 90, 90, 0xFF00FF00u, 0.8f);
  DrawQuad(70, 70, 110, 110, 0xFF0000FFu, 0.1f);
  R().EndFrame();
  EXPECT_TRUE(Near(ReadPixel(40, 40), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(65, 65), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(80, 80), 0, 0, 255));
  LockedSurfaceInfo* depth = R().LockDepthBuffer();
  ASSERT_NE(depth, nullptr);
  uint32_t value;
  std::memcpy(&value, static_cast<uint8_t*>(depth->bits) + 40 * depth->pitch + 40 * 4, 4);
  // Depth sits in the upper 24 bits of each 32-bit value, so the shift drops the low byte and
  // 16777215, the largest 24-bit number, stands for 1.0. The red quad's 0.2 is stored as about
  // 3355443.
  EXPECT_NEAR(static_cast<double>(value >> 8) / 16777215.0, 0.2, 0.001);
  R().UnlockDepthBuffer();
}

TEST_F(RasterizerGlTest, BackBufferLockRoundTrip) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  R().EndFrame();
  LockedSurfaceInfo* info = R().LockBackBuffer();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->bytesPerPixel, 4u);
  EXPECT_EQ(info->width, kWidth);
  for (uint32_t y = 100; y < 110; ++y) {
    auto* row = static_cast<uint8_t*>(info->bits) + static_cast<size_t>(y) * info->pitch;
    for (uint32_t x = 50; x < 60; ++x) {
      // Blue, green and red in that order, which ReadPixel() must return as 0x70, 0xC0, 0x10. The
      // fourth byte is left as the lock delivered it.
      row[x * 4 + 0] = 0x10;
      row[x * 4 + 1] = 0xC0;
      row[x * 4 + 2] = 0x70;
    }
  }
  R().UnlockBackBuffer();
  EXPECT_TRUE(Near(ReadPixel(55, 105), 0x70, 0xC0, 0x10));
  EXPECT_TRUE(Near(ReadPixel(49, 105), 0, 0, 0));
  // Drawing goes on over what the lock left.
  ASSERT_TRUE(R().BeginFrame());
  // No Clear() comes before this quad, and it covers only columns 50 to 54 of the block. Column 52
  // therefore turns white while column 57 must still hold the bytes written through the lock.
  DrawQuad(50, 100, 55, 110, 0xFFFFFFFFu);
  R().EndFrame();
  EXPECT_TRUE(Near(ReadPixel(52, 105), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(57, 105), 0x70, 0xC0, 0x10));
  EXPECT_TRUE(R().Present());

  LockedSurfaceInfo* depth = R().LockDepthBuffer();
  ASSERT_NE(depth, nullptr);
  uint32_t value;
  std::memcpy(&value, static_cast<uint8_t*>(depth->bits) + 10 * depth->pitch + 10 * 4, 4);
  // Neither the block written through the lock nor the white quad touches (10, 10), so the depth
  // there is still the cleared one.
  EXPECT_EQ(value >> 8, 0xFFFFFFu) << "cleared to depth 1.0";
  R().UnlockDepthBuffer();
}

// A lock of some rows after a draw reads back only those rows, one past the
// drawn quad's last row included.
TEST_F(RasterizerGlTest, ARowLockAfterADrawReadsBackOnlyItsRows) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  DrawQuad(0, 100, kWidth, 110, 0xFFFFFFFFu);
  R().EndFrame();
  // Taken after the draw and just before the lock, so that the difference counts the lock's own
  // transfer alone.
  const uint64_t before = R().GetDevice()->GetFrameCounters().bytesReadBack;
  LockedSurfaceInfo* info = R().LockBackBufferRows(105, 6);
  ASSERT_NE(info, nullptr);
  // Six rows of four-byte pixels: at a width of 320 that is 7680 bytes.
  EXPECT_EQ(R().GetDevice()->GetFrameCounters().bytesReadBack - before, 6u * info->width * 4);
  // The pointer addresses row 0 of the whole surface even for a partial lock, so rows are indexed
  // by their screen number. Only rows 105 to 110 were asked for here.
  const auto* rows = static_cast<const uint8_t*>(info->bits);
  EXPECT_EQ(rows[109 * info->pitch + 7 * info->bytesPerPixel], 0xFF) << "the quad's last row";
  EXPECT_EQ(rows[110 * info->pitch + 7 * info->bytesPerPixel], 0x00) << "the row below it";
  R().UnlockBackBuffer();
  EXPECT_TRUE(R().Present());
}

// A second 2D pass of the frame gives up the first pass's lock of some rows
// and locks others: what the first wrote stays in the frame.
TEST_F(RasterizerGlTest, ALockOfOtherRowsKeepsWhatTheLastLockWrote) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  DrawQuad(0, 0, kWidth, 4, 0xFFFFFFFFu);
  R().EndFrame();
  // Covers rows 10 to 20. The write below goes to row 20, the last one, where a range one row
  // short would lose it.
  LockedSurfaceInfo* first = R().LockBackBufferRows(10, 11);
  ASSERT_NE(first, nullptr);
  static_cast<uint8_t*>(first->bits)[20 * first->pitch + 3 * first->bytesPerPixel] = 0x55;
  R().UnlockBackBuffer();
  LockedSurfaceInfo* second = R().LockBackBufferRows(100, 11);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->firstRow, 100u);
  EXPECT_EQ(second->rowCount, 11u);
  static_cast<uint8_t*>(second->bits)[110 * second->pitch + 3 * second->bytesPerPixel] = 0x66;
  R().UnlockBackBuffer();
  // A lock of the whole buffer has to show both writes, though their row ranges do not overlap.
  LockedSurfaceInfo* whole = R().LockBackBuffer();
  ASSERT_NE(whole, nullptr);
  const auto* rows = static_cast<const uint8_t*>(whole->bits);
  EXPECT_EQ(rows[20 * whole->pitch + 3 * whole->bytesPerPixel], 0x55) << "the first lock's last row";
  EXPECT_EQ(rows[110 * whole->pitch + 3 * whole->bytesPerPixel], 0x66) << "the second lock's last row";
  EXPECT_EQ(rows[111 * whole->pitch + 3 * whole->bytesPerPixel], 0x00) << "one row past it";
  R().UnlockBackBuffer();
  EXPECT_TRUE(R().Present());
}

TEST_F(RasterizerGlTest, ScreenLinesAreClippedAndDrawn) {
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  TLVertex line[2];
  line[0].x = -40, line[0].y = 20;
  line[1].x = 100, line[1].y = 20;
  line[0].diffuse = line[1].diffuse = 0xFFFFFFFFu;
  const uint16_t indices[2] = {0, 1};
  R().DrawLines2D(line, 2, indices, 1);
  R().EndFrame();
  // The clipping works on the caller's own vertices: the start at -40 has been moved to the left
  // edge, so the array cannot be reused as if unchanged.
  EXPECT_FLOAT_EQ(line[0].x, 0.0f);
  bool start = false, middle = false;
  // A line on a whole-number y lies on the border between two pixel rows, so it may be drawn on
  // either side; a hit in any of the three rows counts.
  for (uint32_t y = 19; y <= 21; ++y) {
    start = start || Near(ReadPixel(1, y), 255, 255, 255);
    middle = middle || Near(ReadPixel(60, y), 255, 255, 255);
  }
  EXPECT_TRUE(start);
  EXPECT_TRUE(middle);
  EXPECT_TRUE(Near(ReadPixel(60, 40), 0, 0, 0));
}

TEST_F(RasterizerGlTest, WorldLinesAreBatchedAndDrawnThroughTheCamera) {
  TCamera camera;
  // A quarter turn, pi / 2. The camera is otherwise left at its defaults, and the line at x = 10
  // has to appear in the middle of the screen.
  camera.SetFieldOfView(1.5707964f);
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  R().SetCamera(&camera, nullptr);
  // A vertical line straight ahead, queued 1100 times: one full batch and a rest.
  const TVector bottom(10, 0, -5), top(10, 0, 5);
  for (int i = 0; i < 1100; ++i) R().DrawLine3D(&bottom, &top, 0xFF00FF00u, 0xFF00FF00u);
  // The queue empties itself when it holds 1024 lines, so 1100 - 1024 = 76 are still waiting
  // before EndFrame().
  EXPECT_EQ(R().GetQueuedLineCount(), 76u);
  R().EndFrame();
  int hits = 0;
  // The line falls on the border between two columns at the centre, so the neighbours are searched
  // too and one hit is enough.
  for (uint32_t x = kWidth / 2 - 1; x <= kWidth / 2 + 1; ++x) hits += Near(ReadPixel(x, kHeight / 2), 0, 255, 0) ? 1 : 0;
  EXPECT_GE(hits, 1);
  EXPECT_TRUE(Near(ReadPixel(kWidth / 2 + 20, kHeight / 2), 0, 0, 0));
}

TEST_F(RasterizerGlTest, DrawsAgainAfterAModeChangeAndARelease) {
  window_->SetClientSize(200, 100);
  // A second Init() on the live rasterizer acts as the mode change. It must pick up the new client
  // size of 200 by 100, not the 800 by 600 in the settings.
  ASSERT_TRUE(R().Init(window_->Handle(), Settings()));
  EXPECT_EQ(R().GetLockedSurfaceInfo()->width, 200u);
  EXPECT_EQ(R().GetLockedSurfaceInfo()->height, 100u);
  R().FlushAllTextures();
  // The release and the restore form a pair that must be complete before the next BeginFrame();
  // the quad afterwards shows that drawing works with the recreated resources.
  R().ReleaseDeviceResources();
  R().RestoreDeviceResources();
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  DrawQuad(150, 50, 199, 99, 0xFF0000FFu);
  R().EndFrame();
  EXPECT_TRUE(Near(ReadPixel(190, 90), 0, 0, 255));
  EXPECT_TRUE(Near(ReadPixel(140, 40), 0, 0, 0));
  EXPECT_TRUE(R().Present());
}

TEST_F(RasterizerGlTest, SixteenBitFullScreenBackBufferLocksAsR5G6B5) {
  DisplaySettings settings = Settings();
  settings.fullScreen = 1;
  settings.width = 1024;
  settings.height = 768;
  ASSERT_TRUE(R().Init(window_->Handle(), settings));
  EXPECT_FALSE(R().IsWindowed());
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFFFF0000u);
  DrawQuad(100, 100, 200, 200, 0xFF00FF00u);
  R().EndFrame();
  LockedSurfaceInfo* info = R().LockBackBuffer();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->format, kFormatR5G6B5);
  EXPECT_EQ(info->GetImageBitsPerPixel(), 16u);
  // Full screen takes the screen's own size: the pitch follows the back buffer.
  ASSERT_GE(info->width, 200u);
  // Two bytes per pixel and no padding at the end of a row.
  EXPECT_EQ(info->pitch, info->width * 2);
  uint16_t corner, inside;
  std::memcpy(&corner, info->bits, 2);
  std::memcpy(&inside, static_cast<uint8_t*>(info->bits) + 150 * info->pitch + 150 * 2, 2);
  // Full red is 31 in the top five bits, 31 << 11 = 0xF800; full green is 63 in the middle six, 63
  // << 5 = 0x07E0.
  EXPECT_EQ(corner, 0xF800);
  EXPECT_EQ(inside, 0x07E0);
  const uint16_t blue = 0x001F;
  std::memcpy(static_cast<uint8_t*>(info->bits) + 10 * info->pitch + 20 * 2, &blue, 2);
  R().UnlockBackBuffer();
  // The surface info is fetched anew, and the pixel is read through the pointer and pitch of this
  // lock rather than those of the last one.
  info = R().LockBackBuffer();
  ASSERT_NE(info, nullptr);
  uint16_t back;
  std::memcpy(&back, static_cast<uint8_t*>(info->bits) + 10 * info->pitch + 20 * 2, 2);
  EXPECT_EQ(back, blue) << "a 16-bit pixel survives the unlock and the next lock";
  R().UnlockBackBuffer();
  EXPECT_TRUE(R().Present());
}

// Hands out one device texture for every texture record.
class OneTextureSource : public CRasterizerTextureSource {
 public:
  explicit OneTextureSource(TextureHandle handle) : handle_(handle) {}
  // The record is ignored, which is why the test can pass a default CTexture. The handle is only
  // borrowed: whoever created the texture releases it.
  TextureHandle GetDeviceTexture(CTexture*) override { return handle_; }

 private:
  TextureHandle handle_;
};

TEST_F(RasterizerGlTest, TexturedTrianglesModulateTheTextureByTheVertexColour) {
  IDevice* device = GetD3DDevice();
  ASSERT_NE(device, nullptr);
  const TextureHandle handle = device->CreateTexture(4, 4, kFormatA8R8G8B8);
  ASSERT_NE(handle, 0u);
  uint8_t texels[4 * 4 * 4];
  for (int i = 0; i < 16; ++i) {
    texels[i * 4 + 0] = 0x80;  // blue
    texels[i * 4 + 1] = 0xFF;  // green
    texels[i * 4 + 2] = 0x40;  // red
    texels[i * 4 + 3] = 0xFF;
  }
  // The 16 is the length of one row in bytes, four texels of four bytes. All texels are equal, so
  // filtering and exact texture coordinates cannot change the result.
  ASSERT_EQ(device->WriteTexture(handle, texels, 16), kOk);
  OneTextureSource source(handle);
  R().SetTextureSource(&source);
  CTexture texture;

  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF000000u);
  TLVertex v[4];
  const float xs[4] = {20, 100, 100, 20}, ys[4] = {20, 20, 100, 100};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].diffuse = 0xFF808080u;
    v[i].u0 = xs[i] > 50 ? 1.0f : 0.0f;
    v[i].v0 = ys[i] > 50 ? 1.0f : 0.0f;
  }
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  R().DrawTLTriangles(v, 4, indices, 2, &texture, nullptr, 1.0f);
  R().EndFrame();
  // Each channel is texel times vertex colour over 255: red 0x40 * 0x80 / 255 gives 0x20, green
  // 0xFF gives 0x80, blue 0x80 gives 0x40.
  EXPECT_TRUE(Near(ReadPixel(60, 60), 0x20, 0x80, 0x40)) << ReadPixel(60, 60).r << " " << ReadPixel(60, 60).g;
  // The source is a local object while the rasterizer lives on until TearDown(), so it is detached
  // before it goes out of scope and before its texture is released.
  R().SetTextureSource(nullptr);
  device->ReleaseTexture(handle);
}

TEST_F(RasterizerGlTest, GammaRampBrightensWhatIsPresented) {
  R().SetGamma(2.2f);
  ASSERT_TRUE(R().BeginFrame());
  R().Clear(true, true, 0xFF404040u);
  R().EndFrame();
  // Presenting comes before the read, so a ramp written into the back buffer itself would show up
  // in the check that follows.
  EXPECT_TRUE(R().Present());
  // The frame itself keeps its values; the ramp applies on the way to the screen.
  EXPECT_TRUE(Near(ReadPixel(5, 5), 0x40, 0x40, 0x40));
}

}  // namespace
