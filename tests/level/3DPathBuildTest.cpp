/*
 * Builds C3DPath graphs from a handful of triangles and checks which nodes and edges come out.
 * AddFace enters each triangle twice, as geometry in the fake terrain service and as a polygon in
 * the octree, tied together by the face number. BuildFromPolygons then takes the octree and the
 * settings, and reaches the geometry through the globally installed service. That service must
 * therefore be in place before a build, and the polygons must stay alive as long as the octree
 * refers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/3DPath.h"
#include "platform/DebugSink.h"
#include "spatial/Octree.h"
#include "spatial/StaticCollisionPrimative.h"
#include "spatial/TerrainMeshServices.h"

namespace {

// The normal is stored as given and not worked out from the corners, so the corner order has no
// influence on it.
struct Face {
  TVector corners[3];
  TVector normal;
};

// Terrain faces of one pretend mesh instance, answered by face number.
class FakeTerrain : public CTerrainMeshServices {
 public:
  // Corners count as world coordinates already, so no transform is needed for the pretend mesh.
  bool UsesLocalAsWorld(const CMeshInstance&) override { return true; }
  void FreezeWorldGeometry(CMeshInstance&) override {}
  uint32_t GetFaceCount(const CMeshInstance&) override { return static_cast<uint32_t>(faces.size()); }
  bool GetFace(const CMeshInstance&, uint32_t face, TVector corners[3], TVector& normal) override {
    if (face >= faces.size()) return false;
    for (int i = 0; i < 3; ++i) corners[i] = faces[face].corners[i];
    normal = faces[face].normal;
    return true;
  }
  // A value of 16 in the top byte of the flags is what makes the builder skip a face as
  // unwalkable.
  bool GetFaceTexture(CMeshInstance&, uint32_t face, TerrainTexture& out) override {
    out.TextureFlags = face == unwalkableFace ? 16u << 24 : 0u;
    return true;
  }
  // From here on the answers are fixed and carry no data, except that GetActiveInstance hands back
  // the instance it was given.
  int32_t GetFirstFaceOfGroup(const CMeshInstance&, uint32_t) override { return -1; }
  bool HasGroupLightSlots(const CMeshInstance&) override { return false; }
  GroupLightList GetGroupLights(CMeshInstance&, uint32_t) override { return {}; }
  void SampleSurfaceColor(CMeshInstance&, uint32_t, float, float, uint8_t*) override {}
  CBoundedObject* FindSectionByFace(CMeshInstance&, uint32_t) override { return nullptr; }
  CMeshInstance* GetActiveInstance(CMeshInstance& instance) override { return &instance; }
  TBox GetWorldBounds(CMeshInstance&) override { return {}; }
  bool GetFirstMeshTexture(CMeshInstance&, TerrainTexture&) override { return false; }
  uint32_t GetChildCount(const CMeshInstance&) override { return 0; }
  CMeshInstance* GetChild(CMeshInstance&, uint32_t) override { return nullptr; }
  void AdoptTerrainPolygons(CMeshInstance&, std::unique_ptr<CTerrainPolygon[]>, uint32_t) override {}
  PatchLodState* GetPatchLodState(CMeshInstance&) override { return nullptr; }
  uint32_t GetPatchCount(PatchLodState&) override { return 0; }
  void AdoptTerrainPatches(PatchLodState&, std::unique_ptr<CTerrainPatch[]>, uint32_t) override {}
  bool GetPatchTexture(CMeshInstance&, uint32_t, TerrainTexture&) override { return false; }
  bool PatchMaterialHasAlpha(PatchLodState&, uint32_t) override { return false; }
  TBox GetPatchBounds(PatchLodState&, uint32_t) override { return {}; }
  CBoundedObject* FindPatchGroup(CMeshInstance&, uint32_t) override { return nullptr; }
  void TessellatePatch(PatchLodState&, uint32_t, std::vector<PatchVertex>&, std::vector<PatchTriangle>&) override {}
  TVector EvaluateWorldPoint(PatchLodState&, uint32_t, float, float) override { return {}; }
  uint16_t* GetPatchCacheSlot(PatchLodState&, uint32_t) override { return nullptr; }

  std::vector<Face> faces;
  // The default is a number no face reaches, so all faces are walkable until a test picks one.
  uint32_t unwalkableFace = 0xFFFFFFFFu;
};

class PathBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTerrainMeshServices(&terrain);
    TBox world(TVector(-50, -50, -50), TVector(50, 50, 50));
    octree.NewRoot(world);
  }
  void TearDown() override {
    // The octree holds plain pointers, and the polygons member is destroyed before the octree
    // member, so each polygon has to leave the tree first.
    for (auto& polygon : polygons) octree.RemoveObject(polygon.get());
    SetTerrainMeshServices(nullptr);
  }

  void AddFace(const TVector& a, const TVector& b, const TVector& c, const TVector& normal) {
    terrain.faces.push_back({{a, b, c}, normal});
    auto polygon = std::make_unique<CTerrainPolygon>();
    // Only an address to tell the mesh by; the fake service never reads through it.
    polygon->Mesh = reinterpret_cast<CMeshInstance*>(&meshStandIn);
    // Relies on the face having been pushed just above: the first face makes the size 1 and gets
    // number 0.
    polygon->FaceIndex = static_cast<int32_t>(terrain.faces.size() - 1);
    polygon->Bounds.FromTriangle(a, b, c);
    polygon->Flags |= 0x100004;
    octree.SetObjectEnabled(polygon.get(), false);
    // Moving the unique_ptr leaves the polygon at its address, so the octree's pointer stays valid
    // even when the vector grows.
    polygons.push_back(std::move(polygon));
  }

  // Two flat triangles sharing the diagonal of a 10 x 10 square.
  void AddFloor() {
    const TVector up(0, 0, 1);
    AddFace(TVector(0, 0, 0), TVector(10, 0, 0), TVector(10, 10, 0), up);
    AddFace(TVector(0, 0, 0), TVector(10, 10, 0), TVector(0, 10, 0), up);
  }

  FakeTerrain terrain;
  COctree octree;
  std::vector<std::unique_ptr<CTerrainPolygon>> polygons;
  int meshStandIn = 0;
};

TEST_F(PathBuildTest, JoinsSharedEdgeMidpointsThatSeeEachOther) {
  AddFloor();
  PathBuildSettings settings;
  settings.agentRadius = 0.5f;
  // Must exist before the build, since it can only collect lines written while it is alive.
  platform::DebugCapture capture;
  C3DPath path;
  path.BuildFromPolygons(octree, settings);
  EXPECT_TRUE(capture.Contains("Processing poly 1 out of 2.\n"));
  EXPECT_TRUE(capture.Contains("Graph Contains 2 nodes and 2 edges.\n"));
  ASSERT_EQ(path.NodeCount(), 2u);
  // Each lies in the middle of an edge, lifted by r / normal z + 0.1.
  for (uint32_t n = 0; n < 2; ++n) EXPECT_FLOAT_EQ(path.GetNode(n)->Position.z, 0.6f);
  EXPECT_STREQ(path.GetLabel(path.GetEdge(0)->Label), "");
}

TEST_F(PathBuildTest, WallsBlockTheSightAndUnwalkableSurfacesAreSkipped) {
  AddFloor();
  // An upright triangle across the floor at y = 2.5. It narrows towards the top but still spans x
  // from 0.5 to 9.5 at height 1.
  AddFace(TVector(0, 2.5f, 0), TVector(10, 2.5f, 0), TVector(5, 2.5f, 10), TVector(0, 1, 0));
  PathBuildSettings settings;
  C3DPath blocked;
  blocked.BuildFromPolygons(octree, settings);
  EXPECT_EQ(blocked.EdgeCount(), 0u);

  // Face 0 is the first floor triangle. The second build reuses the same octree and wall, so only
  // the settings and this mark differ.
  terrain.unwalkableFace = 0;
  settings.addCentroids = true;
  settings.sightBaseHeight = 1.0f;  // the unlifted centroid would otherwise see only the floor
  C3DPath centroidOnly;
  centroidOnly.BuildFromPolygons(octree, settings);
  // Only the second floor triangle is walkable: its own edge's midpoint and its centroid.
  ASSERT_EQ(centroidOnly.NodeCount(), 2u);
  // The second triangle has corners at x = 0, 10 and 0, so its centroid lies at 10/3. It stays on
  // the floor at z = 0, while edge points are lifted.
  EXPECT_FLOAT_EQ(centroidOnly.GetNode(1)->Position.x, 10.0f / 3.0f);
  EXPECT_FLOAT_EQ(centroidOnly.GetNode(1)->Position.z, 0.0f);
}

TEST_F(PathBuildTest, SubdivisionsBetweenZeroAndOneGiveNoEdgePoints) {
  AddFloor();
  PathBuildSettings settings;
  settings.edgeSubdivisions = 0.5f;
  C3DPath path;
  path.BuildFromPolygons(octree, settings);
  EXPECT_EQ(path.NodeCount(), 0u);

  // Two subdivisions cut an edge into three parts, so the points are 1/3 apart. The point looked
  // up below lies a third of the way along the shared diagonal.
  settings.edgeSubdivisions = 2.0f;
  C3DPath thirds;
  thirds.BuildFromPolygons(octree, settings);
  // Fractions 0, 1/3 and 2/3 of both edges of the first triangle.
  EXPECT_GT(thirds.NodeCount(), 2u);
  EXPECT_NE(thirds.FindNearestNode(TVector(10.0f / 3.0f, 10.0f / 3.0f, 0.6f), nullptr), kNoIndex);
}

TEST_F(PathBuildTest, GridSamplesLieOnTheTriangle) {
  // With steps of 1 the columns x = 0 to 4 hold 5, 4, 3, 2 and 1 points, 15 in all, counting those
  // on the slanted edge.
  AddFace(TVector(0, 0, 0), TVector(4, 0, 0), TVector(0, 4, 0), TVector(0, 0, 1));
  PathBuildSettings settings;
  settings.edgeSubdivisions = 0.5f;  // no edge points
  settings.sampleGrid = true;
  settings.gridStepX = 1.0f;
  settings.gridStepY = 1.0f;
  settings.sightBaseHeight = 1.0f;
  C3DPath path;
  path.BuildFromPolygons(octree, settings);
  // The lattice runs from 0 up to, not including, trunc(4 / 1) x 1 + 1 = 5 in
  // both axes; the points with x + y <= 4 hit the triangle: 15 of them.
  ASSERT_EQ(path.NodeCount(), 15u);
  for (uint32_t n = 0; n < path.NodeCount(); ++n) {
    const TVector& p = path.GetNode(n)->Position;
    EXPECT_LE(p.x + p.y, 4.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
  }
}

}  // namespace
