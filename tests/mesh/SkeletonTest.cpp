/*
 * Reads skeleton blocks in both stored forms, refuses damaged ones, and checks how the bones move
 * a skinned mesh. TwoBones describes the skeleton and SkinnedSquare puts it on a square mesh,
 * whose parsed skeletonBlock is then read directly through SkeletonData or used by way of a
 * CMeshInstance. The instance tests pose a bone with SetLocalOverride and look at the result
 * through the vertex fetch, a linked mesh or a pick list.
 */
#include "mesh/Skeleton.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshPickList.h"
#include "mesh/NormalTable.h"
#include "mesh/VertexFetchInterface.h"
#include "platform/DebugSink.h"
#include "spatial/GenericIntersection.h"

using namespace instance_fixtures;

namespace {

// Two bones: a root at the origin and a child one unit up. Vertex 0 and 3
// have no weights, vertex 1 follows the child, vertex 2 is split evenly.
MeshWriterSkeleton TwoBones(bool oldForm) {
  MeshWriterSkeleton k;
  k.oldForm = oldForm;
  MeshWriterBone root;
  root.name = "root";
  MeshWriterBone arm;
  arm.name = "arm";
  arm.parent = 0;
  arm.position = TVector(0, 1, 0);
  k.bones = {root, arm};
  k.w = 7;
  k.vertexCount = 4;
  // Vertex v owns the weights from firstWeight[v] up to but not including firstWeight[v + 1], so
  // four vertices need five entries: vertex 1 has weight 0, vertex 2 has weights 1 and 2, and
  // vertices 0 and 3 have none.
  k.firstWeight = {0, 0, 1, 3, 3};
  MeshWriterWeight one;
  one.bone = 1;
  one.normal = TVector(0, 0, 1);
  // The old form is read back through this code and the new one through the vector, so both are
  // filled in.
  one.normalCode = 3;
  MeshWriterWeight halfRoot = one;
  halfRoot.bone = 0;
  halfRoot.weight = 0.5f;
  MeshWriterWeight halfArm = one;
  halfArm.weight = 0.5f;
  k.weights = {one, halfRoot, halfArm};
  return k;
}

MeshFileSpec SkinnedSquare(const std::string& name, bool oldForm) {
  MeshFileSpec meshSpec = Squares(name, {0.0f});
  meshSpec.skeleton = TwoBones(oldForm);
  meshSpec.vertexNormalCodes = std::vector<uint16_t>{5, 6, 7, 8};
  KeyTrackList tracks;
  KeyTrack arm;
  // Tracks find their bone by name: this one goes to the arm, and the root stays without.
  arm.SetName("arm");
  tracks.Tracks().push_back(arm);
  meshSpec.keyTracks = tracks;
  return meshSpec;
}

COrientation Translation(float x, float y, float z) {
  COrientation frame;
  frame.SetIdentity();
  frame.position = TVector(x, y, z);
  return frame;
}

}  // namespace

TEST(SkeletonTest, ReadsBothFormsAndReportsTheirSizes) {
  for (bool oldForm : {false, true}) {
    std::unique_ptr<MeshData> mesh = Parse(SkinnedSquare("skin", oldForm));
    ASSERT_NE(mesh, nullptr);
    SkeletonData skeleton;
    ByteReader reader(mesh->skeletonBlock.data(), mesh->skeletonBlock.size());
    ASSERT_TRUE(skeleton.Read(reader, mesh->vertexCount));
    EXPECT_TRUE(reader.AtEnd());
    // 318 bytes in the old form and 358 in the new. The first term includes the closing entry of
    // the first-weight table, which is why just 4 of its 5 two-byte entries are counted
    // separately.
    const size_t expected = oldForm ? 18 + 116 * 2 + 2 * 4 + 20 * 3 : 22 + 116 * 2 + 2 * 4 + 32 * 3;
    EXPECT_EQ(skeleton.GetSerializedSize(), expected);
    EXPECT_EQ(mesh->skeletonBlock.size(), expected);
    EXPECT_EQ(skeleton.GetTag(), oldForm ? 2u : 100u);
    EXPECT_EQ(skeleton.GetW(), 7u);
    EXPECT_EQ(skeleton.GetBoneCount(), 2u);
    EXPECT_EQ(skeleton.GetWeightCount(2), 2u);
    // A vertex past the fourth has no weights; the table is not read beyond its end.
    EXPECT_EQ(skeleton.GetWeightCount(9), 0u);
    char name[kBoneNameSize] = "arm";
    EXPECT_EQ(skeleton.FindBone(name), 1);
    // Names are matched with case.
    char missing[kBoneNameSize] = "Arm";
    EXPECT_EQ(skeleton.FindBone(missing), -1);
    EXPECT_EQ(skeleton.FindBoneInPalette(0, 0), -1);
    const BoneWeight* weight = skeleton.GetWeight(1, 0);
    ASSERT_NE(weight, nullptr);
    const UnitNormal& unit = DecodeUnitNormal(3);
    EXPECT_FLOAT_EQ(weight->normal.x, oldForm ? unit.x : 0.0f);
    EXPECT_FLOAT_EQ(weight->normal.z, oldForm ? unit.z : 1.0f);
    // The child's inverse bind pose takes it back to the origin.
    EXPECT_FLOAT_EQ(skeleton.GetInverseBindPose(1).position.y, -1.0f);
  }
}

TEST(SkeletonTest, DamagedBlocksAreRefusedAndLeaveTheRecordEmpty) {
  std::unique_ptr<MeshData> mesh = Parse(SkinnedSquare("skin", false));
  ASSERT_NE(mesh, nullptr);
  const std::vector<uint8_t> good = mesh->skeletonBlock;
  // Offsets in the new form: a 20-byte header, 116 bytes for each bone, then five u16 table
  // entries. The table thus starts at 252 and the weights at 262.
  const size_t bones = 20, table = bones + 116 * 2, weights = table + 10;
  struct Damage {
    const char* what;
    size_t offset;  // where a u32 / u16 is overwritten; SIZE_MAX: truncate
    uint32_t value;
    int width;
  };
  // Each case breaks one rule of the block. At table + 6 the fourth entry drops to 0 after a 1,
  // and at table + 8 the closing entry claims 9 weights where 3 are stored. A parent must come
  // before its child, so a bone naming itself is refused as well.
  const Damage cases[] = {
      {"bone count beyond the bytes", 4, 100000, 4},
      {"vertex count below the mesh's", 12, 3, 4},
      {"parent after its child", bones + 48, 1, 4},
      {"first bone its own parent", bones + 48, 0, 4},
      {"second bone its own parent", bones + 116 + 48, 1, 4},
      {"name without NUL", bones + 52, 0x41414141, 0},
      {"first-weight table decreasing", table + 6, 0, 2},
      {"weight beyond the weight count", table + 8, 9, 2},
      {"weight on a missing bone", weights, 5, 2},
      {"truncated", SIZE_MAX, 0, 0},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> block = good;
    if (d.offset == SIZE_MAX) {
      block.resize(block.size() - 1);
    } else if (d.width == 0) {
      // Fills the whole name field, leaving no room for a terminator; the case's value is not used
      // here.
      std::memset(block.data() + d.offset, 'A', kBoneNameSize);
    } else {
      // Copies the low bytes of the value, which relies on a little-endian machine when the width
      // is 2.
      std::memcpy(block.data() + d.offset, &d.value, static_cast<size_t>(d.width));
    }
    platform::DebugCapture capture;
    SkeletonData skeleton;
    ByteReader reader(block.data(), block.size());
    EXPECT_FALSE(skeleton.Read(reader, 4));
    EXPECT_TRUE(capture.Contains("SkeletonData: damaged skeleton block\n"));
    EXPECT_EQ(skeleton.GetBoneCount(), 0u);
    EXPECT_EQ(skeleton.GetWeightCount(1), 0u);
  }
}

TEST(SkeletonTest, OldWeightWithAnUnknownNormalCodeIsRefused) {
  MeshFileSpec meshSpec = SkinnedSquare("old", true);
  // Codes run from 0 to kUnitNormalCount - 1, so this is the first one outside the table.
  meshSpec.skeleton->weights[0].normalCode = static_cast<uint16_t>(kUnitNormalCount);
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  platform::DebugCapture capture;
  // Parsing the mesh succeeded with the bad code in its block; the block is refused when the
  // skeleton is asked for.
  EXPECT_EQ(GetMeshSkeleton(*mesh), nullptr);
  EXPECT_TRUE(capture.Contains("SkeletonData: damaged skeleton block\n"));
}

TEST(SkeletonTest, InstanceGetsBonesTracksAndBlendedFetch) {
  std::unique_ptr<MeshData> mesh = Parse(SkinnedSquare("skin", false));
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  CSkeletonNodeInstance* bones = instance.GetBoneInstances();
  ASSERT_NE(bones, nullptr);
  EXPECT_NE(dynamic_cast<CBlendedVertexFetchInterface*>(instance.GetVertexFetch()), nullptr);
  EXPECT_EQ(bones[0].GetParent(), &instance);
  EXPECT_EQ(bones[1].GetParent(), &bones[0]);
  EXPECT_STREQ(bones[1].GetName(), "arm");
  EXPECT_EQ(bones[1].GetKeyTrack(), &mesh->keyTracks->Tracks()[0]);
  EXPECT_EQ(bones[0].GetKeyTrack(), nullptr);

  // At rest every pose equals its bind pose: positions come back unchanged.
  CVertexFetchInterface& fetch = *instance.GetVertexFetch();
  const TVector* rest = mesh->CurrentPositions();
  for (uint32_t v = 0; v < 4; ++v) {
    TVector p;
    fetch.GetPosition(v, p);
    EXPECT_NEAR(p.x, rest[v].x, 1e-6f);
    EXPECT_NEAR(p.y, rest[v].y, 1e-6f);
  }
  TVector normal;
  // Vertex 0 has no weights, so its normal comes from the mesh's own code, 5, and not from the
  // code 3 held in the weights.
  fetch.GetVertexNormal(0, normal);
  const UnitNormal& table = DecodeUnitNormal(mesh->CurrentVertexNormalCodes()[0]);
  EXPECT_FLOAT_EQ(normal.x, table.x);
  EXPECT_FLOAT_EQ(normal.z, table.z);

  // Moving the arm one unit along x moves its vertex fully, the split one half.
  bones[1].SetLocalOverride(Translation(1, 0, 0), false);
  TVector p1, p2, p0;
  fetch.GetPosition(1, p1);
  fetch.GetPosition(2, p2);
  fetch.GetPosition(0, p0);
  EXPECT_NEAR(p1.x, rest[1].x + 1.0f, 1e-5f);
  // Half the weight stays with the unmoved root: 0.5 x 0 + 0.5 x 1 = 0.5.
  EXPECT_NEAR(p2.x, rest[2].x + 0.5f, 1e-5f);
  EXPECT_NEAR(p0.x, rest[0].x, 1e-6f);
  // The skinned positions stay in the instance's space.
  COrientation placement = Translation(0, 0, 50);
  instance.SetLocalMatrix(placement, true);
  fetch.GetPosition(1, p1);
  // If the instance's placement leaked into the skinning, z would be 50 higher here.
  EXPECT_NEAR(p1.z, rest[1].z, 1e-5f);
  EXPECT_NEAR(p1.x, rest[1].x + 1.0f, 1e-5f);
}

TEST(SkeletonTest, LinkedMeshOfASkinnedOwnerSharesItsBones) {
  std::unique_ptr<MeshData> parent = Parse(SkinnedSquare("body", false));
  ASSERT_NE(parent, nullptr);
  MeshWriterNode hand;
  hand.type = 1;
  hand.data = std::vector<uint8_t>{'a', 'r', 'm', 0};
  MeshNode node;
  node.type = 1;
  node.data = hand.data;
  parent->nodes.push_back(node);
  // Kept in step with nodes. No bone is entered, so the name in the node's data has to lead to the
  // arm.
  parent->nodeBones.push_back(kMeshNone);
  std::unique_ptr<MeshData> child = Parse(SkinnedSquare("glove", false));
  ASSERT_NE(child, nullptr);
  child->owner = parent.get();
  child->flags |= 0x2;
  parent->linkedMeshes.push_back(std::move(child));
  parent->linkedMeshNodes.push_back(0);

  CMeshInstance instance;
  instance.Init(parent.get(), nullptr, nullptr);
  ASSERT_EQ(instance.GetLinkedChildren().size(), 1u);
  CMeshInstance& glove = *instance.GetLinkedChildren()[0].instance;
  // The glove has a skeleton block of its own, yet it uses the owner's bone objects, so posing the
  // body poses the glove too.
  EXPECT_EQ(glove.GetBoneInstances(), instance.GetBoneInstances());
  // The child hangs from the bone its node names.
  EXPECT_EQ(glove.GetParent(), &instance.GetBoneInstances()[1]);
}

// A posed arm reaches past the square's rest outline: the pick list's box is
// taken from the pose, so a ray there still picks the mesh.
TEST(SkeletonTest, APickListBoxesTheMeshAsPosed) {
  std::unique_ptr<MeshData> mesh = Parse(SkinnedSquare("skin", false));
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  instance.GetBoneInstances()[1].SetLocalOverride(Translation(1, 0, 0), false);
  MeshPickList list;
  list.Add(instance);
  const TVector start(1.4f, 0.1f, 5), end(1.4f, 0.1f, -5);  // beyond x 1, inside the stretched triangle
  RayInfo ray(start, end);
  // Confirms that the ray meets the posed faces, so a failure of the next check points to the
  // list's box.
  ASSERT_TRUE(instance.IntersectRay(ray, false));
  EXPECT_EQ(list.Pick(start, end, 0), 0);
}
