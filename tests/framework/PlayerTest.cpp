// Players: avatars, state messages, the radar keys, disconnection and the
// host's update pacing.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFakes.h"
#include "framework/VirtualKeys.h"

using namespace world_test;

namespace {

class PlayerTest : public WorldFixture {
 protected:
  // The session has to be running before the player can be fetched. The pointer is borrowed and
  // goes stale once the world removes the player, so tests that destroy the player look it up by
  // id afterwards.
  void SetUp() override {
    WorldFixture::SetUp();
    StartGameSession();
    player = Session()->GetLocalPlayer();
    ASSERT_NE(player, nullptr);
  }
  // Builds a message addressed to the player with one 32-bit value and sends it through the world,
  // so the tests cover the dispatch as well. Its effect is checked right after the call, without a
  // tick.
  void Send(uint8_t type, uint32_t value) {
    ByteWriter writer = BeginMessage(player->GetId(), type);
    writer.U32(value);
    world->SendMessage(0, FinishMessage(writer), true, true);
  }
  CPlayer* player = nullptr;
};

// The index wraps in both directions: 2 goes on to 0, and 0 goes back to 2. The added and removed
// counts are running totals, so both stand at 3 when the list is empty.
TEST_F(PlayerTest, AvatarsCycleBothWays) {
  for (uint32_t id : {50u, 51u, 52u}) player->AddAvatarId(id);
  EXPECT_EQ(player->GetCurrentAvatarIndex(), 0);
  std::vector<int32_t> forward;
  for (int i = 0; i < 3; ++i) {
    player->NextAvatar();
    forward.push_back(player->GetCurrentAvatarIndex());
  }
  EXPECT_EQ(forward, (std::vector<int32_t>{1, 2, 0}));
  std::vector<int32_t> backward;
  for (int i = 0; i < 3; ++i) {
    player->PreviousAvatar();
    backward.push_back(player->GetCurrentAvatarIndex());
  }
  EXPECT_EQ(backward, (std::vector<int32_t>{2, 1, 0}));
  // The index is 0 with 50 and 51 left, so one step back wraps to 1. Removing 51 would leave 1
  // outside the list, and it drops to 0. An empty list gives -1, where stepping does nothing and
  // the avatar id reads 0.
  player->RemoveAvatar(52);
  player->PreviousAvatar();
  EXPECT_EQ(player->GetCurrentAvatarIndex(), 1);
  player->RemoveAvatar(51);
  EXPECT_EQ(player->GetCurrentAvatarIndex(), 0) << "kept inside the list";
  player->RemoveAvatar(50);
  EXPECT_EQ(player->GetCurrentAvatarIndex(), -1);
  player->NextAvatar();
  player->PreviousAvatar();
  EXPECT_EQ(player->GetAvatarId(), 0u);
  EXPECT_EQ(player->GetAvatarsAdded(), 3u);
  EXPECT_EQ(player->GetAvatarsRemoved(), 3u);
}

// Id 60 is listed although the test adds no object for it. The repeat is only logged, so
// RemoveAvatar never has to deal with duplicates.
TEST_F(PlayerTest, AvatarAnnouncedTwiceIsListedOnce) {
  platform::DebugCapture capture;
  Send(kPlayerMessageNewAvatar, 60);
  Send(kPlayerMessageNewAvatar, 60);
  EXPECT_EQ(player->GetAvatarIds(), std::vector<uint32_t>{60});
  EXPECT_TRUE(capture.Contains("CPlayer: Player 6 Already Controls Object 60\n"));
}

// At most one of the player's avatars carries the flag: switching takes it from the old one and
// gives it to the new one. Removing an avatar from the list clears the flag as well, though the
// object itself stays in the world.
TEST_F(PlayerTest, SwitchAvatarMovesTheControlledFlag) {
  RecordingObject* a = new RecordingObject();
  RecordingObject* b = new RecordingObject();
  std::unique_ptr<CGameObject> ownA(a), ownB(b);
  world->AddObject(ownA);
  world->AddObject(ownB);
  player->AddAvatarId(a->GetId());
  player->AddAvatarId(b->GetId());
  Send(kPlayerMessageSwitchAvatar, b->GetId());
  EXPECT_FALSE(a->HasFlags(kObjectControlled));
  EXPECT_TRUE(b->HasFlags(kObjectControlled));
  player->RemoveAvatar(b->GetId());
  EXPECT_FALSE(b->HasFlags(kObjectControlled));
}

// Three requests cover the three outcomes: no object with id 500, an object with another owner,
// and one of the player's own. The first two are logged and change nothing, and only the last
// marks its object.
TEST_F(PlayerTest, DestroyAvatarChecksTheOwner) {
  RecordingObject* mine = new RecordingObject();
  RecordingObject* theirs = new RecordingObject();
  std::unique_ptr<CGameObject> ownMine(mine), ownTheirs(theirs);
  world->AddObject(ownMine);
  world->AddObject(ownTheirs);
  mine->SetOwner(player->GetId());
  theirs->SetOwner(99);
  platform::DebugCapture capture;
  Send(kPlayerMessageDestroyAvatar, 500);
  Send(kPlayerMessageDestroyAvatar, theirs->GetId());
  Send(kPlayerMessageDestroyAvatar, mine->GetId());
  EXPECT_TRUE(capture.Contains("CPlayer: Warning - Avatar 500 does not exist to destroy by player 6!\n"));
  EXPECT_TRUE(capture.Contains("is not controlled by player 6 to destroy!\n"));
  EXPECT_FALSE(theirs->IsMarkedForDestroy());
  EXPECT_TRUE(mine->IsMarkedForDestroy());
}

// Init adds 0x220 to the 0x403 set at construction, which makes 0x623. The rate of 8000 becomes a
// budget of 500, a sixteenth of it.
TEST_F(PlayerTest, FlagsAtConstructionAndAfterInit) {
  CPlayer fresh;
  EXPECT_EQ(fresh.GetFlags(), 0x403u);
  EXPECT_EQ(fresh.GetOwnerId(), kNoObjectId);
  fresh.Init("Flag Fred", 3, 0, 8000);
  EXPECT_EQ(fresh.GetFlags(), 0x623u);
  EXPECT_FLOAT_EQ(fresh.GetRateBudget(), 500.0f);
  EXPECT_EQ(Session()->GetFlags(), 0x601u);
  // The dirty bit is masked out, so the comparison doesn't depend on whether the team has a change
  // pending.
  EXPECT_EQ(Session()->GetTeam(0)->GetFlags() & ~kObjectDirty, 0x623u);
}

// The message alone must be enough to fill in a player that was never initialized, here with its
// name and owner. Byte 6 holds the message type, and the class byte tells what kind of object the
// state belongs to.
TEST_F(PlayerTest, StateMessageRoundTrip) {
  const std::vector<uint8_t> state = player->BuildStateMessage(true);
  ASSERT_EQ(state.size(), kPlayerStateSize);
  EXPECT_EQ(state[6], kMessageState);
  EXPECT_EQ(state[kStateClassOffset], kObjectTypePlayer);
  CPlayer copy;
  EXPECT_TRUE(copy.HandleMessage(0, ViewOf(state)));
  EXPECT_STREQ(copy.GetPlayerName(), "Average Joe");
  EXPECT_EQ(copy.GetOwnerId(), player->GetOwnerId());
}

TEST_F(PlayerTest, LongNamesAreCutToThirtyOneCharacters) {
  CPlayer named;
  named.Init("A name that is far longer than the thirty-one characters", 3, 0, 0);
  EXPECT_EQ(std::strlen(named.GetPlayerName()), 31u);
  std::vector<uint8_t> state = named.BuildStateMessage(true);
  // Overwrites the whole 32-byte name field that starts at byte 20. The receiver can't count on a
  // terminator from the sender and must stop at 31 characters itself, leaving room for its own.
  std::memset(state.data() + 20, 'x', 32);  // no NUL in the field
  CPlayer copy;
  ASSERT_TRUE(copy.HandleMessage(0, ViewOf(state)));
  EXPECT_EQ(std::string(copy.GetPlayerName()), std::string(31, 'x'));
}

// The keys are polled while held, so each tick moves the range a little: subtract widens it up to
// 1000 and add narrows it down to 10. 100 and 200 ticks are enough to reach the limits and then
// keep pushing against them.
TEST_F(PlayerTest, RadarKeysClampTheRange) {
  ASSERT_NE(radar, nullptr);
  input->keysDown.insert(vk::kSubtract);
  for (int i = 0; i < 100; ++i) world->Tick(0.033f);
  EXPECT_FLOAT_EQ(radar->range, 1000.0f);
  // Replaces the whole set, so subtract is released at the same moment.
  input->keysDown = {vk::kAdd};
  for (int i = 0; i < 200; ++i) world->Tick(0.033f);
  EXPECT_FLOAT_EQ(radar->range, 10.0f);
  InputEvent toggle{kInputToggleRadar, 0, 0, 1, 0};
  player->HandleInput(toggle);
  EXPECT_FALSE(radar->shown);
}

TEST_F(PlayerTest, DisconnectedPlayerIsDestroyedAfterThirtySeconds) {
  player->Disconnect();
  EXPECT_EQ(player->GetNetworkId(), kDisconnectedNetworkId);
  // 300 ticks of 0.1 s are 30 s, at which point the player must still be there. The two further
  // ticks leave time to pass the limit and for the world to remove the object. The session's and
  // the team's lists have to drop the id too.
  for (int i = 0; i < 300; ++i) world->Tick(0.1f);
  ASSERT_NE(world->FindObject(6), nullptr);
  world->Tick(0.1f);
  world->Tick(0.1f);
  EXPECT_EQ(world->FindObject(6), nullptr);
  EXPECT_TRUE(Session()->GetPlayerIds().empty());
  EXPECT_TRUE(Session()->GetTeam(1)->GetPlayerIds().empty());
}

TEST_F(PlayerTest, AvatarRequestWithoutActorsAnswersStartsFull) {
  CMessageManager::GetCurrent()->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f);
  platform::DebugCapture capture;
  player->RequestAvatar(0, 6);
  EXPECT_TRUE(capture.Contains("CPlayer: Could Not Create Avatar (start position unavailable)...\n"));
  EXPECT_TRUE(capture.Contains("CPlayer: Warning... Start positions full!\n"));
  // A failed request must not stay pending.
  EXPECT_FALSE(player->IsAvatarRequested());
  EXPECT_EQ(CMessageManager::GetCurrent()->GetVisibleLines(0),
            std::vector<std::string>{"Waiting for avatar spawn location to clear..."});
  // Emptied so that the next check sees only what the request with the unknown type 9 logs.
  capture.Clear();
  player->RequestAvatar(0, 9);
  EXPECT_TRUE(capture.Contains("CPlayer: Error - unrecognized avatar type in CreateAvatar."));
}

// An actor body that the framework can place and ask about.
class FakeCreature : public CGameObject, public ActorBody {
 public:
  FakeCreature() {
    SetReplicationFlags(true, true, true, false, true, false, false);
    SetFlag(kObjectWorldRegistered, true);
  }
  // Keeps the request's parameter and the chosen start position, so that the tests can tell both
  // reached the new avatar.
  void InitAvatar(uint32_t parameter, const StartPoint& start) override {
    initParameter = parameter;
    position = start.frame.position;
  }
  bool GetBoxCentre(TVector& out) const override {
    out = position;
    return true;
  }
  bool GetDamage(float& d, float& m) const override {
    d = damage;
    m = 100.0f;
    return true;
  }
  std::vector<uint8_t> BuildAvatarUpdateMessage() override { return Message(GetId(), 30, {1, 2, 3}); }
  std::vector<uint8_t> BuildControlMessage() override { return Message(GetId(), 31); }
  void DestroyAvatar() override { MarkForDestroy(); }
  // The fifth payload byte is 6, the same number the tests pass to RequestAvatar for a creature.
  std::vector<uint8_t> BuildStateMessage(bool) override { return Message(GetId(), kMessageState, {0, 0, 0, 0, 6}); }

  uint32_t initParameter = 0;
  TVector position;
  float damage = 0.0f;
};

// Starting a game sends the local player's avatar request: a creature with
// parameter 0, answered in the stand-alone session before the call returns.
TEST_F(PlayerTest, SendAvatarRequestAsksForACreature) {
  // The type has to be registered before the request, because the avatar is made through this
  // factory.
  RegisterGameObjectType(kObjectTypeCreature, []() { return std::make_unique<FakeCreature>(); });
  Session()->GetLocalPlayer()->SendAvatarRequest();
  ASSERT_EQ(player->GetAvatarIds().size(), 1u);
  auto* creature = dynamic_cast<FakeCreature*>(player->GetAvatar());
  ASSERT_NE(creature, nullptr);
  EXPECT_EQ(creature->initParameter, 0u);
  EXPECT_FALSE(player->IsAvatarRequested());
}

// With no start position set up by the test, the creature is placed at the fallback. It then
// belongs to the player, is listed in the player's team and yields one view sphere of radius 200.
TEST_F(PlayerTest, AvatarRequestMakesACreatureAtTheFallbackStart) {
  RegisterGameObjectType(kObjectTypeCreature, []() { return std::make_unique<FakeCreature>(); });
  player->RequestAvatar(42, 6);
  ASSERT_EQ(player->GetAvatarIds().size(), 1u);
  auto* creature = dynamic_cast<FakeCreature*>(player->GetAvatar());
  ASSERT_NE(creature, nullptr);
  EXPECT_EQ(creature->initParameter, 42u);
  EXPECT_EQ(creature->GetOwnerId(), player->GetId());
  EXPECT_FLOAT_EQ(creature->position.x, 1200.0f);
  EXPECT_FLOAT_EQ(creature->position.z, 100.0f);
  EXPECT_EQ(Session()->GetTeam(1)->GetObjectIds(), std::vector<uint32_t>{creature->GetId()});
  EXPECT_FALSE(player->IsAvatarRequested());
  std::vector<ViewSphere> spheres;
  player->AddAvatarViewSphere(spheres);
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_FLOAT_EQ(spheres[0].radius, 200.0f);

  // Destroying the player takes its avatar along and resets the avatar's owner to 0. Both objects
  // are only marked here and no tick follows, so the pointers can still be read.
  player->DestroyPlayer();
  EXPECT_TRUE(creature->IsMarkedForDestroy());
  EXPECT_EQ(creature->GetOwnerId(), 0u);
  EXPECT_TRUE(player->IsMarkedForDestroy());
}

// The host's pacing: a player that asked for a rate of 0 still gets a finite interval.
class PlayerHostTest : public WorldFixture {};

TEST_F(PlayerHostTest, UpdateCycleWithAZeroRate) {
  world->StartSession(kNetworkHost);
  Session()->BeginSession(2, 4, true, false, false, nullptr, nullptr, false, false);
  RegisterGameObjectType(kObjectTypeCreature, []() { return std::make_unique<FakeCreature>(); });
  std::unique_ptr<CGameObject> creature = world->CreateObject(kObjectTypeCreature);
  world->AddObject(creature);
  // A join request from network id 7, addressed to the session's object id 1. The fields must be
  // written in this order, with both strings padded to 32 bytes.
  world->HandleMessage(7, ViewOf([] {
    ByteWriter writer = BeginMessage(1, kSessionMessageJoinRequest);
    writer.U32(1);
    writer.U32(0);  // update rate 0
    writer.FixedString("Remote Rita", 32);
    writer.FixedString("", 32);
    return FinishMessage(writer);
  }()));
  auto* remote = dynamic_cast<CPlayer*>(world->FindObject(Session()->GetPlayerIds().back()));
  ASSERT_NE(remote, nullptr);
  // A budget of 0 would make an interval computed by dividing by it infinite, and the player would
  // never get an update.
  EXPECT_FLOAT_EQ(remote->GetRateBudget(), 0.0f);
  host->sent.clear();
  for (int i = 0; i < 5; ++i) world->Tick(0.1f);
  // Until the player reports ready, nothing but reliable messages may go to it.
  for (const SentMessage& m : host->SentTo(7)) EXPECT_NE(m.reliable, false) << "no updates before it is ready";
  const std::vector<uint8_t> ready = Message(remote->GetId(), kPlayerMessageReady);
  world->HandleMessage(7, ViewOf(ready));
  EXPECT_EQ(host->unused, std::vector<int32_t>{7});
  host->sent.clear();
  for (int i = 0; i < 40; ++i) world->Tick(0.1f);
  size_t updates = 0;
  // Counts the unreliable messages for object 4 over 4 s of ticks. At least one has to arrive, so
  // the interval must be finite in practice and not just by its value.
  for (const SentMessage& m : host->SentTo(7)) updates += !m.reliable && m.Target() == 4;
  EXPECT_GT(updates, 0u);
  EXPECT_TRUE(std::isfinite(remote->GetUpdateInterval()));
  EXPECT_GE(remote->GetUpdateInterval(), 0.1f);
}

}  // namespace
