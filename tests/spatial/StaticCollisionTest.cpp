/*
 * Tests how a mesh's faces and patches become static collision objects and how those objects
 * answer rays, hits and render requests. The fixture describes a mesh in plain data,
 * CreateTerrainCollision builds the objects from it through the registered fake services, and the
 * mesh then owns them. Since the objects go back to the services when queried, a test can change
 * the fake mesh after building and see the answer change.
 */
#include <gtest/gtest.h>

#include "platform/DebugSink.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"
#include "spatial/SphereTree.h"
#include "spatial/SurfaceMaterial.h"
#include "tests/spatial/TerrainFakes.h"

using namespace terrain_fakes;

namespace {

// A right triangle in the plane z = 0 with its square corner at (x, y), legs of length 1, and
// facing up.
FakeFace Face(float x, float y, int texture = -1) {
  FakeFace face;
  face.corners[0] = TVector(x, y, 0);
  face.corners[1] = TVector(x + 1, y, 0);
  face.corners[2] = TVector(x, y + 1, 0);
  face.normal = TVector(0, 0, 1);
  face.texture = texture;
  return face;
}

// The surface index goes in the top byte of the flags, so it must fit in 8 bits and the extra
// flags must stay below bit 24.
TerrainTexture Texture(uint32_t surface, uint32_t extraFlags = 0) {
  TerrainTexture texture;
  texture.TextureFlags = (surface << 24) | extraFlags;
  return texture;
}

class RecordingOwner : public CCollisionObject {
 public:
  bool OnCollision(CollisionInfo*, const HitRecord&) override {
    ++calls;
    return true;
  }
  int calls = 0;
};

// Member order matters: members are destroyed in reverse, so the mesh and the polygons it owns are
// gone before the services they call are unregistered.
struct StaticCollisionTest : ::testing::Test {
  FakeTerrainServices services;
  FakeMesh mesh;
  BoundedObjectList list;

  CTerrainPolygon& Polygon(uint32_t face) { return mesh.adopted[face]; }
  void Build(CBoundedObject* owner = nullptr, bool flag400 = false) {
    CreateTerrainCollision(nullptr, AsInstance(mesh), &list, 7, owner, false, flag400);
  }
};

// The ray meets a face at z = 0 from its front side, halfway along its length.
RayInfo DownRay(float x, float y) { return RayInfo(TVector(x, y, 1.0f), TVector(x, y, -1.0f)); }

}  // namespace

TEST_F(StaticCollisionTest, BuildsOnePolygonPerFaceAndSkipsDegenerateOnes) {
  FakeMesh child;
  child.faces = {Face(5, 5)};
  mesh.faces = {Face(0, 0), Face(1, 0), Face(2, 0)};
  // A zero normal marks the face as degenerate.
  mesh.faces[1].normal = TVector(0, 0, 0);
  mesh.children = {&child, nullptr};
  platform::DebugCapture capture;
  Build(nullptr, true);
  EXPECT_TRUE(capture.Contains("Degenerate Polygon at Face 1\n"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], &Polygon(0));
  // The list has no entry for face 1, but the adopted array keeps its slot, so the array can still
  // be indexed by face number. The unused slot reports a face index of -1.
  EXPECT_EQ(list[1], &Polygon(2));
  // Child meshes are built in the same call and adopt their own polygons, while null children are
  // passed over.
  EXPECT_EQ(list[2], &child.adopted[0]);
  EXPECT_EQ(mesh.adoptedCount, 3u);
  EXPECT_EQ(mesh.frozen, 1);
  EXPECT_EQ(Polygon(1).GetFaceIndex(), -1);
  const CTerrainPolygon& polygon = Polygon(2);
  EXPECT_EQ(polygon.GetFaceIndex(), 2);
  EXPECT_TRUE(polygon.HasFlags(static_flags::kFiledFlags | bounded_flags::kQuery400 | static_flags::kTerrainPolygon |
                               static_flags::kStaticGeometry | collision_flags::kCollidable |
                               collision_flags::kSolid));
  EXPECT_FLOAT_EQ(polygon.Bounds.max.x, 3.0f);
  EXPECT_FLOAT_EQ(polygon.Bounds.max.y, 1.0f);
}

TEST_F(StaticCollisionTest, SurfaceAndFlagsFollowTheFaceTexture) {
  mesh.textures = {Texture(12), Texture(200), Texture(kSurfaceWater), Texture(3, 0x1000)};
  mesh.textures[0].SmallestMipAlpha = 100;
  mesh.faces = {Face(0, 0, 0), Face(1, 0, 1), Face(2, 0, 2), Face(3, 0, 3), Face(4, 0)};
  Build();
  auto surface = [&](uint32_t f) { return static_cast<StaticCollisionInfo*>(Polygon(f).GetCollisionInfo(nullptr))->Surface; };
  EXPECT_EQ(surface(0), &GetSurface(12));
  // The surface byte of 200 ends up as surface 0, the same result as for a face without a texture.
  EXPECT_EQ(surface(1), &GetSurface(0));
  EXPECT_EQ(surface(4), &GetSurface(0));
  // A see-through smallest mip level makes the face count as not opaque.
  EXPECT_FALSE(Polygon(0).HasFlags(bounded_flags::kQuery1000));
  EXPECT_TRUE(Polygon(4).HasFlags(bounded_flags::kQuery1000));
  EXPECT_TRUE(Polygon(2).HasFlags(static_flags::kLiquid));
  EXPECT_FALSE(Polygon(1).HasFlags(static_flags::kLiquid));
  // The texture flag 0x1000 takes away the face's ability to collide.
  EXPECT_FALSE(Polygon(3).HasFlags(collision_flags::kCollidable));
  EXPECT_TRUE(Polygon(1).HasFlags(static_flags::kSolidFace));
  EXPECT_FALSE(Polygon(4).HasFlags(static_flags::kSolidFace));
}

TEST_F(StaticCollisionTest, AlphaTestedRaysHitOnlyWhereAlphaIsAboveSixtyFour) {
  mesh.textures = {Texture(0)};
  mesh.faces = {Face(0, 0, 0), Face(2, 0)};
  Build();
  struct Case {
    uint8_t alpha;
    uint32_t face;
    bool hit;
  };
  for (const Case& c : {Case{200, 0, true}, Case{65, 0, true}, Case{64, 0, false}, Case{0, 1, true}}) {
    mesh.colour[3] = c.alpha;
    // The faces start at x = 0 and x = 2, so twice the face number plus 0.25 lands inside the
    // right one.
    RayInfo ray = DownRay(static_cast<float>(c.face) * 2.0f + 0.25f, 0.25f);
    // This flag asks for the alpha test. Face 1 has no texture and is hit even at alpha 0.
    ray.Flags |= 0x80;
    EXPECT_EQ(Polygon(c.face).TestIntersection(ray), c.hit) << int(c.alpha) << " face " << c.face;
  }
  RayInfo sample = DownRay(0.25f, 0.25f);
  sample.Flags |= 0x400;
  // Alpha is still 0 from the last case, yet this ray hits because it asks for the surface colour
  // and not for the alpha test.
  ASSERT_TRUE(Polygon(0).TestIntersection(sample));
  EXPECT_EQ(sample.Hit.SurfaceBytes[0], 10);
  mesh.active = false;
  RayInfo inactive = DownRay(0.25f, 0.25f);
  // Without an active instance of the mesh even a plain ray misses.
  EXPECT_FALSE(Polygon(0).TestIntersection(inactive));
}

TEST_F(StaticCollisionTest, OneSidedFacesOnlyStopRaysFromTheFront) {
  mesh.faces = {Face(0, 0)};
  Build();
  RayInfo up(TVector(0.25f, 0.25f, -1.0f), TVector(0.25f, 0.25f, 1.0f));
  EXPECT_FALSE(Polygon(0).TestIntersection(up));
  RayInfo twoSided = up;
  // This flag lets the ray hit the back of a face as well.
  twoSided.Flags |= 0x800;
  EXPECT_TRUE(Polygon(0).TestIntersection(twoSided));
}

TEST_F(StaticCollisionTest, CollisionReportsReachOnlyACollidableOwner) {
  mesh.faces = {Face(0, 0)};
  RecordingOwner owner;
  Build(&owner);
  HitRecord hit;
  EXPECT_TRUE(Polygon(0).OnCollision(nullptr, hit));
  EXPECT_EQ(owner.calls, 1);
  EXPECT_TRUE(Polygon(0).HasFlags(static_flags::kHasOwner | static_flags::kOwnedPolygon));
  owner.Flags &= ~collision_flags::kCollidable;
  // The owner's flag is read when the hit is reported, not when the polygon is built, so clearing
  // it afterwards stops the call.
  EXPECT_FALSE(Polygon(0).OnCollision(nullptr, hit));
  EXPECT_EQ(owner.calls, 1);
  CTerrainPolygon lonely;
  EXPECT_FALSE(lonely.OnCollision(nullptr, hit));
}

TEST_F(StaticCollisionTest, PartialRenderQueuesEachFaceOncePerGroupMember) {
  mesh.faces = {Face(0, 0), Face(1, 0)};
  mesh.faces[0].group = 0;
  mesh.faces[1].group = 0;
  mesh.groupFirstFace = {0};
  mesh.groupCounts = {0};
  // The group's list has room for one face; 77 is a marker that shows whether the slot has been
  // written.
  mesh.groupFaces = {std::vector<uint32_t>(1, 77)};
  Build();
  platform::DebugCapture capture;
  alignas(16) char storage[16] = {};
  CRenderContext& context = *reinterpret_cast<CRenderContext*>(storage);
  Polygon(1).RenderVisible(context);
  EXPECT_TRUE(capture.Contains("Error! Trying to partial render a non-partial render mesh!\n"));
  mesh.groupLights = true;
  Polygon(1).RenderVisible(context);
  EXPECT_EQ(mesh.groupCounts[0], 1u);
  EXPECT_EQ(mesh.groupFaces[0][0], 1u);
  // Face 0 shares the group whose single slot face 1 has taken, so it is turned away with a
  // message and the slot still holds 1.
  Polygon(0).RenderVisible(context);
  EXPECT_TRUE(capture.Contains("Error - Adding active face twice in partial render!\n"));
  EXPECT_EQ(mesh.groupFaces[0][0], 1u);
}

TEST_F(StaticCollisionTest, PatchesBecomeTerrainPatchesThatHitThroughTheirTree) {
  mesh.patchState = std::make_unique<FakePatchState>();
  mesh.patchState->mesh = &mesh;
  FakePatch patch;
  patch.grid = 3;
  patch.z = 2.0f;
  mesh.patchState->patches = {patch};
  Build();
  ASSERT_EQ(list.size(), 1u);
  CTerrainPatch& terrainPatch = mesh.patchState->adopted[0];
  EXPECT_TRUE(terrainPatch.HasFlags(static_flags::kPatch | static_flags::kFiledFlags));
  RayInfo ray(TVector(0.5f, 0.5f, 3.0f), TVector(0.5f, 0.5f, 1.0f));
  ASSERT_TRUE(terrainPatch.TestIntersection(ray));
  // The patch lies flat at z = 2, halfway between the ray's ends at 3 and 1.
  EXPECT_FLOAT_EQ(ray.Hit.HitFraction, 0.5f);
}

TEST_F(StaticCollisionTest, StaticObstacleAnswersWithItsWorldSpheres) {
  SphereTreeNode spheres;
  spheres.AllocateChildren(2);
  spheres.GetChild(0)->SetSphere(0, 0, 0, 1.0f);
  spheres.GetChild(1)->SetSphere(4, 0, 0, 1.0f);
  spheres.FitToChildren();
  COrientation frame;
  frame.position = TVector(0, 10, 0);
  mesh.textures = {Texture(11)};
  mesh.worldBounds = TBox(TVector(0, 9.5f, 0), TVector(6, 10, 0));
  CStaticObstacle obstacle;
  obstacle.Init(spheres, frame, AsInstance(mesh), nullptr);
  EXPECT_EQ(obstacle.Info.Surface, &GetSurface(11));
  // The bounds join two sources: the largest x, 6, comes from the mesh's box, and the smallest y,
  // 9, from a sphere of radius 1 centred at y = 10.
  EXPECT_FLOAT_EQ(obstacle.Bounds.max.x, 6.0f);
  EXPECT_FLOAT_EQ(obstacle.Bounds.min.y, 9.0f);
  RayInfo ray(TVector(4, 10, 5), TVector(4, 10, -5));
  ASSERT_TRUE(obstacle.TestIntersection(ray));
  EXPECT_NEAR(ray.Hit.HitPoint.z, 1.0f, 1e-4f);
  // The spheres cover x from -1 to 1 and from 3 to 5, so a ray at x = 2 passes between them,
  // although it lies inside the bounds.
  RayInfo miss(TVector(2, 10, 5), TVector(2, 10, -5));
  EXPECT_FALSE(obstacle.TestIntersection(miss));
  EXPECT_EQ(obstacle.Mesh, AsInstance(mesh));
}

TEST_F(StaticCollisionTest, PolygonsAreFiledHiddenInTheHierarchy) {
  mesh.faces = {Face(0, 0), Face(4, 4)};
  COctree octree;
  octree.NewRoot(TBox(TVector(-8, -8, -8), TVector(8, 8, 8)));
  CreateTerrainCollision(&octree, AsInstance(mesh), nullptr, 7, nullptr, true, false);
  for (uint32_t f = 0; f < 2; ++f) {
    EXPECT_TRUE(Polygon(f).HasFlags(bounded_flags::kHidden)) << f;
    EXPECT_FALSE(Polygon(f).HasFlags(bounded_flags::kQuery400)) << f;
  }
  BoundedObjectList found;
  // The box from 3 to 6 covers the face at (4, 4) and misses the one at (0, 0). The query finds
  // the polygon despite its hidden flag.
  octree.QueryRegion(TBox(TVector(3, 3, -1), TVector(6, 6, 1)), &found, 0, 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], &Polygon(1));
  // The octree is local and dies before the fixture's mesh, so the polygons are taken out while
  // both still exist.
  for (uint32_t f = 0; f < 2; ++f) octree.RemoveObject(&Polygon(f));
}
