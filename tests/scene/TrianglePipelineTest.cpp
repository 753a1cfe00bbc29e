/*
 * Sends triangles through the render context and checks near-plane clipping, fog, submission and
 * sorting. Pipeline attaches a recording rasterizer and begins a scene, and its Triangle method
 * adds the vertices and calls the clipper. The tests then read the context's counts and vertices,
 * or the draws that reached the rasterizer.
 */
#include <gtest/gtest.h>

#include "SceneFakes.h"
#include "scene/RenderContext.h"

namespace {
struct Pipeline {
  // Declared before the context, so it outlives the context that draws through it.
  CRecordingRasterizer rasterizer;
  CRenderContext context;
  explicit Pipeline(const float* viewport = nullptr) {
    context.AttachRasterizer(&rasterizer, nullptr);
    context.BeginScene(viewport, nullptr);
  }
  // Camera-space corners (x forward); answers how many were behind.
  int Triangle(const TVector corners[3]) {
    uint32_t cam[3];
    int behind = 0;
    for (int i = 0; i < 3; ++i) {
      cam[i] = context.AddCameraVertex();
      context.SetCameraVertex(cam[i], corners[i], 0xFF000000u);
      const uint32_t tl = context.AddTLVertex();
      // Done for corners behind the camera as well, so three screen vertices exist before clipping
      // starts.
      context.EmitTLVertex(tl, cam[i]);
      behind += context.cameraVertices[cam[i]].IsBehind() ? 1 : 0;
    }
    context.ClipTriangle(cam[0], cam[1], cam[2], behind);
    return behind;
  }
};
}  // namespace

TEST(TrianglePipelineTest, ClippingByCornersBehind) {
  struct Case {
    float x[3];
    int behind;
    uint32_t triangles;
  };
  const Case cases[] = {
      {{5.0f, 5.0f, 5.0f}, 0, 1},
      {{-1.0f, 5.0f, 5.0f}, 1, 2},
      {{-1.0f, -1.0f, 5.0f}, 2, 1},
      {{-1.0f, -1.0f, -1.0f}, 3, 0},
      {{0.3f, 5.0f, 5.0f}, 1, 2},  // exactly on the near plane counts as behind
  };
  for (const Case& c : cases) {
    Pipeline p;
    const TVector corners[3] = {TVector(c.x[0], 1.0f, 0.0f), TVector(c.x[1], -1.0f, 0.0f),
                                TVector(c.x[2], 0.0f, 1.0f)};
    EXPECT_EQ(p.Triangle(corners), c.behind);
    EXPECT_EQ(p.context.triangleCount, c.triangles) << c.x[0] << " " << c.x[1] << " " << c.x[2];
    // One corner behind leaves a four-sided shape, two triangles; two behind leave one triangle.
    // Either way two edges are cut, which adds two vertices to the first three. With none or all
    // behind, no edge is cut.
    EXPECT_EQ(p.context.tlVertexCount, 3u + (c.behind == 1 || c.behind == 2 ? 2u : 0u));
  }
}

TEST(TrianglePipelineTest, ClippedVerticesStayInsideOffsetViewport) {
  // Left, top, nearest depth, right, bottom, farthest depth: an area of 320 by 240 away from the
  // screen's corner.
  const float viewport[6] = {100.0f, 50.0f, 0.0f, 420.0f, 290.0f, 1.0f};
  Pipeline p(viewport);
  const TVector corners[3] = {TVector(-2.0f, 0.5f, 0.5f), TVector(4.0f, -0.5f, 0.2f), TVector(4.0f, 0.5f, -0.3f)};
  p.Triangle(corners);
  for (uint32_t i = 0; i < p.context.tlVertexCount; ++i) {
    const TLVertex& v = p.context.tlVertices[i];
    if (p.context.cameraVertices[0].tlIndex == i) continue;  // the corner behind is never drawn
    EXPECT_GE(v.x, 100.0f);
    EXPECT_LE(v.x, 420.0f);
    EXPECT_GE(v.y, 50.0f);
    EXPECT_LE(v.y, 290.0f);
  }
}

TEST(TrianglePipelineTest, FogOffLeavesSpecularClear) {
  Pipeline p;
  const uint32_t v = p.context.AddCameraVertex();
  p.context.TransformVertex(v, TVector(50.0f, 3.0f, 2.0f), 1.0f);
  // The alpha byte of specular carries the fog factor, and 0xFF means no fog.
  EXPECT_EQ(p.context.cameraVertices[v].specular, 0xFF000000u);
}

TEST(TrianglePipelineTest, SubmitEmptiesCountsEvenWithoutDrawing) {
  Pipeline p;
  p.context.AddTLVertex();
  // There is a vertex but no triangle, so nothing is drawn. The count must still drop to zero, or
  // the old vertex would stay in the next batch.
  p.context.SubmitTriangles(nullptr, nullptr);
  EXPECT_EQ(p.context.tlVertexCount, 0u);
  EXPECT_TRUE(p.rasterizer.draws.empty());
  // Without a rasterizer the counts must be emptied just the same.
  CRenderContext unbound;
  unbound.AddTLVertex();
  unbound.AddTriangle();
  unbound.SubmitTriangles(nullptr, nullptr);
  EXPECT_EQ(unbound.tlVertexCount, 0u);
  EXPECT_EQ(unbound.triangleCount, 0u);
}

TEST(TrianglePipelineTest, DeferredTrianglesGoToTheBatch) {
  Pipeline p;
  const TVector corners[3] = {TVector(10.0f, 1.0f, 0.0f), TVector(10.0f, -1.0f, 0.0f), TVector(10.0f, 0.0f, 1.0f)};
  p.Triangle(corners);
  p.context.DeferTriangles(nullptr, nullptr);
  ASSERT_EQ(p.context.sortRecords.size(), 1u);
  EXPECT_EQ(p.context.sortRecords[0].kind, kSortTriangle);
  // All three corners lie at x = 10, and x is the forward axis, so the sort depth is 10.
  EXPECT_NEAR(p.context.sortRecords[0].depth, 10.0f, 0.01f);
  p.context.Flush();
  ASSERT_EQ(p.rasterizer.draws.size(), 1u);
  EXPECT_EQ(p.rasterizer.draws[0].indices.size(), 3u);
}
