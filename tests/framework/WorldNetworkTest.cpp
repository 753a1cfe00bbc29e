// The host and client paths, driven through in-process fake connections.
#include <gtest/gtest.h>

#include "WorldFakes.h"

using namespace world_test;

namespace {

// The target is object 1, the id these tests use for the session manager. The field order team,
// number, name, password is what the host reads back, and both strings take a fixed 32 bytes
// however short they are.
std::vector<uint8_t> JoinRequest(const char* name, uint32_t team, const char* password = "") {
  ByteWriter writer = BeginMessage(1, kSessionMessageJoinRequest);
  writer.U32(team);
  writer.U32(8000);
  writer.FixedString(name, 32);
  writer.FixedString(password, 32);
  return FinishMessage(writer);
}

std::vector<uint8_t> Types(const std::vector<SentMessage>& sent) {
  std::vector<uint8_t> types;
  for (const SentMessage& m : sent) types.push_back(m.Type());
  return types;
}

class WorldHostTest : public WorldFixture {
 protected:
  // Leaves a running host with four teams and its own player. The fake host exists only after
  // StartSession, hence the check there. The sent list is cleared last so that each test sees only
  // the traffic it causes.
  void SetUp() override {
    WorldFixture::SetUp();
    world->StartSession(kNetworkHost);
    ASSERT_EQ(world->GetNetworkMode(), kNetworkHost);
    ASSERT_NE(host, nullptr);
    Session()->BeginSession(4, 4, true, false, false, "Cruise", nullptr, false, false);
    SendPlayerJoin("Host Hana", 0, 1);  // the host's own player
    ASSERT_NE(Session()->GetLocalPlayer(), nullptr);
    host->sent.clear();
  }
  CPlayer* JoinRemote(int32_t networkId, const char* name) {
    // The request is handled before HandleMessage returns, so the newcomer's id is already the
    // last one in the list. If the join were refused, the last id would belong to an earlier
    // player, so tests that depend on it check the name's effects or the network id.
    world->HandleMessage(networkId, ViewOf(JoinRequest(name, 2)));
    return dynamic_cast<CPlayer*>(world->FindObject(Session()->GetPlayerIds().back()));
  }
};

TEST_F(WorldHostTest, HostsOwnPlayerIsLocal) {
  CPlayer* local = Session()->GetLocalPlayer();
  EXPECT_EQ(local->GetNetworkId(), kHostLocalNetworkId);
  EXPECT_EQ(Session()->CountRemotePlayers(), 0u);
}

TEST_F(WorldHostTest, RemoteJoinGetsTheWorldThenItsIdThenTheState) {
  CPlayer* remote = JoinRemote(7, "Remote Rita");
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->GetNetworkId(), 7u);
  EXPECT_EQ(Session()->CountRemotePlayers(), 1u);
  const std::vector<SentMessage> toPeer = host->SentTo(7);
  // Four teams and the host's player (sorted by id), the new player's own creation, its id and the
  // running state.
  const std::vector<uint8_t> expected = {kMessageState,  kMessageState,           kMessageState,
                                         kMessageState,  kMessageState,           kMessageCreate,
                                         kSessionMessagePlayerId, kSessionMessageStart};
  EXPECT_EQ(Types(toPeer), expected);
  // The bound i + 1 < 5 compares the first five messages pairwise and leaves out the three that
  // follow, which have other targets and a fixed order.
  for (size_t i = 0; i + 1 < 5; ++i) EXPECT_LT(toPeer[i].Target(), toPeer[i + 1].Target());
  // The connection is told about the peer exactly once.
  EXPECT_EQ(host->joined, std::vector<int32_t>{7});
  // Its creation is announced to every remote peer as type 2.
  bool announced = false;
  for (const SentMessage& m : host->sent) announced |= m.Type() == kMessageCreate && m.Target() == remote->GetId();
  EXPECT_TRUE(announced);
}

TEST_F(WorldHostTest, SendToEverybodySkipsTheLocalAndDisconnectedPlayers) {
  JoinRemote(7, "Remote Rita");
  CPlayer* ray = JoinRemote(8, "Remote Ray");
  // A disconnected player keeps its object and its network id, so the send loop has to skip it by
  // its state.
  ray->Disconnect();
  host->sent.clear();
  RecordingObject* target = new RecordingObject();
  std::unique_ptr<CGameObject> own(target);
  world->AddObject(own);
  // Adding a networked object announces it to the peers, so the list is cleared again before the
  // sends under test.
  host->sent.clear();
  world->SendMessage(kSendEverybody, Message(target->GetId(), 40), true, false);
  ASSERT_EQ(host->sent.size(), 1u);
  EXPECT_EQ(host->sent[0].networkId, 7);
  EXPECT_FALSE(host->sent[0].critical);
  EXPECT_EQ(target->senders, std::vector<int32_t>{-1}) << "delivered locally with sender -1";
  world->SendMessage(kSendRemotePeers, Message(target->GetId(), 40), true, true);
  // The count is still 1: sending to the remote peers leaves out the host's own world.
  EXPECT_EQ(target->senders.size(), 1u);
  world->SendMessage(kSendHost, Message(target->GetId(), 41), true, true);
  // On the host itself, a message for the host is delivered locally instead of going over the
  // connection.
  EXPECT_EQ(target->types.back(), 41);
  world->SendMessage(12, Message(target->GetId(), 42), false, true);
  // A destination that is not one of the named constants is taken as a network id and passed on,
  // even though no player 12 has joined.
  EXPECT_EQ(host->sent.back().networkId, 12);
}

TEST_F(WorldHostTest, DestroyAnnouncementAndDirtyReplication) {
  JoinRemote(7, "Remote Rita");
  CTeam* team = Session()->GetTeam(2);
  host->sent.clear();
  team->SetFlag(kObjectDirty, true);
  // Two ticks of 0.3 seconds bracket the replication interval: it has not passed at 0.3 but has by
  // 0.6. The dirty flag must survive the first tick, or the change would never be sent.
  world->Tick(0.3f);
  EXPECT_TRUE(host->sent.empty()) << "the replication interval has not passed";
  world->Tick(0.3f);
  EXPECT_FALSE(team->HasFlags(kObjectDirty));
  std::vector<SentMessage> toPeer = host->SentTo(7);
  ASSERT_FALSE(toPeer.empty());
  EXPECT_EQ(toPeer.back().Target(), team->GetId());
  EXPECT_EQ(toPeer.back().Type(), kMessageState);

  host->sent.clear();
  // The id is saved because the next tick deletes the team and leaves the pointer dangling.
  const uint32_t teamId = team->GetId();
  team->MarkForDestroy();
  platform::DebugCapture capture;
  world->Tick(0.033f);
  EXPECT_EQ(world->FindObject(teamId), nullptr);
  toPeer = host->SentTo(7);
  ASSERT_FALSE(toPeer.empty());
  EXPECT_EQ(toPeer.back().Type(), kMessageDestroy);
  // A destroy message has no body; the target id in the header says everything.
  EXPECT_EQ(toPeer.back().bytes.size(), kMessageHeaderSize);
  EXPECT_TRUE(capture.Contains("GameWorld: Destroy Message Sent for Object ID="));
}

TEST_F(WorldHostTest, NoticeFromAPeerIsRoutedOnWithItsSender) {
  JoinRemote(7, "Remote Rita");
  CPlayer* ray = JoinRemote(8, "Remote Ray");
  host->sent.clear();
  ByteWriter writer = BeginMessage(1, kSessionMessageNotice);
  writer.U32(ray->GetId());
  writer.U8(kNoticePlayer);
  writer.CString("psst\n");
  world->HandleMessage(7, ViewOf(FinishMessage(writer)));
  const std::vector<SentMessage> toRay = host->SentTo(8);
  ASSERT_EQ(toRay.size(), 1u);
  uint32_t from = 0;
  // Offset 7 is the first body field. It held Ray's object id on the way in, and the host replaces
  // it with the sender's network id 7, so the receiver learns who wrote.
  std::memcpy(&from, toRay[0].bytes.data() + 7, 4);
  EXPECT_EQ(from, 7u);
}

TEST_F(WorldHostTest, EndingFinishesThePeersFirst) {
  JoinRemote(7, "Remote Rita");
  host->sent.clear();
  world->HandleMessage(-1, ViewOf(Message(1, kSessionMessageEnding)));
  EXPECT_EQ(Session()->GetState(), kSessionEnding);
  // Each peer is sent the ending notice and is then finished individually, while the session
  // already reports the ending state.
  EXPECT_EQ(host->finished, std::vector<int32_t>{7});
  EXPECT_EQ(Types(host->SentTo(7)), std::vector<uint8_t>{kSessionMessageEnding});
}

TEST_F(WorldHostTest, PlayerDisconnectFromTheConnection) {
  CPlayer* rita = JoinRemote(7, "Remote Rita");
  world->OnNetworkEvent(NetworkEvent{0, 7});
  // The event only marks the player. Its object is still there to be asked, but it no longer
  // counts as a remote player.
  EXPECT_TRUE(rita->IsDisconnected());
  EXPECT_EQ(Session()->CountRemotePlayers(), 0u);
}

class WorldClientTest : public WorldFixture {
 protected:
  // Starting in client mode makes the world call the client factory, so the pointer is set from
  // here on.
  void SetUp() override {
    WorldFixture::SetUp();
    world->StartSession(kNetworkClient);
    ASSERT_NE(client, nullptr);
  }
};

TEST_F(WorldClientTest, LocalCreationIsRefusedAndLeftToTheCaller) {
  std::unique_ptr<CGameObject> object = std::make_unique<RecordingObject>();
  platform::DebugCapture capture;
  // AddObject takes the pointer by reference and empties it only on success. The id 0 means no
  // registration, and the caller still owns the object and may try again, as happens below.
  EXPECT_EQ(world->AddObject(object), 0u);
  ASSERT_TRUE(object);
  EXPECT_TRUE(capture.Contains("GameWorld: Ignoring New Object Creation\n"));
  object->SetFlag(kObjectNotifyServer, true);
  // The flag makes the world notify the server, but the local object is refused all the same: on a
  // client, ids come from the host.
  EXPECT_EQ(world->AddObject(object), 0u);
  EXPECT_TRUE(capture.Contains("GameWorld: Notifying Server of New Object\n"));
}

TEST_F(WorldClientTest, JoinGoesToTheServerAndTheAnswersBuildTheSession) {
  SendPlayerJoin("Client Cleo", 8000, 1);
  ASSERT_EQ(client->sent.size(), 1u);
  EXPECT_EQ(client->sent[0].Type(), kSessionMessageJoinRequest);
  EXPECT_EQ(client->sent[0].bytes.size(), kJoinRequestSize);

  // What the host sends back: a team, the new player, its id and the running state.
  CTeam team;
  // The ids are set by hand here because the host would have chosen them.
  team.SetId(3);
  world->HandleMessage(-1, ViewOf(team.BuildStateMessage(true)));
  CPlayer remoteCopy;
  remoteCopy.Init("Client Cleo", 3, 5, 8000);
  remoteCopy.SetId(6);
  std::vector<uint8_t> created = remoteCopy.BuildStateMessage(true);
  // Byte 6 is the message type. A creation has the same layout as a full state, so changing that
  // byte is enough to turn one into the other.
  created[6] = kMessageCreate;
  world->HandleMessage(-1, ViewOf(created));
  ByteWriter writer = BeginMessage(1, kSessionMessagePlayerId);
  // Names object 6 as this client's own player. It follows the creation message because the id has
  // to refer to a player that already exists.
  writer.U32(6);
  world->HandleMessage(-1, ViewOf(FinishMessage(writer)));
  world->HandleMessage(-1, ViewOf(Message(1, kSessionMessageStart)));

  CPlayer* local = Session()->GetLocalPlayer();
  ASSERT_NE(local, nullptr);
  EXPECT_STREQ(local->GetPlayerName(), "Client Cleo");
  EXPECT_EQ(Session()->GetState(), kSessionRunning);
  EXPECT_TRUE(Session()->IsTeamId(3));
  EXPECT_EQ(world->FindObject(3)->GetId(), 3u);

  client->sent.clear();
  UseFakeLevel();
  // Five ticks of 0.05 seconds cover a quarter of a second, in which at least two view messages
  // are due.
  for (int i = 0; i < 5; ++i) world->Tick(0.05f);
  size_t views = 0;
  // The comparison adds 1 or 0. Only unreliable view messages count, since a newer view replaces a
  // lost one.
  for (const SentMessage& m : client->sent) views += m.Type() == kPlayerMessageView && !m.reliable;
  EXPECT_GE(views, 2u);
}

TEST_F(WorldClientTest, NoticesGoToTheHost) {
  Session()->SendNotice(0, kNoticeEverybody, "hello\n");
  // The client does not deliver the notice itself; routing it to other players is left to the
  // host.
  ASSERT_EQ(client->sent.size(), 1u);
  EXPECT_EQ(client->sent[0].Type(), kSessionMessageNotice);
}

TEST_F(WorldClientTest, SwitchingModesClosesTheConnection) {
  world->SetNetworkMode(kNetworkHost);
  // Changing the mode drops the old connection and makes the new one, so the fixture's client
  // pointer must not be used after this.
  EXPECT_EQ(world->GetNetClient(), nullptr);
  EXPECT_NE(world->GetNetHost(), nullptr);
  // An unknown mode is ignored and the host connection stays as it was.
  world->SetNetworkMode(3);
  EXPECT_EQ(world->GetNetworkMode(), kNetworkHost);
  world->SetNetworkMode(kNetworkStandalone);
  EXPECT_EQ(world->GetNetHost(), nullptr);
}

}  // namespace
