#include "actors/Door.h"

#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "spatial/ActiveCollisionObject.h"
#include "spatial/Octree.h"

namespace {

constexpr float kBlockMargin = 20.0f;
constexpr uint32_t kTestCollisionFlag = 0x20;
constexpr uint32_t kSharedQueryFlag = 0x80000000u;
constexpr uint32_t kTerrainPolygonFlag = 0x100000;

}  // namespace

bool CDoor::Init(int32_t meshIndex, const StructurePlacement& placement, int32_t doorId) {
  doorId_ = doorId;
  if (!CStructureBody::Init(meshIndex, placement)) return false;
  if (Mesh == nullptr || Mesh->OperandStack().GetCurrentSequence() != nullptr) return true;
  const AnimSequenceTable* table = Mesh->GetSequenceTable();
  const AnimSequence* open = table != nullptr ? table->Find("open") : nullptr;
  // A rate of 0 holds the pose: the door moves the sequence time itself.
  if (open != nullptr) Mesh->PlayKeySequence(open, 0.0f, 0.0f, true, 0.0f);
  return true;
}

float CDoor::SequenceTime() const { return Mesh != nullptr ? Mesh->OperandStack().GetCurrentTime() : 0.0f; }

void CDoor::MoveBy(float dt) {
  if (Mesh != nullptr) {
    XFormOperandStack& stack = Mesh->OperandStack();
    stack.SetCurrentTime(stack.GetCurrentTime() + dt);
    Mesh->UpdateOps(0.0f);
  }
  RebuildCollision();
}

void CDoor::Update(float dt) {
  ClearAppliedEvents();
  UpdateAttachObjects(dt);
  if (state != kDoorOpening && state != kDoorClosing) return;
  const float step = state == kDoorOpening ? dt : -dt;
  MoveBy(step);
  if (IsBlocked()) MoveBy(-step);
  if (state == kDoorOpening && Mesh != nullptr && Mesh->OperandStack().IsSequenceFinished()) SetState(kDoorOpen);
  if (state == kDoorClosing && SequenceTime() < 0.0f) SetState(kDoorClosed);
}

bool CDoor::IsBlocked() {
  COctree* octree = GetCurrentOctree();
  if (octree == nullptr) return false;
  TBox area = Bounds;
  const TVector margin(kBlockMargin, kBlockMargin, kBlockMargin);
  area.min = area.min - margin;
  area.max = area.max + margin;
  BoundedObjectList near;
  octree->QueryRegion(area, &near, collision_flags::kCollidable, kTerrainPolygonFlag);
  for (CBoundedObject* object : near) {
    auto* mover = dynamic_cast<CActiveCollisionObject*>(object);
    GenericIntersection* query = mover != nullptr ? mover->GetSweptShape(0.0f) : nullptr;
    if (query == nullptr) continue;
    const uint32_t saved = query->Flags;
    query->Flags |= kTestCollisionFlag;
    const bool hit = TestIntersection(*query);
    query->Flags = saved;
    if ((saved & kSharedQueryFlag) == 0) delete query;
    if (hit) return true;
  }
  return false;
}
