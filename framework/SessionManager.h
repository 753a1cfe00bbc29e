/*
 * Declares the session object together with the state numbers, message types, size limits and
 * result codes it shares with its callers. HandleMessage and Update are its overrides of the
 * general object interface, and BeginSession is the call that carries the settings of a new
 * session. Teams and players are kept as lists of object ids, and callers go through GetTeam and
 * GetLocalPlayer when they need the object itself.
 */
#pragma once
// The state of a play session (object 1): its teams, its players and the local
// one, join admission, team switches, text notices, radar views, the host's
// replication of changed objects and the detection of the winning team. All
// its traffic is object messages, so one code path serves the stand-alone
// mode, a host and a client.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/GameObject.h"
#include "framework/WorldServices.h"

class CMessageManager;
class CPlayer;
class CTeam;

// Plain uint32_t values instead of an enum, so the compiler does not catch a number outside 0 to 5
// being passed to EnterState.
inline constexpr uint32_t kSessionNotBegun = 0;
inline constexpr uint32_t kSessionWaiting = 1;
inline constexpr uint32_t kSessionPaused = 2;
inline constexpr uint32_t kSessionRunning = 3;
inline constexpr uint32_t kSessionGameEnded = 4;
inline constexpr uint32_t kSessionEnding = 5;

// Session message types (target object 1 unless said otherwise).
inline constexpr uint8_t kSessionMessageJoinResult = 1;
// Host and client must agree on these numbers. Renumbering one makes a peer with the old value
// take the message for another type.
inline constexpr uint8_t kSessionMessageVictory = 10;
inline constexpr uint8_t kSessionMessageNotice = 12;
inline constexpr uint8_t kSessionMessageJoinRequest = 14;
inline constexpr uint8_t kSessionMessagePlayerId = 15;
inline constexpr uint8_t kSessionMessageRadarView = 18;
inline constexpr uint8_t kSessionMessageStart = 19;
inline constexpr uint8_t kSessionMessagePause = 20;
inline constexpr uint8_t kSessionMessageWaiting = 21;
inline constexpr uint8_t kSessionMessageEndGame = 22;
inline constexpr uint8_t kSessionMessageGameInfo = 23;
inline constexpr uint8_t kSessionMessageTeamSwitch = 24;
inline constexpr uint8_t kSessionMessageEnding = 25;

// Neither 79 nor 23 is a multiple of four, so sizeof of an unpacked struct that holds a uint32_t
// can never equal them.
inline constexpr size_t kJoinRequestSize = 79;
inline constexpr size_t kEndGameSize = 23;
// Length of the sessionName_ and password_ arrays. As zero-terminated text each holds at most 31
// characters.
inline constexpr size_t kSessionTextSize = 32;

// Join result codes.
inline constexpr uint16_t kJoinSessionFull = 0;
// Zero is already taken by kJoinSessionFull, so a join result must be compared with these codes
// and not tested for being nonzero.
inline constexpr uint16_t kJoinWrongPassword = 1;
inline constexpr uint16_t kJoinNotAccepting = 2;

// Notice kinds.
inline constexpr uint8_t kNoticePlayer = 0;
inline constexpr uint8_t kNoticeTeam = 1;
inline constexpr uint8_t kNoticeEverybody = 2;

inline constexpr uint32_t kSessionManagerId = 1;

// Owns both radar services through unique_ptr, so a session cannot be copied.
class CSessionManager : public CGameObject {
 public:
  CSessionManager();
  ~CSessionManager() override;

  bool HandleMessage(int32_t sender, const ObjectMessage& message) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Session Manager>"; }
  // This and CheckVictory are virtual, so a derived class can replace them. SwitchTeam is private
  // and not virtual, so it stays out of a derived class's reach.
  virtual void RequestTeamSwitch(uint32_t playerId, uint32_t teamId);
  virtual void CheckVictory();

  void BeginSession(uint32_t teamCount, uint32_t maxPlayers, bool accepting, bool autoAssign, bool passwordRequired,
                    const char* sessionName, const char* password, bool startPaused, bool startWaiting);
  void SendNotice(uint32_t addressee, uint8_t kind, const char* text);
  void RemovePlayer(uint32_t networkId);
  void AddPlayer(uint32_t playerId);
  void RemovePlayerFromList(uint32_t playerId);
  void AddTeamId(uint32_t teamId);
  // Takes a position in teamIds_, from 0 to GetTeamCount() - 1, while IsTeamId takes an object id.
  // Both are plain integers, so a mix-up still compiles.
  uint32_t GetTeamId(size_t index) const;
  CTeam* GetTeam(size_t index) const;
  bool IsTeamId(uint32_t id) const;
  size_t GetTeamCount() const { return teamIds_.size(); }
  CPlayer* GetLocalPlayer() const;
  uint32_t GetLocalPlayerId() const { return localPlayer_; }
  uint32_t CountRemotePlayers() const;
  // Refers to the live list, not a copy. A loop that adds or removes players on the way must walk
  // a copy, since its iterators may become invalid.
  const std::vector<uint32_t>& GetPlayerIds() const { return players_; }

  uint32_t GetState() const { return state_; }
  uint32_t GetWinningTeam() const { return winningTeam_; }
  uint32_t GetMaxPlayers() const { return maxPlayers_; }
  const char* GetSessionName() const { return sessionName_; }
  void SetEndGameValue(uint32_t value) { endGameValue_ = value; }
  const std::vector<uint8_t>& GetEndGameRecord() const { return endGameRecord_; }
  // The session keeps ownership of this service and of the radar table. Both pointers are null as
  // long as their unique_ptr is empty, which is how they start.
  RadarClientService* GetRadarClient() const { return radarClient_.get(); }
  RadarTableService* GetRadarTable() const { return radarTable_.get(); }
  CMessageManager* GetMessageLayer() const { return messageLayer_; }

 private:
  void CreateTeams(uint32_t count);
  void EnterState(uint32_t state);
  void SendToRemotePeers(const std::vector<uint8_t>& message, bool reliable, bool critical);
  void FinishRemotePeers();
  void Reply(int32_t sender, const std::vector<uint8_t>& message);
  void ReplyJoinResult(int32_t sender, uint16_t code);
  bool HandleNotice(int32_t sender, const ObjectMessage& message);
  bool HandleJoin(int32_t sender, const ObjectMessage& message);
  bool HandlePlayerId(const ObjectMessage& message);
  bool HandleRadarView(const ObjectMessage& message);
  bool HandleEndGame(const ObjectMessage& message);
  bool HandleGameInfo(const ObjectMessage& message);
  bool HandleTeamSwitch(const ObjectMessage& message);
  void SwitchTeam(uint32_t playerId, uint32_t teamId, bool announce);
  void RouteNotice(const std::vector<uint8_t>& notice, uint32_t addressee, uint8_t kind);
  uint32_t ChooseTeam(uint32_t requestedIndex) const;
  uint32_t SmallestTeam() const;
  void SendCurrentState(int32_t sender);
  void SendRadarViews();
  void ReplicateDirtyObjects();

  uint32_t state_ = kSessionNotBegun;
  float replicationInterval_ = 0.5f;
  float replicationTime_ = 0.0f;
  std::vector<uint8_t> endGameRecord_;
  bool accepting_ = false;
  bool autoAssign_ = false;
  bool passwordRequired_ = false;
  uint32_t maxPlayers_ = 0;
  char sessionName_[kSessionTextSize] = {};
  char password_[kSessionTextSize] = {};
  // kNoObjectId stands for no winner here and for no local player in localPlayer_, so compare with
  // that constant before using either as an id.
  uint32_t winningTeam_ = kNoObjectId;
  uint32_t endGameValue_ = 0;
  uint32_t localPlayer_ = kNoObjectId;
  std::vector<uint32_t> teamIds_;
  std::vector<uint32_t> players_;
  std::unique_ptr<RadarTableService> radarTable_;
  std::unique_ptr<RadarClientService> radarClient_;
  float radarTime_ = 0.0f;
  // A raw pointer that starts as null, so GetMessageLayer can return null.
  CMessageManager* messageLayer_ = nullptr;
};

// Sends a join request for the local participant to the host.
void SendPlayerJoin(const char* name, uint32_t updateRate, uint32_t teamIndex);
