/*
 * Small numeric and colour helpers that the particle modules share, with every random draw taken
 * from the platform generator or the mesh code's normal table.
 */
#include "particles/ParticleModule.h"

#include <cmath>

#include "mesh/NormalTable.h"
#include "platform/Random.h"

float RandomUnit() { return static_cast<float>(platform::Random()) / static_cast<float>(platform::kRandomMax); }

const char* OptionPrefix(bool on) { return on ? "" : "//"; }

void SetColorBytes(uint32_t& colour, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  colour = (alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

uint32_t ClampChannel(float value) {
  // The negated test also sends NaN to 0, which a plain comparison would let through to the cast.
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint32_t>(value);
}

TVector RandomUnitVector() {
  const UnitNormal* n = RandomUnitNormal();
  return TVector(n->x, n->y, n->z);
}
