/*
 * Checks the mesh operations on shapes small enough to work the expected numbers out by hand,
 * chiefly a unit cube and a unit square. A helper fills the mesh, the test runs one operation or a
 * short chain of them, and the results are read back from the mesh's own arrays and flags. Where
 * an operation reports through the debug sink, a DebugCapture is created before the call so that
 * its text can be compared. The last two tests also install shared state, the load hooks and the
 * physics services, and put it back or clear it at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshPhysicsServices.h"
#include "mesh/NormalTable.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "tools/MeshWriter.h"

namespace {

// Two triangles per side, wound so that their normals point out of the cube. Face (0, 2, 3) lies
// at z = 0, and the cross product of its edges (0, 1, 0) and (1, 1, 0) is (0, 0, -1). The normal
// tests depend on this winding.
const MeshFace kCubeFaces[12] = {{{0, 2, 3}}, {{0, 3, 1}}, {{4, 5, 7}}, {{4, 7, 6}}, {{0, 1, 5}}, {{0, 5, 4}},
                                 {{2, 6, 7}}, {{2, 7, 3}}, {{0, 4, 6}}, {{0, 6, 2}}, {{1, 3, 7}}, {{1, 7, 5}}};

void MakeCube(MeshData& mesh) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(mesh.InitEmpty("cube", 8, 12, 1, 1, 8, 1));
  // The bits of the vertex number are its coordinates, x lowest: vertex 5 is binary 101 and sits
  // at (1, 0, 1).
  for (uint32_t v = 0; v < 8; ++v)
    mesh.allPositions[v] = TVector(static_cast<float>(v & 1), static_cast<float>(v >> 1 & 1), static_cast<float>(v >> 2 & 1));
  std::memcpy(mesh.faces.data(), kCubeFaces, sizeof kCubeFaces);
}

// A unit square in the z = 0 plane, faces (0, 1, 2) and (0, 2, 3), slot 0.
void MakeSquare(MeshData& mesh) {
  ASSERT_TRUE(mesh.InitEmpty("square", 4, 2, 1, 1, 4, 1));
  mesh.allPositions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // One unit of length spans half the texture, which is where the coverage of 1 / 0.5 = 2 in a
  // later test comes from.
  mesh.uvs = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
  mesh.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  for (uint32_t f = 0; f < 2; ++f) {
    mesh.faceTextures[f].textureSlot = 0;
    // UVs are numbered like the vertices, so a corner's UV index is simply its vertex index.
    for (int c = 0; c < 3; ++c) mesh.faceTextures[f].corners[c].uvIndex = mesh.faces[f].v[c];
  }
}

MeshNode TextNode(uint32_t type, const std::string& text) {
  MeshNode node;
  node.type = type;
  // The extra byte stores the terminating zero, so "lamp" takes 5 bytes.
  node.SetData(text.c_str(), text.size() + 1);
  return node;
}

}  // namespace

TEST(MeshOpsTest, ClassFromName) {
  // A name with both markers gets the LOD class 1 rather than 4. Lower-case "_lod" does not count
  // and falls to class 2, as a plain name does.
  const std::pair<const char*, uint32_t> cases[] = {
      {"ship_LOD1", 1}, {"hull_INTERNAL", 4}, {"a_INTERNAL_LOD", 1}, {"plain", 2}, {"x_lod", 2}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(MeshData::ClassFromName(text), expected) << text;
}

TEST(MeshOpsTest, QuadMeshFacesAndUvIndices) {
  MeshData mesh;
  CTexture font;
  ASSERT_TRUE(mesh.InitQuadMesh("text_INTERNAL", 2, &font));
  mesh.flags |= kMeshSharedTextures;  // the font keeps its texture
  // The low three bits hold the class taken from the name: 4 for "_INTERNAL", as in ClassFromName.
  EXPECT_EQ(mesh.flags & 7u, 4u);
  EXPECT_EQ(mesh.vertexCount, 8u);
  ASSERT_EQ(mesh.faceCount, 4u);
  // Quad q owns vertices 4q to 4q + 3 and is cut along the diagonal from its second to its fourth
  // vertex.
  const uint16_t expected[4][3] = {{0, 1, 3}, {1, 2, 3}, {4, 5, 7}, {5, 6, 7}};
  for (uint32_t f = 0; f < 4; ++f) {
    EXPECT_EQ(mesh.faceTextures[f].textureSlot, 0u);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(mesh.faces[f].v[c], expected[f][c]);
      EXPECT_EQ(mesh.faceTextures[f].corners[c].uvIndex, expected[f][c]);
    }
  }
  EXPECT_EQ(mesh.slotTextures[0], &font);
  EXPECT_EQ(mesh.UvCount(), 8u);

  platform::DebugCapture capture;
  // 16385 quads need 65540 vertices, more than the 65536 a 16-bit face index can tell apart; 16384
  // quads would just fit.
  EXPECT_FALSE(mesh.InitQuadMesh("huge", 16385, &font));
  EXPECT_TRUE(capture.Contains("MeshData: "));
}

TEST(MeshOpsTest, NodeLookups) {
  MeshData mesh;
  MakeSquare(mesh);
  // Node 0 holds the searched word too, after its eight leading bytes, so the answer 1 below shows
  // that the text search passes over this type.
  mesh.AddNode(TextNode(kNodeValues8, "12345678usepoint"), false, kMeshNone);
  mesh.AddNode(TextNode(kNodeProperties, "a usepoint here {x}"), true, 3);
  mesh.AddNode(TextNode(kNodeProperties, "other"), false, kMeshNone);
  EXPECT_EQ(mesh.FindTextNode("USEPOINT"), 1);
  EXPECT_EQ(mesh.FindTextNode("[X]"), 1);  // bit 0x20 folds brackets onto braces
  EXPECT_EQ(mesh.FindTextNode("missing"), -1);
  EXPECT_EQ(mesh.FindTextNode(nullptr), -1);
  EXPECT_EQ(mesh.FindTextNodePtr("OTHER"), &mesh.nodes[2]);
  EXPECT_EQ(mesh.FindNodeByType(kNodeProperties), 1);
  EXPECT_EQ(mesh.FindNodeByType(kNodeLight), -1);
  // The stale 9 proves that the list is replaced, not appended to.
  std::vector<uint32_t> found{9};
  mesh.CollectNodesByType(kNodeProperties, found);
  EXPECT_EQ(found, (std::vector<uint32_t>{1, 2}));
  // Only node 1 was added with a bone. A node added with kMeshNone and an index past the end both
  // read as -1.
  EXPECT_EQ(mesh.GetNodeBone(1), 3);
  EXPECT_EQ(mesh.GetNodeBone(0), -1);
  EXPECT_EQ(mesh.GetNodeBone(7), -1);
  // Passing true to AddNode gave node 1 one frame entry; the nodes added with false keep an empty
  // list.
  EXPECT_EQ(mesh.nodeFrames[1].size(), 1u);
  EXPECT_TRUE(mesh.nodeFrames[0].empty());
  EXPECT_TRUE(mesh.flags & kMeshHasNodeBones);
  EXPECT_EQ(mesh.GetNode(3), nullptr);

  MeshNode bad;
  bad.rotation[4] = NAN;
  platform::DebugCapture capture;
  // A NaN in the rotation is reported, but the node is still added, which makes the count 4.
  mesh.AddNode(bad, false, kMeshNone);
  EXPECT_EQ(capture.Text(), "Bad Orientation!\n");
  EXPECT_EQ(mesh.NodeCount(), 4u);
}

TEST(MeshOpsTest, FramesAndNormals) {
  MeshData mesh;
  MakeSquare(mesh);
  mesh.ComputeVertexNormals();
  EXPECT_TRUE(mesh.flags & kMeshHasVertexNormals);
  const TVector up = mesh.GetVertexNormal(2);
  // Vertex normals are kept as codes into a table of unit normals, hence the tolerance; the face
  // normal below is compared as a plain float.
  EXPECT_NEAR(up.z, 1.0f, 1e-3f);
  ASSERT_NE(mesh.CurrentFaceNormals(), nullptr);
  EXPECT_FLOAT_EQ(mesh.CurrentFaceNormals()[1].z, 1.0f);
  // The mesh holds one set of four positions, so asking for frame 1 leaves frame 0 current.
  mesh.SelectFrame(1);
  EXPECT_EQ(mesh.currentFrame, 0u);
}

TEST(MeshOpsTest, CubeLightNormalsFollowTheSmoothingAngle) {
  // Neighbouring sides of a cube meet at 90 degrees. A limit of 60 keeps them apart, giving 8
  // vertices x 3 sides = 24 normals; a limit of 180 merges them into one per vertex.
  const std::pair<float, uint32_t> cases[] = {{60.0f, 24}, {180.0f, 8}};
  for (const auto& [degrees, expected] : cases) {
    MeshData mesh;
    MakeCube(mesh);
    mesh.BuildLightNormals(degrees * 3.14159265f / 180.0f);
    EXPECT_EQ(mesh.lightNormalCount, expected) << degrees;
    ASSERT_EQ(mesh.allLightNormalCodes.size(), expected);
    // Each of the 12 x 3 face corners is listed once, however many normals they share.
    EXPECT_EQ(mesh.cornerList.size(), 36u);
    for (const FaceTextureRecord& record : mesh.faceTextures) {
      for (const CornerTexture& corner : record.corners) EXPECT_LT(corner.lightNormalIndex, expected);
    }
    // Vertex 7 sits at (1, 1, 1): smoothed over the whole corner it points outwards diagonally.
    for (uint32_t n = 0; n < mesh.lightNormalCount && expected == 8; ++n) {
      if (mesh.lightNormals[n].vertexIndex != 7) continue;
      const UnitNormal& normal = DecodeUnitNormal(mesh.allLightNormalCodes[n]);
      // Two triangles from each of its three sides meet at vertex 7, so no axis outweighs another
      // and each component is 1 / sqrt(3) = 0.577, give or take the table's rounding.
      EXPECT_NEAR(normal.x, 0.577f, 0.05f);
      EXPECT_NEAR(normal.z, 0.577f, 0.05f);
    }
  }
}

TEST(MeshOpsTest, UniformNormalUsesSmoothingGroups) {
  MeshData mesh;
  MakeCube(mesh);
  // All faces share group 1, so each vertex needs a single light normal: 8, not 24.
  mesh.smoothingGroups.assign(12, 1);
  // The length of the given vector does not matter: (0, 0, 2) must store the same code as (0, 0,
  // 1).
  mesh.SetUniformNormal(0, 0, 2);
  EXPECT_EQ(mesh.lightNormalCount, 8u);
  const uint16_t code = NearestUnitNormal(0, 0, 1);
  for (uint16_t c : mesh.allLightNormalCodes) EXPECT_EQ(c, code);
  for (uint16_t c : mesh.allVertexNormalCodes) EXPECT_EQ(c, code);
}

TEST(MeshOpsTest, BoundsScaleWithASingleMatrixTrack) {
  MeshData mesh;
  MakeSquare(mesh);
  mesh.ComputeBounds();
  const float geometric = mesh.centreRadius;
  // The radius is measured from the origin to the far corner (1, 1, 0), whereas centreRadius is
  // measured from the centre (0.5, 0.5, 0).
  EXPECT_FLOAT_EQ(mesh.radius, std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(mesh.centre.x, 0.5f);
  EXPECT_FLOAT_EQ(mesh.inverseRadius, 1.0f / std::sqrt(2.0f));
  mesh.keyTracks = std::make_unique<KeyTrackList>();
  mesh.keyTracks->Tracks().emplace_back();
  MatrixKey key{};
  // The key's other entries are zero, so the factor 2.5 can come only from this one.
  key.m[4] = 2.5f;
  mesh.keyTracks->Tracks()[0].MatrixKeys().push_back(key);
  mesh.ComputeBounds();
  EXPECT_FLOAT_EQ(mesh.centreRadius, geometric * 2.5f);

  COrientation frame;
  frame.GetPosition() = TVector(1, 1, 1);
  const TBox moved = mesh.GetTransformedBounds(frame, true);
  // The box is expressed relative to the frame: its lowest x of 0 becomes 0 - 1 = -1.
  EXPECT_FLOAT_EQ(moved.min.x, -1.0f);
  EXPECT_FLOAT_EQ(moved.max.z, 0.0f);
}

TEST(MeshOpsTest, CoverageAndSuspiciousSlots) {
  MeshData mesh;
  MakeSquare(mesh);
  // No face uses the added slot 1, so its coverage stays 0 and it alone draws the warning.
  mesh.textureSlotCount = 2;
  platform::DebugCapture capture;
  mesh.CheckTextureCoverage();
  ASSERT_EQ(mesh.coverage.size(), 2u);
  EXPECT_FLOAT_EQ(mesh.coverage[0], 2.0f);  // 1 m over half the texture
  EXPECT_EQ(mesh.coverage[1], 0.0f);
  EXPECT_TRUE(mesh.flags & kMeshHasCoverage);
  EXPECT_EQ(capture.Text(), "Warning: Texture Coverage Suspicious Value (#1 = 0.000000)\n");
}

TEST(MeshOpsTest, UvOnAFace) {
  MeshData mesh;
  MakeSquare(mesh);
  // With the first value at 1 the result is corner 1's UV, and the 0.3 leaves no trace in it.
  const MeshUv p1 = mesh.GetUvAt(0, 1.0f, 0.3f);
  EXPECT_FLOAT_EQ(p1.u, 0.5f);
  EXPECT_FLOAT_EQ(p1.v, 0.0f);
  // With the first value at 0 the point lies on the edge from corner 0 to corner 2, here halfway:
  // 0.5 / 2 = 0.25.
  const MeshUv mid = mesh.GetUvAt(0, 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(mid.u, 0.25f);
  EXPECT_FLOAT_EQ(mid.v, 0.25f);
  mesh.faceTextures[1].corners[2].uvIndex = kMeshNone;
  // One corner without a UV turns the whole answer to 0, although corner 1 of this face has u =
  // 0.5. A face number past the end gives the same answer.
  EXPECT_EQ(mesh.GetUvAt(1, 0.5f, 0.2f).u, 0.0f);
  EXPECT_EQ(mesh.GetUvAt(9, 0.5f, 0.2f).u, 0.0f);
}

TEST(MeshOpsTest, TextureSortClasses) {
  struct Case {
    uint32_t material, flags, priority, expected;
  };
  // Some classes are 4 plus blendParam: 4 + 9 = 13 and, in the last row, 4 + 2 = 6. The others
  // ignore it, and texture flags can move a material between the two kinds, as 0x100300 shows.
  const Case cases[] = {
      {0x000, 0, 9, 1},           {0x200, 0, 9, 13},         {0x100400, 0, 9, 2},  {0x100100, 0, 9, 3},
      {0x100300, 0, 9, 1000},     {0x100300, 0x100000, 9, 13}, {0x100500, 0, 9, 6}, {0x100000, 0x200000, 2, 6},
  };
  for (const Case& c : cases) {
    CTexture texture;
    texture.material = c.material;
    texture.flags = c.flags;
    texture.blendParam = c.priority;
    EXPECT_EQ(MeshData::GetTextureSortClass(&texture), c.expected) << std::hex << c.material << " " << c.flags;
  }
  EXPECT_EQ(MeshData::GetTextureSortClass(nullptr), 0u);
  CTexture plain;
  CTexture blended;
  blended.material = 0x200;
  const std::vector<CTexture*> table{&plain, &blended, nullptr};
  // The result is the difference of the two classes: 4 - 1 = 3 here, then 0 - 1 = -1 for a null
  // texture. An index past the table counts as null, giving 0.
  EXPECT_EQ(MeshData::CompareTextureSort(table, 1, 0), 3);
  EXPECT_EQ(MeshData::CompareTextureSort(table, 2, 0), -1);
  EXPECT_EQ(MeshData::CompareTextureSort(table, 7, 2), 0);
}

TEST(MeshOpsTest, TextureFlagsFromSlotTextures) {
  MeshData mesh;
  MakeSquare(mesh);
  mesh.flags |= kMeshSharedTextures;
  CTexture texture;
  texture.material = 0x200 | kMaterialBlendMode3;
  texture.bitmap = nullptr;
  mesh.slotTextures[0] = &texture;
  platform::DebugCapture capture;  // the unloaded texture has nothing to load from
  mesh.UpdateTextureFlags();
  EXPECT_TRUE(mesh.flags & kMeshTranslucentFaces);
  EXPECT_TRUE(mesh.flags & kMeshTranslucent);
  EXPECT_TRUE(mesh.flags & kMeshAllBlendKind2);
  // The flag needs every face to have such a texture, so one face without a slot must clear what
  // the first call set.
  mesh.faceTextures[1].textureSlot = kMeshNone;
  mesh.UpdateTextureFlags();
  EXPECT_FALSE(mesh.flags & kMeshAllBlendKind2);
  // The texture is destroyed before the mesh, which was declared first, so the mesh must not keep
  // the pointer.
  mesh.slotTextures[0] = nullptr;
}

TEST(MeshOpsTest, BakeTransformReexpressesTheMeshInTheFrame) {
  MeshData mesh;
  MakeSquare(mesh);
  mesh.ComputeVertexNormals();
  MeshNode box;
  box.type = kNodeBakeBox;
  const float values[6] = {0, 0, 0, 2, 2, 2};
  box.SetData(values, sizeof values);
  box.position = TVector(1, 0, 0);
  mesh.AddNode(box, false, kMeshNone);

  COrientation frame;  // axes: x' = y, y' = -x, z' = z
  frame.GetMatrix().SetValues(0, 1, 0, -1, 0, 0, 0, 0, 1);
  frame.GetPosition() = TVector(1, 0, 0);
  ASSERT_TRUE(mesh.BakeTransform(frame));
  const TVector& p = mesh.allPositions[2];  // (1, 1, 0) -> (0, 1, 0) -> along axes (1, 0, 0)
  EXPECT_NEAR(p.x, 1.0f, 1e-6f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  EXPECT_NEAR(mesh.nodes[0].position.x, 0.0f, 1e-6f);
  float baked[6];
  std::memcpy(baked, mesh.nodes[0].data.data(), sizeof baked);
  // Expected is a shift by the frame's position without a turn: the lowest x goes from 0 to 0 - 1
  // = -1 and the highest y stays 2.
  EXPECT_FLOAT_EQ(baked[0], -1.0f);
  EXPECT_FLOAT_EQ(baked[4], 2.0f);
  EXPECT_NEAR(mesh.GetVertexNormal(0).z, 1.0f, 1e-3f);
  // The new y is 1 - x, so the square again spans 0 to 1, and the stored box must already reflect
  // the moved positions.
  EXPECT_FLOAT_EQ(mesh.box.min.y, 0.0f);
  EXPECT_FLOAT_EQ(mesh.box.max.y, 1.0f);

  COrientation flat;
  // Two equal axes make the matrix singular. The bake must refuse it before touching any position,
  // which the last check confirms on vertex 2.
  flat.GetMatrix().SetValues(1, 0, 0, 1, 0, 0, 0, 0, 1);
  platform::DebugCapture capture;
  EXPECT_FALSE(mesh.BakeTransform(flat));
  EXPECT_TRUE(capture.Contains("MeshData: "));
  EXPECT_NEAR(mesh.allPositions[2].x, 1.0f, 1e-6f);
}

TEST(MeshOpsTest, SectionHelpers) {
  MeshData mesh;
  MakeSquare(mesh);
  MeshNode node;
  node.type = kNodeBoxVolume;
  const float inside[6] = {1, 1, -1, 2, 2, 1};  // touches face 0 at (1, 1, 0)
  node.SetData(inside, sizeof inside);
  EXPECT_TRUE(mesh.IsFaceInNodeBox(node, 0));
  // The node's position moves its box to x = 1.5 and beyond, clear of the square, which ends at x
  // = 1.
  node.position = TVector(0.5f, 0, 0);
  EXPECT_FALSE(mesh.IsFaceInNodeBox(node, 1));
  node.type = kNodeSphereVolume;
  EXPECT_FALSE(mesh.IsFaceInNodeBox(node, 0));

  const TBox box(TVector(0, 0, 0), TVector(10, 1, 1));
  // Too many faces (10 over 5) split a section whatever its size. An oversized box splits it only
  // from 5 faces up, and a side equal to its limit, 10 against 10, is still allowed.
  EXPECT_TRUE(MeshData::NeedsSplit(10, 5, box, 100, 100, 100));
  EXPECT_FALSE(MeshData::NeedsSplit(4, 50, box, 1, 1, 1));
  EXPECT_TRUE(MeshData::NeedsSplit(5, 50, box, 9, 100, 100));
  EXPECT_FALSE(MeshData::NeedsSplit(5, 50, box, 10, 1, 1));
}

TEST(MeshOpsTest, LoaderRunsTheInstalledOperations) {
  // The hooks are shared by all loading code, so the previous set is kept and restored at the end.
  const MeshLoadHooks saved = GetMeshLoadHooks();
  InstallMeshDataOpsHooks();
  MeshFileSpec meshSpec = MakeGridMesh(2, 1);
  // With normals and coverage left out of the file, the loader has to compute them through the
  // installed hooks.
  meshSpec.vertexNormalCodes.reset();
  meshSpec.coverage.reset();
  const std::vector<uint8_t> image = WriteMeshFile(meshSpec);
  MeshData mesh;
  platform::DebugCapture capture;
  ASSERT_TRUE(mesh.Parse(image.data(), image.size(), false));
  EXPECT_TRUE(mesh.flags & kMeshHasVertexNormals);
  EXPECT_TRUE(mesh.flags & kMeshHasCoverage);
  EXPECT_NEAR(mesh.GetVertexNormal(0).z, 1.0f, 1e-3f);
  ASSERT_EQ(mesh.coverage.size(), 1u);
  EXPECT_GT(mesh.coverage[0], 0.0f);
  GetMeshLoadHooks() = saved;
}

TEST(MeshOpsTest, PhysicsServicesReadAndBakeTheMesh) {
  InstallMeshPhysicsServices();
  CPhysicsMeshServices* services = GetPhysicsMeshServices();
  ASSERT_NE(services, nullptr);
  MeshData mesh;
  MakeSquare(mesh);
  MeshNode node = TextNode(kNodeLight, "lamp");
  node.position = TVector(0, 0, 3);
  mesh.AddNode(node, false, kMeshNone);
  PhysicsMeshNode found;
  ASSERT_TRUE(services->FindNodeByType(mesh, kNodeLight, found));
  EXPECT_EQ(found.Frame.GetPosition().z, 3.0f);
  EXPECT_EQ(found.Size, 5u);
  EXPECT_FALSE(services->FindNodeByType(mesh, kNodeProperties, found));
  std::vector<PhysicsMeshNode> all;
  services->CollectNodesByType(mesh, kNodeLight, all);
  EXPECT_EQ(all.size(), 1u);

  services->BakeTranslation(mesh, TVector(1, 1, 0));
  // The translation is subtracted: vertex 0 goes from 0 to -1. The farthest corner is now (-1, -1,
  // 0), so the radius is sqrt(2) once more.
  EXPECT_FLOAT_EQ(mesh.allPositions[0].x, -1.0f);
  EXPECT_FLOAT_EQ(services->GetBoundingBox(mesh).max.y, 0.0f);
  EXPECT_FLOAT_EQ(services->GetRadius(mesh), std::sqrt(2.0f));
  EXPECT_STREQ(services->GetName(mesh), "square");
  EXPECT_EQ(services->GetOwner(mesh), nullptr);
  EXPECT_EQ(services->GetLinkedMesh(mesh, 0), nullptr);
  COrientation frame;
  EXPECT_FALSE(services->GetLinkedMeshFrame(mesh, 0, frame));
  SetPhysicsMeshServices(nullptr);
}
