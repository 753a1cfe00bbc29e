/*
 * Steps one global state with wrapping 32-bit arithmetic; seed 1 yields 41 first.
 */
#include "platform/Random.h"

namespace platform {
namespace {
uint32_t g_state = 1;
}

void SeedRandom(uint32_t seed) { g_state = seed; }

int Random() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace platform
