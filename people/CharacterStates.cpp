// The character's states outside the walk-and-use cycle: hanging in the
// player's hand, falling after the drop, lying hurt until well or treated,
// stumbling over a mark, and throwing up on the deck.
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/DebugSwitches.h"
#include "framework/WorldServices.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "platform/InputState.h"
#include "people/BoatCharacter.h"
#include "people/BoatCharacterText.h"
#include "people/CharacterAttributes.h"
#include "people/UsePointInteraction.h"
#include "people/WorldLookup.h"
#include "ship/Deck.h"
#include "ship/DeckPath.h"
#include "ship/Ship.h"

namespace {

constexpr float kGravity = 9.8f;
// Compared with the squared speed, which saves a square root: the limit is about 4.5 units per
// second, reached from rest after falling roughly one unit.
constexpr float kHardLandingSpeedSquared = 20.0f;
constexpr float kSeaLevel = -1.0f;

SoundService* Sounds() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetSoundManager() : nullptr;
}

// A 3D sound at the position (y negated, as the sound system wants it); a
// wildcard name plays one of its matching files. -1 when nothing plays.
int32_t PlayCharacterSound(const std::string& file, const TVector& at, float maxDistance, float minDistance) {
  SoundService* sounds = Sounds();
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (sounds == nullptr || registry == nullptr) return -1;
  EffectSoundRequest request;
  request.soundId = registry->GetIndex(file.c_str());
  if (request.soundId < 0) return -1;
  request.is3D = true;
  request.position = TVector(at.x, -at.y, at.z);
  request.maxDistance = maxDistance;
  request.minDistance = minDistance;
  return sounds->PlayEffectSound(request);
}

bool NameHasNoCase(const std::string& text, const char* part) {
  const size_t length = std::strlen(part);
  // Adding length to i, rather than subtracting it from the size, avoids unsigned wraparound when
  // the part is longer than the text; the loop then simply never runs.
  for (size_t i = 0; i + length <= text.size(); ++i) {
    if (PrefixMatchNoCase(text.c_str() + i, part)) return true;
  }
  return false;
}

}  // namespace

bool CBoatCharacter::IsAnimationDone() const {
  // A missing mesh or sequence counts as done, so a state that waits for its animation, such as
  // stumbling, cannot wait forever.
  if (Mesh == nullptr || Mesh->OperandStack().GetCurrentSequence() == nullptr) return true;
  return Mesh->OperandStack().IsSequenceFinished();
}

std::string CBoatCharacter::SoundFile(const char* name) const {
  return (type_ != nullptr ? type_->soundDirectory : std::string()) + name;
}

void CBoatCharacter::HeldStep(float seconds) {
  SoundService* sounds = Sounds();
  // The timer below runs only while the last voice is silent, so complaints never overlap and the
  // pause is measured from the end of a sound.
  if (sounds != nullptr && voiceSound_ >= 0 && sounds->IsEffectSoundActive(voiceSound_)) return;
  voiceTimer_ -= seconds;
  if (voiceTimer_ >= 0.0f) return;
  voiceSound_ = PlayCharacterSound(SoundFile("angry_*.wav"), Placement.GetPosition(), 400.0f, 20.0f);
  // Set even when no sound could be played, so a failed attempt is retried after the same short
  // pause instead of on every step.
  voiceTimer_ = 0.1f + 0.25f * UnitRandom();
}

void CBoatCharacter::Slip() {
  SetState(kStateFalling);
  // The fall starts from rest. Speed left over from an earlier fall would otherwise count towards
  // the hard landing test in Land.
  velocity_ = TVector(0.0f, 0.0f, 0.0f);
  if (SoundService* sounds = Sounds(); sounds != nullptr && voiceSound_ >= 0) sounds->StopEffectSound(voiceSound_);
  // The handle is cleared along with the sound so that HeldStep does not later ask about a voice
  // that was cut off.
  voiceSound_ = -1;
  voiceTimer_ = 0.0f;
  PlayCharacterSound(SoundFile("slip_*.wav"), Placement.GetPosition(), 500.0f, 50.0f);
}

bool CBoatCharacter::FindLanding(const TVector& from, const TVector& to, TVector& landing) const {
  CShip* ship = GetBoatCharacterGame().GetShip();
  if (ship == nullptr) return false;
  // The search runs from the viewed deck downwards, so decks above the view are ignored and the
  // first deck hit wins. Decks without data are skipped, and each deck's outside mesh is tried
  // before its inside one.
  for (int32_t deck = ship->GetViewedDeck(); deck >= 0; --deck) {
    const CDeck* level = ship->GetDeck(static_cast<size_t>(deck));
    if (level == nullptr) continue;
    for (CMeshInstance* mesh : {level->GetOutsideMesh(), level->GetInsideMesh()}) {
      int32_t surface = -1;
      if (mesh != nullptr && CastMeshSurface(*mesh, from, to, landing, surface)) return true;
    }
  }
  return false;
}

void CBoatCharacter::Land(const TVector& at) {
  TVector landing = at;
  // The character is put on the nearest path node rather than at the exact hit point; the hit
  // point is used only when no node is found.
  if (const CChunkNode* node = FindNearestPathNode(at)) landing = node->Position;
  const float speedSquared = velocity_.Dot(velocity_);
  const bool hard = speedSquared > kHardLandingSpeedSquared;
  const bool fat = type_ != nullptr && NameHasNoCase(type_->uniqueName, "Fat");
  PlayCharacterSound(hard && fat ? "data/sounds/Peeps/shared/Falldown/fall_hard_and_fat.wav"
                                 : "data/sounds/Peeps/shared/Falldown/fall_*.wav",
                     landing, 500.0f, 50.0f);
  PlayCharacterSound(SoundFile("hurt_*.wav"), landing, 500.0f, 50.0f);
  SetState(kStateChoosing);
  // A landing at speed 5 has a squared speed of 25, which is over the limit, and costs 0.4 health.
  // Softer landings cost nothing, so the loss starts at about 0.36 rather than growing from zero.
  if (hard) condition_->health = std::clamp(condition_->health - 0.08f * velocity_.Length(), 0.0f, 1.0f);
  COrientation placed = Placement;
  placed.GetPosition() = landing;
  SetPosition(placed);
}

void CBoatCharacter::FallStep(float seconds) {
  // Speed is updated before position, so the move already uses this step's speed: 0.1 seconds from
  // rest gives 0.98 downwards and a drop of 0.098.
  velocity_ = velocity_ + TVector(0.0f, 0.0f, -kGravity * seconds);
  const TVector from = Placement.GetPosition();
  const TVector to = from + velocity_ * seconds;
  TVector hit;
  // The whole stretch covered in this step is tested, not just its end, so a fast fall cannot skip
  // through a deck. Land sets the final position itself, hence the return.
  if (FindLanding(from, to, hit)) {
    Land(hit);
    return;
  }
  COrientation moved = Placement;
  moved.GetPosition() = to;
  SetPosition(moved);
  // Reached only when no deck caught the character in this step. Removal comes last, after the
  // splash has used the position.
  if (to.z < kSeaLevel) {
    PlayCharacterSound("data/sounds/Peeps/shared/Swimming/dive_*.wav", to, 500.0f, 50.0f);
    RemoveFromWorld();
  }
}

void CBoatCharacter::HurtStep(float seconds) {
  // Recovery is noticed here whatever caused it, and the character is taken off the patient list
  // so that no nurse is sent to someone who is well.
  if (condition_->health >= kInjuredHealth) {
    SetState(kStateChoosing);
    GetBoatCharacterGame().RemovePatient(GetId());
    return;
  }
  if (attendingNurse_ == kNoCharacter) return;
  waitTime_ -= seconds;
  if (waitTime_ > 0.0f) return;
  waitTime_ = 20.0f;
  CBoatCharacter* nurse = FindCharacter(attendingNurse_);
  // Checked only every 20 seconds: a nurse who is gone, or is no longer treating this character,
  // is dropped, which leaves the patient unattended again.
  if (nurse == nullptr || !nurse->HasKind(kKindNurse) || !nurse->IsTreating(GetId())) attendingNurse_ = kNoCharacter;
}

void CBoatCharacter::StumbleStep() {
  // StumbleDrunk started the fall animation; walking resumes only once it has played out.
  if (!IsAnimationDone()) return;
  SetState(kStateWalking);
  if (Mesh != nullptr) Mesh->PlayAnimation(ChooseWalkAnimation(), false);
}

void CBoatCharacter::StumbleDrunk(float amount) {
  condition_->health = std::clamp(condition_->health - amount, 0.0f, 1.0f);
  // Tested after the loss is applied, so a stumble that causes an injury skips the fall animation
  // and goes straight back to choosing.
  if (condition_->health < kInjuredHealth) {
    SetState(kStateChoosing);
    return;
  }
  const AnimSequenceTable* table = Mesh != nullptr ? Mesh->GetSequenceTable() : nullptr;
  const AnimSequence* fall = table != nullptr ? table->Find("drunkFallOver") : nullptr;
  // Without the animation the character keeps its present state, but the health loss stands.
  if (fall == nullptr) return;
  Mesh->PlayKeySequence(fall, 0.0f, 0.1f, true, 1.0f);
  SetState(kStateStumbling);
}

float CBoatCharacter::GetNausea() const {
  constexpr uint32_t kVkControl = 0x11;
  constexpr uint32_t kVkP = 'P';
  const auto held = [](uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; };
  // With the diagnostic switch on, holding Ctrl and P replaces the computed nausea with a fixed
  // 10.
  if (GameDiagSwitch != 0 && held(kVkControl) && held(kVkP)) return 10.0f;
  return CharacterNausea(GetBoatCharacterGame().GetStormLevel(), condition_->drunkenness);
}

void CBoatCharacter::Puke() {
  // Throwing up sobers by about a third, from 0.9 to 0.594, and does so even when there is no ship
  // to mark.
  condition_->drunkenness *= 0.66f;
  CShip* ship = GetBoatCharacterGame().GetShip();
  if (ship == nullptr) return;
  auto mark = std::make_unique<DeckDecal>();
  mark->Placement = Placement;
  // The deck is worked out from the character's height, since the mark has to be filed under a
  // deck. The ship takes ownership of the mark.
  mark->DeckIndex = static_cast<int32_t>(ship->FindDeckByHeight(Placement.GetPosition().z));
  ship->AddDeckDecal(std::move(mark));
}
