/*
 * Computes the rules of a character's tick from the values it is handed and keeps no state between
 * calls. DriftCondition and ChooseWalkStyle write to the condition, and InsertDetour rewrites the
 * path. The avoidance functions form a chain: IsInTheWay detects a blocker, SidestepRadius turns
 * its offset into a distance, and InsertDetour bends the path over that distance.
 */
#include "people/CharacterBehaviour.h"

#include <algorithm>
#include <cmath>

#include "people/CharacterCondition.h"

namespace {

constexpr float kCalmSea = 0.15f;
constexpr float kSoberDrunkenness = 0.37f;

// Fractions of the way to the rejoin point and of the radius to the side, in
// the order they are appended (the last one is walked first).
constexpr float kDetourAlong[5] = {0.84f, 0.66f, 0.5f, 0.33f, 0.16f};
constexpr float kDetourAside[5] = {0.02f, 0.08f, 0.1f, 0.08f, 0.02f};

}  // namespace

void DriftCondition(CCharacterCondition& condition, float stormLevel, float seconds) {
  // From 1.0, drunkenness takes about 900 seconds to wear off completely.
  condition.drunkenness = std::clamp(condition.drunkenness - 0.00111f * seconds, 0.0f, 1.0f);
  if (stormLevel > kCalmSea) {
    const float rough = stormLevel - kCalmSea;
    // The effect grows with the square of the excess: a storm of 0.65 is 0.5 above calm and
    // adjusts by -0.0025 per second.
    condition.Adjust(-rough * rough * 0.01f * seconds);
  }
}

float CharacterNausea(float stormLevel, float drunkenness) {
  // A step, not a ramp: drunkenness 0.36 adds nothing, while 0.4 adds 0.3 to the nausea.
  const float drunk = drunkenness < kSoberDrunkenness ? 0.0f : drunkenness;
  return 0.25f * stormLevel + 0.75f * drunk;
}

const char* ChooseWalkStyle(CCharacterCondition& condition, const WalkSequences& available) {
  int32_t style = kWalkNormal;
  // Drunkenness comes before mood, but a mesh without a drunk walk falls through to the happiness
  // tests. A missing happy or sad walk gives the normal one.
  if (condition.drunkenness >= 0.6f && available.drunk) {
    style = kWalkDrunk;
  } else if (condition.happiness >= 0.8f) {
    style = available.happy ? kWalkHappy : kWalkNormal;
  } else if (condition.happiness <= 0.27f) {
    style = available.sad ? kWalkSad : kWalkNormal;
  }
  condition.walkStyle = style;
  return WalkStyleSequence(style);
}

const char* WalkStyleSequence(int32_t style) {
  switch (style) {
    case kWalkDrunk:
      return "WalkDrunk";
    case kWalkHappy:
      return "WalkHappy";
    case kWalkSad:
      return "WalkSad";
    default:
      return "Walk";
  }
}

bool IsInTheWay(const TVector& position, const TVector& forward, const TVector& other) {
  const TVector toOther = other - position;
  if (!(toOther.Dot(forward) > 0.0f)) return false;
  const TVector way = forward * 2.0f;
  const float wayLength2 = way.Dot(way);
  // Finds the nearest point on the stretch ahead. With a unit forward and the other 1.5 ahead and
  // 0.3 aside, t is 0.75 and the gap 0.3; its square, 0.09, is under the limit of 0.16 (0.4
  // squared).
  const float t = wayLength2 > 0.0f ? std::clamp(toOther.Dot(way) / wayLength2, 0.0f, 1.0f) : 0.0f;
  const TVector gap = toOther - way * t;
  return gap.Dot(gap) < 0.16f;
}

float SidestepRadius(const TVector& offset) {
  float m[3] = {std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)};
  std::sort(m, m + 3, [](float a, float b) { return a > b; });
  // An offset of (1, 0.2, 0) gives 2.1; (0.3, 0, 0) gives 0.6 and is raised to 0.75.
  return std::max(2.0f * m[0] + 0.5f * (m[1] + m[2]), 0.75f);
}

int32_t InsertDetour(std::vector<TVector>& path, const TVector& position, float radius, float side) {
  float walked = 0.0f;
  TVector from = position;
  for (;;) {
    // The last point is the goal of the walk and is never removed. Points passed on the way here
    // are already gone when -1 is returned.
    if (path.size() <= 1) return -1;
    const TVector next = path.back();
    const float segment = (next - from).FastLength();
    if (walked + segment < radius) {
      walked += segment;
      from = next;
      path.pop_back();
      continue;
    }
    if (walked + segment > radius) {  // here walked < radius, so segment > 0
      TVector cut;
      // Waypoints 1 and 3 ahead on a straight line with radius 2.1: the first is dropped, and the
      // second is cut at (2.1 - 1) / 2 = 0.55 of its segment, which puts the rejoin point 2.1
      // ahead.
      LerpVector(from, next, (radius - walked) / segment, cut);
      path.back() = cut;
    }
    break;
  }
  const TVector v = path.back() - position;
  // Perpendicular to the way in the horizontal plane, so the arc adds no height of its own. With v
  // (2, 0, 0), radius 2 and side 1, the middle point lies at (1, 0.2, 0) from the position.
  TVector normal(-v.y, v.x, 0.0f);
  normal.Normalize();
  // Taken before the arc is appended, so it counts the rejoin point: a path of 4 points gives mark
  // 4 and grows to 9.
  const int32_t mark = static_cast<int32_t>(path.size());
  for (int i = 0; i < 5; ++i) {
    path.push_back(position + v * kDetourAlong[i] + normal * (side * kDetourAside[i] * radius));
  }
  return mark;
}
