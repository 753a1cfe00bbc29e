/*
 * Runs the scripts that steer an actor and gives neutral answers to the operations those scripts
 * call. PushScript suspends the top of the stack and puts a new script above it; AITick advances
 * the base and the current script, pops a finished one, then lets a trigger rule of higher
 * priority push its actions through PushRuleActions. The actions become instances through the
 * installed AI manager, so without one a rule starts nothing. Two free searches stand beside this:
 * the nearest path node in clear sight of a point, and a named sound in a body's table.
 */
#include "actors/AIControlInterface.h"

#include <cfloat>
#include <cstring>

#include "actors/AIManager.h"
#include "actors/Perception.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "level/3DPath.h"
#include "platform/Path.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

constexpr uint32_t kSolidQueryMask = 0x100000;

bool InsideBox(const TBox& box, const TVector& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

void PrintCurrentScript(const AIScriptInstance* script) {
  if (script != nullptr) DebugPrintf("CURRENT AI SCRIPT: %s\n", script->GetName());
}

}  // namespace

CAIControlInterface::CAIControlInterface() = default;
// Defined here, where Perception.h is included: deleting the perception needs its complete type,
// and the header only declares it.
CAIControlInterface::~CAIControlInterface() = default;

// The base script and the trigger rules stay, and the deleted scripts get no Suspend call.
void CAIControlInterface::ClearScripts() { scriptStack_.clear(); }

// No predicate holds here, so AITick starts no rule until a derived class overrides this.
bool CAIControlInterface::EvaluatePredicate(uint32_t predicateId) {
  (void)predicateId;
  return false;
}

int32_t CAIControlInterface::FindVisiblePathNode(C3DPath& path, const TVector& start, uint32_t maxTries) {
  return FindVisiblePathNodeIn(GetCurrentOctree(), path, start, maxTries);
}

int32_t FindVisiblePathNodeIn(COctree* octree, C3DPath& path, const TVector& start, uint32_t maxTries) {
  // A start outside the root box ends the search before a ray is cast; a point on a face counts as
  // inside.
  if (octree == nullptr || octree->GetRoot() == nullptr || !InsideBox(octree->GetRoot()->Box, start)) return -1;
  PathIndexList excluded;
  // A blocked node joins the excluded list, so the next round asks for the next nearest. With
  // maxTries 2 the list sizes 0, 1 and 2 pass, which makes three tries.
  while (excluded.size() <= maxTries) {
    const uint32_t node = path.FindNearestNode(start, &excluded);
    if (node == kNoIndex || path.GetNode(node) == nullptr) return -1;
    RayInfo ray(start, path.GetNode(node)->Position);
    CBoundedObject* hit = nullptr;
    if (!octree->QueryIntersection(ray, &hit, kSolidQueryMask, false, 0)) return static_cast<int32_t>(node);
    excluded.push_back(node);
  }
  return -1;
}

CInventory* CAIControlInterface::GetInventory() { return nullptr; }

COrientation& CAIControlInterface::GetViewFrame(COrientation& out) {
  out.SetIdentity();
  return out;
}

TVector& CAIControlInterface::GetBodyPoint(TVector& out) {
  out = TVector();
  return out;
}

TVector& CAIControlInterface::GetEyePoint(TVector& out) {
  COrientation frame;
  // Built on the virtual GetViewFrame, so overriding that alone moves the eye point too.
  out = GetViewFrame(frame).position;
  out.z += 1.5f;
  return out;
}

int32_t CAIControlInterface::GetControllingTeamId() { return -1; }
CGameObject* CAIControlInterface::GetGameObject() { return nullptr; }
float CAIControlInterface::GetHealthFraction() { return 0.0f; }
float CAIControlInterface::GetRadius() { return 0.0f; }

TVector& CAIControlInterface::GetVelocity(TVector& out) {
  out = TVector();
  return out;
}

float CAIControlInterface::GetSpeedFraction() { return 0.0f; }

void CAIControlInterface::MoveTowards(const TVector& target, float speed, float turnRate, float tolerance) {
  (void)target;
  (void)speed;
  (void)turnRate;
  (void)tolerance;
}

void CAIControlInterface::MoveAlong(const TVector& offset, float speed, float turnRate) {
  COrientation frame;
  // The offset is added to the view position as it is, without being turned by the view frame.
  MoveTowards(GetViewFrame(frame).position + offset, speed, turnRate, 0.1f);
}

float CAIControlInterface::TurnTowardsPoint(const TVector& point, float fraction, float dt) {
  (void)point;
  (void)fraction;
  (void)dt;
  return 0.0f;
}

float CAIControlInterface::TurnTowards(const TVector& direction, float fraction, float dt) {
  (void)direction;
  (void)fraction;
  (void)dt;
  return 0.0f;
}

bool CAIControlInterface::FireAt(uint32_t item, const TVector& target) {
  (void)item;
  (void)target;
  return false;
}

void CAIControlInterface::PushScript(std::unique_ptr<AIScriptInstance> script, int32_t priority) {
  if (script == nullptr) return;
  // A null script has already returned above, so a failed creation does not suspend the running
  // one.
  if (!scriptStack_.empty()) scriptStack_.back()->Suspend();
  // During Start the new script is not on the stack yet: GetCurrentScript still answers the one
  // below.
  script->Start(*this);
  // Set after Start, so it replaces a priority that Start may have written.
  script->priority = priority;
  scriptStack_.push_back(std::move(script));
  PrintCurrentScript(scriptStack_.back().get());
}

void CAIControlInterface::SetBaseScript(std::unique_ptr<AIScriptInstance> script) {
  // The former base script is deleted here without a Suspend call. The new one is stored before
  // its Start, so GetBaseScript already answers it there.
  baseScript_ = std::move(script);
  if (baseScript_ != nullptr) baseScript_->Start(*this);
}

void CAIControlInterface::PushRuleActions(const AITriggerRule& rule) {
  CAIManager* manager = GetAIManager();
  if (manager == nullptr) return;
  // Pushed in list order, so the last action ends on top and runs first; the earlier ones are
  // started and then suspended until it is popped.
  for (const AIScriptAction& action : rule.actions) {
    PushScript(manager->CreateActionInstance(action), rule.priority);
  }
}

AIScriptInstance* CAIControlInterface::GetCurrentScript() const {
  return scriptStack_.empty() ? baseScript_.get() : scriptStack_.back().get();
}

void CAIControlInterface::AITick(float dt, bool alive) {
  if (baseScript_ != nullptr && baseScript_->Update(dt)) SetBaseScript(nullptr);
  AIScriptInstance* current = GetCurrentScript();
  // The last script on the stack is not popped even when it reports an end, so back() below has an
  // element to read.
  if (current != nullptr && current->Update(dt) && scriptStack_.size() > 1) {
    scriptStack_.pop_back();
    PrintCurrentScript(scriptStack_.back().get());
  }
  if (!alive) return;
  current = GetCurrentScript();
  // With nothing running the bar is 0, so a rule then needs a priority of at least 1.
  const int32_t running = current != nullptr ? current->priority : 0;
  for (const AITriggerRule& rule : triggerRules_) {
    // Strictly higher: at a running priority of 5, a rule of 5 is passed over and one of 6 is
    // tested. The first rule that holds ends the tick, so list order decides between several.
    if (rule.priority > running && EvaluatePredicate(rule.predicateId)) {
      PushRuleActions(rule);
      return;
    }
  }
}

void CAIControlInterface::SetPerception(std::unique_ptr<CAIPerception> perception) {
  perception_ = std::move(perception);
}

int32_t FindSoundResource(const uint8_t* table, size_t tableBytes, const char* name, CResourceRegistry& registry) {
  if (table == nullptr || name == nullptr) return -1;
  // A partial entry at the end is ignored: 300 bytes give two entries and leave 42 unread.
  const size_t count = tableBytes / kSoundTableEntrySize;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = table + i * kSoundTableEntrySize;
    // A name may fill its whole field without a closing zero, so the length is bounded by the
    // field.
    const std::string entryName(reinterpret_cast<const char*>(entry), strnlen(reinterpret_cast<const char*>(entry),
                                                                             kSoundTableNameSize));
    if (entryName != name) continue;
    const char* file = reinterpret_cast<const char*>(entry + kSoundTableNameSize);
    const std::string fileName(file, strnlen(file, kSoundTableEntrySize - kSoundTableNameSize));
    // The file name comes from a model's data: it must not leave the sound folder.
    if (!platform::IsConfinedPath(fileName)) return -1;
    const std::string path = "data/sounds/" + fileName;
    return registry.GetIndex(path.c_str());
  }
  return -1;
}
