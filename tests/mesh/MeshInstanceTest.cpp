/*
 * Checks what a mesh instance does from Init onward: frames and LODs, linked children, animation
 * sequences, texture swaps, node frames, the services interface and reflectors. Most tests
 * describe a mesh, parse it, pass it to Init and query the instance; MakeFamily links further
 * meshes to a parsed parent in memory. Meshes are declared before the instances that use them, so
 * they are destroyed after them. Hooks and services belong to the whole program, so whatever a
 * test leaves installed reaches the next one.
 */
#include "mesh/MeshInstance.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshNode.h"
#include "mesh/MeshSection.h"
#include "mesh/VertexFetchInterface.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "spatial/GenericIntersection.h"

using namespace instance_fixtures;

namespace {

constexpr uint32_t kLodClass = 0x1;
constexpr uint32_t kInternalClass = 0x4;

// A parent square with one node per child; children are further squares
// whose class bits are set the way the mesh operations set them.
struct Family {
  std::unique_ptr<MeshData> parent;
  // Not owning: the parent's linkedMeshes holds these meshes, so the pointers are good only while
  // the parent lives. They keep the order of the class list.
  std::vector<MeshData*> children;
};

// The class list sets the number of children, and there must be at least as many names. Child i is
// tied to node i and is a square at height i + 1, while each node sits at z 2, so a child's own
// height and its node's frame can be told apart.
Family MakeFamily(const std::vector<std::vector<uint8_t>>& nodeData, const std::vector<uint32_t>& classes,
                  const std::vector<std::string>& names) {
  MeshFileSpec meshSpec = Squares("parent", {0.0f});
  for (const std::vector<uint8_t>& data : nodeData) {
    MeshWriterNode node;
    node.type = 1;
    node.data = data;
    node.position = TVector(0, 0, 2);
    meshSpec.nodes.push_back(node);
  }
  Family family;
  family.parent = Parse(meshSpec);
  for (size_t i = 0; i < classes.size(); ++i) {
    std::unique_ptr<MeshData> child = Parse(Squares(names[i], {static_cast<float>(i + 1)}));
    child->flags |= classes[i];
    child->owner = family.parent.get();
    // Taken before the move below, which leaves the unique_ptr empty.
    family.children.push_back(child.get());
    family.parent->linkedMeshes.push_back(std::move(child));
    // Runs parallel to linkedMeshes: entry i names the node that linked mesh i hangs on, so both
    // lists must grow together.
    family.parent->linkedMeshNodes.push_back(static_cast<uint32_t>(i));
  }
  return family;
}

}  // namespace

TEST(MeshInstanceTest, PlainMeshInstance) {
  MeshFileSpec meshSpec = Squares("plain", {0.0f});
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  // Holds even before Init, so the current LOD is not null on a fresh instance.
  EXPECT_EQ(instance.GetCurrentLod(), &instance);
  instance.Init(mesh.get(), nullptr, nullptr);
  EXPECT_NE(dynamic_cast<CRigidVertexFetchInterface*>(instance.GetVertexFetch()), nullptr);
  EXPECT_EQ(instance.GetKeyTrack(), nullptr);
  EXPECT_EQ(instance.GetLodCount(), 1);
  EXPECT_EQ(instance.GetCurrentLod(), &instance);
  EXPECT_EQ(instance.GetActiveInstance(), &instance);
  // The mesh has no sequence table, so there is nothing to play and the answer is null.
  EXPECT_EQ(instance.PlayAnimation("idle", true), nullptr);
  EXPECT_STREQ(instance.GetName(), "plain");
  EXPECT_TRUE(instance.IsAnimationRoot());
  EXPECT_EQ(instance.GetReflectionIndex(), -1);
}

TEST(MeshInstanceTest, SetFrameClampsToTheMeshFrames) {
  MeshFileSpec meshSpec = Squares("frames", {0.0f});
  meshSpec.frameCount = 3;
  std::vector<TVector> frames;
  // Positions are stored frame after frame: 3 frames of 4 vertices make 12, while vertexCount
  // stays 4. A second vector collects them because a vector may not insert a range of itself.
  for (int r = 0; r < 3; ++r) frames.insert(frames.end(), meshSpec.positions.begin(), meshSpec.positions.end());
  meshSpec.positions = frames;
  // Normals also repeat per frame: 2 faces times 3 frames.
  std::vector<TVector> normals(6, TVector(0, 0, 1));
  meshSpec.faceNormals = normals;
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  // Frames are 0 to 2, so a negative index lands on 0 and one past the end on 2, while 1 is taken
  // as it is.
  instance.SetFrame(-3);
  EXPECT_EQ(instance.GetFrame(), 0u);
  instance.SetFrame(7);
  EXPECT_EQ(instance.GetFrame(), 2u);
  instance.SetFrame(1);
  EXPECT_EQ(instance.GetFrame(), 1u);
}

// A mesh without vertices holds no bytes per frame, so only the reader's
// bound keeps its frame count inside what a frame index can address.
TEST(MeshInstanceTest, FrameCountIsBoundWhereTheFileIsRead) {
  const struct {
    // The first two counts lie on either side of the limit. The last two have the top bit set and
    // would turn negative in a 32-bit int.
    uint32_t frames;
    bool loads;
  } cases[] = {{kMaxMeshFrames, true}, {kMaxMeshFrames + 1, false}, {0x80000000u, false}, {0xFFFFFFFFu, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    MeshFileSpec meshSpec;
    meshSpec.name = "frames";
    meshSpec.frameCount = c.frames;
    // Must exist before Parse runs, since it has to catch the message Parse writes on a refusal.
    platform::DebugCapture capture;
    std::unique_ptr<MeshData> mesh = Parse(meshSpec);
    ASSERT_EQ(mesh != nullptr, c.loads) << capture.Text();
    if (!c.loads) {
      EXPECT_TRUE(capture.Contains("frame count " + std::to_string(c.frames) + " is more than a mesh can hold"));
      continue;
    }
    CMeshInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    // With the largest int as input, the clamp has to end at the last frame even for the highest
    // count that loads.
    instance.SetFrame(std::numeric_limits<int>::max());
    EXPECT_EQ(instance.GetFrame(), c.frames - 1);
  }
}

TEST(MeshInstanceTest, LodListIsSortedAndChosenByBiasAndSize) {
  // The node data gives the thresholds, deliberately in rising order. The list is expected to
  // fall, 0.5 before 0.25, so the second child comes right after the instance itself.
  Family family = MakeFamily({FloatData(0.25f), FloatData(0.5f)}, {kLodClass, kLodClass}, {"a_LOD1", "a_LOD2"});
  CMeshInstance instance;
  instance.SetLodBias(0);
  instance.Init(family.parent.get(), nullptr, nullptr);
  ASSERT_EQ(instance.GetLodCount(), 3);
  const std::vector<LodEntry>& lods = instance.GetLodList();
  EXPECT_EQ(lods[0].instance, &instance);
  EXPECT_FLOAT_EQ(lods[1].threshold, 0.5f);
  EXPECT_FLOAT_EQ(lods[2].threshold, 0.25f);
  CMeshInstance* half = lods[1].instance;
  EXPECT_EQ(half->GetMesh(), family.children[1]);

  EXPECT_EQ(instance.ChooseLod(1.0f), &instance);
  // 0.3 is below the threshold 0.5 but still above 0.25, so the choice stops at the middle entry.
  EXPECT_EQ(instance.ChooseLod(0.3f), half);
  // The bias shifts the choice for an unchanged size: 1.0 gave the full mesh with bias 0 and gives
  // the middle entry with bias 2.
  instance.SetLodBias(2);
  EXPECT_EQ(instance.ChooseLod(1.0f), half);

  instance.SelectLod(true);
  EXPECT_EQ(instance.GetCurrentLod(), half);
  EXPECT_EQ(half->GetCurrentLod(), half);  // an LOD child answers for its owner
  EXPECT_EQ(half->GetLodOwner(), &instance);
  // Three entries allow indices 0 to 2, so 9 is cut to 2.
  instance.ForceLod(9, false);
  EXPECT_EQ(instance.GetForcedLod(), 2);
  instance.ResetLod(true);
  EXPECT_EQ(instance.GetCurrentLod(), &instance);
}

TEST(MeshInstanceTest, LodThresholdEdgeCases) {
  // Two odd nodes: a stored threshold of 0 is expected to count as 1.0, and a node with no data
  // gives no threshold at all.
  Family family = MakeFamily({FloatData(0.0f), {}}, {kLodClass, kLodClass}, {"b_LOD1", "b_LOD2"});
  // The parent has two nodes, so 99 names none. This is the link entry for the third mesh, which
  // is added just below.
  family.parent->linkedMeshNodes.push_back(99);
  {
    std::unique_ptr<MeshData> far = Parse(Squares("b_LOD3", {5.0f}));
    far->flags |= kLodClass;
    family.parent->linkedMeshes.push_back(std::move(far));
  }
  // Set by hand because the warning names the mesh by its file name.
  family.parent->fileName = "b.mesh";
  platform::DebugCapture capture;
  CMeshInstance instance;
  instance.Init(family.parent.get(), nullptr, nullptr);
  EXPECT_TRUE(capture.Contains("Bad LOD Attachment! b.mesh\n"));
  ASSERT_EQ(instance.GetLodCount(), 2);  // the node without data is skipped
  EXPECT_FLOAT_EQ(instance.GetLodList()[1].threshold, 1.0f);
  // Each link keeps its entry here, even the two that gave no LOD, so this size counts links and
  // not usable levels.
  EXPECT_EQ(instance.GetLinkedChildren().size(), 3u);
}

TEST(MeshInstanceTest, LinkedChildrenFindAndInternalMeshes) {
  Family family = MakeFamily({{}, {}}, {0x2, kInternalClass}, {"Joint_Top", "hull_INTERNAL"});
  CMeshInstance instance;
  instance.Init(family.parent.get(), nullptr, nullptr);
  ASSERT_EQ(instance.GetLinkedChildren().size(), 2u);
  // An internal mesh gets an entry but no instance, so anyone walking the children has to expect
  // null.
  EXPECT_EQ(instance.GetLinkedChildren()[1].instance, nullptr);
  // With false the whole name must match, letter case aside; with true a part is enough, so JOINT
  // finds Joint_Top.
  CMeshInstance* joint = instance.FindInstance("joint_top", false);
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->GetMesh(), family.children[0]);
  EXPECT_EQ(joint->GetOwner(), &instance);
  EXPECT_EQ(joint->GetRootInstance(), &instance);
  EXPECT_EQ(instance.FindInstance("joint", false), nullptr);
  EXPECT_EQ(instance.FindInstance("JOINT", true), joint);
  // The child hangs at its node's frame.
  EXPECT_FLOAT_EQ(joint->GetWorld().position.z, 2.0f);
  // The second argument carries the change on to linked children, so the joint is hidden along
  // with its owner.
  instance.SetVisible(false, true);
  EXPECT_TRUE(joint->IsHidden());
}

TEST(MeshInstanceTest, IdleSequenceStartsOnTopLevelAndOwnTables) {
  MeshFileSpec meshSpec = Squares("anim", {0.0f});
  MeshWriterNode table;
  table.type = kNodeAnimSequences;
  // Idle comes second in the table, so starting with it shows a search by name and not simply the
  // first record.
  table.data = SequenceTable({Sequence("walk", AnimSequence::kKeyRange, 10, 1.0f), Sequence("Idle", AnimSequence::kKeyRange, 10, 1.0f)});
  meshSpec.nodes.push_back(table);
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  ASSERT_NE(instance.GetSequenceTable(), nullptr);
  const AnimSequence* current = instance.OperandStack().GetCurrentSequence();
  ASSERT_NE(current, nullptr);
  EXPECT_STREQ(current->name, "Idle");
  EXPECT_FLOAT_EQ(instance.OperandStack().GetCurrentTime(), 0.0f);

  const AnimSequence* walk = instance.PlayAnimation("walk", false);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(instance.OperandStack().GetCurrentSequence(), walk);
  // Asking for the sequence that is already current returns the same record again, whereas an
  // unknown name returns null.
  EXPECT_EQ(instance.PlayAnimation("walk", false), walk);
  EXPECT_EQ(instance.PlayAnimation("run", false), nullptr);
}

TEST(MeshInstanceTest, TextureSwapRangeStepsThroughVariants) {
  MeshFileSpec meshSpec = Squares("swap", {0.0f, 1.0f});
  // Replaces the two names from Squares. The slot count stays at 2, so three of the five textures
  // are reachable only through the swap set.
  meshSpec.textureNames = {"a.tex", "b.tex", "c.tex", "d.tex", "e.tex"};
  MeshWriterNode set;
  set.type = kNodeTextureSwapSet;
  {
    ByteWriter w;
    w.FixedString("paint_set", 64);
    w.U32(4);  // variants
    w.U32(1);  // replaced slot
    w.U32(0);
    // Entry v is the texture for variant v: variant 2 puts texture 3 into slot 1, and variant 3
    // puts texture 4 there.
    for (uint32_t t : {1u, 2u, 3u, 4u}) w.U32(t);
    set.data = w.Take();
  }
  meshSpec.nodes.push_back(set);
  AnimSequence group = Sequence("paint", AnimSequence::kGroup, 0, 2.0f);
  group.argument = 1;
  AnimSequence range = Sequence("range", AnimSequence::kTextureSwap, 4, 2.0f);
  // Half a cycle per second makes one pass over the 4 variants last 2 seconds, the same as the
  // duration.
  range.cyclesPerSecond = 0.5f;
  range.argument = 0;
  MeshWriterNode table;
  table.type = kNodeAnimSequences;
  table.data = SequenceTable({group, range});
  meshSpec.nodes.push_back(table);
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  for (uint32_t t = 0; t < 5; ++t) mesh->textures[t] = new CTexture();
  mesh->slotTextures = {mesh->textures[0], mesh->textures[1]};

  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  // The set is named paint_set, so part of the name is enough and letter case does not count; a
  // miss gives -1.
  EXPECT_EQ(instance.FindTextureSwap("PAINT"), 0);
  EXPECT_EQ(instance.FindTextureSwap("rust"), -1);
  ASSERT_NE(instance.PlayAnimation("paint", true), nullptr);
  // One second is half of the 2 second cycle, and half of 4 variants is variant 2.
  instance.UpdateOps(1.0f);
  // The result is not used. The variant is read only after UpdateOps and GetLocal have both run,
  // in that order.
  instance.GetLocal();
  EXPECT_EQ(instance.GetTextureSwapSlots()[0].variant, 2u);
  EXPECT_EQ(instance.GetTexture(1), mesh->textures[3]);
  // The total time goes to 1.4, 1.7, 1.95 and 1.99 seconds. At the last step the position is 1.99
  // / 2 * 4 = 3.98, which has to be cut to 3; rounded, it would be 4, one past the last variant.
  for (float step : {0.4f, 0.3f, 0.25f, 0.04f}) {
    instance.UpdateOps(step);
    instance.GetLocal();
    EXPECT_LT(instance.GetTextureSwapSlots()[0].variant, 4u);
  }
  instance.SetTextureSwap(0, 3, false);
  EXPECT_EQ(instance.GetTexture(1), mesh->textures[4]);
  instance.SetTextureSwap(0, 4, false);  // beyond the variants: ignored
  EXPECT_EQ(instance.GetTextureSwapSlots()[0].variant, 3u);
}

TEST(MeshInstanceTest, SwapSetWhoseVariantsRunPastItsDataIsNotUsed) {
  // The loader refuses such a set in a file; a mesh made in memory may still hold one.
  std::unique_ptr<MeshData> mesh = Parse(Squares("badswap", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  ByteWriter w;
  w.FixedString("broken", 64);
  // Claims 1000 variants although the data ends after a single texture entry.
  w.U32(1000);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  MeshNode node;
  node.type = kNodeTextureSwapSet;
  node.data = w.Take();
  mesh->nodes.push_back(node);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  EXPECT_TRUE(instance.GetTextureSwapSlots().empty());
  // No slot exists, so even index 0 is out of range. The test passes when the call simply returns.
  instance.SetTextureSwap(0, 999, true);
}

TEST(MeshInstanceTest, NodeMatricesFollowTheInstance) {
  MeshFileSpec meshSpec = Squares("nodes", {0.0f});
  MeshWriterNode node;
  node.type = 1;
  node.position = TVector(1, 2, 3);
  meshSpec.nodes.push_back(node);
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  COrientation placement;
  placement.SetIdentity();
  // Without rotation the node's position is just added: (1, 2, 3) + (10, 0, 0) = (11, 2, 3).
  placement.position = TVector(10, 0, 0);
  CMeshInstance instance;
  instance.Init(mesh.get(), &placement, nullptr);
  TVector position;
  instance.GetNodeWorldPosition(0, position);
  EXPECT_FLOAT_EQ(position.x, 11.0f);
  EXPECT_FLOAT_EQ(position.z, 3.0f);
  COrientation world;
  instance.GetNodeWorldMatrix(0, world);
  EXPECT_FLOAT_EQ(world.position.y, 2.0f);
  EXPECT_EQ(instance.GetNodeTransformNode(0), &instance);
}

TEST(MeshInstanceTest, ServicesAdapterCreatesPlacesAndPicks) {
  MeshFileSpec meshSpec = Squares("service", {0.0f});
  MeshWriterNode sphere;
  sphere.type = 2;
  sphere.position = TVector(0.5f, 0.5f, 0);
  sphere.data = FloatData(0.75f);
  meshSpec.nodes.push_back(sphere);
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  InstallMeshInstanceServices();
  CMeshInstanceServices* services = GetMeshInstanceServices();
  ASSERT_EQ(services, &GetMeshInstanceServiceAdapter());
  // Installing the services has to fill this section hook too, not only the services pointer.
  ASSERT_TRUE(GetMeshSectionHooks().listsOf);
  COrientation placement;
  placement.SetIdentity();
  placement.position = TVector(0, 0, 5);
  CMeshInstance* instance = services->Create(*mesh, placement);
  ASSERT_NE(instance, nullptr);
  EXPECT_STREQ(services->GetName(*instance), "service");
  std::vector<MeshCollisionSphere> spheres;
  services->GetCollisionSpheres(*instance, spheres);
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_FLOAT_EQ(spheres[0].Radius, 0.75f);
  std::vector<int> nodes;
  services->CollectNodesByType(*instance, 2, nodes);
  EXPECT_EQ(nodes, std::vector<int>{0});
  // The mesh has one node, so 7 does not exist; the answer is an empty string rather than null.
  EXPECT_STREQ(services->GetNodeText(*instance, 7), "");

  // The ray runs down from z 10 to 0 and meets the square, lying at 0 in the mesh, at the
  // placement's height of 5.
  RayInfo ray(TVector(0.25f, 0.5f, 10), TVector(0.25f, 0.5f, 0));
  EXPECT_TRUE(services->IntersectRay(*instance, ray));
  EXPECT_NEAR(ray.Hit.HitPoint.z, 5.0f, 1e-5f);
  // Now the square lies at 20, above the start of the ray, so the same line must miss. It gets a
  // new RayInfo because the first one already carries a hit.
  placement.position = TVector(0, 0, 20);
  services->SetPlacement(*instance, placement);
  RayInfo miss(TVector(0.25f, 0.5f, 10), TVector(0.25f, 0.5f, 0));
  EXPECT_FALSE(services->IntersectRay(*instance, miss));
  EXPECT_FLOAT_EQ(services->GetWorldScale(*instance), 1.0f);
  EXPECT_EQ(GetMeshSectionHooks().listsOf(*instance), &instance->GetSectionLists());
  services->Destroy(instance);
  // Comes after Destroy, which still goes through the services, and keeps later tests from finding
  // them installed.
  SetMeshInstanceServices(nullptr);
  GetMeshSectionHooks().listsOf = nullptr;
}

// A box volume's text follows its box: a node names itself a reflector or a
// refractor there, whatever bytes the box holds. Only a box volume becomes a
// reflector; the first node naming "reflection" decides.
TEST(MeshInstanceTest, BoxVolumesNamedAfterTheirBoxRegisterAsReflectorsOrRefractors) {
  // A box volume's text starts after its box, a property node's at its data.
  const auto boxNode = [](uint32_t type, const std::string& text) {
    ByteWriter w;
    if (type == kNodeBoxVolume) {
      // Six floats take 24 bytes, so the text of a box volume starts at byte 24 and that of the
      // other nodes at byte 0.
      for (float v : {-1.5f, -2.0f, -0.5f, 1.5f, 2.0f, 0.5f}) w.F32(v);
    }
    for (char c : text) w.U8(static_cast<uint8_t>(c));
    w.U8(0);
    MeshWriterNode node;
    node.type = type;
    node.data = w.Buffer();
    return node;
  };
  struct Case {
    const char* name;
    std::vector<MeshWriterNode> nodes;
    int reflectiveNode;  // -1: none registered
    int refractiveNode;
  };
  // In the fourth case the property node names the reflection first, so the box behind it no
  // longer counts; in the fifth the earlier node says something else and does not stand in the
  // way.
  const Case cases[] = {
      {"reflector", {boxNode(kNodeBoxVolume, "reflection")}, 0, -1},
      {"refractor", {boxNode(kNodeBoxVolume, "refract")}, -1, 0},
      {"a property node is no reflector", {boxNode(kNodeProperties, "reflection")}, -1, -1},
      {"the first naming node decides", {boxNode(kNodeProperties, "reflection"), boxNode(kNodeBoxVolume, "reflection")},
       -1, -1},
      {"a box after other nodes", {boxNode(kNodeProperties, "glass"), boxNode(kNodeBoxVolume, "reflection")}, 1, -1},
      {"an unnamed box", {boxNode(kNodeBoxVolume, "")}, -1, -1},
  };
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  for (const Case& c : cases) {
    MeshFileSpec meshSpec = Squares("glass", {0.0f});
    meshSpec.nodes = c.nodes;
    std::unique_ptr<MeshData> mesh = Parse(meshSpec);
    ASSERT_NE(mesh, nullptr) << c.name;
    // Fresh for each case, so -1 at the end means that the hook was not called for that kind.
    int reflective = -1, refractive = -1;
    hooks.registerReflection = [&](CMeshInstance&, uint32_t node, bool refract) {
      (refract ? refractive : reflective) = static_cast<int>(node);
      // 7 is neither the default -1 nor a node index used here, so finding it in the instance
      // shows that the hook's answer was stored.
      return refract ? -1 : 7;
    };
    CMeshInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    // The hook refers to variables of this loop pass, so it has to go before they do.
    hooks.registerReflection = nullptr;
    EXPECT_EQ(reflective, c.reflectiveNode) << c.name;
    EXPECT_EQ(refractive, c.refractiveNode) << c.name;
    EXPECT_EQ(instance.GetReflectionIndex(), c.reflectiveNode >= 0 ? 7 : -1) << c.name;
  }
}
