/*
 * Keeps a creature's records of other actors current and chooses its target. Tick drops records of
 * vanished objects and ages the rest on every call; when the scan timer runs out, ScanTeams hands
 * team members to Consider, which adds, refreshes or forgets their records, and PickTarget then
 * reads the result. A timeSinceSeen of exactly zero links the two stages: Refresh sets it, and
 * Score takes it to mean seen in this very scan.
 */
#include "actors/Perception.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "actors/AIControlInterface.h"
#include "actors/Creature.h"
#include "framework/GameObject.h"
#include "framework/GameWorld.h"
#include "framework/SessionManager.h"
#include "framework/Team.h"
#include "level/CutScene.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/Random.h"
#include "spatial/BoundedObject.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

constexpr float kScanInterval = 1.0f;
constexpr float kForgetTime = 60.0f;
constexpr uint32_t kSolidQueryMask = 0x100000;

// Only creatures carry dead flags.
bool IsMarkedDead(CAIControlInterface* actor) {
  auto* creature = dynamic_cast<CCreature*>(actor);
  return creature != nullptr && (creature->GetDeadFlags() & 1u) != 0;
}

float ManhattanLength(const TVector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

CGameObject* FindWorldObject(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->FindObject(id) : nullptr;
}

}  // namespace

// FLT_MAX stands for never seen. Adding a frame's dt leaves it unchanged, and it exceeds
// kForgetTime, so such a record goes on the first scan that finds its actor out of range.
PerceptionRecord::PerceptionRecord() : timeSinceSeen(FLT_MAX) {}

// Avoids a square root: (30, 20, 0) gives 30 + 0.25 * 20 = 35, against a true length of about
// 36.1.
float OctagonalLength(const TVector& v) {
  const float ax = std::fabs(v.x);
  const float ay = std::fabs(v.y);
  const float az = std::fabs(v.z);
  const float largest = std::max({ax, ay, az});
  return largest + 0.25f * (ax + ay + az - largest);
}

void CAIPerception::Tick(float dt) {
  // Pruning comes before the scan because records hold raw actor pointers, which Score later
  // passes on and must not find dangling.
  Prune(enemies_);
  Prune(allies_);
  for (PerceptionList* list : {&enemies_, &allies_}) {
    for (PerceptionRecord& record : *list) record.timeSinceSeen += dt;
  }
  scanTimer_ -= dt;
  if (scanTimer_ > 0.0f) return;
  scanTimer_ = kScanInterval;
  ScanTeams();
  PickTarget();
}

void CAIPerception::Prune(PerceptionList& list) {
  for (auto it = list.begin(); it != list.end();) {
    auto next = std::next(it);
    if (FindWorldObject(it->objectId) == nullptr) Forget(list, it);
    it = next;
  }
}

void CAIPerception::Forget(PerceptionList& list, PerceptionList::iterator record) {
  // The target points into a list node, whose address holds until it is erased, so it has to be
  // cleared first.
  if (currentTarget_ == &*record) currentTarget_ = nullptr;
  list.erase(record);
}

void CAIPerception::ScanTeams() {
  CGameObject* self = owner_->GetGameObject();
  CTeam* ownTeam = self != nullptr ? self->GetOwnerTeam() : nullptr;
  auto considerTeam = [this](CTeam& team, PerceptionList& list) {
    for (uint32_t id : team.GetObjectIds()) {
      auto* other = dynamic_cast<CAIControlInterface*>(FindWorldObject(id));
      if (other != nullptr && other != owner_) Consider(list, *other);
    }
  };
  if (ownTeam != nullptr) considerTeam(*ownTeam, allies_);
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  if (session == nullptr) return;
  for (size_t i = 0; i < session->GetTeamCount(); ++i) {
    CTeam* team = session->GetTeam(i);
    // With no team of its own, the owner counts every team as enemies.
    if (team != nullptr && team != ownTeam) considerTeam(*team, enemies_);
  }
}

void CAIPerception::Consider(PerceptionList& list, CAIControlInterface& other) {
  CGameObject* object = other.GetGameObject();
  if (object == nullptr) return;
  TVector mine;
  TVector theirs;
  const TVector d = other.GetBodyPoint(theirs) - owner_->GetBodyPoint(mine);
  auto found = std::find_if(list.begin(), list.end(),
                            [object](const PerceptionRecord& r) { return r.objectId == object->GetId(); });
  // An actor without health is treated like one out of range: no new record, and an old one lasts
  // until kForgetTime has passed since the last sighting.
  if (OctagonalLength(d) < std::trunc(range_) && other.GetHealthFraction() > 0.0f) {
    if (found == list.end()) {
      PerceptionRecord record;
      record.objectId = object->GetId();
      record.actor = &other;
      // Actors running no script go to the front, where PickTarget prefers them on equal scores.
      found = list.insert(other.GetCurrentScript() == nullptr ? list.begin() : list.end(), record);
    }
    found->actor = &other;
    Refresh(*found);
  } else if (found != list.end() && found->timeSinceSeen > kForgetTime) {
    Forget(list, found);
  }
}

// Seeing or hearing is not enough by itself; the line to the body must also be clear. On failure
// the old position and age stay as memory.
void CAIPerception::Refresh(PerceptionRecord& record) {
  if (IsMarkedDead(record.actor) || CCutScene::IsScenePlaying()) return;
  CAIControlInterface& other = *record.actor;
  if (!InView(other) && !Heard(other)) return;
  if (!CanSeeBody(other)) return;
  record.timeSinceSeen = 0.0f;
  other.GetBodyPoint(record.lastSeenPosition);
}

bool CAIPerception::CanSeeBody(CAIControlInterface& other) {
  auto* body = dynamic_cast<CBoundedObject*>(other.GetGameObject());
  CMeshInstance* instance = body != nullptr ? body->Mesh : nullptr;
  MeshData* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
  const TVector* positions = mesh != nullptr ? mesh->CurrentPositions() : nullptr;
  if (positions == nullptr || mesh->vertexCount == 0) return false;
  COrientation frame;
  other.GetViewFrame(frame);
  // One random vertex per attempt means a partly covered actor is noticed sooner or later,
  // depending on how much of it shows.
  const uint32_t vertex = static_cast<uint32_t>(platform::Random()) % mesh->vertexCount;
  return LineOfSight(frame.TransformPoint(positions[vertex]));
}

bool CAIPerception::LineOfSight(const TVector& point) {
  COctree* octree = GetCurrentOctree();
  if (octree == nullptr) return true;
  TVector eye;
  RayInfo ray(owner_->GetEyePoint(eye), point);
  CBoundedObject* hit = nullptr;
  return !octree->QueryIntersection(ray, &hit, kSolidQueryMask, false, 0);
}

// Works in the owner's frame moved to the eye, with x pointing forward. For p = (5, 8, 3) and
// radius 1, m is 7 and 7 / 5 = 1.4, below the slope of 2, so it is in view.
bool CAIPerception::InView(CAIControlInterface& other) {
  COrientation frame;
  owner_->GetViewFrame(frame);
  owner_->GetEyePoint(frame.position);
  TVector body;
  const TVector p = frame.InverseTransformPoint(other.GetBodyPoint(body));
  const float radius = other.GetRadius();
  if (std::fabs(p.x) <= radius) return true;
  if (p.x < 0.0f) return false;
  const float m = std::max(std::max(std::fabs(p.y), std::fabs(p.z)) - radius, 0.0f);
  return m / p.x < viewSlope_;
}

bool CAIPerception::Heard(CAIControlInterface& other) {
  TVector mine;
  TVector theirs;
  const float d = ManhattanLength(other.GetBodyPoint(theirs) - owner_->GetBodyPoint(mine));
  if (d > hearingRange_) return false;
  if (d < 1.0f) return true;
  // The speed needed grows with distance: at 6.5 with a range of 12 it is 5.5 / 11, so the actor
  // must exceed half speed.
  return other.GetSpeedFraction() > (d - 1.0f) / (hearingRange_ - 1.0f);
}

float CAIPerception::Score(const PerceptionRecord& record) {
  if (record.timeSinceSeen != 0.0f || IsMarkedDead(record.actor) || CCutScene::IsScenePlaying()) return -FLT_MAX;
  COrientation frame;
  owner_->GetViewFrame(frame);
  return 1.0f / (ManhattanLength(frame.InverseTransformPoint(record.lastSeenPosition)) + 0.01f);
}

void CAIPerception::PickTarget() {
  currentTarget_ = nullptr;
  // Seen enemies score above zero and the rest -FLT_MAX, so starting at zero leaves the target
  // null when nobody qualifies.
  float best = 0.0f;
  for (PerceptionRecord& record : enemies_) {
    const float score = Score(record);
    if (score > best) {
      best = score;
      currentTarget_ = &record;
    }
  }
}
