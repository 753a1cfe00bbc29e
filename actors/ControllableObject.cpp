/*
 * Links an avatar to the player who controls it by comparing ids. Local control compares the local
 * player's avatar id with the object's id, while a host compares a message's sender with the
 * network id of the owning player. The object is reached by a cross-cast, so an actor that is not
 * also a CGameObject is never controlled locally.
 */
#include "actors/ControllableObject.h"

#include "framework/FileUtils.h"
#include "framework/GameObject.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"

const CGameObject* CControllableObject::Object() const { return dynamic_cast<const CGameObject*>(this); }

bool CControllableObject::IsControlledLocally() const {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  CPlayer* player = session != nullptr ? session->GetLocalPlayer() : nullptr;
  const CGameObject* object = Object();
  return player != nullptr && object != nullptr && player->GetAvatarId() == object->GetId();
}

bool CControllableObject::IsFromController(int32_t sender) const {
  CGameWorld* world = GetGameWorld();
  if (sender <= 0 || world == nullptr || world->GetNetworkMode() != kNetworkHost) return true;
  const CGameObject* object = Object();
  const int32_t playerId = object != nullptr ? object->GetOwnerPlayerId() : -1;
  // With no owner, or one that doesn't resolve to a CPlayer, player stays null and the peer's
  // message is refused.
  auto* player = playerId >= 0 ? dynamic_cast<CPlayer*>(world->FindObject(static_cast<uint32_t>(playerId))) : nullptr;
  return player != nullptr && static_cast<int32_t>(player->GetNetworkId()) == sender;
}

bool CControllableObject::AcceptFromPeer(int32_t sender, const char* who, const char* what) const {
  if (IsFromController(sender)) return true;
  DebugPrintf("%s: Dropping %s from peer %d!\n", who, what, static_cast<int>(sender));
  return false;
}

void CControllableObject::RemoveControl() {
  auto* object = dynamic_cast<CGameObject*>(this);
  if (object == nullptr) return;
  CGameWorld* world = GetGameWorld();
  const uint32_t ownerId = object->GetOwnerId();
  auto* player = world != nullptr ? dynamic_cast<CPlayer*>(world->FindObject(ownerId)) : nullptr;
  DebugPrintf("CControllableObject: Removing Control by Player ID %d! (this ID = %d)\n", static_cast<int>(ownerId),
              static_cast<int>(object->GetId()));
  // Both sides of the link are undone: the player forgets the avatar, then the object its owner.
  // An owner that isn't a player only has its id reset.
  if (player != nullptr) player->RemoveAvatar(object->GetId());
  object->SetOwner(kNoObjectId);
}
