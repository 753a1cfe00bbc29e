/*
 * Casts rays at small square meshes and checks which face, instance or colour comes back, along
 * with the world bounds, frozen geometry and section lookup of an instance. Meshes are parsed from
 * in-memory specs, adjusted by hand where a test needs it, and given to a CMeshInstance through
 * Init. IntersectRay then leaves its result in the ray's Hit. Many checks read the hit fraction,
 * which tells the height of the square that was struck. The last test compares MeshPickList with a
 * plain loop over the instances.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshPickList.h"
#include "mesh/MeshSection.h"
#include "mesh/MeshSectionTable.h"
#include "render/Texture.h"
#include "spatial/GenericIntersection.h"

using namespace instance_fixtures;

namespace {

COrientation Placed(float x, float y, float z) {
  COrientation frame;
  frame.SetIdentity();
  frame.position = TVector(x, y, z);
  return frame;
}

// A 2 x 2 texture of one colour (bytes B, G, R, A in memory).
CTexture* SolidTexture(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  auto* texture = new CTexture();
  uint8_t pixels[16];
  for (int i = 0; i < 4; ++i) {
    pixels[4 * i + 0] = b;
    pixels[4 * i + 1] = g;
    pixels[4 * i + 2] = r;
    pixels[4 * i + 3] = a;
  }
  // The masks pick red, green, blue and alpha out of a little-endian 32-bit pixel, which matches
  // the B, G, R, A byte order written above.
  texture->Create(pixels, 4, 2, 2, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, "solid", true);
  return texture;
}

void GiveTexture(MeshData& mesh, uint32_t slot, CTexture* texture) {
  mesh.textures[slot] = texture;
  mesh.slotTextures[slot] = texture;
}

// The ray runs 10 units down from z 5, so a square at height z is hit at fraction (5 - z) / 10:
// 0.5 for z 0, 0.4 for z 1. The point (0.25, 0.5) lies off the square's diagonal, so the face hit
// is unambiguous.
RayInfo DownRay(uint32_t flags = 0) {
  RayInfo ray(TVector(0.25f, 0.5f, 5), TVector(0.25f, 0.5f, -5));
  ray.Flags = flags;
  return ray;
}

}  // namespace

TEST(PickingTest, OneSidedFacesAreHitFromTheFrontOnlyTwoSidedFromBoth) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("pick", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  RayInfo down = DownRay();
  CMeshInstance* hit = nullptr;
  ASSERT_TRUE(instance.IntersectRay(down, true, &hit));
  EXPECT_EQ(hit, &instance);
  EXPECT_NEAR(down.Hit.HitFraction, 0.5f, 1e-6f);
  EXPECT_EQ(down.Hit.PrimitiveIndex, 1);  // x 0.25, y 0.5 lies in the second triangle
  // The same point approached from below, where the one-sided face shows its back.
  RayInfo up(TVector(0.25f, 0.5f, -5), TVector(0.25f, 0.5f, 5));
  EXPECT_FALSE(instance.IntersectRay(up, true));

  CTexture* twoSided = SolidTexture(0, 0, 0, 255);
  // Two-sidedness comes from the texture in the face's slot. The instance is already initialised
  // and takes the change without another Init.
  twoSided->flags |= kTextureTwoSided;
  GiveTexture(*mesh, 0, twoSided);
  RayInfo again(TVector(0.25f, 0.5f, -5), TVector(0.25f, 0.5f, 5));
  EXPECT_TRUE(instance.IntersectRay(again, true));
  // The normal is reported towards the ray's origin: this ray comes from below, so it points down.
  EXPECT_NEAR(again.Hit.HitNormal.z, -1.0f, 1e-6f);
}

TEST(PickingTest, PlacedInstanceReportsWorldHits) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("placed", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  COrientation placement = Placed(3, 0, 1);
  CMeshInstance instance;
  instance.Init(mesh.get(), &placement, nullptr);
  // World x 3.25 is the mesh's own x 0.25 once the placement's 3 is taken off. The square now lies
  // at z 1, hence the fraction (5 - 1) / 10 = 0.4.
  RayInfo ray(TVector(3.25f, 0.5f, 5), TVector(3.25f, 0.5f, -5));
  ASSERT_TRUE(instance.IntersectRay(ray, false));
  EXPECT_NEAR(ray.Hit.HitPoint.x, 3.25f, 1e-5f);
  EXPECT_NEAR(ray.Hit.HitPoint.z, 1.0f, 1e-5f);
  EXPECT_NEAR(ray.Hit.HitFraction, 0.4f, 1e-5f);
}

TEST(PickingTest, AlphaTestSkipsTransparentTexelsAndFindsTheFaceBehind) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("glass", {1.0f, 0.0f}));
  ASSERT_NE(mesh, nullptr);
  CTexture* clear = SolidTexture(255, 255, 255, 0);
  clear->material |= kMaterialHasAlpha;
  // Slot 0 dresses the upper square, at z 1. The lower one, at z 0, still stops the rays that pass
  // through it.
  GiveTexture(*mesh, 0, clear);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);

  // Without pick flags the transparent texels count as solid, so the nearer square wins.
  RayInfo plain = DownRay();
  ASSERT_TRUE(instance.IntersectRay(plain, false));
  EXPECT_NEAR(plain.Hit.HitFraction, 0.4f, 1e-5f);

  RayInfo tested = DownRay(kPickAlphaTest);
  ASSERT_TRUE(instance.IntersectRay(tested, false));
  EXPECT_NEAR(tested.Hit.HitFraction, 0.5f, 1e-5f);
  // Faces are numbered square by square, two to each, so 2 and 3 belong to the lower square.
  EXPECT_GE(tested.Hit.PrimitiveIndex, 2);

  RayInfo ignoring = DownRay(kPickIgnoreFlaggedTextures);
  // Set after two picks on the same instance, so the flag has to be read at pick time. This ray
  // does not ask for the alpha test, which leaves the flag as the reason the upper square is
  // passed over.
  clear->flags |= 0x100000;
  ASSERT_TRUE(instance.IntersectRay(ignoring, false));
  EXPECT_NEAR(ignoring.Hit.HitFraction, 0.5f, 1e-5f);
}

TEST(PickingTest, SurfaceBytesHoldTheSampledColour) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("paint", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  // Texel B 128, G 255, R 64, A 255 scales corner colour bytes (10, 20, 30, 255).
  GiveTexture(*mesh, 0, SolidTexture(128, 255, 64, 255));
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  RayInfo ray = DownRay(kPickSurfaceColour);
  ASSERT_TRUE(instance.IntersectRay(ray, false));
  EXPECT_EQ(ray.Hit.SurfaceBytes[0], 5);   // 10 x 128 / 256
  EXPECT_EQ(ray.Hit.SurfaceBytes[1], 19);  // 20 x 255 / 256
  EXPECT_EQ(ray.Hit.SurfaceBytes[2], 7);   // 30 x 64 / 256
  // 255 x 255 / 256 is 254 after rounding down: with a divisor of 256 even a full texel takes one
  // off a full byte.
  EXPECT_EQ(ray.Hit.SurfaceBytes[3], 254);

  RayInfo onlyAlpha = DownRay(kPickSurfaceColourIfAlpha);
  // Cleared first so that the 255 below must have been written by the pick. The texture's material
  // is not marked as having alpha, so the colour is not sampled; sampling would have given 254 as
  // above.
  onlyAlpha.Hit.SurfaceBytes[3] = 0;
  ASSERT_TRUE(instance.IntersectRay(onlyAlpha, false));
  EXPECT_EQ(onlyAlpha.Hit.SurfaceBytes[3], 255);
  EXPECT_EQ(instance.SampleSurfaceColor(0, 0.0f, 0.0f, false, false), 0xFFFFFFFFu);
  // An index far past the mesh's two faces gives opaque white too, as does asking with both
  // switches off.
  EXPECT_EQ(instance.SampleSurfaceColor(99, 0.0f, 0.0f, true, true), 0xFFFFFFFFu);
}

TEST(PickingTest, ScaleColorBytesClampsEachByte) {
  // The factors apply to the bytes at bits 16, 8, 0 and 24, in that order: 0x40 x 2 = 0x80, 0x20 x
  // 0.5 = 0x10, while 0x10 x 100 and 0x80 x 3 stop at 0xFF.
  EXPECT_EQ(ScaleColorBytes(0x80402010u, 2.0f, 0.5f, 100.0f, 3.0f), 0xFF8010FFu);
  // A negative factor stops at 0 instead of wrapping: 0x40 x -1 gives 0x00.
  EXPECT_EQ(ScaleColorBytes(0x80402010u, -1.0f, 1.0f, 0.0f, 1.0f), 0x80002000u);
}

TEST(PickingTest, LodChildrenAreNotPickedAsChildren) {
  MeshFileSpec meshSpec = Squares("lodded", {0.0f});
  MeshWriterNode node;
  node.type = 1;
  node.data = FloatData(0.5f);
  meshSpec.nodes.push_back(node);
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  std::unique_ptr<MeshData> low = Parse(Squares("lodded_LOD1", {3.0f}));
  low->flags |= 0x1;
  // The owner is set before the move below, which leaves low null and passes ownership to the
  // mesh. linkedMeshes and linkedMeshNodes run in step: linked mesh 0 hangs from node 0.
  low->owner = mesh.get();
  mesh->linkedMeshes.push_back(std::move(low));
  mesh->linkedMeshNodes.push_back(0);
  CMeshInstance instance;
  instance.SetLodBias(0);
  instance.Init(mesh.get(), nullptr, nullptr);
  instance.ResetLod(true);
  RayInfo ray = DownRay();
  CMeshInstance* hit = nullptr;
  // The LOD square would be met first, at (5 - 3) / 10 = 0.2 or sooner, so a fraction of 0.5 shows
  // that it was left out.
  ASSERT_TRUE(instance.IntersectRay(ray, true, &hit));
  EXPECT_EQ(hit, &instance);
  EXPECT_NEAR(ray.Hit.HitFraction, 0.5f, 1e-5f);  // the LOD square at z 3 (placed at 3) is not tested
}

TEST(PickingTest, WorldBoundsCoverInstanceChildrenAndPatches) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("box", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  COrientation placement = Placed(10, 0, 0);
  CMeshInstance instance;
  instance.Init(mesh.get(), &placement, nullptr);
  TBox box;
  instance.GetWorldBounds(box, true);
  EXPECT_FLOAT_EQ(box.min.x, 10.0f);
  EXPECT_FLOAT_EQ(box.max.x, 11.0f);
  EXPECT_FLOAT_EQ(box.max.y, 1.0f);

  CMeshInstance empty;
  // The box still holds the previous bounds, with a max x of 11, so the 0 shows that an instance
  // without a mesh overwrites it.
  empty.GetWorldBounds(box, true);
  EXPECT_FLOAT_EQ(box.max.x, 0.0f);

  // A mesh without faces takes the patch bounds alone.
  MeshFileSpec patchesOnly;
  patchesOnly.name = "patches";
  std::unique_ptr<MeshData> patchMesh = Parse(patchesOnly);
  ASSERT_NE(patchMesh, nullptr);
  GetMeshInstanceHooks().patchWorldBounds = [](CMeshInstance&, TBox& out) {
    out = TBox(TVector(-2, -2, -2), TVector(4, 4, 4));
    return true;
  };
  CMeshInstance patched;
  patched.Init(patchMesh.get(), nullptr, nullptr);
  patched.GetWorldBounds(box, false);
  // The hook is shared by the whole process, so it is cleared before the checks and later tests do
  // not inherit these bounds.
  GetMeshInstanceHooks().patchWorldBounds = nullptr;
  EXPECT_FLOAT_EQ(box.min.x, -2.0f);
  EXPECT_FLOAT_EQ(box.max.z, 4.0f);
}

TEST(PickingTest, FreezingUnderAMirroredScaledMatrixKeepsNormalsOutward) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("frozen", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  COrientation placement = Placed(0, 0, 0);
  // One negative axis makes the determinant negative (-8), which reverses the winding of the
  // transformed triangles. A normal taken from their corners alone would point to -z, and the
  // scale would lengthen it unless it is normalised.
  placement.matrix.m[0] = -2.0f;  // mirror x, scale 2
  placement.matrix.m[4] = 2.0f;
  placement.matrix.m[8] = 2.0f;
  CMeshInstance instance;
  instance.Init(mesh.get(), &placement, nullptr);
  // A moved instance has no world arrays until it is frozen.
  EXPECT_EQ(instance.GetWorldPositions(), nullptr);
  instance.FreezeWorldGeometry();
  EXPECT_TRUE(instance.IsFrozen());
  const TVector* positions = instance.GetWorldPositions();
  const TVector* normals = instance.GetWorldFaceNormals();
  ASSERT_NE(positions, nullptr);
  ASSERT_NE(normals, nullptr);
  EXPECT_FLOAT_EQ(positions[1].x, -2.0f);
  for (int f = 0; f < 2; ++f) {
    EXPECT_NEAR(normals[f].z, 1.0f, 1e-5f);
    EXPECT_NEAR(normals[f].x, 0.0f, 1e-5f);
  }
  TBox box;
  instance.GetWorldBounds(box, false);
  // Mirroring swaps the ends of the x range: 0 .. 1 becomes -2 .. 0, so the box has to be rebuilt
  // from the moved corners.
  EXPECT_FLOAT_EQ(box.min.x, -2.0f);
  EXPECT_FLOAT_EQ(box.max.y, 2.0f);
}

TEST(PickingTest, IdentityInstanceUsesTheMeshArraysAsWorld) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("static", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  EXPECT_TRUE(instance.UsesLocalAsWorld());
  // Compares pointers, not values: an unplaced instance hands out the mesh's own array without a
  // copy.
  EXPECT_EQ(instance.GetWorldPositions(), mesh->CurrentPositions());
  TVector sample;
  instance.GetVertexSamplePoint(sample, 1, 0);
  EXPECT_FLOAT_EQ(sample.x, 1.0f);
  // Once moved, the bounds follow the instance again.
  COrientation moved = Placed(0, 7, 0);
  instance.SetLocalMatrix(moved, true);
  // The shared array no longer holds world positions after the move, so it must not be handed out.
  EXPECT_EQ(instance.GetWorldPositions(), nullptr);
  TBox box;
  instance.GetWorldBounds(box, false);
  EXPECT_FLOAT_EQ(box.min.y, 7.0f);
}

TEST(PickingTest, FindSectionByFaceBisectsTheSectionTable) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("sections", {0.0f, 1.0f}));
  ASSERT_NE(mesh, nullptr);
  mesh->sectionTable = std::make_unique<MeshSectionTable>();
  // Section i covers the faces from firstFace[i] up to but not including firstFace[i + 1]. Three
  // entries thus make two sections, faces 0 .. 2 and face 3, and face 4 lies past the end.
  mesh->sectionTable->firstFace = {0, 3, 4};
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  EXPECT_EQ(instance.FindSectionByFace(0), nullptr);  // no section objects made yet
  CMeshSection first, second;
  instance.GetSectionLists().sections = {&first, &second};
  EXPECT_EQ(instance.FindSectionByFace(0), &first);
  EXPECT_EQ(instance.FindSectionByFace(2), &first);
  EXPECT_EQ(instance.FindSectionByFace(3), &second);
  EXPECT_EQ(instance.FindSectionByFace(4), nullptr);
}

namespace {

// A square with only its lower right triangle, (0, 0) (1, 0) (1, 1): its box
// holds the whole square.
MeshFileSpec HalfSquare(const std::string& name, float height) {
  MeshFileSpec s = Squares(name, {height});
  // Faces, their textures and their normals are parallel arrays, so the second triangle has to
  // leave all three.
  s.faces.pop_back();
  s.faceTextures.pop_back();
  s.faceNormals->pop_back();
  return s;
}

}  // namespace

// The list answers as testing every instance's faces in turn does, whether
// the boxes let a ray through to the faces or not.
TEST(PickingTest, APickListPicksWhatTheFaceTestsPick) {
  std::unique_ptr<MeshData> half = Parse(HalfSquare("half", 0.0f));
  std::unique_ptr<MeshData> square = Parse(Squares("square", {0.0f}));
  ASSERT_NE(half, nullptr);
  ASSERT_NE(square, nullptr);
  COrientation turned = Placed(3, 0, 1);
  turned.matrix.SetValues(0, 1, 0, -1, 0, 0, 0, 0, 1);  // a quarter turn: the square over x 2 .. 3
  COrientation below = Placed(0, 0, -1);
  CMeshInstance instances[3];
  instances[0].Init(half.get(), nullptr, nullptr);
  instances[1].Init(square.get(), &turned, nullptr);
  instances[2].Init(square.get(), &below, nullptr);
  MeshPickList list;
  // Pick answers with the position in the order of adding, so the list's indices match those of
  // the array.
  for (CMeshInstance& instance : instances) list.Add(instance);

  struct Case {
    const char* name;
    float x, y;
    // Index into instances, or -1 when the ray should miss them all.
    int expected;
  };
  const Case cases[] = {
      {"the triangle, above the square under it", 0.75f, 0.25f, 0},
      {"the triangle's box but not the triangle: the square under it", 0.25f, 0.75f, 2},
      {"the turned square", 2.5f, 0.5f, 1},
      {"where the square would lie unturned", 3.5f, 0.5f, -1},
      {"beside every box", 1.5f, 0.5f, -1},
      {"on the triangle's edge, the box's face", 0.5f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const TVector start(c.x, c.y, 5), end(c.x, c.y, -5);
    int faceTested = -1;
    float nearest = FLT_MAX;
    for (int i = 0; i < 3; ++i) {
      // A fresh ray for each instance keeps one instance's hit out of the next test.
      RayInfo ray(start, end);
      if (instances[i].IntersectRay(ray, false) && ray.Hit.HitFraction < nearest) {
        nearest = ray.Hit.HitFraction;
        faceTested = i;
      }
    }
    // Both answers are held against the expected index, so a failure tells whether the face tests
    // or the list went wrong.
    EXPECT_EQ(faceTested, c.expected) << c.name;
    EXPECT_EQ(list.Pick(start, end, 0), c.expected) << c.name;
  }
}
