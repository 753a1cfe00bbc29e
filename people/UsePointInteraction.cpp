/*
 * Runs a use as a state machine whose stage, timers and animation set live in the character's
 * CUsePointData. Start reserves the point, books its cost, draws the time limits and begins the
 * first animation. Step handles one stage per call: 0 waits for the begin animation, 2 repeats the
 * use until it may end, 4 waits for the done animation and 5 lets the target go. A missing
 * animation moves the stage on, so a use cannot hang on it. Stop places the character at the exit
 * and gives the reservation back.
 */
#include "people/UsePointInteraction.h"

#include <algorithm>
#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"
#include "framework/GameWorld.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "people/BoatCharacter.h"
#include "people/Guest.h"
#include "platform/Random.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace {

constexpr float kBlendSeconds = 0.2f;
constexpr float kDecayedCondition = 0.15f;
constexpr float kUnfinishedConstruction = 0.95f;
constexpr float kSentAwayHappiness = -0.25f;

// Step also accepts 1 and 3 and treats them as 2 and 4.
enum UseStage : int32_t { kBeginning = 0, kUsing = 2, kFinishing = 4, kFinished = 5 };

// Scales a draw of 0 to 32767 into the range: between 4 and 10, a draw of 16384 gives about 7.
float RandomBetween(float low, float high) {
  return low + (high - low) * static_cast<float>(platform::Random()) * (1.0f / 32767.0f);
}

// False when the mesh has no sequence table, the name is empty or unknown.
bool Play(CMeshInstance* mesh, const std::string& name) {
  if (mesh == nullptr || name.empty() || mesh->GetSequenceTable() == nullptr) return false;
  const AnimSequence* sequence = mesh->GetSequenceTable()->Find(name.c_str());
  if (sequence == nullptr) return false;
  mesh->PlayKeySequence(sequence, 0.0f, kBlendSeconds, true, 1.0f);
  return true;
}

// A saved index may lie outside the point's lists: such a set has no names.
const std::string& SetName(const CUsePoint& point, int32_t index,
                           const std::string& (CUsePoint::*name)(size_t) const) {
  // The function returns a reference, so the empty name must outlive the call. Play answers false
  // to an empty name, and callers then pass on to another stage.
  static const std::string kNone;
  if (index < 0 || static_cast<size_t>(index) >= point.GetAnimationSetCount()) return kNone;
  return (point.*name)(static_cast<size_t>(index));
}

void PlayJoint(const CUsePointData& data, const CUsePoint& point, const std::string& name) {
  if (data.animateJoint != 0) Play(FindUsePointJoint(point), name);
}

// Nothing playing counts as finished, or a use whose sequence went missing
// would hold its point forever.
bool SequenceFinished(const CMeshInstance& mesh) {
  return mesh.OperandStack().GetCurrentSequence() == nullptr || mesh.OperandStack().IsSequenceFinished();
}

// The time into the sequence's current loop.
float LoopTime(const CMeshInstance& mesh) {
  const XFormOperandStack& stack = mesh.OperandStack();
  const float duration = stack.GetCurrentDuration();
  // With a 3 second sequence, 7.3 seconds of play give 1.3. The test keeps a zero duration out of
  // fmod, which would yield NaN.
  return duration > 0.0f ? std::fmod(stack.GetCurrentTime(), duration) : 0.0f;
}

CPlaceableObject* OwningBuilding(const CUsePoint& point) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || point.GetOwnerBuilding() == kNoObjectId) return nullptr;
  auto* owner = dynamic_cast<CPlaceableObject*>(world->FindObject(point.GetOwnerBuilding()));
  return owner != nullptr && owner->HasKind(kKindBuilding) ? owner : nullptr;
}

}  // namespace

CMeshInstance* FindUsePointJoint(const CUsePoint& point) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || point.GetOwnerBuilding() == kNoObjectId) return nullptr;
  auto* owner = dynamic_cast<CAnimatedObject*>(world->FindObject(point.GetOwnerBuilding()));
  if (owner == nullptr || owner->Mesh == nullptr) return nullptr;
  // An empty joint name means the whole structure mesh, and so does a name that is not found.
  if (point.GetJointName().empty()) return owner->Mesh;
  CMeshInstance* child = owner->Mesh->FindInstance(point.GetJointName().c_str(), false);
  return child != nullptr ? child : owner->Mesh;
}

bool ApplyUseDamage(CBoatCharacter& character, const CUsePoint& point, int32_t animationIndex) {
  if (animationIndex < 0 || static_cast<size_t>(animationIndex) >= point.GetAnimationSetCount()) return false;
  float& health = character.Condition().health;
  // Comparing before and after makes the injury count once. Health 0.20 less 0.05 gives 0.15,
  // which crosses 0.17 and adds a patient; more damage at 0.15 returns false and adds none.
  const bool wasFit = health >= kInjuredHealth;
  health = std::clamp(health - point.GetSetDamage(static_cast<size_t>(animationIndex)), 0.0f, 1.0f);
  const bool injured = wasFit && health < kInjuredHealth;
  if (injured) GetBoatCharacterGame().AddPatient(character.GetId());
  return injured;
}

// The fields are read in Save's order before the version is judged, so a false result can leave
// them already changed.
bool CUsePointInteraction::Load(ByteReader& in) {
  if (!CInteractionBase::Load(in)) return false;
  const uint8_t version = in.U8();
  usePointId = in.I32();
  ignoreVerdict = in.U8();
  return in.Ok() && version == 0;
}

void CUsePointInteraction::Save(ByteWriter& out) const {
  CInteractionBase::Save(out);
  out.U8(0);
  out.I32(usePointId);
  out.U8(ignoreVerdict);
}

std::unique_ptr<CInteractionData> CUsePointInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CUsePointData>(GetGroupId(), character.GetId(), DataKind::kUsePoint);
}

CUsePointData* CUsePointInteraction::DataOf(CBoatCharacter& character) const {
  CInteractionData* data = CurrentInteractionData(character);
  // The character's current data may belong to another interaction, so group and kind are both
  // checked before the static cast.
  if (data == nullptr || data->groupId != GetGroupId() || !data->Is(DataKind::kUsePoint)) return nullptr;
  return static_cast<CUsePointData*>(data);
}

int CUsePointInteraction::ChooseUsingAnimation(CAnimatedObject& character, CUsePoint* point) const {
  return point != nullptr ? point->ChooseUsingAnimation(character) : 0;
}

void CUsePointInteraction::Start(CGameObject& object) {
  SetCharacterUseStage(kBeginning, object);
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  if (character == nullptr) return;
  CUsePoint* point = character->GetTargetUsePoint();
  if (point == nullptr || !point->IsAvailableFor(*character)) {
    // A refused character gets no reservation and pays nothing; the finished stage makes the next
    // Step release its target.
    SetCharacterUseStage(kFinished, object);
    return;
  }
  // Stop compares this id before it frees the point, and other code can read it to see who has
  // arrived.
  point->SetReservedBy(character->GetId());
  if (auto* guestPoint = dynamic_cast<CGuestUsePoint*>(point)) {
    GetPlacedStructureServices().AddGuestPayment(guestPoint->GetUseCost());
  }
  CUsePointData* data = DataOf(*character);
  if (data == nullptr) return;
  // A set chosen beforehand is kept; otherwise the virtual chooser picks one.
  if (data->animationChosen == 0) data->animationIndex = ChooseUsingAnimation(*character, point);
  data->minTimeLeft = RandomBetween(point->GetMinUseRangeLow(), point->GetMinUseRangeHigh());
  // A range whose low end is zero or less means that the use has no upper time limit.
  data->maxTimeLeft = point->GetMaxUseRangeLow() > 0.0f
                          ? RandomBetween(point->GetMaxUseRangeLow(), point->GetMaxUseRangeHigh())
                          : kNoTimeLimit;
  character->SetPosition(point->GetUsePlacement());
  if (character->Mesh != nullptr) {
    data->SetUseStage(kBeginning);
    // Without either animation nothing would ever finish playing: the use ends.
    if (!Play(character->Mesh, SetName(*point, data->animationIndex, &CUsePoint::GetBeginUsingName))) {
      // Without a begin animation the use starts directly in its using stage.
      const bool playing = Play(character->Mesh, SetName(*point, data->animationIndex, &CUsePoint::GetUsingName));
      data->SetUseStage(playing ? kUsing : kFinished);
    }
  }
  // A point that does not animate its joint every time does so only while tidy. FinishUse marks it
  // untidy, so later uses leave the joint still until the mark is cleared.
  data->animateJoint = point->PlaysJointAnimationEveryTime() || !point->IsUntidy() ? 1 : 0;
  if (data->animateJoint == 0) return;
  CMeshInstance* joint = FindUsePointJoint(*point);
  if (joint == nullptr || joint->GetSequenceTable() == nullptr) {
    data->animateJoint = 0;
  } else {
    Play(joint, point->GetJointBeginUsingName());
  }
}

void CUsePointInteraction::FinishUse(CBoatCharacter& character, CUsePointData& data) {
  CUsePoint* point = character.GetTargetUsePoint();
  if (point == nullptr) return;
  // The joint's closing animation below is unaffected by this mark, because animateJoint was
  // settled in Start.
  point->SetUntidy(true);
  const bool played = Play(character.Mesh, SetName(*point, data.animationIndex, &CUsePoint::GetDoneUsingName));
  data.SetUseStage(played ? kFinishing : kFinished);
  PlayJoint(data, *point, point->GetJointFinishedUsingName());
}

void CUsePointInteraction::StepUsing(float seconds, CBoatCharacter& character, CUsePoint& point,
                                     CUsePointData& data) const {
  // The tick runs even when its verdict is ignored; done then keeps the value set elsewhere, as
  // the tryst does when its time is up.
  const bool verdict = character.UseTick(seconds, &point);
  if (ignoreVerdict == 0) data.done = verdict ? 1 : 0;
  CMeshInstance& mesh = *character.Mesh;
  // With a minimum of 10 and a maximum of 30 seconds, work done after 4 seconds ends once 10 have
  // passed, and work never done ends after 30. The maximum does not ask for done.
  if ((data.done != 0 && data.minTimeLeft <= 0.0f) || data.maxTimeLeft <= 0.0f) {
    // A loop time below the step length means that the loop has just wrapped, so the done
    // animation follows from a loop boundary. For a 3 second loop and a 0.05 second step, 6.02
    // seconds gives 0.02 and passes.
    if (LoopTime(mesh) < seconds && SequenceFinished(mesh)) {
      FinishUse(character, data);
      ApplyUseDamage(character, point, data.animationIndex);
    }
  } else if (point.IsMultiIdle() && SequenceFinished(mesh)) {
    // A multi-idle point picks a fresh set whenever the last sequence ends, and each pick brings
    // its own damage. An injury ends the use at once, without regard to the minimum time.
    data.animationIndex = ChooseUsingAnimation(character, &point);
    Play(&mesh, SetName(point, data.animationIndex, &CUsePoint::GetUsingName));
    if (ApplyUseDamage(character, point, data.animationIndex)) {
      data.done = 1;
      FinishUse(character, data);
    }
  }
}

bool CUsePointInteraction::StepGuestAtBuilding(float seconds, CBoatCharacter& character, CUsePoint& point) {
  auto* guest = dynamic_cast<CGuest*>(&character);
  // Characters that are not guests, and points not owned by a building, leave here with false: no
  // payment and no sending away.
  CPlaceableObject* building = guest != nullptr ? OwningBuilding(point) : nullptr;
  if (building == nullptr) return false;
  // Both limits are inclusive: a condition of exactly 0.15 already sends the guest away.
  if (!building->IsOpen() || building->GetCondition() <= kDecayedCondition ||
      building->GetConstruction() <= kUnfinishedConstruction) {
    guest->Condition().Adjust(kSentAwayHappiness);
    return true;
  }
  if (auto* guestPoint = dynamic_cast<CGuestUsePoint*>(&point)) {
    guest->Needs().Consume(seconds, *guestPoint);
    // The cost is a rate per second: 2 per second over a 0.5 second step moves 1 from the guest to
    // the payments.
    const float cost = guestPoint->GetCostOverTime() * seconds;
    GetPlacedStructureServices().AddGuestPayment(cost);
    guest->SetMoney(guest->GetMoney() - cost);
  }
  return false;
}

bool CUsePointInteraction::Step(float seconds, CGameObject& object) {
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  if (character == nullptr || character->Mesh == nullptr) return true;
  CUsePoint* point = character->GetTargetUsePoint();
  if (point == nullptr) return true;
  if (CGameWorld* world = GetGameWorld()) point->SetLastUseTime(static_cast<float>(world->GetWorldTime()));
  CUsePointData* data = DataOf(*character);
  if (data == nullptr) return true;
  // Both limits run in every stage, so the begin animation counts towards the minimum time.
  data->minTimeLeft -= seconds;
  data->maxTimeLeft -= seconds;
  character->Condition().Update(seconds, point);
  // An injured character stays in the interaction with its stage frozen, and it neither pays nor
  // consumes. The condition update comes before this test, so a change in health takes effect in
  // the same step.
  if (character->Condition().health < kInjuredHealth) return false;
  CMeshInstance& mesh = *character->Mesh;
  bool over = false;
  switch (data->useStage) {
    case 0:
      if (SequenceFinished(mesh)) {
        const bool played = Play(&mesh, SetName(*point, data->animationIndex, &CUsePoint::GetUsingName));
        data->SetUseStage(played ? kUsing : kFinished);
        PlayJoint(*data, *point, point->GetJointBeingUsedName());
      }
      break;
    case 1:
    case 2:
      StepUsing(seconds, *character, *point, *data);
      break;
    case 3:
    case 4:
      if (SequenceFinished(mesh)) {
        data->SetUseStage(kFinished);
        PlayJoint(*data, *point, point->GetJointUsedName());
      }
      break;
    case 5:
      character->SetPosition(point->GetPlacement());
      // The local point was fetched before the target is cleared, and the guest check below still
      // uses it.
      character->SetTarget(kNoUsePointId);
      over = true;
      break;
    default:
      break;
  }
  // Being sent away ends the interaction in whichever stage it is, without a done animation.
  if (StepGuestAtBuilding(seconds, *character, *point)) over = true;
  return over;
}

void CUsePointInteraction::Stop(CGameObject& object) {
  // Looks the point up by the stored id, because Step has cleared the character's target by the
  // time a use ends normally.
  CUsePoint* point = usePointId >= 0 ? UsePointTable::Find(static_cast<uint32_t>(usePointId)) : nullptr;
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  if (point == nullptr || character == nullptr) return;
  character->SetPosition(point->GetExitPlacement());
  // A character that was refused in Start also gets here, and must not free a point that somebody
  // else holds.
  if (point->GetReservedBy() == character->GetId()) point->SetReservedBy(kNoObjectId);
}
