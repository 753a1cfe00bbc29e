/*
 * Checks a character's condition: its random starting values, how happiness and drunkenness
 * change, and its saved record. A record is a marker byte, a version byte, drunkenness, happiness
 * and walk style, followed in later versions by health and the happiness at the last port. Loading
 * either accepts a record or leaves the object as it was.
 */
#include "people/CharacterCondition.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

namespace {

TEST(CharacterConditionTest, StartsInRange) {
  // Starting values are random, so several objects are tried.
  for (int i = 0; i < 20; ++i) {
    CCharacterCondition c;
    EXPECT_GE(c.happiness, 0.1f);
    EXPECT_LE(c.happiness, 0.5f);
    EXPECT_EQ(c.happinessAtLastPort, c.happiness);
    EXPECT_GE(c.health, 0.9f);
    EXPECT_LE(c.health, 1.0f);
    EXPECT_EQ(c.drunkenness, 0.0f);
    EXPECT_EQ(c.walkStyle, kWalkNormal);
  }
}

TEST(CharacterConditionTest, AdjustMovesTowardsTheEnds) {
  struct Case {
    float start, delta, expected;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.75f}, {0.5f, -0.5f, 0.25f}, {0.5f, 0.0f, 0.5f},
      {0.3f, 1.0f, 1.0f},  {0.3f, -1.0f, 0.0f},  {0.8f, -0.25f, 0.6f},
  };
  for (const Case& c : cases) {
    CCharacterCondition condition;
    condition.happiness = c.start;
    condition.Adjust(c.delta);
    EXPECT_FLOAT_EQ(condition.happiness, c.expected) << c.start << " " << c.delta;
  }
}

TEST(CharacterConditionTest, DrinkingAddsHalfTheBoozeTick) {
  struct Case {
    float tick, seconds, expected;
  };
  // The gain is tick * seconds / 2, so 0.2 over half a second adds 0.05. A negative tick does not
  // sober anybody up.
  const Case cases[] = {{0.2f, 1.0f, 0.1f}, {0.2f, 0.5f, 0.05f}, {0.0f, 1.0f, 0.0f}, {-0.3f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    CCharacterCondition condition;
    condition.DrinkAt(c.seconds, c.tick);
    EXPECT_FLOAT_EQ(condition.drunkenness, c.expected);
  }
}

TEST(CharacterConditionTest, SaveLoadRoundTrip) {
  CCharacterCondition saved;
  saved.drunkenness = 0.3f;
  saved.walkStyle = kWalkSad;
  saved.happinessAtLastPort = 0.42f;
  ByteWriter out;
  saved.Save(out);
  // Two single bytes and five fields of four bytes each.
  EXPECT_EQ(out.Size(), 22u);
  ByteReader in(out.Buffer().data(), out.Size());
  CCharacterCondition back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.drunkenness, saved.drunkenness);
  EXPECT_EQ(back.happiness, saved.happiness);
  EXPECT_EQ(back.health, saved.health);
  EXPECT_EQ(back.happinessAtLastPort, saved.happinessAtLastPort);
  EXPECT_EQ(back.walkStyle, kWalkSad);
}

// The oldest record ends after the walk style. Fields it lacks keep the values the object already
// had, which are set beforehand to be recognisable.
TEST(CharacterConditionTest, VersionZeroKeepsLaterFields) {
  ByteWriter out;
  out.U8(0xCC);
  out.U8(0);
  out.F32(0.4f);
  out.F32(0.6f);
  out.I32(kWalkDrunk);
  CCharacterCondition c;
  c.health = 0.33f;
  c.happinessAtLastPort = 0.22f;
  ByteReader in(out.Buffer().data(), out.Size());
  ASSERT_TRUE(c.Load(in));
  EXPECT_FLOAT_EQ(c.drunkenness, 0.4f);
  EXPECT_FLOAT_EQ(c.happiness, 0.6f);
  EXPECT_EQ(c.walkStyle, kWalkDrunk);
  EXPECT_FLOAT_EQ(c.health, 0.33f);
  EXPECT_FLOAT_EQ(c.happinessAtLastPort, 0.22f);
}

// Writes the full 22-byte layout whatever the version says, so a case can spoil one field at a
// time.
std::vector<uint8_t> Record(uint8_t marker, uint8_t version, int32_t walkStyle, float health) {
  ByteWriter out;
  out.U8(marker);
  out.U8(version);
  out.F32(0.1f);
  out.F32(0.2f);
  out.I32(walkStyle);
  out.F32(health);
  out.F32(0.3f);
  return out.Take();
}

TEST(CharacterConditionTest, RefusedRecordsChangeNothing) {
  struct Case {
    std::vector<uint8_t> bytes;
    size_t consumed;  // bytes read when the refusal is known
  };
  std::vector<uint8_t> truncated = Record(0xCC, 2, 0, 0.5f);
  // Ten bytes end right after happiness, before the walk style.
  truncated.resize(10);
  const Case cases[] = {
      {Record(0xCD, 2, 0, 0.5f), 1},  // wrong marker: one byte read
      {Record(0xCC, 3, 0, 0.5f), 22},  // newer version: read as the newest
      {Record(0xCC, 2, 4, 0.5f), 22},  // walk style out of range
      {Record(0xCC, 2, -1, 0.5f), 22},
      {Record(0xCC, 2, 0, __builtin_nanf("")), 22},
      {truncated, 10},
  };
  for (const Case& c : cases) {
    CCharacterCondition condition;
    const float happiness = condition.happiness;
    ByteReader in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(condition.Load(in));
    // A read past the end fails the reader, so the position is compared only when the reads
    // succeeded.
    if (in.Ok()) {
      EXPECT_EQ(in.Position(), c.consumed);
    }
    // The record's 0.1 and 0.2 are valid in themselves, so a loader that stored fields while
    // reading would be caught here.
    EXPECT_EQ(condition.happiness, happiness);
    EXPECT_EQ(condition.drunkenness, 0.0f);
  }
}

}  // namespace
