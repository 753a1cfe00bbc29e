/*
 * Runs a player's lifetime and its work on each tick. The player joins the session's list and its
 * team in OnAdded, so its owner has to be set before then. Update takes one of three paths: the
 * countdown after a disconnect, the host's updates to a remote player, or the client's report to
 * the host. The team is looked up by owner ID at each use and no pointer to it is kept, so a
 * missing team shows up as null.
 */
#include "framework/Player.h"

#include <algorithm>
#include <cstring>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/PlayerWorld.h"
#include "framework/Team.h"
#include "framework/VirtualKeys.h"

using namespace player_world;

namespace {

constexpr float kRadarZoomOut = 1.05f;
constexpr float kRadarZoomIn = 0.95f;
constexpr float kRadarMinRange = 10.0f;
constexpr float kRadarMaxRange = 1000.0f;

// Clears the whole field first, because BuildStateMessage sends its full 32 bytes. At most 31
// characters are copied, so the last byte stays zero and a longer name is cut; a null name gives
// an empty one.
void CopyName(char (&out)[kPlayerNameSize], const char* name) {
  std::memset(out, 0, sizeof(out));
  if (name != nullptr) std::memcpy(out, name, strnlen(name, kPlayerNameSize - 1));
}

}  // namespace

CPlayer::CPlayer() {
  SetOwner(kNoObjectId);
  SetFlags(kObjectNetworked | kObjectAnnounceAll | kObjectWorldRegistered);
}

// Covers a player deleted without DestroyPlayer; after that call, both lists are asked a second
// time for the same ID.
CPlayer::~CPlayer() {
  if (CSessionManager* session = Session()) session->RemovePlayerFromList(GetId());
  if (CTeam* team = FindTeam()) team->RemovePlayer(GetId());
}

CTeam* CPlayer::FindTeam() const { return dynamic_cast<CTeam*>(Find(GetOwnerId())); }

bool CPlayer::IsLocal() const {
  CSessionManager* session = Session();
  return session != nullptr && session->GetLocalPlayerId() == GetId();
}

bool CPlayer::IsRemotelyConnected() const {
  return !disconnected_ && networkId_ != kLocalNetworkId && networkId_ != kDisconnectedNetworkId;
}

void CPlayer::Init(const char* name, uint32_t teamId, uint32_t networkId, uint32_t updateRate) {
  CopyName(name_, name);
  SetOwner(teamId);
  updateRate_ = updateRate;
  networkId_ = networkId;
  SetReplicationFlags(true, true, false, false, true, true, false);
  baseInterval_ = 0.1f;
  priorityLevels_ = 5;
  // One sixteenth of the rate, used by EndUpdateCycle as bytes per second: a rate of 80000 gives
  // 5000.
  rateBudget_ = static_cast<float>(updateRate) * 0.125f * 0.5f;
}

void CPlayer::OnAdded(bool addedNew) {
  (void)addedNew;
  if (CSessionManager* session = Session()) session->AddPlayer(GetId());
  if (CTeam* team = FindTeam()) {
    team->AddPlayer(GetId());
  } else {
    DebugPrintf("CPlayer: Warning: Team %d Does not Exist for player %d!\n", GetOwningTeamId(),
                static_cast<int>(GetId()));
  }
}

// ---------------------------------------------------------------------------
// Update

void CPlayer::Update(float dt) {
  CGameWorld* world = World();
  CSessionManager* session = Session();
  if (world == nullptr || session == nullptr) return;
  if (IsLocal()) {
    // Only the local player follows the camera; the copy of a remote player gets its position from
    // view messages.
    if (const TCamera* camera = world->GetCurrentCamera()) viewPosition_ = camera->frame.position;
  }
  if (world->GetNetworkMode() != kNetworkHost) AdjustRadarRange();
  if (disconnected_) {
    timeSinceDisconnect_ += dt;
    if (timeSinceDisconnect_ > kDisconnectTimeout) DestroyPlayer();
    return;
  }
  if (session->GetState() != kSessionRunning) return;
  if (world->GetNetworkMode() == kNetworkHost) {
    // A remote player gets no periodic updates until its ready message has set ready_.
    if (ready_ && !IsLocal()) SendUpdates(dt);
  } else if (world->GetNetworkMode() == kNetworkClient && IsLocal()) {
    clientUpdateTime_ += dt;
    if (clientUpdateTime_ >= clientUpdateInterval_) {
      // Keeps the remainder so the average rate holds. With a 0.1 s interval, a 0.35 s tick sends
      // once and leaves 0.25 s, and the following ticks catch up.
      clientUpdateTime_ -= clientUpdateInterval_;
      SendClientUpdate();
    }
  }
}

void CPlayer::AdjustRadarRange() {
  CSessionManager* session = Session();
  RadarClientService* radar = session ? session->GetRadarClient() : nullptr;
  InputService* input = World()->GetInputManager();
  if (radar == nullptr || input == nullptr) return;
  if (input->IsKeyDown(vk::kSubtract)) {
    radar->SetRange(std::clamp(radar->GetRange() * kRadarZoomOut, kRadarMinRange, kRadarMaxRange));
  }
  if (input->IsKeyDown(vk::kAdd)) {
    radar->SetRange(std::clamp(radar->GetRange() * kRadarZoomIn, kRadarMinRange, kRadarMaxRange));
  }
}

void CPlayer::HandleInput(const InputEvent& event) {
  if (event.code == kInputPreviousAvatar) {
    PreviousAvatar();
    AnnounceAvatarSwitch();
  } else if (event.code == kInputNextAvatar) {
    NextAvatar();
    AnnounceAvatarSwitch();
  } else if (event.code == kInputToggleRadar) {
    CSessionManager* session = Session();
    if (RadarClientService* radar = session ? session->GetRadarClient() : nullptr) radar->ToggleShown();
  }
  // The avatar also sees the events handled above, and after a switch it is the newly chosen
  // avatar that gets them.
  if (CGameObject* avatar = GetAvatar()) avatar->HandleInput(event);
}

