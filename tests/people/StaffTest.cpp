/*
 * Loads a small Staff.ini into the shared type table and checks what CStaff takes from its type.
 * No mesh exists here, so Setup fails and CreateCharacter returns null. The performer and chat
 * checks run on crew left in that state.
 */
#include "people/Staff.h"

#include <gtest/gtest.h>

#include "people/CharacterAttributes.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

class StaffTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("data/objects/people/Staff.ini",
               "[StaffTypes]\nC=\nM=\nN=\n[C]\nUniqueName=captain\nSalary=200\n[M]\nUniqueName=Musician\n"
               "[N]\nUniqueName=Nurse\nSalary=120\n");
    // The types live outside the fixture, so TearDown has to free them. The INI writes captain in
    // lower case while the test looks up "Captain".
    LoadStaffTypes("data/objects/people\\Staff.ini");
  }
  void TearDown() override { FreeCharacterTypes(); }

  TempDir dir_;
  // Declared after dir_ because members are built in order and this one needs its path.
  ScopedWorkingDirectory cwd_{dir_.Path()};
  platform::DebugCapture quiet_;
};

TEST_F(StaffTest, PerformersAreTheCaptainAndTheMusician) {
  const struct {
    const char* type;
    bool performer;
    int32_t salary;
  } cases[] = {{"Captain", true, 200}, {"Musician", true, 50}, {"Nurse", false, 120}};
  for (const auto& c : cases) {
    CStaff crew;
    EXPECT_TRUE(crew.HasKind(kKindCrew | kKindCharacter));
    // Setup reports failure, but the attributes must already be attached, since IsPerformer
    // depends on them below.
    EXPECT_FALSE(crew.Setup(nullptr, FindStaffAttributes(c.type), COrientation(), false)) << "no mesh to load";
    EXPECT_EQ(crew.IsPerformer(), c.performer) << c.type;
    CStaff asker;
    EXPECT_EQ(crew.RespondToChat(nullptr), 1) << c.type;
    if (!c.performer) {
      EXPECT_EQ(crew.RespondToChat(&asker), 1) << c.type;
    }
  }
  EXPECT_EQ(CStaff().GetSalary(), 0);
}

TEST_F(StaffTest, TypeWithoutMeshMakesNoCharacter) {
  EXPECT_EQ(FindStaffAttributes("Nurse")->CreateCharacter(nullptr, COrientation()), nullptr);
}

}  // namespace
