/*
 * Checks the rules of a meeting as plain functions: what one side feels for the other, when two
 * wishes lead to a tryst, and which animation is drawn. Persons built here supply traits and mood,
 * most of them held at zero or neutral so that a case varies few things at once. The tryst
 * decision takes its random number as an argument, while the animation draw uses the shared
 * generator, which is seeded first.
 */
#include "people/MeetingInteraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "people/Personality.h"
#include "platform/Random.h"

namespace {

struct Person {
  CharacterPersonality personality;
  MeetingSide side;

  // The side points at the personality inside the same object, so a copied Person would still
  // refer to the original's traits. The tables below therefore hold references. Age is stored as a
  // fraction of 100, so 40 becomes 0.4.
  Person(float male, float age, const char* type = "Someone", bool director = false) {
    for (float& trait : personality.traits) trait = 0.0f;
    personality.traits[kTraitMale] = male;
    personality.traits[kTraitOld] = age / 100.0f;
    personality.traits[kTraitExtroverted] = 0.5f;  // friendliness factor 1 ...
    personality.traits[kTraitCharismatic] = 0.5f;  // ... on both sides
    side.personality = &personality;
    side.happiness = 1.0f;
    side.typeName = type;
    side.activityDirector = director;
  }
};

CCharacterInteractionData Feelings(const Person& self, const Person& other) {
  CCharacterInteractionData data;
  ComputeFeelings(data, self.side, other.side);
  return data;
}

TEST(MeetingInteractionTest, Feelings) {
  const Person man(1.0f, 40.0f);
  const Person woman(0.0f, 40.0f);
  const Person child(0.0f, 10.0f);
  const Person director(1.0f, 30.0f, "ActivityDirector", true);
  const Person flirt(0.0f, 25.0f, "AdultFlirtFemale");
  // The heavy trait stays 0 here, so only the type name says that this man is fat.
  const Person fatMale(1.0f, 25.0f, "AdultFatMale");
  Person heavyMan(1.0f, 40.0f);
  heavyMan.personality.traits[kTraitHeavy] = 221.0f / 400.0f;  // one spread above the norm
  const struct {
    const char* what;
    const Person& self;
    const Person& other;
    float friendliness;
    float attraction;
  } cases[] = {
      {"same side: no attraction, no share of it", man, man, 1.0f, 0.0f},
      {"other side: wealth factor for the woman", woman, man, 1.0f, 0.8f},
      {"child meeting an adult", child, man, 0.0f, 0.0f},
      {"director is always friendly", director, man, 1.0f, 0.0f},
      {"meeting a director", man, director, 1.0f, 0.0f},
      {"flirt put off by a fat male", flirt, fatMale, 0.4f, 0.0f},
      {"heavy partner halves the attraction", woman, heavyMan, 1.0f, 0.4f},
  };
  for (const auto& c : cases) {
    const CCharacterInteractionData data = Feelings(c.self, c.other);
    EXPECT_NEAR(data.friendliness, c.friendliness, 1e-5f) << c.what;
    EXPECT_NEAR(data.attraction, c.attraction, 1e-5f) << c.what;
  }
  // With every other factor at 1, the happiness of 0.3 comes through unchanged as the
  // friendliness.
  Person unhappy(1.0f, 40.0f);
  unhappy.side.happiness = 0.3f;
  EXPECT_NEAR(Feelings(unhappy, man).friendliness, 0.3f, 1e-6f);
}

TEST(MeetingInteractionTest, TrystFollowsStrongWishesOnly) {
  Person a(1.0f, 30.0f);
  a.personality.traits[kTraitInhibited] = 1.0f;
  const float strong = TrystWish(a.side, 1.0f);  // (0 + 0 + 1) x 1.075 - 0.75
  EXPECT_NEAR(strong, 0.325f, 1e-6f);
  Person b(0.0f, 30.0f);
  b.side.drunkenness = 0.75f;  // (1 + 0.75 + 1) x 1 - 0.75 = 2, capped at 1
  EXPECT_FLOAT_EQ(TrystWish(b.side, 1.0f), 1.0f);
  // Only the second argument differs from the check above, and that alone takes the wish from its
  // cap to below zero.
  EXPECT_LT(TrystWish(b.side, 0.2f), 0.0f);
  // A draw equal to the wishes still succeeds, as 0.5 against 0.5 shows. A negative wish on either
  // side refuses by itself: the mean of -0.1 and 1 is 0.45, well above the draw of 0.
  const struct {
    float wishA, wishB, random;
    bool tryst;
  } cases[] = {{1.0f, 1.0f, 1.0f, true},   {0.5f, 0.5f, 0.5f, true},  {0.5f, 0.5f, 0.51f, false},
               {-0.1f, 1.0f, 0.0f, false}, {1.0f, -0.1f, 0.0f, false}, {0.0f, 0.0f, 0.0f, true}};
  for (const auto& c : cases) EXPECT_EQ(WantsTryst(c.wishA, c.wishB, c.random), c.tryst);
}

TEST(MeetingInteractionTest, AnimationDrawSkipsWhatTheMeshLacks) {
  platform::SeedRandom(11);
  const auto onlyTalk = [](const char* name) { return std::strcmp(name, "talk") == 0; };
  // One draw could hit "talk" by luck, so twenty are made.
  for (int i = 0; i < 20; ++i) {
    EXPECT_STREQ(ChooseMeetingAnimation(MeetingAnimationTable::kFriendlyTalk, onlyTalk), "talk");
  }
  EXPECT_EQ(ChooseMeetingAnimation(MeetingAnimationTable::kWaiting, [](const char*) { return false; }), nullptr);
  std::map<std::string, int> counts;
  for (int i = 0; i < 3000; ++i) {
    ++counts[ChooseMeetingAnimation(MeetingAnimationTable::kUnfriendlyTalk, [](const char*) { return true; })];
  }
  EXPECT_EQ(counts.size(), 3u);
  // Each name is expected about 1000 times in 3000 draws, and the margin of 0.04 allows 120 either
  // way, over four standard deviations.
  for (const auto& [name, count] : counts) EXPECT_NEAR(count / 3000.0, 1.0 / 3.0, 0.04) << name;
}

}  // namespace
