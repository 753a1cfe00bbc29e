// Region, portal and occluder nodes written into a mesh file, read back by the
// program's own mesh services into the level's visibility network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshNode.h"
#include "spatial/ConditionEvaluator.h"
#include "spatial/Octree.h"
#include "spatial/VisibilityNetwork.h"

namespace {

// A point-list node: its count and the offset of its points, its name from
// byte 8, then the box's eight corners.
MeshWriterNode BoxNode(const std::string& name, const TVector& lo, const TVector& hi) {
  ByteWriter writer;
  const auto offset = static_cast<uint32_t>((8 + name.size() + 1 + 3) & ~size_t{3});
  writer.U32(8);
  writer.U32(offset);
  for (char c : name) writer.U8(static_cast<uint8_t>(c));
  while (writer.Size() < offset) writer.U8(0);
  for (int k = 0; k < 8; ++k) {
    writer.F32((k & 1) ? hi.x : lo.x);
    writer.F32((k & 2) ? hi.y : lo.y);
    writer.F32((k & 4) ? hi.z : lo.z);
  }
  MeshWriterNode node;
  node.type = kNodeValues8;
  node.data = writer.Take();
  return node;
}

class VisibilityNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeshInstanceServices();
    MeshFileSpec file = instance_fixtures::Squares("rooms", {0.0f});
    file.nodes.push_back(BoxNode("Kitchen_REGION01", TVector(10, 10, 0), TVector(30, 30, 10)));
    file.nodes.push_back(BoxNode("region b", TVector(40, 10, 0), TVector(60, 30, 10)));
    file.nodes.push_back(BoxNode("door portal", TVector(29, 18, 0), TVector(31, 22, 5)));
    mesh_ = instance_fixtures::Parse(file);
    ASSERT_NE(mesh_, nullptr);
    instance_.Init(mesh_.get(), nullptr, nullptr);
    tree_.NewRoot(TBox(TVector(0, 0, 0), TVector(100, 100, 100)));
    camera_.frame.SetIdentity();
    camera_.farPlane = 1000.0f;
  }
  void TearDown() override {
    network_.Clear();
    camera_.FreeFrustum();
    SetMeshInstanceServices(nullptr);
  }
  bool Visible(const TVector& centre) {
    uint8_t cache[8];
    std::fill(cache, cache + 8, 255);
    const TBox box(centre - TVector(0.25f, 0.25f, 0.25f), centre + TVector(0.25f, 0.25f, 0.25f));
    bool forced = false;
    return GetVisibilityConditionEvaluator().Evaluate(*network_.result, box, cache, false, false, forced);
  }

  std::unique_ptr<MeshData> mesh_;
  CMeshInstance instance_;
  COctree tree_;
  CVisibilityNetwork network_;
  TCamera camera_;
};

TEST_F(VisibilityNodesTest, NodeNamesFollowThePointListsCountAndOffset) {
  CMeshInstanceServices* services = GetMeshInstanceServices();
  ASSERT_NE(services, nullptr);
  std::vector<int> nodes;
  services->CollectNodesByType(instance_, kNodeValues8, nodes);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_STREQ(services->GetNodeText(instance_, nodes[0]), "Kitchen_REGION01");
  EXPECT_STREQ(services->GetNodeText(instance_, nodes[2]), "door portal");
  EXPECT_STREQ(services->GetNodeText(instance_, 3), "") << "one past the last node";
  EXPECT_STREQ(services->GetNodeText(instance_, -1), "");
}

// The world, the kitchen and room B; the kitchen opens on the world through
// its door, room B is closed: from the kitchen nothing in room B shows.
TEST_F(VisibilityNodesTest, ClosedRoomOfAWrittenMeshHidesWhatIsInIt) {
  network_.Build(&tree_, {&instance_});
  EXPECT_EQ(network_.regions.size(), 3u) << "the world and the two rooms";
  camera_.frame.position = TVector(20, 20, 2.5f);
  ASSERT_NE(network_.ComputeVisibility(camera_), nullptr);
  EXPECT_TRUE(Visible(TVector(25, 12, 2))) << "in the kitchen";
  EXPECT_TRUE(Visible(TVector(35, 20, 2.5f))) << "through the door";
  EXPECT_FALSE(Visible(TVector(50, 20, 2.5f))) << "inside the closed room B";
}

}  // namespace
