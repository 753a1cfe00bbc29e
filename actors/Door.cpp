/*
 * Moves a door along its animation and keeps its collision on the moving pose. Init starts the
 * sequence at rate 0, so that MoveBy sets its time. Each Update first lets FollowTrigger pick the
 * state, then takes one step, asks IsBlocked about the new collision and undoes the step when
 * something is in the way.
 */
#include "actors/Door.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "level/LevelObjectHost.h"
#include "level/TriggerManager.h"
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
constexpr float kTriggerOn = 0.5f;

// Tells a missing trigger apart from one that is off, so that FollowTrigger does not close a door
// for want of a trigger.
bool HasTrigger(const CTriggerManager& triggers, uint32_t id) {
  for (const std::unique_ptr<CTrigger>& trigger : triggers.GetTriggers()) {
    if (trigger != nullptr && trigger->id == id) return true;
  }
  return false;
}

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
    // A zero step evaluates the pose at the time just set; RebuildCollision needs that pose, so it
    // comes last.
    Mesh->UpdateOps(0.0f);
  }
  RebuildCollision();
}

void CDoor::FollowTrigger() {
  CLevelObjectHost* host = doorId_ >= 0 ? GetCurrentLevelObjectHost() : nullptr;
  if (host == nullptr) return;
  const CTriggerManager& triggers = host->GetTriggerManager();
  const auto id = static_cast<uint32_t>(doorId_);
  // A door no trigger names is left to whatever else moves it.
  if (!HasTrigger(triggers, id)) return;
  const bool on = triggers.GetTriggerValue(id) > kTriggerOn;
  // A door caught halfway only changes direction: the sequence time is kept, so it turns back from
  // where it stands.
  if (on && (state == kDoorClosed || state == kDoorClosing)) {
    SetState(kDoorOpening);
    DebugPrintf("Door %d: opening\n", doorId_);
  } else if (!on && (state == kDoorOpen || state == kDoorOpening)) {
    SetState(kDoorClosing);
    DebugPrintf("Door %d: closing\n", doorId_);
  }
}

void CDoor::Update(float dt) {
  ClearAppliedEvents();
  UpdateAttachObjects(dt);
  FollowTrigger();
  if (state != kDoorOpening && state != kDoorClosing) return;
  const float step = state == kDoorOpening ? dt : -dt;
  MoveBy(step);
  // The state stays as it was, so a blocked door tries to move the same way again on the next
  // tick.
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
    // The shape may be shared, so its flags are put back after the test. Ownership is read from
    // the saved flags: without the shared bit the shape is ours and is deleted before a hit
    // returns.
    const uint32_t saved = query->Flags;
    query->Flags |= kTestCollisionFlag;
    const bool hit = TestIntersection(*query);
    query->Flags = saved;
    if ((saved & kSharedQueryFlag) == 0) delete query;
    if (hit) return true;
  }
  return false;
}
