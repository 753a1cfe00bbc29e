#pragma once
// A replicated group of players and objects: its key objects, the level's
// start points for its players' avatars, a shared resource pool, and its
// state (playing, victorious, defeated). Every session makes its teams first.
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/ActorBody.h"
#include "framework/GameObject.h"
#include "framework/Vector.h"

class CPlayer;

inline constexpr uint32_t kTeamPlaying = 2;
inline constexpr uint32_t kTeamVictorious = 3;
inline constexpr uint32_t kTeamDefeated = 4;

inline constexpr uint8_t kTeamMessageDefeat = 9;
inline constexpr uint8_t kTeamMessageVictory = 10;

inline constexpr size_t kTeamBlockSize = 32;
inline constexpr size_t kTeamKeyObjects = 3;
inline constexpr size_t kPlayerStartFileSize = 48;

class CTeam : public CGameObject {
 public:
  CTeam();
  ~CTeam() override = default;

  void OnAdded(bool addedNew) override;
  bool HandleMessage(int32_t sender, const ObjectMessage& message) override;
  std::vector<uint8_t> BuildStateMessage(bool full) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Team>"; }
  virtual void ClearLevelData();
  virtual uint32_t CountLivingObjects();

  void AddPlayer(uint32_t id);
  void AddObject(uint32_t id);
  void RemovePlayer(uint32_t id);
  void RemoveObject(uint32_t id);
  CPlayer* GetPlayer(size_t index) const;
  CGameObject* GetObject(size_t index) const;
  const std::vector<uint32_t>& GetPlayerIds() const { return players_; }
  const std::vector<uint32_t>& GetObjectIds() const { return objects_; }
  size_t GetPlayerCount() const { return players_.size(); }

  void AddStartPoint(const COrientation& frame, uint32_t tag);
  const std::vector<StartPoint>& GetStartPoints() const { return startPoints_; }
  // The start file of the level, else a random free start point, else the
  // fixed fallback when there are none; nothing when every point is taken.
  std::optional<StartPoint> ChooseStartPoint();

  // The team's name lives in its replicated block.
  void SetName(const char* name);
  const char* GetTeamName() const { return reinterpret_cast<const char*>(block_); }
  // The team's index in the session; its low byte marks the team's radar blips.
  void SetIndex(uint32_t index) { value_ = index; }
  uint32_t GetIndex() const { return value_; }
  uint32_t GetState() const { return state_; }
  void SetState(uint32_t state) { state_ = state; }
  // The most players the team takes on a team switch.
  void SetCapacity(uint32_t capacity) { capacity_ = capacity; }
  uint32_t GetCapacity() const { return capacity_; }
  void SetKeyObject(size_t slot, uint32_t id);
  uint32_t GetKeyObject(size_t slot) const { return slot < kTeamKeyObjects ? keyIds_[slot] : kNoObjectId; }
  const TVector& GetKeyCentre(size_t slot) const { return keyCentres_[slot < kTeamKeyObjects ? slot : 0]; }
  void TrackObject(bool listB, uint32_t id);
  void AddResourceReceiver(uint32_t id);
  void AddToPool(float amount) { pool_ += amount; }
  float GetPool() const { return pool_; }

 private:
  bool ApplyState(const ObjectMessage& message);
  void CheckBase();
  void SharePool();
  void RefreshCentres();
  std::optional<StartPoint> ReadStartFile();
  static void Refresh(uint32_t id, TVector& centre);

  std::vector<uint32_t> players_;
  std::vector<uint32_t> objects_;
  uint32_t keyIds_[kTeamKeyObjects] = {kNoObjectId, kNoObjectId, kNoObjectId};
  TVector keyCentres_[kTeamKeyObjects];
  std::vector<uint32_t> trackedA_;
  std::vector<TVector> centresA_;
  std::vector<uint32_t> trackedB_;
  std::vector<TVector> centresB_;
  std::vector<StartPoint> startPoints_;
  std::vector<uint32_t> receivers_;
  float pool_ = 0.0f;
  float distributionTimer_ = 1.9f;
  uint8_t block_[kTeamBlockSize] = {};
  uint32_t state_ = kTeamPlaying;
  uint32_t value_ = 0;
  uint32_t capacity_ = 0xFFFFFFFFu;
};
