// The stand-alone session as the game starts it, and the session's rules.
#include <gtest/gtest.h>

#include "WorldFakes.h"

using namespace world_test;

namespace {

// Tests either call StartGameSession for the usual four-team game or call StartSession and
// BeginSession themselves to choose the rules. Object ids are handed out in creation order: the
// session is 1, four teams are 2 to 5, and the first player is 6.
class SessionStandaloneTest : public WorldFixture {
 protected:
  // Called after StartGameSession by the tests that read notices back through ShownLines.
  void AddMessageLine() { CMessageManager::GetCurrent()->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f); }
  std::vector<std::string> ShownLines() { return CMessageManager::GetCurrent()->GetVisibleLines(0); }
};

TEST_F(SessionStandaloneTest, TheGamesStartGivesTheLocalPlayerAtOnce) {
  platform::DebugCapture capture;
  StartGameSession();
  CSessionManager* session = Session();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->GetId(), 1u);
  EXPECT_EQ(session->GetState(), kSessionRunning);
  ASSERT_EQ(session->GetTeamCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(session->GetTeamId(i), 2u + i);
    ASSERT_NE(session->GetTeam(i), nullptr);
    EXPECT_EQ(session->GetTeam(i)->GetIndex(), i);
  }
  EXPECT_STREQ(session->GetTeam(0)->GetTeamName(), "Neutral");
  // An index past the last team gives kNoObjectId.
  EXPECT_EQ(session->GetTeamId(4), kNoObjectId);

  CPlayer* player = session->GetLocalPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetId(), 6u);
  EXPECT_STREQ(player->GetPlayerName(), "Average Joe");
  EXPECT_EQ(player->GetNetworkId(), kLocalNetworkId);
  // A player is owned by its team: id 3 is the team at index 1, as index 0 is the neutral one.
  EXPECT_EQ(player->GetOwnerId(), 3u);
  EXPECT_EQ(session->GetTeam(1)->GetPlayerIds(), std::vector<uint32_t>{6});
  EXPECT_EQ(session->GetPlayerIds(), std::vector<uint32_t>{6});
  EXPECT_NE(session->GetRadarClient(), nullptr);

  const std::string& text = capture.Text();
  const size_t idLine = text.find("Received Local Player ID = 6, Player = Average Joe\n");
  const size_t running = text.find("Sending Session Running Message to new person.\n");
  ASSERT_NE(idLine, std::string::npos);
  ASSERT_NE(running, std::string::npos);
  EXPECT_LT(idLine, running) << "type 15 is delivered before type 19";
}

TEST_F(SessionStandaloneTest, ASecondJoinIsRefusedWhenFull) {
  StartGameSession();
  platform::DebugCapture capture;
  SendPlayerJoin("Second Sam", 0, 2);
  EXPECT_EQ(Session()->GetPlayerIds().size(), 1u);
  // 7 is the next free id, so finding nothing there shows that no player object was created for
  // the refused join.
  EXPECT_EQ(world->FindObject(7), nullptr);
  EXPECT_FALSE(capture.Contains("Sending New Player ID"));
}

TEST_F(SessionStandaloneTest, RefusalsTable) {
  struct Case {
    const char* name;
    bool accepting;
    bool passwordRequired;
    const char* password;
  };
  const Case cases[] = {
      {"not accepting", false, false, nullptr},
      {"wrong password", true, true, "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->StartSession(kNetworkStandalone);
    // The second case accepts players but requires a password, which the join below is not given.
    Session()->BeginSession(4, 8, c.accepting, false, c.passwordRequired, "Session", c.password, false, false);
    SendPlayerJoin("Average Joe", 0, 1);
    EXPECT_TRUE(Session()->GetPlayerIds().empty());
    EXPECT_EQ(Session()->GetLocalPlayer(), nullptr);
  }
}

TEST_F(SessionStandaloneTest, StartSessionTwiceStartsOver) {
  StartGameSession();
  // Moves the tick counter and world time off zero, so that the restart has something to reset.
  world->Tick(0.033f);
  world->StartSession(kNetworkStandalone);
  CSessionManager* second = Session();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetId(), 1u);
  // Only the new session is left; the earlier teams and player are gone, and ids start at 1 again.
  EXPECT_EQ(world->GetObjectCount(), 1u);
  EXPECT_EQ(world->GetTickCounter(), 0u);
  EXPECT_EQ(world->GetWorldTime(), 0.0);
  EXPECT_EQ(second->GetState(), kSessionNotBegun);
  // The message layer is reused, not stacked again.
  int messageLayers = 0;
  for (CGameActionLayer* layer : world->GetLayers()) messageLayers += dynamic_cast<CMessageManager*>(layer) != nullptr;
  EXPECT_EQ(messageLayers, 1);
}

TEST_F(SessionStandaloneTest, BeginSessionStartStates) {
  struct Case {
    bool paused, waiting;
    uint32_t state;
  };
  // Waiting takes precedence when both flags are set.
  for (const Case& c : {Case{false, false, kSessionRunning}, Case{true, false, kSessionPaused},
                        Case{false, true, kSessionWaiting}, Case{true, true, kSessionWaiting}}) {
    world->StartSession(kNetworkStandalone);
    Session()->BeginSession(2, 4, true, false, false, nullptr, nullptr, c.paused, c.waiting);
    EXPECT_EQ(Session()->GetState(), c.state);
  }
}

TEST_F(SessionStandaloneTest, AutoAssignPicksTheSmallestTeam) {
  world->StartSession(kNetworkStandalone);
  Session()->BeginSession(3, 8, true, true, false, nullptr, nullptr, false, false);
  // A goes to team 1, B to the still empty team 2, and C meets a tie that goes to the lower index,
  // leaving 2 and 1.
  SendPlayerJoin("A", 0, 0);
  SendPlayerJoin("B", 0, 0);
  SendPlayerJoin("C", 0, 0);
  ASSERT_EQ(Session()->GetPlayerIds().size(), 3u);
  EXPECT_EQ(Session()->GetTeam(1)->GetPlayerCount(), 2u);
  EXPECT_EQ(Session()->GetTeam(2)->GetPlayerCount(), 1u);
  EXPECT_EQ(Session()->GetTeam(0)->GetPlayerCount(), 0u) << "the neutral team takes nobody";
}

TEST_F(SessionStandaloneTest, NoticesShowOnLineZero) {
  StartGameSession();
  AddMessageLine();
  // The first argument is the target, read according to the kind: ignored for everybody, a player
  // id, or a team id. The final newline does not appear in the shown text.
  Session()->SendNotice(0, kNoticeEverybody, "Hello deck.\n");
  Session()->SendNotice(6, kNoticePlayer, "Just you.\n");
  Session()->SendNotice(3, kNoticeTeam, "Team one.\n");
  // Team 4 has no players, so the local player must not see this.
  Session()->SendNotice(4, kNoticeTeam, "Empty team.\n");
  EXPECT_EQ(ShownLines(), (std::vector<std::string>{"Hello deck.", "Just you.", "Team one."}));
}

TEST_F(SessionStandaloneTest, TeamSwitches) {
  StartGameSession();
  AddMessageLine();
  CPlayer* player = Session()->GetLocalPlayer();
  platform::DebugCapture capture;
  // Asking for the current team changes nothing and shows no notice.
  Session()->RequestTeamSwitch(6, 3);  // its own team
  EXPECT_TRUE(ShownLines().empty());

  Session()->RequestTeamSwitch(6, 4);
  EXPECT_EQ(player->GetOwnerId(), 4u);
  EXPECT_TRUE(Session()->GetTeam(1)->GetPlayerIds().empty());
  EXPECT_EQ(Session()->GetTeam(2)->GetPlayerIds(), std::vector<uint32_t>{6});
  EXPECT_EQ(ShownLines(), std::vector<std::string>{"Average Joe has just switched teams to ."});

  // A capacity of zero makes the team with id 5 count as full even though it is empty.
  Session()->GetTeam(3)->SetCapacity(0);
  Session()->RequestTeamSwitch(6, 5);
  // No team has id 99, which gives the general error instead of the full-team notice.
  Session()->RequestTeamSwitch(6, 99);
  EXPECT_EQ(player->GetOwnerId(), 4u);
  const std::vector<std::string> lines = ShownLines();
  // The first line is still the notice from the successful switch.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Sorry, the requested team is full.");
  EXPECT_EQ(lines[2], "Error switching teams!");
}

TEST_F(SessionStandaloneTest, VictoryIsDeclaredOnce) {
  StartGameSession();
  // Teams 1 and 3 are still playing after this. The neutral team at index 0 never counts as a
  // contender, or the later check could not find a winner.
  Session()->GetTeam(2)->SetState(kTeamDefeated);
  Session()->CheckVictory();
  EXPECT_EQ(Session()->GetWinningTeam(), kNoObjectId) << "two teams still stand";
  Session()->GetTeam(3)->SetState(kTeamDefeated);
  platform::DebugCapture capture;
  Session()->CheckVictory();
  // The winner is reported as an object id: 3 is the team at index 1.
  EXPECT_EQ(Session()->GetWinningTeam(), 3u);
  EXPECT_EQ(Session()->GetTeam(1)->GetState(), kTeamVictorious);
  // Reverses the standings, so a second evaluation would choose another winner. The first decision
  // has to stand.
  Session()->GetTeam(1)->SetState(kTeamDefeated);
  Session()->GetTeam(2)->SetState(kTeamPlaying);
  Session()->CheckVictory();
  EXPECT_EQ(Session()->GetWinningTeam(), 3u);
  // The first and last occurrence being at the same position means the message is not repeated.
  EXPECT_EQ(capture.Text().find("Sending Victory Message!"), capture.Text().rfind("Sending Victory Message!"));
}

TEST_F(SessionStandaloneTest, RadarViewOncePerSecondOfGameTime) {
  StartGameSession();
  ASSERT_NE(radar, nullptr);
  // 25 ticks of 0.1 make 2.5 seconds of game time, so two whole seconds pass and two views arrive.
  for (int i = 0; i < 25; ++i) world->Tick(0.1f);
  EXPECT_EQ(radar->blips.size(), 2u);
}

TEST_F(SessionStandaloneTest, EndGameKeepsTheRecordForLateJoiners) {
  world->StartSession(kNetworkStandalone);
  Session()->BeginSession(4, 4, true, false, false, nullptr, nullptr, false, false);
  Session()->SetEndGameValue(77);
  Session()->GetTeam(1)->SetState(kTeamVictorious);
  // The body is all zeros, so the nonzero values found in the record below come from the session's
  // own state.
  std::vector<uint8_t> body(16, 0);
  world->SendMessage(kSendHost, Message(1, kSessionMessageEndGame, body), true, true);
  EXPECT_EQ(Session()->GetState(), kSessionGameEnded);
  const std::vector<uint8_t>& record = Session()->GetEndGameRecord();
  ASSERT_EQ(record.size(), kEndGameSize);
  uint32_t value = 0, team1 = 0;
  // Offset 7 is the first byte after the header and holds the end game value; offset 15 holds the
  // state of the team at index 1.
  std::memcpy(&value, record.data() + 7, 4);
  std::memcpy(&team1, record.data() + 15, 4);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(team1, kTeamVictorious);
  platform::DebugCapture capture;
  // Joining after the end triggers the recap for the newcomer.
  SendPlayerJoin("Late Lou", 0, 1);
  EXPECT_TRUE(capture.Contains("Sending recap Message to new person.\n"));
}

TEST_F(SessionStandaloneTest, PlayerDisconnectThroughTheNetworkEvent) {
  StartGameSession();
  AddMessageLine();
  // Event 0 is a disconnect. The player object stays in the session and is only marked, so it can
  // still be looked up afterwards.
  world->OnNetworkEvent(NetworkEvent{0, kLocalNetworkId});
  CPlayer* player = Session()->GetLocalPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsDisconnected());
  EXPECT_EQ(ShownLines(), std::vector<std::string>{"Player Average Joe has left the game."});
  platform::DebugCapture capture;
  world->OnNetworkEvent(NetworkEvent{3, 0});
  EXPECT_TRUE(capture.Contains("oh you\n"));
}

TEST_F(SessionStandaloneTest, GameInfoAcceptsOnlyAnEmptyBlock) {
  StartGameSession();
  platform::DebugCapture capture;
  // The body is a 4-byte count, low byte first, and here it is zero.
  world->SendMessage(0, Message(1, kSessionMessageGameInfo, {0, 0, 0, 0}), true, true);
  EXPECT_TRUE(capture.Contains("CSessionManager: Recived zero length GameInfo.\n"));
  // Has to come before the second message, because the capture keeps accumulating text.
  EXPECT_FALSE(capture.Contains("Error setting Game Info"));
  // The count of 2 matches the two bytes that follow, so this block is rejected for not being
  // empty, not for its length.
  world->SendMessage(0, Message(1, kSessionMessageGameInfo, {2, 0, 0, 0, 9, 9}), true, true);
  EXPECT_TRUE(capture.Contains("CSessionManager: Error setting Game Info.\n"));
}

}  // namespace
