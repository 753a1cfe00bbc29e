#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SceneFakes.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshLayer.h"
#include "mesh/MeshNode.h"
#include "mesh/MeshSection.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/PatchLodState.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "support/PatchMesh.h"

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

namespace {
float g_drawTime = 0.0f;

// A device that reports its texture-cache frame and counts the textures the
// render context hands it for upload (one per detail request of a texture
// that has no device copy yet), and the level sections it draws.
class CCacheFrameRasterizer : public CDeviceRasterizer {
 public:
  uint32_t GetTextureCacheCounter() override { return counter; }
  bool UploadTexture(CTexture*) override {
    ++uploads;
    return true;
  }
  bool HasHardwareTnL() override { return true; }
  void DrawMeshPart(CMeshSection*, MeshSortRecord*) override { ++sectionDraws; }
  uint32_t counter = 7;
  int uploads = 0, sectionDraws = 0;
};

// The triangle with one texture, translucent by its blend mode when asked.
struct TexturedScene {
  CCacheFrameRasterizer rasterizer;
  CRenderContext context;
  MeshData mesh;
  CTextureBitmap bitmap;
  uint8_t pixel[4] = {};
  CTexture texture;
  CMeshInstance instance;
  explicit TexturedScene(bool onDevice, bool sorted = false) {
    MakeTriangle(mesh, 10.0f);
    mesh.faceTextures[0].textureSlot = 0;
    bitmap.pixels = pixel;
    texture.bitmap = &bitmap;
    if (sorted) texture.material |= kMaterialBlendMode3;
    mesh.slotTextures = {&texture};
    mesh.textureOwner = &mesh;
    instance.Init(&mesh, nullptr, nullptr);
    rasterizer.holdsMeshes = onDevice;
    context.AttachRasterizer(&rasterizer, nullptr);
    context.BeginScene(nullptr, nullptr);
  }
  ~TexturedScene() {
    texture.bitmap = nullptr;
    bitmap.pixels = nullptr;
  }
};

// A point light whose shadow rays the scripted index records.
struct LitScene : MeshScene {
  CEnvironmentContext environment;
  CScriptedHierarchy hierarchy;
  CPointLight light{TVector(1, 1, 1), TVector(10, 0, 20),
                    light_flags::kOn | light_flags::kShadows | light_flags::kExplicitExtents, 1000.0f, 1000.0f, 2};
  LitScene() {
    GetMeshInstanceHooks().worldTime = [] { return g_drawTime; };
    environment.lightManager->index = &hierarchy;
    environment.lightManager->AddLight(&light);
    context.SetEnvironment(&environment);
  }
  ~LitScene() { GetMeshInstanceHooks().worldTime = nullptr; }
};
}  // namespace

// Fixed lights are kept as they were chosen; static lights are shadowed only
// by the level's static geometry (query class 0x400).
TEST(MeshDrawingTest, LightChoiceFollowsTheInstanceControls) {
  struct Case {
    const char* name;
    bool fixed, staticLights;
    bool chosen;
    uint32_t rayMask;
  } cases[] = {
      {"chosen on every draw", false, false, true, 0xFFFFFFFFu},
      {"static lights", false, true, true, 0x400u},
      {"fixed", true, false, false, 0},
      {"fixed static lights", true, true, false, 0},
  };
  for (const Case& c : cases) {
    LitScene s;
    s.instance.SetLightsFixed(c.fixed);
    s.instance.SetStaticLights(c.staticLights);
    g_drawTime = 3.0f;
    s.context.DrawMesh(&s.instance);
    EXPECT_EQ(s.instance.GetLightingContext().stamp, c.chosen ? 3.0f : -1.0f) << c.name;
    EXPECT_EQ(s.instance.GetLightingContext().records.empty(), !c.chosen) << c.name;
    ASSERT_EQ(s.hierarchy.masks.empty(), !c.chosen) << c.name;
    for (uint32_t mask : s.hierarchy.masks) EXPECT_EQ(mask, c.rayMask) << c.name;
  }
}

namespace {
// The triangle with a coarser copy of itself as a second level of detail, so
// that its projected size is tested.
struct TwoLodScene {
  CDeviceRasterizer rasterizer;
  CRenderContext context;
  MeshData mesh;
  CMeshInstance instance;
  explicit TwoLodScene(bool onDevice) {
    MakeTriangle(mesh, 10.0f);
    auto coarse = std::make_unique<MeshData>();
    MakeTriangle(*coarse, 10.0f);
    coarse->flags = 0x1u;  // a level-of-detail copy, not an attachment
    coarse->owner = &mesh;
    MeshNode node;
    node.type = 1;
    const float threshold = 0.5f;
    node.SetData(&threshold, sizeof threshold);
    mesh.AddNode(node, false, kMeshNone);
    mesh.linkedMeshNodes.push_back(mesh.NodeCount() - 1);
    mesh.linkedMeshes.push_back(std::move(coarse));
    instance.Init(&mesh, nullptr, nullptr);
    rasterizer.holdsMeshes = onDevice;
    context.AttachRasterizer(&rasterizer, nullptr);
    context.BeginScene(nullptr, nullptr);
  }
  size_t Drawn() const { return rasterizer.holdsMeshes ? rasterizer.drawnInstances.size() : rasterizer.draws.size(); }
};
}  // namespace

// An instance is not drawn below its minimum projected size; at that size it
// is, on either path.
TEST(MeshDrawingTest, MinimumProjectedSizeHidesSmallerInstances) {
  TwoLodScene probe(false);
  ASSERT_EQ(probe.instance.GetLodCount(), 2);
  probe.context.DrawMesh(&probe.instance);
  ASSERT_EQ(probe.Drawn(), 1u);
  // The size before the level-of-detail scale.
  const float size = probe.context.lastProjectedSize / probe.context.lodScale;
  ASSERT_GT(size, 0.0f);
  struct Case {
    float minimum;
    bool drawn;
  } cases[] = {{0.0f, true}, {size, true}, {std::nextafter(size, 1e9f), false}};
  for (bool onDevice : {false, true}) {
    for (const Case& c : cases) {
      TwoLodScene s(onDevice);
      s.instance.SetMinProjectedSize(c.minimum);
      s.context.DrawMesh(&s.instance);
      EXPECT_EQ(s.Drawn(), c.drawn ? 1u : 0u) << "minimum " << c.minimum << (onDevice ? " device" : " software");
    }
  }
}

// A translucent instance goes to the depth-sorted batch unless it is never
// deferred: then it is drawn at once, on either path.
TEST(MeshDrawingTest, NeverDeferredTranslucentInstancesDrawAtOnce) {
  for (bool onDevice : {false, true}) {
    for (bool never : {false, true}) {
      TexturedScene s(onDevice, true);
      s.context.SetDeferTranslucent(true);
      s.instance.SetAlpha(0.5f, false);
      s.instance.SetNeverDefer(never);
      s.context.DrawMesh(&s.instance);
      const size_t drawn = onDevice ? s.rasterizer.drawnInstances.size() : s.rasterizer.draws.size();
      const char* path = onDevice ? "device" : "software";
      EXPECT_EQ(drawn, never ? 1u : 0u) << path << " never " << never;
      EXPECT_EQ(s.context.sortRecords.empty(), never) << path << " never " << never;
    }
  }
}

// Texture detail is asked for once per texture-cache frame, however often
// the instance is drawn in it (another pass, another view).
TEST(MeshDrawingTest, TextureDetailIsAskedForOncePerCacheFrame) {
  for (bool onDevice : {false, true}) {
    TexturedScene s(onDevice);
    const char* path = onDevice ? "device" : "software";
    s.context.DrawMesh(&s.instance);
    EXPECT_EQ(s.rasterizer.uploads, 1) << path;
    s.context.DrawMesh(&s.instance);
    EXPECT_EQ(s.rasterizer.uploads, 1) << path << ": same cache frame";
    s.rasterizer.counter = 8;
    s.context.DrawMesh(&s.instance);
    EXPECT_EQ(s.rasterizer.uploads, 2) << path << ": next cache frame";
  }
}

// An instance filed as level sections asks for detail per section, from each
// section's own box; a section drawn alone asks once per cache frame too.
TEST(MeshDrawingTest, SectionedInstancesAskForDetailPerSection) {
  TexturedScene s(true);
  CMeshSection near, far;
  for (CMeshSection* section : {&near, &far}) section->Mesh = &s.instance;
  near.Bounds = TBox(TVector(9, -1, -1), TVector(11, 1, 1));
  far.Bounds = TBox(TVector(99, -1, -1), TVector(101, 1, 1));
  s.instance.GetSectionLists().sections = {&near, &far};
  s.context.DrawMesh(&s.instance);
  EXPECT_EQ(s.rasterizer.uploads, 2) << "one request per section";
  for (int draw = 0; draw < 2; ++draw) s.context.DrawSection(&near);
  EXPECT_EQ(s.rasterizer.uploads, 3) << "a section asks once per cache frame";
  EXPECT_EQ(s.rasterizer.sectionDraws, 2);
  s.rasterizer.counter = 8;
  s.context.DrawSection(&near);
  EXPECT_EQ(s.rasterizer.uploads, 4);
  s.instance.GetSectionLists().sections.clear();
}

// A level section drawn by the device brings its instance's curved-surface
// detail up to the camera: close up, the patch's own level replaces the
// starting one. The camera stands far from where the patch state last saw
// it, so the level is worked out afresh.
TEST(MeshDrawingTest, SectionDrawUpdatesPatchDetail) {
  std::unique_ptr<MeshData> mesh = patch_mesh::BowedPatchMesh();
  ASSERT_NE(mesh, nullptr);
  CMeshInstance patched;
  COrientation place;
  place.SetIdentity();
  place.position = TVector(-96.0f, 0.0f, 0.0f);
  patched.Init(mesh.get(), &place, nullptr);
  PatchLodState* state = patched.GetPatchLodState();
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->GetLods()[0].level, 3);
  CCacheFrameRasterizer rasterizer;
  CRenderContext context;
  context.AttachRasterizer(&rasterizer, nullptr);
  TCamera camera;
  camera.frame.position = TVector(-100.0f, 0.0f, 0.0f);
  context.SetCamera(&camera, nullptr);
  context.BeginScene(nullptr, nullptr);
  CMeshSection section;
  section.Mesh = &patched;
  context.DrawSection(&section);
  EXPECT_EQ(rasterizer.sectionDraws, 1);
  EXPECT_EQ(state->GetLods()[0].level, 1);
}
