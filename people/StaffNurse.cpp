// The nurse: walks to the nearest hurt character no other nurse attends and
// treats it through its own first-aid interaction; with nobody to treat it
// works at its building's points.
#include <cmath>

#include "framework/ByteWriter.h"
#include "mesh/MeshInstance.h"
#include "people/CharacterCondition.h"
#include "people/InteractionBase.h"
#include "people/ServiceInteraction.h"
#include "people/StaffKinds.h"
#include "people/StaffRules.h"
#include "people/UsePointInteraction.h"
#include "people/WorldLookup.h"

CNurse::~CNurse() {
  // Calls the base version by name, which bypasses this class's own SetInteraction. The nurse
  // leaves her interaction first, then the patient is released, then the first-aid interaction is
  // deleted.
  CBoatCharacter::SetInteraction(kNoInteraction);
  ReleasePatient();
  if (patient_.firstAidInteractionId != -1) DeleteInteraction(static_cast<uint32_t>(patient_.firstAidInteractionId));
}

bool CNurse::LoadState(ByteReader& reader) {
  uint8_t version = 0;
  if (!ReadStaffKindVersion(reader, 1, version) || !CStaff::LoadState(reader) || !patient_.Load(reader, version)) {
    return false;
  }
  // From version 1 on this step is skipped. For older saves the patient is put back on the game's
  // list if absent, and the nurse is entered as attending unless health has already reached
  // kInjuredHealth, in which case she drops the patient.
  if (version == 0 && patient_.patientId != -1) {
    // Old games kept no attending nurse in the patient; take the patient back.
    const auto id = static_cast<uint32_t>(patient_.patientId);
    BoatCharacterGame& game = GetBoatCharacterGame();
    if (!game.HasPatient(id)) game.AddPatient(id);
    if (CBoatCharacter* patient = FindCharacter(id)) {
      if (patient->Condition().health >= kInjuredHealth) {
        patient_.patientId = -1;
      } else {
        patient->SetAttendingNurse(GetId());
      }
    }
  }
  return true;
}

void CNurse::SaveState(ByteWriter& writer) const {
  writer.U8(1);
  CStaff::SaveState(writer);
  patient_.Save(writer);
}

void CNurse::Update(float seconds) {
  const auto id = static_cast<uint32_t>(patient_.firstAidInteractionId);
  // Covers both a new nurse and a stored id whose interaction no longer exists, so one is
  // registered before the base update runs.
  if (patient_.firstAidInteractionId == -1 || FindInteraction(id) == nullptr) {
    auto* firstAid = new CNurseInteraction;
    patient_.firstAidInteractionId = static_cast<int32_t>(firstAid->GetId());
    RegisterInteraction(firstAid);
  }
  CStaff::Update(seconds);
}

uint32_t CNurse::ChoosePatient() {
  BoatCharacterGame& game = GetBoatCharacterGame();
  // Starts at the lowest float, so an ordinary rating beats it and the first eligible patient
  // becomes the one to beat.
  float best = kUnratedJob;
  uint32_t chosen = kNoCharacter;
  for (uint32_t id : game.GetPatients()) {
    if (ContainsId(unreachablePatients_, id)) continue;
    CBoatCharacter* patient = FindCharacter(id);
    if (patient == nullptr) {
      game.RemovePatient(id);
      continue;
    }
    const uint32_t nurse = patient->GetAttendingNurse();
    // A patient already attended by this nurse stays eligible; only those of other nurses are
    // passed over.
    if (nurse != kNoCharacter && nurse != GetId()) continue;  // rated at the floor
    TVector gap = patient->Placement.GetPosition() - Placement.GetPosition();
    // Height counts three times, which favours patients on the same deck. A gap of (5, 0, 4)
    // becomes (5, 0, 12) with length 13, so with a random value of 0.5 the rating is 1 - 13 = -12.
    gap.z *= 3.0f;
    const float rating = 2.0f * UnitRandom() - gap.Length();
    if (rating > best) {
      best = rating;
      chosen = id;
    }
  }
  return chosen;
}

bool CNurse::WalkToPatient(CBoatCharacter& patient) {
  const COrientation& at = patient.Placement;
  // Heads for a spot beside the patient, offset along the patient's axis 1, not for the patient's
  // own position.
  if (PathTo(at.GetPosition() + at.GetAxis(1))) {
    patient_.patientId = static_cast<int32_t>(patient.GetId());
    patient_.patientPosition = at.GetPosition();
    // The patient is marked as attended only after a path was found, so a failed attempt does not
    // keep other nurses away.
    patient.SetAttendingNurse(GetId());
    SetState(kStateSettingOff);
    return true;
  }
  SetState(kStateWaiting);
  PlayIdle(false);
  ++failureCount_;
  waitTime_ = 0.5f + UnitRandom();
  // Remembered so that the next choice passes over this patient; without it the same failing path
  // could be tried again and again.
  unreachablePatients_.push_back(patient.GetId());
  return false;
}

void CNurse::WalkToJobPoint() {
  // Once a walk to a job point has begun, patients found unreachable earlier get another chance.
  if (WalkToJob(BestOf(JobBuildingCandidates(false)))) unreachablePatients_.clear();
}

void CNurse::ChooseNextActivity(float seconds) {
  (void)seconds;
  // A walk that can be resumed takes precedence over looking for a new patient.
  if (ResumeTargetWalk()) return;
  CBoatCharacter* patient = FindCharacter(ChoosePatient());
  if (patient != nullptr) {
    WalkToPatient(*patient);
    return;
  }
  WalkToJobPoint();
}

void CNurse::StartAtTarget(float seconds) {
  CBoatCharacter* patient = patient_.patientId != -1 ? FindCharacter(static_cast<uint32_t>(patient_.patientId)) : nullptr;
  // The patient may have vanished or gone to another nurse during the walk. In that case the
  // patient is forgotten and the arrival is handled as ordinary crew work.
  if (patient != nullptr && patient->GetAttendingNurse() == GetId()) {
    SetInteraction(static_cast<uint32_t>(patient_.firstAidInteractionId));
    SetState(kStateInteracting);
    return;
  }
  patient_.patientId = -1;
  CStaff::StartAtTarget(seconds);
}

void CNurse::ResetActivity(bool held) {
  CStaff::ResetActivity(held);
  ReleasePatient();
}

bool CNurse::SetInteraction(uint32_t interactionId) {
  const bool joined = CStaff::SetInteraction(interactionId);
  const auto firstAid = static_cast<uint32_t>(patient_.firstAidInteractionId);
  if (interactionId != firstAid && interactionId != interactions_.GetCurrentInteraction() && patient_.patientId != -1) {
    ReleasePatient();
  }
  return joined;
}

void CNurse::ReleasePatient() {
  if (patient_.patientId == -1) return;
  CBoatCharacter* patient = FindCharacter(static_cast<uint32_t>(patient_.patientId));
  // Cleared only if it still names this nurse, so another nurse's patient is not taken from her.
  // Without a patient the method does nothing, so repeated calls do no harm.
  if (patient != nullptr && patient->GetAttendingNurse() == GetId()) patient->SetAttendingNurse(kNoCharacter);
  patient_.patientId = -1;
}
