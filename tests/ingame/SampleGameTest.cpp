// Games on the sample content, driven as the player and the screens drive
// them: picking people up and dropping them, saving and loading whole games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ingame/GameShutdown.h"
#include "ingame/IngameScreens.h"
#include "ingame/SampleGame.h"
#include "people/BoatCharacterComments.h"
#include "people/CharacterCondition.h"
#include "ship/Ship.h"
#include "ship/StructureCatalogue.h"

namespace sample_game {
namespace {

// The drop test turns a count of ticks back into a speed with this step, so its loop has to tick
// the world by the same value.
constexpr float kTick = 0.033f;

// The screens' pick-up: the character hangs in the hand, complaining.
void PickUp(CBoatCharacter& character, float raise) {
  // The activity is reset before the placement is read, so the position that gets raised is the
  // one the reset leaves behind.
  character.ResetActivity(true);
  // This is a copy: raising its z moves nobody until SetPosition hands it back to the character.
  COrientation held = character.Placement;
  held.GetPosition().z += raise;
  character.SetPosition(held);
}

// Picks a guest up, runs the world and lets go, checking at each step which sounds were started
// and stopped.
TEST_F(SampleGameTest, AHeldCharacterComplainsAndSlipsWhenLetGo) {
  CGuest* guest = AddGuest(TVector(-10.0f, 2.0f, kSunDeckHeight));
  ASSERT_NE(guest, nullptr);
  const std::string voice = guest->GetTypeRecord()->soundDirectory;
  PickUp(*guest, 1.0f);
  EXPECT_EQ(guest->GetState(), kStateHeld);
  // Half a second in steps of kTick is about fifteen updates, enough to show that the complaint
  // isn't started anew on each one.
  Run(0.5f, kTick);
  ASSERT_FALSE(sound_->played.empty());
  EXPECT_EQ(sound_->played[0].file, voice + "angry_*.wav");
  EXPECT_FLOAT_EQ(sound_->played[0].request.maxDistance, 400.0f);
  EXPECT_FLOAT_EQ(sound_->played[0].request.minDistance, 20.0f);
  // The voice plays on while it lasts: one complaint at a time.
  EXPECT_EQ(sound_->played.size(), 1u);
  // Only the list of started sounds is emptied, so that entry 0 below is the slip. The list of
  // stopped ones still covers the whole test.
  sound_->played.clear();

  guest->Slip();
  EXPECT_EQ(guest->GetState(), kStateFalling);
  EXPECT_EQ(sound_->stopped, std::vector<int32_t>{1}) << "the complaint stops";
  ASSERT_EQ(sound_->played.size(), 1u);
  // A reference into the recorded list, so nothing may start another sound or clear the list while
  // it is in use.
  const PlayedSound& slip = sound_->played[0];
  EXPECT_EQ(slip.file, voice + "slip_*.wav");
  EXPECT_TRUE(slip.request.is3D);
  EXPECT_FLOAT_EQ(slip.request.volume, 1.0f);
  EXPECT_FLOAT_EQ(slip.request.maxDistance, 500.0f);
  EXPECT_FLOAT_EQ(slip.request.minDistance, 50.0f);
  // No tick has run since Slip, so the guest is still where the sound was started.
  const TVector at = guest->Placement.GetPosition();
  EXPECT_FLOAT_EQ(slip.request.position.x, at.x);
  // The sound request has its y axis mirrored against the world's: a world y of 2 is expected as
  // -2, while x and z carry over unchanged.
  EXPECT_FLOAT_EQ(slip.request.position.y, -at.y);
  EXPECT_FLOAT_EQ(slip.request.position.z, at.z);
}

// Drops two body types from a low and a high point and checks the landing place, the health lost
// and the order of the sounds.
TEST_F(SampleGameTest, ADroppedCharacterLandsOnTheDeckBelow) {
  const std::string falls = "data/sounds/Peeps/shared/Falldown/";
  // hard picks the health formula and landing the expected sound. They are separate because the
  // ordinary type plays the same pattern at both heights, and only the fat type has a sound of its
  // own for the drop from 3.0.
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
    // Full health to start with, so that what is missing after the landing is the cost of this
    // fall alone.
    guest->Condition().health = 1.0f;
    PickUp(*guest, c.height);
    guest->Slip();
    // Drops the sounds of the pick-up and the slip, which makes the landing the first entry in the
    // list.
    sound_->played.clear();
    int ticks = 0;
    // The limit of 200 ticks, 6.6 seconds, ends the loop for a guest that never lands; the state
    // check after it then fails.
    while (guest->GetState() == kStateFalling && ticks < 200) {
      world_->Tick(kTick);
      ++ticks;
    }
    EXPECT_EQ(guest->GetState(), kStateChoosing) << c.type << " " << c.height;
    EXPECT_NEAR(guest->Placement.GetPosition().z, kSunDeckHeight, 0.1f) << c.height;
    EXPECT_EQ(guest->GetDeckIndex(), 2) << c.height;
    // Landing speed is rebuilt as gravity times falling time. With 24 ticks it is 9.8 * 0.033 * 24
    // = 7.76, which costs 0.08 * 7.76 = 0.62 and leaves a health of 0.38. One tick more or less
    // shifts that by 0.026, just inside the tolerance of 0.03.
    const float speed = 9.8f * kTick * static_cast<float>(ticks);
    EXPECT_NEAR(guest->Condition().health, c.hard ? 1.0f - 0.08f * speed : 1.0f, 0.03f) << c.type << " " << c.height;
    const std::vector<std::string> files = sound_->TakeFiles();
    // Two entries must exist before they are indexed. The hurt voice is expected second even after
    // a soft drop that costs no health.
    ASSERT_GE(files.size(), 2u) << c.height;
    EXPECT_EQ(files[0], falls + c.landing) << c.type << " " << c.height;
    EXPECT_EQ(files[1], guest->GetTypeRecord()->soundDirectory + "hurt_*.wav");
    // The next case drops its guest at the same spot, so this one is taken away first.
    guest->RemoveFromWorld();
  }
}

TEST_F(SampleGameTest, ACharacterDroppedOverTheSeaIsGone) {
  CGuest* guest = AddGuest(TVector(-10.0f, 1.0f, kSunDeckHeight));
  ASSERT_NE(guest, nullptr);
  // The guest is expected to be gone after the long run, so from there on it is looked up by id
  // and the pointer is left alone.
  const uint32_t id = guest->GetId();
  Run(0.1f);
  // The count is compared with this baseline, so the test doesn't depend on how many guests the
  // ship started with.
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
  // The dive may come anywhere among the sounds of five seconds, so the whole list is searched.
  EXPECT_NE(std::find(files.begin(), files.end(), "data/sounds/Peeps/shared/Swimming/dive_*.wav"), files.end());
}

TEST_F(SampleGameTest, AnOverstayComplaintReachesOnlyGuests) {
  CGuest* guest = AddGuest(TVector(-10.0f, 1.0f, kSunDeckHeight));
  CBoatCharacter* crew = Make(FindStaffAttributes("Janitor"), TVector(-8.0f, 1.0f, kSunDeckHeight));
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(crew, nullptr);
  guest->Condition().happiness = 0.8f;
  crew->Condition().happiness = 0.8f;
  // The cast gives both list elements the same pointer type, without which the braced list would
  // not compile.
  for (CBoatCharacter* character : {static_cast<CBoatCharacter*>(guest), crew}) {
    logic_->ComplainToGuest(character->GetId(), "It's time to go!");
  }
  logic_->ComplainToGuest(0xABCDu, "nobody");  // a guest already ashore
  // One complaint takes a twentieth off: 0.8 becomes 0.76. The crew member got the same call and
  // must keep 0.8 and an empty comment list.
  EXPECT_FLOAT_EQ(guest->Condition().happiness, 0.8f * 0.95f);
  ASSERT_FALSE(guest->Comments().Comments().empty());
  EXPECT_EQ(guest->Comments().Comments().back().kind, 13);
  EXPECT_EQ(guest->Comments().Comments().back().text, "It's time to go!");
  EXPECT_FLOAT_EQ(crew->Condition().happiness, 0.8f);
  EXPECT_TRUE(crew->Comments().Comments().empty());
}

// The sample people's meshes carry the fall-over key sequence: a walker who
// trips over a mark falls, lies until the sequence ends and walks on.
TEST_F(SampleGameTest, ATrippedWalkerFallsOverAndWalksOn) {
  // All three lose 0.1, and the last two pin down the limit: a walker left with 0.17 still
  // stumbles, one left with 0.16 goes to kStateChoosing instead.
  const struct Case {
    float health, amount;
    int32_t state;
  } cases[] = {{0.9f, 0.1f, kStateStumbling}, {0.27f, 0.1f, kStateStumbling}, {0.26f, 0.1f, kStateChoosing}};
  for (const Case& c : cases) {
    CGuest* guest = AddGuest(TVector(-10.0f, 1.0f, kSunDeckHeight));
    ASSERT_NE(guest, nullptr);
    ASSERT_TRUE(guest->CanStumble());
    guest->Condition().health = c.health;
    // The one path point lies ten units away, so the walker still has somewhere to go after
    // getting up.
    guest->Path() = {TVector(0.0f, 1.0f, kSunDeckHeight)};
    guest->SetState(kStateWalking);
    GetShipCharacterServices().StumbleDrunk(*guest, c.amount);
    EXPECT_NEAR(guest->Condition().health, c.health - c.amount, 1e-5f);
    EXPECT_EQ(guest->GetState(), c.state) << c.health;
    if (c.state == kStateStumbling) {
      EXPECT_FALSE(guest->IsAnimationDone());
      int ticks = 0;
      // Counts the ticks spent lying down. The cap of 200 stops a guest that never rises, and the
      // count must pass 3 to show that the fall didn't end at once.
      for (; ticks < 200 && guest->GetState() == kStateStumbling; ++ticks) world_->Tick(kTick);
      EXPECT_EQ(guest->GetState(), kStateWalking) << c.health;
      EXPECT_GT(ticks, 3) << "it lies while the sequence plays";
    }
    guest->RemoveFromWorld();
  }
}

TEST_F(SampleGameTest, PickingACharacterOpensItsWindow) {
  CGuest* guest = AddGuest(TVector(-10.0f, 1.0f, kSunDeckHeight));
  CBoatCharacter* crew = Make(FindStaffAttributes("Janitor"), TVector(-8.0f, 1.0f, kSunDeckHeight));
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(crew, nullptr);
  std::vector<std::string> opened;
  IngameScreens& screens = GetIngameScreens();
  // GetIngameScreens hands out one shared object, so its callbacks are copied here before they are
  // replaced.
  const IngameScreens kept = screens;
  screens.openGuestWindow = [&](CGameWorld&, uint32_t id) { opened.push_back("guest " + std::to_string(id)); };
  screens.openStaffWindow = [&](CGameWorld&, uint32_t id) { opened.push_back("staff " + std::to_string(id)); };
  EXPECT_TRUE(guest->OnSelected());
  EXPECT_TRUE(crew->OnSelected());
  // The replacements refer to the local list of opened windows, so they must be out of the shared
  // object before this test returns.
  screens = kept;
  EXPECT_EQ(opened, (std::vector<std::string>{"guest " + std::to_string(guest->GetId()),
                                              "staff " + std::to_string(crew->GetId())}));
}

}  // namespace
}  // namespace sample_game

namespace sample_game {
namespace {

class SampleGameSaveTest : public SampleGameTest {
 protected:
  // Guests on both decks and one of every crew kind, left to walk about.
  void Populate() {
    for (int i = 0; i < 8; ++i) {
      // Runs from -16 to 5 in steps of 3; even numbers stand on the sun deck and odd ones in the
      // hold, four on each.
      const float x = -16.0f + 3.0f * static_cast<float>(i);
      ASSERT_NE(AddGuest(TVector(x, 1.0f, i % 2 == 0 ? kSunDeckHeight : kHoldDeckHeight)), nullptr);
    }
    for (const char* type : {"Maintenance", "Waitress", "Maid", "Nurse", "Janitor", "ActivityDirector"}) {
      ASSERT_NE(Make(FindStaffAttributes(type), TVector(-5.0f, -2.0f, kHoldDeckHeight)), nullptr) << type;
    }
  }
};

TEST_F(SampleGameSaveTest, SaveLoadSaveGivesTheSameBytes) {
  Populate();
  // Long enough for people to be in the middle of things, so that the save holds activities under
  // way and not just fresh arrivals.
  Run(30.0f);
  const std::string first = SaveBytes("data/savedgames/first.sav");
  ASSERT_FALSE(first.empty());
  {
    platform::DebugCapture quiet;
    ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/first.sav"));
  }
  // The load puts another game in place, so the pointer from before it is not used again.
  logic_ = GetIngameLogic();
  ASSERT_NE(logic_, nullptr);
  const std::string second = SaveBytes("data/savedgames/second.sav");
  // The sizes must match first: this form of std::mismatch reads as many bytes from the second
  // text as the first one has.
  ASSERT_EQ(first.size(), second.size());
  const auto differ = std::mismatch(first.begin(), first.end(), second.begin());
  EXPECT_EQ(differ.first, first.end()) << "first difference at byte " << (differ.first - first.begin());
}

TEST_F(SampleGameSaveTest, ABrokenFileKeepsThePopulatedGameRunning) {
  Populate();
  Run(5.0f);
  const std::string before = SaveBytes("data/savedgames/before.sav");
  ASSERT_FALSE(before.empty());
  // Cuts the file once in the middle and once just before its last byte, so even a file that is
  // complete but for one byte has to be refused.
  for (size_t size : {before.size() / 2, before.size() - 1}) {
    dir_.Write("data/savedgames/broken.sav", before.substr(0, size));
    {
      platform::DebugCapture quiet;
      EXPECT_FALSE(LoadWholeGame(*world_, "data/savedgames/broken.sav")) << size;
    }
    logic_ = GetIngameLogic();
    ASSERT_NE(logic_, nullptr) << size;
    EXPECT_EQ(logic_->Ship().CountGuests(), 8u) << size;
    // No tick runs between the saves, so a refused load must leave each byte of the running game
    // as it was, and the same bytes serve as the measure for both sizes.
    EXPECT_EQ(SaveBytes("data/savedgames/after.sav"), before) << size;
  }
}

TEST_F(SampleGameSaveTest, SameSeedAndInputGiveTheSameSaveInOneProcess) {
  std::string saves[2];
  for (std::string& save : saves) {
    MakeWorld();
    // Seeded after the world is made but before Start, so that both rounds draw the same random
    // numbers while starting and populating.
    platform::SeedRandom(777);
    ASSERT_NE(Start(), nullptr);
    Populate();
    constexpr float kStep = 0.033f;
    // Ten minutes of play: 600 / 0.033 is cut down to 18181 ticks.
    constexpr int kTicks = static_cast<int>(600.0f / kStep);
    for (int tick = 0; tick < kTicks; ++tick) {
      // Every 900 ticks is about every 30 seconds. Tick 0 counts too, which makes 21 key presses
      // in a round.
      if (tick % 900 == 0) {  // page up: the deck above
        platform::KeyStateChange(0x21, true, false);
        platform::KeyStateChange(0x21, false, false);
      }
      world_->Tick(kStep);
    }
    save = SaveBytes("data/savedgames/ten.sav");
    ASSERT_FALSE(save.empty());
  }
  ASSERT_EQ(saves[0].size(), saves[1].size());
  const auto differ = std::mismatch(saves[0].begin(), saves[0].end(), saves[1].begin());
  // Used to show 60 bytes around the first difference. The smaller of this and 40 is taken off, so
  // a difference at byte 10 shows from byte 0 and one at byte 100 from byte 60.
  const size_t at = static_cast<size_t>(differ.first - saves[0].begin());
  EXPECT_EQ(differ.first, saves[0].end()) << "first difference at byte " << at << ": "
      << testing::PrintToString(saves[0].substr(at - std::min<size_t>(at, 40), 60)) << " / "
      << testing::PrintToString(saves[1].substr(at - std::min<size_t>(at, 40), 60));
}

}  // namespace
// Leaving for the front end from a layer's own update: the layers go in the
// world's next pass, after the level they drew is gone.
TEST_F(SampleGameTest, ShuttingTheGameDownLeavesOnlyTheMessageLayer) {
  ShutDownGame(*world_);
  // One pass is enough for the removal that ShutDownGame asked for to take effect.
  world_->Tick(0.05f);
  EXPECT_EQ(world_->GetCurrentLevel(), nullptr);
  for (CGameActionLayer* layer : world_->GetLayers()) EXPECT_EQ(dynamic_cast<CIngameLogic*>(layer), nullptr);
  EXPECT_TRUE(GetAllStructureTypes().empty());
}

}  // namespace sample_game
