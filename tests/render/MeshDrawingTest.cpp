// Mesh instances drawn from device buffers: device records, the section
// gate, opaque and translucent groups, device parts and the streamed indices.
#include <limits>
#include <memory>

#include "MeshTestFakes.h"
#include "framework/Camera.h"
#include "RasterizerTestSupport.h"
#include "render/InstanceDeviceData.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"

using namespace platform::gfx;
using mesh_test::FakeMesh;
using rasterizer_test::RasterizerFixture;

namespace {

// One instance (its own root) over one mesh of two groups; face f's corners
// lie at depth `faceDepth[f]` along x.
class FakeMeshSource : public CRasterizerMeshSource {
 public:
  explicit FakeMeshSource(FakeMesh& drawn) : mesh(drawn) {}
  // The address of a plain int stands in for an instance. It serves as an identity to compare and
  // pass back, so nothing may read through the pointer.
  CMeshInstance* Instance() { return reinterpret_cast<CMeshInstance*>(&instanceStorage); }

  bool HasMeshData(CMeshInstance*) override { return true; }
  CMeshInstance* GetRootInstance(CMeshInstance* instance) override { return instance; }
  CXFormNode* AsTransformNode(CMeshInstance* instance) override { return reinterpret_cast<CXFormNode*>(instance); }
  // Handing out the slot by reference lets the rasterizer create and delete the record in place,
  // which is why the tests can look at `record` directly.
  std::unique_ptr<CInstanceDeviceData>& DeviceRecordSlot(CMeshInstance*) override { return record; }
  CBufferBuildMesh* GetBuildMesh(CMeshInstance*) override { return &mesh; }
  void GetTreeMeshes(CMeshInstance*, std::vector<CBufferBuildMesh*>& out) override { out = {&mesh}; }
  // Counting the calls shows whether the shader was chosen afresh or taken from an earlier answer.
  void DescribeForShaderChoice(CMeshInstance*, CMeshInstance*, ShaderChoiceSubject& out) override {
    out.meshName = meshName;
    out.hasSkeleton = skinned;
    ++choices;
  }
  void GetTextureTable(CMeshInstance*, std::vector<CTexture*>& out) override { out.clear(); }
  uint32_t GetCurrentFrame(CMeshInstance*) override { return 0; }
  float GetAlpha(CMeshInstance*) override { return alpha; }
  CTexture* GetGroupTexture(CMeshInstance*, uint32_t group) override { return groupTextures[group]; }
  uint32_t GetSectionCount(CMeshInstance*, uint32_t list) override {
    return static_cast<uint32_t>(stamps[list].size());
  }
  uint32_t GetSectionStamp(CMeshInstance*, uint32_t list, uint32_t index) override { return stamps[list][index]; }
  // The section pointer is ignored, so tests may pass the address of a plain int as a section and
  // steer the result through `sectionGroup`.
  CMeshInstance* GetSectionInstance(const CMeshSection*) override { return Instance(); }
  uint32_t GetSectionGroup(const CMeshSection*) override { return sectionGroup; }
  void GetFaceCorners(CMeshInstance*, uint32_t face, TVector out[3]) override {
    for (int c = 0; c < 3; ++c) out[c] = TVector(faceDepth[face], 0.0f, 0.0f);
  }
  void AddDevicePartRecord(MeshSortRecord*, const CMeshSection*, uint32_t face, float depth) override {
    parts.push_back({face, depth});
  }

  FakeMesh& mesh;
  int instanceStorage = 0;
  std::unique_ptr<CInstanceDeviceData> record;
  std::string meshName = "hull";
  bool skinned = false;
  int choices = 0;
  float alpha = 1.0f;
  CTexture* groupTextures[2] = {nullptr, nullptr};
  // Index 0 is the first section list and index 1 the second. The section gate treats the two
  // lists differently.
  std::vector<uint32_t> stamps[2];
  uint32_t sectionGroup = 0;
  // Eight entries match the eight faces of the mesh built in SetUp. A mesh with more faces would
  // read past the end.
  std::vector<float> faceDepth = std::vector<float>(8, 0.0f);
  struct Part {
    uint32_t face;
    float depth;
  };
  std::vector<Part> parts;
};

class MeshDrawingTest : public RasterizerFixture {
 protected:
  // Eight faces give two groups of four, with indices 0-11 and 12-23. The index base of 0 makes an
  // index equal to its vertex number.
  void SetUp() override {
    ASSERT_TRUE(Start());
    mesh = std::make_unique<FakeMesh>(Rasterizer().GetBufferManager(), 8, 1, 0);
    source = std::make_unique<FakeMeshSource>(*mesh);
    Rasterizer().SetMeshSource(source.get());
    camera.frame.SetIdentity();
  }
  // The rasterizer goes first because it was given a raw pointer to the source. The mesh lives on
  // until the fixture is destroyed, and its destructor calls the buffer manager if `data` is still
  // set, so `data` has to be null by then.
  void TearDown() override {
    rasterizer_.reset();
    source.reset();
  }
  // Calls are forgotten last, so the counts in a test start with its own draws and leave out what
  // beginning the frame and setting the camera send. A failed assertion here leaves this helper
  // but not the calling test.
  void BeginWithCamera() {
    ASSERT_TRUE(Rasterizer().BeginFrame());
    Rasterizer().SetCamera(&camera, nullptr);
    ForgetCalls();
  }
  size_t Draws() const { return nullSystem_.Device()->CountCalls("DrawIndexedPrimitive"); }

  std::unique_ptr<FakeMesh> mesh;
  std::unique_ptr<FakeMeshSource> source;
  TCamera camera;
};

// True means the mesh has no device buffers to draw from. The refusal is itself stored as mesh
// data with an empty frame list, so the second call need not choose a shader again.
TEST_F(MeshDrawingTest, MeshWithoutShaderIsLeftToSoftwareEveryTime) {
  source->meshName = "3d Text";
  EXPECT_TRUE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  EXPECT_TRUE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  ASSERT_NE(mesh->data, nullptr);
  EXPECT_TRUE(mesh->data->frames.empty());
  EXPECT_EQ(source->choices, 1) << "the record of the first call answers the rest";
}

// Creating the instance record only queues the work and leaves a placeholder holding the chosen
// shader. BeginFrame builds the buffers and empties the queue, after which CreateMeshDeviceData
// returns false, meaning the mesh can be drawn from them.
TEST_F(MeshDrawingTest, PendingInstanceIsBuiltAtTheNextFrame) {
  Rasterizer().CreateInstanceDeviceData(source->Instance());
  ASSERT_NE(source->record, nullptr);
  EXPECT_EQ(source->record->shader, Rasterizer().GetShaderManager().GetShader(3));
  EXPECT_EQ(Rasterizer().GetPendingInstances().size(), 1u);
  Rasterizer().CreateInstanceDeviceData(source->Instance());
  EXPECT_EQ(Rasterizer().GetPendingInstances().size(), 1u) << "an instance with a record is not queued twice";
  ASSERT_TRUE(Rasterizer().BeginFrame());
  EXPECT_TRUE(Rasterizer().GetPendingInstances().empty());
  EXPECT_EQ(source->record, nullptr) << "the placeholder goes once the buffers exist";
  ASSERT_NE(mesh->data, nullptr);
  EXPECT_FALSE(mesh->data->frames.empty());
  EXPECT_FALSE(Rasterizer().CreateMeshDeviceData(source->Instance()));
}

TEST_F(MeshDrawingTest, DeletedPlaceholderLeavesThePendingList) {
  Rasterizer().CreateInstanceDeviceData(source->Instance());
  // Deleting the record has to take the instance off the pending list too, or the next BeginFrame
  // would build for an entry whose record is gone.
  source->record.reset();
  EXPECT_TRUE(Rasterizer().GetPendingInstances().empty());
  Rasterizer().CreateInstanceDeviceData(source->Instance());
  Rasterizer().ReleaseDeviceResources();
  EXPECT_EQ(source->record, nullptr) << "a release deletes the records of pending instances";
  EXPECT_TRUE(Rasterizer().GetPendingInstances().empty());
}

// A section is current when its stamp equals the frame stamp, here 7. With first-list stamps {7,
// 4}, group 0 is drawn and group 1 is not, giving one draw. With an empty first list, one current
// section in the second list lets both groups through.
TEST_F(MeshDrawingTest, SectionGate) {
  struct Case {
    const char* name;
    std::vector<uint32_t> first, second;
    size_t draws;
  };
  const uint32_t now = 7;
  const Case cases[] = {
      {"no sections", {}, {}, 2},
      {"none current", {3, 4}, {5}, 0},
      {"only a second-list section current", {}, {now}, 2},
      {"first-list sections gate their groups", {now, 4}, {}, 1},
      {"a current second-list section opens no stale group", {3, 4}, {now}, 0},
  };
  // The buffers are built once and serve all the cases, since only the stamps change between them.
  ASSERT_FALSE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rasterizer().SetFrameStampSource([&] { return now; });
    BeginWithCamera();
    source->stamps[0] = c.first;
    source->stamps[1] = c.second;
    EXPECT_FALSE(Rasterizer().DrawMeshInstance(source->Instance(), 3));
    EXPECT_EQ(Draws(), c.draws);
    Rasterizer().EndFrame();
  }
}

TEST_F(MeshDrawingTest, HalfAlphaKeepsBlendModeTwoOpaqueOnlyForWholeInstances) {
  CTexture blendTwo, plain;
  blendTwo.material = 0x200;
  source->groupTextures[0] = &blendTwo;
  source->groupTextures[1] = &plain;
  source->alpha = 0.5f;
  ASSERT_FALSE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  BeginWithCamera();
  // The second argument is a mask of passes: 1 asks for the opaque pass alone and 3 for both. The
  // result is true because a translucent group exists, even though this call does not draw it.
  EXPECT_TRUE(Rasterizer().DrawMeshInstance(source->Instance(), 1));
  EXPECT_EQ(Draws(), 1u) << "group 0 drawn at once, group 1 only with pass bit 1";

  int batch = 0;
  auto* records = reinterpret_cast<MeshSortRecord*>(&batch);
  for (uint32_t group = 0; group < 2; ++group) {
    source->sectionGroup = group;
    // Both groups are tried with a null section first, so the empty list below cannot be due to
    // the group chosen.
    Rasterizer().DrawMeshPart(nullptr, records);
  }
  EXPECT_TRUE(source->parts.empty()) << "no section, nothing";
  int section = 0;
  for (uint32_t group = 0; group < 2; ++group) {
    source->sectionGroup = group;
    // The parts are only recorded for later sorting, so the draw count stays at the 1 left by the
    // whole-instance call. Group 0 now yields its four faces as well, although the same texture
    // kept it opaque above.
    Rasterizer().DrawMeshPart(reinterpret_cast<CMeshSection*>(&section), records);
  }
  EXPECT_EQ(source->parts.size(), 8u) << "every face of both groups becomes a device part";
  EXPECT_EQ(Draws(), 1u);
}

TEST_F(MeshDrawingTest, InterleavedDeferredGroupsDrawOncePerGroupChange) {
  CTexture blended;
  blended.material = kMaterialBlendMode3;
  // Both groups share one texture, so the breaks between draws come from the change of group and
  // not from a change of texture.
  source->groupTextures[0] = source->groupTextures[1] = &blended;
  // Group 0 holds faces 0-3, group 1 faces 4-7; depths interleave 0,1,0,1...
  source->faceDepth = {80, 60, 10, 5, 70, 50, 40, 30};
  ASSERT_FALSE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  BeginWithCamera();
  EXPECT_TRUE(Rasterizer().DrawMeshInstance(source->Instance(), 3));
  // Sorted: 80(g0) 70(g1) 60(g0) 50 40 30(g1) 10 5(g0): five runs.
  EXPECT_EQ(Draws(), 5u);
  const std::vector<NullDraw>& draws = Device().draws;
  ASSERT_EQ(draws.size(), 5u);
  // Run 3 is faces 5, 6 and 7 at depths 50, 40 and 30; run 4 is faces 2 and 3 at depths 10 and 5.
  // The five runs hold 1 + 1 + 1 + 3 + 2 = 8 faces.
  EXPECT_EQ(draws[3].primitiveCount, 3u);
  EXPECT_EQ(draws[4].primitiveCount, 2u);
  // All eight faces are streamed in one lock: 8 faces x 3 indices x 2 bytes = 48 bytes.
  EXPECT_EQ(Device().CountCalls("LockIndexRange 0 48 discard"), 1u) << "first lock of the frame discards";
  Rasterizer().EndFrame();

  CTexture opaque;
  // Group 1 keeps the blended texture, so one instance now streams 4 x 3 x 2 = 24 bytes. The
  // second instance is written behind the first at offset 24 without overwriting indices that may
  // still be in use.
  source->groupTextures[0] = &opaque;
  BeginWithCamera();
  Rasterizer().DrawMeshInstance(source->Instance(), 3);
  Rasterizer().DrawMeshInstance(source->Instance(), 3);
  EXPECT_EQ(Device().CountCalls("LockIndexRange 0 24 discard"), 1u);
  EXPECT_EQ(Device().CountCalls("LockIndexRange 24 24 nooverwrite"), 1u) << "a lock that fits appends";
}

TEST_F(MeshDrawingTest, DrawMeshSimpleDrawsOneTriangleOfItsGroup) {
  ASSERT_FALSE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  BeginWithCamera();
  int section = 0;
  source->sectionGroup = 1;
  Rasterizer().DrawMeshSimple(reinterpret_cast<CMeshSection*>(&section), 5);
  // The logged numbers are the primitive type (4, a triangle list), the start index 5 x 3 = 15 and
  // one triangle.
  EXPECT_EQ(Device().CountCalls("DrawIndexedPrimitive 4 15 1"), 1u) << "face 5 is the second of group 1";
  // Face 2 lies in group 0 while the section still names group 1, so the count stays at 1.
  Rasterizer().DrawMeshSimple(reinterpret_cast<CMeshSection*>(&section), 2);
  EXPECT_EQ(Draws(), 1u) << "a face of another group is not drawn";
}

}  // namespace

namespace {

// Comparing with NaN is false in both directions, which breaks the ordering a sort relies on, so
// such faces need a defined place.
TEST_F(MeshDrawingTest, DeferredFacesWithoutADepthDrawLast) {
  CTexture blended;
  blended.material = kMaterialBlendMode3;
  source->groupTextures[0] = source->groupTextures[1] = &blended;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Faces 0 and 2 have no depth and belong to group 0. Placed last they join face 3 in one run of
  // three; placed first they would form a run of their own and make five draws.
  source->faceDepth = {nan, 60, nan, 5, 70, 50, 40, 30};
  ASSERT_FALSE(Rasterizer().CreateMeshDeviceData(source->Instance()));
  BeginWithCamera();
  EXPECT_TRUE(Rasterizer().DrawMeshInstance(source->Instance(), 3));
  // Sorted: 70(g1) 60(g0) 50 40 30(g1) 5 NaN NaN(g0): four runs.
  const std::vector<NullDraw>& draws = Device().draws;
  ASSERT_EQ(draws.size(), 4u);
  // The runs add up to 1 + 1 + 3 + 3 = 8, so no face is lost or drawn twice.
  const uint32_t faces[4] = {1, 1, 3, 3};
  for (size_t d = 0; d < 4; ++d) EXPECT_EQ(draws[d].primitiveCount, faces[d]) << "run " << d;
}

}  // namespace
