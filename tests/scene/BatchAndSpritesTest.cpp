/*
 * Runs sprites, quads and screen images through a CRenderContext and checks what reaches a
 * rasterizer that records its draws. Sprites, world quads and screen images first queue a sort
 * record and vertices; Flush then orders the records, draws them and empties the queue. Several
 * tests stop before Flush and read sortRecords and batchVertices directly, while DrawScreenPolygon
 * and DrawQuad show up in the recorded draws without one. The default camera looks along +x, so x
 * is the depth of a point and a negative x lies behind the camera.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneFakes.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"

namespace {
// The rasterizer is declared before the context that points to it, so it is destroyed after it. It
// must be attached before BeginScene.
struct Scene {
  CRecordingRasterizer rasterizer;
  CRenderContext context;
  Scene() {
    context.AttachRasterizer(&rasterizer, nullptr);
    context.BeginScene(nullptr, nullptr);
  }
};

// A texture whose bitmap is only a width.
struct SizedTexture {
  CTexture texture;
  CTextureBitmap bitmap;
  explicit SizedTexture(uint32_t width) {
    bitmap.width = width;
    texture.bitmap = &bitmap;
  }
  // The bitmap is a member here, not something the texture owns. It is also destroyed before the
  // texture, so the pointer is cleared first to keep the texture's destructor away from it.
  ~SizedTexture() { texture.bitmap = nullptr; }
};
}  // namespace

TEST(BatchTest, EmptyFlushDoesNothing) {
  Scene s;
  // The stamp is taken first to show that a flush with nothing queued does not count as a draw.
  const uint32_t stamp = s.context.drawStamp;
  s.context.Flush();
  EXPECT_EQ(s.context.drawStamp, stamp);
  EXPECT_TRUE(s.rasterizer.draws.empty());
}

TEST(BatchTest, FarthestQuadFirstAndScreenImagesLast) {
  Scene s;
  SizedTexture image(64);
  // The image is queued first and the near sprite before the far one, so the expected order can
  // come only from sorting.
  s.context.DrawScreenImage(100.0f, 100.0f, &image.texture, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  s.context.DrawPointSprite(TVector(10.0f, 0.0f, 0.0f), 1.0f, nullptr, 0xFFFFFFFFu);
  s.context.DrawPointSprite(TVector(20.0f, 0.0f, 0.0f), 1.0f, nullptr, 0xFFFFFFFFu);
  s.context.Flush();
  ASSERT_EQ(s.rasterizer.draws.size(), 3u);
  // rhw is one over the depth, which identifies the sprites: 1/20 is the far one and must be drawn
  // first.
  EXPECT_EQ(s.rasterizer.draws[0].vertices[0].rhw, 1.0f / 20.0f);
  EXPECT_EQ(s.rasterizer.draws[1].vertices[0].rhw, 1.0f / 10.0f);
  EXPECT_EQ(s.rasterizer.draws[2].texture, &image.texture);
  EXPECT_TRUE(s.context.sortRecords.empty());
}

TEST(BatchTest, UnknownKindsAreSkipped) {
  Scene s;
  // AddSortRecord returns an index into sortRecords. Flush does not recognise kind 4 and drops the
  // record without drawing, yet still clears sortOrder.
  s.context.sortRecords[s.context.AddSortRecord()].kind = 4;
  s.context.Flush();
  EXPECT_TRUE(s.rasterizer.draws.empty());
  EXPECT_TRUE(s.context.sortOrder.empty());
}

TEST(SpritesTest, NearPlaneRules) {
  Scene s;
  const float nearPlane = s.context.GetCamera().nearPlane;
  // A sprite exactly at the near plane is rejected; it has to lie beyond it.
  s.context.DrawPointSprite(TVector(nearPlane, 0.0f, 0.0f), 1.0f, nullptr, 0xFFFFFFFFu);
  EXPECT_TRUE(s.context.sortRecords.empty());
  const TVector a(0.0f, 0.1f, 0.0f), b(0.0f, 0.0f, 0.1f);
  // The first axis points along the view, so the sprite reaches to both sides of the near plane
  // and is refused. The next call spreads both axes across the view at depth 5 and is accepted.
  EXPECT_FALSE(s.context.DrawSpriteInCameraSpace(TVector(nearPlane, 0.0f, 0.0f), TVector(0.1f, 0.0f, 0.0f), b,
                                                 nullptr, 0, 0, 1, 1, 0xFFFFFFFFu));
  EXPECT_TRUE(s.context.DrawSpriteInCameraSpace(TVector(5.0f, 0.0f, 0.0f), a, b, nullptr, 0, 0, 1, 1, 0xFFFFFFFFu));
  EXPECT_EQ(s.context.sortRecords.size(), 1u);
}

TEST(SpritesTest, StreaksClipToTheNearPlane) {
  Scene s;
  // Both ends lie behind the camera, so nothing is left to clip and no record is queued.
  s.context.DrawStreakSprite(TVector(-5.0f, 0.0f, 0.0f), TVector(-1.0f, 0.0f, 0.0f), 0.1f, nullptr, 0xFFFFFFFFu,
                             0xFF000000u, 0, 0, 1, 1);
  EXPECT_TRUE(s.context.sortRecords.empty());
  // This streak crosses the near plane, so it is shortened and not dropped.
  s.context.DrawStreakSprite(TVector(-5.0f, 0.0f, 1.0f), TVector(20.0f, 0.0f, 1.0f), 0.1f, nullptr, 0xFFFFFFFFu,
                             0xFF000000u, 0, 0, 1, 1);
  ASSERT_EQ(s.context.sortRecords.size(), 1u);
  EXPECT_EQ(s.context.batchVertices[0].diffuse, 0xFF000000u);  // the P2 end
  // The near end was moved by the clip but keeps its full colour: it is not blended towards the
  // other end.
  EXPECT_EQ(s.context.batchVertices[3].diffuse, 0xFFFFFFFFu);
}

TEST(SpritesTest, WorldQuadWithACornerBehindIsDropped) {
  Scene s;
  // A single corner at x = -1 discards the whole quad; world quads are not clipped as streaks are.
  s.context.DrawWorldQuad(TVector(5, 1, 1), TVector(5, -1, 1), TVector(-1, -1, -1), TVector(5, 1, -1), 0xFFFFFFFFu,
                          nullptr);
  EXPECT_TRUE(s.context.sortRecords.empty());
  s.context.DrawWorldQuad(TVector(5, 1, 1), TVector(5, -1, 1), TVector(7, -1, -1), TVector(5, 1, -1), 0xFFFFFFFFu,
                          nullptr);
  ASSERT_EQ(s.context.sortRecords.size(), 1u);
  // The sort depth is that of the farthest corner: 7 out of 5, 5, 7 and 5.
  EXPECT_EQ(s.context.sortRecords[0].depth, 7.0f);
}

TEST(SpritesTest, ScreenPolygonFansFromTheLastPoint) {
  struct Case {
    uint32_t points, triangles;
  };
  // A fan over n points has n - 2 triangles, so 5 points give 3, and 2 points give no draw at all.
  for (const Case c : {Case{2, 0}, Case{3, 1}, Case{5, 3}}) {
    Scene s;
    ScreenPoint points[5];
    for (uint32_t i = 0; i < 5; ++i) points[i].x = static_cast<float>(i);
    s.context.DrawScreenPolygon(points, nullptr, c.points);
    const size_t drawn = s.rasterizer.draws.empty() ? 0 : s.rasterizer.draws[0].indices.size() / 3;
    EXPECT_EQ(drawn, c.triangles) << c.points;
  }
}

TEST(SpritesTest, ScreenImageSize) {
  Scene s;
  // The size on screen comes from the texture, so without one nothing is queued.
  s.context.DrawScreenImage(0.0f, 0.0f, nullptr, 1.0f, 1, 0, 0, 1);
  EXPECT_TRUE(s.context.sortRecords.empty());
  SizedTexture image(64);
  s.context.DrawScreenImage(200.0f, 100.0f, &image.texture, 1.0f, 1, 0, 0, 1);
  ASSERT_EQ(s.context.batchVertices.size(), 4u);
  EXPECT_EQ(s.context.batchVertices[1].x - s.context.batchVertices[0].x, 64.0f);
}

TEST(SpritesTest, QuadBehindCameraDrawsNothing) {
  Scene s;
  s.context.DrawQuad(TVector(-5, 1, 1), TVector(-5, -1, 1), TVector(-5, -1, -1), TVector(-5, 1, -1), 0xFFFFFFFFu,
                     true, nullptr, nullptr);
  EXPECT_TRUE(s.rasterizer.draws.empty());
  s.context.DrawQuad(TVector(5, 1, 1), TVector(5, -1, 1), TVector(5, -1, -1), TVector(5, 1, -1), 0xFFFFFFFFu, true,
                     nullptr, nullptr);
  ASSERT_EQ(s.rasterizer.draws.size(), 1u);
  // Twelve indices make four triangles, twice the two needed to cover a quad.
  EXPECT_EQ(s.rasterizer.draws[0].indices.size(), 12u);
}
