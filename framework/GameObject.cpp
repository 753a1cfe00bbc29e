/*
 * Sets the replication bits and answers who owns an object by walking its owner chain. Links are
 * ids, looked up in the current world at each step, so no pointer to an owner is kept and a
 * missing owner or world simply ends the walk.
 */
#include "framework/GameObject.h"

#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "framework/Team.h"

namespace {

// Owner chains are written by data and by peers; a chain that loops back on
// itself must still end.
constexpr int kMaxOwnerChain = 1024;

CGameObject* FindOwner(const CGameObject& object) {
  CGameWorld* world = GetGameWorld();
  return world ? world->FindObject(object.GetOwnerId()) : nullptr;
}

bool IsSessionTeam(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world ? world->GetSessionManager() : nullptr;
  return session != nullptr && session->IsTeamId(id);
}

}  // namespace

void CGameObject::SetReplicationFlags(bool networked, bool announceAll, bool periodic, bool announceOwner,
                                      bool announceDestroy, bool localSwitch, bool nonCritical) {
  SetFlag(kObjectNetworked | kObjectLocalSwitch, networked);
  // With networked off, the call above has just cleared this bit, so the local switch has to be
  // applied after it.
  if (!networked) SetFlag(kObjectLocalSwitch, localSwitch);
  SetFlag(kObjectAnnounceAll, announceAll);
  SetFlag(kObjectPeriodicUpdates, periodic);
  SetFlag(kObjectAnnounceOwner, announceOwner);
  SetFlag(kObjectAnnounceDestroy, announceDestroy);
  SetFlag(kObjectNonCritical, nonCritical);
}

// The walk begins at the owner, so a team does not count as its own owner team.
CTeam* CGameObject::GetOwnerTeam() const {
  const CGameObject* link = this;
  for (int step = 0; step < kMaxOwnerChain; ++step) {
    CGameObject* owner = FindOwner(*link);
    if (owner == nullptr) return nullptr;
    if (auto* team = dynamic_cast<CTeam*>(owner)) return team;
    link = owner;
  }
  return nullptr;
}

int32_t CGameObject::GetOwnerPlayerId() const {
  const CGameObject* link = this;
  for (int step = 0; step < kMaxOwnerChain; ++step) {
    CGameObject* owner = FindOwner(*link);
    if (owner == nullptr) return -1;
    if (dynamic_cast<CPlayer*>(owner) != nullptr) return static_cast<int32_t>(owner->GetId());
    link = owner;
  }
  return -1;
}

int32_t CGameObject::GetOwningTeamId() const {
  const CGameObject* link = this;
  for (int step = 0; step < kMaxOwnerChain && link != nullptr; ++step) {
    // The id is tested before the object is looked up, so a team the session lists is found even
    // when its object is not.
    if (IsSessionTeam(link->GetOwnerId())) return static_cast<int32_t>(link->GetOwnerId());
    link = FindOwner(*link);
  }
  return -1;
}

void CGameObject::SetOwningTeam(uint32_t teamId) {
  CGameObject* link = this;
  for (int step = 0; step < kMaxOwnerChain; ++step) {
    CGameObject* owner = FindOwner(*link);
    // For an item owned by a player who is owned by a team, the walk stops at the player: the
    // player changes team and the item keeps its owner.
    if (IsSessionTeam(link->GetOwnerId()) || owner == nullptr) break;
    link = owner;
  }
  link->SetOwner(teamId);
  link->SetFlag(kObjectDirty, true);
}
