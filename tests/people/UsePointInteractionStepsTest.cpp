/*
 * Drives CUsePointInteraction through start, step, finish and stop, and checks the point's
 * reservation, the character's use stage, payments and injuries. The first fixture uses characters
 * without a mesh, so it exercises the bookkeeping with no animation. The second sets up a
 * character with a real mesh and steps it until the use is over. Interactions, use points and
 * installed services are global, so both fixtures clean them up after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "people/UsePointInteraction.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/StructureFixtures.h"
#include "ship/UsePoint.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

// Records the payments that a use point makes, so tests can compare amounts and count them.
class CashLog : public PlacedStructureServices {
 public:
  void AddCash(double amount) override { payments.push_back(amount); }
  std::vector<double> payments;
};

class PatientLog : public BoatCharacterGame {
 public:
  void AddPatient(uint32_t id) override { patients.push_back(id); }
  std::vector<uint32_t> patients;
};

class UsePointInteractionStepsTest : public ::testing::Test {
 protected:
  // The characters get ids 10 and 11, which the tests later expect as the reservation holder and
  // the patient.
  UsePointInteractionStepsTest() : cwd_(dir_.Path()) {
    InstallBoatCharacterHooks();
    InstallPlacedStructureServices(&cash_);
    interaction_ = new CUsePointInteraction;
    RegisterInteraction(interaction_);
    for (uint32_t i = 0; i < 2; ++i) characters_[i].SetId(10 + i);
  }
  // Order matters: clearing a character's interactions may still need the interaction and its
  // point, so both must exist until the loop is done. The services pointer is reset because cash_
  // dies with the fixture.
  ~UsePointInteractionStepsTest() override {
    for (CBoatCharacter& c : characters_) c.Interactions().Clear(c);
    DeleteAllInteractions();
    UsePointTable::Clear();
    InstallPlacedStructureServices(nullptr);
    InstallInteractionSlotsLookup(nullptr);
  }

  // A point read from the INI text, in the table, which both characters target.
  template <typename Point>
  CUsePoint* AddPoint(const char* ini) {
    dir_.Write("point.ini", ini);
    auto point = std::make_unique<Point>();
    point->ReadIni("point.ini");
    // The table takes ownership in the next line and leaves point empty, so the raw pointer is
    // kept for the id and for the caller. It is valid until the table is cleared.
    CUsePoint* raw = point.get();
    EXPECT_TRUE(UsePointTable::Add(std::move(point)));
    interaction_->usePointId = static_cast<int32_t>(raw->GetId());
    // Both characters are redirected, including one that has already joined an earlier point. A
    // test that adds a second point therefore moves everyone's target.
    for (CBoatCharacter& c : characters_) c.SetTarget(raw->GetId());
    return raw;
  }
  // Joining the point's interaction starts it.
  CUsePointData& Join(CBoatCharacter& c) {
    EXPECT_TRUE(c.Interactions().SetInteraction(interaction_->GetId(), c));
    return DataOf(c);
  }
  // The downcast is unchecked and the pointer is dereferenced at once, so call this only for a
  // character whose current interaction is the use point one.
  CUsePointData& DataOf(CBoatCharacter& c) { return *static_cast<CUsePointData*>(c.Interactions().GetCurrentData()); }

  TempDir dir_;
  ScopedWorkingDirectory cwd_;
  CashLog cash_;
  CUsePointInteraction* interaction_ = nullptr;
  CBoatCharacter characters_[2];
};

TEST_F(UsePointInteractionStepsTest, ASecondCharacterFindsThePointReserved) {
  CUsePoint* point = AddPoint<CStaffUsePoint>("[PointInfo]\n");
  EXPECT_EQ(Join(characters_[0]).useStage, 0);
  EXPECT_EQ(point->GetReservedBy(), 10u);
  // Stage 5 is the end of a use. The second character is sent straight there and must not take
  // over the reservation held by id 10.
  EXPECT_EQ(Join(characters_[1]).useStage, 5);
  EXPECT_EQ(point->GetReservedBy(), 10u);
}

TEST_F(UsePointInteractionStepsTest, StartDrawsTheUseTimes) {
  struct Case {
    const char* ini;
    float minLow, minHigh, maxLow, maxHigh;
  };
  // In the first case equal bounds of 2 and 2 force a minimum time of exactly 2, and a lower bound
  // of 0 for the maximum means no time limit, even though the upper bound is 9. In the second case
  // the draw can land anywhere in the ranges, so the test compares against limits.
  const Case cases[] = {
      {"[PointInfo]\nMinUseRangeMin=2\nMinUseRangeMax=2\nMaxUseRangeMin=0\nMaxUseRangeMax=9\n", 2, 2, kNoTimeLimit,
       kNoTimeLimit},
      {"[PointInfo]\nMinUseRangeMin=1\nMinUseRangeMax=3\nMaxUseRangeMin=5\nMaxUseRangeMax=6\n", 1, 3, 5, 6},
  };
  for (const Case& c : cases) {
    AddPoint<CGuestUsePoint>(c.ini);
    const CUsePointData& data = Join(characters_[0]);
    EXPECT_GE(data.minTimeLeft, c.minLow) << c.ini;
    EXPECT_LE(data.minTimeLeft, c.minHigh) << c.ini;
    EXPECT_GE(data.maxTimeLeft, c.maxLow) << c.ini;
    EXPECT_LE(data.maxTimeLeft, c.maxHigh) << c.ini;
    UsePointTable::Clear();
  }
}

TEST_F(UsePointInteractionStepsTest, AGuestPointChargesItsUseCostAtStart) {
  AddPoint<CGuestUsePoint>("[PointInfo]\nUseCost=12\n");
  Join(characters_[0]);
  EXPECT_EQ(cash_.payments, std::vector<double>{12.0});
  // The new point has its own reservation, so the second character really starts using it. The
  // same UseCost on a staff point adds no payment, and the log stays at one entry.
  AddPoint<CStaffUsePoint>("[PointInfo]\nUseCost=12\n");
  Join(characters_[1]);
  EXPECT_EQ(cash_.payments.size(), 1u);
}

TEST_F(UsePointInteractionStepsTest, StopReleasesOnlyItsOwnReservation) {
  CUsePoint* point = AddPoint<CStaffUsePoint>("[PointInfo]\n");
  Join(characters_[0]);
  // This character never joined, but AddPoint made it target the same point. Stop must compare the
  // holder's id, 10, with its own, 11, before releasing.
  interaction_->Stop(characters_[1]);
  EXPECT_EQ(point->GetReservedBy(), 10u);
  interaction_->Stop(characters_[0]);
  EXPECT_EQ(point->GetReservedBy(), kNoObjectId);
}

TEST_F(UsePointInteractionStepsTest, FinishingWithoutADoneAnimationEndsTheUse) {
  CUsePoint* point = AddPoint<CStaffUsePoint>("[PointInfo]\n");
  // Join runs first and starts the use, then FinishUse works on that same data. With no animation
  // to wait for, it leaves the point untidy and moves directly to stage 5.
  CUsePointInteraction::FinishUse(characters_[0], Join(characters_[0]));
  EXPECT_TRUE(point->IsUntidy());
  EXPECT_EQ(DataOf(characters_[0]).useStage, 5);
}

TEST_F(UsePointInteractionStepsTest, StepReleasesCharactersItCannotAnimate) {
  AddPoint<CStaffUsePoint>("[PointInfo]\n");
  Join(characters_[0]);
  EXPECT_TRUE(interaction_->Step(0.1f, characters_[0]));  // no mesh
  // The second character has neither a joined interaction nor a target, and Step still has to
  // return true, meaning it is done with the character.
  characters_[1].SetTarget(kNoUsePointId);
  EXPECT_TRUE(interaction_->Step(0.1f, characters_[1]));
}

TEST_F(UsePointInteractionStepsTest, DamageRegistersAPatientOnce) {
  PatientLog game;
  InstallBoatCharacterGame(&game);
  CUsePoint* point = AddPoint<CStaffUsePoint>("[AnimationInfo]\nDamageAmmount01=0.5\n");
  struct Case {
    int32_t index;
    float before, after;
    bool injured;
  };
  // The INI defines one damage value, 0.5, under number 01, which is index 0 here. So 0.6 drops to
  // 0.1, and 0.1 would drop to -0.4 but stops at 0.
  const Case cases[] = {
      {0, 0.6f, 0.1f, true},    // falls below the injured level: a patient
      {0, 0.1f, 0.0f, false},   // already injured: clamped, no second entry
      {1, 0.6f, 0.6f, false},   // an index outside the point's sets does nothing
      {-1, 0.6f, 0.6f, false},
  };
  CBoatCharacter& c = characters_[0];
  for (const Case& k : cases) {
    // Health is set anew for each row, so rows share nothing but the patient log.
    c.Condition().health = k.before;
    EXPECT_EQ(ApplyUseDamage(c, *point, k.index), k.injured) << k.index << " " << k.before;
    EXPECT_NEAR(c.Condition().health, k.after, 1e-5f);
  }
  EXPECT_EQ(game.patients, std::vector<uint32_t>{10u});
  // The game object is local to this test, so the global pointer to it must be withdrawn before it
  // goes out of scope.
  InstallBoatCharacterGame(nullptr);
}

}  // namespace

namespace {

// Adds a character type with a mesh path to the world fixture. The characters are locals of the
// tests, so they are destroyed before type_, whose address they were set up with.
class UsePointInteractionMeshTest : public ship_fixtures::WorldTest {
 protected:
  UsePointInteractionMeshTest() {
    InstallBoatCharacterHooks();
    type_.meshPath = "peep.mesh";
    type_.personality = "Nobody";
  }
  ~UsePointInteractionMeshTest() override {
    DeleteAllInteractions();
    UsePointTable::Clear();
    InstallInteractionSlotsLookup(nullptr);
  }
  CCommonCharacterAttributes type_;
};

TEST_F(UsePointInteractionMeshTest, AUseWithoutAnimationsEndsAtThePoint) {
  WriteMesh("peep.mesh");
  dir_.Write("point.ini", "[PointInfo]\n");
  auto owned = std::make_unique<CStaffUsePoint>();
  owned->ReadIni("point.ini");
  CUsePoint* point = owned.get();
  ASSERT_TRUE(UsePointTable::Add(std::move(owned)));
  auto* interaction = new CUsePointInteraction;
  RegisterInteraction(interaction);
  interaction->usePointId = static_cast<int32_t>(point->GetId());
  CBoatCharacter character;
  ASSERT_TRUE(character.Setup(nullptr, &type_, COrientation(), false));
  character.SetTarget(point->GetId());
  ASSERT_TRUE(character.Interactions().SetInteraction(interaction->GetId(), character));
  // With a mesh the start finds nothing to play and goes to stage 5 at once, whereas the meshless
  // characters above begin at 0.
  EXPECT_EQ(character.Interactions().GetCurrentData()->useStage, 5);
  EXPECT_TRUE(interaction->Step(0.1f, character));
  EXPECT_EQ(character.GetTargetUsePointId(), kNoUsePointId);
  character.Interactions().Clear(character);
  // Once the interaction is cleared, no reservation may remain on the point.
  EXPECT_EQ(point->GetReservedBy(), kNoObjectId);
}

TEST_F(UsePointInteractionMeshTest, AUseResumedWithNothingPlayingStillEnds) {
  WriteMesh("peep.mesh");
  dir_.Write("point.ini", "[PointInfo]\n");
  auto owned = std::make_unique<CStaffUsePoint>();
  owned->ReadIni("point.ini");
  CUsePoint* point = owned.get();
  ASSERT_TRUE(UsePointTable::Add(std::move(owned)));
  auto* interaction = new CUsePointInteraction;
  RegisterInteraction(interaction);
  interaction->usePointId = static_cast<int32_t>(point->GetId());
  CBoatCharacter character;
  ASSERT_TRUE(character.Setup(nullptr, &type_, COrientation(), false));
  character.SetTarget(point->GetId());
  ASSERT_TRUE(character.Interactions().SetInteraction(interaction->GetId(), character));
  for (int32_t stage : {0, 3, 4}) {
    // A finished use drops the character's target, as the previous test shows, so it has to be set
    // again before each stage.
    character.SetTarget(point->GetId());
    character.Interactions().GetCurrentData()->SetUseStage(stage);  // as a saved game left it
    bool over = false;
    // Ending may take more than one step from an early stage. Three are allowed, so a use that
    // waits forever for an animation fails the test instead of hanging it.
    for (int i = 0; i < 3 && !over; ++i) over = interaction->Step(0.1f, character);
    EXPECT_TRUE(over) << stage;
  }
  character.Interactions().Clear(character);
  EXPECT_EQ(point->GetReservedBy(), kNoObjectId);
}

}  // namespace
