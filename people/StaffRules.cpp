/*
 * Computes wages, job ratings and work progress from plain numbers, with no access to the game's
 * objects. Higher ratings are better, and kUnratedJob marks a job that should not be taken. The
 * random values are passed in by the caller, so equal input gives equal output.
 */
#include "people/StaffRules.h"

#include <algorithm>
#include <cmath>

namespace {

// At this rate a salary of 1200 costs 1 per second.
constexpr double kWageRate = 1.0 / 1200.0;

// The largest of the three plus a quarter of the other two.
float CheapLength(float a, float b, float c) {
  const float largest = std::max({a, b, c});
  // For (3, 4, 0) this gives 4 + 0.25 * 3 = 4.75, where the true length is 5.
  return largest + 0.25f * (a + b + c - largest);
}

}  // namespace

double StaffWageCharge(int32_t salary, float seconds) {
  return -(static_cast<double>(salary) * static_cast<double>(seconds) * kWageRate);
}

float StaffDistance(const TVector& from, const TVector& to, float heightFactor) {
  return CheapLength(std::fabs(to.x - from.x), std::fabs(to.y - from.y), std::fabs(to.z - from.z) * heightFactor);
}

float WithPreviousTargetPenalty(float rating, bool isPreviousTarget) {
  return isPreviousTarget ? rating - kPreviousTargetPenalty : rating;
}

float JanitorBuildingRating(float cleanliness, float distance, float random, bool isJobBuilding) {
  if (cleanliness < 0.5f) {
    const float dirt = 1.0f - cleanliness;
    // With cleanliness 0.2, distance 100 and random 0.5 this is 0.64 * 30 - 120 * 0.01 = 18.
    return dirt * dirt * 30.0f - (distance + 40.0f * random) * 0.01f;
  }
  return isJobBuilding ? random - 500.0f : kUnratedJob;
}

float MaintenanceBuildingRating(float progress, float condition, float distance, float random,
                                bool claimedByOther) {
  const float travel = (distance + 20.0f * random) * 0.005f;
  float rating;
  if (progress < 0.95f) {
    // The factor 20 lifts building work above repairs: before travel, progress 0.5 rates 150 while
    // condition 0.5 rates 7.5.
    rating = ((1.0f - progress) * (1.0f - progress) * 30.0f - travel) * 20.0f;
  } else if (condition < 0.65f) {
    rating = (1.0f - condition) * (1.0f - condition) * 30.0f - travel;
  } else {
    return kUnratedJob;
  }
  return claimedByOther ? rating - 1000.0f : rating;
}

float MaidTidyRating(const TVector& from, const TVector& to) {
  return -0.025f * CheapLength(std::fabs(to.x - from.x), std::fabs(to.y - from.y), std::fabs(to.z - from.z));
}

float ServerCounterRating(size_t ordersTaken, float random) {
  if (ordersTaken == 0) return kUnratedJob;
  // One order gives -50 plus random, three give 50 plus random, so the counter gains weight as
  // orders pile up.
  return 50.0f * static_cast<float>(ordersTaken) + random - 100.0f;
}

bool JanitorCleanTick(float& cleanliness, float seconds) {
  cleanliness += 0.2f * seconds;
  if (cleanliness < 1.0f) return false;
  cleanliness = 1.0f;
  return true;
}

bool MaintenanceRepairTick(float& progress, float& condition, float seconds) {
  progress += 0.5f * seconds;
  condition += 0.5f * seconds;
  if (progress < 1.0f || condition < 1.0f) return false;
  // One value can pass 1 while the other catches up, so both are set to 1 at the end.
  progress = 1.0f;
  condition = 1.0f;
  return true;
}
