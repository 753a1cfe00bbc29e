#pragma once
// The game's random numbers. The simulation was tuned against the Windows C
// runtime's generator, so we reproduce its exact sequence (and its 15-bit
// range) instead of using the host C library.
#include <cstdint>

namespace platform {

inline constexpr int kRandomMax = 0x7FFF;

void SeedRandom(uint32_t seed);
// Next value in [0, kRandomMax].
int Random();

}  // namespace platform
