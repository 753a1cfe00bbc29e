/*
 * Drives a character through its states, alone or with a mesh, a type record, a game object or a
 * ship around it, and checks its targets, waits, walks, saved form and clean-up. Update and
 * WaitStep advance time by the seconds passed in, so the tests choose step sizes that make the
 * outcome predictable. Interactions, the installed game and the loaded types are shared state
 * outside the character; fixtures or tests put them back, and the order in which that happens
 * matters.
 */
#include "people/BoatCharacter.h"

#include <gtest/gtest.h>

#include "people/BoatCharacterComments.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "people/Staff.h"
#include "platform/DebugSink.h"
#include "ship/Ship.h"
#include "ship/StructureFixtures.h"

namespace {

class BoatCharacterTest : public ::testing::Test {
 protected:
  // Runs before character_ is destroyed, so the character's destructor has to cope with its own
  // interaction being gone already.
  ~BoatCharacterTest() override { DeleteAllInteractions(); }
  CBoatCharacter character_;
};

TEST_F(BoatCharacterTest, StartsAsACharacterChoosing) {
  EXPECT_TRUE(character_.HasKind(kKindCharacter));
  EXPECT_FALSE(character_.HasKind(kKindGuest));
  EXPECT_EQ(character_.GetSaveTypeId(), 0xEEEE);
  EXPECT_EQ(character_.GetState(), kStateChoosing);
  EXPECT_EQ(character_.GetTargetUsePointId(), kNoUsePointId);
  EXPECT_EQ(character_.GetDeckIndex(), -1);
  EXPECT_FALSE(character_.IsHeldOrFalling());
}

TEST_F(BoatCharacterTest, TargetRemembersThePrevious) {
  character_.SetTarget(5);
  character_.SetTarget(kNoUsePointId);
  character_.SetTarget(7);
  EXPECT_EQ(character_.GetTargetUsePointId(), 7u);
  EXPECT_EQ(character_.GetPreviousTargetUsePointId(), 5u);  // -1 never becomes the previous target
  // The id is stored even though no use point with it exists here; the lookup gives null instead
  // of clearing it.
  EXPECT_EQ(character_.GetTargetUsePoint(), nullptr);
}

TEST_F(BoatCharacterTest, GrantsAreKeptOnce) {
  EXPECT_TRUE(character_.GrantUsePoint(3));
  EXPECT_FALSE(character_.GrantUsePoint(3));
  EXPECT_EQ(character_.GetPrivateUsePoints().size(), 1u);
  EXPECT_TRUE(character_.HasUsePointGrant(3));
  EXPECT_FALSE(character_.RevokeUsePoint(4));
  EXPECT_TRUE(character_.RevokeUsePoint(3));
  EXPECT_FALSE(character_.HasUsePointGrant(3));
}

TEST_F(BoatCharacterTest, UnreachablePointsAreForgottenAfterManyFailures) {
  CGuestUsePoint point;
  // The point needs an owner, since a failure is remembered for the building as well as for the
  // point.
  point.SetOwnerBuilding(42);
  character_.RememberUnreachable(point);
  EXPECT_EQ(character_.GetState(), kStateWaiting);
  EXPECT_EQ(character_.GetThought(), kThoughtPathBlocked);
  EXPECT_GE(character_.GetWaitTime(), 0.5f);
  EXPECT_LE(character_.GetWaitTime(), 1.5f);
  EXPECT_TRUE(character_.HasFailedUsePoint(point));
  EXPECT_TRUE(character_.HasFailedBuilding(point));

  // The wait is picked between 0.5 and 1.5 s, so a step of 2 s ends it whatever the pick.
  character_.WaitStep(2.0f);  // one failure: the lists stay
  EXPECT_EQ(character_.GetState(), kStateChoosing);
  EXPECT_TRUE(character_.HasFailedUsePoint(point));

  // The 30 further failures go past the limit. The lists and the counter are checked after the
  // wait, when the character chooses again and may retry the same places.
  for (int i = 0; i < 30; ++i) character_.RememberUnreachable(point);
  character_.WaitStep(2.0f);
  EXPECT_EQ(character_.GetFailureCount(), 0);
  EXPECT_FALSE(character_.HasFailedUsePoint(point));
  EXPECT_FALSE(character_.HasFailedBuilding(point));
}

TEST_F(BoatCharacterTest, UpdateKeepsAnOwnInteraction) {
  character_.Condition().health = 0.1f;
  character_.Update(0.05f);
  const uint32_t own = character_.Interactions().GetOwnInteraction();
  ASSERT_NE(own, kNoInteraction);
  EXPECT_NE(character_.GetOwnCharacterInteraction(), nullptr);
  EXPECT_EQ(character_.GetThought(), kThoughtHurt);
  // The first update made the interaction; the second must find and reuse it. The same id and a
  // registry count of 1 rule out a new one per tick.
  character_.Update(0.05f);
  EXPECT_EQ(character_.Interactions().GetOwnInteraction(), own);
  EXPECT_EQ(InteractionCount(), 1u);
}

// Nothing would ever end an interaction that is not there, so the update has to send the character
// back to choosing.
TEST_F(BoatCharacterTest, InteractingWithoutAnInteractionEndsIt) {
  character_.SetState(kStateInteracting);
  character_.Update(0.05f);
  EXPECT_EQ(character_.GetState(), kStateChoosing);
}

TEST_F(BoatCharacterTest, ResetActivity) {
  character_.SetTarget(9);
  character_.SetTargetCharacter(12);
  // True means picked up, which leaves the character held; false lets it choose anew. The targets
  // are dropped so that it does not resume its old errand.
  character_.ResetActivity(true);
  EXPECT_EQ(character_.GetState(), kStateHeld);
  EXPECT_TRUE(character_.IsHeldOrFalling());
  EXPECT_EQ(character_.GetTargetUsePointId(), kNoUsePointId);
  EXPECT_EQ(character_.GetTargetCharacter(), kNoCharacter);
  character_.ResetActivity(false);
  EXPECT_EQ(character_.GetState(), kStateChoosing);
}

TEST_F(BoatCharacterTest, FreeToChatOnlyWhileWalkingAlone) {
  EXPECT_FALSE(character_.IsFreeToChat());  // no own interaction yet
  // Chatting needs three things at once: an own interaction, the walking state and no target
  // character. The steps add the first two in turn and then break the third.
  character_.RestartOwnInteraction();
  EXPECT_FALSE(character_.IsFreeToChat());  // not walking
  character_.SetState(kStateWalking);
  EXPECT_TRUE(character_.IsFreeToChat());
  character_.SetTargetCharacter(3);
  EXPECT_FALSE(character_.IsFreeToChat());
}

TEST_F(BoatCharacterTest, CommentsAreCapped) {
  for (int i = 0; i < 12; ++i) character_.AddComment(13, "I can't get to: Bar");
  EXPECT_EQ(character_.Comments().Comments().size(), kMaxRecentComments);
}

TEST_F(BoatCharacterTest, HooksReachTheCurrentDataAndMakeCharacters) {
  InstallBoatCharacterHooks();
  auto* interaction = new CInteractionBase();
  RegisterInteraction(interaction);
  ASSERT_TRUE(character_.SetInteraction(interaction->GetId()));
  // The interaction reaches the character's data through the installed hook, so the hooks must be
  // in place and the character must have joined before the stage is set.
  interaction->SetCharacterStage(4, character_);
  EXPECT_EQ(character_.Interactions().GetCurrentData()->stage, 4);
  const std::unique_ptr<CAnimatedObject> made = CreateObjectByTypeId(kSaveTypeBoatCharacter);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->HasKind(kKindCharacter));
}

// Does not use the fixture, whose destructor would delete the interactions anyway. The inner block
// ends the character's life before the registry is counted.
TEST(BoatCharacterLifetimeTest, DeletingACharacterDeletesItsOwnInteraction) {
  {
    CBoatCharacter character;
    character.RestartOwnInteraction();
    EXPECT_EQ(InteractionCount(), 1u);
  }
  EXPECT_EQ(InteractionCount(), 0u);
}

// Counts the patients the characters report.
class PatientLog : public BoatCharacterGame {
 public:
  void AddPatient(uint32_t id) override { patients.push_back(id); }
  void RemovePatient(uint32_t id) override { std::erase(patients, id); }
  std::vector<uint32_t> patients;
};

TEST_F(BoatCharacterTest, HurtCharactersAreReportedAsPatients) {
  PatientLog game;
  // The game is a local object while character_ belongs to the fixture and lives longer, so the
  // pointer is taken out again at the end of the test.
  InstallBoatCharacterGame(&game);
  character_.Condition().happiness = 0.8f;
  character_.SetState(kStateHurt);
  EXPECT_EQ(game.patients.size(), 1u);
  // Being hurt costs 0.2 of happiness: 0.8 - 0.2 = 0.6.
  EXPECT_FLOAT_EQ(character_.Condition().happiness, 0.6f);
  EXPECT_FLOAT_EQ(character_.GetWaitTime(), 10.0f);
  EXPECT_EQ(character_.Comments().Comments().size(), 1u);
  // Leaving the hurt state must also withdraw the report, or the patient list would keep an id
  // that no longer needs care.
  character_.ResetActivity(false);
  EXPECT_TRUE(game.patients.empty());
  InstallBoatCharacterGame(nullptr);
}

// Holds a type record that characters point to after Setup, so it has to outlive them; the
// characters in these tests are locals and go first. The mesh file is left to each test, because
// one of them needs it missing.
class BoatCharacterSetupTest : public ship_fixtures::WorldTest {
 protected:
  BoatCharacterSetupTest() {
    type_.meshPath = "peep.mesh";
    type_.personality = "Nobody";
  }
  CCommonCharacterAttributes type_;
};

TEST_F(BoatCharacterSetupTest, FacesTheForwardDirectionOnTheHorizontal) {
  WriteMesh("peep.mesh");
  struct Case {
    TVector forward;
    TVector facing;
  };
  const Case cases[] = {
      {TVector(0, 2, 1), TVector(0, 1, 0)},
      {TVector(0.05f, 0, 1), TVector(1, 0, 0)},  // vertical: faces +X
  };
  for (const Case& c : cases) {
    CBoatCharacter character;
    COrientation placement;
    // The placement is tilted on purpose. Setup keeps the horizontal part of its forward axis
    // only: (0, 2, 1) loses its height and is scaled to (0, 1, 0). The position is set afterwards
    // and must come through unchanged.
    placement.TurnTowards(c.forward, true);
    placement.GetPosition() = TVector(3, 4, 0);
    ASSERT_TRUE(character.Setup(nullptr, &type_, placement, false));
    EXPECT_EQ(character.GetTypeRecord(), &type_);
    const TVector forward = character.Placement.GetAxis(0);
    EXPECT_NEAR(forward.x, c.facing.x, 1e-4f);
    EXPECT_NEAR(forward.y, c.facing.y, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(character.Placement.GetPosition().x, 3.0f);
  }
}

TEST_F(BoatCharacterSetupTest, WalksThePathAndArrives) {
  WriteMesh("peep.mesh");
  type_.walkingSpeed = 2.0f;
  CBoatCharacter character;
  ASSERT_TRUE(character.Setup(nullptr, &type_, COrientation(), false));
  character.Path() = {TVector(3, 2, 0), TVector(3, 0, 0)};  // the next waypoint last
  character.SetState(kStateSettingOff);
  // The way is 3 m along x and 2 m along y, so 5 m at 2 m/s take 2.5 s, or 50 ticks of 0.05 s. The
  // cap of 200 ticks ends the loop if the character does not arrive.
  int ticks = 0;
  for (; ticks < 200 && character.GetState() != kStateChoosing; ++ticks) character.Update(0.05f);
  EXPECT_EQ(character.GetState(), kStateChoosing);  // arrived at no use point
  const TVector end = character.Placement.GetPosition();
  EXPECT_NEAR(end.x, 3.0f, 0.15f);
  EXPECT_NEAR(end.y, 2.0f, 0.15f);
  // Five metres at 2 m/s, turning a third of the angle per step on the way.
  EXPECT_GT(ticks, 45);
  EXPECT_LT(ticks, 80);
}

TEST_F(BoatCharacterSetupTest, WalkToTargetNeedsAPointAndAPath) {
  WriteMesh("peep.mesh");
  CBoatCharacter character;
  ASSERT_TRUE(character.Setup(nullptr, &type_, COrientation(), false));
  EXPECT_FALSE(character.WalkToTarget(kNoUsePointId));
  EXPECT_FALSE(character.WalkToTarget(12345));
  // The failed attempt still records the target; only the state shows that no walk began.
  EXPECT_EQ(character.GetTargetUsePointId(), 12345u);
  EXPECT_EQ(character.GetState(), kStateChoosing);
}

// Saved characters find their type again by name, so the type has to come from a loaded file and
// not from a local record. The mesh goes where the people's meshes are looked for, and the types
// are freed after each test.
class BoatCharacterRecordTest : public BoatCharacterSetupTest {
 protected:
  BoatCharacterRecordTest() {
    dir_.Write("types.ini", "[GuestTypes]\nWalker=\n[Walker]\nMeshName=peep.mesh\nUniqueName=Walker\n");
    WriteMesh(std::string(kPeopleMeshFolder) + "/peep.mesh");
    LoadGuestTypes("types.ini");
  }
  ~BoatCharacterRecordTest() override { FreeCharacterTypes(); }
  static constexpr const char* kPeopleMeshFolder = "data/objects/people";
};

TEST_F(BoatCharacterRecordTest, RoundTrip) {
  CBoatCharacter saved;
  ASSERT_TRUE(saved.Setup(nullptr, FindCharacterAttributes("Walker"), COrientation(), false));
  // Two targets are set so that both the current and the previous one differ from their defaults
  // in the record.
  saved.SetTarget(4);
  saved.SetTarget(6);
  saved.GrantUsePoint(8);
  saved.Path() = {TVector(1, 2, 3), TVector(4, 5, 6)};
  saved.AddComment(13, "I can't get to: Bar");
  saved.SetThought(kThoughtFood, 2.0f, 3.0f);
  saved.Condition().drunkenness = 0.25f;
  saved.RestartOwnInteraction();
  ByteWriter out;
  saved.SaveState(out);

  CBoatCharacter loaded;
  ByteReader in(out.Buffer().data(), out.Size());
  ASSERT_TRUE(loaded.LoadState(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded.GetTypeRecord(), FindCharacterAttributes("Walker"));
  EXPECT_EQ(loaded.GetTargetUsePointId(), 6u);
  EXPECT_EQ(loaded.GetPreviousTargetUsePointId(), 4u);
  EXPECT_TRUE(loaded.HasUsePointGrant(8));
  ASSERT_EQ(loaded.Path().size(), 2u);
  EXPECT_EQ(loaded.Path()[1].y, 5.0f);
  EXPECT_EQ(loaded.Comments().Comments().size(), 1u);
  EXPECT_EQ(loaded.GetThought(), kThoughtFood);
  EXPECT_EQ(loaded.Condition().drunkenness, 0.25f);
  EXPECT_EQ(loaded.Interactions().GetOwnInteraction(), saved.Interactions().GetOwnInteraction());
  ByteWriter again;
  loaded.SaveState(again);
  // A byte comparison catches a field that is saved but not restored, even if no check above names
  // it.
  EXPECT_EQ(again.Buffer(), out.Buffer());
}

TEST_F(BoatCharacterRecordTest, RefusedRecords) {
  CBoatCharacter saved;
  ASSERT_TRUE(saved.Setup(nullptr, FindCharacterAttributes("Walker"), COrientation(), false));
  ByteWriter out;
  saved.SaveState(out);
  const std::vector<uint8_t> good = out.Buffer();
  // The character's fields start with their marker, right after the object's record.
  size_t marker = 1;
  while (marker + 1 < good.size() && !(good[marker] == 0xCA && good[marker + 1] == 0xCA)) ++marker;
  ASSERT_LT(marker + 1, good.size());
  // Each bad record is a copy of the good one with a single fault. Byte 0 is the version and the
  // type's name starts at byte 1, so 'X' turns "Walker" into a name without a type.
  std::vector<uint8_t> badMarker = good;
  badMarker[marker] = 0xCB;
  std::vector<uint8_t> newer = good;
  newer[0] = 9;
  std::vector<uint8_t> unknownType = good;
  unknownType[1] = 'X';
  std::vector<uint8_t> truncated = good;
  truncated.resize(good.size() - 3);
  const std::vector<uint8_t> cases[] = {newer, unknownType, truncated, badMarker};
  for (const auto& bytes : cases) {
    CBoatCharacter loaded;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(loaded.LoadState(in));
  }
}

TEST_F(BoatCharacterSetupTest, MissingMeshFails) {
  CBoatCharacter character;
  EXPECT_FALSE(character.Setup(nullptr, &type_, COrientation(), false));
  // The type is not taken over when Setup fails, though the personality is already set by then.
  EXPECT_EQ(character.GetTypeRecord(), nullptr);
  EXPECT_STREQ(character.Personality().section, "Nobody");  // rolled all the same
}

TEST_F(BoatCharacterSetupTest, ACharacterNotInTheMoodForCompanyLooksAgainInTenSeconds) {
  WriteMesh("peep.mesh");
  type_.walkingSpeed = 1.0f;
  CBoatCharacter character;
  ASSERT_TRUE(character.Setup(nullptr, &type_, COrientation(), false));
  // At 1 m/s the 50 m way is far from done after 31 steps of 0.1 s, so the character is still
  // walking when the timer is read.
  character.Path() = {TVector(50, 0, 0)};
  character.SetState(kStateSettingOff);
  for (int i = 0; i < 31; ++i) character.Update(0.1f);  // the first timer runs out within 3 s
  EXPECT_EQ(character.GetState(), kStateWalking);
  EXPECT_GT(character.GetChatTimer(), 10.0f - 1.15f);
  EXPECT_LE(character.GetChatTimer(), 11.0f);
}

TEST_F(BoatCharacterTest, BoundsFollowOnlyPastAFifthOfAMetre) {
  const struct {
    float z;
    bool moved;
  } cases[] = {{0.2f, false}, {0.25f, true}};
  for (const auto& c : cases) {
    CBoatCharacter character;
    character.Bounds = TBox(TVector(-0.3f, -0.3f, 0.0f), TVector(0.3f, 0.3f, 1.5f));
    character.Placement.GetPosition() = TVector(0.0f, 0.0f, c.z);
    character.UpdateBounds(nullptr);
    // The box starts at height 0 and follows as a whole or not at all: at 0.2 it stays at 0 to
    // 1.5, at 0.25 it becomes 0.25 to 1.75.
    EXPECT_EQ(character.Bounds.min.z == c.z, c.moved) << c.z;
    EXPECT_EQ(character.Bounds.max.z == c.z + 1.5f, c.moved) << c.z;
  }
}

class ShipGame : public BoatCharacterGame {
 public:
  CShip* GetShip() override { return ship; }
  CShip* ship = nullptr;
};

class BoatCharacterDeckTest : public ship_fixtures::WorldTest {
 protected:
  // The ship is loaded here and not in a constructor, because ASSERT_EQ can only be used in a
  // function returning void.
  void SetUp() override {
    dir_.Write("ship.ini", "NumDecks = 2\n");
    platform::DebugCapture quiet;
    ship_.Load("ship.ini", true);
    ASSERT_EQ(ship_.GetDeckCount(), 2u);
    game_.ship = &ship_;
    InstallBoatCharacterGame(&game_);
  }
  // Runs before the members are destroyed, so no pointer to game_ is left installed once it is
  // gone.
  void TearDown() override { InstallBoatCharacterGame(nullptr); }

  CShip ship_;
  ShipGame game_;
};

TEST_F(BoatCharacterDeckTest, ACrewMemberMovedToAnotherDeckLeavesNoStaleId) {
  {
    CStaff crew;
    crew.SetId(77);
    crew.ChangeDeck(1);  // at the height of deck 0
    EXPECT_EQ(ship_.GetDeck(1)->Staff, std::vector<uint32_t>{77});
    // Adds the id to the other deck by hand, so that both lists hold it. The destructor at the end
    // of this block must clear both, not just the deck the character counts as its own.
    ship_.GetDeck(0)->Staff.push_back(77);
  }
  EXPECT_TRUE(ship_.GetDeck(0)->Staff.empty());
  EXPECT_TRUE(ship_.GetDeck(1)->Staff.empty());
}

}  // namespace
