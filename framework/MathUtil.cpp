/*
 * Limits, wraps and saturates scalars and byte colours, and switches on floating-point traps; the
 * functions keep no state of their own.
 */
#include "framework/MathUtil.h"

#include <cfenv>
#include <cmath>

#include "platform/Random.h"

float ClampFloat(float v, float low, float high) {
  if (v < low || std::isnan(v)) return low;
  if (v > high) return high;
  return v;
}

int ClampInt(int v, int low, int high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}

bool IsInRange(float v, float a, float b) {
  if (a <= b) return v >= a && v <= b;
  return v >= b && v <= a;
}

float WrapToRange(float v, float low, float high) {
  const float width = high - low;
  if (width == 0.0f) return low;
  // The ceiling counts whole widths: for 0 to 360, -90 gives ceil(0.25) = 1 and becomes 270.
  if (v < low) return v + std::ceil((low - v) / width) * width;
  if (v >= high) return v - std::ceil((v - high) / width) * width;
  return v;
}

void AddColorSaturated(uint8_t* colour, uint32_t packed) {
  for (int channel = 0; channel < 3; ++channel) {
    // The sum is held in 32 bits, so 200 + 100 reaches the cap as 300 instead of wrapping to 44.
    const uint32_t sum = colour[channel] + ((packed >> (8 * channel)) & 0xFFu);
    colour[channel] = static_cast<uint8_t>(sum > 255u ? 255u : sum);
  }
}

void MakeRandomColor(uint8_t* colour) {
  for (int channel = 0; channel < 3; ++channel) {
    // A draw equal to kRandomMax scales to 256, which the cast would turn into 0 without the cap.
    const int value = platform::Random() * 256 / platform::kRandomMax;
    colour[channel] = static_cast<uint8_t>(value > 255 ? 255 : value);
  }
  colour[3] = 255;
}

void EnableFpuExceptions() { feenableexcept(FE_DIVBYZERO | FE_INVALID); }

void SetFpuSinglePrecision() {}

void ReapplyFpuPrecision() {}
