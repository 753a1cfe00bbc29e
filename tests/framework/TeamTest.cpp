// Teams: membership, their replicated state, start points and defeat.
#include <gtest/gtest.h>

#include <cstring>

#include "WorldFakes.h"

using namespace world_test;

namespace {

// Starts a game session for each test and borrows team 1 from it. That team already has the local
// player, id 6, as its one member, which several checks below count on.
class TeamTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartGameSession();
    team = Session()->GetTeam(1);
    ASSERT_NE(team, nullptr);
  }
  CTeam* team = nullptr;
};

TEST_F(TeamTest, MembershipKeepsOneEntryAndMarksDirty) {
  // Cleared first, so the check below proves that adding members sets the flag again.
  team->SetFlag(kObjectDirty, false);
  team->AddObject(70);
  team->AddObject(70);
  // Player 6 joined when the session started, so this is a duplicate as well and the list must
  // stay at one entry.
  team->AddPlayer(6);
  EXPECT_EQ(team->GetObjectIds(), std::vector<uint32_t>{70});
  EXPECT_EQ(team->GetPlayerIds(), std::vector<uint32_t>{6});
  EXPECT_TRUE(team->HasFlags(kObjectDirty));
  // The argument is a position in the member list, not an id; position 1 is past the end and gives
  // null.
  EXPECT_NE(team->GetPlayer(0), nullptr);
  EXPECT_EQ(team->GetPlayer(1), nullptr);
  EXPECT_EQ(team->GetObject(0), nullptr) << "70 is not in the world";
  team->RemoveObject(70);
  EXPECT_TRUE(team->GetObjectIds().empty());
}

TEST_F(TeamTest, StateMessageRoundTripAndMalformedCounts) {
  team->AddObject(70);
  team->AddResourceReceiver(80);
  team->SetKeyObject(1, 90);
  team->SetState(kTeamVictorious);
  const std::vector<uint8_t> state = team->BuildStateMessage(true);
  // 80 fixed bytes plus one 4-byte id each for the player, the object and the resource receiver,
  // 92 in all.
  ASSERT_EQ(state.size(), 80u + 4u * 3u);
  EXPECT_EQ(state[kStateClassOffset], kObjectTypeTeam);
  CTeam copy;
  ASSERT_TRUE(copy.HandleMessage(0, ViewOf(state)));
  EXPECT_EQ(copy.GetPlayerIds(), team->GetPlayerIds());
  EXPECT_EQ(copy.GetObjectIds(), std::vector<uint32_t>{70});
  EXPECT_EQ(copy.GetKeyObject(1), 90u);
  EXPECT_EQ(copy.GetState(), kTeamVictorious);
  EXPECT_EQ(copy.GetIndex(), 1u);

  std::vector<uint8_t> lying = state;
  // 0x40000000 ids of 4 bytes make exactly 2^32, which wraps to 0 in 32 bits. A size check that
  // multiplied in that width would let this count through.
  const uint32_t huge = 0x40000000u;
  std::memcpy(lying.data() + 64, &huge, 4);  // player count
  CTeam untouched;
  platform::DebugCapture capture;
  EXPECT_FALSE(untouched.HandleMessage(0, ViewOf(lying)));
  EXPECT_TRUE(capture.Contains("CTeam: Dropping malformed state message.\n"));
  EXPECT_TRUE(untouched.GetPlayerIds().empty());
  std::vector<uint8_t> cut(state.begin(), state.begin() + 40);
  // The first byte is changed to match the shortened size, so the refusal comes from the missing
  // fixed part and not from a length that disagrees with the buffer.
  cut[0] = 40;
  EXPECT_FALSE(untouched.HandleMessage(0, ViewOf(cut)));
}

TEST_F(TeamTest, DefeatAndVictoryMessages) {
  world->SendMessage(0, Message(team->GetId(), kTeamMessageVictory), true, true);
  EXPECT_EQ(team->GetState(), kTeamVictorious);
  // A later defeat overrides a victory already recorded.
  world->SendMessage(0, Message(team->GetId(), kTeamMessageDefeat), true, true);
  EXPECT_EQ(team->GetState(), kTeamDefeated);
  EXPECT_FALSE(team->HandleMessage(0, ViewOf(Message(team->GetId(), 40))));
}

TEST_F(TeamTest, LosingTheBaseDefeatsOnce) {
  team->Update(0.1f);
  EXPECT_EQ(team->GetState(), kTeamPlaying) << "no base set";
  // Key object 0 is the base. An id that is set but matches no object counts as a lost base,
  // whereas an id never set does not.
  team->SetKeyObject(0, 4242);  // does not exist
  platform::DebugCapture capture;
  team->Update(0.1f);
  team->Update(0.1f);
  EXPECT_EQ(team->GetState(), kTeamDefeated);
  // Equal first and last positions mean that the second Update did not send the message again.
  EXPECT_EQ(capture.Text().find("CTeam: Sending Defeat Message!\n"),
            capture.Text().rfind("CTeam: Sending Defeat Message!\n"));
}

TEST_F(TeamTest, PoolIsSharedAmongPlayers) {
  CPlayer* player = Session()->GetLocalPlayer();
  team->AddToPool(40.0f);
  // Even a step of zero seconds pays out, because the payout timer is already due.
  team->Update(0.0f);  // the timer starts full
  EXPECT_FLOAT_EQ(player->amount, 25.0f + 40.0f);
  EXPECT_FLOAT_EQ(team->GetPool(), 0.0f);
  team->AddToPool(100.0f);
  team->Update(2.0f);
  // The player holds 65 and stops at 100, so only 35 of the pool's 100 is taken and 65 stays for
  // later.
  EXPECT_FLOAT_EQ(player->amount, 100.0f);
  EXPECT_FLOAT_EQ(team->GetPool(), 65.0f);
}

TEST_F(TeamTest, StartPoints) {
  // With no level and no start points the team still answers, using a fixed position.
  std::optional<StartPoint> fallback = team->ChooseStartPoint();
  ASSERT_TRUE(fallback);
  EXPECT_FLOAT_EQ(fallback->frame.position.x, 1200.0f);
  EXPECT_FLOAT_EQ(fallback->frame.position.y, 1200.0f);
  EXPECT_FLOAT_EQ(fallback->frame.position.z, 100.0f);

  UseFakeLevel();
  COrientation frame;
  frame.position = TVector(5.0f, 6.0f, 7.0f);
  team->AddStartPoint(frame, 0);
  std::optional<StartPoint> free = team->ChooseStartPoint();
  ASSERT_TRUE(free);
  EXPECT_FLOAT_EQ(free->frame.position.y, 6.0f);
  // Only 0.3 away from the start point, which is near enough to block it. The result is then
  // empty: a team with start points of its own does not go back to the fixed position.
  level->occupied.push_back(TVector(5.3f, 6.0f, 7.0f));
  EXPECT_FALSE(team->ChooseStartPoint());
  frame.position = TVector(50.0f, 0.0f, 0.0f);
  team->AddStartPoint(frame, 0);
  std::optional<StartPoint> other = team->ChooseStartPoint();
  ASSERT_TRUE(other);
  EXPECT_FLOAT_EQ(other->frame.position.x, 50.0f);
}

TEST_F(TeamTest, PlayerStartFile) {
  UseFakeLevel();
  // Position takes the last three floats, bytes 36 to 47, so 48 bytes is the least a usable file
  // can hold.
  std::vector<uint8_t> file(48, 0);
  const float position[3] = {11.0f, 22.0f, 33.0f};
  std::memcpy(file.data() + 36, position, sizeof(position));
  dir.Write("data/levels/deck.lvl", "level");
  // The name comes from the level's file name, with its last four characters replaced by
  // _playerstart.bin.
  dir.Write("data/levels/deck_playerstart.bin", std::string(file.begin(), file.end()));
  level->fileName = "data/levels/deck.lvl";
  platform::DebugCapture capture;
  std::optional<StartPoint> start = team->ChooseStartPoint();
  ASSERT_TRUE(start);
  EXPECT_FLOAT_EQ(start->frame.position.y, 22.0f);
  EXPECT_TRUE(capture.Contains("Using player start \"data/levels/deck_playerstart.bin\"\n"));

  dir.Write("data/levels/deck_playerstart.bin", std::string(47, '\0'));
  capture.Clear();
  start = team->ChooseStartPoint();
  ASSERT_TRUE(start);
  EXPECT_FLOAT_EQ(start->frame.position.x, 1200.0f) << "a short start file is not used";

  level->fileName = "a.lv";  // four characters: never a start file
  // Cutting four characters from a.lv would leave nothing, so a file with exactly the resulting
  // name is laid out to show that it is not picked up.
  dir.Write("_playerstart.bin", std::string(file.begin(), file.end()));
  dir.Write("a.lv", "x");
  start = team->ChooseStartPoint();
  ASSERT_TRUE(start);
  EXPECT_FLOAT_EQ(start->frame.position.x, 1200.0f);

  level->fileName = "data/levels/other.lvl";
  dir.Write("data/levels/other.lvl", "level");
  capture.Clear();
  start = team->ChooseStartPoint();
  EXPECT_TRUE(capture.Contains("Error Loading File: 'data/levels/other_playerstart.bin'"));
}

TEST_F(TeamTest, ClearLevelDataKeepsPlayers) {
  team->AddObject(70);
  team->SetKeyObject(0, 90);
  team->AddStartPoint(COrientation(), 0);
  // Objects, key objects and start points belong to the level and go; membership of players
  // outlives a level change.
  team->ClearLevelData();
  EXPECT_TRUE(team->GetObjectIds().empty());
  EXPECT_EQ(team->GetKeyObject(0), kNoObjectId);
  EXPECT_TRUE(team->GetStartPoints().empty());
  EXPECT_EQ(team->GetPlayerIds(), std::vector<uint32_t>{6});
}

}  // namespace
