/*
 * Checks the colour block of a mesh instance, its alpha, relight timing and height fog, and the
 * list of dynamically lit instances, using small meshes parsed from generated squares. A top-level
 * instance gets a colour block here when the device data hook returns true during Init, so tests
 * that need one install the hook just before that call and clear it just after. The hooks and the
 * lit list are shared between tests, which must therefore leave both as they found them. Alpha
 * tests change the weight, call UpdateAnimatedAlpha to take it in, and then read the scaled
 * result.
 */
#include <gtest/gtest.h>

#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"

using namespace instance_fixtures;

namespace {

// The instance is given a raw pointer to the mesh, so the mesh is declared first: members are
// destroyed in reverse order, and the mesh outlives the instance.
struct ColouredInstance {
  std::unique_ptr<MeshData> mesh = Parse(Squares("lit", {0.0f}));
  CMeshInstance instance;
  explicit ColouredInstance(const COrientation* placement = nullptr) {
    GetMeshInstanceHooks().createDeviceData = [](CMeshInstance&) { return true; };
    instance.Init(mesh.get(), placement, nullptr);
    // The hook is global; left set, it would give later instances a colour block too, and the
    // plain instance below expects none.
    GetMeshInstanceHooks().createDeviceData = nullptr;
  }
};

uint8_t AlphaByte(uint32_t colour) { return static_cast<uint8_t>(colour >> 24); }

}  // namespace

TEST(MeshInstanceColoursTest, BlockIsMadeWhenTheRasterizerAsks) {
  ColouredInstance lit;
  VertexColorBlock* block = lit.instance.GetVertexColors();
  ASSERT_NE(block, nullptr);
  // One square has 4 shared vertices but 6 corners, as it is two triangles of three corners each.
  EXPECT_EQ(block->vertices.size(), 4u);
  ASSERT_EQ(block->cornerColours.size(), 6u);
  EXPECT_EQ(lit.instance.GetCornerColor(0, 0), 0xFF1E140Au);
  EXPECT_FLOAT_EQ(block->instanceFog, -1.0f);
  // Init relights between 0.05 s and 1 s.
  EXPECT_FLOAT_EQ(block->intervalMinimum, 0.05f);
  EXPECT_FLOAT_EQ(block->intervalMaximum, 1.0f);
  EXPECT_TRUE(lit.instance.IsRelightEnabled());

  CMeshInstance plain;
  std::unique_ptr<MeshData> mesh = Parse(Squares("plain", {0.0f}));
  plain.Init(mesh.get(), nullptr, nullptr);
  EXPECT_EQ(plain.GetVertexColors(), nullptr);
  // Without a block the corner still reports the same colour.
  EXPECT_EQ(plain.GetCornerColor(0, 0), 0xFF1E140Au);
}

// The weight of the top operand, fixed by the test.
class WeightedInstance : public CMeshInstance {
 public:
  float weight = 1.0f;
  float EvaluateWeight() override { return weight; }
};

TEST(MeshInstanceColoursTest, SetAlphaScalesByTheAnimatedWeight) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("fade", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  // Mode 0 leaves the weight unrounded, so 0.5 stays 0.5.
  mesh->fadeMode = 0;
  GetMeshInstanceHooks().createDeviceData = [](CMeshInstance&) { return true; };
  WeightedInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  GetMeshInstanceHooks().createDeviceData = nullptr;
  instance.weight = 0.5f;
  instance.UpdateAnimatedAlpha();
  EXPECT_FLOAT_EQ(instance.GetAnimatedWeight(), 0.5f);
  instance.SetAlpha(0.5f, false);
  EXPECT_FLOAT_EQ(instance.GetAlpha(), 0.25f);
  // Base 0.5 times weight 0.5 gives 0.25, and 0.25 * 255 = 63.75 is cut to 63. The base alpha
  // stays at 0.5, so a later weight can scale it afresh.
  EXPECT_EQ(AlphaByte(instance.GetCornerColor(0, 0)), 63);
  EXPECT_FLOAT_EQ(instance.GetBaseAlpha(), 0.5f);

  instance.weight = 1.0f;
  // A request above 1 must still end at an alpha of 1.0 and a byte of 255.
  instance.SetAlpha(2.0f, false);
  instance.UpdateAnimatedAlpha();  // the new weight re-applies the base alpha
  EXPECT_FLOAT_EQ(instance.GetAlpha(), 1.0f);
  EXPECT_EQ(AlphaByte(instance.GetCornerColor(1, 2)), 255);
}

TEST(MeshInstanceColoursTest, FadeModesRoundTheWeight) {
  struct Case {
    uint32_t mode;
    float expected;
  };
  std::unique_ptr<MeshData> mesh = Parse(Squares("fade", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  for (const Case& c : {Case{1, 1.0f}, Case{2, 0.0f}, Case{3, 1.0f}, Case{0, 0.6f}}) {
    SCOPED_TRACE(c.mode);
    WeightedInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    // Set after Init, because the mode is read from the mesh when the weight is updated.
    mesh->fadeMode = c.mode;
    instance.weight = 0.6f;
    instance.UpdateAnimatedAlpha();
    EXPECT_FLOAT_EQ(instance.GetAnimatedWeight(), c.expected);
  }
}

TEST(MeshInstanceColoursTest, AlphaPassesToLinkedChildren) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("parent", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  std::unique_ptr<MeshData> child = Parse(Squares("child", {1.0f}));
  child->flags |= 0x2;
  child->owner = mesh.get();
  // The parent mesh takes ownership of the child and needs one node entry for each linked mesh.
  // Both must be in place before Init, which builds the child instances.
  mesh->linkedMeshes.push_back(std::move(child));
  mesh->linkedMeshNodes.push_back(0);
  WeightedInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  // Children always get a colour block through their parent.
  CMeshInstance& linked = *instance.GetLinkedChildren()[0].instance;
  EXPECT_NE(linked.GetVertexColors(), nullptr);
  instance.weight = 0.5f;
  mesh->fadeMode = 0;
  instance.UpdateAnimatedAlpha();
  instance.SetAlpha(0.8f, true);
  // The child's base is the parent's scaled alpha, 0.8 * 0.5 = 0.4, not the 0.8 that was asked
  // for.
  EXPECT_FLOAT_EQ(linked.GetBaseAlpha(), 0.4f);
}

TEST(MeshInstanceColoursTest, RelightIntervals) {
  ColouredInstance lit;
  VertexColorBlock& block = *lit.instance.GetVertexColors();
  // The larger bound comes first here, and the range collapses onto the smaller: minimum, maximum
  // and interval in use all become 0.05, with a span of 0.
  lit.instance.SetRelightInterval(true, 1.0f, 0.05f, true);
  EXPECT_FLOAT_EQ(block.intervalMinimum, 0.05f);
  EXPECT_FLOAT_EQ(block.intervalInUse, 0.05f);
  EXPECT_FLOAT_EQ(block.intervalMaximum, 0.05f);
  EXPECT_FLOAT_EQ(block.intervalSpan, 0.0f);
  lit.instance.SetRelightRange(0.5f, 2.0f, false);
  EXPECT_FLOAT_EQ(block.intervalSpan, 1.5f);
  lit.instance.SetColor(1.0f, 0.0f, 0.5f);
  // Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 0x7F.
  EXPECT_EQ(lit.instance.GetCornerColor(1, 2), 0xFFFF007Fu);
  // Switching relighting off ignores the bounds passed in and sets all three intervals to 1.0e7.
  lit.instance.SetRelightInterval(false, 0.05f, 1.0f, true);
  EXPECT_FLOAT_EQ(block.intervalMinimum, 1.0e7f);
  EXPECT_FLOAT_EQ(block.intervalMaximum, 1.0e7f);
  EXPECT_FLOAT_EQ(block.intervalInUse, 1.0e7f);
  EXPECT_FLOAT_EQ(block.intervalSpan, 0.0f);
  EXPECT_EQ(lit.instance.GetCornerColor(1, 2), 0xFF1E140Au);  // reset from the face records
  // Filled with another value first, so the check shows that RefreshLighting rewrote each time.
  block.relightTimes.assign(block.relightTimes.size(), 5.0f);
  lit.instance.RefreshLighting(true);
  for (float time : block.relightTimes) EXPECT_EQ(time, kRelightNow);
}

TEST(MeshInstanceColoursTest, FogFactors) {
  FogRecord fog;
  fog.enabled = 1;
  fog.level = 10.0f;
  fog.scale = 0.1f;
  // The factor is (level - height) * scale held to 0..1: (10 - 5) * 0.1 = 0.5, while height 20
  // gives -1, held to 0, and height -5 gives 1.5, held to 1.
  EXPECT_FLOAT_EQ(FogFactorAt(fog, 5.0f), 0.5f);
  EXPECT_FLOAT_EQ(FogFactorAt(fog, 20.0f), 0.0f);
  EXPECT_FLOAT_EQ(FogFactorAt(fog, -5.0f), 1.0f);
  FogRecord off = fog;
  off.heightFogOff = 1;
  EXPECT_FLOAT_EQ(FogFactorAt(off, 20.0f), 1.0f);

  COrientation placement;
  placement.SetIdentity();
  // Height is measured along z, so this placement gives a factor of 0.5.
  placement.position = TVector(0, 0, 5);
  ColouredInstance moving(&placement);
  moving.instance.UpdateHeightFog(fog);
  VertexColorBlock& block = *moving.instance.GetVertexColors();
  EXPECT_FLOAT_EQ(block.instanceFog, 0.5f);
  for (const VertexColorBlock::VertexRecord& record : block.vertices) EXPECT_FLOAT_EQ(record.fog, 0.5f);

  moving.instance.FreezeWorldGeometry();
  moving.instance.UpdateHeightFog(fog);
  EXPECT_FLOAT_EQ(block.cachedFog.level, 10.0f);
  EXPECT_FLOAT_EQ(block.vertices[0].fog, 0.5f);
}

// A frozen instance keeps its per-vertex factors until the fog they were
// made for changes: switched on after being off, or its band moved.
TEST(MeshInstanceColoursTest, FrozenFogFactorsFollowEveryChangeOfTheFog) {
  FogRecord fog;
  fog.enabled = 1;
  fog.level = 10.0f;
  fog.scale = 0.1f;
  COrientation placement;
  placement.SetIdentity();
  placement.position = TVector(0, 0, 5);
  struct Change {
    const char* name;
    FogRecord before;
    float factorAfter;  // at height 5 under `fog`
  };
  FogRecord off = fog;
  off.enabled = 0;
  FogRecord narrow = fog;
  // At height 5 this fog gives (10 - 5) * 0.2 = 1.0, so a factor kept from it would differ from
  // the expected 0.5.
  narrow.scale = 0.2f;
  FogRecord same = fog;
  for (const Change& change : {Change{"switched on", off, 0.5f}, Change{"band widened", narrow, 0.5f},
                               Change{"unchanged", same, 0.5f}}) {
    // A new instance for each case, so no factors are carried over from the one before.
    ColouredInstance still(&placement);
    still.instance.FreezeWorldGeometry();
    still.instance.UpdateHeightFog(change.before);
    still.instance.UpdateHeightFog(fog);
    EXPECT_FLOAT_EQ(still.instance.GetVertexColors()->vertices[0].fog, change.factorAfter) << change.name;
  }
}

TEST(MeshInstanceColoursTest, DynamicLightingListFollowsTheInstances) {
  {
    ColouredInstance lit;
    lit.instance.EnableDynamicLighting(true, true);
    EXPECT_EQ(GetDynamicLitMeshList().size(), 1u);
    lit.instance.EnableDynamicLighting(false, true);
    EXPECT_TRUE(GetDynamicLitMeshList().empty());
    // Left enabled at the end of the scope, so that destroying the instance has to take it off the
    // list.
    lit.instance.EnableDynamicLighting(true, true);
  }
  EXPECT_TRUE(GetDynamicLitMeshList().empty());
}
