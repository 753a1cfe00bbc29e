// Games on the sample content, driven as the player and the screens drive
// them: picking people up and dropping them, saving and loading whole games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ingame/SampleGame.h"
#include "people/CharacterCondition.h"

namespace sample_game {
namespace {

constexpr float kTick = 0.033f;

// The screens' pick-up: the character hangs in the hand, complaining.
void PickUp(CBoatCharacter& character, float raise) {
  character.ResetActivity(true);
  COrientation held = character.Placement;
  held.GetPosition().z += raise;
  character.SetPosition(held);
}

TEST_F(SampleGameTest, AHeldCharacterComplainsAndSlipsWhenLetGo) {
  CGuest* guest = AddGuest(TVector(-10.0f, 2.0f, kSunDeckHeight));
  ASSERT_NE(guest, nullptr);
  const std::string voice = guest->GetTypeRecord()->soundDirectory;
  PickUp(*guest, 1.0f);
  EXPECT_EQ(guest->GetState(), kStateHeld);
  Run(0.5f, kTick);
  ASSERT_FALSE(sound_->played.empty());
  EXPECT_EQ(sound_->played[0].file, voice + "angry_*.wav");
  EXPECT_FLOAT_EQ(sound_->played[0].request.maxDistance, 400.0f);
  EXPECT_FLOAT_EQ(sound_->played[0].request.minDistance, 20.0f);
  // The voice plays on while it lasts: one complaint at a time.
  EXPECT_EQ(sound_->played.size(), 1u);
  sound_->played.clear();

  guest->Slip();
  EXPECT_EQ(guest->GetState(), kStateFalling);
  EXPECT_EQ(sound_->stopped, std::vector<int32_t>{1}) << "the complaint stops";
  ASSERT_EQ(sound_->played.size(), 1u);
  const PlayedSound& slip = sound_->played[0];
  EXPECT_EQ(slip.file, voice + "slip_*.wav");
  EXPECT_TRUE(slip.request.is3D);
  EXPECT_FLOAT_EQ(slip.request.volume, 1.0f);
  EXPECT_FLOAT_EQ(slip.request.maxDistance, 500.0f);
  EXPECT_FLOAT_EQ(slip.request.minDistance, 50.0f);
  const TVector at = guest->Placement.GetPosition();
  EXPECT_FLOAT_EQ(slip.request.position.x, at.x);
  EXPECT_FLOAT_EQ(slip.request.position.y, -at.y);
  EXPECT_FLOAT_EQ(slip.request.position.z, at.z);
}

TEST_F(SampleGameTest, ADroppedCharacterLandsOnTheDeckBelow) {
  const std::string falls = "data/sounds/Peeps/shared/Falldown/";
  const struct Case {
    const char* type;
    float height;
    bool hard;
    const char* landing;
  } cases[] = {
      {"AdultBallroomMale", 0.5f, false, "fall_*.wav"},
      {"AdultBallroomMale", 3.0f, true, "fall_*.wav"},
      {"AdultFatMale", 0.5f, false, "fall_*.wav"},
      {"AdultFatMale", 3.0f, true, "fall_hard_and_fat.wav"},
  };
  for (const Case& c : cases) {
    CGuest* guest = Make<CGuest>(FindGuestAttributes(c.type), TVector(-10.0f, 1.0f, kSunDeckHeight));
    ASSERT_NE(guest, nullptr) << c.type;
    guest->Condition().health = 1.0f;
    PickUp(*guest, c.height);
    guest->Slip();
    sound_->played.clear();
    int ticks = 0;
    while (guest->GetState() == kStateFalling && ticks < 200) {
      world_->Tick(kTick);
      ++ticks;
    }
    EXPECT_EQ(guest->GetState(), kStateChoosing) << c.type << " " << c.height;
    EXPECT_NEAR(guest->Placement.GetPosition().z, kSunDeckHeight, 0.1f) << c.height;
    EXPECT_EQ(guest->GetDeckIndex(), 2) << c.height;
    const float speed = 9.8f * kTick * static_cast<float>(ticks);
    EXPECT_NEAR(guest->Condition().health, c.hard ? 1.0f - 0.08f * speed : 1.0f, 0.03f) << c.type << " " << c.height;
    const std::vector<std::string> files = sound_->TakeFiles();
    ASSERT_GE(files.size(), 2u) << c.height;
    EXPECT_EQ(files[0], falls + c.landing) << c.type << " " << c.height;
    EXPECT_EQ(files[1], guest->GetTypeRecord()->soundDirectory + "hurt_*.wav");
    guest->RemoveFromWorld();
  }
}

TEST_F(SampleGameTest, ACharacterDroppedOverTheSeaIsGone) {
  CGuest* guest = AddGuest(TVector(-10.0f, 1.0f, kSunDeckHeight));
  ASSERT_NE(guest, nullptr);
  const uint32_t id = guest->GetId();
  Run(0.1f);
  const uint32_t aboard = logic_->Ship().CountGuests();
  PickUp(*guest, 2.0f);
  COrientation outside = guest->Placement;
  outside.GetPosition().y = 30.0f;  // held out over the side
  guest->SetPosition(outside);
  guest->Slip();
  sound_->played.clear();
  Run(5.0f);
  EXPECT_EQ(logic_->FindLiveObject(id), nullptr);
  EXPECT_EQ(logic_->Ship().CountGuests(), aboard - 1);
  const std::vector<std::string> files = sound_->TakeFiles();
  EXPECT_NE(std::find(files.begin(), files.end(), "data/sounds/Peeps/shared/Swimming/dive_*.wav"), files.end());
}

}  // namespace
}  // namespace sample_game
