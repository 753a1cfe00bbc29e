/*
 * Runs a collectable object that hands its item to whoever touches it, hides, and later comes
 * back. Outside clients, a contact goes from OnCollision to HandleContact, which fills the
 * inventory and starts the pickup animation; Update then finishes that animation, waits out the
 * respawn delay and fades the object in again. Rotation pickups instead share a list of ids, of
 * which one is marked present, and taking it brings up another. The host announces each taking and
 * return by message, and clients replay them through HandleMessage. SetItem must precede Activate,
 * since it may replace the mesh on which Activate starts the idle animation.
 */
#include "actors/PickupItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "actors/Body.h"
#include "actors/Radar.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/SessionManager.h"
#include "framework/Camera.h"
#include "mesh/MeshInstance.h"
#include "platform/Random.h"
#include "spatial/Octree.h"

namespace {

constexpr float kSphereRadius = 0.1f;
constexpr float kFadeInTime = 2.0f;
constexpr float kMessageEffectRange = 100.0f;

// Shared by all rotation pickups: the ids of those added to the world, and the id of the one now
// on show, or kNoObjectId.
std::vector<uint32_t> g_rotation;
uint32_t g_present = kNoObjectId;

bool IsClient() { return GetNetworkMode() == kNetworkClient; }

// Does nothing except on a host, so callers need not check the network mode.
void SendToOthers(const std::vector<uint8_t>& message) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && !message.empty() && world->GetNetworkMode() == kNetworkHost)
    world->SendMessage(kSendRemotePeers, message, true, false);
}

}  // namespace

const std::vector<uint32_t>& CPickupItem::GetRotation() { return g_rotation; }
uint32_t CPickupItem::GetPresentInRotation() { return g_present; }
void CPickupItem::ClearRotation() {
  g_rotation.clear();
  g_present = kNoObjectId;
}

CPickupItem::CPickupItem() {
  SetReplicationFlags(true, true, false, false, false, false, false);
  SetOwner(kNoObjectId);
  Handler = this;
}

CPickupItem::~CPickupItem() {
  // The radar entry holds a pointer to this object's position, so it must go before the object
  // does.
  if (RadarRegistry* radar = GetRadarRegistry()) radar->RemoveEntry(GetId());
  std::erase(g_rotation, GetId());
  if (g_present == GetId()) g_present = kNoObjectId;
  ClearAttachObjects();
}

// Null for a negative item and for one whose definition is not a pickup definition; callers check
// for both this way.
CPickupDefinition* CPickupItem::Definition() const {
  return item_ >= 0 ? dynamic_cast<CPickupDefinition*>(GetItemDefinition(static_cast<uint32_t>(item_))) : nullptr;
}

void CPickupItem::Init(const COrientation& frame, float respawnDelay, int32_t mode, int32_t presetItem,
                       float countFactor, uint32_t levelWord) {
  CSphereCollisionObject::Init(frame, TVector(), kSphereRadius, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
  respawnDelay_ = respawnDelay;
  mode_ = mode;
  presetItem_ = presetItem;
  countFactor_ = countFactor;
  levelWord_ = levelWord;
  // ChooseItem reads the mode, preset item and count factor, so those are stored first.
  ChooseItem();
  // Rotation pickups start hidden; OnAdded shows the first to arrive.
  if (mode_ == kPickupRotation)
    Activate(false);
  else
    Activate(true);
}

void CPickupItem::ChooseItem() {
  int32_t item = presetItem_;
  if (mode_ == kPickupRespawnRandom) {
    // Without definitions there is nothing to draw from.
    const uint32_t definitions = GetItemDefinitionCount();
    item = -1;
    if (definitions > 0) {
      item = platform::Random() % static_cast<int32_t>(definitions);
      // A second draw makes a repeat of the last item less likely but does not rule it out: with
      // four equally likely definitions it falls from 1 in 4 to 1 in 16.
      if (item == item_) item = platform::Random() % static_cast<int32_t>(definitions);
    }
  }
  int32_t count = 1;
  const auto* definition =
      item >= 0 ? dynamic_cast<CPickupDefinition*>(GetItemDefinition(static_cast<uint32_t>(item))) : nullptr;
  if (definition != nullptr) {
    const float low = static_cast<float>(definition->minCount);
    const float high = static_cast<float>(definition->maxCount);
    // The factor runs from the minimum at 0 to the maximum at 1, and fractions are dropped: limits
    // 1 and 4 with factor 0.5 give 2.5, hence 2.
    count = static_cast<int32_t>(std::trunc(low + (high - low) * countFactor_));
  }
  SetItem(item, count);
}

// Item and count are stored even when no definition is found; mesh, radius and effects then stay
// as they were.
void CPickupItem::SetItem(int32_t item, int32_t count) {
  item_ = item;
  count_ = count;
  CPickupDefinition* definition = Definition();
  if (definition == nullptr) return;
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  // The resource type is checked first because the static_cast itself verifies nothing.
  auto* mesh = registry != nullptr && registry->GetType(definition->pickupMesh) == kResourceMesh
                   ? static_cast<MeshData*>(registry->GetObject(definition->pickupMesh))
                   : nullptr;
  if (mesh != nullptr && (Mesh == nullptr || Mesh->GetMesh() != mesh)) {
    ClearAttachObjects();
    ReplaceMesh(mesh, GetCurrentOctree(), false);
  }
  SetShapeRadius(definition->sphereRadius);
  if (Mesh != nullptr) {
    // Clearing again matters when the mesh did not change: the effects of the previous call would
    // otherwise still be attached when the new ones load.
    ClearAttachObjects();
    LoadAttachEffects(Mesh);
  }
}

void CPickupItem::Activate(bool on) {
  DebugPrintf(on ? "Powerup: Activating\n" : "Powerup: Deactivating\n");
  if (on && Mesh != nullptr) Mesh->PlayAnimation("idle", true);
  SetCollisionFlags(on, false, false, false, false, false);
  inactive_ = !on;
  taken_ = false;
  // The timer has two uses: it counts down from kFadeInTime while fading in, and up from zero
  // towards the respawn delay while hidden.
  timer_ = on ? kFadeInTime : 0.0f;
  fadingIn_ = on;
  visible_ = on;
}

// With a playable sequence the object stays visible with taken_ set until Spin sees the sequence
// end; without one it is hidden at once. The taken_ test makes repeated calls harmless, so
// OnPickedUp runs once per taking.
void CPickupItem::PlayPickupEffect(const char* sequence) {
  if (taken_) return;
  if (CPickupDefinition* definition = Definition()) definition->OnPickedUp(*this);
  if (Mesh == nullptr || Mesh->PlayAnimation(sequence, true) == nullptr) {
    Activate(false);
    return;
  }
  taken_ = true;
}

// ---------------------------------------------------------------- world

void CPickupItem::OnAdded(bool addedNew) {
  (void)addedNew;
  if (RadarRegistry* radar = GetRadarRegistry()) {
    RadarEntry entry;
    entry.teamId = 0;
    entry.position = &Placement.position;
    entry.kind = kRadarKindPickup;
    entry.visibility = kRadarAlwaysShown;
    radar->SetEntry(entry, GetId());
  }
  if (mode_ != kPickupRotation) return;
  g_rotation.push_back(GetId());
  // If another pickup is already on show, this one stays hidden until AdvanceRotation draws it.
  if (g_present != kNoObjectId) return;
  g_present = GetId();
  Activate(true);
}

bool CPickupItem::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  // Clients leave the decision to the host and wait for its message. The Kind test is also what
  // justifies the cast to InventoryCarrierEvent below.
  if (record == nullptr || record->Kind != kBodyInventoryEvent || IsClient())
    return CSphereCollisionObject::OnCollision(record, hit);
  // A hidden pickup gives nothing, whatever still touches it.
  if (!taken_ && !inactive_) HandleContact(static_cast<InventoryCarrierEvent*>(record)->Inventory);
  return true;
}

void CPickupItem::HandleContact(CInventory* inventory) {
  DebugPrintf("Powerup: Handling Pickup Effect\n");
  if (inventory == nullptr) {
    DebugPrintf("Powerup: Subject has No Inventory, Disabling Powerup\n");
    PlayPickupEffect("pickup");
    if (mode_ == kPickupRotation) AdvanceRotation();
    return;
  }
  // If the inventory refuses the item, the pickup stays active and can be touched again.
  if (item_ < 0 || count_ < 0 || !inventory->AddItem(static_cast<uint32_t>(item_), static_cast<uint32_t>(count_)))
    return;
  DebugPrintf("Powerup: Adding Item to Inventory\n");
  PlayPickupEffect("pickup");
  SendToOthers(HeaderOnlyMessage(GetId(), kPickupMessageTaken));
  if (CPickupDefinition* definition = Definition()) {
    const std::string text = definition->PickupText(static_cast<uint32_t>(count_));
    CGameWorld* world = GetGameWorld();
    CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
    const int32_t player = inventory->GetOwnerPlayerId();
    // A negative player id means there is no player to notify.
    if (!text.empty() && session != nullptr && player >= 0)
      session->SendNotice(static_cast<uint32_t>(player), kNoticePlayer, text.c_str());
  }
  if (mode_ == kPickupRotation) AdvanceRotation();
}

// Draws until it finds a living pickup other than the present one. Ids that no longer resolve are
// erased on the way, so the list can shrink below two, which ends the loop with nothing shown.
void CPickupItem::AdvanceRotation() {
  CGameWorld* world = GetGameWorld();
  while (g_rotation.size() >= 2) {
    const size_t drawn = static_cast<size_t>(platform::Random()) % g_rotation.size();
    const uint32_t id = g_rotation[drawn];
    auto* next = world != nullptr ? dynamic_cast<CPickupItem*>(world->FindObject(id)) : nullptr;
    if (next == nullptr) {
      g_rotation.erase(g_rotation.begin() + static_cast<std::ptrdiff_t>(drawn));
      continue;
    }
    if (id == g_present) continue;
    g_present = id;
    next->Activate(true);
    next->SendItemBack();
    return;
  }
}

// The two words written here are the 8 bytes beyond the header that HandleMessage requires for
// this type.
void CPickupItem::SendItemBack() {
  ByteWriter out = BeginMessage(GetId(), kPickupMessageBack);
  out.U32(static_cast<uint32_t>(item_));
  out.U32(static_cast<uint32_t>(count_));
  SendToOthers(FinishMessage(out));
}

// ---------------------------------------------------------------- update

void CPickupItem::Update(float dt) {
  if (inactive_ && mode_ == kPickupOnce) return;
  // Clearing inactive_ on each update keeps this mode out of Respawn, while visible_ and the
  // collision flags stay as Activate left them.
  if (mode_ == kPickupKeepHidden) inactive_ = fadingIn_ = false;
  // A hidden pickup on a client waits for the host's message, and one in the rotation for
  // AdvanceRotation, so neither runs the respawn timer.
  if (inactive_ && !IsClient() && mode_ != kPickupRotation) {
    Respawn(dt);
  } else {
    Fade(dt);
  }
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  if (camera != nullptr) {
    const TVector d = camera->frame.position - Placement.position;
    // Both sides are squared distances, which saves a square root.
    if (d.Dot(d) < effectRangeSquared_) UpdateAttachObjects(dt);
  }
  if (!inactive_) Spin(dt);
}

void CPickupItem::Respawn(float dt) {
  timer_ += dt;
  if (!(timer_ > respawnDelay_)) return;
  // The new item is chosen before the message is built, so clients receive the item that actually
  // appears.
  ChooseItem();
  Activate(true);
  SendItemBack();
}

void CPickupItem::Fade(float dt) {
  if (!fadingIn_) return;
  timer_ -= dt;
  // The 0.5 is the inverse of kFadeInTime and must change with it: with 1.5 seconds left, alpha is
  // 1 - 0.75 = 0.25.
  if (Mesh != nullptr) Mesh->SetAlpha(1.0f - timer_ * 0.5f, true);
  if (timer_ > 0.0f) return;
  timer_ = 0.0f;
  fadingIn_ = false;
}

void CPickupItem::Spin(float dt) {
  if (Mesh == nullptr) return;
  if (Mesh->OperandStack().GetCurrentSequence() == nullptr) {
    COrientation turned = Placement;
    // Without an animation the object turns by pi radians per second, a full turn every two
    // seconds.
    turned.matrix.RotateZ(dt * std::numbers::pi_v<float>);
    SetPlacement(turned);
    return;
  }
  Mesh->UpdateOps(dt);
  // This ends a taking that has an animation; hiding resets the timer, so the respawn delay counts
  // from here.
  if (taken_ && Mesh->OperandStack().IsSequenceFinished()) Activate(false);
}

void CPickupItem::RenderVisible(CRenderContext& context) {
  if (!visible_) return;
  CSphereCollisionObject::RenderVisible(context);
  RenderAttachObjects(context);
}

float CPickupItem::GetEventValue(uint32_t id) const {
  if (id == 0) return 1.0f;
  return Mesh != nullptr ? Mesh->OperandStack().GetEventWeight(id) : 0.0f;
}

// ---------------------------------------------------------------- messages

std::vector<uint8_t> CPickupItem::BuildStateMessage(bool full) {
  (void)full;
  CGameWorld* world = GetGameWorld();
  ByteWriter out = BeginMessage(GetId(), kMessageState);
  // The tick, class byte and owner id take 4 + 1 + 4 = 9 bytes, which HandleMessage skips. The
  // order and sizes of all fields must match its reads.
  out.U32(world != nullptr ? world->GetTickCounter() : 0);
  out.U8(kPickupObjectClass);
  out.U32(kNoObjectId);
  for (float value : Placement.matrix.m) out.F32(value);
  out.F32(Placement.position.x);
  out.F32(Placement.position.y);
  out.F32(Placement.position.z);
  out.U32(static_cast<uint32_t>(item_));
  out.U32(static_cast<uint32_t>(count_));
  out.U8(inactive_ ? 0 : 1);
  return FinishMessage(out);
}

bool CPickupItem::HandleMessage(int32_t sender, const ObjectMessage& message) {
  (void)sender;
  switch (message.Type()) {
    case kMessageCreate:
    case kMessageState: {
      if (!HasMessageLength(message, kPickupStateSize, "CPickupItem")) return true;
      ByteReader in = message.Body();
      in.Skip(9);
      COrientation frame;
      for (float& value : frame.matrix.m) value = in.F32();
      frame.position.x = in.F32();
      frame.position.y = in.F32();
      frame.position.z = in.F32();
      const int32_t item = in.I32();
      const int32_t count = in.I32();
      const bool active = in.U8() != 0;
      // Nothing has been changed yet, so a message that cannot be read in full leaves the pickup
      // as it was, though it still counts as handled.
      if (!in.Ok()) return true;
      CSphereCollisionObject::Init(frame, TVector(), kSphereRadius, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
      effectRangeSquared_ = kMessageEffectRange * kMessageEffectRange;
      mode_ = kPickupFromMessage;
      countFactor_ = -1.0f;
      respawnDelay_ = -1.0f;
      SetItem(item, count);
      if (active) Activate(true);
      return true;
    }
    case kPickupMessageTaken: PlayPickupEffect("pickup"); return true;
    case kPickupMessageBack: {
      if (!HasMessageLength(message, kMessageHeaderSize + 8, "CPickupItem")) return true;
      ByteReader in = message.Body();
      const int32_t item = in.I32();
      const int32_t count = in.I32();
      SetItem(item, count);
      Activate(true);
      return true;
    }
    default: return false;
  }
}

bool RegisterPickupType() {
  // The factory only constructs the object; its item and placement come later, from Init or a
  // state message.
  return RegisterGameObjectType(kObjectTypePickupItem, [] { return std::unique_ptr<CGameObject>(new CPickupItem); });
}
