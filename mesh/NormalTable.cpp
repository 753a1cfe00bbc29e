/*
 * Builds a table of unit normals by dividing the twenty faces of an icosahedron into small
 * triangles on the sphere, and converts between directions and table codes. A code is simply an
 * entry's position, so the loop order in BuildTable fixes what every code means. The table is
 * built once, on the first call to UnitNormalTable, through which all lookups go.
 */
#include "mesh/NormalTable.h"

#include <array>
#include <cfloat>
#include <cmath>

#include "platform/Random.h"

namespace {

struct Dir {
  double x, y, z;
};

Dir Add(Dir a, Dir b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Dir Sub(Dir a, Dir b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Dir Scale(Dir a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Dir a, Dir b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Dir Cross(Dir a, Dir b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Dir Normalize(Dir a) { return Scale(a, 1.0 / std::sqrt(Dot(a, a))); }

// Spherical interpolation along the great arc between two unit vectors.
Dir Slerp(Dir p, Dir q, double t) {
  // Rounding can push the dot product of unit vectors just past 1, where acos would give NaN.
  const double cosine = std::fmin(1.0, std::fmax(-1.0, Dot(p, q)));
  const double angle = std::acos(cosine);
  // For nearly equal vectors the sine below would be about zero and the division would fail.
  if (angle < 1e-12) return p;
  const double s = std::sin(angle);
  return Add(Scale(p, std::sin((1.0 - t) * angle) / s), Scale(q, std::sin(t * angle) / s));
}

Dir LowerRing(int k) {
  // The double remainder also wraps negative steps: -1 becomes 4, which face 5 needs when it asks
  // for UpperRing(-1).
  const double a = (72.0 * ((k % 5 + 5) % 5)) * M_PI / 180.0;
  return {2.0 / std::sqrt(5.0) * std::cos(a), -1.0 / std::sqrt(5.0), 2.0 / std::sqrt(5.0) * std::sin(a)};
}

Dir UpperRing(int k) {
  // The extra 36 degrees place each upper corner midway between two lower ones.
  const double a = (72.0 * ((k % 5 + 5) % 5) + 36.0) * M_PI / 180.0;
  return {2.0 / std::sqrt(5.0) * std::cos(a), 1.0 / std::sqrt(5.0), 2.0 / std::sqrt(5.0) * std::sin(a)};
}

struct Face {
  Dir apex, b, c;
};

Face IcosahedronFace(int i) {
  const Dir bottom{0, -1, 0};
  const Dir top{0, 1, 0};
  const int k = i % 5;
  switch (i / 5) {
    case 0: return {bottom, LowerRing(k), LowerRing(k + 1)};
    case 1: return {LowerRing(k), UpperRing(k - 1), UpperRing(k)};
    case 2: return {UpperRing(k), LowerRing(k + 1), LowerRing(k)};
    default: return {top, UpperRing(k + 1), UpperRing(k)};
  }
}

constexpr int kRows = 16;

Dir GridPoint(const Face& face, int r, int j) {
  // Row 0 is the apex alone; returning early also avoids dividing 0 by 0 below.
  if (r == 0) return face.apex;
  const double t = static_cast<double>(r) / kRows;
  return Slerp(Slerp(face.apex, face.b, t), Slerp(face.apex, face.c, t), static_cast<double>(j) / r);
}

// The table's values carry six decimal places; rounding to them keeps entries
// that are equal by symmetry equal, so nearest-entry ties fall as they always have.
float SixDecimals(double value) { return static_cast<float>(std::round(value * 1e6) / 1e6); }

UnitNormal OutwardNormal(Dir p0, Dir p1, Dir p2) {
  Dir n = Normalize(Cross(Sub(p1, p0), Sub(p2, p0)));
  // Flips normals that point inward, so the corner order of the faces does not matter.
  if (Dot(n, Add(Add(p0, p1), p2)) < 0.0) n = Scale(n, -1.0);
  return {SixDecimals(n.x), SixDecimals(n.y), SixDecimals(n.z)};
}

std::array<UnitNormal, kUnitNormalCount> BuildTable() {
  std::array<UnitNormal, kUnitNormalCount> table{};
  size_t entry = 0;
  for (int i = 0; i < 20; ++i) {
    const Face face = IcosahedronFace(i);
    for (int r = 0; r < kRows; ++r) {
      for (int j = 0; j <= r; ++j) {
        // Row r yields r + 1 triangles here and r more below. Over 16 rows that makes 256 per face
        // and 5120 in all, which the table must have room for.
        table[entry++] = OutwardNormal(GridPoint(face, r, j), GridPoint(face, r + 1, j), GridPoint(face, r + 1, j + 1));
        if (j < r) {
          table[entry++] =
              OutwardNormal(GridPoint(face, r, j), GridPoint(face, r + 1, j + 1), GridPoint(face, r, j + 1));
        }
      }
    }
  }
  return table;
}

}  // namespace

const UnitNormal* UnitNormalTable() {
  static const std::array<UnitNormal, kUnitNormalCount> table = BuildTable();
  return table.data();
}

// Codes past the end decode as entry 0.
const UnitNormal& DecodeUnitNormal(uint16_t code) { return UnitNormalTable()[code < kUnitNormalCount ? code : 0]; }

uint16_t NearestUnitNormal(float x, float y, float z) {
  const UnitNormal* table = UnitNormalTable();
  uint16_t best = kInvalidNormalCode;
  float bestDistance = FLT_MAX;
  for (uint32_t i = 0; i < kUnitNormalCount; ++i) {
    const float dx = table[i].x - x;
    const float dy = table[i].y - y;
    const float dz = table[i].z - z;
    const float distance = dx * dx + dy * dy + dz * dz;
    // The strict comparison lets the lowest code win a tie. With a NaN component no entry ever
    // compares smaller, and kInvalidNormalCode is returned.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint16_t>(i);
    }
  }
  return best;
}

const UnitNormal* RandomUnitNormal() { return &UnitNormalTable()[platform::Random() % kUnitNormalCount]; }
