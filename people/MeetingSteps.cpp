// The meeting as the two characters live it: who joins, the stage
// animations chosen from their feelings, the talk's effects on mood and
// needs, the slap, and the tryst that may follow.
#include <algorithm>

#include "framework/DebugSwitches.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "people/BoatCharacter.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "people/MeetingInteraction.h"
#include "people/Personality.h"
#include "people/WorldLookup.h"
#include "platform/InputState.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace {

// Must be exceeded: a friendliness of exactly 0.4 still counts as unfriendly.
constexpr float kFriendly = 0.4f;
// Far below the other effects, which lie between -1 and 1.6, so Step can tell a slap by testing
// for -10 or less.
constexpr float kSlapEffect = -100.0f;

// Borrows the personality and the type name from the character, so the result is for use at once,
// not for keeping.
MeetingSide SideOf(const CBoatCharacter& character) {
  MeetingSide side;
  side.personality = &character.Personality();
  side.happiness = character.Condition().happiness;
  side.drunkenness = character.Condition().drunkenness;
  side.typeName = character.GetTypeRecord() != nullptr ? character.GetTypeRecord()->uniqueName.c_str() : "";
  side.activityDirector = character.HasKind(kKindActivityDirector);
  return side;
}

CCharacterInteractionData* CharacterDataOf(CGameObject& character) {
  return CurrentDataOfKind<CCharacterInteractionData>(character, DataKind::kCharacter);
}

bool IsMale(const CBoatCharacter& character) { return character.Personality().traits[kTraitMale] >= 0.5f; }

bool IsFlirt(const CBoatCharacter& character) {
  return character.GetTypeRecord() != nullptr && character.GetTypeRecord()->uniqueName == "AdultFlirtFemale";
}

// A null name or a sequence the mesh lacks leaves the current animation running. Stages without an
// animation rely on this.
void Play(CBoatCharacter& character, const char* name) {
  if (name == nullptr || character.Mesh == nullptr || character.Mesh->GetSequenceTable() == nullptr) return;
  if (const AnimSequence* sequence = character.Mesh->GetSequenceTable()->Find(name)) {
    character.Mesh->PlayKeySequence(sequence, 0.0f, 0.2f, true, 1.0f);
  }
}

const char* DrawFrom(CBoatCharacter& character, MeetingAnimationTable table) {
  const AnimSequenceTable* sequences = character.Mesh != nullptr ? character.Mesh->GetSequenceTable() : nullptr;
  // Without a mesh or sequence table each name is refused, so the draw ends in null and Play does
  // nothing.
  return ChooseMeetingAnimation(table, [sequences](const char* name) {
    return sequences != nullptr && sequences->Find(name) != nullptr;
  });
}

// The animation of the character's stage; the happiness effect it has on the other.
void PlayStageAnimation(CBoatCharacter& character, CCharacterInteractionData* data, int32_t stage, bool owner) {
  float effect = 0.0f;
  const char* name = nullptr;
  // A character without meeting data is treated as friendly. Ended and parting match no branch
  // below, so they keep effect 0 and a null name.
  const bool friendly = data == nullptr || data->friendliness > kFriendly;
  if (stage == MeetingStage::kWaiting) {
    name = DrawFrom(character, MeetingAnimationTable::kWaiting);
  } else if (stage == MeetingStage::kGreeting) {
    effect = friendly ? 1.0f : -1.0f;
    name = friendly ? (owner ? "greetHappy" : "reactHappy") : (owner ? "greetAngry" : "reactAngry");
  } else if (stage == MeetingStage::kTalking) {
    effect = friendly ? 0.5f : -0.5f;
    name = DrawFrom(character, friendly ? MeetingAnimationTable::kFriendlyTalk : MeetingAnimationTable::kUnfriendlyTalk);
    CBoatCharacter* target = FindCharacter(character.GetTargetCharacter());
    // An unfriendly flirt facing a male guest slaps instead of using the animation just drawn.
    if (!friendly && IsFlirt(character) && target != nullptr && target->HasKind(kKindGuest) &&
        target->Personality().traits[kTraitMale] > 0.5f) {
      effect = kSlapEffect;
      name = "slap";
    }
  }
  // Comes after the stage branches to replace their effect, so a director cheers the other side
  // even while waiting or unfriendly.
  if (character.HasKind(kKindActivityDirector)) effect = 1.6f;
  if (data != nullptr) data->happinessEffect = effect;
  Play(character, name);
}

// Changes only self, driven by the effect the other side's animation has. Each side's own Step
// makes this call, so the influence runs both ways.
void TalkEffects(float seconds, CBoatCharacter& self, CBoatCharacter* other) {
  CCharacterInteractionData* mine = CharacterDataOf(self);
  CCharacterInteractionData* theirs = other != nullptr ? CharacterDataOf(*other) : nullptr;
  if (mine == nullptr || theirs == nullptr) return;
  // Taken before Adjust, so the relief of needs below rests on the mood at the start of the step.
  const float before = self.Condition().happiness;
  // One second of the other's friendly talk (0.5) gives e = 0.035: Adjust gets 0.00175 and
  // friendliness rises by 0.0035.
  const float e = seconds * theirs->happinessEffect * 0.07f;
  if (e != 0.0f) {
    self.Condition().Adjust(0.05f * e);
    mine->friendliness = std::clamp(mine->friendliness + 0.1f * e, 0.0f, 1.0f);
    // Attraction that began at 0 never grows by talking, while attraction once present is held at
    // 0.001 or more, so it can recover after a bad spell.
    if (mine->attraction >= 0.001f && IsMale(self) != IsMale(*other)) {
      mine->attraction = std::clamp(mine->attraction + 0.08f * e, 0.001f, 1.0f);
    }
  }
  if (auto* guest = dynamic_cast<CGuest*>(&self)) {
    // Happy guests gain more from company: in one second the need for it drops by 0.04 at
    // happiness 1, but by 0.01 at happiness 0.
    const float k = (0.75f * before + 0.25f) * seconds;
    float* needs = guest->Needs().values;
    needs[kNeedCompany] = std::max(needs[kNeedCompany] - 0.04f * k, 0.0f);
    needs[kNeedEntertainment] = std::max(needs[kNeedEntertainment] - 0.005f * k, 0.0f);
  }
}

float WishOf(CBoatCharacter* character) {
  CCharacterInteractionData* data = character != nullptr ? CharacterDataOf(*character) : nullptr;
  // A missing character or missing data gives 0 - 0.75, a negative wish, which WantsTryst turns
  // down.
  return data != nullptr ? TrystWish(SideOf(*character), data->attraction) : TrystWish(MeetingSide{}, 0.0f);
}

// The first two tryst points of a guest's cabin, A's first.
void SendToTryst(CBoatCharacter& a, CBoatCharacter& b) {
  auto* guestA = dynamic_cast<CGuest*>(&a);
  auto* guestB = dynamic_cast<CGuest*>(&b);
  // A's cabin has first claim; B's is used only when A is no guest or has none.
  uint32_t cabin = kNoObjectId;
  if (guestA != nullptr && guestA->GetCabin() != kNoObjectId) {
    cabin = guestA->GetCabin();
  } else if (guestB != nullptr) {
    cabin = guestB->GetCabin();
  }
  CPlaceableObject* room = FindBuilding(cabin);
  if (room == nullptr) return;
  std::vector<uint32_t> points;
  for (uint32_t id : room->GetUsePoints()) {
    const CUsePoint* point = UsePointTable::Find(id);
    if (point != nullptr && point->HasKind(kUsePointTryst) && points.size() < 2) points.push_back(id);
  }
  // Each side needs a point of its own. With fewer than two nobody moves, and releasePartner stays
  // set, so the two part as usual.
  if (points.size() < 2) return;
  for (CBoatCharacter* side : {&a, &b}) {
    // Tells Stop to keep the target character, so the two stay paired while they walk to their
    // points.
    if (CCharacterInteractionData* data = CharacterDataOf(*side)) data->releasePartner = 0;
  }
  a.WalkToTarget(points[0]);
  b.WalkToTarget(points[1]);
}

void FaceTowards(CBoatCharacter& character, const TVector& point) {
  const TVector gap = point - character.Placement.GetPosition();
  // The gap is squared, so nothing turns within a distance of 0.1, where the direction means
  // little. The negated test also returns when the gap is NaN.
  if (!(gap.Dot(gap) > 0.01f)) return;
  COrientation facing = character.Placement;
  facing.TurnTowards(point, true);
  character.SetPosition(facing);
}

}  // namespace

std::unique_ptr<CInteractionData> CCharacterInteraction::CreateData(CGameObject& object) {
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  // The owner's data comes from its target's own interaction. An owner that targets itself must
  // not take this path, since its own interaction would call itself again. Without a target found
  // the answer is null.
  if (character != nullptr && static_cast<int32_t>(character->GetId()) == ownerId &&
      character->GetTargetCharacter() != character->GetId()) {
    CBoatCharacter* target = FindCharacter(character->GetTargetCharacter());
    CCharacterInteraction* theirs = target != nullptr ? target->GetOwnCharacterInteraction() : nullptr;
    return theirs != nullptr ? theirs->CreateData(object) : nullptr;
  }
  // Tried first, so feelings kept from an earlier meeting carry on and are not computed afresh.
  if (auto kept = TakeKeptInteractionData(object, GetGroupId())) return kept;
  auto data = std::make_unique<CCharacterInteractionData>(GetGroupId(), object.GetId());
  CBoatCharacter* owner = ownerId != -1 ? FindCharacter(static_cast<uint32_t>(ownerId)) : nullptr;
  if (owner != nullptr && character != nullptr) ComputeFeelings(*data, SideOf(*character), SideOf(*owner));
  return data;
}

void CCharacterInteraction::Start(CGameObject& object) {
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  if (character == nullptr) return;
  // The owner has to start first: it sets active, and the other side is accepted only while active
  // is set and the owner's target is that character. Anyone not accepted leaves partnerId alone,
  // and Step reports them done at once.
  if (static_cast<int32_t>(character->GetId()) == ownerId) {
    active = 1;
    meetingTime = 25.0f;
    partnerId = -1;
    stage = MeetingStage::kWaiting;
  } else if (CBoatCharacter* owner = FindCharacter(static_cast<uint32_t>(ownerId))) {
    if (active != 0 && owner->GetTargetCharacter() == character->GetId()) {
      partnerId = static_cast<int32_t>(character->GetId());
      stage = MeetingStage::kGreeting;
      COrientation facing = character->Placement;
      // Aims at a point one owner axis back from the character's own position, so it looks against
      // that axis however far apart the two stand.
      facing.TurnTowards(character->Placement.GetPosition() - owner->Placement.GetAxis(0), true);
      character->SetPosition(facing);
    }
  }
  if (CCharacterInteractionData* data = CharacterDataOf(object)) {
    data->happinessEffect = 0.0f;
    // The usual case: Stop lets go of the partner unless SendToTryst clears this.
    data->releasePartner = 1;
  }
  // Differs from the waiting or greeting stage just set, so the first Step sees a change and plays
  // that stage's animation.
  SetCharacterStage(MeetingStage::kEnded, object);
}

void CCharacterInteraction::SetCharacterStage(int32_t value, CGameObject& object) {
  CInteractionBase::SetCharacterStage(value, object);
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  if (character == nullptr) return;
  PlayStageAnimation(*character, CharacterDataOf(object), value, static_cast<int32_t>(character->GetId()) == ownerId);
}

// Both characters step this one object, so stage, talkTime and meetingTime are shared. Whichever
// side moves the shared stage on, the other notices in its own Step because the stage in its data
// still has the old value.
bool CCharacterInteraction::Step(float seconds, CGameObject& object) {
  auto* self = dynamic_cast<CBoatCharacter*>(&object);
  if (active == 0 || self == nullptr) return true;
  const auto id = static_cast<int32_t>(self->GetId());
  const bool owner = id == ownerId;
  if (!owner && id != partnerId) return true;
  bool ending = false;
  CBoatCharacter* other = nullptr;
  if (owner) {
    CBoatCharacter* target = FindCharacter(self->GetTargetCharacter());
    // The expected partner has turned to someone else, so the owner stops waiting.
    if (target != nullptr && target->GetTargetCharacter() != self->GetId()) ending = true;
    other = partnerId != -1 ? FindCharacter(static_cast<uint32_t>(partnerId)) : nullptr;
    meetingTime -= seconds;
    if (meetingTime <= 0.0f) ending = true;
  } else {
    other = FindCharacter(static_cast<uint32_t>(ownerId));
    // The owner counts this down and the partner sets it back to 1 on each step. The 25 seconds
    // thus limit the wait for a partner; after that the meeting ends if the partner fails to step
    // for about a second.
    meetingTime = 1.0f;
  }
  CInteractionData* current = CurrentInteractionData(object);
  if (current == nullptr) return true;
  CCharacterInteractionData* data = CharacterDataOf(object);
  bool animationDone = false;
  // On the step of a change animationDone stays false, so the end of the old stage's animation
  // cannot finish the new stage.
  if (current->stage != stage) {
    SetCharacterStage(stage, object);
  } else {
    animationDone = self->IsAnimationDone();
  }
  if (animationDone && stage != MeetingStage::kParting && data != nullptr) {
    PlayStageAnimation(*self, data, stage, owner);
    // Only a slap reaches this value. The talk is cut short and the other side takes the mood loss
    // and the broken heart. Parting plays nothing of its own, so the slap just started runs to its
    // end before the meeting closes.
    if (data->happinessEffect <= -10.0f) {
      talkTime = 0.0f;
      stage = MeetingStage::kParting;
      if (other != nullptr) {
        other->Condition().Adjust(-0.35f);
        other->SetThought(kThoughtBrokenHeart, 5.0f, 5.0f);
      }
    }
  }
  constexpr uint32_t kVkV = 'V';
  // Diagnostic aid: with GameDiagSwitch on, holding V lifts attraction past its usual limit of 1.
  // It stands before the love test so the thought shows in the same step.
  if (GameDiagSwitch != 0 && data != nullptr && (platform::GetAsyncKeyState(kVkV) & platform::kKeyDownBit) != 0) {
    data->attraction = 5.0f;
  }
  if (data != nullptr && data->attraction >= 0.75f) self->SetThought(kThoughtLove, 0.2f, 0.2f);
  switch (stage) {
    case MeetingStage::kEnded:
      ending = true;
      break;
    case MeetingStage::kGreeting:
      if (other != nullptr) FaceTowards(*self, other->Placement.GetPosition());
      TalkEffects(seconds, *self, other);
      // The first side to finish its greeting moves both on to talking; the other's greeting is
      // replaced at its next step.
      if (animationDone) {
        stage = MeetingStage::kTalking;
        talkTime = 9.0f + UnitRandom();
      }
      break;
    case MeetingStage::kTalking:
      TalkEffects(seconds, *self, other);
      // Only the owner runs the clock; if both did, the talk would last half as long.
      if (owner) {
        talkTime -= seconds;
        if (talkTime < 0.0f) stage = MeetingStage::kParting;
      }
      break;
    case MeetingStage::kParting:
      // True once the animation left over from the talk, or the slap, has finished.
      ending = animationDone;
      break;
    default:
      break;
  }
  // Has to happen before Stop, which reads the releasePartner that SendToTryst may clear. An owner
  // that ends without a partner has a null other, so nothing is drawn.
  if (ending && other != nullptr) {
    const float chance = UnitRandom();
    if (WantsTryst(WishOf(self), WishOf(other), chance)) SendToTryst(*self, *other);
  }
  return ending;
}

void CCharacterInteraction::Stop(CGameObject& object) {
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  if (character == nullptr) return;
  character->SetChatTimer(15.0f + 5.0f * UnitRandom());
  CCharacterInteractionData* data = CharacterDataOf(object);
  if (data == nullptr || data->releasePartner != 0) character->SetTargetCharacter(kNoCharacter);
  // Ends the meeting for both: the other side's next Step returns true at its first test.
  active = 0;
  // A leaving partner frees the place; an owner's partnerId is cleared by its next Start.
  if (static_cast<int32_t>(character->GetId()) != ownerId) partnerId = -1;
}
