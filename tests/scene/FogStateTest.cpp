/*
 * Checks how fog settings are read from text and how a FogState uses them. Set stores the settings
 * and derives the inverse distance and inverse band height; UpdateForCamera then works out the fog
 * amount and colour for the camera's position and has to be called again when the camera moves.
 * GetFogFactor returns 1 for a clear view and 0 for full fog.
 */
#include "scene/FogState.h"

#include <gtest/gtest.h>

#include "framework/Camera.h"

namespace {
// The inside and outside colours differ, so GetColour shows which side of the band was chosen.
FogSettings HeightFog(float start, float end) {
  FogSettings s;
  s.constantFog = false;
  s.fogStartElevation = start;
  s.fogEndElevation = end;
  s.zeroVisibilityDistance = 100.0f;
  s.insideFogColor = 0xFF808080u;
  s.outsideFogColor = 0xFF102030u;
  return s;
}
}  // namespace

TEST(FogStateTest, EmptyBlockReadsMissingValues) {
  FogSettings s;
  s.Read("");
  EXPECT_FALSE(s.constantFog);
  EXPECT_EQ(s.zeroVisibilityDistance, 0.0f);
  EXPECT_EQ(s.farClipPlane, 0.0f);
  EXPECT_EQ(s.insideFogColor, 0xFFFFFFFFu);
  EXPECT_EQ(s.outsideFogColor, 0xFFFFFFFFu);
}

TEST(FogStateTest, ReadsKeysAndFarPlaneFallback) {
  FogSettings s;
  s.Read("constantFog = true, zeroVisibilityDistance = 250, insideFogColor = 10, 20, 30, 40");
  EXPECT_TRUE(s.constantFog);
  EXPECT_EQ(s.farClipPlane, 250.0f);
  // The text gives red, green, blue, alpha, while the packed value has alpha on top: 40 is 0x28,
  // followed by 0x0A, 0x14 and 0x1E. Commas separate the keys as well as the parts of a colour.
  EXPECT_EQ(s.insideFogColor, 0x280A141Eu);
  s.Read("zeroVisibilityDistance = 250, farClipPlane = 900");
  // An explicit far plane wins; above, where it was missing, the visibility distance of 250 took
  // its place.
  EXPECT_EQ(s.farClipPlane, 900.0f);
}

TEST(FogStateTest, DerivedInversesFallBackWhenUndefined) {
  FogState fog;
  // Equal elevations and a zero distance would both mean dividing by zero, so both inverses become
  // kNoBand. The height factor then turns into a step at 5: full below, none above.
  FogSettings s = HeightFog(5.0f, 5.0f);
  s.zeroVisibilityDistance = 0.0f;
  fog.Set(s);
  EXPECT_EQ(fog.invZeroVisibility, FogState::kNoBand);
  EXPECT_EQ(fog.invHeightBand, FogState::kNoBand);
  EXPECT_EQ(fog.HeightFactor(4.0f), 1.0f);
  EXPECT_EQ(fog.HeightFactor(6.0f), 0.0f);
}

TEST(FogStateTest, CameraAboveBandSeesOutsideColour) {
  FogState fog;
  fog.Set(HeightFog(-100.0f, 0.0f));
  TCamera camera;
  camera.frame.position = TVector(0.0f, 0.0f, 10.0f);
  fog.UpdateForCamera(camera);
  EXPECT_EQ(fog.cameraFogAmount, 0.0f);
  EXPECT_EQ(fog.GetColour(), 0xFF102030u);
  // The camera is now below the whole band, where the fog is full and the inside colour applies.
  camera.frame.position = TVector(0.0f, 0.0f, -200.0f);
  fog.UpdateForCamera(camera);
  EXPECT_EQ(fog.GetColour(), 0xFF808080u);
}

TEST(FogStateTest, DisabledStateIsClearAndBlack) {
  FogState fog;
  EXPECT_EQ(fog.GetColour(), 0xFF000000u);
  EXPECT_EQ(fog.GetFogFactor(TVector(1000.0f, 0.0f, 0.0f)), 1.0f);
  EXPECT_FALSE(fog.BoxInHeightFog(TBox(), TVector()));
}

TEST(FogStateTest, FogFactorFollowsViewDepthAndFloor) {
  FogState fog;
  FogSettings s;
  s.zeroVisibilityDistance = 100.0f;
  s.offsetCoefficient = 0.2f;
  fog.Set(s);
  TCamera camera;
  fog.UpdateForCamera(camera);
  EXPECT_FLOAT_EQ(fog.GetFogFactor(TVector(50.0f, 0.0f, 0.0f)), 0.5f);
  // At depth 5 distance alone would give 0.05 of fog. The offset coefficient raises that to 0.2,
  // which leaves 0.8. At depth 500 the factor stops at 0 and does not go negative.
  EXPECT_FLOAT_EQ(fog.GetFogFactor(TVector(5.0f, 0.0f, 0.0f)), 0.8f);  // the floor
  EXPECT_FLOAT_EQ(fog.GetFogFactor(TVector(500.0f, 0.0f, 0.0f)), 0.0f);
}

TEST(FogStateTest, BoxTouchingBandIsNotInside) {
  FogState fog;
  fog.Set(HeightFog(0.0f, 10.0f));
  struct Case {
    float minZ, maxZ;
    bool inside;
  };
  // The comparison is strict at both ends: a box whose top is at 0 or whose bottom is at 10 merely
  // touches the band, while an overlap of 0.1 counts.
  const Case cases[] = {{-5.0f, 0.0f, false}, {10.0f, 15.0f, false}, {-5.0f, 0.1f, true}, {9.9f, 20.0f, true}};
  for (const Case& c : cases) {
    TBox box;
    box.min = TVector(0.0f, 0.0f, c.minZ);
    box.max = TVector(1.0f, 1.0f, c.maxZ);
    EXPECT_EQ(fog.BoxInHeightFog(box, TVector()), c.inside) << c.minZ << ".." << c.maxZ;
  }
}
