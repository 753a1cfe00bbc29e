/*
 * Checks that guest and staff types are read from INI text with defaults for absent keys, and that
 * name lookups, random picks and staff kinds work on the result. A fixture test writes its files
 * into a temporary folder, loads them by relative path and then reads lists that live outside the
 * fixture. Those lists must be freed before the next load, or one test's types could be found by
 * another. The last test loads the data folder of the source tree instead.
 */
#include "people/CharacterAttributes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Random.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

// People files are read by paths relative to the game folder.
class CharacterAttributesTest : public testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a test that stops early leaves no types behind.
  void TearDown() override { FreeCharacterTypes(); }

  // Returns the bare name, which resolves because the working directory is the temporary folder.
  // Callers pass c_str() of the returned temporary, which lives until the load call is done.
  std::string Write(const char* name, const char* text) {
    dir_.Write(name, text);
    return name;
  }

  // Must stay above cwd_, whose initializer reads dir_.Path(). Members are destroyed in reverse
  // order, so cwd_ also goes first.
  TempDir dir_;
  ScopedWorkingDirectory cwd_{dir_.Path()};
};

TEST_F(CharacterAttributesTest, ReadsKeysAndDefaultsSpeeds) {
  // The keys under [GuestTypes] name the sections to read, in list order. Their values play no
  // part: A has one and B has none.
  LoadGuestTypes(Write("Guests.ini",
                       "[GuestTypes]\nA=ignored\nB=\n"
                       "[A]\nMeshName=a.msh\nUniqueName=AdultFatMale\nPersonality=Grumpy\nSoundDirectory=snd/a\n"
                       "WalkingSpeed=2\nWalkingSpeedSad=1\n"
                       "[B]\nMeshName=b.msh\nUIMeshName=b_ui.msh\nUniqueName=Other\nWalkingSpeedDrunk=0.5\n")
                     .c_str());
  ASSERT_EQ(GuestCharacterTypes().size(), 2u);
  const CGuestAttributes* a = GuestCharacterTypes()[0];
  EXPECT_EQ(a->meshPath, "data/objects/people/a.msh");
  // Without a UIMeshName the type shows its ordinary mesh, path prefix included.
  EXPECT_EQ(a->uiMeshPath, a->meshPath);
  EXPECT_EQ(a->uniqueName, "AdultFatMale");
  EXPECT_EQ(a->personality, "Grumpy");
  EXPECT_EQ(a->soundDirectory, "snd/a");
  // Speeds are scaled by 1.3 on loading, so 2 becomes 2.6. Happy and drunk speeds are absent here
  // and follow WalkingSpeed, while the sad speed of 1 has its own key and becomes 1.3.
  EXPECT_FLOAT_EQ(a->walkingSpeed, 2.6f);
  EXPECT_FLOAT_EQ(a->happyWalkingSpeed, 2.6f);
  EXPECT_FLOAT_EQ(a->drunkWalkingSpeed, 2.6f);
  EXPECT_FLOAT_EQ(a->sadWalkingSpeed, 1.3f);
  EXPECT_EQ(a->templateMesh, nullptr);

  const CGuestAttributes* b = GuestCharacterTypes()[1];
  EXPECT_EQ(b->uiMeshPath, "data/objects/people/b_ui.msh");
  // B gives no WalkingSpeed, so the default of 1 is scaled to 1.3. Its drunk speed is 0.5 * 1.3 =
  // 0.65.
  EXPECT_FLOAT_EQ(b->walkingSpeed, 1.3f);
  EXPECT_FLOAT_EQ(b->drunkWalkingSpeed, 0.65f);
  EXPECT_EQ(b->personality, "AverageSingleJoe");
}

// Even without a file each list gets one entry, so callers that index the first type find
// something. The default mesh name still gets the folder prefix.
TEST_F(CharacterAttributesTest, MissingListGivesOneTypeOfDefaults) {
  LoadCharacterTypes("data/objects/people");  // neither file exists
  ASSERT_EQ(GuestCharacterTypes().size(), 1u);
  ASSERT_EQ(StaffCharacterTypes().size(), 1u);
  const CStaffAttributes* staff = StaffCharacterTypes()[0];
  EXPECT_EQ(staff->uniqueName, "NONAME");
  EXPECT_EQ(staff->meshPath, "data/objects/people/NULL");
  EXPECT_EQ(staff->salary, 50);
  EXPECT_FLOAT_EQ(staff->sadWalkingSpeed, 1.3f);
  EXPECT_EQ(StaffKindForName(staff->uniqueName.c_str()), StaffKind::Plain);
}

// A hire answers 0 and 1 for its failures: those wages are raised to the
// lowest that reads as a hire.
TEST_F(CharacterAttributesTest, SalariesThatReadAsAFailedHireAreRaised) {
  struct Case {
    const char* salary;
    int32_t loaded;
  };
  // "x" holds no number and ends at the minimum as well; 3 is the first value here above it and
  // stays as written.
  const Case cases[] = {{"0", 2}, {"1", 2}, {"2", 2}, {"3", 3}, {"x", 2}};
  for (const Case& c : cases) {
    const std::string text = std::string("[StaffTypes]\nS=\n[S]\nUniqueName=Cook\nSalary=") + c.salary + "\n";
    LoadStaffTypes(Write("s.ini", text.c_str()).c_str());
    EXPECT_EQ(FindStaffAttributes("Cook")->salary, c.loaded) << c.salary;
    // Starts the next case with empty lists, so its Cook is the only one the lookup can find.
    FreeCharacterTypes();
  }
}

TEST_F(CharacterAttributesTest, LookupsTakeTheFirstMatchAndGuestsComeFirst) {
  LoadGuestTypes(Write("g.ini", "[GuestTypes]\nG=\n[G]\nUniqueName=Twin\nMeshName=guest\n").c_str());
  // "twin" differs from the guest's "Twin" only in case: the combined lookup gives the guest, the
  // staff lookup this one. A salary of "7x" is read up to the first character that is no digit.
  LoadStaffTypes(Write("s.ini",
                       "[StaffTypes]\nS=\nT=\n[S]\nUniqueName=twin\nSalary=120\n[T]\nUniqueName=Nurse\nSalary=7x\n")
                     .c_str());
  ASSERT_EQ(AllCharacterTypes().size(), 3u);
  EXPECT_EQ(FindCharacterAttributes("TWIN")->meshPath, "data/objects/people/guest");
  EXPECT_EQ(FindStaffAttributes("Twin")->salary, 120);
  EXPECT_EQ(FindStaffAttributes("nurse")->salary, 7);
  EXPECT_EQ(FindGuestAttributes("Nurse"), nullptr);
  // After freeing, lookups and the random pick must answer null instead of a pointer to a freed
  // type.
  FreeCharacterTypes();
  EXPECT_TRUE(AllCharacterTypes().empty());
  EXPECT_TRUE(GuestCharacterTypes().empty());
  EXPECT_TRUE(StaffCharacterTypes().empty());
  EXPECT_EQ(FindCharacterAttributes("Twin"), nullptr);
  EXPECT_EQ(RandomGuestAttributes(), nullptr);
}

TEST_F(CharacterAttributesTest, StaffKindsByName) {
  // Case does not matter, Bartender and Waitress share one kind, and a name without a kind of its
  // own falls to Plain.
  const struct {
    const char* name;
    StaffKind kind;
  } cases[] = {{"Maintenance", StaffKind::Maintenance}, {"bARTENDER", StaffKind::Server},
               {"Waitress", StaffKind::Server},         {"Maid", StaffKind::Maid},
               {"NURSE", StaffKind::Nurse},             {"Janitor", StaffKind::Janitor},
               {"ActivityDirector", StaffKind::ActivityDirector},
               {"Captain", StaffKind::Plain},           {"Musician", StaffKind::Plain}};
  for (const auto& c : cases) EXPECT_EQ(StaffKindForName(c.name), c.kind) << c.name;
}

// With one male type loaded the picker gives both that type and null, so its choice is not limited
// to what is loaded. The fixed seed makes the 50 draws repeatable.
TEST_F(CharacterAttributesTest, RandomMalePickerAnswersNullForMissingTypes) {
  LoadGuestTypes(Write("g.ini", "[GuestTypes]\nM=\n[M]\nUniqueName=AdultFatMale\n").c_str());
  platform::SeedRandom(1);
  int found = 0;
  int missing = 0;
  for (int i = 0; i < 50; ++i) {
    const CGuestAttributes* pick = RandomMaleGuestAttributes();
    (pick != nullptr ? found : missing)++;
    if (pick != nullptr) {
      EXPECT_EQ(pick->uniqueName, "AdultFatMale");
    }
    EXPECT_EQ(RandomFemaleGuestAttributes(), nullptr);
  }
  EXPECT_GT(found, 0);
  EXPECT_GT(missing, 0);
  // This picker draws from the loaded list, so with one entry it has no other answer.
  EXPECT_EQ(RandomGuestAttributes(), GuestCharacterTypes()[0]);
}

// Uses no fixture, so it sets its own working directory and must free the types itself at the end.
TEST(ShippedPeopleFilesTest, EveryTypeAndKindLoads) {
  ScopedWorkingDirectory cwd(SOLVANTIS_SOURCE_DIR);
  LoadCharacterTypes("data/objects/people");
  EXPECT_EQ(GuestCharacterTypes().size(), 13u);
  EXPECT_EQ(StaffCharacterTypes().size(), 11u);
  for (const CStaffAttributes* staff : StaffCharacterTypes()) EXPECT_GE(staff->salary, kMinimumSalary) << staff->uniqueName;
  for (const char* name : {"Captain", "Chef", "Janitor", "Magician", "Maid", "Maintenance", "Musician", "Nurse",
                           "ActivityDirector", "Bartender", "Waitress"}) {
    ASSERT_NE(FindStaffAttributes(name), nullptr) << name;
    // The lookup ignores case but this comparison does not, so the spelling in the file is checked
    // too.
    EXPECT_EQ(FindStaffAttributes(name)->uniqueName, name);
  }
  for (const CGuestAttributes* guest : GuestCharacterTypes()) EXPECT_NE(guest->uniqueName, "NONAME");
  // Ties the names known to StaffKindForName to the data: a renamed type would turn Plain and fail
  // here.
  for (const char* kind : {"Maintenance", "Bartender", "Waitress", "Maid", "Nurse", "Janitor", "ActivityDirector"}) {
    ASSERT_NE(FindStaffAttributes(kind), nullptr) << kind;
    EXPECT_NE(StaffKindForName(FindStaffAttributes(kind)->uniqueName.c_str()), StaffKind::Plain) << kind;
  }
  platform::SeedRandom(5);
  for (int i = 0; i < 20; ++i) {
    EXPECT_NE(RandomMaleGuestAttributes(), nullptr);
    EXPECT_NE(RandomFemaleGuestAttributes(), nullptr);
  }
  FreeCharacterTypes();
}

}  // namespace
