#pragma once
// The voyage states that the level and the structures tell apart (the voyage
// itself names all nine).
#include <cstdint>

inline constexpr int32_t kVoyageApproach = 0;
inline constexpr int32_t kVoyageDocked = 1;
inline constexpr int32_t kVoyageLeavingPort = 6;
inline constexpr int32_t kVoyageAtSea = 7;
