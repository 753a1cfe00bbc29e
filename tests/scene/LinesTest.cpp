/*
 * Checks the debug line drawing by what reaches a rasterizer that records lines instead of drawing
 * them. Shapes are broken into single lines by the draw functions, the context clips each one at
 * the near plane, and the tests count or inspect what is left.
 */
#include <gtest/gtest.h>

#include "SceneFakes.h"
#include "scene/DebugDraw.h"
#include "scene/RenderContext.h"
#include "spatial/SphereTree.h"

namespace {
// The rasterizer is attached before the scene begins and is declared first, so it outlives the
// context that points to it. A new object starts with an empty recording.
struct Lines {
  CRecordingRasterizer rasterizer;
  CRenderContext context;
  Lines() {
    context.AttachRasterizer(&rasterizer, nullptr);
    context.BeginScene(nullptr, nullptr);
  }
};
}  // namespace

// The view looks along +x. The first line starts behind the viewer and is cut at the near plane,
// so its start has the minimum depth. The second lies wholly behind, so the count stays at 1.
TEST(LinesTest, LineCrossingNearPlaneStartsThere) {
  Lines l;
  l.context.DrawLine(TVector(-5.0f, 1.0f, 0.0f), TVector(5.0f, 1.0f, 0.0f), 0xFFFFFFFFu);
  ASSERT_EQ(l.rasterizer.lines.size(), 1u);
  EXPECT_EQ(l.rasterizer.lines[0].a.z, l.context.proj.minDepth);
  EXPECT_FLOAT_EQ(l.rasterizer.lines[0].a.rhw, l.context.proj.invNear);
  EXPECT_EQ(l.context.tlVertexCount, 0u);
  l.context.DrawLine(TVector(-5.0f, 1.0f, 0.0f), TVector(-1.0f, 1.0f, 0.0f), 0xFFFFFFFFu);
  EXPECT_EQ(l.rasterizer.lines.size(), 1u);
}

TEST(LinesTest, DebugShapesLineCounts) {
  COrientation frame;
  // Ten units ahead, even the sphere of radius 3 stays clear of the near plane, so clipping
  // removes no lines from the counts.
  frame.position = TVector(10.0f, 0.0f, 0.0f);
  struct Case {
    const char* name;
    void (*draw)(CRenderContext&, const COrientation&);
    size_t lines;
  };
  // An arc whose start equals its end draws nothing. A sphere takes 48 lines at either radius, and
  // the axes take as many as three arrows.
  const Case cases[] = {
      {"arc 0.5", [](CRenderContext& c, const COrientation& f) {
         DrawDebugArc(c, f.position, TVector(0, 1, 0), TVector(0, 0, 1), 1.0f, 0.0f, 0.5f, 0xFFFFFFFFu);
       }, 2},
      {"arc 1.0", [](CRenderContext& c, const COrientation& f) {
         DrawDebugArc(c, f.position, TVector(0, 1, 0), TVector(0, 0, 1), 1.0f, 0.0f, 1.0f, 0xFFFFFFFFu);
       }, 5},
      {"empty arc", [](CRenderContext& c, const COrientation& f) {
         DrawDebugArc(c, f.position, TVector(0, 1, 0), TVector(0, 0, 1), 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
       }, 0},
      {"sphere", [](CRenderContext& c, const COrientation& f) { DrawDebugSphere(c, f, 0.5f, 0xFFFFFFFFu); }, 48},
      {"big sphere", [](CRenderContext& c, const COrientation& f) { DrawDebugSphere(c, f, 3.0f, 0xFFFFFFFFu); }, 48},
      {"box", [](CRenderContext& c, const COrientation& f) {
         TBox box;
         box.min = f.position;
         box.max = f.position + TVector(1, 1, 1);
         DrawDebugBox(c, box, 0xFFFFFFFFu);
       }, 12},
      {"arrow", [](CRenderContext& c, const COrientation& f) {
         DrawDebugArrow(c, f.position, TVector(0, 1, 0), 2.0f, 0xFFFFFFFFu);
       }, 3},
      {"axes", [](CRenderContext& c, const COrientation& f) { DrawDebugAxes(c, f, 1.0f); }, 9},
  };
  for (const Case& c : cases) {
    Lines l;
    c.draw(l.context, frame);
    EXPECT_EQ(l.rasterizer.lines.size(), c.lines) << c.name;
  }
}

// A lone node counts as a leaf: one sphere of 48 lines, in the second of the two colours.
TEST(LinesTest, SingleNodeSphereTreeDrawsItsLeaf) {
  Lines l;
  SphereTreeNode node;
  node.SetSphere(0.0f, 0.0f, 0.0f, 1.0f);
  COrientation frame;
  frame.position = TVector(10.0f, 0.0f, 0.0f);
  DrawDebugTransformedSphere(l.context, node, frame, 0xFF0000FFu, 0xFF00FF00u, false);
  ASSERT_EQ(l.rasterizer.lines.size(), 48u);
  EXPECT_EQ(l.rasterizer.lines[0].a.diffuse, 0xFF00FF00u);
}
