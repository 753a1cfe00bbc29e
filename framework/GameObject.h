#pragma once
// The root of everything the world simulates: identity, owner chain, the flag
// word that drives replication and lazy destruction, and the default virtual
// operations every object may replace.
#include <cstdint>
#include <vector>

#include "framework/InputEvent.h"
#include "framework/ObjectMessage.h"

class CPlayer;
class CTeam;

inline constexpr uint32_t kObjectNetworked = 0x1;
inline constexpr uint32_t kObjectAnnounceAll = 0x2;
inline constexpr uint32_t kObjectAnnounceOwner = 0x4;
inline constexpr uint32_t kObjectPeriodicUpdates = 0x8;
inline constexpr uint32_t kObjectNotifyServer = 0x10;
inline constexpr uint32_t kObjectAnnounceDestroy = 0x20;
inline constexpr uint32_t kObjectControlled = 0x40;
inline constexpr uint32_t kObjectDirty = 0x80;
inline constexpr uint32_t kObjectNonCritical = 0x100;
inline constexpr uint32_t kObjectLocalSwitch = 0x200;
inline constexpr uint32_t kObjectWorldRegistered = 0x400;
inline constexpr uint32_t kObjectDynamicBody = 0x8000;
inline constexpr uint32_t kObjectMarkedForDestroy = 0x10000;
inline constexpr uint32_t kObjectNotWorldOwned = 0x20000;

// The id of an object that is not networked, and "no object" in owner fields.
inline constexpr uint32_t kNoObjectId = 0xFFFFFFFFu;

class CGameObject {
 public:
  CGameObject() = default;
  virtual ~CGameObject() = default;
  CGameObject(const CGameObject&) = delete;
  CGameObject& operator=(const CGameObject&) = delete;

  // addedNew: true when registered locally or pushed as a layer, false when the
  // object was made from a state message of type 3.
  virtual void OnAdded(bool addedNew) { (void)addedNew; }
  virtual bool HandleMessage(int32_t sender, const ObjectMessage& message) {
    (void)sender;
    (void)message;
    return false;
  }
  // Empty: the object is never replicated.
  virtual std::vector<uint8_t> BuildStateMessage(bool full) {
    (void)full;
    return {};
  }
  virtual float GetUpdatePeriod(const CPlayer& player) {
    (void)player;
    return 1.0f;
  }
  virtual void Update(float dt) { (void)dt; }
  virtual void HandleInput(const InputEvent& event) { (void)event; }
  virtual const char* GetName() const { return "<Game Object>"; }

  // Seven switches, in this order; networked brings 0x200 with it, and when it is
  // off 0x200 follows localSwitch.
  void SetReplicationFlags(bool networked, bool announceAll, bool periodic, bool announceOwner,
                           bool announceDestroy, bool localSwitch, bool nonCritical);

  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  uint32_t GetOwnerId() const { return ownerId_; }
  void SetOwner(uint32_t ownerId) { ownerId_ = ownerId; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  bool HasFlags(uint32_t bits) const { return (flags_ & bits) == bits; }
  void SetFlag(uint32_t bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
  // Kept with the id in saved games; the framework gives them no meaning.
  uint8_t GetReservedByte() const { return reservedByte_; }
  void SetReservedByte(uint8_t value) { reservedByte_ = value; }
  uint32_t GetReservedWord() const { return reservedWord_; }
  void SetReservedWord(uint32_t value) { reservedWord_ = value; }

  void MarkForDestroy() { flags_ |= kObjectMarkedForDestroy; }
  bool IsMarkedForDestroy() const { return (flags_ & kObjectMarkedForDestroy) != 0; }

  // The first team of the owner chain; null when an owner is missing.
  CTeam* GetOwnerTeam() const;
  // The id of the first player of the owner chain, -1 when there is none.
  int32_t GetOwnerPlayerId() const;
  // The first owner id of the chain that the session lists as a team, -1 when none.
  int32_t GetOwningTeamId() const;
  // Gives the link of the chain that is owned by a team (or, without one, the
  // last object reached) the new team and the dirty bit.
  void SetOwningTeam(uint32_t teamId);

 private:
  uint32_t id_ = 0;
  uint8_t reservedByte_ = 0;
  uint32_t ownerId_ = 0;
  uint32_t reservedWord_ = 0;
  uint32_t flags_ = 0;
};
