#pragma once
// The arithmetic of crew work: the wage at sea, the job ratings of the crew
// kinds and the progress a job makes per use tick. The crew classes feed it
// what they read of their buildings and points.
#include <cstddef>
#include <cstdint>

#include "framework/Vector.h"

inline constexpr float kUnratedJob = -3.4028235e38f;
// What a crew member's previous target loses against the other candidates.
inline constexpr float kPreviousTargetPenalty = 5000.0f;

// The change of the player's cash for a wage over the seconds (never positive).
double StaffWageCharge(int32_t salary, float seconds);

// The cheap distance estimate (largest component plus a quarter of the other
// two) with the height difference counting heightFactor times.
float StaffDistance(const TVector& from, const TVector& to, float heightFactor);

float WithPreviousTargetPenalty(float rating, bool isPreviousTarget);

// A point of a dirty building draws janitors by its dirt over its distance; a
// clean one only its own janitor, and barely.
float JanitorBuildingRating(float cleanliness, float distance, float random, bool isJobBuilding);
// Unfinished buildings come first, then worn ones; sound ones are not rated.
float MaintenanceBuildingRating(float progress, float condition, float distance, float random,
                                bool claimedByOther);
// A maid's rating of a tidy point with untidy guest points nearby: nearer is better.
float MaidTidyRating(const TVector& from, const TVector& to);
// A server's counter (a staff service point without a group): worth a visit
// only with orders taken.
float ServerCounterRating(size_t ordersTaken, float random);

// One use tick of a job; true when it is done. Values end at exactly 1.
bool JanitorCleanTick(float& cleanliness, float seconds);
bool MaintenanceRepairTick(float& progress, float& condition, float seconds);
