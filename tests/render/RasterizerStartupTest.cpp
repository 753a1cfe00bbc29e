// Display modes, depth formats, viewports, start-up, and the release and
// restore of device resources around a lost device.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RasterizerTestSupport.h"

using namespace platform::gfx;
using rasterizer_test::FakeWindow;
using rasterizer_test::MenuSettings;
using rasterizer_test::RasterizerFixture;

namespace {

NullSystemConfig ConfigWithModes(std::vector<DisplayMode> modes, DisplayMode desktop = {1024, 768, 60, kFormatX8R8G8B8}) {
  NullSystemConfig config;
  config.adapters[0].modes = std::move(modes);
  config.adapters[0].desktop = desktop;
  return config;
}

DisplaySettings FullScreen(uint32_t width, uint32_t height, uint32_t bits) {
  DisplaySettings settings = MenuSettings();
  settings.fullScreen = 1;
  settings.width = width;
  settings.height = height;
  settings.bitsPerPixel = bits;
  return settings;
}

// A message box would wait for a click that never comes.
void QuietDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

struct ModeCase {
  const char* name;
  std::vector<DisplayMode> modes;
  DisplaySettings settings;
  DisplayMode expected;
};

class RasterizerModeChoiceTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RasterizerModeChoiceTest, ChoosesTheModeTheDeviceIsCreatedWith) {
  const ModeCase& c = GetParam();
  ScopedNullSystem null(ConfigWithModes(c.modes));
  CD3DRasterizer rasterizer;
  ASSERT_TRUE(rasterizer.Init(FakeWindow(), c.settings));
  const PresentParameters& made = null.System().lastParameters;
  EXPECT_EQ(made.backBufferWidth, c.expected.width);
  EXPECT_EQ(made.backBufferHeight, c.expected.height);
  EXPECT_EQ(made.backBufferFormat, c.expected.format);
  EXPECT_EQ(made.fullScreenRefreshRate, 0u) << "the device always takes the default refresh rate";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RasterizerModeChoiceTest,
    ::testing::Values(
        ModeCase{"LastOfTheHighestRefresh",
                 {{640, 480, 60, kFormatX8R8G8B8},
                  {800, 600, 60, kFormatX8R8G8B8},
                  {800, 600, 85, kFormatR8G8B8},
                  {800, 600, 85, kFormatX8R8G8B8},
                  {800, 600, 70, kFormatR8G8B8}},
                 FullScreen(800, 600, 32),
                 {800, 600, 85, kFormatX8R8G8B8}},
        ModeCase{"NoExactSizeTakesTheFirstMode",
                 {{640, 480, 60, kFormatR5G6B5}, {1024, 768, 60, kFormatR5G6B5}},
                 FullScreen(1280, 1024, 16),
                 {640, 480, 60, kFormatR5G6B5}},
        ModeCase{"ThirtyTwoBitsFallBackToSixteen",
                 {{640, 480, 60, kFormatX1R5G5B5}, {800, 600, 60, kFormatR5G6B5}},
                 FullScreen(800, 600, 32),
                 {800, 600, 60, kFormatR5G6B5}},
        ModeCase{"OtherDepthsOnlyListedAtSixteen",
                 {{800, 600, 60, kFormatX8R8G8B8}, {800, 600, 60, kFormatX1R5G5B5}},
                 FullScreen(800, 600, 24),
                 {800, 600, 60, kFormatX1R5G5B5}}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

TEST(RasterizerDisplayModesTest, EnumerationKeepsDriverOrderAndCountsEveryMode) {
  ScopedNullSystem null(ConfigWithModes({{640, 480, 60, kFormatR5G6B5},
                                         {640, 480, 60, kFormatX8R8G8B8},
                                         {800, 600, 60, kFormatX1R5G5B5},
                                         {800, 600, 60, kFormatR8G8B8}}));
  std::vector<DisplayMode> modes;
  EXPECT_EQ(EnumerateDisplayModes(0, 16, modes), 4u);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].format, kFormatX1R5G5B5);
  modes.clear();
  EXPECT_EQ(EnumerateDisplayModes(0, 24, modes), 4u);
  EXPECT_TRUE(modes.empty());
  EXPECT_EQ(EnumerateDisplayModes(3, 32, modes), 1u) << "a missing adapter answers the adapter count";
  EXPECT_TRUE(modes.empty());
}

struct DepthCase {
  const char* name;
  uint32_t desktopFormat;
  std::vector<uint32_t> accepted;
  std::vector<uint32_t> expectedTries;
  uint32_t expectedFormat;  // 0: creation fails
};

class RasterizerDepthCandidateTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(RasterizerDepthCandidateTest, TriesCandidatesByDesktopDepth) {
  const DepthCase& c = GetParam();
  NullSystemConfig config = ConfigWithModes({{800, 600, 60, c.desktopFormat}}, {1280, 1024, 60, c.desktopFormat});
  config.depthFormats = c.accepted;
  ScopedNullSystem null(config);
  CDirect3DDisplay display;
  const bool made = display.Create(FakeWindow(), false, DisplayMode{640, 480, 60, kFormatR5G6B5}, 0, kDeviceTypeHal);
  EXPECT_EQ(null.System().depthChecks, c.expectedTries);
  EXPECT_EQ(made, c.expectedFormat != 0);
  if (made) {
    const PresentParameters& parameters = null.System().lastParameters;
    EXPECT_EQ(parameters.autoDepthStencilFormat, c.expectedFormat);
    // A windowed device takes the desktop's format and the window's client size.
    EXPECT_EQ(parameters.backBufferFormat, c.desktopFormat);
    EXPECT_EQ(parameters.backBufferWidth, 800u);
    EXPECT_EQ(parameters.backBufferHeight, 600u);
    EXPECT_TRUE(parameters.windowed);
    EXPECT_EQ(parameters.flags, kPresentFlagLockableBackBuffer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, RasterizerDepthCandidateTest,
    ::testing::Values(
        DepthCase{"SixteenBitDesktopTriesOnlyShallowFormats",
                  kFormatR5G6B5,
                  {kFormatD24X8},
                  {kFormatD16, kFormatD16Lockable, kFormatD15S1, kFormatD16, kFormatD16Lockable, kFormatD15S1,
                   kFormatD16},
                  0},
        DepthCase{"ThirtyTwoBitDesktopTriesD32First", kFormatX8R8G8B8, {kFormatD32}, {kFormatD32}, kFormatD32},
        DepthCase{"FirstAcceptedCandidateWins",
                  kFormatX8R8G8B8,
                  {kFormatD16, kFormatD24S8},
                  {kFormatD32, kFormatD24X8, kFormatD24S8},
                  kFormatD24S8}),
    [](const ::testing::TestParamInfo<DepthCase>& param) { return std::string(param.param.name); });

TEST(RasterizerDisplayTest, ViewportTruncatesTheBoxAndDefaultsToTheWholeTarget) {
  ScopedNullSystem null;
  CDirect3DDisplay display;
  ASSERT_TRUE(display.Create(FakeWindow(), false, DisplayMode{}, 0, kDeviceTypeHal));
  const float box[6] = {10.7f, 20.2f, 0.0f, 110.9f, 80.5f, 1.0f};
  display.SetViewport(box);
  Viewport set = null.Device()->viewport;
  EXPECT_EQ(set.x, 10u);
  EXPECT_EQ(set.y, 20u);
  EXPECT_EQ(set.width, 100u);
  EXPECT_EQ(set.height, 60u);
  display.SetViewport(nullptr);
  set = null.Device()->viewport;
  EXPECT_EQ(set.x, 0u);
  EXPECT_EQ(set.width, 800u);
  EXPECT_EQ(set.height, 600u);
  EXPECT_EQ(set.maxZ, 1.0f);
}

TEST(RasterizerDisplayTest, ReleaseReportsSurfacesStillHeldElsewhere) {
  ScopedNullSystem null;
  CDirect3DDisplay display;
  ASSERT_TRUE(display.Create(FakeWindow(), false, DisplayMode{}, 0, kDeviceTypeHal));
  SurfacePtr held = display.GetCurrentTarget();
  platform::DebugCapture capture;
  EXPECT_FALSE(display.Release(false));
  EXPECT_TRUE(capture.Contains("Release Error: Render Target Still Referenced! Count = 2"));
  EXPECT_FALSE(capture.Contains("Z Buffer"));
  EXPECT_EQ(display.GetDevice(), nullptr);
}

TEST(RasterizerDisplayTest, ProbeDeviceIsASmallWindowedReferenceDevice) {
  ScopedNullSystem null;
  CDirect3DDisplay display;
  ASSERT_TRUE(display.CreateForWindow(FakeWindow()));
  const PresentParameters& parameters = null.System().lastParameters;
  EXPECT_EQ(null.System().lastDeviceType, kDeviceTypeReference);
  EXPECT_EQ(null.System().lastBehaviour, kCreateFpuPreserve | kCreateMultithreaded | kCreateSoftwareVertexProcessing);
  EXPECT_EQ(parameters.backBufferWidth, 640u);
  EXPECT_EQ(parameters.backBufferHeight, 480u);
  EXPECT_FALSE(parameters.enableAutoDepthStencil);
  EXPECT_TRUE(parameters.windowed);
  EXPECT_EQ(display.GetAvailableTextureMemory(), kDefaultVideoMemoryBytes);
  EXPECT_EQ(display.GetCurrentDepth(), nullptr);
  EXPECT_TRUE(display.Shutdown());
  EXPECT_EQ(GetDirect3D(), nullptr);
}

TEST(RasterizerInterfaceTest, BaseOperationsAnswerTheirDefaults) {
  class Minimal : public CRasterizerInterface {
   public:
    LockedSurfaceInfo* GetLockedSurfaceInfo() override { return nullptr; }
    LockedSurfaceInfo* LockBackBuffer() override { return nullptr; }
    void* Reserved7() override { return nullptr; }
    void DrawTLTriangles(TLVertex*, uint32_t, const uint16_t*, uint32_t, CTexture*, CTexture*, float) override {}
  } base;
  EXPECT_FALSE(base.IsInScene());
  EXPECT_TRUE(base.BeginFrame());
  EXPECT_TRUE(base.IsBackfaceCullingEnabled());
  EXPECT_TRUE(base.IsWindowed());
  EXPECT_TRUE(base.CreateMeshDeviceData(nullptr));
  EXPECT_EQ(base.GetTextureCacheCounter(), 0xFFFFFFFFu);
  EXPECT_EQ(base.GetStatusWord(), 0u);
  EXPECT_EQ(base.GetCustomTextureState(3), 2u);
  EXPECT_EQ(base.GetTextureState(nullptr), 2u);
  EXPECT_EQ(base.CreateCustomTextureList(nullptr, {21, 22}, 64, 64, 32, true, false, false, false), 0);
  EXPECT_EQ(base.LockDepthBuffer(), nullptr);
  EXPECT_EQ(base.lockedSurface, nullptr);
  EXPECT_EQ(base.polygonCount, 0u);
}

TEST(RasterizerInterfaceTest, LightingModulationDefaults) {
  LightingModulation& record = GetLightingModulation();
  record.lightingScale = 3.0f;
  record.lightmapShift = 2;
  ResetVertexColourHook();
  EXPECT_EQ(record.lightmapColourOp, kTopModulate);
  EXPECT_EQ(record.lightingScale, 1.0f);
  EXPECT_EQ(record.secondaryScale, 1.0f);
  EXPECT_EQ(record.lightmapShift, 0u);
  ASSERT_NE(record.vertexColourHook, nullptr);
  EXPECT_EQ(record.vertexColourHook(0x80402010u), 0x80402010u);
}

TEST(RasterizerDisplayTest, FormatLayoutsAndErrorTexts) {
  FormatLayout layout;
  GetFormatLayout(layout, kFormatX1R5G5B5);
  EXPECT_EQ(layout.bytesPerPixel, 2u);
  EXPECT_EQ(layout.redMask, 0x7C00u);
  GetFormatLayout(layout, kFormatDXT3);
  EXPECT_EQ(layout.bytesPerPixel, 1u);
  EXPECT_EQ(layout.redMask | layout.greenMask | layout.blueMask | layout.alphaMask, 0u);
  GetFormatLayout(layout, 12345);
  EXPECT_EQ(layout.bytesPerPixel | layout.redMask | layout.greenMask | layout.blueMask | layout.alphaMask, 0u);
  EXPECT_STREQ(GetD3DErrorText(kErrDeviceNotReset), "The device cannot be reset.\n");
  EXPECT_STREQ(GetD3DErrorText(0x12345678u), "Error Type Unknown - see d3d8 docs\n");
}

class RasterizerStartupTest : public RasterizerFixture {};

TEST_F(RasterizerStartupTest, GlobalRasterizerAppearsWithTheFirstRestoreAndLeavesWithTheRasterizer) {
  rasterizer_ = std::make_unique<CD3DRasterizer>();
  EXPECT_EQ(GetRasterizer(), nullptr);
  ASSERT_TRUE(rasterizer_->Init(FakeWindow(), MenuSettings()));
  EXPECT_EQ(GetRasterizer(), rasterizer_.get());
  EXPECT_EQ(GetD3DDevice(), &Device());
  Device().cooperativeAnswers = {kErrDeviceNotReset};
  EXPECT_FALSE(Rasterizer().BeginFrame());
  EXPECT_EQ(GetRasterizer(), rasterizer_.get());
  rasterizer_.reset();
  EXPECT_EQ(GetRasterizer(), nullptr);
}

TEST_F(RasterizerStartupTest, StartsEveryBufferBlackAndSetsTheDefaults) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Device().presentCount, 3u);
  EXPECT_EQ(Device().lastClearColour, 0xFF000000u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaFunc), kCmpGreaterEqual);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaTestEnable), 1u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullCounterClockwise);
  EXPECT_EQ(Device().RenderStateValue(RenderState::FogEnable), 1u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::SoftwareVertexProcessing), 1u)
      << "the TL program is bound last and runs in software";
  EXPECT_EQ(Device().material.specular.a, 1.0f);
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::TL);
  const LockedSurfaceInfo* info = Rasterizer().GetLockedSurfaceInfo();
  EXPECT_EQ(info->width, 800u);
  EXPECT_EQ(info->format, kFormatX8R8G8B8);
  EXPECT_EQ(info->bits, nullptr);
  EXPECT_TRUE(Rasterizer().IsWindowed());
  EXPECT_TRUE(Rasterizer().HasVertexShaders());
}

TEST_F(RasterizerStartupTest, SuspiciousShaderConstantsDisableVertexShaders) {
  System().config.adapters[0].caps.maxVertexShaderConst = 256;
  System().config.adapters[0].caps.pixelShaderVersion = 0xFFFF0000u;
  platform::DebugCapture capture;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(capture.Contains("D3D8Caps Suspicious Contant Value! Disabling Vertex Shaders!\n"));
  EXPECT_FALSE(Rasterizer().HasVertexShaders());
}

TEST_F(RasterizerStartupTest, FailedModeChangeKeepsTheLastWorkingMode) {
  ASSERT_TRUE(Start(FullScreen(800, 600, 16)));
  System().config.maxBackBufferWidth = 900;
  platform::DebugCapture capture;
  EXPECT_FALSE(Rasterizer().Init(FakeWindow(), FullScreen(1024, 768, 32)));
  EXPECT_TRUE(capture.Contains("Error in D3DRasterizer Init!\n"));
  ASSERT_TRUE(Rasterizer().HasDevice());
  EXPECT_EQ(Device().parameters.backBufferWidth, 800u);
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->width, 800u);
  EXPECT_TRUE(Rasterizer().BeginFrame());
}

TEST(RasterizerStartupDeathTest, FirstStartWithoutAModeStopsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QuietDisplay();
        ScopedNullSystem null(ConfigWithModes({}));
        CD3DRasterizer rasterizer;
        rasterizer.Init(FakeWindow(), MenuSettings());
      },
      ::testing::ExitedWithCode(1), "Error: D3D Hardware Display Mode Not Found!");
}

TEST(RasterizerStartupDeathTest, MissingGraphicsSystemStopsWithANonZeroCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QuietDisplay();
        SetSystemFactory([]() -> SystemPtr { return nullptr; });
        CreateDirect3D(FakeWindow());
      },
      ::testing::ExitedWithCode(1), "Could not create D3D, probably because DirectX runtimes need to be updated.");
}

TEST(RasterizerNoDeviceTest, EveryOperationIsHarmless) {
  CD3DRasterizer rasterizer;
  EXPECT_FALSE(rasterizer.BeginFrame());
  EXPECT_FALSE(rasterizer.Present());
  EXPECT_EQ(rasterizer.LockBackBuffer(), nullptr);
  rasterizer.Clear(true, true, 0);
  rasterizer.SetGamma(1.0f);
  rasterizer.EnableBackfaceCulling(false);
  rasterizer.PresentBlankFrame();
  rasterizer.ReleaseDeviceResources();
  rasterizer.RestoreDeviceResources();
  EXPECT_FALSE(rasterizer.HasHardwareTnL());
  EXPECT_EQ(GetRasterizer(), nullptr);
}

class RasterizerDeviceLossTest : public RasterizerFixture {};

TEST_F(RasterizerDeviceLossTest, LostDeviceSkipsFramesUntilItCanBeReset) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Rasterizer().BeginFrame());
  const TVector a(0, 0, 0), b(1, 1, 1);
  Rasterizer().DrawLine3D(&a, &b, 0xFFFFFFFFu, 0xFFFFFFFFu);
  Rasterizer().EndFrame();
  ASSERT_EQ(Device().LiveVertexBuffers(), 1u);
  ForgetCalls();

  Device().cooperativeAnswers = {kErrDeviceLost, kErrDeviceLost, kErrDeviceNotReset};
  platform::DebugCapture capture;
  EXPECT_FALSE(Rasterizer().BeginFrame());
  EXPECT_FALSE(Rasterizer().Present());
  EXPECT_EQ(Device().resetCount, 0u);
  EXPECT_EQ(Device().LiveVertexBuffers(), 0u) << "the line buffer goes with the first release";
  EXPECT_FALSE(Rasterizer().IsInScene());

  EXPECT_FALSE(Rasterizer().BeginFrame()) << "the frame that resets is still skipped";
  EXPECT_EQ(Device().resetCount, 1u);
  EXPECT_EQ(Device().presentCount, 3u) << "no lost frame was presented";
  EXPECT_EQ(Device().CountCalls("BeginScene"), 0u);

  // Every check released; the reset came between the third release and the restore.
  std::vector<std::string> order;
  for (const std::string& call : Device().calls) {
    if (call.rfind("TestCooperativeLevel", 0) == 0 || call == "Reset" || call == "SetMaterial" ||
        call.rfind("SetRenderTarget", 0) == 0) {
      order.push_back(call);
    }
  }
  const std::vector<std::string> expected = {
      "TestCooperativeLevel " + std::to_string(kErrDeviceLost), "SetRenderTarget screen screen",
      "TestCooperativeLevel " + std::to_string(kErrDeviceLost), "SetRenderTarget screen screen",
      "TestCooperativeLevel " + std::to_string(kErrDeviceNotReset), "SetRenderTarget screen screen",
      "Reset", "SetMaterial"};
  EXPECT_EQ(order, expected);
  size_t releases = 0;
  for (size_t at = capture.Text().find("Rasterizer: Memory Left After Release - 16000000\n"); at != std::string::npos;
       at = capture.Text().find("Rasterizer: Memory Left After Release", at + 1)) {
    ++releases;
  }
  EXPECT_EQ(releases, 3u);

  EXPECT_TRUE(Rasterizer().BeginFrame());
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::None) << "a frame starts unbound";
  Rasterizer().DrawLine3D(&a, &b, 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(Device().LiveVertexBuffers(), 1u) << "the line buffer is made again on first use";
  Rasterizer().EndFrame();
  EXPECT_TRUE(Rasterizer().Present());
}

TEST_F(RasterizerDeviceLossTest, DeviceLostForeverNeverRestores) {
  ASSERT_TRUE(Start());
  for (int i = 0; i < 5; ++i) Device().cooperativeAnswers.push_back(kErrDeviceLost);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Rasterizer().BeginFrame());
  EXPECT_EQ(Device().resetCount, 0u);
  EXPECT_EQ(Device().CountCalls("BeginScene"), 0u);
}

TEST_F(RasterizerDeviceLossTest, FailedResetStillRestoresAndAsksAgain) {
  ASSERT_TRUE(Start());
  Device().cooperativeAnswers = {kErrDeviceNotReset};
  Device().resetResult = kErrInvalidCall;
  EXPECT_FALSE(Rasterizer().BeginFrame());
  EXPECT_EQ(Device().resetCount, 1u);
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::TL) << "restored whatever the reset answered";
}

TEST_F(RasterizerDeviceLossTest, PresentBlankFrameRecoversAndShowsBlack) {
  ASSERT_TRUE(Start());
  Device().cooperativeAnswers = {kErrDeviceLost};
  ForgetCalls();
  Rasterizer().PresentBlankFrame();
  EXPECT_EQ(Device().CountCalls("Clear 3 0"), 1u);
  EXPECT_EQ(Device().CountCalls("Present"), 1u);
  EXPECT_EQ(Device().CountCalls("EndScene"), 1u);
}

TEST_F(RasterizerDeviceLossTest, ReleaseEndsARunningSceneFirst) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Rasterizer().BeginFrame());
  ForgetCalls();
  Rasterizer().ReleaseDeviceResources();
  EXPECT_FALSE(Rasterizer().IsInScene());
  ASSERT_FALSE(Device().calls.empty());
  EXPECT_EQ(Device().calls.front(), "EndScene");
  Rasterizer().RestoreDeviceResources();
  EXPECT_TRUE(Rasterizer().BeginFrame());
}

}  // namespace
