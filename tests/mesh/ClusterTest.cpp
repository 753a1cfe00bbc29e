/*
 * Checks how faces are grouped into spatial clusters: joined when their widened boxes touch,
 * merged when too small, split when too large, and kept apart by box nodes that carry the split
 * text. Most cases go through Cluster, which writes a spec, parses it, looks up the split nodes
 * and returns the face lists alone. The order of lists and of faces inside them is part of what is
 * compared. The last case runs the same split boxes through BuildSections and checks the reordered
 * faces.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/SectionCluster.h"
#include "tests/mesh/MeshSectionFixtures.h"

namespace {

using section_fixtures::ParseSpec;
using section_fixtures::Triangle;
using section_fixtures::TriangleSpec;

// No cluster can be larger than this, so by default only the face counts and the split boxes
// divide anything.
const TVector kFar(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);

std::vector<Triangle> Row(const std::vector<float>& xs) {
  std::vector<Triangle> row;
  for (float x : xs) row.push_back({{x, 0, 0}});
  return row;
}

std::vector<uint32_t> AllFaces(const MeshData& mesh) {
  std::vector<uint32_t> faces(mesh.faceCount);
  for (uint32_t f = 0; f < mesh.faceCount; ++f) faces[f] = f;
  return faces;
}

std::vector<std::vector<uint32_t>> FaceLists(const std::vector<SectionCluster>& clusters) {
  std::vector<std::vector<uint32_t>> lists;
  for (const SectionCluster& c : clusters) lists.push_back(c.faces);
  return lists;
}

std::vector<std::vector<uint32_t>> Cluster(const std::vector<Triangle>& triangles, uint32_t mergeBelow,
                                           uint32_t splitAbove, const TVector& extent = kFar,
                                           const std::vector<MeshWriterNode>& nodes = {}) {
  MeshFileSpec meshSpec = TriangleSpec(triangles, 0);
  meshSpec.nodes = nodes;
  MeshData mesh;
  // EXPECT is needed here because the fatal ASSERT macros of gtest only compile in functions that
  // return void.
  EXPECT_TRUE(ParseSpec(mesh, meshSpec));
  std::vector<uint32_t> splitNodes;
  mesh.FindNodesByText("sectionSplit", splitNodes);
  std::vector<SectionCluster> clusters;
  mesh.ClusterFaces(AllFaces(mesh), clusters, mergeBelow, splitAbove, extent, splitNodes);
  return FaceLists(clusters);
}

MeshWriterNode SplitBox(const TVector& low, const TVector& high) {
  MeshWriterNode node;
  node.type = kNodeBoxVolume;
  ByteWriter w;
  // A box volume node holds six floats, the low corner and then the high one, followed by its
  // NUL-terminated text. FindNodesByText finds the node through that text.
  for (float v : {low.x, low.y, low.z, high.x, high.y, high.z}) w.F32(v);
  w.CString("sectionSplit");
  node.data = w.Take();
  return node;
}

using Lists = std::vector<std::vector<uint32_t>>;

TEST(ClusterTest, WidenedBoxesJoinFacesTwoApartButNotTwoPointOne) {
  EXPECT_EQ(Cluster(Row({0, 3}), 0, 100), (Lists{{0, 1}}));
  EXPECT_EQ(Cluster(Row({0, 3.1f}), 0, 100), (Lists{{0}, {1}}));
  // The same gap that kept the faces apart above is bridged by the merge: single-face clusters are
  // below 100, so they are joined whatever the distance.
  EXPECT_EQ(Cluster(Row({0, 3.1f}), 100, 200), (Lists{{0, 1}}));  // merged as the loader sets it
}

TEST(ClusterTest, GrowingRestartsAndPutsEarlierFacesFirst) {
  // Faces 0 and 1 are far apart until face 2 bridges them.
  EXPECT_EQ(Cluster(Row({0, 6, 3}), 0, 100), (Lists{{1, 0, 2}}));
}

TEST(ClusterTest, SmallClustersGoWhereTheyGrowTheBoxLeast) {
  // A joins B (nearer than C); B now holds 2 faces and stays; C joins B too.
  EXPECT_EQ(Cluster(Row({0, 10, 100}), 2, 100), (Lists{{2, 0, 1}}));
  EXPECT_EQ(Cluster(Row({0}), 5, 100), (Lists{{0}}));  // nothing to join: kept
}

TEST(ClusterTest, SplitBoxesMakeBucketsInNodeOrder) {
  const std::vector<MeshWriterNode> nodes = {SplitBox({50, -1, -1}, {52, 2, 1}), SplitBox({500, 0, 0}, {501, 1, 1})};
  // Face 1 touches the first box; the second box catches nothing.
  EXPECT_EQ(Cluster(Row({0, 50, 2}), 100, 200, kFar, nodes), (Lists{{1}, {0, 2}}));
}

TEST(ClusterTest, LargeClustersSplitAtTheMeanVertex) {
  // Eight faces exceed the limit of 2 and split into 4 and 4, then each half into 2 and 2. A pair
  // is not above the limit and stays.
  const Lists halves = Cluster(Row({0, 1.5f, 3, 4.5f, 6, 7.5f, 9, 10.5f}), 0, 2);
  EXPECT_EQ(halves, (Lists{{0, 1}, {2, 3}, {4, 5}, {6, 7}}));
  // Fewer than five faces never split for their extent, five do.
  EXPECT_EQ(Cluster(Row({0, 1.5f, 3, 4.5f}), 0, 100, TVector(1, 1, 1)).size(), 1u);
  // The five faces start at 0 to 6 on x, far wider than the extent of 1, and the face limit of 100
  // plays no part.
  EXPECT_GT(Cluster(Row({0, 1.5f, 3, 4.5f, 6}), 0, 100, TVector(1, 1, 1)).size(), 1u);
}

TEST(ClusterTest, EqualCentroidsKeepAClusterWhole) {
  // All four centroids coincide, so a cut at the mean cannot separate them. The cluster stays over
  // its limit of 2, as splitting on would never end.
  EXPECT_EQ(Cluster(Row({0, 0, 0, 0}), 0, 2), (Lists{{0, 1, 2, 3}}));
}

TEST(ClusterTest, SplitBoxesCutSectionsOfOneSlot) {
  MeshFileSpec meshSpec = TriangleSpec({{{0, 0, 0}, 0}, {{50, 0, 0}, 0}, {{1, 0, 0}, 0}}, 1);
  meshSpec.nodes = {SplitBox({49, -1, -1}, {52, 2, 1})};
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  mesh.BuildSections(mesh.faceCount, false, true, kFar, 12);
  // The offsets give one face, then two. The face at x = 50 lies in the box and forms the first
  // section although it was second in the file.
  EXPECT_EQ(mesh.sectionTable->firstFace, (std::vector<uint32_t>{0, 1, 3}));
  // With three vertices to each triangle, vertex 3 is the first one of the original face 1.
  EXPECT_EQ(mesh.faces[0].v[0], 3u);  // the face in the split box comes first
}

}  // namespace
