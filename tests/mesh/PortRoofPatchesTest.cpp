// The generated harbour's shed roofs are curved patches: the port's roof part
// loads with one vaulted patch per shed, and the patches are cut finer for a
// camera close by than for one far out at sea.
#include <gtest/gtest.h>

#include <string>

#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kPortFile = "data/terrain/ports/tropic/tropic_c.MESH";
constexpr uint32_t kOrdinaryMesh = 0x2;

MeshData* LinkedPart(const MeshData& root, const std::string& name) {
  for (uint32_t i = 0; MeshData* part = root.GetLinkedMesh(i); ++i) {
    if (part->name == name) return part;
  }
  return nullptr;
}

class PortRoofPatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
  }
  testing_support::ScopedWorkingDirectory inGame_{testing_support::BuiltGameFolder()};
};

TEST_F(PortRoofPatchesTest, EachShedHasAVaultedRoofCutFinerCloseBy) {
  MeshData port;
  ASSERT_TRUE(port.Load(kPortFile, nullptr, 0, false, false, false));
  MeshData* roofs = LinkedPart(port, "top");
  ASSERT_NE(roofs, nullptr);
  EXPECT_NE(roofs->flags & kOrdinaryMesh, 0u) << "the quay's drawing draws the roofs with it";
  ASSERT_NE(roofs->flags & kMeshHasPatches, 0u);
  PatchSet* set = GetMeshPatchSet(*roofs);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->PatchCount(), 2u) << "one vault per shed";
  for (uint32_t p = 0; p < set->PatchCount(); ++p) {
    // The vault's ridge stands above its eaves, which rest on the roof slab.
    const TVector eave = set->EvaluatePoint(p, 0.5f, 0.0f);
    const TVector ridge = set->EvaluatePoint(p, 0.5f, 0.5f);
    EXPECT_NEAR(ridge.z - eave.z, 3.0f, 0.01f) << "patch " << p;
    EXPECT_GT(set->patches[p].bends[1], 0u) << "patch " << p;
    EXPECT_LT(set->patches[p].material, set->materials.size());
  }

  // Close by each patch takes its level from its own distance; from far out
  // the whole mesh takes one level, which starts coarser (a fresh state for
  // each, as the state keeps its level until the view changes enough).
  const TVector ridge = set->EvaluatePoint(0, 0.5f, 0.5f);
  const float distances[2] = {6.0f, 1300.0f};
  uint16_t levels[2] = {};
  for (size_t k = 0; k < 2; ++k) {
    CMeshInstance instance;
    instance.Init(roofs, nullptr, nullptr);
    PatchLodState* state = instance.GetPatchLodState();
    ASSERT_NE(state, nullptr);
    TCamera camera;
    camera.frame.SetIdentity();
    camera.frame.position = ridge + TVector(0.0f, -distances[k], 2.0f);
    camera.frame.TurnTowards(ridge, true);
    state->UpdateLod(camera);
    levels[k] = state->GetLods()[0].level;
  }
  EXPECT_GT(levels[0], levels[1]) << "close by " << levels[0] << ", far out " << levels[1];
}

}  // namespace
