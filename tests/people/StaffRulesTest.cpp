/*
 * Checks the arithmetic behind crew behaviour with fixed inputs: wages, distances, job ratings,
 * the penalty on a previous target, and the timed steps of cleaning and repair. The functions are
 * called directly, with no crew object or world. The tick functions change their float arguments
 * in place and return true once the work is complete.
 */
#include "people/StaffRules.h"

#include <gtest/gtest.h>

namespace {

TEST(StaffRulesTest, WageAtSeaCostsSalaryOverTwelveHundredPerSecond) {
  // A salary of 120 over one second gives 120 * 1 / 1200 = 0.1, negative because it is a cost.
  EXPECT_DOUBLE_EQ(StaffWageCharge(120, 1.0f), -0.1);
  EXPECT_DOUBLE_EQ(StaffWageCharge(120, 0.0f), 0.0);
  EXPECT_DOUBLE_EQ(StaffWageCharge(60, 2.0f), -0.1);
}

TEST(StaffRulesTest, DistanceCountsHeightByTheKindsFactor) {
  const TVector origin(0, 0, 0);
  // The results fit the largest axis plus a quarter of the other, not a Euclidean length: 4 + 2/4
  // = 4.5, and with height scaled to 10, 10 + 4/4 = 11.
  EXPECT_FLOAT_EQ(StaffDistance(origin, TVector(4, -2, 0), 1.0f), 4.5f);
  EXPECT_FLOAT_EQ(StaffDistance(origin, TVector(4, 0, 1), 10.0f), 11.0f);
  EXPECT_FLOAT_EQ(StaffDistance(TVector(1, 1, 1), TVector(1, 1, 1), 30.0f), 0.0f);
}

TEST(StaffRulesTest, JobRatings) {
  const struct {
    const char* what;
    float rating;
    float expected;
    float tolerance;
  } cases[] = {
      {"dirty building", JanitorBuildingRating(0.0f, 100.0f, 0.0f, false), 29.0f, 1e-4f},
      {"clean job building", JanitorBuildingRating(0.9f, 5.0f, 0.5f, true), -499.5f, 1e-3f},
      {"clean other building", JanitorBuildingRating(0.9f, 5.0f, 0.5f, false), kUnratedJob, 0.0f},
      {"under construction", MaintenanceBuildingRating(0.5f, 1.0f, 0.0f, 0.0f, false), 150.0f, 1e-3f},
      {"worn", MaintenanceBuildingRating(1.0f, 0.5f, 0.0f, 0.0f, false), 7.5f, 1e-4f},
      {"claimed", MaintenanceBuildingRating(0.5f, 1.0f, 0.0f, 0.0f, true), -850.0f, 1e-3f},
      {"sound", MaintenanceBuildingRating(0.95f, 0.65f, 0.0f, 0.0f, false), kUnratedJob, 0.0f},
      {"maid near", MaidTidyRating(TVector(0, 0, 0), TVector(8, 4, 0)), -0.225f, 1e-5f},
      {"counter with three orders", ServerCounterRating(3, 0.25f), 50.25f, 1e-4f},
      {"counter without orders", ServerCounterRating(0, 0.25f), kUnratedJob, 0.0f},
  };
  // A tolerance of 0 demands the exact kUnratedJob value. The claimed building differs from the
  // one under construction only in its last flag, which takes 1000 off: 150 becomes -850.
  for (const auto& c : cases) EXPECT_NEAR(c.rating, c.expected, c.tolerance) << c.what;
}

TEST(StaffRulesTest, PreviousTargetLosesUnlessEveryOtherIsFarWorse) {
  // The penalty is 5000, so 10 becomes -4990, which lies between the two rivals below.
  const float previous = WithPreviousTargetPenalty(10.0f, true);
  EXPECT_GT(previous, WithPreviousTargetPenalty(-4991.0f, false));
  EXPECT_LT(previous, WithPreviousTargetPenalty(-4989.0f, false));
}

TEST(StaffRulesTest, UseTicksEndAtExactlyOne) {
  float cleanliness = 0.5f;
  EXPECT_FALSE(JanitorCleanTick(cleanliness, 1.0f));
  EXPECT_FLOAT_EQ(cleanliness, 0.7f);
  // Cleaning adds 0.2 per second, so two more seconds would reach 1.1. The value is cut to exactly
  // 1.
  EXPECT_TRUE(JanitorCleanTick(cleanliness, 2.0f));
  EXPECT_EQ(cleanliness, 1.0f);

  float progress = 0.2f;
  float condition = 0.9f;
  EXPECT_FALSE(MaintenanceRepairTick(progress, condition, 1.0f));
  EXPECT_FLOAT_EQ(condition, 1.4f);  // may stand above 1 until the progress gets there
  EXPECT_TRUE(MaintenanceRepairTick(progress, condition, 1.0f));
  EXPECT_EQ(progress, 1.0f);
  EXPECT_EQ(condition, 1.0f);
}

}  // namespace
