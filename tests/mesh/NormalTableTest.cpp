#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/NormalTable.h"

namespace {

void ExpectEntry(uint32_t index, float x, float y, float z) {
  const UnitNormal& n = UnitNormalTable()[index];
  EXPECT_NEAR(n.x, x, 5e-6) << "entry " << index;
  EXPECT_NEAR(n.y, y, 5e-6) << "entry " << index;
  EXPECT_NEAR(n.z, z, 5e-6) << "entry " << index;
}

TEST(NormalTableTest, SampleEntriesMatchTheRule) {
  ExpectEntry(0, 0.034581f, -0.999086f, 0.025125f);
  ExpectEntry(1, 0.103576f, -0.994305f, 0.025102f);
  ExpectEntry(2, 0.056108f, -0.997592f, 0.040765f);
  ExpectEntry(5119, 0.725202f, 0.477735f, -0.495834f);
}

TEST(NormalTableTest, EveryEntryIsAUnitVectorAndFindsItself) {
  const UnitNormal* table = UnitNormalTable();
  for (uint32_t i = 0; i < kUnitNormalCount; ++i) {
    const UnitNormal& n = table[i];
    ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-5) << i;
    ASSERT_EQ(NearestUnitNormal(n.x, n.y, n.z), i);
  }
}

TEST(NormalTableTest, TiesTakeTheLowestIndex) {
  // Entries 0 and 1024, the apex triangles of faces 0 and 4, are mirror images
  // in z: a direction on the mirror plane is exactly as near to both.
  const UnitNormal& a = UnitNormalTable()[0];
  const UnitNormal& b = UnitNormalTable()[1024];
  ASSERT_EQ(a.x, b.x);
  ASSERT_EQ(a.y, b.y);
  ASSERT_EQ(a.z, -b.z);
  EXPECT_EQ(NearestUnitNormal(a.x, a.y, 0.0f), 0);
  EXPECT_EQ(NearestUnitNormal(b.x, b.y, 0.0f), 0);

  // The zero vector is as near to an entry as that entry is long: of the
  // shortest entries (there are several) the first one wins.
  const UnitNormal* table = UnitNormalTable();
  float shortest = 2.0f;
  uint32_t first = 0;
  uint32_t ties = 0;
  for (uint32_t i = 0; i < kUnitNormalCount; ++i) {
    const UnitNormal& n = table[i];
    const float length = n.x * n.x + n.y * n.y + n.z * n.z;
    if (length < shortest) {
      shortest = length;
      first = i;
      ties = 0;
    }
    if (length == shortest) ++ties;
  }
  ASSERT_GE(ties, 2u);
  EXPECT_EQ(NearestUnitNormal(0, 0, 0), first);
}

TEST(NormalTableTest, NotANumberAndCodesOutsideTheTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(NearestUnitNormal(nan, 0, 1), kInvalidNormalCode);
  EXPECT_EQ(&DecodeUnitNormal(kInvalidNormalCode), &UnitNormalTable()[0]);
  EXPECT_EQ(&DecodeUnitNormal(5120), &UnitNormalTable()[0]);
  EXPECT_EQ(&DecodeUnitNormal(5119), &UnitNormalTable()[5119]);
}

TEST(NormalTableTest, RandomEntriesLieInTheTable) {
  for (int i = 0; i < 100; ++i) {
    const UnitNormal* n = RandomUnitNormal();
    EXPECT_GE(n, UnitNormalTable());
    EXPECT_LT(n, UnitNormalTable() + kUnitNormalCount);
  }
}

}  // namespace
