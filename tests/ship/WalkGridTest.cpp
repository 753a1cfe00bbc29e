/*
 * Checks how a walk grid turns floor probes into cell flags, and how it is saved and read back.
 * TableProbe takes the place of the ship's meshes and answers each of a cell's four probes from a
 * table, so a test decides exactly what lies under a cell. The remaining tests cover the rounding
 * of the box, a round trip through bytes and the refusal of damaged data. The reader starts after
 * the version byte, which the caller consumes.
 */
#include "ship/WalkGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "spatial/Octree.h"

namespace {

// Answers each of the four probes of a cell from a table: the surface the
// inside mesh (then the outside mesh) shows and the height of the hit.
class TableProbe : public CWalkGridProbe {
 public:
  struct Hit {
    int32_t inside;
    int32_t outside;
    float z;
  };

  // Mesh 0 is the inside, any other number the outside. The cast is counted before the miss is
  // known, so misses count too, and a miss leaves hit untouched.
  bool CastFloor(int mesh, const TVector& from, const TVector&, TVector& hit, int32_t& surface) override {
    const Hit& h = hits[ProbeIndex(from)];
    ++casts;
    surface = mesh == 0 ? h.inside : h.outside;
    if (surface == kMiss) return false;
    hit = TVector(from.x, from.y, h.z);
    return true;
  }
  bool IsObstructed(const TVector&, const TVector&) override { return obstructed; }

  static constexpr int32_t kMiss = -2;
  Hit hits[4] = {};
  bool obstructed = false;
  int casts = 0;

 private:
  // The sub-cell offsets tell the probes apart.
  static int ProbeIndex(const TVector& from) {
    // Subtracting the floor keeps the fraction positive for negative coordinates: -0.25 gives
    // 0.75. The indices go round the cell, so (0.75, 0.25) is probe 1, (0.75, 0.75) probe 2 and
    // (0.25, 0.75) probe 3.
    const float fx = from.x - std::floor(from.x);
    const float fy = from.y - std::floor(from.y);
    if (fy < 0.5f) return fx < 0.5f ? 0 : 1;
    return fx < 0.5f ? 3 : 2;
  }
};

// Both ends of the box count as cells, so a box from 0 to 0 gives one cell and not none.
uint8_t BuildOneCell(TableProbe& probe) {
  CWalkGrid grid;
  grid.Build(TBox(TVector(0, 0, 0), TVector(0, 0, 2)), probe);
  EXPECT_EQ(grid.Width(), 1);
  return grid.At(0, 0)->Flags;
}

TEST(WalkGridTest, CellFlagsFromProbeSurfaces) {
  COctree tree;
  tree.NewRoot(TBox(TVector(-8, -8, -8), TVector(8, 8, 8)));
  constexpr int32_t M = TableProbe::kMiss;
  struct Case {
    const char* name;
    TableProbe::Hit hits[4];
    uint8_t flags;
  };
  // Walkable rows share 0x08; four covered probes add 0x03 and four open ones 0x05, while a
  // mixture adds neither. Surface 11 on the inside mesh lets the outside mesh answer. Heights may
  // differ by 0.04 but not by 0.06.
  const Case cases[] = {
      {"covered", {{6, M, 1}, {6, M, 1}, {6, M, 1}, {6, M, 1}}, 0x0B},
      {"open", {{2, M, 1}, {2, M, 1}, {2, M, 1}, {2, M, 1}}, 0x0D},
      {"walkway", {{8, M, 1}, {8, M, 1}, {8, M, 1}, {8, M, 1}}, 0x08},
      {"mixed open and covered", {{2, M, 1}, {6, M, 1}, {2, M, 1}, {6, M, 1}}, 0x08},
      {"outside mesh counts after the inside missed", {{11, 2, 1}, {M, 2, 1}, {11, 2, 1}, {M, 2, 1}}, 0x0D},
      {"one probe 0.06 higher", {{2, M, 1}, {2, M, 1.06f}, {2, M, 1}, {2, M, 1}}, 0x00},
      {"one probe 0.04 higher", {{2, M, 1}, {2, M, 1.04f}, {2, M, 1}, {2, M, 1}}, 0x0D},
      {"nothing below", {{M, M, 0}, {M, M, 0}, {M, M, 0}, {M, M, 0}}, 0x00},
  };
  for (const Case& c : cases) {
    TableProbe probe;
    std::copy(std::begin(c.hits), std::end(c.hits), probe.hits);
    EXPECT_EQ(BuildOneCell(probe), c.flags) << c.name;
  }
  // Surface 11 on both meshes ends the cell after its first probe.
  TableProbe blocked;
  for (auto& hit : blocked.hits) hit = {11, 11, 1};
  EXPECT_EQ(BuildOneCell(blocked), 0x00);
  // One probe asks both meshes, which makes two casts; four such probes would have made eight.
  EXPECT_EQ(blocked.casts, 2);
  // An obstruction between the probes makes the cell unwalkable.
  TableProbe walled;
  for (auto& hit : walled.hits) hit = {2, M, 1};
  // These surfaces alone would give 0x0D, so the zero comes from the obstruction.
  walled.obstructed = true;
  EXPECT_EQ(BuildOneCell(walled), 0x00);
}

TEST(WalkGridTest, BoxRoundsOutAndFloorComesFromLastWalkableCell) {
  TableProbe probe;
  for (auto& hit : probe.hits) hit = {TableProbe::kMiss, TableProbe::kMiss, 0};
  CWalkGrid grid;
  // The box grows to whole numbers, x from -4 to 8 and y from -2 to 3. With both ends counted that
  // is 13 by 6 cells, and cell 12 lies at -4 + 12 = 8. The centre height is (5 + 9) / 2 = 7.
  grid.Build(TBox(TVector(-3.4f, -1.2f, 5.0f), TVector(7.6f, 2.1f, 9.0f)), probe);
  EXPECT_EQ(grid.Width(), 13);
  EXPECT_EQ(grid.Height(), 6);
  EXPECT_FLOAT_EQ(grid.Box().min.x, -4.0f);
  EXPECT_FLOAT_EQ(grid.Box().max.y, 3.0f);
  // No walkable cell: the floor stays at the box centre, and so do the cells.
  EXPECT_FLOAT_EQ(grid.FloorHeight(), 7.0f);
  EXPECT_FLOAT_EQ(grid.At(12, 5)->Position.z, 7.0f);
  EXPECT_FLOAT_EQ(grid.At(12, 5)->Position.x, 8.0f);
}

TEST(WalkGridTest, FileRoundTripAndSize) {
  COctree tree;
  tree.NewRoot(TBox(TVector(-8, -8, -8), TVector(8, 8, 8)));
  TableProbe probe;
  for (auto& hit : probe.hits) hit = {6, TableProbe::kMiss, 1.5f};
  CWalkGrid built;
  // x from 0 to 2 and y from 0 to 1 make 3 by 2 cells, the six counted in the expected size.
  built.Build(TBox(TVector(0, 0, 0), TVector(2, 1, 3)), probe);
  ByteWriter out;
  built.Write(out);
  const std::vector<uint8_t> bytes = out.Take();
  ASSERT_EQ(bytes.size(), kWalkGridHeaderSize + kWalkGridCellSize * 3 * 2);
  EXPECT_EQ(bytes[0], kWalkGridVersion);
  CWalkGrid read;
  // Skips the version byte, because Read expects to start at the width.
  ByteReader reader(bytes.data() + 1, bytes.size() - 1);
  ASSERT_TRUE(read.Read(reader));
  EXPECT_EQ(read.Width(), 3);
  EXPECT_FLOAT_EQ(read.FloorHeight(), 1.5f);
  EXPECT_EQ(read.At(2, 1)->Flags, 0x0B);
  EXPECT_EQ(read.At(2, 1)->X, 2);
  EXPECT_EQ(read.At(2, 1)->Chunk.GetNodes().size(), 4u);
}

TEST(WalkGridTest, CorruptFilesAreRefused) {
  // A minimal grid without its version byte: width, height, seven floats, then one cell of 17
  // bytes. The floor height is the seventh float, at 8 + 6 * 4 = 32, and the last four bytes
  // belong to the cell's position.
  ByteWriter good;
  good.I32(1);
  good.I32(1);
  for (int i = 0; i < 7; ++i) good.F32(0.0f);
  good.U8(0);
  good.U16(0);
  good.U16(0);
  for (int i = 0; i < 3; ++i) good.F32(0.0f);
  const std::vector<uint8_t> base = good.Take();
  struct Case {
    const char* name;
    size_t patchAt;  // the i32 or f32 written there
    uint32_t value;
    size_t size;
  };
  const uint32_t nan = 0x7FC00000u;
  // The first row writes the width it already has, so only the shorter size matters there. The
  // others keep the full size and spoil one value; 0xFFFFFFFF reads as -1, and the huge width has
  // to be refused against the data that is left.
  const Case cases[] = {
      {"truncated cell", 0, 1, base.size() - 1},
      {"width beyond the data", 0, 2, base.size()},
      {"negative height", 4, 0xFFFFFFFFu, base.size()},
      {"huge width", 0, 0x7FFFFFFFu, base.size()},
      {"not-a-number floor", 32, nan, base.size()},
      {"not-a-number cell", base.size() - 4, nan, base.size()},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = base;
    std::memcpy(bytes.data() + c.patchAt, &c.value, 4);
    // A new capture for each case, so a message from an earlier one cannot satisfy the check.
    platform::DebugCapture capture;
    CWalkGrid grid;
    ByteReader reader(bytes.data(), c.size);
    EXPECT_FALSE(grid.Read(reader)) << c.name;
    // A refused file must leave the grid empty, not partly filled.
    EXPECT_TRUE(grid.Empty()) << c.name;
    EXPECT_TRUE(capture.Contains("CDeck: Walk grid file is truncated or corrupt.\n")) << c.name;
  }
}

}  // namespace
