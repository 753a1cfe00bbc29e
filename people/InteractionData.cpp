/*
 * Reads and writes the saved form of each kind of interaction data. A subclass nests its parent's
 * record in its own and has a version byte for its own part, so the parts can change separately.
 * Each Load must read in exactly the order its Save writes. A Load that returns false may already
 * have overwritten some fields, so the object should then be dropped.
 */
#include "people/InteractionData.h"

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

bool CInteractionData::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  groupId = in.U32();
  characterId = in.U32();
  // The stored bits are mostly ignored: a stored 0x07 adds only 0x02 to plain use-point data,
  // giving 0x03.
  const uint16_t storedKind = in.U16();
  keep = in.U8();
  stage = in.I32();
  useStage = in.I32();
  // The bits that name a subclass come from the constructor, never from the
  // file: a record must not make code treat this object as a class it is not.
  // Only the gangway bit rides on plain use-point data.
  if (Is(DataKind::kUsePoint)) kindFlags |= storedKind & DataKind::kBoardBoat;
  return in.Ok() && version <= 1;
}

void CInteractionData::Save(ByteWriter& out) {
  out.U8(1);
  out.U32(groupId);
  out.U32(characterId);
  out.U16(kindFlags);
  out.U8(keep);
  out.I32(stage);
  out.I32(useStage);
}

bool CUsePointData::Load(ByteReader& in) {
  if (!CInteractionData::Load(in)) return false;
  const uint8_t version = in.U8();
  if (version > 2) return false;
  done = in.U8();
  animateJoint = in.U8();
  minTimeLeft = in.F32();
  maxTimeLeft = in.F32();
  animationIndex = in.I32();
  // Fields added by later versions come last and are read only if present. A version 1 record sets
  // animationChosen and leaves costPaid at the value the object already had.
  if (version >= 1) animationChosen = in.U8();
  if (version >= 2) costPaid = in.U8();
  return in.Ok();
}

void CUsePointData::Save(ByteWriter& out) {
  CInteractionData::Save(out);
  out.U8(2);
  out.U8(done);
  out.U8(animateJoint);
  out.F32(minTimeLeft);
  out.F32(maxTimeLeft);
  out.I32(animationIndex);
  out.U8(animationChosen);
  out.U8(costPaid);
}

bool CGuestServiceData::Load(ByteReader& in) {
  // An old record starts directly with the use-point part, so reading a version byte first would
  // shift each field after it. waitTime then keeps its default.
  if (oldFormat != 0) return CUsePointData::Load(in);
  if (in.U8() != 0) return false;
  if (!CUsePointData::Load(in)) return false;
  waitTime = in.F32();
  return in.Ok();
}

void CGuestServiceData::Save(ByteWriter& out) {
  // What follows is the current layout, so the mark is cleared to let this object read its own
  // record back.
  oldFormat = 0;
  out.U8(0);
  CUsePointData::Save(out);
  out.F32(waitTime);
}

bool CStaffServiceData::Load(ByteReader& in) {
  if (!CUsePointData::Load(in)) return false;
  // Here the version byte follows the use-point part, while guest service and tryst records put
  // theirs in front.
  if (in.U8() != 0) return false;
  serviceFlags = in.U8();
  return in.Ok();
}

void CStaffServiceData::Save(ByteWriter& out) {
  CUsePointData::Save(out);
  out.U8(0);
  out.U8(serviceFlags);
}

bool CTrystData::Load(ByteReader& in) {
  if (in.U8() != 0) return false;
  if (!CUsePointData::Load(in)) return false;
  trystTime = in.F32();
  return in.Ok();
}

void CTrystData::Save(ByteWriter& out) {
  out.U8(0);
  CUsePointData::Save(out);
  out.F32(trystTime);
}

bool CCharacterInteractionData::Load(ByteReader& in) {
  if (!CInteractionData::Load(in)) return false;
  const uint8_t version = in.U8();
  if (version > 1) return false;
  friendliness = in.F32();
  attraction = in.F32();
  happinessEffect = in.F32();
  spareValue = in.I32();
  // Version 0 records lack this byte and get 1, the same as the member's default.
  releasePartner = version != 0 ? in.U8() : 1;
  return in.Ok();
}

void CCharacterInteractionData::Save(ByteWriter& out) {
  CInteractionData::Save(out);
  out.U8(1);
  out.F32(friendliness);
  out.F32(attraction);
  out.F32(happinessEffect);
  out.I32(spareValue);
  out.U8(releasePartner);
}

bool CJanitorData::Load(ByteReader& in) {
  if (in.U8() != 0) return false;
  if (!CInteractionData::Load(in)) return false;
  moppingTimeLeft = in.F32();
  return in.Ok();
}

void CJanitorData::Save(ByteWriter& out) {
  out.U8(0);
  CInteractionData::Save(out);
  out.F32(moppingTimeLeft);
}
