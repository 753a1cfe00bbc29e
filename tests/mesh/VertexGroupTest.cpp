/*
 * Builds small meshes by hand and checks the half-edges, neighbour lookups and vertex groups that
 * MeshData derives from their faces. Half-edges are numbered face * 3 + corner, and most expected
 * indices below follow from that. BuildHalfEdges may also repair the mesh by duplicating vertices,
 * so vertex counts and face indices can change during the call. BuildVertexGroups then gathers
 * faces that are connected and agree in texture slot and corner data. The later tests read a
 * VertexGroupTable from stored words instead, including damaged ones.
 */
#include <gtest/gtest.h>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/VertexGroupTable.h"
#include "platform/DebugSink.h"
#include "tools/MeshWriter.h"

namespace {

// Outward-wound unit cube: vertex i sits at (i & 1, i >> 1 & 1, i >> 2 & 1).
const MeshFace kCubeFaces[12] = {{{0, 2, 3}}, {{0, 3, 1}}, {{4, 5, 7}}, {{4, 7, 6}}, {{0, 1, 5}}, {{0, 5, 4}},
                                 {{2, 6, 7}}, {{2, 7, 3}}, {{0, 4, 6}}, {{0, 6, 2}}, {{1, 3, 7}}, {{1, 7, 5}}};

// Corners carry the vertex as UV index, so faces agree wherever they meet.
void MakeMesh(MeshData& mesh, uint32_t vertices, const std::vector<MeshFace>& faces) {
  // The ASSERT returns from this helper alone, not from the test that called it, and it needs the
  // helper to return void.
  ASSERT_TRUE(mesh.InitEmpty("shape", vertices, static_cast<uint32_t>(faces.size()), 2, 2, vertices, 1));
  for (uint32_t v = 0; v < vertices; ++v)
    mesh.allPositions[v] = TVector(static_cast<float>(v & 1), static_cast<float>(v >> 1 & 1), static_cast<float>(v >> 2 & 1));
  for (size_t f = 0; f < faces.size(); ++f) {
    mesh.faces[f] = faces[f];
    mesh.faceTextures[f].textureSlot = 0;
    for (int c = 0; c < 3; ++c) mesh.faceTextures[f].corners[c].uvIndex = faces[f].v[c];
  }
}

void MakeCube(MeshData& mesh) { MakeMesh(mesh, 8, std::vector<MeshFace>(std::begin(kCubeFaces), std::end(kCubeFaces))); }

}  // namespace

// Edge 1 -> 2 is corner 1 of face 0, half-edge 1; edge 2 -> 1 is corner 0 of face 1, half-edge 1 *
// 3 + 0 = 3. Each names the other as its twin.
TEST(VertexGroupTest, OppositeEdgesBecomeTwinsWithTheLaterAsRepresentative) {
  MeshData mesh;
  MakeMesh(mesh, 4, {{{0, 1, 2}}, {{2, 1, 3}}});
  platform::DebugCapture capture;
  mesh.BuildHalfEdges();
  EXPECT_EQ(capture.Text(), "");
  const HalfEdge* first = mesh.GetCornerHalfEdge(0, 1);  // 1 -> 2
  const HalfEdge* second = mesh.GetCornerHalfEdge(1, 0);  // 2 -> 1
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->twin, 3u);
  EXPECT_EQ(second->twin, 1u);
  EXPECT_EQ(first->representative, 0);
  EXPECT_EQ(second->representative, 1);
  EXPECT_EQ(mesh.GetNeighbourFace(0, 1), 1u);
  // Edge 0 -> 1 lies on the border, so there is no face across it.
  EXPECT_EQ(mesh.GetNeighbourFace(0, 0), kMeshNone);
  // Vertex 3 occurs once, at corner 2 of face 1: 1 * 3 + 2 = 5.
  EXPECT_EQ(mesh.GetVertexHalfEdge(3), 5u);
  EXPECT_EQ(mesh.vertexCount, 4u);
}

// Both faces run along 1 -> 2 in the same direction, so they cannot be twins. The repair gives
// face 1 its own copies of vertices 1 and 2, numbered 4 and 5, and leaves the two faces
// unconnected.
TEST(VertexGroupTest, SameDirectionEdgeSplitsTwoVerticesWithOneWarning) {
  MeshData mesh;
  MakeMesh(mesh, 4, {{{0, 1, 2}}, {{1, 2, 3}}});
  platform::DebugCapture capture;
  mesh.BuildHalfEdges();
  EXPECT_EQ(capture.Text(), "Connectivity Warning on Edge! (1.000000,0.000000,0.000000) (0.000000,1.000000,0.000000)\n");
  EXPECT_EQ(mesh.vertexCount, 6u);
  EXPECT_EQ(mesh.faces[1].v[0], 4);
  EXPECT_EQ(mesh.faces[1].v[1], 5);
  EXPECT_EQ(mesh.faces[1].v[2], 3);
  ASSERT_EQ(mesh.allPositions.size(), 6u);
  EXPECT_EQ(mesh.allPositions[4].x, mesh.allPositions[1].x);
  EXPECT_EQ(mesh.allPositions[5].y, mesh.allPositions[2].y);
  EXPECT_EQ(mesh.GetNeighbourFace(1, 0), kMeshNone);
}

TEST(VertexGroupTest, ClosedCubeIsOneGroupAndAnotherSlotSplitsItInSlotOrder) {
  MeshData mesh;
  MakeCube(mesh);
  platform::DebugCapture capture;
  mesh.BuildVertexGroups();
  EXPECT_EQ(capture.Text(), "");
  ASSERT_TRUE(mesh.vertexGroups);
  EXPECT_EQ(mesh.vertexGroups->groupCount, 1u);
  EXPECT_EQ(mesh.vertexGroups->members[0].size(), 12u);

  MeshData split;
  MakeCube(split);
  // Faces 0 and 1, one side of the cube, move to slot 1. Groups are numbered by slot, so the ten
  // faces of slot 0 form group 0 although face 0 is not among them.
  split.faceTextures[0].textureSlot = split.faceTextures[1].textureSlot = 1;
  split.BuildVertexGroups();
  const VertexGroupTable& table = *split.vertexGroups;
  ASSERT_EQ(table.groupCount, 2u);
  EXPECT_EQ(table.members[0].size(), 10u);
  EXPECT_EQ(table.members[1], (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(table.groupOfFace[0], 1u);
  EXPECT_EQ(table.groupOfFace[2], 0u);
  // The argument acts as a face index, not a group index: face 0 is in group 1, whose first member
  // is 0, and face 5 is in group 0, whose first member is 2.
  EXPECT_EQ(table.GetFirstFaceOfGroup(0), 0);
  EXPECT_EQ(table.GetFirstFaceOfGroup(5), 2);
  // Two counts, two words for each of the 12 faces (its group and its place in a member list) and
  // one size per group: 28 words, 112 bytes.
  EXPECT_EQ(table.GetSerializedSize(), (2u + 12 * 2 + 2) * 4);

  std::vector<uint32_t> faces;
  split.CollectGroupFacesByTexture(1, faces);
  EXPECT_EQ(faces, (std::vector<uint32_t>{0, 1}));
}

TEST(VertexGroupTest, DifferingCornerDataStartsANewGroup) {
  MeshData mesh;
  MakeMesh(mesh, 4, {{{0, 1, 2}}, {{2, 1, 3}}});
  // Position and UV still agree across the edge, so this one colour byte is enough to part the
  // faces.
  mesh.faceTextures[1].corners[0].colour[0] = 7;  // at vertex 2, across the shared edge
  mesh.BuildVertexGroups();
  EXPECT_EQ(mesh.vertexGroups->groupCount, 2u);
}

TEST(VertexGroupTest, CollectAroundBoundaryVertexReachesBothSides) {
  MeshData mesh;
  // An open fan of three faces round vertex 0.
  MakeMesh(mesh, 5, {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 4}}});
  mesh.BuildHalfEdges();
  std::vector<uint32_t> around;
  // The start lies in the middle of the fan, and both ends are open. A walk in one direction would
  // stop at a border after one more face, so the other direction has to be walked as well. The
  // expected half-edges are 0, 3 and 6, corner 0 of each face.
  mesh.CollectAroundVertex(around, 3);  // face 1, corner 0
  ASSERT_EQ(around.size(), 3u);
  EXPECT_EQ(around[0], 3u);
  EXPECT_TRUE((around[1] == 0 && around[2] == 6) || (around[1] == 6 && around[2] == 0));
  around.clear();
  mesh.CollectAroundVertex(around, kMeshNone);
  EXPECT_TRUE(around.empty());
}

TEST(VertexGroupTest, StoredTableIsReadWithTheMesh) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  meshSpec.vertexGroups = std::vector<uint32_t>{1, 0};
  const std::vector<uint8_t> image = WriteMeshFile(meshSpec);
  MeshData mesh;
  ASSERT_TRUE(mesh.Parse(image.data(), image.size(), false));
  ASSERT_TRUE(mesh.vertexGroups);
  EXPECT_EQ(mesh.vertexGroups->groupCount, 2u);
  EXPECT_EQ(mesh.vertexGroups->groupOfFace, (std::vector<uint32_t>{1, 0}));
  // Member lists agree with the stored assignment: face 1 is the one in group 0.
  EXPECT_EQ(mesh.vertexGroups->members[0], (std::vector<uint32_t>{1}));
}

TEST(VertexGroupTest, SerializedSizeAndDamagedBlocks) {
  auto block = [](std::vector<uint32_t> words) {
    ByteWriter w;
    for (uint32_t word : words) w.U32(word);
    return w.Take();
  };
  // Three faces, two groups; the groups of the faces are 0, 1, 0; the group sizes are 2 and 1; the
  // members are 0, 2 and then 1. Ten words make the 40 bytes expected below.
  const std::vector<uint8_t> good = block({3, 2, 0, 1, 0, 2, 1, 0, 2, 1});
  VertexGroupTable table;
  ByteReader r(good.data(), good.size());
  ASSERT_TRUE(table.Read(r));
  EXPECT_EQ(table.GetSerializedSize(), 40u);
  EXPECT_EQ(table.members[0], (std::vector<uint32_t>{0, 2}));

  const std::vector<std::vector<uint32_t>> damaged = {
      {3, 2, 0, 1, 0, 2, 1, 0, 2},         // truncated
      {3, 2, 0, 2, 0, 2, 1, 0, 2, 1},      // group beyond G
      {3, 2, 0, 1, 0, 2, 2, 0, 2, 1},      // counts do not add up to F
      {3, 2, 0, 1, 0, 2, 1, 0, 3, 1},      // member beyond F
      {0x40000000, 0x40000000, 0, 0},      // counts no block could hold
  };
  for (const std::vector<uint32_t>& words : damaged) {
    const std::vector<uint8_t> bytes = block(words);
    platform::DebugCapture capture;
    ByteReader bad(bytes.data(), bytes.size());
    // The same table is read into again and again, so a failed read also has to clear what the
    // good block left in it.
    EXPECT_FALSE(table.Read(bad));
    EXPECT_TRUE(capture.Contains("VertexGroupTable: "));
    EXPECT_EQ(table.groupCount, 0u);
    EXPECT_TRUE(table.members.empty());
  }
}

TEST(VertexGroupTest, RepairStopsBeforeIndicesWouldPassSixteenBits) {
  MeshData mesh;
  // The vertices take indices 0 to 65534. Copying two of them would need 65535 and 65536, and the
  // second no longer fits in 16 bits, so the faces keep their shared vertices and the half-edges
  // are still built.
  ASSERT_TRUE(mesh.InitEmpty("full", 65535, 2, 0, 0, 0, 1));
  mesh.faces = {{{0, 1, 2}}, {{1, 2, 3}}};
  platform::DebugCapture capture;
  mesh.BuildHalfEdges();
  EXPECT_TRUE(capture.Contains("Connectivity Warning on Edge!"));
  EXPECT_EQ(mesh.vertexCount, 65535u);
  EXPECT_EQ(mesh.faces[1].v[0], 1);
  EXPECT_EQ(mesh.halfEdges.size(), 6u);
}
