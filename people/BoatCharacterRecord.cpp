// The character's record in a saved game.
#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "people/BoatCharacter.h"
#include "people/BoatCharacterComments.h"
#include "people/CharacterAttributes.h"
#include "people/WorldLookup.h"

namespace {

// Raise this when a field is added, and read the field in LoadFields only from that version on. A
// version 6 record, for example, has the wait timer but neither the repick timer nor the nurse.
constexpr uint8_t kRecordVersion = 8;
constexpr uint16_t kFieldsMarker = 0xCACA;

void WriteVector(ByteWriter& out, const TVector& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

TVector ReadVector(ByteReader& in) {
  // Separate statements fix the reading order; as constructor arguments the three reads could run
  // in any order.
  const float x = in.F32();
  const float y = in.F32();
  const float z = in.F32();
  return TVector(x, y, z);
}

}  // namespace

void CBoatCharacter::SaveState(ByteWriter& writer) const {
  writer.U8(kRecordVersion);
  // The type name precedes the object's record because LoadState must find the type and run Setup
  // before it can read the rest.
  writer.CString(type_ != nullptr ? type_->uniqueName : std::string());
  CAnimatedObject::SaveState(writer);
  // Checked first in LoadFields, so a base record that was read to the wrong length is refused
  // before its bytes are taken for fields.
  writer.U16(kFieldsMarker);
  writer.I32(state_);
  personality_.Save(writer);
  interactions_.Save(writer);
  WriteVector(writer, reservedVector_);
  WriteVector(writer, desiredFacing_);
  writer.U32(target_);
  writer.U32(targetCharacter_);
  writer.F32(chatTimer_);
  writer.U32(static_cast<uint32_t>(path_.size()));
  for (const TVector& point : path_) WriteVector(writer, point);
  writer.I32(deckIndex_);
  writer.U32(reservedWord_);
  writer.F32(thoughtTimer_);
  writer.I32(thought_);
  writer.U8(puking_);
  condition_->Save(writer);
  comments_->Save(writer);
  writer.U32(previousTarget_);
  writer.U32(static_cast<uint32_t>(privateUsePoints_.size()));
  for (uint32_t id : privateUsePoints_) writer.U32(id);
  writer.F32(waitTimer_);
  writer.I32(detourMark_);
  writer.I32(blockedCount_);
  writer.F32(thoughtRepickTimer_);
  writer.U32(attendingNurse_);
}

// Needs the deck index that was used on joining, so it must run before LoadFields overwrites it.
// Run afterwards, it would take out the entry that the saved deck list holds for this character.
// An id that is not listed is no error.
void CBoatCharacter::ForgetDeckIndex() {
  if (std::vector<uint32_t>* list = DeckList(deckIndex_)) {
    const auto it = std::find(list->begin(), list->end(), GetId());
    if (it != list->end()) list->erase(it);
  }
  deckIndex_ = -1;
}

bool CBoatCharacter::LoadState(ByteReader& reader) {
  const uint8_t version = reader.U8();
  const std::string typeName = reader.CString();
  if (!reader.Ok() || version > kRecordVersion) {
    DebugPrintf("CBoatCharacter: bad or newer character record\n");
    return false;
  }
  const CCommonCharacterAttributes* type = FindCharacterAttributes(typeName.c_str());
  if (type == nullptr) {
    DebugPrintf("CBoatCharacter: no character type %s\n", typeName.c_str());
    return false;
  }
  // Supplies the mesh and type that the record does not carry in full. The personality it rolls is
  // replaced by the saved one in LoadFields.
  if (!Setup(nullptr, type, COrientation(), false)) return false;
  // The decks' own records have already listed the saved characters.
  ForgetDeckIndex();
  if (!CAnimatedObject::LoadState(reader)) return false;
  if (!LoadFields(reader, version)) {
    DebugPrintf("CBoatCharacter: bad character record\n");
    return false;
  }
  // Comes after LoadFields because the search tests the loaded health.
  if (version < 8) attendingNurse_ = FindTreatingNurse();
  return true;
}

uint32_t CBoatCharacter::FindTreatingNurse() const {
  // Older games kept the patient only in the nurse.
  CGameWorld* world = GetGameWorld();
  // These tests spare the walk over all world objects for a character who is healthy or not on the
  // list of patients.
  if (world == nullptr || condition_->health >= kHurtHealth || !GetBoatCharacterGame().HasPatient(GetId())) {
    return kNoCharacter;
  }
  for (uint32_t id : world->GetObjectIds()) {
    CBoatCharacter* nurse = FindCharacter(id);
    if (nurse != nullptr && nurse->HasKind(kKindNurse) && nurse->IsTreating(GetId())) return id;
  }
  return kNoCharacter;
}

bool CBoatCharacter::LoadFields(ByteReader& reader, uint8_t version) {
  if (reader.U16() != kFieldsMarker) return false;
  state_ = reader.I32();
  // Each part is checked before the next is read, since a part that fails leaves the reader at an
  // unknown place. Fields already assigned stay changed on failure, so the caller must discard the
  // character.
  if (!reader.Ok() || !personality_.Load(reader) || !interactions_.Load(reader)) return false;
  reservedVector_ = ReadVector(reader);
  desiredFacing_ = ReadVector(reader);
  target_ = reader.U32();
  targetCharacter_ = reader.U32();
  chatTimer_ = reader.F32();
  const uint32_t pathCount = reader.U32();
  path_.clear();
  // The count comes from the file; the loop also ends when the data runs out, and the check before
  // the condition is loaded then refuses the record.
  for (uint32_t i = 0; i < pathCount && reader.Ok(); ++i) path_.push_back(ReadVector(reader));
  deckIndex_ = reader.I32();
  reservedWord_ = reader.U32();
  if (version >= 1) {
    thoughtTimer_ = reader.F32();
    thought_ = reader.I32();
  }
  if (version >= 2) puking_ = reader.U8();
  if (!reader.Ok() || !condition_->Load(reader)) return false;
  if (version >= 3 && !comments_->Load(reader)) return false;
  if (version >= 4) previousTarget_ = reader.U32();
  if (version >= 5) {
    const uint32_t grantCount = reader.U32();
    for (uint32_t i = 0; i < grantCount && reader.Ok(); ++i) privateUsePoints_.push_back(reader.U32());
  }
  if (version >= 6) {
    waitTimer_ = reader.F32();
    detourMark_ = reader.I32();
    blockedCount_ = reader.I32();
  }
  // Before version 7 there was one bubble timer in the record, so its value serves for both: a
  // saved 0.4 s gives 0.4 s until the next pick as well.
  thoughtRepickTimer_ = version >= 7 ? reader.F32() : thoughtTimer_;
  if (version >= 8) attendingNurse_ = reader.U32();
  return reader.Ok();
}
