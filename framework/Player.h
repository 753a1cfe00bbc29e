/*
 * Declares the player object and the message, input and result codes it works with. Update drives
 * whatever is sent on a timer, while HandleMessage takes what arrives and passes it to the private
 * handlers. Both sides work on the same avatar list and on an index into it, and avatars are held
 * by ID, so a lookup can give null. The pacing fields belong together: SendUpdates and SendStep
 * advance them, and EndUpdateCycle turns the bytes counted into the next interval.
 */
#pragma once
// One participant of a session: its name, the network id of its connection,
// its team (the owner), the avatars it controls, and the pacing of the world
// updates a host sends it.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/GameObject.h"
#include "framework/ResourceContainer.h"
#include "framework/Vector.h"

class CTeam;

// Player message types.
inline constexpr uint8_t kPlayerMessageAvatarResult = 1;
inline constexpr uint8_t kPlayerMessageView = 5;
inline constexpr uint8_t kPlayerMessageAvatarRequest = 14;
inline constexpr uint8_t kPlayerMessageNewAvatar = 15;
inline constexpr uint8_t kPlayerMessageSwitchAvatar = 16;
inline constexpr uint8_t kPlayerMessageDestroyAvatar = 17;
inline constexpr uint8_t kPlayerMessageReady = 18;

// The body takes 45 bytes: tick 4, object type 1, owner 4, rate 4 and name 32. The other 7 are the
// message header.
inline constexpr size_t kPlayerStateSize = 52;
// Includes the closing zero, so 31 characters are usable. The name travels at this fixed width, so
// a change here also changes kPlayerStateSize.
inline constexpr size_t kPlayerNameSize = 32;

// Avatar result codes.
inline constexpr uint16_t kAvatarCannotStart = 0;
inline constexpr uint16_t kAvatarStartsFull = 3;

// Input codes the player answers.
inline constexpr int32_t kInputPreviousAvatar = 10;
inline constexpr int32_t kInputNextAvatar = 11;
inline constexpr int32_t kInputToggleRadar = 14;

// Seconds that a disconnected player and its avatars stay in the world before DestroyPlayer is
// called.
inline constexpr float kDisconnectTimeout = 30.0f;
inline constexpr float kViewSphereRadius = 200.0f;

struct ViewSphere {
  TVector centre;
  float radius = 0.0f;
};

class CPlayer : public CGameObject, public CResourceContainer {
 public:
  CPlayer();
  ~CPlayer() override;

  void OnAdded(bool addedNew) override;
  bool HandleMessage(int32_t sender, const ObjectMessage& message) override;
  std::vector<uint8_t> BuildStateMessage(bool full) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  const char* GetName() const override { return "<Player>"; }
  virtual std::unique_ptr<CGameObject> CreateAvatar(uint32_t type, uint32_t parameter);
  virtual void HandleAvatarRequest(int32_t sender, uint32_t type, uint32_t parameter);
  virtual void SendUpdates(float dt);
  virtual void SendClientUpdate();
  virtual void DestroyPlayer();
  virtual void RequestAvatar(uint32_t parameter, uint32_t type);
  virtual void OnAvatarResult(uint16_t code);

  void Init(const char* name, uint32_t teamId, uint32_t networkId, uint32_t updateRate);
  // Returns 0 when no avatar is selected.
  uint32_t GetAvatarId() const;
  CGameObject* GetAvatar() const;
  CGameObject* GetAvatarAt(size_t index) const;
  const std::vector<uint32_t>& GetAvatarIds() const { return avatars_; }
  int32_t GetCurrentAvatarIndex() const { return currentAvatar_; }
  void AddAvatarId(uint32_t id);
  void RemoveAvatar(uint32_t id);
  void NextAvatar();
  void PreviousAvatar();
  // Asks the host for this player's avatar as a game starts: a creature
  // avatar with parameter 0 (the first creature definition).
  void SendAvatarRequest();
  void SendReady();
  void Disconnect();
  void AddAvatarViewSphere(std::vector<ViewSphere>& spheres) const;
  void SendWorldState();

  const char* GetPlayerName() const { return name_; }
  uint32_t GetNetworkId() const { return networkId_; }
  bool IsDisconnected() const { return disconnected_; }
  // Connected over the network: not disconnected, with a real peer id.
  bool IsRemotelyConnected() const;
  bool IsReady() const { return ready_; }
  bool IsAvatarRequested() const { return avatarRequested_; }
  const TVector& GetViewPosition() const { return viewPosition_; }
  float GetUpdateInterval() const { return updateInterval_; }
  float GetRateBudget() const { return rateBudget_; }
  uint32_t GetAvatarsAdded() const { return avatarsAdded_; }
  uint32_t GetAvatarsRemoved() const { return avatarsRemoved_; }

 private:
  bool IsLocal() const;
  bool ReadState(const ObjectMessage& message);
  void TakeNewAvatar(uint32_t id);
  void SwitchAvatar(uint32_t id);
  void DestroyAvatar(uint32_t id);
  void AnnounceAvatarSwitch();
  void AdjustRadarRange();
  void SendStep(float threshold);
  void EndUpdateCycle();
  void SendToPeer(const std::vector<uint8_t>& message, bool reliable, bool critical);
  void SendToHost(const std::vector<uint8_t>& message, bool reliable, bool critical) const;
  CTeam* FindTeam() const;

  // Where SendToPeer sends. Disconnect overwrites it with kDisconnectedNetworkId, so the former
  // peer can't be reached through it afterwards.
  uint32_t networkId_ = 0;
  bool ready_ = false;
  float clientUpdateInterval_ = 0.1f;
  float clientUpdateTime_ = 0.0f;
  uint32_t updateRate_ = 0;
  // Upper limit in bytes per second for periodic updates; EndUpdateCycle may use less when the
  // network budget is shared among several players.
  float rateBudget_ = 5000.0f;
  // Seconds. It is both the shortest time between two steps and the unit of the thresholds in
  // SendUpdates.
  float baseInterval_ = 0.1f;
  // A cycle has 2 to this power steps, so 5 gives 32. It is used as a shift count on a 32-bit
  // value and must stay below 32.
  uint32_t priorityLevels_ = 5;
  // Bytes of periodic updates in the current cycle; the reliable messages of SendWorldState are
  // not counted.
  float bytesSent_ = 0.0f;
  float updateInterval_ = 0.1f;
  float stepTime_ = 0.0f;
  // Position within the cycle, from 0 up to the step count, where EndUpdateCycle sets it back to
  // 0.
  uint32_t stepCounter_ = 0;
  TVector viewPosition_;
  // Index into avatars_, not an object ID; -1 means no selection.
  int32_t currentAvatar_ = -1;
  char name_[kPlayerNameSize] = {};
  uint32_t avatarsAdded_ = 0;
  uint32_t avatarsRemoved_ = 0;
  bool disconnected_ = false;
  float timeSinceDisconnect_ = 0.0f;
  std::vector<uint32_t> avatars_;
  // True from RequestAvatar until a new avatar arrives or the host answers that the start
  // positions are full.
  bool avatarRequested_ = false;
};
