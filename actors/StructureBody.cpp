/*
 * Places a level structure's mesh, derives collision geometry from it and turns contacts into
 * damage. Setup builds the collision, OnAdded files it in the current octree, and a rebuild or the
 * destructor takes it out of that same octree. The collision is either one obstacle made from the
 * mesh's sphere nodes or a list of polygons, and filing, removal and queries handle both forms.
 * Impacts and contact reports end in TakeDamage, while other body events go to ApplyDamageEvent
 * once per tick.
 */
#include "actors/StructureBody.h"
#include "actors/WorldClock.h"

#include <algorithm>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "spatial/Octree.h"
#include "spatial/PhysicsModel.h"
#include "spatial/SpatialServices.h"
#include "spatial/SphereTree.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

using actor_clock::WorldStep;
using actor_clock::WorldTime;

constexpr float kRelightRange = 160000.0f;
constexpr uint32_t kLevelOfDetailFlags = 0x10000400;
constexpr uint32_t kTerrainCollisionKind = 7;
constexpr uint32_t kTestCollisionFlag = 0x20;
constexpr float kRecentContactTime = 1.0f;

float Flag(bool on) { return on ? 1.0f : 0.0f; }

// The mesh's collision spheres (nodes of type 2: position, radius the first float).
std::unique_ptr<SphereTreeNode> CollectSpheres(const MeshData& mesh) {
  std::vector<std::pair<TVector, float>> found;
  for (uint32_t i = 0; i < mesh.NodeCount(); ++i) {
    const MeshNode* node = mesh.GetNode(i);
    // A node with fewer than four bytes of data cannot hold a radius.
    if (node == nullptr || node->type != kCollisionSphereNode || node->DataSize() < 4) continue;
    float radius = 0.0f;
    std::memcpy(&radius, node->Data(), 4);
    found.emplace_back(node->position, radius);
  }
  // Null tells BuildCollision to fall back to polygons.
  if (found.empty()) return nullptr;
  auto root = std::make_unique<SphereTreeNode>();
  root->AllocateChildren(static_cast<uint32_t>(found.size()));
  for (uint32_t i = 0; i < found.size(); ++i) {
    const auto& [centre, radius] = found[i];
    root->GetChild(i)->SetSphere(centre.x, centre.y, centre.z, radius);
  }
  // Fitted last, because the root's sphere depends on the children set above.
  root->FitToChildren();
  return root;
}

}  // namespace

CStructureBody::CStructureBody() = default;

// The octree holds plain pointers to the obstacle and the polygons, so they must leave it before
// the members are destroyed.
CStructureBody::~CStructureBody() {
  RemoveCollision();
  ClearAttachObjects();
}

bool CStructureBody::Init(int32_t meshIndex, const StructurePlacement& placement) {
  modelIndex_ = meshIndex;
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  auto* mesh = registry != nullptr && registry->GetType(meshIndex) == kResourceMesh
                   ? static_cast<MeshData*>(registry->GetObject(meshIndex))
                   : nullptr;
  if (mesh == nullptr) {
    DebugPrintf("CStructureBody: No mesh %d.\n", meshIndex);
    return false;
  }
  Setup(placement, *mesh, true, kBodyQueryFlag);
  return true;
}

// The order matters: flags before the collision that reads them, the level of detail before the
// polygons taken from it, and the collision before the bounds that include it.
void CStructureBody::Setup(const StructurePlacement& placement, MeshData& model, bool buildCollision,
                           uint32_t collisionFlags) {
  frame_ = placement.frame;
  SetCollisionFlags(false, false, false, false, false, false);
  SetQueryFlags(true, true, false, placement.queryQ, placement.queryP);
  // A local object that the level ticks, until it proves to have nothing to tick.
  SetReplicationFlags(false, false, false, false, false, true, false);
  // Added before BuildCollision, which reads bits 0x1000 and 0x800 from this word.
  CCollisionObject::Flags |= collisionFlags;
  if (CMeshInstanceServices* services = GetMeshInstanceServices()) {
    Mesh = services->Create(model, frame_);
    if (Mesh != nullptr) services->SetRelightRange(*Mesh, kRelightRange, kRelightRange, true);
  }
  if (Mesh != nullptr) {
    if (placement.selectLodZero)
      Mesh->ForceLod(0, true);
    else
      Mesh->ResetLod(true);
  }
  if (buildCollision) BuildCollision();
  // Needs obstacle_, so it can only be decided after the collision is built.
  if (!placement.queryP && (obstacle_ || (Mesh != nullptr && Mesh->GetLodCount() > 1)))
    CCollisionObject::Flags |= kLevelOfDetailFlags;
  UpdateBounds();
  if (Mesh != nullptr) {
    LoadAttachEffects(Mesh);
    CGameWorld* world = GetGameWorld();
    if (CLightManager* lights = world != nullptr ? world->GetLightManager() : nullptr) Mesh->RegisterNodeLights(*lights, true);
  }
  const bool animated = Mesh != nullptr && (Mesh->IsAnimated() || Mesh->GetSequenceTable() != nullptr);
  // Update would have no effects or animation to advance, so the flags set above for ticking are
  // dropped. The test has to follow LoadAttachEffects.
  if (GetAttachObjects().empty() && !animated) SetFlag(kObjectNetworked | kObjectLocalSwitch, false);
}

void CStructureBody::BuildCollision() {
  spheres_ = Mesh != nullptr && Mesh->GetMesh() != nullptr ? CollectSpheres(*Mesh->GetMesh()) : nullptr;
  if (spheres_) {
    obstacle_ = std::make_unique<CStaticObstacle>();
    obstacle_->Init(*spheres_, frame_, Mesh, this);
    obstacle_->SetQueryFlags(false, true, true, (CCollisionObject::Flags & 0x1000) != 0, false);
    // The obstacle answers queries in the structure's place, so the structure's own flag bits are
    // carried over to it.
    if ((CCollisionObject::Flags & 0x800) != 0) obstacle_->Flags &= ~bounded_flags::kQuery10000000;
    return;
  }
  collisionInstance_ = Mesh != nullptr ? Mesh->GetCurrentLod() : nullptr;
  // A mesh without a current level of detail supplies the polygons itself.
  if (collisionInstance_ == nullptr) collisionInstance_ = Mesh;
  CreateTerrainCollision(nullptr, collisionInstance_, &polygons_, kTerrainCollisionKind, this, false, false);
}

void CStructureBody::FileCollision() {
  COctree* octree = GetCurrentOctree();
  if (octree == nullptr) return;
  // Remembered so that RemoveCollision uses this octree even if another one is current by then.
  filedIn_ = octree;
  if (obstacle_) {
    octree->SetObjectEnabled(obstacle_.get(), true);
    return;
  }
  for (CBoundedObject* polygon : polygons_) octree->SetObjectEnabled(polygon, true);
}

void CStructureBody::RemoveCollision() {
  COctree* octree = filedIn_;
  auto remove = [octree](CBoundedObject* object) {
    // Objects that are not filed are skipped, as is everything when no octree was ever recorded.
    if (octree != nullptr && (object->Flags & bounded_flags::kFiled) != 0) octree->RemoveObject(object);
  };
  if (obstacle_) remove(obstacle_.get());
  for (CBoundedObject* polygon : polygons_) remove(polygon);
}

void CStructureBody::UpdateBounds() {
  // Starts from the present bounds, which therefore survive when there is neither mesh nor
  // obstacle.
  TBox box = Bounds;
  if (Mesh != nullptr) Mesh->GetWorldBounds(box, true);
  if (obstacle_) box.Merge(obstacle_->Bounds);
  SetBounds(box);
}

// Removal comes first because the octree would otherwise keep pointers to the obstacle freed by
// the reset.
void CStructureBody::RebuildCollision() {
  RemoveCollision();
  obstacle_.reset();
  spheres_.reset();
  // The next build hands the collision instance new polygons, which frees the old.
  polygons_.clear();
  BuildCollision();
  FileCollision();
  UpdateBounds();
}

void CStructureBody::OnAdded(bool addedNew) {
  (void)addedNew;
  FileCollision();
}

void CStructureBody::Update(float dt) {
  // Starts a new tick: an event applied in the last one may take effect again.
  ClearAppliedEvents();
  UpdateAttachObjects(dt);
  if (Mesh != nullptr) Mesh->UpdateOps(dt);
}

void CStructureBody::OnImpact(const HitRecord* source, float speed) {
  // The excess speed is scaled by the step, so steady contact hurts by time and not by step count.
  // Threshold 5, factor 10 and step 0.02 turn speed 8 into 3 * 0.02 * 10 = 0.6 damage.
  if (speed > Block.ImpactSpeedThreshold)
    TakeDamage(source, (speed - Block.ImpactSpeedThreshold) * WorldStep() * Block.ImpactDamageFactor);
}

void CStructureBody::TakeDamage(const HitRecord* source, float amount) {
  (void)source;
  // Clients do not work out damage themselves, and a destroyed structure takes no more.
  if (GetNetworkMode() == kNetworkClient || IsDestroyed()) return;
  Damage += amount;
  // OnDestroyed sets Damage to the maximum, which trims any overshoot.
  if (IsDestroyed()) OnDestroyed();
}

void CStructureBody::PlayCollisionSounds(const HitRecord& hit, const ContactReport& contact) {
  // Unlike OnImpact, the excess impulse is not scaled by the step.
  if (contact.Impulse > Block.ContactImpulseThreshold)
    TakeDamage(&hit, (contact.Impulse - Block.ContactImpulseThreshold) * Block.ContactDamageFactor);
}

bool CStructureBody::TestIntersection(GenericIntersection& query) {
  if ((query.Flags & kTestCollisionFlag) == 0) return false;
  // For a mesh with several levels of detail, a ray is answered by the active instance alone, and
  // not at all when that is the current level.
  if (query.Kind == kRayQuery && Mesh != nullptr && Mesh->GetLodCount() > 1) {
    CMeshInstance* active = Mesh->GetActiveInstance();
    if (active == nullptr || active == Mesh->GetCurrentLod()) return false;
    return active->IntersectRay(static_cast<RayInfo&>(query), false);
  }
  // Sphere-built structures answer through their obstacle, so doors made of
  // spheres block too.
  if (obstacle_ && obstacle_->TestIntersection(query)) return true;
  // With an obstacle the polygon list is empty, so this yields false.
  return std::any_of(polygons_.begin(), polygons_.end(),
                     [&query](CBoundedObject* polygon) { return polygon->TestIntersection(query); });
}

void CStructureBody::RenderVisible(CRenderContext& context) {
  RenderAttachObjects(context);
  CCollisionObject::RenderVisible(context);
}

// The events are compared by address and not read, so the list does not need them to stay alive.
bool CStructureBody::AddAppliedEvent(const CollisionInfo* event) {
  if (std::find(appliedEvents_.begin(), appliedEvents_.end(), event) != appliedEvents_.end()) return true;
  appliedEvents_.push_back(event);
  return false;
}

bool CStructureBody::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  if (record == nullptr || record->Kind < kBodyContactEvent || record->Kind > kBodyAreaPushEvent) return false;
  // The kind is what makes the cast to ContactReport valid. Contact reports skip the once-per-tick
  // check that the other kinds go through.
  if (record->Kind == kBodyContactEvent) {
    lastContactTime_ = WorldTime();
    PlayCollisionSounds(hit, *static_cast<ContactReport*>(record));
    return true;
  }
  if (!AddAppliedEvent(record)) ApplyDamageEvent(*record, hit, hit.HitPoint);
  return true;
}

// Ids 20 and 21 are opposites: after a contact at 10.0, id 20 gives 1 up to time 11.0 and id 21
// gives 1 from then on.
float CStructureBody::GetEventValue(uint32_t id) const {
  if (id <= 8) return DamageTriggerValue(*this, id);
  const double sinceContact = WorldTime() - lastContactTime_;
  if (id == 20) return Flag(sinceContact <= kRecentContactTime);
  if (id == 21) return Flag(sinceContact > kRecentContactTime);
  if (id >= 12 && id <= 19) return MeshEventWeight(Mesh, id);
  return 0.0f;
}
