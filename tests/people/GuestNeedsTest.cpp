/*
 * Pins the numbers behind guest needs: starting ranges, growth, consumption, unhappiness, the
 * choice of a thought and the saved record. Most tests build a GuestNeeds with the same value in
 * every slot and then change a few slots, so that an expected result depends on those alone. The
 * condition and personality objects are filled by hand, and records are written byte by byte with
 * ByteWriter, so no guest or world is needed.
 */
#include "people/GuestNeeds.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterCondition.h"
#include "people/Personality.h"

namespace {

// The constructor draws random start values, so all slots are overwritten to make the result
// predictable.
GuestNeeds NeedsAt(float value) {
  GuestNeeds needs;
  for (float& v : needs.values) v = value;
  return needs;
}

TEST(GuestNeedsTest, StartsInRange) {
  for (int i = 0; i < 20; ++i) {
    const GuestNeeds needs;
    for (size_t n = 0; n < kGuestNeedCount; ++n) {
      // Both bounds are 0 for kNeedClothesChange, so it has to start at exactly 0. Sleep may start
      // from 0 to 0.4 and the others from 0.1 to 0.8. The values are random, hence the 20 rounds.
      const float lo = n == kNeedSleep || n == kNeedClothesChange ? 0.0f : 0.1f;
      const float hi = n == kNeedSleep ? 0.4f : n == kNeedClothesChange ? 0.0f : 0.8f;
      EXPECT_GE(needs.values[n], lo);
      EXPECT_LE(needs.values[n], hi);
    }
  }
}

TEST(GuestNeedsTest, GrowsWithPersonality) {
  CharacterPersonality p;
  p.traits[kTraitOld] = 0.4f;
  p.traits[kTraitHeavy] = 1.0f;
  p.traits[kTraitInhibited] = 0.5f;
  GuestNeeds needs = NeedsAt(0.0f);
  needs.Grow(2.0f, p);
  // Each entry is a rate per second times the 2 seconds passed to Grow. The third, for example, is
  // 0.0025 * 2 = 0.005. The last need does not grow at all.
  const float expected[kGuestNeedCount] = {
      0.001f * 2, 2.0f * 0.00125f * 2, 0.0025f * 2, (0.5f * 0.001875f + 0.00125f) * 2, 0.00125f * 2,
      0.001875f * 2, ((1.0f + 0.4f) * 0.000625f + 0.00125f) * 2, 0.00125f * 4, 0.00125f * 2, 0.0f};
  for (size_t n = 0; n < kGuestNeedCount; ++n) EXPECT_FLOAT_EQ(needs.values[n], expected[n]) << n;

  // The step is small but enough to cross the limit: 0.9999 + 0.0025 * 0.099 is about 1.00015,
  // which Grow has to cut back to 1.
  needs = NeedsAt(0.9999f);
  needs.Grow(0.099f, p);
  for (float v : needs.values) EXPECT_LE(v, 1.0f);
}

TEST(GuestNeedsTest, MinorsNeverWantBooze) {
  CharacterPersonality p;
  // The need starts at 0.5 and kTraitAlcoholic is at its highest here, so a result of 0 shows that
  // Grow resets the need for a young guest and does not merely stop its growth.
  p.traits[kTraitOld] = 0.17f;
  p.traits[kTraitAlcoholic] = 1.0f;
  GuestNeeds needs = NeedsAt(0.5f);
  needs.Grow(1.0f, p);
  EXPECT_EQ(needs.values[kNeedBooze], 0.0f);
}

TEST(GuestNeedsTest, ConsumeIsDoneWhenServedNeedsRunOut) {
  struct Case {
    float food, drink;  // needs before
    float foodTick, drinkTick;
    bool done;
  };
  const Case cases[] = {
      {0.05f, 0.5f, 1.0f, 0.0f, true},   // the only served need runs out
      {0.05f, 0.5f, 1.0f, 1.0f, false},  // drink is left
      {0.1f, 0.5f, 1.0f, 0.0f, false},   // exactly 0 is not used up
      {0.5f, 0.5f, 0.0f, -1.0f, true},   // serves nothing
  };
  // One second at a tick amount of 1 takes 0.1 off a need. Food at 0.05 would fall to -0.05, which
  // counts as used up and is stored as 0, while 0.1 lands on 0 and needs another tick. Amounts of
  // 0 or less serve nothing, so shopping stays at 0.3.
  for (const Case& c : cases) {
    GuestNeeds needs = NeedsAt(0.3f);
    needs.values[kNeedFood] = c.food;
    needs.values[kNeedDrink] = c.drink;
    float ticks[kGuestNeedCount] = {};
    ticks[kNeedFood] = c.foodTick;
    ticks[kNeedDrink] = c.drinkTick;
    EXPECT_EQ(needs.ConsumeTicks(1.0f, ticks), c.done) << c.food << " " << c.drinkTick;
    EXPECT_GE(needs.values[kNeedFood], 0.0f);
    EXPECT_EQ(needs.values[kNeedShopping], 0.3f);
  }
}

TEST(GuestNeedsTest, UnhappinessIsCapped) {
  // All needs at 0.96 reach the cap of 0.03, and needs at 0.5 cost nothing. The two raised slots
  // below add up to 0.007, which stays under the cap.
  EXPECT_FLOAT_EQ(NeedsAt(0.96f).Unhappiness(), 0.03f);
  EXPECT_FLOAT_EQ(NeedsAt(0.5f).Unhappiness(), 0.0f);
  GuestNeeds some = NeedsAt(0.5f);
  some.values[0] = 0.95f;
  some.values[1] = 0.8f;
  EXPECT_FLOAT_EQ(some.Unhappiness(), 0.007f);
}

TEST(GuestNeedsTest, ThoughtShowsMostPressingNeed) {
  struct Case {
    std::vector<std::pair<int, float>> needs;
    float health, drunkenness, happiness;
    int32_t thought;
  };
  const Case cases[] = {
      {{{kNeedFood, 0.9f}, {kNeedDrink, 0.9f}}, 1.0f, 0.0f, 0.5f, kThoughtFood},  // first of equals
      {{{kNeedRest, 0.99f}}, 1.0f, 0.0f, 0.5f, kNoThought},                       // Rest never shows
      {{{kNeedSleep, 0.9f}}, 1.0f, 0.0f, 0.5f, kThoughtRest},
      {{{kNeedClothesChange, 0.95f}, {kNeedFood, 0.9f}}, 1.0f, 0.7f, 0.5f, kThoughtDrunk},
      {{{kNeedFood, 0.9f}}, 0.1f, 0.0f, 0.5f, kThoughtHurt},
      {{}, 1.0f, 0.0f, 0.95f, kThoughtHappy},
      {{}, 1.0f, 0.0f, 0.1f, kThoughtSad},
      {{{kNeedBooze, 0.85f}}, 1.0f, 0.0f, 0.5f, kNoThought},  // not above 0.85
  };
  for (const Case& c : cases) {
    // The needs a row does not name stay at 0.2, too low to compete for the thought.
    GuestNeeds needs = NeedsAt(0.2f);
    for (auto [need, value] : c.needs) needs.values[need] = value;
    CCharacterCondition condition;
    condition.health = c.health;
    condition.drunkenness = c.drunkenness;
    condition.happiness = c.happiness;
    EXPECT_EQ(ChooseGuestThought(needs, condition), c.thought);
  }
}

TEST(GuestNeedsTest, HighestPrefersLowestIndex) {
  GuestNeeds needs = NeedsAt(0.2f);
  needs.values[kNeedCompany] = 0.7f;
  needs.values[kNeedBathroom] = 0.7f;
  EXPECT_EQ(needs.Highest(), static_cast<size_t>(kNeedCompany));
}

// Layout of a needs record: a version byte, a 32-bit count and that many floats, where entry i
// holds 0.05 * i. Ten needs make 5 + 40 = 45 bytes.
std::vector<uint8_t> NeedsRecord(uint8_t version, uint32_t count) {
  ByteWriter out;
  out.U8(version);
  out.U32(count);
  for (uint32_t i = 0; i < count; ++i) out.F32(0.05f * static_cast<float>(i));
  return out.Take();
}

TEST(GuestNeedsTest, LoadsRecords) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool ok;
  };
  std::vector<uint8_t> truncated = NeedsRecord(0, 10);
  // Cuts into the last float, so the head is valid and only the data runs short.
  truncated.pop_back();
  const Case cases[] = {
      {NeedsRecord(0, 10), true}, {NeedsRecord(0, 4), true},  {NeedsRecord(1, 10), false},
      {NeedsRecord(0, 11), false}, {truncated, false},
  };
  for (const Case& c : cases) {
    GuestNeeds needs = NeedsAt(0.9f);
    ByteReader in(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(needs.Load(in), c.ok);
    // A record with 4 needs has 21 bytes, so (21 - 5) / 4 = 4 slots change and the rest keep 0.9.
    // A refused record must leave all slots at 0.9, even when its first floats were readable.
    const uint32_t filled = c.ok ? static_cast<uint32_t>((c.bytes.size() - 5) / 4) : 0;
    for (uint32_t i = 0; i < kGuestNeedCount; ++i) {
      EXPECT_FLOAT_EQ(needs.values[i], i < filled ? 0.05f * static_cast<float>(i) : 0.9f);
    }
  }
  GuestNeeds saved;
  ByteWriter out;
  saved.Save(out);
  // Save has to write version 0 and the full count of 10, whatever count an earlier record had.
  EXPECT_EQ(out.Buffer(), [&] {
    ByteWriter expected;
    expected.U8(0);
    expected.U32(10);
    for (float v : saved.values) expected.F32(v);
    return expected.Take();
  }());
}

}  // namespace
