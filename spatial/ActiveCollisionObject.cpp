/*
 * Moves an object by sweeping its shape, finding the nearest blocking obstacle and sweeping again
 * with the time left. MoveAndCollide drives this recursively, FindFirstHit tests the candidates
 * and NotifyContacts tells both sides. The move number, candidate cache and hit list are one
 * static state shared by all movers, so a nested move by another object replaces them. A top-level
 * call at level 4 starts a new move number, which limits each obstacle to one notification round
 * per move.
 */
#include "spatial/ActiveCollisionObject.h"

#include "spatial/Geometry.h"
#include "spatial/SpacialHeirarchy.h"

using namespace collision_flags;

namespace {

// Shared by every mover: the move number, the candidate cache and the hits of
// the current search.
struct MoveState {
  uint32_t moveNumber = 0;
  TBox cachedBox;
  BoundedObjectList cachedList;
  const CActiveCollisionObject* owner = nullptr;
  bool cacheValid = false;
  std::vector<CollisionHit> hits;
};

MoveState& State() {
  static MoveState state;
  return state;
}

// A query with the owned-by-maker flag stays with whoever built it; others are deleted here, so
// the pointer must not be used afterwards.
void ReleaseQuery(GenericIntersection* query) {
  if ((query->Flags & query_flags::kOwnedByMaker) == 0) delete query;
}

float DirectionLength(const GenericIntersection& query) {
  TVector direction;
  query.GetDirection(direction);
  return direction.Length();
}

}  // namespace

uint32_t GetMoveNumber() { return State().moveNumber; }

CActiveCollisionObject::CActiveCollisionObject() {
  Contact.HitPoint.Set(50.0f, 50.0f, 50.0f);
  Contact.HitNormal.Set(1.0f, 0.0f, 0.0f);
}

CActiveCollisionObject::~CActiveCollisionObject() {
  MoveState& state = State();
  // Dropping ownership keeps a later object at the same address from being taken for the owner of
  // this cache.
  if (state.owner == this) {
    state.owner = nullptr;
    state.cacheValid = false;
  }
}

// Each blocking hit lowers level by one, so a move begun at 4 can continue four times before it
// ends unfinished. Retries after a pushed obstacle keep the level.
bool CActiveCollisionObject::MoveAndCollide(CSpacialHeirarchy& hierarchy, float time, bool accumulate, int level,
                                            CCollisionObject* previous) {
  MoveState& state = State();
  AccumulatedTime = accumulate ? AccumulatedTime + time : 0.0f;
  if (level == 4) {
    HitObject = nullptr;
    ++state.moveNumber;
    state.cacheValid = false;
    state.owner = this;
    HitObjects.clear();
    HitNormals.clear();
  }

  GenericIntersection* query = GetSweptShape(time);
  CurrentQuery = query;
  const float length = DirectionLength(*query);
  TBox sweepBox;
  query->GetBoundingBox(sweepBox);

  // The cached box is grown by 0.2, so follow-up sweeps that stay inside it reuse the candidates.
  // The owner test forces a new query after another mover has used the shared cache.
  if (!(state.cacheValid && state.owner == this && BoxContainsBox(state.cachedBox, sweepBox))) {
    state.cacheValid = true;
    state.owner = this;
    state.cachedList.clear();
    state.cachedBox = GrownBox(sweepBox, 0.2f);
    // The mover must not collect itself.
    const uint32_t ownBit = Flags & kCollidable;
    Flags &= ~kCollidable;
    hierarchy.QueryRegion(state.cachedBox, &state.cachedList, kCollidable, 0);
    Flags |= ownBit;
  }

  if (!FindFirstHit(*query, state.cachedList, state.moveNumber)) {
    AcceptMove(hierarchy, *query);
    ReleaseQuery(query);
    CurrentQuery = nullptr;
    return true;
  }

  if (HitObject == previous && !accumulate) {
    // Two pushable movers met again: the obstacle moves first, then we retry.
    ReleaseQuery(query);
    CurrentQuery = nullptr;
    if (auto* obstacle = dynamic_cast<CActiveCollisionObject*>(HitObject)) {
      obstacle->MoveAndCollide(hierarchy, time, true, 1, nullptr);
    }
    // Passing a null previous keeps the retry from entering this branch again, since HitObject is
    // not null after a hit.
    return MoveAndCollide(hierarchy, time, false, level, nullptr);
  }

  float spent = Contact.HitFraction * time;
  if ((Flags & kBackOff) != 0 && length != 0.0f) {
    // The margin is the time needed to cover 0.05 of distance. With length 2 and time 0.1 it is
    // 0.0025, so a hit at fraction 0.5 leaves 0.05 - 0.0025 = 0.0475 to spend.
    const float margin = (0.05f / length) * time;
    spent -= margin;
    // The shortened sweep can itself hit something, so it is tested again and cut further until it
    // is free or too short to matter. A hit at 0.8 of 0.0475 gives 0.038 - 0.0025 = 0.0355.
    while (spent > 0.0f) {
      ReleaseQuery(query);
      query = GetSweptShape(spent);
      CurrentQuery = query;
      if (DirectionLength(*query) < 0.02f) {
        spent = 0.0f;
        break;
      }
      if (!FindFirstHit(*query, state.cachedList, state.moveNumber)) {
        AcceptMove(hierarchy, *query);
        break;
      }
      spent = Contact.HitFraction * spent - margin;
    }
    if (spent < 0.0f) spent = 0.0f;
  }

  ReleaseQuery(query);
  CurrentQuery = nullptr;
  HitObjects.push_back(HitObject);
  HitNormals.push_back(Contact.HitNormal);
  if (CollisionInfo* info = HitObject->GetCollisionInfo(this)) OnCollision(info, Contact);

  if (level > 0) {
    // The obstacle is remembered only when both sides are pushable; meeting it again in the next
    // sweep lets it move first.
    CCollisionObject* next =
        ((HitObject->Flags & kPushable) != 0 && (Flags & kPushable) != 0) ? HitObject : previous;
    return MoveAndCollide(hierarchy, time - spent, accumulate, level - 1, next);
  }
  if (accumulate) {
    AccumulatedTime -= time - spent;
  } else {
    OnMoveIncomplete();
  }
  return false;
}

// For a solid mover only an obstacle that hands out collision info can block. For any other mover
// all contacts are recorded but none blocks, so the result is false and the whole motion is
// accepted.
bool CActiveCollisionObject::FindFirstHit(GenericIntersection& query, const BoundedObjectList& candidates,
                                          uint32_t moveNumber) {
  MoveState& state = State();
  HitRecord best;
  CCollisionObject* bestObstacle = nullptr;
  state.hits.clear();
  const bool solid = (Flags & kSolid) != 0;

  for (CBoundedObject* entry : candidates) {
    // Every candidate is tested in every sweep: the octree's query stamp is an
    // unrelated counter, so skipping on it would drop obstacles by coincidence,
    // and ContactStamp only keeps notifications to one per move.
    auto* candidate = dynamic_cast<CCollisionObject*>(entry);
    if (candidate == nullptr) continue;
    // The pair is asked only when both carry the flag, and a refusal from either side drops the
    // contact.
    if ((Flags & kAskCollidable) != 0 && (candidate->Flags & kAskCollidable) != 0 &&
        (!IsCollidable(candidate) || !candidate->IsCollidable(this))) {
      candidate->ContactStamp = moveNumber;
      continue;
    }
    if (!candidate->TestIntersection(query)) continue;
    if (!solid) {
      state.hits.push_back({candidate, query.Hit});
      continue;
    }
    if (query.Hit.HitFraction < best.HitFraction) {
      if (candidate->GetCollisionInfo(this) != nullptr) {
        best = query.Hit;
        bestObstacle = candidate;
      }
      // This hit was nearest when tested, but a later candidate may be nearer; NotifyContacts
      // filters out those beyond the final best.
      state.hits.push_back({candidate, query.Hit});
    }
  }

  NotifyContacts(best, solid, moveNumber);
  if (bestObstacle == nullptr) return false;
  Contact = best;
  HitObject = bestObstacle;
  return true;
}

void CActiveCollisionObject::NotifyContacts(const HitRecord& best, bool solid, uint32_t moveNumber) {
  std::vector<CollisionHit>& hits = State().hits;
  for (size_t i = 0; i < hits.size(); ++i) {
    // Callbacks may start another search that clears and refills this shared list, so the hit is
    // copied and the loop uses an index, not an iterator.
    const CollisionHit hit = hits[i];
    CCollisionObject* obstacle = hit.Obstacle;
    if ((solid && hit.Hit.HitFraction > best.HitFraction) || obstacle->ContactStamp == moveNumber) continue;
    if ((obstacle->Flags & kTellExtraInfo) != 0) {
      for (CollisionInfo* info : obstacle->ExtraCollisionInfo) OnCollision(info, hit.Hit);
    }
    for (CollisionInfo* info : ExtraCollisionInfo) obstacle->OnCollision(info, hit.Hit);
    if ((obstacle->Flags & kTellMoverInfo) != 0) {
      if (CollisionInfo* info = GetCollisionInfo(obstacle)) obstacle->OnCollision(info, hit.Hit);
    }
    obstacle->ContactStamp = moveNumber;
  }
}
