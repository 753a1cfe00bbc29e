// What the OpenGL device asks of GL, seen through its frame counters: draws
// with nothing changed, alpha tests that cannot fail, back-buffer locks,
// buffer locks and the index check;
// the frame's reuse, which draws of a frame drawn as the one before only
// what changed and gives the pixels a full drawing would;
// and its pass measurement: the pixels each marked pass shades land in that
// pass, a frame after a present starts in the 2D layers, and nothing is
// counted while measuring is off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "KeepVideoLoaded.h"
#include "platform/gfx/DeviceWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "render/RasterizerVertex.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

struct WorldVertex {
  float x, y, z;
  uint32_t diffuse;
};

class GlDeviceGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("device test", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    system_ = CreateSystem();
    ASSERT_NE(system_, nullptr);
    ASSERT_EQ(system_->CreateDevice(0, 0, window_->Handle(), 0, Parameters(), device_), kOk);
  }

  // A windowed frame of the test's size with a depth buffer.
  static PresentParameters Parameters() {
    PresentParameters parameters;
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    parameters.backBufferFormat = kFormatX8R8G8B8;
    parameters.windowed = true;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = kFormatD24S8;
    return parameters;
  }

  void TearDown() override {
    device_.reset();
    system_.reset();
    window_.reset();
  }

  Result DrawQuad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.5f) {
    TLVertex v[4];
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      v[i].x = xs[i];
      v[i].y = ys[i];
      v[i].z = z;
      v[i].diffuse = colour;
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device_->SetVertexFormat(kFvfTL);
    return device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, v, sizeof(TLVertex));
  }

  uint32_t PixelAt(uint32_t x, uint32_t y) {
    LockedRect rect;
    EXPECT_EQ(device_->LockSurface(*device_->GetBackBuffer(), rect), kOk);
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<uint8_t*>(rect.bits) + y * rect.pitch + x * 4, 4);
    device_->UnlockSurface(*device_->GetBackBuffer());
    return pixel & 0xFFFFFFu;
  }

  // The counters' growth over `action`.
  template <typename Action>
  DeviceCounters Over(Action action) {
    const DeviceCounters before = device_->GetFrameCounters();
    action();
    const DeviceCounters after = device_->GetFrameCounters();
    DeviceCounters grown;
    grown.drawCalls = after.drawCalls - before.drawCalls;
    grown.programBinds = after.programBinds - before.programBinds;
    grown.uniformUploads = after.uniformUploads - before.uniformUploads;
    grown.stateChanges = after.stateChanges - before.stateChanges;
    grown.bufferBytesUploaded = after.bufferBytesUploaded - before.bufferBytesUploaded;
    grown.textureBytesUploaded = after.textureBytesUploaded - before.textureBytesUploaded;
    grown.bytesReadBack = after.bytesReadBack - before.bytesReadBack;
    grown.apiCalls = after.apiCalls - before.apiCalls;
    return grown;
  }

  std::unique_ptr<DeviceWindow> window_;
  SystemPtr system_;
  DevicePtr device_;
};

TEST_F(GlDeviceGlTest, DrawsWithNothingChangedSendOnlyTheirVertices) {
  device_->SetRenderState(RenderState::ZEnable, 0);
  ASSERT_EQ(DrawQuad(0, 0, 4, 4, 0xFFFF0000u), kOk);
  const DeviceCounters second = Over([&] { EXPECT_EQ(DrawQuad(0, 0, 4, 4, 0xFFFF0000u), kOk); });
  EXPECT_EQ(second.drawCalls, 1u);
  EXPECT_EQ(second.uniformUploads, 0u);
  EXPECT_EQ(second.stateChanges, 0u);
  EXPECT_EQ(second.programBinds, 0u);
  EXPECT_EQ(second.bufferBytesUploaded, 4 * sizeof(TLVertex) + 12);
  EXPECT_LE(second.apiCalls, 10u);
  // A changed viewport is sent once, then no more.
  ASSERT_EQ(device_->SetViewport(Viewport{0, 0, kWidth / 2, kHeight / 2, 0.0f, 1.0f}), kOk);
  EXPECT_GT(Over([&] { DrawQuad(0, 0, 4, 4, 0xFFFF0000u); }).uniformUploads, 0u);
  EXPECT_EQ(Over([&] { DrawQuad(0, 0, 4, 4, 0xFFFF0000u); }).uniformUploads, 0u);
  const DeviceCounters frame = device_->GetFrameCounters();
  EXPECT_EQ(device_->Present(), kOk);
  EXPECT_EQ(device_->GetPresentedFrameCounters().drawCalls, frame.drawCalls);
  EXPECT_EQ(device_->GetFrameCounters().drawCalls, 0u);
}

// An alpha test that no alpha can fail draws with the program without the
// test, with which a renderer can reject hidden fragments before shading
// them; one that can fail keeps its own program and still discards.
TEST_F(GlDeviceGlTest, AlphaTestsThatCannotFailDrawWithoutTheTest) {
  const struct {
    uint32_t func;
    uint32_t reference;
    bool cannotFail;
  } cases[] = {
      {kCmpGreaterEqual, 0, true}, {kCmpGreaterEqual, 1, false},
      {kCmpLessEqual, 255, true},  {kCmpLessEqual, 254, false},
  };
  device_->SetRenderState(RenderState::ZEnable, 0);
  device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
  // The fragments' alpha is the vertices'.
  device_->SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "func " << c.func << ", reference " << c.reference);
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    device_->SetRenderState(RenderState::AlphaTestEnable, 0);
    ASSERT_EQ(DrawQuad(0, 0, 4, 4, 0xFF00FF00u), kOk);
    device_->SetRenderState(RenderState::AlphaTestEnable, 1);
    device_->SetRenderState(RenderState::AlphaFunc, c.func);
    device_->SetRenderState(RenderState::AlphaRef, c.reference);
    // The alpha at the far end from the reference: it passes a test that
    // cannot fail and fails the one past it.
    const uint32_t alpha = c.func == kCmpGreaterEqual ? 0x00u : 0xFFu;
    const DeviceCounters draw = Over([&] { EXPECT_EQ(DrawQuad(0, 0, 4, 4, (alpha << 24) | 0xFF0000u), kOk); });
    EXPECT_EQ(draw.programBinds, c.cannotFail ? 0u : 1u);
    EXPECT_EQ(PixelAt(1, 1), c.cannotFail ? 0xFF0000u : 0x00FF00u);
  }
}

TEST_F(GlDeviceGlTest, BackBufferLocksReadBackOnlyWhatWasDrawnAndSendOnlyWhatChanged) {
  device_->Clear(kClearTarget | kClearZBuffer, 0xFF336699u, 1.0f, 0);
  LockedRect rect;
  const SurfacePtr back = device_->GetBackBuffer();
  DeviceCounters lock = Over([&] { ASSERT_EQ(device_->LockSurface(*back, rect), kOk); });
  EXPECT_EQ(lock.bytesReadBack, 0u) << "a cleared frame is known without reading it";
  uint32_t pixel;
  std::memcpy(&pixel, static_cast<uint8_t*>(rect.bits) + 5 * rect.pitch + 7 * 4, 4);
  EXPECT_EQ(pixel, 0xFF336699u);
  const uint32_t red = 0x00FF0000u;  // X8R8G8B8 ignores the alpha byte
  std::memcpy(static_cast<uint8_t*>(rect.bits) + 5 * rect.pitch + 7 * 4, &red, 4);
  const DeviceCounters unlock = Over([&] { ASSERT_EQ(device_->UnlockSurface(*back), kOk); });
  EXPECT_EQ(unlock.textureBytesUploaded, 4u) << "only the changed pixel";
  ASSERT_EQ(device_->LockSurface(*back, rect), kOk);
  std::memcpy(&pixel, static_cast<uint8_t*>(rect.bits) + 5 * rect.pitch + 7 * 4, 4);
  EXPECT_EQ(pixel, 0xFFFF0000u) << "the frame holds it opaque, read back or not";
  ASSERT_EQ(device_->UnlockSurface(*back), kOk);
  EXPECT_EQ(Over([&] { EXPECT_EQ(PixelAt(7, 5), 0xFF0000u); }).bytesReadBack, 0u) << "nothing drawn since";
  ASSERT_EQ(DrawQuad(0, 0, 4, 4, 0xFF00FF00u), kOk);
  EXPECT_EQ(Over([&] { EXPECT_EQ(PixelAt(2, 2), 0x00FF00u); }).bytesReadBack, kWidth * kHeight * 4u);
  EXPECT_EQ(PixelAt(7, 5), 0xFF0000u) << "what the lock left survives the draw";
  ASSERT_EQ(device_->LockSurface(*back, rect), kOk);
  std::memcpy(&pixel, static_cast<uint8_t*>(rect.bits) + 5 * rect.pitch + 7 * 4, 4);
  EXPECT_EQ(pixel, 0xFFFF0000u) << "the frame holds it opaque";
  ASSERT_EQ(device_->UnlockSurface(*back), kOk);
  EXPECT_EQ(PixelAt(20, 20), 0x336699u);
}

TEST_F(GlDeviceGlTest, SixteenBitFramesKeepTheirPixelsThroughTheKeptImage) {
  PresentParameters parameters;
  parameters.backBufferWidth = kWidth;
  parameters.backBufferHeight = kHeight;
  parameters.backBufferFormat = kFormatR5G6B5;
  parameters.windowed = true;
  ASSERT_EQ(device_->Reset(parameters), kOk);
  device_->Clear(kClearTarget, 0xFFFF0000u, 1.0f, 0);
  ASSERT_EQ(DrawQuad(0, 0, 8, 8, 0xFF00FF00u), kOk);
  const SurfacePtr back = device_->GetBackBuffer();
  LockedRect rect;
  ASSERT_EQ(device_->LockSurface(*back, rect), kOk);
  uint16_t corner, inside;
  std::memcpy(&inside, rect.bits, 2);
  std::memcpy(&corner, static_cast<uint8_t*>(rect.bits) + 20 * rect.pitch + 20 * 2, 2);
  EXPECT_EQ(inside, 0x07E0);
  EXPECT_EQ(corner, 0xF800);
  const uint16_t blue = 0x001F;
  std::memcpy(static_cast<uint8_t*>(rect.bits) + 30 * rect.pitch + 3 * 2, &blue, 2);
  ASSERT_EQ(device_->UnlockSurface(*back), kOk);
  ASSERT_EQ(DrawQuad(60, 0, 64, 4, 0xFF0000FFu), kOk);  // forces the next lock to read back
  ASSERT_EQ(device_->LockSurface(*back, rect), kOk);
  uint16_t back16;
  std::memcpy(&back16, static_cast<uint8_t*>(rect.bits) + 30 * rect.pitch + 3 * 2, 2);
  EXPECT_EQ(back16, blue);
  ASSERT_EQ(device_->UnlockSurface(*back), kOk);
}

// Indices are checked against the stream from per-block records: the
// largest index a draw uses decides, wherever in the buffer it lies.
TEST_F(GlDeviceGlTest, IndexedDrawsAreCheckedAgainstTheStreamOverTheirOwnIndices) {
  constexpr uint32_t kVertices = 4;
  const VertexBufferHandle vertices = device_->CreateVertexBuffer(kVertices * sizeof(WorldVertex), 0, false);
  ASSERT_NE(device_->LockVertexBuffer(vertices, false), nullptr);
  ASSERT_EQ(device_->UnlockVertexBuffer(vertices), kOk);
  constexpr uint32_t kIndices = 300;
  const IndexBufferHandle indices = device_->CreateIndexBuffer(kIndices * 2);
  auto* index = static_cast<uint16_t*>(device_->LockIndexBuffer(indices));
  ASSERT_NE(index, nullptr);
  for (uint32_t i = 0; i < kIndices; ++i) index[i] = static_cast<uint16_t>(i % kVertices);
  index[130] = kVertices;  // past the stream
  ASSERT_EQ(device_->UnlockIndexBuffer(indices), kOk);
  device_->SetVertexFormat(kFvfXyz | kFvfDiffuse);
  device_->SetStreamSource(vertices, sizeof(WorldVertex));
  struct Case {
    uint32_t startIndex, triangles, baseVertex;
    Result expected;
  };
  const Case cases[] = {
      {0, 43, 0, kOk},                 // indices 0..128
      {0, 44, 0, kErrInvalidCall},     // reaches index 130
      {131, 56, 0, kOk},               // from past it to the end
      {0, 43, 1, kErrInvalidCall},     // index 3 + base 1 is the stream's size
      {297, 1, 0, kOk},                // the last whole triangle
      {298, 1, 0, kErrInvalidCall},    // past the buffer's end
  };
  for (const Case& c : cases) {
    device_->SetIndices(indices, c.baseVertex);
    EXPECT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, kVertices, c.startIndex, c.triangles),
              c.expected)
        << c.startIndex << " " << c.triangles << " " << c.baseVertex;
  }
  // A range lock sends its range; the indices it writes are checked from then on.
  device_->SetIndices(indices, 0);
  auto draw = [&](uint32_t startIndex) {
    return device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, kVertices, startIndex, 1);
  };
  EXPECT_EQ(draw(199), kOk);
  auto* range = static_cast<uint16_t*>(device_->LockIndexRange(indices, 400, 20, LockMode::NoOverwrite));
  ASSERT_NE(range, nullptr);
  range[0] = kVertices + 5;  // index 200
  EXPECT_EQ(Over([&] { ASSERT_EQ(device_->UnlockIndexBuffer(indices), kOk); }).bufferBytesUploaded, 20u);
  EXPECT_EQ(draw(199), kErrInvalidCall);
  EXPECT_EQ(draw(201), kOk);
  // A discard lock gives the buffer new storage holding the whole copy.
  ASSERT_NE(device_->LockIndexRange(indices, 0, 6, LockMode::Discard), nullptr);
  EXPECT_EQ(Over([&] { ASSERT_EQ(device_->UnlockIndexBuffer(indices), kOk); }).bufferBytesUploaded, kIndices * 2u);
  device_->ReleaseIndexBuffer(indices);
  device_->ReleaseVertexBuffer(vertices);
}

}  // namespace

namespace {

// DXT3 is claimed exactly when the context reads S3TC blocks: a claimed
// format makes textures, an unclaimed one is refused and the texture cache
// takes an uncompressed layout instead.
TEST_F(GlDeviceGlTest, CompressedFormatIsClaimedOnlyWhenTexturesOfItCanBeMade) {
  const bool claimed = system_->CheckDeviceFormat(0, 0, kFormatX8R8G8B8, 0, ResourceKind::Texture, kFormatDXT3);
  TextureDesc desc;
  desc.width = desc.height = 8;
  desc.format = kFormatDXT3;
  const TextureHandle texture = device_->CreateTextureObject(desc);
  EXPECT_EQ(texture != 0, claimed);
  if (texture != 0) device_->ReleaseTexture(texture);
  EXPECT_TRUE(system_->CheckDeviceFormat(0, 0, kFormatX8R8G8B8, 0, ResourceKind::Texture, kFormatA8R8G8B8));
}

// A second lock of a locked back buffer is refused with nothing handed out,
// and the first lock still unlocks once.
TEST_F(GlDeviceGlTest, RefusedLockHandsOutNothing) {
  LockedRect first, second;
  second.bits = &second;
  ASSERT_EQ(device_->LockSurface(*device_->GetBackBuffer(), first), kOk);
  EXPECT_NE(device_->LockSurface(*device_->GetBackBuffer(), second), kOk);
  EXPECT_EQ(second.bits, nullptr);
  EXPECT_EQ(device_->UnlockSurface(*device_->GetBackBuffer()), kOk);
  EXPECT_NE(device_->UnlockSurface(*device_->GetBackBuffer()), kOk);
}

TEST_F(GlDeviceGlTest, EachMeasuredPassCountsItsOwnPixels) {
  device_->SetRenderState(RenderState::ZEnable, 0);
  device_->MeasurePasses(true);
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight / 4.0f, 0xFFFFFFFFu), kOk);  // before any mark: the 2D layers
    device_->MarkPass(RenderPass::kParticles);
    ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu), kOk);
    ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu), kOk);
    device_->MarkPass(RenderPass::kSky);
    ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight / 2.0f, 0xFFFFFFFFu), kOk);
    EXPECT_EQ(device_->GetCurrentPass(), RenderPass::kSky);
    ASSERT_EQ(device_->Present(), kOk);
    EXPECT_EQ(device_->GetCurrentPass(), RenderPass::kLayers2D);
  }
  const PassTable table = device_->TakePassTable();
  EXPECT_EQ(table.frames, 2u);
  EXPECT_EQ(table.screenPixels, kWidth * kHeight);
  EXPECT_DOUBLE_EQ(table.Screens(RenderPass::kParticles), 2.0);
  EXPECT_DOUBLE_EQ(table.Screens(RenderPass::kSky), 0.5);
  EXPECT_DOUBLE_EQ(table.Screens(RenderPass::kLayers2D), 0.25);
  EXPECT_DOUBLE_EQ(table.Screens(RenderPass::kShip), 0.0);
  EXPECT_GT(table.WallMillisecondsPerFrame(RenderPass::kParticles), 0.0);
  EXPECT_EQ(device_->TakePassTable().frames, 0u);
}

// Switching off in the middle of a frame leaves that frame out.
TEST_F(GlDeviceGlTest, NothingIsMeasuredWhileOff) {
  device_->MarkPass(RenderPass::kGlow);
  ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu), kOk);
  ASSERT_EQ(device_->Present(), kOk);
  device_->MeasurePasses(true);
  ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu), kOk);
  device_->MeasurePasses(false);
  ASSERT_EQ(device_->Present(), kOk);
  const PassTable table = device_->TakePassTable();
  EXPECT_EQ(table.frames, 0u);
  EXPECT_DOUBLE_EQ(table.TotalWallMilliseconds(), 0.0);
  EXPECT_EQ(FormatPassTable(table).find("nan"), std::string::npos);
}

// A frame as the game draws one: a clear, a small quad that moves from frame
// to frame, then a still quad over the left half in front of it; read at its
// end as the 2D layers would. Once a frame is kept, only around the moving
// quad is anything shaded again, the still quad still covers it where they
// meet, and its last place shows what lies under it. It rests for a frame
// (nothing is drawn then) before it goes on.
TEST_F(GlDeviceGlTest, AFrameDrawnAsTheOneBeforeDrawsOnlyWhatMoved) {
  const float places[] = {20, 26, 26, 32, 38, 44};  // crosses the still quad's edge at 32
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const float x = places[frame];
    device_->MeasurePasses(true);
    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(DrawQuad(x, 0, x + 8, 8, 0xFF00FF00u, 0.7f), kOk);
    ASSERT_EQ(DrawQuad(0, 0, kWidth / 2, kHeight, 0xFFFF0000u, 0.5f), kOk);
    // The moving quad's columns, its last one, and where it was a frame ago.
    for (uint32_t column : {static_cast<uint32_t>(x) + 4, static_cast<uint32_t>(x) + 7}) {
      EXPECT_EQ(PixelAt(column, 4), column < kWidth / 2 ? 0xFF0000u : 0x00FF00u) << column;
    }
    const uint32_t before = static_cast<uint32_t>(x) - 5;
    if (frame != 2) EXPECT_EQ(PixelAt(before, 4), before < kWidth / 2 ? 0xFF0000u : 0u);
    EXPECT_EQ(PixelAt(4, 20), 0xFF0000u);
    EXPECT_EQ(PixelAt(kWidth - 4, 20), 0u);
    ASSERT_EQ(device_->Present(), kOk);
    const PassTable table = device_->TakePassTable();
    device_->MeasurePasses(false);
    // The still quad alone is 32 x 48 pixels.
    if (frame >= 2) EXPECT_LT(table[RenderPass::kLayers2D].samples, 400.0);
    if (frame == 2) EXPECT_EQ(table[RenderPass::kLayers2D].samples, 0.0);
  }
}

// Whatever the still quad reads changes once its image is kept (the first
// frame's state differs from the later ones', which the frames before set):
// the frame with the change draws it anew.
TEST_F(GlDeviceGlTest, AChangeToAnythingADrawReadsDrawsItAgain) {
  enum class Input { Vertices, RenderState, BufferContents, TextureContents, ClearColour, ProgramConstant,
                     ConstantBesideFixedFunction };
  const struct {
    Input input;
    const char* name;
  } cases[] = {{Input::Vertices, "vertices from memory"},
               {Input::RenderState, "a render state"},
               {Input::BufferContents, "a vertex buffer rewritten in place"},
               {Input::TextureContents, "a texture rewritten in place"},
               {Input::ClearColour, "the clear colour"},
               {Input::ProgramConstant, "a vertex program's constant"},
               // Read by no fixed-function draw: the still quad stays kept.
               {Input::ConstantBesideFixedFunction, "a constant beside a fixed-function draw"}};
  // The still quad through a vertex program: clip-space corners, its colour
  // from c[5].
  const uint32_t declaration[] = {0x20000000u, 0x40020000u, 0xFFFFFFFFu};
  const std::string code = "  oPos = vec4(v0.xyz, 1.0);\n  oD0 = c[5];\n";
  uint32_t program = 0;
  ASSERT_EQ(device_->CreateVertexShader(declaration, code.data(), static_cast<uint32_t>(code.size()), 0, program), kOk);
  const float corners[] = {-1, -1, 0.5f, 0, -1, 0.5f, 0, 1, 0.5f, -1, 1, 0.5f};
  const VertexBufferHandle clipQuad = device_->CreateVertexBuffer(sizeof corners, 0, false);
  std::memcpy(device_->LockVertexBuffer(clipQuad, false), corners, sizeof corners);
  device_->UnlockVertexBuffer(clipQuad);
  device_->SetRenderState(RenderState::CullMode, kCullNone);
  const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VertexBufferHandle buffer = device_->CreateVertexBuffer(4 * sizeof(TLVertex), kFvfTL, false);
    const TextureHandle texture = device_->CreateTexture(1, 1, kFormatA8R8G8B8);
    auto fillBuffer = [&](uint32_t colour) {
      auto* v = static_cast<TLVertex*>(device_->LockVertexBuffer(buffer, false));
      const float xs[4] = {0, kWidth / 2, kWidth / 2, 0}, ys[4] = {0, 0, kHeight, kHeight};
      for (int i = 0; i < 4; ++i) {
        v[i] = TLVertex{};
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = 0.5f;
        v[i].diffuse = colour;
      }
      device_->UnlockVertexBuffer(buffer);
    };
    fillBuffer(kRed);
    ASSERT_EQ(device_->WriteTexture(texture, &kRed, 4), kOk);
    for (int frame = 0; frame < 5; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      const bool changed = frame == 4;
      device_->MeasurePasses(true);
      const uint32_t colour = changed ? kBlue : kRed;
      if (changed && c.input == Input::BufferContents) fillBuffer(kBlue);
      if (changed && c.input == Input::TextureContents) ASSERT_EQ(device_->WriteTexture(texture, &kBlue, 4), kOk);
      const float constant[4] = {0.0f, 0.0f, changed ? 1.0f : 0.0f, 1.0f};
      const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
      const bool constantChanges = c.input == Input::ProgramConstant || c.input == Input::ConstantBesideFixedFunction;
      device_->SetVertexShaderConstant(5, constantChanges && changed ? constant : red, 1);
      const uint32_t clear = changed && c.input == Input::ClearColour ? 0xFFFFFFFFu : 0xFF000000u;
      device_->Clear(kClearTarget | kClearZBuffer, clear, 1.0f, 0);
      // The still quad.
      if (c.input == Input::RenderState || c.input == Input::TextureContents) {
        device_->SetRenderState(RenderState::TextureFactor, colour);
        device_->SetTexture(0, texture);
        device_->SetTextureStageState(0, StageState::ColorArg1, c.input == Input::RenderState ? kTaTFactor : kTaTexture);
        device_->SetTextureStageState(0, StageState::ColorOp, kTopSelectArg1);
      }
      if (c.input == Input::BufferContents) {
        device_->SetVertexFormat(kFvfTL);
        device_->SetStreamSource(buffer, sizeof(TLVertex));
        ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2), kOk);
      } else if (c.input == Input::ProgramConstant) {
        device_->SetTextureStageState(0, StageState::ColorOp, kTopDisable);
        device_->SetVertexFormat(program);
        device_->SetStreamSource(clipQuad, 12);
        ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2), kOk);
        device_->SetTextureStageState(0, StageState::ColorOp, kTopSelectArg1);
      } else {
        ASSERT_EQ(DrawQuad(0, 0, kWidth / 2, kHeight, c.input == Input::Vertices ? colour : kRed), kOk);
      }
      device_->SetTexture(0, 0);
      device_->SetTextureStageState(0, StageState::ColorArg1, kTaDiffuse);
      // The moving quad.
      const float x = kWidth / 2 + 4.0f * static_cast<float>(frame);
      ASSERT_EQ(DrawQuad(x, 0, x + 4, 4, 0xFF00FF00u), kOk);
      const bool stillChanges = changed && c.input != Input::ClearColour && c.input != Input::ConstantBesideFixedFunction;
      EXPECT_EQ(PixelAt(4, 20), stillChanges ? 0x0000FFu : 0xFF0000u);
      EXPECT_EQ(PixelAt(kWidth - 2, 20), clear & 0xFFFFFFu);
      ASSERT_EQ(device_->Present(), kOk);
      const double samples = device_->TakePassTable()[RenderPass::kLayers2D].samples;
      device_->MeasurePasses(false);
      // The still quad alone is 32 x 48 pixels.
      const bool kept = frame == 3 || (changed && c.input == Input::ConstantBesideFixedFunction);
      if (kept) EXPECT_LT(samples, 400.0) << "the still quad was kept";
      if (stillChanges) EXPECT_GE(samples, 32.0 * 48.0) << "the still quad was drawn again";
    }
    device_->ReleaseVertexBuffer(buffer);
    device_->ReleaseTexture(texture);
  }
  device_->ReleaseVertexBuffer(clipQuad);
  device_->DeleteVertexShader(program);
}

// A frame that clears only its depth (its sky covers the rest) starts from
// what the present left: undefined when the swap chain discards, so such
// frames are kept; a copying swap chain keeps that colour, so they are not.
TEST_F(GlDeviceGlTest, ADepthOnlyClearStartsAKeptFrameOnlyWhenTheSwapChainDiscards) {
  for (SwapEffect effect : {SwapEffect::Discard, SwapEffect::Copy}) {
    SCOPED_TRACE(static_cast<int>(effect));
    PresentParameters parameters = Parameters();
    parameters.swapEffect = effect;
    ASSERT_EQ(device_->Reset(parameters), kOk);
    double samples = 0;
    for (int frame = 0; frame < 4; ++frame) {
      const float x = 4.0f * static_cast<float>(frame);
      device_->MeasurePasses(true);
      device_->Clear(kClearZBuffer, 0, 1.0f, 0);
      ASSERT_EQ(DrawQuad(0, 0, kWidth, kHeight, 0xFFFF0000u), kOk);  // the sky
      ASSERT_EQ(DrawQuad(x, 0, x + 4, 4, 0xFF00FF00u), kOk);
      EXPECT_EQ(PixelAt(static_cast<uint32_t>(x) + 2, 2), 0x00FF00u);
      EXPECT_EQ(PixelAt(static_cast<uint32_t>(x) + 2, 20), 0xFF0000u);
      ASSERT_EQ(device_->Present(), kOk);
      samples = device_->TakePassTable()[RenderPass::kLayers2D].samples;
      device_->MeasurePasses(false);
    }
    // The sky alone is 64 x 48 pixels.
    if (effect == SwapEffect::Discard) {
      EXPECT_LT(samples, 400.0);
    } else {
      EXPECT_GE(samples, 64.0 * 48.0);
    }
  }
}

}  // namespace
