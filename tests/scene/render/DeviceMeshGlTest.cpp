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
#include "mesh/Skeleton.h"
#include "render/ShaderManager.h"
#include "support/ShaderFragments.h"
#include "support/SheetMesh.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kBackground = 0xFF000000u;

class DeviceMeshGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Skinned meshes need the linked vertex programs, whose fragments the
    // rasterizer reads from the game folder when it starts.
    testing_support::CopyShaderFragments(folder_.Path());
    inFolder_ = std::make_unique<testing_support::ScopedWorkingDirectory>(folder_.Path());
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
    inFolder_.reset();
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

  testing_support::TempDir folder_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> inFolder_;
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

namespace {

// Two bones over the sheet: the left half (y < 0) hangs from the root bone,
// the right half from the second bone, the middle column from both.
MeshWriterSkeleton TwoBoneSkeleton(const MeshData& mesh) {
  MeshWriterSkeleton skeleton;
  skeleton.bones.resize(2);
  skeleton.bones[0].name = "root";
  skeleton.bones[1].name = "arm";
  skeleton.bones[1].parent = 0;
  skeleton.w = 1;
  skeleton.vertexCount = mesh.vertexCount;
  skeleton.firstWeight.push_back(0);
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    const float y = mesh.allPositions[v].y;
    MeshWriterWeight weight;
    weight.normal = TVector(-1.0f, 0.0f, 0.0f);
    if (y <= 0.0f) {
      weight.bone = 0;
      weight.weight = y < 0.0f ? 1.0f : 0.5f;
      skeleton.weights.push_back(weight);
    }
    if (y >= 0.0f) {
      weight.bone = 1;
      weight.weight = y > 0.0f ? 1.0f : 0.5f;
      skeleton.weights.push_back(weight);
    }
    skeleton.firstWeight.push_back(static_cast<uint16_t>(skeleton.weights.size()));
  }
  return skeleton;
}

// The second bone lifts its half of the sheet and pulls it outwards, so the
// pose shows where the rest shape leaves background; the device draws it
// through a linked skinning program with the bones in constant registers.
TEST_F(DeviceMeshGlTest, SkinnedMeshPosedByTwoBonesDrawsTheSamePixelsOnTheDeviceAsInSoftware) {
  mesh_.skeletonBlock = WriteSkeletonBlock(TwoBoneSkeleton(mesh_));
  ASSERT_NE(GetMeshSkeleton(mesh_), nullptr);
  mesh_.ComputeUvRange();
  const TVector anyExtent(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  mesh_.BuildSections(mesh_.faceCount, true, true, anyExtent, 12);
  instance_.Init(&mesh_, nullptr, nullptr);
  ASSERT_NE(instance_.GetBoneInstances(), nullptr);
  const std::vector<uint32_t> rest = DrawWith(false);
  COrientation pose;
  pose.SetIdentity();
  pose.position = TVector(0.0f, 0.6f, 1.2f);
  instance_.GetBoneInstances()[1].SetLocalMatrix(pose, false);

  const std::vector<uint32_t> software = DrawWith(false);
  const std::vector<uint32_t> device = DrawWith(true);
  EXPECT_GT(rasterizer_->GetShaderManager().GetShaderCount(), CShaderManager::kFixedShaderCount)
      << "a linked program drew the mesh";
  EXPECT_GT(GetMeshSkeleton(mesh_)->GetPaletteSize(), 0u) << "palettes cut for the skinning program";
  // Above the rest shape's top edge on the lifted (screen-left) side: covered
  // only when posed.
  const size_t lifted = size_t{kHeight / 3} * kWidth + kWidth * 3 / 8;
  EXPECT_EQ(rest[lifted] & 0xFFFFFF, kBackground & 0xFFFFFF) << "the rest shape leaves it empty";
  EXPECT_NE(software[lifted] & 0xFFFFFF, kBackground & 0xFFFFFF) << "the software pose";
  EXPECT_NE(device[lifted] & 0xFFFFFF, kBackground & 0xFFFFFF) << "the device pose";
  size_t differing = 0;
  for (size_t i = 0; i < device.size(); ++i) differing += ChannelDifference(device[i], software[i]) > 3 ? 1 : 0;
  EXPECT_LT(differing, device.size() / 100);
}

}  // namespace
