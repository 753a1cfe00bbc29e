/*
 * Checks the functions behind a character's condition and movement: nausea, drift of drunkenness
 * and happiness, the choice of walk, and the detour round somebody in the way. Most tests run a
 * table of inputs through one function. Paths are vectors with the final waypoint first and the
 * next one at the back, so walking consumes them from the end.
 */
#include "people/CharacterBehaviour.h"

#include <gtest/gtest.h>

#include "people/BoatCharacterText.h"
#include "people/CharacterCondition.h"

namespace {

// Compares each axis with a small tolerance, because detour points come out of float products.
void ExpectNear(const TVector& a, const TVector& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(CharacterBehaviourTest, Nausea) {
  struct Case {
    float storm, drunkenness, nausea;
  };
  // The values fit the larger of storm / 4 and drunkenness * 0.75. For storm 1 and drunkenness 0.3
  // that is max(0.25, 0.225) = 0.25, not the sum.
  const Case cases[] = {{0.0f, 0.5f, 0.375f}, {1.0f, 0.3f, 0.25f}, {0.0f, 0.37f, 0.2775f}, {0.4f, 0.0f, 0.1f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CharacterNausea(c.storm, c.drunkenness), c.nausea);
}

TEST(CharacterBehaviourTest, ConditionDrift) {
  struct Case {
    float storm, seconds, drunkBefore, drunkAfter, happinessFactor;
  };
  // Drunkenness wears off by 0.00111 a second. In the last row 1.5 would only fall to about 1.489,
  // so the clamp gives the 1. Happiness is multiplied by its factor, not lowered by a fixed
  // amount.
  const Case cases[] = {
      {0.15f, 1.0f, 0.5f, 0.5f - 0.00111f, 1.0f},  // calm: no seasickness
      {0.35f, 1.0f, 0.0f, 0.0f, 1.0f - 0.0004f},    // drunkenness stays at 0
      {0.0f, 10.0f, 1.5f, 1.0f, 1.0f},             // clamped into 0..1
  };
  for (const Case& c : cases) {
    CCharacterCondition condition;
    condition.happiness = 0.5f;
    condition.drunkenness = c.drunkBefore;
    DriftCondition(condition, c.storm, c.seconds);
    EXPECT_FLOAT_EQ(condition.drunkenness, c.drunkAfter);
    EXPECT_FLOAT_EQ(condition.happiness, 0.5f * c.happinessFactor);
  }
}

TEST(CharacterBehaviourTest, WalkStyle) {
  struct Case {
    float drunkenness, happiness;
    WalkSequences available;
    int32_t style;
    const char* sequence;
  };
  const WalkSequences all{true, true, true};
  // The flags stand for the drunk, happy and sad sequences in that order. A style whose sequence
  // is missing is passed over: drunkenness 0.6 without WalkDrunk goes on to happiness 0.9 and
  // gives WalkHappy. Drunkenness 0.59 is just too low.
  const Case cases[] = {
      {0.6f, 0.9f, all, kWalkDrunk, "WalkDrunk"},
      {0.6f, 0.9f, {false, true, true}, kWalkHappy, "WalkHappy"},
      {0.0f, 0.8f, {true, false, true}, kWalkNormal, "Walk"},
      {0.0f, 0.27f, all, kWalkSad, "WalkSad"},
      {0.0f, 0.27f, {true, true, false}, kWalkNormal, "Walk"},
      {0.59f, 0.5f, all, kWalkNormal, "Walk"},
  };
  for (const Case& c : cases) {
    CCharacterCondition condition;
    condition.drunkenness = c.drunkenness;
    condition.happiness = c.happiness;
    EXPECT_STREQ(ChooseWalkStyle(condition, c.available), c.sequence);
    // The call also stores the style in the condition, and it must agree with the returned name.
    EXPECT_EQ(condition.walkStyle, c.style);
  }
}

TEST(CharacterBehaviourTest, InTheWay) {
  struct Case {
    TVector other;
    bool blocks;
  };
  // Facing +x, somebody blocks when ahead, within a reach between 2.3 and 2.5 and less than 0.45
  // to the side. The same position does not count.
  const Case cases[] = {
      {TVector(1, 0.3f, 0), true},   {TVector(1, 0.45f, 0), false}, {TVector(-0.1f, 0, 0), false},
      {TVector(2.3f, 0, 0), true},   {TVector(2.5f, 0, 0), false},  {TVector(0, 0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInTheWay(TVector(0, 0, 0), TVector(1, 0, 0), c.other), c.blocks);
}

// The radius exceeds the distance to the other: an offset about 1.02 long gives 2.1, and one about
// 0.22 long still gives 0.75.
TEST(CharacterBehaviourTest, SidestepRadius) {
  EXPECT_FLOAT_EQ(SidestepRadius(TVector(1, 0.2f, 0)), 2.1f);
  EXPECT_FLOAT_EQ(SidestepRadius(TVector(0.1f, -0.2f, 0)), 0.75f);
  EXPECT_FLOAT_EQ(SidestepRadius(TVector(0.2f, -1, 0.4f)), 2.3f);
}

TEST(CharacterBehaviourTest, DetourArcsToTheRejoinPoint) {
  // Walking along +x: waypoints at 1, 3 and 10 (the next one last).
  std::vector<TVector> path = {TVector(10, 0, 0), TVector(3, 0, 0), TVector(1, 0, 0)};
  const float radius = 2.1f;
  // The result is the index where the five arc points begin. The waypoint at 1 lies inside the
  // radius and is dropped.
  ASSERT_EQ(InsertDetour(path, TVector(0, 0, 0), radius, 1.0f), 2);
  ASSERT_EQ(path.size(), 7u);
  ExpectNear(path[0], TVector(10, 0, 0));
  ExpectNear(path[1], TVector(2.1f, 0, 0));  // the segment to 3 is cut at the radius
  // Fractions of the radius along and beside the walking direction, farthest first to match the
  // path order. The middle point is at 1.05 along and 0.21 aside.
  const float along[5] = {0.84f, 0.66f, 0.5f, 0.33f, 0.16f};
  const float aside[5] = {0.02f, 0.08f, 0.1f, 0.08f, 0.02f};
  for (int i = 0; i < 5; ++i) ExpectNear(path[2 + i], TVector(2.1f * along[i], aside[i] * radius, 0));

  std::vector<TVector> right = {TVector(10, 0, 0), TVector(2.1f, 0, 0)};
  ASSERT_EQ(InsertDetour(right, TVector(0, 0, 0), radius, -1.0f), 2);
  ExpectNear(right[1], TVector(2.1f, 0, 0));  // reached exactly: that waypoint rejoins
  // A side of -1 mirrors the arc to negative y.
  ExpectNear(right[4], TVector(1.05f, -0.21f, 0));
}

TEST(CharacterBehaviourTest, NoDetourNearThePathEnd) {
  struct Case {
    std::vector<TVector> path;
    size_t left;
  };
  const Case cases[] = {
      {{}, 0},
      {{TVector(5, 0, 0)}, 1},
      {{TVector(5, 0, 0), TVector(1, 0, 0), TVector(0.5f, 0, 0)}, 1},  // runs down to the last point
  };
  // Copies each case because InsertDetour edits the path even when it answers -1: the third row
  // loses its two near waypoints but keeps the last.
  for (Case c : cases) {
    EXPECT_EQ(InsertDetour(c.path, TVector(0, 0, 0), 2.0f, 1.0f), -1);
    ASSERT_EQ(c.path.size(), c.left);
    if (!c.path.empty()) ExpectNear(c.path.back(), TVector(5, 0, 0));
  }
}

TEST(CharacterBehaviourTest, PrefixMatchNoCase) {
  struct Case {
    const char* text;
    const char* prefix;
    bool match;
  };
  // An empty prefix matches nothing, and a text shorter than the prefix fails.
  const Case cases[] = {
      {"FatMale", "fat", true}, {"fatmale", "FATMALE", true}, {"Fa", "Fat", false},
      {"", "a", false},         {"abc", "", false},           {"Thin", "Fat", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PrefixMatchNoCase(c.text, c.prefix), c.match) << c.text << c.prefix;
}

}  // namespace
