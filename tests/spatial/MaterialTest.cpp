/*
 * Fixes the contents of the surface table and the rules for mixing two surfaces. The table has 23
 * entries whose id equals their index, and entry 0 answers for indices out of range. GetSurface
 * returns a reference into one shared table, so the fallback can be checked by address, while a
 * copy must be changeable without touching its source.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "spatial/SurfaceMaterial.h"

TEST(MaterialTest, TableHoldsTwentyThreeSelfIndexedSurfaces) {
  ASSERT_EQ(GetSurfaceCount(), 23);
  for (uint32_t i = 0; i < 23; ++i) {
    EXPECT_EQ(GetSurface(i).SurfaceId, i);
    EXPECT_EQ(GetSurface(i).Flags, 0);
  }
  EXPECT_STREQ(GetSurfaceName(10), "ICE");
  EXPECT_STREQ(GetSurfaceName(19), "DEFAULT_WHEEL");
  EXPECT_FLOAT_EQ(GetSurface(3).Roughness, 0.16f);
  EXPECT_FLOAT_EQ(GetSurface(7).SurfaceParam7, 0.001f);
}

TEST(MaterialTest, OutOfRangeIndicesGiveConcrete) {
  // 23 is the first index past the end. The largest value would turn into -1 as a signed number
  // and slip past a check that tests the upper bound alone.
  for (uint32_t index : {23u, 255u, 0xFFFFFFFFu}) {
    EXPECT_EQ(&GetSurface(index), &GetSurface(0)) << index;
    EXPECT_STREQ(GetSurfaceName(index), "CONCRETE") << index;
  }
}

TEST(MaterialTest, PairMixesAreWeightedAndSymmetric) {
  const SurfaceMaterial& ice = GetSurface(10);
  const SurfaceMaterial& concrete = GetSurface(0);
  const SurfaceMaterial& wheel = GetSurface(19);
  const SurfaceMaterial& sand = GetSurface(5);
  // The mix is a weighted mean in which ice, at 0.1, outweighs concrete, at 2.0, ten to one: 0.1 +
  // 1.9/11 is about 0.273.
  EXPECT_NEAR(SurfaceMaterial::CombineStaticFriction(&ice, &concrete), 0.1 + 1.0 / 11.0 * 1.9, 1e-6);
  EXPECT_NEAR(SurfaceMaterial::CombineStaticFriction(&concrete, &ice), 0.1 + 1.0 / 11.0 * 1.9, 1e-6);
  EXPECT_NEAR(SurfaceMaterial::CombineStaticFriction(&wheel, &sand), 10.0 + 5.0 / 13.0 * (0.5 - 10.0), 1e-5);
  EXPECT_NEAR(SurfaceMaterial::CombineKineticFriction(&wheel, &sand),
              SurfaceMaterial::CombineKineticFriction(&sand, &wheel), 1e-6);
  EXPECT_NEAR(SurfaceMaterial::CombineRestitution(&ice, &concrete), 0.45, 1e-6);
  EXPECT_FLOAT_EQ(SurfaceMaterial::CombineRolling(&wheel, &wheel), 0.00008f);
  for (uint32_t i = 0; i < 23; ++i) {
    const SurfaceMaterial& s = GetSurface(i);
    // Mixing a surface with itself must return its own value whatever its weight.
    EXPECT_FLOAT_EQ(SurfaceMaterial::CombineStaticFriction(&s, &s), s.StaticFriction);
    EXPECT_FLOAT_EQ(SurfaceMaterial::CombineKineticFriction(&s, &s), s.KineticFriction);
    EXPECT_FLOAT_EQ(SurfaceMaterial::CombineRestitution(&s, &s), s.Restitution);
  }
}

TEST(MaterialTest, WeightlessPairGetsThePlainMean) {
  SurfaceMaterial a;
  SurfaceMaterial b;
  a.StaticFriction = 1.0f;
  b.StaticFriction = 3.0f;
  // If both weights are 0, a weighted mean would be 0/0, so the plain mean (1 + 3) / 2 applies.
  EXPECT_FLOAT_EQ(SurfaceMaterial::CombineStaticFriction(&a, &b), 2.0f);
}

TEST(MaterialTest, CopiesAreIndependentOfTheTable) {
  SurfaceMaterial copy;
  copy.CopyFromTable(12);
  EXPECT_EQ(std::memcmp(&copy, &GetSurface(12), sizeof copy), 0);
  copy.StaticFriction = 99.0f;
  EXPECT_FLOAT_EQ(GetSurface(12).StaticFriction, 0.8f);
  copy.CopyFromTable(400);
  EXPECT_EQ(copy.SurfaceId, 0);
}
