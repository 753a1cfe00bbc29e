/*
 * Checks the vector arithmetic and the small maths helpers against values worked out by hand. Each
 * case calls one function and compares the result, through ExpectVectorNear for whole vectors and
 * gtest's float comparison for scalars. The last two cases also touch state shared by the process
 * or thread: one seeds the random generator first, and the other puts the floating-point traps
 * back before it checks anything.
 */
#include "framework/Vector.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "MathExpect.h"
#include "framework/MathUtil.h"
#include "platform/Random.h"

using math_expect::ExpectVectorNear;

TEST(VectorTest, FastLengthIsExactOnAxesAndMatchesExamples) {
  struct Case {
    TVector v;
    float expected;
  };
  // The expected values fit the largest absolute component plus a quarter of the other two: 4 +
  // 3/4 = 4.75, and 1 + 1/4 + 1/4 = 1.5. On an axis the other two are zero, which makes the result
  // exact.
  const Case cases[] = {
      {{3.0f, 4.0f, 0.0f}, 4.75f}, {{0.0f, 0.0f, -2.0f}, 2.0f}, {{-5.0f, 0.0f, 0.0f}, 5.0f},
      {{0.0f, 7.0f, 0.0f}, 7.0f},  {{1.0f, 1.0f, 1.0f}, 1.5f},  {{0.0f, -4.0f, 3.0f}, 4.75f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.v.FastLength(), c.expected) << c.v.x << "," << c.v.y << "," << c.v.z;
}

TEST(VectorTest, FastLengthStaysWithinItsBounds) {
  for (int i = -6; i <= 6; ++i) {
    for (int j = -6; j <= 6; ++j) {
      for (int k = -6; k <= 6; ++k) {
        // The uneven factors on y and z give more varied directions than a plain integer grid
        // would. Only i = j = k = 0 has no length, and it is skipped to avoid dividing by zero.
        const TVector v(static_cast<float>(i), static_cast<float>(j) * 0.7f, static_cast<float>(k) * 1.3f);
        if (v.Length() == 0.0f) continue;
        const float ratio = v.FastLength() / v.Length();
        // The low bound is met when all components are equal: 1.5 / sqrt(3) = 0.8660. The high one
        // is met when the two smaller components are a quarter of the largest: 1.125 / sqrt(1.125)
        // = 1.0607.
        EXPECT_GE(ratio, 0.866f);
        EXPECT_LE(ratio, 1.061f);
      }
    }
  }
}

TEST(VectorTest, NormalizeRefusesZeroVector) {
  TVector zero(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(zero.Normalize());
  // The tolerance is zero because a refused vector must be left exactly as it was.
  ExpectVectorNear(zero, TVector(0.0f, 0.0f, 0.0f), 0.0f);

  TVector v(0.0f, 3.0f, 4.0f);
  EXPECT_TRUE(v.Normalize());
  ExpectVectorNear(v, TVector(0.0f, 0.6f, 0.8f));
}

TEST(VectorTest, ArithmeticAndCross) {
  const TVector a(1.0f, 2.0f, 3.0f);
  const TVector b(-4.0f, 5.0f, 0.5f);
  ExpectVectorNear(a + b, TVector(-3.0f, 7.0f, 3.5f));
  ExpectVectorNear(a - b, TVector(5.0f, -3.0f, 2.5f));
  ExpectVectorNear(a * 2.0f, TVector(2.0f, 4.0f, 6.0f));
  EXPECT_FLOAT_EQ(a.Dot(b), 7.5f);

  TVector c = a;
  c.Add(b);
  ExpectVectorNear(c, TVector(-3.0f, 7.0f, 3.5f));

  TVector cross;
  TVector(1.0f, 0.0f, 0.0f).Cross(TVector(0.0f, 1.0f, 0.0f), cross);
  ExpectVectorNear(cross, TVector(0.0f, 0.0f, 1.0f));
  // The output may be one of the inputs.
  TVector inPlace = a;
  // The result is (-14, -12.5, 13). Storing x before computing y would spoil it, since y still
  // needs the old x.
  inPlace.Cross(b, inPlace);
  ExpectVectorNear(inPlace, TVector(2.0f * 0.5f - 3.0f * 5.0f, 3.0f * -4.0f - 1.0f * 0.5f, 1.0f * 5.0f - 2.0f * -4.0f));
}

TEST(VectorTest, LerpBarycentricAndPlaneDistance) {
  TVector out;
  LerpVector(TVector(0.0f, 0.0f, 0.0f), TVector(10.0f, -2.0f, 4.0f), 0.25f, out);
  ExpectVectorNear(out, TVector(2.5f, -0.5f, 1.0f));

  const TVector p0(1.0f, 1.0f, 0.0f);
  const TVector p1(3.0f, 1.0f, 0.0f);
  const TVector p2(1.0f, 5.0f, 2.0f);
  ExpectVectorNear(BarycentricPoint(p0, p1, p2, 0.0f, 0.0f), p0);
  // Half of each edge is added to p0: (1, 1, 0) + (1, 0, 0) + (0, 2, 1) = (2, 3, 1).
  ExpectVectorNear(BarycentricPoint(p0, p1, p2, 0.5f, 0.5f), TVector(2.0f, 3.0f, 1.0f));

  // The first three numbers are the normal and the fourth is added to the dot product, so the
  // distance here is z - 2 and is negative below the plane.
  const float plane[4] = {0.0f, 0.0f, 1.0f, -2.0f};
  EXPECT_FLOAT_EQ(PlaneDistance(TVector(7.0f, 3.0f, 5.0f), plane), 3.0f);
  EXPECT_FLOAT_EQ(PlaneDistance(TVector(7.0f, 3.0f, 0.0f), plane), -2.0f);
}

TEST(MathUtilTest, Clamps) {
  // Comparisons with NaN are false, so the outcome hangs on how the clamp orders its tests;
  // callers get the low bound.
  EXPECT_FLOAT_EQ(ClampFloat(std::numeric_limits<float>::quiet_NaN(), -1.0f, 1.0f), -1.0f);
  EXPECT_FLOAT_EQ(ClampFloat(-3.0f, -1.0f, 1.0f), -1.0f);
  EXPECT_FLOAT_EQ(ClampFloat(3.0f, -1.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ClampFloat(0.5f, -1.0f, 1.0f), 0.5f);
  EXPECT_EQ(ClampInt(-3, 0, 10), 0);
  EXPECT_EQ(ClampInt(13, 0, 10), 10);
  EXPECT_EQ(ClampInt(7, 0, 10), 7);
}

TEST(MathUtilTest, IsInRangeAcceptsEitherOrderAndBothBounds) {
  EXPECT_TRUE(IsInRange(5.0f, 10.0f, 0.0f));
  EXPECT_TRUE(IsInRange(5.0f, 0.0f, 10.0f));
  EXPECT_TRUE(IsInRange(10.0f, 0.0f, 10.0f));
  EXPECT_TRUE(IsInRange(0.0f, 10.0f, 0.0f));
  EXPECT_FALSE(IsInRange(10.5f, 0.0f, 10.0f));
  EXPECT_FALSE(IsInRange(-0.5f, 10.0f, 0.0f));
}

TEST(MathUtilTest, WrapToRange) {
  struct Case {
    float v;
    float expected;
  };
  // The high bound and its periodic images stay at the high bound.
  const Case cases[] = {{-3.0f, 7.0f}, {-10.0f, 0.0f}, {13.0f, 3.0f}, {10.0f, 10.0f},
                        {20.0f, 10.0f}, {0.0f, 0.0f},  {4.5f, 4.5f},  {-23.0f, 7.0f}};
  // The range is 10 wide, so -23 moves up by 30 to 7. Multiples of the width depend on the side
  // they come from: 20 ends at 10, while -10 ends at 0.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(WrapToRange(c.v, 0.0f, 10.0f), c.expected) << c.v;
}

TEST(MathUtilTest, WrapToZeroWidthRangeGivesLowBound) {
  EXPECT_FLOAT_EQ(WrapToRange(42.0f, 3.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(WrapToRange(-42.0f, 3.0f, 3.0f), 3.0f);
}

TEST(MathUtilTest, AddColorSaturatedCapsEachChannelAndKeepsAlpha) {
  uint8_t colour[4] = {200, 10, 0, 77};
  // The lowest byte goes to channel 0: 200 + 100 is capped at 255. Then 10 + 20 = 30 and 0 + 5 =
  // 5, and the top byte 0xAB is ignored.
  AddColorSaturated(colour, 0xAB050000u | (20u << 8) | 100u);
  EXPECT_EQ(colour[0], 255);
  EXPECT_EQ(colour[1], 30);
  EXPECT_EQ(colour[2], 5);
  EXPECT_EQ(colour[3], 77);
}

TEST(MathUtilTest, MakeRandomColorScalesTheGeneratorsValues) {
  platform::SeedRandom(1);  // 41, 18467, 6334 come next
  uint8_t colour[4] = {};
  MakeRandomColor(colour);
  // Integer division gives 0, 144 and 49 for the three channels.
  EXPECT_EQ(colour[0], 41 * 256 / 32767);
  EXPECT_EQ(colour[1], 18467 * 256 / 32767);
  EXPECT_EQ(colour[2], 6334 * 256 / 32767);
  EXPECT_EQ(colour[3], 255);
  EXPECT_EQ(PassColor(0x12345678u), 0x12345678u);
}

TEST(MathUtilTest, FpuHelpers) {
  // Traps stay enabled after a test ends, and a later division by zero would then raise a signal,
  // so the earlier mask is kept to be restored.
  const int before = fegetexcept();
  EnableFpuExceptions();
  const int enabled = fegetexcept();
  // Leave the traps as they were for the tests that follow.
  fedisableexcept(FE_ALL_EXCEPT & ~before);
  EXPECT_EQ(enabled & (FE_DIVBYZERO | FE_INVALID), FE_DIVBYZERO | FE_INVALID);
  // Traps other than these two must keep their earlier setting.
  EXPECT_EQ(enabled & ~(FE_DIVBYZERO | FE_INVALID), before & ~(FE_DIVBYZERO | FE_INVALID));

  SetFpuSinglePrecision();
  ReapplyFpuPrecision();
  EXPECT_EQ(fegetround(), FE_TONEAREST);
  EXPECT_EQ(fegetexcept(), before);
}
