/*
 * Runs a game session: its state, its teams and players, joining, notices, radar views, the
 * victory check and the sending of changed objects. Requests and announcements arrive through
 * HandleMessage, while Update does the periodic work of a running session. Host and clients share
 * much of this code; the network mode decides whether a change is also sent on, so a client that
 * applies a host's message does not echo it. Players and teams are held as ids and looked up in
 * the world at each use, so code here has to expect null for an object that has gone. Received
 * messages are checked for length before their fields are read.
 */
#include "framework/SessionManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/MessageManager.h"
#include "framework/Player.h"
#include "framework/Team.h"

namespace {

// The sizes count the whole message, with 7 bytes ahead of the body: 7 + 4 for the addressee + 1
// for the kind = 12.
constexpr size_t kNoticeHeaderSize = 12;
constexpr size_t kPlayerIdSize = 11;
constexpr size_t kRadarViewHeaderSize = 11;
constexpr size_t kGameInfoHeaderSize = 11;
// 7 + 4 for the player + 4 for the team + 1 for the announce byte.
constexpr size_t kTeamSwitchSize = 16;
constexpr size_t kRadarBuckets = 100;
constexpr float kRadarInterval = 1.0f;
// Keeps a notice inside the u16 length of its message.
constexpr size_t kMaxNoticeText = kMaxMessageSize - kNoticeHeaderSize - 1;

CGameWorld* World() { return GetGameWorld(); }

CGameObject* Find(uint32_t id) {
  CGameWorld* world = World();
  return world ? world->FindObject(id) : nullptr;
}

// Also null when the id names an object that is not a player, so an id from a message needs no
// separate type check.
CPlayer* FindPlayer(uint32_t id) { return dynamic_cast<CPlayer*>(Find(id)); }

uint32_t Mode() { return GetNetworkMode(); }

// Clears the whole array first and copies at most one byte less than its size, so the result ends
// in a NUL; longer text is cut and null gives an empty string.
void CopyText(char (&out)[kSessionTextSize], const char* text) {
  std::memset(out, 0, sizeof(out));
  if (text != nullptr) std::memcpy(out, text, strnlen(text, kSessionTextSize - 1));
}

// A fixed text field of a received message, cut at its first NUL and never
// longer than the field less one.
void ReadTextField(ByteReader& reader, char (&out)[kSessionTextSize]) {
  char field[kSessionTextSize] = {};
  reader.Read(field, sizeof(field));
  // A sender may fill the field without a NUL. Overwriting the last byte gives strcmp and the log
  // lines an end to stop at.
  field[kSessionTextSize - 1] = 0;
  std::memcpy(out, field, sizeof(out));
}

bool HasLength(const ObjectMessage& message, size_t length) { return HasMessageLength(message, length, "CSessionManager"); }

std::vector<uint8_t> SessionMessage(uint8_t type) { return HeaderOnlyMessage(kSessionManagerId, type); }

// The text must not be null; SendNotice tests that. It is cut to kMaxNoticeText, which leaves one
// byte for the NUL that HandleNotice insists on.
std::vector<uint8_t> BuildNotice(uint32_t addressee, uint8_t kind, const char* text) {
  ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessageNotice);
  writer.U32(addressee);
  writer.U8(kind);
  writer.CString(std::string_view(text, strnlen(text, kMaxNoticeText)));
  return FinishMessage(writer);
}

// One row for each state EnterState can enter, with the message that announces it. The ended game
// has no row, because its message carries results and is built in HandleEndGame.
struct StateEntry {
  uint32_t state;
  uint8_t message;
  const char* line;
  const char* hostLine;
  const char* builderLine;
};
constexpr StateEntry kStateEntries[] = {
    {kSessionRunning, kSessionMessageStart, "SessionManager: Starting Session.\n",
     "SessionManager: Sending the Start Message to everyone.\n", "Initializing a start session Message.\n"},
    {kSessionPaused, kSessionMessagePause, "SessionManager: Pausing Session.\n",
     "SessionManager: Sending the Pause Message to everyone.\n", "Initializing a pause session Message.\n"},
    {kSessionWaiting, kSessionMessageWaiting, "SessionManager: Starting in Waiting Mode\n",
     "SessionManager: Sending the Waiting Message to everyone.\n", "Initializing a Waiting session Message.\n"},
    {kSessionEnding, kSessionMessageEnding, "SessionManager: Ending Session.\n",
     "SessionManager: Sending Ending Session Message.\n", "Initializing an End session Message.\n"},
};

const StateEntry* FindStateEntry(uint32_t state) {
  for (const StateEntry& entry : kStateEntries) {
    if (entry.state == state) return &entry;
  }
  return nullptr;
}

std::vector<uint8_t> StateMessage(const StateEntry& entry) {
  DebugPrintf("%s", entry.builderLine);
  return SessionMessage(entry.message);
}

}  // namespace

CSessionManager::CSessionManager() {
  SetReplicationFlags(true, false, false, false, false, false, false);
  SetFlag(kObjectWorldRegistered, true);
  // Starting values for both texts; BeginSession replaces each one it is given.
  CopyText(sessionName_, GetProgramTextBuffer());
  CopyText(password_, GetProgramTextBuffer());
  // A message manager that already exists is reused with its lines cleared; a new one is made only
  // when there is a world to push it onto.
  if (CMessageManager* existing = CMessageManager::GetCurrent()) {
    messageLayer_ = existing;
    existing->ClearAllLines();
  } else if (CGameWorld* world = World()) {
    messageLayer_ = new CMessageManager();
    world->PushLayer(messageLayer_);
  }
}

CSessionManager::~CSessionManager() = default;

// ---------------------------------------------------------------------------
// Teams and players

void CSessionManager::BeginSession(uint32_t teamCount, uint32_t maxPlayers, bool accepting, bool autoAssign,
                                   bool passwordRequired, const char* sessionName, const char* password,
                                   bool startPaused, bool startWaiting) {
  // The state is entered last, so teams, limits and texts are in place before a host announces it.
  CreateTeams(teamCount);
  radarTable_ = World() ? World()->MakeRadarTable(kRadarBuckets) : nullptr;
  maxPlayers_ = maxPlayers;
  accepting_ = accepting;
  autoAssign_ = autoAssign;
  passwordRequired_ = passwordRequired;
  // Clears the results of an earlier session; CheckVictory does nothing while winningTeam_ still
  // names a team.
  endGameValue_ = 0;
  winningTeam_ = kNoObjectId;
  radarTime_ = 0.0f;
  if (sessionName != nullptr) CopyText(sessionName_, sessionName);
  if (password != nullptr) CopyText(password_, password);
  // Waiting wins when both start flags are set.
  if (startWaiting) {
    EnterState(kSessionWaiting);
  } else if (startPaused) {
    EnterState(kSessionPaused);
  } else {
    EnterState(kSessionRunning);
  }
}

// Makes the team objects and adds them to the world; their ids get into teamIds_ through
// AddTeamId. Index 0 is the neutral team, so a count of 3 means two playing sides.
void CSessionManager::CreateTeams(uint32_t count) {
  CGameWorld* world = World();
  if (world == nullptr) return;
  for (uint32_t index = 0; index < count; ++index) {
    std::unique_ptr<CGameObject> object = world->CreateObject(kObjectTypeTeam);
    auto* team = dynamic_cast<CTeam*>(object.get());
    if (team == nullptr) continue;
    if (index == 0) {
      team->SetName("Neutral");
      team->SetFlag(kObjectDirty, true);
    }
    team->SetIndex(index);
    world->AddObject(object);
  }
}

void CSessionManager::AddPlayer(uint32_t playerId) {
  // Removing the id first keeps it in the list once; a player added again moves to the end.
  RemovePlayerFromList(playerId);
  players_.push_back(playerId);
}

void CSessionManager::RemovePlayerFromList(uint32_t playerId) {
  players_.erase(std::remove(players_.begin(), players_.end(), playerId), players_.end());
}

// Keeps teamIds_ sorted and free of duplicates, which the binary search in IsTeamId needs. The
// position is also the team index: if 20 arrives after 10 and 30, it takes index 1 and 30 moves to
// index 2. The log line reports such a shift, but the id is still inserted.
void CSessionManager::AddTeamId(uint32_t teamId) {
  if (IsTeamId(teamId)) return;
  if (!teamIds_.empty() && teamId < teamIds_.back()) {
    DebugPrintf("CSessionMan: Received Team ID %d Out Of Order!\n", static_cast<int>(teamId));
  }
  teamIds_.insert(std::upper_bound(teamIds_.begin(), teamIds_.end(), teamId), teamId);
}

uint32_t CSessionManager::GetTeamId(size_t index) const { return index < teamIds_.size() ? teamIds_[index] : kNoObjectId; }

// Null both for an index past the end and for an id whose team object is not in the world.
CTeam* CSessionManager::GetTeam(size_t index) const {
  return index < teamIds_.size() ? dynamic_cast<CTeam*>(Find(teamIds_[index])) : nullptr;
}

bool CSessionManager::IsTeamId(uint32_t id) const { return std::binary_search(teamIds_.begin(), teamIds_.end(), id); }

CPlayer* CSessionManager::GetLocalPlayer() const { return localPlayer_ == kNoObjectId ? nullptr : FindPlayer(localPlayer_); }

uint32_t CSessionManager::CountRemotePlayers() const {
  uint32_t count = 0;
  for (uint32_t id : players_) {
    CPlayer* player = FindPlayer(id);
    if (player != nullptr && id != localPlayer_ && !player->IsDisconnected() &&
        player->GetNetworkId() != kLocalNetworkId) {
      ++count;
    }
  }
  return count;
}

// Takes a network id, not an object id. The player is disconnected and announced, but its id stays
// in players_ until RemovePlayerFromList is called.
void CSessionManager::RemovePlayer(uint32_t networkId) {
  // Loops over a copy, so a change to players_ during the calls below cannot invalidate the loop.
  for (uint32_t id : std::vector<uint32_t>(players_)) {
    CPlayer* player = FindPlayer(id);
    if (player == nullptr || player->GetNetworkId() != networkId) continue;
    player->Disconnect();
    std::string text = std::string("Player ") + player->GetPlayerName() + " has left the game.\n";
    SendNotice(0, kNoticeEverybody, text.c_str());
  }
}

// ---------------------------------------------------------------------------
// States

void CSessionManager::SendToRemotePeers(const std::vector<uint8_t>& message, bool reliable, bool critical) {
  if (CGameWorld* world = World()) world->SendMessage(kSendRemotePeers, message, reliable, critical);
}

// Both callers, EnterState for the ending state and HandleEndGame, run this just before they send
// their closing message.
void CSessionManager::FinishRemotePeers() {
  NetHostService* host = World() ? World()->GetNetHost() : nullptr;
  if (host == nullptr) return;
  for (uint32_t id : players_) {
    CPlayer* player = FindPlayer(id);
    if (player != nullptr && id != localPlayer_ && player->IsRemotelyConnected()) {
      host->FinishPeer(static_cast<int32_t>(player->GetNetworkId()));
    }
  }
}

// Used both to change the state locally and to apply a received state message. A state without a
// row is ignored and leaves state_ as it was.
void CSessionManager::EnterState(uint32_t state) {
  const StateEntry* entry = FindStateEntry(state);
  if (entry == nullptr) return;
  state_ = state;
  DebugPrintf("%s", entry->line);
  // Clients and standalone games stop here with the state already set; the host goes on to tell
  // its peers.
  if (Mode() != kNetworkHost) return;
  DebugPrintf("%s", entry->hostLine);
  if (state == kSessionEnding) FinishRemotePeers();
  SendToRemotePeers(StateMessage(*entry), true, true);
}

void CSessionManager::Reply(int32_t sender, const std::vector<uint8_t>& message) {
  if (CGameWorld* world = World()) world->SendMessage(sender, message, true, true);
}

// Sent for refusals; an accepted player gets the player id message instead.
void CSessionManager::ReplyJoinResult(int32_t sender, uint16_t code) {
  ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessageJoinResult);
  writer.U16(code);
  Reply(sender, FinishMessage(writer));
}

// ---------------------------------------------------------------------------
// Messages

bool CSessionManager::HandleMessage(int32_t sender, const ObjectMessage& message) {
  // True means that the type belongs to the session, not that the message was acted on: handlers
  // also answer true for messages they drop.
  switch (message.Type()) {
    case kSessionMessageNotice: return HandleNotice(sender, message);
    case kSessionMessageJoinRequest: return HandleJoin(sender, message);
    case kSessionMessagePlayerId: return HandlePlayerId(message);
    case kSessionMessageRadarView: return HandleRadarView(message);
    case kSessionMessageStart: EnterState(kSessionRunning); return true;
    case kSessionMessagePause: EnterState(kSessionPaused); return true;
    case kSessionMessageWaiting: EnterState(kSessionWaiting); return true;
    case kSessionMessageEndGame: return HandleEndGame(message);
    case kSessionMessageGameInfo: return HandleGameInfo(message);
    case kSessionMessageTeamSwitch: return HandleTeamSwitch(message);
    case kSessionMessageEnding: EnterState(kSessionEnding); return true;
    default: return false;
  }
}

bool CSessionManager::HandleJoin(int32_t sender, const ObjectMessage& message) {
  if (!HasLength(message, kJoinRequestSize)) return true;
  DebugPrintf("CSessionManager: Handling Player Join...\n");
  ByteReader reader = message.Body();
  const uint32_t teamIndex = reader.U32();
  const uint32_t updateRate = reader.U32();
  char name[kSessionTextSize];
  char password[kSessionTextSize];
  ReadTextField(reader, name);
  ReadTextField(reader, password);
  // The checks run in a fixed order and the first that fails decides the reply: a closed session
  // answers "not accepting" even if the password is wrong too.
  if (!accepting_) {
    ReplyJoinResult(sender, kJoinNotAccepting);
    return true;
  }
  if (passwordRequired_ && std::strcmp(password, password_) != 0) {
    ReplyJoinResult(sender, kJoinWrongPassword);
    return true;
  }
  // With a limit of 8, the eighth player gets in and the ninth is refused. Ids of disconnected
  // players count as long as they are in the list.
  if (players_.size() >= maxPlayers_) {
    ReplyJoinResult(sender, kJoinSessionFull);
    return true;
  }
  CGameWorld* world = World();
  std::unique_ptr<CGameObject> object = world->CreateObject(kObjectTypePlayer);
  auto* player = dynamic_cast<CPlayer*>(object.get());
  if (player == nullptr) return true;
  // The sender's number becomes the player's network id, which notices, radar views and
  // RemovePlayer use later.
  player->Init(name, ChooseTeam(teamIndex), static_cast<uint32_t>(sender), updateRate);
  // Runs before the player is added and before its id is sent, so the world state goes out ahead
  // of the id message. Senders of 0 or below skip this and PeerJoined.
  if (Mode() == kNetworkHost && sender > 0) player->SendWorldState();
  const uint32_t id = world->AddObject(object);
  // The world takes the object out of the pointer. An id of 0 or a pointer that is still set means
  // it was not taken; the object is then destroyed on return and no id is sent.
  if (id == 0 || object) return true;
  ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessagePlayerId);
  writer.U32(id);
  Reply(sender, FinishMessage(writer));
  DebugPrintf("Sending New Player ID Message to Player %s, ID = %d\n", name, static_cast<int>(id));
  // Follows the id because HandlePlayerId moves a session that has not begun to waiting; this
  // message then brings the newcomer to the real state.
  SendCurrentState(sender);
  if (Mode() == kNetworkHost && sender > 0 && world->GetNetHost()) world->GetNetHost()->PeerJoined(sender);
  return true;
}

uint32_t CSessionManager::ChooseTeam(uint32_t requestedIndex) const {
  // A requested team counts only while automatic assignment is off and the index exists. Index 0,
  // the neutral team, can be requested but is not picked by SmallestTeam.
  if (!autoAssign_ && requestedIndex < teamIds_.size()) return teamIds_[requestedIndex];
  return SmallestTeam();
}

// Compares teams by their objects plus their players without an avatar. An avatar is among the
// team's objects, so its player is not counted twice. A team with 4 objects and 1 player without
// an avatar weighs 5; one with 5 objects ties, and the lower index wins. Returns 0 when no playing
// team is found.
uint32_t CSessionManager::SmallestTeam() const {
  uint32_t best = 0;
  size_t bestCount = 0;
  for (size_t index = 1; index < teamIds_.size(); ++index) {
    CTeam* team = GetTeam(index);
    if (team == nullptr) continue;
    size_t count = team->GetObjectIds().size();
    for (size_t p = 0; p < team->GetPlayerCount(); ++p) {
      CPlayer* player = team->GetPlayer(p);
      if (player != nullptr && player->GetAvatar() == nullptr) ++count;
    }
    if (best == 0 || count < bestCount) {
      best = teamIds_[index];
      bestCount = count;
    }
  }
  return best;
}

void CSessionManager::SendCurrentState(int32_t sender) {
  switch (state_) {
    case kSessionPaused:
      DebugPrintf("Sending Session Paused Message to new person.\n");
      Reply(sender, StateMessage(*FindStateEntry(kSessionPaused)));
      break;
    case kSessionRunning:
      DebugPrintf("Sending Session Running Message to new person.\n");
      Reply(sender, StateMessage(*FindStateEntry(kSessionRunning)));
      break;
    case kSessionGameEnded:
      DebugPrintf("Sending recap Message to new person.\n");
      // Sends the stored record instead of a bare header, so a late joiner sees the results too.
      Reply(sender, endGameRecord_);
      break;
    case kSessionWaiting:
      DebugPrintf("Sending Session Waiting Message to new person.\n");
      Reply(sender, StateMessage(*FindStateEntry(kSessionWaiting)));
      break;
    case kSessionEnding:
      DebugPrintf("Sending Session over Message to new person.\n");
      Reply(sender, StateMessage(*FindStateEntry(kSessionEnding)));
      break;
    default:
      break;
  }
}

bool CSessionManager::HandlePlayerId(const ObjectMessage& message) {
  if (!HasLength(message, kPlayerIdSize)) return true;
  ByteReader reader = message.Body();
  const uint32_t id = reader.U32();
  if (state_ == kSessionNotBegun) state_ = kSessionWaiting;
  if (CPlayer* player = FindPlayer(id)) {
    DebugPrintf("Received Local Player ID = %d, Player = %s\n", static_cast<int>(id), player->GetPlayerName());
  } else {
    DebugPrintf("Received Local Player ID = %d, but Player Object Is Not Here!", static_cast<int>(id));
  }
  // Stored even if the player object has not arrived: GetLocalPlayer looks it up at each call and
  // finds it once it is there.
  localPlayer_ = id;
  // Made once; a further id message keeps the existing radar client.
  if (!radarClient_ && World()) radarClient_ = World()->MakeRadarClient();
  return true;
}

bool CSessionManager::HandleRadarView(const ObjectMessage& message) {
  if (!HasLength(message, kRadarViewHeaderSize)) return true;
  ByteReader reader = message.Body();
  const uint32_t count = reader.U32();
  // The count comes from the message, so the product is taken in 64 bits: in 32 bits a large count
  // could wrap to a small size and pass the test.
  if (uint64_t{count} * kRadarEntrySize > reader.Remaining()) {
    DebugPrintf("CSessionManager: Dropping radar view of %u entries in %zu bytes.\n", count, message.size);
    return true;
  }
  // Points into the message itself, so the entries are there only while it is being handled.
  const uint8_t* entries = message.data + kRadarViewHeaderSize;
  if (!radarClient_) {
    DebugPrintf("CSessionManager: No Radar Client!\n");
    return true;
  }
  radarClient_->SetBlips(entries, count);
  return true;
}

bool CSessionManager::HandleEndGame(const ObjectMessage& message) {
  if (!HasLength(message, kEndGameSize)) return true;
  state_ = kSessionGameEnded;
  DebugPrintf("SessionManager: Ending Game.\n");
  // Keeps the whole message, header included, so it can be sent again unchanged to peers and to
  // late joiners.
  endGameRecord_.assign(message.data, message.data + message.size);
  const uint32_t mode = Mode();
  // Where the game is decided, local values replace those in the message: the end value at byte 7,
  // and the states of teams 0 to 2 at bytes 11, 15 and 19. A missing team writes 0. A client keeps
  // what it received.
  if (mode == kNetworkHost || mode == kNetworkStandalone) {
    std::memcpy(endGameRecord_.data() + 7, &endGameValue_, 4);
    for (size_t index = 0; index < 3; ++index) {
      CTeam* team = GetTeam(index);
      const uint32_t teamState = team ? team->GetState() : 0;
      std::memcpy(endGameRecord_.data() + 11 + 4 * index, &teamState, 4);
    }
  }
  if (mode == kNetworkHost) {
    DebugPrintf("SessionManager: Sending End Game Message.\n");
    FinishRemotePeers();
    SendToRemotePeers(endGameRecord_, true, true);
  }
  return true;
}

bool CSessionManager::HandleGameInfo(const ObjectMessage& message) {
  if (!HasLength(message, kGameInfoHeaderSize)) return true;
  ByteReader reader = message.Body();
  const int32_t size = reader.I32();
  CGameWorld* world = World();
  bool accepted = false;
  // A size of zero or less clears the game info instead of being dropped.
  if (size < 1) {
    DebugPrintf("CSessionManager: Recived zero length GameInfo.\n");
    accepted = world->SetGameInfo(nullptr, 0);
  } else if (static_cast<uint64_t>(size) > reader.Remaining()) {
    // The size is positive here, so the cast keeps its value. Game info set earlier stays in place
    // when the message is dropped.
    DebugPrintf("CSessionManager: Dropping GameInfo of %d bytes in %zu.\n", size, message.size);
    return true;
  } else {
    accepted = world->SetGameInfo(message.data + kGameInfoHeaderSize, size);
  }
  if (!accepted) DebugPrintf("CSessionManager: Error setting Game Info.\n");
  return true;
}

bool CSessionManager::HandleTeamSwitch(const ObjectMessage& message) {
  if (!HasLength(message, kTeamSwitchSize)) return true;
  ByteReader reader = message.Body();
  const uint32_t playerId = reader.U32();
  const uint32_t teamId = reader.U32();
  const uint8_t announce = reader.U8();
  SwitchTeam(playerId, teamId, announce != 0);
  return true;
}

// Makes all checks before the first change, so a refused switch leaves player, avatar and both
// teams as they were. The avatar moves with its player, in the team lists as well as in its owner.
void CSessionManager::SwitchTeam(uint32_t playerId, uint32_t teamId, bool announce) {
  CPlayer* player = FindPlayer(playerId);
  if (player == nullptr) {
    SendNotice(playerId, kNoticePlayer, "Error switching teams!\n");
    return;
  }
  // Already on that team: nothing changes and nothing is announced.
  if (player->GetOwningTeamId() == static_cast<int32_t>(teamId)) return;
  auto* team = dynamic_cast<CTeam*>(Find(teamId));
  if (team == nullptr) {
    SendNotice(playerId, kNoticePlayer, "Error switching teams!\n");
    return;
  }
  if (team->GetPlayerCount() >= team->GetCapacity()) {
    SendNotice(playerId, kNoticePlayer, "Sorry, the requested team is full.\n");
    return;
  }
  CGameObject* avatar = player->GetAvatar();
  if (CTeam* old = player->GetOwnerTeam()) {
    old->RemovePlayer(playerId);
    if (avatar) old->RemoveObject(avatar->GetId());
  }
  team->AddPlayer(playerId);
  // The dirty flag makes a running host send the player's new state in its next
  // ReplicateDirtyObjects pass; the avatar is marked for the same reason.
  player->SetFlag(kObjectDirty, true);
  player->SetOwningTeam(teamId);
  if (avatar) {
    team->AddObject(avatar->GetId());
    avatar->SetFlag(kObjectDirty, true);
    avatar->SetOwningTeam(teamId);
  }
  if (!announce) return;
  std::string text = std::string(player->GetPlayerName()) + " has just switched teams to " + team->GetTeamName() + ".\n";
  SendNotice(0, kNoticeEverybody, text.c_str());
  ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessageTeamSwitch);
  writer.U32(playerId);
  writer.U32(teamId);
  // A zero announce byte makes the receivers carry out the switch without another notice or
  // broadcast.
  writer.U8(0);
  SendToRemotePeers(FinishMessage(writer), true, true);
}

// Changes nothing by itself but asks the host. The announce byte of 1 makes the host tell everyone
// after SwitchTeam has succeeded.
void CSessionManager::RequestTeamSwitch(uint32_t playerId, uint32_t teamId) {
  ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessageTeamSwitch);
  writer.U32(playerId);
  writer.U32(teamId);
  writer.U8(1);
  if (CGameWorld* world = World()) world->SendMessage(kSendHost, FinishMessage(writer), true, true);
}

// ---------------------------------------------------------------------------
// Notices

void CSessionManager::SendNotice(uint32_t addressee, uint8_t kind, const char* text) {
  if (text == nullptr) return;
  RouteNotice(BuildNotice(addressee, kind, text), addressee, kind);
}

void CSessionManager::RouteNotice(const std::vector<uint8_t>& notice, uint32_t addressee, uint8_t kind) {
  CGameWorld* world = World();
  if (world == nullptr || notice.empty()) return;
  const uint32_t mode = world->GetNetworkMode();
  // A client does not choose recipients; it passes the notice to the host, which routes it by
  // kind.
  if (mode == kNetworkClient) {
    world->SendMessage(kSendHost, notice, true, true);
    return;
  }
  if (kind == kNoticeEverybody) {
    world->SendMessage(kSendEverybody, notice, true, true);
  } else if (kind == kNoticeTeam) {
    if (auto* team = dynamic_cast<CTeam*>(Find(addressee))) {
      // A copy of the ids, so the loop survives a change to the team's list while messages go out.
      for (uint32_t id : std::vector<uint32_t>(team->GetPlayerIds())) {
        if (CPlayer* player = FindPlayer(id)) {
          world->SendMessage(static_cast<int32_t>(player->GetNetworkId()), notice, true, true);
        }
      }
    }
  } else if (kind == kNoticePlayer) {
    CPlayer* player = FindPlayer(addressee);
    // A player that counts as disconnected is still reached in a standalone game, where no
    // connection is needed.
    if (player != nullptr && (!player->IsDisconnected() || mode == kNetworkStandalone)) {
      world->SendMessage(static_cast<int32_t>(player->GetNetworkId()), notice, true, true);
    }
  }
}

bool CSessionManager::HandleNotice(int32_t sender, const ObjectMessage& message) {
  if (!HasLength(message, kNoticeHeaderSize + 1)) return true;
  const char* text = reinterpret_cast<const char*>(message.data + kNoticeHeaderSize);
  const size_t room = message.size - kNoticeHeaderSize;
  // The text is handed on as a C string, so its NUL must lie inside the message; otherwise reading
  // would run past the end.
  if (std::memchr(text, 0, room) == nullptr) {
    DebugPrintf("CSessionManager: Dropping notice without its terminating NUL.\n");
    return true;
  }
  ByteReader reader = message.Body();
  const uint32_t addressee = reader.U32();
  const uint8_t kind = reader.U8();
  // On the host, a notice from anyone but itself is routed on rather than shown at this point.
  if (Mode() == kNetworkHost && sender != kSendHost) {
    // The forwarded notice names who sent it.
    std::vector<uint8_t> forwarded(message.data, message.data + message.size);
    const auto from = static_cast<uint32_t>(sender);
    // Overwrites the addressee in the copy with the sender. The real addressee was read above and
    // is passed separately, so the routing still reaches the right players.
    std::memcpy(forwarded.data() + 7, &from, 4);
    RouteNotice(forwarded, addressee, kind);
    return true;
  }
  if (CMessageManager* messages = CMessageManager::GetCurrent()) messages->ShowMessage(text, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Victory and the running session

void CSessionManager::CheckVictory() {
  // Clients leave the decision to the host, and a winner is announced once. Fewer than two teams
  // means there is no side besides the neutral one.
  if (Mode() == kNetworkClient || winningTeam_ != kNoObjectId || teamIds_.size() < 2) return;
  CTeam* standing = nullptr;
  int notOut = 0;
  for (size_t index = 1; index < teamIds_.size(); ++index) {
    CTeam* team = GetTeam(index);
    if (team != nullptr && team->GetState() != kTeamDefeated) {
      standing = team;
      ++notOut;
    }
  }
  // Exactly one side must be undefeated. With three sides, one defeated leaves 2 and the game goes
  // on; a second defeat leaves 1 and decides it. If none is left, no winner is set.
  if (notOut != 1) return;
  winningTeam_ = standing->GetId();
  DebugPrintf("CSessionManager: Sending Victory Message!\n");
  // Addressed to the winning team's object rather than to the session manager, and sent to that
  // team's players.
  const std::vector<uint8_t> victory = HeaderOnlyMessage(winningTeam_, kSessionMessageVictory);
  for (uint32_t id : std::vector<uint32_t>(standing->GetPlayerIds())) {
    if (CPlayer* player = FindPlayer(id)) {
      World()->SendMessage(static_cast<int32_t>(player->GetNetworkId()), victory, true, true);
    }
  }
}

void CSessionManager::Update(float dt) {
  // A paused, waiting or finished session sends neither radar views nor object states, and its
  // timers stand still.
  if (state_ != kSessionRunning) return;
  SendRadarViews();
  if (Mode() != kNetworkHost) return;
  replicationTime_ += dt;
  if (replicationTime_ < replicationInterval_) return;
  // Subtracting keeps the surplus: with an interval of 0.1 and 0.13 gathered, 0.03 counts towards
  // the next pass. One update makes at most one pass, however long dt was.
  replicationTime_ -= replicationInterval_;
  ReplicateDirtyObjects();
}

void CSessionManager::SendRadarViews() {
  CGameWorld* world = World();
  const float tick = world->GetTickLength();
  if (radarClient_) radarClient_->AddTime(tick);
  radarTime_ += tick;
  // Must exceed the interval, and the timer then restarts from zero: with ticks of 0.25 the sum of
  // 1.0 is not enough, and the views go out on the fifth tick.
  if (radarTime_ <= kRadarInterval) return;
  radarTime_ = 0.0f;
  if (!radarTable_) return;
  for (uint32_t id : std::vector<uint32_t>(players_)) {
    CPlayer* player = FindPlayer(id);
    if (player == nullptr) continue;
    const bool remote = !player->IsDisconnected() && player->GetNetworkId() != kLocalNetworkId;
    // The local player gets a view as well, although it is not remote; other players without a
    // connection are skipped.
    if (!remote && id != localPlayer_) continue;
    std::vector<uint8_t> entries;
    const uint32_t count = radarTable_->BuildBlips(*player, entries);
    ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessageRadarView);
    writer.U32(count);
    // The smaller size is written, so neither bytes beyond the counted entries nor memory past the
    // vector end up in the message.
    writer.Bytes(entries.data(), std::min<size_t>(entries.size(), size_t{count} * kRadarEntrySize));
    // Sent as reliable but not critical, unlike the state and notice messages; a fresh view
    // follows after the next interval.
    world->SendMessage(static_cast<int32_t>(player->GetNetworkId()), FinishMessage(writer), true, false);
  }
}

// Gathers the level's local objects and the world's registered ones first, then sends the state of
// those marked dirty and not about to be destroyed.
void CSessionManager::ReplicateDirtyObjects() {
  CGameWorld* world = World();
  std::vector<CGameObject*> objects;
  if (LevelService* level = world->GetCurrentLevel()) level->CollectLocalObjects(objects);
  for (uint32_t id : world->GetObjectIds()) {
    if (CGameObject* object = world->FindObject(id)) objects.push_back(object);
  }
  for (CGameObject* object : objects) {
    if (!object->HasFlags(kObjectDirty) || object->IsMarkedForDestroy()) continue;
    // Cleared before the state is built, so an object that appears in both lists is sent once, and
    // a change that marks it again later is not lost.
    object->SetFlag(kObjectDirty, false);
    const std::vector<uint8_t> state = object->BuildStateMessage(false);
    if (!state.empty()) SendToRemotePeers(state, true, !object->HasFlags(kObjectNonCritical));
  }
}

// ---------------------------------------------------------------------------

void SendPlayerJoin(const char* name, uint32_t updateRate, uint32_t teamIndex) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  // The fields must keep the order and widths HandleJoin reads: team index, update rate, name,
  // password. Both texts fill their full fixed fields, which the length check there depends on.
  ByteWriter writer = BeginMessage(kSessionManagerId, kSessionMessageJoinRequest);
  writer.U32(teamIndex);
  writer.U32(updateRate);
  writer.FixedString(name ? name : "", kSessionTextSize);
  writer.FixedString("", kSessionTextSize);
  world->SendMessage(kSendHost, FinishMessage(writer), true, true);
}
