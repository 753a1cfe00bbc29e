// Meshes drawn through the render context on a real OpenGL device: the device
// path (vertices kept in device buffers) against the software path (vertices
// transformed on the CPU every frame), pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSection.h"
#include "mesh/MeshSectionTable.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"
#include "render/render/KeepVideoLoaded.h"
#include "scene/RenderContext.h"
#include "scene/SceneDeviceServices.h"
#include "support/SheetMesh.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kBackground = 0xFF000000u;

class DeviceMeshGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("scene test", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    rasterizer_ = std::make_unique<CD3DRasterizer>();
    DisplaySettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.bitsPerPixel = 32;
    ASSERT_TRUE(rasterizer_->Init(window_->Handle(), settings));
    // Covers the middle of the view, its corners left as background.
    sheet_mesh::MakeSheet(mesh_, 8, 8, 6.0f, 6.0f, 4.0f);
    instance_.Init(&mesh_, nullptr, nullptr);
  }

  void TearDown() override {
    InstallDeviceMeshes(false);
    rasterizer_.reset();
    window_.reset();
  }

  // Draws one frame of the instance and keeps its pixels.
  std::vector<uint32_t> DrawFrame(CRenderContext& context) {
    TCamera camera;
    context.SetCamera(&camera, nullptr);
    context.BeginScene(nullptr, nullptr);
    context.Clear(true, true, kBackground);
    context.DrawMesh(&instance_);
    context.Flush();
    context.EndScene();
    return ReadFrame();
  }

  // The frame's pixels through the back-buffer lock; then shown.
  std::vector<uint32_t> ReadFrame() {
    std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
    LockedSurfaceInfo* info = rasterizer_->LockBackBuffer();
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return pixels;
    for (uint32_t y = 0; y < kHeight; ++y) {
      std::memcpy(&pixels[size_t{y} * kWidth], static_cast<const uint8_t*>(info->bits) + size_t{y} * info->pitch,
                  kWidth * 4);
    }
    rasterizer_->UnlockBackBuffer();
    rasterizer_->Present();
    return pixels;
  }

  std::vector<uint32_t> DrawWith(bool device) {
    InstallDeviceMeshes(device);
    CRenderContext context;
    context.AttachRasterizer(rasterizer_.get(), nullptr);
    std::vector<uint32_t> pixels = DrawFrame(context);
    context.SetRasterizer(nullptr);
    return pixels;
  }

  static int ChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return largest;
  }

  std::unique_ptr<DeviceWindow> window_;
  std::unique_ptr<CD3DRasterizer> rasterizer_;
  MeshData mesh_;
  CMeshInstance instance_;
};

TEST_F(DeviceMeshGlTest, StaticMeshDrawsTheSamePixelsOnTheDeviceAsInSoftware) {
  const std::vector<uint32_t> software = DrawWith(false);
  const std::vector<uint32_t> device = DrawWith(true);
  EXPECT_NE(mesh_.renderData, nullptr);
  const uint32_t centre = device[size_t{kHeight / 2} * kWidth + kWidth / 2];
  EXPECT_NE(centre & 0xFFFFFF, kBackground & 0xFFFFFF);
  EXPECT_EQ(device[0] & 0xFFFFFF, kBackground & 0xFFFFFF);
  size_t differing = 0;
  for (size_t i = 0; i < device.size(); ++i) differing += ChannelDifference(device[i], software[i]) > 3 ? 1 : 0;
  // Edge pixels may fall either way between the two rasterizations.
  EXPECT_LT(differing, device.size() / 100) << "centre device " << std::hex << centre << " software "
                                            << software[size_t{kHeight / 2} * kWidth + kWidth / 2];
}

TEST_F(DeviceMeshGlTest, StaticSceneUploadsNoGeometryAfterItsFirstFrame) {
  InstallDeviceMeshes(true);
  CRenderContext context;
  context.AttachRasterizer(rasterizer_.get(), nullptr);
  DrawFrame(context);
  const DeviceCounters first = rasterizer_->GetDevice()->GetPresentedFrameCounters();
  DrawFrame(context);
  const DeviceCounters second = rasterizer_->GetDevice()->GetPresentedFrameCounters();
  context.SetRasterizer(nullptr);
  EXPECT_GT(first.bufferBytesUploaded, 0u);
  EXPECT_EQ(second.bufferBytesUploaded, 0u);
  EXPECT_GE(second.drawCalls, 1u);
}

TEST_F(DeviceMeshGlTest, SoftwarePathStreamsItsVerticesEveryFrame) {
  InstallDeviceMeshes(false);
  CRenderContext context;
  context.AttachRasterizer(rasterizer_.get(), nullptr);
  DrawFrame(context);
  DrawFrame(context);
  const DeviceCounters second = rasterizer_->GetDevice()->GetPresentedFrameCounters();
  context.SetRasterizer(nullptr);
  EXPECT_GT(second.bufferBytesUploaded, 0u);
}

}  // namespace

namespace {

// A level mesh's sections are drawn one by one from the device buffers the
// instance's mesh was built into: together they show the whole mesh.
TEST_F(DeviceMeshGlTest, SectionsDrawTheirGroupsFromTheDeviceBuffers) {
  const TVector anyExtent(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  mesh_.BuildSections(mesh_.faceCount, true, true, anyExtent, 12);
  ASSERT_NE(mesh_.sectionTable, nullptr);
  std::vector<std::unique_ptr<CMeshSection>> sections;
  for (uint32_t s = 0; s < mesh_.sectionTable->SectionCount(); ++s) {
    sections.push_back(std::make_unique<CMeshSection>());
    sections.back()->Init(instance_, false, s);
  }
  InstallDeviceMeshes(true);
  CRenderContext context;
  context.AttachRasterizer(rasterizer_.get(), nullptr);
  const std::vector<uint32_t> whole = DrawFrame(context);
  TCamera camera;
  context.SetCamera(&camera, nullptr);
  context.BeginScene(nullptr, nullptr);
  context.Clear(true, true, kBackground);
  for (const auto& section : sections) context.DrawSection(section.get());
  context.Flush();
  context.EndScene();
  const std::vector<uint32_t> bySection = ReadFrame();
  context.SetRasterizer(nullptr);
  EXPECT_NE(whole[size_t{kHeight / 2} * kWidth + kWidth / 2] & 0xFFFFFF, kBackground & 0xFFFFFF);
  size_t differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) differing += ChannelDifference(whole[i], bySection[i]) > 1 ? 1 : 0;
  EXPECT_EQ(differing, 0u);
}

}  // namespace
