/*
 * Checks the state that CRenderContext keeps between calls: the frame counter, projection
 * constants, fog and the active rasterizer. Most tests start from BoundContext, whose recording
 * rasterizer is the default one, then call the context and read its fields or what the rasterizer
 * recorded. The blend test calls a free function and needs no context.
 */
#include "scene/RenderContext.h"

#include <gtest/gtest.h>

#include "SceneFakes.h"
#include "scene/FogState.h"
#include "scene/lighting/EnvironmentContext.h"

namespace {
// The rasterizer is declared first, so it outlives the context that points to it.
struct BoundContext {
  CRecordingRasterizer rasterizer;
  CRenderContext context;
  BoundContext() { context.AttachRasterizer(&rasterizer, nullptr); }
};
}  // namespace

TEST(RenderContextTest, FirstEndSceneAdvancesFrameCounter) {
  BoundContext b;
  EXPECT_EQ(b.context.frameCounter, 1000u);
  EXPECT_TRUE(b.context.BeginScene(nullptr, nullptr));
  EXPECT_EQ(b.context.inScene, 1);
  b.context.EndScene();
  EXPECT_EQ(b.context.frameCounter, 1001u);
  EXPECT_EQ(b.context.inScene, 0);
}

TEST(RenderContextTest, ViewportGivesProjectionConstants) {
  BoundContext b;
  b.context.SetCamera(nullptr, nullptr);
  EXPECT_EQ(b.context.proj.halfSize, 400.0f);
  EXPECT_EQ(b.context.proj.centreX, 400.0f);
  EXPECT_EQ(b.context.proj.centreY, 300.0f);
  // Left, top and near depth come first, then right, bottom and far depth. Both sides are 512 long
  // (522 - 10 and 532 - 20), so halfSize is 256.
  const float square[6] = {10.0f, 20.0f, 0.0f, 522.0f, 532.0f, 1.0f};
  b.context.SetCamera(nullptr, square);
  EXPECT_EQ(b.context.proj.halfSize, 256.0f);
  EXPECT_EQ(b.context.proj.left, 10.0f);
  EXPECT_EQ(b.context.proj.top, 20.0f);
}

// A plane at distance 0 has no finite inverse; the context stores 0 for it instead of infinity.
TEST(RenderContextTest, ZeroPlanesGiveZeroInverses) {
  BoundContext b;
  TCamera camera;
  camera.farPlane = 0.0f;
  camera.nearPlane = 0.0f;
  b.context.SetCamera(&camera, nullptr);
  EXPECT_EQ(b.context.proj.invFar, 0.0f);
  EXPECT_EQ(b.context.proj.invNear, 0.0f);
}

// At the camera the distance is 0 and is replaced by 0.1, so radius 1 gives ten times the focal
// value.
TEST(RenderContextTest, ProjectedSizeAtCameraDividesByMinimumDistance) {
  BoundContext b;
  b.context.SetCamera(nullptr, nullptr);
  EXPECT_FLOAT_EQ(b.context.ProjectedSize(TVector(), 1.0f), b.context.proj.focal / 0.1f);
}

TEST(RenderContextTest, SetFogStateNeedsEnvironment) {
  BoundContext b;
  FogState other;
  // Taken as a baseline, so that calls made while attaching do not count.
  const int calls = b.rasterizer.environmentCalls;
  b.context.SetFogState(&other);
  EXPECT_EQ(b.rasterizer.environmentCalls, calls);
  CEnvironmentContext environment;
  FogState* own = environment.fogState;
  b.context.SetEnvironment(&environment);
  b.context.SetFogState(&other);
  EXPECT_EQ(environment.fogState, &other);
  EXPECT_EQ(b.rasterizer.lastEnvironment, &environment);
  b.context.SetFogState(own);  // the environment deletes only its own state
}

TEST(RenderContextTest, EndSceneRestoresDefaultRasterizer) {
  BoundContext b;
  CRecordingRasterizer target;
  b.context.BeginScene(nullptr, &target);
  EXPECT_EQ(b.context.GetActiveRasterizer(), &target);
  b.context.EndScene();
  EXPECT_EQ(b.context.GetActiveRasterizer(), &b.rasterizer);
  EXPECT_EQ(target.endFrames, 1);
  b.context.BeginScene(nullptr, nullptr);
  EXPECT_EQ(b.context.GetActiveRasterizer(), &b.rasterizer);
}

TEST(RenderContextTest, BeginSceneUpdatesFogAndHandsItsColour) {
  BoundContext b;
  CEnvironmentContext environment;
  FogSettings s;
  // Both colours are equal, so the result does not depend on which one the camera position
  // selects.
  s.outsideFogColor = s.insideFogColor = 0xFF112233u;
  environment.fogState->Set(s);
  b.context.SetEnvironment(&environment);
  b.context.BeginScene(nullptr, nullptr);
  EXPECT_EQ(b.rasterizer.fogColour, 0xFF112233u);
}

TEST(RenderContextTest, BlendColourTowardMovesEachByte) {
  // Half of 255 is 127.5, and the fraction is dropped, giving 0x7F.
  EXPECT_EQ(BlendColourToward(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x7F7F7F7Fu);
  EXPECT_EQ(BlendColourToward(0x10203040u, 0x50607080u, 0.0f), 0x10203040u);
  EXPECT_EQ(BlendColourToward(0x10203040u, 0x50607080u, 1.0f), 0x50607080u);
  // Unlimited, a factor of 2 would take 0x80 to -128; the byte stops at 0 instead.
  EXPECT_EQ(BlendColourToward(0x80808080u, 0x00000000u, 2.0f), 0x00000000u);
}
