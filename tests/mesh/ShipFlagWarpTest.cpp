// The generated ships carry a house flag that the wind moves: its mesh loads
// with a wave warp whose weights hold the hoist on the mast and free the fly,
// while the hull and the decks keep still.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/WaveWarp.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace {

struct ShipCase {
  const char* name;
  const char* file;
  float mastX;  // the flag's hoist lies on the mast's aft face, its fly astern of it
};

void PrintTo(const ShipCase& ship, std::ostream* out) { *out << ship.file; }

// The linked part of the model with the given name, null when none.
const MeshData* LinkedPart(const MeshData& root, const std::string& name) {
  for (uint32_t i = 0; const MeshData* part = root.GetLinkedMesh(i); ++i) {
    if (part->name == name) return part;
  }
  return nullptr;
}

uint32_t AxisWeight(uint32_t word, int axis) { return word >> (16 - 8 * axis) & 0xFF; }

class ShipFlagWarpTest : public ::testing::TestWithParam<ShipCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    InstallMeshDataOpsHooks();  // as the program does: a load reads the properties
  }
  void TearDown() override { GetMeshLoadHooks() = MeshLoadHooks{}; }
  testing_support::ScopedWorkingDirectory inGame_{testing_support::BuiltGameFolder()};
};

TEST_P(ShipFlagWarpTest, TheFlagFluttersWhileTheHullHoldsStill) {
  MeshData ship;
  ASSERT_TRUE(ship.Load(GetParam().file, nullptr, 0, false, false, false));
  EXPECT_EQ(ship.waveWarp, nullptr) << "the hull";
  EXPECT_EQ(ship.flags & kMeshWarp, 0u);
  const MeshData* flag = LinkedPart(ship, "flag");
  ASSERT_NE(flag, nullptr);
  ASSERT_NE(flag->waveWarp, nullptr);
  EXPECT_NE(flag->flags & kMeshWarp, 0u);
  const WaveWarp& warp = *flag->waveWarp;
  ASSERT_EQ(warp.weights.size(), flag->vertexCount);
  EXPECT_GT(warp.waveSpeed, 0.0f);
  EXPECT_GT(warp.inversePeriod, 0.0f);
  EXPECT_GT(warp.maxSlope, 0.0f);
  EXPECT_FLOAT_EQ(warp.direction1.y, 1.0f) << "the flag swings across its own plane";

  // Every corner lies in the warp volume: the one farthest aft takes the
  // full weight, those on the hoist little, and the weights grow aft.
  const TVector* p = flag->CurrentPositions();
  ASSERT_NE(p, nullptr);
  uint32_t fly = 0, hoist = 0;
  for (uint32_t v = 0; v < flag->vertexCount; ++v) {
    if (p[v].x < p[fly].x) fly = v;
    if (p[v].x > p[hoist].x) hoist = v;
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(AxisWeight(warp.weights[fly], axis), 255u) << "axis " << axis;
    EXPECT_LT(AxisWeight(warp.weights[hoist], axis), 40u) << "axis " << axis;
  }
  EXPECT_LT(p[fly].x, GetParam().mastX);
  for (uint32_t v = 0; v < flag->vertexCount; ++v) {
    EXPECT_GT(AxisWeight(warp.weights[v], 1), 0u) << "corner " << v << " is out of the warp volume";
  }
  for (uint32_t i = 0; const MeshData* part = ship.GetLinkedMesh(i); ++i) {
    if (part == flag) continue;
    EXPECT_EQ(part->waveWarp, nullptr) << part->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Ships, ShipFlagWarpTest,
                         ::testing::Values(ShipCase{"Coaster", "data/ships/coaster/coaster.mesh", 20.0f},
                                           ShipCase{"Liner", "data/ships/liner/liner.mesh", 34.0f}),
                         [](const ::testing::TestParamInfo<ShipCase>& ship) { return std::string(ship.param.name); });

}  // namespace
