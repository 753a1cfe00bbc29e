/*
 * Tessellates patches for chosen edge segment counts and checks the output as geometry. A PatchLod
 * goes through Tessellate, which asks for the counts, sizes its buffers from them and then has
 * them filled. The free and mixed edge tests hand the result to ExpectWatertightSquare, which does
 * not depend on the order of vertices or triangles. The single-segment test pins the exact output
 * instead.
 */
#include "mesh/PatchTessellation.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Tessellation {
  std::vector<PatchParam> params;
  std::vector<std::array<uint16_t, 3>> triangles;
};

// The lod is taken by reference because the call without buffers writes its vertex and triangle
// counts, which callers also check afterwards. A refused patch gives an empty result.
Tessellation Tessellate(PatchLod& lod) {
  Tessellation t;
  if (!TessellatePatch(lod, nullptr, 0, nullptr, 0)) return t;
  t.params.resize(lod.vertices);
  t.triangles.resize(lod.triangles);
  EXPECT_TRUE(TessellatePatch(lod, reinterpret_cast<uint8_t*>(t.triangles.data()), sizeof(t.triangles[0]),
                              reinterpret_cast<uint8_t*>(t.params.data()), sizeof(PatchParam)));
  return t;
}

PatchLod WithEdges(uint8_t e0, uint8_t e1, uint8_t e2, uint8_t e3) {
  PatchLod lod;
  lod.edges = {e0, e1, e2, e3};
  return lod;
}

// Half the cross product of the two edges leaving a, positive when the corners run
// counter-clockwise in (u, v): (0, 0), (1, 0), (0, 1) gives 0.5.
double SignedArea(const Tessellation& t, const std::array<uint16_t, 3>& tri) {
  const PatchParam& a = t.params[tri[0]];
  const PatchParam& b = t.params[tri[1]];
  const PatchParam& c = t.params[tri[2]];
  return 0.5 * ((double{b.u} - a.u) * (double{c.v} - a.v) - (double{b.v} - a.v) * (double{c.u} - a.u));
}

// A crack-free cover of the unit square: every triangle counter-clockwise,
// the areas add up to 1, and the edges used by one triangle only are exactly
// the border segments.
void ExpectWatertightSquare(const Tessellation& t, uint32_t borderSegments) {
  double area = 0.0;
  std::map<std::pair<uint16_t, uint16_t>, int> edges;
  for (const auto& tri : t.triangles) {
    // Must precede SignedArea, which indexes params unchecked. A failure leaves this helper but
    // not the calling test.
    for (uint16_t index : tri) ASSERT_LT(index, t.params.size());
    const double a = SignedArea(t, tri);
    EXPECT_GT(a, 0.0);
    area += a;
    for (int k = 0; k < 3; ++k) {
      const uint16_t p = tri[k];
      const uint16_t q = tri[(k + 1) % 3];
      // Neighbours run along their shared edge in opposite directions, so the smaller index goes
      // first to count both under one key.
      ++edges[{std::min(p, q), std::max(p, q)}];
    }
  }
  EXPECT_NEAR(area, 1.0, 1e-5);
  uint32_t open = 0;
  for (const auto& [edge, uses] : edges) {
    EXPECT_LE(uses, 2);
    if (uses == 1) ++open;
  }
  EXPECT_EQ(open, borderSegments);
  for (const PatchParam& p : t.params) {
    EXPECT_TRUE(p.u >= 0.0f && p.u <= 1.0f && p.v >= 0.0f && p.v <= 1.0f);
  }
}

TEST(PatchTessellation, FreeEdgesAtEachLevelCoverTheSquare) {
  for (uint32_t level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    const uint8_t n = static_cast<uint8_t>(1u << level);
    PatchLod lod = WithEdges(n, n, n, n);
    const Tessellation t = Tessellate(lod);
    EXPECT_EQ(lod.vertices, (n + 1) * (n + 1));
    EXPECT_EQ(lod.triangles, 2 * n * n);
    ExpectWatertightSquare(t, 4u * n);
  }
}

TEST(PatchTessellation, MixedEdgeCountsStayWatertight) {
  const std::vector<std::array<uint8_t, 4>> cases = {
      {4, 2, 1, 8}, {2, 2, 2, 2}, {16, 1, 16, 1}, {1, 16, 1, 16}, {1, 1, 2, 1}, {2, 4, 1, 8},
      {1, 2, 2, 4}, {8, 16, 4, 2}, {2, 1, 1, 1}, {128, 128, 128, 128}, {1, 8, 2, 3}, {3, 5, 7, 2},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(testing::Message() << int(e[0]) << "," << int(e[1]) << "," << int(e[2]) << "," << int(e[3]));
    PatchLod lod = WithEdges(e[0], e[1], e[2], e[3]);
    const Tessellation t = Tessellate(lod);
    const uint32_t sum = e[0] + e[1] + e[2] + e[3];
    // The division rounds down: {3, 5, 7, 2} gives nu 5 and nv 3, so 4 x 2 = 8 inner vertices, 8 +
    // 17 = 25 in all and 16 + 17 - 2 = 31 triangles.
    const uint32_t nu = (e[0] + e[2]) / 2;
    const uint32_t nv = (e[1] + e[3]) / 2;
    const uint32_t inner = nu >= 2 && nv >= 2 ? (nu - 1) * (nv - 1) : 0;
    EXPECT_EQ(lod.vertices, inner + sum);
    EXPECT_EQ(lod.triangles, 2 * inner + sum - 2);
    ExpectWatertightSquare(t, sum);
  }
}

TEST(PatchTessellation, SingleSegmentEdgesGiveTheLadderFromEdgeTwo) {
  PatchLod lod = WithEdges(1, 1, 1, 1);
  const Tessellation t = Tessellate(lod);
  const std::vector<std::pair<float, float>> expected = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  ASSERT_EQ(t.params.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(t.params[i].u, expected[i].first);
    EXPECT_EQ(t.params[i].v, expected[i].second);
  }
  // Both triangles are counter-clockwise and share the diagonal between vertices 1 and 2.
  const std::vector<std::array<uint16_t, 3>> triangles = {{0, 1, 2}, {2, 1, 3}};
  EXPECT_EQ(t.triangles, triangles);
}

TEST(PatchTessellation, EdgeWithoutSegmentsIsRefused) {
  PatchLod lod = WithEdges(4, 0, 4, 4);
  EXPECT_FALSE(TessellatePatch(lod, nullptr, 0, nullptr, 0));
  EXPECT_EQ(lod.vertices, 0);
  EXPECT_EQ(lod.triangles, 0);
}

}  // namespace
