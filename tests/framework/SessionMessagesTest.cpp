// Received session and player messages are checked against their length: a
// malformed one is dropped with a debug line and changes nothing.
#include <gtest/gtest.h>

#include "WorldFakes.h"

using namespace world_test;

namespace {

// Starts a running session and adds a message line, so a malformed notice that got through would
// become visible text.
class SessionMessagesTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartGameSession();
    CMessageManager::GetCurrent()->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f);
  }
  // The message as built, then cut to `keep` bytes with its length field matching.
  static std::vector<uint8_t> Cut(std::vector<uint8_t> message, size_t keep) {
    message.resize(keep);
    message[0] = static_cast<uint8_t>(keep);
    message[1] = 0;
    return message;
  }
};

struct MalformedCase {
  const char* name;
  std::vector<uint8_t> message;
  // Only part of the expected line; the test searches for it within the captured text.
  const char* debugLine;
};

std::vector<uint8_t> Notice(const std::string& text, bool withNul) {
  ByteWriter writer = BeginMessage(1, kSessionMessageNotice);
  writer.U32(0);
  writer.U8(kNoticeEverybody);
  writer.Bytes(text.data(), text.size());
  if (withNul) writer.U8(0);
  return FinishMessage(writer);
}

// The count is written as given and need not agree with bodyBytes, which lets a message claim more
// entries than it carries.
std::vector<uint8_t> WithCount(uint8_t type, uint32_t count, size_t bodyBytes) {
  ByteWriter writer = BeginMessage(1, type);
  writer.U32(count);
  writer.Zeros(bodyBytes);
  return FinishMessage(writer);
}

TEST_F(SessionMessagesTest, MalformedMessagesAreDropped) {
  ByteWriter join = BeginMessage(1, kSessionMessageJoinRequest);
  join.U32(1);
  join.U32(0);
  join.FixedString("Sneaky", 32);
  // The header takes 7 bytes. The notice cut to 12 keeps its target and kind but no text. A full
  // player id message has 7 + 4 = 11 bytes and is cut to 9; the team switch has 7 + 4 + 5 = 16 and
  // is cut to 15. The huge radar count would overflow 32 bits once multiplied by an entry size.
  const std::vector<MalformedCase> cases = {
      {"notice without its NUL", Notice("no end", false), "Dropping notice without its terminating NUL"},
      {"notice without text", Cut(Notice("x", true), 12), "Dropping message type 12"},
      {"join request cut short", FinishMessage(join), "Dropping message type 14"},
      {"player id cut short", Cut(WithCount(kSessionMessagePlayerId, 99, 0), 9), "Dropping message type 15"},
      {"radar view with more entries than bytes", WithCount(kSessionMessageRadarView, 1000, 12),
       "Dropping radar view of 1000 entries"},
      {"radar view with a huge count", WithCount(kSessionMessageRadarView, 0xFFFFFFFFu, 6), "Dropping radar view"},
      {"game info longer than the message", WithCount(kSessionMessageGameInfo, 50, 10), "Dropping GameInfo of 50"},
      {"end game cut short", Cut(WithCount(kSessionMessageEndGame, 0, 12), 15), "Dropping message type 22"},
      {"team switch cut short", Cut(WithCount(kSessionMessageTeamSwitch, 6, 5), 15), "Dropping message type 24"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a line printed by an earlier case cannot satisfy a later
    // one.
    platform::DebugCapture capture;
    const size_t objects = world->GetObjectCount();
    world->HandleMessage(0, ViewOf(c.message));
    EXPECT_TRUE(capture.Contains(c.debugLine)) << capture.Text();
    EXPECT_EQ(world->GetObjectCount(), objects);
    EXPECT_EQ(Session()->GetState(), kSessionRunning);
    // The id stays 6, although one of the messages tried to announce 99.
    EXPECT_EQ(Session()->GetLocalPlayerId(), 6u);
    EXPECT_TRUE(CMessageManager::GetCurrent()->GetVisibleLines(0).empty());
  }
  EXPECT_EQ(radar->blips.size(), 0u);
}

TEST_F(SessionMessagesTest, MalformedPlayerMessagesAreDropped) {
  CPlayer* player = Session()->GetLocalPlayer();
  // Sizes are whole message lengths, header included: 51 means a 44-byte body.
  const std::vector<std::pair<uint8_t, size_t>> cases = {
      {kPlayerMessageAvatarResult, 8}, {kMessageState, 51},          {kPlayerMessageView, 22},
      {kPlayerMessageAvatarRequest, 14}, {kPlayerMessageNewAvatar, 10}, {kPlayerMessageSwitchAvatar, 10},
      {kPlayerMessageDestroyAvatar, 10},
  };
  for (const auto& [type, size] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    // The filler is the nonzero byte 0x41, so a partly applied message would alter the name or the
    // avatar list checked below.
    std::vector<uint8_t> message = Message(player->GetId(), type, std::vector<uint8_t>(size - 7, 0x41));
    platform::DebugCapture capture;
    EXPECT_FALSE(player->HandleMessage(0, ViewOf(message)));
    EXPECT_TRUE(capture.Contains("CPlayer: Dropping message type"));
  }
  EXPECT_STREQ(player->GetPlayerName(), "Average Joe");
  EXPECT_TRUE(player->GetAvatarIds().empty());
}

TEST_F(SessionMessagesTest, WellFormedTextIsCopiedBounded) {
  // A join name without a NUL in its field is cut to 31 characters.
  world->StartSession(kNetworkStandalone);
  Session()->BeginSession(2, 4, true, false, false, nullptr, nullptr, false, false);
  ByteWriter join = BeginMessage(1, kSessionMessageJoinRequest);
  join.U32(1);
  join.U32(0);
  join.Bytes(std::string(32, 'N').data(), 32);
  // Fills the next field without a NUL as well, so a name read past its own 32 bytes would pick up
  // P characters.
  join.Bytes(std::string(32, 'P').data(), 32);
  world->HandleMessage(0, ViewOf(FinishMessage(join)));
  CPlayer* player = Session()->GetLocalPlayer();
  ASSERT_NE(player, nullptr);
  // The 32-byte field leaves room for 31 characters and the terminator.
  EXPECT_EQ(std::string(player->GetPlayerName()), std::string(31, 'N'));
}

TEST_F(SessionMessagesTest, ResultMessagesAreNotActedOn) {
  std::vector<uint8_t> result = Message(1, kSessionMessageJoinResult, {0, 0});
  EXPECT_FALSE(Session()->HandleMessage(0, ViewOf(result)));
  // An unknown type is declined in the same way, by returning false.
  EXPECT_FALSE(Session()->HandleMessage(0, ViewOf(Message(1, 99))));
}

TEST_F(SessionMessagesTest, RadarViewWithoutClientIsReported) {
  // The new session is never begun, so it has no radar client.
  world->StartSession(kNetworkStandalone);
  platform::DebugCapture capture;
  // One entry with 6 bytes is well formed, so the message passes the length check and reaches the
  // client lookup.
  world->HandleMessage(0, ViewOf(WithCount(kSessionMessageRadarView, 1, 6)));
  EXPECT_TRUE(capture.Contains("CSessionManager: No Radar Client!\n"));
}

}  // namespace
