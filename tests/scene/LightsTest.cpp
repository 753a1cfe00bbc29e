/*
 * Covers the light kinds one at a time and then the manager that selects and sums them. A sample
 * returns a factor from 0 to 1, made of shape, falloff and, for lights with shadows, what blocks
 * the way. The manager is used in a fixed order: lights are added, collected into its query,
 * evaluated at a point and then accumulated for a surface normal.
 */
#include "scene/lighting/Light.h"

#include <gtest/gtest.h>

#include <memory>

#include "SceneFakes.h"
#include "level/GameLevel.h"
#include "scene/lighting/LightManager.h"

namespace {
// Without the explicit flag the lights ignore the sizes they are given and work out or assume
// their own.
constexpr uint32_t kExplicitOn = light_flags::kOn | light_flags::kExplicitExtents;

// A null index samples the light without a hierarchy to search for blockers.
float SampleAt(CLight& light, const TVector& p, CSpacialHeirarchy* index = nullptr, bool extended = false) {
  return light.LightSample(p, index, light.GetWorld(), extended, 0x400);
}
}  // namespace

// The inverse of 5 - 5 would divide by zero, so the span is stored as 0 and the light has a hard
// edge: full at radius 5 itself, nothing beyond.
TEST(LightsTest, PointLightWithEqualRadiiHasNoFalloff) {
  CPointLight light(TVector(1, 1, 1), TVector(), kExplicitOn, 5.0f, 5.0f, 2);
  EXPECT_EQ(light.invRadialSpan, 0.0f);
  EXPECT_EQ(SampleAt(light, TVector(5.0f, 0.0f, 0.0f)), 1.0f);
  EXPECT_EQ(SampleAt(light, TVector(5.1f, 0.0f, 0.0f)), 0.0f);
}

TEST(LightsTest, PointLightFallsOffPastInnerRadius) {
  CPointLight light(TVector(1, 1, 1), TVector(), kExplicitOn, 10.0f, 2.0f, 2);
  // Falloff is linear between the radii: (10 - 6) / (10 - 2) = 0.5.
  EXPECT_FLOAT_EQ(SampleAt(light, TVector(6.0f, 0.0f, 0.0f)), 0.5f);
  CPointLight implicit(TVector(0.5f, 2.0f, 1.0f), TVector(), light_flags::kOn, 3.0f, 1.0f, 2);
  EXPECT_EQ(implicit.outerRadius, 20.0f);  // ten times the brightest component
  EXPECT_EQ(implicit.innerRadius, 20.0f);
}

// The sizes of 1.0 are ignored for lack of the explicit flag, and 8000 takes their place. The
// light starts at its origin and reaches along +x, so a point just behind it stays dark.
TEST(LightsTest, DirectionalWithoutExtentsCoversEverything) {
  CDirectionalLight light(TVector(1, 1, 1), nullptr, light_flags::kOn, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(light.length, 8000.0f);
  EXPECT_EQ(light.halfWidth, 8000.0f);
  EXPECT_EQ(SampleAt(light, TVector(7999.0f, 7000.0f, 0.0f)), 1.0f);
  EXPECT_EQ(SampleAt(light, TVector(-1.0f, 0.0f, 0.0f)), 0.0f);
}

// The cone is a full angle in degrees, held between 1 and 179. The constant is pi / 360, which
// both halves it and converts it to radians: 60 becomes about 0.524.
TEST(LightsTest, SpotConeIsClamped) {
  struct Case {
    float cone, half;
  };
  for (const Case c : {Case{0.5f, 1.0f}, Case{200.0f, 179.0f}, Case{60.0f, 60.0f}}) {
    COrientation frame;
    CSpotLight light(TVector(1, 1, 1), &frame, 10.0f, 1.0f, c.cone, 0.0f, 2, light_flags::kOn);
    EXPECT_FLOAT_EQ(light.outerHalfAngle, c.half * 0.0087266462f) << c.cone;
  }
}

// The default frame points along +x. The second point lies 90 degrees off that axis, far outside
// the 30 degrees on either side.
TEST(LightsTest, SpotSamplesInsideAndOutsideTheCone) {
  COrientation frame;
  CSpotLight light(TVector(1, 1, 1), &frame, 100.0f, 100.0f, 60.0f, 20.0f, 2, light_flags::kOn);
  EXPECT_EQ(SampleAt(light, TVector(10.0f, 0.0f, 0.0f)), 1.0f);
  EXPECT_EQ(SampleAt(light, TVector(0.0f, 10.0f, 0.0f)), 0.0f);
}

// Each blocker with alpha 128 halves the light, so two leave 0.25 when the extended search goes on
// past them. Alpha 255 blocks it completely.
TEST(LightsTest, TranslucentBlockersDarkenShadowedLights) {
  struct Case {
    std::vector<uint8_t> hits;
    bool extended;
    float factor;
  };
  const Case cases[] = {
      {{}, false, 1.0f},
      {{128}, false, 0.5f},
      {{128, 128}, false, 0.0f},  // the second hit falls on the last attempt
      {{128, 128}, true, 0.25f},
      {{255}, true, 0.0f},
  };
  for (const Case& c : cases) {
    CPointLight light(TVector(1, 1, 1), TVector(), kExplicitOn | light_flags::kShadows, 100.0f, 100.0f, 2);
    CScriptedHierarchy index;
    index.alphas = c.hits;
    EXPECT_FLOAT_EQ(SampleAt(light, TVector(10.0f, 0.0f, 0.0f), &index, c.extended), c.factor);
  }
}

// The light travels along +x, so a normal of -x faces it and gets the full colour, while +x gets
// nothing. Clearing the flags switches the light off for a facing normal too.
TEST(LightsTest, LightVertexFacesAgainstTheLight) {
  CDirectionalLight light(TVector(1, 0.5f, 0), nullptr, light_flags::kOn, 1, 1, 1, 1);
  const TVector lit = light.LightVertex(TVector(-1, 0, 0), TVector(), light.GetWorld());
  EXPECT_FLOAT_EQ(lit.x, 1.0f);
  EXPECT_FLOAT_EQ(lit.y, 0.5f);
  EXPECT_EQ(light.LightVertex(TVector(1, 0, 0), TVector(), light.GetWorld()).x, 0.0f);
  light.flags = 0;
  EXPECT_EQ(light.LightVertex(TVector(-1, 0, 0), TVector(), light.GetWorld()).x, 0.0f);
}

// Kinds 1 to 4 create a light that the caller owns; the values on either side give null.
TEST(LightsTest, NodeRecordMakesEachKind) {
  for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u}) {
    LightNodeRecord record;
    record.kind = kind;
    record.flags = light_flags::kOn;
    record.range1 = 5.0f;
    record.range3 = 30.0f;
    std::unique_ptr<CLight> light(CreateLightFromNode(&record));
    EXPECT_EQ(light != nullptr, kind >= 1 && kind <= 4) << kind;
    if (light) {
      EXPECT_EQ(light->kind, kind);
    }
  }
  uint8_t bytes[LightNodeRecord::kSize] = {};
  LightNodeRecord decoded;
  // One byte too few is refused. The kind is read from the start of the record.
  EXPECT_FALSE(decoded.Decode(bytes, LightNodeRecord::kSize - 1));
  bytes[0] = 3;
  ASSERT_TRUE(decoded.Decode(bytes, sizeof bytes));
  EXPECT_EQ(decoded.kind, 3u);
}

// The highest priority among exclusive lights shuts out lower exclusive ones: 5 beats 3. A plain
// light takes no part in that contest and stays, even at priority 0. A second exclusive light at 5
// joins the first, which makes three.
TEST(LightManagerTest, ExclusiveLightsOfTheHighestPriorityWin) {
  TBox all;
  all.FromCenterRadius(TVector(), 100.0f);
  const uint32_t exclusive = light_flags::kOn | light_flags::kExclusive;
  CAmbientLight low(TVector(1, 1, 1), &all, exclusive, 3.0f);
  CAmbientLight high(TVector(1, 1, 1), &all, exclusive, 5.0f);
  CAmbientLight tie(TVector(1, 1, 1), &all, exclusive, 5.0f);
  CAmbientLight plain(TVector(1, 1, 1), &all, light_flags::kOn, 0.0f);
  CLightManager manager(nullptr);
  for (CLight* light : {static_cast<CLight*>(&low), static_cast<CLight*>(&plain), static_cast<CLight*>(&high)}) {
    manager.AddLight(light);
  }
  TBox point;
  manager.CollectLightsAt(&point, 1);
  ASSERT_EQ(manager.query.size(), 2u);
  EXPECT_EQ(manager.query[0]->light, &high);
  EXPECT_EQ(manager.query[1]->light, &plain);
  manager.AddLight(&tie);
  manager.CollectLightsAt(&point, 1);
  EXPECT_EQ(manager.query.size(), 3u);
}

// The first light accounts for 0.2, so a larger sum shows that the second one reaches an upward
// normal.
TEST(LightManagerTest, DefaultLightsAndColourSum) {
  CLightManager manager(nullptr);
  manager.lightScale = TVector(2.0f, 2.0f, 2.0f);
  manager.AddDefaultLights();
  ASSERT_EQ(manager.GetLightCount(), 2u);
  EXPECT_FLOAT_EQ(manager.entries[0].light->colour.x, 0.2f);
  manager.CollectAllLights();
  const TVector p;
  manager.ComputeLightingAt(&p, false, 0x400);
  TVector colour;
  const TVector up(0.0f, 0.0f, 1.0f);
  manager.AccumulateLightColour(colour, &up, &p);
  EXPECT_GT(colour.x, 0.2f);  // ambient plus the sun from above
}

TEST(LightManagerTest, DefaultLightsBelongToTheManagerAndAreReplacedOnTheNextCall) {
  CLightManager manager(nullptr);
  manager.AddDefaultLights();
  manager.AddDefaultLights();
  ASSERT_EQ(manager.GetLightCount(), 2u);
  for (const LightEntry& entry : manager.entries) {
    // Flags is a separate member from the lower-case flags that switches a light on and off.
    EXPECT_NE(entry.light->Flags & kNotOwnedByOctree, 0u) << "the level's octree sweep leaves them alone";
  }
}
