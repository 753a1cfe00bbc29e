// Meshes drawn through the render context on a real OpenGL device: the device
// path (vertices kept in device buffers) against the software path (vertices
// transformed on the CPU every frame), pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshLayer.h"
#include "mesh/MeshRenderData.h"
#include "mesh/MeshSection.h"
#include "mesh/MeshSectionTable.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/BufferManager.h"
#include "render/D3DRasterizer.h"
#include "render/render/KeepVideoLoaded.h"
#include "scene/FogState.h"
#include "scene/RenderContext.h"
#include "scene/SceneDeviceServices.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/LightManager.h"
#include "mesh/PatchLodState.h"
#include "mesh/Skeleton.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "render/TextureCache.h"
#include "scene/ReflectionManager.h"
#include "support/ShaderFragments.h"
#include "support/PatchMesh.h"
#include "support/QuadrantTexture.h"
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

  // Draws one frame of an instance (the fixture's sheet by default) and keeps its pixels.
  std::vector<uint32_t> DrawFrame(CRenderContext& context) { return DrawFrame(context, instance_, TCamera()); }
  std::vector<uint32_t> DrawFrame(CRenderContext& context, CMeshInstance& instance, const TCamera& camera) {
    context.SetCamera(&camera, nullptr);
    context.BeginScene(nullptr, nullptr);
    context.Clear(true, true, background_);
    context.DrawMesh(&instance);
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

  // Every face of the custom cube map `index` in one colour, as a level's
  // environment map shows its sky.
  void PaintCubeMap(int index, uint32_t colour) {
    for (int face = 0; face < 6; ++face) {
      ASSERT_TRUE(rasterizer_->SetRenderTarget(nullptr, index, face, true)) << face;
      rasterizer_->Clear(true, true, colour);
    }
    rasterizer_->SetRenderTarget(nullptr, -1, -1, true);
  }

  std::vector<uint32_t> DrawWith(bool device) {
    InstallDeviceMeshes(device);
    CRenderContext context;
    context.AttachRasterizer(rasterizer_.get(), nullptr);
    std::vector<uint32_t> pixels = DrawFrame(context);
    context.SetRasterizer(nullptr);
    return pixels;
  }

  // A frame that starts as the one before would be kept rather than drawn:
  // one clear colour apart, the next frame is drawn whole and its counters
  // show every draw.
  void StartNextFrameApart() { ++background_; }

  // Two frames drawn by `draw` on the device path: the first builds the
  // device buffers, the second sends no vertex or index bytes.
  void ExpectGeometryUploadedOnlyInTheFirstFrame(CEnvironmentContext* environment,
                                                 const std::function<void(CRenderContext&)>& draw) {
    InstallDeviceMeshes(true);
    CRenderContext context;
    context.AttachRasterizer(rasterizer_.get(), environment);
    draw(context);
    const DeviceCounters first = rasterizer_->GetDevice()->GetPresentedFrameCounters();
    StartNextFrameApart();
    draw(context);
    const DeviceCounters second = rasterizer_->GetDevice()->GetPresentedFrameCounters();
    context.SetRasterizer(nullptr);
    // Every counter of both frames, so that a failure shows what the frame sent.
    const std::string counters = "first frame " + Describe(first) + "\nsecond frame " + Describe(second);
    EXPECT_GT(first.bufferBytesUploaded, 0u) << counters;
    EXPECT_EQ(second.bufferBytesUploaded, 0u) << counters;
    EXPECT_GE(second.drawCalls, 1u) << counters;
  }

  static std::string Describe(const DeviceCounters& c) {
    return "draws " + std::to_string(c.drawCalls) + ", program binds " + std::to_string(c.programBinds) +
           ", uniforms " + std::to_string(c.uniformUploads) + ", state changes " + std::to_string(c.stateChanges) +
           ", buffer bytes " + std::to_string(c.bufferBytesUploaded) + ", texture bytes " +
           std::to_string(c.textureBytesUploaded) + ", read back " + std::to_string(c.bytesReadBack) + ", API calls " +
           std::to_string(c.apiCalls);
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
  uint32_t background_ = kBackground;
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
  ExpectGeometryUploadedOnlyInTheFirstFrame(nullptr, [this](CRenderContext& context) { DrawFrame(context); });
}

TEST_F(DeviceMeshGlTest, SoftwarePathStreamsItsVerticesEveryFrame) {
  InstallDeviceMeshes(false);
  CRenderContext context;
  context.AttachRasterizer(rasterizer_.get(), nullptr);
  DrawFrame(context);
  StartNextFrameApart();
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

namespace {

using patch_mesh::BowedPatchMesh;

// The first row from the top drawn in a column; the height when none is.
uint32_t TopDrawnRow(const std::vector<uint32_t>& pixels, uint32_t column) {
  for (uint32_t y = 0; y < kHeight; ++y) {
    if ((pixels[size_t{y} * kWidth + column] & 0xFFFFFF) != (kBackground & 0xFFFFFF)) return y;
  }
  return kHeight;
}

// Within three mesh radii each patch takes its level from its own distance
// (never counted below 32 units), beyond them the whole mesh's level, which
// starts at 3: the two frames draw the patch at different levels, and the
// bowed edge shows at both. The camera stands far from where the patch
// state last saw it, so the close-up level is worked out afresh.
TEST_F(DeviceMeshGlTest, PatchesDrawAtTheLevelOfDetailTheCameraCallsFor) {
  std::unique_ptr<MeshData> mesh = BowedPatchMesh();
  ASSERT_NE(mesh, nullptr);
  CMeshInstance patched;
  patched.Init(mesh.get(), nullptr, nullptr);
  PatchLodState* state = patched.GetPatchLodState();
  ASSERT_NE(state, nullptr);
  struct Frame {
    float distance;
    uint16_t level = 0;
    std::vector<uint32_t> pixels;
  };
  Frame frames[] = {{4.0f}, {60.0f}};
  for (Frame& frame : frames) {
    COrientation place;
    place.SetIdentity();
    place.position = TVector(frame.distance - 100.0f, 0.0f, 0.0f);
    patched.SetLocalMatrix(place, false);
    CRenderContext context;
    context.AttachRasterizer(rasterizer_.get(), nullptr);
    TCamera camera;
    camera.frame.position = TVector(-100.0f, 0.0f, 0.0f);
    frame.pixels = DrawFrame(context, patched, camera);
    context.SetRasterizer(nullptr);
    frame.level = state->GetLods()[0].level;
  }
  EXPECT_EQ(frames[0].level, 1) << "close up";
  EXPECT_EQ(frames[1].level, 3) << "far away";
  for (const Frame& frame : frames) {
    EXPECT_LT(TopDrawnRow(frame.pixels, kWidth / 2), kHeight) << "drawn at distance " << frame.distance;
  }
  // The bow rises above the square's corners in the middle of the top edge.
  const uint32_t middle = TopDrawnRow(frames[0].pixels, kWidth / 2);
  const uint32_t side = TopDrawnRow(frames[0].pixels, kWidth / 2 + 20);
  EXPECT_LT(middle + 4, side) << "middle " << middle << " side " << side;
}

}  // namespace

namespace {

// While a device is joined to the scene, a new top-level instance gets its
// device record when it is made (its buffers are built at the next frame)
// and keeps no per-corner colours; once the device is gone instances are
// made without it.
TEST_F(DeviceMeshGlTest, InstancesMadeWhileTheDeviceIsJoinedGetTheirBuffersAtOnce) {
  InstallDeviceMeshes(true);
  auto context = std::make_unique<CRenderContext>();
  context->AttachRasterizer(rasterizer_.get(), nullptr);
  ASSERT_TRUE(static_cast<bool>(GetMeshInstanceHooks().createDeviceData));
  CMeshInstance made;
  made.Init(&mesh_, nullptr, nullptr);
  EXPECT_NE(made.DeviceRecordSlot(), nullptr) << "its record made with it";
  EXPECT_EQ(made.GetVertexColors(), nullptr) << "the device draws it: no per-corner colours";
  const std::vector<uint32_t> pixels = DrawFrame(*context, made, TCamera());
  EXPECT_NE(pixels[size_t{kHeight / 2} * kWidth + kWidth / 2] & 0xFFFFFF, kBackground & 0xFFFFFF);
  EXPECT_NE(mesh_.GetRenderData().GetDeviceData(), nullptr) << "drawn from device buffers";
  context->SetRasterizer(nullptr);
  EXPECT_FALSE(static_cast<bool>(GetMeshInstanceHooks().createDeviceData));
}

}  // namespace

namespace {

// A level mesh cut into sections, standing in a band of height fog that
// thins towards its top: the fixed shaders fog a whole object by one height,
// so the device draws it with a linked program that fogs every vertex by its
// own height, as the software path does.
class HeightFogSectionsGlTest : public DeviceMeshGlTest {
 protected:
  void SetUp() override {
    DeviceMeshGlTest::SetUp();
    if (IsSkipped()) return;
    mesh_.box = TBox(TVector(6.0f, -3.0f, -2.0f), TVector(6.0f, 3.0f, 2.0f));
    const TVector anyExtent(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    mesh_.BuildSections(mesh_.faceCount, true, true, anyExtent, 12);
    ASSERT_NE(mesh_.sectionTable, nullptr);
    instance_.Init(&mesh_, nullptr, nullptr);
    // Static, vertex-lit level geometry, as a level's terrain: the software
    // path fogs each vertex by its height.
    instance_.EnableDynamicLighting(true, true);
    instance_.FreezeWorldGeometry();
    for (uint32_t s = 0; s < mesh_.sectionTable->SectionCount(); ++s) {
      sections_.push_back(std::make_unique<CMeshSection>());
      sections_.back()->Init(instance_, false, s);
      instance_.GetSectionLists().sections.push_back(sections_.back().get());
    }
    FogSettings fog;
    fog.constantFog = false;
    fog.zeroVisibilityDistance = 6.0f;
    fog.fogStartElevation = -2.5f;
    fog.fogEndElevation = 2.5f;
    // The camera stands half way into the band: every point gets at least
    // 0.3 of the fog.
    fog.offsetCoefficient = 0.6f;
    fog.insideFogColor = fog.outsideFogColor = 0xFF2040C0u;
    environment_.fogState->Set(fog);
    // A scene without lights: both paths draw the sheet unlit, so the fog
    // alone shades it.
    delete environment_.lightManager;
    environment_.lightManager = nullptr;
  }

  void TearDown() override {
    instance_.GetSectionLists().sections.clear();
    DeviceMeshGlTest::TearDown();
  }

  // One frame in which the visibility pass reached every section.
  std::vector<uint32_t> DrawFoggedFrame(CRenderContext& context) {
    TCamera camera;
    context.SetCamera(&camera, nullptr);
    context.BeginScene(nullptr, nullptr);
    for (const auto& section : sections_) section->passKey = context.passKey;
    context.Clear(true, true, background_);
    context.DrawMesh(&instance_);
    context.Flush();
    context.EndScene();
    return ReadFrame();
  }

  std::vector<uint32_t> DrawFoggedWith(bool device) {
    InstallDeviceMeshes(device);
    CRenderContext context;
    context.AttachRasterizer(rasterizer_.get(), &environment_);
    std::vector<uint32_t> pixels = DrawFoggedFrame(context);
    context.SetRasterizer(nullptr);
    return pixels;
  }

  CEnvironmentContext environment_;
  std::vector<std::unique_ptr<CMeshSection>> sections_;
};

TEST_F(HeightFogSectionsGlTest, DrawsTheSamePixelsOnTheDeviceAsInSoftware) {
  const std::vector<uint32_t> software = DrawFoggedWith(false);
  const std::vector<uint32_t> device = DrawFoggedWith(true);
  EXPECT_NE(mesh_.GetRenderData().GetDeviceData(), nullptr) << "drawn from device buffers";
  EXPECT_GT(rasterizer_->GetShaderManager().GetShaderCount(), CShaderManager::kFixedShaderCount)
      << "a linked program drew the mesh";
  // The sheet covers rows 90 to 150.
  const size_t top = size_t{kHeight / 2 - 26} * kWidth + kWidth / 2;
  const size_t bottom = size_t{kHeight / 2 + 26} * kWidth + kWidth / 2;
  EXPECT_GT(ChannelDifference(software[top], software[bottom]), 40) << "the fog thickens downwards";
  // The software path measures a vertex's distance by a fast estimate that
  // runs a few percent long off the view axis: a little more fog there.
  constexpr int kTolerance = 12;
  for (size_t at : {top, bottom}) {
    EXPECT_LE(ChannelDifference(device[at], software[at]), kTolerance)
        << std::hex << "device " << device[at] << " software " << software[at];
  }
  size_t differing = 0;
  for (size_t i = 0; i < device.size(); ++i) differing += ChannelDifference(device[i], software[i]) > kTolerance ? 1 : 0;
  EXPECT_LT(differing, device.size() / 100);
}

TEST_F(HeightFogSectionsGlTest, UploadsNoGeometryAfterItsFirstFrame) {
  ExpectGeometryUploadedOnlyInTheFirstFrame(&environment_,
                                            [this](CRenderContext& context) { DrawFoggedFrame(context); });
}

}  // namespace

namespace {

// Instances of one mesh that differ only in where they stand: each further
// one costs its world matrix and its draw, with the camera, material and
// program left as they are.
TEST_F(DeviceMeshGlTest, EachFurtherInstanceOfAMeshCostsItsWorldMatrixAndItsDraw) {
  std::vector<std::unique_ptr<CMeshInstance>> instances;
  for (int n = 0; n < 3; ++n) {
    COrientation place;
    place.SetIdentity();
    place.position = TVector(2.0f * static_cast<float>(n), 0.0f, 0.0f);
    instances.push_back(std::make_unique<CMeshInstance>());
    instances.back()->Init(&mesh_, &place, nullptr);
  }
  InstallDeviceMeshes(true);
  CRenderContext context;
  context.AttachRasterizer(rasterizer_.get(), nullptr);
  TCamera camera;
  // Each frame clears to a colour of its own: a frame that starts as the one
  // before would be partly kept rather than drawn, and its counters would not
  // show every draw.
  uint32_t frame = 0;
  auto countFrame = [&](size_t drawn) {
    context.SetCamera(&camera, nullptr);
    context.BeginScene(nullptr, nullptr);
    context.Clear(true, true, kBackground + ++frame);
    for (size_t n = 0; n < drawn; ++n) context.DrawMesh(instances[n].get());
    context.Flush();
    context.EndScene();
    ReadFrame();
    return rasterizer_->GetDevice()->GetPresentedFrameCounters();
  };
  countFrame(3);  // builds the buffers and links the program
  const DeviceCounters one = countFrame(1);
  const DeviceCounters three = countFrame(3);
  context.SetRasterizer(nullptr);
  EXPECT_EQ(three.drawCalls - one.drawCalls, 2u);
  EXPECT_LE(three.uniformUploads, 3u) << "at most a world matrix each; the camera's stay";
  EXPECT_EQ(three.programBinds, one.programBinds);
  EXPECT_LE(three.apiCalls - one.apiCalls, 2u * 5u) << "at most five calls each";
  EXPECT_EQ(three.bufferBytesUploaded, 0u);
}

}  // namespace

namespace {

std::unique_ptr<CTexture> SolidTexture(uint32_t argb, const char* name = "base") {
  std::vector<uint32_t> pixels(4 * 4, argb);
  auto texture = std::make_unique<CTexture>();
  texture->Create(pixels.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kTextureMipmaps, name, true);
  return texture;
}

// The sheet lightmapped: each corner's lightmap coordinates are its place on
// the sheet, so the lightmap's quadrants cover the sheet's.
TEST_F(HeightFogSectionsGlTest, LightmapTexelsLandWhereTheirCoordinatesSayOnTheDeviceAsInSoftware) {
  std::unique_ptr<CTexture> lightmap = testing_support::QuadrantTexture("lightmap");
  std::vector<FaceLightmapRecord> records(mesh_.faceCount);
  for (uint32_t f = 0; f < mesh_.faceCount; ++f) {
    for (uint32_t c = 0; c < 3; ++c) {
      const TVector& p = mesh_.allPositions[mesh_.faces[f].v[c]];
      // Screen left is +y, the top +z.
      records[f].corners[c] = MeshUv{0.5f - p.y / 6.0f, 0.5f - p.z / 4.0f};
    }
  }
  // A white base texture under the lightmap, as a level's faces have.
  std::unique_ptr<CTexture> base = SolidTexture(0xFFFFFFFFu);
  mesh_.slotTextures = {base.get()};
  for (FaceTextureRecord& face : mesh_.faceTextures) face.textureSlot = 0;
  instance_.Init(&mesh_, nullptr, nullptr);
  instance_.EnableDynamicLighting(true, true);
  instance_.FreezeWorldGeometry();
  instance_.SetLightmapped(true);
  instance_.SetFaceLightmaps(records);
  instance_.SetLightmaps({lightmap.get()}, {});
  // A mirroring base keeps its lightmap: the lightmapped program binds no
  // reflection, and the software path must not give the lightmap's
  // coordinates up for the mirror's.
  std::unique_ptr<CTexture> sky = SolidTexture(0xFF8090A0u, "sky");
  base->cubemap = std::make_unique<CCubemap>();
  for (CTextureBitmap*& face : base->cubemap->faces) {
    face = sky->bitmap;
    ++face->refCount;
  }
  struct Case {
    const char* name;
    bool heightFog;
    float reflectivity;
  };
  for (const Case& c : {Case{"fixed lightmap shader", false, 0.0f}, Case{"linked program in height fog", true, 0.0f},
                        Case{"mirroring base under the lightmap", false, 0.5f}}) {
    environment_.fogState->fogEnabled = c.heightFog ? 1 : 0;
    base->SetReflectivity(c.reflectivity);
    ASSERT_TRUE(rasterizer_->UploadTexture(base.get())) << c.name;
    const std::vector<uint32_t> software = DrawFoggedWith(false);
    const std::vector<uint32_t> device = DrawFoggedWith(true);
    EXPECT_FALSE(mesh_.GetRenderData().GetDeviceData()->frames.empty()) << c.name << ": drawn on the device";
    // Quadrant centres of the sheet (rows 90 to 150, columns 115 to 205).
    const uint32_t xs[2] = {137, 183}, ys[2] = {105, 135};
    for (uint32_t qy = 0; qy < 2; ++qy) {
      for (uint32_t qx = 0; qx < 2; ++qx) {
        const size_t at = size_t{ys[qy]} * kWidth + xs[qx];
        const uint32_t red = device[at] >> 16 & 0xFF, green = device[at] >> 8 & 0xFF, blue = device[at] & 0xFF;
        if (!c.heightFog) {
          const bool wantRed = qx == qy, wantGreen = qx == 1, wantBlue = qy == 1;
          EXPECT_EQ(red > 128, wantRed) << c.name << " quadrant " << qx << "," << qy << std::hex << " " << device[at];
          EXPECT_EQ(green > 128, wantGreen) << c.name << " quadrant " << qx << "," << qy;
          EXPECT_EQ(blue > 128, wantBlue) << c.name << " quadrant " << qx << "," << qy;
        }
        EXPECT_LE(ChannelDifference(device[at], software[at]), 12)
            << c.name << std::hex << " device " << device[at] << " software " << software[at];
      }
    }
    // The next case's shader is chosen afresh, as after a device reset.
    rasterizer_->ReleaseDeviceResources();
    rasterizer_->RestoreDeviceResources();
  }
}

}  // namespace

namespace {
namespace {

// Appends a sheet's vertices and faces to a mesh, its faces on one texture slot.
void AppendSheet(MeshData& into, const MeshData& sheet, uint32_t slot) {
  const auto base = static_cast<uint32_t>(into.allPositions.size());
  into.allPositions.insert(into.allPositions.end(), sheet.allPositions.begin(), sheet.allPositions.end());
  into.uvs.insert(into.uvs.end(), sheet.uvs.begin(), sheet.uvs.end());
  for (size_t f = 0; f < sheet.faces.size(); ++f) {
    MeshFace face = sheet.faces[f];
    for (uint16_t& v : face.v) v = static_cast<uint16_t>(v + base);
    into.faces.push_back(face);
    FaceTextureRecord record = sheet.faceTextures[f];
    record.textureSlot = slot;
    for (CornerTexture& corner : record.corners) corner.uvIndex += base;
    into.faceTextures.push_back(record);
  }
  into.vertexCount = static_cast<uint32_t>(into.allPositions.size());
  into.faceCount = static_cast<uint32_t>(into.faces.size());
}

// A red sheet in front of a wider blue one, the near sheet's faces listed
// first, both half transparent.
struct OverlappingSheets {
  OverlappingSheets() {
    MeshData nearSheet, farSheet;
    sheet_mesh::MakeSheet(nearSheet, 4, 4, 5.0f, 2.0f, 1.5f);
    sheet_mesh::MakeSheet(farSheet, 4, 4, 7.0f, 7.0f, 4.5f);
    AppendSheet(mesh, nearSheet, 0);
    AppendSheet(mesh, farSheet, 1);
    mesh.centre = TVector(6.0f, 0.0f, 0.0f);
    mesh.radius = 5.0f;
    mesh.flags = farSheet.flags;
    mesh.ComputeFaceNormals();
    mesh.textureSlotCount = 2;
    const TVector anyExtent(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    mesh.BuildSections(mesh.faceCount, true, true, anyExtent, 12);
    mesh.slotTextures = {red.get(), blue.get()};
    instance.Init(&mesh, nullptr, nullptr);
    instance.SetAlpha(0.5f, false);
  }
  // Where the sheets overlap, and where the far one shows alone.
  static size_t Overlap() { return size_t{kHeight / 2} * kWidth + kWidth / 2; }
  static size_t FarOnly() { return Overlap() + 32; }

  std::unique_ptr<CTexture> red = SolidTexture(0xFFFF0000u, "red"), blue = SolidTexture(0xFF0000FFu, "blue");
  MeshData mesh;
  CMeshInstance instance;
};

// The faces must go down farthest first, so where the sheets overlap red
// lies over blue and blue still shows through.
TEST_F(DeviceMeshGlTest, TranslucentFacesDrawFarthestFirstOnTheDeviceAsInSoftware) {
  OverlappingSheets sheets;
  CMeshInstance& instance = sheets.instance;
  MeshData& mesh = sheets.mesh;
  ASSERT_EQ(instance.GetVertexColors(), nullptr) << "it fades without colours of its own";
  std::vector<uint32_t> pixels[2];
  for (bool device : {false, true}) {
    InstallDeviceMeshes(device);
    CRenderContext context;
    context.AttachRasterizer(rasterizer_.get(), nullptr);
    context.SetDeferTranslucent(true);
    pixels[device] = DrawFrame(context, instance, TCamera());
    context.SetRasterizer(nullptr);
  }
  EXPECT_NE(mesh.GetRenderData().GetDeviceData(), nullptr) << "drawn from device buffers";
  const size_t centre = OverlappingSheets::Overlap();
  const size_t farOnly = OverlappingSheets::FarOnly();
  for (bool device : {false, true}) {
    const char* path = device ? "device" : "software";
    const uint32_t over = pixels[device][centre], beside = pixels[device][farOnly];
    EXPECT_GT(over >> 16 & 0xFF, (over & 0xFF) + 20) << path << std::hex << " overlap " << over;
    EXPECT_GT(over & 0xFF, 20u) << path << std::hex << " overlap " << over << ": the far sheet shows through";
    EXPECT_GT(beside & 0xFF, 60u) << path << std::hex << " far sheet alone " << beside;
    EXPECT_LT(beside >> 16 & 0xFF, 20u) << path << std::hex << " far sheet alone " << beside;
  }
  size_t differing = 0;
  for (size_t i = 0; i < pixels[0].size(); ++i) differing += ChannelDifference(pixels[0][i], pixels[1][i]) > 3 ? 1 : 0;
  EXPECT_LT(differing, pixels[0].size() / 100);
}

// With the face sort switched off (a level's "DisableMeshFaceAlphaSort")
// the faces go down in their own order, the near red sheet first, so the
// overlap no longer shows red over blue; on both paths alike.
TEST_F(DeviceMeshGlTest, TheFaceSortSwitchDecidesTheOrderOfOverlappingTranslucentFaces) {
  OverlappingSheets sheets;
  uint32_t overlap[2][2] = {};  // [device][sorting]
  for (bool device : {false, true}) {
    InstallDeviceMeshes(device);
    for (bool sorting : {true, false}) {
      rasterizer_->meshFaceAlphaSort = sorting;
      CRenderContext context;
      context.AttachRasterizer(rasterizer_.get(), nullptr);
      context.SetDeferTranslucent(true);
      overlap[device][sorting] = DrawFrame(context, sheets.instance, TCamera())[OverlappingSheets::Overlap()];
      context.SetRasterizer(nullptr);
    }
  }
  rasterizer_->meshFaceAlphaSort = true;
  for (bool device : {false, true}) {
    const uint32_t sorted = overlap[device][true], unsorted = overlap[device][false];
    const char* path = device ? "device" : "software";
    EXPECT_GT(sorted >> 16 & 0xFF, (sorted & 0xFF) + 20) << path << std::hex << " sorted " << sorted;
    EXPECT_FALSE((unsorted >> 16 & 0xFF) > (unsorted & 0xFF) + 20 && (unsorted & 0xFF) > 20u)
        << path << std::hex << " unsorted " << unsorted << ": not red over blue";
    EXPECT_GT(ChannelDifference(sorted, unsorted), 40) << path << std::hex << " " << sorted << " " << unsorted;
  }
}

}  // namespace


// A shadow projected from the camera's place onto the sheet, through a
// narrow projector: the darkened patch lies in the sheet's middle, the rest
// of the sheet keeps its colour, on the device as in software.
TEST_F(DeviceMeshGlTest, ProjectedShadowDarkensTheMiddleOfTheSheetOnTheDeviceAsInSoftware) {
  std::unique_ptr<CTexture> shade = SolidTexture(0xC0000000u);
  TCamera projector;
  projector.SetFieldOfView(0.4f);
  projector.SetAspect(1.0f);
  ASSERT_TRUE(projector.BuildFrustum(false));
  projector.UpdateViewProjection();
  CMeshLayer layer;
  layer.Bind(&instance_, 0, shade.get(), 1.0f, 10.0f);
  std::vector<uint32_t> faces(mesh_.faceCount);
  for (uint32_t f = 0; f < mesh_.faceCount; ++f) faces[f] = f;
  layer.BuildGeometry(projector, 0xFFFFFFFFu, 0xFFFFFFFFu, faces);
  ASSERT_FALSE(layer.GetPolygons().empty()) << "the projector reaches the sheet";
  std::vector<uint32_t> pixels[2] = {DrawWith(false), DrawWith(true)};
  EXPECT_NE(mesh_.GetRenderData().GetDeviceData(), nullptr) << "drawn from device buffers";
  const size_t centre = size_t{kHeight / 2} * kWidth + kWidth / 2;
  const size_t lit = size_t{kHeight / 2} * kWidth + kWidth / 2 + 35;
  for (bool device : {false, true}) {
    const char* path = device ? "device" : "software";
    const uint32_t shaded = pixels[device][centre], open = pixels[device][lit];
    EXPECT_NE(open & 0xFFFFFF, kBackground & 0xFFFFFF) << path << ": the sheet beside the shadow";
    EXPECT_GT(ChannelDifference(open, shaded), 80) << path << std::hex << " shaded " << shaded << " open " << open;
    EXPECT_LT((shaded >> 8 & 0xFF), (open >> 8 & 0xFF)) << path << std::hex << " shaded " << shaded << " open " << open;
  }
  size_t differing = 0;
  for (size_t i = 0; i < pixels[0].size(); ++i) differing += ChannelDifference(pixels[0][i], pixels[1][i]) > 3 ? 1 : 0;
  EXPECT_LT(differing, pixels[0].size() / 100);
  layer.ReleaseGeometry();
}

}  // namespace

namespace {

// A reflective sheet: its faces mirror a cube map, weighted by the material's
// reflectivity, whether the map is the texture's own or the environment map
// of the level's reflections (an instance without a reflector of its own).
// The software path's screen vertices bring their normals to look the map up
// by, so both paths show the same glass, a sky-coloured map as a white one.
TEST_F(DeviceMeshGlTest, ReflectiveFacesMirrorTheirCubeMapOnTheDeviceAsInSoftware) {
  std::unique_ptr<CTexture> glass = SolidTexture(0xFF203040u, "glass");
  mesh_.slotTextures = {glass.get()};
  for (FaceTextureRecord& face : mesh_.faceTextures) face.textureSlot = 0;
  instance_.Init(&mesh_, nullptr, nullptr);
  CRenderContext mapsContext;
  mapsContext.AttachRasterizer(rasterizer_.get(), nullptr);
  struct Case {
    const char* name;
    bool ownCubeMap;
    uint32_t sky;
  };
  for (const Case& c : {Case{"its own cube map", true, 0xFF8090A0u}, Case{"its own white cube map", true, 0xFFFFFFFFu},
                        Case{"the environment map", false, 0xFF8090A0u},
                        Case{"the white environment map", false, 0xFFFFFFFFu}}) {
    CReflectionManager reflections;
    std::unique_ptr<CTexture> side = SolidTexture(c.sky, "sky");
    if (c.ownCubeMap) {
      glass->cubemap = std::make_unique<CCubemap>();
      for (CTextureBitmap*& face : glass->cubemap->faces) {
        face = side->bitmap;
        ++face->refCount;
      }
      ASSERT_TRUE(rasterizer_->UploadTexture(glass.get())) << c.name;
    } else {
      glass->cubemap.reset();
      reflections.Init(&mapsContext, nullptr, nullptr);
      reflections.CreateMapTextures(1);
      rasterizer_->GetTextureCache()->Rebuild();
      PaintCubeMap(reflections.GetEnvironmentMapIndex(), c.sky);
    }
    glass->SetReflectivity(0.0f);
    const std::vector<uint32_t> plain = DrawWith(true);
    glass->SetReflectivity(0.5f);
    ASSERT_NE(rasterizer_->GetReflectionTexture(glass.get(), ReflectionMapOf(&instance_)), 0u) << c.name;
    const std::vector<uint32_t> software = DrawWith(false);
    const std::vector<uint32_t> device = DrawWith(true);
    const size_t centre = size_t{kHeight / 2} * kWidth + kWidth / 2;
    EXPECT_GT(ChannelDifference(device[centre], plain[centre]), 40)
        << c.name << std::hex << ": mirrored " << device[centre] << ", plain " << plain[centre];
    size_t differing = 0;
    for (size_t i = 0; i < device.size(); ++i) differing += ChannelDifference(device[i], software[i]) > 3 ? 1 : 0;
    EXPECT_LT(differing, device.size() / 100)
        << c.name << std::hex << ": centre device " << device[centre] << ", software " << software[centre];
  }
  mapsContext.SetRasterizer(nullptr);
}

}  // namespace
