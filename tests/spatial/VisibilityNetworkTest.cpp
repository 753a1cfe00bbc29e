/*
 * Checks how named terrain boxes become a network of regions, portals and occluders, and how a
 * camera position turns that network into one visibility condition. AddBox queues the boxes in a
 * fake terrain, Build lets the network read them through the mesh services, ComputeVisibility
 * stores its answer in network.result, and Visible evaluates that result for a small box. The
 * steps have to run in this order. The world, taken from the octree's root, is region 0, and
 * further regions follow in the order of their nodes.
 */
#include "spatial/VisibilityNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/Camera.h"
#include "platform/DebugSink.h"
#include "spatial/Octree.h"
#include "spatial/SpatialServices.h"
#include "tests/spatial/PolyhedronShapes.h"

namespace {

// The text is the name by which the network tells regions, portals and occluders apart; the blob
// holds the packed corner points.
struct FakeNode {
  std::string text;
  std::vector<uint8_t> blob;
};

// Terrain meshes whose point-list nodes are boxes with names.
class FakeTerrain : public CMeshInstanceServices {
 public:
  const char* GetName(const CMeshInstance&) override { return "terrain"; }
  void Destroy(CMeshInstance*) override {}
  CMeshInstance* Create(MeshData&, const COrientation&) override { return nullptr; }
  void SetPlacement(CMeshInstance&, const COrientation&) override {}
  bool IntersectRay(CMeshInstance&, RayInfo&) override { return false; }
  float GetMeshRadius(const CMeshInstance&) override { return 0; }
  float GetWorldScale(const CMeshInstance&) override { return 1; }
  void GetCollisionSpheres(const CMeshInstance&, std::vector<MeshCollisionSphere>&) override {}
  void SetRelightRange(CMeshInstance&, float, float, bool) override {}
  void SetRelightInterval(CMeshInstance&, bool, float, float, bool) override {}
  // Node handles are plain indices into nodes, which GetNodeText and GetNodeData use without a
  // range check. Other types yield no nodes.
  void CollectNodesByType(const CMeshInstance&, uint32_t type, std::vector<int>& out) override {
    if (type != 50007) return;
    for (size_t i = 0; i < nodes.size(); ++i) out.push_back(static_cast<int>(i));
  }
  const char* GetNodeText(const CMeshInstance&, int node) override { return nodes[static_cast<size_t>(node)].text.c_str(); }
  // The pointer leads into the fake's own blob, so it holds only while nodes is left unchanged.
  bool GetNodeData(const CMeshInstance&, int node, const uint8_t*& data, size_t& size) override {
    data = nodes[static_cast<size_t>(node)].blob.data();
    size = nodes[static_cast<size_t>(node)].blob.size();
    return true;
  }

  // Packs two 32-bit words and then the corners as x, y, z floats: for eight corners, 8 + 8 * 12 =
  // 104 bytes. Boxes added after Build are not seen by the network.
  void AddBox(const std::string& text, const TVector& lo, const TVector& hi) {
    ByteWriter writer;
    writer.U32(8);
    writer.U32(8);
    for (const TVector& p : polytest::BoxCorners(lo, hi)) {
      writer.F32(p.x);
      writer.F32(p.y);
      writer.F32(p.z);
    }
    nodes.push_back({text, writer.Take()});
  }
  std::vector<FakeNode> nodes;
};

class VisibilityNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.NewRoot(TBox(TVector(0, 0, 0), TVector(100, 100, 100)));
    SetMeshInstanceServices(&terrain);
    // With the identity frame the camera looks along +x; row 0 of the matrix is the view
    // direction.
    camera.frame.SetIdentity();
    camera.farPlane = 1000.0f;
  }
  void TearDown() override {
    // The network is emptied while the tree and the mesh services are still in place.
    network.Clear();
    camera.FreeFrustum();
    SetMeshInstanceServices(nullptr);
  }
  void Build() {
    // Only passed through to the services, never used as an instance.
    instances.assign(1, reinterpret_cast<CMeshInstance*>(&terrain));
    network.Build(&tree, instances);
  }
  // Needs an earlier ComputeVisibility, whose condition it tests with a cube of edge 2 * half
  // around the point. The plane cache is refilled for each call so that no query depends on the
  // one before.
  bool Visible(const TVector& centre, float half = 0.25f) {
    uint8_t* cache = planeCache;
    std::fill(cache, cache + 8, 255);
    const TBox box(centre - TVector(half, half, half), centre + TVector(half, half, half));
    bool forced = false;
    return GetVisibilityConditionEvaluator().Evaluate(*network.result, box, cache, false, false, forced);
  }
  // Room A and room B side by side in the world, a doorway from A to the world.
  void BuildRooms() {
    terrain.AddBox("Kitchen_REGION01", TVector(10, 10, 0), TVector(30, 30, 10));
    terrain.AddBox("region b", TVector(40, 10, 0), TVector(60, 30, 10));
    // The door spans x from 29 to 31, across room A's wall at x = 30, so it touches A and the
    // world but not room B, which begins at x = 40.
    terrain.AddBox("door portal", TVector(29, 18, 0), TVector(31, 22, 5));
    Build();
  }

  COctree tree;
  FakeTerrain terrain;
  std::vector<CMeshInstance*> instances;
  CVisibilityNetwork network;
  TCamera camera;
  uint8_t planeCache[8];
};

TEST(VisibilityWordTest, NamesMatchAnywhereWithoutCase) {
  EXPECT_TRUE(ContainsWordNoCase("Kitchen_REGION01", "region"));
  // A false start must not use up letters: after the first two r's fail, the match begins at the
  // third.
  EXPECT_TRUE(ContainsWordNoCase("rrregion", "region"));
  EXPECT_TRUE(ContainsWordNoCase("Occluder", "occluder"));
  EXPECT_FALSE(ContainsWordNoCase("regio", "region"));
  EXPECT_FALSE(ContainsWordNoCase("", "portal"));
}

TEST_F(VisibilityNetworkTest, WorldOnlyNetwork) {
  // With no rooms, the portal lies in the world alone. It is refused with a message and makes no
  // link.
  terrain.AddBox("portal", TVector(10, 10, 10), TVector(12, 12, 12));
  platform::DebugCapture capture;
  Build();
  EXPECT_TRUE(capture.Contains("CVisibilityNetwork: Portal Must Intersect 2 Regions!\n"));
  ASSERT_EQ(network.regions.size(), 1u);
  EXPECT_EQ(network.regions[0]->nestOrder, 0);
  EXPECT_EQ(network.regions[0]->colour, 0);
  EXPECT_TRUE(network.links.empty());

  camera.frame.position = TVector(50, 50, 50);
  ASSERT_NE(network.ComputeVisibility(camera), nullptr);
  // With no portal or occluder in play, the whole answer is a single test against the clip volume
  // of the first frame.
  ASSERT_EQ(network.conditions.size(), 1u);
  EXPECT_EQ(network.result->kind, static_cast<uint32_t>(kConditionNotOutside));
  EXPECT_EQ(network.result->volume, &network.frames[0].clip);
  EXPECT_TRUE(Visible(TVector(70, 50, 50)));
  // x = 30 is behind a camera that stands at x = 50 and looks along +x.
  EXPECT_FALSE(Visible(TVector(30, 50, 50)));
}

TEST_F(VisibilityNetworkTest, RoomsNestAndLinkThroughTheirPortals) {
  // These three nodes come before the rooms they belong to, so the outcome must not depend on
  // regions being listed first.
  terrain.AddBox("second door PORTAL", TVector(29, 12, 0), TVector(31, 14, 5));
  // Reaches from x = 29 in room A across the gap to x = 41 in room B, so it meets both rooms and
  // the world between them.
  terrain.AddBox("portal between rooms", TVector(29, 24, 1), TVector(41, 26, 4));
  terrain.AddBox("table occluder", TVector(15, 15, 0), TVector(18, 18, 1));
  platform::DebugCapture capture;
  BuildRooms();
  EXPECT_TRUE(capture.Contains("CVisibilityNetwork: Portal Can not cross more than one Nest Level!\n"));
  ASSERT_EQ(network.regions.size(), 3u);
  CVisRegion* world = network.regions[0];
  CVisRegion* roomA = network.regions[1];
  CVisRegion* roomB = network.regions[2];
  EXPECT_EQ(world->nestOrder, 0);
  EXPECT_GT(roomA->nestOrder, 0);
  EXPECT_EQ(world->children, (std::vector<CVisRegion*>{roomA, roomB}));
  EXPECT_EQ(roomA->parents, std::vector<CVisRegion*>{world});
  // The distance is signed: -1 from a room out to its container, 1 from the container into a room,
  // and 0 between two rooms at the same level.
  EXPECT_EQ(roomA->NestDistance(*world, tree), -1);
  EXPECT_EQ(world->NestDistance(*roomB, tree), 1);
  EXPECT_EQ(roomA->NestDistance(*roomB, tree), 0);

  // Both doors join one nested link; the portal between the rooms was refused.
  ASSERT_EQ(network.links.size(), 1u);
  VisLink* door = network.links[0];
  // For a nested link, regionA is the inner region and regionB its container, which is why the
  // link shows up among A's parent links and the world's child links.
  EXPECT_EQ(door->regionA, roomA);
  EXPECT_EQ(door->regionB, world);
  EXPECT_EQ(door->portals.size(), 2u);
  EXPECT_EQ(roomA->parentLinks, std::vector<VisLink*>{door});
  EXPECT_EQ(world->childLinks, std::vector<VisLink*>{door});
  EXPECT_TRUE(roomA->siblingLinks.empty());

  ASSERT_EQ(network.occluders.size(), 1u);
  EXPECT_EQ(roomA->occluders, std::vector<COccluder*>{network.occluders[0]});
  // The world's box contains the occluder too, but only the innermost region lists it.
  EXPECT_TRUE(world->occluders.empty());
  EXPECT_NE(roomA->colour, world->colour);
  EXPECT_NE(network.occluders[0]->colour, roomA->colour);
  for (const CVisRegion* region : network.regions) {
    EXPECT_GE(region->colour, 0);
    // The plane cache has eight bytes, so a colour has to stay within 0 to 7.
    EXPECT_LT(region->colour, 8);
  }
}

TEST_F(VisibilityNetworkTest, ViewFromARoomPassesOnlyThroughItsDoor) {
  BuildRooms();
  camera.frame.position = TVector(20, 20, 2.5f);
  ASSERT_NE(network.ComputeVisibility(camera), nullptr);
  EXPECT_GE(network.frames.size(), 2u);
  EXPECT_TRUE(Visible(TVector(25, 12, 2)));     // in the room
  // The door's near face is 9 ahead and 2 wide to either side. At 15 ahead that opens to about 2 *
  // 15 / 9 = 3.3, so y = 20 is seen, while y = 5 is 15 aside and is not.
  EXPECT_TRUE(Visible(TVector(35, 20, 2.5f)));  // through the door
  EXPECT_FALSE(Visible(TVector(35, 5, 2.5f)));  // outside, beside the door
  // The line of sight through the door does reach this point, but no link leads into room B, so
  // its contents stay hidden.
  EXPECT_FALSE(Visible(TVector(50, 20, 2.5f))); // inside the closed room B
  EXPECT_FALSE(Visible(TVector(15, 20, 2.5f))); // behind the camera

  // Turned towards the back wall, the door is out of view.
  camera.frame.matrix.SetRow(0, TVector(-1, 0, 0));
  // Rows 0 and 1 are negated together, a half turn about z that keeps the frame right-handed.
  camera.frame.matrix.SetRow(1, TVector(0, -1, 0));
  ASSERT_NE(network.ComputeVisibility(camera), nullptr);
  // One frame remains, that of the room itself, as nothing is added for a door out of view.
  EXPECT_EQ(network.frames.size(), 1u);
  EXPECT_EQ(network.conditions.size(), 1u);
  EXPECT_TRUE(Visible(TVector(15, 20, 2.5f)));
}

// Two equal boxes each contain the other, so neither can be placed inside or outside its twin.
// Both keep the order -1, while the world still gets 0.
TEST_F(VisibilityNetworkTest, IdenticalRegionsAreNeverNumbered) {
  terrain.AddBox("region one", TVector(10, 10, 10), TVector(20, 20, 20));
  terrain.AddBox("region two", TVector(10, 10, 10), TVector(20, 20, 20));
  Build();
  ASSERT_EQ(network.regions.size(), 3u);
  EXPECT_EQ(network.regions[1]->nestOrder, -1);
  EXPECT_EQ(network.regions[2]->nestOrder, -1);
  EXPECT_EQ(network.regions[0]->nestOrder, 0);
}

TEST_F(VisibilityNetworkTest, RegionsOutsideTheWorldLinkAsSiblings) {
  // C reaches beyond the world's box, so nothing contains it.
  terrain.AddBox("region C", TVector(-10, 40, 0), TVector(20, 60, 10));
  // D begins at x = 20, where C ends, and lies within the world. The portal between them spans x
  // from 19 to 21, across the shared wall.
  terrain.AddBox("region D", TVector(20, 40, 0), TVector(50, 60, 10));
  terrain.AddBox("portal C-D", TVector(19, 48, 0), TVector(21, 52, 5));
  Build();
  ASSERT_EQ(network.regions.size(), 3u);
  CVisRegion* c = network.regions[1];
  CVisRegion* d = network.regions[2];
  EXPECT_TRUE(c->parents.empty());
  EXPECT_EQ(d->parents, std::vector<CVisRegion*>{network.regions[0]});
  ASSERT_EQ(network.links.size(), 1u);
  VisLink* link = network.links[0];
  EXPECT_EQ(link->regionA, d);  // numbered after C
  EXPECT_EQ(link->regionB, c);
  EXPECT_EQ(c->siblingLinks, std::vector<VisLink*>{link});
  EXPECT_EQ(d->siblingLinks, std::vector<VisLink*>{link});
  // D has the world as its parent, but this link joins it to C at its own level and so must not
  // count as a parent link.
  EXPECT_TRUE(d->parentLinks.empty());
  EXPECT_NE(c->colour, d->colour);

  // From D, looking through the portal into C.
  camera.frame.position = TVector(30, 50, 2.5f);
  camera.frame.matrix.SetRow(0, TVector(-1, 0, 0));
  camera.frame.matrix.SetRow(1, TVector(0, -1, 0));
  ASSERT_NE(network.ComputeVisibility(camera), nullptr);
  EXPECT_TRUE(Visible(TVector(10, 50, 2.5f)));
  // From x = 30 the portal's near face is 9 ahead and 2 wide to either side, which opens to about
  // 4.4 at 20 ahead. This point is 8 aside and is cut off; the next one lies in D itself, where
  // the portal does not narrow the view.
  EXPECT_FALSE(Visible(TVector(10, 42, 8)));
  EXPECT_TRUE(Visible(TVector(25, 42, 8)));
}

TEST_F(VisibilityNetworkTest, OccludersHideWhatLiesBehindThem) {
  terrain.AddBox("wall occluder", TVector(60, 40, 40), TVector(62, 60, 60));
  // Seen from x = 50, the wall's half width of 10 at 10 ahead casts a shadow 40 wide to either
  // side at x = 90, which swallows this box's half width of 2.
  terrain.AddBox("hidden occluder", TVector(90, 48, 48), TVector(91, 52, 52));
  Build();
  ASSERT_EQ(network.occluders.size(), 2u);
  camera.frame.position = TVector(50, 50, 50);
  ASSERT_NE(network.ComputeVisibility(camera), nullptr);
  // The second lies inside the first one's shadow and gets no volume of its own.
  EXPECT_EQ(network.seenOccluders.size(), 1u);
  // One occluder in use raises the count from the single condition of an open view to three.
  EXPECT_EQ(network.conditions.size(), 3u);
  EXPECT_FALSE(Visible(TVector(80, 50, 50)));
  // 30 ahead, the shadow reaches 30 aside. This point is 45 aside and so clears the wall's edge.
  EXPECT_TRUE(Visible(TVector(80, 5, 50)));
  EXPECT_TRUE(Visible(TVector(55, 50, 50)));

  // Too close to the occluder: it hides nothing this frame.
  camera.frame.position = TVector(59.95f, 50, 50);
  platform::DebugCapture capture;
  ASSERT_NE(network.ComputeVisibility(camera), nullptr);
  EXPECT_TRUE(Visible(TVector(80, 50, 50)));
}

}  // namespace
