/*
 * Checks how a personality is rolled from an ini section, written to a byte record and read back.
 * The fixture puts the ini file in a temporary directory and makes that the working directory, so
 * rolling by section name finds it. Tests of ranges reseed the shared random generator to know the
 * draw beforehand. Short, overlong and damaged records are built by hand, and a refused one must
 * leave the object untouched.
 */
#include "people/Personality.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "platform/Random.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

constexpr const char* kIni =
    "[Tester]\n"
    "HowExtroverted=0.2, 0.6\n"
    "HowSpoiled=0.5\n"
    "HowFamous=0.7,0.3\n"
    "HowOld=0.25\n"
    "PersonalityName=The Tester\n";

class PersonalityTest : public ::testing::Test {
 protected:
  // The directory is declared before the working-directory guard, so it exists when the guard is
  // built and is still there when the guard is destroyed.
  PersonalityTest() : cwd_(dir_.Path()) { dir_.Write(kPersonalitiesFile, kIni); }
  TempDir dir_;
  ScopedWorkingDirectory cwd_;
};

// Gives the first draw after the seed as a number from 0 to 1. It uses up that draw, so a caller
// must seed again before the code under test can get the same one.
float NextUnit(uint32_t seed) {
  platform::SeedRandom(seed);
  return static_cast<float>(platform::Random()) * (1.0f / 32767.0f);
}

TEST_F(PersonalityTest, RollsEachTraitFromItsRange) {
  struct Case {
    int trait;
    float lo, hi;
  };
  const Case cases[] = {
      {kTraitExtroverted, 0.2f, 0.6f},  // a range
      {kTraitSpoiled, 0.5f, 0.5f},      // a single number
      {kTraitFamous, 0.7f, 0.3f},       // a reversed range still lies between
      {kTraitMarried, 0.0f, 0.0f},      // a missing key
  };
  for (const Case& c : cases) {
    CharacterPersonality p;
    std::strcpy(p.section, "Tester");
    const float r = NextUnit(11);
    platform::SeedRandom(11);
    p.RollTrait(c.trait);
    // The same formula covers reversed ranges: from 0.7 to 0.3, a draw of 0.25 gives 0.7 - 0.4 x
    // 0.25 = 0.6.
    EXPECT_FLOAT_EQ(p.traits[c.trait], c.lo + (c.hi - c.lo) * r) << c.trait;
  }
}

TEST_F(PersonalityTest, RollCopiesSectionAndName) {
  CharacterPersonality p;
  p.Roll("Tester");
  EXPECT_STREQ(p.section, "Tester");
  EXPECT_STREQ(p.name, "The Tester");
  EXPECT_FLOAT_EQ(p.traits[kTraitOld], 0.25f);

  CharacterPersonality unknown;
  unknown.Roll("Nobody");
  EXPECT_STREQ(unknown.name, "0");
  for (float trait : unknown.traits) EXPECT_EQ(trait, 0.0f);
}

TEST_F(PersonalityTest, SaveLoadRoundTrip) {
  CharacterPersonality p;
  p.Roll("Tester");
  ByteWriter out;
  p.Save(out);
  ByteReader in(out.Buffer().data(), out.Size());
  CharacterPersonality back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.AtEnd());
  // The comparison covers whole objects, including any bytes behind the ends of the two strings.
  EXPECT_EQ(std::memcmp(&p, &back, sizeof(p)), 0);
}

ByteWriter RecordWithTraits(uint32_t count, const char* section) {
  ByteWriter out;
  out.U8(7);  // the leading byte is ignored whatever it holds
  out.CString(section);
  out.CString("Name");
  out.U32(count);
  // Trait i holds (i + 1) hundredths, so index 11 reads back as 0.12.
  for (uint32_t i = 0; i < count; ++i) out.F32(0.01f * static_cast<float>(i + 1));
  return out;
}

TEST_F(PersonalityTest, OlderRecordDrawsMissingTraits) {
  const ByteWriter out = RecordWithTraits(12, "Tester");
  ByteReader in(out.Buffer().data(), out.Size());
  CharacterPersonality p;
  ASSERT_TRUE(p.Load(in));
  EXPECT_FLOAT_EQ(p.traits[11], 0.12f);
  EXPECT_FLOAT_EQ(p.traits[kTraitWealthy], 0.0f);  // not in the file
  EXPECT_STREQ(p.name, "Name");
}

TEST_F(PersonalityTest, RefusedRecordsLeaveThePersonality) {
  ByteWriter seventeen = RecordWithTraits(17, "Tester");
  ByteWriter truncated = RecordWithTraits(16, "Tester");
  std::vector<uint8_t> cut = truncated.Buffer();
  cut.pop_back();
  ByteWriter notANumber = RecordWithTraits(1, "Tester");
  std::vector<uint8_t> nan = notANumber.Buffer();
  const uint32_t bits = 0x7FC00000u;
  std::memcpy(nan.data() + nan.size() - 4, &bits, 4);
  // In turn: one trait too many, a last float short of one byte, a trait that is not a number, and
  // a section string without its terminator.
  const std::vector<uint8_t> cases[] = {seventeen.Buffer(), cut, nan, {0, 'a', 'b'}};
  for (const auto& bytes : cases) {
    CharacterPersonality p;
    p.Roll("Tester");
    const CharacterPersonality before = p;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(p.Load(in));
    EXPECT_EQ(std::memcmp(&p, &before, sizeof(p)), 0);
  }
}

}  // namespace
