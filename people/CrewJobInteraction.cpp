// The crew's own jobs: a janitor mopping a mark and a nurse giving first aid.
#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "mesh/MeshInstance.h"
#include "people/ServiceInteraction.h"
#include "people/StaffKinds.h"
#include "people/WorldLookup.h"
#include "ship/Ship.h"

namespace {

// The nurse's use stage while the first-aid animation plays, and after it.
constexpr int32_t kTreating = 2;
constexpr int32_t kTreated = 5;

CJanitorData* JanitorDataOf(CGameObject& character) {
  return CurrentDataOfKind<CJanitorData>(character, DataKind::kJanitor);
}

CBoatCharacter* PatientOf(CNurse& nurse) {
  // An id of -1 means no patient. It is tested while still signed, before the cast for the lookup.
  const int32_t id = nurse.Patient().patientId;
  return id != -1 ? FindCharacter(static_cast<uint32_t>(id)) : nullptr;
}

}  // namespace

bool CCrewJobInteraction::Load(ByteReader& in) {
  // Save writes this zero byte ahead of the base record; any other value refuses the load before
  // the base reads anything.
  if (in.U8() != 0) return false;
  return CInteractionBase::Load(in);
}

void CCrewJobInteraction::Save(ByteWriter& out) const {
  out.U8(0);
  CInteractionBase::Save(out);
}

std::unique_ptr<CInteractionData> CJanitorInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CJanitorData>(GetGroupId(), character.GetId());
}

// Gives 3 to 3.5 seconds for a random value from 0 to 1.
float MoppingTime(float random) { return 3.0f + 0.5f * random; }

// The scale drops by a third per second and stops at zero. A mark of scale 1 is therefore all but
// gone after 3 seconds, the shortest mopping time.
float ShrunkMarkScale(float scale, float seconds) { return std::max(scale - seconds * 0.3333f, 0.0f); }

void CJanitorInteraction::Start(CGameObject& character) {
  CJanitorData* data = JanitorDataOf(character);
  if (data == nullptr) return;
  data->moppingTimeLeft = MoppingTime(UnitRandom());
  auto* janitor = dynamic_cast<CAnimatedObject*>(&character);
  if (janitor != nullptr && janitor->Mesh != nullptr) janitor->Mesh->PlayAnimation("mopping", true);
}

bool CJanitorInteraction::Step(float seconds, CGameObject& character) {
  CJanitorData* data = JanitorDataOf(character);
  if (data == nullptr) return true;
  data->moppingTimeLeft -= seconds;
  if (auto* janitor = dynamic_cast<CJanitor*>(&character)) {
    // The mark is looked up again on each step, so one that disappears meanwhile is simply skipped
    // while the mopping time runs on.
    if (DeckDecal* mark = DeckDecalTable::Find(static_cast<uint32_t>(janitor->Mark().markId))) {
      mark->Scale = ShrunkMarkScale(mark->Scale, seconds);
    }
  }
  return !(data->moppingTimeLeft > 0.0f);
}

void CJanitorInteraction::Stop(CGameObject& character) {
  if (auto* janitor = dynamic_cast<CJanitor*>(&character)) janitor->FinishMark();
}

void CNurseInteraction::Start(CGameObject& character) {
  auto* nurse = dynamic_cast<CNurse*>(&character);
  CBoatCharacter* patient = nurse != nullptr ? PatientOf(*nurse) : nullptr;
  if (patient == nullptr) return;
  COrientation facing = nurse->Placement;
  facing.TurnTowards(patient->Placement.GetPosition(), true);
  nurse->SetPosition(facing);
  const bool playing = nurse->Mesh != nullptr && nurse->Mesh->PlayAnimation("applyFirstAid", true) != nullptr;
  // When the animation cannot start, the later stage is set at once, which lets Step finish
  // instead of waiting for a sequence that never plays.
  SetCharacterUseStage(playing ? kTreating : kTreated, character);
}

bool CNurseInteraction::Step(float seconds, CGameObject& character) {
  (void)seconds;
  auto* nurse = dynamic_cast<CNurse*>(&character);
  if (nurse == nullptr) return true;
  // Without the first-aid animation nothing would ever end the treatment.
  const CInteractionData* data = CurrentInteractionData(character);
  const bool treating = data != nullptr && data->useStage == kTreating && nurse->Mesh != nullptr;
  if (treating && !nurse->Mesh->OperandStack().IsSequenceFinished()) return false;
  // Healing happens only here, at the end. A treatment stopped earlier leaves the patient's health
  // as it was, and Stop then puts the patient back on the list.
  if (CBoatCharacter* patient = PatientOf(*nurse)) patient->Condition().health = 1.0f;
  return true;
}

void CNurseInteraction::Stop(CGameObject& character) {
  auto* nurse = dynamic_cast<CNurse*>(&character);
  if (nurse == nullptr) return;
  // The patient must be found before the id is cleared on the next line, because PatientOf works
  // from that id.
  CBoatCharacter* patient = PatientOf(*nurse);
  nurse->Patient().patientId = -1;
  if (patient == nullptr) return;
  // Only this nurse's own claim is released; if another nurse is attending by now, that link
  // stays.
  if (patient->GetAttendingNurse() == nurse->GetId()) patient->SetAttendingNurse(kNoCharacter);
  if (patient->Condition().health < kInjuredHealth) {
    GetBoatCharacterGame().AddPatient(patient->GetId());
  } else {
    GetBoatCharacterGame().RemovePatient(patient->GetId());
  }
}
