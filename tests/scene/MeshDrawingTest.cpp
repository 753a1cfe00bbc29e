#include <gtest/gtest.h>

#include "SceneFakes.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshLayer.h"
#include "mesh/MeshSectionTable.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"

namespace {
// One triangle facing the camera at distance x.
void MakeTriangle(MeshData& mesh, float x) {
  mesh.faceCount = 1;
  mesh.vertexCount = 3;
  mesh.faces = {MeshFace{{0, 1, 2}}};
  mesh.allPositions = {TVector(x, 1.0f, 0.0f), TVector(x, -1.0f, 0.0f), TVector(x, 0.0f, 1.0f)};
  FaceTextureRecord record{};
  record.textureSlot = kMeshNone;
  for (uint32_t c = 0; c < 3; ++c) record.corners[c] = CornerTexture{c, kMeshNone, {}};
  mesh.faceTextures = {record};
  mesh.uvs = {MeshUv{0, 0}, MeshUv{1, 0}, MeshUv{0, 1}};
  mesh.centre = TVector(x, 0.0f, 0.0f);
  mesh.radius = 1.0f;
  mesh.flags = 0x2;
}

class CDeviceRasterizer : public CRecordingRasterizer {
 public:
  bool CreateMeshDeviceData(CMeshInstance*) override { return !holdsMeshes; }
  bool DrawMeshInstance(CMeshInstance* instance, uint32_t) override {
    drawnInstances.push_back(instance);
    return true;
  }
  bool holdsMeshes = false;
  std::vector<CMeshInstance*> drawnInstances;
};

// The submissions of one software-path draw of the mesh.
std::vector<CRecordingRasterizer::Triangles> DrawOnce(MeshData& mesh) {
  CMeshInstance instance;
  instance.Init(&mesh, nullptr, nullptr);
  CDeviceRasterizer rasterizer;
  CRenderContext context;
  context.AttachRasterizer(&rasterizer, nullptr);
  context.BeginScene(nullptr, nullptr);
  context.DrawMesh(&instance);
  return rasterizer.draws;
}

struct MeshScene {
  CDeviceRasterizer rasterizer;
  CRenderContext context;
  MeshData mesh;
  CMeshInstance instance;
  MeshScene() {
    MakeTriangle(mesh, 10.0f);
    instance.Init(&mesh, nullptr, nullptr);
    context.AttachRasterizer(&rasterizer, nullptr);
    context.BeginScene(nullptr, nullptr);
  }
};
}  // namespace

TEST(MeshDrawingTest, SoftwarePathDrawsVisibleFaces) {
  MeshScene s;
  s.context.DrawMesh(&s.instance);
  ASSERT_EQ(s.rasterizer.draws.size(), 1u);
  EXPECT_EQ(s.rasterizer.draws[0].indices.size(), 3u);
  EXPECT_EQ(s.rasterizer.draws[0].vertices[1].u0, 1.0f);
}

TEST(MeshDrawingTest, HiddenOrTransparentInstancesDrawNothing) {
  MeshScene s;
  s.instance.SetAlpha(0.0f, false);
  s.context.DrawMesh(&s.instance);
  s.instance.SetAlpha(1.0f, false);
  s.instance.SetVisible(false, false);
  s.context.DrawMesh(&s.instance);
  EXPECT_TRUE(s.rasterizer.draws.empty());
}

TEST(MeshDrawingTest, TranslucentDeviceInstancesWaitForTheFlush) {
  MeshScene s;
  s.rasterizer.holdsMeshes = true;
  s.instance.SetAlpha(0.5f, false);
  s.context.DrawMesh(&s.instance);
  ASSERT_EQ(s.context.sortRecords.size(), 1u);
  EXPECT_EQ(s.context.sortRecords[0].kind, kSortMeshInstance);
  EXPECT_FLOAT_EQ(s.context.sortRecords[0].depth, 10.0f);
  EXPECT_TRUE(s.rasterizer.drawnInstances.empty());
  s.context.Flush();
  ASSERT_EQ(s.rasterizer.drawnInstances.size(), 1u);
  s.instance.SetAlpha(1.0f, false);
  s.context.DrawMesh(&s.instance);
  EXPECT_EQ(s.rasterizer.drawnInstances.size(), 2u);  // opaque: drawn at once
}

TEST(MeshDrawingTest, DeferredSoftwareFacesGoToTheBatch) {
  MeshScene s;
  s.context.SetDeferTranslucent(true);
  s.instance.SetAlpha(0.5f, false);
  s.context.DrawMesh(&s.instance);
  // Without a texture there is no blend mode to defer by: drawn at once.
  EXPECT_EQ(s.rasterizer.draws.size(), 1u);
  EXPECT_TRUE(s.context.sortRecords.empty());
}

TEST(MeshDrawingTest, AlternatingSectionTexturesSubmitSeparately) {
  MeshData mesh;
  MakeTriangle(mesh, 10.0f);
  mesh.faceCount = 3;
  mesh.faces = {MeshFace{{0, 1, 2}}, MeshFace{{0, 1, 2}}, MeshFace{{0, 1, 2}}};
  mesh.faceTextures = {mesh.faceTextures[0], mesh.faceTextures[0], mesh.faceTextures[0]};
  const uint32_t slots[3] = {0, 1, 0};
  for (int f = 0; f < 3; ++f) mesh.faceTextures[static_cast<size_t>(f)].textureSlot = slots[f];
  CTextureBitmap bitmap;
  uint8_t pixel[4] = {};
  bitmap.pixels = pixel;
  CTexture a, b;
  a.bitmap = b.bitmap = &bitmap;
  mesh.slotTextures = {&a, &b};
  mesh.sectionTable = std::make_unique<MeshSectionTable>();
  mesh.sectionTable->firstFace = {0, 1, 2, 3};
  const auto draws = DrawOnce(mesh);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].texture, &a);
  EXPECT_EQ(draws[1].texture, &b);
  EXPECT_EQ(draws[2].texture, &a);
  a.bitmap = b.bitmap = nullptr;
  bitmap.pixels = nullptr;
}

TEST(MeshDrawingTest, LightmappedFacesCarryTheirLightmapCoordinates) {
  MeshScene s;
  FaceLightmapRecord record;
  record.corners[0] = MeshUv{0.25f, 0.5f};
  record.corners[1] = MeshUv{0.75f, 0.125f};
  record.corners[2] = MeshUv{0.5f, 1.0f};
  s.instance.SetFaceLightmaps({record});
  s.context.DrawMesh(&s.instance);
  ASSERT_EQ(s.rasterizer.draws.size(), 1u);
  const auto& draw = s.rasterizer.draws[0];
  ASSERT_EQ(draw.indices.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    const TLVertex& v = draw.vertices[draw.indices[static_cast<size_t>(c)]];
    EXPECT_EQ(v.u1, record.corners[c].u) << "corner " << c;
    EXPECT_EQ(v.v1, record.corners[c].v) << "corner " << c;
  }
}

namespace {
// A strip of faces (k, k+1, k+2) in one section, then face 0 again in a
// second: the strip shares its vertices, the second section emits three more.
// uvIndex = vertex index, so each TL vertex's u0 names its vertex.
void MakeStripInTwoSections(MeshData& mesh, uint32_t stripFaces) {
  MakeTriangle(mesh, 10.0f);
  mesh.vertexCount = stripFaces + 2;
  mesh.faceCount = stripFaces + 1;
  mesh.allPositions.clear();
  mesh.uvs.clear();
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    const float y = static_cast<float>(v % 200) * 0.01f - 1.0f;
    mesh.allPositions.emplace_back(10.0f, y, static_cast<float>(v % 2));
    mesh.uvs.push_back(MeshUv{static_cast<float>(v), 0.0f});
  }
  const FaceTextureRecord untextured = mesh.faceTextures[0];
  mesh.faces.clear();
  mesh.faceTextures.clear();
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    const uint32_t first = f < stripFaces ? f : 0;
    MeshFace face{};
    FaceTextureRecord record = untextured;
    for (uint32_t c = 0; c < 3; ++c) {
      face.v[c] = static_cast<uint16_t>(first + c);
      record.corners[c].uvIndex = first + c;
    }
    mesh.faces.push_back(face);
    mesh.faceTextures.push_back(record);
  }
  mesh.sectionTable = std::make_unique<MeshSectionTable>();
  mesh.sectionTable->firstFace = {0, stripFaces, stripFaces + 1};
}
}  // namespace

TEST(MeshDrawingTest, SubmissionsStayWithinSixteenBitIndices) {
  constexpr uint32_t kLimit = CRenderContext::kMaxTLVerticesPerSubmission;
  struct Case {
    uint32_t tlVertices;
    size_t submissions;
  };
  for (const Case& test : {Case{kLimit, 1}, Case{kLimit + 1, 2}}) {
    MeshData mesh;
    MakeStripInTwoSections(mesh, test.tlVertices - 5);
    const auto draws = DrawOnce(mesh);
    ASSERT_EQ(draws.size(), test.submissions) << test.tlVertices;
    uint32_t face = 0;
    size_t vertices = 0;
    for (const auto& draw : draws) {
      ASSERT_LE(draw.vertices.size(), kLimit);
      vertices += draw.vertices.size();
      for (size_t t = 0; t < draw.indices.size() / 3; ++t, ++face) {
        for (size_t c = 0; c < 3; ++c) {
          ASSERT_EQ(draw.vertices[draw.indices[3 * t + c]].u0, static_cast<float>(mesh.faces[face].v[c]))
              << test.tlVertices << " face " << face << " corner " << c;
        }
      }
    }
    EXPECT_EQ(face, mesh.faceCount);
    EXPECT_GE(vertices, test.tlVertices);
  }
}

// A projected layer is drawn over its instance after the mesh: one more
// submission, its corners placed by their weights in the source face, with
// the records' texture coordinates and (at mix 1) their own colours.
TEST(MeshDrawingTest, ProjectedLayerDrawsOverItsInstance) {
  MeshScene s;
  CMeshLayer layer;
  layer.Bind(&s.instance, 0, nullptr, 1.0f, 1.0f);
  const float weights[3][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
  for (const auto& w : weights) layer.AddVertex(LayerVertex{w[0], w[1], w[0] * 2.0f, w[1], 0.0f, 0xFF112233u});
  layer.AddPolygon(LayerPolygon{0, 0, 3});
  s.context.DrawMesh(&s.instance);
  ASSERT_EQ(s.rasterizer.draws.size(), 2u);
  const CRecordingRasterizer::Triangles& drawn = s.rasterizer.draws[1];
  ASSERT_EQ(drawn.indices.size(), 3u);
  EXPECT_EQ(drawn.vertices[1].u0, 1.0f);
  EXPECT_EQ(drawn.vertices[0].diffuse, 0xFF112233u);
  // Halfway along the first edge lies between the mesh's first two corners.
  EXPECT_FLOAT_EQ(drawn.vertices[1].x, 0.5f * (s.rasterizer.draws[0].vertices[0].x + s.rasterizer.draws[0].vertices[1].x));
  layer.Bind(nullptr, 0, nullptr, 1.0f, 1.0f);
  s.context.DrawMesh(&s.instance);
  EXPECT_EQ(s.rasterizer.draws.size(), 3u) << "an unbound layer draws nothing";
}
