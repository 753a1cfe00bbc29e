// Game objects, object messages, their routing in the stand-alone mode, the
// factory and lazy destruction.
#include <gtest/gtest.h>

#include <cstring>

#include "WorldFakes.h"
#include "framework/ObjectMessage.h"

using namespace world_test;

namespace {

class WorldObjectTest : public WorldFixture {
 protected:
  // Hands a recorder to the world and returns a borrowed pointer, taken before ownership moves.
  // The empty unique_ptr shows that the world accepted it. With the default argument the world
  // picks the id. The pointer dangles once the world deletes the object.
  RecordingObject* AddRecorder(uint32_t requestedId = kNoObjectId) {
    std::unique_ptr<CGameObject> object = std::make_unique<RecordingObject>();
    auto* raw = static_cast<RecordingObject*>(object.get());
    world->AddObject(object, requestedId);
    EXPECT_FALSE(object);
    return raw;
  }
};

TEST(WorldMessageLayout, HeaderAndStateOffsets) {
  ByteWriter writer = BeginMessage(0x11223344u, 42);
  writer.U8(0xAB);
  const std::vector<uint8_t> bytes = FinishMessage(writer);
  ASSERT_EQ(bytes.size(), 8u);
  // The length 8 counts the 7-byte header and one body byte. Length and target are stored with the
  // lowest byte first.
  const std::vector<uint8_t> expected = {8, 0, 0x44, 0x33, 0x22, 0x11, 42, 0xAB};
  EXPECT_EQ(bytes, expected);
  const ObjectMessage view = ViewOf(bytes);
  EXPECT_EQ(view.Length(), 8);
  EXPECT_EQ(view.Target(), 0x11223344u);
  EXPECT_EQ(view.Type(), 42);
  // The class byte follows the header and four more bytes, 7 + 4 = 11. Creation messages built by
  // hand below pad their bodies with four zeros for this reason.
  EXPECT_EQ(kStateClassOffset, 11u);
}

TEST(WorldMessageLayout, ReceivedBuffersAreBoundedByWhatArrived) {
  ObjectMessage view;
  // Six bytes cannot hold the 7-byte header, although the length field agrees with the size.
  const uint8_t shortBuffer[6] = {6, 0, 1, 0, 0, 0};
  EXPECT_FALSE(ViewObjectMessage(shortBuffer, sizeof(shortBuffer), view));
  const uint8_t lying[8] = {200, 0, 1, 0, 0, 0, 3, 0};  // claims 200 bytes
  EXPECT_FALSE(ViewObjectMessage(lying, sizeof(lying), view));
  // Enough bytes arrived, but a stated length of 3 would end inside the header.
  const uint8_t tooShortLength[8] = {3, 0, 1, 0, 0, 0, 3, 0};
  EXPECT_FALSE(ViewObjectMessage(tooShortLength, sizeof(tooShortLength), view));
  const uint8_t longer[10] = {8, 0, 1, 0, 0, 0, 3, 9, 0xEE, 0xEE};  // trailing bytes ignored
  ASSERT_TRUE(ViewObjectMessage(longer, sizeof(longer), view));
  // The view takes the stated length, not the number of bytes received.
  EXPECT_EQ(view.size, 8u);
}

TEST(WorldObjectFlags, ReplicationSwitches) {
  struct Case {
    bool networked, all, periodic, owner, destroy, local, nonCritical;
    uint32_t flags;
  };
  // Networked gives 0x201 and local alone gives 0x200. The other switches add bits on top: the
  // second row adds 0x22 for its two switches and the last adds 0x10C for its three.
  const Case cases[] = {
      {true, false, false, false, false, false, false, 0x201},
      {true, true, false, false, true, false, false, 0x223},
      {false, false, false, false, false, true, false, 0x200},
      {false, false, false, false, false, false, false, 0x0},
      {true, false, true, true, false, false, true, 0x30D},
  };
  for (const Case& c : cases) {
    RecordingObject object(false, false);
    // Starting from bits that are already set shows that the switches clear as well as set: with
    // every argument false, 0x201 becomes 0.
    object.SetFlags(0x201);
    object.SetReplicationFlags(c.networked, c.all, c.periodic, c.owner, c.destroy, c.local, c.nonCritical);
    EXPECT_EQ(object.GetFlags(), c.flags);
  }
}

TEST_F(WorldObjectTest, AllocMessageReusesTheLargerBuffer) {
  uint8_t* first = world->AllocMessage(52);
  // Zeros let the later checks tell bytes the second call filled from bytes it left alone.
  std::memset(first, 0, 52);
  uint8_t* second = world->AllocMessage(7);
  EXPECT_EQ(first, second);
  EXPECT_EQ(world->GetMessageCapacity(), 52u);
  // Only the seven requested bytes are filled with 0xCD; byte 7 keeps its zero although the buffer
  // is 52 bytes long.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(second[i], 0xCD);
  EXPECT_EQ(second[7], 0);
  // A request above the capacity replaces the buffer, so neither of the earlier pointers may be
  // used from here on.
  world->AllocMessage(100);
  EXPECT_EQ(world->GetMessageCapacity(), 100u);
}

TEST_F(WorldObjectTest, StandaloneSendReachesTheWorldAtOnceWhateverTheDestination) {
  RecordingObject* target = AddRecorder();
  for (int32_t destination : {kSendEverybody, kSendHost, kSendUninitialised, kSendRemotePeers, 5}) {
    platform::DebugCapture capture;
    world->SendMessage(destination, Message(target->GetId(), 40), true, true);
    // Only the uninitialised destination is reported, and as the counts below show, even that
    // message is still delivered.
    EXPECT_EQ(capture.Contains("ignoring send to unitialized network ID"), destination == kSendUninitialised);
  }
  // All five arrive with sender 0, unlike on a host, where local delivery uses -1.
  EXPECT_EQ(target->senders, std::vector<int32_t>(5, 0));
  EXPECT_EQ(target->types, std::vector<uint8_t>(5, 40));
}

TEST_F(WorldObjectTest, MessageBuiltInTheSharedBufferSurvivesAHandlerThatBuildsAnother) {
  RecordingObject* target = AddRecorder();
  uint32_t seenTarget = 0;
  target->onMessage = [&](const ObjectMessage& message) {
    world->AllocMessage(4096);  // frees the buffer the sender built its message in
    // Reading the target after the buffer is gone works only if the world delivers from a copy of
    // its own.
    seenTarget = message.Target();
  };
  uint8_t* buffer = world->AllocMessage(kMessageHeaderSize);
  // The message is written straight into the shared buffer, so the view below borrows from the
  // memory the handler makes the world replace.
  WriteMessageHeader(buffer, kMessageHeaderSize, target->GetId(), 40);
  ObjectMessage view;
  ASSERT_TRUE(ViewObjectMessage(buffer, kMessageHeaderSize, view));
  world->SendMessage(kSendEverybody, view, true, true);
  EXPECT_EQ(seenTarget, target->GetId());
}

TEST_F(WorldObjectTest, MissingTargetIsReportedAndDropped) {
  platform::DebugCapture capture;
  // Nothing is created for the unknown id, because type 40 is neither a state nor a creation
  // message.
  world->HandleMessage(0, ViewOf(Message(999, 40)));
  EXPECT_TRUE(capture.Contains("GameWorld: warning: Object ID 999 Does not Exist to Receive Message!!!\n"));
}

TEST_F(WorldObjectTest, DestroyMessageMarksAndTheNextTickDeletes) {
  RecordingObject* target = AddRecorder();
  const uint32_t id = target->GetId();
  world->SendMessage(kSendEverybody, Message(id, kMessageDestroy), true, true);
  // The object can still be found after the message: it is only marked, so code that holds a
  // pointer during this step does not lose the object under it.
  ASSERT_EQ(world->FindObject(id), target);
  EXPECT_TRUE(target->IsMarkedForDestroy());
  // The world handles the destroy type itself and never passes it to the object.
  EXPECT_TRUE(target->types.empty());
  world->Tick(0.033f);
  EXPECT_EQ(world->FindObject(id), nullptr);
}

TEST_F(WorldObjectTest, MarkedObjectsAreNotUpdatedAgain) {
  RecordingObject* kept = AddRecorder();
  RecordingObject* doomed = AddRecorder();
  // Read the id now, since the tick deletes the object.
  const uint32_t doomedId = doomed->GetId();
  doomed->MarkForDestroy();
  world->Tick(0.033f);
  EXPECT_EQ(kept->updates, 1);
  EXPECT_EQ(world->FindObject(doomedId), nullptr);
}

TEST_F(WorldObjectTest, FactoryMakesTypesOneToSeven) {
  EXPECT_NE(dynamic_cast<CSessionManager*>(CreateGameObject(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<CPlayer*>(CreateGameObject(3).get()), nullptr);
  EXPECT_NE(dynamic_cast<CTeam*>(CreateGameObject(4).get()), nullptr);
  // Types 2, 5, 6 and 7 are valid but make nothing until a factory is registered, while 0, 8 and
  // 255 lie outside the range.
  for (uint32_t type : {0u, 2u, 5u, 6u, 7u, 8u, 255u}) EXPECT_EQ(CreateGameObject(type), nullptr) << type;
  for (uint32_t type : {2u, 5u, 6u, 7u}) {
    EXPECT_TRUE(RegisterGameObjectType(type, [type]() {
      auto object = std::make_unique<RecordingObject>();
      // The reserved word carries the type, which shows below that each number reached its own
      // factory.
      object->SetReservedWord(type);
      return std::unique_ptr<CGameObject>(std::move(object));
    }));
    std::unique_ptr<CGameObject> made = world->CreateObject(type);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetReservedWord(), type);
  }
  // Type 1 is built in and cannot be replaced, and 8 is out of range.
  EXPECT_FALSE(RegisterGameObjectType(1, []() { return std::make_unique<RecordingObject>(); }));
  EXPECT_FALSE(RegisterGameObjectType(8, []() { return std::make_unique<RecordingObject>(); }));
}

TEST_F(WorldObjectTest, StateMessageForAnUnknownIdCreatesTheObject) {
  CPlayer source;
  source.Init("Remote Ray", 0, 9, 800);
  source.SetId(40);
  std::vector<uint8_t> state = source.BuildStateMessage(true);
  ASSERT_EQ(state.size(), kPlayerStateSize);
  // No object 40 exists yet, so the world makes one from the class byte and lets it read the same
  // message as its first state.
  world->HandleMessage(0, ViewOf(state));
  auto* created = dynamic_cast<CPlayer*>(world->FindObject(40));
  ASSERT_NE(created, nullptr);
  EXPECT_STREQ(created->GetPlayerName(), "Remote Ray");

  platform::DebugCapture capture;
  // Class 99 has no factory and byte 2 is the lowest byte of the target id, so this asks for an
  // object 41 that cannot be made.
  state[kStateClassOffset] = 99;
  state[2] = 41;
  world->HandleMessage(0, ViewOf(state));
  EXPECT_EQ(world->FindObject(41), nullptr);
  // Cuts the message to its first 11 bytes, which ends it just before the class byte. The length
  // field is then patched to match, so that the missing class byte is the only thing wrong.
  state.resize(kStateClassOffset);  // no class byte
  state[0] = static_cast<uint8_t>(state.size());
  world->HandleMessage(0, ViewOf(state));
  EXPECT_TRUE(capture.Contains("GameWorld: dropping a state message without its class byte\n"));
}

TEST_F(WorldObjectTest, RefusedCreationIsDeleted) {
  RegisterGameObjectType(kObjectTypeVehicle, []() {
    auto object = std::make_unique<RecordingObject>();
    // The object is made and given the message, and its refusal must keep it from staying in the
    // world under id 77.
    object->accept = false;
    return std::unique_ptr<CGameObject>(std::move(object));
  });
  world->HandleMessage(0, ViewOf(Message(77, kMessageCreate, {0, 0, 0, 0, kObjectTypeVehicle})));
  EXPECT_EQ(world->FindObject(77), nullptr);
}

TEST_F(WorldObjectTest, AcceptedCreationIsRegisteredUnderItsIdAndAdded) {
  RecordingObject* made = nullptr;
  RegisterGameObjectType(kObjectTypeVehicle, [&made]() {
    auto object = std::make_unique<RecordingObject>();
    made = object.get();
    return std::unique_ptr<CGameObject>(std::move(object));
  });
  // A state message creates an unknown object just as a creation message does; the four zeros put
  // the class byte at offset 11.
  world->HandleMessage(0, ViewOf(Message(77, kMessageState, {0, 0, 0, 0, kObjectTypeVehicle})));
  ASSERT_EQ(world->FindObject(77), made);
  // OnAdded is called once, with false because the object came from a message and was not newly
  // added here.
  EXPECT_EQ(made->added, std::vector<bool>{false});
}

TEST_F(WorldObjectTest, ObjectsThatAreNotNetworkedLiveInTheLevel) {
  std::unique_ptr<CGameObject> loose = std::make_unique<RecordingObject>(false, false);
  // The return value is 0 both here and in the successful call below, so a caller must look at
  // whether its pointer was emptied to learn who owns the object.
  EXPECT_EQ(world->AddObject(loose), 0u);
  EXPECT_TRUE(loose) << "without a level the object stays with its creator";
  UseFakeLevel();
  RecordingObject* raw = static_cast<RecordingObject*>(loose.get());
  EXPECT_EQ(world->AddObject(loose), 0u);
  EXPECT_FALSE(loose);
  // The level keeps the object without giving it an id or calling OnAdded.
  EXPECT_EQ(raw->GetId(), kNoObjectId);
  EXPECT_TRUE(raw->added.empty());
  ASSERT_EQ(level->local.size(), 1u);
}

TEST_F(WorldObjectTest, RequestedIdsMoveTheNextId) {
  RecordingObject* a = AddRecorder(20);
  RecordingObject* b = AddRecorder();
  EXPECT_EQ(a->GetId(), 20u);
  // Taking id 20 moves the counter past it, so the next free choice is 21 and cannot collide.
  EXPECT_EQ(b->GetId(), 21u);
  std::unique_ptr<CGameObject> clash = std::make_unique<RecordingObject>();
  platform::DebugCapture capture;
  // A taken id is refused: the first object stays registered and the caller keeps the second.
  EXPECT_EQ(world->AddObject(clash, 20), 0u);
  EXPECT_TRUE(clash);
  EXPECT_EQ(world->FindObject(20), a);
}

TEST_F(WorldObjectTest, OwnerChainWalks) {
  StartGameSession();
  CPlayer* player = Session()->GetLocalPlayer();
  ASSERT_NE(player, nullptr);
  RecordingObject* vehicle = AddRecorder();
  RecordingObject* rider = AddRecorder();
  vehicle->SetOwner(player->GetId());
  // The chain now runs from rider to vehicle to player to team 1. The getters follow owner ids
  // upwards until they meet a player or a team.
  rider->SetOwner(vehicle->GetId());
  EXPECT_EQ(rider->GetOwnerPlayerId(), static_cast<int32_t>(player->GetId()));
  EXPECT_EQ(rider->GetOwningTeamId(), static_cast<int32_t>(Session()->GetTeamId(1)));
  EXPECT_EQ(rider->GetOwnerTeam(), Session()->GetTeam(1));

  RecordingObject* orphan = AddRecorder();
  orphan->SetOwner(12345);
  // Owner 12345 does not exist, so the walk ends without a player and gives -1, or null where a
  // pointer is returned.
  EXPECT_EQ(orphan->GetOwnerPlayerId(), -1);
  EXPECT_EQ(orphan->GetOwningTeamId(), -1);
  EXPECT_EQ(orphan->GetOwnerTeam(), nullptr);

  // No team in the chain: the last object reached takes the team.
  RecordingObject* top = AddRecorder();
  top->SetOwner(54321);
  orphan->SetOwner(top->GetId());
  orphan->SetOwningTeam(Session()->GetTeamId(2));
  // The walk goes from orphan to top and stops there because 54321 is missing, so top receives the
  // team.
  EXPECT_EQ(top->GetOwnerId(), Session()->GetTeamId(2));
  EXPECT_TRUE(top->HasFlags(kObjectDirty));
  // Only the object whose owner changed is marked for replication. The earlier SetOwner calls on
  // orphan did not set the flag either.
  EXPECT_FALSE(orphan->HasFlags(kObjectDirty));

  // With a team in the chain, the link the team owns moves.
  rider->SetOwningTeam(Session()->GetTeamId(3));
  // The player is the link directly below the team, so only its owner changes. Rider and vehicle
  // follow it to team 3 without being touched.
  EXPECT_EQ(player->GetOwnerId(), Session()->GetTeamId(3));
  EXPECT_EQ(vehicle->GetOwnerId(), player->GetId());
}

TEST_F(WorldObjectTest, OwnerChainThatLoopsEnds) {
  RecordingObject* a = AddRecorder();
  RecordingObject* b = AddRecorder();
  // Each object owns the other, so a walk that only looked for a missing owner would never end.
  a->SetOwner(b->GetId());
  b->SetOwner(a->GetId());
  EXPECT_EQ(a->GetOwnerPlayerId(), -1);
  EXPECT_EQ(a->GetOwningTeamId(), -1);
  EXPECT_EQ(a->GetOwnerTeam(), nullptr);
  // No result is checked; the call only has to return despite the loop.
  a->SetOwningTeam(3);
}

}  // namespace
