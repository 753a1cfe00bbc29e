/*
 * Steps UpdateLightingContext through chosen times and checks how the weights of a context's light
 * records change. The time passed is absolute: the context keeps the last one as its stamp, and
 * the difference sets how far a fade moves, 2.0 of weight per second by default. An ambient light
 * fades in, a point light starts at full weight, and a light that no longer reaches the object
 * fades out before its record goes. Update returns false once the object is still and the weights
 * have settled.
 */
#include <gtest/gtest.h>

#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"

namespace {
struct Scene {
  // The ambient light is given the address of this box and members are built in declaration order,
  // so the box must stay above the lights.
  TBox all;
  CAmbientLight ambient;
  CPointLight point;
  CLightManager manager{nullptr};
  LightingContext ctx;
  TVector at{1.0f, 0.0f, 0.0f};
  Scene()
      : all(MakeBox()),
        ambient(TVector(1, 1, 1), &all, light_flags::kOn, 0.0f),
        point(TVector(1, 1, 1), TVector(), light_flags::kOn | light_flags::kExplicitExtents, 10.0f, 10.0f, 2) {}
  static TBox MakeBox() {
    TBox box;
    box.FromCenterRadius(TVector(), 50.0f);
    return box;
  }
  bool Update(float time) { return manager.UpdateLightingContext(ctx, &at, time, 0x400, 1); }
};
}  // namespace

TEST(FadedLightsTest, SameTimeChangesNothing) {
  Scene s;
  s.manager.AddLight(&s.point);
  EXPECT_TRUE(s.Update(1.0f));
  EXPECT_FALSE(s.Update(1.0f));
  EXPECT_EQ(s.ctx.records.size(), 1u);
}

// A context starts at the origin: an object standing there still takes its
// lights on the first update, and is still afterwards.
TEST(FadedLightsTest, ObjectAtTheOriginTakesItsLightsOnTheFirstUpdate) {
  Scene s;
  s.at = TVector();
  s.manager.AddLight(&s.ambient);
  s.manager.AddLight(&s.point);
  EXPECT_TRUE(s.Update(0.0f));
  ASSERT_EQ(s.ctx.records.size(), 2u);
  EXPECT_EQ(s.ctx.lights.size(), 2u);
  EXPECT_EQ(s.ctx.records[1].weight, 1.0f);
  // Two steps of 0.25 s at 2.0 per second bring the ambient weight from 0 to 1.
  for (float t : {0.25f, 0.5f}) s.Update(t);
  EXPECT_FLOAT_EQ(s.ctx.records[0].weight, 1.0f);
  s.Update(0.75f);
  EXPECT_FALSE(s.Update(1.0f)) << "still and settled";
}

TEST(FadedLightsTest, AmbientFadesInPointComesAtOnce) {
  Scene s;
  // Setting the stamp to 0 makes the first update a step of 0.1 s, so the ambient weight starts at
  // 0.2.
  s.ctx.stamp = 0.0f;
  s.manager.AddLight(&s.ambient);
  s.manager.AddLight(&s.point);
  EXPECT_TRUE(s.Update(0.1f));
  ASSERT_EQ(s.ctx.records.size(), 2u);
  EXPECT_EQ(s.ctx.records[1].weight, 1.0f);
  EXPECT_FLOAT_EQ(s.ctx.records[0].weight, 0.2f);
  // The weight climbs through 0.4, 0.6 and 0.8 to 1.0, and each step reports a change.
  for (float t : {0.2f, 0.3f, 0.4f, 0.5f}) EXPECT_TRUE(s.Update(t)) << t;
  EXPECT_FLOAT_EQ(s.ctx.records[0].weight, 1.0f);
  s.Update(0.6f);
  EXPECT_FALSE(s.Update(0.7f));  // still and settled
  s.manager.SelectContextLights(s.ctx);
  EXPECT_EQ(s.manager.query.size(), 2u);
}

TEST(FadedLightsTest, LightLeavingFadesOut) {
  Scene s;
  s.manager.AddLight(&s.point);
  s.Update(0.0f);
  s.at = TVector(100.0f, 0.0f, 0.0f);  // beyond the point light's box
  // The light no longer reaches the object, but its record stays while fading: 1.0 - 0.25 * 2 =
  // 0.5. The next 0.25 s takes it to 0 and removes it.
  EXPECT_TRUE(s.Update(0.25f));
  ASSERT_EQ(s.ctx.records.size(), 1u);
  EXPECT_FLOAT_EQ(s.ctx.records[0].weight, 0.5f);
  s.at = TVector(100.0f, 0.0f, 0.05f);  // within 0.1: still, but the record fades on
  EXPECT_TRUE(s.Update(0.5f));
  EXPECT_TRUE(s.ctx.records.empty());
  EXPECT_TRUE(s.ctx.lights.empty());
}

TEST(FadedLightsTest, ZeroFadeRateIsImmediate) {
  Scene s;
  // A range of 0 means no fade, not an endless one. At the default rate the step of 0.01 s below
  // would add just 0.02.
  s.ctx.range = 0.0f;
  s.manager.AddLight(&s.ambient);
  s.Update(0.0f);
  s.Update(0.01f);
  ASSERT_EQ(s.ctx.records.size(), 1u);
  EXPECT_EQ(s.ctx.records[0].weight, 1.0f);
}

TEST(FadedLightsTest, RecordsFollowLightsThatMove) {
  Scene s;
  s.manager.AddLight(&s.ambient);
  s.manager.AddLight(&s.point);
  s.Update(0.0f);
  // Erasing directly leaves the context's record with the old index 1. The next update must find
  // the light again by its pointer and correct the index.
  s.manager.entries.erase(s.manager.entries.begin());  // the point light moves down to entry 0
  s.at = TVector(2.0f, 0.0f, 0.0f);
  s.Update(1.0f);
  ASSERT_EQ(s.ctx.records.size(), 1u);
  EXPECT_EQ(s.ctx.records[0].light, &s.point);
  EXPECT_EQ(s.ctx.records[0].entryIndex, 0u);
}
