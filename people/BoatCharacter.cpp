/*
 * Runs a person aboard the ship as a state machine. Update ages the condition and the thought,
 * makes sure the character has an interaction of its own, then calls the step for state_. A usual
 * round goes from choosing through WalkToTarget, StartWalking and WalkStep to StartAtTarget, then
 * InteractStep until the interaction ends, and back to choosing. Failures lead back to choosing
 * too, or to a short wait. Use points, partners and interactions are held as ids and looked up
 * when needed, so each lookup has to cope with a null result.
 */
#include "people/BoatCharacter.h"

#include <algorithm>
#include <cstdio>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "people/BoatCharacterComments.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterAttributes.h"
#include "people/MeetingInteraction.h"
#include "people/ShipPeopleServices.h"
#include "people/StaffKinds.h"
#include "ship/DeckPath.h"
#include "people/WorldLookup.h"
#include "platform/Random.h"
#include "ship/UsePoint.h"

namespace {

// The largest finite float, so the limit passed to FindPath rules out no real distance.
constexpr float kNoPathLimit = 3.4028235e38f;

// The free-text remark kind, beyond the kinds drawn from the comments file.
constexpr int32_t kCommentCannotReach = 13;

}  // namespace

CBoatCharacter::CBoatCharacter()
    : comments_(std::make_unique<CBoatCharacterComments>()),
      frameCounter_(static_cast<uint32_t>(platform::Random())),
      condition_(std::make_unique<CCharacterCondition>()),
      chatTimer_(2.0f + UnitRandom()) {
  AddKindFlags(kKindCharacter);
}

CBoatCharacter::~CBoatCharacter() {
  // Clear gets the character itself, so it must run here, while the members still exist.
  interactions_.Clear(*this);
  GetBoatCharacterGame().RemovePatient(GetId());
  LeaveDeckLists();
}

void CBoatCharacter::Update(float seconds) {
  DriftCondition(*condition_, GetBoatCharacterGame().GetStormLevel(), seconds);
  thoughtTimer_ -= seconds;
  thoughtRepickTimer_ -= seconds;
  if (thoughtTimer_ < 0.0f) {
    thoughtTimer_ = 0.0f;
    thought_ = -1;
  }
  // PickThought sets the timer to 1 even when it picks no thought, so health is checked about once
  // a second.
  if (thoughtRepickTimer_ < 0.0f) PickThought();
  // Others join a chat through this interaction, and IsFreeToChat refuses without it, so it is
  // restored before the state step runs.
  if (interactions_.GetOwnInteraction() == kNoInteraction) RestartOwnInteraction();
  CAnimatedObject::Update(seconds);
  // One step runs per update, so a state set here normally acts on the next one. Arrival is the
  // exception: WalkStep calls StartAtTarget itself.
  switch (state_) {
    case kStateChoosing:
      ChooseNextActivity(seconds);
      break;
    case kStateSettingOff:
      StartWalking(seconds);
      break;
    case kStateWalking:
      WalkStep(seconds);
      break;
    case kStateArrived:
      StartAtTarget(seconds);
      break;
    case kStateWaiting:
      WaitStep(seconds);
      break;
    case kStateInteracting:
      InteractStep(seconds);
      break;
    case kStateHeld:
      HeldStep(seconds);
      break;
    case kStateFalling:
      FallStep(seconds);
      break;
    case kStateHurt:
      HurtStep(seconds);
      break;
    case kStateStumbling:
      StumbleStep();
      break;
    default:
      break;
  }
}

void CBoatCharacter::RestartOwnInteraction() {
  auto* interaction = new CCharacterInteraction();
  // The id ties the interaction to this character. No pointer is kept here; later uses go through
  // the id and FindInteraction.
  interaction->ownerId = static_cast<int32_t>(GetId());
  interactions_.ReplaceOwnInteraction(interaction);
}

void CBoatCharacter::PickThought() {
  SetThought(condition_->health < kHurtHealth ? kThoughtHurt : -1, 1.0f, 1.0f);
}

uint32_t CBoatCharacter::FindAlternativeUsePoint(uint32_t usePointId) {
  (void)usePointId;
  // No alternative is offered here, so StartAtTarget goes on to complain when a point is taken.
  return kNoUsePointId;
}

bool CBoatCharacter::UseTick(float seconds, CUsePoint* point) {
  (void)seconds;
  (void)point;
  return true;
}

int32_t CBoatCharacter::RespondToChat(CBoatCharacter* asker) {
  (void)asker;
  return 1;
}

void CBoatCharacter::SetTarget(uint32_t usePointId) {
  // Clearing the target doesn't lose the last real one: going from 7 to none to 9 leaves
  // previousTarget_ at 7.
  if (target_ != kNoUsePointId) previousTarget_ = target_;
  target_ = usePointId;
}

// Returns false for a null type or a mesh that fails to load. The type is kept as a pointer, so
// the attributes must outlive the character.
bool CBoatCharacter::Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
                           bool addToWorld) {
  (void)context;  // for the heirs
  if (type == nullptr) return false;
  personality_.Roll(type->personality.c_str());
  if (!LoadMesh(type->meshPath.c_str(), addToWorld)) return false;
  type_ = type;
  TVector facing = placement.GetAxis(0);
  // Dropping z keeps the character upright on a tilted placement.
  facing.z = 0.0f;
  // A horizontal part shorter than 0.1 gives no usable heading, so the x axis stands in for it.
  if (facing.x * facing.x + facing.y * facing.y < 0.01f) {
    DebugPrintf("Badd z in forward vector.\n");
    facing = TVector(1.0f, 0.0f, 0.0f);
  }
  COrientation start;
  start.GetPosition() = placement.GetPosition();
  // TurnTowards takes a point to look at, not a direction, so the facing is added to the position.
  start.TurnTowards(placement.GetPosition() + facing, true);
  SetPlacement(start);
  FollowDeck();
  if (Mesh != nullptr && Mesh->GetSequenceTable() != nullptr) {
    // The sequence is looked up once here; StepPuking then tests only the flag.
    canPuke_ = Mesh->GetSequenceTable()->Find("Puke") != nullptr ? 1 : 0;
    canStumble_ = Mesh->GetSequenceTable()->Find("drunkFallOver") != nullptr ? 1 : 0;
  }
  return true;
}

// Moves should go through here rather than SetPlacement alone, so that FollowDeck runs for each
// new position.
void CBoatCharacter::SetPosition(const COrientation& placement) {
  SetPlacement(placement);
  FollowDeck();
}

void CBoatCharacter::SetState(int32_t state) {
  // Called while state_ still holds the old state, so the handler can see both.
  OnStateChange(state);
  state_ = state;
  if (state == kStateChoosing) {
    PlayIdle(false);
  } else if (state == kStateWalking) {
    waitTimer_ = 0.0f;
    detourMark_ = -1;
  } else if (state == kStateHurt) {
    GetBoatCharacterGame().AddPatient(GetId());
    condition_->Adjust(-0.25f);
    AddComment(kCommentInjury, nullptr);
    waitTime_ = 10.0f;
  }
}

void CBoatCharacter::PlayIdle(bool restart) {
  if (Mesh != nullptr) Mesh->PlayAnimation("Idle", restart);
}

void CBoatCharacter::WaitStep(float seconds) {
  waitTime_ -= seconds;
  if (waitTime_ > 0.0f) return;
  // RememberUnreachable raises the count. After more than 30 failures the lists of blocked places
  // are emptied, so that they can be tried again.
  if (failureCount_ > 30) {
    failureCount_ = 0;
    waitTime_ = 0.0f;
    unreachableUsePoints_.clear();
    unreachableBuildings_.clear();
  }
  SetState(kStateChoosing);
}

void CBoatCharacter::InteractStep(float seconds) {
  CInteractionBase* interaction = FindInteraction(interactions_.GetCurrentInteraction());
  // The interaction may have gone since the last step, in which case the character simply chooses
  // anew.
  if (interaction == nullptr) {
    SetState(kStateChoosing);
    return;
  }
  if (interaction->Step(seconds, *this)) {
    // The interaction is let go before the state changes, so choosing starts without one.
    SetInteraction(kNoInteraction);
    SetState(kStateChoosing);
  }
}

// Drops the interaction, partner, target, nurse and patient entry together, so nothing from the
// old activity carries over. previousTarget_ survives, because SetTarget saves the old target
// first.
void CBoatCharacter::ResetActivity(bool held) {
  SetInteraction(kNoInteraction);
  targetCharacter_ = kNoCharacter;
  SetTarget(kNoUsePointId);
  SetState(held ? kStateHeld : kStateChoosing);
  attendingNurse_ = kNoCharacter;
  GetBoatCharacterGame().RemovePatient(GetId());
}

bool CBoatCharacter::OnSelected() {
  GetBoatCharacterGame().ShowGuestWindow(GetId());
  return true;
}

void CBoatCharacter::RemoveFromWorld() {
  // Ties to other characters and places are cut at once, while the object itself is only marked
  // for destruction.
  ResetActivity(false);
  MarkForDestroy();
}

bool CBoatCharacter::SetInteraction(uint32_t interactionId) { return interactions_.SetInteraction(interactionId, *this); }

bool CBoatCharacter::GrantUsePoint(uint32_t usePointId) {
  // Refusing duplicates means that RevokeUsePoint has to erase just one entry. False tells the
  // caller that nothing changed.
  if (HasUsePointGrant(usePointId)) return false;
  privateUsePoints_.push_back(usePointId);
  return true;
}

bool CBoatCharacter::RevokeUsePoint(uint32_t usePointId) {
  const auto it = std::find(privateUsePoints_.begin(), privateUsePoints_.end(), usePointId);
  if (it == privateUsePoints_.end()) return false;
  privateUsePoints_.erase(it);
  return true;
}

bool CBoatCharacter::HasUsePointGrant(uint32_t usePointId) const { return ContainsId(privateUsePoints_, usePointId); }

void CBoatCharacter::RememberUnreachable(const CUsePoint& point) {
  // Entering the waiting state sets no duration, so waitTime_ must be filled in below for WaitStep
  // to count down.
  SetState(kStateWaiting);
  if (Mesh != nullptr) Mesh->PlayAnimation("Idle", false);
  ++failureCount_;
  waitTime_ = UnitRandom() + 0.5f;
  unreachableUsePoints_.push_back(point.GetId());
  // Several points can belong to one building, so the building is listed once.
  if (!ContainsId(unreachableBuildings_, point.GetOwnerBuilding())) unreachableBuildings_.push_back(point.GetOwnerBuilding());
  // The thought is shown for as long as the wait lasts.
  SetThought(kThoughtPathBlocked, waitTime_, waitTime_);
  CGameWorld* world = GetGameWorld();
  auto* building = world != nullptr ? dynamic_cast<CAnimatedObject*>(world->FindObject(point.GetOwnerBuilding())) : nullptr;
  if (building != nullptr && building->HasKind(kKindBuilding)) {
    char text[160];
    const char* name = building->GetDisplayName();
    // Longer names are cut to fit the buffer, and a null name becomes an empty one.
    std::snprintf(text, sizeof(text), "I can't get to: %s", name != nullptr ? name : "");
    AddComment(kCommentCannotReach, text);
  }
}

bool CBoatCharacter::HasFailedUsePoint(const CUsePoint& point) const {
  return ContainsId(unreachableUsePoints_, point.GetId());
}

bool CBoatCharacter::HasFailedBuilding(const CUsePoint& point) const {
  return ContainsId(unreachableBuildings_, point.GetOwnerBuilding());
}

void CBoatCharacter::KeepInteractionRecord(std::unique_ptr<CInteractionData> data) {
  interactions_.KeepInteractionRecord(std::move(data));
}

CCharacterInteraction* CBoatCharacter::GetOwnCharacterInteraction() const {
  CInteractionBase* interaction = FindInteraction(interactions_.GetOwnInteraction());
  // The kind is checked first because static_cast does no check of its own; other kinds give null.
  if (interaction == nullptr || !interaction->Is(InteractionKind::kCharacter)) return nullptr;
  return static_cast<CCharacterInteraction*>(interaction);
}

// Just a walking character without a partner qualifies, and its own interaction must exist for the
// asker to join.
bool CBoatCharacter::IsFreeToChat() const {
  return puking_ == 0 && interactions_.GetOwnInteraction() != kNoInteraction && targetCharacter_ == kNoCharacter &&
         state_ == kStateWalking;
}

void CBoatCharacter::AddComment(int32_t kind, const char* text) { comments_->AddComment(kind, text, personality_); }

void CBoatCharacter::AddNeedComment(int32_t needIndex) { comments_->AddNeedComment(needIndex, personality_); }

void CBoatCharacter::SetThought(int32_t thought, float seconds, float repickSeconds) {
  thought_ = thought;
  thoughtTimer_ = seconds;
  thoughtRepickTimer_ = repickSeconds;
}

bool CBoatCharacter::WalkToTarget(uint32_t usePointId) {
  // The target stays set when a later step fails, so after a false result StartAtTarget can still
  // pass the point concerned to OnPathResult.
  SetTarget(usePointId);
  if (target_ == kNoUsePointId) {
    DebugPrintf("Bad Target ID.\n");
    return false;
  }
  CUsePoint* point = GetTargetUsePoint();
  if (point == nullptr) {
    DebugPrintf("Bad Use point pointer.\n");
    return false;
  }
  if (!PathTo(point->GetPlacement().GetPosition())) {
    DebugPrintf("Failed actual path find.\n");
    return false;
  }
  SetState(kStateSettingOff);
  return true;
}

bool CBoatCharacter::PathTo(const TVector& point) {
  // The old path is gone even if no new one is found. Waypoints are stored in reverse: back() is
  // the next one and the front is the destination.
  path_.clear();
  if (Mesh == nullptr) return false;
  return FindPath(Placement.GetPosition(), point, path_, kNoPathLimit);
}

const char* CBoatCharacter::ChooseWalkAnimation() {
  WalkSequences available;
  if (Mesh != nullptr && Mesh->GetSequenceTable() != nullptr) {
    const AnimSequenceTable& table = *Mesh->GetSequenceTable();
    available = {table.Find("WalkDrunk") != nullptr, table.Find("WalkHappy") != nullptr,
                 table.Find("WalkSad") != nullptr};
  }
  return ChooseWalkStyle(*condition_, available);
}

float CBoatCharacter::WalkingSpeed() const {
  if (type_ == nullptr) return 0.0f;
  switch (condition_->walkStyle) {
    case kWalkDrunk:
      return type_->drunkWalkingSpeed;
    case kWalkHappy:
      return type_->happyWalkingSpeed;
    case kWalkSad:
      return type_->sadWalkingSpeed;
    default:
      return type_->walkingSpeed;
  }
}

void CBoatCharacter::StartWalking(float seconds) {
  (void)seconds;
  if (Mesh != nullptr) Mesh->PlayAnimation(ChooseWalkAnimation(), false);
  // Sets desiredFacing_ before the first WalkStep, which moves along it.
  FacePathEnd();
  SetState(kStateWalking);
}

// Aims at the next waypoint, path_.back(), not at the destination. Only desiredFacing_ changes;
// the body turns gradually in TurnTowardsDesiredFacing.
void CBoatCharacter::FacePathEnd() {
  if (path_.empty()) return;
  const TVector toNext = path_.back() - Placement.GetPosition();
  // Closer than 0.1 the direction is too unsteady to aim by, so the present facing is kept.
  if (toNext.Dot(toNext) > 0.01f) {
    COrientation turned = Placement;
    turned.TurnTowards(path_.back(), true);
    desiredFacing_ = turned.GetAxis(0);
  } else {
    desiredFacing_ = Placement.GetAxis(0);
  }
}

// The path must not be empty on entry. A waypoint counts as reached when it is less than one step
// away; false means that it was the last one.
bool CBoatCharacter::PassWaypoint(float step) {
  const TVector toNext = path_.back() - Placement.GetPosition();
  if (toNext.Dot(toNext) < step * step) {
    path_.pop_back();
    if (path_.empty()) return false;
    FacePathEnd();
  }
  return true;
}

void CBoatCharacter::TurnTowardsDesiredFacing() {
  const TVector forward = Placement.GetAxis(0);
  const TVector gap = desiredFacing_ - forward;
  if (!(gap.Dot(gap) > 0.005f)) return;
  // A third of the remaining angle per step.
  TVector g = forward + gap * (1.0f / 3.0f);
  g.z = 0.0f;
  // Turning right round can leave g very short, so it is moved a further third towards the goal to
  // get a usable direction.
  if (g.x * g.x + g.y * g.y < 0.01f) g = g + (desiredFacing_ - g) * (1.0f / 3.0f);
  if (g.Dot(g) > 0.01f) Placement.TurnTowards(Placement.GetPosition() + g, true);
}

void CBoatCharacter::WalkStep(float seconds) {
  chatTimer_ -= seconds;
  // Each of these four checks may use up the whole update, so an earlier one holds back those
  // after it and the walking itself.
  if (ResumeAfterPause(seconds)) return;
  if (StepAvoidance()) return;
  if (StepPuking(seconds)) return;
  if (StepCompany()) return;
  if (path_.empty()) {
    SetState(kStateArrived);
    StartAtTarget(seconds);
    return;
  }
  const float step = WalkingSpeed() * seconds;
  // At most two waypoints are passed per step.
  if (!PassWaypoint(step) || !PassWaypoint(step)) {
    SetState(kStateArrived);
    StartAtTarget(seconds);
    return;
  }
  TurnTowardsDesiredFacing();
  const TVector before = path_.back() - Placement.GetPosition();
  COrientation moved = Placement;
  // Movement follows desiredFacing_ at once, while the visible turn lags behind it.
  moved.GetPosition() = Placement.GetPosition() + desiredFacing_ * step;
  const TVector after = path_.back() - moved.GetPosition();
  SetPosition(moved);
  // Ending up farther from the waypoint than before means that it was overshot or missed, so the
  // heading is taken afresh.
  if (after.Dot(after) > before.Dot(before)) FacePathEnd();
}

bool CBoatCharacter::StepPuking(float seconds) {
  if (puking_ != 0) {
    // The character stands still while it throws up.
    if (!IsAnimationDone()) return true;
    // Takes effect when the animation has ended. The false returned below lets the walk go on in
    // the same update.
    Puke();
    puking_ = 0;
    if (Mesh != nullptr) Mesh->PlayAnimation(ChooseWalkAnimation(), false);
    return false;
  }
  if (canPuke_ == 0) return false;
  const float nausea = GetNausea();
  // The chance grows with the square of nausea and with the time step: nausea 1 and a step of 0.1
  // give 0.005, or about once in 20 seconds.
  if (UnitRandom() > nausea * nausea * seconds * 0.05f) return false;
  puking_ = 1;
  if (Mesh != nullptr) Mesh->PlayAnimation("Puke", true);
  return true;
}

void CBoatCharacter::Complain() {
  AddComment(kCommentBusy, nullptr);
  condition_->Adjust(-0.1f);
}

void CBoatCharacter::StartAtTarget(float seconds) {
  (void)seconds;
  CUsePoint* point = GetTargetUsePoint();
  // The use point may have disappeared during the walk.
  if (point == nullptr) {
    SetTarget(kNoUsePointId);
    SetState(kStateChoosing);
    return;
  }
  // Noted before availability is checked, so a visit that is turned away counts as well.
  if (CGameWorld* world = GetGameWorld()) point->SetLastUseTime(static_cast<float>(world->GetWorldTime()));
  if (targetCharacter_ != kNoCharacter && !point->HasKind(kUsePointTryst)) {
    CGameWorld* world = GetGameWorld();
    auto* partner = world != nullptr ? dynamic_cast<CBoatCharacter*>(world->FindObject(targetCharacter_)) : nullptr;
    // Two characters meet by sharing the partner's own interaction. If that fails, the partner is
    // forgotten below and the point is used in the ordinary way.
    if (partner != nullptr && SetInteraction(partner->Interactions().GetOwnInteraction())) {
      SetState(kStateInteracting);
      return;
    }
    targetCharacter_ = kNoCharacter;
  }
  auto* guestPoint = dynamic_cast<CGuestUsePoint*>(point);
  const bool service = point->HasKind(kUsePointGuests | kUsePointService);
  // A service point must also be a staffed CGuestUsePoint; with no one serving it is treated like
  // an occupied one.
  if (point->IsAvailableFor(*this) && (!service || (guestPoint != nullptr && guestPoint->IsStaffed()))) {
    SetInteraction(point->GetInteractionId());
    SetState(kStateInteracting);
    return;
  }
  const uint32_t other = FindAlternativeUsePoint(point->GetId());
  if (other == kNoUsePointId) {
    SetState(kStateChoosing);
    PlayIdle(false);
    Complain();
    return;
  }
  const bool started = WalkToTarget(other);
  // WalkToTarget has already replaced the target, so this reports on the alternative point, not
  // the one just refused.
  OnPathResult(started, GetTargetUsePoint());
  if (!started) Complain();
}

namespace {

// Gives null for objects that aren't boat characters.
CBoatCharacterInteractions* CharacterSlots(CGameObject& object) {
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  return character != nullptr ? &character->Interactions() : nullptr;
}

std::unique_ptr<CAnimatedObject> MakeBoatCharacter() { return std::make_unique<CBoatCharacter>(); }

}  // namespace

// Registers this class with code that knows it only through function pointers: the slot lookup,
// and the creator for its save type. Run it before anything relies on either.
void InstallBoatCharacterHooks() {
  InstallInteractionSlotsLookup(&CharacterSlots);
  InstallObjectCreator(kSaveTypeBoatCharacter, &MakeBoatCharacter);
  InstallStaffHooks();
  InstallShipPeopleServices();
}
