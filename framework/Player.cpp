#include "framework/Player.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "framework/ActorBody.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/MessageManager.h"
#include "framework/SessionManager.h"
#include "framework/Settings.h"
#include "framework/Team.h"
#include "framework/VirtualKeys.h"

namespace {

constexpr float kRadarZoomOut = 1.05f;
constexpr float kRadarZoomIn = 0.95f;
constexpr float kRadarMinRange = 10.0f;
constexpr float kRadarMaxRange = 1000.0f;
constexpr float kSlowUpdateWarning = 0.5f;
constexpr float kNetworkBudgetShare = 0.0625f;
constexpr uint32_t kAvatarTypeVehicle = 5;
constexpr uint32_t kAvatarTypeCreature = 6;

// Lengths of the player messages with a fixed size.
constexpr size_t kAvatarResultSize = 9;
constexpr size_t kViewSize = 23;
constexpr size_t kAvatarRequestSize = 15;
constexpr size_t kAvatarIdMessageSize = 11;

CGameWorld* World() { return GetGameWorld(); }

CSessionManager* Session() {
  CGameWorld* world = World();
  return world ? world->GetSessionManager() : nullptr;
}

CGameObject* Find(uint32_t id) {
  CGameWorld* world = World();
  return world ? world->FindObject(id) : nullptr;
}

void CopyName(char (&out)[kPlayerNameSize], const char* name) {
  std::memset(out, 0, sizeof(out));
  if (name != nullptr) std::memcpy(out, name, strnlen(name, kPlayerNameSize - 1));
}

std::vector<uint8_t> AvatarIdMessage(uint32_t target, uint8_t type, uint32_t avatarId) {
  ByteWriter writer = BeginMessage(target, type);
  writer.U32(avatarId);
  return FinishMessage(writer);
}

bool HasLength(const ObjectMessage& message, size_t length) { return HasMessageLength(message, length, "CPlayer"); }

// Every object that a host may replicate: the level's first, then the registry's.
std::vector<CGameObject*> ReplicatedObjects() {
  std::vector<CGameObject*> objects;
  CGameWorld* world = World();
  if (world == nullptr) return objects;
  if (LevelService* level = world->GetCurrentLevel()) level->CollectLocalObjects(objects);
  for (uint32_t id : world->GetObjectIds()) {
    if (CGameObject* object = world->FindObject(id)) objects.push_back(object);
  }
  return objects;
}

}  // namespace

CPlayer::CPlayer() {
  SetOwner(kNoObjectId);
  SetFlags(kObjectNetworked | kObjectAnnounceAll | kObjectWorldRegistered);
}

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
// Avatars

uint32_t CPlayer::GetAvatarId() const {
  if (currentAvatar_ < 0 || static_cast<size_t>(currentAvatar_) >= avatars_.size()) return 0;
  return avatars_[static_cast<size_t>(currentAvatar_)];
}

CGameObject* CPlayer::GetAvatar() const { return avatars_.empty() ? nullptr : Find(GetAvatarId()); }

CGameObject* CPlayer::GetAvatarAt(size_t index) const { return index < avatars_.size() ? Find(avatars_[index]) : nullptr; }

void CPlayer::AddAvatarId(uint32_t id) {
  avatars_.push_back(id);
  ++avatarsAdded_;
  if (currentAvatar_ >= 0 && static_cast<size_t>(currentAvatar_) < avatars_.size()) return;
  currentAvatar_ = 0;
  if (GetNetworkMode() == kNetworkClient) AnnounceAvatarSwitch();
}

void CPlayer::RemoveAvatar(uint32_t id) {
  auto found = std::find(avatars_.begin(), avatars_.end(), id);
  if (found == avatars_.end()) return;
  avatars_.erase(found);
  ++avatarsRemoved_;
  if (CGameObject* avatar = Find(id)) avatar->SetFlag(kObjectControlled, false);
  if (currentAvatar_ >= static_cast<int32_t>(avatars_.size())) currentAvatar_ = static_cast<int32_t>(avatars_.size()) - 1;
}

void CPlayer::NextAvatar() {
  const auto count = static_cast<uint32_t>(avatars_.size());
  if (count == 0) return;
  currentAvatar_ = static_cast<int32_t>((static_cast<uint32_t>(currentAvatar_) + 1u) % count);
}

void CPlayer::PreviousAvatar() {
  const auto count = static_cast<uint32_t>(avatars_.size());
  if (count == 0) return;
  const uint32_t index = currentAvatar_ < 0 ? 0u : static_cast<uint32_t>(currentAvatar_);
  currentAvatar_ = static_cast<int32_t>((index + count - 1u) % count);
}

void CPlayer::AnnounceAvatarSwitch() {
  SendToHost(AvatarIdMessage(GetId(), kPlayerMessageSwitchAvatar, GetAvatarId()), true, true);
}

void CPlayer::AddAvatarViewSphere(std::vector<ViewSphere>& spheres) const {
  auto* body = dynamic_cast<ActorBody*>(GetAvatar());
  TVector centre;
  if (body != nullptr && body->GetBoxCentre(centre)) spheres.push_back(ViewSphere{centre, kViewSphereRadius});
}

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
  if (id == 0 || avatar) {
    DebugPrintf("CPlayer: Could Not Create Avatar (start position unavailable)...\n");
    ByteWriter writer = BeginMessage(GetId(), kPlayerMessageAvatarResult);
    writer.U16(kAvatarStartsFull);
    if (world != nullptr) world->SendMessage(sender, FinishMessage(writer), true, true);
    return;
  }
  if (CTeam* team = FindTeam()) team->AddObject(id);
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
    avatarRequested_ = false;
  }
}

void CPlayer::TakeNewAvatar(uint32_t id) {
  DebugPrintf("CPlayer: Handling New Avatar\n");
  DebugPrintf("CPlayer: New Avatar ID = %d\n", static_cast<int>(id));
  avatarRequested_ = false;
  if (std::find(avatars_.begin(), avatars_.end(), id) != avatars_.end()) {
    DebugPrintf("CPlayer: Player %d Already Controls Object %d\n", static_cast<int>(GetId()), static_cast<int>(id));
    return;
  }
  AddAvatarId(id);
}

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
  if (avatar->GetOwnerId() != GetId()) {
    DebugPrintf("CPlayer: Warning - Avatar %d is not controlled by player %d to destroy!\n", static_cast<int>(id),
                static_cast<int>(GetId()));
    return;
  }
  if (auto* body = dynamic_cast<ActorBody*>(avatar)) {
    body->DestroyAvatar();
  } else {
    avatar->MarkForDestroy();
  }
}

void CPlayer::DestroyPlayer() {
  for (uint32_t id : avatars_) {
    if (CGameObject* avatar = Find(id)) {
      avatar->SetFlag(kObjectControlled, false);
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

// ---------------------------------------------------------------------------
// Messages

std::vector<uint8_t> CPlayer::BuildStateMessage(bool full) {
  (void)full;
  CGameWorld* world = World();
  ByteWriter writer = BeginMessage(GetId(), kMessageState);
  writer.U32(world ? world->GetTickCounter() : 0);
  writer.U8(kObjectTypePlayer);
  writer.U32(GetOwnerId());
  writer.F32(static_cast<float>(updateRate_));
  writer.FixedString(name_, kPlayerNameSize);
  return FinishMessage(writer);
}

bool CPlayer::ReadState(const ObjectMessage& message) {
  if (!HasLength(message, kPlayerStateSize)) return false;
  DebugPrintf("CPlayer: Handling Player State\n");
  ByteReader reader = message.Body();
  reader.Skip(5);
  const uint32_t owner = reader.U32();
  reader.F32();
  char name[kPlayerNameSize] = {};
  reader.Read(name, kPlayerNameSize - 1);
  if (!reader.Ok()) return false;
  std::memcpy(name_, name, sizeof(name_));
  SetOwner(owner);
  return true;
}

bool CPlayer::HandleMessage(int32_t sender, const ObjectMessage& message) {
  ByteReader reader = message.Body();
  switch (message.Type()) {
    case kPlayerMessageAvatarResult:
      if (!HasLength(message, kAvatarResultSize)) return false;
      OnAvatarResult(reader.U16());
      return true;
    case kMessageCreate:
    case kMessageState:
      return ReadState(message);
    case kPlayerMessageView:
      if (!HasLength(message, kViewSize)) return false;
      reader.U32();
      viewPosition_.x = reader.F32();
      viewPosition_.y = reader.F32();
      viewPosition_.z = reader.F32();
      return true;
    case kPlayerMessageAvatarRequest: {
      if (!HasLength(message, kAvatarRequestSize)) return false;
      DebugPrintf("CPlayer: Handling Request Avatar\n");
      const uint32_t type = reader.U32();
      const uint32_t parameter = reader.U32();
      HandleAvatarRequest(sender, type, parameter);
      return true;
    }
    case kPlayerMessageNewAvatar:
      if (!HasLength(message, kAvatarIdMessageSize)) return false;
      TakeNewAvatar(reader.U32());
      return true;
    case kPlayerMessageSwitchAvatar:
      if (!HasLength(message, kAvatarIdMessageSize)) return false;
      SwitchAvatar(reader.U32());
      return true;
    case kPlayerMessageDestroyAvatar:
      if (!HasLength(message, kAvatarIdMessageSize)) return false;
      DestroyAvatar(reader.U32());
      return true;
    case kPlayerMessageReady:
      ready_ = true;
      if (GetNetworkMode() == kNetworkHost && World()->GetNetHost()) {
        World()->GetNetHost()->MarkPeerUnused(static_cast<int32_t>(networkId_));
      }
      return true;
    default:
      return false;
  }
}

void CPlayer::SendReady() {
  ready_ = true;
  SendToHost(HeaderOnlyMessage(GetId(), kPlayerMessageReady), true, true);
}

void CPlayer::Disconnect() {
  DebugPrintf("CPlayer: Disconnecting Player. ID = %d, name = %s\n", static_cast<int>(GetId()), name_);
  disconnected_ = true;
  timeSinceDisconnect_ = 0.0f;
  networkId_ = kDisconnectedNetworkId;
}

void CPlayer::SendToHost(const std::vector<uint8_t>& message, bool reliable, bool critical) const {
  if (CGameWorld* world = World()) world->SendMessage(kSendHost, message, reliable, critical);
}

void CPlayer::SendToPeer(const std::vector<uint8_t>& message, bool reliable, bool critical) {
  if (CGameWorld* world = World()) world->SendMessage(static_cast<int32_t>(networkId_), message, reliable, critical);
}

void CPlayer::SendWorldState() {
  std::vector<CGameObject*> objects = ReplicatedObjects();
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](CGameObject* object) { return !object->HasFlags(kObjectAnnounceAll); }),
                objects.end());
  std::stable_sort(objects.begin(), objects.end(),
                   [](CGameObject* a, CGameObject* b) { return a->GetId() < b->GetId(); });
  for (CGameObject* object : objects) {
    const std::vector<uint8_t> state = object->BuildStateMessage(true);
    if (state.empty()) continue;
    DebugPrintf("CSessionManager: Sending reliable State of %s, ID = %d to player %s.\n", object->GetName(),
                static_cast<int>(object->GetId()), name_);
    SendToPeer(state, true, !object->HasFlags(kObjectNonCritical));
  }
}

// ---------------------------------------------------------------------------
// Update

void CPlayer::Update(float dt) {
  CGameWorld* world = World();
  CSessionManager* session = Session();
  if (world == nullptr || session == nullptr) return;
  if (IsLocal()) {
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
    if (ready_ && !IsLocal()) SendUpdates(dt);
  } else if (world->GetNetworkMode() == kNetworkClient && IsLocal()) {
    clientUpdateTime_ += dt;
    if (clientUpdateTime_ >= clientUpdateInterval_) {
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
  if (CGameObject* avatar = GetAvatar()) avatar->HandleInput(event);
}

void CPlayer::SendUpdates(float dt) {
  if (disconnected_ || networkId_ == kLocalNetworkId) return;
  stepTime_ += dt;
  if (stepTime_ < updateInterval_) return;
  stepTime_ -= updateInterval_;
  float threshold = FLT_MAX;
  for (uint32_t bit = 0; bit < priorityLevels_; ++bit) {
    if ((stepCounter_ & (1u << bit)) != 0) {
      threshold = static_cast<float>(1u << bit) * baseInterval_;
      break;
    }
  }
  ++stepCounter_;
  SendStep(threshold);
  if (stepCounter_ >= (1u << priorityLevels_)) EndUpdateCycle();
}

void CPlayer::SendStep(float threshold) {
  const uint32_t avatarId = GetAvatarId();
  for (CGameObject* object : ReplicatedObjects()) {
    if (!object->HasFlags(kObjectPeriodicUpdates) || object->IsMarkedForDestroy()) continue;
    if (object->GetUpdatePeriod(*this) > threshold) continue;
    std::vector<uint8_t> message;
    auto* body = dynamic_cast<ActorBody*>(object);
    if (body != nullptr && object->HasFlags(kObjectControlled) && object->GetId() == avatarId) {
      message = body->BuildAvatarUpdateMessage();
    } else {
      message = object->BuildStateMessage(false);
    }
    if (message.empty()) continue;
    bytesSent_ += static_cast<float>(message.size());
    SendToPeer(message, false, true);
  }
}

void CPlayer::EndUpdateCycle() {
  CSessionManager* session = Session();
  CSettings* settings = GetSettings();
  const uint32_t remotes = std::max<uint32_t>(1, session ? session->CountRemotePlayers() : 1);
  const float networkBudget = settings ? static_cast<float>(settings->Options().networkBudget) : 0.0f;
  float budget = std::min(rateBudget_, networkBudget * kNetworkBudgetShare / static_cast<float>(remotes));
  // A player that asked for no rate still gets a finite interval.
  budget = std::max(budget, 1.0f);
  const float steps = static_cast<float>(1u << priorityLevels_);
  updateInterval_ = std::max(baseInterval_, bytesSent_ / budget / steps);
  bytesSent_ = 0.0f;
  stepTime_ = 0.0f;
  stepCounter_ = 0;
  if (updateInterval_ > kSlowUpdateWarning) {
    DebugPrintf("CPlayer: Warning - UDP Update Interval is getting large. %f sec\n",
                static_cast<double>(updateInterval_));
  }
}

void CPlayer::SendClientUpdate() {
  CGameWorld* world = World();
  const TCamera* camera = world ? world->GetCurrentCamera() : nullptr;
  if (world != nullptr && world->GetCurrentLevel() != nullptr) {
    ByteWriter writer = BeginMessage(GetId(), kPlayerMessageView);
    writer.U32(world->GetTickCounter());
    const TVector position = camera ? camera->frame.position : TVector();
    writer.F32(position.x);
    writer.F32(position.y);
    writer.F32(position.z);
    SendToHost(FinishMessage(writer), false, true);
  }
  if (auto* body = dynamic_cast<ActorBody*>(GetAvatar())) {
    const std::vector<uint8_t> control = body->BuildControlMessage();
    if (!control.empty()) SendToHost(control, false, true);
  }
}
