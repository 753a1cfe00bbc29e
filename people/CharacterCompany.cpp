// How walking characters deal with each other: they pause for or walk
// around one in the way, and now and then look for someone to chat with.
#include <algorithm>

#include "framework/GameWorld.h"
#include "mesh/MeshInstance.h"
#include "mesh/XFormOperandStack.h"
#include "people/BoatCharacter.h"
#include "people/CharacterBehaviour.h"
#include "people/MeetingInteraction.h"
#include "people/WorldLookup.h"
#include "platform/Random.h"
#include "ship/DeckPath.h"
#include "ship/Ship.h"
#include "spatial/Octree.h"

namespace {

constexpr uint32_t kCharacterQueryMask = 4;
// The answer from RespondToChat that counts as consent; other answers are treated as a refusal.
constexpr int32_t kAccept = 3;
constexpr float kPauseSeconds = 1.4f;
constexpr float kChatRange = 5.0f;
constexpr float kChatPathLimit = 50.0f;

// The characters whose boxes meet the box, in the octree's order.
std::vector<CBoatCharacter*> CharactersIn(const TBox& box) {
  std::vector<CBoatCharacter*> out;
  CGameWorld* world = GetGameWorld();
  COctree* octree = world != nullptr ? world->GetOctree() : nullptr;
  if (octree == nullptr) return out;
  BoundedObjectList found;
  octree->QueryRegion(box, &found, kCharacterQueryMask, 0);
  for (CBoundedObject* object : found) {
    if (auto* character = dynamic_cast<CBoatCharacter*>(object)) out.push_back(character);
  }
  return out;
}

float PathLength(const std::vector<TVector>& path, const TVector& start) {
  float length = 0.0f;
  TVector from = start;
  // Paths are stored from goal to start, so the walk from the start runs through them backwards.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    length += (*it - from).Length();
    from = *it;
  }
  return length;
}

// Someone passing will soon be out of the way, so waiting makes sense; a character that stands or
// is itself pausing has to be walked around.
bool IsPassing(const CBoatCharacter& other) { return other.GetState() == kStateWalking && other.IsWaitTimerClear(); }

}  // namespace

// Keeps ids instead of pointers because the list is used for many frames, and FindBlocker can then
// skip a character that can no longer be found. The box grows by 3 sideways but not in height.
void CBoatCharacter::RebuildNearby() {
  nearby_.clear();
  TBox box = Bounds;
  box.min.x -= 3.0f;
  box.min.y -= 3.0f;
  box.max.x += 3.0f;
  box.max.y += 3.0f;
  for (CBoatCharacter* character : CharactersIn(box)) nearby_.push_back(character->GetId());
}

// Answers the first match in the order of nearby_, which need not be the nearest one.
CBoatCharacter* CBoatCharacter::FindBlocker() const {
  const TVector& at = Placement.GetPosition();
  const TVector forward = Placement.GetAxis(0);
  for (uint32_t id : nearby_) {
    CBoatCharacter* other = FindCharacter(id);
    if (other != nullptr && other != this && IsInTheWay(at, forward, other->Placement.GetPosition())) return other;
  }
  return nullptr;
}

void CBoatCharacter::Pause() {
  detourMark_ = -1;
  // Must be read before Idle starts, or the walk sequence to return to would be lost.
  savedSequence_ = Mesh != nullptr ? Mesh->OperandStack().GetCurrentSequence() : nullptr;
  if (Mesh != nullptr && Mesh->GetSequenceTable() != nullptr) Mesh->PlayAnimation("Idle", true);
  waitTimer_ = kPauseSeconds;
  ++blockedCount_;
}

// The mark is reset first, so a character without a path is not taken to be on a detour.
void CBoatCharacter::Sidestep(const CBoatCharacter& blocker) {
  detourMark_ = -1;
  if (path_.empty()) return;
  const TVector& at = Placement.GetPosition();
  const TVector offset = blocker.Placement.GetPosition() - at;
  float side;
  if (IsPassing(blocker)) {
    // Compares the blocker's heading with this character's own axes. One walking the same way, (1,
    // 0), gives side 1; one coming head-on, (-1, 0), gives -1.
    const TVector theirs = Placement.InverseTransformVector(blocker.Placement.GetAxis(0));
    side = theirs.y < theirs.x ? 1.0f : -1.0f;
  } else {
    side = offset.Dot(Placement.GetAxis(1)) > 0.0f ? 1.0f : -1.0f;
  }
  detourMark_ = InsertDetour(path_, at, SidestepRadius(offset), side);
  // The next waypoint is now the first point of the arc, so the character has to turn towards it.
  FacePathEnd();
}

// True means the character now stands still; after a sidestep it is false, because the walk goes
// on along the new path.
bool CBoatCharacter::MeetBlocker() {
  CBoatCharacter* blocker = FindBlocker();
  if (blocker == nullptr) return false;
  // At counts 0 and 1 the character waits, and each pause adds one; from 2 on it walks around,
  // which keeps two characters from waiting for each other endlessly.
  if (blockedCount_ < 2 && IsPassing(*blocker)) {
    Pause();
    return true;
  }
  Sidestep(*blocker);
  return false;
}

bool CBoatCharacter::StepAvoidance() {
  CShip* ship = GetBoatCharacterGame().GetShip();
  // With mark 4 the path has 9 points after the arc is added, and the detour lasts until fewer
  // than 4 remain, that is, until the rejoin point is passed too. No blockers are looked for and
  // the frame counter stands still in that time.
  const bool onDetour = detourMark_ != -1 && path_.size() >= static_cast<size_t>(detourMark_);
  if (onDetour || ship == nullptr || deckIndex_ != ship->GetViewedDeck()) return false;
  ++frameCounter_;
  // Neighbours are gathered every 64 counted frames and blockers tested every 32. On frame 63 both
  // fall together, and the rebuild comes first so that the test sees the fresh list.
  if ((frameCounter_ & 63u) == 63u) RebuildNearby();
  // Lets old pauses fade one by one, so the character becomes willing to wait again.
  if ((frameCounter_ & 127u) == 127u && blockedCount_ > 0) --blockedCount_;
  return (frameCounter_ & 31u) == 31u && MeetBlocker();
}

// Answers true for as long as the pause lasts and also on the call that ends it; false means there
// was no pause.
bool CBoatCharacter::ResumeAfterPause(float seconds) {
  if (!(waitTimer_ > 0.0f)) return false;
  waitTimer_ -= seconds;
  if (waitTimer_ > 0.0f) return true;
  if (Mesh != nullptr && savedSequence_ != nullptr) Mesh->PlayKeySequence(savedSequence_, 0.0f, 0.2f, true, 1.0f);
  // Cleared before the blocker test, because a new Pause sets the timer again and a later reset
  // would cancel it.
  waitTimer_ = 0.0f;
  if (CBoatCharacter* blocker = FindBlocker()) {
    if (blockedCount_ < 2 && IsPassing(*blocker)) {
      Pause();
    } else {
      Sidestep(*blocker);
    }
  }
  return true;
}

// Asks the character itself first, through the same RespondToChat that partners answer. The next
// try comes after a base of 10 when it is unwilling, 20 when nobody is found and 40 after a
// success, each with a random part added.
bool CBoatCharacter::StepCompany() {
  if (!(chatTimer_ < 0.0f)) return false;
  if (RespondToChat(this) != kAccept) {
    chatTimer_ = 10.0f + UnitRandom();
    return false;
  }
  if (FindChatPartner()) {
    chatTimer_ = 40.0f + 5.0f * UnitRandom();
    return true;
  }
  chatTimer_ = 20.0f + 5.0f * UnitRandom();
  return false;
}

std::vector<CBoatCharacter*> CBoatCharacter::ChatCandidates() {
  std::vector<CBoatCharacter*> out;
  const TVector centre = (Bounds.min + Bounds.max) * 0.5f;
  const TVector reach(kChatRange, kChatRange, kChatRange);
  const TVector& at = Placement.GetPosition();
  for (CBoatCharacter* other : CharactersIn(TBox(centre - reach, centre + reach))) {
    if (other == this || !other->HasKind(kKindCharacter)) continue;
    std::vector<TVector> path;
    const TVector& there = other->Placement.GetPosition();
    if (!FindPath(at, there, path, kChatPathLimit)) continue;
    // Only those reached almost directly count: at 4 apart the path must be shorter than 5. This
    // drops characters that are near but a long walk away.
    if (PathLength(path, at) < 1.25f * (there - at).Length()) out.push_back(other);
  }
  return out;
}

// Two rounds: first those this character has a kept record of and feels positive about, in list
// order, then the rest from a random start. The tried flags ensure that nobody is asked twice.
CBoatCharacter* CBoatCharacter::AskForChat(const std::vector<CBoatCharacter*>& candidates) {
  std::vector<bool> tried(candidates.size(), false);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const CInteractionData* kept = FindKeptRecord(candidates[i]->Interactions().GetOwnInteraction());
    // The kind test must come before the static_cast, which checks nothing itself.
    if (kept == nullptr || !kept->Is(DataKind::kCharacter)) continue;
    const auto* feelings = static_cast<const CCharacterInteractionData*>(kept);
    if (!(feelings->friendliness + feelings->attraction > 0.0f)) continue;
    tried[i] = true;
    if (candidates[i]->RespondToChat(this) == kAccept) return candidates[i];
  }
  for (;;) {
    const auto untried = static_cast<size_t>(std::count(tried.begin(), tried.end(), false));
    if (untried == 0) return nullptr;
    // Sets how many untried candidates to pass over. With 0, 2 and 3 untried and a skip of 1,
    // candidate 0 is passed, then 2 and, after a refusal, 3 are asked; 0 gets its turn in the next
    // round. Each round asks at least one, so the loop ends.
    size_t skip = static_cast<size_t>(platform::Random()) % untried;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (tried[i]) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      tried[i] = true;
      if (candidates[i]->RespondToChat(this) == kAccept) return candidates[i];
    }
  }
}

// Only the partner walks; this character goes straight into the interacting state. If the partner
// finds no path, the attempt ends without asking another candidate.
bool CBoatCharacter::FindChatPartner() {
  CBoatCharacter* partner = AskForChat(ChatCandidates());
  if (partner == nullptr) return false;
  targetCharacter_ = partner->GetId();
  if (!partner->ApproachPartner(*this)) return false;
  SetState(kStateInteracting);
  SetInteraction(interactions_.GetOwnInteraction());
  return true;
}

// Links both characters to each other before looking for a path, and undoes both links when there
// is none.
bool CBoatCharacter::ApproachPartner(CBoatCharacter& initiator) {
  targetCharacter_ = initiator.GetId();
  initiator.targetCharacter_ = GetId();
  const TVector gap = Placement.GetPosition() - initiator.Placement.GetPosition();
  // Turning comes before the path, because the partner's goal is the spot in front of the
  // initiator. Within 0.1 of each other the direction means little, so the turn is left out.
  if (gap.Dot(gap) > 0.01f) initiator.Placement.TurnTowards(Placement.GetPosition(), true);
  if (PathTo(initiator.Placement.GetPosition() + initiator.Placement.GetAxis(0))) {
    SetState(kStateSettingOff);
    return true;
  }
  targetCharacter_ = kNoCharacter;
  initiator.targetCharacter_ = kNoCharacter;
  return false;
}
