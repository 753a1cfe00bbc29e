// A player's avatars: the actors it controls, asked of the host, made by it
// and switched between.
#include "framework/Player.h"

#include <algorithm>
#include <optional>

#include "framework/ActorBody.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/MessageManager.h"
#include "framework/PlayerWorld.h"
#include "framework/Team.h"

using namespace player_world;

namespace {

// Codes carried in the avatar request; CreateAvatar maps them to the factory's object types.
constexpr uint32_t kAvatarTypeVehicle = 5;
constexpr uint32_t kAvatarTypeCreature = 6;

std::vector<uint8_t> AvatarIdMessage(uint32_t target, uint8_t type, uint32_t avatarId) {
  ByteWriter writer = BeginMessage(target, type);
  writer.U32(avatarId);
  return FinishMessage(writer);
}

}  // namespace

// The range check covers both -1 and an index beyond the list. The 0 returned then is the same
// value HandleAvatarRequest treats as no object.
uint32_t CPlayer::GetAvatarId() const {
  if (currentAvatar_ < 0 || static_cast<size_t>(currentAvatar_) >= avatars_.size()) return 0;
  return avatars_[static_cast<size_t>(currentAvatar_)];
}

CGameObject* CPlayer::GetAvatar() const { return avatars_.empty() ? nullptr : Find(GetAvatarId()); }

CGameObject* CPlayer::GetAvatarAt(size_t index) const { return index < avatars_.size() ? Find(avatars_[index]) : nullptr; }

void CPlayer::AddAvatarId(uint32_t id) {
  avatars_.push_back(id);
  ++avatarsAdded_;
  // Tested after the push, so the list has at least one entry here. The first avatar finds the
  // index at -1 and becomes current; later ones leave the selection as it is.
  if (currentAvatar_ >= 0 && static_cast<size_t>(currentAvatar_) < avatars_.size()) return;
  currentAvatar_ = 0;
  // Only a client reports the choice, since the host marks the controlled avatar when the switch
  // message reaches it.
  if (GetNetworkMode() == kNetworkClient) AnnounceAvatarSwitch();
}

void CPlayer::RemoveAvatar(uint32_t id) {
  auto found = std::find(avatars_.begin(), avatars_.end(), id);
  if (found == avatars_.end()) return;
  avatars_.erase(found);
  ++avatarsRemoved_;
  if (CGameObject* avatar = Find(id)) avatar->SetFlag(kObjectControlled, false);
  // Pulls the index back when it falls off the end. With three avatars and index 2, a removal
  // leaves two and the index becomes 1; removing the last avatar gives -1, the value for no
  // selection.
  if (currentAvatar_ >= static_cast<int32_t>(avatars_.size())) currentAvatar_ = static_cast<int32_t>(avatars_.size()) - 1;
}

void CPlayer::NextAvatar() {
  const auto count = static_cast<uint32_t>(avatars_.size());
  if (count == 0) return;
  // The unsigned sum makes -1 wrap to 0, so no selection moves to the first avatar. With three
  // avatars, index 2 goes to 3 % 3 = 0.
  currentAvatar_ = static_cast<int32_t>((static_cast<uint32_t>(currentAvatar_) + 1u) % count);
}

void CPlayer::PreviousAvatar() {
  const auto count = static_cast<uint32_t>(avatars_.size());
  if (count == 0) return;
  const uint32_t index = currentAvatar_ < 0 ? 0u : static_cast<uint32_t>(currentAvatar_);
  // Adding count before subtracting keeps the unsigned value from wrapping below zero: index 0 of
  // 3 gives (0 + 3 - 1) % 3 = 2. No selection counts as index 0 and so also leads to the last
  // avatar.
  currentAvatar_ = static_cast<int32_t>((index + count - 1u) % count);
}

// With no avatar selected the ID sent is 0, which matches no listed avatar, so the receiver takes
// control away from the ones it has.
void CPlayer::AnnounceAvatarSwitch() {
  SendToHost(AvatarIdMessage(GetId(), kPlayerMessageSwitchAvatar, GetAvatarId()), true, true);
}

// Appends at most one sphere and leaves the existing entries alone, so a caller can gather several
// players in one list. An avatar that is no ActorBody, or has no box centre, adds nothing.
void CPlayer::AddAvatarViewSphere(std::vector<ViewSphere>& spheres) const {
  auto* body = dynamic_cast<ActorBody*>(GetAvatar());
  TVector centre;
  if (body != nullptr && body->GetBoxCentre(centre)) spheres.push_back(ViewSphere{centre, kViewSphereRadius});
}

// Builds an avatar without adding it to the world; the caller owns the result. Null comes back for
// an unknown type, a missing team or world, no start point, or an object that is no ActorBody. The
// start point is chosen first, so nothing is built when there is none.
std::unique_ptr<CGameObject> CPlayer::CreateAvatar(uint32_t type, uint32_t parameter) {
  if (type != kAvatarTypeVehicle && type != kAvatarTypeCreature) {
    DebugPrintf("CPlayer: Error - unrecognized avatar type in CreateAvatar.");
    return nullptr;
  }
  CTeam* team = FindTeam();
  std::optional<StartPoint> start = team ? team->ChooseStartPoint() : std::nullopt;
  CGameWorld* world = World();
  if (!start || world == nullptr) return nullptr;
  std::unique_ptr<CGameObject> avatar =
      world->CreateObject(type == kAvatarTypeVehicle ? kObjectTypeVehicle : kObjectTypeCreature);
  auto* body = dynamic_cast<ActorBody*>(avatar.get());
  if (body == nullptr) return nullptr;
  body->InitAvatar(parameter, *start);
  avatar->SetOwner(GetId());
  return avatar;
}

void CPlayer::HandleAvatarRequest(int32_t sender, uint32_t type, uint32_t parameter) {
  CGameWorld* world = World();
  std::unique_ptr<CGameObject> avatar = CreateAvatar(type, parameter);
  uint32_t id = 0;
  if (avatar && world != nullptr) id = world->AddObject(avatar);
  // AddObject empties the pointer when it takes the object. A pointer still set therefore means
  // the world did not take the avatar, which is then freed on return. Past this test the ID is not
  // 0, which also proves that world is not null.
  if (id == 0 || avatar) {
    DebugPrintf("CPlayer: Could Not Create Avatar (start position unavailable)...\n");
    ByteWriter writer = BeginMessage(GetId(), kPlayerMessageAvatarResult);
    writer.U16(kAvatarStartsFull);
    if (world != nullptr) world->SendMessage(sender, FinishMessage(writer), true, true);
    return;
  }
  if (CTeam* team = FindTeam()) team->AddObject(id);
  // Comes before the answer is sent, so this player's list holds the avatar by the time the
  // requester hears of it.
  AddAvatarId(id);
  world->SendMessage(sender, AvatarIdMessage(GetId(), kPlayerMessageNewAvatar, id), true, true);
}

void CPlayer::RequestAvatar(uint32_t parameter, uint32_t type) {
  ByteWriter writer = BeginMessage(GetId(), kPlayerMessageAvatarRequest);
  writer.U32(type);
  writer.U32(parameter);
  // The answer may come back before the send returns (stand-alone).
  avatarRequested_ = true;
  SendToHost(FinishMessage(writer), true, true);
}

void CPlayer::SendAvatarRequest() { RequestAvatar(0, kAvatarTypeCreature); }

void CPlayer::OnAvatarResult(uint16_t code) {
  if (code == kAvatarCannotStart) {
    DebugPrintf("CPlayer: Error... Starting can't add player.\n");
  } else if (code == kAvatarStartsFull) {
    DebugPrintf("CPlayer: Warning... Start positions full!\n");
    if (CMessageManager* messages = CMessageManager::GetCurrent()) {
      messages->ShowMessage("Waiting for avatar spawn location to clear...\n", 0);
    }
    // Ends the pending state so that the avatar can be requested again; kAvatarCannotStart leaves
    // the request marked as pending.
    avatarRequested_ = false;
  }
}

void CPlayer::TakeNewAvatar(uint32_t id) {
  DebugPrintf("CPlayer: Handling New Avatar\n");
  DebugPrintf("CPlayer: New Avatar ID = %d\n", static_cast<int>(id));
  avatarRequested_ = false;
  // When host and requester share this object, HandleAvatarRequest has already added the ID. The
  // message then only clears the pending flag, and the avatar is not listed or counted twice.
  if (std::find(avatars_.begin(), avatars_.end(), id) != avatars_.end()) {
    DebugPrintf("CPlayer: Player %d Already Controls Object %d\n", static_cast<int>(GetId()), static_cast<int>(id));
    return;
  }
  AddAvatarId(id);
}

// Marks the avatar with this ID as controlled and clears the mark on the player's others, so at
// most one is controlled. An ID outside the list clears them all.
void CPlayer::SwitchAvatar(uint32_t id) {
  DebugPrintf("CPlayer: Handling Switch Avatar\n");
  for (uint32_t avatarId : avatars_) {
    if (CGameObject* avatar = Find(avatarId)) avatar->SetFlag(kObjectControlled, avatarId == id);
  }
}

void CPlayer::DestroyAvatar(uint32_t id) {
  DebugPrintf("CPlayer: Handling Destroy Avatar\n");
  CGameObject* avatar = Find(id);
  if (avatar == nullptr) {
    DebugPrintf("CPlayer: Warning - Avatar %d does not exist to destroy by player %d!\n", static_cast<int>(id),
                static_cast<int>(GetId()));
    return;
  }
  // The owner set in CreateAvatar decides, not the avatar list, so a message can't remove an
  // object that belongs to another player.
  if (avatar->GetOwnerId() != GetId()) {
    DebugPrintf("CPlayer: Warning - Avatar %d is not controlled by player %d to destroy!\n", static_cast<int>(id),
                static_cast<int>(GetId()));
    return;
  }
  // An ActorBody carries out its own removal; other objects are just marked. The ID stays in
  // avatars_ until RemoveAvatar is called.
  if (auto* body = dynamic_cast<ActorBody*>(avatar)) {
    body->DestroyAvatar();
  } else {
    avatar->MarkForDestroy();
  }
}

// Releases the avatars, then leaves the session and the team, then marks the player itself. The
// list is cleared after the loop because erasing entries inside it would invalidate the iteration.
void CPlayer::DestroyPlayer() {
  for (uint32_t id : avatars_) {
    if (CGameObject* avatar = Find(id)) {
      avatar->SetFlag(kObjectControlled, false);
      // Cuts the link to this player, so the avatar no longer names an owner that is about to go.
      avatar->SetOwner(0);
      avatar->MarkForDestroy();
    }
  }
  avatars_.clear();
  currentAvatar_ = -1;
  if (CSessionManager* session = Session()) session->RemovePlayerFromList(GetId());
  if (CTeam* team = FindTeam()) team->RemovePlayer(GetId());
  MarkForDestroy();
  DebugPrintf("CPlayer: Destroying Player. ID = %d, name = %s\n", static_cast<int>(GetId()), name_);
}
