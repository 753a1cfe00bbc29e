// Two guests meet and talk on a world built in code, observed through their
// states, their needs and the meeting's stages.
#include <gtest/gtest.h>

#include <memory>

#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "people/InteractionBase.h"
#include "people/MeetingInteraction.h"
#include "platform/DebugSink.h"
#include "ship/StructureFixtures.h"

namespace {

// The type record is a member here and each guest is set up with its address, so the guests must
// be gone before the fixture's own members are.
class MeetingStepsTest : public ship_fixtures::WorldTest {
 protected:
  MeetingStepsTest() {
    InstallBoatCharacterHooks();
    WriteMesh("peep.mesh");
    type_.meshPath = "peep.mesh";
    type_.personality = "Nobody";
  }
  ~MeetingStepsTest() override {
    // The world goes first, while type_ still exists. Interactions and the slots lookup are
    // reached through free functions rather than through the world, so they are cleared
    // separately.
    world_.reset();
    DeleteAllInteractions();
    InstallInteractionSlotsLookup(nullptr);
  }

  CGuest& Guest() {
    std::unique_ptr<CGameObject> object = std::make_unique<CGuest>();
    // The plain pointer is taken before the object is handed to the world, which keeps the guest
    // alive for the returned reference.
    auto* guest = static_cast<CGuest*>(object.get());
    guest->SetFlags(kObjectNetworked | kObjectLocalSwitch);
    EXPECT_TRUE(guest->Setup(nullptr, &type_, COrientation(), false));
    GetGameWorld()->AddObject(object);
    guest->Update(0.0f);  // makes its own character interaction
    return *guest;
  }

  // The owner waits in its own interaction; the partner has walked up and joins it.
  CCharacterInteraction& Meet(CGuest& owner, CGuest& partner) {
    // Both targets are set before anyone joins, because an owner whose partner has no target back
    // ends the meeting at its next step.
    owner.SetTargetCharacter(partner.GetId());
    partner.SetTargetCharacter(owner.GetId());
    EXPECT_TRUE(owner.SetInteraction(owner.Interactions().GetOwnInteraction()));
    owner.SetState(kStateInteracting);
    CCharacterInteraction& meeting = *owner.GetOwnCharacterInteraction();
    EXPECT_EQ(meeting.stage, MeetingStage::kWaiting);
    EXPECT_TRUE(partner.SetInteraction(owner.Interactions().GetOwnInteraction()));
    partner.SetState(kStateInteracting);
    EXPECT_EQ(meeting.stage, MeetingStage::kGreeting);
    EXPECT_EQ(meeting.partnerId, static_cast<int32_t>(partner.GetId()));
    return meeting;
  }

  CCommonCharacterAttributes type_;
  platform::DebugCapture quiet_;
};

TEST_F(MeetingStepsTest, TwoGuestsGreetTalkAndPart) {
  CGuest& owner = Guest();
  CGuest& partner = Guest();
  CCharacterInteraction& meeting = Meet(owner, partner);
  const float company = partner.Needs().values[kNeedCompany];
  bool talked = false;
  float seconds = 0.0f;
  // The limit of 20 seconds stops the loop if the meeting does not end. The stage is sampled after
  // each step, since talking is over by the time the loop exits.
  for (; seconds < 20.0f && owner.GetState() == kStateInteracting; seconds += 0.1f) {
    owner.Update(0.1f);
    partner.Update(0.1f);
    talked = talked || meeting.stage == MeetingStage::kTalking;
  }
  EXPECT_TRUE(talked);
  EXPECT_GE(seconds, 9.0f);
  EXPECT_LE(seconds, 11.0f);
  EXPECT_EQ(owner.GetState(), kStateChoosing);
  EXPECT_EQ(meeting.active, 0);
  EXPECT_EQ(owner.GetTargetCharacter(), kNoCharacter);
  // The partner's last step ran in the same pass in which the owner left, so it gets one more to
  // notice the end.
  partner.Update(0.1f);
  EXPECT_NE(partner.GetState(), kStateInteracting) << "the ended meeting lets the partner go";
  // The need may end slightly above its starting value, by less than 0.05.
  EXPECT_LT(partner.Needs().values[kNeedCompany], company + 0.05f);
}

TEST_F(MeetingStepsTest, AnOwnerWhosePartnerLooksElsewhereEndsTheMeeting) {
  CGuest& owner = Guest();
  CGuest& partner = Guest();
  CCharacterInteraction& meeting = Meet(owner, partner);
  partner.SetTargetCharacter(kNoCharacter);
  // A single short step is enough: the owner checks its partner's target long before the greeting
  // could run out.
  owner.Update(0.1f);
  EXPECT_EQ(owner.GetState(), kStateChoosing);
  EXPECT_EQ(meeting.active, 0);
}

}  // namespace
