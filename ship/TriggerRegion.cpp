/*
 * Decides whether a character stands in a box and keeps the joints' sequences in step with the
 * answer. Setup resolves the joint names to mesh instances and sequences; Update then refreshes a
 * list of ids, tests those characters against the box and starts the wanted sequence where another
 * is current. The list holds ids, not pointers, so each test looks the characters up again and
 * passes over those that are gone.
 */
#include "ship/TriggerRegion.h"

#include <cstring>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "platform/Random.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"
#include "ship/UsePointServices.h"
#include "spatial/Octree.h"

namespace {

constexpr uint32_t kCharacterQueryMask = 4;
constexpr float kSearchMargin = 1.5f;
constexpr float kWalkingMargin = 0.2f;
constexpr float kHeadHeight = 0.5f;

bool Inside(const TBox& box, const TVector& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

std::string PropertyText(const char* properties, const char* key) {
  const char* value = GetString(properties, key);
  return value != nullptr ? value : "";
}

}  // namespace

// The random start puts regions at different phases, so their searches tend not to fall in the
// same update.
TriggerRegion::TriggerRegion() : counter_(platform::Random()) {}

void TriggerRegion::Setup(const TBox& nodeBox, const char* properties, CMeshInstance& mesh) {
  box_ = nodeBox;
  jointNames_.clear();
  joints_.clear();
  if (properties != nullptr) GetStringList(properties, "JointName", jointNames_);
  activateName_ = PropertyText(properties, "ActivateAnimationName");
  deactivateName_ = PropertyText(properties, "DeactivateAnimationName");
  for (const std::string& name : jointNames_) {
    CMeshInstance* joint = mesh.FindInstance(name.c_str(), false);
    // Joints without a sequence table are left out; if none remain, Update returns at once and
    // never searches.
    if (joint == nullptr || joint->GetSequenceTable() == nullptr) continue;
    const AnimSequenceTable& table = *joint->GetSequenceTable();
    joints_.push_back({joint, table.Find(activateName_.c_str()), table.Find(deactivateName_.c_str())});
  }
}

void TriggerRegion::Update(CPlaceableObject& structure) {
  if (joints_.empty()) return;
  ++counter_;
  // An update that collects also tests, on the fresh list: at 63, both 63 & 31 = 31 and 63 & 7 = 7
  // hold.
  if ((counter_ & 31) == 31) CollectCharacters(structure);
  if ((counter_ & 7) == 7) {
    const bool wasActive = active_;
    active_ = IsAnyoneInside(structure);
    if (active_ != wasActive) {
      DebugPrintf("Structure %u: trigger region %s\n", structure.GetId(), active_ ? "entered" : "left");
    }
  }
  for (const Joint& joint : joints_) {
    const AnimSequence* wanted = active_ ? joint.activate : joint.deactivate;
    if (wanted != nullptr && joint.instance->OperandStack().GetCurrentSequence() != wanted) {
      joint.instance->PlayKeySequence(wanted, 0.0f, 0.2f, true, 1.0f);
    }
  }
}

void TriggerRegion::CollectCharacters(const CPlaceableObject& structure) {
  tracked_.clear();
  CGameWorld* world = GetGameWorld();
  COctree* octree = world != nullptr ? world->GetOctree() : nullptr;
  if (octree == nullptr) return;
  TBox search = box_;
  search.Expand(TVector(kSearchMargin, kSearchMargin, kSearchMargin));
  BoundedObjectList found;
  octree->QueryRegion(search, &found, kCharacterQueryMask, 0);
  for (CBoundedObject* object : found) {
    auto* character = dynamic_cast<CAnimatedObject*>(object);
    if (character != nullptr && character != &structure && character->HasKind(kKindCharacter)) {
      tracked_.push_back(character->GetId());
    }
  }
}

bool TriggerRegion::BelongsToStructure(uint32_t usePointId, const CPlaceableObject& structure) const {
  const CUsePoint* point = UsePointTable::Find(usePointId);
  return point != nullptr && point->GetOwnerBuilding() == structure.GetId();
}

bool TriggerRegion::IsAnyoneInside(const CPlaceableObject& structure) const {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return false;
  UsePointServices& people = GetUsePointServices();
  TBox nearBox = box_;
  nearBox.Expand(TVector(kWalkingMargin, kWalkingMargin, kWalkingMargin));
  for (uint32_t id : tracked_) {
    auto* character = dynamic_cast<CAnimatedObject*>(world->FindObject(id));
    if (character == nullptr) continue;
    TVector head = character->GetMeshPosition();
    head.z += kHeadHeight;
    if (Inside(box_, head)) return true;
    if (!Inside(nearBox, head) || !people.IsWalking(*character)) continue;
    const bool target = BelongsToStructure(people.GetTargetUsePoint(*character), structure);
    const bool previous = BelongsToStructure(people.GetPreviousTargetUsePoint(*character), structure);
    // Within the wider margin, a walker counts only when exactly one of the previous and the next
    // use point is the structure's, so when arriving or leaving. Walking past, or between two
    // points of the structure, gives equal flags and does not trigger.
    if (target != previous) return true;
  }
  return false;
}
