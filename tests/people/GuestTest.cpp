/*
 * Exercises a whole guest, from its defaults through thoughts, chats and scoring to its saved
 * record. The plain tests use a bare CGuest. GuestWorldTest adds a mesh and a type so that Setup
 * and Update can run, and GuestRecordTest adds a type file, because loading finds the type by its
 * name. Random draws are shared state, so tests that compare scores or count events seed the
 * generator first.
 */
#include "people/Guest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterAttributes.h"
#include "people/GuestScoring.h"
#include "people/InteractionBase.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "ship/StructureFixtures.h"

namespace {

void SetAllNeeds(CGuest& guest, float value) {
  for (float& need : guest.Needs().values) need = value;
}

TEST(GuestTest, StartsWithoutCabinPurseOrParty) {
  CGuest guest;
  EXPECT_TRUE(guest.HasKind(kKindCharacter | kKindGuest));
  EXPECT_EQ(guest.GetSaveTypeId(), 0x6E57);
  EXPECT_EQ(guest.GetCabin(), 0xFFFFFFFFu);
  EXPECT_EQ(guest.GetLastBuilding(), 0xFFFFFFFFu);
  EXPECT_EQ(guest.GetLegs(), 0u);
  EXPECT_FALSE(guest.IsLeaving());
  EXPECT_TRUE(guest.Relations().empty());
  // The other needs start at random values, so this is the one whose start can be compared
  // exactly.
  EXPECT_EQ(guest.Needs().values[kNeedClothesChange], 0.0f);
}

TEST(GuestTest, ThoughtFollowsTheMostPressingNeed) {
  struct Case {
    size_t first;
    float firstValue;
    size_t second;
    float secondValue;
    float health;
    int32_t thought;
  };
  // A row with a single need names it twice, so that the second assignment below writes the same
  // value again.
  const Case cases[] = {
      {kNeedFood, 0.9f, kNeedDrink, 0.9f, 1.0f, kThoughtFood},  // equal needs: the lower index wins
      {kNeedRest, 0.99f, kNeedRest, 0.99f, 1.0f, -1},           // Rest never shows
      {kNeedSleep, 0.9f, kNeedSleep, 0.9f, 1.0f, kThoughtRest},
      {kNeedFood, 0.9f, kNeedFood, 0.9f, 0.1f, kThoughtHurt},
  };
  for (const Case& c : cases) {
    CGuest guest;
    SetAllNeeds(guest, 0.0f);
    guest.Needs().values[c.first] = c.firstValue;
    guest.Needs().values[c.second] = c.secondValue;
    guest.Condition().health = c.health;
    // A middle value keeps happy and sad thoughts from taking the place of the expected one.
    guest.Condition().happiness = 0.5f;
    guest.PickThought();
    EXPECT_EQ(guest.GetThought(), c.thought) << c.first << " " << c.health;
  }
}

TEST(GuestTest, LonelyGuestOnlyChatsWhenItWantsCompany) {
  CGuest guest;
  CGuest asker;
  // Every call here returns 1, each for its own reason: the need for company is only 0.05, the
  // guest asks itself, or there is no asker. The need is raised to 0.5 before the last call so
  // that a low need cannot be what decides it.
  guest.Needs().values[kNeedCompany] = 0.05f;
  EXPECT_EQ(guest.RespondToChat(&asker), 1);
  EXPECT_EQ(guest.RespondToChat(&guest), 1);
  guest.Needs().values[kNeedCompany] = 0.5f;
  EXPECT_EQ(guest.RespondToChat(nullptr), 1);
  // The registry of interactions is global, so anything the calls registered would otherwise reach
  // later tests.
  DeleteAllInteractions();
}

TEST(GuestTest, UseEndsAtOnceWithoutAGuestPointOrItsData) {
  CGuest guest;
  CStaffUsePoint staffPoint;
  CGuestUsePoint guestPoint;
  // True means the use is over. No point, a staff point and a guest point without use-point data
  // must each end it on the first tick, or the guest would be stuck in a use that cannot progress.
  EXPECT_TRUE(guest.UseTick(1.0f, nullptr));
  EXPECT_TRUE(guest.UseTick(1.0f, &staffPoint));
  EXPECT_TRUE(guest.UseTick(1.0f, &guestPoint));  // no use-point data
  EXPECT_EQ(guest.FindAlternativeUsePoint(12345), kNoUsePointId);
}

// Supplies a guest type that Setup accepts and the mesh file it names. The type is a member, so it
// outlives the guests that test bodies create from it. The destructor drops the registered
// interactions before the members and the base fixture go away.
class GuestWorldTest : public ship_fixtures::WorldTest {
 protected:
  GuestWorldTest() {
    type_.meshPath = "peep.mesh";
    type_.personality = "Nobody";
    type_.uniqueName = "Tourist";
    WriteMesh("peep.mesh");
  }
  ~GuestWorldTest() override { DeleteAllInteractions(); }

  // A guest point that serves Food, with the given use cost.
  std::unique_ptr<CGuestUsePoint> FoodPoint(const char* cost) {
    // The cost is passed as text and goes into the file unchanged, so a test can set it just above
    // a guest's money.
    dir_.Write("food.ini", std::string("[NeedTickAmounts]\nFood=1\n[PointInfo]\nUseCost=") + cost + "\n");
    auto point = std::make_unique<CGuestUsePoint>();
    point->ReadIni("food.ini");
    return point;
  }

  CGuestAttributes type_;
  platform::DebugCapture quiet_;
};

TEST_F(GuestWorldTest, SetupFillsThePurseAndTheName) {
  CGuest guest;
  ASSERT_TRUE(guest.Setup(nullptr, &type_, COrientation(), false));
  const float wealth = guest.Personality().traits[kTraitWealthy];
  // The purse holds whole units with a base of 2000: a wealth of 0.5 gives 2500 + 2000 = 4500. The
  // trait is read from the same guest because the expected sum depends on it.
  EXPECT_EQ(guest.GetMoney(), std::floor(wealth * 5000.0f) + 2000.0f);
  EXPECT_STREQ(guest.GetDisplayName(), "Tourist");
  guest.ChooseNames();
  const std::string full = guest.GetFullName();
  EXPECT_NE(full.find(' '), std::string::npos);
  EXPECT_GT(full.size(), 2u);
}

TEST_F(GuestWorldTest, PressingNeedsCostHappinessAtACappedRate) {
  CGuest guest;
  ASSERT_TRUE(guest.Setup(nullptr, &type_, COrientation(), false));
  // With all needs at 0.96 the unhappiness is at its cap of 0.03. One second of Update costs a
  // fifth of that, 0.006, so happiness ends near 0.994.
  SetAllNeeds(guest, 0.96f);
  guest.Condition().happiness = 1.0f;
  guest.Condition().health = 1.0f;
  guest.Update(1.0f);
  EXPECT_NEAR(guest.Condition().happiness, 1.0f - 0.006f, 1e-4f);
}

TEST_F(GuestWorldTest, PenaltiesAndTheCostLimitChangeTheScore) {
  CGuest guest;
  ASSERT_TRUE(guest.Setup(nullptr, &type_, COrientation(), false));
  SetAllNeeds(guest, 0.5f);
  // The limit is inclusive: a cost of 100 is still affordable with 100 in the purse, while 100.5
  // makes the point unusable.
  guest.SetMoney(100.0f);
  auto affordable = FoodPoint("100");
  auto dear = FoodPoint("100.5");
  EXPECT_EQ(guest.ScoreUsePoint(*dear), kUnusablePointScore);
  // Both scores contain a random part. Seeding with 7 before each call makes those parts equal, so
  // that the difference is the penalty alone.
  platform::SeedRandom(7);
  const float plain = guest.ScoreUsePoint(*affordable);
  EXPECT_GT(plain, 0.0f);
  // Taking the point as target and then dropping it is what brings the penalty of 50000 on the
  // next score.
  guest.SetTarget(affordable->GetId());
  guest.SetTarget(kNoUsePointId);
  platform::SeedRandom(7);
  // Floats near 50000 are about 0.004 apart, so the comparison needs a tolerance of this size.
  EXPECT_NEAR(guest.ScoreUsePoint(*affordable), plain - 50000.0f, 0.01f);
}

// With nothing to use the guest waits its wait time (0.5 to 1.5 s) before it
// chooses again, so in 30 s of 33 ms ticks it gives up 20 to 60 times, and
// not once a tick.
TEST_F(GuestWorldTest, AGuestWithNothingToUseWaitsBeforeChoosingAgain) {
  CGuest guest;
  ASSERT_TRUE(guest.Setup(nullptr, &type_, COrientation(), false));
  guest.Condition().health = 1.0f;
  platform::SeedRandom(3);
  // Collects the debug output of this test, in which the message below marks each time the guest
  // found nothing to use.
  platform::DebugCapture capture;
  const int ticks = 909;  // 30 s
  for (int tick = 0; tick < ticks; ++tick) guest.Update(0.033f);
  const std::string& text = capture.Text();
  const std::string line = "Should happen very rarely.";
  int choices = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++choices;
  EXPECT_GE(choices, 20);
  // Waits of 0.5 s fit 60 times into 30 s, and the choice at the start makes 61. Waits of 1.5 s
  // give the lower bound of 20.
  EXPECT_LE(choices, 61);
  EXPECT_EQ(guest.GetState(), kStateWaiting);
}

// Loads the guest type from a file into the global type list, and frees that list after the guests
// of the test body are gone. The mesh is written again under data/objects/people, where a mesh
// named in a type file is looked for.
class GuestRecordTest : public GuestWorldTest {
 protected:
  // A saved guest finds its type again by name, so the type comes from a file.
  GuestRecordTest() {
    dir_.Write("types.ini", "[GuestTypes]\nT=\n[T]\nMeshName=peep.mesh\nUniqueName=Tourist\n");
    WriteMesh("data/objects/people/peep.mesh");
    LoadGuestTypes("types.ini");
  }
  ~GuestRecordTest() override { FreeCharacterTypes(); }

  // Sets fields to values that differ from a new guest's, so a field lost in loading shows up. The
  // saved guest is gone on return, and its full name is kept in fullName_ for comparison.
  std::vector<uint8_t> SavedGuest() {
    CGuest saved;
    EXPECT_TRUE(saved.Setup(nullptr, FindGuestAttributes("Tourist"), COrientation(), false));
    saved.ChooseNames();
    saved.SetCabin(77);
    saved.SetLeaving(true);
    saved.AddRelation(5, 2);
    saved.AddRelation(6, 3);
    saved.AddLeg();
    saved.SetMoney(1234.5f);
    SetAllNeeds(saved, 0.25f);
    ByteWriter out;
    saved.SaveState(out);
    fullName_ = saved.GetFullName();
    return out.Buffer();
  }
  // Where the guest's own record starts: after the character's, found by its needs head.
  static size_t GuestPart(const std::vector<uint8_t>& bytes) {
    // Searches from the end, because the character's record in front could contain the same bytes
    // by chance. The pattern is the guest version 2, the needs version 0 and the low bytes of the
    // count 10. A result of 0 means not found, so callers have to check it before using it as an
    // offset.
    for (size_t i = bytes.size() - 1; i-- > 0;) {
      if (bytes[i] == 2 && i + 6 < bytes.size() && bytes[i + 1] == 0 && bytes[i + 2] == 10 && bytes[i + 3] == 0) {
        return i;
      }
    }
    return 0;
  }
  std::string fullName_;
};

TEST_F(GuestRecordTest, RoundTrip) {
  const std::vector<uint8_t> bytes = SavedGuest();
  CGuest loaded;
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.LoadState(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded.GetCabin(), 77u);
  EXPECT_TRUE(loaded.IsLeaving());
  EXPECT_EQ(loaded.GetLegs(), 1u);
  EXPECT_EQ(loaded.GetMoney(), 1234.5f);
  EXPECT_EQ(loaded.GetFullName(), fullName_);
  EXPECT_EQ(loaded.Needs().values[kNeedBathroom], 0.25f);
  ASSERT_EQ(loaded.Relations().size(), 2u);
  EXPECT_EQ(loaded.Relations()[1].first, 6u);
  EXPECT_EQ(loaded.Relations()[1].second, 3u);
  ByteWriter again;
  loaded.SaveState(again);
  // Saving again must give identical bytes, which also covers saved fields that have no check of
  // their own above.
  EXPECT_EQ(again.Buffer(), bytes);
}

TEST_F(GuestRecordTest, RefusedRecords) {
  const std::vector<uint8_t> good = SavedGuest();
  const size_t head = GuestPart(good);
  ASSERT_GT(head, 0u);
  // The two relations, nine bytes each, lie right before the legs' u32.
  const size_t firstMarker = good.size() - 4 - 2 * 9;
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Offsets count from the guest version byte: the needs version follows it at 1, and the low byte
  // of the needs count is at 2, where 11 replaces 10.
  const Case cases[] = {
      {"newer version", head, 3},
      {"needs version", head + 1, 1},
      {"needs count", head + 2, 11},
      {"relation marker", firstMarker, 1},
  };
  for (const Case& c : cases) {
    // Every row starts from an intact copy with one byte changed, so a refusal can be traced to
    // that byte.
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    CGuest loaded;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(loaded.LoadState(in)) << c.what;
  }
  // Leaves half of the final 32-bit leg count, so everything before it still reads correctly.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 2);
  CGuest loaded;
  ByteReader in(truncated.data(), truncated.size());
  EXPECT_FALSE(loaded.LoadState(in));
}

}  // namespace
