#pragma once
// Shapes and structure checks shared by the polyhedron tests.
#include <gtest/gtest.h>

#include <vector>

#include "spatial/Polyhedron.h"

namespace polytest {

inline std::vector<TVector> BoxCorners(const TVector& lo, const TVector& hi) {
  std::vector<TVector> corners;
  for (int k = 0; k < 8; ++k) {
    corners.emplace_back((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
  }
  return corners;
}

inline bool BuildBox(CPolyhedron& shape, const TVector& lo, const TVector& hi) {
  const std::vector<TVector> corners = BoxCorners(lo, hi);
  return shape.BuildHull(corners.data(), corners.size());
}

// The finished-shape invariants: the structure validates, every vertex lies on
// the inner side of every face, the faces' loops are closed and Euler's formula
// holds for a closed surface.
inline void ExpectWellFormed(CPolyhedron& shape, float tolerance = 1e-4f) {
  ASSERT_TRUE(shape.Finalize());
  size_t liveVertices = 0;
  for (size_t v = 0; v < shape.vertices.size(); ++v) {
    const uint32_t edge = shape.vertices[v].edge;
    if (edge == kPolyUnlinked) continue;
    ++liveVertices;
    ASSERT_LT(edge, shape.edges.size());
    EXPECT_EQ(shape.edges[edge].origin, v);
  }
  for (const PolyFace& face : shape.faces) {
    // The loop runs clockwise seen from outside: its area vector, summed by
    // the loop rule, points along the outward normal.
    const TVector& first = shape.vertices[shape.edges[face.firstEdge].origin].position;
    TVector area;
    uint32_t e = shape.edges[face.firstEdge].next;
    while (shape.edges[e].next != face.firstEdge) {
      const TVector q = shape.vertices[shape.edges[e].origin].position - first;
      const TVector r = shape.vertices[shape.edges[shape.edges[e].next].origin].position - first;
      TVector cross;
      r.Cross(q, cross);
      area.Add(cross);
      e = shape.edges[e].next;
    }
    EXPECT_GT(area.Dot(face.normal), 0.0f);
    for (const PolyVertex& vertex : shape.vertices) {
      if (vertex.edge == kPolyUnlinked) continue;
      EXPECT_LE(PlaneDistance(vertex.position, face.plane), tolerance);
    }
  }
  EXPECT_EQ(static_cast<long>(liveVertices) - static_cast<long>(shape.edges.size() / 2) +
                static_cast<long>(shape.faces.size()),
            2);
}

}  // namespace polytest
