/*
 * Drives a CReflectionManager through fakes that count what it asks for, so the tests compare
 * numbers and names instead of pictures. ReflectionScene joins the manager to a rasterizer that
 * numbers cube maps and counts drawn faces, an environment that counts sky and level passes, and
 * an octree that returns a scripted list. A test places reflectors or refractors, calls
 * CreateMapTextures where it wants cube maps, runs Update and reads the counters. State also flows
 * the other way: setting a map's state back to 1 makes the next Update draw it again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SceneFakes.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "render/Texture.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "spatial/SpatialServices.h"

namespace {
// Cube maps and targets by custom index: a new map is "not loaded" until its
// sixth face was drawn.
class CCubeRasterizer : public CRecordingRasterizer {
 public:
  int CreateCustomTexture(CBitmapBase*, uint32_t, uint32_t, uint32_t, uint32_t, bool, bool, bool, bool) override {
    states[next] = 1;
    return next++;
  }
  // An index that was never created reports 2, which keeps it apart from a new map (1) and a
  // finished one (0).
  uint32_t GetCustomTextureState(int index) override {
    auto it = states.find(index);
    return it == states.end() ? 2u : it->second;
  }
  // The texture pointer tells the two kinds of target apart: a texture adds to textureTargets, a
  // null texture with a face number adds one cube face to that index. A null texture with a
  // negative face changes no counter. The map turns loaded as soon as face 5 arrives, whatever was
  // drawn before it.
  bool SetRenderTarget(CTexture* texture, int index, int face, bool) override {
    if (texture != nullptr) ++textureTargets;
    if (texture == nullptr && face >= 0) {
      ++faces[index];
      if (face == 5) states[index] = 0;
    }
    return true;
  }
  // Joins the file name and the map index, so that a test can check that the two agree.
  void SaveCustomTexture(int index, const char* name) override {
    saved.push_back(std::string(name) + " of " + std::to_string(index));
  }
  void SaveTextureToTGA(CBitmapBase*, const char* name) override { saved.push_back(name); }
  std::map<int, uint32_t> states;
  std::map<int, int> faces;
  int textureTargets = 0;
  int next = 0;
  std::vector<std::string> saved;
};

// The keys held while engine debugging is on.
std::set<int> g_heldKeys;
bool IsHeld(int key) { return g_heldKeys.count(key) != 0; }

class CSkyEnvironment : public CEnvironmentContext {
 public:
  bool HasSkyMesh() const override { return sky; }
  // Reads record[6], so the caller has to pass at least seven floats.
  void RenderSky(CRenderContext&, const float* record) override {
    ++skyPasses;
    lastSkyTail = record[6];
  }
  void DrawLevelMeshes(CRenderContext&) override { ++levelPasses; }
  bool sky = false;
  int skyPasses = 0;
  int levelPasses = 0;
  float lastSkyTail = 0.0f;
};

class CDrawnObject : public CBoundedObject {
 public:
  void RenderVisible(CRenderContext&) override { ++draws; }
  int draws = 0;
};

class CRegionHierarchy : public CScriptedHierarchy {
 public:
  // The box and the masks are ignored: the answer is whatever the test put in objects, and it
  // replaces the previous content of the list.
  void QueryRegion(const TBox&, BoundedObjectList* list, uint32_t, uint32_t) override {
    ++regionQueries;
    *list = objects;
  }
  BoundedObjectList objects;
  int regionQueries = 0;
};

void MakeVolumeMesh(MeshData& mesh) {
  mesh.radius = 1.0f;
  MeshNode node;
  node.type = kNodeBoxVolume;
  const float limits[6] = {-1, -1, -1, 1, 1, 1};
  node.SetData(limits, sizeof limits);
  mesh.nodes.push_back(node);
}

// Members are destroyed in reverse order, so the manager goes before the instances it was given,
// and those go before the mesh they share. The destructor frees the frustum built in the
// constructor while the context still exists.
struct ReflectionScene {
  CCubeRasterizer rasterizer;
  CRenderContext context;
  CSkyEnvironment environment;
  CRegionHierarchy octree;
  MeshData mesh;
  // Held by pointer, so the addresses given to the manager stay valid when the vector grows.
  std::vector<std::unique_ptr<CMeshInstance>> instances;
  CReflectionManager manager;
  ReflectionScene() {
    MakeVolumeMesh(mesh);
    context.AttachRasterizer(&rasterizer, &environment);
    TCamera camera;
    camera.frame.SetIdentity();
    context.SetCamera(&camera, nullptr);
    context.currentCamera->BuildFrustum(false);
    manager.Init(&context, &octree, nullptr);
  }
  ~ReflectionScene() { context.currentCamera->FreeFrustum(); }
  CMeshInstance* Place(const TVector& at) {
    COrientation frame;
    frame.SetIdentity();
    frame.position = at;
    instances.push_back(std::make_unique<CMeshInstance>());
    instances.back()->Init(&mesh, &frame, nullptr);
    return instances.back().get();
  }
  int AddReflector(const TVector& at) { return manager.AddReflectiveInstance(Place(at), 0); }
};
}  // namespace

// CreateMapTextures is not called here, so both the environment map (index -1) and a reflector
// have no texture, and Update draws no face.
TEST(ReflectionTest, WithoutMapsEveryIndexIsNone) {
  ReflectionScene s;
  const int reflector = s.AddReflector(TVector(10, 0, 0));
  EXPECT_EQ(s.manager.GetMapTextureIndex(-1), -1);
  EXPECT_EQ(s.manager.GetMapTextureIndex(reflector), -1);
  s.manager.Update(true);
  EXPECT_EQ(s.manager.GetMapTextureIndex(reflector), -1);
  EXPECT_TRUE(s.rasterizer.faces.empty());
}

// Of the eight maps created, slot 0 is the environment map and has no owner, which leaves slots 1
// to 7. Reflectors 0 to 6 take them in the order they were added; reflectors 7 and 8 get slot -1
// and no map.
TEST(ReflectionTest, NineReflectorsShareSevenMaps) {
  ReflectionScene s;
  for (int i = 0; i < 9; ++i) s.AddReflector(TVector(10.0f + static_cast<float>(i), 0, 0));
  s.manager.CreateMapTextures(8);
  EXPECT_EQ(s.manager.GetMapTextureIndex(-1), s.manager.GetEnvironmentMapIndex());
  s.manager.Update(true);
  for (int i = 0; i < 9; ++i) {
    const int slot = s.manager.GetReflectors()[static_cast<size_t>(i)].slot;
    EXPECT_EQ(slot, i < 7 ? i + 1 : -1) << i;
    if (slot > 0) {
      EXPECT_EQ(s.rasterizer.faces[s.manager.GetMapTextureIndex(i)], 6) << i;
      EXPECT_FLOAT_EQ(s.manager.GetReflectors()[static_cast<size_t>(i)].position.x, 10.0f + static_cast<float>(i));
    }
  }
  EXPECT_EQ(s.manager.GetSlots()[0].owner, -1);
}

// Each full render adds six faces, so the counts show who was drawn. The seen map goes 6, still 6
// after a second update, 12 after the invalidation and 18 after the loss. The one behind the
// camera first gets its six in the refresh and is untouched by the loss of the other map.
TEST(ReflectionTest, MapsRenderOnceUntilInvalidatedOrLost) {
  ReflectionScene s;
  const int seen = s.AddReflector(TVector(10, 0, 0));
  const int behind = s.AddReflector(TVector(-10, 0, 0));
  s.manager.CreateMapTextures(8);
  s.manager.Update(true);
  s.manager.Update(true);
  const int seenMap = s.manager.GetMapTextureIndex(seen);
  EXPECT_EQ(s.rasterizer.faces[seenMap], 6);
  EXPECT_EQ(s.manager.GetMapTextureIndex(behind), -1);  // not visible: no slot yet
  s.manager.InvalidateMaps();
  s.manager.Update(false);  // the refresh renders every reflector, seen or not
  EXPECT_EQ(s.rasterizer.faces[seenMap], 12);
  const int behindMap = s.manager.GetMapTextureIndex(behind);
  ASSERT_GT(behindMap, 0);
  EXPECT_EQ(s.rasterizer.faces[behindMap], 6);
  s.rasterizer.states[seenMap] = 1;  // device lost
  s.manager.Update(true);
  EXPECT_EQ(s.rasterizer.faces[seenMap], 18);
  EXPECT_EQ(s.rasterizer.faces[behindMap], 6);
}

// Three updates give six faces and six sky passes, one pass per face of a single render. Resetting
// the state to 1 brings six more faces.
TEST(ReflectionTest, SkyEnvironmentMapRendersOnceAndAfterLoss) {
  ReflectionScene s;
  s.environment.sky = true;
  s.manager.CreateMapTextures(8);
  const int env = s.manager.GetEnvironmentMapIndex();
  for (int i = 0; i < 3; ++i) s.manager.Update(true);
  EXPECT_EQ(s.rasterizer.faces[env], 6);
  EXPECT_EQ(s.environment.skyPasses, 6);
  EXPECT_FLOAT_EQ(s.environment.lastSkyTail, 0.95f);
  s.rasterizer.states[env] = 1;
  s.manager.Update(true);
  EXPECT_EQ(s.rasterizer.faces[env], 12);
}

// The refraction texture exists as soon as a refractor is added, without CreateMapTextures. Unlike
// a cube map it is drawn on every update: two updates give two texture targets, two level passes
// and two draws of the object.
TEST(ReflectionTest, RefractionDrawsTheObjectsAroundVisibleRefractors) {
  ReflectionScene s;
  CDrawnObject plain;
  CDrawnObject refractive;
  s.octree.objects = {&plain};
  s.manager.AddRefractiveInstance(s.Place(TVector(10, 0, 0)), 0);
  ASSERT_NE(s.manager.GetRefractionTexture(), nullptr);
  EXPECT_STREQ(s.manager.GetRefractionTexture()->name, "Refraction Texture");
  s.manager.Update(true);
  s.manager.Update(true);
  EXPECT_EQ(plain.draws, 2);
  EXPECT_EQ(s.octree.regionQueries, 1);  // the list is found once
  EXPECT_EQ(s.rasterizer.textureTargets, 2);
  EXPECT_EQ(s.environment.levelPasses, 2);
}

// Axis 0 of the frame is the view direction and axis 2 is up. Faces 2 and 3 look along y itself,
// so they take their up vector from z. Face 6 lies outside the range 0 to 5 and gives zero axes.
TEST(ReflectionTest, CubeFacesLookAlongTheAxes) {
  struct Case {
    int face;
    TVector forward, up;
  };
  const std::vector<Case> cases = {{0, {1, 0, 0}, {0, 1, 0}},  {1, {-1, 0, 0}, {0, 1, 0}}, {2, {0, 1, 0}, {0, 0, -1}},
                                   {3, {0, -1, 0}, {0, 0, 1}}, {4, {0, 0, 1}, {0, 1, 0}},  {5, {0, 0, -1}, {0, 1, 0}},
                                   {6, {0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    const COrientation frame = CReflectionManager::CubeFaceOrientation(c.face);
    const TVector f = frame.GetAxis(0), u = frame.GetAxis(2);
    EXPECT_TRUE(f.x == c.forward.x && f.y == c.forward.y && f.z == c.forward.z) << c.face;
    EXPECT_TRUE(u.x == c.up.x && u.y == c.up.y && u.z == c.up.z) << c.face;
  }
}

// The point (0, 0, 10) is the hard case: there the direction from the centre is parallel to z, and
// a cross product of the two would be zero.
TEST(ReflectionTest, LightBlobsFaceTheCentreEvenStraightUp) {
  for (const TVector& point : {TVector(10, 0, 0), TVector(0, 0, 10), TVector(3, -7, 2)}) {
    TVector corners[4];
    CReflectionManager::BlobCorners(TVector(), point, 2.0f, corners);
    // The cross product of two edges is zero if the corners collapse onto a line. It is not
    // normalised, so the tolerance below grows with the size of the square.
    TVector e1 = corners[1] - corners[0], e2 = corners[2] - corners[0], n;
    e1.Cross(e2, n);
    EXPECT_GT(n.Dot(n), 0.0f);                      // not degenerate
    EXPECT_NEAR(n.Dot(corners[1] - point), 0.0f, 1e-3f);  // a flat square around the point
  }
}

// While engine debugging is on, Shift, Ctrl and R render the maps anew on
// every update; Ctrl, Shift and O save each map rendered; T saves the
// refraction texture.
TEST(ReflectionTest, DebugKeysRenderMapsAnewAndSaveThem) {
  constexpr int kShift = 0x10, kCtrl = 0x11;
  const struct {
    std::set<int> keys;
    int faces;  // of the reflector's map after two updates
    bool savesMap;
    bool savesRefraction;
  } cases[] = {{{}, 6, false, false},
               {{kShift, kCtrl, 'R'}, 12, false, false},
               {{kShift, 'R'}, 6, false, false},
               {{kShift, kCtrl, 'O'}, 6, true, false},
               {{'T'}, 6, false, true}};
  SetSpatialDebugKeyHook(IsHeld);
  for (const auto& c : cases) {
    g_heldKeys = c.keys;
    ReflectionScene s;
    CDrawnObject around;
    s.octree.objects = {&around};
    const int reflector = s.AddReflector(TVector(10, 0, 0));
    s.manager.AddRefractiveInstance(s.Place(TVector(10, 0, 0)), 0);
    s.manager.CreateMapTextures(8);
    s.manager.Update(true);
    s.manager.Update(true);
    const int map = s.manager.GetMapTextureIndex(reflector);
    EXPECT_EQ(s.rasterizer.faces[map], c.faces) << c.keys.size() << " keys";
    // The map's index appears in the file name and again as the index passed to the rasterizer.
    const std::string mapFile = "envmap" + std::to_string(map) + " of " + std::to_string(map);
    std::vector<std::string> expected;
    for (int update = 0; update < 2; ++update) {
      if (c.savesRefraction) expected.push_back("Refraction.tga");
      // Without R the map is rendered by the first update only, so it is saved once, while the
      // refraction texture is saved by both updates.
      if (c.savesMap && update == 0) expected.push_back(mapFile);
    }
    EXPECT_EQ(s.rasterizer.saved, expected) << c.keys.size() << " keys";
  }
  // The hook and the key set outlive the test, so both are cleared to keep held keys out of later
  // tests.
  SetSpatialDebugKeyHook(nullptr);
  g_heldKeys.clear();
}
