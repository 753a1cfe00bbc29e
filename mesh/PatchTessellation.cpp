/*
 * Divides a patch's unit parameter square into triangles, with a separate segment count on each
 * edge. TessellatePatch first works out the exact vertex and triangle counts and, when given
 * buffers, fills them. If both directions average at least two segments, TessellateGrid lays a
 * regular interior grid and Zip stitches it to each border; otherwise TessellateLadder runs one
 * strip between the two long sides. Vertices are numbered in the order they are written, and
 * triangles run counter-clockwise in (u, v).
 */
#include "mesh/PatchTessellation.h"

#include <cmath>
#include <cstring>
#include <vector>

// Edge n runs from corner n to corner n + 1, wrapping at 4; the ladder needs this order to start
// from whichever side is narrow.
const std::array<PatchParam, 4> PatchCorners = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};

namespace {

constexpr float kAtLastVertex = 3.4028235e38f;
constexpr uint32_t kMaxCount = 0xFFFF;

// Writes into caller records whose layout is known only by stride.
class TessellationOutput {
 public:
  TessellationOutput(uint8_t* indices, size_t indexStride, uint8_t* params, size_t paramStride)
      : indices_(indices), indexStride_(indexStride), params_(params), paramStride_(paramStride) {}

  uint16_t AddVertex(float u, float v) {
    const float pair[2] = {u, v};
    // Copying bytes allows any stride and alignment and leaves the rest of the caller's record
    // untouched. The buffer must hold as many records as TessellatePatch counted, since no bound
    // is tested here.
    std::memcpy(params_ + paramStride_ * vertices_, pair, sizeof(pair));
    return static_cast<uint16_t>(vertices_++);
  }
  uint16_t AddVertex(const PatchParam& p) { return AddVertex(p.u, p.v); }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const uint16_t triple[3] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)};
    std::memcpy(indices_ + indexStride_ * triangles_, triple, sizeof(triple));
    ++triangles_;
  }

 private:
  uint8_t* indices_;
  size_t indexStride_;
  uint8_t* params_;
  size_t paramStride_;
  size_t vertices_ = 0;
  size_t triangles_ = 0;
};

struct ZipperVertex {
  uint32_t index;
  float param;
};

enum class ZipperKind {
  kInteriorFirst,  // bottom and right: ties advance the interior, triangles (interior, border, next)
  kBorderFirst,    // top and left: ties advance the border, triangles (border, interior, next)
};

float AdvanceCost(const std::vector<ZipperVertex>& side, size_t at, float other) {
  return at + 1 < side.size() ? std::fabs(side[at + 1].param - other) : kAtLastVertex;
}

// Each step moves one side on by a vertex and adds one triangle, taking the side whose next vertex
// is nearer in parameter. With border 0, 0.25, 0.5, 0.75, 1 and interior 0.25, 0.5, 0.75, the
// border moves first (0 against 0.5), then the costs tie at 0.25 and the kind decides. That makes
// 4 + 2 = 6 triangles. Both sides must hold at least one vertex.
void Zip(const std::vector<ZipperVertex>& border, const std::vector<ZipperVertex>& interior, ZipperKind kind,
         TessellationOutput& out) {
  size_t b = 0;
  size_t i = 0;
  while (b + 1 < border.size() || i + 1 < interior.size()) {
    const float borderCost = AdvanceCost(border, b, interior[i].param);
    const float interiorCost = AdvanceCost(interior, i, border[b].param);
    const bool tie = borderCost == interiorCost;
    const bool advanceInterior = tie ? kind == ZipperKind::kInteriorFirst : interiorCost < borderCost;
    const uint32_t next = advanceInterior ? interior[i + 1].index : border[b + 1].index;
    // The border lies on opposite sides of the interior for the two kinds, so the first two
    // corners swap to keep the same winding.
    if (kind == ZipperKind::kInteriorFirst) {
      out.AddTriangle(interior[i].index, border[b].index, next);
    } else {
      out.AddTriangle(border[b].index, interior[i].index, next);
    }
    if (advanceInterior) {
      ++i;
    } else {
      ++b;
    }
  }
}

float Fraction(uint32_t i, uint32_t n) { return static_cast<float>(i) / static_cast<float>(n); }

void TessellateGrid(const std::array<uint32_t, 4>& e, uint32_t nu, uint32_t nv, TessellationOutput& out) {
  const uint32_t iu = nu - 1;
  const uint32_t iv = nv - 1;
  // These bases must follow the writing order below: bottom with both corners, interior, top with
  // both corners, then left and right without them. Four segments on every edge give bases 5, 14,
  // 19 and 22, and 25 vertices in all.
  const uint32_t firstInterior = e[0] + 1;
  const uint32_t firstTop = firstInterior + iu * iv;
  const uint32_t firstLeft = firstTop + e[2] + 1;
  const uint32_t firstRight = firstLeft + e[3] - 1;
  auto interior = [&](uint32_t r, uint32_t k) { return firstInterior + (r - 1) * iu + (k - 1); };

  for (uint32_t i = 0; i < e[0]; ++i) out.AddVertex(Fraction(i, e[0]), 0.0f);
  out.AddVertex(1.0f, 0.0f);
  for (uint32_t r = 1; r <= iv; ++r)
    for (uint32_t k = 1; k <= iu; ++k) out.AddVertex(Fraction(k, nu), Fraction(r, nv));
  for (uint32_t i = 0; i < e[2]; ++i) out.AddVertex(Fraction(i, e[2]), 1.0f);
  out.AddVertex(1.0f, 1.0f);
  for (uint32_t i = 1; i < e[3]; ++i) out.AddVertex(0.0f, Fraction(i, e[3]));
  for (uint32_t i = 1; i < e[1]; ++i) out.AddVertex(1.0f, Fraction(i, e[1]));

  std::vector<ZipperVertex> border;
  std::vector<ZipperVertex> inner;
  auto row = [&](uint32_t r) {
    inner.clear();
    for (uint32_t k = 1; k <= iu; ++k) inner.push_back({interior(r, k), Fraction(k, nu)});
  };
  auto column = [&](uint32_t k) {
    inner.clear();
    for (uint32_t r = 1; r <= iv; ++r) inner.push_back({interior(r, k), Fraction(r, nv)});
  };
  auto side = [&](uint32_t corner, uint32_t firstInner, uint32_t segments, uint32_t end) {
    border.assign(1, {corner, 0.0f});
    for (uint32_t i = 1; i < segments; ++i) border.push_back({firstInner + i - 1, Fraction(i, segments)});
    border.push_back({end, 1.0f});
  };

  border.clear();
  for (uint32_t i = 0; i <= e[0]; ++i) border.push_back({i, Fraction(i, e[0])});
  row(1);
  Zip(border, inner, ZipperKind::kInteriorFirst, out);

  for (uint32_t r = 1; r < iv; ++r)
    for (uint32_t k = 1; k < iu; ++k) {
      const uint32_t a = interior(r, k);
      const uint32_t b = interior(r + 1, k);
      out.AddTriangle(a, b + 1, b);
      out.AddTriangle(b + 1, a, a + 1);
    }

  border.clear();
  for (uint32_t i = 0; i <= e[2]; ++i) border.push_back({firstTop + i, Fraction(i, e[2])});
  row(iv);
  Zip(border, inner, ZipperKind::kBorderFirst, out);

  side(0, firstLeft, e[3], firstTop);
  column(1);
  Zip(border, inner, ZipperKind::kBorderFirst, out);

  side(e[0], firstRight, e[1], firstTop + e[2]);
  column(iu);
  Zip(border, inner, ZipperKind::kInteriorFirst, out);
}

PatchParam Along(const PatchParam& from, const PatchParam& to, uint32_t step, uint32_t steps) {
  if (step == steps) return to;
  const float f = Fraction(step, steps);
  return {from.u + (to.u - from.u) * f, from.v + (to.v - from.v) * f};
}

// A strip between the two long sides of a patch that is one (or, at its start,
// two) segments wide.
void TessellateLadder(const std::array<uint32_t, 4>& e, TessellationOutput& out) {
  // The ladder runs only when some pair of opposite edges totals at most 3, so one of them has 1
  // segment and the other 1 or 2, and this search ends. The edge it finds becomes the far end; the
  // strip begins at s, which may have two.
  uint32_t start = 0;
  while (!(e[start] == 1 && e[(start + 2) % 4] <= 2)) ++start;
  const uint32_t s = (start + 2) % 4;
  const PatchParam& c0 = PatchCorners[s];
  const PatchParam& c1 = PatchCorners[(s + 1) % 4];
  const PatchParam& c2 = PatchCorners[(s + 2) % 4];
  const PatchParam& c3 = PatchCorners[(s + 3) % 4];
  const uint32_t a = e[(s + 1) % 4];
  const uint32_t b = e[(s + 3) % 4];
  auto sideOne = [&](uint32_t n) { return Along(c1, c2, n, a); };
  auto sideTwo = [&](uint32_t m) { return Along(c0, c3, m, b); };

  uint32_t n = 0;
  uint32_t m = 0;
  uint32_t lastOne = 0;
  uint32_t lastTwo = 0;
  if (e[s] == 1) {
    lastTwo = out.AddVertex(c0);
    lastOne = out.AddVertex(c1);
  } else {
    // A two-segment start takes three triangles to reach the first step of both long sides;
    // vertices 3 and 4 are those steps, and the loop goes on from there.
    out.AddVertex(c0);
    out.AddVertex((c0.u + c1.u) * 0.5f, (c0.v + c1.v) * 0.5f);
    out.AddVertex(c1);
    lastTwo = out.AddVertex(sideTwo(1));
    lastOne = out.AddVertex(sideOne(1));
    out.AddTriangle(0, 1, 3);
    out.AddTriangle(1, 2, 4);
    out.AddTriangle(1, 4, 3);
    n = m = 1;
  }
  while (n < a || m < b) {
    const float costOne = std::fabs(Fraction(n + 1, a) - Fraction(m, b));
    const float costTwo = std::fabs(Fraction(m + 1, b) - Fraction(n, a));
    // Ties go to side two. With a = 2 and b = 4 after a one-segment start, side two moves first
    // (0.25 against 0.5), then side one.
    const bool advanceTwo = n == a || (m < b && costTwo <= costOne);
    const uint32_t added = advanceTwo ? out.AddVertex(sideTwo(++m)) : out.AddVertex(sideOne(++n));
    out.AddTriangle(lastTwo, lastOne, added);
    (advanceTwo ? lastTwo : lastOne) = added;
  }
}

}  // namespace

bool TessellatePatch(PatchLod& lod, uint8_t* indices, size_t indexStride, uint8_t* params, size_t paramStride) {
  const std::array<uint32_t, 4> e = {lod.edges[0], lod.edges[1], lod.edges[2], lod.edges[3]};
  const uint32_t sum = e[0] + e[1] + e[2] + e[3];
  const uint32_t nu = (e[0] + e[2]) / 2;
  const uint32_t nv = (e[1] + e[3]) / 2;
  const bool grid = nu >= 2 && nv >= 2;
  const uint32_t inner = grid ? (nu - 1) * (nv - 1) : 0;
  const uint32_t vertices = inner + sum;
  // With 8 segments on each edge, inner is 49, which gives 81 vertices and 128 triangles. A sum
  // below 2 wraps here, but it means some edge is zero, and fits then rejects the record.
  const uint32_t triangles = 2 * inner + sum - 2;
  const bool fits = e[0] && e[1] && e[2] && e[3] && vertices <= kMaxCount && triangles <= kMaxCount;
  lod.vertices = fits ? static_cast<uint16_t>(vertices) : 0;
  lod.triangles = fits ? static_cast<uint16_t>(triangles) : 0;
  if (!fits) return false;
  if (indices == nullptr || params == nullptr) return true;
  TessellationOutput out(indices, indexStride, params, paramStride);
  if (grid) {
    TessellateGrid(e, nu, nv, out);
  } else {
    TessellateLadder(e, out);
  }
  return true;
}
