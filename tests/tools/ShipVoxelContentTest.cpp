// The sample coaster's voxel companion: loaded with the hull's mesh as the
// game loads it, it sorts every face of the hull into the one column of its
// footprint that its middle stands in.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "CoasterParts.h"
#include "mesh/MeshData.h"
#include "mesh/VxlGrid.h"
#include "platform/DebugSink.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace {

TEST(ShipVoxelContentTest, TheHullsColumnsHoldEachFaceOnceWhereItsMiddleStands) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
  testing_support::ScopedWorkingDirectory cwd(testing_support::BuiltGameFolder());
  MeshData hull;
  // Has to exist before Load runs, since it can report just the messages sent while it is in
  // place.
  platform::DebugCapture debug;
  ASSERT_TRUE(hull.Load(content_testing::kCoasterMesh, nullptr, 0, false, false, false));
  EXPECT_FALSE(debug.Contains("VxlGrid"));
  ASSERT_NE(hull.voxelGrid, nullptr);
  const VxlGrid& grid = *hull.voxelGrid;
  // Six columns along x and two along y give the 12 cells; a changed hull footprint changes all
  // three numbers.
  ASSERT_EQ(grid.sizeX, 6u);
  ASSERT_EQ(grid.sizeY, 2u);
  ASSERT_EQ(grid.cells.size(), 12u);

  // The grid keeps its header as raw words: the low corner in words 0 and 1, the column size in 2
  // and 3. The bits are reinterpreted as floats, not converted as numbers.
  const float low[2] = {std::bit_cast<float>(grid.words[0]), std::bit_cast<float>(grid.words[1])};
  const float size[2] = {std::bit_cast<float>(grid.words[2]), std::bit_cast<float>(grid.words[3])};
  const TVector* positions = hull.CurrentPositions();
  std::vector<int> seen(hull.faces.size(), 0);
  for (uint32_t i = 0; i < grid.cells.size(); ++i) {
    const VxlCell& cell = *grid.cells[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(cell.a, cell.entries.size());
    // An empty cell holds 0xFFFFFFFF in place of a first face index.
    EXPECT_EQ(cell.b, cell.entries.empty() ? 0xFFFFFFFFu : cell.entries.front().q);
    // Cells run along x first: with sizeX 6, cell 8 is column 2 of row 1.
    const float column[2] = {static_cast<float>(i % grid.sizeX), static_cast<float>(i / grid.sizeX)};
    for (const VxlEntry& entry : cell.entries) {
      // Stops the test before the index is used on seen and faces.
      ASSERT_LT(entry.q, hull.faces.size());
      ++seen[entry.q];
      const MeshFace& face = hull.faces[entry.q];
      const TVector middle = (positions[face.v[0]] + positions[face.v[1]] + positions[face.v[2]]) * (1.0f / 3.0f);
      const float at[2] = {middle.x, middle.y};
      for (int axis = 0; axis < 2; ++axis) {
        const float index = std::floor((at[axis] - low[axis]) / size[axis]);
        // Indices are clamped to the border columns, so a middle exactly on the high x edge gives
        // 6 and counts as column 5.
        const float last = axis == 0 ? grid.sizeX - 1.0f : grid.sizeY - 1.0f;
        EXPECT_EQ(std::min(std::max(index, 0.0f), last), column[axis]) << "face " << entry.q << " axis " << axis;
      }
    }
  }
  // The loop above checks just the faces it meets. A count of 0 here shows a face left out, 2 or
  // more one that was entered again.
  for (size_t f = 0; f < seen.size(); ++f) EXPECT_EQ(seen[f], 1) << "face " << f;
}

}  // namespace
