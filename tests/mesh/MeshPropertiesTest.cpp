/*
 * Checks how ReadProperties turns the text in a mesh's nodes into a wave-warp record. Each test
 * builds a closed cube or an open strip, adds nodes holding "warp" or "wavewarp" settings, calls
 * ReadProperties and inspects the record and its packed per-vertex weights. The two shapes matter
 * because locks and the fourth weight byte depend on the distance to an open edge, which the cube
 * lacks and on which every strip vertex lies.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/WaveWarp.h"
#include "tools/MeshWriter.h"

namespace {

const MeshFace kCubeFaces[12] = {{{0, 2, 3}}, {{0, 3, 1}}, {{4, 5, 7}}, {{4, 7, 6}}, {{0, 1, 5}}, {{0, 5, 4}},
                                 {{2, 6, 7}}, {{2, 7, 3}}, {{0, 4, 6}}, {{0, 6, 2}}, {{1, 3, 7}}, {{1, 7, 5}}};

void MakeCube(MeshData& mesh) {
  ASSERT_TRUE(mesh.InitEmpty("cube", 8, 12, 0, 0, 0, 1));
  for (uint32_t v = 0; v < 8; ++v)
    mesh.allPositions[v] = TVector(static_cast<float>(v & 1), static_cast<float>(v >> 1 & 1), static_cast<float>(v >> 2 & 1));
  std::memcpy(mesh.faces.data(), kCubeFaces, sizeof kCubeFaces);
  // The bounds must be ready before ReadProperties, since the default warp period is derived from
  // the size of the box.
  mesh.ComputeBounds();
}

// An open strip of two squares along x: vertices 0-2 at y = 0, 3-5 at y = 1, z = x.
void MakeStrip(MeshData& mesh) {
  ASSERT_TRUE(mesh.InitEmpty("strip", 6, 4, 0, 0, 0, 1));
  // Because z equals x, a volume that ramps along z gives each column of the strip its own weight.
  mesh.allPositions = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 1, 0}, {1, 1, 1}, {2, 1, 2}};
  mesh.faces = {{{0, 1, 4}}, {{0, 4, 3}}, {{1, 2, 5}}, {{1, 5, 4}}};
  mesh.ComputeBounds();
}

// The data is the floats first, then the zero-terminated text: six floats for a box, one for a
// sphere, none for a properties node.
MeshNode Node(uint32_t type, const std::vector<float>& values, const std::string& text) {
  ByteWriter w;
  for (float v : values) w.F32(v);
  w.CString(text);
  const std::vector<uint8_t> data = w.Take();
  MeshNode node;
  node.type = type;
  node.SetData(data.data(), data.size());
  return node;
}

// A weight packs one byte per axis at shifts 0, 8 and 16; the top byte belongs to the edge
// distance.
uint32_t Axis(uint32_t weight, int shift) { return weight >> shift & 0xFF; }

}  // namespace

TEST(MeshPropertiesTest, NoWarpNodeMeansNoRecord) {
  MeshData mesh;
  MakeCube(mesh);
  // The flag is set by hand so that the test sees it cleared when no node asks for a warp.
  mesh.flags |= kMeshWarp;
  mesh.AddNode(Node(kNodeProperties, {}, "collide = 1"), false, kMeshNone);
  mesh.ReadProperties();
  EXPECT_EQ(mesh.waveWarp, nullptr);
  EXPECT_FALSE(mesh.flags & kMeshWarp);
}

TEST(MeshPropertiesTest, WholeMeshWarpIsFullWeight) {
  MeshData mesh;
  MakeCube(mesh);
  // A properties node has no volume, so its "in" value covers the whole mesh. Weights are stored
  // relative to the largest warp, so 0.5 out of 0.5 becomes 255.
  mesh.AddNode(Node(kNodeProperties, {}, "warp\nin = 0.5\n"), false, kMeshNone);
  mesh.ReadProperties();
  ASSERT_TRUE(mesh.waveWarp);
  const WaveWarp& w = *mesh.waveWarp;
  EXPECT_TRUE(mesh.flags & kMeshWarp);
  EXPECT_FLOAT_EQ(w.waveSpeed, 4.0f);
  EXPECT_FLOAT_EQ(w.period, 6.0f);  // 1.5 x a 1 m box is raised to 6
  EXPECT_FLOAT_EQ(w.maxSlope, 0.05f);
  EXPECT_FLOAT_EQ(w.largestWarp, 0.5f);
  ASSERT_EQ(w.weights.size(), 8u);
  // A closed cube has no open edge: every edge distance and fourth byte is 0.
  for (uint32_t weight : w.weights) EXPECT_EQ(weight, 0x00FFFFFFu);
  EXPECT_EQ(w.largestEdgeDistance, 0.0f);
}

TEST(MeshPropertiesTest, BoxVolumeRampsAlongItsZ) {
  MeshData mesh;
  MakeStrip(mesh);
  // The box spans z = 0 to 2, so the columns at z = 0, 1 and 2 get 0, 0.5 and 1. Scaled by 255 and
  // cut to whole numbers, these are 0, 127 and 255.
  mesh.AddNode(Node(kNodeBoxVolume, {-1, -1, 0, 3, 3, 2}, "warp in = 0 out = 1 tangent = 0"), false, kMeshNone);
  mesh.ReadProperties();
  ASSERT_TRUE(mesh.waveWarp);
  const std::vector<uint32_t>& weights = mesh.waveWarp->weights;
  for (int shift : {0, 8, 16}) {
    EXPECT_EQ(Axis(weights[0], shift), 0u);
    EXPECT_EQ(Axis(weights[1], shift), 127u);
    EXPECT_EQ(Axis(weights[2], shift), 255u);
  }
  // Every strip vertex lies on its open border.
  for (uint32_t weight : weights) EXPECT_EQ(weight >> 24, 0u);
}

TEST(MeshPropertiesTest, OverlappingVolumesKeepTheSmallerValue) {
  MeshData mesh;
  MakeStrip(mesh);
  mesh.AddNode(Node(kNodeBoxVolume, {-1, -1, -1, 3, 3, 3}, "warp in = 1 out = 1"), false, kMeshNone);
  // Vertex 0 lies in both volumes and takes the smaller 0.25, stored as 0.25 x 255 = 63.75, cut to
  // 63. Vertex 5 at (2, 1, 2) is outside the sphere and keeps 1.
  MeshNode sphere = Node(kNodeSphereVolume, {0.5f}, "warp in = 0.25 out = 0.25");
  sphere.position = TVector(0, 0, 0);
  mesh.AddNode(sphere, false, kMeshNone);
  mesh.ReadProperties();
  const std::vector<uint32_t>& weights = mesh.waveWarp->weights;
  EXPECT_EQ(Axis(weights[0], 16), 63u);  // 0.25 of the largest warp 1.0
  EXPECT_EQ(Axis(weights[5], 16), 255u);
}

TEST(MeshPropertiesTest, WaveWarpSettingsAndLocks) {
  MeshData closed;
  MakeCube(closed);
  closed.AddNode(Node(kNodeProperties, {}, "warp in = 1"), false, kMeshNone);
  closed.AddNode(Node(kNodeProperties, {},
                      "wavewarp\nwarp_direction1 = 0, 3, 0\ndefault_period = 4\nLockType = Edge\nLockAmount = 0.5\nLockDist = 2\n"),
                 false, kMeshNone);
  closed.ReadProperties();
  const WaveWarp& w = *closed.waveWarp;
  // Once a "wavewarp" node exists, the defaults of 4 and 0.05 seen without one no longer apply.
  EXPECT_EQ(w.waveSpeed, 0.0f);  // missing keys read as 0
  EXPECT_EQ(w.maxSlope, 0.0f);
  // The direction (0, 3, 0) is brought to unit length.
  EXPECT_FLOAT_EQ(w.direction1.y, 1.0f);
  EXPECT_EQ(w.direction2.x, 0.0f);
  EXPECT_FLOAT_EQ(w.inversePeriod, 0.25f);
  // Every edge distance on the closed cube is 0, so each vertex takes the full lock: 0.5 x 255 =
  // 127.5, cut to 127.
  for (uint32_t weight : w.weights) EXPECT_EQ(Axis(weight, 8), 127u);  // the edge lock gives LockAmount

  MeshData strip;
  MakeStrip(strip);
  strip.AddNode(Node(kNodeProperties, {}, "warp in = 1"), false, kMeshNone);
  strip.AddNode(Node(kNodeProperties, {}, "wavewarp\nLockType = center\nLockAmount = 0.5\nLockDist = 1\n"), false,
                kMeshNone);
  strip.ReadProperties();
  // The centre lock works the other way round: a vertex on the edge keeps its full weight, so
  // LockAmount has no effect on this strip.
  for (uint32_t weight : strip.waveWarp->weights) EXPECT_EQ(Axis(weight, 0), 255u);  // on the edge: 1
}

TEST(MeshPropertiesTest, LoaderHookBuildsTheRecord) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  MeshWriterNode node;
  node.type = kNodeProperties;
  const std::string text = "warp in = 1";
  node.data.assign(text.begin(), text.end());
  // The text was copied without its terminating zero, which is added here to match the form the
  // Node helper writes.
  node.data.push_back(0);
  meshSpec.nodes.push_back(node);
  const std::vector<uint8_t> image = WriteMeshFile(meshSpec);
  MeshData mesh;
  ASSERT_TRUE(mesh.Parse(image.data(), image.size(), false));
  mesh.ReadProperties();
  ASSERT_TRUE(mesh.waveWarp);
  // The record holds one weight per vertex of the parsed mesh.
  EXPECT_EQ(mesh.waveWarp->weights.size(), mesh.vertexCount);
}
