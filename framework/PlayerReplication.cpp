// A player's messages, and its share of the world's updates: what a host
// sends a remote player, and what a client's local player sends the host.
#include "framework/Player.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "framework/ActorBody.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/PlayerWorld.h"
#include "framework/Settings.h"

using namespace player_world;

namespace {

constexpr float kSlowUpdateWarning = 0.5f;
// The part of the settings' network budget that periodic updates may use, split among the remote
// players.
constexpr float kNetworkBudgetShare = 0.0625f;

// Lengths of the player messages with a fixed size.
constexpr size_t kAvatarResultSize = 9;
// A 4-byte tick and three 4-byte floats make 16 bytes, after a header of 7.
constexpr size_t kViewSize = 23;
constexpr size_t kAvatarRequestSize = 15;
constexpr size_t kAvatarIdMessageSize = 11;

bool HasLength(const ObjectMessage& message, size_t length) { return HasMessageLength(message, length, "CPlayer"); }

// Every object that a host may replicate: the level's first, then the registry's.
std::vector<CGameObject*> ReplicatedObjects() {
  std::vector<CGameObject*> objects;
  CGameWorld* world = World();
  if (world == nullptr) return objects;
  if (LevelService* level = world->GetCurrentLevel()) level->CollectLocalObjects(objects);
  for (uint32_t id : world->GetObjectIds()) {
    // An ID without an object is skipped, so callers need no null test. The pointers are borrowed
    // and should be used at once, not kept.
    if (CGameObject* object = world->FindObject(id)) objects.push_back(object);
  }
  return objects;
}

}  // namespace

// Field order and widths must match ReadState and add up to kPlayerStateSize. The content is the
// same for full and periodic updates.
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
  // Steps over the 4-byte tick and the 1-byte object type.
  reader.Skip(5);
  const uint32_t owner = reader.U32();
  // Read only to move past it; the receiver keeps its own updateRate_.
  reader.F32();
  char name[kPlayerNameSize] = {};
  // Takes 31 of the 32 bytes, so the zeroed last byte ends the string whatever was sent. Reading
  // into a local buffer means a failed read leaves name and owner unchanged.
  reader.Read(name, kPlayerNameSize - 1);
  if (!reader.Ok()) return false;
  std::memcpy(name_, name, sizeof(name_));
  SetOwner(owner);
  return true;
}

// Returns false for an unknown type or a fixed-size message of the wrong length, before anything
// in the player has changed.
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
      // The tick comes first in the message and has to be read to reach the position, though its
      // value is not used.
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
  // Sets the flag on the local copy; the message sets it on the host's copy, where Update waits
  // for it.
  ready_ = true;
  SendToHost(HeaderOnlyMessage(GetId(), kPlayerMessageReady), true, true);
}

// Starts the countdown that Update runs, and removes nothing yet. The new network ID and the flag
// each end periodic sending.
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

// Sends a remote player the state of the objects flagged for announcement, in rising ID order. The
// sort is stable, so for equal IDs the level's objects stay ahead of the registry's.
void CPlayer::SendWorldState() {
  std::vector<CGameObject*> objects = ReplicatedObjects();
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](CGameObject* object) { return !object->HasFlags(kObjectAnnounceAll); }),
                objects.end());
  std::stable_sort(objects.begin(), objects.end(),
                   [](CGameObject* a, CGameObject* b) { return a->GetId() < b->GetId(); });
  for (CGameObject* object : objects) {
    const std::vector<uint8_t> state = object->BuildStateMessage(true);
    // An empty message means the object has nothing to announce.
    if (state.empty()) continue;
    DebugPrintf("CSessionManager: Sending reliable State of %s, ID = %d to player %s.\n", object->GetName(),
                static_cast<int>(object->GetId()), name_);
    SendToPeer(state, true, !object->HasFlags(kObjectNonCritical));
  }
}

// ---------------------------------------------------------------------------
// Updates to and from peers

void CPlayer::SendUpdates(float dt) {
  if (disconnected_ || networkId_ == kLocalNetworkId) return;
  stepTime_ += dt;
  if (stepTime_ < updateInterval_) return;
  // At most one step runs per call, and the time left over counts towards the next.
  stepTime_ -= updateInterval_;
  float threshold = FLT_MAX;
  // The lowest set bit of the step number picks the threshold. With a base of 0.1 s, odd steps
  // give 0.1, steps 2 and 6 give 0.2, step 4 gives 0.4, and step 0 has no set bit and lets every
  // period through. An object with period 0.3 thus goes out on steps 0, 4, 8 and so on, every
  // fourth one.
  for (uint32_t bit = 0; bit < priorityLevels_; ++bit) {
    if ((stepCounter_ & (1u << bit)) != 0) {
      threshold = static_cast<float>(1u << bit) * baseInterval_;
      break;
    }
  }
  ++stepCounter_;
  SendStep(threshold);
  // With 5 levels this is reached after step 31, when the counter becomes 32.
  if (stepCounter_ >= (1u << priorityLevels_)) EndUpdateCycle();
}

void CPlayer::SendStep(float threshold) {
  const uint32_t avatarId = GetAvatarId();
  for (CGameObject* object : ReplicatedObjects()) {
    if (!object->HasFlags(kObjectPeriodicUpdates) || object->IsMarkedForDestroy()) continue;
    // The period is asked for this particular player, so one object can be sent at different rates
    // to different players.
    if (object->GetUpdatePeriod(*this) > threshold) continue;
    std::vector<uint8_t> message;
    auto* body = dynamic_cast<ActorBody*>(object);
    // The avatar this player controls gets its own kind of update; to other players the same
    // object goes out as ordinary state.
    if (body != nullptr && object->HasFlags(kObjectControlled) && object->GetId() == avatarId) {
      message = body->BuildAvatarUpdateMessage();
    } else {
      message = object->BuildStateMessage(false);
    }
    if (message.empty()) continue;
    // Counted here because EndUpdateCycle derives the next interval from the total.
    bytesSent_ += static_cast<float>(message.size());
    SendToPeer(message, false, true);
  }
}

// Sets the next interval so that a cycle of the same size fits the budget. For 64000 bytes at 5000
// bytes per second over 32 steps it is 64000 / 5000 / 32 = 0.4 s; 6400 bytes would give 0.04, so
// the base of 0.1 holds.
void CPlayer::EndUpdateCycle() {
  CSessionManager* session = Session();
  CSettings* settings = GetSettings();
  // At least 1, since it is a divisor below.
  const uint32_t remotes = std::max<uint32_t>(1, session ? session->CountRemotePlayers() : 1);
  const float networkBudget = settings ? static_cast<float>(settings->Options().networkBudget) : 0.0f;
  // The smaller limit wins. A network budget of 160000 with four remote players gives 160000 *
  // 0.0625 / 4 = 2500, which caps a player allowed 5000.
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

// Sends up to two messages: the view position if a level is loaded, and the control state if the
// avatar is an ActorBody with something to report. Both go unreliably, as the next interval brings
// newer values.
void CPlayer::SendClientUpdate() {
  CGameWorld* world = World();
  const TCamera* camera = world ? world->GetCurrentCamera() : nullptr;
  if (world != nullptr && world->GetCurrentLevel() != nullptr) {
    ByteWriter writer = BeginMessage(GetId(), kPlayerMessageView);
    writer.U32(world->GetTickCounter());
    // Without a camera, a default vector is sent in place of the position.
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
