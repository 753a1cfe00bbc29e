/*
 * Keeps what an object carries, lets it select and use items, aims them and carries the list from
 * host to clients. The host owns the list: a client's use or selection travels as a request to
 * ApplyRequest, and BroadcastState sends the host's list back to ApplyState. UseItem is the
 * centre: it settles the mount, the aim point and the shared timers before it runs the item's
 * effect. Update has to run every tick, since it counts the timers down and steers auto-aim. Item
 * definitions live in one table, where an item's id is its position.
 */
#include "actors/Inventory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/ControllableObject.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameObject.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "spatial/ActiveCollisionObject.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

constexpr uint32_t kNodeGenericMount = 101;
constexpr uint32_t kNodeItemMount = 105;
constexpr uint32_t kNodeMuzzle = 4;
constexpr uint32_t kSolidQueryMask = 0x100000;
constexpr uint32_t kAimableFlag = 0x200000;
constexpr uint32_t kCameraAimFlag = 0x20000;
constexpr float kScanInterval = 0.5f;
constexpr float kAimRayLength = 500.0f;
constexpr float kIdleAimDistance = 10.0f;
constexpr float kRepeatWindow = 1.5f;
constexpr float kFullBroadcastInterval = 2.0f;
// Item ids travel as one byte.
constexpr uint32_t kMaxItemId = 0xFF;

// Entries are held by pointer, so a CItemDefinition handed out stays in place when the table
// grows; DeleteItemDefinitions ends them all.
std::vector<std::unique_ptr<CItemDefinition>>& ItemTable() {
  static std::vector<std::unique_ptr<CItemDefinition>> table;
  return table;
}

uint32_t FirstParameter(const MeshNode& node) {
  uint32_t value = 0xFFFFFFFFu;
  if (node.DataSize() >= sizeof(value)) std::memcpy(&value, node.Data(), sizeof(value));
  return value;
}

// A length without a square root: the largest part plus a quarter of the others. (3, 4, 0) gives
// 4.75 instead of 5, so cosines built on it can come out slightly above 1.
float OctagonalLength(const TVector& v) {
  const float ax = std::fabs(v.x);
  const float ay = std::fabs(v.y);
  const float az = std::fabs(v.z);
  const float largest = std::max({ax, ay, az});
  return largest + 0.25f * (ax + ay + az - largest);
}

TVector BoxCentre(const CBoundedObject& object) { return (object.Bounds.min + object.Bounds.max) * 0.5f; }

// The hit point of a solid ray, or its end when nothing is in the way.
bool CastRay(COctree& octree, RayInfo& ray, uint32_t mask, CBoundedObject*& hit) {
  hit = nullptr;
  if (!octree.QueryIntersection(ray, &hit, mask, true, 0) || ray.Hit.HitFraction > 1.0f) return false;
  return true;
}

int32_t GameObjectId(CBoundedObject* object) {
  auto* game = dynamic_cast<CGameObject*>(object);
  return game != nullptr ? static_cast<int32_t>(game->GetId()) : -1;
}

}  // namespace

CItemDefinition* GetItemDefinition(uint32_t item) {
  return item < ItemTable().size() ? ItemTable()[item].get() : nullptr;
}

uint32_t GetItemDefinitionCount() { return static_cast<uint32_t>(ItemTable().size()); }

// The new item's id is the table size before the push, so the order of the calls fixes the ids. A
// null definition takes no id.
void AddItemDefinition(std::unique_ptr<CItemDefinition> definition) {
  if (definition != nullptr) ItemTable().push_back(std::move(definition));
}

void DeleteItemDefinitions() { ItemTable().clear(); }

void CInventory::Init(CGameObject* owner, float capacity) {
  owner_ = owner;
  collider_ = dynamic_cast<CActiveCollisionObject*>(owner);
  capacity_ = capacity;
}

// The cache is only a hint and is checked against the entry, so nothing has to clear it. If item 5
// was cached at 2 and moves to 1 after an erase, the check fails, the scan finds it and the cache
// becomes 1.
int32_t CInventory::FindEntry(uint32_t item) {
  if (item < indexCache_.size()) {
    const uint32_t cached = indexCache_[item];
    if (cached < entries_.size() && entries_[cached].item == item) return static_cast<int32_t>(cached);
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].item != item) continue;
    if (item >= indexCache_.size()) indexCache_.resize(item + 1, 0);
    indexCache_[item] = static_cast<uint32_t>(i);
    return static_cast<int32_t>(i);
  }
  return -1;
}

const std::vector<MeshNode>* CInventory::MountNodes() const {
  if (collider_ == nullptr || collider_->Mesh == nullptr || collider_->Mesh->GetMesh() == nullptr) return nullptr;
  return &collider_->Mesh->GetMesh()->nodes;
}

// Takes the first node that suits the item and that no entry holds: either a mount naming this
// item or a generic one its definition accepts. Indexes stop below kNoMount, which marks an entry
// without a mount.
int32_t CInventory::FindFreeMount(uint32_t item, CItemDefinition& definition) const {
  const std::vector<MeshNode>* nodes = MountNodes();
  if (nodes == nullptr) return -1;
  for (size_t i = 0; i < nodes->size() && i < kNoMount; ++i) {
    const MeshNode& node = (*nodes)[i];
    const bool fits = (node.type == kNodeItemMount && FirstParameter(node) == item) ||
                      (node.type == kNodeGenericMount && definition.CanMountOn(node));
    const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                   [i](const InventoryEntry& e) { return e.node == i; });
    if (fits && !taken) return static_cast<int32_t>(i);
  }
  return -1;
}

// Ignores who holds the node, so that TakeMount can take it over. Mounts made for one item are not
// offered here.
int32_t CInventory::FindAnyMount(CItemDefinition& definition) const {
  const std::vector<MeshNode>* nodes = MountNodes();
  if (nodes == nullptr) return -1;
  for (size_t i = 0; i < nodes->size() && i < kNoMount; ++i) {
    if ((*nodes)[i].type == kNodeGenericMount && definition.CanMountOn((*nodes)[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// Returns true with an identity frame when the entry has a node but the owner has no mesh, so true
// means mounted, not that a real place was found.
bool CInventory::MountFrame(const InventoryEntry& entry, COrientation& out) const {
  out.SetIdentity();
  if (entry.node == kNoMount) return false;
  if (MountNodes() != nullptr) collider_->Mesh->GetNodeWorldMatrix(entry.node, out);
  return true;
}

bool CInventory::IsLocalAvatar() const {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  CPlayer* player = session != nullptr ? session->GetLocalPlayer() : nullptr;
  return owner_ != nullptr && player != nullptr && player->GetAvatarId() == owner_->GetId();
}

bool CInventory::AddItem(uint32_t item, uint32_t count) {
  // A client's list comes from the host through ApplyState, so it never adds on its own.
  if (GetNetworkMode() == kNetworkClient) return false;
  CItemDefinition* definition = GetItemDefinition(item);
  if (definition == nullptr || item > kMaxItemId) return false;
  // An instant item acts once for each unit and is not stored, so weight and maxCount do not limit
  // it.
  if (definition->instant) {
    for (uint32_t i = 0; i < count; ++i) definition->Activate(owner_, collider_, nullptr, nullptr);
    return true;
  }
  if (!(static_cast<float>(count) * definition->weight < capacity_ - load_)) return false;
  const int32_t index = FindEntry(item);
  const uint32_t cap = std::min<uint32_t>(definition->maxCount, 0xFFFF);
  const bool appended = index < 0;
  if (appended) {
    InventoryEntry entry;
    entry.item = static_cast<uint8_t>(item);
    entry.count = static_cast<uint16_t>(std::min(count, cap));
    const int32_t node = FindFreeMount(item, *definition);
    entry.node = node < 0 ? kNoMount : static_cast<uint16_t>(node);
    entries_.push_back(entry);
    if (entries_.size() == 1) current_ = 0;
  } else {
    InventoryEntry& entry = entries_[static_cast<size_t>(index)];
    // The sum is made in 64 bits: in 32, holding 10 and adding 4294967295 would wrap to 9 instead
    // of reaching the cap.
    entry.count = static_cast<uint16_t>(std::min<uint64_t>(uint64_t{entry.count} + count, cap));
  }
  if (definition->selectOnAcquire && GetCurrentItemDefinition() == definition) {
    cooldown_ = definition->selectDelay;
    timeSinceSelected_ = 0.0f;
  }
  definition->OnAcquired(owner_, collider_);
  BroadcastState(appended);
  return true;
}

// current_ keeps its number and wraps at the end: with three entries and current_ 2, erasing one
// leaves 2 % 2 = 0. Pointers into entries_ must not be used after this call.
void CInventory::EraseEntry(size_t index) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  current_ = entries_.empty() ? -1 : current_ % static_cast<int32_t>(entries_.size());
}

// With no free node it takes over one in use. The former holder falls back to kNoMount and, if it
// needs a mount, must take one again at its next use.
bool CInventory::TakeMount(InventoryEntry& entry, uint32_t item, CItemDefinition& definition) {
  int32_t node = FindFreeMount(item, definition);
  if (node < 0) {
    node = FindAnyMount(definition);
    if (node < 0) return false;
    for (InventoryEntry& holder : entries_) {
      if (holder.node == node) holder.node = kNoMount;
    }
  }
  entry.node = static_cast<uint16_t>(node);
  return true;
}

// The checks run in a fixed order: held, mounted, allowed on this machine, timers, units, then the
// item's own CanActivate. A refusal returns a code for its reason, and no unit is spent before
// Activate.
int32_t CInventory::UseItem(uint32_t item) {
  const bool localAvatar = IsLocalAvatar();
  const int32_t index = FindEntry(item);
  CItemDefinition* definition = GetItemDefinition(item);
  if (index < 0 || definition == nullptr) return kItemNotHeld;
  InventoryEntry* entry = &entries_[static_cast<size_t>(index)];
  if (definition->needsMount && entry->node == kNoMount) {
    if (!TakeMount(*entry, item, *definition)) return kItemNoMount;
    // Mounting a timed item starts a select delay and ends this call; with a delay of 0 the use
    // goes on at once.
    if (definition->timed) {
      CItemDefinition* current = GetCurrentItemDefinition();
      cooldown_ = current != nullptr ? current->selectDelay : 0.0f;
      timeSinceSelected_ = 0.0f;
      if (cooldown_ > 0.0f) return kItemMounted;
    }
  }
  // The aim comes first because the request to the host carries targetPoint_.
  if (localAvatar && definition->cameraAim) AimFromLocalCamera();
  if (GetNetworkMode() == kNetworkClient) {
    if (!localAvatar) return kItemNotLocalAvatar;
    // A predicted item runs here too and sends its request after Activate; others wait for the
    // host's state.
    if (!definition->clientPredicted) {
      SendRequest(item, false);
      return kItemRequestSent;
    }
  }
  // reload_ and cooldown_ are single timers for the whole inventory, so one timed item holds back
  // all the timed ones.
  if (definition->timed && reload_ > 0.0f) return kItemReloading;
  if (definition->timed && cooldown_ > 0.0f) return kItemSelecting;
  if (entry->count == 0 && !definition->keepWhenEmpty) {
    EraseEntry(static_cast<size_t>(index));
    return kItemNotHeld;
  }
  COrientation mount;
  const bool mounted = MountFrame(*entry, mount);
  const COrientation* mountPointer = mounted ? &mount : nullptr;
  if (!definition->CanActivate(owner_, collider_, mountPointer, &targetPoint_)) return kItemRefused;
  // Must run before timeSinceUsed_ is cleared below. With a reloadTime of 2 the window is 3: a use
  // after 2.5 adds to the count, one after 3.5 resets it to 0.
  repeatCount_ = timeSinceUsed_ <= kRepeatWindow * definition->reloadTime ? repeatCount_ + 1 : 0;
  definition->Activate(owner_, collider_, mountPointer, &targetPoint_);
  // The effect may have changed the list (a pickup, a drop): look the entry up again.
  const int32_t after = FindEntry(item);
  if (after < 0) return kItemUsed;
  entry = &entries_[static_cast<size_t>(after)];
  if (definition->clientPredicted) SendRequest(item, false);
  if (definition->consumesUnits && entry->count > 0) --entry->count;
  if (definition->timed) {
    CItemDefinition* current = GetCurrentItemDefinition();
    reload_ = current != nullptr ? current->reloadTime : 0.0f;
    timeSinceUsed_ = 0.0f;
    lastUsedItem_ = static_cast<int32_t>(item);
  }
  bool changed = false;
  if (entry->count == 0 && !definition->keepWhenEmpty) {
    EraseEntry(static_cast<size_t>(after));
    changed = true;
  }
  BroadcastState(changed);
  return kItemUsed;
}

int32_t CInventory::UseCurrentItem() {
  const int32_t item = GetCurrentItem();
  return item < 0 ? kItemNotHeld : UseItem(static_cast<uint32_t>(item));
}

void CInventory::SelectNextItem() {
  const int32_t n = static_cast<int32_t>(entries_.size());
  if (n < 2) return;
  current_ = (current_ + 1) % n;
  SendRequest(static_cast<uint32_t>(GetCurrentItem()), true);
}

void CInventory::SelectPreviousItem() {
  const int32_t n = static_cast<int32_t>(entries_.size());
  if (n < 2) return;
  // Adding n keeps the remainder from going negative: from 0 with three entries, (0 + 3 - 1) % 3 =
  // 2.
  current_ = (current_ + n - 1) % n;
  SendRequest(static_cast<uint32_t>(GetCurrentItem()), true);
}

void CInventory::SelectItem(uint32_t item) {
  const int32_t index = FindEntry(item);
  if (index >= 0) current_ = index;
  // Sent even when this list lacks the item, since the host decides by its own list.
  SendRequest(item, true);
}

int32_t CInventory::GetCurrentItem() const {
  if (current_ < 0 || static_cast<size_t>(current_) >= entries_.size()) return -1;
  return entries_[static_cast<size_t>(current_)].item;
}

CItemDefinition* CInventory::GetCurrentItemDefinition() const {
  const int32_t item = GetCurrentItem();
  return item < 0 ? nullptr : GetItemDefinition(static_cast<uint32_t>(item));
}

uint32_t CInventory::GetItemCount(uint32_t item) {
  const int32_t index = FindEntry(item);
  return index < 0 ? 0 : entries_[static_cast<size_t>(index)].count;
}

uint32_t CInventory::GetOwnerId() const { return owner_ != nullptr ? owner_->GetId() : kNoObjectId; }

int32_t CInventory::GetOwnerPlayerId() const { return owner_ != nullptr ? owner_->GetOwnerPlayerId() : -1; }

void CInventory::Update(float dt) {
  reload_ = std::max(0.0f, reload_ - dt);
  cooldown_ = std::max(0.0f, cooldown_ - dt);
  timeSinceUsed_ += dt;
  timeSinceSelected_ += dt;
  CItemDefinition* current = GetCurrentItemDefinition();
  auto* controllable = dynamic_cast<CControllableObject*>(owner_);
  if (current != nullptr && current->autoAim && controllable != nullptr && controllable->IsControlledLocally()) {
    UpdateAutoAim(dt, GetCurrentOctree());
  }
}

const InventoryEntry* CInventory::CurrentEntry() const {
  if (current_ < 0 || static_cast<size_t>(current_) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(current_)];
}

// Poses the definition's own model at the mount to read its muzzle node, and leaves that pose
// behind. UpdateWorld has to run before the node is read. Without a muzzle node the mount itself
// serves.
COrientation CInventory::GetMuzzleFrame(CItemDefinition& definition, const COrientation& nodeFrame) const {
  CMeshInstance* model = definition.model;
  const MeshData* mesh = model != nullptr ? model->GetMesh() : nullptr;
  const int32_t muzzle = mesh != nullptr ? mesh->FindNodeByType(kNodeMuzzle) : -1;
  if (muzzle < 0) return nodeFrame;
  model->SetLocalMatrix(nodeFrame, false);
  model->UpdateWorld();
  COrientation out;
  model->GetNodeWorldMatrix(static_cast<uint32_t>(muzzle), out);
  return out;
}

// Takes the owner out of queries that look for this flag. Hand the result to RestoreOwner, so that
// a flag that was already off is not switched on.
uint32_t CInventory::HideOwner(uint32_t flag) {
  if (collider_ == nullptr) return 0;
  const uint32_t had = collider_->Flags & flag;
  collider_->Flags &= ~flag;
  return had;
}

void CInventory::RestoreOwner(uint32_t flag, uint32_t had) {
  if (collider_ != nullptr && had != 0) collider_->Flags |= flag;
}

// Three stages in order: a scan every half second, a check of the target on each call, and a
// resting point when neither leaves a target. A target just found goes through KeepTarget in the
// same call.
void CInventory::UpdateAutoAim(float dt, COctree* octree) {
  CItemDefinition* definition = GetCurrentItemDefinition();
  const InventoryEntry* entry = CurrentEntry();
  if (definition == nullptr || entry == nullptr || entry->node == kNoMount || MountNodes() == nullptr) return;
  scanTimer_ += dt;
  COrientation mount;
  collider_->Mesh->GetNodeWorldMatrix(entry->node, mount);
  if (scanTimer_ >= kScanInterval && octree != nullptr) {
    scanTimer_ = 0.0f;
    ScanForTarget(*definition, mount, *octree);
  }
  if (targetObject_ != -1) KeepTarget(*definition, mount);
  if (targetObject_ == -1 && octree != nullptr) {
    RayInfo ray(mount.position, mount.position + mount.GetAxis(0) * kIdleAimDistance);
    CBoundedObject* hit = nullptr;
    targetPoint_ = CastRay(*octree, ray, kSolidQueryMask, hit) ? ray.Hit.HitPoint : ray.End;
  }
}

void CInventory::ScanForTarget(CItemDefinition& definition, const COrientation& mount, COctree& octree) {
  const TVector axis = mount.GetAxis(0);
  const TVector farCentre = mount.position + axis * definition.autoAimRange;
  const float half = definition.autoAimRange * definition.autoAimWidth;
  // The box only gathers candidates; a range of 100 and a width of 0.2 make it reach 20 to each
  // side at the far end. The cosine tests below narrow it to a cone.
  TBox cone(mount.position, mount.position);
  for (const TVector& p : {farCentre, farCentre + mount.GetAxis(1) * half, farCentre - mount.GetAxis(1) * half,
                           farCentre + mount.GetAxis(2) * half, farCentre - mount.GetAxis(2) * half}) {
    cone.AddPoint(p);
  }
  const uint32_t had = HideOwner(kAimableFlag);
  BoundedObjectList found;
  octree.QueryRegion(cone, &found, kAimableFlag, 0);
  RestoreOwner(kAimableFlag, had);
  float bestCos = -1.0f;
  CBoundedObject* best = nullptr;
  for (CBoundedObject* object : found) {
    if (dynamic_cast<CCollisionObject*>(object) == nullptr) continue;
    const TVector d = BoxCentre(*object) - mount.position;
    const float length = OctagonalLength(d);
    if (length <= 0.0f) continue;
    const float cosine = d.Dot(axis) / length;
    // The candidate nearest the axis wins, not the nearest in distance. The ray is cast only for
    // one that would take the lead.
    if (cosine <= bestCos || cosine <= definition.autoAimAcquireCos) continue;
    RayInfo ray(mount.position, BoxCentre(*object));
    CBoundedObject* blocker = nullptr;
    if (CastRay(octree, ray, kSolidQueryMask, blocker)) continue;
    bestCos = cosine;
    best = object;
  }
  // Finding nothing leaves the former target alone; KeepTarget decides whether it stays.
  if (best == nullptr) return;
  targetObject_ = GameObjectId(best);
  targetPoint_ = BoxCentre(*best);
}

void CInventory::KeepTarget(CItemDefinition& definition, const COrientation& mount) {
  CGameWorld* world = GetGameWorld();
  // The target is held by id and looked up on each call, so an object that is gone ends the aim
  // rather than leaving a stale pointer.
  auto* target = dynamic_cast<CCollisionObject*>(
      world != nullptr ? world->FindObject(static_cast<uint32_t>(targetObject_)) : nullptr);
  if (target == nullptr) {
    targetObject_ = -1;
    return;
  }
  targetPoint_ = BoxCentre(*target);
  const TVector local = mount.InverseTransformPoint(targetPoint_);
  const float length = OctagonalLength(local);
  // x is the part along the mount's first axis. A target at local (40, 20, 0) has length 45 and
  // cosine 0.89; one exactly at the mount counts as straight ahead.
  const float cosine = length > 0.0f ? local.x / length : 1.0f;
  if (cosine < definition.autoAimKeepCos || length > definition.autoAimRange) targetObject_ = -1;
}

void CInventory::AimFromLocalCamera() {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  if (input == nullptr || camera == nullptr) return;
  float x = 0.0f;
  float y = 0.0f;
  input->GetNormalizedCursorPos(x, y);
  AimFromCamera(x, y, *camera, GetCurrentOctree());
}

void CInventory::AimFromCamera(float cursorX, float cursorY, const TCamera& camera, COctree* octree) {
  CItemDefinition* definition = GetCurrentItemDefinition();
  if (definition != nullptr && definition->autoAim) return;
  targetValid_ = 1;
  const COrientation& frame = camera.frame;
  const float sx = cursorX * camera.tanHalfFov;
  const float sy = cursorY * camera.tanHalfFov;
  // The direction is not normalised: its forward part stays 1, so distances count along the view
  // axis. With cursorX 1, tanHalfFov 0.5 and a fixedAimDistance of 100, the point is 100 ahead and
  // 50 to the side.
  const TVector direction = frame.GetAxis(0) - frame.GetAxis(1) * sx - frame.GetAxis(2) * sy;
  const TVector start = frame.position;
  targetObject_ = -1;
  if (definition != nullptr && definition->fixedAimDistance > 0.0f) {
    targetPoint_ = start + direction * definition->fixedAimDistance;
    return;
  }
  if (octree == nullptr) {
    targetPoint_ = start + direction;
    return;
  }
  // The owner must not stop its own aim rays. From here to RestoreOwner there must be no early
  // return, or the flag stays off.
  const uint32_t had = HideOwner(kCameraAimFlag);
  RayInfo ray(start, start + direction * kAimRayLength);
  CBoundedObject* hit = nullptr;
  targetPoint_ = ray.End;
  if (CastRay(*octree, ray, kCameraAimFlag, hit)) {
    targetPoint_ = ray.Hit.HitPoint;
    targetObject_ = GameObjectId(hit);
  }
  const InventoryEntry* entry = CurrentEntry();
  COrientation mount;
  if (definition != nullptr && entry != nullptr && MountFrame(*entry, mount)) {
    const COrientation muzzle = GetMuzzleFrame(*definition, mount);
    // The camera can see past something that blocks the muzzle. A second ray from the muzzle to
    // the found point makes that obstacle the target; no hit keeps the first result.
    RayInfo second(muzzle.position, targetPoint_);
    if (CastRay(*octree, second, kCameraAimFlag, hit)) {
      targetPoint_ = second.Hit.HitPoint;
      targetObject_ = GameObjectId(hit);
    }
  }
  RestoreOwner(kCameraAimFlag, had);
}

void CInventory::Render(CRenderContext& context) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    CItemDefinition* definition = GetItemDefinition(entries_[i].item);
    if (definition == nullptr) continue;
    COrientation mount;
    const bool mounted = MountFrame(entries_[i], mount);
    const float sinceUsed = entries_[i].item == lastUsedItem_ ? timeSinceUsed_ : FLT_MAX;
    const float sinceSelected = static_cast<int32_t>(i) == current_ ? timeSinceSelected_ : FLT_MAX;
    definition->Render(context, mounted ? &mount : nullptr, targetPoint_, sinceSelected, sinceUsed, GetOwnerId());
  }
  CItemDefinition* current = GetCurrentItemDefinition();
  if (current != nullptr && current->cameraAim) current->RenderAim(context, targetPoint_, targetObject_);
}

std::vector<uint8_t> CInventory::BuildRequestMessage(uint32_t item, bool select) const {
  ByteWriter out = BeginMessage(GetOwnerId(), kInventoryMessageRequest);
  out.U8(static_cast<uint8_t>(item));
  // ApplyRequest reads these fields in the same order, so the two change together. The target goes
  // out as -1, which leaves the host without a target object.
  out.I32(-1);
  out.F32(targetPoint_.x);
  out.F32(targetPoint_.y);
  out.F32(targetPoint_.z);
  out.U8(select ? 1 : 0);
  return FinishMessage(out);
}

std::vector<uint8_t> CInventory::BuildStateMessage() const {
  ByteWriter out = BeginMessage(GetOwnerId(), kInventoryMessageState);
  out.U8(static_cast<uint8_t>(lastUsedItem_));
  out.F32(timeSinceSelected_);
  out.F32(timeSinceUsed_);
  // The count is one byte, so it and the loop share the limit of 255. Each entry takes 5 bytes:
  // three entries after the 10 bytes before them make 25.
  out.U8(static_cast<uint8_t>(std::min<size_t>(entries_.size(), 0xFF)));
  for (size_t i = 0; i < entries_.size() && i < 0xFF; ++i) {
    out.U8(entries_[i].item);
    out.U16(entries_[i].count);
    out.U16(entries_[i].node);
  }
  return FinishMessage(out);
}

void CInventory::SendRequest(uint32_t item, bool select) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || world->GetNetworkMode() != kNetworkClient) return;
  world->SendMessage(0, BuildRequestMessage(item, select), true, false);
}

void CInventory::BroadcastState(bool changed) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || world->GetNetworkMode() != kNetworkHost || owner_ == nullptr) return;
  CSessionManager* session = world->GetSessionManager();
  if (session == nullptr) return;
  const float now = static_cast<float>(world->GetWorldTime());
  // The owning player is sent every call; the others only a changed list, or one more than 2
  // seconds after the last full send. After a full send at 10.0, an unchanged list at 11.5 goes to
  // the owner alone, one at 12.1 to the others too.
  const bool sendAll = now - lastBroadcast_ > kFullBroadcastInterval || changed;
  if (sendAll) lastBroadcast_ = now;
  const std::vector<uint8_t> message = BuildStateMessage();
  for (uint32_t id : session->GetPlayerIds()) {
    auto* player = dynamic_cast<CPlayer*>(world->FindObject(id));
    if (player == nullptr || id == session->GetLocalPlayerId() || player->GetNetworkId() == 0 ||
        static_cast<int32_t>(player->GetNetworkId()) < 0) {
      continue;
    }
    const int32_t destination = static_cast<int32_t>(player->GetNetworkId());
    if (player->GetAvatarId() == owner_->GetId()) {
      world->SendMessage(destination, message, true, false);
    } else if (sendAll) {
      world->SendMessage(destination, message, changed, false);
    }
  }
}

// True means the message was of a known type and long enough, even when this machine's role makes
// it ignore the contents.
bool CInventory::HandleMessage(const ObjectMessage& message) {
  if (!message.Valid()) return false;
  // Only the host takes requests and only the other machines take the host's list.
  if (message.Type() == kInventoryMessageRequest) {
    if (!HasMessageLength(message, kInventoryRequestSize, "CInventory")) return false;
    if (GetNetworkMode() == kNetworkHost) ApplyRequest(message);
    return true;
  }
  if (message.Type() == kInventoryMessageState) {
    if (!HasMessageLength(message, kInventoryStateHeaderSize, "CInventory")) return false;
    if (GetNetworkMode() != kNetworkHost) ApplyState(message);
    return true;
  }
  return false;
}

void CInventory::ApplyRequest(const ObjectMessage& message) {
  ByteReader in = message.Body();
  const uint8_t item = in.U8();
  const int32_t target = in.I32();
  const float x = in.F32();
  const float y = in.F32();
  const float z = in.F32();
  const uint8_t select = in.U8();
  if (!in.Ok()) return;
  targetPoint_ = TVector(x, y, z);
  targetValid_ = 1;
  targetObject_ = target;
  CItemDefinition* definition = GetItemDefinition(item);
  // The client has already kept its own reload time for a predicted item, so the host's timer must
  // not refuse the use; cooldown_ still can.
  if (definition != nullptr && definition->clientPredicted) reload_ = 0.0f;
  if (select == 1) {
    SelectItem(item);
  } else {
    UseItem(item);
  }
}

void CInventory::ApplyState(const ObjectMessage& message) {
  ByteReader in = message.Body();
  const uint8_t lastUsed = in.U8();
  const float sinceSelected = in.F32();
  const float sinceUsed = in.F32();
  const uint8_t count = in.U8();
  std::vector<InventoryEntry> incoming(count);
  for (InventoryEntry& entry : incoming) {
    entry.item = in.U8();
    entry.count = in.U16();
    entry.node = in.U16();
  }
  if (!in.Ok()) {
    DebugPrintf("CInventory: Dropping short inventory message!\n");
    return;
  }
  // The message does not carry the selection, so it is remembered by item id and found again in
  // the new list, where its position may differ.
  const int32_t previous = GetCurrentItem();
  lastUsedItem_ = lastUsed;
  timeSinceSelected_ = sinceSelected;
  if (CItemDefinition* definition = GetItemDefinition(lastUsed)) {
    cooldown_ = std::max(0.0f, definition->selectDelay - sinceSelected);
    // A predicted item keeps this machine's own use and reload timers, which started before the
    // host's.
    if (!definition->clientPredicted) {
      timeSinceUsed_ = sinceUsed;
      reload_ = std::max(0.0f, definition->reloadTime - sinceUsed);
    }
  }
  // Has to run against the old list, before it is replaced: only a new item or a higher count is
  // an acquisition.
  for (const InventoryEntry& entry : incoming) {
    const int32_t held = FindEntry(entry.item);
    CItemDefinition* definition = GetItemDefinition(entry.item);
    if (definition != nullptr && (held < 0 || entry.count > entries_[static_cast<size_t>(held)].count)) {
      definition->OnAcquired(owner_, collider_);
    }
  }
  entries_ = std::move(incoming);
  current_ = -1;
  if (previous >= 0) current_ = FindEntry(static_cast<uint32_t>(previous));
  if (current_ < 0 && !entries_.empty()) current_ = 0;
}
